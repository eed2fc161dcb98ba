// The main window's content: the long-lived input widgets, created once, and
// the tree of containers around them, built anew after every change of the
// pair list. The long-lived widgets move into each new tree; the old tree is
// deleted without them.
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app.h"
#include "ui/sheet_widgets.h"
#include "ui/theme.h"
#include "utils/ui_utils.h"

namespace sw {

namespace {

constexpr int kPadding = 4;
constexpr int kSpacerHeight = 10;
constexpr float kPathBoxHeight = 60;
constexpr int kLogWidth = 750;
constexpr int kLogHeight = 150;
constexpr int kPairListWidth = 400;
constexpr int kPairRowHeight = 35;

QString qs(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// An undrawn 0 × 10 rectangle; a widget has one parent, so each place gets its own.
QWidget* spacing() {
    auto* spacer = new QWidget;
    spacer->setFixedSize(0, kSpacerHeight);
    return spacer;
}

QFrame* separator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A box of the children in order, one padding apart; space left over stays
// empty after the last child (below it, or to its right).
template <class BoxLayout>
QWidget* box(std::initializer_list<QWidget*> children) {
    auto* holder = new QWidget;
    auto* layout = new BoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPadding);
    for (QWidget* child : children) layout->addWidget(child);
    layout->addStretch(1);
    return holder;
}

QWidget* vbox(std::initializer_list<QWidget*> children) { return box<QVBoxLayout>(children); }
QWidget* hbox(std::initializer_list<QWidget*> children) { return box<QHBoxLayout>(children); }

// Equal columns as wide as the widest child, rows filled first.
QWidget* grid(int columns, std::initializer_list<QWidget*> children) {
    auto* box = new QWidget;
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kPadding);
    int widest = 0;
    int index = 0;
    for (QWidget* child : children) {
        widest = std::max(widest, std::max(child->sizeHint().width(), child->minimumWidth()));
        layout->addWidget(child, index / columns, index % columns);
        ++index;
    }
    for (int column = 0; column < columns; ++column) layout->setColumnMinimumWidth(column, widest);
    return box;
}

QPushButton* button(const QString& text, const char* name, std::function<void()> action) {
    auto* result = new QPushButton(text);
    result->setObjectName(name);
    result->setProperty(utils::kEmphasisProperty, "normal");
    QObject::connect(result, &QPushButton::clicked, result, [action = std::move(action)] { action(); });
    return result;
}

QPushButton* primaryButton(const QString& text, const char* name, std::function<void()> action) {
    QPushButton* result = button(text, name, std::move(action));
    utils::SetBlue(result);
    return result;
}

// A path section: title, spacer, [action, clear], the path box's holder.
QWidget* pathSection(const QString& title, QPushButton* action, QPushButton* clear, QWidget* holder) {
    return vbox({utils::SetTitle(title, 18), spacing(), hbox({action, clear}), holder});
}

}  // namespace

void ExcelCompareApp::initUIComponents() {
    // Computed once from the content width the window has before it is shown.
    const float width = float(myWindow->width()) * 0.5f - 10;
    std::tie(srcEntry, srcEntryBox) = utils::MakeWideMultiLineEntry("", "旧文件地址", width, kPathBoxHeight);
    std::tie(cmpEntry, cmpEntryBox) = utils::MakeWideMultiLineEntry("", "新文件地址", width, kPathBoxHeight);
    std::tie(outDirEntry, outDirBox) = utils::MakeWideMultiLineEntry(qs(outDir), "输出文件目录", width, kPathBoxHeight);
    srcEntry->setObjectName("srcEntry");
    cmpEntry->setObjectName("cmpEntry");
    outDirEntry->setObjectName("outDirEntry");

    initSheetSelectors();

    commentCheckbox = new QCheckBox(QStringLiteral("备注显示旧内容"));
    commentCheckbox->setObjectName("commentCheckbox");
    QObject::connect(commentCheckbox, &QCheckBox::toggled, [this](bool on) { showOldInComment = on; });
    formatCheckbox = new QCheckBox(QStringLiteral("保持新文件格式（单元格大小、合并等）"));
    formatCheckbox->setObjectName("formatCheckbox");
    QObject::connect(formatCheckbox, &QCheckBox::toggled, [this](bool on) { keepOriginalFormat = on; });
    formatCheckbox->setChecked(true);
    alignRowsCheckbox = new QCheckBox(QStringLiteral("按内容对齐行（识别插入、删除的行）"));
    alignRowsCheckbox->setObjectName("alignRowsCheckbox");
    QObject::connect(alignRowsCheckbox, &QCheckBox::toggled, [this](bool on) { alignRows = on; });
    alignColumnsCheckbox = new QCheckBox(QStringLiteral("按内容对齐列（识别插入、删除的列）"));
    alignColumnsCheckbox->setObjectName("alignColumnsCheckbox");
    QObject::connect(alignColumnsCheckbox, &QCheckBox::toggled, [this](bool on) { alignColumns = on; });
    keyColumnEntry = new QLineEdit;
    keyColumnEntry->setObjectName("keyColumnEntry");
    keyColumnEntry->setPlaceholderText(QStringLiteral("如 A 或 订单号"));
    QObject::connect(keyColumnEntry, &QLineEdit::textChanged,
                     [this](const QString& text) { keyColumns = text.toUtf8().toStdString(); });

    colorEntry = new QLineEdit;
    colorEntry->setObjectName("colorEntry");
    colorEntry->setText(qs(highlightClr));
    colorEntry->setPlaceholderText(QStringLiteral("输入颜色代码，如 #FF0000"));

    createFileUploadHandlers();
}

QScrollArea* ExcelCompareApp::createSheetPairsListContainer() {
    auto* scrollContainer = new QScrollArea;
    scrollContainer->setObjectName("sheetPairsScroll");
    scrollContainer->setWidgetResizable(true);
    scrollContainer->setWidget(sheetPairsList);
    const int itemCount = std::clamp(int(sheetPairs.size()), 3, 6);
    scrollContainer->setMinimumWidth(kPairListWidth);
    scrollContainer->setFixedHeight(itemCount * kPairRowHeight + 10);
    return scrollContainer;
}

QWidget* ExcelCompareApp::createUILayout() {
    QWidget* leftBox = pathSection("旧文件", primaryButton("上传", "srcBtn", [this] { srcUploadFunc(); }),
                                   makeClearBtn(srcEntry, {&srcFile}), srcEntryBox);
    QWidget* rightBox = pathSection("新文件", primaryButton("上传", "cmpBtn", [this] { cmpUploadFunc(); }),
                                    makeClearBtn(cmpEntry, {&cmpFile}), cmpEntryBox);
    QWidget* leftBox2 = pathSection("输出目录", button("选择输出目录", "outDirBtn", [this] { chooseOutDir(); }),
                                    button("清空", "outDirClearBtn", [this] { clearOutDir(); }), outDirBox);
    QWidget* swatches = utils::MakeColorSelector([this](const std::string& code) { colorEntry->setText(qs(code)); });
    QWidget* rightBox2 = vbox({utils::SetTitle("差异单元格设置", 18), utils::SetTitle("颜色高亮", 14), separator(),
                               swatches, colorEntry, separator(), commentCheckbox, formatCheckbox,
                               alignRowsCheckbox, alignColumnsCheckbox,
                               hbox({new QLabel(QStringLiteral("关键列")), keyColumnEntry})});

    QWidget* pairArea = vbox({separator(), grid(3, {currentSrcSheetSelect, currentCmpSheetSelect, addPairButton}),
                              utils::SetTitle("对比组列表", 14), createSheetPairsListContainer()});

    auto* logHeader = new QWidget;
    auto* border = new QHBoxLayout(logHeader);
    border->setContentsMargins(0, 0, 0, 0);
    border->setSpacing(kPadding);
    border->addWidget(new QLabel(QStringLiteral("日志输出：")), 1, Qt::AlignLeft | Qt::AlignVCenter);
    border->addWidget(button("清空日志", "clearLogBtn", [this] { clearLog(); }));

    auto* logScroll = new QWidget;
    logScroll->setObjectName("logScroll");
    logScroll->setMinimumWidth(kLogWidth);
    logScroll->setFixedHeight(kLogHeight);
    auto* logLayout = new QVBoxLayout(logScroll);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(logRich);

    QWidget* content = vbox({grid(2, {leftBox, rightBox}), spacing(), pairArea, spacing(),
                             grid(2, {leftBox2, rightBox2}), vbox({new QLabel, separator()}),
                             primaryButton("开始对比", "compareBtn", [this] { compareFunc(); }), logHeader,
                             logScroll});
    content->setObjectName("content");

    QWidget* paddedContent = vbox({spacing(), hbox({spacing(), content, spacing()}), spacing()});
    paddedContent->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Sized now, so the scroll area shows scroll bars only when they are needed.
    paddedContent->layout()->activate();

    auto* root = new QScrollArea;
    root->setObjectName("rootScroll");
    root->setFrameShape(QFrame::NoFrame);
    root->setWidget(paddedContent);
    return root;
}

void ExcelCompareApp::rebuildContent() {
    QWidget* root = createUILayout();  // takes the long-lived widgets out of the old tree
    QWidget* old = myWindow->takeCentralWidget();
    myWindow->setCentralWidget(root);
    // The old tree may hold the button whose click led here.
    if (old) old->deleteLater();
}

void ExcelCompareApp::clearLog() {
    if (dialogs().confirm(myWindow, QStringLiteral("确认清空"), QStringLiteral("确定要清空日志吗？")))
        logRich->clear();
}

}  // namespace sw
