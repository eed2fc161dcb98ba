#include "xlsx/write/row_spill.h"

#include <cstring>

#include "xlsx/write/messages.h"

namespace sw::xlsx::writer {

std::unique_ptr<RowSpill> RowSpill::open() {
    platform::ScratchFile file = platform::openScratchFile();
    if (!file) return nullptr;
    return std::unique_ptr<RowSpill>(new RowSpill(std::move(file)));
}

// A row: its number, its height, its cell count, then the cells as they lie in memory.
void RowSpill::append(const SheetRow& row) {
    const auto count = static_cast<std::uint32_t>(row.cells.size());
    put(&row.number, sizeof row.number);
    put(&row.height, sizeof row.height);
    put(&count, sizeof count);
    put(row.cells.data(), row.cells.size() * sizeof(SheetCell));
}

void RowSpill::put(const void* data, std::size_t size) {
    buffer_.append(static_cast<const char*>(data), size);
    if (buffer_.size() >= kBufferBytes) flush();
}

void RowSpill::flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
        failed_ = true;
    buffer_.clear();
}

Status RowSpill::forEach(const std::function<bool(SheetRow&)>& visit) {
    flush();
    if (failed_ || std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0)
        return makeError(messages::scratchFileFailed());
    std::vector<char> chunk(kBufferBytes);
    std::size_t have = 0, used = 0;
    // Makes `size` bytes available at chunk[used]; false at the end of the file.
    auto fill = [&](std::size_t size) {
        if (have - used >= size) return true;
        std::memmove(chunk.data(), chunk.data() + used, have - used);
        have -= used;
        used = 0;
        if (chunk.size() < size) chunk.resize(size);
        have += std::fread(chunk.data() + have, 1, chunk.size() - have, file_.get());
        return have >= size;
    };
    SheetRow row;
    constexpr std::size_t kHeadBytes = sizeof row.number + sizeof row.height + sizeof(std::uint32_t);
    while (fill(kHeadBytes)) {
        std::uint32_t count = 0;
        std::memcpy(&row.number, chunk.data() + used, sizeof row.number);
        std::memcpy(&row.height, chunk.data() + used + sizeof row.number, sizeof row.height);
        std::memcpy(&count, chunk.data() + used + sizeof row.number + sizeof row.height, sizeof count);
        used += kHeadBytes;
        const std::size_t cellBytes = std::size_t{count} * sizeof(SheetCell);
        if (!fill(cellBytes)) return makeError(messages::scratchFileFailed());
        row.cells.resize(count);
        std::memcpy(row.cells.data(), chunk.data() + used, cellBytes);
        used += cellBytes;
        if (!visit(row)) return {};
    }
    if (have != used || std::ferror(file_.get())) return makeError(messages::scratchFileFailed());
    // Written on after a read, the file continues where it ends.
    if (std::fseek(file_.get(), 0, SEEK_END) != 0) return makeError(messages::scratchFileFailed());
    return {};
}

}  // namespace sw::xlsx::writer
