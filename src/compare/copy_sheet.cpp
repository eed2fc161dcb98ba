#include "compare/copy_sheet.h"

#include <algorithm>

#include "xlsx/numfmt/numfmt.h"

namespace sw {

StyleCarrier::StyleCarrier(const xlsx::Workbook& source, xlsx::WorkbookWriter& target,
                           const xlsx::Fill& highlightFill, int highlightStyleId)
    : source_(source), target_(target), highlightFill_(highlightFill), highlightStyleId_(highlightStyleId) {
    const std::size_t count = static_cast<std::size_t>(std::max(source.styleCount(), 0));
    for (std::vector<int>& memo : memos_) memo.assign(count, -1);
}

int StyleCarrier::plain(int sourceId, bool numberText) { return memoized(sourceId, false, numberText); }

int StyleCarrier::highlighted(int sourceId, bool numberText) { return memoized(sourceId, true, numberText); }

int StyleCarrier::memoized(int sourceId, bool withHighlight, bool numberText) {
    std::vector<int>& memos = memos_[(withHighlight ? 2 : 0) + (numberText ? 1 : 0)];
    if (sourceId <= 0 || static_cast<std::size_t>(sourceId) >= memos.size())
        return withHighlight ? highlightStyleId_ : 0;
    int& memo = memos[static_cast<std::size_t>(sourceId)];
    if (memo >= 0) return memo;
    if (deferring_) return deferred(sourceId, withHighlight, numberText);
    memo = create(sourceId, withHighlight, numberText);
    return memo;
}

int StyleCarrier::deferred(int sourceId, bool withHighlight, bool numberText) {
    std::vector<int>& numbers = deferredMemos_[(withHighlight ? 2 : 0) + (numberText ? 1 : 0)];
    if (numbers.empty()) numbers.assign(memos_[0].size(), -1);
    int& number = numbers[static_cast<std::size_t>(sourceId)];
    if (number < 0) {
        number = static_cast<int>(deferred_.size());
        deferred_.push_back(Deferred{sourceId, withHighlight, numberText});
    }
    return xlsx::kDeferredStyle + number;
}

void StyleCarrier::beginDeferring() { deferring_ = true; }

std::vector<int> StyleCarrier::endDeferring() {
    deferring_ = false;
    std::vector<int> made(deferred_.size(), 0);
    for (const bool highlightedPass : {false, true})
        for (std::size_t n = 0; n < deferred_.size(); ++n)
            if (const Deferred& d = deferred_[n]; d.withHighlight == highlightedPass)
                made[n] = memoized(d.sourceId, d.withHighlight, d.numberText);
    dropDeferred();
    return made;
}

void StyleCarrier::dropDeferred() {
    deferring_ = false;
    deferred_.clear();
    for (std::vector<int>& numbers : deferredMemos_) numbers.clear();
}

int StyleCarrier::create(int sourceId, bool withHighlight, bool numberText) {
    const int fallback = withHighlight ? highlightStyleId_ : 0;
    const xlsx::Style* description = source_.style(sourceId);
    if (description == nullptr) return fallback;
    // Theme and palette colours mean nothing in the diff workbook: carry them as rgb.
    xlsx::Style style = xlsx::resolveColors(*description, source_.palette());
    if (withHighlight) style.fill = highlightFill_;
    if (numberText) {
        const xlsx::NumFmt& numFmt = style.numFmt;
        std::string code = xlsx::withPlainTextSection(
            numFmt.code.empty() ? xlsx::builtinFormatCode(numFmt.id) : std::string_view(numFmt.code));
        if (!code.empty()) style.numFmt.code = std::move(code);
    }
    const Result<int> created = target_.createStyle(style);
    return created ? *created : fallback;
}

void copySheetData(const xlsx::SheetData& src, xlsx::WorksheetWriter& dst, StyleCarrier& styles) {
    // Writes into the diff workbook report nothing and never stop the copy.
    const int cols = src.columnCount();
    for (int col = 1; col <= cols; ++col)
        if (const double width = src.columnWidth(col); width > 0) (void)dst.setColumnWidth(col, col, width);

    const int rowCount = static_cast<int>(src.rows.size());
    for (int row = 1; row <= rowCount; ++row)
        if (const double height = src.rowHeight(row); height > 0) (void)dst.setRowHeight(row, height);

    // Merged ranges exist before any text, so each range's first cell keeps its own text.
    for (const std::string& ref : src.mergedRanges())
        if (const auto range = xlsx::parseRangeReference(ref)) (void)dst.merge(*range);

    std::vector<std::string_view> entries;
    for (int row = 1; row <= rowCount; ++row) {
        src.rows[static_cast<std::size_t>(row - 1)].viewsInto(entries);
        (void)dst.setTexts(1, row, entries);
        for (int col = 1; col <= static_cast<int>(entries.size()); ++col)
            if (const int styleId = styles.plain(src.styleIdAt(col, row), src.isNumberUnderTextSection(col, row));
                styleId != 0)
                (void)dst.setStyle(col, row, styleId);
    }
}

Status copySheetContent(const xlsx::Workbook& srcFile, std::string_view srcSheet, xlsx::WorkbookWriter& dstFile,
                        std::string_view dstSheet) {
    Result<xlsx::SheetData> data = srcFile.readSheet(srcSheet);
    if (!data) return data.error();
    xlsx::WorksheetWriter* dst = dstFile.sheet(dstSheet);
    if (dst == nullptr) return {};
    // The plain copy never uses the highlight.
    StyleCarrier styles(srcFile, dstFile, xlsx::Fill{}, 0);
    copySheetData(*data, *dst, styles);
    return {};
}

}  // namespace sw
