#pragma once
// A byte source that hands out a text in slices of a fixed size, so tokens
// straddle the reader's refills (a slice of 1 makes every token do so).

#include <algorithm>
#include <cstring>
#include <string>

#include "xlsx/read/byte_source.h"

namespace sw::xlsx::testing {

class SlicedSource : public ByteSource {
public:
    SlicedSource(std::string text, std::size_t slice) : text_(std::move(text)), slice_(slice) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, slice_, text_.size() - pos_});
        std::memcpy(buffer, text_.data() + pos_, n);
        pos_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    const std::string& error() const override { return error_; }

private:
    std::string text_;
    std::size_t slice_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace sw::xlsx::testing
