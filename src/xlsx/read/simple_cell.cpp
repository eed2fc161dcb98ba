#include "xlsx/read/simple_cell.h"

namespace sw::xlsx {
namespace {

// Byte classes, one table look-up each. NUL belongs to none of the classes
// that keep a scan going, so the NUL after the input stops every loop.
struct ByteClasses {
    bool blank[256] = {};
    bool name[256] = {};       // attribute names taken here: no prefix, nothing unusual
    bool valueStop[256] = {};  // ends a plain attribute value, or makes it not plain
    bool textStop[256] = {};   // ends plain text, or makes it not plain
    constexpr ByteClasses() {
        for (const unsigned char c : {' ', '\t', '\n', '\r'}) blank[c] = true;
        for (int c = 'a'; c <= 'z'; ++c) name[c] = name[c - 'a' + 'A'] = true;
        for (int c = '0'; c <= '9'; ++c) name[c] = true;
        for (const unsigned char c : {'_', '-', '.'}) name[c] = true;
        // Entities and blanks other than spaces would read differently once
        // decoded; '<' is an error.
        for (const unsigned char c : {'\0', '&', '<', '\t', '\n', '\r', '"', '\''}) valueStop[c] = true;
        for (const unsigned char c : {'\0', '&', '<', '\r'}) textStop[c] = true;
    }
};
constexpr ByteClasses kBytes;

bool is(const bool (&table)[256], char c) { return table[static_cast<unsigned char>(c)]; }

// Whether the 4 bytes at p are `tag` ("</v>", "</c>"). The NUL after the
// input never matches, so reading stops there.
bool fourBytes(const char* p, const char (&tag)[5]) {
    return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}

// Reads plain attributes from just after an element's name up to its '>' or
// "/>", handing each (name, value) to `take`; returns where the tag's end
// starts, or null when the tag is not plain or not complete.
template <class Take>
const char* scanAttributes(const char* p, Take&& take) {
    for (;;) {
        // Nearly every attribute of a cell is one of ` r="`, ` s="`, ` t="`.
        if (p[0] == ' ' && is(kBytes.name, p[1]) && p[2] == '=' && p[3] == '"') {
            const char* value = p + 4;
            const char* close = value;
            while (!is(kBytes.valueStop, *close)) ++close;
            if (*close != '"') return nullptr;
            take(std::string_view(p + 1, 1), std::string_view(value, static_cast<std::size_t>(close - value)));
            p = close + 1;
            continue;
        }
        if (*p == '>' || *p == '/') return p;
        if (!is(kBytes.blank, *p)) return nullptr;
        do ++p;
        while (is(kBytes.blank, *p));
        if (*p == '>' || *p == '/') return p;
        const char* name = p;
        while (is(kBytes.name, *p)) ++p;
        if (p == name || p[0] != '=' || (p[1] != '"' && p[1] != '\'')) return nullptr;
        const std::string_view attributeName(name, static_cast<std::size_t>(p - name));
        const char quote = p[1];
        p += 2;
        const char* value = p;
        while (!is(kBytes.valueStop, *p)) ++p;
        if (*p != quote) return nullptr;
        take(attributeName, std::string_view(value, static_cast<std::size_t>(p - value)));
        ++p;
    }
}

// Plain text up to the next '<'; null when it holds anything to decode or
// does not end within the input.
const char* scanPlainText(const char* p) {
    while (!is(kBytes.textStop, *p)) ++p;
    return *p == '<' ? p : nullptr;
}

// A whole <f> element from its '<'; returns the byte after it, or null.
const char* skipFormula(const char* p) {
    p = scanAttributes(p + 2, [](std::string_view, std::string_view) {});
    if (!p) return nullptr;
    if (*p == '/') return p[1] == '>' ? p + 2 : nullptr;
    p = scanPlainText(p + 1);
    return p && fourBytes(p, "</f>") ? p + 4 : nullptr;
}

}  // namespace

std::size_t scanSimpleCell(std::string_view input, SimpleCell& cell) {
    const char* const begin = input.data();
    if (begin[0] != '<' || begin[1] != 'c') return 0;
    cell = SimpleCell{};
    const char* p = scanAttributes(begin + 2, [&cell](std::string_view name, std::string_view value) {
        if (name.size() != 1) return;
        // The first of a repeated attribute counts, as with the tokenizer.
        if (name[0] == 'r' && !cell.ref.data()) cell.ref = value;
        else if (name[0] == 't' && !cell.type.data()) cell.type = value;
        else if (name[0] == 's' && !cell.style.data()) cell.style = value;
    });
    if (!p) return 0;
    if (*p == '/') return p[1] == '>' ? static_cast<std::size_t>(p + 2 - begin) : 0;
    ++p;
    for (;;) {
        while (is(kBytes.blank, *p)) ++p;
        if (*p != '<') return 0;
        if (p[1] == '/') return fourBytes(p, "</c>") ? static_cast<std::size_t>(p + 4 - begin) : 0;
        if (p[1] == 'v' && p[2] == '>') {
            if (cell.value.data()) return 0;
            const char* text = p + 3;
            p = scanPlainText(text);
            if (!p || !fourBytes(p, "</v>")) return 0;
            cell.value = std::string_view(text, static_cast<std::size_t>(p - text));
            p += 4;
        } else if (p[1] == 'f' && (is(kBytes.blank, p[2]) || p[2] == '>' || p[2] == '/')) {
            p = skipFormula(p);
            if (!p) return 0;
            cell.hasFormula = true;
        } else {
            return 0;
        }
    }
}

}  // namespace sw::xlsx
