#include "xlsx/read/sheet_stream.h"

#include <system_error>

namespace sw::xlsx {

SheetStream::SheetStream(std::unique_ptr<ByteSource> source, std::string partName, CellRendering rendering,
                         ReadLimits limits)
    : source_(std::move(source)), partName_(std::move(partName)), rendering_(rendering), limits_(limits) {}

Result<std::unique_ptr<SheetStream>> SheetStream::start(std::unique_ptr<ByteSource> source, std::string partName,
                                                        CellRendering rendering, ReadLimits limits) {
    std::unique_ptr<SheetStream> stream(
        new SheetStream(std::move(source), std::move(partName), rendering, limits));
    try {
        stream->reader_ = std::thread([s = stream.get()] { s->read(); });
    } catch (const std::system_error& e) {
        return makeError(e.what());
    }
    return stream;
}

SheetStream::~SheetStream() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
    if (reader_.joinable()) reader_.join();
}

void SheetStream::read() {
    bool notWindowable = false;
    Status status = parseWorksheetInWindows(
        *source_, partName_, rendering_, limits_, kWindowRows,
        [this](SheetWindow&& window) { return hand(std::move(window)); }, notWindowable);
    {
        std::lock_guard lock(mutex_);
        status_ = std::move(status);
        notWindowable_ = notWindowable;
        ended_ = true;
    }
    changed_.notify_all();
}

bool SheetStream::hand(SheetWindow&& window) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return abandoned_ || ready_.size() < kWindowsAhead; });
    if (abandoned_) return false;
    ready_.push_back(std::move(window));
    lock.unlock();
    changed_.notify_all();
    return true;
}

const SheetWindow* SheetStream::next() {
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

}  // namespace sw::xlsx
