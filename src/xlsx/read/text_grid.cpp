#include "xlsx/read/text_grid.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace sw::xlsx {

TextGrid::TextGrid(std::initializer_list<std::initializer_list<std::string_view>> rows) {
    for (const auto& row : rows) {
        addRow();
        for (const std::string_view text : row) addEntry(text);
    }
}

TextGrid::TextGrid(const TextGrid& other) { *this = other; }

TextGrid& TextGrid::operator=(const TextGrid& other) {
    if (this == &other) return *this;
    TextGrid copy;
    for (const Row row : other) {
        copy.addRow();
        for (const std::string_view text : row) copy.addEntry(text);
    }
    return *this = std::move(copy);
}

std::optional<TextGrid> TextGrid::fromParts(std::span<const std::uint32_t> rowSizes,
                                            std::span<const std::uint32_t> lengths, std::unique_ptr<char[]> text,
                                            std::size_t textBytes) {
    // An end keeps its offset in 32 bits.
    if (textBytes > 0xFFFFFFFFu) return std::nullopt;
    TextGrid grid;
    grid.rowEnds_.reserve(rowSizes.size());
    std::size_t entries = 0;
    for (const std::uint32_t size : rowSizes) grid.rowEnds_.push_back(entries += size);
    if (entries != lengths.size()) return std::nullopt;
    if (textBytes > 0) {
        grid.blocks_.push_back(std::move(text));
        grid.blockSize_ = grid.blockUsed_ = grid.blockBytes_ = textBytes;
    }
    // The ends a chunk at a time: a row read back alone pays for this loop over its whole chunk.
    std::uint64_t end = 0;
    for (std::size_t first = 0; first < lengths.size(); first += kEndsPerChunk) {
        grid.startEndsChunk();
        std::uint64_t* ends = grid.ends_.back().get();
        const std::size_t count = std::min(kEndsPerChunk, lengths.size() - first);
        for (std::size_t i = 0; i < count; ++i) ends[i] = end += lengths[first + i];
    }
    grid.entryCount_ = lengths.size();
    if (end != textBytes) return std::nullopt;
    return grid;
}

void TextGrid::startBlock(std::size_t atLeast) {
    blockSize_ = std::max(kBlockBytes, atLeast);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
    blockBytes_ += blockSize_;
    blockUsed_ = 0;
}

void TextGrid::addEmptyEntries(std::size_t count) {
    const std::uint64_t end = currentEnd();
    for (std::size_t i = 0; i < count; ++i) pushEnd(end);
    rowEnds_.back() += count;
}

void TextGrid::startEndsChunk() { ends_.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(kEndsPerChunk)); }

std::size_t TextGrid::byteSize() const {
    return blockBytes_ + ends_.size() * kEndsPerChunk * sizeof(std::uint64_t) + rowEnds_.capacity() * sizeof(std::size_t);
}

bool operator==(const TextGrid::Row& a, const TextGrid::Row& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const TextGrid::Row& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const TextGrid& a, const TextGrid& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t r = 0; r < a.size(); ++r)
        if (!(a[r] == b[r])) return false;
    return true;
}

std::ostream& operator<<(std::ostream& out, const TextGrid::Row& row) {
    out << '[';
    bool first = true;
    for (const std::string_view text : row) {
        out << (first ? "" : ",") << '"' << text << '"';
        first = false;
    }
    return out << ']';
}

std::ostream& operator<<(std::ostream& out, const TextGrid& grid) {
    out << '[';
    for (std::size_t r = 0; r < grid.size(); ++r) out << (r ? "," : "") << grid[r];
    return out << ']';
}

}  // namespace sw::xlsx
