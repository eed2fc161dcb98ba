// POSIX: the shell runs the program; every argument in single quotes.
#include <sys/wait.h>

#include <cstdlib>

#include "platform_test_support.h"

namespace sw::testing {

namespace {

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

ProgramRun runCli(const std::vector<std::string>& arguments, const fs::path& scratch) {
    const fs::path out = scratch / "stdout.bin";
    const fs::path err = scratch / "stderr.bin";
    std::string command = shellQuoted(SHEETWISE_BINARY_DIR "/sheetwise-cli");
    for (const std::string& argument : arguments) command += ' ' + shellQuoted(argument);
    command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string());
    const int status = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readBytes(out.string());
    run.err = readBytes(err.string());
    return run;
}

}  // namespace sw::testing
