#pragma once
// One worksheet of the workbook being built: its cells (rows kept sorted,
// appending being the fast path), widths, heights, merged ranges and comments.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "xlsx/write/merge_index.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::xlsx::writer {

class SharedStrings;
class StyleTable;

inline constexpr double kDefaultRowHeightPoints = 15;
inline constexpr double kDefaultColumnWidthChars = 9.140625;  // 64 pixels

// Pixel measures of the default font (Calibri 11, maximum digit width 7 px).
int columnWidthPixels(double widthChars);
int rowHeightPixels(double heightPoints);

class Worksheet final : public WorksheetWriter {
public:
    static constexpr std::uint32_t kNoText = 0xffffffffu;

    struct Cell {
        std::int32_t col;
        std::uint32_t text;   // shared-string index, kNoText for a cell with a format only
        std::int32_t style;
    };
    struct Row {
        std::int32_t number;
        double height = -1;  // < 0: no height of its own
        std::vector<Cell> cells;  // sorted by column
    };
    struct SheetComment {
        int col;
        int row;
        Comment comment;
    };

    Worksheet(std::string name, SharedStrings& strings, const StyleTable& styles);

    const std::string& name() const override { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    Status setText(int col, int row, std::string_view text) override;
    using WorksheetWriter::setTexts;
    Status setTexts(int firstCol, int row, std::span<const std::string_view> texts) override;
    Status setStyle(int col, int row, int styleId) override;
    Status setColumnWidth(int firstCol, int lastCol, double width) override;
    Status setRowHeight(int row, double height) override;
    Status merge(const CellRange& range) override;
    Status addComment(int col, int row, const Comment& comment) override;

    const std::vector<Row>& rows() const { return rows_; }
    const std::map<int, double>& columnWidths() const { return widths_; }
    const std::vector<CellRange>& merges() const { return merges_.ranges(); }
    // In the order the cells lie in the sheet, row by row.
    std::vector<const SheetComment*> commentsInSheetOrder() const;
    bool hasComments() const { return !comments_.empty(); }

    // The width of a column and the height of a row as the sheet shows them.
    double columnWidth(int col) const;
    double rowHeight(int row) const;

private:
    Cell& cellAt(int col, int row);
    Row& rowAt(int row);
    Row& rowAtIndex(std::size_t index);

    std::string name_;
    SharedStrings& strings_;
    const StyleTable& styles_;
    std::vector<Row> rows_;  // sorted by row number
    // The row written last: a fill that runs row by row over rows made earlier (by
    // their heights) finds each row here or just after it, without a search.
    std::size_t lastRow_ = 0;
    std::map<int, double> widths_;
    MergeIndex merges_;
    std::vector<SheetComment> comments_;
    std::unordered_map<std::uint64_t, std::size_t> commentAt_;
};

}  // namespace sw::xlsx::writer
