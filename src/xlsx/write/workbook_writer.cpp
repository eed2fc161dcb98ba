#include "xlsx/write/workbook_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "xlsx/base/limits.h"
#include "xlsx/base/text.h"
#include "xlsx/write/comments_xml.h"
#include "xlsx/write/messages.h"
#include "xlsx/write/package.h"
#include "xlsx/write/shared_strings.h"
#include "xlsx/write/styles.h"
#include "xlsx/write/theme.h"
#include "xlsx/write/vml_drawing.h"
#include "xlsx/write/worksheet.h"
#include "xlsx/write/worksheet_xml.h"
#include "xlsx/write/xml_out.h"
#include "xlsx/write/zip_writer.h"

namespace fs = std::filesystem;

namespace sw::xlsx {
// The parts of the package are built by the writer's own modules.
using namespace writer;

namespace {

using platform::pathFromUtf8;
std::string displayPath(const fs::path& path) { return platform::pathToUtf8(path); }

// A name beside the target that no other file has, so a save never touches the
// target until the whole package is written.
Result<fs::path> temporaryPathBeside(const fs::path& target) {
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ reinterpret_cast<std::uintptr_t>(&target));
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%llx.tmp", seed + attempt * 0x9e3779b97f4a7c15ULL);
        fs::path candidate = target;
        candidate += suffix;
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) return candidate;
    }
    return makeError(messages::noTemporaryName(displayPath(target.parent_path())));
}

template <class Fill>
void writePart(ZipWriter& zip, std::string name, int level, Fill&& fill) {
    zip.beginEntry(std::move(name), level);
    {
        XmlOut out([&zip](std::string& block) { zip.write(block); });
        fill(out);
    }
    zip.endEntry();
}

}  // namespace

struct WorkbookWriter::Impl {
    SharedStrings strings;
    StyleTable styles;
    std::vector<std::unique_ptr<Worksheet>> sheets;
    int compressionLevel = kDefaultCompressionLevel;

    Worksheet* find(std::string_view name) {
        for (auto& sheet : sheets) {
            if (sw::text::equalsIgnoreCase(sheet->name(), name)) return sheet.get();
        }
        return nullptr;
    }
    void addSheet(std::string_view name) {
        sheets.push_back(std::make_unique<Worksheet>(std::string(name), strings, styles));
        if (rowsInMemory) sheets.back()->keepRowsInMemory();
    }
    bool rowsInMemory = false;

    // `stopped` is set when the watcher stopped it; a sheet whose rows cannot be
    // read back from their scratch file is the error.
    Status writePackage(ZipWriter& zip, const SaveWatcher& watcher, bool& stopped) const;
};

Status WorkbookWriter::Impl::writePackage(ZipWriter& zip, const SaveWatcher& watcher, bool& stopped) const {
    constexpr int kSmallPartLevel = 6;
    std::uint64_t rowCount = 0;
    std::uint64_t rowsWritten = 0;
    for (const auto& sheet : sheets) rowCount += sheet->rowCount();
    stopped = false;
    std::function<bool()> rowWritten;
    if (watcher) rowWritten = [&] { return !(stopped = !watcher(++rowsWritten, rowCount)); };
    std::vector<SheetPart> parts;
    int commentParts = 0;
    for (const auto& sheet : sheets) {
        parts.push_back(SheetPart{sheet->name(), sheet->hasComments() ? ++commentParts : 0});
    }
    writePart(zip, "[Content_Types].xml", kSmallPartLevel, [&](XmlOut& out) { writeContentTypes(out, parts); });
    writePart(zip, "_rels/.rels", kSmallPartLevel, [&](XmlOut& out) { writeRootRelationships(out); });
    writePart(zip, "xl/workbook.xml", kSmallPartLevel, [&](XmlOut& out) { writeWorkbookXml(out, parts); });
    writePart(zip, "xl/_rels/workbook.xml.rels", kSmallPartLevel,
              [&](XmlOut& out) { writeWorkbookRelationships(out, parts.size()); });
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        WorksheetPartOptions options;
        options.selected = i == 0;
        options.rowWritten = rowWritten;
        if (parts[i].commentsNumber != 0) options.legacyDrawingRelId = kLegacyDrawingRelId;
        Status written;
        writePart(zip, "xl/worksheets/sheet" + n + ".xml", compressionLevel,
                  [&](XmlOut& out) { written = writeWorksheetXml(out, *sheets[i], options); });
        if (!written) return written;
        if (stopped) return {};
        if (parts[i].commentsNumber != 0) {
            writePart(zip, "xl/worksheets/_rels/sheet" + n + ".xml.rels", kSmallPartLevel,
                      [&](XmlOut& out) { writeSheetRelationships(out, parts[i].commentsNumber); });
        }
    }
    writePart(zip, "xl/theme/theme1.xml", kSmallPartLevel, [](XmlOut& out) { out.raw(defaultThemeXml()); });
    writePart(zip, "xl/styles.xml", kSmallPartLevel, [&](XmlOut& out) { styles.writeXml(out); });
    writePart(zip, "xl/sharedStrings.xml", compressionLevel, [&](XmlOut& out) { strings.writeXml(out); });
    int nextIdBlock = 1;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const int number = parts[i].commentsNumber;
        if (number == 0) continue;
        const Worksheet& sheet = *sheets[i];
        writePart(zip, "xl/comments" + std::to_string(number) + ".xml", compressionLevel,
                  [&](XmlOut& out) { writeCommentsXml(out, sheet, kDefaultFontName); });
        writePart(zip, "xl/drawings/vmlDrawing" + std::to_string(number) + ".vml", compressionLevel,
                  [&](XmlOut& out) { writeVmlDrawing(out, sheet, nextIdBlock); });
        nextIdBlock += vmlIdBlocksNeeded(sheet.commentsInSheetOrder().size());
    }
    return {};
}

WorkbookWriter::WorkbookWriter() : impl_(std::make_unique<Impl>()) { impl_->addSheet("Sheet1"); }

WorkbookWriter::~WorkbookWriter() = default;

Status WorkbookWriter::validateSheetName(std::string_view name) {
    if (name.empty()) return makeError(messages::sheetNameEmpty());
    if (sw::text::charCount(name) > kMaxSheetNameChars) return makeError(messages::sheetNameTooLong(name));
    if (name.front() == '\'' || name.back() == '\'') return makeError(messages::sheetNameApostrophe(name));
    for (char c : name) {
        if (std::string_view(":\\/?*[]").find(c) != std::string_view::npos) {
            return makeError(messages::sheetNameForbiddenCharacter(name));
        }
        if (static_cast<unsigned char>(c) < 0x20) return makeError(messages::sheetNameControlCharacter(name));
    }
    return {};
}

WorksheetWriter* WorkbookWriter::sheet(std::string_view name) { return impl_->find(name); }

Status WorkbookWriter::renameSheet(std::string_view from, std::string_view to) {
    Worksheet* sheet = impl_->find(from);
    if (sheet == nullptr) return makeError(messages::noSuchSheet(from));
    if (Status valid = validateSheetName(to); !valid) return valid;
    Worksheet* existing = impl_->find(to);
    if (existing != nullptr && existing != sheet) {
        return makeError(messages::sheetExists(existing->name()));
    }
    sheet->setName(std::string(to));
    return {};
}

Result<WorksheetWriter*> WorkbookWriter::addSheet(std::string_view name) {
    if (Status valid = validateSheetName(name); !valid) return valid.error();
    if (Worksheet* existing = impl_->find(name)) return static_cast<WorksheetWriter*>(existing);
    impl_->addSheet(name);
    return static_cast<WorksheetWriter*>(impl_->sheets.back().get());
}

std::vector<std::string> WorkbookWriter::sheetNames() const {
    std::vector<std::string> names;
    for (const auto& sheet : impl_->sheets) names.push_back(sheet->name());
    return names;
}

Result<int> WorkbookWriter::createStyle(const Style& style) { return impl_->styles.add(style); }

void WorkbookWriter::setCompressionLevel(int level) {
    impl_->compressionLevel = level < 1 ? 1 : level > 9 ? 9 : level;
}

Status WorkbookWriter::removeSheet(std::string_view name) {
    auto& sheets = impl_->sheets;
    const auto found = std::find_if(sheets.begin(), sheets.end(),
                                    [&](const auto& sheet) { return sw::text::equalsIgnoreCase(sheet->name(), name); });
    if (found == sheets.end()) return makeError(messages::noSuchSheet(name));
    sheets.erase(found);
    return {};
}

Status WorkbookWriter::save(const std::string& path) { return save(path, SaveWatcher()); }

Status WorkbookWriter::save(const std::string& path, const SaveWatcher& watcher) {
    if (path.size() > kMaxSavePathBytes) {
        return makeError(messages::pathTooLong(path.size()));
    }
    if (path.empty()) return makeError(messages::noPath());
    const fs::path target = pathFromUtf8(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) return makeError(messages::targetIsFolder(path));
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(directory, ec)) return makeError(messages::folderMissing(displayPath(directory)));

    Result<fs::path> temp = temporaryPathBeside(target);
    if (!temp) return temp.error();
    bool stopped = false;
    Status saved = [&]() -> Status {
        ZipWriter zip;
        if (Status opened = zip.open(*temp); !opened) return opened;
        Status written = impl_->writePackage(zip, watcher, stopped);
        if (!written || stopped) {
            (void)zip.finish();
            return written ? makeError(messages::saveStopped()) : written;
        }
        return zip.finish();
    }();
    if (saved) {
        ec = platform::replaceFile(*temp, target);
        if (ec) saved = makeError(messages::cannotReplace(path, ec));
    }
    if (!saved) {
        fs::remove(*temp, ec);
        if (stopped) return saved;
        return makeError(messages::cannotSave(path, saved.message()));
    }
    return {};
}

Result<std::string> WorkbookWriter::saveToMemory() {
    ZipWriter zip;
    if (Status opened = zip.openMemory(); !opened) return opened.error();
    bool stopped = false;  // no watcher: never stopped
    if (Status written = impl_->writePackage(zip, {}, stopped); !written) return written.error();
    if (Status finished = zip.finish(); !finished) return finished.error();
    return zip.takeBytes();
}

void WorkbookWriter::keepRowsInMemory() {
    impl_->rowsInMemory = true;
    for (auto& sheet : impl_->sheets) sheet->keepRowsInMemory();
}

WorkbookWriter::Checkpoint WorkbookWriter::checkpoint() const { return Checkpoint{impl_->strings.size()}; }

void WorkbookWriter::rollBack(const Checkpoint& checkpoint) { impl_->strings.truncate(checkpoint.texts); }

void WorkbookWriter::borrowTexts(const TextTable& table) { impl_->strings.borrowFrom(table); }

}  // namespace sw::xlsx
