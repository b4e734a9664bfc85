/*
 * A dialog that lists the trading capital amounts recorded on one day in the current work area and
 * lets the user pick one. Load fills the list from TradeEntryStore and has to run before the
 * dialog is shown. OK and double-click accept only when the list has an entry, and SelectedCapital
 * then gives the chosen amount's text.
 */
#include "TCLookupFrm.h"

#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"
#include "trades/TradeEntryStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

namespace olv::trades {

TfrmTCLookup::TfrmTCLookup(data::TdmMain& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmTCLookup"));
    setWindowTitle(QStringLiteral("Trading Capital Lookup"));
    auto* layout = new QVBoxLayout(this);
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    QFont bold = lblDate->font();
    bold.setBold(true);
    lblDate->setFont(bold);
    lbCapital = new QListWidget(this);
    lbCapital->setObjectName(QStringLiteral("lbCapital"));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    lbsBtnOK = new ui::TLbSpeedButton(QStringLiteral("lbsBtnOK"), QStringLiteral("OK"), panel);
    lpsBtnCancel = new ui::TLbSpeedButton(QStringLiteral("lpsBtnCancel"), QStringLiteral("Cancel"), panel);
    lbsBtnOK->setAllowDown(false);
    lpsBtnCancel->setAllowDown(false);
    buttons->addStretch();
    buttons->addWidget(lbsBtnOK);
    buttons->addWidget(lpsBtnCancel);
    layout->addWidget(lblDate);
    layout->addWidget(lbCapital);
    layout->addWidget(panel);
    connect(lbsBtnOK, &QToolButton::clicked, this, &QDialog::accept);
    connect(lpsBtnCancel, &QToolButton::clicked, this, &QDialog::reject);
    // Double-click follows the OK button's state, so an empty list cannot be accepted.
    connect(lbCapital, &QListWidget::itemDoubleClicked, this, [this] {
        if (lbsBtnOK->isEnabled()) {
            accept();
        }
    });
    resize(280, 240);
}

void TfrmTCLookup::Load(const QDate& day)
{
    lbCapital->clear();
    // With no current work area the list stays empty and OK is disabled.
    if (const auto area = m_dm.currentWorkArea()) {
        const TradeEntryStore store(m_dm.Connection());
        for (const auto& capital : store.capitalsOn(*area, day)) {
            // The plain text of the amount with the locale's decimal separator.
            QString text = capital ? capital->toString() : QString();
            text.replace(QLatin1Char('.'), QLocale().decimalPoint());
            lbCapital->addItem(QLatin1Char('$') + text);
        }
    }
    if (lbCapital->count() > 0) {
        // Selecting the first row in advance lets OK return an amount without a click.
        lbCapital->setCurrentRow(0);
    }
    lbsBtnOK->setEnabled(lbCapital->count() > 0);
    lblDate->setText(QStringLiteral("Select Trading Capital for ") +
                     QLocale().toString(day, QLocale::ShortFormat));
}

std::optional<QString> TfrmTCLookup::SelectedCapital() const
{
    const QListWidgetItem* item = lbCapital->currentItem();
    if (item == nullptr) {
        return std::nullopt;
    }
    // Drops the leading '$' that Load added, which leaves the amount with the locale's decimal
    // separator.
    return item->text().mid(1);
}

} // namespace olv::trades
