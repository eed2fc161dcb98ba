#pragma once
// A small pull tokenizer for the XML of workbook parts, fed chunk by chunk
// from an inflating stream. It knows what OOXML needs and nothing more:
// elements and attributes by local name (any prefix, any namespace), text
// with the five predefined entities and numeric references decoded, CDATA,
// comments and processing instructions skipped. A DOCTYPE is refused, so no
// entity can ever expand. Views it hands out stay valid until the next call
// of next().

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/read/byte_source.h"

namespace sw::xlsx {

// Name comparison for the hot loops: names are a few bytes long, where a plain
// loop beats a call to memcmp.
inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

class XmlReader {
public:
    enum class Event { StartElement, EndElement, Text, EndOfDocument, Error };
    struct Attribute {
        std::string_view name;  // local name
        std::string_view value;  // decoded
    };

    XmlReader(ByteSource& source, std::string partName, std::size_t maxTokenBytes);

    Event next();

    // Local name (prefix dropped) of the element just started or ended.
    std::string_view name() const { return name_; }
    // Decoded text of a Text event; one text node may arrive as several events.
    std::string_view text() const { return text_; }
    // Decoded value of an attribute of the element just started, by local name.
    bool attribute(std::string_view localName, std::string_view& value) const;
    std::string_view attributeOr(std::string_view localName, std::string_view fallback) const;
    // All attributes of the element just started, in document order; for
    // callers that read several of them in one pass.
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // Depth of the element just started (1 for the root), or of the one just ended.
    int depth() const { return eventDepth_; }
    const std::string& error() const { return error_; }
    const std::string& partName() const { return partName_; }

    // For a caller that reads a frequent element faster than events would: the
    // input read but not yet tokenized (empty while an event is pending or
    // after an error), always followed by a NUL byte, and passing over whole
    // elements found complete in it, start tag to end tag, so that the nesting
    // stays as it was.
    std::string_view buffered() const {
        if (!started_ || pendingEnd_ || failed_) return std::string_view("", 0);
        return std::string_view(buffer_.data() + pos_, end_ - pos_);
    }
    void skipBuffered(std::size_t bytes) { pos_ += bytes; }

private:
    // A malformed document; `detail` says what was met, for a developer.
    Event fail(std::string detail);
    Event failWith(std::string message);
    bool fill();  // compacts, grows when full, reads more; false on error
    bool findInBuffer(std::string_view needle, std::size_t from, std::size_t& at);
    Event readText();
    Event readMarkup();
    Event readStartTag();
    Event readEndTag();
    Event skipUntil(std::string_view terminator, std::size_t skipFirst);
    enum class Decode { Text, Attribute, CData };
    bool decodeInto(std::string_view raw, std::string& out, Decode mode);
    enum class TagScan { Done, NeedMore, Failed };
    TagScan scanStartTag();

    ByteSource& source_;
    std::string partName_;
    std::size_t maxTokenBytes_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t discarded_ = 0;  // bytes dropped from the front, for error offsets
    bool eof_ = false;
    bool started_ = false;
    bool sawRoot_ = false;
    bool pendingEnd_ = false;
    bool failed_ = false;

    // Qualified names of the open elements, end to end in one arena: element
    // i's name starts at openStarts_[i] and ends where the next one starts.
    std::vector<char> openNames_;
    std::vector<std::size_t> openStarts_;
    void pushOpenName(std::string_view name);
    std::string_view openName(int depth) const;
    int depth_ = 0;
    int eventDepth_ = 0;
    std::string_view name_;
    std::string_view text_;
    std::string textScratch_;
    std::string attrScratch_;
    std::vector<Attribute> attributes_;
    struct DecodedValue {
        std::size_t attribute, offset, length;
    };
    std::vector<DecodedValue> decoded_;
    std::string error_;
};

}  // namespace sw::xlsx
