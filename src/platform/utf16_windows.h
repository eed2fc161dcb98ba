#pragma once
// Windows only: UTF-8 and the UTF-16 of the system's wide functions. Invalid
// input becomes U+FFFD; nothing throws.

#include <string>
#include <string_view>

namespace sw::platform {

std::wstring wideFromUtf8(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

}  // namespace sw::platform
