#pragma once
// The machine's local time zone.

#include <ctime>

namespace sw::platform {

// Fills `parts` with the local time of `seconds`, thread-safe; false when the
// system cannot represent it.
bool localTime(std::time_t seconds, std::tm& parts);

}  // namespace sw::platform
