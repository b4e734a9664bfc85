#include "ProgressFrm.h"

#include "common/ui/LbSpeedButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace olv::reporting::ui {

TfrmProgress::TfrmProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Building Report..."));
    // Shown without a modal loop, yet it blocks the other windows: pending events are
    // processed while it is up, and a click on the main window then must not start a
    // second report or close the journal under the running one.
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    pbTotal = new QProgressBar(this);
    pbTotal->setObjectName(QStringLiteral("pbTotal"));
    pbTotal->setRange(0, 4);
    pbTotal->setValue(0);
    pbTotal->setTextVisible(false);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 1);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    auto* row = new QHBoxLayout;
    pnlStatusMsg = new QLabel(QStringLiteral("Initializing..."), this);
    pnlStatusMsg->setObjectName(QStringLiteral("pnlStatusMsg"));
    pnlStatusMsg->setMinimumWidth(260);
    lpsBtnCancel =
        new olv::ui::TLbSpeedButton(QStringLiteral("lpsBtnCancel"), QStringLiteral("Cancel"), this);
    lpsBtnCancel->setAllowDown(false);
    row->addWidget(pnlStatusMsg, 1);
    row->addWidget(lpsBtnCancel);
    layout->addWidget(pbTotal);
    layout->addWidget(pbProgress);
    layout->addLayout(row);
    connect(lpsBtnCancel, &QAbstractButton::clicked, this, [this] {
        m_cancelPressed = true;
        if (OnCancel) {
            OnCancel();
        }
    });
}

void TfrmProgress::Reset()
{
    m_cancelPressed = false;
    pbTotal->setValue(0);
    pbProgress->setRange(0, 1);
    pbProgress->setValue(0);
}

void TfrmProgress::pump(const QString& text)
{
    pnlStatusMsg->setText(text);
    pnlStatusMsg->repaint();
    QCoreApplication::processEvents();
    emit StatusShown(text);
}

void TfrmProgress::SetStatus(const QString& text)
{
    pump(text);
    if (m_cancelPressed) {
        throw EProgressCanceled(OnCancel ? QStringLiteral("Report Canceled")
                                         : QStringLiteral("Processing Canceled"));
    }
}

void TfrmProgress::showState(const ProgressState& state)
{
    // A progress bar counts in int; a stage of more steps is shown scaled down.
    constexpr std::int64_t limit = std::numeric_limits<int>::max();
    const std::int64_t divisor = state.maximum > limit ? state.maximum / limit + 1 : 1;
    pbTotal->setValue(std::clamp(state.stage, 0, 4));
    pbProgress->setRange(0, static_cast<int>(std::max<std::int64_t>(state.maximum / divisor, 1)));
    pbProgress->setValue(static_cast<int>(std::min(state.position, state.maximum) / divisor));
    pump(state.status);
}

ReportProgress::Callback TfrmProgress::callback()
{
    return [this](const ProgressState& state) {
        showState(state);
        return !m_cancelPressed;
    };
}

} // namespace olv::reporting::ui
