#include "compare/spilled_windows.h"

#include <cstring>
#include <type_traits>
#include <vector>

namespace sw {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

// Reads what SpilledWindows wrote, front to back, in chunks.
class ChunkReader {
public:
    ChunkReader(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}

    bool get(void* into, std::size_t size) {
        char* out = static_cast<char*>(into);
        while (size > 0) {
            if (used_ == chunk_.size() && !refill()) return false;
            const std::size_t take = std::min(size, chunk_.size() - used_);
            std::memcpy(out, chunk_.data() + used_, take);
            used_ += take;
            out += take;
            size -= take;
        }
        return true;
    }
    template <class T>
    bool value(T& into) {
        static_assert(std::is_trivially_copyable_v<T>);
        return get(&into, sizeof into);
    }
    template <class T>
    bool values(std::vector<T>& into) {
        std::uint64_t count = 0;
        if (!value(count) || count > (size_ - offset_ + chunk_.size() - used_) / sizeof(T)) return false;
        into.resize(count);
        return get(into.data(), count * sizeof(T));
    }
    template <class T>
    bool nested(std::vector<std::vector<T>>& into) {
        std::uint64_t count = 0;
        if (!value(count) || count > size_) return false;
        into.resize(count);
        for (std::vector<T>& inner : into)
            if (!values(inner)) return false;
        return true;
    }
    bool text(std::string& into) {
        std::vector<char> chars;
        if (!values(chars)) return false;
        into.assign(chars.begin(), chars.end());
        return true;
    }
    bool atEnd() const { return offset_ == size_ && used_ == chunk_.size(); }

private:
    bool refill() {
        if (offset_ == size_) return false;
        chunk_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kBufferBytes, size_ - offset_)));
        if (!platform::readScratchAt(file_, offset_, chunk_.data(), chunk_.size())) return false;
        offset_ += chunk_.size();
        used_ = 0;
        return true;
    }

    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;  // of the file, read into chunks
    std::string chunk_;
    std::size_t used_ = 0;
};

}  // namespace

std::unique_ptr<SpilledWindows> SpilledWindows::open() {
    platform::ScratchFile file = platform::openScratchFile();
    if (!file) return nullptr;
    return std::unique_ptr<SpilledWindows>(new SpilledWindows(std::move(file)));
}

void SpilledWindows::put(const void* data, std::size_t size) {
    if (size == 0) return;  // an empty list's data() may be null
    buffer_.append(static_cast<const char*>(data), size);
    written_ += size;
    if (buffer_.size() < kBufferBytes) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size()) failed_ = true;
    buffer_.clear();
}

void SpilledWindows::append(const xlsx::SheetWindow& window) {
    const xlsx::SheetData& data = window.data;
    const auto value = [this](const auto& v) { put(&v, sizeof v); };
    const auto values = [&](const auto& list) {
        value(std::uint64_t{list.size()});
        put(list.data(), list.size() * sizeof list[0]);
    };
    const auto nested = [&](const auto& lists) {
        value(std::uint64_t{lists.size()});
        for (const auto& list : lists) values(list);
    };
    value(window.endRow);
    value(data.firstRow);
    value(std::uint64_t{data.rows.size()});
    nested(data.cellStyles);
    values(data.rowStyles);
    values(data.rowHeights);
    values(data.columns);
    nested(data.numbersUnderTextSections);
    value(data.defaultColumnWidth);
    value(data.defaultRowHeight);
    value(data.defaultRowHeightCustom);
    value(data.maxColumn);
    value(std::uint64_t{data.mergedRanges().size()});
    for (const std::string& range : data.mergedRanges()) values(range);
}

bool SpilledWindows::forEach(SpilledRows& texts, const std::function<bool(xlsx::SheetWindow&)>& visit) {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
        failed_ = true;
    buffer_.clear();
    if (failed_ || std::fflush(file_.get()) != 0) return false;
    ChunkReader in(file_.get(), written_);
    SpilledRows::Chunk chunk;
    while (!in.atEnd()) {
        xlsx::SheetWindow window;
        xlsx::SheetData& data = window.data;
        std::uint64_t rowCount = 0, mergedCount = 0;
        bool read = in.value(window.endRow) && in.value(data.firstRow) && in.value(rowCount) &&
                    in.nested(data.cellStyles) && in.values(data.rowStyles) && in.values(data.rowHeights) &&
                    in.values(data.columns) && in.nested(data.numbersUnderTextSections) &&
                    in.value(data.defaultColumnWidth) && in.value(data.defaultRowHeight) &&
                    in.value(data.defaultRowHeightCustom) && in.value(data.maxColumn) && in.value(mergedCount) &&
                    mergedCount <= written_;
        for (std::uint64_t i = 0; read && i < mergedCount; ++i) read = in.text(data.merged_.emplace_back());
        if (!read) return false;
        for (std::uint64_t i = 0; i < rowCount; ++i) {
            xlsx::TextGrid::Row row;
            if (!texts.view(data.firstRow - 1 + static_cast<std::int32_t>(i), chunk, row)) return false;
            data.rows.addRow();
            for (const std::string_view text : row) data.rows.addEntry(text);
        }
        if (!visit(window)) return true;
    }
    return true;
}

}  // namespace sw
