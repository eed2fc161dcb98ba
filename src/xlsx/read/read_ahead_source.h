#pragma once
// A byte source read ahead on a worker thread: while the caller parses one
// block, the next ones are already being inflated, so reading a large part
// takes about as long as the slower of the two instead of their sum.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "xlsx/read/byte_source.h"

namespace sw::xlsx {

class ReadAheadSource final : public ByteSource {
public:
    // At most `blockCount` blocks of `blockBytes` are held at a time.
    explicit ReadAheadSource(std::unique_ptr<ByteSource> inner, std::size_t blockBytes = 256 * 1024,
                             std::size_t blockCount = 4);
    ~ReadAheadSource() override;  // stops the worker, even mid-part
    ReadAheadSource(const ReadAheadSource&) = delete;
    ReadAheadSource& operator=(const ReadAheadSource&) = delete;

    std::ptrdiff_t read(char* buffer, std::size_t size) override;
    const std::string& error() const override { return error_; }

private:
    struct Block {
        std::vector<char> bytes;
        std::size_t size = 0;
    };
    void produce();
    bool takeFilledBlock();  // false at the end of the data or on failure

    std::unique_ptr<ByteSource> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Block>> filled_, empty_;  // guarded by mutex_
    bool finished_ = false;                             // guarded: the worker has stopped
    bool failed_ = false;                               // guarded: it stopped on an error
    bool stopping_ = false;                             // guarded: the reader is going away
    std::string workerError_;                           // guarded
    std::unique_ptr<Block> current_;                    // the reader's own
    std::size_t currentPos_ = 0;
    std::string error_;
    std::thread worker_;
};

}  // namespace sw::xlsx
