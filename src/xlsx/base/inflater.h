#pragma once
// A raw deflate stream (what a zip entry holds) inflated piece by piece with
// ISA-L's igzip, with the CRC-32 of its output kept on the way. Only a window
// of history is held, so a part of any size inflates in fixed memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace sw::xlsx {

class Inflater {
public:
    struct Progress {
        std::size_t consumed = 0;  // input bytes taken
        std::size_t produced = 0;  // output bytes written
        bool finished = false;     // the stream's last block is out
        bool damaged = false;      // the input is not a valid deflate stream
    };

    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Makes ready for a new stream.
    void start();
    // Inflates from `input` into `output` until the input is spent, the output
    // is full or the stream ends. Input left over is for the next call.
    Progress inflate(std::string_view input, char* output, std::size_t outputSize);
    // The CRC-32 of all output so far.
    std::uint32_t crc() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace sw::xlsx
