#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/scratch_file.h"

namespace sw::platform {

ScratchFile openScratchFile() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return nullptr;
    wchar_t name[MAX_PATH + 1];
    if (GetTempFileNameW(folder, L"sw", 0, name) == 0) return nullptr;
    // The system deletes the file when its last handle closes, also when the program is killed.
    HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "w+b");
    if (file == nullptr) _close(fd);
    return ScratchFile(file);
}

bool readScratchAt(std::FILE* file, std::uint64_t offset, void* into, std::size_t size) {
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0 && std::fread(into, 1, size, file) == size;
}

bool appendScratch(std::FILE* file, const void* data, std::size_t size) {
    return _fseeki64(file, 0, SEEK_END) == 0 && std::fwrite(data, 1, size, file) == size;
}

}  // namespace sw::platform
