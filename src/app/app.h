#pragma once
// The application record: the window, its long-lived widgets, the user's inputs
// and options, and the output paths of the latest run. One instance lives for
// the whole process; every handler works on it, on the UI thread.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/dialogs.h"
#include "compare/run.h"
#include "compare/sheet_pair.h"

class QApplication;
class QCheckBox;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTranslator;
class QWidget;

namespace sw::platform {
class FileManager;
}

namespace sw {

class BusyIndicator;
class SheetPairsList;
class SheetSelect;

// What the record talks to outside itself; tests replace them.
struct AppServices {
    std::shared_ptr<Dialogs> dialogs;                     // Qt's own dialogs when null
    std::shared_ptr<platform::FileManager> fileManager;  // the desktop's when null
    Clock clock;                                          // the system clock when empty
    QStringList translationDirs;  // where Qt's Chinese texts are looked for; qtTranslationDirs() when empty
};

enum class WorkbookSide { Old, New };

class ExcelCompareApp {
public:
    ExcelCompareApp(const ExcelCompareApp&) = delete;
    ExcelCompareApp& operator=(const ExcelCompareApp&) = delete;
    ~ExcelCompareApp();

    // --- the record ---
    QApplication* myApp = nullptr;
    QMainWindow* myWindow = nullptr;
    QPlainTextEdit* logRich = nullptr;
    std::string srcFile;
    std::string cmpFile;
    // Open passwords of the chosen workbooks that need one; in memory for the run only.
    std::optional<std::string> srcPassword;
    std::optional<std::string> cmpPassword;
    std::vector<SheetPair> sheetPairs;
    std::string outDir;
    std::string outExcelFile;
    std::string outLogFile;
    std::string highlightClr;
    bool showOldInComment = false;
    bool keepOriginalFormat = false;
    bool alignRows = false;  // match rows on their contents (inserted and deleted rows)
    bool alignColumns = false;  // match columns on their contents (inserted and deleted columns)
    std::string keyColumns;     // the key column as typed; empty: rows are not matched by key
    std::vector<std::string> srcSheets;
    std::vector<std::string> cmpSheets;
    QPlainTextEdit* srcEntry = nullptr;
    QWidget* srcEntryBox = nullptr;
    QPlainTextEdit* cmpEntry = nullptr;
    QWidget* cmpEntryBox = nullptr;
    QPlainTextEdit* outDirEntry = nullptr;
    QWidget* outDirBox = nullptr;
    QLineEdit* colorEntry = nullptr;
    QCheckBox* commentCheckbox = nullptr;
    QCheckBox* formatCheckbox = nullptr;
    QCheckBox* alignRowsCheckbox = nullptr;
    QCheckBox* alignColumnsCheckbox = nullptr;
    QLineEdit* keyColumnEntry = nullptr;
    SheetSelect* currentSrcSheetSelect = nullptr;
    SheetSelect* currentCmpSheetSelect = nullptr;
    QPushButton* addPairButton = nullptr;
    SheetPairsList* sheetPairsList = nullptr;
    std::function<void()> srcUploadFunc;
    std::function<void()> cmpUploadFunc;

    // --- start-up, log and run (app) ---
    void initUI();
    // Shows the window and runs the event loop until the window is closed.
    void Run();
    // Writes the text unchanged to standard output at once and appends it to the
    // log box without moving the box's cursor or scroll position.
    void appendLog(std::string_view text);
    // The start button: checks, then the comparison off the UI thread behind a
    // modal progress dialog that can cancel it, then the outcome on the UI thread.
    void compareFunc();
    bool runInProgress() const { return runInProgress_; }
    // Closing the window during a run: cancels it as 取消 does and closes the window
    // once it stopped. False when no run goes on, and the close may go ahead.
    bool holdCloseForRun();
    // The result dialog of a successful run.
    void Success();

    // --- window layout (ui/layout.cpp) ---
    void initUIComponents();
    QWidget* createUILayout();
    QScrollArea* createSheetPairsListContainer();
    // Replaces the window content by a fresh layout.
    void rebuildContent();

    // --- selection (ui/selection.cpp) ---
    void initSheetSelectors();
    void createFileUploadHandlers();
    void tryAddDefaultPair();
    void addSheetPair();
    void removeSheetPair(int index);
    QPushButton* makeClearBtn(QPlainTextEdit* entry, std::vector<std::string*> clearVars);
    // Takes a workbook as that side's "上传" does once a file was chosen: the same
    // checks, log lines and default pair.
    void takeWorkbook(WorkbookSide side, const std::string& path);
    // Files dropped on the window or named on the command line (file_drop.cpp).
    void takeDroppedFiles(const std::vector<std::string>& paths, std::optional<WorkbookSide> target);
    void openWith(const std::vector<std::string>& paths);
    void chooseOutDir();
    void clearOutDir();
    void clearLog();

    Dialogs& dialogs() { return *services_.dialogs; }
    platform::FileManager& fileManager() { return *services_.fileManager; }

private:
    friend std::unique_ptr<ExcelCompareApp> NewExcelCompareApp(float w, float h, AppServices services);
    explicit ExcelCompareApp(AppServices services);

    void chooseWorkbook(std::string& file, QPlainTextEdit* entry, SheetSelect* select, std::vector<std::string>& sheets);
    void takeWorkbook(std::string& file, QPlainTextEdit* entry, SheetSelect* select, std::vector<std::string>& sheets,
                      const std::string& path);
    // Asks for the open password of a workbook that needs one until it is right;
    // false when the user cancels. `password` stays empty for a workbook without one.
    bool askWorkbookPassword(const std::string& path, std::optional<std::string>& password);
    void appendToLogBox(const QString& text);
    void finishCompare(const PreparedRun& run, const Status& result);

    AppServices services_;
    std::unique_ptr<QApplication> ownedApp_;
    std::unique_ptr<QTranslator> qtTranslator_;  // null when the translation file was not found
    // QApplication keeps references to its argument count and vector.
    int qtArgc_ = 1;
    char qtArg0_[10] = "sheetwise";
    char* qtArgv_[2] = {qtArg0_, nullptr};
    BusyIndicator* busy_ = nullptr;
    std::unique_ptr<RunControl> control_;  // of the latest run; outlives its worker
    bool runInProgress_ = false;
    bool closeWhenStopped_ = false;
    std::thread worker_;
};

// Creates the toolkit application (unless one exists), the record with its
// defaults and the window with a content area of (w + 40) × h, and builds the UI.
std::unique_ptr<ExcelCompareApp> NewExcelCompareApp(float w, float h, AppServices services = {});

}  // namespace sw
