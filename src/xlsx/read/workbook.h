#pragma once
// Reading an .xlsx workbook: its sheet list, sheets as text grids, and the
// formatting the diff workbook carries over.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/base/cellref.h"
#include "xlsx/base/result.h"
#include "xlsx/base/style.h"
#include "xlsx/read/read_limits.h"
#include "xlsx/read/text_grid.h"
#include "xlsx/read/watched_source.h"

namespace sw::xlsx {

class SheetStream;

struct SheetInfo {
    std::string name;
    std::string partPath;  // e.g. "xl/worksheets/sheet1.xml"; empty when the relationship is missing
    bool chartsheet = false;
    bool hidden = false;
};

// One sheet as read: its texts and the formatting that belongs to positions.
// Read whole it starts at row 1; read in windows of rows, it holds the rows
// from `firstRow` on, and the per-row members below are indexed from there.
class SheetData {
public:
    TextGrid rows;
    int firstRow = 1;
    // A window read with its cells in order: for each entry of `rows`, the
    // index of its text in the workbook's shared strings, kNoSharedString where
    // the text is not one of them. Empty when not known (a sheet read whole,
    // cells out of order).
    static constexpr std::uint32_t kNoSharedString = 0xffffffffu;
    std::vector<std::uint32_t> sharedStringOfEntry;

    // The id of the format that applies to a cell: its own, else its row's,
    // else its column's, else 0.
    int styleIdAt(int col, int row) const;

    // Largest column number of any cell in the sheet data, value or format only; 0 without cells.
    int columnCount() const;

    // Width of a column in characters: the last <col> covering it with a non-zero width,
    // else the declared default column width when above 0, else 9.140625.
    double columnWidth(int col) const;

    // Height of a row in points: its own, else the default when the sheet marks it custom, else 15.
    double rowHeight(int row) const;

    // Whether the cell holds a number (or date) under a format with a text
    // section: its text is the number's display text, which that section
    // would show differently if it were written as text.
    bool isNumberUnderTextSection(int col, int row) const;

    // Merged ranges in the order of the sheet, as written there ("A1:C3").
    const std::vector<std::string>& mergedRanges() const { return merged_; }

    // --- filled by the sheet parser ---
    struct ColumnSpec {
        int first = 0, last = 0;
        double width = 0;  // 0 = none
        int styleId = 0;
    };
    // A cell's own format id; cells without one (no s, or s="0") are left out,
    // so that their row's or column's format applies to them.
    struct CellStyle {
        int col = 0;
        int styleId = 0;
    };
    std::vector<std::vector<CellStyle>> cellStyles;  // [row-firstRow], ordered by column
    std::vector<int> rowStyles;                     // [row-firstRow]; 0 when the row has no customFormat
    std::vector<double> rowHeights;                 // [row-firstRow]; 0 when the row has no height of its own
    std::vector<ColumnSpec> columns;                // in file order
    std::vector<std::vector<int>> numbersUnderTextSections;  // [row-firstRow]: columns, ascending
    double defaultColumnWidth = 0;                  // sheetFormatPr@defaultColWidth, 0 when absent
    double defaultRowHeight = 15;                   // sheetFormatPr@defaultRowHeight
    bool defaultRowHeightCustom = false;            // sheetFormatPr@customHeight
    int maxColumn = 0;
    std::vector<std::string> merged_;
};

class SharedStrings;

class Workbook {
public:
    // Opens the package at a UTF-8 path and reads its workbook part, relationships,
    // shared strings and styles. Worksheets are read on demand.
    static Result<Workbook> open(const std::string& path, const ReadLimits& limits = {});
    // The same from a package held in memory; `bytes` must outlive the workbook.
    static Result<Workbook> openMemory(std::string_view bytes, const ReadLimits& limits = {});
    // The same, the workbook keeping the bytes (a package decrypted in memory).
    static Result<Workbook> openOwnedMemory(std::string bytes, const ReadLimits& limits = {});
    // Only the sheet list of the package at a UTF-8 path (or in memory), in tab order:
    // what choosing sheets needs, without the shared strings and styles a reading needs.
    static Result<std::vector<SheetInfo>> readSheetList(const std::string& path, const ReadLimits& limits = {});
    static Result<std::vector<SheetInfo>> readSheetListFromMemory(std::string_view bytes,
                                                                 const ReadLimits& limits = {});

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // Every entry of the workbook's sheet list, in tab order.
    const std::vector<SheetInfo>& sheets() const;

    // A sheet found by name with letter case ignored.
    Result<SheetData> readSheet(std::string_view name) const;
    // The same, telling `watcher` of the sheet part's bytes inflated; it may stop the reading.
    Result<SheetData> readSheet(std::string_view name, const ReadWatcher& watcher) const;
    // The same sheet read on a thread of its own, taken in windows of rows; the
    // workbook must outlive the stream.
    Result<std::unique_ptr<SheetStream>> streamSheet(std::string_view name, const ReadWatcher& watcher = {}) const;

    // The description of a format id; nullptr when the id does not exist.
    const Style* style(int id) const;

    // The workbook's shared strings, as the shared-string indices of a window's entries count them.
    const SharedStrings& sharedStrings() const;
    // Keeps only the shared strings `other` does not hold and reads the rest from
    // it (see SharedStrings::shareTextsWith): `other` must outlive this workbook.
    void shareTextsWith(const Workbook& other);
    int styleCount() const;

    const ColorPalette& palette() const;
    bool date1904() const;

private:
    struct Impl;
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw::xlsx
