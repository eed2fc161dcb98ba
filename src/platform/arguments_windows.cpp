// Windows: main's argv is in the ANSI code page, which cannot hold most names
// (Chinese ones under code page 1252, many others under 936). The UTF-16 command
// line holds them all; it is split as the C runtime splits it and converted.
#include <windows.h>
#include <shellapi.h>

#include "platform/arguments.h"
#include "platform/utf16_windows.h"

namespace sw::platform {

Arguments::Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        for (int i = 0; i < count; ++i) texts_.push_back(utf8FromWide(wide[i]));
        LocalFree(wide);
    } else {
        texts_.assign(argv, argv + argc);  // out of memory: the ANSI texts are better than none
    }
    for (const std::string& text : texts_) pointers_.push_back(text.c_str());
    pointers_.push_back(nullptr);
}

}  // namespace sw::platform
