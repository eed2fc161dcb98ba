#pragma once
// The process's environment variables, as UTF-8.

#include <optional>
#include <string>

namespace sw::platform {

// nullopt when the variable is not set.
std::optional<std::string> environmentVariable(const char* name);

}  // namespace sw::platform
