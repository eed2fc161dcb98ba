#pragma once
// Windows: sheetwise-cli as a process the test can still reach while it runs.

#include <windows.h>

#include <string>
#include <vector>

#include "platform_test_support.h"

namespace sw::testing {

struct StartedCli {
    PROCESS_INFORMATION process{};  // null handles when the start failed
    fs::path outPath;
    fs::path errPath;
};

// Starts sheetwise-cli with the arguments (UTF-8) and CreateProcessW's `creationFlags`,
// standard output and standard error into files in `scratch`, its window hidden.
StartedCli startCli(const std::vector<std::string>& arguments, const fs::path& scratch, DWORD creationFlags);

// Waits for the started program to end and collects what it wrote.
ProgramRun finishCli(StartedCli& cli);

}  // namespace sw::testing
