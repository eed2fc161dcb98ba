#include "xlsx/read/xml_reader.h"

#include <gtest/gtest.h>

#include "sliced_source.h"

#include <algorithm>
#include <cstring>

namespace sw::xlsx {
namespace {

using testing::SlicedSource;

// Events as a compact trace: "<name a=v>", "</name>", "'text'" (texts of one node joined).
std::string trace(const std::string& xml, std::size_t slice, std::string* error = nullptr) {
    SlicedSource source(xml, slice);
    XmlReader reader(source, "part.xml", 1 << 20);
    std::string out;
    std::string pendingText;
    auto flushText = [&] {
        if (!pendingText.empty()) out += "'" + pendingText + "'";
        pendingText.clear();
    };
    for (;;) {
        switch (reader.next()) {
        case XmlReader::Event::StartElement: {
            flushText();
            out += "<" + std::string(reader.name());
            std::string_view v;
            if (reader.attribute("a", v)) out += " a=" + std::string(v);
            if (reader.attribute("b", v)) out += " b=" + std::string(v);
            out += ">";
            break;
        }
        case XmlReader::Event::EndElement:
            flushText();
            out += "</" + std::string(reader.name()) + ">";
            break;
        case XmlReader::Event::Text:
            pendingText += reader.text();
            break;
        case XmlReader::Event::EndOfDocument:
            return out;
        case XmlReader::Event::Error:
            if (error) *error = reader.error();
            return "ERROR";
        }
    }
}

struct Case {
    const char* xml;
    const char* expected;
};

TEST(XmlReader, TokenizesWhatWorkbookPartsUse) {
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><r><c a=\"1\" b='2'/></r>", "<r><c a=1 b=2></c></r>"},
        {"<x:r xmlns:x=\"u\"><x:c x:b=\"2\" a=\"1\">t</x:c></x:r>", "<r><c a=1 b=2>'t'</c></r>"},
        {"<r>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x4E2D;</r>", "<r>'<>&\"'AB中'</r>"},
        {"<r a=\"x &amp; y&#10;z\"/>", "<r a=x & y\nz></r>"},
        {"<r><![CDATA[<b>&amp;]]>tail</r>", "<r>'<b>&amp;tail'</r>"},
        {"<r><!-- note --><?pi x?>a</r>", "<r>'a'</r>"},
        {"<r a='q\">'>v</r>", "<r a=q\">>'v'</r>"},
        {"\xEF\xBB\xBF<r/>  \n", "<r></r>"},
        {"<r>a\r\nb\rc</r>", "<r>'a\nb\nc'</r>"},
        {"<r>&#13;</r>", "<r>'\r'</r>"},
        {"<r></r >", "<r></r>"},
    };
    for (const auto& c : cases) {
        for (std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
            EXPECT_EQ(trace(c.xml, slice), c.expected) << c.xml << " in slices of " << slice;
        }
    }
}

TEST(XmlReader, RefusesMalformedXmlWithItsReason) {
    const Case cases[] = {
        {"<r>&e;</r>", "undefined entity &e;"},
        {"<r>a & b</r>", "'&' that starts no entity"},
        {"<r>&#0;</r>", "invalid character reference"},
        {"<r><c></r>", "does not match"},
        {"<r>", "ends inside <r>"},
        {"<r/><r/>", "second root"},
        {"text<r/>", "text outside the root"},
        {"<r a=1/>", "without quotes"},
        {"<r a=\"1/>", "ends inside a tag"},
        {"", "no XML element"},
        {"<r><![CDATA[x</r>", "unterminated CDATA"},
        {"\xFF\xFE<\0r\0/\0>\0", "UTF-16"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(trace(c.xml, 5, &error), "ERROR") << c.xml;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.xml << " gave: " << error;
        EXPECT_EQ(error.rfind("工作簿已损坏：其中的一个部件不是有效的 XML。", 0), 0u) << error;
        EXPECT_NE(error.find("（part.xml，第 "), std::string::npos) << error;
    }
    // A document type declaration could expand entities: refused for that reason.
    std::string error;
    EXPECT_EQ(trace("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", 5, &error), "ERROR");
    EXPECT_EQ(error, "工作簿中的一个部件含有文档类型声明（DOCTYPE），出于安全考虑拒绝读取（part.xml，第 0 字节）");
}

TEST(XmlReader, CapsTheSizeOfOneToken) {
    SlicedSource source("<r>" + std::string(600000, 'x') + "</r>", 1 << 16);
    XmlReader reader(source, "big.xml", 256 * 1024);
    XmlReader::Event event;
    while ((event = reader.next()) != XmlReader::Event::Error && event != XmlReader::Event::EndOfDocument) {
    }
    EXPECT_EQ(event, XmlReader::Event::Error);
    EXPECT_NE(reader.error().find("longer than"), std::string::npos) << reader.error();
}

}  // namespace
}  // namespace sw::xlsx
