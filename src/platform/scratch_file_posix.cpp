#include <cstdlib>
#include <string>

#include <sys/types.h>
#include <unistd.h>

#include "platform/scratch_file.h"

namespace sw::platform {

ScratchFile openScratchFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = folder != nullptr && *folder != '\0' ? folder : "/tmp";
    pattern += "/sheetwise-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return nullptr;
    // Unlinked at once: the folder never shows it, and the system frees it whatever happens next.
    unlink(pattern.c_str());
    std::FILE* file = fdopen(fd, "w+b");
    if (file == nullptr) close(fd);
    return ScratchFile(file);
}

bool readScratchAt(std::FILE* file, std::uint64_t offset, void* into, std::size_t size) {
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(into, 1, size, file) == size;
}

bool appendScratch(std::FILE* file, const void* data, std::size_t size) {
    return fseeko(file, 0, SEEK_END) == 0 && std::fwrite(data, 1, size, file) == size;
}

}  // namespace sw::platform
