#include "app/busy_indicator.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sw {

namespace {

constexpr int kBarSteps = 1000;

QString stageText(RunStage stage) {
    switch (stage) {
        case RunStage::Reading: return QStringLiteral("正在读取…");
        case RunStage::Comparing: return QStringLiteral("正在对比…");
        case RunStage::Writing: return QStringLiteral("正在写入差异文件…");
    }
    return {};
}

}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent, std::function<void()> onCancel)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), onCancel_(std::move(onCancel)) {
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("对比中"));
    auto* layout = new QVBoxLayout(this);
    pairLabel_ = new QLabel(QStringLiteral("正在对比，请稍候…"), this);
    pairLabel_->setObjectName("progressPair");
    layout->addWidget(pairLabel_);
    stageLabel_ = new QLabel(this);
    stageLabel_->setObjectName("progressStage");
    layout->addWidget(stageLabel_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("progressBar");
    bar_->setRange(0, 0);  // a moving busy bar until the first figure comes
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
    cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
    cancelButton_->setObjectName("cancelBtn");
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, [this] { requestCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

void BusyIndicator::showProgress(const RunProgress& progress) {
    if (!cancelButton_->isEnabled()) return;  // "正在取消…" stays until the end
    pairLabel_->setText(QStringLiteral("第 %1/%2 组：%3")
                            .arg(progress.pair)
                            .arg(progress.pairCount)
                            .arg(QString::fromStdString(progress.pairName)));
    stageLabel_->setText(stageText(progress.stage));
    bar_->setRange(0, kBarSteps);
    bar_->setValue(qRound(progress.fraction * kBarSteps));
}

void BusyIndicator::requestCancel() {
    if (!cancelButton_->isEnabled()) return;
    cancelButton_->setEnabled(false);
    stageLabel_->setText(QStringLiteral("正在取消…"));
    if (onCancel_) onCancel_();
}

void BusyIndicator::cancelForClose() {
    requestCancel();
    stageLabel_->setText(QStringLiteral("正在取消，结束后关闭窗口…"));
}

void BusyIndicator::closeEvent(QCloseEvent* event) {
    event->ignore();
    requestCancel();
}

}  // namespace sw
