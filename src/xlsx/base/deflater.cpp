#include "xlsx/base/deflater.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace sw::xlsx {
namespace {

// igzip's level 1 writes what zlib's levels 1 to 3 write, in a fraction of the
// time; above that zlib's slower search finds what igzip's levels (0 to 3) do
// not, so zlib keeps those (small parts, or a size asked for).
constexpr int kHighestIgzipLevel = 3;

// Both count input in 32-bit units: larger inputs are fed in slices.
constexpr std::size_t kMaxSlice = std::size_t{1} << 30;
constexpr std::size_t kMinOutputRoom = 64 * 1024;

// Deflate output rarely exceeds its input by more than a few bytes per block.
std::size_t outputRoom(std::size_t pendingInput) {
    return std::max(kMinOutputRoom, pendingInput + pendingInput / 8);
}

}  // namespace

struct Deflater::State {
    bool open = false;
    bool zlibReady = false;
    bool usesZlib = false;
    int zlibLevel = 0;
    isal_zstream igzip{};
    std::vector<std::uint8_t> igzipScratch{std::vector<std::uint8_t>(ISAL_DEF_LVL1_DEFAULT)};
    z_stream zlib{};

    ~State() {
        if (zlibReady) deflateEnd(&zlib);
    }

    bool startZlib(int level) {
        if (zlibReady && zlibLevel == level) return deflateReset(&zlib) == Z_OK;
        if (zlibReady) deflateEnd(&zlib);
        zlib = z_stream{};
        // Negative window bits: a raw stream, no zlib header or trailer.
        zlibReady = deflateInit2(&zlib, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        zlibLevel = level;
        return zlibReady;
    }

    void startIgzip() {
        isal_deflate_init(&igzip);
        igzip.level = 1;
        igzip.level_buf = igzipScratch.data();
        igzip.level_buf_size = static_cast<std::uint32_t>(igzipScratch.size());
    }

    bool compressIgzip(std::string_view slice, bool last, Flush flush, std::string& out) {
        igzip.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(slice.data()));
        igzip.avail_in = static_cast<std::uint32_t>(slice.size());
        igzip.end_of_stream = last && flush == Flush::Finish;
        igzip.flush = last && flush == Flush::Sync ? SYNC_FLUSH : NO_FLUSH;
        for (;;) {
            const std::size_t used = out.size(), room = outputRoom(igzip.avail_in);
            out.resize(used + room);
            igzip.next_out = reinterpret_cast<std::uint8_t*>(out.data() + used);
            igzip.avail_out = static_cast<std::uint32_t>(room);
            const int rc = isal_deflate(&igzip);
            out.resize(used + room - igzip.avail_out);
            if (rc != COMP_OK) return false;
            // Everything is out once igzip leaves room unused with no input left
            // (for the end of the stream: once it says the stream has ended).
            if (igzip.end_of_stream ? igzip.internal_state.state == ZSTATE_END
                                    : igzip.avail_in == 0 && igzip.avail_out > 0)
                return true;
        }
    }

    bool compressZlib(std::string_view slice, bool last, Flush flush, std::string& out) {
        zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(slice.data()));
        zlib.avail_in = static_cast<uInt>(slice.size());
        const int mode = !last ? Z_NO_FLUSH : flush == Flush::Finish ? Z_FINISH : flush == Flush::Sync ? Z_SYNC_FLUSH : Z_NO_FLUSH;
        for (;;) {
            const std::size_t used = out.size(), room = outputRoom(zlib.avail_in);
            out.resize(used + room);
            zlib.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            zlib.avail_out = static_cast<uInt>(room);
            const int rc = deflate(&zlib, mode);
            out.resize(used + room - zlib.avail_out);
            if (rc == Z_STREAM_ERROR) return false;
            if (mode == Z_FINISH ? rc == Z_STREAM_END : zlib.avail_in == 0 && zlib.avail_out > 0) return true;
        }
    }
};

Deflater::Deflater() : state_(std::make_unique<State>()) {}
Deflater::~Deflater() = default;

void Deflater::start(int level) {
    State& s = *state_;
    s.usesZlib = level > kHighestIgzipLevel;
    if (s.usesZlib) {
        s.open = s.startZlib(level);
    } else {
        s.startIgzip();
        s.open = true;
    }
}

bool Deflater::compress(std::string_view input, Flush flush, std::string& out) {
    State& s = *state_;
    if (!s.open) return false;
    do {
        const std::string_view slice = input.substr(0, kMaxSlice);
        input.remove_prefix(slice.size());
        const bool last = input.empty();
        const bool ok = s.usesZlib ? s.compressZlib(slice, last, flush, out) : s.compressIgzip(slice, last, flush, out);
        if (!ok) {
            s.open = false;
            return false;
        }
    } while (!input.empty());
    if (flush == Flush::Finish) s.open = false;
    return true;
}

}  // namespace sw::xlsx
