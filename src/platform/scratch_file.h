#pragma once
// A scratch file for data too large to keep in memory: it has no name anyone
// can open, and it is gone when closed or when the program ends.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace sw::platform {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using ScratchFile = std::unique_ptr<std::FILE, FileCloser>;

// Opened for reading and writing in the user's temporary folder; null when
// the system cannot give one.
ScratchFile openScratchFile();

// Reads `size` bytes at `offset` (beyond 2 GiB too); false when they cannot all be read.
// Writing on afterwards needs a seek to the end first.
bool readScratchAt(std::FILE* file, std::uint64_t offset, void* into, std::size_t size);

// Writes `size` bytes at the end of the file (beyond 2 GiB too), wherever a read
// left it; false when they cannot all be written.
bool appendScratch(std::FILE* file, const void* data, std::size_t size);

}  // namespace sw::platform
