// The diff workbook's text table: every text once, found again, kept where the
// blocks it lies in pass the four bytes a place holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "write_test_support.h"
#include "xlsx/write/shared_strings.h"

namespace sw::xlsx::writer {
namespace {

// Lengths around the places a length's bytes change, and texts long enough to fill
// blocks fast: with parts of one 1 MiB block, these span many parts.
std::vector<std::string> variedTexts(const std::string& prefix, int count) {
    const std::size_t lengths[] = {0, 1, 126, 127, 128, 16383, 16384, 200000};
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string text = prefix + std::to_string(i);
        const std::size_t length = lengths[static_cast<std::size_t>(i) % std::size(lengths)];
        if (text.size() < length) text.append(length - text.size(), static_cast<char>('a' + i % 26));
        texts.push_back(std::move(text));
    }
    return texts;
}

void expectHolds(const SharedStrings& table, const std::vector<std::string>& texts) {
    ASSERT_EQ(table.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(table.at(static_cast<std::uint32_t>(i)), texts[i]) << i;
        ASSERT_EQ(table.find(texts[i]), static_cast<std::uint32_t>(i)) << i;
    }
}

TEST(WriterSharedStrings, TextsInManyPartsAreFoundAndReadBack) {
    for (const int placeBits : {20, 31}) {
        SCOPED_TRACE(placeBits);
        SharedStrings table(placeBits);
        std::vector<std::string> texts{""};
        table.add("");
        for (std::string& text : variedTexts("t", 200)) {
            table.add(text);
            texts.push_back(std::move(text));
        }
        expectHolds(table, texts);
        // Adding again gives the same index.
        EXPECT_EQ(table.add(texts[150]), 150u);

        // A rollback into an early part, then new texts: the dropped ones are gone,
        // the new ones lie in the last part whatever their index.
        table.truncate(60);
        texts.resize(60);
        for (std::string& text : variedTexts("u", 100)) {
            table.add(text);
            texts.push_back(std::move(text));
        }
        expectHolds(table, texts);
        EXPECT_FALSE(table.find("t100").has_value());
    }
}

// Borrowed texts are not copied, yet one equal to a text of the table's own is the same entry.
TEST(WriterSharedStrings, BorrowedAndOwnTextsAreOneTable) {
    const xlsx::testing::TextList source({"alpha", "beta", "gamma", "alpha"});
    SharedStrings table(20);
    table.borrowFrom(source);
    EXPECT_EQ(table.add("beta"), 0u);
    const std::vector<std::string_view> texts = {"alpha", "beta", "own", "alpha", "gamma", "alpha"};
    const std::vector<std::uint32_t> sources = {0, 1, SharedStrings::kNoSource, 3, 2, 0};
    std::vector<std::uint32_t> indices(texts.size());
    table.addBatch(texts, sources.data(), indices.data());
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{1, 0, 2, 1, 3, 1}));
    expectHolds(table, {"beta", "alpha", "own", "gamma"});
    EXPECT_EQ(table.at(1).data(), source.at(0).data());
}

}  // namespace
}  // namespace sw::xlsx::writer
