// The compound-file container: what it writes reads back, and damaged sector
// chains end in an error rather than a crash or an endless loop.

#include <gtest/gtest.h>

#include "xlsx/crypto/compound_file.h"

namespace sw::xlsx::crypto {
namespace {

std::string pattern(std::size_t size, char seed) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + i * 7 % 251);
    return out;
}

TEST(CompoundFile, WhatIsBuiltReadsBack) {
    // Sizes on both sides of the mini-stream cutoff and of a sector, an empty
    // stream, and one large enough that the FAT needs DIFAT sectors (over 109 FAT sectors).
    const std::vector<std::map<std::string, std::string>> cases{
        {{"EncryptionInfo", pattern(1000, 'a')}, {"EncryptedPackage", pattern(9000, 'b')}},
        {{"A", pattern(4095, 'c')}, {"B", pattern(4096, 'd')}, {"C", ""}, {"D", pattern(64, 'e')}, {"E", pattern(513, 'f')}},
        {{"EncryptedPackage", pattern(8'000'000, 'g')}},
    };
    for (const auto& streams : cases) {
        const std::string file = CompoundFile::build(streams);
        auto parsed = CompoundFile::parse(file);
        ASSERT_TRUE(parsed.ok()) << parsed.message();
        for (const auto& [name, data] : streams) {
            auto read = parsed->stream(name);
            ASSERT_TRUE(read.ok()) << name << ": " << read.message();
            EXPECT_TRUE(*read == data) << name << " (" << data.size() << " bytes)";
        }
        EXPECT_FALSE(parsed->hasStream("Missing"));
    }
}

TEST(CompoundFile, DamagedChainsAreErrors) {
    const std::string good = CompoundFile::build({{"Big", pattern(5000, 'x')}, {"Small", pattern(100, 'y')}});
    auto put32 = [](std::string bytes, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
        return bytes;
    };
    // The FAT is the first sector after the header; the directory follows it.
    const std::size_t fat = 512;
    struct Case {
        std::string name;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"directory loops on itself", put32(good, fat + 4, 1)},
        {"chain points past the FAT", put32(good, fat + 4, 5000)},
        {"FAT sector outside the file", put32(good, 76, 90000)},
        {"absurd FAT sector count", put32(good, 44, 0x7FFFFFFF)},
        {"cut inside a stream", good.substr(0, good.size() - 1000)},
    };
    for (const Case& c : cases) {
        auto parsed = CompoundFile::parse(c.bytes);
        if (!parsed) continue;  // refused up front
        const bool big = parsed->stream("Big").ok(), small = parsed->stream("Small").ok();
        EXPECT_FALSE(big && small) << c.name;
    }
}

}  // namespace
}  // namespace sw::xlsx::crypto
