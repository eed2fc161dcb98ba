#pragma once
// Windows of rows handed from the thread that makes them to the thread that
// takes them, a few at most in between: the maker stays busy while the taker
// works, and memory holds only the windows in flight.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "xlsx/read/worksheet_parser.h"

namespace sw::xlsx {

class WindowQueue {
public:
    explicit WindowQueue(std::size_t ahead = 2) : ahead_(ahead) {}

    // The maker's side. hand() waits while `ahead` windows wait to be taken;
    // false once the taker wants no more. end() says no window follows.
    bool hand(SheetWindow&& window);
    void end();

    // The taker's side. The next window, valid until the next call; null
    // once the maker has ended and every window was taken.
    const SheetWindow* next();
    // The taker wants no more: a waiting or later hand() gives false.
    void abandon();

private:
    const std::size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<SheetWindow> ready_;
    bool ended_ = false;      // guarded
    bool abandoned_ = false;  // guarded
    SheetWindow current_;     // the taker's
};

}  // namespace sw::xlsx
