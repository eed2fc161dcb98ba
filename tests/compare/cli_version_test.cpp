// sheetwise-cli --version, run as a process: the project's version on standard output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "sheetwise_version.h"
#include "test_support.h"

namespace sw {
namespace {

using testing::readFile;
using testing::ScratchDir;

TEST(CliVersion, PrintsTheProjectVersionAndSucceeds) {
    ASSERT_TRUE(std::regex_match(kVersion, std::regex(R"(\d+\.\d+\.\d+)"))) << kVersion;
    const std::string expected = std::string("sheetwise-cli ") + kVersion + "\n";
    ScratchDir dir;
    const std::string out = (dir / "stdout.txt").string();
    const std::string err = (dir / "stderr.txt").string();
    std::string command = "\"" SHEETWISE_BINARY_DIR "/sheetwise-cli\" --version > \"" + out + "\" 2> \"" + err + "\"";
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd strips one pair of outer quotes
#endif
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(out), expected);
    EXPECT_EQ(readFile(err), "");
}

}  // namespace
}  // namespace sw
