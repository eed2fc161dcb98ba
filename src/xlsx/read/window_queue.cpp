#include "xlsx/read/window_queue.h"

namespace sw::xlsx {

bool WindowQueue::hand(SheetWindow&& window) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return abandoned_ || ready_.size() < ahead_; });
    if (abandoned_) return false;
    ready_.push_back(std::move(window));
    lock.unlock();
    changed_.notify_all();
    return true;
}

void WindowQueue::end() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

const SheetWindow* WindowQueue::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ended_ || !ready_.empty(); });
    if (ready_.empty()) return nullptr;
    SheetWindow taken = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    current_ = std::move(taken);  // the window before is freed here, on the taker's thread
    return &current_;
}

void WindowQueue::abandon() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

}  // namespace sw::xlsx
