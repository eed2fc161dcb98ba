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
    // Null when the system gives no scratch file.
    static std::unique_ptr<SpilledRows> open();

    // The next row, counted from 0; every row is appended before the first is read.
    void append(xlsx::TextGrid::Row row);
    void appendEmpty(std::size_t count);
    std::size_t size() const { return lengths_.size(); }

    // Row `row`'s texts as views into `texts`, valid until the next call; false
    // when the scratch file failed (then and from then on).
    bool read(std::int32_t row, std::vector<std::string_view>& texts);

private:
    explicit SpilledRows(platform::ScratchFile file) : file_(std::move(file)) {}
    void put(const void* data, std::size_t size);
    void pushRow(std::size_t bytes);
    std::uint64_t startOf(std::size_t row) const;
    bool flush();
    const char* bytesAt(std::uint64_t begin, std::uint64_t end);

    // Rows are read back in blocks, a few kept: a gap of an alignment, or a walk
    // along the sheet, reads its rows from one or two of them.
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr std::size_t kBlocksKept = 8;
    struct Block {
        std::uint64_t start = 0;
        std::string bytes;
        std::uint64_t lastUse = 0;
    };

    platform::ScratchFile file_;
    std::string buffer_;                    // appended, not yet written
    // Where each row lies, about 4 bytes a row: its length, and where each group
    // of kRowsPerGroup rows begins (a row is far below 4 GiB, a group need not be).
    static constexpr std::size_t kRowsPerGroup = 64;
    std::vector<std::uint32_t> lengths_;
    std::vector<std::uint64_t> groupStarts_;
    std::uint64_t total_ = 0;
    bool failed_ = false;
    bool reading_ = false;
    std::vector<Block> blocks_;
    std::uint64_t uses_ = 0;
};

// Rows of a SpilledRows as grid rows, which stay valid until forget() while
// other rows are taken: a row compared and the deleted rows its comment names.
class SpilledRowFeed {
public:
    explicit SpilledRowFeed(SpilledRows& rows) : rows_(rows) {}
    // An empty row when the scratch file failed (see failed()).
    xlsx::TextGrid::Row row(std::int32_t row);
    void forget() { grid_ = xlsx::TextGrid(); }
    bool failed() const { return failed_; }

private:
    SpilledRows& rows_;
    xlsx::TextGrid grid_;
    std::vector<std::string_view> texts_;
    bool failed_ = false;
};

}  // namespace sw
