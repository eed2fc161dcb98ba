#pragma once
// The compound file (the "OLE2" container) an encrypted workbook is stored in:
// a small file system of sectors, read from memory. Only what an encrypted
// package needs: the streams, found by name. Every sector number and size is
// checked against the file, and every chain is bounded, so a damaged or hostile
// file gives an error, never a crash or an endless loop.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/base/result.h"

namespace sw::xlsx::crypto {

class CompoundFile {
public:
    static Result<CompoundFile> parse(std::string_view bytes);

    bool hasStream(std::string_view name) const;
    // The stream's bytes; an error when it is missing or its sectors are damaged.
    Result<std::string> stream(std::string_view name) const;

    // A new file (version 3, 512-byte sectors) holding the given streams at the
    // top level, small ones in the mini stream as readers expect.
    static std::string build(const std::map<std::string, std::string>& streams);

private:
    struct Entry {
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };
    explicit CompoundFile(std::string_view bytes) : bytes_(bytes) {}
    Result<std::string> readChain(std::uint32_t start, std::uint64_t size) const;
    Result<std::string> readMiniChain(std::uint32_t start, std::uint64_t size) const;

    std::string_view bytes_;
    std::uint32_t sectorShift_ = 9;
    std::uint32_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::string miniStream_;
    std::map<std::string, Entry> streams_;  // UTF-8 name -> entry
};

}  // namespace sw::xlsx::crypto
