// The deflate streams we write and read, checked against zlib as the
// independent reference: what we compress zlib must inflate, and what zlib
// compresses we must inflate, whatever the pieces the bytes come in.

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "xlsx/base/crc32.h"
#include "xlsx/base/deflater.h"
#include "xlsx/base/inflater.h"

namespace sw::xlsx {
namespace {

// Sheet-like XML with some noise, so every level has matches and literals to code.
std::string sampleXml(std::size_t rows) {
    std::mt19937 random(7);
    std::string xml = "<sheetData>";
    for (std::size_t r = 1; r <= rows; ++r) {
        xml += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" s=\"3\"><v>" +
               std::to_string(random() % 100000) + "</v></c><c t=\"s\"><v>" + std::to_string(random() % 50) +
               "</v></c></row>";
    }
    return xml + "</sheetData>";
}

std::string zlibInflate(const std::string& compressed, int* rc) {
    z_stream zs{};
    inflateInit2(&zs, -MAX_WBITS);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    std::vector<char> chunk(4096);
    do {
        zs.next_out = reinterpret_cast<Bytef*>(chunk.data());
        zs.avail_out = static_cast<uInt>(chunk.size());
        *rc = inflate(&zs, Z_NO_FLUSH);
        out.append(chunk.data(), chunk.size() - zs.avail_out);
    } while (*rc == Z_OK);
    inflateEnd(&zs);
    return out;
}

std::string zlibDeflate(const std::string& text, int level) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(text.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Inflates in pieces of at most `inStep` and `outStep` bytes, as a reader with small buffers would.
struct Inflated {
    std::string text;
    bool finished = false;
    bool damaged = false;
    std::uint32_t crc = 0;
};
Inflated inflatePieces(const std::string& compressed, std::size_t inStep, std::size_t outStep) {
    Inflater inflater;
    Inflated result;
    std::vector<char> out(outStep);
    std::size_t pos = 0;
    for (int stalls = 0; stalls < 2 && !result.finished && !result.damaged;) {
        const std::string_view input = std::string_view(compressed).substr(pos, inStep);
        const Inflater::Progress step = inflater.inflate(input, out.data(), out.size());
        pos += step.consumed;
        result.text.append(out.data(), step.produced);
        result.finished = step.finished;
        result.damaged = step.damaged;
        stalls = step.consumed == 0 && step.produced == 0 ? stalls + 1 : 0;
    }
    result.crc = inflater.crc();
    return result;
}

TEST(Crc32, KnownValueAndContinuation) {
    EXPECT_EQ(crc32(0, "123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32(0, ""), 0u);
    const std::string text = sampleXml(2000);
    const std::uint32_t whole = crc32(0, text);
    EXPECT_EQ(whole, static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                                          static_cast<uInt>(text.size()))));
    EXPECT_EQ(crc32(crc32(0, std::string_view(text).substr(0, 777)), std::string_view(text).substr(777)), whole);
}

TEST(Deflater, EveryLevelInflatesWithZlibWhenFedInBlocks) {
    const std::string text = sampleXml(20000);
    for (int level : {1, 2, 4, 6, 9}) {
        Deflater deflater;
        deflater.start(level);
        std::string compressed;
        for (std::size_t pos = 0; pos < text.size(); pos += 100000)
            ASSERT_TRUE(deflater.compress(std::string_view(text).substr(pos, 100000), Deflater::Flush::None, compressed));
        ASSERT_TRUE(deflater.compress({}, Deflater::Flush::Finish, compressed));
        int rc = 0;
        EXPECT_EQ(zlibInflate(compressed, &rc), text) << "level " << level;
        EXPECT_EQ(rc, Z_STREAM_END) << "level " << level;
        EXPECT_LT(compressed.size(), text.size() / 3) << "level " << level;
    }
}

TEST(Deflater, SyncFlushedSegmentsJoinIntoOneStream) {
    // Segments compressed apart, each ending on a byte boundary and the last one
    // finished, make one stream when laid end to end: what a zip entry built
    // from several workers holds.
    const std::string text = sampleXml(9000);
    const std::size_t third = text.size() / 3;
    const std::string_view pieces[] = {std::string_view(text).substr(0, third),
                                       std::string_view(text).substr(third, third),
                                       std::string_view(text).substr(2 * third)};
    std::string joined;
    for (std::size_t i = 0; i < 3; ++i) {
        Deflater deflater;
        deflater.start(2);
        std::string segment;
        const bool last = i == 2;
        ASSERT_TRUE(deflater.compress(pieces[i], last ? Deflater::Flush::Finish : Deflater::Flush::Sync, segment));
        if (!last) {
            ASSERT_GE(segment.size(), 4u);
            EXPECT_EQ(segment.substr(segment.size() - 4), std::string("\0\0\xff\xff", 4)) << "segment " << i;
        }
        joined += segment;
    }
    int rc = 0;
    EXPECT_EQ(zlibInflate(joined, &rc), text);
    EXPECT_EQ(rc, Z_STREAM_END);
}

TEST(Deflater, RefusesInputAfterTheStreamIsFinished) {
    Deflater deflater;
    std::string out;
    EXPECT_FALSE(deflater.compress("abc", Deflater::Flush::None, out));
    deflater.start(6);
    ASSERT_TRUE(deflater.compress("abc", Deflater::Flush::Finish, out));
    EXPECT_FALSE(deflater.compress("more", Deflater::Flush::None, out));
    int rc = 0;
    EXPECT_EQ(zlibInflate(out, &rc), "abc");
}

TEST(Inflater, ZlibStreamsInAnyPieces) {
    const std::string text = sampleXml(20000);
    struct Case {
        int level;
        std::size_t inStep, outStep;
    };
    const Case cases[] = {{1, 1 << 20, 1 << 20}, {6, 7, 1 << 16}, {9, 1 << 16, 13}, {0, 4096, 4096}};
    for (const Case& c : cases) {
        const Inflated got = inflatePieces(zlibDeflate(text, c.level), c.inStep, c.outStep);
        EXPECT_TRUE(got.finished) << "level " << c.level;
        EXPECT_EQ(got.text, text) << "level " << c.level;
        EXPECT_EQ(got.crc, crc32(0, text)) << "level " << c.level;
    }
}

TEST(Inflater, DamagedAndTruncatedStreams) {
    const std::string compressed = zlibDeflate(sampleXml(3000), 6);
    // Block type 3 does not exist.
    const Inflated badBlock = inflatePieces(std::string("\x07") + compressed, 4096, 4096);
    EXPECT_TRUE(badBlock.damaged);
    const Inflated cut = inflatePieces(compressed.substr(0, compressed.size() / 2), 4096, 4096);
    EXPECT_FALSE(cut.finished);
    EXPECT_FALSE(cut.damaged);
}

}  // namespace
}  // namespace sw::xlsx
