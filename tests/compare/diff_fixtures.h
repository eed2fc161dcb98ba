#pragma once
// Small workbooks written for a comparison test, and what a test reads back of
// the diff workbook: its comments and its filled cells.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"
#include "xlsx/base/cellref.h"
#include "xlsx/read/workbook.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::testing {

using Grid = std::vector<std::vector<std::string>>;
using Comments = std::map<std::string, std::string>;  // cell -> the comment's text

inline void writeWorkbook(const fs::path& path, const Grid& rows) {
    xlsx::WorkbookWriter book;
    xlsx::WorksheetWriter* sheet = book.sheet("Sheet1");
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty()) {
                ASSERT_TRUE(sheet->setText(int(c + 1), int(r + 1), rows[r][c]).ok());
            }
    ASSERT_TRUE(book.save(path.string()).ok());
}

inline std::string unescape(std::string text) {
    for (const auto& [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::string(from).size(), to);
    return text;
}

// Every comment of the saved workbook, its runs' texts joined.
inline Comments commentsOf(const fs::path& workbook) {
    const std::string xml = zipEntries(workbook, "xl/comments");
    static const std::regex comment(R"re(<comment ref="([A-Z]+[0-9]+)"[^>]*><text>([\s\S]*?)</text></comment>)re");
    static const std::regex run(R"(<t[^>]*>([^<]*)</t>)");
    Comments found;
    for (std::sregex_iterator c(xml.begin(), xml.end(), comment), end; c != end; ++c) {
        const std::string runs = (*c)[2];
        std::string text;
        for (std::sregex_iterator r(runs.begin(), runs.end(), run); r != end; ++r) text += unescape((*r)[1]);
        found[(*c)[1]] = text;
    }
    return found;
}

// The filled cells of the output sheet, row by row.
inline std::vector<std::string> filledCells(const xlsx::SheetData& sheet, int rows) {
    std::vector<std::string> cells;
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= 6; ++col)
            if (sheet.styleIdAt(col, row) != 0) cells.push_back(xlsx::cellReference(col, row));
    return cells;
}

}  // namespace sw::testing
