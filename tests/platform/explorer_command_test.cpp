// What reaches the Windows file manager: program, arguments and command line.
#include <gtest/gtest.h>

#include "platform/file_manager.h"

namespace sw::platform {
namespace {

TEST(ExplorerCommandTest, OpenAndSelectQuoteOnlyPathsWithBlanks) {
    struct Case {
        std::string path;
        std::string openLine;
        std::string selectLine;
    };
    const Case cases[] = {
        {R"(C:\out\20240305_14.07.09\sheetwise_2024.03.05_14_07_09.xlsx)",
         R"(explorer C:\out\20240305_14.07.09\sheetwise_2024.03.05_14_07_09.xlsx)",
         R"(explorer /select, C:\out\20240305_14.07.09\sheetwise_2024.03.05_14_07_09.xlsx)"},
        {R"(C:\My Documents\diff\a.xlsx)", R"(explorer "C:\My Documents\diff\a.xlsx")",
         R"(explorer /select, "C:\My Documents\diff\a.xlsx")"},
        {"C:\\tab\there\\a.xlsx", "explorer \"C:\\tab\there\\a.xlsx\"", "explorer /select, \"C:\\tab\there\\a.xlsx\""},
        {R"(\\server\share dir\)", R"(explorer "\\server\share dir\\")", R"(explorer /select, "\\server\share dir\\")"},
    };
    for (const Case& c : cases) {
        const ExplorerCommand open = explorerOpenCommand(c.path);
        EXPECT_EQ(open.program, "explorer");
        EXPECT_EQ(open.arguments, (std::vector<std::string>{c.path}));
        EXPECT_EQ(open.commandLine, c.openLine);
        const ExplorerCommand select = explorerSelectCommand(c.path);
        EXPECT_EQ(select.program, "explorer");
        EXPECT_EQ(select.arguments, (std::vector<std::string>{"/select,", c.path}));
        EXPECT_EQ(select.commandLine, c.selectLine);
    }
}

TEST(ExplorerCommandTest, ArgumentQuotingFollowsTheWindowsRules) {
    EXPECT_EQ(quoteWindowsArgument(""), R"("")");
    EXPECT_EQ(quoteWindowsArgument("plain"), "plain");
    EXPECT_EQ(quoteWindowsArgument(R"(a"b)"), R"(a\"b)");
    EXPECT_EQ(quoteWindowsArgument(R"(a b\)"), R"("a b\\")");
    EXPECT_EQ(quoteWindowsArgument(R"(a\b c)"), R"("a\b c")");
}

}  // namespace
}  // namespace sw::platform
