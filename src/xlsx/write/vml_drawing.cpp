#include "xlsx/write/vml_drawing.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "xlsx/base/limits.h"
#include "xlsx/write/worksheet.h"
#include "xlsx/write/xml_out.h"

namespace sw::xlsx::writer {
namespace {

// The box's left edge lies this far right of its cell's left edge.
constexpr int kNoteLeftOffsetPx = 23;

// Pixel positions over the sheet's column widths and row heights; only the
// columns and rows with sizes of their own are stored, as running differences
// from the default size.
class SheetGeometry {
public:
    explicit SheetGeometry(const Worksheet& sheet) : sheet_(sheet) {
        defaultColPx_ = columnWidthPixels(kDefaultColumnWidthChars);
        defaultRowPx_ = rowHeightPixels(kDefaultRowHeightPoints);
        long long sum = 0;
        for (const auto& [col, width] : sheet.columnWidths()) {
            sum += columnWidthPixels(width) - defaultColPx_;
            colDeltas_.emplace_back(col, sum);
        }
        sum = 0;
        for (const auto& [number, height] : sheet.spilledHeights()) {
            sum += rowHeightPixels(height) - defaultRowPx_;
            rowDeltas_.emplace_back(number, sum);
        }
        for (const auto& row : sheet.rowsInMemory()) {
            if (row.height < 0) continue;
            sum += rowHeightPixels(row.height) - defaultRowPx_;
            rowDeltas_.emplace_back(row.number, sum);
        }
    }

    int columnPx(int col) const { return columnWidthPixels(sheet_.columnWidth(col)); }
    int rowPx(int row) const { return rowHeightPixels(sheet_.rowHeight(row)); }
    long long leftPx(int col) const { return (col - 1LL) * defaultColPx_ + deltaBefore(colDeltas_, col); }
    long long topPx(int row) const { return (row - 1LL) * defaultRowPx_ + deltaBefore(rowDeltas_, row); }

private:
    using Deltas = std::vector<std::pair<int, long long>>;
    static long long deltaBefore(const Deltas& deltas, int index) {
        auto it = std::lower_bound(deltas.begin(), deltas.end(), index,
                                   [](const auto& d, int i) { return d.first < i; });
        return it == deltas.begin() ? 0 : std::prev(it)->second;
    }

    const Worksheet& sheet_;
    int defaultColPx_ = 64;
    int defaultRowPx_ = 20;
    Deltas colDeltas_;
    Deltas rowDeltas_;
};

// From cell `start`, moves `distance` pixels on: the cell reached and the offset into it.
template <class Size>
std::pair<int, int> walk(int start, int distance, int limit, Size size) {
    int index = start;
    while (index < limit) {
        const int px = size(index);
        if (distance < px) break;
        distance -= px;
        ++index;
    }
    return {index, distance};
}

NoteAnchor anchorOf(const SheetGeometry& g, int col, int row, int widthPx, int heightPx) {
    const auto colPx = [&](int c) { return g.columnPx(c); };
    const auto rowPx = [&](int r) { return g.rowPx(r); };
    const auto [leftCol, leftOffset] = walk(col, kNoteLeftOffsetPx, kMaxColumns, colPx);
    const auto [rightCol, rightOffset] = walk(col, widthPx, kMaxColumns, colPx);
    const auto [bottomRow, bottomOffset] = walk(row, heightPx, kMaxRows, rowPx);
    return {leftCol - 1, leftOffset, row - 1, 0, rightCol - 1, rightOffset, bottomRow - 1, bottomOffset};
}

void writePoints(XmlOut& out, std::string_view name, long long px) {
    out.raw(name).raw(':').num(px * 0.75).raw("pt;");
}

void writeShapeType(XmlOut& out) {
    out.raw("<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
            "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/>"
            "<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>");
}

void writeAnchor(XmlOut& out, const NoteAnchor& a) {
    out.raw("<x:Anchor>");
    const int values[] = {a.leftCol,  a.leftOffset,  a.topRow,    a.topOffset,
                          a.rightCol, a.rightOffset, a.bottomRow, a.bottomOffset};
    for (int i = 0; i < 8; ++i) {
        if (i > 0) out.raw(", ");
        out.num(static_cast<long long>(values[i]));
    }
    out.raw("</x:Anchor>");
}

void writeNoteShape(XmlOut& out, const SheetGeometry& g, const Worksheet::SheetComment& c, long long shapeId,
                    int zIndex) {
    const int width = c.comment.widthPx;
    const int height = c.comment.heightPx;
    out.raw("<v:shape id=\"_x0000_s").num(shapeId).raw("\" type=\"#_x0000_t202\" style=\"position:absolute;");
    writePoints(out, "margin-left", g.leftPx(c.col) + kNoteLeftOffsetPx);
    writePoints(out, "margin-top", g.topPx(c.row));
    writePoints(out, "width", std::max(width - kNoteLeftOffsetPx, 1));
    writePoints(out, "height", height);
    out.raw("z-index:").num(static_cast<long long>(zIndex)).raw(";visibility:hidden\"");
    out.raw(" fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/>"
            "<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
            "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
            "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/>");
    writeAnchor(out, anchorOf(g, c.col, c.row, width, height));
    out.raw("<x:AutoFill>False</x:AutoFill><x:Row>")
        .num(static_cast<long long>(c.row - 1))
        .raw("</x:Row><x:Column>")
        .num(static_cast<long long>(c.col - 1))
        .raw("</x:Column></x:ClientData></v:shape>");
}

}  // namespace

int vmlIdBlocksNeeded(std::size_t shapeCount) {
    return static_cast<int>((shapeCount + kShapesPerIdBlock - 1) / kShapesPerIdBlock);
}

NoteAnchor noteAnchor(const Worksheet& sheet, int col, int row, int widthPx, int heightPx) {
    return anchorOf(SheetGeometry(sheet), col, row, widthPx, heightPx);
}

void writeVmlDrawing(XmlOut& out, const Worksheet& sheet, int firstBlock) {
    const auto comments = sheet.commentsInSheetOrder();
    const int blocks = vmlIdBlocksNeeded(comments.size());
    out.raw("<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
            "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">");
    out.raw("<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"");
    for (int b = 0; b < blocks; ++b) {
        if (b > 0) out.raw(',');
        out.num(static_cast<long long>(firstBlock + b));
    }
    out.raw("\"/></o:shapelayout>");
    writeShapeType(out);
    const SheetGeometry geometry(sheet);
    for (std::size_t i = 0; i < comments.size(); ++i) {
        const long long block = firstBlock + static_cast<long long>(i / kShapesPerIdBlock);
        const long long shapeId = block * 1024 + 1 + static_cast<long long>(i % kShapesPerIdBlock);
        writeNoteShape(out, geometry, *comments[i], shapeId, static_cast<int>(i) + 1);
        out.flushIfFull();
    }
    out.raw("</xml>");
}

}  // namespace sw::xlsx::writer
