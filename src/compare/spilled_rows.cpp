#include "compare/spilled_rows.h"

#include <algorithm>
#include <cstring>

namespace sw {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

std::uint32_t readWord(const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

}  // namespace

std::unique_ptr<SpilledRows> SpilledRows::open() {
    platform::ScratchFile file = platform::openScratchFile();
    if (!file) return nullptr;
    return std::unique_ptr<SpilledRows>(new SpilledRows(std::move(file)));
}

// A row: its text count, each text's length, then the texts one after another.
void SpilledRows::append(xlsx::TextGrid::Row row) {
    const auto count = static_cast<std::uint32_t>(row.size());
    std::size_t bytes = sizeof count + std::size_t{count} * sizeof(std::uint32_t);
    for (const std::string_view text : row) bytes += text.size();
    const std::size_t at = buffer_.size();
    buffer_.resize(at + bytes);
    char* lengths = buffer_.data() + at;
    std::memcpy(lengths, &count, sizeof count);
    lengths += sizeof count;
    char* texts = lengths + std::size_t{count} * sizeof(std::uint32_t);
    for (const std::string_view text : row) {
        const auto length = static_cast<std::uint32_t>(text.size());
        std::memcpy(lengths, &length, sizeof length);
        lengths += sizeof length;
        if (!text.empty()) std::memcpy(texts, text.data(), text.size());
        texts += text.size();
    }
    pushRow(bytes);
    if (buffer_.size() >= kBufferBytes) flush();
}

void SpilledRows::appendEmpty(std::size_t count) {
    const std::uint32_t none = 0;
    for (std::size_t i = 0; i < count; ++i) {
        put(&none, sizeof none);
        pushRow(sizeof none);
    }
}

void SpilledRows::pushRow(std::size_t bytes) {
    if (lengths_.size() % kRowsPerGroup == 0) groupStarts_.push_back(total_);
    lengths_.push_back(static_cast<std::uint32_t>(bytes));
    total_ += bytes;
}

std::uint64_t SpilledRows::startOf(std::size_t row) const {
    std::uint64_t start = groupStarts_[row / kRowsPerGroup];
    for (std::size_t r = row - row % kRowsPerGroup; r < row; ++r) start += lengths_[r];
    return start;
}

void SpilledRows::put(const void* data, std::size_t size) {
    buffer_.append(static_cast<const char*>(data), size);
    if (buffer_.size() >= kBufferBytes) flush();
}

bool SpilledRows::flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

// Bytes [begin, end) of the file, from a block kept or read now; null when the file failed.
const char* SpilledRows::bytesAt(std::uint64_t begin, std::uint64_t end) {
    for (Block& block : blocks_)
        if (block.start <= begin && end <= block.start + block.bytes.size()) {
            block.lastUse = ++uses_;
            return block.bytes.data() + (begin - block.start);
        }
    Block* block = nullptr;
    if (blocks_.size() < kBlocksKept) {
        block = &blocks_.emplace_back();
    } else {
        block = &*std::min_element(blocks_.begin(), blocks_.end(),
                                   [](const Block& a, const Block& b) { return a.lastUse < b.lastUse; });
    }
    const std::uint64_t start = begin - begin % kBlockBytes;
    const std::uint64_t wanted = std::max<std::uint64_t>(kBlockBytes, end - start);
    const std::uint64_t size = std::min(wanted, total_ - start);
    block->start = start;
    block->bytes.resize(size);
    block->lastUse = ++uses_;
    if (!platform::readScratchAt(file_.get(), start, block->bytes.data(), size)) {
        failed_ = true;
        block->bytes.clear();
        return nullptr;
    }
    return block->bytes.data() + (begin - start);
}

bool SpilledRows::read(std::int32_t row, std::vector<std::string_view>& texts) {
    texts.clear();
    if (!reading_) {
        reading_ = true;
        if (!flush() || std::fflush(file_.get()) != 0) failed_ = true;
    }
    if (failed_ || row < 0 || std::size_t(row) >= size()) return !failed_;
    const std::uint64_t begin = startOf(std::size_t(row)), end = begin + lengths_[std::size_t(row)];
    const char* bytes = bytesAt(begin, end);
    if (bytes == nullptr) return false;
    const std::uint32_t count = readWord(bytes);
    const char* text = bytes + sizeof count + std::size_t{count} * sizeof(std::uint32_t);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = readWord(bytes + sizeof count + i * sizeof(std::uint32_t));
        texts.emplace_back(text, length);
        text += length;
    }
    return true;
}

xlsx::TextGrid::Row SpilledRowFeed::row(std::int32_t row) {
    if (!rows_.read(row, texts_)) failed_ = true;
    grid_.addRow();
    for (const std::string_view text : texts_) grid_.addEntry(text);
    return grid_[grid_.size() - 1];
}

}  // namespace sw
