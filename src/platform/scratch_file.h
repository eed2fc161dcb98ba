#pragma once
// A scratch file for data too large to keep in memory: it has no name anyone
// can open, and it is gone when closed or when the program ends.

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

}  // namespace sw::platform
