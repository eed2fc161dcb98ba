#include "xlsx/crypto/compound_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "xlsx/base/text.h"
#include "xlsx/crypto/messages.h"

namespace sw::xlsx::crypto {
namespace {

constexpr std::array<unsigned char, 8> kMagic{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kDirEntrySize = 128;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniCutoff = 4096;
constexpr unsigned char kTypeStream = 2;
constexpr unsigned char kTypeRoot = 5;

std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t u32(std::string_view b, std::size_t at) { return u16(b, at) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16; }
std::uint64_t u64(std::string_view b, std::size_t at) { return u32(b, at) | static_cast<std::uint64_t>(u32(b, at + 4)) << 32; }

void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

std::string nameFromUtf16(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const char16_t unit = u16(raw, i);
        if (unit == 0) break;
        text::appendUtf8(out, unit);  // stream names that matter here are ASCII
    }
    return out;
}

Error damaged(std::string_view detail) { return makeError(messages::containerDamaged(detail)); }

}  // namespace

Result<CompoundFile> CompoundFile::parse(std::string_view bytes) {
    if (bytes.size() < kHeaderSize ||
        !std::equal(kMagic.begin(), kMagic.end(), reinterpret_cast<const unsigned char*>(bytes.data())))
        return makeError(messages::containerTruncated());
    CompoundFile file(bytes);
    const std::uint16_t major = u16(bytes, 26);
    file.sectorShift_ = u16(bytes, 30);
    if (!((major == 3 && file.sectorShift_ == 9) || (major == 4 && file.sectorShift_ == 12)) || u16(bytes, 32) != 6)
        return damaged("version " + std::to_string(major) + ", sector shift " + std::to_string(file.sectorShift_));
    file.miniCutoff_ = u32(bytes, 56);
    const std::size_t sectorSize = std::size_t{1} << file.sectorShift_;
    const std::size_t sectorCount = (bytes.size() + sectorSize - 1) / sectorSize;  // upper bound, header included

    // The FAT's sectors: 109 listed in the header, the rest in a chain of DIFAT sectors.
    const std::uint32_t fatCount = u32(bytes, 44);
    if (fatCount > sectorCount) return damaged("FAT sector count " + std::to_string(fatCount));
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32(bytes, 76 + 4 * i));
    std::uint32_t difat = u32(bytes, 68);
    for (std::size_t steps = 0; fatSectors.size() < fatCount; ++steps) {
        const std::size_t at = (static_cast<std::size_t>(difat) + 1) << file.sectorShift_;
        if (difat > kMaxRegularSector || steps > sectorCount || at + sectorSize > bytes.size())
            return makeError(messages::containerTruncated());
        for (std::size_t i = 0; i + 4 < sectorSize && fatSectors.size() < fatCount; i += 4)
            fatSectors.push_back(u32(bytes, at + i));
        difat = u32(bytes, at + sectorSize - 4);
    }
    for (std::uint32_t sector : fatSectors) {
        const std::size_t at = (static_cast<std::size_t>(sector) + 1) << file.sectorShift_;
        if (sector > kMaxRegularSector || at + sectorSize > bytes.size()) return makeError(messages::containerTruncated());
        for (std::size_t i = 0; i < sectorSize; i += 4) file.fat_.push_back(u32(bytes, at + i));
    }

    // The directory: every stream entry, by name. Streams inside storages have
    // names the encrypted package never uses at the top level, so no tree walk.
    auto directory = file.readChain(u32(bytes, 48), UINT64_MAX);
    if (!directory) return directory.error();
    Entry root;
    bool sawRoot = false;
    for (std::size_t at = 0; at + kDirEntrySize <= directory->size(); at += kDirEntrySize) {
        const std::string_view entry(directory->data() + at, kDirEntrySize);
        const unsigned char type = static_cast<unsigned char>(entry[66]);
        const std::uint16_t nameBytes = std::min<std::uint16_t>(u16(entry, 64), 64);
        Entry parsed{u32(entry, 116), major == 3 ? u32(entry, 120) : u64(entry, 120)};
        if (type == kTypeRoot && !sawRoot) {
            root = parsed;
            sawRoot = true;
        } else if (type == kTypeStream) {
            file.streams_.emplace(nameFromUtf16(entry.substr(0, nameBytes)), parsed);
        }
    }
    if (!sawRoot) return damaged("no root entry");
    if (root.size > 0) {
        auto mini = file.readChain(root.start, root.size);
        if (!mini) return mini.error();
        file.miniStream_ = std::move(*mini);
        auto miniFat = file.readChain(u32(bytes, 60), UINT64_MAX);
        if (!miniFat) return miniFat.error();
        for (std::size_t i = 0; i + 4 <= miniFat->size(); i += 4) file.miniFat_.push_back(u32(*miniFat, i));
    }
    return file;
}

// Follows a chain of sectors; `size` caps what is read (UINT64_MAX: the whole chain).
Result<std::string> CompoundFile::readChain(std::uint32_t start, std::uint64_t size) const {
    const std::size_t sectorSize = std::size_t{1} << sectorShift_;
    std::string out;
    std::uint32_t sector = start;
    for (std::size_t steps = 0; sector != kEndOfChain && out.size() < size; ++steps) {
        if (sector >= fat_.size() || steps >= fat_.size())
            return damaged("sector chain " + std::to_string(start) + " broken at " + std::to_string(sector));
        const std::size_t at = (static_cast<std::size_t>(sector) + 1) << sectorShift_;
        if (at >= bytes_.size()) return makeError(messages::containerTruncated());
        // The last sector of a file may be cut short where the stream ends.
        const std::size_t take = std::min<std::uint64_t>({sectorSize, bytes_.size() - at, size - out.size()});
        if (take < sectorSize && take < size - out.size()) return makeError(messages::containerTruncated());
        out.append(bytes_.data() + at, take);
        sector = fat_[sector];
    }
    if (size != UINT64_MAX && out.size() < size) return makeError(messages::containerTruncated());
    return out;
}

Result<std::string> CompoundFile::readMiniChain(std::uint32_t start, std::uint64_t size) const {
    std::string out;
    std::uint32_t sector = start;
    for (std::size_t steps = 0; out.size() < size; ++steps) {
        const std::size_t at = static_cast<std::size_t>(sector) * kMiniSectorSize;
        if (sector >= miniFat_.size() || steps >= miniFat_.size() || at >= miniStream_.size())
            return damaged("mini sector chain " + std::to_string(start) + " broken at " + std::to_string(sector));
        const std::size_t take = std::min<std::uint64_t>({kMiniSectorSize, miniStream_.size() - at, size - out.size()});
        out.append(miniStream_, at, take);
        sector = miniFat_[sector];
    }
    return out;
}

bool CompoundFile::hasStream(std::string_view name) const { return streams_.count(std::string(name)) != 0; }

Result<std::string> CompoundFile::stream(std::string_view name) const {
    const auto found = streams_.find(std::string(name));
    if (found == streams_.end()) return damaged("no stream " + std::string(name));
    const Entry& entry = found->second;
    if (entry.size > bytes_.size()) return makeError(messages::containerTruncated());
    if (entry.size == 0) return std::string();
    return entry.size < miniCutoff_ ? readMiniChain(entry.start, entry.size) : readChain(entry.start, entry.size);
}

namespace {

// Directory entries are ordered by name length first, then by upper-cased name.
bool directoryLess(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return a.size() < b.size();
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char16_t x, char16_t y) { return upper(x) < upper(y); });
}

std::u16string utf16Name(std::string_view utf8) {
    std::u16string out;
    for (std::size_t pos = 0; pos < utf8.size();) out.push_back(static_cast<char16_t>(text::decodeUtf8(utf8, pos)));
    return out;
}

struct BuiltStream {
    std::u16string name;
    const std::string* data;
    std::uint32_t start = kEndOfChain;
    std::uint32_t left = kFreeSector, right = kFreeSector;
};

// Links sorted[first, last) into a balanced binary tree; returns its root's id (index + 1).
std::uint32_t linkTree(std::vector<BuiltStream>& sorted, std::size_t first, std::size_t last) {
    if (first >= last) return kFreeSector;
    const std::size_t middle = first + (last - first) / 2;
    sorted[middle].left = linkTree(sorted, first, middle);
    sorted[middle].right = linkTree(sorted, middle + 1, last);
    return static_cast<std::uint32_t>(middle + 1);
}

void writeEntry(std::string& dir, std::size_t index, const std::u16string& name, unsigned char type,
                std::uint32_t left, std::uint32_t right, std::uint32_t child, std::uint32_t start, std::uint32_t size) {
    const std::size_t at = index * kDirEntrySize;
    for (std::size_t i = 0; i < name.size() && i < 31; ++i) put16(dir, at + 2 * i, name[i]);
    put16(dir, at + 64, static_cast<std::uint16_t>(2 * (std::min<std::size_t>(name.size(), 31) + 1)));
    dir[at + 66] = static_cast<char>(type);
    dir[at + 67] = 1;  // black
    put32(dir, at + 68, left);
    put32(dir, at + 72, right);
    put32(dir, at + 76, child);
    put32(dir, at + 116, start);
    put32(dir, at + 120, size);
}

}  // namespace

std::string CompoundFile::build(const std::map<std::string, std::string>& streams) {
    constexpr std::size_t kSector = 512;
    auto sectorsFor = [](std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit; };

    std::vector<BuiltStream> entries;
    for (const auto& [name, data] : streams) entries.push_back({utf16Name(name), &data});
    std::sort(entries.begin(), entries.end(),
              [](const BuiltStream& a, const BuiltStream& b) { return directoryLess(a.name, b.name); });

    // Small streams go into the mini stream, large ones into sectors of their own.
    std::string mini;
    std::vector<std::uint32_t> miniFat;
    for (BuiltStream& e : entries) {
        if (e.data->size() >= kMiniCutoff || e.data->empty()) continue;
        e.start = static_cast<std::uint32_t>(miniFat.size());
        const std::size_t count = sectorsFor(e.data->size(), kMiniSectorSize);
        for (std::size_t i = 0; i < count; ++i)
            miniFat.push_back(i + 1 < count ? static_cast<std::uint32_t>(miniFat.size() + 1) : kEndOfChain);
        mini += *e.data;
        mini.resize(miniFat.size() * kMiniSectorSize, '\0');
    }
    const std::size_t dirSectors = sectorsFor((entries.size() + 1) * kDirEntrySize, kSector);
    const std::size_t miniFatSectors = sectorsFor(miniFat.size() * 4, kSector);
    const std::size_t miniSectors = sectorsFor(mini.size(), kSector);
    std::size_t dataSectors = dirSectors + miniFatSectors + miniSectors;
    for (const BuiltStream& e : entries)
        if (e.data->size() >= kMiniCutoff) dataSectors += sectorsFor(e.data->size(), kSector);
    // The FAT covers every sector, its own and the DIFAT's included.
    std::size_t fatSectors = 0, difatSectors = 0;
    for (;;) {
        const std::size_t fat = sectorsFor(dataSectors + fatSectors + difatSectors, kSector / 4);
        const std::size_t difat = fat > kHeaderDifatEntries ? sectorsFor(fat - kHeaderDifatEntries, kSector / 4 - 1) : 0;
        if (fat == fatSectors && difat == difatSectors) break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const std::size_t total = fatSectors + difatSectors + dataSectors;
    std::vector<std::uint32_t> fat(fatSectors * kSector / 4, kFreeSector);
    std::uint32_t next = 0;
    auto allocate = [&](std::size_t count, std::uint32_t mark) {
        const std::uint32_t first = count ? next : kEndOfChain;
        for (std::size_t i = 0; i < count; ++i, ++next) fat[next] = mark ? mark : (i + 1 < count ? next + 1 : kEndOfChain);
        return first;
    };
    const std::uint32_t fatStart = allocate(fatSectors, kFatSector);
    const std::uint32_t difatStart = allocate(difatSectors, kDifatSector);
    const std::uint32_t dirStart = allocate(dirSectors, 0);
    const std::uint32_t miniFatStart = allocate(miniFatSectors, 0);
    const std::uint32_t miniStart = allocate(miniSectors, 0);
    for (BuiltStream& e : entries)
        if (e.data->size() >= kMiniCutoff) e.start = allocate(sectorsFor(e.data->size(), kSector), 0);

    std::string out(kHeaderSize + total * kSector, '\0');
    std::memcpy(out.data(), kMagic.data(), kMagic.size());
    put16(out, 24, 0x3E);
    put16(out, 26, 3);
    put16(out, 28, 0xFFFE);
    put16(out, 30, 9);
    put16(out, 32, 6);
    put32(out, 44, static_cast<std::uint32_t>(fatSectors));
    put32(out, 48, dirStart);
    put32(out, 56, kMiniCutoff);
    put32(out, 60, miniFatSectors ? miniFatStart : kEndOfChain);
    put32(out, 64, static_cast<std::uint32_t>(miniFatSectors));
    put32(out, 68, difatSectors ? difatStart : kEndOfChain);
    put32(out, 72, static_cast<std::uint32_t>(difatSectors));
    auto sectorAt = [&](std::uint32_t sector) { return kHeaderSize + static_cast<std::size_t>(sector) * kSector; };
    for (std::size_t i = 0; i < kHeaderDifatEntries; ++i)
        put32(out, 76 + 4 * i, i < fatSectors ? fatStart + static_cast<std::uint32_t>(i) : kFreeSector);
    for (std::size_t d = 0; d < difatSectors; ++d) {
        const std::size_t at = sectorAt(difatStart + static_cast<std::uint32_t>(d));
        for (std::size_t i = 0; i < kSector / 4 - 1; ++i) {
            const std::size_t fatIndex = kHeaderDifatEntries + d * (kSector / 4 - 1) + i;
            put32(out, at + 4 * i, fatIndex < fatSectors ? fatStart + static_cast<std::uint32_t>(fatIndex) : kFreeSector);
        }
        put32(out, at + kSector - 4, d + 1 < difatSectors ? difatStart + static_cast<std::uint32_t>(d + 1) : kEndOfChain);
    }
    for (std::size_t i = 0; i < fat.size(); ++i) put32(out, sectorAt(fatStart) + 4 * i, fat[i]);
    for (std::size_t i = 0; i < miniFatSectors * kSector / 4; ++i)
        put32(out, sectorAt(miniFatStart) + 4 * i, i < miniFat.size() ? miniFat[i] : kFreeSector);
    if (!mini.empty()) std::memcpy(out.data() + sectorAt(miniStart), mini.data(), mini.size());
    for (const BuiltStream& e : entries)
        if (e.data->size() >= kMiniCutoff) std::memcpy(out.data() + sectorAt(e.start), e.data->data(), e.data->size());

    std::string dir(dirSectors * kSector, '\0');
    for (std::size_t i = 0; i < dirSectors * kSector / kDirEntrySize; ++i) {
        put32(dir, i * kDirEntrySize + 68, kFreeSector);
        put32(dir, i * kDirEntrySize + 72, kFreeSector);
        put32(dir, i * kDirEntrySize + 76, kFreeSector);
    }
    const std::uint32_t top = linkTree(entries, 0, entries.size());
    writeEntry(dir, 0, u"Root Entry", kTypeRoot, kFreeSector, kFreeSector, top, mini.empty() ? kEndOfChain : miniStart,
               static_cast<std::uint32_t>(mini.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BuiltStream& e = entries[i];
        writeEntry(dir, i + 1, e.name, kTypeStream, e.left, e.right, kFreeSector, e.data->empty() ? kEndOfChain : e.start,
                   static_cast<std::uint32_t>(e.data->size()));
    }
    std::memcpy(out.data() + sectorAt(dirStart), dir.data(), dir.size());
    return out;
}

}  // namespace sw::xlsx::crypto
