#pragma once
// Open passwords on the command line: read from a file named by an option (the
// first line; "-" for standard input) or from an environment variable, never
// from the argument list, where every process list would show them.

#include <optional>
#include <string>

#include "xlsx/base/result.h"
#include "xlsx/crypto/protected_workbook.h"

namespace sw::cli {

// Exit status of a password that is missing, wrong or cannot be read.
inline constexpr int kPasswordStatus = 2;

struct PasswordOption {
    std::string file;        // the option's value; empty when not given
    std::string fileSwitch;  // "--password-file", "--old-password-file", ...
    std::string variable;    // "SHEETWISE_PASSWORD", ...
};

// The password from the file, else from the variable; nullopt when neither gives one.
Result<std::optional<std::string>> readPassword(const PasswordOption& option);

// The message for a workbook whose password is missing or wrong; empty for PasswordProblem::None.
std::string passwordMessage(const std::string& path, xlsx::PasswordProblem problem, const PasswordOption& option);

// Opens a workbook for sheets and rows. On failure the message is written to
// standard error and `status` is the exit status (kPasswordStatus for a password).
std::optional<xlsx::Workbook> openForCommand(const std::string& path, const PasswordOption& option, int& status);

}  // namespace sw::cli
