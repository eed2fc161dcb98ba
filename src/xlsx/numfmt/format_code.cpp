// FormatCode: picks the section that applies to a number and renders it.
#include <cmath>

#include "xlsx/numfmt/numfmt.h"
#include "xlsx/numfmt/parse_steps.h"
#include "xlsx/numfmt/render.h"
#include "xlsx/numfmt/section.h"

namespace sw::xlsx {

using numfmt::Condition;
using numfmt::Section;
using numfmt::SectionKind;

struct FormatCode::Impl {
    numfmt::ParsedCode code;
    bool general = true;
    bool textSection = false;
};

namespace {

struct Choice {
    const Section* section = nullptr;  // none: no section takes the number
    bool showSign = true;
};

// Sections that take numbers: a fourth section, or a last section of text
// only, is for text cells.
std::size_t numberSectionCount(const std::vector<Section>& sections) {
    std::size_t n = sections.size();
    if (n == 4) return 3;
    if (n >= 2 && sections[n - 1].kind == SectionKind::Text) return n - 1;
    return n;
}

// Without conditions: positive; negative (its own text replaces the sign); zero.
Choice chooseBySign(const std::vector<Section>& s, std::size_t n, double v) {
    if (n == 1 || v > 0 || (v == 0 && n == 2)) return {&s[0], true};
    if (v < 0) return {&s[1], false};
    return {&s[2], true};
}

// With conditions the first section whose condition holds wins; the second
// section without a condition stands for "< 0" in a code of three and for
// "everything else" in a code of two, and a third section takes the rest. A
// section that can only hold negative numbers shows them without a sign.
Choice chooseByCondition(const std::vector<Section>& s, std::size_t n, double v) {
    const Condition& c1 = s[0].condition;
    const Condition c2 = n >= 2 ? s[1].condition : Condition{};
    if (c1.present() && c1.holds(v)) return {&s[0], !c1.admitsOnlyNegatives()};
    if (n == 1) return {};
    if (c2.present()) {
        if (c2.holds(v)) return {&s[1], !c2.admitsOnlyNegatives()};
        if (n >= 3) return {&s[2], !(c1.rejectsOnlyNonPositives() || c2.rejectsOnlyNonPositives())};
        if (!c1.present()) return {&s[0], true};
        return {};
    }
    if (n == 2) return {&s[1], !c1.rejectsOnlyNonPositives()};
    if (v < 0) return {&s[1], false};
    return {&s[2], true};
}

Choice choose(const std::vector<Section>& sections, double v) {
    const std::size_t n = numberSectionCount(sections);
    if (n == 1 && sections[0].kind == SectionKind::Text) return {};
    const bool conditional = sections[0].condition.present() || (n >= 2 && sections[1].condition.present());
    return conditional ? chooseByCondition(sections, n, v) : chooseBySign(sections, n, v);
}

// The text of a number under one section. A serial outside the calendar has
// no date text (a spreadsheet fills the cell with '#'); its General text is
// shown instead so that a change of the value stays visible.
std::string renderSection(const Choice& choice, double value, bool date1904) {
    const Section& sec = *choice.section;
    numfmt::TextBuffer out;
    if (sec.kind == SectionKind::DateTime) {
        if (!numfmt::renderDateTime(sec, value, date1904, out)) return formatGeneral(value);
        return out.str();
    }
    if (choice.showSign && value < 0) out.push_back('-');
    const double magnitude = std::fabs(value);
    switch (sec.kind) {
        case SectionKind::Number: numfmt::renderNumber(sec, magnitude, out); break;
        case SectionKind::Scientific: numfmt::renderScientific(sec, magnitude, out); break;
        case SectionKind::Fraction: numfmt::renderFraction(sec, magnitude, out); break;
        case SectionKind::Text: numfmt::renderText(sec, magnitude, out); break;
        case SectionKind::DateTime: break;
    }
    if (sec.numerals.form != numfmt::NumeralForm::None) {
        numfmt::TextBuffer numerals;
        numfmt::appendNumeralText(out.view(), sec.numerals, numerals);
        return numerals.str();
    }
    return out.str();
}

bool isPlainGeneral(const numfmt::ParsedCode& code) {
    if (!code.valid) return true;
    if (code.sections.size() != 1) return false;
    const Section& s = code.sections[0];
    return !s.condition.present() && s.numerals.form == numfmt::NumeralForm::None && s.tokens.size() == 1 &&
           s.tokens[0].kind == numfmt::TokenKind::General;
}

// The section text cells are shown through: the fourth, or a last section of
// text only; a plain "@" leaves the text as it is.
bool changesText(const std::vector<Section>& sections) {
    const Section* text = nullptr;
    if (sections.size() == 4) text = &sections[3];
    else if (!sections.empty() && sections.back().kind == SectionKind::Text) text = &sections.back();
    if (text == nullptr) return false;
    const bool plain = text->tokens.size() == 1 && text->tokens[0].kind == numfmt::TokenKind::Text;
    return !plain;
}

}  // namespace

FormatCode FormatCode::parse(std::string_view code) {
    FormatCode fc;
    fc.impl_->code = numfmt::parseCode(code);
    fc.impl_->general = code.empty() || isPlainGeneral(fc.impl_->code);
    fc.impl_->textSection = !fc.impl_->general && changesText(fc.impl_->code.sections);
    return fc;
}

FormatCode::FormatCode() : impl_(std::make_unique<Impl>()) {}
FormatCode::~FormatCode() = default;
FormatCode::FormatCode(FormatCode&&) noexcept = default;
FormatCode& FormatCode::operator=(FormatCode&&) noexcept = default;
FormatCode::FormatCode(const FormatCode& other)
    : impl_(std::make_unique<Impl>(other.impl_ ? *other.impl_ : Impl{})) {}
FormatCode& FormatCode::operator=(const FormatCode& other) {
    if (this != &other) impl_ = std::make_unique<Impl>(other.impl_ ? *other.impl_ : Impl{});
    return *this;
}

bool FormatCode::isGeneral() const { return !impl_ || impl_->general; }

bool FormatCode::hasTextSection() const { return impl_ && impl_->textSection; }

std::string withPlainTextSection(std::string_view code) {
    if (!FormatCode::parse(code).hasTextSection()) return {};
    std::vector<std::string_view> sections;
    numfmt::splitSections(code, sections);
    // The text section is always the last one.
    const auto lastBegins = static_cast<std::size_t>(sections.back().data() - code.data());
    return std::string(code.substr(0, lastBegins)) + "@";
}

std::string FormatCode::format(double value, bool date1904) const {
    if (isGeneral() || !std::isfinite(value)) return formatGeneral(value);
    const Choice choice = choose(impl_->code.sections, value);
    if (!choice.section) return formatGeneral(value);
    return renderSection(choice, value, date1904);
}

}  // namespace sw::xlsx
