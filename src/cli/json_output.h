#pragma once
// JSON output of the reading commands: strings escaped per RFC 8259, with
// non-ASCII text passed through as UTF-8.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sw::cli {

inline void writeJsonString(std::ostream& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string buffer;
    buffer.reserve(text.size() + 2);
    buffer += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': buffer += "\\\""; break;
        case '\\': buffer += "\\\\"; break;
        case '\n': buffer += "\\n"; break;
        case '\r': buffer += "\\r"; break;
        case '\t': buffer += "\\t"; break;
        case '\b': buffer += "\\b"; break;
        case '\f': buffer += "\\f"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                buffer += "\\u00";
                buffer += kHex[byte >> 4];
                buffer += kHex[byte & 0xF];
            } else {
                buffer += c;
            }
        }
    }
    buffer += '"';
    out << buffer;
}

// Any range of texts (a list of names, a row of a text grid).
template <class Texts>
void writeJsonStringArray(std::ostream& out, const Texts& items) {
    out << '[';
    bool first = true;
    for (const auto& item : items) {
        if (!first) out << ',';
        writeJsonString(out, item);
        first = false;
    }
    out << ']';
}

}  // namespace sw::cli
