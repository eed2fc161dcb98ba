#pragma once
// Writing a whole text file so that a failure never leaves half of it behind.

#include <string>
#include <string_view>

#include "compare/log_text.h"
#include "xlsx/base/result.h"

namespace sw {

// Writes `content` byte for byte to a temporary file beside `path` and renames it
// over `path` (created, or replaced whole), read-write for the owner and read-only
// for others where the file system keeps permission bits.
Status writeTextFile(const std::string& path, std::string_view content);
// The same for a log, read back piece by piece.
Status writeTextFile(const std::string& path, const LogText& content);

}  // namespace sw
