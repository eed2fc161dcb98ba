#pragma once
// Helpers of the platform tests: a scratch folder whose name a code page cannot
// hold, whole-file bytes by UTF-8 path, and sheetwise-cli run as a process with
// UTF-8 arguments.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

namespace sw::testing {

namespace fs = std::filesystem;

// "<temp>/sheetwise_<test>/报表 2024", made fresh and removed afterwards.
class ChineseScratchDir {
public:
    ChineseScratchDir();
    ~ChineseScratchDir();
    // The folder as a UTF-8 text, separators as the system writes them.
    const std::string& utf8() const { return utf8_; }
    const fs::path& path() const { return path_; }

private:
    fs::path root_;
    fs::path path_;
    std::string utf8_;
};

std::string readBytes(const std::string& utf8Path);
void writeBytes(const std::string& utf8Path, const std::string& bytes);
std::string fixture(const std::string& relative);  // under tests/fixtures, as UTF-8

// `text` with every "/" and "\" replaced by `separator`.
std::string withSeparator(std::string text, char separator);

// "/" always; the system's own separator too where it is another.
std::vector<char> separators();

struct ProgramRun {
    int status = -1;
    std::string out;  // standard output, byte for byte
    std::string err;
};

// Runs the built sheetwise-cli with the arguments (UTF-8), standard output and
// standard error into files in `scratch`, and waits for it.
ProgramRun runCli(const std::vector<std::string>& arguments, const fs::path& scratch);

}  // namespace sw::testing
