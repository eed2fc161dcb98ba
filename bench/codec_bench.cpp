// Deflate and inflate of workbook parts: zlib against the Deflater and the
// Inflater the package layer uses, time (best of several runs, one thread) and
// compressed size per level.
//
//   codec_bench WORKBOOK.xlsx PART [PART...]
// e.g. codec_bench new.xlsx xl/worksheets/sheet1.xml xl/sharedStrings.xml
// Each part is inflated from its compressed bytes as stored, and its XML is
// deflated again fed in 1 MiB blocks, as the writer feeds a part.

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "xlsx/base/crc32.h"
#include "xlsx/base/deflater.h"
#include "xlsx/base/inflater.h"

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;
constexpr std::size_t kOutputBytes = 256 * 1024;
constexpr int kRuns = 5;

double bestSeconds(const std::function<void()>& work) {
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The entry's bytes as stored (compressed) or inflated; empty when it cannot be read.
std::string entryBytes(zip_t* archive, const char* name, bool compressed) {
    zip_stat_t stat;
    if (zip_stat(archive, name, 0, &stat) != 0) return {};
    zip_file_t* file = zip_fopen(archive, name, compressed ? ZIP_FL_COMPRESSED : 0);
    if (!file) return {};
    std::string bytes(compressed ? stat.comp_size : stat.size, '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    return got == static_cast<zip_int64_t>(bytes.size()) ? bytes : std::string();
}

// zlib as the package layer used it: streaming into a fixed buffer, CRC-32 of the output.
std::uint32_t zlibInflate(const std::string& compressed, std::vector<unsigned char>& out) {
    z_stream zs{};
    inflateInit2(&zs, -MAX_WBITS);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    uLong crc = 0;
    int rc = Z_OK;
    do {
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        crc = crc32(crc, out.data(), static_cast<uInt>(out.size() - zs.avail_out));
    } while (rc == Z_OK);
    inflateEnd(&zs);
    return static_cast<std::uint32_t>(crc);
}

std::uint32_t ourInflate(const std::string& compressed, std::vector<unsigned char>& out) {
    sw::xlsx::Inflater inflater;
    std::string_view input = compressed;
    for (;;) {
        const auto step = inflater.inflate(input, reinterpret_cast<char*>(out.data()), out.size());
        input.remove_prefix(step.consumed);
        if (step.finished || step.damaged || (step.consumed == 0 && step.produced == 0)) break;
    }
    return inflater.crc();
}

std::size_t zlibDeflate(const std::string& xml, int level, std::vector<unsigned char>& out) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::size_t size = 0;
    for (std::size_t pos = 0; pos < xml.size() || pos == 0; pos += kBlockBytes) {
        const std::size_t n = std::min(kBlockBytes, xml.size() - pos);
        const bool last = pos + n >= xml.size();
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.data() + pos));
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            size += out.size() - zs.avail_out;
        } while (zs.avail_out == 0);
        if (last) break;
    }
    deflateEnd(&zs);
    return size;
}

std::size_t ourDeflate(const std::string& xml, int level, std::string& out) {
    sw::xlsx::Deflater deflater;
    deflater.start(level);
    std::size_t size = 0;
    for (std::size_t pos = 0; pos < xml.size(); pos += kBlockBytes) {
        out.clear();
        deflater.compress(std::string_view(xml).substr(pos, kBlockBytes), sw::xlsx::Deflater::Flush::None, out);
        size += out.size();
    }
    out.clear();
    deflater.compress({}, sw::xlsx::Deflater::Flush::Finish, out);
    return size + out.size();
}

void benchPart(zip_t* archive, const char* name) {
    const std::string compressed = entryBytes(archive, name, true);
    const std::string xml = entryBytes(archive, name, false);
    if (xml.empty()) {
        std::printf("%s: cannot be read\n", name);
        return;
    }
    const double mb = static_cast<double>(xml.size()) / 1e6;
    std::printf("%s: %.1f MB of XML, %.1f MB stored\n", name, mb, static_cast<double>(compressed.size()) / 1e6);
    std::vector<unsigned char> out(kOutputBytes);
    const std::uint32_t wanted = sw::xlsx::crc32(0, xml);
    std::uint32_t crc = 0;
    double t = bestSeconds([&] { crc = zlibInflate(compressed, out); });
    std::printf("  inflate  zlib        %7.3f s %6.0f MB/s%s\n", t, mb / t, crc == wanted ? "" : "  WRONG CRC");
    t = bestSeconds([&] { crc = ourInflate(compressed, out); });
    std::printf("  inflate  Inflater    %7.3f s %6.0f MB/s%s\n", t, mb / t, crc == wanted ? "" : "  WRONG CRC");

    std::string ours;
    for (int level : {1, 2, 3, 6}) {
        std::size_t zlibSize = 0, ourSize = 0;
        const double tz = bestSeconds([&] { zlibSize = zlibDeflate(xml, level, out); });
        const double to = bestSeconds([&] { ourSize = ourDeflate(xml, level, ours); });
        std::printf("  deflate level %d  zlib %7.3f s %6.0f MB/s %10zu B | Deflater %7.3f s %6.0f MB/s %10zu B (%+.1f%%)\n",
                    level, tz, mb / tz, zlibSize, to, mb / to, ourSize,
                    100.0 * (static_cast<double>(ourSize) / static_cast<double>(zlibSize) - 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: codec_bench WORKBOOK.xlsx PART [PART...]\n");
        return 2;
    }
    int error = 0;
    zip_t* archive = zip_open(argv[1], ZIP_RDONLY, &error);
    if (!archive) {
        std::fprintf(stderr, "%s: cannot open (libzip error %d)\n", argv[1], error);
        return 1;
    }
    for (int i = 2; i < argc; ++i) benchPart(archive, argv[i]);
    zip_discard(archive);
    return 0;
}
