#pragma once
// A sheet's windows of rows moved into a scratch file as they are read, and
// handed out again in order: a second walk over a sheet without reading its
// part again. The windows' texts are not written here; they come back from
// the sheet's SpilledRows, which holds them already.

#include <functional>
#include <memory>
#include <string>

#include "compare/spilled_rows.h"
#include "platform/scratch_file.h"
#include "xlsx/read/worksheet_parser.h"

namespace sw {

class SpilledWindows {
public:
    // Null when the system gives no scratch file.
    static std::unique_ptr<SpilledWindows> open();

    // All of the window but its texts; its rows are rows firstRow - 1 on of `texts`.
    void append(const xlsx::SheetWindow& window);

    // Every window appended, in order, its texts read from `texts`; false when
    // a scratch file failed. False from `visit` stops early. `visit` may move
    // the window away.
    bool forEach(SpilledRows& texts, const std::function<bool(xlsx::SheetWindow&)>& visit);

private:
    explicit SpilledWindows(platform::ScratchFile file) : file_(std::move(file)) {}
    void put(const void* data, std::size_t size);

    platform::ScratchFile file_;
    std::string buffer_;  // appended, not yet written
    std::uint64_t written_ = 0;
    bool failed_ = false;
};

}  // namespace sw
