// Windows: CreateProcessW with a UTF-16 command line (the ANSI forms would lose
// the Chinese names before the program ever saw them), standard output and
// standard error into files.
#include <windows.h>

#include "platform/file_manager.h"
#include "platform_test_support.h"

namespace sw::testing {

namespace {

HANDLE inheritableFile(const fs::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

ProgramRun runCli(const std::vector<std::string>& arguments, const fs::path& scratch) {
    const fs::path program = fs::path(SHEETWISE_BINARY_DIR) / "sheetwise-cli.exe";
    std::string line = platform::quoteWindowsArgument(platform::pathToUtf8(program.lexically_normal()));
    for (const std::string& argument : arguments) line += ' ' + platform::quoteWindowsArgument(argument);
    std::wstring wideLine = platform::pathFromUtf8(line).native();

    const fs::path outPath = scratch / "stdout.bin";
    const fs::path errPath = scratch / "stderr.bin";
    ProgramRun run;
    HANDLE out = inheritableFile(outPath);
    HANDLE err = inheritableFile(errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    run.out = readBytes(platform::pathToUtf8(outPath));
    run.err = readBytes(platform::pathToUtf8(errPath));
    return run;
}

}  // namespace sw::testing
