// Choosing a workbook with an open password: the masked question, a wrong
// password asked again, cancel leaving the file unchosen, and the passwords
// reaching the run without showing in the log.
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/password_dialog.h"
#include "app_fixture.h"

namespace sw::testing {
namespace {

std::string encrypted(const std::string& name) { return std::string(SHEETWISE_FIXTURES) + "/read/encrypted/" + name; }

const std::string kOld = encrypted("agile_sha512_aes256.xlsx");  // Secret-123
const std::string kNew = encrypted("agile_new_version.xlsx");    // 新密码

class PasswordDialogTest : public AppTest {};

TEST_F(PasswordDialogTest, RightPasswordChoosesTheWorkbook) {
    dialogs->passwordAnswers = {std::string("新密码")};
    upload("cmpBtn", kNew);
    EXPECT_EQ(dialogs->passwordPrompts, (std::vector<QString>{QStringLiteral("“agile_new_version.xlsx”设有打开密码，请输入密码：")}));
    EXPECT_EQ(app->cmpFile, kNew);
    EXPECT_EQ(app->cmpPassword, std::optional<std::string>("新密码"));
    EXPECT_EQ(app->cmpSheets, (std::vector<std::string>{"工资表", "说明"}));
    EXPECT_FALSE(app->srcPassword.has_value());
    EXPECT_TRUE(dialogs->errors.empty());
}

TEST_F(PasswordDialogTest, WrongPasswordIsAskedAgain) {
    dialogs->passwordAnswers = {std::string("secret-123"), std::string(""), std::string("Secret-123")};
    upload("srcBtn", kOld);
    EXPECT_EQ(dialogs->passwordPrompts.size(), 3u);
    EXPECT_EQ(dialogs->errors, (std::vector<std::string>{"密码错误，请重试", "密码错误，请重试"}));
    EXPECT_EQ(app->srcFile, kOld);
    EXPECT_EQ(app->srcPassword, std::optional<std::string>("Secret-123"));
}

TEST_F(PasswordDialogTest, CancelLeavesTheFileUnchosenWithALogLine) {
    upload("srcBtn", kOld);  // no answer queued: cancel
    EXPECT_EQ(dialogs->passwordPrompts.size(), 1u);
    EXPECT_EQ(app->srcFile, "");
    EXPECT_EQ(app->srcEntry->toPlainText().toStdString(), "");
    EXPECT_TRUE(app->srcSheets.empty());
    EXPECT_EQ(logText(), "未输入“" + kOld + "”的打开密码，没有选择这个文件\n");
}

TEST_F(PasswordDialogTest, PlainAndDefaultPasswordWorkbooksAskNothing) {
    upload("srcBtn", encrypted("plain.xlsx"));
    upload("cmpBtn", encrypted("default_password.xlsx"));
    EXPECT_TRUE(dialogs->passwordPrompts.empty());
    EXPECT_EQ(app->cmpSheets, (std::vector<std::string>{"工资表", "说明"}));
    EXPECT_FALSE(app->srcPassword || app->cmpPassword);
}

TEST_F(PasswordDialogTest, TheFieldIsMaskedWithChineseButtons) {
    std::unique_ptr<QInputDialog> dialog(makePasswordDialog(app->myWindow, passwordPrompt(kOld)));
    EXPECT_EQ(dialog->textEchoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("“agile_sha512_aes256.xlsx”设有打开密码，请输入密码："));
    EXPECT_EQ(dialog->okButtonText(), QStringLiteral("确定"));
    EXPECT_EQ(dialog->cancelButtonText(), QStringLiteral("取消"));
}

}  // namespace
}  // namespace sw::testing
