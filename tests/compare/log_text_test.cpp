// The change log keeps every byte appended, in order, whether it stays in
// memory or moves into a scratch file: read back whole, appended to another
// log, and written to a text file.

#include <gtest/gtest.h>

#include <string>

#include "compare/log_text.h"
#include "compare/text_file.h"
#include "test_support.h"

namespace sw {
namespace {

// Lines of every length, Chinese among them, to about `bytes` in all: well past
// what a log keeps in memory, so lines straddle what goes to disk.
std::string logLines(std::size_t bytes, int seed) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        text += "[Sheet" + std::to_string(seed) + "] B" + std::to_string(i) + ": 旧值 → ";
        text += std::string(std::size_t(i * 7919 % 3000), char('a' + i % 26));
        text += '\n';
    }
    return text;
}

LogText logOf(const std::string& text, LogText::Storage storage) {
    LogText log(storage);
    // Appended in uneven steps, as log lines are.
    for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 3 % 4099 + 1)
        log += std::string_view(text).substr(at, step);
    return log;
}

class LogTextStorage : public ::testing::TestWithParam<LogText::Storage> {};

TEST_P(LogTextStorage, KeepsEveryByteInOrder) {
    const std::string first = logLines(9 << 20, 1), second = logLines(5 << 20, 2);
    const LogText log = logOf(first, GetParam());
    EXPECT_EQ(log.size(), first.size());
    EXPECT_TRUE(log.str() == first);

    LogText all(GetParam());
    all += "\n=== 表一 ===\n";
    ASSERT_TRUE(all.append(log));
    ASSERT_TRUE(all.append(logOf(second, GetParam())));
    all += '\n';
    EXPECT_TRUE(all.str() == "\n=== 表一 ===\n" + first + second + "\n");
    // Appending goes on at the end after a reading.
    all += std::string_view(first).substr(0, 5 << 20);
    EXPECT_TRUE(all.str() == "\n=== 表一 ===\n" + first + second + "\n" + first.substr(0, 5 << 20));
}

TEST_P(LogTextStorage, WritesTheSameBytesToATextFile) {
    const std::string text = logLines(6 << 20, 3);
    const testing::ScratchDir dir;
    ASSERT_TRUE(writeTextFile((dir / "log.txt").string(), logOf(text, GetParam())));
    EXPECT_TRUE(testing::readFile(dir / "log.txt") == text);
}

INSTANTIATE_TEST_SUITE_P(Storage, LogTextStorage,
                         ::testing::Values(LogText::Storage::MayUseDisk, LogText::Storage::MemoryOnly));

TEST(LogText, EmptyLogReadsNothing) {
    const LogText log;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.str(), "");
}

}  // namespace
}  // namespace sw
