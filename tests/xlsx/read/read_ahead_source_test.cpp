// Reading a source ahead on a worker thread hands out the same bytes, in
// order, with the inner source's error at the point where it failed.

#include "xlsx/read/read_ahead_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sliced_source.h"

namespace sw::xlsx {
namespace {

// Gives `good` bytes in short slices, then fails.
class FailingSource : public ByteSource {
public:
    explicit FailingSource(std::size_t good) : good_(good) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, std::size_t{3}, good_ - given_});
        if (n == 0) return -1;
        for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>('a' + (given_ + i) % 26);
        given_ += n;
        return static_cast<std::ptrdiff_t>(n);
    }
    const std::string& error() const override { return error_; }

private:
    std::size_t good_, given_ = 0;
    std::string error_ = "part.xml: the zip entry cannot be read (CRC error)";
};

std::string pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// Drains the source in reads of `chunk` bytes; the last read's result in `last`.
std::string drain(ByteSource& source, std::size_t chunk, std::ptrdiff_t& last) {
    std::string out;
    std::string buffer(chunk, '\0');
    while ((last = source.read(buffer.data(), chunk)) > 0) out.append(buffer.data(), static_cast<std::size_t>(last));
    return out;
}

TEST(ReadAheadSource, HandsOutTheSameBytesInOrder) {
    constexpr std::size_t kBlock = 16;
    for (const std::size_t size : {0, 1, 15, 16, 17, 64, 1000}) {
        for (const std::size_t chunk : {1, 7, 16, 100}) {
            const std::string text = pattern(size);
            ReadAheadSource source(std::make_unique<testing::SlicedSource>(text, 5), kBlock, 2);
            std::ptrdiff_t last = 0;
            EXPECT_EQ(drain(source, chunk, last), text) << size << " bytes read " << chunk << " at a time";
            EXPECT_EQ(last, 0);
            EXPECT_EQ(source.read(nullptr, 0), 0);
        }
    }
}

TEST(ReadAheadSource, PassesTheInnerErrorOnAfterTheGoodBytes) {
    ReadAheadSource source(std::make_unique<FailingSource>(50), 16, 3);
    std::ptrdiff_t last = 0;
    EXPECT_EQ(drain(source, 7, last), pattern(50));
    EXPECT_EQ(last, -1);
    EXPECT_EQ(source.error(), "part.xml: the zip entry cannot be read (CRC error)");
    char byte = 0;
    EXPECT_EQ(source.read(&byte, 1), -1);
}

TEST(ReadAheadSource, StopsCleanlyWhenTheReaderLeavesEarly) {
    // The worker is blocked on full blocks when the reader goes away.
    const std::string text = pattern(1 << 20);
    for (const std::size_t taken : {0, 1, 100}) {
        ReadAheadSource source(std::make_unique<testing::SlicedSource>(text, 4096), 64, 2);
        std::string buffer(taken, '\0');
        if (taken > 0) {
            EXPECT_GT(source.read(buffer.data(), taken), 0);
        }
    }
}

}  // namespace
}  // namespace sw::xlsx
