#pragma once
// The modal progress dialog of a run: which pair, how far, and a cancel button.
// It blocks all input to the window while the run goes on elsewhere; the run's
// end hides it. Closing it or pressing Escape asks for the cancel as the button does.

#include <QDialog>
#include <functional>

#include "compare/run_control.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace sw {

class BusyIndicator : public QDialog {
    Q_OBJECT

public:
    BusyIndicator(QWidget* parent, std::function<void()> onCancel);
    void showProgress(const RunProgress& progress);
    void reject() override { requestCancel(); }
    // The window is closing: the same cancel, and a notice that the window closes after.
    void cancelForClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void requestCancel();

    std::function<void()> onCancel_;
    QLabel* pairLabel_ = nullptr;
    QLabel* stageLabel_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

}  // namespace sw
