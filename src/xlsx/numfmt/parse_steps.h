#pragma once
// The two steps of parsing one section: tokenizing its text, then working out
// its layout (which placeholders form which part of the number, what a comma
// means, whether an "m" is a month or a minute).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/numfmt/section.h"

namespace sw::xlsx::numfmt {

inline constexpr std::string_view kChineseAm = "\u4e0a\u5348";  // 上午
inline constexpr std::string_view kChinesePm = "\u4e0b\u5348";  // 下午

// Splits at ';' outside quotes, brackets and escapes. Returns false on an
// unterminated quote or bracket.
bool splitSections(std::string_view code, std::vector<std::string_view>& out);

// Fills the tokens, condition and locale flags of `sec`; false when the text
// cannot be parsed (an open quote or bracket, a malformed condition).
bool tokenizeSection(std::string_view text, Section& sec);

// Classifies a tokenized section and fills its layout.
void layoutSection(Section& sec);

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
inline std::size_t codePointLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

inline Token literalToken(std::string text) {
    Token t;
    t.text = std::move(text);
    return t;
}

inline bool isDateKind(TokenKind k) {
    return k >= TokenKind::Year && k <= TokenKind::ElapsedSecond && k != TokenKind::SubSecond;
}

}  // namespace sw::xlsx::numfmt
