#include "xlsx/read/worksheet_parser.h"

#include <algorithm>
#include <charconv>

#include "xlsx/base/limits.h"
#include "xlsx/read/cell_values.h"
#include "xlsx/read/messages.h"
#include "xlsx/read/simple_cell.h"
#include "xlsx/read/text_grid_builder.h"
#include "xlsx/read/xml_part.h"
#include "xlsx/read/xml_reader.h"

namespace sw::xlsx {
namespace {

enum class CellType { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };

CellType cellType(std::string_view t) {
    if (t.size() == 1) {  // the usual case, told apart by one byte
        switch (t[0]) {
        case 'n': return CellType::Number;
        case 's': return CellType::SharedString;
        case 'b': return CellType::Boolean;
        case 'e': return CellType::Error;
        case 'd': return CellType::Date;
        default: return CellType::FormulaString;
        }
    }
    if (t.empty()) return CellType::Number;
    if (t == "str") return CellType::FormulaString;
    if (t == "inlineStr") return CellType::InlineString;
    return CellType::FormulaString;  // unknown type: show the stored text
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    if (s.empty() || (!isBlank(s.front()) && !isBlank(s.back()))) return s;  // the usual case
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// "AB12" -> column and row; false when malformed. Out-of-range values are
// reported through the returned numbers: more letters or digits than any
// sheet has give a number past every limit, never an overflow.
bool splitReference(std::string_view ref, long long& col, long long& row) {
    // Up to 13 bytes neither number can overflow (26^13 and 10^13 fit), so
    // the usual short reference is read without a check per byte.
    constexpr std::size_t kShort = 13;
    constexpr long long kBeyondEverySheet = 1LL << 40;
    const char* p = ref.data();
    const char* const end = p + ref.size();
    col = 0;
    row = 0;
    for (; p < end; ++p) {
        // Clearing bit 5 folds 'a'-'z' onto 'A'-'Z' and no other byte onto them.
        const unsigned letter = static_cast<unsigned>(static_cast<unsigned char>(*p) & ~0x20u) - 'A';
        if (letter > 25) break;
        col = col * 26 + static_cast<long long>(letter + 1);
        if (col > kBeyondEverySheet) col = kBeyondEverySheet;
    }
    if (p == ref.data() || p == end) return false;
    if (ref.size() <= kShort) {
        for (; p < end; ++p) {
            const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
            if (digit > 9) return false;
            row = row * 10 + static_cast<long long>(digit);
        }
        return true;
    }
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (digit > 9) return false;
        row = row > kBeyondEverySheet ? row : row * 10 + static_cast<long long>(digit);
    }
    return true;
}

class WorksheetParser {
public:
    WorksheetParser(const std::string& partName, const CellRendering& rendering, const ReadLimits& limits)
        : partName_(partName), rendering_(rendering), limits_(limits) {}

    Status run(XmlReader& xml) {
        for (;;) {
            if (inSheetData_ && !inCell_)
                if (Status s = readSimpleCells(xml); !s) return s;
            switch (xml.next()) {
            case XmlReader::Event::StartElement:
                if (Status s = onStart(xml); !s) return s;
                break;
            case XmlReader::Event::Text:
                onText(xml.text());
                break;
            case XmlReader::Event::EndElement:
                if (Status s = onEnd(xml.name()); !s) return s;
                break;
            case XmlReader::Event::EndOfDocument:
                return {};
            case XmlReader::Event::Error:
                return makeError(xml.error());
            }
        }
    }

    SheetData take() {
        sheet_.rows = grid_.finish();
        sheet_.sharedStringOfEntry = grid_.takeSources();
        return std::move(sheet_);
    }

    // From now on the rows are handed to `sink` in windows of about `rows` rows
    // as they are read; the last window comes from take().
    void handInWindows(std::size_t rows, const SheetWindowSink& sink) {
        windowRows_ = rows;
        sink_ = &sink;
        grid_.keepSources();
    }
    // The sheet cannot be read in windows: its rows or cells go back before a
    // window already handed on, or its column or row defaults come after one.
    bool notWindowable() const { return notWindowable_; }

private:
    enum class Target { None, Value, InlineText };

    // Plain cells straight from the tokenizer's buffer, as many as follow
    // one another there; the first other markup is left to the tokenizer.
    Status readSimpleCells(XmlReader& xml) {
        const std::string_view input = xml.buffered();
        std::size_t used = 0;
        SimpleCell cell;
        while (const std::size_t length = scanSimpleCell(input.substr(used), cell)) {
            used += length;
            if (Status s = beginCell(cell.ref, cell.type, cell.style); !s) return s;
            hasFormula_ = cell.hasFormula;
            if (Status s = finishCell(cell.value); !s) return s;
        }
        xml.skipBuffered(used);
        return {};
    }

    Status onStart(const XmlReader& xml) {
        const std::string_view name = xml.name();
        if (inCell_) {
            if (sameName(name, "v")) {
                target_ = Target::Value;
            } else if (sameName(name, "f")) {
                hasFormula_ = true;
            } else if (sameName(name, "is")) {
                sawInline_ = true;
            } else if (sameName(name, "t") && sawInline_ && phoneticDepth_ == 0) {
                target_ = Target::InlineText;
                raw_.clear();
            } else if (sameName(name, "rPh")) {
                ++phoneticDepth_;
            }
            return {};
        }
        if (inSheetData_) {
            if (sameName(name, "c")) return startCell(xml);
            if (sameName(name, "row")) return startRow(xml);
            return {};
        }
        if (sameName(name, "sheetData")) inSheetData_ = true;
        else if (sameName(name, "mergeCell")) readMerge(xml);
        else if (sameName(name, "col") || sameName(name, "sheetFormatPr")) {
            if (handedOn_) return refuseWindows();
            if (sameName(name, "col")) readColumn(xml);
            else readSheetFormat(xml);
        }
        return {};
    }

    void onText(std::string_view text) {
        if (target_ == Target::Value) value_.append(text);
        else if (target_ == Target::InlineText) raw_.append(text);
    }

    Status onEnd(std::string_view name) {
        if (inCell_) {
            if (sameName(name, "c")) {
                inCell_ = false;
                return finishCell(value_);
            }
            if (sameName(name, "v")) {
                target_ = Target::None;
            } else if (sameName(name, "t") && target_ == Target::InlineText) {
                appendUnescaped(raw_, inline_);
                target_ = Target::None;
            } else if (sameName(name, "rPh")) {
                --phoneticDepth_;
            }
            return {};
        }
        if (sameName(name, "sheetData")) inSheetData_ = false;
        return {};
    }

    Status startRow(const XmlReader& xml) {
        std::string_view value;
        long long row = lastRow_ + 1;
        if (xml.attribute("r", value)) {
            row = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), row).ec != std::errc() || row < 1)
                return makeError(messages::badRowNumber(partName_, value));
        }
        if (row > kMaxRows)
            return makeError(messages::rowOutsideSheet(partName_, row));
        if (row < sheet_.firstRow) return refuseWindows();
        if (sink_ != nullptr && windowFull(static_cast<int>(row)))
            if (Status s = handOn(static_cast<int>(row)); !s) return s;
        lastRow_ = static_cast<int>(row);
        lastCol_ = 0;
        const auto index = static_cast<std::size_t>(row - sheet_.firstRow);
        if (parseXmlBool(xml.attributeOr("customFormat", "0"), false)) {
            if (sheet_.rowStyles.size() <= index) sheet_.rowStyles.resize(index + 1, 0);
            sheet_.rowStyles[index] = parseInt(xml.attributeOr("s", "0"), 0);
        }
        if (xml.attribute("ht", value)) {
            const double height = parseDouble(value, 0.0);
            if (height > 0) {
                if (sheet_.rowHeights.size() <= index) sheet_.rowHeights.resize(index + 1, 0.0);
                sheet_.rowHeights[index] = height;
            }
        }
        return {};
    }

    Status startCell(const XmlReader& xml) {
        // One pass over the attributes: the first of a repeated one counts.
        std::string_view ref, type, style;
        for (const XmlReader::Attribute& a : xml.attributes()) {
            if (a.name.size() != 1) continue;
            if (a.name[0] == 'r' && ref.data() == nullptr) ref = a.value;
            else if (a.name[0] == 't' && type.data() == nullptr) type = a.value;
            else if (a.name[0] == 's' && style.data() == nullptr) style = a.value;
        }
        if (Status s = beginCell(ref, type, style); !s) return s;
        inCell_ = true;
        return {};
    }

    // Attributes absent have a null data().
    Status beginCell(std::string_view ref, std::string_view type, std::string_view style) {
        long long col = lastCol_ + 1;
        long long row = lastRow_ == 0 ? 1 : lastRow_;
        if (ref.data() != nullptr) {
            if (!splitReference(ref, col, row))
                return makeError(messages::badCellReference(partName_, ref));
            if (col > kMaxColumns || row < 1 || row > kMaxRows)
                return makeError(messages::cellOutsideSheet(partName_, ref));
        } else if (col > kMaxColumns) {
            return makeError(messages::rowTooLong(partName_, row));
        }
        if (row < sheet_.firstRow) return refuseWindows();
        col_ = static_cast<int>(col);
        row_ = static_cast<int>(row);
        lastCol_ = col_;
        type_ = cellType(type);
        styleId_ = style.data() != nullptr ? parseInt(style, 0) : 0;
        hasFormula_ = false;
        sawInline_ = false;
        phoneticDepth_ = 0;
        target_ = Target::None;
        value_.clear();
        inline_.clear();
        return {};
    }

    // `value` is the text of the cell's <v>.
    Status finishCell(std::string_view value) {
        target_ = Target::None;
        sheet_.maxColumn = std::max(sheet_.maxColumn, col_);
        recordStyle();
        text_.clear();
        std::string_view shown;
        switch (type_) {
        case CellType::SharedString: {
            const std::string_view index = trimmed(value);
            if (index.empty()) break;
            std::size_t i = 0;
            const auto res = std::from_chars(index.data(), index.data() + index.size(), i);
            const std::size_t count = rendering_.sharedStrings ? rendering_.sharedStrings->size() : 0;
            if (res.ec != std::errc() || res.ptr != index.data() + index.size() || i >= count)
                return makeError(messages::badSharedString(partName_, cellReference(col_, row_), index, count));
            return place(rendering_.sharedStrings->at(i), static_cast<std::uint32_t>(i));
        }
        case CellType::InlineString:
            if (sawInline_) {
                shown = inline_;
            } else {
                appendUnescaped(value, text_);
                shown = text_;
            }
            break;
        case CellType::FormulaString:
            appendUnescaped(value, text_);
            shown = text_;
            break;
        case CellType::Boolean:
            if (!trimmed(value).empty()) shown = parseDouble(trimmed(value), 0.0) != 0.0 ? "TRUE" : "FALSE";
            break;
        case CellType::Error:
            shown = value;
            break;
        case CellType::Date:
            if (const auto serial = isoDateSerial(trimmed(value), rendering_.date1904)) {
                noteNumberUnderTextSection();
                return place(render(formatOfStyle(), *serial));
            }
            shown = value;
            break;
        case CellType::Number: {
            const std::string_view number = trimmed(value);
            if (number.empty()) break;
            noteNumberUnderTextSection();
            const int format = formatOfStyle();
            // Most General numbers are stored as they are shown: no need to
            // read them into a double and write them back.
            if (format < 0 && isOwnGeneralText(number)) return place(number);
            if (const auto v = parseStoredNumber(number)) return place(render(format, *v));
            shown = value;
            break;
        }
        }
        if (shown.empty() && !hasFormula_) return {};
        return place(shown);
    }

    // Numbers under a format with a text section are noted, so that their
    // copy, written as text, can carry the format without that section.
    void noteNumberUnderTextSection() {
        const std::vector<char>* flags = rendering_.textSectionOfStyle;
        if (flags == nullptr) return;
        const int style = styleId_ != 0 ? styleId_ : sheet_.styleIdAt(col_, row_);
        if (style <= 0 || static_cast<std::size_t>(style) >= flags->size() || !(*flags)[static_cast<std::size_t>(style)])
            return;
        auto& marks = sheet_.numbersUnderTextSections;
        const auto rowIndex = static_cast<std::size_t>(row_ - sheet_.firstRow);
        if (marks.size() <= rowIndex) marks.resize(rowIndex + 1);
        auto& cols = marks[rowIndex];
        if (cols.empty() || cols.back() < col_) {
            cols.push_back(col_);
            return;
        }
        const auto at = std::lower_bound(cols.begin(), cols.end(), col_);  // a cell out of order
        if (*at != col_) cols.insert(at, col_);
    }

    // The current cell's number format: an index in rendering_.formats, or -1 for General.
    int formatOfStyle() const {
        const auto& map = *rendering_.formatOfStyle;
        return styleId_ >= 0 && static_cast<std::size_t>(styleId_) < map.size() ? map[styleId_] : -1;
    }

    std::string render(int format, double value) const {
        if (format < 0) return formatGeneral(value);
        return (*rendering_.formats)[static_cast<std::size_t>(format)].format(value, rendering_.date1904);
    }

    // `sharedString`: the text's index in the shared strings, when it is one of them.
    Status place(std::string_view text, std::uint32_t sharedString = SheetData::kNoSharedString) {
        if (text.empty() && !hasFormula_) return {};
        if (!grid_.place(static_cast<std::size_t>(row_ - sheet_.firstRow), static_cast<std::size_t>(col_ - 1), text,
                         sharedString))
            return tooLarge();
        return {};
    }

    Status tooLarge() const {
        return makeError(messages::sheetTooLarge(partName_, limits_.maxGridEntries, cellReference(col_, row_)));
    }

    void recordStyle() {
        if (styleId_ == 0) return;
        auto& styles = sheet_.cellStyles;
        const auto rowIndex = static_cast<std::size_t>(row_ - sheet_.firstRow);
        if (styles.size() <= rowIndex) styles.resize(rowIndex + 1);
        auto& cells = styles[rowIndex];
        if (!cells.empty() && cells.back().col >= col_) {
            // Out of order or repeated: keep the row ordered, the later cell winning.
            const auto at = std::lower_bound(cells.begin(), cells.end(), col_,
                                             [](const SheetData::CellStyle& c, int col) { return c.col < col; });
            if (at != cells.end() && at->col == col_) at->styleId = styleId_;
            else cells.insert(at, {col_, styleId_});
            return;
        }
        if (cells.capacity() == 0) cells.reserve(previousStyledCells_);
        cells.push_back({col_, styleId_});
        previousStyledCells_ = cells.size();
    }

    void readColumn(const XmlReader& xml) {
        SheetData::ColumnSpec spec;
        spec.first = std::clamp(parseInt(xml.attributeOr("min", "0"), 0), 1, kMaxColumns);
        spec.last = std::clamp(parseInt(xml.attributeOr("max", "0"), 0), 1, kMaxColumns);
        if (spec.first > spec.last) return;
        spec.width = std::max(0.0, parseDouble(xml.attributeOr("width", "0"), 0.0));
        spec.styleId = parseInt(xml.attributeOr("style", "0"), 0);
        sheet_.columns.push_back(spec);
    }

    void readMerge(const XmlReader& xml) {
        const std::string_view ref = xml.attributeOr("ref", "");
        if (!ref.empty()) sheet_.merged_.emplace_back(ref);
    }

    void readSheetFormat(const XmlReader& xml) {
        sheet_.defaultColumnWidth = parseDouble(xml.attributeOr("defaultColWidth", "0"), 0.0);
        sheet_.defaultRowHeight = parseDouble(xml.attributeOr("defaultRowHeight", "15"), 15.0);
        sheet_.defaultRowHeightCustom = parseXmlBool(xml.attributeOr("customHeight", "0"), false);
    }

    // A window is handed on once it holds this many rows or entries, at the next row.
    bool windowFull(int row) const {
        constexpr std::uint64_t kWindowEntries = 1 << 16;
        return row > sheet_.firstRow &&
               (static_cast<std::size_t>(row - sheet_.firstRow) >= windowRows_ || grid_.entries() >= kWindowEntries);
    }

    // Hands the rows before `row` on as one window; the sheet's column specs and
    // defaults go with every window, its merged ranges with the last.
    Status handOn(int row) {
        SheetWindow window;
        SheetData& data = window.data;
        data.firstRow = sheet_.firstRow;
        const std::size_t gridRows = grid_.rows();
        // The rows after the window's last text count as a whole read counts them.
        counted_ += grid_.entries() + (static_cast<std::uint64_t>(row - sheet_.firstRow) - gridRows);
        data.rows = grid_.finish();
        data.sharedStringOfEntry = grid_.takeSources();
        data.cellStyles = std::move(sheet_.cellStyles);
        data.rowStyles = std::move(sheet_.rowStyles);
        data.rowHeights = std::move(sheet_.rowHeights);
        data.numbersUnderTextSections = std::move(sheet_.numbersUnderTextSections);
        data.columns = sheet_.columns;
        data.defaultColumnWidth = sheet_.defaultColumnWidth;
        data.defaultRowHeight = sheet_.defaultRowHeight;
        data.defaultRowHeightCustom = sheet_.defaultRowHeightCustom;
        data.maxColumn = sheet_.maxColumn;
        window.endRow = row;
        sheet_.cellStyles.clear();
        sheet_.rowStyles.clear();
        sheet_.rowHeights.clear();
        sheet_.numbersUnderTextSections.clear();
        sheet_.firstRow = row;
        const std::uint64_t limit = limits_.maxGridEntries;
        grid_ = TextGridBuilder(counted_ < limit ? limit - counted_ : 0);
        grid_.keepSources();
        handedOn_ = true;
        if (!(*sink_)(std::move(window))) return makeError(messages::readingStopped(partName_));
        return {};
    }

    Status refuseWindows() {
        notWindowable_ = true;
        return makeError(messages::rowsOutOfOrder(partName_));
    }

    const std::string& partName_;
    const CellRendering& rendering_;
    const ReadLimits& limits_;
    SheetData sheet_;
    TextGridBuilder grid_{limits_.maxGridEntries};

    std::size_t windowRows_ = 0;
    const SheetWindowSink* sink_ = nullptr;  // null: the sheet is read whole
    bool handedOn_ = false;
    bool notWindowable_ = false;
    std::uint64_t counted_ = 0;  // grid entries of the windows handed on

    bool inSheetData_ = false;
    bool inCell_ = false;
    int lastRow_ = 0, lastCol_ = 0;
    std::size_t previousStyledCells_ = 0;  // formatted cells of the row read last

    // The cell being read; buffers are reused from cell to cell.
    int row_ = 0, col_ = 0, styleId_ = 0;
    CellType type_ = CellType::Number;
    bool hasFormula_ = false, sawInline_ = false;
    int phoneticDepth_ = 0;
    Target target_ = Target::None;
    std::string value_, raw_, inline_, text_;
};

}  // namespace

Result<SheetData> parseWorksheet(ByteSource& source, const std::string& partName, const CellRendering& rendering,
                                 const ReadLimits& limits) {
    XmlReader xml(source, partName, limits.maxXmlTokenBytes);
    WorksheetParser parser(partName, rendering, limits);
    if (Status status = parser.run(xml); !status) return status.error();
    return parser.take();
}

Status parseWorksheetInWindows(ByteSource& source, const std::string& partName, const CellRendering& rendering,
                               const ReadLimits& limits, std::size_t windowRows, const SheetWindowSink& sink,
                               bool& notWindowable) {
    XmlReader xml(source, partName, limits.maxXmlTokenBytes);
    WorksheetParser parser(partName, rendering, limits);
    parser.handInWindows(windowRows, sink);
    Status status = parser.run(xml);
    notWindowable = parser.notWindowable();
    if (!status) return status;
    SheetWindow last{parser.take(), 0};
    if (!sink(std::move(last))) return makeError(messages::readingStopped(partName));
    return {};
}

}  // namespace sw::xlsx
