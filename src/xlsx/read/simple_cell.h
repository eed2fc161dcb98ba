#pragma once
// A shortcut past the tokenizer for the element that makes up nearly all of a
// worksheet: a <c> with plain attributes and at most a formula and a <v>, as
// `<c r="B7" s="3" t="s"><v>12</v></c>`. It reads the element straight from
// the tokenizer's buffer; anything it does not recognise as plain (prefixes,
// entities, inline strings, CDATA, an element cut off by the buffer's end)
// is left to the tokenizer, so both ways read every file the same.

#include <cstddef>
#include <string_view>

namespace sw::xlsx {

struct SimpleCell {
    std::string_view ref, type, style;  // null data() when the attribute is absent
    std::string_view value;             // text of <v>, null data() when there is none
    bool hasFormula = false;
};

// The length of the cell element at the start of `input` and its parts, or 0
// when there is no plain cell element there that ends within `input`. A NUL
// byte must follow the input (it ends every scan without a length check).
std::size_t scanSimpleCell(std::string_view input, SimpleCell& cell);

}  // namespace sw::xlsx
