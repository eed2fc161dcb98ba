#pragma once
// A byte source that tells a watcher how far the reading got, and stops when
// the watcher says so.

#include <cstdint>
#include <functional>
#include <memory>

#include "xlsx/read/byte_source.h"

namespace sw::xlsx {

// Told of the bytes read so far and the expected total (0 when unknown);
// false stops the reading with an error.
using ReadWatcher = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class WatchedSource final : public ByteSource {
public:
    WatchedSource(std::unique_ptr<ByteSource> inner, std::uint64_t total, ReadWatcher watcher);
    std::ptrdiff_t read(char* buffer, std::size_t size) override;
    const std::string& error() const override;

private:
    std::unique_ptr<ByteSource> inner_;
    std::uint64_t total_;
    ReadWatcher watcher_;
    std::uint64_t done_ = 0;
    std::string stopped_;
};

}  // namespace sw::xlsx
