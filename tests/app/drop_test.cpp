// Workbooks dropped on the window and named on the command line: where they
// land, the log, the highlight while dragging, and what is refused.
#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <chrono>
#include <fstream>

#include "app/file_drop.h"
#include "app_fixture.h"

namespace sw::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOld = fixture("rw_poi_SimpleWithComments.xlsx");  // first sheet Sheet1
const std::string kNew = fixture("rw_poi_reordered_sheets.xlsx");     // first sheet Sheet4
const std::string kDefaultLine = "自动添加默认对比组: 【新】Sheet4 << 【旧】Sheet1\n";
const std::string kRefused = "请选择 .xlsx 文件";

class DropTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        app->myWindow->show();
        settle();
    }

    // A copy of a fixture under a name of the test's choosing, modified `age` ago.
    std::string copy(const std::string& from, const std::string& name, std::chrono::hours age) {
        const fs::path to = tempDir / fs::path(std::u8string(name.begin(), name.end()));
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::last_write_time(to, fs::file_time_type::clock::now() - age);
        return utf8Path(fs::path(to).make_preferred());  // as a drop hands it on: native separators
    }

    // The middle of a side's file area, or a place outside both, in window coordinates.
    QPoint spot(std::optional<WorkbookSide> side) const {
        if (!side) return find<QWidget>("compareBtn")->mapTo(app->myWindow, QPoint(5, 5));
        QWidget* box = *side == WorkbookSide::Old ? app->srcEntryBox : app->cmpEntryBox;
        return box->mapTo(app->myWindow, box->rect().center());
    }

    static std::unique_ptr<QMimeData> urls(const std::vector<std::string>& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> list;
        for (const std::string& path : paths) list.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        data->setUrls(list);
        return data;
    }

    // Drags the files over a spot and tells whether the window would take them there.
    bool dragOver(const std::vector<std::string>& paths, std::optional<WorkbookSide> side) {
        const auto data = urls(paths);
        QDragEnterEvent enter(spot(side), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app->myWindow, &enter);
        return enter.isAccepted();
    }

    // As a real drag does: enters, then drops.
    void drop(const std::vector<std::string>& paths, std::optional<WorkbookSide> side) {
        dragOver(paths, side);
        const auto data = urls(paths);
        QDropEvent event(spot(side), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app->myWindow, &event);
        settle();
    }

    bool highlighted(WorkbookSide side) const {
        QWidget* box = side == WorkbookSide::Old ? app->srcEntryBox : app->cmpEntryBox;
        return box->parentWidget()->property("dropHighlight").toBool();
    }
};

TEST_F(DropTest, OneWorkbookOnAFileAreaIsTakenAsIfUploadedThere) {
    drop({kNew}, WorkbookSide::New);
    EXPECT_EQ(app->cmpFile, kNew);
    EXPECT_EQ(app->cmpEntry->toPlainText().toStdString(), kNew);
    EXPECT_TRUE(app->srcFile.empty());
    EXPECT_EQ(logText(), "");
    drop({kOld}, WorkbookSide::Old);
    EXPECT_EQ(app->srcFile, kOld);
    EXPECT_EQ(app->srcSheets, (std::vector<std::string>{"Sheet1", "Sheet2", "Sheet3"}));
    EXPECT_EQ(logText(), kDefaultLine);
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(DropTest, TwoWorkbooksAnywhereGoByModificationTime) {
    const std::string older = copy(kOld, "报表 2024/旧 版.xlsx", std::chrono::hours(48));
    const std::string newer = copy(kNew, "报表 2024/新 版.xlsx", std::chrono::hours(1));
    drop({newer, older}, std::nullopt);  // the newer one first
    EXPECT_EQ(app->srcFile, older);
    EXPECT_EQ(app->cmpFile, newer);
    EXPECT_EQ(logText(), "已按修改时间放入：旧文件 " + older + "，新文件 " + newer + "\n" + kDefaultLine);
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(DropTest, AnythingElseIsRefusedAndChangesNothing) {
    upload("srcBtn", kOld);
    std::ofstream(tempDir / "notes.txt") << "text";
    fs::create_directories(tempDir / "folder.xlsx");
    struct Case {
        const char* name;
        std::vector<std::string> paths;
    };
    const std::vector<Case> cases = {
        {"other extension", {utf8Path(tempDir / "notes.txt")}},
        {"folder named like a workbook", {utf8Path(tempDir / "folder.xlsx")}},
        {"workbook and text", {kNew, utf8Path(tempDir / "notes.txt")}},
        {"three workbooks", {kOld, kNew, kOld}},
        {"missing file", {utf8Path(tempDir / "gone.xlsx")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->errors.clear();
        EXPECT_TRUE(dragOver(c.paths, WorkbookSide::New));  // taken, so the drop can say why
        drop(c.paths, WorkbookSide::New);
        EXPECT_EQ(dialogs->errors, std::vector<std::string>{kRefused});
        EXPECT_EQ(app->srcFile, kOld);
        EXPECT_TRUE(app->cmpFile.empty());
        EXPECT_EQ(logText(), "");
    }
}

TEST_F(DropTest, HighlightShowsWhereTheDropWillLand) {
    EXPECT_TRUE(dragOver({kOld}, WorkbookSide::Old));
    EXPECT_TRUE(highlighted(WorkbookSide::Old));
    EXPECT_FALSE(highlighted(WorkbookSide::New));

    EXPECT_TRUE(dragOver({kOld}, WorkbookSide::New));
    EXPECT_FALSE(highlighted(WorkbookSide::Old));
    EXPECT_TRUE(highlighted(WorkbookSide::New));

    // One workbook outside both areas has nowhere to land.
    EXPECT_FALSE(dragOver({kOld}, std::nullopt));
    EXPECT_FALSE(highlighted(WorkbookSide::Old));
    EXPECT_FALSE(highlighted(WorkbookSide::New));

    EXPECT_TRUE(dragOver({kOld, kNew}, std::nullopt));
    EXPECT_TRUE(highlighted(WorkbookSide::Old));
    EXPECT_TRUE(highlighted(WorkbookSide::New));

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(app->myWindow, &leave);
    EXPECT_FALSE(highlighted(WorkbookSide::Old));
    EXPECT_FALSE(highlighted(WorkbookSide::New));
}

TEST_F(DropTest, OpenWithTakesTheArgumentsInTheirOrder) {
    const std::string oldCopy = copy(kOld, "报表 2024/旧 版.xlsx", std::chrono::hours(1));
    const std::string newCopy = copy(kNew, "报表 2024/新 版.xlsx", std::chrono::hours(48));
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string old, fresh, error;
    };
    const std::vector<Case> cases = {
        {"none", {}, "", "", ""},
        {"one", {oldCopy}, oldCopy, "", ""},
        {"two, the old one newer", {oldCopy, newCopy}, oldCopy, newCopy, ""},
        {"not a workbook", {utf8Path(tempDir / "gone.txt")}, "", "", kRefused},
        {"three", {oldCopy, newCopy, oldCopy}, "", "", kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        dialogs->errors.clear();
        app = NewExcelCompareApp(750, 900, AppServices{dialogs, files, {}, {}});
        app->openWith(c.arguments);
        EXPECT_EQ(app->srcFile, c.old);
        EXPECT_EQ(app->cmpFile, c.fresh);
        EXPECT_EQ(dialogs->errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(logText(), c.fresh.empty() ? "" : kDefaultLine);
    }
}

}  // namespace
}  // namespace sw::testing
