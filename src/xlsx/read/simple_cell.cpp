#include "xlsx/read/simple_cell.h"

namespace sw::xlsx {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Attribute names taken here: no prefix, nothing unusual.
bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// Bytes after which an attribute value would not read as it stands: entities,
// blanks that normalise to spaces, and '<', which is an error.
struct ValueStops {
    bool stop[256] = {};
    constexpr ValueStops() {
        for (const unsigned char c : {'&', '<', '\t', '\n', '\r', '"', '\''}) stop[c] = true;
    }
};
constexpr ValueStops kValueStops;

// Reads plain attributes from just after an element's name up to its '>' or
// "/>", handing each (name, value) to `take`; returns where the tag's end
// starts, or null when the tag is not plain or not complete.
template <class Take>
const char* scanAttributes(const char* p, const char* end, Take&& take) {
    for (;;) {
        if (p == end) return nullptr;
        if (*p == '>' || *p == '/') return p;
        if (!isBlank(*p)) return nullptr;
        while (p < end && isBlank(*p)) ++p;
        if (p == end) return nullptr;
        if (*p == '>' || *p == '/') return p;
        const char* name = p;
        while (p < end && isNameByte(*p)) ++p;
        if (p == name || p == end || *p != '=') return nullptr;
        const std::string_view attributeName(name, static_cast<std::size_t>(p - name));
        if (++p == end || (*p != '"' && *p != '\'')) return nullptr;
        const char quote = *p++;
        const char* value = p;
        while (p < end && !kValueStops.stop[static_cast<unsigned char>(*p)]) ++p;
        if (p == end || *p != quote) return nullptr;
        take(attributeName, std::string_view(value, static_cast<std::size_t>(p - value)));
        ++p;
    }
}

// Text up to the next '<' that holds nothing to decode; null when there is
// none or it does not end within the input.
const char* scanPlainText(const char* p, const char* end) {
    for (; p < end; ++p) {
        if (*p == '<') return p;
        if (*p == '&' || *p == '\r') return nullptr;
    }
    return nullptr;
}

bool startsWith(const char* p, const char* end, std::string_view s) {
    return static_cast<std::size_t>(end - p) >= s.size() && std::string_view(p, s.size()) == s;
}

// A whole <f> element from its '<'; returns the byte after it, or null.
const char* skipFormula(const char* p, const char* end) {
    p = scanAttributes(p + 2, end, [](std::string_view, std::string_view) {});
    if (!p) return nullptr;
    if (*p == '/') return startsWith(p, end, "/>") ? p + 2 : nullptr;
    p = scanPlainText(p + 1, end);
    if (!p || !startsWith(p, end, "</f>")) return nullptr;
    return p + 4;
}

}  // namespace

std::size_t scanSimpleCell(std::string_view input, SimpleCell& cell) {
    const char* const begin = input.data();
    const char* const end = begin + input.size();
    if (input.size() < 4 || begin[0] != '<' || begin[1] != 'c') return 0;
    cell = SimpleCell{};
    const char* p = scanAttributes(begin + 2, end, [&cell](std::string_view name, std::string_view value) {
        if (name.size() != 1) return;
        // The first of a repeated attribute counts, as with the tokenizer.
        if (name[0] == 'r' && !cell.ref.data()) cell.ref = value;
        else if (name[0] == 't' && !cell.type.data()) cell.type = value;
        else if (name[0] == 's' && !cell.style.data()) cell.style = value;
    });
    if (!p) return 0;
    if (*p == '/') return startsWith(p, end, "/>") ? static_cast<std::size_t>(p + 2 - begin) : 0;
    ++p;
    for (;;) {
        while (p < end && isBlank(*p)) ++p;
        if (end - p < 4 || *p != '<') return 0;
        if (p[1] == '/') return p[2] == 'c' && p[3] == '>' ? static_cast<std::size_t>(p + 4 - begin) : 0;
        if (p[1] == 'v' && p[2] == '>') {
            if (cell.value.data()) return 0;
            const char* text = p + 3;
            p = scanPlainText(text, end);
            if (!p || !startsWith(p, end, "</v>")) return 0;
            cell.value = std::string_view(text, static_cast<std::size_t>(p - text));
            p += 4;
        } else if (p[1] == 'f' && (isBlank(p[2]) || p[2] == '>' || p[2] == '/')) {
            p = skipFormula(p, end);
            if (!p) return 0;
            cell.hasFormula = true;
        } else {
            return 0;
        }
    }
}

}  // namespace sw::xlsx
