#pragma once
// The open-password question: a masked field, 确定 and 取消. The password lives
// in memory only; nothing of it goes to settings, logs or messages.

#include <QString>
#include <optional>
#include <string>

class QInputDialog;
class QWidget;

namespace sw {

// The dialog built but not shown, for the tests.
QInputDialog* makePasswordDialog(QWidget* parent, const QString& prompt);

// Shows it modally; nothing when cancelled.
std::optional<std::string> askPasswordModally(QWidget* parent, const QString& prompt);

// "“name”设有打开密码，请输入密码：" for the file at a UTF-8 path.
QString passwordPrompt(const std::string& path);

}  // namespace sw
