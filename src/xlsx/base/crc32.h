#pragma once
// The CRC-32 a zip entry carries, computed with ISA-L's carry-less multiply
// code (several times faster than a table walk on the parts we write and read).

#include <cstdint>
#include <string_view>

namespace sw::xlsx {

// The checksum of `bytes` continued from `crc` (0 to start): crc32(crc32(0, a), b) == crc32(0, a + b).
std::uint32_t crc32(std::uint32_t crc, std::string_view bytes);

}  // namespace sw::xlsx
