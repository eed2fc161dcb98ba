#include "platform/local_time.h"

namespace sw::platform {

bool localTime(std::time_t seconds, std::tm& parts) { return localtime_r(&seconds, &parts) != nullptr; }

}  // namespace sw::platform
