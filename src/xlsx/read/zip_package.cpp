#include "xlsx/read/zip_package.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "xlsx/base/inflater.h"
#include "xlsx/read/messages.h"
#include "platform/files.h"
#include "xlsx/read/read_ahead_source.h"

namespace sw::xlsx {
namespace {

constexpr std::array<unsigned char, 8> kCfbMagic{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// What a file is, judged from its first bytes before libzip gets to see it: a
// zip reader looks for the central directory from the end of the file, and an
// .xls can embed a zip (a theme) that it would happily open.
enum class Container { Zip, CompoundFile, Other };

Container sniff(std::string_view head) {
    if (head.size() >= 4 && head.substr(0, 2) == "PK") return Container::Zip;
    if (head.size() >= kCfbMagic.size() &&
        std::equal(kCfbMagic.begin(), kCfbMagic.end(), reinterpret_cast<const unsigned char*>(head.data())))
        return Container::CompoundFile;
    return Container::Other;
}

// An encrypted OOXML package is a compound file holding the streams
// "EncryptionInfo" and "EncryptedPackage"; their names are stored in UTF-16LE.
bool looksEncrypted(std::string_view bytes) {
    static const std::string kName = [] {
        std::string s;
        for (char c : std::string_view("EncryptionInfo")) { s += c; s += '\0'; }
        return s;
    }();
    return bytes.find(kName) != std::string_view::npos;
}

std::string describeForeign(Container kind, bool encrypted, const std::string& where) {
    if (kind == Container::CompoundFile)
        return messages::cannotRead(where, encrypted ? messages::encrypted() : messages::oldExcelFormat());
    return messages::cannotRead(where, messages::notZip());
}

// Reads a file in slices, looking for the encryption stream name across slice borders.
bool fileLooksEncrypted(const std::string& path) {
    std::ifstream in(platform::pathFromUtf8(path), std::ios::binary);
    std::string window;
    std::array<char, 1 << 16> chunk{};
    while (in) {
        in.read(chunk.data(), chunk.size());
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        window.append(chunk.data(), got);
        if (looksEncrypted(window)) return true;
        window.erase(0, window.size() > 64 ? window.size() - 64 : 0);
    }
    return false;
}

std::string normalisePartName(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    std::string out(name);
    for (char& c : out) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string libzipMessage(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Parts at least this large are inflated ahead on a worker thread.
constexpr zip_uint64_t kReadAheadBytes = 1024 * 1024;

// What the streams of one package share. libzip's archive is not safe to use
// from two threads at once, and a part read ahead is inflated on its own thread.
struct PackageShared {
    std::mutex zip;
    std::uint64_t inflatedTotal = 0;  // guarded by zip
};

// What openPart learns of an entry before reading it.
struct EntryFacts {
    bool deflated = false;
    bool knownSize = false;
    std::uint64_t size = 0;
    bool knownCrc = false;
    std::uint32_t crc = 0;
};

EntryFacts entryFacts(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    EntryFacts facts;
    if (zip_stat_index(archive, index, 0, &stat) != 0) return facts;
    facts.deflated = (stat.valid & ZIP_STAT_COMP_METHOD) != 0 && stat.comp_method == ZIP_CM_DEFLATE;
    facts.knownSize = (stat.valid & ZIP_STAT_SIZE) != 0;
    facts.size = stat.size;
    facts.knownCrc = (stat.valid & ZIP_STAT_CRC) != 0;
    facts.crc = stat.crc;
    return facts;
}

// Compressed bytes of a deflated entry, taken from libzip (which still reads
// the file and decrypts) and inflated here, outside the package's lock; the
// checks libzip makes on what it inflates itself, size and CRC-32, are made
// here too, with its words.
class EntryInflater {
public:
    EntryInflater(zip_file_t* file, const EntryFacts& facts, PackageShared& shared)
        : file_(file), facts_(facts), shared_(shared), input_(kInputBytes) {}

    // As ByteSource::read; on failure `error` holds libzip's reason.
    std::ptrdiff_t read(char* buffer, std::size_t size, std::string& error) {
        if (size == 0) return 0;
        while (!finished_) {
            if (inputPos_ == inputEnd_ && !inputEnded_ && !refill(error)) return -1;
            const std::string_view input(input_.data() + inputPos_, inputEnd_ - inputPos_);
            const Inflater::Progress step = inflater_.inflate(input, buffer, size);
            inputPos_ += step.consumed;
            produced_ += step.produced;
            if (step.damaged) {
                error = libzipMessage(ZIP_ER_COMPRESSED_DATA);
                return -1;
            }
            if (facts_.knownSize && produced_ > facts_.size) {
                error = libzipMessage(ZIP_ER_INCONS);  // more than the directory declares
                return -1;
            }
            if (step.finished) {
                finished_ = true;
                if (!checkWhole(error)) return -1;
            }
            if (step.produced > 0 || finished_) return static_cast<std::ptrdiff_t>(step.produced);
            if (inputEnded_ && inputPos_ == inputEnd_) {
                error = libzipMessage(ZIP_ER_INCONS);  // the stream stops short of its end
                return -1;
            }
        }
        return 0;
    }

private:
    static constexpr std::size_t kInputBytes = 128 * 1024;

    bool refill(std::string& error) {
        std::lock_guard lock(shared_.zip);
        const zip_int64_t got = zip_fread(file_, input_.data(), input_.size());
        if (got < 0) {
            error = zip_file_strerror(file_);
            return false;
        }
        inputPos_ = 0;
        inputEnd_ = static_cast<std::size_t>(got);
        inputEnded_ = got == 0;
        return true;
    }

    bool checkWhole(std::string& error) const {
        if (facts_.knownSize && produced_ != facts_.size) {
            error = libzipMessage(ZIP_ER_INCONS);
            return false;
        }
        if (facts_.knownCrc && inflater_.crc() != facts_.crc) {
            error = libzipMessage(ZIP_ER_CRC);
            return false;
        }
        return true;
    }

    zip_file_t* file_;
    EntryFacts facts_;
    PackageShared& shared_;
    Inflater inflater_;
    std::vector<char> input_;
    std::size_t inputPos_ = 0, inputEnd_ = 0;
    bool inputEnded_ = false;
    bool finished_ = false;
    std::uint64_t produced_ = 0;
};

class ZipEntryStream final : public ByteSource {
public:
    ZipEntryStream(zip_file_t* file, const EntryFacts& facts, std::string name, const ReadLimits& limits,
                   PackageShared& shared)
        : file_(file), name_(std::move(name)), limits_(limits), shared_(shared) {
        if (facts.deflated) inflater_ = std::make_unique<EntryInflater>(file, facts, shared);
    }
    ~ZipEntryStream() override {
        std::lock_guard lock(shared_.zip);
        zip_fclose(file_);
    }
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        if (!error_.empty()) return -1;
        std::string reason;
        const std::ptrdiff_t got = inflater_ ? inflater_->read(buffer, size, reason) : readThroughLibzip(buffer, size, reason);
        if (got < 0) {
            error_ = messages::partCannotRead(name_, reason);
            return -1;
        }
        std::lock_guard lock(shared_.zip);
        produced_ += static_cast<std::uint64_t>(got);
        shared_.inflatedTotal += static_cast<std::uint64_t>(got);
        if (produced_ > limits_.maxPartBytes) {
            error_ = messages::partTooLarge(name_, limits_.maxPartBytes);
            return -1;
        }
        if (shared_.inflatedTotal > limits_.maxTotalBytes) {
            error_ = messages::packageTooLarge(name_, limits_.maxTotalBytes);
            return -1;
        }
        return got;
    }
    const std::string& error() const override { return error_; }

private:
    // Entries stored or compressed by other methods: libzip reads them whole.
    std::ptrdiff_t readThroughLibzip(char* buffer, std::size_t size, std::string& reason) {
        std::lock_guard lock(shared_.zip);
        const zip_int64_t got = zip_fread(file_, buffer, size);
        if (got < 0) reason = zip_file_strerror(file_);
        return static_cast<std::ptrdiff_t>(got);
    }

    zip_file_t* file_;
    std::string name_;
    const ReadLimits& limits_;
    PackageShared& shared_;
    std::unique_ptr<EntryInflater> inflater_;
    std::uint64_t produced_ = 0;
    std::string error_;
};

}  // namespace

struct ZipPackage::Impl {
    zip_t* archive = nullptr;
    ReadLimits limits;
    std::string where;
    std::unordered_map<std::string, zip_uint64_t> entries;  // normalised name -> index
    mutable PackageShared shared;

    ~Impl() {
        if (archive) zip_discard(archive);
    }

    Status indexEntries() {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxZipEntries)
            return makeError(messages::cannotRead(where, messages::tooManyEntries(limits.maxZipEntries)));
        for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
            const char* name = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
            if (!name) return makeError(messages::cannotRead(where, messages::zipDirectoryDamaged()));
            if (!entries.emplace(normalisePartName(name), i).second)
                return makeError(messages::cannotRead(where, messages::duplicateEntry(name)));
        }
        return {};
    }
};

ZipPackage::ZipPackage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipPackage::ZipPackage(ZipPackage&&) noexcept = default;
ZipPackage& ZipPackage::operator=(ZipPackage&&) noexcept = default;
ZipPackage::~ZipPackage() = default;

Result<ZipPackage> ZipPackage::openFile(const std::string& path, const ReadLimits& limits) {
    std::error_code ec;
    const auto fsPath = platform::pathFromUtf8(path);
    if (!std::filesystem::exists(fsPath, ec)) return makeError(messages::cannotRead(path, messages::fileMissing()));
    if (std::filesystem::is_directory(fsPath, ec)) return makeError(messages::cannotRead(path, messages::isFolder()));
    std::ifstream in(fsPath, std::ios::binary);
    if (!in) return makeError(messages::cannotRead(path, messages::cannotOpenFile(std::strerror(errno))));
    std::array<char, 8> head{};
    in.read(head.data(), head.size());
    const Container kind = sniff(std::string_view(head.data(), static_cast<std::size_t>(in.gcount())));
    in.close();
    if (kind != Container::Zip)
        return makeError(describeForeign(kind, kind == Container::CompoundFile && fileLooksEncrypted(path), path));

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(path.c_str(), 0, -1, &error);
    if (!source) {
        std::string text = messages::cannotRead(path, messages::cannotOpenFile(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return makeError(std::move(text));
    }
    zip_error_fini(&error);
    return openSource(source, path, limits);
}

Result<ZipPackage> ZipPackage::openMemory(std::string_view bytes, const ReadLimits& limits) {
    const std::string where;  // a workbook in memory has no name to give
    const Container kind = sniff(bytes);
    if (kind != Container::Zip)
        return makeError(describeForeign(kind, kind == Container::CompoundFile && looksEncrypted(bytes), where));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (!source) return makeError(messages::outOfMemory());
    return openSource(source, where, limits);
}

Result<ZipPackage> ZipPackage::openSource(zip_source_t* source, const std::string& where, const ReadLimits& limits) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        if (code == ZIP_ER_NOZIP) return makeError(messages::cannotRead(where, messages::zipTruncated()));
        return makeError(messages::cannotRead(where, messages::zipDamaged(libzipMessage(code))));
    }
    zip_error_fini(&error);
    auto impl = std::make_unique<Impl>();
    impl->archive = archive;
    impl->limits = limits;
    impl->where = where;
    if (auto indexed = impl->indexEntries(); !indexed) return indexed.error();
    return ZipPackage(std::move(impl));
}

bool ZipPackage::contains(std::string_view partName) const {
    return impl_->entries.count(normalisePartName(partName)) != 0;
}

Result<std::unique_ptr<ByteSource>> ZipPackage::openPart(std::string_view partName) const {
    const auto found = impl_->entries.find(normalisePartName(partName));
    if (found == impl_->entries.end())
        return makeError(messages::partMissing(partName));
    std::unique_lock lock(impl_->shared.zip);
    const EntryFacts facts = entryFacts(impl_->archive, found->second);
    // Deflated entries come compressed and are inflated by the stream itself.
    zip_file_t* file = zip_fopen_index(impl_->archive, found->second, facts.deflated ? ZIP_FL_COMPRESSED : 0);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(impl_->archive));
        zip_error_clear(impl_->archive);
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
            return makeError(messages::partEncrypted(partName));
        return makeError(messages::partCannotOpen(partName, libzipMessage(code)));
    }
    lock.unlock();
    // The declared size only decides whether a thread is worth starting;
    // what is inflated is counted and capped as it comes.
    const bool large = facts.knownSize && facts.size >= kReadAheadBytes;
    auto stream = std::make_unique<ZipEntryStream>(file, facts, std::string(partName), impl_->limits, impl_->shared);
    if (large) return std::unique_ptr<ByteSource>(std::make_unique<ReadAheadSource>(std::move(stream)));
    return std::unique_ptr<ByteSource>(std::move(stream));
}

}  // namespace sw::xlsx

namespace sw::xlsx {

std::uint64_t ZipPackage::partSize(std::string_view partName) const {
    const auto found = impl_->entries.find(normalisePartName(partName));
    if (found == impl_->entries.end()) return 0;
    std::lock_guard lock(impl_->shared.zip);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(impl_->archive, found->second, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return 0;
    return stat.size;
}

}  // namespace sw::xlsx
