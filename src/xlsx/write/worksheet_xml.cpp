#include "xlsx/write/worksheet_xml.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "xlsx/write/worksheet.h"
#include "xlsx/write/xml_out.h"

namespace sw::xlsx::writer {
namespace {

constexpr std::string_view kWorksheetOpen =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

void writeDimension(XmlOut& out, const std::optional<CellRange>& used) {
    out.raw("<dimension").attr("ref", used ? rangeReference(*used) : std::string("A1")).raw("/>");
}

void writeSheetViews(XmlOut& out, bool selected) {
    out.raw("<sheetViews><sheetView");
    if (selected) out.attr("tabSelected", "1");
    out.raw(" workbookViewId=\"0\"/></sheetViews>");
}

void writeCols(XmlOut& out, const Worksheet& sheet) {
    const auto& widths = sheet.columnWidths();
    if (widths.empty()) return;
    out.raw("<cols>");
    // Adjacent columns of one width share one <col> element.
    for (auto it = widths.begin(); it != widths.end();) {
        auto last = it;
        auto next = std::next(it);
        while (next != widths.end() && next->first == last->first + 1 && next->second == it->second) {
            last = next++;
        }
        out.raw("<col")
            .attr("min", it->first)
            .attr("max", last->first)
            .attr("width", it->second)
            .raw(" customWidth=\"1\"/>");
        it = next;
    }
    out.raw("</cols>");
}

// Column letters of every column up to the widest row, made once per sheet.
std::vector<std::string> columnLetterTable(const std::optional<CellRange>& used) {
    const int maxCol = used ? used->last.col : 0;
    std::vector<std::string> letters(static_cast<std::size_t>(maxCol) + 1);
    for (int col = 1; col <= maxCol; ++col) letters[col] = columnLetters(col);
    return letters;
}

char* put(char* out, std::string_view s) {
    std::memcpy(out, s.data(), s.size());
    return out + s.size();
}

// The longest cell element: <c r="XFD1048576" s="4294967295" t="s"><v>4294967295</v></c>
constexpr std::size_t kMaxCellBytes = 64;

// Millions of cells: each is written straight into room made for the whole row,
// not appended piece by piece.
void writeCells(std::string& buf, const std::vector<Worksheet::Cell>& cells, std::string_view rowDigits,
                const std::vector<std::string>& letters) {
    const std::size_t start = buf.size();
    buf.resize(start + cells.size() * kMaxCellBytes);
    char* out = buf.data() + start;
    for (const Worksheet::Cell& cell : cells) {
        out = put(out, "<c r=\"");
        out = put(out, letters[static_cast<std::size_t>(cell.col)]);
        out = put(out, rowDigits);
        *out++ = '"';
        if (cell.style != 0) {
            out = put(out, " s=\"");
            out = std::to_chars(out, out + 11, cell.style).ptr;
            *out++ = '"';
        }
        if (cell.text == Worksheet::kNoText) {
            out = put(out, "/>");
            continue;
        }
        out = put(out, " t=\"s\"><v>");
        out = std::to_chars(out, out + 10, cell.text).ptr;
        out = put(out, "</v></c>");
    }
    buf.resize(static_cast<std::size_t>(out - buf.data()));
}

void writeRow(std::string& buf, const Worksheet::Row& row, const std::vector<std::string>& letters) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, row.number);
    const std::string_view rowDigits(digits, static_cast<std::size_t>(end - digits));

    buf += "<row r=\"";
    buf += rowDigits;
    buf += '"';
    if (row.height >= 0) {
        buf += " ht=\"";
        appendDouble(buf, row.height);
        buf += "\" customHeight=\"1\"";
    }
    if (row.cells.empty()) {
        buf += "/>";
        return;
    }
    buf += '>';
    writeCells(buf, row.cells, rowDigits, letters);
    buf += "</row>";
}

Status writeSheetData(XmlOut& out, const Worksheet& sheet, const std::optional<CellRange>& used,
                      const std::function<bool()>& rowWritten) {
    if (sheet.rowCount() == 0) {
        out.raw("<sheetData/>");
        return {};
    }
    const std::vector<std::string> letters = columnLetterTable(used);
    out.raw("<sheetData>");
    bool stopped = false;
    Status read = sheet.forEachRow([&](const Worksheet::Row& row) {
        writeRow(out.buffer(), row, letters);
        out.flushIfFull();
        stopped = rowWritten && !rowWritten();
        return !stopped;
    });
    if (!read || stopped) return read;
    out.raw("</sheetData>");
    return {};
}

void writeMergeCells(XmlOut& out, const Worksheet& sheet) {
    const auto& merges = sheet.merges();
    if (merges.empty()) return;
    out.raw("<mergeCells").attr("count", static_cast<long long>(merges.size())).raw('>');
    for (const CellRange& range : merges) {
        out.raw("<mergeCell").attr("ref", rangeReference(range)).raw("/>");
        out.flushIfFull();
    }
    out.raw("</mergeCells>");
}

// Every cell is written as text, so Excel would flag each one that looks like a
// number; the warning is switched off from A1 to the last used cell.
void writeIgnoredErrors(XmlOut& out, const std::optional<CellRange>& used) {
    if (!used) return;
    const CellRange range{{1, 1}, used->last};
    out.raw("<ignoredErrors><ignoredError").attr("sqref", rangeReference(range));
    out.raw(" numberStoredAsText=\"1\"/></ignoredErrors>");
}

}  // namespace

Status writeWorksheetXml(XmlOut& out, const Worksheet& sheet, const WorksheetPartOptions& options) {
    const std::optional<CellRange> used = sheet.usedRange();
    out.raw(kXmlDeclaration).raw(kWorksheetOpen);
    writeDimension(out, used);
    writeSheetViews(out, options.selected);
    out.raw("<sheetFormatPr defaultRowHeight=\"15\"/>");
    writeCols(out, sheet);
    if (Status written = writeSheetData(out, sheet, used, options.rowWritten); !written) return written;
    writeMergeCells(out, sheet);
    out.raw("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>");
    writeIgnoredErrors(out, used);
    if (!options.legacyDrawingRelId.empty()) {
        out.raw("<legacyDrawing").attr("r:id", options.legacyDrawingRelId).raw("/>");
    }
    out.raw("</worksheet>");
    return {};
}

}  // namespace sw::xlsx::writer
