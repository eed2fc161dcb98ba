#pragma once
// Runs the tokenizer over one part of a package and hands every element and
// text event to a handler; the first error (zip, XML or the handler's own)
// ends the walk.

#include <string_view>
#include <utility>

#include "xlsx/base/result.h"
#include "xlsx/read/read_limits.h"
#include "xlsx/read/xml_reader.h"
#include "xlsx/read/zip_package.h"

namespace sw::xlsx {

// handler(XmlReader&, XmlReader::Event) -> Status
template <class Handler>
Status walkXml(ByteSource& source, std::string_view partName, const ReadLimits& limits, Handler&& handler) {
    XmlReader xml(source, std::string(partName), limits.maxXmlTokenBytes);
    for (;;) {
        const XmlReader::Event event = xml.next();
        if (event == XmlReader::Event::EndOfDocument) return {};
        if (event == XmlReader::Event::Error) return makeError(xml.error());
        if (Status status = handler(xml, event); !status) return status;
    }
}

template <class Handler>
Status walkPart(const ZipPackage& package, std::string_view partName, const ReadLimits& limits, Handler&& handler) {
    auto stream = package.openPart(partName);
    if (!stream) return stream.error();
    return walkXml(**stream, partName, limits, std::forward<Handler>(handler));
}

// Attribute helpers shared by the part parsers.
bool parseXmlBool(std::string_view value, bool fallback);
int parseInt(std::string_view value, int fallback);
double parseDouble(std::string_view value, double fallback);

}  // namespace sw::xlsx
