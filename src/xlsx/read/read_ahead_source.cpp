#include "xlsx/read/read_ahead_source.h"

#include <algorithm>
#include <cstring>

#include "xlsx/read/messages.h"

namespace sw::xlsx {

ReadAheadSource::ReadAheadSource(std::unique_ptr<ByteSource> inner, std::size_t blockBytes, std::size_t blockCount)
    : inner_(std::move(inner)) {
    for (std::size_t i = 0; i < std::max<std::size_t>(blockCount, 2); ++i) {
        auto block = std::make_unique<Block>();
        block->bytes.resize(std::max<std::size_t>(blockBytes, 1));
        empty_.push_back(std::move(block));
    }
    worker_ = std::thread([this] { produce(); });
}

ReadAheadSource::~ReadAheadSource() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ReadAheadSource::produce() {
    for (;;) {
        std::unique_ptr<Block> block;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !empty_.empty(); });
            if (stopping_) break;
            block = std::move(empty_.front());
            empty_.pop_front();
        }
        // Fill the block whole (the inner source may hand out less per call),
        // so the reader wakes once per block.
        block->size = 0;
        std::ptrdiff_t got = 0;
        while (block->size < block->bytes.size() &&
               (got = inner_->read(block->bytes.data() + block->size, block->bytes.size() - block->size)) > 0)
            block->size += static_cast<std::size_t>(got);
        std::lock_guard lock(mutex_);
        if (block->size > 0) filled_.push_back(std::move(block));
        if (got < 0) {
            failed_ = true;
            workerError_ = inner_->error().empty() ? messages::partUnreadable() : inner_->error();
        }
        changed_.notify_all();
        if (got <= 0) break;
    }
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

bool ReadAheadSource::takeFilledBlock() {
    std::unique_lock lock(mutex_);
    if (current_) {
        empty_.push_back(std::move(current_));
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return !filled_.empty() || finished_; });
    if (filled_.empty()) {
        if (failed_) error_ = workerError_;
        return false;
    }
    current_ = std::move(filled_.front());
    filled_.pop_front();
    currentPos_ = 0;
    return true;
}

std::ptrdiff_t ReadAheadSource::read(char* buffer, std::size_t size) {
    if (!error_.empty()) return -1;
    if (size == 0) return 0;
    if (!current_ || currentPos_ == current_->size) {
        if (!takeFilledBlock()) return error_.empty() ? 0 : -1;
    }
    const std::size_t n = std::min(size, current_->size - currentPos_);
    std::memcpy(buffer, current_->bytes.data() + currentPos_, n);
    currentPos_ += n;
    return static_cast<std::ptrdiff_t>(n);
}

}  // namespace sw::xlsx
