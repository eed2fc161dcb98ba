// POSIX: standard output takes bytes and terminals take UTF-8 as they are.
#include <cstdio>

#include "platform/console.h"

namespace sw::platform {

namespace {

void writeTo(std::FILE* stream, std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

void prepareConsole() {}

void writeStdout(std::string_view text) { writeTo(stdout, text); }
void writeStderr(std::string_view text) { writeTo(stderr, text); }

}  // namespace sw::platform
