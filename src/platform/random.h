#pragma once
// The operating system's random source, for keys and salts.

#include <cstddef>
#include <optional>
#include <string>

namespace sw::platform {

// `count` random bytes; nullopt when the system cannot give them.
std::optional<std::string> randomBytes(std::size_t count);

}  // namespace sw::platform
