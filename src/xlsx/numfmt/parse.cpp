// Format code parsing: splitting the code into sections and parsing each.
#include "xlsx/numfmt/parse_steps.h"
#include "xlsx/numfmt/section.h"

namespace sw::xlsx::numfmt {
namespace {

constexpr std::size_t kMaxSections = 4;

}  // namespace

bool splitSections(std::string_view code, std::vector<std::string_view>& out) {
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
        } else if (c == '\\' || c == '_' || c == '*') {
            i += 1 + (i + 1 < code.size() ? codePointLength(static_cast<unsigned char>(code[i + 1])) : 0);
        } else if (c == ';') {
            out.push_back(code.substr(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    out.push_back(code.substr(start));
    return true;
}

bool Condition::holds(double v) const {
    switch (op) {
        case Compare::None: return true;
        case Compare::Less: return v < limit;
        case Compare::LessEqual: return v <= limit;
        case Compare::Greater: return v > limit;
        case Compare::GreaterEqual: return v >= limit;
        case Compare::Equal: return v == limit;
        case Compare::NotEqual: return v != limit;
    }
    return false;
}

bool Condition::admitsOnlyNegatives() const {
    switch (op) {
        case Compare::Less: return limit <= 0;
        case Compare::LessEqual: return limit < 0;
        case Compare::Equal: return limit < 0;
        default: return false;
    }
}

bool Condition::rejectsOnlyNonPositives() const {
    switch (op) {
        case Compare::Greater: return limit <= 0;
        case Compare::GreaterEqual: return limit <= 0;
        case Compare::NotEqual: return limit <= 0;
        default: return false;
    }
}

ParsedCode parseCode(std::string_view code) {
    ParsedCode parsed;
    std::vector<std::string_view> parts;
    if (!splitSections(code, parts) || parts.size() > kMaxSections) return parsed;
    parsed.sections.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Section& sec = parsed.sections[i];
        if (!tokenizeSection(parts[i], sec)) return ParsedCode{};
        layoutSection(sec);
    }
    parsed.valid = true;
    return parsed;
}


}  // namespace sw::xlsx::numfmt
