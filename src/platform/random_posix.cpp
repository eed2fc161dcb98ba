#include <sys/random.h>

#include <cerrno>

#include "platform/random.h"

namespace sw::platform {

std::optional<std::string> randomBytes(std::size_t count) {
    std::string out(count, '\0');
    for (std::size_t done = 0; done < count;) {
        const ssize_t got = getrandom(out.data() + done, count - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        done += static_cast<std::size_t>(got);
    }
    return out;
}

}  // namespace sw::platform
