#include "xlsx/read/sheet_stream.h"

#include <system_error>

namespace sw::xlsx {

SheetStream::SheetStream(std::unique_ptr<ByteSource> source, std::string partName, CellRendering rendering,
                         ReadLimits limits)
    : source_(std::move(source)), partName_(std::move(partName)), rendering_(rendering), limits_(limits) {}

Result<std::unique_ptr<SheetStream>> SheetStream::start(std::unique_ptr<ByteSource> source, std::string partName,
                                                        CellRendering rendering, ReadLimits limits) {
    std::unique_ptr<SheetStream> stream(
        new SheetStream(std::move(source), std::move(partName), rendering, limits));
    try {
        stream->reader_ = std::thread([s = stream.get()] { s->read(); });
    } catch (const std::system_error& e) {
        return makeError(e.what());
    }
    return stream;
}

SheetStream::~SheetStream() {
    windows_.abandon();
    if (reader_.joinable()) reader_.join();
}

void SheetStream::read() {
    bool notWindowable = false;
    status_ = parseWorksheetInWindows(
        *source_, partName_, rendering_, limits_, kWindowRows,
        [this](SheetWindow&& window) { return windows_.hand(std::move(window)); }, notWindowable);
    notWindowable_ = notWindowable;
    // The status is set before the end is told, so the taker sees it after its last next().
    windows_.end();
}

const SheetWindow* SheetStream::next() { return windows_.next(); }

}  // namespace sw::xlsx
