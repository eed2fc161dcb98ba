#pragma once
// A sheet read on a thread of its own and taken window of rows by window, so
// that a comparison walks two sheets in step while neither is held whole.

#include <memory>
#include <string>
#include <thread>

#include "xlsx/base/result.h"
#include "xlsx/read/byte_source.h"
#include "xlsx/read/read_limits.h"
#include "xlsx/read/window_queue.h"
#include "xlsx/read/worksheet_parser.h"

namespace sw::xlsx {

class SheetStream {
public:
    // Starts reading; an error when no thread can be started.
    static Result<std::unique_ptr<SheetStream>> start(std::unique_ptr<ByteSource> source, std::string partName,
                                                      CellRendering rendering, ReadLimits limits);
    // Stops the reading when it has not ended.
    ~SheetStream();
    SheetStream(const SheetStream&) = delete;
    SheetStream& operator=(const SheetStream&) = delete;

    // The next window, valid until the next call; null after the last one or
    // when the reading failed (see status()).
    const SheetWindow* next();
    // The reading's failure, once next() gave null.
    const Status& status() const { return status_; }
    // The failure was only that the sheet cannot be read in windows.
    bool notWindowable() const { return notWindowable_; }

private:
    SheetStream(std::unique_ptr<ByteSource> source, std::string partName, CellRendering rendering, ReadLimits limits);
    void read();

    // Windows read ahead and not yet taken: enough to keep the reader busy while
    // the comparison works, few enough to keep memory small.
    static constexpr std::size_t kWindowsAhead = 2;
    static constexpr std::size_t kWindowRows = 4096;

    std::unique_ptr<ByteSource> source_;
    std::string partName_;
    CellRendering rendering_;
    ReadLimits limits_;

    WindowQueue windows_{kWindowsAhead};
    Status status_;  // the reader's until it ends the queue
    bool notWindowable_ = false;
    std::thread reader_;
};

}  // namespace sw::xlsx
