#include "xlsx/write/shared_strings.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "xlsx/base/prefetch.h"
#include "xlsx/write/workbook_writer.h"
#include "xlsx/write/xml_out.h"

namespace sw::xlsx::writer {

// A text of its own goes into the current block after its length, seven bits
// to a byte (a byte below 128 is the last). Its place is its position in the blocks.
std::uint32_t SharedStrings::store(std::string_view text) {
    // Cell texts are cut to the cell's limit before they get here, far below a block.
    if (text.size() > kMaxTextBytes) text = text.substr(0, kMaxTextBytes);
    constexpr std::size_t kMaxLengthBytes = 3;
    if (blockUsed_ + kMaxLengthBytes + text.size() > kBlockBytes) {
        blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
        blockUsed_ = 0;
        const std::size_t blocksPerPart = (std::size_t{1} << placeBits_) / kBlockBytes;
        if (blocks_.size() > 1 && (blocks_.size() - 1) % blocksPerPart == 0)
            partStarts_.push_back(static_cast<std::uint32_t>(count_));
    }
    const std::uint64_t position = (blocks_.size() - 1) * std::uint64_t{kBlockBytes} + blockUsed_;
    char* out = blocks_.back().get() + blockUsed_;
    std::size_t length = text.size();
    while (length >= 0x80) {
        *out++ = static_cast<char>(0x80 | (length & 0x7F));
        length >>= 7;
    }
    *out++ = static_cast<char>(length);
    if (!text.empty()) std::memcpy(out, text.data(), text.size());  // an empty view's data may be null
    blockUsed_ = static_cast<std::size_t>(out - blocks_.back().get()) + text.size();
    return static_cast<std::uint32_t>(position & ((std::uint64_t{1} << placeBits_) - 1));
}

void SharedStrings::pushPlace(std::uint32_t place) {
    if (count_ == places_.size() * kPlacesPerChunk)
        places_.push_back(std::make_unique<std::uint32_t[]>(kPlacesPerChunk));
    places_[count_ / kPlacesPerChunk][count_ % kPlacesPerChunk] = place;
    ++count_;
}

std::string_view SharedStrings::ownText(std::uint32_t index, std::uint32_t place) const {
    const auto part = static_cast<std::uint64_t>(std::upper_bound(partStarts_.begin(), partStarts_.end(), index) -
                                                 partStarts_.begin());
    const std::uint64_t position = (part << placeBits_) | place;
    const char* in = blocks_[position / kBlockBytes].get() + position % kBlockBytes;
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*in++);
        length |= std::size_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) break;
    }
    return {in, length};
}

std::string_view SharedStrings::at(std::uint32_t index) const {
    const std::uint32_t place = placeOf(index);
    if (place & kBorrowedPlace) return borrowed_->at(place & ~kBorrowedPlace);
    return ownText(index, place);
}

namespace {

// The shard, the slot position and the tag all come from these 32 bits, so
// growing the table never hashes a text again.
std::uint32_t hashTag(std::string_view text) {
    const std::uint64_t h = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

std::size_t SharedStrings::slotOf(const Shard& shard, std::string_view text, std::uint32_t tag) const {
    const std::uint16_t hashBits = hashBitsOf(tag);
    std::size_t slot = homeSlot(shard, hashBits);
    while (!shard.slots[slot].empty() &&
           (shard.slots[slot].hashBits != hashBits || at(shard.slots[slot].index()) != text)) {
        if (++slot == shard.slots.size()) slot = 0;
    }
    return slot;
}

// Where a text known to be absent goes.
std::size_t SharedStrings::freeSlotOf(const Shard& shard, std::uint16_t hashBits) {
    std::size_t slot = homeSlot(shard, hashBits);
    while (!shard.slots[slot].empty())
        if (++slot == shard.slots.size()) slot = 0;
    return slot;
}

void SharedStrings::grow(Shard& shard) {
    std::vector<Slot> old = std::move(shard.slots);
    // Growing by half, not doubling, keeps a large table's slots nearer to full.
    shard.slots.assign(old.empty() ? 64 : old.size() + old.size() / 2, kEmptySlot);
    // Texts are distinct, so a free slot is all a moved entry needs.
    for (const Slot entry : old)
        if (!entry.empty()) shard.slots[freeSlotOf(shard, entry.hashBits)] = entry;
}

std::uint32_t SharedStrings::addAt(std::string_view text, std::uint32_t tag, std::uint32_t source) {
    Shard& shard = shardOf(tag);
    if (shard.slots.empty()) grow(shard);
    std::size_t slot = slotOf(shard, text, tag);
    if (!shard.slots[slot].empty()) return shard.slots[slot].index();
    // Keep each shard at most three quarters full so probe runs stay short.
    if ((shard.used + 1) * 4 > shard.slots.size() * 3) {
        grow(shard);
        slot = freeSlotOf(shard, hashBitsOf(tag));
    }
    const auto index = static_cast<std::uint32_t>(count_);
    pushPlace(source != kNoSource ? kBorrowedPlace | source : store(text));
    shard.slots[slot] = slotFor(tag, index);
    ++shard.used;
    return index;
}

std::uint32_t SharedStrings::add(std::string_view text) { return addAt(text, hashTag(text)); }

std::optional<std::uint32_t> SharedStrings::find(std::string_view text) const {
    const std::uint32_t tag = hashTag(text);
    const Shard& shard = shardOf(tag);
    if (shard.slots.empty()) return std::nullopt;
    const std::size_t slot = slotOf(shard, text, tag);
    if (shard.slots[slot].empty()) return std::nullopt;
    return shard.slots[slot].index();
}

void SharedStrings::truncate(std::size_t count) {
    if (count >= count_) return;
    for (std::uint32_t& index : indexOfSource_)
        if (index != kNoSource && index >= count) index = kNoSource;
    count_ = count;
    // Texts added from here on lie in the last part of the blocks.
    for (std::uint32_t& start : partStarts_) start = std::min(start, static_cast<std::uint32_t>(count_));
    places_.resize((count_ + kPlacesPerChunk - 1) / kPlacesPerChunk);
    // The characters of the dropped texts stay in their blocks until the table goes.
    for (Shard& shard : shards_) {
        std::fill(shard.slots.begin(), shard.slots.end(), kEmptySlot);
        shard.used = 0;
    }
    for (std::size_t i = 0; i < count_; ++i) {
        const std::uint32_t tag = hashTag(at(static_cast<std::uint32_t>(i)));
        Shard& shard = shardOf(tag);
        shard.slots[freeSlotOf(shard, hashBitsOf(tag))] = slotFor(tag, static_cast<std::uint32_t>(i));
        ++shard.used;
    }
}

void SharedStrings::addBatch(std::span<const std::string_view> texts, std::uint32_t* indices) {
    addBatch(texts, nullptr, indices);
}

void SharedStrings::addBatch(std::span<const std::string_view> texts, const std::uint32_t* sources,
                             std::uint32_t* indices) {
    if (borrowed_ == nullptr || borrowed_->size() >= kBorrowedPlace) sources = nullptr;
    if (sources != nullptr && indexOfSource_.empty()) indexOfSource_.assign(borrowed_->size(), kNoSource);
    const auto sourceOf = [&](std::size_t i) {
        return sources != nullptr && sources[i] < indexOfSource_.size() ? sources[i] : kNoSource;
    };
    for (std::size_t done = 0; done < texts.size(); done += kBatch) {
        const std::span<const std::string_view> part = texts.subspan(done, std::min(kBatch, texts.size() - done));
        std::uint32_t tags[kBatch];
        bool known[kBatch];
        for (std::size_t i = 0; i < part.size(); ++i) {
            // A borrowed text seen before needs no lookup.
            const std::uint32_t source = sourceOf(done + i);
            known[i] = source != kNoSource && indexOfSource_[source] != kNoSource;
            if (known[i]) {
                indices[done + i] = indexOfSource_[source];
                continue;
            }
            tags[i] = hashTag(part[i]);
            const Shard& shard = shardOf(tags[i]);
            if (!shard.slots.empty()) prefetch(&shard.slots[homeSlot(shard, hashBitsOf(tags[i]))]);
        }
        // A text seen before is compared with the stored one: fetch that too.
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (known[i]) continue;
            const Shard& shard = shardOf(tags[i]);
            if (shard.slots.empty()) continue;
            const Slot entry = shard.slots[homeSlot(shard, hashBitsOf(tags[i]))];
            if (!entry.empty() && entry.hashBits == hashBitsOf(tags[i])) prefetch(at(entry.index()).data());
        }
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (known[i]) continue;
            const std::uint32_t source = sourceOf(done + i);
            indices[done + i] = addAt(part[i], tags[i], source);
            if (source != kNoSource) indexOfSource_[source] = indices[done + i];
        }
    }
}

void SharedStrings::writeXml(XmlOut& out) const {
    out.raw(kXmlDeclaration)
        .raw("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"")
        .attr("uniqueCount", static_cast<long long>(count_))
        .raw('>');
    for (std::uint32_t i = 0; i < count_; ++i) {
        const std::string_view text = at(i);
        out.raw(needsSpacePreserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>")
            .text(text)
            .raw("</t></si>");
        out.flushIfFull();
    }
    out.raw("</sst>");
}

}  // namespace sw::xlsx::writer
