#include "app/file_drop.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "utils/ui_utils.h"

namespace sw {

namespace {

namespace fs = std::filesystem;

constexpr char kNotAWorkbook[] = "请选择 .xlsx 文件";
constexpr char kHighlightProperty[] = "dropHighlight";

bool isWorkbookFile(const std::string& path) {
    if (path.size() < 5) return false;
    std::string extension = path.substr(path.size() - 5);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::error_code error;
    return extension == ".xlsx" && fs::is_regular_file(platform::pathFromUtf8(path), error);
}

fs::file_time_type modified(const std::string& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(platform::pathFromUtf8(path), error);
    return error ? fs::file_time_type::min() : time;
}

// The widget that holds a side's title, buttons and path box.
QWidget* fileArea(const ExcelCompareApp& app, WorkbookSide side) {
    QWidget* box = side == WorkbookSide::Old ? app.srcEntryBox : app.cmpEntryBox;
    return box != nullptr && box->parentWidget() != nullptr ? box->parentWidget() : box;
}

std::optional<WorkbookSide> areaAt(const ExcelCompareApp& app, QPoint windowPos) {
    for (WorkbookSide side : {WorkbookSide::Old, WorkbookSide::New}) {
        QWidget* area = fileArea(app, side);
        if (area == nullptr || !area->isVisibleTo(app.myWindow)) continue;
        const QRect rect(area->mapTo(app.myWindow, QPoint(0, 0)), area->size());
        if (rect.contains(windowPos)) return side;
    }
    return std::nullopt;
}

void highlight(QWidget* area, bool on) {
    if (area == nullptr || area->property(kHighlightProperty).toBool() == on) return;
    area->setProperty(kHighlightProperty, on);
    area->setAutoFillBackground(on);
    if (on) {
        QPalette palette = area->palette();
        QColor color = palette.color(QPalette::Highlight);
        color.setAlpha(90);
        palette.setColor(QPalette::Window, color);
        area->setPalette(palette);
    } else {
        area->setPalette(QPalette());
    }
}

// Watches the window's drag and drop events.
class FileDropFilter final : public QObject {
public:
    FileDropFilter(ExcelCompareApp& app) : QObject(app.myWindow), app_(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != app_.myWindow) return false;
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
                dragOver(*static_cast<QDragMoveEvent*>(event));
                return true;
            case QEvent::DragLeave:
                showLanding({});
                return true;
            case QEvent::Drop:
                drop(*static_cast<QDropEvent*>(event));
                return true;
            default:
                return false;
        }
    }

private:
    DropPlan plan(const QDropEvent& event) const {
        return planDrop(droppedPaths(*event.mimeData()), areaAt(app_, event.position().toPoint()));
    }

    void dragOver(QDragMoveEvent& event) {
        if (!event.mimeData()->hasUrls() || app_.runInProgress()) {
            showLanding({});
            event.ignore();
            return;
        }
        const DropPlan planned = plan(event);
        // A refused drop is still taken, so its message can say why.
        const bool lands = !planned.error.empty() || !planned.takes.empty();
        showLanding(planned);
        if (lands) event.acceptProposedAction();
        else event.ignore();
    }

    void drop(QDropEvent& event) {
        showLanding({});
        if (app_.runInProgress()) return;
        const std::vector<std::string> paths = droppedPaths(*event.mimeData());
        const std::optional<WorkbookSide> target = areaAt(app_, event.position().toPoint());
        if (paths.size() == 1 && !target && planDrop(paths, target).error.empty()) {
            event.ignore();
            return;
        }
        event.acceptProposedAction();
        app_.takeDroppedFiles(paths, target);
    }

    void showLanding(const DropPlan& planned) {
        bool old = false, fresh = false;
        for (const auto& take : planned.takes) (take.first == WorkbookSide::Old ? old : fresh) = true;
        highlight(fileArea(app_, WorkbookSide::Old), old);
        highlight(fileArea(app_, WorkbookSide::New), fresh);
    }

    ExcelCompareApp& app_;
};

}  // namespace

DropPlan planDrop(const std::vector<std::string>& paths, std::optional<WorkbookSide> target) {
    DropPlan plan;
    const bool allWorkbooks = std::all_of(paths.begin(), paths.end(), isWorkbookFile);
    if (paths.empty() || paths.size() > 2 || !allWorkbooks) {
        plan.error = kNotAWorkbook;
        return plan;
    }
    if (paths.size() == 1) {
        if (target) plan.takes.emplace_back(*target, paths[0]);
        return plan;
    }
    // Equal times keep the order of the drop.
    const bool swap = modified(paths[1]) < modified(paths[0]);
    const std::string& oldPath = swap ? paths[1] : paths[0];
    const std::string& newPath = swap ? paths[0] : paths[1];
    plan.takes = {{WorkbookSide::Old, oldPath}, {WorkbookSide::New, newPath}};
    plan.logLine = "已按修改时间放入：旧文件 " + oldPath + "，新文件 " + newPath + "\n";
    return plan;
}

std::vector<std::string> droppedPaths(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls())
        paths.push_back(url.isLocalFile() ? utils::PathFromQt(url.toLocalFile()) : std::string());
    return paths;
}

void acceptFileDrops(ExcelCompareApp& app) {
    app.myWindow->setAcceptDrops(true);
    app.myWindow->installEventFilter(new FileDropFilter(app));
}

void ExcelCompareApp::takeDroppedFiles(const std::vector<std::string>& paths, std::optional<WorkbookSide> target) {
    const DropPlan plan = planDrop(paths, target);
    if (!plan.error.empty()) {
        dialogs().showError(myWindow, plan.error);
        return;
    }
    if (!plan.logLine.empty()) appendLog(plan.logLine);
    for (const auto& [side, path] : plan.takes) takeWorkbook(side, path);
}

void ExcelCompareApp::openWith(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    // The order given is the order meant: no reordering by modification time.
    if (paths.size() <= 2 && std::all_of(paths.begin(), paths.end(), isWorkbookFile)) {
        takeWorkbook(WorkbookSide::Old, paths[0]);
        if (paths.size() == 2) takeWorkbook(WorkbookSide::New, paths[1]);
        return;
    }
    dialogs().showError(myWindow, kNotAWorkbook);
}

}  // namespace sw
