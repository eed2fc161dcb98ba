#pragma once
// The key texts of a sheet's rows, the same number of parts in every row, kept
// close together: the characters in large blocks, four bytes for where each
// text ends in its block. A million rows of order numbers take about 15 MB.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sw {

class KeyTexts {
public:
    // `blockBytes`: the size of a block of characters; tests make it small.
    explicit KeyTexts(std::size_t parts, std::size_t blockBytes = std::size_t{1} << 20)
        : parts_(parts), blockBytes_(blockBytes) {}

    void reserveRows(std::size_t rows) { ends_.reserve(rows * parts_); }
    // The next part of the last row; a row is complete once it has all its parts.
    void add(std::string_view text);
    std::size_t size() const { return parts_ == 0 ? 0 : ends_.size() / parts_; }
    std::size_t parts() const { return parts_; }
    std::string_view at(std::size_t row, std::size_t part) const { return text(row * parts_ + part); }

private:
    std::string_view text(std::size_t index) const;

    std::size_t parts_;
    std::size_t blockBytes_;
    std::vector<std::unique_ptr<char[]>> blocks_;  // a text longer than a block gets one of its own
    std::size_t blockUsed_ = 0, blockSize_ = 0;
    std::vector<std::uint32_t> ends_;          // each text's end in its block
    std::vector<std::size_t> laterBlockStarts_;  // the first text of each block after the first
};

}  // namespace sw
