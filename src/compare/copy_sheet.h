#pragma once
// The format-preserving copy of a sheet of the new workbook into the diff workbook:
// column widths, row heights, merged ranges, and every cell's text and format.

#include <array>
#include <string_view>
#include <vector>

#include "xlsx/base/result.h"
#include "xlsx/base/style.h"
#include "xlsx/read/workbook.h"
#include "xlsx/write/workbook_writer.h"

namespace sw {

// Carries formats of one source workbook into one diff workbook, creating each
// diff format once: a memo per source format id, one for the plain copy and one
// for the copy with its fill replaced by the highlight fill, each also for a
// number's display text.
//
// The diff workbook holds every cell as text. A number's display text written
// under a format with a text section would be shown through that section
// again ("<1.50>" under 0.00;-0.00;0;"<"@">"), so for such a cell
// (`numberText`) the format's text section is replaced by a plain "@". A text
// cell keeps the format as it is: its text section applies as in the source.
class StyleCarrier {
public:
    StyleCarrier(const xlsx::Workbook& source, xlsx::WorkbookWriter& target, const xlsx::Fill& highlightFill,
                 int highlightStyleId);

    // The diff format of a source format id. 0 when the id is 0, unknown, or
    // its description cannot be created in the diff workbook (the cell then
    // keeps no format of its own).
    int plain(int sourceId, bool numberText = false);

    // The source format with its whole fill replaced by the highlight fill.
    // The highlight format when the id is 0, unknown, or cannot be created,
    // so a changed cell always shows the highlight.
    int highlighted(int sourceId, bool numberText = false);

    // For a sheet written row window by row window: from now on a format not
    // made yet is only noted and given as a deferred id (xlsx::kDeferredStyle + n).
    // endDeferring makes them in the order a copy of the whole sheet followed by
    // its highlights makes them: the plain ones first, then the highlighted
    // ones, each in the order first asked for. It returns the format of each
    // deferred id; dropDeferred makes none of them.
    void beginDeferring();
    std::vector<int> endDeferring();
    void dropDeferred();

private:
    struct Deferred {
        int sourceId;
        bool withHighlight, numberText;
    };

    int memoized(int sourceId, bool withHighlight, bool numberText);
    int deferred(int sourceId, bool withHighlight, bool numberText);
    int create(int sourceId, bool withHighlight, bool numberText);

    const xlsx::Workbook& source_;
    xlsx::WorkbookWriter& target_;
    xlsx::Fill highlightFill_;
    int highlightStyleId_;
    // Per source id, -1 = not made yet; indexed by 2 * withHighlight + numberText.
    std::array<std::vector<int>, 4> memos_;
    bool deferring_ = false;
    std::vector<Deferred> deferred_;
    std::array<std::vector<int>, 4> deferredMemos_;  // per source id, the deferred number or -1
};

// Fills `dstSheet` from an already read sheet of the carrier's source workbook.
void copySheetData(const xlsx::SheetData& srcSheet, xlsx::WorksheetWriter& dstSheet, StyleCarrier& styles);

// Reads `srcSheet` of `srcFile` and copies it into the sheet `dstSheet` of `dstFile`.
// Only a failure to read the source sheet is returned; nothing is written then.
// A destination sheet that does not exist is left alone.
Status copySheetContent(const xlsx::Workbook& srcFile, std::string_view srcSheet, xlsx::WorkbookWriter& dstFile,
                        std::string_view dstSheet);

}  // namespace sw
