#include "platform_test_support.h"

#include <fstream>
#include <sstream>

namespace sw::testing {

ChineseScratchDir::ChineseScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("sheetwise_" + std::string(info->test_suite_name()) + "_" + info->name());
    fs::remove_all(root_);
    path_ = root_ / platform::pathFromUtf8("报表 2024");
    fs::create_directories(path_);
    utf8_ = platform::pathToUtf8(path_.lexically_normal());
}

ChineseScratchDir::~ChineseScratchDir() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string readBytes(const std::string& utf8Path) {
    std::ifstream in(platform::pathFromUtf8(utf8Path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const std::string& utf8Path, const std::string& bytes) {
    std::ofstream out(platform::pathFromUtf8(utf8Path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string fixture(const std::string& relative) { return std::string(SHEETWISE_FIXTURES) + "/" + relative; }

std::string withSeparator(std::string text, char separator) {
    for (char& c : text)
        if (c == '/' || c == '\\') c = separator;
    return text;
}

std::vector<char> separators() {
    std::vector<char> all{'/'};
    if (fs::path::preferred_separator != '/') all.push_back(static_cast<char>(fs::path::preferred_separator));
    return all;
}

}  // namespace sw::testing
