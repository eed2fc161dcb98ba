#include "xlsx/base/crc32.h"

#include <isa-l/crc.h>

namespace sw::xlsx {

std::uint32_t crc32(std::uint32_t crc, std::string_view bytes) {
    return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace sw::xlsx
