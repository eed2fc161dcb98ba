#include "xlsx/read/watched_source.h"

#include "xlsx/read/messages.h"

namespace sw::xlsx {

WatchedSource::WatchedSource(std::unique_ptr<ByteSource> inner, std::uint64_t total, ReadWatcher watcher)
    : inner_(std::move(inner)), total_(total), watcher_(std::move(watcher)) {}

std::ptrdiff_t WatchedSource::read(char* buffer, std::size_t size) {
    if (!stopped_.empty()) return -1;
    const std::ptrdiff_t got = inner_->read(buffer, size);
    if (got > 0) done_ += static_cast<std::uint64_t>(got);
    if (got >= 0 && !watcher_(done_, total_)) {
        stopped_ = messages::readingStopped();
        return -1;
    }
    return got;
}

const std::string& WatchedSource::error() const { return stopped_.empty() ? inner_->error() : stopped_; }

}  // namespace sw::xlsx
