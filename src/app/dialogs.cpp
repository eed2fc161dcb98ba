#include "app/dialogs.h"
#include "app/password_dialog.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>

#include "app/preferences.h"
#include "utils/ui_utils.h"

namespace sw {
namespace {

bool isWorkbookName(const QString& name) { return name.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive); }

// Folders and files ending in ".xlsx" in any letter case, whatever the chooser's
// own name filter lets through.
class WorkbookFilter final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || isWorkbookName(files->fileName(index));
    }
};

class QtDialogs final : public Dialogs {
public:
    ChooserAnswer chooseWorkbook(QWidget* parent) override {
        const std::unique_ptr<QFileDialog> dialog = makeWorkbookChooser(parent);
        const QString lastFolder = rememberedFolder(kWorkbookChooser);
        if (!lastFolder.isEmpty()) dialog->setDirectory(lastFolder);
        const bool accepted = dialog->exec() == QDialog::Accepted;
        rememberFolder(kWorkbookChooser, dialog->directory().absolutePath());
        if (!accepted || dialog->selectedFiles().isEmpty()) return std::optional<std::string>{};
        const QString path = dialog->selectedFiles().front();
        if (!isWorkbookName(path)) return makeError("请选择 .xlsx 文件");
        return std::optional<std::string>{utils::PathFromQt(path)};
    }

    ChooserAnswer chooseFolder(QWidget* parent) override {
        const QString path = QFileDialog::getExistingDirectory(parent, QString(), rememberedFolder(kFolderChooser));
        if (path.isEmpty()) return std::optional<std::string>{};
        rememberFolder(kFolderChooser, path);
        return std::optional<std::string>{utils::PathFromQt(path)};
    }

    void showError(QWidget* parent, const std::string& message) override {
        QMessageBox::critical(parent, QStringLiteral("错误"), QString::fromStdString(message));
    }

    bool confirm(QWidget* parent, const QString& title, const QString& message) override {
        return QMessageBox::question(parent, title, message) == QMessageBox::Yes;
    }

    void openModal(QDialog* dialog) override {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }

    std::optional<std::string> askPassword(QWidget* parent, const QString& prompt) override {
        return askPasswordModally(parent, prompt);
    }
};

}  // namespace

std::unique_ptr<QFileDialog> makeWorkbookChooser(QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setOption(QFileDialog::DontUseNativeDialog);  // the proxy filter needs Qt's own dialog
    dialog->setProxyModel(new WorkbookFilter(dialog.get()));
    // Qt's own chooser matches its name filter without regard to letter case.
    dialog->setNameFilter(QStringLiteral("Excel 工作簿 (*.xlsx)"));
    return dialog;
}

std::shared_ptr<Dialogs> makeQtDialogs() { return std::make_shared<QtDialogs>(); }

}  // namespace sw
