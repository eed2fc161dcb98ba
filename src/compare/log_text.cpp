#include "compare/log_text.h"

#include <algorithm>

namespace sw {

namespace {

// What stays in memory before it goes to disk, and what one read takes back.
constexpr std::size_t kMemoryBytes = 4 << 20;
constexpr std::size_t kReadBytes = 1 << 20;

}  // namespace

LogText& LogText::operator+=(std::string_view text) {
    memory_ += text;
    if (mayUseDisk_ && memory_.size() >= kMemoryBytes) moveToDisk();
    return *this;
}

void LogText::moveToDisk() {
    if (!file_) file_ = platform::openScratchFile();
    if (!file_ || !platform::appendScratch(file_.get(), memory_.data(), memory_.size()) ||
        std::fflush(file_.get()) != 0) {
        // What the file holds up to onDisk_ is sound; the rest stays here.
        mayUseDisk_ = false;
        return;
    }
    onDisk_ += memory_.size();
    memory_.clear();
}

bool LogText::read(const PieceReader& take) const {
    std::string piece;
    for (std::uint64_t at = 0; at < onDisk_; at += piece.size()) {
        piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, onDisk_ - at)));
        if (!platform::readScratchAt(file_.get(), at, piece.data(), piece.size())) return false;
        if (!take(piece)) return false;
    }
    return memory_.empty() || take(memory_);
}

bool LogText::append(const LogText& other) {
    return other.read([this](std::string_view piece) {
        *this += piece;
        return true;
    });
}

std::string LogText::str() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(size()));
    (void)read([&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

}  // namespace sw
