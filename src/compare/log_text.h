#pragma once
// The text of the change log, appended line by line. A million changed cells
// make a log of some hundred megabytes: past a few megabytes its text moves
// into a scratch file, unless it must never touch the disk (the log of
// workbooks with a password). A scratch file that fails keeps the text in
// memory from then on: nothing appended is ever lost.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/scratch_file.h"

namespace sw {

class LogText {
public:
    enum class Storage { MayUseDisk, MemoryOnly };
    explicit LogText(Storage storage = Storage::MayUseDisk) : mayUseDisk_(storage == Storage::MayUseDisk) {}

    LogText& operator+=(std::string_view text);
    LogText& operator+=(char c) { return *this += std::string_view(&c, 1); }
    // Appends all of `other`; false when its scratch file could not be read back.
    bool append(const LogText& other);

    std::uint64_t size() const { return onDisk_ + memory_.size(); }
    bool empty() const { return size() == 0; }

    // The text from its start, piece by piece; false when the scratch file
    // could not be read back or `take` said stop.
    using PieceReader = std::function<bool(std::string_view piece)>;
    bool read(const PieceReader& take) const;

    // The whole text in one string (tests and small logs).
    std::string str() const;

private:
    void moveToDisk();

    bool mayUseDisk_;
    platform::ScratchFile file_;
    std::uint64_t onDisk_ = 0;  // the text's first bytes, in file_
    std::string memory_;        // the rest
};

}  // namespace sw
