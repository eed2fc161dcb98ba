#include "platform/local_time.h"

namespace sw::platform {

bool localTime(std::time_t seconds, std::tm& parts) { return localtime_s(&parts, &seconds) == 0; }

}  // namespace sw::platform
