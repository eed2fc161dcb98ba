#pragma once
// A zip package written front to back: each entry is deflated as its bytes
// arrive, so no part has to be held whole in memory. Deflating and writing run
// on a worker thread while the caller builds the next block of XML; the
// package is the same byte for byte as when written on one thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "xlsx/base/deflater.h"
#include "xlsx/base/result.h"

namespace sw::xlsx::writer {

class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    Status open(const std::filesystem::path& path);
    // Writes into memory instead; takeBytes() hands the package over after finish().
    Status openMemory();
    std::string takeBytes();

    // Entries are written one at a time: begin, any number of writes, end.
    // write() takes the block's bytes and leaves `block` empty for reuse.
    void beginEntry(std::string name, int level);
    void write(std::string& block);
    void endEntry();

    // Writes the central directory and closes the file. Any failure met on the
    // way (a full disk, an entry too large for the format) is reported here.
    Status finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
        std::uint64_t headerOffset = 0;
    };

    struct Command {
        enum class Kind { Begin, Data, End, Stop } kind;
        std::string text;  // Begin: the entry name; Data: the bytes
        int level = 0;
    };
    void post(Command command);
    void run(Command& command);
    void workerLoop();
    void stopWorker();
    Status startWorker();

    void doBegin(std::string name, int level);
    void doWrite(std::string_view data);
    void doEnd();
    void deflateInput(std::string_view data, Deflater::Flush flush);
    void writeRaw(const void* data, std::size_t size);
    void fail(std::string message);
    // The stream failed; `errorNumber` is errno right after the failing call.
    void failWriting(int errorNumber);

    std::ofstream file_;
    std::ostringstream memory_;
    std::ostream* out_ = &file_;
    std::filesystem::path path_;
    std::vector<Entry> entries_;
    Deflater deflater_;
    bool inEntry_ = false;
    std::string outBuf_;
    std::uint64_t offset_ = 0;
    std::string error_;

    // Hand-over to the worker: a short queue of commands and a pool of spent
    // buffers, so at most a few blocks are in flight and none is reallocated.
    static constexpr std::size_t kMaxQueuedBlocks = 3;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Command> queue_;
    std::vector<std::string> spare_;
    std::size_t queuedBlocks_ = 0;
};

}  // namespace sw::xlsx::writer
