#pragma once
// The reasons the run gives for its own failures (the output directory, the log
// text file, the colour), in the words the user reads them in (Simplified
// Chinese). They follow the run's fixed messages ("创建输出目录失败: %v" and the
// like); no text ends a line.

#include <string>
#include <string_view>
#include <system_error>

namespace sw::messages {

// A file, not a folder, stands where the output directory or one of its parents should be.
std::string fileInTheWay(std::string_view path);
std::string cannotCreateFolder(std::string_view path, std::error_code code);
std::string cannotWriteFile(std::string_view path, std::error_code code);
std::string invalidColorCode(std::string_view code);
// Log lines kept in a temporary file could not be read back.
std::string logTextLost();

}  // namespace sw::messages
