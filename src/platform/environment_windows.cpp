// Windows: the narrow environment is in the ANSI code page, which loses what
// it cannot show (a Chinese password on an English system); the wide one does not.
#include <cstdlib>
#include <string>

#include "platform/environment.h"
#include "platform/utf16_windows.h"

namespace sw::platform {

std::optional<std::string> environmentVariable(const char* name) {
    const wchar_t* value = _wgetenv(wideFromUtf8(name).c_str());
    if (!value) return std::nullopt;
    return utf8FromWide(value);
}

}  // namespace sw::platform
