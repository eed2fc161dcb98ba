#pragma once
// Puts texts at grid positions as a sheet's cells arrive. In reading order,
// the usual case, they go straight onto the end of the flat grid. The first
// text that lands at or before one already placed (rows or cells out of
// order, a cell written twice) moves what was read into a nested form that
// takes texts anywhere, a later text replacing an earlier one at the same
// position; finish() flattens it again.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/read/text_grid.h"

namespace sw::xlsx {

class TextGridBuilder {
public:
    explicit TextGridBuilder(std::uint64_t maxEntries) : maxEntries_(maxEntries) {}

    // Row and column are 0-based. False, placing nothing, when the grid would
    // hold more than maxEntries entries, empty rows and entries counted.
    bool place(std::size_t row, std::size_t col, std::string_view text, std::uint32_t source = kNoSource);
    TextGrid finish();

    // From now on each entry's `source` (a number the caller gives, kNoSource
    // by default and for empty entries) is kept beside it while the texts come
    // in order; takeSources() gives them, one per entry of the finished grid,
    // or none once a text came out of order.
    static constexpr std::uint32_t kNoSource = 0xffffffffu;
    void keepSources() { keepingSources_ = true; }
    std::vector<std::uint32_t> takeSources() { return std::move(sources_); }
    // Entries counted so far, empty rows and entries included.
    std::uint64_t entries() const { return entries_; }
    // Rows up to the last one holding a text.
    std::size_t rows() const { return nestedMode_ ? nested_.size() : grid_.size(); }

private:
    bool count(std::uint64_t added) {
        entries_ += added;
        return entries_ <= maxEntries_;
    }
    bool placeNested(std::size_t row, std::size_t col, std::string_view text);
    void unflatten();

    TextGrid grid_;
    std::size_t lastRowLength_ = 0;  // entries of the grid's last row
    std::vector<std::vector<std::string>> nested_;
    bool nestedMode_ = false;
    bool keepingSources_ = false;
    std::vector<std::uint32_t> sources_;
    std::uint64_t entries_ = 0;
    std::uint64_t maxEntries_;
};

}  // namespace sw::xlsx
