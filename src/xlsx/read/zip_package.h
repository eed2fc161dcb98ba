#pragma once
// The zip container of a workbook: entries found by part name and read as
// inflating streams whose output is capped while it is produced.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xlsx/base/result.h"
#include "xlsx/read/byte_source.h"
#include "xlsx/read/read_limits.h"

struct zip_source;

namespace sw::xlsx {

class ZipPackage {
public:
    // Opens a package from a UTF-8 path. Containers that are not zip files get
    // an error that names what they are (encrypted workbook, .xls, ...).
    static Result<ZipPackage> openFile(const std::string& path, const ReadLimits& limits);
    // Opens a package held in memory; `bytes` must outlive the package.
    static Result<ZipPackage> openMemory(std::string_view bytes, const ReadLimits& limits);

    ZipPackage(ZipPackage&&) noexcept;
    ZipPackage& operator=(ZipPackage&&) noexcept;
    ~ZipPackage();

    // Part names are compared with ASCII letter case ignored; a leading '/' is allowed.
    bool contains(std::string_view partName) const;
    // An inflating stream over one part; error when it is missing or unreadable.
    Result<std::unique_ptr<ByteSource>> openPart(std::string_view partName) const;
    // The size a part declares once inflated; 0 when it is missing or declares none.
    std::uint64_t partSize(std::string_view partName) const;

private:
    struct Impl;
    explicit ZipPackage(std::unique_ptr<Impl> impl);
    // Takes ownership of `source` whatever the outcome.
    static Result<ZipPackage> openSource(zip_source* source, const std::string& where, const ReadLimits& limits);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sw::xlsx
