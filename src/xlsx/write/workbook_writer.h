#pragma once
// Building a workbook in memory and saving it once as .xlsx.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/base/cellref.h"
#include "xlsx/base/result.h"
#include "xlsx/base/style.h"

namespace sw::xlsx {

// The font of one comment run; unset fields are left out of the file.
struct RunFont {
    bool bold = false;
    Color color;        // Rgb, or Indexed for a palette colour
    double size = 0;    // 0 = not set
    std::string name;   // empty = not set
    int family = 0;     // 0 = not set
};

struct CommentRun {
    std::string text;
    std::optional<RunFont> font;
};

struct Comment {
    std::string author;
    int widthPx = 180;
    int heightPx = 40;
    std::vector<CommentRun> runs;
};

// Texts a workbook being written may point at instead of copying them: a
// table read by index that outlives the workbook's save.
class TextTable {
public:
    virtual ~TextTable() = default;
    virtual std::size_t size() const = 0;
    virtual std::string_view at(std::uint32_t index) const = 0;
};

// A worksheet of the workbook being built. Pointers stay valid as long as the writer lives.
class WorksheetWriter {
public:
    virtual ~WorksheetWriter() = default;
    virtual const std::string& name() const = 0;

    // The cell becomes a shared-string text cell; texts over 32767 characters are cut.
    virtual Status setText(int col, int row, std::string_view text) = 0;
    // setText for a run of cells of one row from column firstCol on: the texts that
    // fit the sheet are written, the first cell past its edge is the error.
    virtual Status setTexts(int firstCol, int row, std::span<const std::string_view> texts) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (Status s = setText(firstCol + static_cast<int>(i), row, texts[i]); !s) return s;
        return {};
    }
    // setTexts where some texts are known to equal entries of the table given
    // to WorkbookWriter::borrowTexts: `sources` has each text's index there, or
    // kNoSource. The result is the same; the table's texts are not copied.
    static constexpr std::uint32_t kNoSource = 0xffffffffu;
    virtual Status setTexts(int firstCol, int row, std::span<const std::string_view> texts,
                            std::span<const std::uint32_t> /*sources*/) {
        return setTexts(firstCol, row, texts);
    }
    Status setTexts(int firstCol, int row, const std::vector<std::string>& texts) {
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        return setTexts(firstCol, row, std::span<const std::string_view>(views));
    }
    virtual Status setStyle(int col, int row, int styleId) = 0;
    // Custom width of columns first..last (characters); above 255 refused.
    virtual Status setColumnWidth(int firstCol, int lastCol, double width) = 0;
    // Custom height of a row (points); above 409 refused.
    virtual Status setRowHeight(int row, double height) = 0;
    // Refused when it overlaps a range merged before.
    virtual Status merge(const CellRange& range) = 0;
    virtual Status addComment(int col, int row, const Comment& comment) = 0;

    // Writing row window by row window, so that a sheet of any length takes
    // little memory. Between beginStreaming and endStreaming a format id may be
    // a deferred one (kDeferredStyle + n, the n-th of the ids given to
    // endStreaming), and an empty text written with setText while the workbook
    // holds no empty text yet takes its place among the shared strings at
    // endStreaming, after every other text written so far: the sheet comes out
    // as if all its other texts had been written first.
    virtual void beginStreaming() {}
    // Rows before `row` get nothing more: they may leave memory.
    virtual void finishRowsBefore(int /*row*/) {}
    virtual void endStreaming(std::span<const int> /*deferredStyles*/) {}
};

// Marks a deferred format id; see WorksheetWriter::beginStreaming.
inline constexpr int kDeferredStyle = 1 << 30;

class WorkbookWriter {
public:
    // A new workbook: one empty worksheet "Sheet1" and the default styles (Calibri 11).
    WorkbookWriter();
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Empty, over 31 characters, leading/trailing apostrophe, or any of : \ / ? * [ ] is refused.
    static Status validateSheetName(std::string_view name);

    // Found with letter case ignored; nullptr when there is none.
    WorksheetWriter* sheet(std::string_view name);
    Status renameSheet(std::string_view from, std::string_view to);
    // Adds a worksheet at the end; when one of that name exists (letter case ignored)
    // nothing is added and that one is returned.
    Result<WorksheetWriter*> addSheet(std::string_view name);
    std::vector<std::string> sheetNames() const;

    // An equal description gives the id it already has; 0 is the default format.
    // Refuses a font name over 31 bytes, a size over 409, and a new format once 65430 exist.
    Result<int> createStyle(const Style& style);

    // Refuses a path of 208 bytes or more before writing anything; writes a temporary
    // file beside the target and renames it over the target at the end.
    Status save(const std::string& path);
    // The same, telling `watcher` of every worksheet row written out of the total;
    // false stops the save, which then removes what it had written.
    using SaveWatcher = std::function<bool(std::uint64_t rowsWritten, std::uint64_t rowCount)>;
    Status save(const std::string& path, const SaveWatcher& watcher);
    // Drops a worksheet with all it holds; refused for an unknown name.
    Status removeSheet(std::string_view name);
    // The package's bytes, for a caller that encrypts them before they reach a disk.
    Result<std::string> saveToMemory();
    // Rows of sheets written window by window stay in memory, never in a scratch
    // file on disk (for a package that is encrypted before it reaches a disk).
    void keepRowsInMemory();
    // Texts written with a source in `table` (see WorksheetWriter::setTexts) point
    // into it; it must outlive the save. Set before the first text is written.
    void borrowTexts(const TextTable& table);

    // The shared strings and sheets as they are now, and going back to them:
    // what a sheet that failed half-way wrote leaves no trace.
    struct Checkpoint {
        std::size_t texts = 0;
    };
    Checkpoint checkpoint() const;
    void rollBack(const Checkpoint& checkpoint);

    // The zlib level of the large parts (sheets, shared strings, comments), 1..9.
    // Saving waits on deflate. On the 2-million-cell benchmark level 2 takes about
    // 60% of the processor time of level 3 (and a quarter of level 6) for parts
    // about 8% larger than level 3's; level 1 is no faster and larger still.
    // The small parts always use level 6.
    void setCompressionLevel(int level);
    static constexpr int kDefaultCompressionLevel = 2;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// "#RRGGBB" -> 0xFFRRGGBB; "#RGB" expands as in CSS; "#RRGGBBAA" is read as RRGGBB + alpha
// and written with an opaque alpha. nullopt for anything else.
std::optional<std::uint32_t> parseColorCode(std::string_view code);

// Colours that name the source workbook's theme or custom palette, resolved to rgb
// (tints applied), so the format looks the same in a workbook with another theme.
Style resolveColors(const Style& style, const ColorPalette& palette);

// An argb colour with a tint applied the way spreadsheet programs do: the
// lightness in HLS space moved towards black (tint < 0) or white (tint > 0).
std::uint32_t applyTint(std::uint32_t argb, double tint);

}  // namespace sw::xlsx
