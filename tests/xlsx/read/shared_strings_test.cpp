// A table that shares its texts with another must give every text as before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package_builder.h"
#include "sliced_source.h"
#include "xlsx/read/shared_strings.h"

namespace sw::xlsx {
namespace {

SharedStrings tableOf(const std::vector<std::string>& texts) {
    std::string items;
    for (const std::string& text : texts) items += "<si><t xml:space=\"preserve\">" + text + "</t></si>";
    testing::SlicedSource part(testing::sharedStringsPart(items), 4096);
    auto table = SharedStrings::parse(part, "xl/sharedStrings.xml", {});
    EXPECT_TRUE(table.ok()) << table.message();
    return std::move(*table);
}

std::vector<std::string> textsOf(const SharedStrings& table) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < table.size(); ++i) texts.emplace_back(table.at(i));
    return texts;
}

TEST(SharedStrings, SharingTextsWithAnotherTableKeepsEveryText) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        std::vector<std::string> base;
    };
    const std::vector<Case> cases = {
        {"some shared, in another order", {"a", "kept", "b", "", "c &amp; d", "也保留"}, {"c &amp; d", "", "b", "a", "x"}},
        {"none shared", {"a", "b"}, {"c", "d"}},
        {"all shared", {"a", "b", "a"}, {"b", "a"}},
        {"a text twice in the base", {"dup", "z"}, {"dup", "y", "dup"}},
        {"empty tables", {}, {}},
        {"an empty base", {"a"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedStrings table = tableOf(c.texts);
        const SharedStrings base = tableOf(c.base);
        const std::vector<std::string> before = textsOf(table);
        table.shareTextsWith(base);
        EXPECT_EQ(textsOf(table), before);
        // A text both hold is read from the base's first copy of it.
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table.at(i).empty()) continue;
            for (std::size_t j = 0; j < base.size(); ++j) {
                if (base.at(j) != table.at(i)) continue;
                EXPECT_EQ(table.at(i).data(), base.at(j).data()) << i;
                break;
            }
        }
    }
}

// Enough texts that the base's index grows far past its first size and probe
// runs wrap: every text found, every other kept.
TEST(SharedStrings, SharingFindsEveryTextOfALargeBase) {
    std::vector<std::string> texts, base;
    for (int i = 0; i < 20000; ++i) {
        texts.push_back("t" + std::to_string(i));
        if (i % 3 != 0) base.push_back("t" + std::to_string(i));
    }
    SharedStrings table = tableOf(texts);
    const SharedStrings shared = tableOf(base);
    table.shareTextsWith(shared);
    ASSERT_EQ(textsOf(table), texts);
    const char* const baseBegin = shared.at(0).data();
    const char* const baseEnd = shared.at(shared.size() - 1).data() + shared.at(shared.size() - 1).size();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const bool inBase = table.at(i).data() >= baseBegin && table.at(i).data() < baseEnd;
        EXPECT_EQ(inBase, i % 3 != 0) << i;
    }
}

}  // namespace
}  // namespace sw::xlsx
