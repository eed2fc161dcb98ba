#include "compare/spilled_rows.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace sw {

std::unique_ptr<SpilledRows> SpilledRows::open() {
    platform::ScratchFile file = platform::openScratchFile();
    if (!file) return nullptr;
    return std::unique_ptr<SpilledRows>(new SpilledRows(std::move(file)));
}

void SpilledRows::append(std::span<const std::string_view> row) {
    rowSizes_.push_back(static_cast<std::uint32_t>(row.size()));
    std::size_t bytes = 0;
    for (const std::string_view text : row) {
        lengths_.push_back(static_cast<std::uint32_t>(text.size()));
        bytes += text.size();
    }
    std::size_t at = out_.size();
    out_.resize(at + bytes);
    for (const std::string_view text : row) {
        if (!text.empty()) std::memcpy(out_.data() + at, text.data(), text.size());
        at += text.size();
    }
    endRow();
}

void SpilledRows::appendEmpty(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        rowSizes_.push_back(0);
        endRow();
    }
}

void SpilledRows::endRow() {
    ++rowCount_;
    if (rowSizes_.size() >= kChunkRows || lengths_.size() >= kChunkTexts ||
        written_ + out_.size() - chunkStart_ >= kChunkTextBytes)
        writeChunk();
}

// The chunk being filled is ended, and what out_ holds goes to the file once
// it is large enough (or `all`); false when the file failed.
bool SpilledRows::writeChunk(bool all) {
    if (!rowSizes_.empty()) {
        const std::uint64_t end = written_ + out_.size();
        chunks_.push_back({rowCount_ - rowSizes_.size(), chunkStart_, static_cast<std::uint32_t>(rowSizes_.size()),
                           static_cast<std::uint32_t>(lengths_.size()),
                           static_cast<std::uint32_t>(end - chunkStart_)});
        const auto put = [this](const std::vector<std::uint32_t>& words) {
            const auto* bytes = reinterpret_cast<const char*>(words.data());
            out_.append(bytes, words.size() * sizeof(std::uint32_t));
        };
        put(rowSizes_);
        put(lengths_);
        rowSizes_.clear();
        lengths_.clear();
    }
    if (all || out_.size() >= kWriteBytes) {
        if (!failed_ && !out_.empty() && std::fwrite(out_.data(), 1, out_.size(), file_.get()) != out_.size())
            failed_ = true;
        written_ += out_.size();
        out_.clear();
    }
    chunkStart_ = written_ + out_.size();
    return !failed_;
}

bool SpilledRows::startReading() {
    if (!reading_) {
        reading_ = true;
        if (!writeChunk(true) || std::fflush(file_.get()) != 0) failed_ = true;
    }
    return !failed_;
}

// A walk along the sheet stays in the chunk it read last or moves to the next.
std::size_t SpilledRows::chunkIndexOf(std::size_t row) {
    for (std::size_t c = lastChunk_; c < std::min(lastChunk_ + 2, chunks_.size()); ++c)
        if (chunks_[c].firstRow <= row && row < chunks_[c].firstRow + chunks_[c].rows) return lastChunk_ = c;
    const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), row,
                                        [](std::size_t r, const ChunkPlace& chunk) { return r < chunk.firstRow; });
    return lastChunk_ = std::size_t(after - chunks_.begin()) - 1;
}

SpilledRows::Chunk SpilledRows::load(std::size_t chunk) {
    for (Kept& kept : kept_)
        if (kept.chunk == chunk) {
            kept.lastUse = ++uses_;
            return kept.grid;
        }
    const ChunkPlace& place = chunks_[chunk];
    sizes_.resize(std::size_t{place.rows} + place.texts);
    const std::size_t sizesBytes = sizes_.size() * sizeof(std::uint32_t);
    // The texts become the grid's block; the counts behind them are copied out first.
    auto bytes = std::make_unique_for_overwrite<char[]>(place.textBytes + sizesBytes);
    if (!platform::readScratchAt(file_.get(), place.offset, bytes.get(), place.textBytes + sizesBytes)) {
        failed_ = true;
        return nullptr;
    }
    std::memcpy(sizes_.data(), bytes.get() + place.textBytes, sizesBytes);
    const std::span<const std::uint32_t> sizes(sizes_);
    std::optional<xlsx::TextGrid> grid =
        xlsx::TextGrid::fromParts(sizes.first(place.rows), sizes.subspan(place.rows), std::move(bytes), place.textBytes);
    if (!grid) {
        failed_ = true;
        return nullptr;
    }
    Chunk loaded = std::make_shared<const xlsx::TextGrid>(std::move(*grid));
    if (kept_.size() < kChunksKept) {
        kept_.push_back({chunk, loaded, ++uses_});
    } else {
        Kept& oldest = *std::min_element(kept_.begin(), kept_.end(),
                                         [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
        oldest = {chunk, loaded, ++uses_};
    }
    return loaded;
}

SpilledRows::Chunk SpilledRows::chunkOf(std::int32_t row, std::size_t& index) {
    if (!startReading()) return nullptr;
    const std::size_t chunk = chunkIndexOf(std::size_t(row));
    index = std::size_t(row) - chunks_[chunk].firstRow;
    return load(chunk);
}

bool SpilledRows::view(std::int32_t row, Chunk& holder, xlsx::TextGrid::Row& out) {
    out = xlsx::TextGrid::Row();
    if (!startReading()) return false;
    if (row < 0 || std::size_t(row) >= size()) return true;
    std::size_t index = 0;
    holder = chunkOf(row, index);
    if (!holder) return false;
    out = (*holder)[index];
    return true;
}

bool SpilledRows::read(std::int32_t row, std::vector<std::string_view>& texts) {
    xlsx::TextGrid::Row found;
    const bool read = view(row, lastRead_, found);
    found.viewsInto(texts);
    return read;
}

xlsx::TextGrid::Row SpilledRowFeed::row(std::int32_t row) {
    if (row < 0 || std::size_t(row) >= rows_.size()) return {};
    std::size_t index = 0;
    SpilledRows::Chunk chunk = rows_.chunkOf(row, index);
    if (!chunk) {
        failed_ = true;
        return {};
    }
    const xlsx::TextGrid& grid = *chunk;
    bool held = (!held_.empty() && held_.back() == chunk) || std::find(held_.begin(), held_.end(), chunk) != held_.end();
    if (!held && heldBytes_ + grid.byteSize() <= kHeldBytes) {
        heldBytes_ += grid.byteSize();
        held_.push_back(std::move(chunk));
        held = true;
    }
    if (held) return grid[index];
    copied_.addRow();
    for (const std::string_view text : grid[index]) copied_.addEntry(text);
    return copied_[copied_.size() - 1];
}

void SpilledRowFeed::forget() {
    held_.clear();
    heldBytes_ = 0;
    copied_ = xlsx::TextGrid();
}

}  // namespace sw
