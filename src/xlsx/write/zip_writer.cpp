#include "xlsx/write/zip_writer.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "xlsx/base/crc32.h"
#include "xlsx/write/messages.h"
#include "platform/files.h"

namespace sw::xlsx::writer {
namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndOfCentralDirSignature = 0x06054b50;
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kMethodDeflate = 8;
// A fixed time stamp (1980-01-01 00:00) keeps the output byte-for-byte deterministic.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (1 << 5) | 1;
constexpr std::uint64_t kMaxZip32 = std::numeric_limits<std::uint32_t>::max();

class LittleEndian {
public:
    void u16(std::uint16_t v) {
        bytes_.push_back(static_cast<char>(v & 0xff));
        bytes_.push_back(static_cast<char>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xffff));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void text(std::string_view s) { bytes_.append(s); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter() { stopWorker(); }

Status ZipWriter::open(const std::filesystem::path& path) {
    path_ = path;
    errno = 0;
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_) return makeError(messages::cannotCreate(errno));
    return startWorker();
}

Status ZipWriter::openMemory() {
    out_ = &memory_;
    return startWorker();
}

std::string ZipWriter::takeBytes() { return std::move(memory_).str(); }

Status ZipWriter::startWorker() {
    try {
        worker_ = std::thread([this] { workerLoop(); });
    } catch (const std::system_error&) {
        // No thread to be had: every command then runs on the caller's thread.
    }
    return {};
}

void ZipWriter::post(Command command) {
    if (!worker_.joinable()) {
        run(command);
        return;
    }
    std::unique_lock lock(mutex_);
    const bool data = command.kind == Command::Kind::Data;
    if (data) {
        changed_.wait(lock, [&] { return queuedBlocks_ < kMaxQueuedBlocks; });
        ++queuedBlocks_;
    }
    queue_.push_back(std::move(command));
    changed_.notify_all();
}

void ZipWriter::run(Command& command) {
    switch (command.kind) {
        case Command::Kind::Begin: doBegin(std::move(command.text), command.level); break;
        case Command::Kind::Data: doWrite(command.text); break;
        case Command::Kind::End: doEnd(); break;
        case Command::Kind::Stop: break;
    }
}

void ZipWriter::workerLoop() {
    for (;;) {
        Command command;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty(); });
            command = std::move(queue_.front());
            queue_.pop_front();
        }
        if (command.kind == Command::Kind::Stop) return;
        run(command);
        if (command.kind == Command::Kind::Data) {
            std::lock_guard lock(mutex_);
            command.text.clear();
            spare_.push_back(std::move(command.text));
            --queuedBlocks_;
            changed_.notify_all();
        }
    }
}

void ZipWriter::stopWorker() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Command{Command::Kind::Stop, {}, 0});
        changed_.notify_all();
    }
    worker_.join();
}

void ZipWriter::fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
}

void ZipWriter::failWriting(int errorNumber) {
    if (error_.empty()) error_ = messages::writeFailed(errorNumber);
}

void ZipWriter::writeRaw(const void* data, std::size_t size) {
    errno = 0;
    out_->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!*out_) failWriting(errno);
    offset_ += size;
}

void ZipWriter::beginEntry(std::string name, int level) {
    post(Command{Command::Kind::Begin, std::move(name), level});
}

void ZipWriter::write(std::string& block) {
    if (block.empty()) return;
    if (!worker_.joinable()) {
        doWrite(block);
        block.clear();
        return;
    }
    post(Command{Command::Kind::Data, std::move(block), 0});
    std::lock_guard lock(mutex_);
    if (spare_.empty()) {
        block = std::string();
    } else {
        block = std::move(spare_.back());
        spare_.pop_back();
    }
}

void ZipWriter::endEntry() { post(Command{Command::Kind::End, {}, 0}); }

void ZipWriter::doBegin(std::string name, int level) {
    Entry entry;
    entry.name = std::move(name);
    entry.headerOffset = offset_;
    LittleEndian h;
    h.u32(kLocalHeaderSignature);
    h.u16(kVersionNeeded);
    h.u16(0);  // flags
    h.u16(kMethodDeflate);
    h.u16(kDosTime);
    h.u16(kDosDate);
    h.u32(0);  // crc, compressed and uncompressed sizes: patched by endEntry
    h.u32(0);
    h.u32(0);
    h.u16(static_cast<std::uint16_t>(entry.name.size()));
    h.u16(0);  // extra field length
    h.text(entry.name);
    writeRaw(h.bytes().data(), h.bytes().size());
    entries_.push_back(std::move(entry));

    deflater_.start(level);
    inEntry_ = true;
}

void ZipWriter::deflateInput(std::string_view data, Deflater::Flush flush) {
    outBuf_.clear();
    if (!deflater_.compress(data, flush, outBuf_)) {
        fail(messages::compressorFailed());
        return;
    }
    if (outBuf_.empty()) return;
    writeRaw(outBuf_.data(), outBuf_.size());
    entries_.back().compressedSize += outBuf_.size();
}

void ZipWriter::doWrite(std::string_view data) {
    if (!inEntry_ || data.empty()) return;
    Entry& e = entries_.back();
    e.crc = crc32(e.crc, data);
    e.size += data.size();
    deflateInput(data, Deflater::Flush::None);
}

void ZipWriter::doEnd() {
    if (!inEntry_) return;
    inEntry_ = false;
    deflateInput({}, Deflater::Flush::Finish);
    Entry& e = entries_.back();
    if (e.size > kMaxZip32 || e.compressedSize > kMaxZip32 || offset_ > kMaxZip32) {
        fail(messages::partTooLarge(e.name));
        return;
    }
    LittleEndian patch;
    patch.u32(e.crc);
    patch.u32(static_cast<std::uint32_t>(e.compressedSize));
    patch.u32(static_cast<std::uint32_t>(e.size));
    errno = 0;
    const auto end = out_->tellp();
    out_->seekp(static_cast<std::streamoff>(e.headerOffset + 14));
    out_->write(patch.bytes().data(), static_cast<std::streamsize>(patch.bytes().size()));
    out_->seekp(end);
    if (!*out_) failWriting(errno);
}

Status ZipWriter::finish() {
    stopWorker();
    if (inEntry_) doEnd();
    const std::uint64_t directoryOffset = offset_;
    LittleEndian dir;
    for (const Entry& e : entries_) {
        dir.u32(kCentralHeaderSignature);
        dir.u16(kVersionNeeded);  // version made by
        dir.u16(kVersionNeeded);
        dir.u16(0);
        dir.u16(kMethodDeflate);
        dir.u16(kDosTime);
        dir.u16(kDosDate);
        dir.u32(e.crc);
        dir.u32(static_cast<std::uint32_t>(e.compressedSize));
        dir.u32(static_cast<std::uint32_t>(e.size));
        dir.u16(static_cast<std::uint16_t>(e.name.size()));
        dir.u16(0);  // extra
        dir.u16(0);  // comment
        dir.u16(0);  // disk number
        dir.u16(0);  // internal attributes
        dir.u32(0);  // external attributes
        dir.u32(static_cast<std::uint32_t>(e.headerOffset));
        dir.text(e.name);
    }
    writeRaw(dir.bytes().data(), dir.bytes().size());
    if (offset_ > kMaxZip32 || entries_.size() > 0xffff) fail(messages::packageTooLarge());
    LittleEndian end;
    end.u32(kEndOfCentralDirSignature);
    end.u16(0);
    end.u16(0);
    end.u16(static_cast<std::uint16_t>(entries_.size()));
    end.u16(static_cast<std::uint16_t>(entries_.size()));
    end.u32(static_cast<std::uint32_t>(dir.bytes().size()));
    end.u32(static_cast<std::uint32_t>(directoryOffset));
    end.u16(0);
    writeRaw(end.bytes().data(), end.bytes().size());
    errno = 0;
    out_->flush();
    if (out_ == &file_) file_.close();
    if (out_->fail()) failWriting(errno);
    if (!error_.empty()) return makeError(error_);
    return {};
}

}  // namespace sw::xlsx::writer
