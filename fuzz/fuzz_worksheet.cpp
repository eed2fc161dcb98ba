// libFuzzer target: any bytes as a worksheet part, read twice: from one whole
// buffer, where plain cells take the shortcut past the tokenizer, and a byte
// at a time, where every cell goes through the tokenizer. Both ways must give
// the same grid, formats and errors.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "worksheet_differential.h"
#include "xlsx/read/shared_strings.h"

namespace {

const sw::xlsx::SharedStrings& sharedStrings() {
    static const sw::xlsx::SharedStrings table = [] {
        sw::xlsx::testing::SlicedSource sst(
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<si><t>a</t></si><si><t xml:space="preserve"> b &amp; c </t></si><si><r><t>x</t></r><r><t>y</t></r></si></sst>)",
            1 << 16);
        return std::move(*sw::xlsx::SharedStrings::parse(sst, "sst.xml", {}));
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<sw::xlsx::FormatCode> formats = {sw::xlsx::FormatCode::parse("0.00"),
                                                              sw::xlsx::FormatCode::parse("yyyy-mm-dd hh:mm")};
    static const std::vector<int> formatOfStyle = {-1, 0, 1};
    const sw::xlsx::CellRendering rendering{&sharedStrings(), &formats, &formatOfStyle, false};
    sw::xlsx::ReadLimits limits;
    limits.maxGridEntries = 1u << 20;
    limits.maxXmlTokenBytes = 1u << 20;
    const auto both = sw::xlsx::testing::readWorksheetBothWays(
        std::string(reinterpret_cast<const char*>(data), size), rendering, limits);
    if (both.whole != both.byteByByte) {
        std::fprintf(stderr, "whole buffer:\n%s\nbyte by byte:\n%s\n", both.whole.c_str(), both.byteByByte.c_str());
        std::abort();
    }
    return 0;
}
