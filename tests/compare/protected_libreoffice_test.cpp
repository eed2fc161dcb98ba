// The encrypted diff workbook as LibreOffice sees it: it opens with the new
// workbook's password and holds the diff and the log sheet.
// Skipped when soffice or its Python bridge is not installed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "compare/compare.h"
#include "test_support.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScratchDir;

const fs::path kEncrypted = fs::path(SHEETWISE_FIXTURES) / "read" / "encrypted";
const std::string kOpener = std::string(SHEETWISE_FIXTURES) + "/../support/libreoffice_open.py";

bool haveUno() { return std::system("soffice --version > /dev/null 2>&1 && /usr/bin/python3 -c 'import uno' 2>/dev/null") == 0; }

TEST(ProtectedLibreOffice, OpensTheEncryptedDiffWithTheNewPassword) {
    if (!haveUno()) GTEST_SKIP() << "soffice or python3-uno is not installed";
    ScratchDir dir;
    CompareInputs in;
    in.srcFile = (kEncrypted / "agile_sha512_aes256.xlsx").string();
    in.cmpFile = (kEncrypted / "agile_new_version.xlsx").string();
    in.sheetPairs = {{"工资表", "工资表", "工资"}};
    in.highlightClr = "#FF0000";
    in.outExcelFile = (dir / "diff.xlsx").string();
    in.outLogFile = (dir / "diff.txt").string();
    in.srcPassword = "Secret-123";
    in.cmpPassword = "新密码";
    ASSERT_TRUE(CompareFlexibleSheetPairs(in, [](std::string_view) {}).ok());

    const std::string command = "/usr/bin/python3 \"" + kOpener + "\" \"" + in.outExcelFile + "\" 新密码 \"" +
                                (dir / "diff.fods").string() + "\" \"" + (dir / "profile").string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string fods = readFile(dir / "diff.fods");
    EXPECT_NE(fods.find("table:name=\"工资\""), std::string::npos);
    EXPECT_NE(fods.find("table:name=\"差异日志\""), std::string::npos);
    EXPECT_NE(fods.find(">12500<"), std::string::npos);
    EXPECT_NE(fods.find("fo:background-color=\"#ff0000\""), std::string::npos);
    EXPECT_NE(fods.find("[工资] C2: 12000 → 12500"), std::string::npos);
}

}  // namespace
}  // namespace sw
