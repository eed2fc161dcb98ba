#pragma once
// Helpers shared by the comparison tests: scratch directories, whole-file reads
// and the parts of a saved workbook that our reader does not expose.

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace sw::testing {

namespace fs = std::filesystem;

inline fs::path fixture(const std::string& name) { return fs::path(SHEETWISE_FIXTURES) / "compare" / name; }

// A fresh directory named after the running test, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("sheetwise_" + std::string(info->test_suite_name()) + "_" + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every zip entry whose name starts with `prefix`, concatenated in name order.
inline std::string zipEntries(const fs::path& package, const std::string& prefix) {
    int error = 0;
    zip_t* archive = zip_open(package.string().c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return {};
    std::vector<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) {
        zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
        if (file == nullptr) continue;
        char buffer[8192];
        zip_int64_t n = 0;
        while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(file);
    }
    zip_close(archive);
    return all;
}

// Environment variables for a child process (passwords, the temporary folder);
// the earlier values come back afterwards.
class ChildEnvironment {
public:
    explicit ChildEnvironment(std::vector<std::pair<std::string, std::string>> values) : values_(std::move(values)) {
        for (const auto& [name, value] : values_) {
            const char* before = std::getenv(name.c_str());
            before_.push_back(before ? std::optional<std::string>(before) : std::nullopt);
            set(name, value.c_str());
        }
    }
    ~ChildEnvironment() {
        for (std::size_t i = 0; i < values_.size(); ++i) set(values_[i].first, before_[i] ? before_[i]->c_str() : nullptr);
    }

private:
    static void set(const std::string& name, const char* value) {
#ifdef _WIN32
        // The wide form, so a Chinese value reaches the child as it is.
        const auto wide = [](const std::string& utf8) {
            return fs::path(std::u8string(utf8.begin(), utf8.end())).wstring();
        };
        _wputenv_s(wide(name).c_str(), wide(value ? value : "").c_str());
#else
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
#endif
    }
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<std::optional<std::string>> before_;
};

inline int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++count;
    return count;
}

}  // namespace sw::testing
