#include <windows.h>
#include <bcrypt.h>

#include "platform/random.h"

namespace sw::platform {

std::optional<std::string> randomBytes(std::size_t count) {
    std::string out(count, '\0');
    const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(out.data()), static_cast<ULONG>(count),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (!BCRYPT_SUCCESS(status)) return std::nullopt;
    return out;
}

}  // namespace sw::platform
