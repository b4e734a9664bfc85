/*
 * Builds the wizard dialog and the page base class it shows. Each page keeps its controls on one
 * panel: PlacePanel reparents that panel into the wizard's client area, and TakeBackPanel returns
 * it to the page's own layout, so the controls and their values survive between wizard runs. Every
 * button except Cancel first clears the focus so that a pending edit ends, then calls OnBack or
 * OnNext. Finish accepts only when OnNext is absent or returns true, and an EPageInvalid thrown
 * from OnNext is shown as a warning.
 */
#include "ReportWiz.h"

#include "common/Prompter.h"
#include "common/ui/LbSpeedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace olv::reporting::ui {

TfrmRptWizBasePg::TfrmRptWizBasePg(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlReportWizPanel = new QWidget(this);
    pnlReportWizPanel->setObjectName(QStringLiteral("pnlReportWizPanel"));
    layout->addWidget(pnlReportWizPanel);
}

void TfrmRptWizBasePg::TakeBackPanel()
{
    // A second call finds the panel already at home and does nothing.
    if (pnlReportWizPanel->parentWidget() != this) {
        pnlReportWizPanel->setParent(this);
        layout()->addWidget(pnlReportWizPanel);
    }
}

TfrmReportWiz::TfrmReportWiz(Prompter& prompter, QWidget* parent) : QDialog(parent), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmReportWiz"));
    setMinimumSize(560, 420);
    auto* layout = new QVBoxLayout(this);
    pnlPageTitle = new QLabel(this);
    pnlPageTitle->setObjectName(QStringLiteral("pnlPageTitle"));
    QFont titleFont = pnlPageTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    pnlPageTitle->setFont(titleFont);
    pnlClient = new QWidget(this);
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(Panel1);
    lblPageNum = new QLabel(Panel1);
    lblPageNum->setObjectName(QStringLiteral("lblPageNum"));
    auto makeButton = [this](const char* name, const char* caption) {
        auto* button =
            new olv::ui::TLbSpeedButton(QString::fromLatin1(name), QString::fromLatin1(caption), Panel1);
        button->setAllowDown(false);
        // Moving the focus onto the button first ends an edit in progress, so a value
        // still being typed reaches the criteria before the page is validated.
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    lpsBtnBack = makeButton("lpsBtnBack", "< Back");
    lpsBtnNext = makeButton("lpsBtnNext", "Next >");
    lpsBtnFinish = makeButton("lpsBtnFinish", "Finish");
    lpsBtnCancel = makeButton("lpsBtnCancel", "Cancel");
    buttons->addWidget(lblPageNum, 1);
    buttons->addWidget(lpsBtnBack);
    buttons->addWidget(lpsBtnNext);
    buttons->addWidget(lpsBtnFinish);
    buttons->addWidget(lpsBtnCancel);
    layout->addWidget(pnlPageTitle);
    layout->addWidget(pnlClient, 1);
    layout->addWidget(Panel1);
    // This must come after the buttons exist, because it toggles the Next and Finish buttons.
    SetLastPage(false);

    connect(lpsBtnBack, &QAbstractButton::clicked, this, [this] {
        commitEdit();
        if (OnBack) {
            OnBack();
        }
    });
    connect(lpsBtnNext, &QAbstractButton::clicked, this, [this] {
        commitEdit();
        callNext();
    });
    connect(lpsBtnFinish, &QAbstractButton::clicked, this, [this] {
        commitEdit();
        // Without an OnNext, Finish accepts at once.
        if (!OnNext || callNext()) {
            accept();
        }
    });
    connect(lpsBtnCancel, &QAbstractButton::clicked, this, &TfrmReportWiz::reject);
}

void TfrmReportWiz::commitEdit()
{
    if (QWidget* focused = focusWidget()) {
        // Clearing the focus sends focus-out to the widget being edited, which ends its edit.
        focused->clearFocus();
    }
}

bool TfrmReportWiz::callNext()
{
    if (!OnNext) {
        // A missing callback counts as success.
        return true;
    }
    try {
        return OnNext();
    } catch (const EPageInvalid& invalid) {
        // Only EPageInvalid is caught and shown here; other exceptions leave the slot.
        m_prompter.warn(invalid.message());
    }
    return false;
}

void TfrmReportWiz::SetLastPage(bool last)
{
    m_lastPage = last;
    lpsBtnNext->setVisible(!last);
    lpsBtnFinish->setVisible(last);
}

void TfrmReportWiz::PlacePanel(QWidget* panel)
{
    // setParent removes the panel from the page's layout and hides it, so it must be shown again.
    panel->setParent(pnlClient);
    pnlClient->layout()->addWidget(panel);
    panel->show();
}

void TfrmReportWiz::reject()
{
    // Cancel, Escape and the close box all end here: the result is Cancel and the
    // current page gets its panel back.
    if (m_cancelling) {
        return;
    }
    m_cancelling = true;
    // The result is set before OnCancel, so the callback already sees Rejected.
    setResult(QDialog::Rejected);
    if (OnCancel) {
        OnCancel();
    }
    QDialog::reject();
    m_cancelling = false;
}

} // namespace olv::reporting::ui
