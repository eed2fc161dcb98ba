#include "xlsx/read/text_grid_builder.h"

namespace sw::xlsx {

bool TextGridBuilder::place(std::size_t row, std::size_t col, std::string_view text, std::uint32_t source) {
    if (nestedMode_) return placeNested(row, col, text);
    // The usual case: the next cell of the row being read.
    if (row + 1 == grid_.size() && col == lastRowLength_) {
        if (!count(1)) return false;
        grid_.addEntry(text);
        if (keepingSources_) sources_.push_back(source);
        ++lastRowLength_;
        return true;
    }
    const std::size_t rows = grid_.size();
    if (row >= rows) {
        if (!count(row + 1 - rows)) return false;
        for (std::size_t r = rows; r <= row; ++r) grid_.addRow();
        lastRowLength_ = 0;
    } else if (row + 1 < rows || col < lastRowLength_) {
        unflatten();
        return placeNested(row, col, text);
    }
    if (!count(col + 1 - lastRowLength_)) return false;
    if (col > lastRowLength_) grid_.addEmptyEntries(col - lastRowLength_);
    grid_.addEntry(text);
    if (keepingSources_) {
        sources_.insert(sources_.end(), col - lastRowLength_, kNoSource);
        sources_.push_back(source);
    }
    lastRowLength_ = col + 1;
    return true;
}

bool TextGridBuilder::placeNested(std::size_t row, std::size_t col, std::string_view text) {
    if (nested_.size() <= row) {
        if (!count(row + 1 - nested_.size())) return false;
        nested_.resize(row + 1);
    }
    auto& entries = nested_[row];
    if (entries.size() <= col) {
        if (!count(col + 1 - entries.size())) return false;
        entries.resize(col + 1);
    }
    entries[col].assign(text);
    return true;
}

void TextGridBuilder::unflatten() {
    keepingSources_ = false;
    sources_.clear();
    nested_.reserve(grid_.size());
    for (const TextGrid::Row row : grid_) nested_.emplace_back(row.begin(), row.end());
    grid_ = TextGrid();
    nestedMode_ = true;
}

TextGrid TextGridBuilder::finish() {
    if (nestedMode_) {
        for (const auto& row : nested_) {
            grid_.addRow();
            for (const std::string& text : row) grid_.addEntry(text);
        }
        nested_.clear();
        nestedMode_ = false;
    }
    return std::move(grid_);
}

}  // namespace sw::xlsx
