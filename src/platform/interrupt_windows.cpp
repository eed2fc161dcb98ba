// Windows: the console calls its control handler on a thread of its own for
// Ctrl+C and Ctrl+Break; the handler sets the flag and tells the console the
// event was handled.
#include <windows.h>

#include "platform/interrupt.h"

namespace sw::platform {

namespace {

// The console handler reaches the program only through a variable of static duration.
std::atomic<std::atomic<bool>*> interruptFlag{nullptr};

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    std::atomic<bool>* flag = interruptFlag.load();
    if (flag == nullptr) return FALSE;
    flag->store(true);
    return TRUE;
}

}  // namespace

InterruptCatcher::InterruptCatcher(std::atomic<bool>& flag) {
    interruptFlag.store(&flag);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    interruptFlag.store(nullptr);
}

}  // namespace sw::platform
