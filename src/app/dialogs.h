#pragma once
// Every dialog the program shows goes through Dialogs, so tests can answer them
// without a real window system; QtDialogs is the program's own.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "xlsx/base/result.h"

class QDialog;
class QFileDialog;
class QWidget;

namespace sw {

// A chooser's answer: a path, nothing when cancelled, or the chooser's error.
using ChooserAnswer = Result<std::optional<std::string>>;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A file-open chooser that offers only ".xlsx" files, letter case ignored.
    virtual ChooserAnswer chooseWorkbook(QWidget* parent) = 0;
    virtual ChooserAnswer chooseFolder(QWidget* parent) = 0;
    // A modal error message over the parent.
    virtual void showError(QWidget* parent, const std::string& message) = 0;
    // A modal question; true only for the confirm answer.
    virtual bool confirm(QWidget* parent, const QString& title, const QString& message) = 0;
    // Opens a built dialog modally over its parent and returns at once; the dialog
    // is deleted once closed.
    virtual void openModal(QDialog* dialog) = 0;
    // A masked password field under `prompt`, 确定/取消; nothing when cancelled (also
    // the answer of a Dialogs that asks no one).
    virtual std::optional<std::string> askPassword(QWidget* /*parent*/, const QString& /*prompt*/) {
        return std::nullopt;
    }
};

std::shared_ptr<Dialogs> makeQtDialogs();

// The file chooser behind QtDialogs::chooseWorkbook, built but not shown: filter
// "Excel 工作簿 (*.xlsx)", matching the extension in any letter case.
std::unique_ptr<QFileDialog> makeWorkbookChooser(QWidget* parent);

}  // namespace sw
