#include "xlsx/read/xml_reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "xlsx/base/text.h"
#include "xlsx/read/messages.h"

namespace sw::xlsx {
namespace {

constexpr std::size_t kChunkBytes = 128 * 1024;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that end a name inside a tag: blanks, '/', '>', '=', and '<' (an error).
// One table look-up per byte instead of a chain of comparisons.
struct NameStops {
    bool stop[256] = {};
    constexpr NameStops() {
        for (const unsigned char c : {' ', '\t', '\n', '\r', '/', '>', '=', '<'}) stop[c] = true;
    }
};
constexpr NameStops kNameStops;

bool endsName(char c) { return kNameStops.stop[static_cast<unsigned char>(c)]; }

bool allSpace(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isSpace);
}

std::string_view localPart(std::string_view qualified) {
    const auto colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Most tokens of sheet XML are a few bytes long, where a plain loop beats a
// library call; long ones fall through to memchr.
const char* findChar(const char* first, const char* last, char wanted) {
    const char* shortEnd = last - first > 16 ? first + 16 : last;
    for (; first < shortEnd; ++first)
        if (*first == wanted) return first;
    if (first == last) return nullptr;
    return static_cast<const char*>(std::memchr(first, wanted, static_cast<std::size_t>(last - first)));
}

// Whether a raw text or attribute value holds anything that decoding changes.
// (std::string_view::find_first_of calls memchr once per byte here.)
bool needsDecoding(std::string_view raw, bool attribute) {
    for (const char c : raw) {
        if (c == '&' || c == '\r') return true;
        if (attribute && (c == '\n' || c == '\t')) return true;
    }
    return false;
}

bool validCodePoint(std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    return true;
}

}  // namespace

XmlReader::XmlReader(ByteSource& source, std::string partName, std::size_t maxTokenBytes)
    : source_(source), partName_(std::move(partName)), maxTokenBytes_(std::max(maxTokenBytes, kChunkBytes)),
      buffer_(kChunkBytes + 1, '\0') {}

XmlReader::Event XmlReader::fail(std::string detail) {
    if (failed_) return Event::Error;
    return failWith(messages::malformedXml(partName_, discarded_ + pos_, detail));
}

XmlReader::Event XmlReader::failWith(std::string message) {
    if (!failed_) {
        failed_ = true;
        error_ = std::move(message);
    }
    return Event::Error;
}

bool XmlReader::fill() {
    if (failed_) return false;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        discarded_ += pos_;
        end_ -= pos_;
        pos_ = 0;
    }
    // The last byte of the buffer is kept for the NUL after the data.
    if (end_ == buffer_.size() - 1) {
        if (buffer_.size() - 1 >= maxTokenBytes_) {
            fail("one tag or text is longer than " + std::to_string(maxTokenBytes_) + " bytes");
            return false;
        }
        buffer_.resize(std::min((buffer_.size() - 1) * 2, maxTokenBytes_) + 1);
    }
    const std::ptrdiff_t got = source_.read(buffer_.data() + end_, buffer_.size() - 1 - end_);
    if (got < 0) {
        failed_ = true;
        error_ = source_.error();
        return false;
    }
    if (got == 0) eof_ = true;
    end_ += static_cast<std::size_t>(got);
    buffer_[end_] = '\0';
    return true;
}

bool XmlReader::findInBuffer(std::string_view needle, std::size_t from, std::size_t& at) {
    for (;;) {
        const std::string_view window(buffer_.data() + from, end_ - from);
        const auto found = window.find(needle);
        if (found != std::string_view::npos) {
            at = from + found;
            return true;
        }
        if (eof_) return false;
        // Resume just before the end, in case the needle straddles the refill.
        const std::size_t resume = std::max(from, end_ >= needle.size() ? end_ - needle.size() + 1 : 0) - pos_;
        if (!fill()) return false;
        from = pos_ + resume;
    }
}

bool XmlReader::decodeInto(std::string_view raw, std::string& out, Decode mode) {
    // Line ends: CR LF and a lone CR read as LF, as a conforming parser sees them.
    // In attribute values every literal blank of another kind reads as a space.
    const std::string_view specials = mode == Decode::CData ? std::string_view("\r") : std::string_view("&\r\n\t");
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto at = raw.find_first_of(specials, i);
        out.append(raw.substr(i, at == std::string_view::npos ? std::string_view::npos : at - i));
        if (at == std::string_view::npos) break;
        const char c = raw[at];
        if (c != '&') {
            const bool isAttribute = mode == Decode::Attribute;
            out += isAttribute ? ' ' : (c == '\t' ? '\t' : '\n');
            i = (c == '\r' && at + 1 < raw.size() && raw[at + 1] == '\n') ? at + 2 : at + 1;
            continue;
        }
        const auto semi = raw.find(';', at);
        if (semi == std::string_view::npos || semi - at > 12) {
            fail("'&' that starts no entity");
            return false;
        }
        const std::string_view entity = raw.substr(at + 1, semi - at - 1);
        if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "amp") out += '&';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() >= 2 && entity[0] == '#') {
            const bool hex = entity[1] == 'x';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size() ||
                !validCodePoint(cp)) {
                fail("invalid character reference &" + std::string(entity) + ";");
                return false;
            }
            text::appendUtf8(out, static_cast<char32_t>(cp));
        } else {
            fail("undefined entity &" + std::string(entity) + ";");
            return false;
        }
        i = semi + 1;
    }
    return true;
}

XmlReader::Event XmlReader::next() {
    if (failed_) return Event::Error;
    if (pendingEnd_) {
        pendingEnd_ = false;
        eventDepth_ = depth_--;
        return Event::EndElement;
    }
    if (!started_) {
        started_ = true;
        while (end_ - pos_ < 4 && !eof_)
            if (!fill()) return Event::Error;
        const std::string_view head(buffer_.data() + pos_, end_ - pos_);
        if (head.substr(0, 3) == "\xEF\xBB\xBF") pos_ += 3;
        else if (head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF")
            return fail("UTF-16 parts are not supported");
    }
    for (;;) {
        if (pos_ == end_) {
            if (eof_) {
                if (depth_ > 0) return fail("the document ends inside <" + std::string(openName(depth_)) + ">");
                if (!sawRoot_) return fail("the part holds no XML element");
                return Event::EndOfDocument;
            }
            if (!fill()) return Event::Error;
            continue;
        }
        const Event event = buffer_[pos_] == '<' ? readMarkup() : readText();
        if (event == Event::Text && depth_ == 0) continue;  // blanks around the root
        if (event != Event::EndOfDocument) return event;
    }
}

// Text up to the next '<'. Blanks outside the root element are dropped by next().
XmlReader::Event XmlReader::readText() {
    std::size_t scanned = 0;  // bytes after pos_ known to hold no '<'
    for (;;) {
        const char* start = buffer_.data() + pos_ + scanned;
        const char* lt = findChar(start, buffer_.data() + end_, '<');
        if (lt) {
            const std::size_t length = static_cast<std::size_t>(lt - buffer_.data()) - pos_;
            const std::string_view raw(buffer_.data() + pos_, length);
            if (depth_ == 0 && !allSpace(raw)) return fail("text outside the root element");
            if (needsDecoding(raw, false)) {
                textScratch_.clear();
                if (!decodeInto(raw, textScratch_, Decode::Text)) return Event::Error;
                text_ = textScratch_;
            } else {
                text_ = raw;
            }
            pos_ += length;
            eventDepth_ = depth_;
            return Event::Text;
        }
        scanned = end_ - pos_;
        if (eof_) {
            const std::string_view rest(buffer_.data() + pos_, scanned);
            if (depth_ > 0 || !allSpace(rest)) return fail("the document ends inside text");
            pos_ = end_;
            return Event::EndOfDocument;  // next() turns this into the real end
        }
        if (!fill()) return Event::Error;
    }
}

XmlReader::Event XmlReader::readMarkup() {
    // Tags, nearly every markup of a part, are told apart by their second byte.
    if (end_ - pos_ >= 2) {
        const char second = buffer_[pos_ + 1];
        if (second == '/') return readEndTag();
        if (second != '?' && second != '!') return readStartTag();
    }
    while (end_ - pos_ < 9 && !eof_)
        if (!fill()) return Event::Error;
    const std::string_view head(buffer_.data() + pos_, std::min<std::size_t>(end_ - pos_, 9));
    if (head.size() < 2) return fail("the document ends inside a tag");
    if (head[1] == '/') return readEndTag();
    if (head[1] == '?') return skipUntil("?>", 2);
    if (head[1] != '!') return readStartTag();
    if (head.substr(0, 4) == "<!--") return skipUntil("-->", 4);
    if (head == "<![CDATA[") {
        std::size_t close = 0;
        if (!findInBuffer("]]>", pos_ + 9, close)) return failed_ ? Event::Error : fail("unterminated CDATA section");
        if (depth_ == 0) return fail("CDATA outside the root element");
        text_ = std::string_view(buffer_.data() + pos_ + 9, close - pos_ - 9);
        if (needsDecoding(text_, false)) {
            textScratch_.clear();
            decodeInto(text_, textScratch_, Decode::CData);
            text_ = textScratch_;
        }
        pos_ = close + 3;
        eventDepth_ = depth_;
        return Event::Text;
    }
    if (head.substr(0, 9) == "<!DOCTYPE") return failWith(messages::doctypeRefused(partName_, discarded_ + pos_));
    return fail("unexpected markup '<!'");
}

XmlReader::Event XmlReader::skipUntil(std::string_view terminator, std::size_t skipFirst) {
    std::size_t at = 0;
    if (!findInBuffer(terminator, pos_ + skipFirst, at))
        return failed_ ? Event::Error : fail("unterminated comment or processing instruction");
    pos_ = at + terminator.size();
    return Event::EndOfDocument;  // nothing to report; next() goes on
}

XmlReader::Event XmlReader::readStartTag() {
    for (;;) {
        switch (scanStartTag()) {
        case TagScan::Done: return Event::StartElement;
        case TagScan::Failed: return Event::Error;
        case TagScan::NeedMore:
            if (eof_) return fail("the document ends inside a tag");
            if (!fill()) return Event::Error;  // moves the buffer: the scan starts over
        }
    }
}

// One pass over a start tag in the buffer; NeedMore when the buffer ends
// before the tag does. Views of decoded values are set once the tag is whole,
// since decoding may grow the scratch string.
XmlReader::TagScan XmlReader::scanStartTag() {
    const char* p = buffer_.data() + pos_ + 1;
    const char* const limit = buffer_.data() + end_;
    const char* nameEnd = p;
    const char* localStart = p;
    for (; nameEnd < limit && !endsName(*nameEnd); ++nameEnd)
        if (*nameEnd == ':') localStart = nameEnd + 1;
    if (nameEnd == limit) return TagScan::NeedMore;
    if (nameEnd == p) return fail("a tag without a name"), TagScan::Failed;
    const std::string_view qualified(p, static_cast<std::size_t>(nameEnd - p));
    const std::string_view local(localStart, static_cast<std::size_t>(nameEnd - localStart));

    attributes_.clear();
    attrScratch_.clear();
    decoded_.clear();
    bool selfClosing = false;
    p = nameEnd;
    for (;;) {
        while (p < limit && isSpace(*p)) ++p;
        if (p == limit) return TagScan::NeedMore;
        if (*p == '>') break;
        if (*p == '/') {
            if (p + 1 == limit) return TagScan::NeedMore;
            if (p[1] != '>') return fail("'/' inside a tag"), TagScan::Failed;
            selfClosing = true;
            ++p;
            break;
        }
        const char* attrName = p;
        const char* attrLocal = p;
        for (; p < limit && !endsName(*p); ++p)
            if (*p == ':') attrLocal = p + 1;
        if (p < limit && *p == '<') return fail("'<' inside a tag"), TagScan::Failed;
        if (p < limit && p == attrName) return fail("unexpected '" + std::string(1, *p) + "' inside a tag"), TagScan::Failed;
        const std::string_view attrQualified(attrName, static_cast<std::size_t>(p - attrName));
        const std::string_view attrLocalName(attrLocal, static_cast<std::size_t>(p - attrLocal));
        while (p < limit && isSpace(*p)) ++p;
        if (p == limit) return TagScan::NeedMore;
        if (*p != '=') return fail("attribute '" + std::string(attrQualified) + "' without a value"), TagScan::Failed;
        ++p;
        while (p < limit && isSpace(*p)) ++p;
        if (p == limit) return TagScan::NeedMore;
        if (*p != '"' && *p != '\'') return fail("attribute value without quotes"), TagScan::Failed;
        const char quote = *p++;
        const char* valueEnd = findChar(p, limit, quote);
        if (!valueEnd) return TagScan::NeedMore;
        std::string_view value(p, static_cast<std::size_t>(valueEnd - p));
        if (needsDecoding(value, true)) {
            const std::size_t from = attrScratch_.size();
            if (!decodeInto(value, attrScratch_, Decode::Attribute)) return TagScan::Failed;
            decoded_.push_back({attributes_.size(), from, attrScratch_.size() - from});
        }
        attributes_.push_back({attrLocalName, value});
        p = valueEnd + 1;
    }
    for (const DecodedValue& d : decoded_)
        attributes_[d.attribute].value = std::string_view(attrScratch_).substr(d.offset, d.length);

    if (depth_ == 0) {
        if (sawRoot_) return fail("a second root element"), TagScan::Failed;
        sawRoot_ = true;
    }
    pushOpenName(qualified);
    ++depth_;
    eventDepth_ = depth_;
    name_ = local;
    pos_ = static_cast<std::size_t>(p - buffer_.data()) + 1;
    pendingEnd_ = selfClosing;
    return TagScan::Done;
}

XmlReader::Event XmlReader::readEndTag() {
    const char* found = nullptr;
    while (!(found = findChar(buffer_.data() + pos_ + 2, buffer_.data() + end_, '>'))) {
        if (eof_) return fail("the document ends inside a tag");
        if (!fill()) return Event::Error;
    }
    const auto gt = static_cast<std::size_t>(found - buffer_.data());
    std::string_view qualified(buffer_.data() + pos_ + 2, gt - pos_ - 2);
    while (!qualified.empty() && isSpace(qualified.back())) qualified.remove_suffix(1);
    if (depth_ == 0) return fail("end tag </" + std::string(qualified) + "> without a start tag");
    const std::string_view open = openName(depth_);
    if (!sameName(open, qualified))
        return fail("end tag </" + std::string(qualified) + "> does not match <" +
                    std::string(open) + ">");
    name_ = localPart(qualified);
    eventDepth_ = depth_--;
    pos_ = gt + 1;
    return Event::EndElement;
}

void XmlReader::pushOpenName(std::string_view name) {
    const auto depth = static_cast<std::size_t>(depth_);
    if (openStarts_.size() <= depth + 1) openStarts_.resize(depth + 2, 0);
    const std::size_t start = openStarts_[depth];
    if (openNames_.size() < start + name.size()) openNames_.resize(std::max(openNames_.size() * 2, start + name.size() + 64));
    // Names are a few bytes long: a plain loop, neither a library call nor
    // a vectorised copy whose set-up costs more than the bytes.
    char* out = openNames_.data() + start;
    const char* in = name.data();
    for (std::size_t i = name.size(); i > 0; --i) *out++ = *in++;
    openStarts_[depth + 1] = start + name.size();
}

// The name of the element open at `depth` (1 for the root).
std::string_view XmlReader::openName(int depth) const {
    const auto index = static_cast<std::size_t>(depth - 1);
    return std::string_view(openNames_.data() + openStarts_[index], openStarts_[index + 1] - openStarts_[index]);
}

bool XmlReader::attribute(std::string_view localName, std::string_view& value) const {
    for (const Attribute& a : attributes_) {
        if (sameName(a.name, localName)) {
            value = a.value;
            return true;
        }
    }
    return false;
}

std::string_view XmlReader::attributeOr(std::string_view localName, std::string_view fallback) const {
    std::string_view value;
    return attribute(localName, value) ? value : fallback;
}

}  // namespace sw::xlsx
