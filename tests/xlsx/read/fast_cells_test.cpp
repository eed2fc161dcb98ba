// The shortcut that reads plain cells straight from the tokenizer's buffer:
// what it takes, what it leaves to the tokenizer, and that a sheet reads the
// same whichever way its cells go.

#include <gtest/gtest.h>

#include "package_builder.h"
#include "worksheet_differential.h"
#include "xlsx/read/shared_strings.h"
#include "xlsx/read/simple_cell.h"

namespace sw::xlsx {
namespace {

std::string field(std::string_view part) { return part.data() ? "'" + std::string(part) + "'" : "-"; }

// A '|' in `marked` shows where the cell should end (the rest follows it in
// the buffer); the result is "r t s v f" of the scanned cell, with '|' where
// the scan stopped, or "not plain".
std::string scan(std::string marked) {
    const auto mark = marked.find('|');
    if (mark != std::string::npos) marked.erase(mark, 1);
    SimpleCell cell;
    const std::size_t length = scanSimpleCell(marked, cell);
    if (length == 0) return "not plain";
    return marked.insert(length, "|") + " => " + field(cell.ref) + " " +
           field(cell.type) + " " + field(cell.style) + " " + field(cell.value) + (cell.hasFormula ? " f" : "");
}

TEST(SimpleCell, TakesPlainCellsAndLeavesEverythingElse) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {R"(<c r="B7" s="3" t="s"><v>12</v></c>|<c)", "'B7' 's' '3' '12'"},
        {R"(<c r='A1' cm="1" t="n" s="0"><v> 5 </v></c>|)", "'A1' 'n' '0' ' 5 '"},
        {R"(<c r="A1" s="2"/>|<c r="B1"/>)", "'A1' - '2' -"},
        {R"(<c/>|)", "- - - -"},
        {R"(<c><v>1</v></c>|</row>)", "- - - '1'"},
        {R"(<c r="A1" r="B2"><v>1</v></c>|)", "'A1' - - '1'"},
        {"<c r=\"A1\">\n  <f>SUM(A2:A3)</f>\n  <v>3</v>\n</c>|\n", "'A1' - - '3' f"},
        {R"(<c r="A1"><f t="shared" ref="A1:A9" si="0"/><v>0</v></c>|)", "'A1' - - '0' f"},
        {R"(<c r="A1" t="str"><f aca="a>b">B1</f><v>x&gt;</v></c>)", "not plain"},  // entity in <v>
        {R"(<c r="A1" t="str"><f>"a"&amp;B1</f><v>x</v></c>)", "not plain"},      // entity in <f>
        {R"(<c r="A1" t="str"><f aca="a>b">B1</f><v>x</v></c>|)", "'A1' 'str' - 'x' f"},
        {R"(<c r="A1" t="inlineStr"><is><t>x</t></is></c>)", "not plain"},
        {R"(<x:c r="A1"><x:v>1</x:v></x:c>)", "not plain"},
        {R"(<c x:r="A1"><v>1</v></c>)", "not plain"},
        {R"(<c r="A&#49;"><v>1</v></c>)", "not plain"},
        {R"(<c r="A1"><v><![CDATA[1]]></v></c>)", "not plain"},
        {R"(<c r="A1"><v>1</v><v>2</v></c>)", "not plain"},
        {"<c r=\"A1\"><v>1\r\n</v></c>", "not plain"},
        {R"(<c r="A1"><v>1</v></c >)", "not plain"},
        {R"(<c r="A1"><v>1</v></x>)", "not plain"},
        {R"(<col min="1"/>)", "not plain"},
        {R"(<c r="A1"s="1"/>)", "not plain"},
        {R"(<c r="A1" s=1/>)", "not plain"},
        {R"(<c r="A1"><v>12)", "not plain"},  // cut off by the end of the buffer
        {R"(<c r="A1"><v>12</v></)", "not plain"},
        {R"(<c r="A1)", "not plain"},
        {"", "not plain"},
    };
    for (const Case& c : cases) {
        const std::string expected = std::string(c.expected) == "not plain" ? c.expected
                                                                            : std::string(c.input) + " => " + c.expected;
        EXPECT_EQ(scan(c.input), expected) << c.input;
    }
}

class FastCells : public ::testing::Test {
protected:
    void SetUp() override {
        testing::SlicedSource sst(testing::sharedStringsPart("<si><t>alpha</t></si><si><t>a &amp; b</t></si>"), 64);
        auto table = SharedStrings::parse(sst, "xl/sharedStrings.xml", {});
        ASSERT_TRUE(table.ok()) << table.message();
        strings_ = std::move(*table);
        formats_.push_back(FormatCode::parse("0.00"));
        formatOfStyle_ = {-1, 0};
        rendering_ = {&strings_, &formats_, &formatOfStyle_, false};
    }

    testing::BothWays read(const std::string& sheetData) const {
        return testing::readWorksheetBothWays(testing::worksheet("<sheetData>" + sheetData + "</sheetData>"),
                                              rendering_);
    }

    SharedStrings strings_;
    std::vector<FormatCode> formats_;
    std::vector<int> formatOfStyle_;
    CellRendering rendering_;
};

// Every kind of cell, plain and not, mixed in one sheet: the shortcut and the
// tokenizer must agree on every text, format and error.
TEST_F(FastCells, ASheetReadsTheSameWhicheverWayItsCellsGo) {
    const char* sheets[] = {
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>2.5</v></c><c r="C1" t="b"><v>1</v></c>)"
        R"(<c r="D1" t="e"><v>#N/A</v></c><c r="E1" t="str"><f>X</f><v></v></c><c r="F1" s="1"/></row>)",
        R"(<row><c t="s"><v>1</v></c><c><v>1E-3</v></c><c r="E2" t="d"><v>2021-03-04</v></c></row>)"
        R"(<row r="4"><c r="A4" t="inlineStr"><is><t>in</t></is></c><c><v>&#52;2</v></c><c t="str"><v>a_x000D_b</v></c></row>)",
        R"(<row r="2"><c r="B2"><v>1</v></c></row><row r="1"><c r="B1"><v>2</v></c><c r="B1" s="1"><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1">
             <f>1+1</f>
             <v>2</v>
           </c><c r="B1"><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)",           // shared string out of range
        R"(<row r="1"><c r="A0"><v>1</v></c></row>)",                  // reference outside the sheet
        R"(<row r="1"><c r="1A"><v>1</v></c></row>)",                  // malformed reference
        R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</c></row>)",  // malformed XML after a plain cell
    };
    for (const char* sheetData : sheets) {
        const auto both = read(sheetData);
        EXPECT_EQ(both.whole, both.byteByByte) << sheetData;
    }
}

TEST_F(FastCells, PlainCellsShowTheirTexts) {
    const auto both = read(R"(<row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" s="1"><v>2.5</v></c></row>)");
    EXPECT_EQ(both.whole, "columns 2\n1: [a & b] [2.50]\nstyle 1,2=1\n");
}

}  // namespace
}  // namespace sw::xlsx
