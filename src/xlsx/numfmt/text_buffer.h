#pragma once
// Where the renderers write a cell's text: an inline array big enough for
// the short texts nearly every cell shows, moving to the heap only for long
// ones. Appending a byte is a compare, a store and an increment, with none of
// std::string's terminator upkeep.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace sw::xlsx::numfmt {

class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void push_back(char c) {
        if (size_ == capacity_) grow(1);
        data_[size_++] = c;
    }
    void append(const char* text, std::size_t length) {
        if (capacity_ - size_ < length) grow(length);
        std::memcpy(data_ + size_, text, length);
        size_ += length;
    }
    void append(const char* first, const char* last) { append(first, static_cast<std::size_t>(last - first)); }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void append(std::size_t count, char c) {
        if (capacity_ - size_ < count) grow(count);
        std::memset(data_ + size_, c, count);
        size_ += count;
    }
    TextBuffer& operator+=(std::string_view text) {
        append(text);
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return std::string_view(data_, size_); }
    std::string str() const { return std::string(data_, size_); }

private:
    void grow(std::size_t extra) {
        std::size_t capacity = capacity_ * 2;
        while (capacity - size_ < extra) capacity *= 2;
        auto bigger = std::make_unique<char[]>(capacity);
        std::memcpy(bigger.get(), data_, size_);
        heap_ = std::move(bigger);
        data_ = heap_.get();
        capacity_ = capacity;
    }

    static constexpr std::size_t kInline = 64;
    char inline_[kInline];
    char* data_ = inline_;
    std::size_t size_ = 0;
    std::size_t capacity_ = kInline;
    std::unique_ptr<char[]> heap_;
};

}  // namespace sw::xlsx::numfmt
