#pragma once
// The workbook's shared-string table: every distinct text once, in the order
// first written, kept in large blocks rather than one allocation per text.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sw::xlsx {
class TextTable;
}

namespace sw::xlsx::writer {

class XmlOut;

class SharedStrings {
public:
    SharedStrings() = default;
    // Parts of 2^placeBits bytes (20 to 31; see places_): tests make them small.
    explicit SharedStrings(int placeBits) : placeBits_(placeBits) {}

    // The index of the text, adding it when it is new.
    std::uint32_t add(std::string_view text);
    // add() for up to kBatch texts at once, their indices into `indices`: every
    // text's slot is fetched from memory before the first is looked at, so a large
    // table's cache misses overlap instead of coming one after the other.
    static constexpr std::size_t kBatch = 32;
    void addBatch(std::span<const std::string_view> texts, std::uint32_t* indices);
    // The same where `sources` (null, or one for each text) gives each text's index in
    // the borrowed table when it equals that entry, else kNoSource: such a text seen
    // before needs no lookup, and a new one is not copied.
    void addBatch(std::span<const std::string_view> texts, const std::uint32_t* sources, std::uint32_t* indices);
    static constexpr std::uint32_t kNoSource = 0xffffffffu;
    // Texts given with a source point into `table`, which must outlive every use of these strings.
    void borrowFrom(const TextTable& table) { borrowed_ = &table; }
    std::size_t size() const { return count_; }
    // The index of a text already added.
    std::optional<std::uint32_t> find(std::string_view text) const;
    // Forgets every text from index `count` on.
    void truncate(std::size_t count);
    std::string_view at(std::uint32_t index) const;

    // xl/sharedStrings.xml
    void writeXml(XmlOut& out) const;

private:
    std::uint32_t store(std::string_view text);
    void pushPlace(std::uint32_t place);
    std::uint32_t placeOf(std::uint32_t index) const { return places_[index / kPlacesPerChunk][index % kPlacesPerChunk]; }
    std::string_view ownText(std::uint32_t index, std::uint32_t place) const;
    std::uint32_t addAt(std::string_view text, std::uint32_t tag, std::uint32_t source = kNoSource);

    // Open addressing, split by the top bits of the hash into shards that grow
    // one at a time: a growing table holds one shard twice for a moment, never
    // all of its slots twice. Many small shards keep the blocks small: the slots
    // a growing shard lets go of are the size the next shard to grow asks for,
    // where a heap that keeps freed blocks (Wine's) left a few large ones behind
    // as holes (20 MiB at a million rows).
    static constexpr int kShardBits = 10;
    // A slot, six bytes: a text's index and the 16 bits of its hash below the
    // shard's. Those bits place the text in its shard, so a growing shard never
    // hashes a text again, and settle most mismatches without touching the text.
    // A shard of more than 65,536 slots (some 45 million texts in all) has more
    // slots than places to start from: its lookups slow down, and still find.
    struct Slot {
        std::uint16_t hashBits;
        std::uint16_t indexLow, indexHigh;
        std::uint32_t index() const { return indexLow | std::uint32_t{indexHigh} << 16; }
        bool empty() const { return index() == kNoIndex; }
    };
    static_assert(sizeof(Slot) == 6, "the slot's size is what the table's memory rests on");
    static constexpr std::uint32_t kNoIndex = 0xffffffffu;
    static constexpr Slot kEmptySlot{0, 0xffff, 0xffff};
    static std::uint16_t hashBitsOf(std::uint32_t tag) {
        return static_cast<std::uint16_t>(tag >> (32 - kShardBits - 16));
    }
    static Slot slotFor(std::uint32_t tag, std::uint32_t index) {
        return {hashBitsOf(tag), static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(index >> 16)};
    }
    struct Shard {
        std::vector<Slot> slots;
        std::size_t used = 0;
    };
    Shard& shardOf(std::uint32_t tag) { return shards_[tag >> (32 - kShardBits)]; }
    const Shard& shardOf(std::uint32_t tag) const { return shards_[tag >> (32 - kShardBits)]; }
    // The first slot to look at: the hash bits scaled to the shard's size.
    static std::size_t homeSlot(const Shard& shard, std::uint16_t hashBits) {
        return static_cast<std::size_t>((std::uint64_t{hashBits} * shard.slots.size()) >> 16);
    }
    std::size_t slotOf(const Shard& shard, std::string_view text, std::uint32_t tag) const;
    static std::size_t freeSlotOf(const Shard& shard, std::uint16_t hashBits);
    static void grow(Shard& shard);

    // Texts of its own are kept in blocks, each after its length (see store()).
    static constexpr std::size_t kBlockBytes = 1 << 20;
    // Above the longest cell text (32,767 characters of up to 4 bytes).
    static constexpr std::size_t kMaxTextBytes = kBlockBytes / 4;

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockUsed_ = kBlockBytes;
    // Where each text lies, four bytes a text, in chunks: a growing table never
    // copies them, nor holds room for twice as many. A place is an index in
    // borrowed_ (with kBorrowedPlace) or the low 31 bits of the text's position
    // in the blocks. The bits above change only between texts that begin a
    // block: part k (k = 1, 2, ...) begins at the index partStarts_[k - 1].
    static constexpr std::size_t kPlacesPerChunk = 1 << 14;
    static constexpr std::uint32_t kBorrowedPlace = std::uint32_t{1} << 31;
    int placeBits_ = 31;
    std::vector<std::unique_ptr<std::uint32_t[]>> places_;
    std::vector<std::uint32_t> partStarts_;
    std::size_t count_ = 0;
    std::array<Shard, std::size_t{1} << kShardBits> shards_;

    const TextTable* borrowed_ = nullptr;
    std::vector<std::uint32_t> indexOfSource_;  // by index in borrowed_: the text's index, or kNoSource
};

}  // namespace sw::xlsx::writer
