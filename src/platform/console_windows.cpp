// Windows: the C runtime starts standard output and standard error in text mode,
// which writes every "\n" as "\r\n"; binary mode keeps the log the same bytes as
// elsewhere. A console gets the text as UTF-16 through WriteConsoleW, which shows
// it right whatever the console's code page and C runtime.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/utf16_windows.h"

namespace sw::platform {

namespace {

void writeTo(std::FILE* stream, DWORD handleId, std::string_view text) {
    std::fflush(stream);  // what the C runtime holds goes first
    if (text.empty()) return;
    HANDLE handle = GetStdHandle(handleId);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
        const std::wstring wide = wideFromUtf8(text);
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

void prepareConsole() {
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void writeStdout(std::string_view text) { writeTo(stdout, STD_OUTPUT_HANDLE, text); }
void writeStderr(std::string_view text) { writeTo(stderr, STD_ERROR_HANDLE, text); }

}  // namespace sw::platform
