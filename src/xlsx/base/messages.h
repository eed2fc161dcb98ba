#pragma once
// The operating system's reasons for a failed file operation, in the words the
// user reads them in (Simplified Chinese); shared by the writer and the run.

#include <string>
#include <system_error>

namespace sw::messages {

// A short reason such as "没有权限" or "磁盘已满", with the system's own words in
// parentheses where it gives no common case.
std::string systemErrorText(std::error_code code);

// The same for a C library error number (errno).
std::string systemErrorText(int errorNumber);

}  // namespace sw::messages
