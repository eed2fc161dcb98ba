#pragma once
// One worksheet of the workbook being built: its cells (rows kept sorted,
// appending being the fast path), widths, heights, merged ranges and comments.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "xlsx/write/merge_index.h"
#include "xlsx/write/row_spill.h"
#include "xlsx/write/sheet_rows.h"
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

    // An empty text written while streaming and the shared strings hold none yet.
    static constexpr std::uint32_t kPendingEmptyText = 0xfffffffeu;

    using Cell = SheetCell;
    using Row = SheetRow;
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
    Status setTexts(int firstCol, int row, std::span<const std::string_view> texts) override {
        return setTexts(firstCol, row, texts, {});
    }
    Status setTexts(int firstCol, int row, std::span<const std::string_view> texts,
                    std::span<const std::uint32_t> sources) override;
    Status setStyle(int col, int row, int styleId) override;
    Status setColumnWidth(int firstCol, int lastCol, double width) override;
    Status setRowHeight(int row, double height) override;
    Status merge(const CellRange& range) override;
    Status addComment(int col, int row, const Comment& comment) override;

    void beginStreaming() override;
    // Finished rows go to a scratch file. A cell of a finished row written later
    // is kept aside as a patch and laid over its row when the row comes back.
    void finishRowsBefore(int row) override;
    void endStreaming(std::span<const int> deferredStyles) override;
    // Finished rows stay in memory instead of going to a scratch file.
    void keepRowsInMemory() { keepRowsInMemory_ = true; }

    // Every row in order, those moved out of memory first. A scratch file that
    // fails is the error; false from `visit` stops early.
    Status forEachRow(const std::function<bool(const Row&)>& visit) const;
    std::size_t rowCount() const { return spilledRows_ + patchOnlyRows() + rows_.size(); }
    // The cells written, from the leftmost column and first row to the rightmost
    // column and last row; nothing when no cell was written.
    std::optional<CellRange> usedRange() const;
    // Rows moved out of memory with a height of their own other than the default, in order.
    const std::vector<std::pair<int, double>>& spilledHeights() const { return spilledHeights_; }
    const std::vector<Row>& rowsInMemory() const { return rows_; }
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
    bool finished(int row) const { return streaming_ && spilledRows_ > 0 && row <= lastSpilledRow_; }
    Cell& patchAt(int col, int row);
    void sortPatches() const;
    std::size_t patchOnlyRows() const;
    // Lays the patches of `row` (a row that came back) over it; `next` is the first patch not laid yet.
    void applyPatches(Row& row, std::size_t& next) const;
    // Patch rows before `number` that no spilled row holds, each visited as a row of its own.
    bool visitPatchRowsBefore(int number, std::size_t& next, const std::function<bool(Row&)>& visit) const;
    void setTextNow(int col, int row, std::string_view text);
    void spill(Row& row);
    void bringBackSpilledRows();
    void resolveDeferred(Row& row) const;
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

    // Written row window by row window (see beginStreaming).
    bool streaming_ = false;
    bool pendingEmptyText_ = false;   // some cell holds kPendingEmptyText
    std::uint32_t emptyText_ = kNoText;  // what kPendingEmptyText stands for, once known
    std::vector<int> deferredStyles_;    // what deferred format ids stand for, once known
    bool keepRowsInMemory_ = false;
    mutable std::unique_ptr<RowSpill> spill_;  // rows before the ones in rows_, in order
    std::size_t spilledRows_ = 0;
    int lastSpilledRow_ = 0;
    bool spillFailed_ = false;  // rows could not be brought back
    std::optional<CellRange> spilledRange_;
    std::vector<std::pair<int, double>> spilledHeights_;
    std::vector<bool> spilledRowNumbers_;  // by row number: in the scratch file

    // A cell of a finished row written later; kKeepText and kKeepStyle leave its
    // text or format as the row has them. Kept in the order written until the
    // rows come back, then in sheet order (sorted when first read).
    static constexpr std::uint32_t kKeepText = 0xfffffffdu;
    static constexpr std::int32_t kKeepStyle = -1;
    struct Patch {
        std::int32_t row;
        Cell cell;
    };
    mutable std::vector<Patch> patches_;
    mutable bool patchesSorted_ = true;
};

}  // namespace sw::xlsx::writer
