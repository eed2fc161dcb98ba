#include "xlsx/base/inflater.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <limits>

namespace sw::xlsx {

struct Inflater::State {
    inflate_state stream{};
};

Inflater::Inflater() : state_(std::make_unique<State>()) { start(); }
Inflater::~Inflater() = default;

void Inflater::start() {
    isal_inflate_init(&state_->stream);
    // A raw stream whose output's CRC-32 is kept, with no gzip header or trailer read.
    state_->stream.crc_flag = ISAL_GZIP_NO_HDR;
}

Inflater::Progress Inflater::inflate(std::string_view input, char* output, std::size_t outputSize) {
    constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
    inflate_state& s = state_->stream;
    Progress progress;
    if (s.block_state == ISAL_BLOCK_FINISH) {
        progress.finished = true;
        return progress;
    }
    s.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(input.data()));
    s.avail_in = static_cast<std::uint32_t>(std::min(input.size(), kMax));
    s.next_out = reinterpret_cast<std::uint8_t*>(output);
    s.avail_out = static_cast<std::uint32_t>(std::min(outputSize, kMax));
    const std::uint32_t inBefore = s.avail_in, outBefore = s.avail_out;
    const int rc = isal_inflate(&s);
    progress.consumed = inBefore - s.avail_in;
    progress.produced = outBefore - s.avail_out;
    progress.damaged = rc < 0;
    progress.finished = rc >= 0 && s.block_state == ISAL_BLOCK_FINISH;
    return progress;
}

std::uint32_t Inflater::crc() const { return state_->stream.crc; }

}  // namespace sw::xlsx
