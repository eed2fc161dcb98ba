#include "xlsx/write/styles.h"

#include <array>
#include <cstdio>

#include "xlsx/base/limits.h"
#include "xlsx/write/messages.h"
#include "xlsx/write/xml_out.h"

namespace sw::xlsx::writer {
namespace {

struct BuiltinCode {
    int id;
    std::string_view code;
};

// The number formats every spreadsheet program knows by id alone.
constexpr std::array<BuiltinCode, 28> kBuiltinCodes{{
    {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
    {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/??"},
    {14, "mm-dd-yy"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"},
    {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"},
    {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"}, {49, "@"},
}};

Font defaultFont() {
    Font f;
    f.name = kDefaultFontName;
    f.size = kDefaultFontSize;
    f.color = Color::theme(1);
    f.family = 2;
    f.scheme = "minor";
    return f;
}

// The scheme attribute makes a program take the font from the theme; it is kept
// only where our theme names the same font, so the font looks as described.
bool schemeMatchesOurTheme(const Font& font) {
    return (font.scheme == "minor" && font.name == "Calibri") ||
           (font.scheme == "major" && font.name == "Cambria");
}

void writeBool(XmlOut& out, std::string_view name, bool value) {
    if (value) out.attr(name, "1");
}

void writeBorderSide(XmlOut& out, std::string_view element, const BorderSide& side) {
    out.raw('<').raw(element);
    if (!side.style.empty()) out.attr("style", side.style);
    if (!side.color.isSet()) {
        out.raw("/>");
        return;
    }
    out.raw('>');
    writeColor(out, "color", side.color);
    out.raw("</").raw(element).raw('>');
}

void writeFill(XmlOut& out, const Fill& fill) {
    out.raw("<fill>");
    if (fill.gradient) {
        out.raw("<gradientFill");
        if (!fill.gradientType.empty()) out.attr("type", fill.gradientType);
        if (fill.degree != 0) out.attr("degree", fill.degree);
        if (fill.left != 0) out.attr("left", fill.left);
        if (fill.right != 0) out.attr("right", fill.right);
        if (fill.top != 0) out.attr("top", fill.top);
        if (fill.bottom != 0) out.attr("bottom", fill.bottom);
        out.raw('>');
        for (const GradientStop& stop : fill.stops) {
            out.raw("<stop").attr("position", stop.position).raw('>');
            writeColor(out, "color", stop.color);
            out.raw("</stop>");
        }
        out.raw("</gradientFill>");
    } else {
        out.raw("<patternFill");
        if (!fill.patternType.empty()) out.attr("patternType", fill.patternType);
        if (!fill.fgColor.isSet() && !fill.bgColor.isSet()) {
            out.raw("/>");
        } else {
            out.raw('>');
            writeColor(out, "fgColor", fill.fgColor);
            writeColor(out, "bgColor", fill.bgColor);
            out.raw("</patternFill>");
        }
    }
    out.raw("</fill>");
}

void writeAlignment(XmlOut& out, const Alignment& a) {
    out.raw("<alignment");
    if (!a.horizontal.empty()) out.attr("horizontal", a.horizontal);
    if (!a.vertical.empty()) out.attr("vertical", a.vertical);
    if (a.textRotation != 0) out.attr("textRotation", a.textRotation);
    writeBool(out, "wrapText", a.wrapText);
    if (a.indent != 0) out.attr("indent", a.indent);
    if (a.relativeIndent != 0) out.attr("relativeIndent", a.relativeIndent);
    writeBool(out, "justifyLastLine", a.justifyLastLine);
    writeBool(out, "shrinkToFit", a.shrinkToFit);
    if (a.readingOrder != 0) out.attr("readingOrder", a.readingOrder);
    out.raw("/>");
}

void writeProtection(XmlOut& out, const Protection& p) {
    out.raw("<protection");
    if (!p.locked) out.attr("locked", "0");
    writeBool(out, "hidden", p.hidden);
    out.raw("/>");
}

template <class Map, class Vec, class T>
int intern(Map& ids, Vec& values, const T& value) {
    auto [it, inserted] = ids.try_emplace(value, static_cast<int>(values.size()));
    if (inserted) values.push_back(value);
    return it->second;
}

}  // namespace

std::string_view builtinNumFmtCode(int id) {
    for (const BuiltinCode& b : kBuiltinCodes) {
        if (b.id == id && !b.code.empty()) return b.code;
    }
    return {};
}

template <>
std::size_t StyleTable::ComponentHash<Font>::operator()(const Font& f) const {
    Style s;
    s.font = f;
    return hashStyle(s);
}
template <>
std::size_t StyleTable::ComponentHash<Fill>::operator()(const Fill& f) const {
    Style s;
    s.fill = f;
    return hashStyle(s);
}
template <>
std::size_t StyleTable::ComponentHash<Border>::operator()(const Border& b) const {
    Style s;
    s.border = b;
    return hashStyle(s);
}

StyleTable::StyleTable() {
    intern(fontIds_, fonts_, defaultFont());
    Fill none;
    none.patternType = "none";
    intern(fillIds_, fills_, none);
    Fill gray;
    gray.patternType = "gray125";
    intern(fillIds_, fills_, gray);
    fillIds_.emplace(Fill{}, 0);  // a description without a fill means "none"
    intern(borderIds_, borders_, Border{});
    xfs_.push_back(Xf{});
    xfIds_.emplace(Style{}, 0);
}

int StyleTable::fontId(const Font& font) {
    if (font == Font{}) return 0;  // no font of its own: the workbook's default font
    Font f = font;
    if (f.name.empty()) f.name = kDefaultFontName;
    if (f.size == 0) f.size = kDefaultFontSize;
    if (!f.scheme.empty() && !schemeMatchesOurTheme(f)) f.scheme.clear();
    return intern(fontIds_, fonts_, f);
}

int StyleTable::fillId(const Fill& fill) { return intern(fillIds_, fills_, fill); }

int StyleTable::borderId(const Border& border) { return intern(borderIds_, borders_, border); }

int StyleTable::numFmtId(const NumFmt& numFmt) {
    if (numFmt.code.empty()) {
        // A built-in id stands for itself; a custom id without its code means nothing here.
        return numFmt.id >= 0 && numFmt.id < kFirstCustomNumFmtId ? numFmt.id : 0;
    }
    if (numFmt.id >= 0 && numFmt.id < kFirstCustomNumFmtId && builtinNumFmtCode(numFmt.id) == numFmt.code) {
        return numFmt.id;
    }
    auto [it, inserted] =
        customCodeIds_.try_emplace(numFmt.code, kFirstCustomNumFmtId + static_cast<int>(customCodes_.size()));
    if (inserted) customCodes_.push_back(numFmt.code);
    return it->second;
}

Result<int> StyleTable::add(const Style& style) {
    if (auto it = xfIds_.find(style); it != xfIds_.end()) return it->second;
    if (style.font.name.size() > kMaxFontNameBytes) {
        return makeError(messages::fontNameTooLong(style.font.name));
    }
    if (style.font.size < 0 || style.font.size > kMaxFontSize) {
        return makeError(messages::fontSizeOutOfRange(style.font.size));
    }
    if (count() >= kMaxCellFormats) return makeError(messages::tooManyFormats());
    Xf xf;
    xf.fontId = fontId(style.font);
    xf.fillId = fillId(style.fill);
    xf.borderId = borderId(style.border);
    xf.numFmtId = numFmtId(style.numFmt);
    xf.alignment = style.alignment;
    xf.protection = style.protection;
    const int id = count();
    xfs_.push_back(std::move(xf));
    xfIds_.emplace(style, id);
    return id;
}

void writeColor(XmlOut& out, std::string_view element, const Color& color) {
    if (!color.isSet()) return;
    out.raw('<').raw(element);
    switch (color.kind) {
        case Color::Kind::Rgb: {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(color.argb));
            out.attr("rgb", std::string_view(hex, 8));
            break;
        }
        case Color::Kind::Theme: out.attr("theme", color.index); break;
        case Color::Kind::Indexed: out.attr("indexed", color.index); break;
        case Color::Kind::Auto: out.attr("auto", "1"); break;
        case Color::Kind::None: break;
    }
    if (color.tint != 0) out.attr("tint", color.tint);
    out.raw("/>");
}

void writeFontProperties(XmlOut& out, const Font& f, std::string_view nameElement) {
    if (f.bold) out.raw("<b/>");
    if (f.italic) out.raw("<i/>");
    if (f.strike) out.raw("<strike/>");
    if (f.underline == "single") out.raw("<u/>");
    else if (!f.underline.empty() && f.underline != "none") out.valElement("u", f.underline);
    if (!f.vertAlign.empty()) out.valElement("vertAlign", f.vertAlign);
    if (f.size > 0) out.valElement("sz", f.size);
    writeColor(out, "color", f.color);
    if (!f.name.empty()) out.valElement(nameElement, f.name);
    if (f.family != 0) out.valElement("family", static_cast<double>(f.family));
    if (f.charset >= 0) out.valElement("charset", static_cast<double>(f.charset));
    if (!f.scheme.empty()) out.valElement("scheme", f.scheme);
}

void StyleTable::writeNumFmts(XmlOut& out) const {
    if (customCodes_.empty()) return;
    out.raw("<numFmts").attr("count", static_cast<long long>(customCodes_.size())).raw('>');
    for (std::size_t i = 0; i < customCodes_.size(); ++i) {
        out.raw("<numFmt")
            .attr("numFmtId", kFirstCustomNumFmtId + static_cast<int>(i))
            .attr("formatCode", customCodes_[i])
            .raw("/>");
    }
    out.raw("</numFmts>");
}

void StyleTable::writeFonts(XmlOut& out) const {
    out.raw("<fonts").attr("count", static_cast<long long>(fonts_.size())).raw('>');
    for (const Font& font : fonts_) {
        out.raw("<font>");
        writeFontProperties(out, font, "name");
        out.raw("</font>");
    }
    out.raw("</fonts>");
}

void StyleTable::writeFills(XmlOut& out) const {
    out.raw("<fills").attr("count", static_cast<long long>(fills_.size())).raw('>');
    for (const Fill& fill : fills_) writeFill(out, fill);
    out.raw("</fills>");
}

void StyleTable::writeBorders(XmlOut& out) const {
    out.raw("<borders").attr("count", static_cast<long long>(borders_.size())).raw('>');
    for (const Border& b : borders_) {
        out.raw("<border");
        writeBool(out, "diagonalUp", b.diagonalUp);
        writeBool(out, "diagonalDown", b.diagonalDown);
        out.raw('>');
        writeBorderSide(out, "left", b.left);
        writeBorderSide(out, "right", b.right);
        writeBorderSide(out, "top", b.top);
        writeBorderSide(out, "bottom", b.bottom);
        writeBorderSide(out, "diagonal", b.diagonal);
        out.raw("</border>");
    }
    out.raw("</borders>");
}

void StyleTable::writeCellXfs(XmlOut& out) const {
    out.raw("<cellXfs").attr("count", count()).raw('>');
    for (const Xf& xf : xfs_) {
        const bool hasAlignment = !(xf.alignment == Alignment{});
        const bool hasProtection = !(xf.protection == Protection{});
        out.raw("<xf")
            .attr("numFmtId", xf.numFmtId)
            .attr("fontId", xf.fontId)
            .attr("fillId", xf.fillId)
            .attr("borderId", xf.borderId)
            .attr("xfId", 0);
        writeBool(out, "applyNumberFormat", xf.numFmtId != 0);
        writeBool(out, "applyFont", xf.fontId != 0);
        writeBool(out, "applyFill", xf.fillId != 0);
        writeBool(out, "applyBorder", xf.borderId != 0);
        writeBool(out, "applyAlignment", hasAlignment);
        writeBool(out, "applyProtection", hasProtection);
        if (!hasAlignment && !hasProtection) {
            out.raw("/>");
            continue;
        }
        out.raw('>');
        if (hasAlignment) writeAlignment(out, xf.alignment);
        if (hasProtection) writeProtection(out, xf.protection);
        out.raw("</xf>");
    }
    out.raw("</cellXfs>");
}

void StyleTable::writeXml(XmlOut& out) const {
    out.raw(kXmlDeclaration)
        .raw("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    writeNumFmts(out);
    writeFonts(out);
    writeFills(out);
    writeBorders(out);
    out.raw("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>");
    writeCellXfs(out);
    out.raw("<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>")
        .raw("<dxfs count=\"0\"/>")
        .raw("<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
             "defaultPivotStyle=\"PivotStyleLight16\"/>")
        .raw("</styleSheet>");
}

}  // namespace sw::xlsx::writer
