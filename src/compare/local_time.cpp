#include "compare/local_time.h"

#include <cstdio>
#include <ctime>

#include "platform/local_time.h"

namespace sw {

LocalTime toLocalTime(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm parts{};
    if (!platform::localTime(seconds, parts)) return {};
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

namespace {

std::string print(const char* format, const LocalTime& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buffer;
}

}  // namespace

std::string fileStamp(const LocalTime& t) { return print("%04d.%02d.%02d_%02d_%02d_%02d", t); }
std::string dirStamp(const LocalTime& t) { return print("%04d%02d%02d_%02d.%02d.%02d", t); }
std::string markerStamp(const LocalTime& t) { return print("%04d.%02d.%02d %02d:%02d:%02d", t); }

}  // namespace sw
