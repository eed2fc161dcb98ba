#include "xlsx/read/shared_strings.h"

#include "xlsx/read/cell_values.h"
#include "xlsx/read/messages.h"
#include "xlsx/read/xml_part.h"

namespace sw::xlsx {

namespace {

constexpr std::uint64_t kMaxChars = UINT32_MAX;

}  // namespace

Result<SharedStrings> SharedStrings::read(const ZipPackage& package, std::string_view partName,
                                          const ReadLimits& limits) {
    auto stream = package.openPart(partName);
    if (!stream) return stream.error();
    return parse(**stream, partName, limits);
}

Result<SharedStrings> SharedStrings::parse(ByteSource& source, std::string_view partName, const ReadLimits& limits) {
    SharedStrings table;
    int phoneticDepth = 0;  // inside <rPh> when > 0
    bool inText = false;
    std::string raw;
    Status status = walkXml(source, partName, limits, [&](XmlReader& xml, XmlReader::Event event) -> Status {
        switch (event) {
        case XmlReader::Event::StartElement:
            if (xml.name() == "t") {
                inText = phoneticDepth == 0;
                raw.clear();
            } else if (xml.name() == "rPh") {
                ++phoneticDepth;
            }
            break;
        case XmlReader::Event::Text:
            if (inText) raw.append(xml.text());
            break;
        case XmlReader::Event::EndElement:
            if (xml.name() == "t" && inText) {
                appendUnescaped(raw, table.chars_);
                inText = false;
            } else if (xml.name() == "rPh") {
                --phoneticDepth;
            } else if (xml.name() == "si") {
                if (table.chars_.size() > kMaxChars) return makeError(messages::partTooLarge(partName, kMaxChars));
                table.ends_.push_back(static_cast<std::uint32_t>(table.chars_.size()));
            }
            break;
        default:
            break;
        }
        return {};
    });
    if (!status) return status.error();
    // The room left by growing is kept: never written, it takes address space
    // but no memory, where moving the table into a tight copy would hold both
    // for a moment.
    return table;
}

}  // namespace sw::xlsx
