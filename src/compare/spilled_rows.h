#pragma once
// The texts of a sheet's rows moved into a scratch file as they are read, and
// read back by row number: what a row alignment asks of rows that differ,
// and the old rows its walk compares, without holding the sheet in memory.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scratch_file.h"
#include "xlsx/read/text_grid.h"

namespace sw {

class SpilledRows {
public:
    // A run of consecutive rows as read back, shared by whoever still looks at its rows.
    using Chunk = std::shared_ptr<const xlsx::TextGrid>;

    // Null when the system gives no scratch file.
    static std::unique_ptr<SpilledRows> open();

    // The next row, counted from 0; every row is appended before the first is read.
    void append(std::span<const std::string_view> texts);
    void appendEmpty(std::size_t count);
    std::size_t size() const { return rowCount_; }

    // Row `row`'s texts as views into `texts`, valid until the next call; false
    // when the scratch file failed (then and from then on).
    bool read(std::int32_t row, std::vector<std::string_view>& texts);

    // Row `row` (an empty row when there is none) as a view into its chunk,
    // which `holder` keeps; false when the scratch file failed.
    bool view(std::int32_t row, Chunk& holder, xlsx::TextGrid::Row& out);

    // The chunk that holds row `row` (below size()), and in `index` the row's
    // place in it; null when the scratch file failed.
    Chunk chunkOf(std::int32_t row, std::size_t& index);

private:
    explicit SpilledRows(platform::ScratchFile file) : file_(std::move(file)) {}
    void endRow();
    bool writeChunk(bool all = false);
    bool startReading();
    std::size_t chunkIndexOf(std::size_t row);
    Chunk load(std::size_t chunk);

    // Rows go out in chunks of at most about this many rows, texts and bytes of
    // text (a longer row makes a longer chunk): small enough that a row asked
    // for alone costs little to read, large enough that a walk along the sheet
    // reads few of them.
    static constexpr std::size_t kChunkRows = 1024;
    static constexpr std::size_t kChunkTexts = 1024;
    static constexpr std::size_t kChunkTextBytes = 8 * 1024;
    static constexpr std::size_t kChunksKept = 16;
    static constexpr std::size_t kWriteBytes = 1 << 20;

    // Where a chunk lies in the file: its texts end to end, then each row's
    // text count and each text's length (4 bytes each).
    struct ChunkPlace {
        std::size_t firstRow;
        std::uint64_t offset;
        std::uint32_t rows, texts, textBytes;
    };
    struct Kept {
        std::size_t chunk;
        Chunk grid;
        std::uint64_t lastUse;
    };

    platform::ScratchFile file_;
    std::string out_;  // written to the file once it holds kWriteBytes
    // The chunk being filled: its texts are in out_ from chunkStart_ on.
    std::vector<std::uint32_t> rowSizes_, lengths_;
    std::uint64_t chunkStart_ = 0;
    std::vector<ChunkPlace> chunks_;
    std::size_t rowCount_ = 0;
    std::uint64_t written_ = 0;
    bool failed_ = false;
    bool reading_ = false;
    std::vector<Kept> kept_;
    std::uint64_t uses_ = 0;
    std::size_t lastChunk_ = 0;
    std::vector<std::uint32_t> sizes_;  // of a chunk being read back
    Chunk lastRead_;                    // what read() last handed out views into
};

// Rows of a SpilledRows as grid rows, which stay valid until forget() while
// other rows are taken: a row compared and the deleted rows its comment names.
// A walk along the sheet takes its rows straight from the chunks read back,
// which are held until forget(); rows taken here and there beyond what a few
// megabytes of chunks hold are copied instead.
class SpilledRowFeed {
public:
    explicit SpilledRowFeed(SpilledRows& rows) : rows_(rows) {}
    // An empty row when the scratch file failed (see failed()).
    xlsx::TextGrid::Row row(std::int32_t row);
    void forget();
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kHeldBytes = 4 << 20;

    SpilledRows& rows_;
    std::vector<SpilledRows::Chunk> held_;
    std::size_t heldBytes_ = 0;
    xlsx::TextGrid copied_;
    bool failed_ = false;
};

}  // namespace sw
