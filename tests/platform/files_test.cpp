// UTF-8 paths to the system's and back, and replacing a file in one step.

#include <gtest/gtest.h>

#include "platform_test_support.h"

namespace sw::testing {
namespace {

TEST(PlatformPaths, Utf8TextsComeBackUnchanged) {
    for (const std::string text : {"报表 2024/旧 版.xlsx", "C:\\报表 2024\\a.xlsx", "Grüße/東京/😀.txt", "./a b/../c"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(platform::pathToUtf8(platform::pathFromUtf8(text)), text);
    }
    EXPECT_EQ(platform::pathToUtf8(platform::pathFromUtf8("报表 2024/旧 版.xlsx").filename()), "旧 版.xlsx");
}

TEST(PlatformPaths, InvalidUtf8NeverThrows) {
    // A stray lead byte, a cut sequence and an overlong slash.
    const std::string bad = "a\xff b\xe6\x8a/\xc0\xaf.xlsx";
    fs::path path;
    EXPECT_NO_THROW(path = platform::pathFromUtf8(bad));
    std::string back;
    EXPECT_NO_THROW(back = platform::pathToUtf8(path));
    EXPECT_EQ(back.substr(0, 1), "a");
}

TEST(PlatformFiles, ReplaceFilePutsTheNewFileInPlaceOfTheOld) {
    ChineseScratchDir dir;
    const std::string target = dir.utf8() + "/日志.txt";
    const std::string fresh = dir.utf8() + "/日志.txt.part";
    writeBytes(target, "old\n");
    writeBytes(fresh, "new\n");
    EXPECT_FALSE(platform::replaceFile(platform::pathFromUtf8(fresh), platform::pathFromUtf8(target)));
    EXPECT_EQ(readBytes(target), "new\n");
    EXPECT_FALSE(fs::exists(platform::pathFromUtf8(fresh)));

    // Nothing to move: an error, and the target stays.
    const std::error_code failed =
        platform::replaceFile(platform::pathFromUtf8(fresh), platform::pathFromUtf8(target));
    EXPECT_EQ(failed, std::errc::no_such_file_or_directory);
    EXPECT_EQ(readBytes(target), "new\n");

    // A folder in the target's place is named as one, and the new file stays.
    const std::string folder = dir.utf8() + "/输出";
    fs::create_directory(platform::pathFromUtf8(folder));
    writeBytes(fresh, "new\n");
    EXPECT_EQ(platform::replaceFile(platform::pathFromUtf8(fresh), platform::pathFromUtf8(folder)),
              std::errc::is_a_directory);
    EXPECT_EQ(readBytes(fresh), "new\n");
}

}  // namespace
}  // namespace sw::testing
