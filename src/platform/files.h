#pragma once
// Paths and files. Paths are UTF-8 texts everywhere in the program; these turn
// them into the system's paths and back, and never throw.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace sw::platform {

// An invalid UTF-8 sequence becomes U+FFFD where the system's paths are UTF-16.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const std::filesystem::path& path);

// Puts the finished file `from` in the place of `to` (both in one directory) in one
// step: whoever looks at `to` sees the old file or the new one, never a missing or
// a partial file. On failure both files stay as they were.
std::error_code replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace sw::platform
