// Layout of a tokenized section: its kind, which placeholders form the
// integer, fraction, numerator and denominator, what each comma means, and
// whether an "m" is a month or a minute.
#include <algorithm>

#include "xlsx/numfmt/parse_steps.h"

namespace sw::xlsx::numfmt {
namespace {

constexpr int kMaxSubSecondDigits = 3;
// Denominators are searched up to 9,999,999 however many placeholders a code has.
constexpr int kMaxDenominatorDigits = 7;

// --- layout of date and time sections ---

// An "m" or "mm" right after an hour or right before a second is a minute.
void resolveMinutes(Section& sec) {
    auto& tokens = sec.tokens;
    TokenKind lastDate = TokenKind::Literal;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind == TokenKind::Month && t.width <= 2) {
            auto next = std::find_if(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens.end(),
                                     [](const Token& x) { return isDateKind(x.kind); });
            const bool afterHour = lastDate == TokenKind::Hour || lastDate == TokenKind::ElapsedHour;
            const bool beforeSecond = next != tokens.end() &&
                                      (next->kind == TokenKind::Second || next->kind == TokenKind::ElapsedSecond);
            if (afterHour || beforeSecond) t.kind = TokenKind::Minute;
        }
        if (t.kind == TokenKind::AmPm) {
            sec.twelveHour = true;
            if (sec.chineseLocale && t.text == "AM") {
                t.text.assign(kChineseAm);
                t.pmText.assign(kChinesePm);
            }
        }
        if (isDateKind(t.kind)) lastDate = t.kind;
    }
}

// Sub-second digits are a point right after seconds followed by zeros; other
// number syntax has no meaning among dates and is shown as written.
void resolveSubSecondsAndLiterals(Section& sec) {
    auto& tokens = sec.tokens;
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        const bool afterSecond = !out.empty() && (out.back().kind == TokenKind::Second ||
                                                  out.back().kind == TokenKind::ElapsedSecond);
        if (t.kind == TokenKind::Point && afterSecond && i + 1 < tokens.size() &&
            tokens[i + 1].kind == TokenKind::Digit && tokens[i + 1].placeholder == '0') {
            int n = 0;
            while (i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Digit &&
                   tokens[i + 1].placeholder == '0') {
                ++n;
                ++i;
            }
            Token sub;
            sub.kind = TokenKind::SubSecond;
            sub.width = std::min(n, kMaxSubSecondDigits);
            sec.subSecondDigits = std::max(sec.subSecondDigits, sub.width);
            out.push_back(std::move(sub));
            continue;
        }
        switch (t.kind) {
            case TokenKind::Digit: t = literalToken(std::string(1, t.placeholder)); break;
            case TokenKind::Point: t = literalToken("."); break;
            case TokenKind::Comma: t = literalToken(","); break;
            case TokenKind::Percent: t = literalToken("%"); break;
            case TokenKind::Exponent: t = literalToken(t.signAlways ? "E+" : "E-"); break;
            case TokenKind::Slash:
                t = literalToken(t.fixedDenominator ? "/" + std::to_string(t.fixedDenominator) : "/");
                break;
            default: break;
        }
        if (t.kind == TokenKind::Literal && !out.empty() && out.back().kind == TokenKind::Literal) {
            out.back().text += t.text;
        } else {
            out.push_back(std::move(t));
        }
    }
    tokens = std::move(out);
}

void layoutDateTime(Section& sec) {
    resolveMinutes(sec);
    resolveSubSecondsAndLiterals(sec);
}

// --- layout of number sections ---

bool isDigit(const Token& t) { return t.kind == TokenKind::Digit; }

// Commas between integer placeholders group thousands; commas right after the
// last placeholder of a part divide by 1000 each; any other comma is text.
void resolveCommas(Section& sec, std::size_t end) {
    auto& tokens = sec.tokens;
    for (std::size_t i = 0; i < end; ++i) {
        if (tokens[i].kind != TokenKind::Comma) continue;
        std::size_t first = i;
        std::size_t last = i;
        while (last + 1 < end && tokens[last + 1].kind == TokenKind::Comma) ++last;
        const bool afterDigit = first > 0 && isDigit(tokens[first - 1]);
        const bool beforeDigit = last + 1 < end && isDigit(tokens[last + 1]);
        const bool inInteger = afterDigit && tokens[first - 1].group == DigitGroup::Integer;
        for (std::size_t k = first; k <= last; ++k) {
            if (afterDigit && beforeDigit && inInteger) {
                sec.grouping = true;
                tokens[k].kind = TokenKind::Literal;  // emptied below
            } else if (afterDigit && !beforeDigit) {
                sec.powerOfTen -= 3;
                tokens[k].kind = TokenKind::Literal;
            } else {
                tokens[k].kind = TokenKind::Literal;
                tokens[k].text = ",";
            }
        }
        i = last;
    }
}

void numberDigitGroups(Section& sec, std::size_t end) {
    bool afterPoint = false;
    for (std::size_t i = 0; i < end; ++i) {
        Token& t = sec.tokens[i];
        if (t.kind == TokenKind::Point) {
            if (afterPoint) t = literalToken(".");
            afterPoint = true;
        } else if (t.kind == TokenKind::Digit) {
            if (afterPoint) {
                t.group = DigitGroup::Fraction;
                t.index = sec.fractionDigits++;
            } else {
                t.group = DigitGroup::Integer;
                t.index = sec.integerDigits++;
            }
        }
    }
}

void layoutScientific(Section& sec, std::size_t exponentAt) {
    auto& tokens = sec.tokens;
    int exponentDigits = 0;
    std::vector<Token> kept(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(exponentAt) + 1);
    for (std::size_t i = exponentAt + 1; i < tokens.size(); ++i) {
        if (isDigit(tokens[i])) {
            ++exponentDigits;
        } else {
            kept.push_back(std::move(tokens[i]));
        }
    }
    kept[exponentAt].width = std::max(exponentDigits, 1);
    tokens = std::move(kept);
    numberDigitGroups(sec, exponentAt);
    resolveCommas(sec, exponentAt);
    bool anyHash = false;
    for (std::size_t i = 0; i < exponentAt; ++i) {
        if (isDigit(tokens[i]) && tokens[i].group == DigitGroup::Integer && tokens[i].placeholder == '#') anyHash = true;
    }
    sec.engineering = anyHash && sec.integerDigits >= 2;
}

void layoutFraction(Section& sec, std::size_t slashAt) {
    auto& tokens = sec.tokens;
    sec.fixedDenominator = tokens[slashAt].fixedDenominator;
    // Numerator: the placeholders just before the bar, literals allowed in between.
    std::size_t k = slashAt;
    while (k > 0 && tokens[k - 1].kind == TokenKind::Literal) --k;
    std::size_t numEnd = k;
    while (k > 0 && isDigit(tokens[k - 1])) --k;
    const std::size_t numBegin = k;
    for (std::size_t i = numBegin; i < numEnd; ++i) {
        tokens[i].group = DigitGroup::Numerator;
        tokens[i].index = sec.numeratorDigits++;
        if (tokens[i].placeholder == '0') sec.numeratorShowsZero = true;
    }
    std::size_t wholeEnd = 0;
    for (std::size_t i = 0; i < numBegin; ++i) {
        Token& t = tokens[i];
        if (t.kind == TokenKind::Point) t = literalToken(".");
        if (isDigit(t)) {
            t.group = DigitGroup::Integer;
            t.index = sec.integerDigits++;
            wholeEnd = i + 1;
        }
    }
    sec.hasWholePart = sec.integerDigits > 0;
    std::size_t end = slashAt + 1;
    for (std::size_t i = slashAt + 1; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (isDigit(t)) {
            if (sec.fixedDenominator) {
                t = literalToken(std::string(1, t.placeholder));
                continue;
            }
            t.group = DigitGroup::Denominator;
            t.index = sec.denominatorDigits++;
            sec.denominatorPlaceholders.push_back(t.placeholder);
            end = i + 1;
        } else if (t.kind == TokenKind::Point) {
            t = literalToken(".");
        }
    }
    sec.maxDenominator = 9;
    for (int i = 1; i < std::min(sec.denominatorDigits, kMaxDenominatorDigits); ++i) {
        sec.maxDenominator = sec.maxDenominator * 10 + 9;
    }
    sec.fractionBegin = sec.hasWholePart ? wholeEnd : numBegin;
    sec.fractionEnd = end;
    resolveCommas(sec, numBegin);
}

void layoutKind(Section& sec) {
    auto& tokens = sec.tokens;
    const bool hasDate = std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return isDateKind(t.kind); });
    if (hasDate) {
        sec.kind = SectionKind::DateTime;
        layoutDateTime(sec);
        return;
    }
    const bool hasDigit = std::any_of(tokens.begin(), tokens.end(), isDigit);
    const bool hasText = std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == TokenKind::Text; });
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::Percent) sec.powerOfTen += 2;
    }
    if (!hasDigit && hasText) {
        sec.kind = SectionKind::Text;
        return;
    }
    auto firstDigit = std::find_if(tokens.begin(), tokens.end(), isDigit);
    auto exponent = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == TokenKind::Exponent; });
    auto slash = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.kind == TokenKind::Slash; });
    if (exponent != tokens.end() && firstDigit < exponent) {
        sec.kind = SectionKind::Scientific;
        layoutScientific(sec, static_cast<std::size_t>(exponent - tokens.begin()));
        return;
    }
    const bool slashHasDenominator =
        slash != tokens.end() && (slash->fixedDenominator > 0 || std::any_of(slash + 1, tokens.end(), isDigit));
    if (slashHasDenominator && firstDigit < slash) {
        sec.kind = SectionKind::Fraction;
        layoutFraction(sec, static_cast<std::size_t>(slash - tokens.begin()));
        return;
    }
    sec.kind = SectionKind::Number;
    numberDigitGroups(sec, tokens.size());
    resolveCommas(sec, tokens.size());
}

// Unresolved number syntax left in a number section is shown as written.
void settleLeftovers(Section& sec) {
    for (Token& t : sec.tokens) {
        if (t.kind == TokenKind::Exponent) {
            if (sec.kind != SectionKind::Scientific) t = literalToken(t.signAlways ? "E+" : "E-");
        } else if (t.kind == TokenKind::Slash) {
            if (sec.kind != SectionKind::Fraction) {
                t = literalToken(t.fixedDenominator ? "/" + std::to_string(t.fixedDenominator) : "/");
            }
        }
    }
}

}  // namespace

void layoutSection(Section& sec) {
    layoutKind(sec);
    settleLeftovers(sec);
    // Numerals of numbers are set after rendering, over the whole text: the
    // literal digits are kept apart from the number's own. Date parts are
    // set one by one and need no such care.
    if (sec.numerals.form != NumeralForm::None && sec.kind != SectionKind::DateTime) {
        for (Token& t : sec.tokens) {
            if (t.kind == TokenKind::Literal) maskLiteralDigits(t.text);
        }
    }
}

}  // namespace sw::xlsx::numfmt
