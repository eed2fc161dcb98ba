// Windows: CreateProcessW with a UTF-16 command line (the ANSI forms would lose
// the Chinese names before the program ever saw them), standard output and
// standard error into files.
#include "run_program_windows.h"

#include "platform/file_manager.h"

namespace sw::testing {

namespace {

HANDLE inheritableFile(const fs::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

StartedCli startCli(const std::vector<std::string>& arguments, const fs::path& scratch, DWORD creationFlags) {
    const fs::path program = fs::path(SHEETWISE_BINARY_DIR) / "sheetwise-cli.exe";
    std::string line = platform::quoteWindowsArgument(platform::pathToUtf8(program.lexically_normal()));
    for (const std::string& argument : arguments) line += ' ' + platform::quoteWindowsArgument(argument);
    std::wstring wideLine = platform::pathFromUtf8(line).native();

    StartedCli cli;
    cli.outPath = scratch / "stdout.bin";
    cli.errPath = scratch / "stderr.bin";
    HANDLE out = inheritableFile(cli.outPath);
    HANDLE err = inheritableFile(cli.errPath);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    if (!CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, TRUE, creationFlags, nullptr, nullptr, &startup,
                        &cli.process))
        cli.process = PROCESS_INFORMATION{};
    CloseHandle(out);
    CloseHandle(err);
    return cli;
}

ProgramRun finishCli(StartedCli& cli) {
    ProgramRun run;
    if (cli.process.hProcess != nullptr) {
        WaitForSingleObject(cli.process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(cli.process.hProcess, &code);
        run.status = static_cast<int>(code);
        CloseHandle(cli.process.hThread);
        CloseHandle(cli.process.hProcess);
        cli.process = PROCESS_INFORMATION{};
    }
    run.out = readBytes(platform::pathToUtf8(cli.outPath));
    run.err = readBytes(platform::pathToUtf8(cli.errPath));
    return run;
}

ProgramRun runCli(const std::vector<std::string>& arguments, const fs::path& scratch) {
    StartedCli cli = startCli(arguments, scratch, 0);
    return finishCli(cli);
}

}  // namespace sw::testing
