// A sheet written row window by row window (its finished rows moved out of
// memory, its formats and empty text settled at the end) is saved exactly as
// the same sheet written whole.

#include <gtest/gtest.h>

#include <functional>

#include "write_test_support.h"
#include "xlsx/base/limits.h"
#include "xlsx/write/workbook_writer.h"

namespace sw::xlsx {
namespace {

using testing::readZipEntry;
using testing::ScratchDir;
using testing::zipEntryNames;

// Every part of a saved package, by name.
std::vector<std::pair<std::string, std::string>> savedParts(WorkbookWriter& wb, const std::string& path) {
    const Status saved = wb.save(path);
    EXPECT_TRUE(saved.ok()) << saved.message();
    std::vector<std::pair<std::string, std::string>> parts;
    for (const std::string& name : zipEntryNames(path)) parts.emplace_back(name, readZipEntry(path, name).value_or(""));
    return parts;
}

Comment note(const std::string& text) { return Comment{"Sheetwise", 180, 40, {{text, std::nullopt}}}; }

// Rows with heights, texts, formats, merges and notes, in row order; `rowDone`
// is told after each row.
void writeRows(WorkbookWriter& wb, WorksheetWriter& s, int rows, const std::function<void(int)>& rowDone) {
    Style bold;
    bold.font.bold = true;
    const int boldId = *wb.createStyle(bold);
    (void)s.setColumnWidth(2, 3, 30);
    (void)s.merge(*parseRangeReference("A2:B3"));
    for (int r = 1; r <= rows; ++r) {
        if (r % 7 == 0) (void)s.setRowHeight(r, 10 + r % 50);
        if (r % 11 != 0) {
            const std::vector<std::string> texts{"r" + std::to_string(r), "", std::to_string(r % 97), "固定"};
            (void)s.setTexts(1, r, texts);
            if (r % 3 == 0) (void)s.setStyle(3, r, boldId);
        }
        if (r % 1000 == 5) (void)s.addComment(2, r, note("旧 " + std::to_string(r)));
        rowDone(r);
    }
}

TEST(StreamingSheet, RowsMovedOutOfMemoryComeBackAsWrittenWhole) {
    ScratchDir dir("streaming-spill");
    constexpr int kRows = 30000;  // more than one buffer of the scratch file
    WorkbookWriter whole;
    writeRows(whole, *whole.sheet("Sheet1"), kRows, [](int) {});
    const auto expected = savedParts(whole, dir.file("whole.xlsx"));

    for (const bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory ? "rows kept in memory" : "rows in a scratch file");
        WorkbookWriter streamed;
        if (inMemory) streamed.keepRowsInMemory();
        WorksheetWriter& s = *streamed.sheet("Sheet1");
        s.beginStreaming();
        writeRows(streamed, s, kRows, [&](int r) {
            if (r % 500 == 0) s.finishRowsBefore(r - 3);
        });
        s.endStreaming({});
        EXPECT_EQ(savedParts(streamed, dir.file("streamed.xlsx")), expected);
    }
}

TEST(StreamingSheet, RowsWrittenAgainAfterLeavingMemoryComeBackFirst) {
    // A second pair sharing the sheet writes over rows the first one finished.
    ScratchDir dir("streaming-again");
    Style italic;
    italic.font.italic = true;
    const auto rewrite = [](WorksheetWriter& s) {
        for (int r = 1; r <= 3000; r += 2) (void)s.setText(2, r, "again " + std::to_string(r));
        (void)s.setRowHeight(10, 33);
    };
    WorkbookWriter whole;
    writeRows(whole, *whole.sheet("Sheet1"), 6000, [](int) {});
    (void)whole.sheet("Sheet1")->setStyle(1, 100, *whole.createStyle(italic));
    rewrite(*whole.sheet("Sheet1"));
    const auto expected = savedParts(whole, dir.file("whole.xlsx"));

    WorkbookWriter streamed;
    WorksheetWriter& s = *streamed.sheet("Sheet1");
    s.beginStreaming();
    writeRows(streamed, s, 6000, [&](int r) {
        if (r == 100) (void)s.setStyle(1, 100, kDeferredStyle + 0);  // settled only after the row left memory
        if (r % 500 == 0) s.finishRowsBefore(r);
    });
    s.endStreaming(std::vector<int>{*streamed.createStyle(italic)});
    rewrite(s);
    EXPECT_EQ(savedParts(streamed, dir.file("streamed.xlsx")), expected);
}

TEST(StreamingSheet, CellsWrittenToFinishedRowsAreLaidOverThemAsIfWrittenInPlace) {
    // A comparison that copies the sheet first and marks its changes afterwards.
    ScratchDir dir("streaming-patched");
    Style italic;
    italic.font.italic = true;
    const auto mark = [](WorksheetWriter& s, int italicId, int formatId) {
        (void)s.setText(3, 40, "geändert");  // an existing cell, then its format
        (void)s.setStyle(3, 40, italicId);
        (void)s.setStyle(6, 41, italicId);  // after the row's cells
        (void)s.setText(2, 22, "");         // among them: the empty text
        (void)s.setText(5, 33, "行 33");    // a row never written (every 11th)
        (void)s.setStyle(2, 33, italicId);  // before that cell, in the same row
        (void)s.setText(1, 2, "zurück");    // back up the sheet
        (void)s.setStyle(9, 4400, formatId);  // widens the sheet
        (void)s.setStyle(3, 40, formatId);  // the first cell again, later
        (void)s.setText(1, 5000, "noch im Speicher");
    };
    WorkbookWriter whole;
    writeRows(whole, *whole.sheet("Sheet1"), 5000, [](int) {});
    mark(*whole.sheet("Sheet1"), *whole.createStyle(italic), 0);
    // Once streaming ends, a write brings the rows back, patches laid over them.
    (void)whole.sheet("Sheet1")->setText(2, 41, "danach");
    const auto expected = savedParts(whole, dir.file("whole.xlsx"));

    WorkbookWriter streamed;
    WorksheetWriter& s = *streamed.sheet("Sheet1");
    s.beginStreaming();
    writeRows(streamed, s, 5000, [&](int r) {
        if (r % 500 == 0) s.finishRowsBefore(r - 3);
    });
    mark(s, *streamed.createStyle(italic), 0);
    s.endStreaming({});
    (void)s.setText(2, 41, "danach");
    EXPECT_EQ(savedParts(streamed, dir.file("streamed.xlsx")), expected);
}

TEST(StreamingSheet, TextsPointingIntoATableAreSavedAsCopiedOnes) {
    ScratchDir dir("borrowed-texts");
    const std::string longText(kMaxCellChars + 10, 'x');
    const testing::TextList table({"alpha", "beta", "", longText, "dup", "dup", "gone"});
    constexpr std::uint32_t kNone = WorksheetWriter::kNoSource;
    // Row by row: texts and their sources in the table.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::uint32_t>>> rows{
        {{"beta", "alpha", "1.5"}, {kNone, 0, kNone}},  // "beta" first written without its source
        {{"alpha", "beta", ""}, {0, 1, 2}},
        {{longText, "dup", "dup"}, {3, 4, 5}},          // cut short; one text under two sources
        {{"alpha", "dup", "beta"}, {0, 5, kNone}},
    };
    const auto write = [&](WorkbookWriter& wb, bool withSources) {
        WorksheetWriter& s = *wb.sheet("Sheet1");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::vector<std::string_view> texts(rows[r].first.begin(), rows[r].first.end());
            if (withSources) (void)s.setTexts(1, int(r) + 1, texts, rows[r].second);
            else (void)s.setTexts(1, int(r) + 1, texts);
        }
        // A sheet dropped again takes its texts along, borrowed ones too.
        const WorkbookWriter::Checkpoint before = wb.checkpoint();
        WorksheetWriter& dropped = **wb.addSheet("Dropped");
        const std::vector<std::string_view> goneTexts{"gone", "alpha"};
        const std::vector<std::uint32_t> goneSources{6, 0};
        if (withSources) (void)dropped.setTexts(1, 1, goneTexts, goneSources);
        else (void)dropped.setTexts(1, 1, goneTexts);
        (void)wb.removeSheet("Dropped");
        wb.rollBack(before);
        const std::vector<std::string_view> last{"dup", "gone"};
        if (withSources) (void)s.setTexts(1, 5, last, std::vector<std::uint32_t>{4, 6});
        else (void)s.setTexts(1, 5, last);
    };
    WorkbookWriter copied;
    write(copied, false);
    const auto expected = savedParts(copied, dir.file("copied.xlsx"));
    WorkbookWriter borrowing;
    borrowing.borrowTexts(table);
    write(borrowing, true);
    EXPECT_EQ(savedParts(borrowing, dir.file("borrowing.xlsx")), expected);
}

TEST(StreamingSheet, DeferredFormatsAndAnEmptyTextSettleAsIfWrittenLast) {
    ScratchDir dir("streaming-deferred");
    Style italic;
    italic.font.italic = true;
    // Whole: every text first, then the empty text and the format of a change.
    WorkbookWriter whole;
    {
        WorksheetWriter& s = *whole.sheet("Sheet1");
        (void)s.setTexts(1, 1, std::vector<std::string>{"a"});
        (void)s.setTexts(1, 2, std::vector<std::string>{"b", "c"});
        (void)s.setTexts(1, 3, std::vector<std::string>{"d", "", "e"});
        (void)s.setText(2, 1, "");
        (void)s.setStyle(2, 1, *whole.createStyle(italic));
    }
    const auto expected = savedParts(whole, dir.file("whole.xlsx"));

    // Streamed: the change comes before the later rows, its empty text before any other.
    WorkbookWriter streamed;
    WorksheetWriter& s = *streamed.sheet("Sheet1");
    s.beginStreaming();
    (void)s.setTexts(1, 1, std::vector<std::string>{"a"});
    ASSERT_TRUE(s.setText(2, 1, "").ok());
    ASSERT_TRUE(s.setStyle(2, 1, kDeferredStyle + 0).ok());
    s.finishRowsBefore(2);
    (void)s.setTexts(1, 2, std::vector<std::string>{"b", "c"});
    (void)s.setTexts(1, 3, std::vector<std::string>{"d", "", "e"});
    const int italicId = *streamed.createStyle(italic);
    s.endStreaming(std::vector<int>{italicId});
    EXPECT_EQ(savedParts(streamed, dir.file("streamed.xlsx")), expected);
}

TEST(StreamingSheet, RollingBackForgetsTheTextsOfASheetThatWasDropped) {
    ScratchDir dir("streaming-rollback");
    WorkbookWriter expectedBook;
    (void)expectedBook.sheet("Sheet1")->setText(1, 1, "kept");
    const auto expected = savedParts(expectedBook, dir.file("expected.xlsx"));

    WorkbookWriter wb;
    (void)wb.sheet("Sheet1")->setText(1, 1, "kept");
    const WorkbookWriter::Checkpoint before = wb.checkpoint();
    WorksheetWriter& dropped = **wb.addSheet("Dropped");
    dropped.beginStreaming();
    for (int r = 1; r <= 5000; ++r) (void)dropped.setText(1, r, "gone " + std::to_string(r));
    dropped.finishRowsBefore(4000);
    ASSERT_TRUE(wb.removeSheet("Dropped").ok());
    wb.rollBack(before);
    (void)wb.sheet("Sheet1")->setText(1, 1, "kept");
    EXPECT_EQ(savedParts(wb, dir.file("rolled-back.xlsx")), expected);
}

}  // namespace
}  // namespace sw::xlsx
