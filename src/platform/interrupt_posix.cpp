// POSIX: SIGINT sets the flag; the handler does nothing else, which is all a
// signal handler may safely do.
#include <signal.h>

#include "platform/interrupt.h"

namespace sw::platform {

namespace {

// A signal handler reaches the program only through a variable of static duration.
std::atomic<std::atomic<bool>*> interruptFlag{nullptr};
struct sigaction previousAction;

extern "C" void onInterrupt(int) {
    std::atomic<bool>* flag = interruptFlag.load();
    if (flag != nullptr) flag->store(true);
}

}  // namespace

InterruptCatcher::InterruptCatcher(std::atomic<bool>& flag) {
    interruptFlag.store(&flag);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousAction);
}

InterruptCatcher::~InterruptCatcher() {
    sigaction(SIGINT, &previousAction, nullptr);
    interruptFlag.store(nullptr);
}

}  // namespace sw::platform
