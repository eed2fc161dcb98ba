#pragma once
// A raw deflate stream (what a zip entry holds), compressed as its bytes arrive.
// The fast levels (1 to 3, what a save uses for its large parts) go through
// ISA-L's igzip, a few times faster than zlib for output of about the same
// size; the higher ones through zlib, whose slower search igzip does not match.
// bench/codec_bench measures both.

#include <memory>
#include <string>
#include <string_view>

namespace sw::xlsx {

class Deflater {
public:
    enum class Flush {
        None,    // keep what is pending for the next call
        Sync,    // end the output on a byte boundary; the stream goes on
        Finish,  // end the stream
    };

    Deflater();
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Starts a new stream at a level on zlib's scale: 1 (fastest) to 9 (smallest).
    void start(int level);
    // Compresses `input` and appends the compressed bytes ready so far to `out`.
    // False only when the compressor refuses its own state (not started, finished).
    bool compress(std::string_view input, Flush flush, std::string& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sw::xlsx
