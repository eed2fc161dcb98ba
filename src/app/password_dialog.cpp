#include "app/password_dialog.h"

#include "app/app.h"
#include "xlsx/crypto/protected_workbook.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QInputDialog>
#include <QLineEdit>
#include <memory>

namespace sw {

QInputDialog* makePasswordDialog(QWidget* parent, const QString& prompt) {
    auto* dialog = new QInputDialog(parent);
    dialog->setWindowTitle(QStringLiteral("输入密码"));
    dialog->setLabelText(prompt);
    dialog->setTextEchoMode(QLineEdit::Password);
    dialog->setOkButtonText(QStringLiteral("确定"));
    dialog->setCancelButtonText(QStringLiteral("取消"));
    dialog->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return dialog;
}

std::optional<std::string> askPasswordModally(QWidget* parent, const QString& prompt) {
    const std::unique_ptr<QInputDialog> dialog(makePasswordDialog(parent, prompt));
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return dialog->textValue().toStdString();
}

QString passwordPrompt(const std::string& path) {
    const QString name = QFileInfo(QString::fromUtf8(path.data(), qsizetype(path.size()))).fileName();
    return QStringLiteral("“%1”设有打开密码，请输入密码：").arg(name);
}

bool ExcelCompareApp::askWorkbookPassword(const std::string& path, std::optional<std::string>& password) {
    password.reset();
    if (!xlsx::checkPassword(path, std::nullopt).needsPassword) return true;
    const QString prompt = passwordPrompt(path);
    for (;;) {
        std::optional<std::string> typed = dialogs().askPassword(myWindow, prompt);
        if (!typed) return false;
        if (xlsx::checkPassword(path, typed).problem == xlsx::PasswordProblem::None) {
            password = std::move(typed);
            return true;
        }
        dialogs().showError(myWindow, "密码错误，请重试");
    }
}

}  // namespace sw
