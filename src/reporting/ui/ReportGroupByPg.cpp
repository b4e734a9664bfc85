/*
 * Builds the summary-period page: a radio group with one button per GroupBy value, and two
 * optional trade-date bounds, each a check box beside a date picker that stays hidden until the
 * box is checked. FillCriteria later reads the checked button and the checked bounds into a
 * ReportCriteria.
 */
#include "ReportGroupByPg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace olv::reporting::ui {

namespace {

// A picker that was never set shows this day; checking its box then moves it to today.
const QDate unsetDate(1899, 12, 31);

// The minimum is set to the unset day so the picker can show it; the toggle handler treats any
// date at or before it as never chosen.
QDateEdit* makePicker(QWidget* parent, const char* name)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    picker->setMinimumDate(unsetDate);
    picker->setDate(unsetDate);
    return picker;
}

} // namespace

TfrmReportGroupByPg::TfrmReportGroupByPg(QWidget* parent) : TfrmRptWizBasePg(parent)
{
    setObjectName(QStringLiteral("frmReportGroupByPg"));
    auto* layout = new QVBoxLayout(pnlReportWizPanel);
    rgGroup = new QGroupBox(QStringLiteral("Summarize By"), pnlReportWizPanel);
    rgGroup->setObjectName(QStringLiteral("rgGroup"));
    auto* groupLayout = new QVBoxLayout(rgGroup);
    rgGroupButtons = new QButtonGroup(this);
    // Button ids equal the enum values, so FillCriteria can cast checkedId straight back to
    // GroupBy; checking the first button makes sure a choice exists.
    for (int index = 0; index <= static_cast<int>(GroupBy::Year); ++index) {
        auto* button = new QRadioButton(groupCaption(static_cast<GroupBy>(index)), rgGroup);
        button->setObjectName(QStringLiteral("rgGroup%1").arg(index));
        rgGroupButtons->addButton(button, index);
        groupLayout->addWidget(button);
    }
    rgGroupButtons->button(0)->setChecked(true);

    GroupBox3 = new QGroupBox(QStringLiteral("Trade Dates"), pnlReportWizPanel);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* dates = new QVBoxLayout(GroupBox3);
    auto addBound = [&](QCheckBox*& box, QWidget*& panel, QDateEdit*& picker, const QString& caption,
                        const char* boxName, const char* panelName, const char* pickerName) {
        auto* row = new QHBoxLayout;
        box = new QCheckBox(caption, GroupBox3);
        box->setObjectName(QString::fromLatin1(boxName));
        panel = new QWidget(GroupBox3);
        panel->setObjectName(QString::fromLatin1(panelName));
        auto* panelLayout = new QHBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        picker = makePicker(panel, pickerName);
        panelLayout->addWidget(picker);
        panel->setVisible(false);
        row->addWidget(box);
        row->addWidget(panel, 1);
        dates->addLayout(row);
        // The slot captures copies of the pointers, so it does not depend on addBound's reference
        // parameters after the call returns.
        QWidget* shown = panel;
        QDateEdit* edit = picker;
        connect(box, &QCheckBox::toggled, this, [shown, edit](bool checked) {
            shown->setVisible(checked);
            // Only a picker still at the unset day jumps to today; a date the user already picked
            // survives unchecking and checking again.
            if (checked && edit->date() <= unsetDate) {
                edit->setDate(QDate::currentDate());
            }
        });
    };
    addBound(cbStartTrade, pnlStartTrade, dtpStartTrade, QStringLiteral("Start Trade Date"), "cbStartTrade",
             "pnlStartTrade", "dtpStartTrade");
    addBound(cbStopTrade, pnlStopTrade, dtpStopTrade, QStringLiteral("Stop Trade Date"), "cbStopTrade",
             "pnlStopTrade", "dtpStopTrade");
    layout->addWidget(rgGroup);
    layout->addWidget(GroupBox3);
    layout->addStretch(1);
}

void TfrmReportGroupByPg::FillCriteria(ReportCriteria& criteria) const
{
    const int index = rgGroupButtons->checkedId();
    // checkedId is -1 when no button is checked, and that case falls back to Trades.
    criteria.group = index >= 0 ? static_cast<GroupBy>(index) : GroupBy::Trades;
    // Both bounds are cleared first, so an unchecked box removes any bound an earlier call left in
    // criteria.
    criteria.start.reset();
    criteria.stop.reset();
    if (cbStartTrade->isChecked()) {
        criteria.start = dtpStartTrade->date();
    }
    if (cbStopTrade->isChecked()) {
        criteria.stop = dtpStopTrade->date();
    }
}

} // namespace olv::reporting::ui
