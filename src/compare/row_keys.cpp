#include "compare/row_keys.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace sw {

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t mix(std::uint64_t hash, std::uint64_t word) {
    return std::rotl((hash ^ word) * kMultiplier, 27) * 0xC2B2AE3D27D4EB4Full;
}

// The text's length first, so that texts never run into each other.
std::uint64_t mixText(std::uint64_t hash, std::string_view text) {
    hash = mix(hash, text.size());
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        hash = mix(hash, word);
    }
    if (i < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        hash = mix(hash, word);
    }
    return hash;
}

// MurmurHash3's finaliser: every bit of the result depends on every bit of the input.
std::uint64_t finish(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

std::string_view textAt(xlsx::TextGrid::Row row, std::int32_t col) {
    return std::size_t(col) < row.size() ? row[std::size_t(col)] : std::string_view();
}

}  // namespace

std::uint64_t rowKey(xlsx::TextGrid::Row row) {
    std::size_t length = row.size();
    while (length > 0 && row[length - 1].empty()) --length;
    std::uint64_t hash = 0;
    for (std::size_t c = 0; c < length; ++c) hash = mixText(hash, row[c]);
    return finish(hash ^ length);
}

std::vector<std::uint64_t> rowKeys(const xlsx::TextGrid& grid) {
    std::vector<std::uint64_t> keys;
    keys.reserve(grid.size());
    for (const xlsx::TextGrid::Row row : grid) keys.push_back(rowKey(row));
    return keys;
}

namespace {

// Either kind of row: a grid's, or texts kept elsewhere.
template <class OldRow, class NewRow>
bool similarTexts(const OldRow& oldRow, const NewRow& newRow) {
    const std::size_t columns = std::max(oldRow.size(), newRow.size());
    std::size_t filled = 0, equal = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        const std::string_view a = c < oldRow.size() ? oldRow[c] : std::string_view();
        const std::string_view b = c < newRow.size() ? newRow[c] : std::string_view();
        if (a.empty() && b.empty()) continue;
        ++filled;
        equal += a == b;
    }
    return equal > 0 && 2 * equal >= filled;
}

}  // namespace

bool similarRows(xlsx::TextGrid::Row oldRow, xlsx::TextGrid::Row newRow) { return similarTexts(oldRow, newRow); }

bool similarRows(std::span<const std::string_view> oldRow, std::span<const std::string_view> newRow) {
    return similarTexts(oldRow, newRow);
}

std::uint64_t rowKey(xlsx::TextGrid::Row row, std::span<const std::int32_t> cols) {
    auto text = [&](std::size_t i) { return textAt(row, cols[i]); };
    std::size_t length = cols.size();
    while (length > 0 && text(length - 1).empty()) --length;
    std::uint64_t hash = 0;
    for (std::size_t i = 0; i < length; ++i) hash = mixText(hash, text(i));
    return finish(hash ^ length);
}

namespace {

template <class Row>
std::string_view textIn(const Row& row, std::int32_t col) {
    return std::size_t(col) < row.size() ? row[std::size_t(col)] : std::string_view();
}

template <class OldRow, class NewRow>
bool similarTexts(const OldRow& oldRow, std::span<const std::int32_t> oldCols, const NewRow& newRow,
                  std::span<const std::int32_t> newCols) {
    std::size_t filled = 0, equal = 0;
    for (std::size_t i = 0; i < oldCols.size() && i < newCols.size(); ++i) {
        const std::string_view a = textIn(oldRow, oldCols[i]);
        const std::string_view b = textIn(newRow, newCols[i]);
        if (a.empty() && b.empty()) continue;
        ++filled;
        equal += a == b;
    }
    return equal > 0 && 2 * equal >= filled;
}

}  // namespace

bool similarRows(xlsx::TextGrid::Row oldRow, std::span<const std::int32_t> oldCols, xlsx::TextGrid::Row newRow,
                 std::span<const std::int32_t> newCols) {
    return similarTexts(oldRow, oldCols, newRow, newCols);
}

bool similarRows(std::span<const std::string_view> oldRow, std::span<const std::int32_t> oldCols,
                 std::span<const std::string_view> newRow, std::span<const std::int32_t> newCols) {
    return similarTexts(oldRow, oldCols, newRow, newCols);
}

std::uint64_t mixKey(std::uint64_t hash, std::string_view text) { return mixText(hash, text); }
std::uint64_t finishKey(std::uint64_t hash) { return finish(hash); }

}  // namespace sw
