#pragma once
// The workbook's shared string table: every string in one arena, indexed by number.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/base/result.h"
#include "xlsx/read/read_limits.h"
#include "xlsx/read/zip_package.h"

namespace sw::xlsx {

class SharedStrings {
public:
    // Each <si>: its plain text followed by the texts of its rich-text runs,
    // escapes decoded. Phonetic runs (<rPh>) are reading aids that a
    // spreadsheet does not show in the cell, so they are left out.
    static Result<SharedStrings> read(const ZipPackage& package, std::string_view partName, const ReadLimits& limits);
    static Result<SharedStrings> parse(ByteSource& source, std::string_view partName, const ReadLimits& limits);

    std::size_t size() const { return entries_.empty() ? ends_.size() : entries_.size(); }
    std::string_view at(std::size_t index) const {
        if (entries_.empty()) return own(index);
        const std::uint32_t entry = entries_[index];
        return entry & kInBase ? base_->at(entry & ~kInBase) : own(entry);
    }

    // Lets go of the texts `base` also holds and points at its copies instead:
    // the two versions of a workbook share nearly all their texts. Every at()
    // gives the same text as before. `base` must stay as it is, and alive, for
    // as long as this table is used.
    void shareTextsWith(const SharedStrings& base);

private:
    std::string_view own(std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(chars_).substr(begin, ends_[index] - begin);
    }

    std::string chars_;
    // Four bytes an end: a table's characters stay below 4 GiB (parse() sees to it).
    std::vector<std::uint32_t> ends_;
    // Once texts are shared: by index, an index in base_ (with kInBase) or in the
    // texts kept here. Empty while every text is kept here, in index order.
    static constexpr std::uint32_t kInBase = std::uint32_t{1} << 31;
    std::vector<std::uint32_t> entries_;
    const SharedStrings* base_ = nullptr;
};

}  // namespace sw::xlsx
