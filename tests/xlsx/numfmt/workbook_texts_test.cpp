// The reader and the renderer together: every row of the fixture workbooks
// holds a formatted number in column A and the text it must show in column B.
// The command-line program prints the same texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "xlsx/read/workbook.h"

namespace sw::xlsx {
namespace {

std::string fixture(const std::string& file) { return std::string(SHEETWISE_FIXTURES) + "/numfmt/" + file; }

void expectColumnAShowsColumnB(const std::string& file) {
    auto workbook = Workbook::open(fixture(file));
    ASSERT_TRUE(workbook.ok()) << workbook.message();
    auto sheet = workbook->readSheet("Formats");
    ASSERT_TRUE(sheet.ok()) << sheet.message();
    ASSERT_FALSE(sheet->rows.empty());
    for (std::size_t i = 0; i < sheet->rows.size(); ++i) {
        const auto& row = sheet->rows[i];
        ASSERT_EQ(row.size(), 2u) << file << " row " << i + 1;
        EXPECT_EQ(row[0], row[1]) << file << " row " << i + 1;
    }
}

TEST(WorkbookTexts, Date1900Workbook) { expectColumnAShowsColumnB("formats.xlsx"); }
TEST(WorkbookTexts, Date1904Workbook) { expectColumnAShowsColumnB("formats1904.xlsx"); }
TEST(WorkbookTexts, ChineseNumeralsWorkbook) { expectColumnAShowsColumnB("numerals.xlsx"); }

// The rows printed by `sheetwise-cli rows`: a JSON array of arrays of strings,
// whose escapes are \" \\ \t \n \r and \u00XX; other characters come as UTF-8.
std::vector<std::vector<std::string>> parseRows(const std::string& json) {
    std::vector<std::vector<std::string>> rows;
    std::size_t i = 0;
    auto expect = [&](char c) { return i < json.size() && json[i++] == c; };
    if (!expect('[')) return {};
    while (i < json.size() && json[i] == '[') {
        ++i;
        rows.emplace_back();
        while (i < json.size() && json[i] == '"') {
            ++i;
            std::string text;
            while (i < json.size() && json[i] != '"') {
                char c = json[i++];
                if (c == '\\' && i < json.size()) {
                    const char e = json[i++];
                    c = e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
                    if (e == 'u' && i + 4 <= json.size()) {
                        c = static_cast<char>(std::stoi(json.substr(i, 4), nullptr, 16));
                        i += 4;
                    }
                }
                text.push_back(c);
            }
            ++i;
            rows.back().push_back(std::move(text));
            if (i < json.size() && json[i] == ',') ++i;
        }
        if (!expect(']')) return {};
        if (i < json.size() && json[i] == ',') ++i;
    }
    return rows;
}

TEST(WorkbookTexts, CommandLineRowsShowTheSameTexts) {
    const auto out = std::filesystem::temp_directory_path() / "sheetwise_numfmt_rows.json";
    std::string command = "\"" SHEETWISE_BINARY_DIR "/sheetwise-cli\" rows \"" + fixture("numerals.xlsx") +
                          "\" Formats >\"" + out.string() + "\"";
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd strips one pair of outer quotes
#endif
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(out);
    const auto rows = parseRows(text.str());
    ASSERT_GE(rows.size(), 10u) << text.str();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 2u) << "row " << i + 1;
        EXPECT_EQ(rows[i][0], rows[i][1]) << "row " << i + 1;
    }
    EXPECT_EQ(rows[0][0], "一千二百三十四");
}

}  // namespace
}  // namespace sw::xlsx
