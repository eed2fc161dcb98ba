#include "compare/key_matching.h"

#include <algorithm>

#include "compare/row_alignment.h"
#include "compare/row_keys.h"
#include "xlsx/base/cellref.h"

namespace sw {

namespace {

using xlsx::TextGrid;

std::string_view textAt(TextGrid::Row row, std::int32_t col) {
    return std::size_t(col) < row.size() ? row[std::size_t(col)] : std::string_view();
}

// The parts of "订单号, 日期" or "A，B", each trimmed; empty parts are dropped.
std::vector<std::string_view> keyParts(std::string_view key) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t ascii = key.find(',');
        const std::size_t wide = key.find("\xEF\xBC\x8C");  // "，"
        const std::size_t end = std::min(ascii, wide);
        if (const std::string_view part = trimBlanks(key.substr(0, end)); !part.empty()) parts.push_back(part);
        if (end == std::string_view::npos) return parts;
        key.remove_prefix(end + (end == ascii ? 1 : 3));
    }
}

struct Found {
    std::int32_t row, col;
};

// The first of the top rows holding `name` in a cell, blanks around it aside.
std::optional<Found> findHeader(const TextGrid& grid, std::string_view name) {
    int filledRows = 0;
    for (std::size_t r = 0; r < grid.size() && filledRows < kHeaderSearchRows; ++r) {
        const TextGrid::Row row = grid[r];
        bool filled = false;
        for (std::size_t c = 0; c < row.size(); ++c) {
            filled = filled || !row[c].empty();
            if (trimBlanks(row[c]) == name) return Found{std::int32_t(r), std::int32_t(c)};
        }
        filledRows += filled;
    }
    return std::nullopt;
}

// A row's key: its parts, blanks around them aside.
struct KeyOf {
    const KeyTexts& texts;
    std::size_t row;

    std::string_view part(std::size_t i) const { return trimBlanks(texts.at(row, i)); }
    bool empty() const {
        for (std::size_t i = 0; i < texts.parts(); ++i)
            if (!part(i).empty()) return false;
        return true;
    }
    std::uint64_t hash() const {
        std::uint64_t h = 0;
        for (std::size_t i = 0; i < texts.parts(); ++i) h = mixKey(h, part(i));
        return finishKey(h);
    }
    bool operator==(const KeyOf& other) const {
        for (std::size_t i = 0; i < texts.parts(); ++i)
            if (part(i) != other.part(i)) return false;
        return true;
    }
};

// Key → the old rows holding it (a chain through `next`, in order) and the first
// new row holding it. Open addressing on the keys' hashes, checked on the texts.
class KeyTable {
public:
    // A slot is taken once an old or a new row names it.
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t oldNext = kNoRow;  // the first old row not yet paired, then next_[oldNext] ...
        std::int32_t newFirst = kNoRow;
        bool taken() const { return oldNext != kNoRow || newFirst != kNoRow; }
    };

    // `rows` (old and new together) bounds the number of keys; most keys are in
    // both sheets, so the table starts at room for a little more than half of
    // them and grows when it must.
    KeyTable(const KeyTexts& oldKeys, const KeyTexts& newKeys, std::size_t rows)
        : oldKeys_(oldKeys), newKeys_(newKeys), slots_(std::max<std::size_t>(16, rows / 4 * 3)),
          next_(oldKeys.size(), kNoRow) {}

    // Every old row is added before the first new row is paired, from the
    // bottom up, so each chain ends in old order. False when the key was there already.
    bool addOld(std::int32_t row) {
        Slot& slot = find(KeyOf{oldKeys_, std::size_t(row)});
        const bool fresh = !slot.taken();
        next_[std::size_t(row)] = slot.oldNext;
        slot.oldNext = row;
        return fresh;
    }

    // The next old row paired with new row `row`, kNoRow when none is left;
    // `repeated` is set when the key was seen in the new sheet before.
    std::int32_t pairNew(std::int32_t row, bool& repeated) {
        Slot& slot = find(KeyOf{newKeys_, std::size_t(row)});
        if (slot.newFirst == kNoRow) slot.newFirst = row;
        else repeated = true;
        const std::int32_t old = slot.oldNext;
        if (old != kNoRow) slot.oldNext = next_[std::size_t(old)];
        return old;
    }

private:
    // The key's slot; a free one (about to be taken) when the key is new.
    Slot& find(const KeyOf& key) {
        if ((taken_ + 1) * 4 > slots_.size() * 3) grow();
        const std::uint64_t wide = key.hash();
        const auto hash = static_cast<std::uint32_t>(wide ^ (wide >> 32));
        for (std::size_t i = homeOf(hash);; i = i + 1 == slots_.size() ? 0 : i + 1) {
            Slot& slot = slots_[i];
            if (!slot.taken()) {
                slot.hash = hash;
                ++taken_;
                return slot;
            }
            if (slot.hash == hash && key == holder(slot)) return slot;
        }
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.size() * 2, Slot{});
        for (const Slot& slot : old) {
            if (!slot.taken()) continue;
            std::size_t i = homeOf(slot.hash);
            while (slots_[i].taken()) i = i + 1 == slots_.size() ? 0 : i + 1;
            slots_[i] = slot;
        }
    }

    // The hash scaled to the table, whatever its size.
    std::size_t homeOf(std::uint32_t hash) const { return std::size_t((std::uint64_t{hash} * slots_.size()) >> 32); }

    // A row holding the slot's key: an old one until all are paired, then the
    // first new one, named by then.
    KeyOf holder(const Slot& slot) const {
        if (slot.oldNext != kNoRow) return KeyOf{oldKeys_, std::size_t(slot.oldNext)};
        return KeyOf{newKeys_, std::size_t(slot.newFirst)};
    }

    const KeyTexts& oldKeys_;
    const KeyTexts& newKeys_;
    std::vector<Slot> slots_;
    std::size_t taken_ = 0;
    std::vector<std::int32_t> next_;
};

// Rows without a key, aligned on their texts among themselves.
void alignUnkeyed(const TextGrid& oldRows, const TextGrid& newRows, const std::vector<std::int32_t>& oldUnkeyed,
                  const std::vector<std::int32_t>& newUnkeyed, const ColumnMap* columns, KeyMatch& match) {
    if (oldUnkeyed.empty() || newUnkeyed.empty()) return;
    auto keysOf = [](const TextGrid& grid, const std::vector<std::int32_t>& rows,
                     const std::vector<std::int32_t>* cols) {
        std::vector<std::uint64_t> keys;
        keys.reserve(rows.size());
        for (const std::int32_t r : rows) {
            const TextGrid::Row row = grid[std::size_t(r)];
            keys.push_back(cols ? rowKey(row, *cols) : rowKey(row));
        }
        return keys;
    };
    const std::vector<std::uint64_t> oldKeys = keysOf(oldRows, oldUnkeyed, columns ? &columns->matchedOld : nullptr);
    const std::vector<std::uint64_t> newKeys = keysOf(newRows, newUnkeyed, columns ? &columns->matchedNew : nullptr);
    const RowAlignment alignment = alignRows(oldKeys, newKeys, [&](std::int32_t o, std::int32_t n) {
        const TextGrid::Row a = oldRows[std::size_t(oldUnkeyed[std::size_t(o)])];
        const TextGrid::Row b = newRows[std::size_t(newUnkeyed[std::size_t(n)])];
        return columns ? similarRows(a, columns->matchedOld, b, columns->matchedNew) : similarRows(a, b);
    });
    pairUnkeyed(alignment.links, oldUnkeyed, newUnkeyed, match);
}

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    auto blankAtStart = [](std::string_view t) -> std::size_t {
        if (!t.empty() && (t[0] == ' ' || (t[0] >= '\t' && t[0] <= '\r'))) return 1;
        if (t.starts_with("\xC2\xA0")) return 2;
        if (t.starts_with("\xE3\x80\x80")) return 3;
        return 0;
    };
    auto blankAtEnd = [](std::string_view t) -> std::size_t {
        if (!t.empty() && (t.back() == ' ' || (t.back() >= '\t' && t.back() <= '\r'))) return 1;
        if (t.ends_with("\xC2\xA0")) return 2;
        if (t.ends_with("\xE3\x80\x80")) return 3;
        return 0;
    };
    while (const std::size_t n = blankAtStart(text)) text.remove_prefix(n);
    while (const std::size_t n = blankAtEnd(text)) text.remove_suffix(n);
    return text;
}

std::optional<KeyColumns> findKeyColumns(const TextGrid& oldRows, const TextGrid& newRows, std::string_view key,
                                         const ColumnMap* columns) {
    return findKeyColumns(SheetTop{oldRows, columnCount(oldRows), firstFilledRow(oldRows)},
                          SheetTop{newRows, columnCount(newRows), firstFilledRow(newRows)}, key, columns);
}

std::optional<KeyColumns> findKeyColumns(const SheetTop& oldTop, const SheetTop& newTop, std::string_view key,
                                         const ColumnMap* columns) {
    const std::vector<std::string_view> parts = keyParts(key);
    if (parts.empty()) return std::nullopt;
    const std::int32_t oldWidth = oldTop.width, newWidth = newTop.width;
    KeyColumns found;
    bool byHeader = false;
    for (const std::string_view part : parts) {
        if (const std::optional<int> letters = xlsx::columnNumber(part); letters && *letters <= newWidth) {
            const std::int32_t newCol = *letters - 1;
            const std::int32_t oldCol = columns ? columns->oldOfNew[std::size_t(newCol)] : newCol;
            if (oldCol == kNoRow || oldCol >= oldWidth) return std::nullopt;
            found.oldCols.push_back(oldCol);
            found.newCols.push_back(newCol);
            continue;
        }
        const std::optional<Found> inOld = findHeader(oldTop.rows, part);
        const std::optional<Found> inNew = findHeader(newTop.rows, part);
        if (!inOld || !inNew) return std::nullopt;
        found.oldCols.push_back(inOld->col);
        found.newCols.push_back(inNew->col);
        found.oldHeaderRow = std::max(found.oldHeaderRow, inOld->row);
        found.newHeaderRow = std::max(found.newHeaderRow, inNew->row);
        byHeader = true;
    }
    if (!byHeader) {
        found.oldHeaderRow = oldTop.firstFilledRow;
        found.newHeaderRow = newTop.firstFilledRow;
    }
    return found;
}

std::string repeatedKeyLine(std::string_view prefix, std::string_view key) {
    return std::string(prefix) + "关键列 " + std::string(key) + " 有重复值，重复的行按出现顺序配对\n";
}

KeyMatch matchByKey(const TextGrid& oldRows, const TextGrid& newRows, const KeyColumns& key,
                    const ColumnMap* columns) {
    return matchKeyTexts(keyTexts(oldRows, key.oldCols), keyTexts(newRows, key.newCols), key,
                         [&](const std::vector<std::int32_t>& oldUnkeyed, const std::vector<std::int32_t>& newUnkeyed,
                             KeyMatch& match) { alignUnkeyed(oldRows, newRows, oldUnkeyed, newUnkeyed, columns, match); });
}

KeyTexts keyTexts(const TextGrid& rows, const std::vector<std::int32_t>& cols) {
    KeyTexts keys(cols.size());
    keys.reserveRows(rows.size());
    for (const TextGrid::Row row : rows)
        for (const std::int32_t col : cols) keys.add(textAt(row, col));
    return keys;
}

KeyMatch matchKeyTexts(const KeyTexts& oldKeys, const KeyTexts& newKeys, const KeyColumns& key,
                       const UnkeyedAligner& alignUnkeyed) {
    const std::int32_t oldCount = std::int32_t(oldKeys.size()), newCount = std::int32_t(newKeys.size());
    // Rows down to the lower of the two header rows are paired by position.
    const std::int32_t top = std::max(key.oldHeaderRow, key.newHeaderRow) + 1;
    KeyMatch match;
    match.oldOfNew.assign(newKeys.size(), kNoRow);
    for (std::int32_t r = 0; r < std::min({top, oldCount, newCount}); ++r) match.oldOfNew[std::size_t(r)] = r;

    KeyTable table(oldKeys, newKeys, std::size_t(std::max(0, oldCount - top) + std::max(0, newCount - top)));
    std::vector<std::int32_t> oldUnkeyed, newUnkeyed;
    for (std::int32_t o = oldCount; o-- > top;) {
        if (KeyOf{oldKeys, std::size_t(o)}.empty()) oldUnkeyed.push_back(o);
        else if (!table.addOld(o)) match.repeated = true;
    }
    std::reverse(oldUnkeyed.begin(), oldUnkeyed.end());
    for (std::int32_t n = top; n < newCount; ++n) {
        if (KeyOf{newKeys, std::size_t(n)}.empty()) newUnkeyed.push_back(n);
        else match.oldOfNew[std::size_t(n)] = table.pairNew(n, match.repeated);
    }
    if (!oldUnkeyed.empty() && !newUnkeyed.empty()) alignUnkeyed(oldUnkeyed, newUnkeyed, match);

    std::vector<bool> paired(oldKeys.size(), false);
    for (const std::int32_t old : match.oldOfNew)
        if (old != kNoRow) paired[std::size_t(old)] = true;
    for (std::int32_t o = 0; o < oldCount; ++o)
        if (!paired[std::size_t(o)]) match.deleted.push_back(o);
    return match;
}

void pairUnkeyed(const std::vector<RowLink>& links, const std::vector<std::int32_t>& oldUnkeyed,
                 const std::vector<std::int32_t>& newUnkeyed, KeyMatch& match) {
    for (const RowLink link : links)
        if (link.oldRow != kNoRow && link.newRow != kNoRow)
            match.oldOfNew[std::size_t(newUnkeyed[std::size_t(link.newRow)])] = oldUnkeyed[std::size_t(link.oldRow)];
}

}  // namespace sw
