#pragma once
// Finished rows of a worksheet moved out of memory into a scratch file as the
// sheet is written, and read back once, in order, when the package is saved.

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/scratch_file.h"
#include "xlsx/base/result.h"
#include "xlsx/write/sheet_rows.h"

namespace sw::xlsx::writer {

class RowSpill {
public:
    // Null when the system gives no scratch file.
    static std::unique_ptr<RowSpill> open();

    void append(const SheetRow& row);
    // Every row appended, in order; `row` is reused from row to row. A failure
    // to write or read the scratch file is the error; false from `visit` stops early.
    Status forEach(const std::function<bool(SheetRow&)>& visit);

private:
    explicit RowSpill(platform::ScratchFile file) : file_(std::move(file)) {}
    void put(const void* data, std::size_t size);
    void flush();

    static constexpr std::size_t kBufferBytes = 1 << 20;
    platform::ScratchFile file_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace sw::xlsx::writer
