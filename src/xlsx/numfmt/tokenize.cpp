// Tokenizing one section of a format code.
#include <algorithm>
#include <charconv>
#include <cstdint>

#include "xlsx/numfmt/parse_steps.h"

namespace sw::xlsx::numfmt {
namespace {

constexpr std::string_view kChineseAmPm = "\u4e0a\u5348/\u4e0b\u5348";
constexpr unsigned kJapanese = 0x411;
constexpr unsigned kKorean = 0x412;
constexpr unsigned kChineseFamily = 0x004;  // primary language of 0x804, 0x404, 0xC04, ...

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithIgnoreCase(std::string_view s, std::size_t pos, std::string_view word) {
    if (s.size() - pos < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lower(s[pos + i]) != word[i]) return false;
    }
    return true;
}

bool containsIgnoreCase(std::string_view s, std::string_view word) {
    for (std::size_t i = 0; i + word.size() <= s.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k) same = lower(s[i + k]) == lower(word[k]);
        if (same) return true;
    }
    return false;
}

// "ja", "ja-JP", "JA-jp": the name's language part, letter case ignored.
bool startsWithLanguage(std::string_view tag, std::string_view language) {
    return startsWithIgnoreCase(tag, 0, language) && (tag.size() == language.size() || tag[language.size()] == '-');
}

// What the locale part of a [$text-locale] tag names.
enum class LocaleTag : std::uint8_t { None, System, Japanese, Korean, Simplified, Traditional, Other };

// A hexadecimal id (804, 0404, F800; only the low 16 bits, the language,
// count) or a name (zh-CN, zh-Hant-TW, ja-JP).
LocaleTag classifyLocale(std::string_view tag) {
    unsigned long id = 0;
    const auto res = std::from_chars(tag.data(), tag.data() + tag.size(), id, 16);
    if (res.ec == std::errc()) {
        const unsigned language = static_cast<unsigned>(id & 0xFFFF);
        if (language == 0xF800 || language == 0xF400) return LocaleTag::System;
        if (language == kJapanese) return LocaleTag::Japanese;
        if (language == kKorean) return LocaleTag::Korean;
        if ((language & 0x3FF) != kChineseFamily) return LocaleTag::Other;
        const bool traditional = language == 0x0404 || language == 0x0C04 || language == 0x1404 || language == 0x7C04;
        return traditional ? LocaleTag::Traditional : LocaleTag::Simplified;
    }
    if (tag.size() >= 2 && lower(tag[0]) == 'z' && lower(tag[1]) == 'h' && (tag.size() == 2 || tag[2] == '-')) {
        const bool traditional = containsIgnoreCase(tag, "-tw") || containsIgnoreCase(tag, "-hk") ||
                                 containsIgnoreCase(tag, "-mo") || containsIgnoreCase(tag, "-hant");
        return traditional ? LocaleTag::Traditional : LocaleTag::Simplified;
    }
    if (startsWithIgnoreCase(tag, 0, "ja")) return LocaleTag::Japanese;
    if (startsWithLanguage(tag, "ko")) return LocaleTag::Korean;
    if (containsIgnoreCase(tag, "x-sys")) return LocaleTag::System;
    return LocaleTag::Other;
}

DateNames dateNamesOf(LocaleTag tag) {
    switch (tag) {
        case LocaleTag::Simplified: return DateNames::Simplified;
        case LocaleTag::Traditional: return DateNames::Traditional;
        case LocaleTag::Japanese: return DateNames::Japanese;
        case LocaleTag::Korean: return DateNames::Korean;
        default: return DateNames::English;
    }
}

// [DBNum1] to [DBNum3]: the numeral form; 0 for any other tag.
int dbNumOf(std::string_view body) {
    if (body.size() != 6 || !startsWithIgnoreCase(body, 0, "dbnum")) return 0;
    const char n = body[5];
    return (n >= '1' && n <= '3') ? n - '0' : 0;
}

class Tokenizer {
public:
    Tokenizer(std::string_view text, Section& section) : s_(text), section_(section) {}

    bool run() {
        while (pos_ < s_.size()) {
            if (!step()) return false;
        }
        resolveNumerals();
        return true;
    }

private:
    std::string_view s_;
    Section& section_;
    std::size_t pos_ = 0;
    int dbNum_ = 0;
    LocaleTag locale_ = LocaleTag::None;

    // Chinese numerals need a Chinese locale: one in the section, or none,
    // which leaves the system's locale, taken to be Chinese (a Chinese
    // spreadsheet saves its own [DBNum1] codes without a tag). Under other
    // locales the digits stay 0-9.
    void resolveNumerals() {
        if (dbNum_ == 0) return;
        const bool untagged = locale_ == LocaleTag::None || locale_ == LocaleTag::System;
        if (!untagged && locale_ != LocaleTag::Simplified && locale_ != LocaleTag::Traditional) return;
        section_.numerals.form = dbNum_ == 1 ? NumeralForm::Lower : dbNum_ == 2 ? NumeralForm::Upper : NumeralForm::FullWidth;
        section_.numerals.traditional = locale_ == LocaleTag::Traditional;
        section_.chineseLocale = true;
    }

    void literal(std::string_view text) {
        auto& tokens = section_.tokens;
        if (!tokens.empty() && tokens.back().kind == TokenKind::Literal) {
            tokens.back().text.append(text);
        } else {
            Token t;
            t.text.assign(text);
            tokens.push_back(std::move(t));
        }
    }

    Token& add(TokenKind kind) {
        Token t;
        t.kind = kind;
        section_.tokens.push_back(std::move(t));
        return section_.tokens.back();
    }

    std::string_view nextCodePoint(std::size_t at) const {
        if (at >= s_.size()) return {};
        const std::size_t len = std::min(codePointLength(static_cast<unsigned char>(s_[at])), s_.size() - at);
        return s_.substr(at, len);
    }

    int runLength(char letter) const {
        std::size_t end = pos_;
        while (end < s_.size() && lower(s_[end]) == letter) ++end;
        return static_cast<int>(end - pos_);
    }

    void datePart(TokenKind kind, char letter) {
        const int n = runLength(letter);
        add(kind).width = n;
        pos_ += static_cast<std::size_t>(n);
    }

    bool step() {
        const char c = s_[pos_];
        switch (lower(c)) {
            case '"': {
                const std::size_t close = s_.find('"', pos_ + 1);
                if (close == std::string_view::npos) return false;
                literal(s_.substr(pos_ + 1, close - pos_ - 1));
                pos_ = close + 1;
                return true;
            }
            case '\\': {
                const auto cp = nextCodePoint(pos_ + 1);
                literal(cp);
                pos_ += 1 + cp.size();
                return true;
            }
            case '_':  // a space as wide as the next character
                literal(" ");
                pos_ += 1 + nextCodePoint(pos_ + 1).size();
                return true;
            case '*':  // fill with the next character: nothing in a stored text
                pos_ += 1 + nextCodePoint(pos_ + 1).size();
                return true;
            case '[':
                return bracket();
            case '0': case '#': case '?':
                add(TokenKind::Digit).placeholder = c;
                ++pos_;
                return true;
            case '.': add(TokenKind::Point); ++pos_; return true;
            case ',': add(TokenKind::Comma); ++pos_; return true;
            case '%': add(TokenKind::Percent); ++pos_; return true;
            case '@': add(TokenKind::Text); ++pos_; return true;
            case '/': slash(); return true;
            case 'e': exponentOrYear(); return true;
            case 'g':
                if (startsWithIgnoreCase(s_, pos_, "general")) {
                    add(TokenKind::General);
                    pos_ += 7;
                } else {
                    section_.japaneseEra = true;
                    datePart(TokenKind::Era, 'g');
                }
                return true;
            case 'y': datePart(TokenKind::Year, 'y'); return true;
            case 'm': datePart(TokenKind::Month, 'm'); return true;
            case 'd': datePart(TokenKind::Day, 'd'); return true;
            case 'h': datePart(TokenKind::Hour, 'h'); return true;
            case 's': datePart(TokenKind::Second, 's'); return true;
            case 'a': amPmOrLiteral(); return true;
            default: {
                if (s_.substr(pos_).starts_with(kChineseAmPm)) {
                    amPm(kChineseAm, kChinesePm, kChineseAmPm.size());
                    return true;
                }
                const auto cp = nextCodePoint(pos_);
                literal(cp);
                pos_ += cp.size();
                return true;
            }
        }
    }

    void slash() {
        Token& t = add(TokenKind::Slash);
        ++pos_;
        // A written denominator ("# ??/16") is a number, not placeholders.
        if (pos_ < s_.size() && s_[pos_] >= '1' && s_[pos_] <= '9') {
            int value = 0;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
                if (value < 100000000) value = value * 10 + (s_[pos_] - '0');
                ++pos_;
            }
            t.fixedDenominator = value;
        }
    }

    void exponentOrYear() {
        if (pos_ + 1 < s_.size() && (s_[pos_ + 1] == '+' || s_[pos_ + 1] == '-')) {
            add(TokenKind::Exponent).signAlways = s_[pos_ + 1] == '+';
            pos_ += 2;
        } else if (s_[pos_] == 'e') {
            datePart(TokenKind::EraYear, 'e');
        } else {
            literal(s_.substr(pos_++, 1));
        }
    }

    void amPm(std::string_view am, std::string_view pm, std::size_t length) {
        Token& t = add(TokenKind::AmPm);
        t.text.assign(am);
        t.pmText.assign(pm);
        pos_ += length;
    }

    void amPmOrLiteral() {
        if (startsWithIgnoreCase(s_, pos_, "am/pm")) {
            amPm("AM", "PM", 5);
        } else if (startsWithIgnoreCase(s_, pos_, "a/p")) {
            amPm(s_.substr(pos_, 1), s_.substr(pos_ + 2, 1), 3);  // letters as written
        } else if (runLength('a') >= 3) {
            datePart(TokenKind::WeekdayCn, 'a');
        } else {
            literal(s_.substr(pos_++, 1));
        }
    }

    bool bracket() {
        const std::size_t close = s_.find(']', pos_);
        if (close == std::string_view::npos) return false;
        const std::string_view body = s_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        if (body.empty()) return true;
        const char first = body.front();
        if (first == '<' || first == '>' || first == '=') return condition(body);
        if (first == '$') {
            // [$text-locale]: the text is shown, the locale only tunes the display.
            const std::string_view rest = body.substr(1);
            const std::size_t dash = rest.find('-');
            literal(rest.substr(0, dash));
            if (dash != std::string_view::npos) {
                locale_ = classifyLocale(rest.substr(dash + 1));
                if (locale_ == LocaleTag::Japanese) section_.japaneseEra = true;
                if (locale_ == LocaleTag::Simplified || locale_ == LocaleTag::Traditional) section_.chineseLocale = true;
                section_.dateNames = dateNamesOf(locale_);
            }
            return true;
        }
        if (const int n = dbNumOf(body)) {
            dbNum_ = n;
            return true;
        }
        const char letter = lower(first);
        const bool elapsed = (letter == 'h' || letter == 'm' || letter == 's') &&
                             std::all_of(body.begin(), body.end(), [&](char ch) { return lower(ch) == letter; });
        if (elapsed) {
            const TokenKind kind = letter == 'h'   ? TokenKind::ElapsedHour
                                   : letter == 'm' ? TokenKind::ElapsedMinute
                                                   : TokenKind::ElapsedSecond;
            add(kind).width = static_cast<int>(body.size());
        }
        return true;  // colours and other tags change nothing in the text
    }

    bool condition(std::string_view body) {
        Compare op = Compare::None;
        std::size_t len = 1;
        if (body.starts_with("<=")) op = Compare::LessEqual, len = 2;
        else if (body.starts_with(">=")) op = Compare::GreaterEqual, len = 2;
        else if (body.starts_with("<>")) op = Compare::NotEqual, len = 2;
        else if (body[0] == '<') op = Compare::Less;
        else if (body[0] == '>') op = Compare::Greater;
        else op = Compare::Equal;
        std::string_view number = body.substr(len);
        while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
        double limit = 0;
        const auto res = std::from_chars(number.data(), number.data() + number.size(), limit);
        if (res.ec != std::errc() || res.ptr != number.data() + number.size()) return false;
        section_.condition = Condition{op, limit};
        return true;
    }
};

}  // namespace

bool tokenizeSection(std::string_view text, Section& sec) { return Tokenizer(text, sec).run(); }

}  // namespace sw::xlsx::numfmt
