#pragma once
// The console that shows the progress log.

#include <string_view>

namespace sw::platform {

// Makes standard output and standard error pass bytes through unchanged (no
// line-end translation) and the console show UTF-8 as text; a no-op where both are
// the default. Called first thing in main.
void prepareConsole();

// Writes UTF-8 text to standard output or standard error and flushes at once: the
// bytes unchanged into a file or a pipe, the text into a console. Errors are ignored.
void writeStdout(std::string_view text);
void writeStderr(std::string_view text);

}  // namespace sw::platform
