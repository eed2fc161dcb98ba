#pragma once
// Ctrl+C in the console: while a catcher lives, it raises a flag instead of
// ending the process, so a long run can stop at its next row and clean up.

#include <atomic>

namespace sw::platform {

class InterruptCatcher {
public:
    // Only one catcher at a time; the previous handling comes back when it ends.
    explicit InterruptCatcher(std::atomic<bool>& flag);
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;
};

}  // namespace sw::platform
