// Encrypted workbooks made by other tools (tests/fixtures/read/encrypted/make_fixtures.sh)
// read exactly like their clear originals; wrong, missing and damaged ones fail clearly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "xlsx/crypto/compound_file.h"
#include "xlsx/crypto/encrypted_package.h"
#include "xlsx/crypto/protected_workbook.h"

namespace sw::xlsx {
namespace {

const std::filesystem::path kDir = std::filesystem::path(SHEETWISE_FIXTURES) / "read" / "encrypted";

std::string fixture(const std::string& name) { return (kDir / name).string(); }

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every sheet's name and texts, one line per row.
std::string dump(const Workbook& workbook) {
    std::string out;
    for (const SheetInfo& sheet : workbook.sheets()) {
        out += "[" + sheet.name + "]\n";
        auto data = workbook.readSheet(sheet.name);
        if (!data) return out + "error: " + data.message();
        for (const auto row : data->rows) {
            for (const std::string_view cell : row) out += std::string(cell) + "|";
            out += "\n";
        }
    }
    return out;
}

TEST(EncryptedWorkbook, EachKindReadsLikeItsClearOriginal) {
    auto plain = Workbook::open(fixture("plain.xlsx"));
    ASSERT_TRUE(plain.ok()) << plain.message();
    const std::string expected = dump(*plain);
    ASSERT_NE(expected.find("张三|财务部|12000|"), std::string::npos) << expected;

    struct Case {
        std::string file;
        std::optional<std::string> password;
        bool needsPassword;
    };
    const std::vector<Case> cases{
        {"agile_sha512_aes256.xlsx", "Secret-123", true},
        {"agile_sha1_aes128.xlsx", "Secret-123", true},
        {"standard_aes128.xlsx", "Secret-123", true},
        {"agile_chinese_password.xlsx", "工资密码2024", true},
        {"default_password.xlsx", std::nullopt, false},
        {"default_password.xlsx", "whatever was typed", false},
    };
    for (const Case& c : cases) {
        WorkbookAccess access;
        auto workbook = openWorkbook(fixture(c.file), c.password, access);
        ASSERT_TRUE(workbook.ok()) << c.file << ": " << workbook.message();
        EXPECT_EQ(access.needsPassword, c.needsPassword) << c.file;
        EXPECT_EQ(access.problem, PasswordProblem::None) << c.file;
        EXPECT_EQ(dump(*workbook), expected) << c.file;
    }
}

// The sheet list alone goes through the same unlocking as the whole workbook.
TEST(EncryptedWorkbook, SheetListAloneUnlocksLikeTheWholeWorkbook) {
    struct Case {
        std::string file;
        std::optional<std::string> password;
        bool needsPassword;
        PasswordProblem problem;
    };
    const std::vector<Case> cases{
        {"plain.xlsx", std::nullopt, false, PasswordProblem::None},
        {"agile_sha512_aes256.xlsx", "Secret-123", true, PasswordProblem::None},
        {"standard_aes128.xlsx", "Secret-123", true, PasswordProblem::None},
        {"default_password.xlsx", std::nullopt, false, PasswordProblem::None},
        {"agile_sha512_aes256.xlsx", std::nullopt, true, PasswordProblem::Missing},
        {"agile_chinese_password.xlsx", "工资密码２０２４", true, PasswordProblem::Wrong},
        {"not_a_zip_inside.xlsx", "Secret-123", true, PasswordProblem::None},
    };
    for (const Case& c : cases) {
        WorkbookAccess wholeAccess, listAccess;
        auto whole = openWorkbook(fixture(c.file), c.password, wholeAccess);
        auto list = readSheetList(fixture(c.file), c.password, listAccess);
        EXPECT_EQ(listAccess.needsPassword, c.needsPassword) << c.file;
        EXPECT_EQ(listAccess.problem, c.problem) << c.file;
        ASSERT_EQ(list.ok(), whole.ok()) << c.file << ": " << list.message();
        if (!whole.ok()) {
            EXPECT_EQ(list.message(), whole.message()) << c.file;
            continue;
        }
        ASSERT_EQ(list->size(), whole->sheets().size()) << c.file;
        for (std::size_t i = 0; i < list->size(); ++i) EXPECT_EQ((*list)[i].name, whole->sheets()[i].name) << c.file;
    }
}

// Workbooks encrypted by Excel itself, from other libraries' test suites.
TEST(EncryptedWorkbook, ExcelsOwnEncryptedFilesOpenWithTheirPasswords) {
    const std::filesystem::path bad = std::filesystem::path(SHEETWISE_FIXTURES) / "read" / "public" / "bad";
    for (const auto& [file, password] : {std::pair{"rw_poi_protected_passtika.xlsx", "tika"},
                                         std::pair{"rw_cal_pass_protected.xlsx", "123"}}) {
        WorkbookAccess access;
        auto workbook = openWorkbook((bad / file).string(), std::string(password), access);
        ASSERT_TRUE(workbook.ok()) << file << ": " << workbook.message();
        EXPECT_TRUE(access.needsPassword);
        ASSERT_FALSE(workbook->sheets().empty());
        EXPECT_EQ(dump(*workbook).find("error: "), std::string::npos) << file;
    }
}

TEST(EncryptedWorkbook, MissingOrWrongPasswordIsToldApart) {
    struct Case {
        std::string file;
        std::optional<std::string> password;
        PasswordProblem problem;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"agile_sha512_aes256.xlsx", std::nullopt, PasswordProblem::Missing, "工作簿设有打开密码，需要输入密码才能读取"},
        {"agile_sha512_aes256.xlsx", "secret-123", PasswordProblem::Wrong, "密码不正确"},
        {"agile_sha1_aes128.xlsx", "", PasswordProblem::Wrong, "密码不正确"},
        {"standard_aes128.xlsx", "Secret-12", PasswordProblem::Wrong, "密码不正确"},
        {"standard_aes128.xlsx", std::nullopt, PasswordProblem::Missing, "工作簿设有打开密码，需要输入密码才能读取"},
        // The same characters in another encoding must not open it.
        {"agile_chinese_password.xlsx", "工资密码２０２４", PasswordProblem::Wrong, "密码不正确"},
    };
    for (const Case& c : cases) {
        WorkbookAccess access;
        const std::string path = fixture(c.file);
        auto workbook = openWorkbook(path, c.password, access);
        ASSERT_FALSE(workbook.ok()) << c.file;
        EXPECT_EQ(access.problem, c.problem) << c.file;
        EXPECT_TRUE(access.needsPassword) << c.file;
        EXPECT_EQ(workbook.message(), "无法读取“" + path + "”：" + c.reason);
    }
}

TEST(EncryptedWorkbook, PlainWorkbooksAndOtherFilesAreReadAsBefore) {
    WorkbookAccess access;
    auto plain = openWorkbook(fixture("plain.xlsx"), std::nullopt, access);
    ASSERT_TRUE(plain.ok()) << plain.message();
    EXPECT_FALSE(access.needsPassword);

    // A compound file without encryption is an old Excel file, named as such.
    const std::string xls = (std::filesystem::path(SHEETWISE_FIXTURES) / "read" / "public" / "bad" /
                             "rw_cal_any_sheets_xls_renamed.xlsx").string();
    auto old = openWorkbook(xls, std::nullopt, access);
    ASSERT_FALSE(old.ok());
    EXPECT_EQ(old.message(), Workbook::open(xls).message());
}

// Damaged copies of a good file, each with the reason the user reads.
TEST(EncryptedWorkbook, DamagedFilesGiveAClearReason) {
    const std::string good = slurp(fixture("agile_sha512_aes256.xlsx"));
    const std::string standard = slurp(fixture("standard_aes128.xlsx"));
    const std::size_t xml = good.find("<?xml");
    ASSERT_NE(xml, std::string::npos);
    auto patched = [](std::string bytes, std::size_t at, std::string_view with) {
        return bytes.replace(at, with.size(), with);
    };
    // The same file put together again with one stream changed.
    auto withPackage = [&](std::size_t at, char flip) {
        auto file = crypto::CompoundFile::parse(good);
        std::string info = *file->stream("EncryptionInfo"), package = *file->stream("EncryptedPackage");
        package[at] = static_cast<char>(package[at] ^ flip);
        return crypto::CompoundFile::build({{"EncryptionInfo", info}, {"EncryptedPackage", package}});
    };
    struct Case {
        std::string name;
        std::string bytes;
        std::string reasonStart;
    };
    const std::vector<Case> cases{
        {"last sector cut", good.substr(0, good.size() - 513), "加密工作簿不完整或已损坏（复合文档的结构被截断）"},
        {"cut in half", good.substr(0, good.size() / 2), "加密工作簿不完整或已损坏（复合文档的结构被截断）"},
        {"bad sector shift", patched(good, 30, std::string("\x0a\x00", 2)), "加密工作簿已损坏：复合文档的结构无法读取"},
        {"unknown version", patched(good, xml - 8, std::string("\x03\x00\x03\x00", 4)),
         "工作簿使用了不支持的加密方式（版本 3.3）"},
        {"unknown cipher", patched(good, good.find("cipherAlgorithm=\"AES\"", xml) + 17, "DES"),
         "工作簿使用了不支持的加密算法"},
        {"broken xml", patched(good, good.find("<keyData", xml), "<<"), "加密工作簿已损坏：加密信息无法读取"},
        {"package data changed", withPackage(5000, 1), "加密工作簿的完整性校验失败"},
        {"package size changed", withPackage(0, 1), "加密工作簿的完整性校验失败"},
        {"package size too large", withPackage(6, 1), "加密工作簿已损坏：加密的内容不完整"},
        {"standard header cut", patched(standard, standard.find(std::string("\x04\x00\x02\x00", 4)) + 8,
                                        std::string("\xff\xff\x00\x00", 4)),
         "加密工作簿已损坏：加密信息无法读取"},
    };
    for (const Case& c : cases) {
        WorkbookAccess access;
        auto workbook = openWorkbookBytes(c.bytes, "Secret-123", access);
        ASSERT_FALSE(workbook.ok()) << c.name;
        EXPECT_TRUE(workbook.message().starts_with(c.reasonStart)) << c.name << ": " << workbook.message();
    }
}

TEST(EncryptedWorkbook, DecryptedContentThatIsNoZipIsRefused) {
    WorkbookAccess access;
    auto workbook = openWorkbook(fixture("not_a_zip_inside.xlsx"), "Secret-123", access);
    ASSERT_FALSE(workbook.ok());
    EXPECT_NE(workbook.message().find("解密后的内容不是 .xlsx 工作簿"), std::string::npos) << workbook.message();
}

TEST(EncryptedWorkbook, WhatWeEncryptReadsBackOnlyWithItsPassword) {
    const std::string plain = slurp(fixture("plain.xlsx"));
    auto first = crypto::encryptPackage(plain, "新密码 2024");
    auto second = crypto::encryptPackage(plain, "新密码 2024");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_NE(*first, *second) << "salts and key must be fresh each time";
    EXPECT_EQ(first->find(plain.substr(0, 64)), std::string::npos) << "no clear zip inside";

    WorkbookAccess access;
    auto workbook = openWorkbookBytes(*first, "新密码 2024", access);
    ASSERT_TRUE(workbook.ok()) << workbook.message();
    EXPECT_TRUE(access.needsPassword);
    EXPECT_EQ(dump(*workbook), dump(*Workbook::open(fixture("plain.xlsx"))));
    EXPECT_FALSE(openWorkbookBytes(*first, "新密码2024", access).ok());
    EXPECT_EQ(access.problem, PasswordProblem::Wrong);
}

}  // namespace
}  // namespace sw::xlsx
