// Chinese numerals: digits of rendered texts rewritten as 一二三, 壹贰叁 or １２３.
#include "xlsx/numfmt/numerals.h"

#include <array>
#include <string>

namespace sw::xlsx::numfmt {
namespace {

struct NumeralTable {
    std::array<std::string_view, 10> digits;
    std::array<std::string_view, 4> units;   // ones, tens, hundreds, thousands
    std::array<std::string_view, 5> groups;  // 1, 10^4, 10^8, 10^12, 10^16
};

// The zero of the lower-case numerals is U+25CB (○), the character
// spreadsheets write for it, not U+3007 (〇).
constexpr NumeralTable kLowerSimplified = {
    {"\u25cb", "\u4e00", "\u4e8c", "\u4e09", "\u56db", "\u4e94", "\u516d", "\u4e03", "\u516b", "\u4e5d"},
    {"", "\u5341", "\u767e", "\u5343"},             // 十 百 千
    {"", "\u4e07", "\u4ebf", "\u5146", "\u4eac"}};  // 万 亿 兆 京
constexpr NumeralTable kLowerTraditional = {
    kLowerSimplified.digits, kLowerSimplified.units,
    {"", "\u842c", "\u5104", "\u5146", "\u4eac"}};  // 萬 億 兆 京
constexpr NumeralTable kUpperSimplified = {
    // 零 壹 贰 叁 肆 伍 陆 柒 捌 玖
    {"\u96f6", "\u58f9", "\u8d30", "\u53c1", "\u8086", "\u4f0d", "\u9646", "\u67d2", "\u634c", "\u7396"},
    {"", "\u62fe", "\u4f70", "\u4edf"},  // 拾 佰 仟
    kLowerSimplified.groups};
constexpr NumeralTable kUpperTraditional = {
    // 零 壹 貳 參 肆 伍 陸 柒 捌 玖
    {"\u96f6", "\u58f9", "\u8cb3", "\u53c3", "\u8086", "\u4f0d", "\u9678", "\u67d2", "\u634c", "\u7396"},
    kUpperSimplified.units, kLowerTraditional.groups};
constexpr NumeralTable kFullWidth = {
    {"\uff10", "\uff11", "\uff12", "\uff13", "\uff14", "\uff15", "\uff16", "\uff17", "\uff18", "\uff19"},
    {},
    {}};

const NumeralTable& tableOf(Numerals n) {
    switch (n.form) {
        case NumeralForm::Upper: return n.traditional ? kUpperTraditional : kUpperSimplified;
        case NumeralForm::FullWidth: return kFullWidth;
        default: return n.traditional ? kLowerTraditional : kLowerSimplified;
    }
}

// Literal characters stand in for themselves as bytes 0x0E..0x19, which no
// format code read from a workbook can hold.
constexpr char kMaskedZero = 0x0E;
constexpr char kMaskedPoint = 0x18;
constexpr char kMaskedComma = 0x19;

char unmasked(char c) {
    if (c == kMaskedPoint) return '.';
    if (c == kMaskedComma) return ',';
    return static_cast<char>('0' + (c - kMaskedZero));
}

bool isMasked(char c) { return c >= kMaskedZero && c <= kMaskedComma; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t kMaxCountedDigits = 4 * 5;  // up to 京; longer runs go digit by digit

}  // namespace

void maskLiteralDigits(std::string& text) {
    for (char& c : text) {
        if (isDigit(c)) c = static_cast<char>(kMaskedZero + (c - '0'));
        else if (c == '.') c = kMaskedPoint;
        else if (c == ',') c = kMaskedComma;
    }
}

void appendNumeralDigits(std::string_view digits, Numerals numerals, TextBuffer& out) {
    const NumeralTable& table = tableOf(numerals);
    for (char c : digits) {
        if (isDigit(c)) out += table.digits[static_cast<std::size_t>(c - '0')];
        else out.push_back(c);
    }
}

void appendNumeralNumber(std::string_view digits, Numerals numerals, bool datePart, TextBuffer& out) {
    if (numerals.form == NumeralForm::FullWidth) {
        appendNumeralDigits(digits, numerals, out);
        return;
    }
    const NumeralTable& table = tableOf(numerals);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() > kMaxCountedDigits || digits == "0") {
        appendNumeralDigits(digits, numerals, out);
        return;
    }
    bool zeroPending = false;
    bool groupHasDigit = false;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t place = n - 1 - i;
        const std::size_t unit = place % 4;
        const int d = digits[i] - '0';
        if (d == 0) {
            zeroPending = true;
        } else {
            if (zeroPending) out += table.digits[0];
            zeroPending = false;
            const bool tenAlone = datePart && i == 0 && d == 1 && place == 1;  // 十五日, not 一十五日
            if (!tenAlone) out += table.digits[static_cast<std::size_t>(d)];
            out += table.units[unit];
            groupHasDigit = true;
        }
        if (unit == 0) {
            if (groupHasDigit) out += table.groups[place / 4];
            groupHasDigit = false;
        }
    }
}

void appendNumeralText(std::string_view text, Numerals numerals, TextBuffer& out) {
    std::string run;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!isDigit(c)) {
            out.push_back(isMasked(c) ? unmasked(c) : c);
            ++i;
            continue;
        }
        const bool afterPoint = i > 0 && text[i - 1] == '.';
        run.clear();
        while (i < text.size()) {
            if (isDigit(text[i])) {
                run.push_back(text[i++]);
            } else if (!afterPoint && text[i] == ',' && i + 1 < text.size() && isDigit(text[i + 1])) {
                ++i;  // a thousands separator inside the whole number
            } else {
                break;
            }
        }
        if (afterPoint) appendNumeralDigits(run, numerals, out);
        else appendNumeralNumber(run, numerals, false, out);
    }
}

}  // namespace sw::xlsx::numfmt
