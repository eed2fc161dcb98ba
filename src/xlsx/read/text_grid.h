#pragma once
// A sheet read as rows of display texts: row i is sheet row i+1, entry j is
// column j+1; rows may differ in length and a row may be empty.
//
// The grid is held flat: the texts end to end in blocks of characters, and
// beside them where each entry and each row ends. Millions of texts then cost
// 8 bytes per entry beyond their characters instead of a string object (and
// often an allocation) each. Blocks of a fixed size are never moved or
// copied as the grid grows, and what one read frees the next one reuses.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sw::xlsx {

class TextGrid {
public:
    // A view of one row; valid while the grid lives and is not added to.
    class Row {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = std::string_view;

            Iterator() = default;
            Iterator(const TextGrid* grid, std::size_t entry) : grid_(grid), entry_(entry) {}
            std::string_view operator*() const { return grid_->entry(entry_); }
            Iterator& operator++() {
                ++entry_;
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++entry_;
                return before;
            }
            bool operator==(const Iterator& other) const { return entry_ == other.entry_; }

        private:
            const TextGrid* grid_ = nullptr;
            std::size_t entry_ = 0;
        };

        Row() = default;  // an empty row
        Row(const TextGrid* grid, std::size_t first, std::size_t last) : grid_(grid), first_(first), last_(last) {}

        std::size_t size() const { return last_ - first_; }
        bool empty() const { return last_ == first_; }
        // The grid's entry number of the row's first text.
        std::size_t firstEntry() const { return first_; }
        std::string_view operator[](std::size_t col) const { return grid_->entry(first_ + col); }
        Iterator begin() const { return Iterator(grid_, first_); }
        Iterator end() const { return Iterator(grid_, last_); }
        // The row's texts as views, into a buffer reused from row to row.
        void viewsInto(std::vector<std::string_view>& views) const { views.assign(begin(), end()); }

        friend bool operator==(const Row& a, const Row& b);
        friend bool operator==(const Row& a, const std::vector<std::string>& b);

    private:
        const TextGrid* grid_ = nullptr;
        std::size_t first_ = 0, last_ = 0;
    };

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Row;

        Iterator() = default;
        Iterator(const TextGrid* grid, std::size_t row) : grid_(grid), row_(row) {}
        Row operator*() const { return (*grid_)[row_]; }
        Iterator& operator++() {
            ++row_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++row_;
            return before;
        }
        bool operator==(const Iterator& other) const { return row_ == other.row_; }

    private:
        const TextGrid* grid_ = nullptr;
        std::size_t row_ = 0;
    };

    TextGrid() = default;
    // A grid written out, as tests and small callers do: {{"A1", "B1"}, {}, {"A3"}}.
    TextGrid(std::initializer_list<std::initializer_list<std::string_view>> rows);
    TextGrid(const TextGrid& other);
    TextGrid& operator=(const TextGrid& other);
    TextGrid(TextGrid&&) noexcept = default;
    TextGrid& operator=(TextGrid&&) noexcept = default;

    // A grid from the parts a scratch file keeps of it: each row's text count,
    // each text's length, and the texts end to end in `text` (`textBytes` of
    // them, taken over as the grid's one block). Nothing when the parts do not
    // add up.
    static std::optional<TextGrid> fromParts(std::span<const std::uint32_t> rowSizes,
                                             std::span<const std::uint32_t> lengths, std::unique_ptr<char[]> text,
                                             std::size_t textBytes);

    std::size_t size() const { return rowEnds_.size(); }
    bool empty() const { return rowEnds_.empty(); }
    Row operator[](std::size_t row) const {
        return Row(this, row == 0 ? 0 : rowEnds_[row - 1], rowEnds_[row]);
    }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    // Building, in reading order: a new empty row at the end, and a text (or
    // `count` empty texts) at the end of the last row, which must exist.
    void addRow() { rowEnds_.push_back(entryCount_); }
    void addEntry(std::string_view text) {
        if (text.size() > blockSize_ - blockUsed_) startBlock(text.size());
        char* out = blocks_.empty() ? nullptr : blocks_.back().get() + blockUsed_;
        // Most cell texts are a few bytes: a plain loop beats a library call there.
        if (text.size() <= 16) {
            for (const char c : text) *out++ = c;
        } else {
            std::memcpy(out, text.data(), text.size());
        }
        blockUsed_ += text.size();
        pushEnd(currentEnd());
        ++rowEnds_.back();
    }
    void addEmptyEntries(std::size_t count);
    std::size_t entryCount() const { return entryCount_; }
    // Bytes the grid holds, for measuring.
    std::size_t byteSize() const;

    friend bool operator==(const TextGrid& a, const TextGrid& b);

private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;  // a longer text gets a block of its own
    static constexpr std::size_t kEndsPerChunk = 1024;

    // Where entry k's text ends: its block in the high 32 bits, the offset in
    // the block in the low ones. It starts where entry k-1 ends when both lie
    // in one block, else at the start of its block.
    std::uint64_t endOf(std::size_t k) const { return ends_[k / kEndsPerChunk][k % kEndsPerChunk]; }
    std::string_view entry(std::size_t k) const {
        const std::uint64_t end = endOf(k);
        std::uint64_t begin = end & ~std::uint64_t{0xFFFFFFFF};
        if (k > 0) {
            const std::uint64_t previous = endOf(k - 1);
            if ((previous >> 32) == (end >> 32)) begin = previous;
        }
        if (begin == end) return {};
        return std::string_view(blocks_[end >> 32].get() + (begin & 0xFFFFFFFF), end - begin);
    }
    std::uint64_t currentEnd() const {
        return blocks_.empty() ? 0 : (static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | blockUsed_;
    }
    void pushEnd(std::uint64_t end) {
        if (entryCount_ % kEndsPerChunk == 0) startEndsChunk();
        ends_.back()[entryCount_ % kEndsPerChunk] = end;
        ++entryCount_;
    }
    void startBlock(std::size_t atLeast);
    void startEndsChunk();

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockUsed_ = 0, blockSize_ = 0;  // of the last block
    std::size_t blockBytes_ = 0;                 // of all blocks
    std::vector<std::unique_ptr<std::uint64_t[]>> ends_;
    std::size_t entryCount_ = 0;
    std::vector<std::size_t> rowEnds_;  // end of row r, counted in entries
};

// Readable forms for test failures: [["A1","B1"],[],["A3"]].
std::ostream& operator<<(std::ostream& out, const TextGrid::Row& row);
std::ostream& operator<<(std::ostream& out, const TextGrid& grid);

}  // namespace sw::xlsx
