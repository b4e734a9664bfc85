#pragma once

#include "reporting/ReportProgress.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;

namespace olv::ui {
class TLbSpeedButton;
}

namespace olv::reporting::ui {

/// The progress window of a long operation: an overall bar (`pbTotal`), the bar of
/// the current stage (`pbProgress`), a status line (`pnlStatusMsg`) and Cancel.
///
/// Everything runs on the one user-interface thread, so the window only stays live
/// where the operation hands control back: SetStatus and the ReportProgress callback
/// repaint and process pending events. A press of Cancel is noticed there and ends the
/// operation with EProgressCanceled: "Report Canceled" when an OnCancel handler is set
/// (a report), "Processing Canceled" otherwise.
class TfrmProgress : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QProgressBar* pbTotal;
    QProgressBar* pbProgress;
    QLabel* pnlStatusMsg;
    olv::ui::TLbSpeedButton* lpsBtnCancel;

    std::function<void()> OnCancel;

    /// Shows the text, processes pending events, and throws EProgressCanceled when
    /// Cancel was pressed.
    void SetStatus(const QString& text);
    /// A callback for the computation's ReportProgress: shows the state and returns
    /// false once Cancel was pressed (the computation then throws "Report Canceled").
    ReportProgress::Callback callback();
    bool CancelPressed() const { return m_cancelPressed; }
    /// Forgets an earlier Cancel, for the next run of the same window.
    void Reset();

signals:
    /// After each shown change, with the status text; lets a watcher react between steps.
    void StatusShown(const QString& text);

private:
    void showState(const ProgressState& state);
    void pump(const QString& text);

    bool m_cancelPressed = false;
};

} // namespace olv::reporting::ui
