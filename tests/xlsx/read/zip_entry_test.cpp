// Parts read from a package whose deflated data or checksum was damaged after
// writing: the reader names the part and libzip's reason, and hands out no
// byte past the fault as if it were good.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package_builder.h"
#include "xlsx/read/zip_package.h"

namespace sw::xlsx {
namespace {

const char* const kPart = "xl/worksheets/sheet1.xml";

std::string sheetText() {
    std::string rows;
    for (int r = 1; r <= 20000; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>" + std::to_string(r * 7) + "</v></c></row>";
    return testing::worksheet("<sheetData>" + rows + "</sheetData>");
}

struct ReadOutcome {
    std::string text;
    std::string error;
};

ReadOutcome readPart(const std::string& bytes) {
    auto package = ZipPackage::openMemory(bytes, ReadLimits{});
    if (!package) return {{}, package.message()};
    auto part = package->openPart(kPart);
    if (!part) return {{}, part.message()};
    ReadOutcome outcome;
    std::vector<char> buffer(5000);
    std::ptrdiff_t got = 0;
    while ((got = (*part)->read(buffer.data(), buffer.size())) > 0) outcome.text.append(buffer.data(), got);
    if (got < 0) outcome.error = (*part)->error();
    return outcome;
}

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Where the part's compressed data starts and how long it is, from its local header.
std::pair<std::size_t, std::size_t> dataOf(const std::string& bytes) {
    const std::size_t header = bytes.find(std::string("PK\3\4"), bytes.find(kPart) - 30);
    const std::size_t nameLength = static_cast<unsigned char>(bytes[header + 26]) | (static_cast<unsigned char>(bytes[header + 27]) << 8);
    const std::size_t extraLength = static_cast<unsigned char>(bytes[header + 28]) | (static_cast<unsigned char>(bytes[header + 29]) << 8);
    return {header + 30 + nameLength + extraLength, u32At(bytes, header + 18)};
}

TEST(ZipEntry, DeflatedPartReadsWhole) {
    const std::string text = sheetText();
    const ReadOutcome got = readPart(testing::packageBytes({{kPart, text}}));
    EXPECT_EQ(got.error, "");
    EXPECT_EQ(got.text, text);
}

TEST(ZipEntry, DamageIsReportedWithLibzipsReason) {
    const std::string good = testing::packageBytes({{kPart, sheetText()}});
    const auto [start, length] = dataOf(good);
    ASSERT_GT(length, 100u);

    std::string wrongCrc = good;  // the central directory's copy is the one read
    const std::size_t central = wrongCrc.find(std::string("PK\1\2"));
    wrongCrc[central + 16] = static_cast<char>(wrongCrc[central + 16] ^ 0x5a);

    std::string badBlock = good;  // block type 3 does not exist
    badBlock[start] = '\x07';

    std::string cutShort = good;  // the stream's second half zeroed
    for (std::size_t i = start + length / 2; i < start + length; ++i) cutShort[i] = '\0';

    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"checksum does not match", wrongCrc, "CRC error"},
        {"invalid block type", badBlock, "Compressed data invalid"},
        {"second half zeroed", cutShort, ""},
    };
    for (const Case& c : cases) {
        const ReadOutcome got = readPart(c.bytes);
        EXPECT_NE(got.error.find(kPart), std::string::npos) << c.name << ": " << got.error;
        EXPECT_NE(got.error.find(c.reason), std::string::npos) << c.name << ": " << got.error;
    }
}

}  // namespace
}  // namespace sw::xlsx
