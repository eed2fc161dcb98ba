#include "xlsx/read/workbook.h"

#include <map>

#include "xlsx/base/text.h"
#include "xlsx/numfmt/numfmt.h"
#include "xlsx/read/messages.h"
#include "xlsx/read/package_parts.h"
#include "xlsx/read/shared_strings.h"
#include "xlsx/read/sheet_stream.h"
#include "xlsx/read/styles_part.h"
#include "xlsx/read/worksheet_parser.h"
#include "xlsx/read/zip_package.h"

namespace sw::xlsx {

struct Workbook::Impl {
    std::unique_ptr<std::string> ownedBytes;  // declared first: outlives the package reading it
    ZipPackage package;
    ReadLimits limits;
    WorkbookPart workbook;
    SharedStrings sharedStrings;
    StylesPart styles;
    ColorPalette palette;
    // Number formats parsed once per distinct code; each style id points at its code.
    std::vector<FormatCode> formats;
    std::vector<int> formatOfStyle;
    std::vector<char> textSectionOfStyle;  // empty when no format has a text section

    Impl(ZipPackage pkg, const ReadLimits& lim) : package(std::move(pkg)), limits(lim) {}

    // The named sheet's part, watched when a watcher is given; `sheet` is set on success.
    Result<std::unique_ptr<ByteSource>> openSheetPart(std::string_view name, const ReadWatcher& watcher,
                                                      const SheetInfo*& sheet) const {
        sheet = findSheet(name);
        if (!sheet) return makeError(messages::noSuchSheet(name));
        if (sheet->partPath.empty()) return makeError(messages::sheetPartUnlinked(sheet->name));
        auto source = package.openPart(sheet->partPath);
        if (!source) return source.error();
        if (watcher)
            *source = std::make_unique<WatchedSource>(std::move(*source), package.partSize(sheet->partPath), watcher);
        return std::move(*source);
    }

    CellRendering rendering() const {
        CellRendering rendering;
        rendering.sharedStrings = &sharedStrings;
        rendering.formats = &formats;
        rendering.formatOfStyle = &formatOfStyle;
        if (!textSectionOfStyle.empty()) rendering.textSectionOfStyle = &textSectionOfStyle;
        rendering.date1904 = workbook.date1904;
        return rendering;
    }

    Status load() {
        auto part = readWorkbookPart(package, limits);
        if (!part) return part.error();
        workbook = std::move(*part);
        if (!workbook.sharedStringsPart.empty() && package.contains(workbook.sharedStringsPart)) {
            auto table = SharedStrings::read(package, workbook.sharedStringsPart, limits);
            if (!table) return table.error();
            sharedStrings = std::move(*table);
        }
        if (!workbook.stylesPart.empty() && package.contains(workbook.stylesPart)) {
            auto read = readStyles(package, workbook.stylesPart, limits);
            if (!read) return read.error();
            styles = std::move(*read);
        }
        palette.indexed = styles.indexedColors;
        if (!workbook.themePart.empty() && package.contains(workbook.themePart)) {
            auto theme = readThemeColors(package, workbook.themePart, limits);
            if (!theme) return theme.error();
            palette.theme = std::move(*theme);
        }
        prepareFormats();
        return {};
    }

    void prepareFormats() {
        std::map<std::string, int, std::less<>> byCode;
        formatOfStyle.assign(styles.cellFormats.size(), -1);
        for (std::size_t i = 0; i < styles.cellFormats.size(); ++i) {
            const NumFmt& numFmt = styles.cellFormats[i].numFmt;
            const std::string code = numFmt.code.empty() ? std::string(builtinFormatCode(numFmt.id)) : numFmt.code;
            if (code.empty() || text::equalsIgnoreCase(code, "General")) continue;
            auto found = byCode.find(code);
            if (found == byCode.end()) {
                FormatCode parsed = FormatCode::parse(code);
                const int index = parsed.isGeneral() ? -1 : static_cast<int>(formats.size());
                if (index >= 0) formats.push_back(std::move(parsed));
                found = byCode.emplace(code, index).first;
            }
            formatOfStyle[i] = found->second;
        }
        markTextSections();
    }

    void markTextSections() {
        textSectionOfStyle.assign(formatOfStyle.size(), 0);
        bool any = false;
        for (std::size_t i = 0; i < formatOfStyle.size(); ++i) {
            const int format = formatOfStyle[i];
            if (format >= 0 && formats[static_cast<std::size_t>(format)].hasTextSection()) {
                textSectionOfStyle[i] = 1;
                any = true;
            }
        }
        if (!any) textSectionOfStyle.clear();
    }

    const SheetInfo* findSheet(std::string_view name) const {
        for (const SheetInfo& sheet : workbook.sheets)
            if (text::equalsIgnoreCase(sheet.name, name)) return &sheet;
        return nullptr;
    }
};

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Result<Workbook> Workbook::open(const std::string& path, const ReadLimits& limits) {
    auto package = ZipPackage::openFile(path, limits);
    if (!package) return package.error();
    auto impl = std::make_unique<Impl>(std::move(*package), limits);
    if (Status loaded = impl->load(); !loaded) return makeError(messages::cannotRead(path, loaded.message()));
    return Workbook(std::move(impl));
}

Result<Workbook> Workbook::openMemory(std::string_view bytes, const ReadLimits& limits) {
    auto package = ZipPackage::openMemory(bytes, limits);
    if (!package) return package.error();
    auto impl = std::make_unique<Impl>(std::move(*package), limits);
    if (Status loaded = impl->load(); !loaded) return loaded.error();
    return Workbook(std::move(impl));
}

Result<Workbook> Workbook::openOwnedMemory(std::string bytes, const ReadLimits& limits) {
    auto owned = std::make_unique<std::string>(std::move(bytes));
    auto package = ZipPackage::openMemory(*owned, limits);
    if (!package) return package.error();
    auto impl = std::make_unique<Impl>(std::move(*package), limits);
    impl->ownedBytes = std::move(owned);
    if (Status loaded = impl->load(); !loaded) return loaded.error();
    return Workbook(std::move(impl));
}

Result<std::vector<SheetInfo>> Workbook::readSheetList(const std::string& path, const ReadLimits& limits) {
    auto package = ZipPackage::openFile(path, limits);
    if (!package) return package.error();
    auto part = readWorkbookPart(*package, limits);
    if (!part) return makeError(messages::cannotRead(path, part.message()));
    return std::move(part->sheets);
}

Result<std::vector<SheetInfo>> Workbook::readSheetListFromMemory(std::string_view bytes, const ReadLimits& limits) {
    auto package = ZipPackage::openMemory(bytes, limits);
    if (!package) return package.error();
    auto part = readWorkbookPart(*package, limits);
    if (!part) return part.error();
    return std::move(part->sheets);
}

const std::vector<SheetInfo>& Workbook::sheets() const { return impl_->workbook.sheets; }

Result<SheetData> Workbook::readSheet(std::string_view name) const { return readSheet(name, ReadWatcher()); }

Result<SheetData> Workbook::readSheet(std::string_view name, const ReadWatcher& watcher) const {
    const SheetInfo* sheet = nullptr;
    auto source = impl_->openSheetPart(name, watcher, sheet);
    if (!source) return source.error();
    return parseWorksheet(**source, sheet->partPath, impl_->rendering(), impl_->limits);
}

Result<std::unique_ptr<SheetStream>> Workbook::streamSheet(std::string_view name, const ReadWatcher& watcher) const {
    const SheetInfo* sheet = nullptr;
    auto source = impl_->openSheetPart(name, watcher, sheet);
    if (!source) return source.error();
    return SheetStream::start(std::move(*source), sheet->partPath, impl_->rendering(), impl_->limits);
}

const SharedStrings& Workbook::sharedStrings() const { return impl_->sharedStrings; }

void Workbook::shareTextsWith(const Workbook& other) {
    impl_->sharedStrings.shareTextsWith(other.impl_->sharedStrings);
}

const Style* Workbook::style(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= impl_->styles.cellFormats.size()) return nullptr;
    return &impl_->styles.cellFormats[static_cast<std::size_t>(id)];
}

int Workbook::styleCount() const { return static_cast<int>(impl_->styles.cellFormats.size()); }
const ColorPalette& Workbook::palette() const { return impl_->palette; }
bool Workbook::date1904() const { return impl_->workbook.date1904; }

}  // namespace sw::xlsx
