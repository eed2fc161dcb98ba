#include "xlsx/read/shared_strings.h"

#include <algorithm>
#include <functional>

#include "xlsx/base/prefetch.h"
#include "xlsx/read/cell_values.h"
#include "xlsx/read/messages.h"
#include "xlsx/read/xml_part.h"

namespace sw::xlsx {

namespace {

constexpr std::uint64_t kMaxChars = UINT32_MAX;

// A table's texts by their hash: open addressing, at most half full. A slot
// holds the top half of the text's hash beside its index, so most mismatches
// are settled without touching the text.
class TextIndex {
public:
    explicit TextIndex(const SharedStrings& table) : table_(table) {
        std::size_t capacity = 64;
        while (capacity < table.size() * 2) capacity *= 2;
        slots_.assign(capacity, kEmpty);
        mask_ = capacity - 1;
        forEachBatch(table.size(), [&](std::size_t i) { return table.at(i); },
                     [&](std::size_t i, std::uint64_t hash, std::size_t slot) {
                         if (slots_[slot] == kEmpty) slots_[slot] = (hash & kTagBits) | i;
                     });
    }

    // Calls found(i, index in the table) for each of `count` texts that the table holds.
    template <typename TextOf, typename Found>
    void findEach(std::size_t count, const TextOf& textOf, const Found& found) const {
        forEachBatch(count, textOf, [&](std::size_t i, std::uint64_t, std::size_t slot) {
            if (slots_[slot] != kEmpty) found(i, static_cast<std::uint32_t>(slots_[slot]));
        });
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    static constexpr std::uint64_t kTagBits = ~std::uint64_t{0} << 32;
    static constexpr std::size_t kBatch = 16;

    // For each text, its slot: the one holding an equal text, else the free one it would take.
    // The slots of a batch are fetched before the first is looked at.
    template <typename TextOf, typename AtSlot>
    void forEachBatch(std::size_t count, const TextOf& textOf, const AtSlot& atSlot) const {
        for (std::size_t first = 0; first < count; first += kBatch) {
            const std::size_t n = std::min(kBatch, count - first);
            std::uint64_t hashes[kBatch];
            for (std::size_t k = 0; k < n; ++k) {
                hashes[k] = std::hash<std::string_view>{}(textOf(first + k));
                prefetch(&slots_[hashes[k] & mask_]);
            }
            for (std::size_t k = 0; k < n; ++k)
                atSlot(first + k, hashes[k], slotOf(textOf(first + k), hashes[k]));
        }
    }

    std::size_t slotOf(std::string_view text, std::uint64_t hash) const {
        std::size_t slot = hash & mask_;
        while (slots_[slot] != kEmpty && (((slots_[slot] ^ hash) & kTagBits) != 0 ||
                                          table_.at(static_cast<std::uint32_t>(slots_[slot])) != text))
            slot = (slot + 1) & mask_;
        return slot;
    }

    const SharedStrings& table_;
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
};

}  // namespace

void SharedStrings::shareTextsWith(const SharedStrings& base) {
    if (&base == this || base_ != nullptr || base.base_ != nullptr) return;
    if (size() >= kInBase || base.size() >= kInBase) return;
    // A text's entry gets kInBase here when base holds it.
    std::vector<std::uint32_t> entries(size(), 0);
    std::size_t sharedCount = 0;
    {
        const TextIndex index(base);
        index.findEach(size(), [&](std::size_t i) { return own(i); },
                       [&](std::size_t i, std::uint32_t inBase) {
                           entries[i] = kInBase | inBase;
                           ++sharedCount;
                       });
    }
    if (sharedCount == 0) return;
    std::string kept;
    std::vector<std::uint32_t> keptEnds;
    keptEnds.reserve(size() - sharedCount);
    for (std::size_t i = 0; i < size(); ++i) {
        if (entries[i] & kInBase) continue;
        kept.append(own(i));
        entries[i] = static_cast<std::uint32_t>(keptEnds.size());
        keptEnds.push_back(static_cast<std::uint32_t>(kept.size()));
    }
    chars_ = std::move(kept);
    ends_ = std::move(keptEnds);
    entries_ = std::move(entries);
    base_ = &base;
}

Result<SharedStrings> SharedStrings::read(const ZipPackage& package, std::string_view partName,
                                          const ReadLimits& limits) {
    auto stream = package.openPart(partName);
    if (!stream) return stream.error();
    return parse(**stream, partName, limits);
}

Result<SharedStrings> SharedStrings::parse(ByteSource& source, std::string_view partName, const ReadLimits& limits) {
    SharedStrings table;
    int phoneticDepth = 0;  // inside <rPh> when > 0
    bool inText = false;
    std::string raw;
    Status status = walkXml(source, partName, limits, [&](XmlReader& xml, XmlReader::Event event) -> Status {
        switch (event) {
        case XmlReader::Event::StartElement:
            if (xml.name() == "t") {
                inText = phoneticDepth == 0;
                raw.clear();
            } else if (xml.name() == "rPh") {
                ++phoneticDepth;
            }
            break;
        case XmlReader::Event::Text:
            if (inText) raw.append(xml.text());
            break;
        case XmlReader::Event::EndElement:
            if (xml.name() == "t" && inText) {
                appendUnescaped(raw, table.chars_);
                inText = false;
            } else if (xml.name() == "rPh") {
                --phoneticDepth;
            } else if (xml.name() == "si") {
                if (table.chars_.size() > kMaxChars) return makeError(messages::partTooLarge(partName, kMaxChars));
                table.ends_.push_back(static_cast<std::uint32_t>(table.chars_.size()));
            }
            break;
        default:
            break;
        }
        return {};
    });
    if (!status) return status.error();
    // The room left by growing is kept: never written, it takes address space
    // but no memory, where moving the table into a tight copy would hold both
    // for a moment.
    return table;
}

}  // namespace sw::xlsx
