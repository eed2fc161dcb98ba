#pragma once
// Helpers for the writer's tests: a private scratch directory, the text of
// one part of a saved package, a table of texts to borrow.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "xlsx/write/workbook_writer.h"

namespace sw::xlsx::testing {

// A fresh directory under the build tree, removed at the end of the test.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The uncompressed bytes of one entry of a zip file; nullopt when absent.
std::optional<std::string> readZipEntry(const std::string& zipPath, const std::string& entry);
std::vector<std::string> zipEntryNames(const std::string& zipPath);

// Number of times `needle` occurs in `haystack`.
std::size_t countOf(const std::string& haystack, const std::string& needle);

// A table of texts the workbook points at, as the new workbook's shared strings are.
class TextList final : public TextTable {
public:
    explicit TextList(std::vector<std::string> texts) : texts_(std::move(texts)) {}
    std::size_t size() const override { return texts_.size(); }
    std::string_view at(std::uint32_t index) const override { return texts_[index]; }

private:
    std::vector<std::string> texts_;
};

}  // namespace sw::xlsx::testing
