// Choosing the workbooks, their sheet names, the default pair, adding and
// deleting pairs, and choosing or clearing the output directory.
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "app/app.h"
#include "app/preferences.h"
#include "ui/sheet_widgets.h"
#include "utils/excel.h"
#include "utils/ui_utils.h"

namespace sw {

namespace {

QString qs(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string defaultPairName(const std::string& cmpSheet, const std::string& srcSheet) {
    return "【新】" + cmpSheet + " << 【旧】" + srcSheet;
}

std::string addedPairName(const std::string& cmpSheet, const std::string& srcSheet) {
    return "【新】" + cmpSheet + " <<【旧】" + srcSheet;
}

}  // namespace

void ExcelCompareApp::initSheetSelectors() {
    currentSrcSheetSelect = new SheetSelect(QStringLiteral("选择旧文件Sheet"));
    currentSrcSheetSelect->setObjectName("currentSrcSheetSelect");
    currentCmpSheetSelect = new SheetSelect(QStringLiteral("选择新文件Sheet"));
    currentCmpSheetSelect->setObjectName("currentCmpSheetSelect");
    addPairButton = new QPushButton(QStringLiteral("添加Sheet对比组"));
    addPairButton->setObjectName("addPairButton");
    addPairButton->setProperty(utils::kEmphasisProperty, "normal");
    QObject::connect(addPairButton, &QPushButton::clicked, [this] { addSheetPair(); });
    sheetPairsList = new SheetPairsList([this](int index) { removeSheetPair(index); });
    sheetPairsList->setObjectName("sheetPairsList");
}

void ExcelCompareApp::createFileUploadHandlers() {
    srcUploadFunc = [this] { chooseWorkbook(srcFile, srcEntry, currentSrcSheetSelect, srcSheets); };
    cmpUploadFunc = [this] { chooseWorkbook(cmpFile, cmpEntry, currentCmpSheetSelect, cmpSheets); };
}

void ExcelCompareApp::chooseWorkbook(std::string& file, QPlainTextEdit* entry, SheetSelect* select,
                                     std::vector<std::string>& sheets) {
    ChooserAnswer answer = dialogs().chooseWorkbook(myWindow);
    if (!answer) {
        dialogs().showError(myWindow, answer.message());
        return;
    }
    if (!answer->has_value()) return;  // cancelled
    takeWorkbook(file, entry, select, sheets, **answer);
}

void ExcelCompareApp::takeWorkbook(WorkbookSide side, const std::string& path) {
    if (side == WorkbookSide::Old)
        takeWorkbook(srcFile, srcEntry, currentSrcSheetSelect, srcSheets, path);
    else
        takeWorkbook(cmpFile, cmpEntry, currentCmpSheetSelect, cmpSheets, path);
}

void ExcelCompareApp::takeWorkbook(std::string& file, QPlainTextEdit* entry, SheetSelect* select,
                                   std::vector<std::string>& sheets, const std::string& path) {
    std::optional<std::string>& password = &file == &srcFile ? srcPassword : cmpPassword;
    std::optional<std::string> typed;
    if (!askWorkbookPassword(path, typed)) {
        appendLog("未输入“" + path + "”的打开密码，没有选择这个文件\n");
        return;
    }
    password = std::move(typed);
    file = path;
    entry->setPlainText(qs(file));
    auto names = utils::GetSheets(file, password);
    if (!names) {
        dialogs().showError(myWindow, names.message());
        return;
    }
    select->setOptions(*names);
    sheetPairs.clear();
    sheetPairsList->refresh(sheetPairs);
    sheets = std::move(*names);
    tryAddDefaultPair();
}

void ExcelCompareApp::tryAddDefaultPair() {
    if (srcFile.empty() || cmpFile.empty() || srcSheets.empty() || cmpSheets.empty()) return;
    const std::string name = defaultPairName(cmpSheets.front(), srcSheets.front());
    sheetPairs = {SheetPair{srcSheets.front(), cmpSheets.front(), name}};
    sheetPairsList->refresh(sheetPairs);
    rebuildContent();
    appendLog("自动添加默认对比组: " + name + "\n");
}

void ExcelCompareApp::addSheetPair() {
    const std::string srcSheet = currentSrcSheetSelect->selected();
    const std::string cmpSheet = currentCmpSheetSelect->selected();
    if (srcSheet.empty() || cmpSheet.empty()) {
        dialogs().showError(myWindow, "请先选择旧文件和新文件的Sheet");
        return;
    }
    const bool exists = std::any_of(sheetPairs.begin(), sheetPairs.end(), [&](const SheetPair& pair) {
        return pair.SrcSheet == srcSheet && pair.CmpSheet == cmpSheet;
    });
    if (exists) {
        dialogs().showError(myWindow, "该Sheet对比组已存在");
        return;
    }
    const std::string name = addedPairName(cmpSheet, srcSheet);
    sheetPairs.push_back(SheetPair{srcSheet, cmpSheet, name});
    sheetPairsList->refresh(sheetPairs);
    rebuildContent();
    appendLog("已添加Sheet对比组: " + name + "\n");
}

void ExcelCompareApp::removeSheetPair(int index) {
    if (index < 0 || index >= int(sheetPairs.size())) return;
    const SheetPair removed = sheetPairs[std::size_t(index)];
    sheetPairs.erase(sheetPairs.begin() + index);
    sheetPairsList->refresh(sheetPairs);
    rebuildContent();
    appendLog("已删除Sheet对比组: " + removed.DisplayName + "\n");
}

QPushButton* ExcelCompareApp::makeClearBtn(QPlainTextEdit* entry, std::vector<std::string*> clearVars) {
    auto* clear = new QPushButton(QStringLiteral("清空"));
    clear->setObjectName(entry == srcEntry ? "srcClearBtn" : "cmpClearBtn");
    clear->setProperty(utils::kEmphasisProperty, "normal");
    QObject::connect(clear, &QPushButton::clicked, clear, [entry, clearVars] {
        entry->clear();
        for (std::string* text : clearVars) text->clear();
    });
    return clear;
}

void ExcelCompareApp::chooseOutDir() {
    ChooserAnswer answer = dialogs().chooseFolder(myWindow);
    if (!answer) {
        dialogs().showError(myWindow, answer.message());
        return;
    }
    if (!answer->has_value()) return;
    outDir = **answer;
    outDirEntry->setPlainText(qs(outDir));
    rememberOutDir(outDir);
}

void ExcelCompareApp::clearOutDir() {
    outDir.clear();
    outDirEntry->clear();
    rememberOutDir(outDir);
}

}  // namespace sw
