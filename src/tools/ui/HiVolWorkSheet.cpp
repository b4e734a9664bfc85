/*
 * A modeless calculator dialog that shows the price points needed for a profit or loss. Each
 * active symbol's valuation is stored as raw currency units in the symbol combo's item data. Every
 * change to the contract count, the symbol or the amount calls Recompute. Recompute rebuilds the
 * currency values, passes them to HiVolPoints and writes the formatted result into the read-only
 * points field. Nothing is written back to the data module.
 */
#include "HiVolWorkSheet.h"

#include "common/DisplayFormat.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"
#include "data/global.h"
#include "tools/WorkSheetMath.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace olv::tools {

namespace {

// Sets the text colour in all three palette groups, so a disabled or unfocused edit shows the same
// colour.
void setTextColor(QLineEdit* edit, const QColor& color)
{
    QPalette p = edit->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Text, color);
    }
    edit->setPalette(p);
}

} // namespace

TfrmHiVolWorkSheet::TfrmHiVolWorkSheet(data::TdmMain& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmHiVolWorkSheet"));
    setWindowTitle(QStringLiteral("High-Volatility Worksheet"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    sedtContracts = new QSpinBox(this);
    sedtContracts->setObjectName(QStringLiteral("sedtContracts"));
    // At least one contract: the points are divided by the count.
    sedtContracts->setRange(1, 99999);
    sedtContracts->setValue(1);
    cboLUSymbol = new QComboBox(this);
    cboLUSymbol->setObjectName(QStringLiteral("cboLUSymbol"));
    // Only active symbols are listed. A symbol without a valuation gets an invalid QVariant, and
    // Recompute turns that into an empty valuation, so the points field shows nothing for it.
    for (const data::SymbolRow& s : m_dm.tblSymbol) {
        if (s.status == data::statusActive) {
            cboLUSymbol->addItem(s.symbol_code,
                                 s.valuation ? QVariant::fromValue(s.valuation->units()) : QVariant());
        }
    }
    edtProfit = new QLineEdit(this);
    edtProfit->setObjectName(QStringLiteral("edtProfit"));
    edtPoints = new QLineEdit(this);
    edtPoints->setObjectName(QStringLiteral("edtPoints"));
    edtPoints->setReadOnly(true);
    QFont bold = edtPoints->font();
    bold.setBold(true);
    edtPoints->setFont(bold);
    form->addRow(QStringLiteral("# Contracts"), sedtContracts);
    form->addRow(QStringLiteral("Symbol"), cboLUSymbol);
    form->addRow(QStringLiteral("$ Profit / Loss"), edtProfit);
    form->addRow(QStringLiteral("Points needed"), edtPoints);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    lpsBtnClose = new ui::TLbSpeedButton(QStringLiteral("lpsBtnClose"), QStringLiteral("Close"), this);
    lpsBtnClose->setAllowDown(false);
    buttons->addStretch();
    buttons->addWidget(lpsBtnClose);
    layout->addLayout(buttons);

    connect(lpsBtnClose, &QToolButton::clicked, this, &QDialog::accept);
    // Every input signal goes to the same slot, so the result always matches what is currently on
    // screen.
    connect(sedtContracts, &QSpinBox::valueChanged, this, &TfrmHiVolWorkSheet::Recompute);
    connect(cboLUSymbol, &QComboBox::currentIndexChanged, this, &TfrmHiVolWorkSheet::Recompute);
    connect(edtProfit, &QLineEdit::textChanged, this, &TfrmHiVolWorkSheet::Recompute);
    // The first call runs before the dialog is shown, so the points field and the colours start
    // out consistent with the default inputs.
    Recompute();
    resize(320, 180);
}

void TfrmHiVolWorkSheet::Recompute()
{
    std::optional<Currency> profit;
    // A blank amount is not parsed and leaves the profit empty. A parse failure is caught so that
    // typing a partial number never raises an error out of a signal handler.
    try {
        if (!edtProfit->text().trimmed().isEmpty()) {
            profit = data::ParseAmountCurrency(edtProfit->text());
        }
    } catch (const std::exception&) {
        profit.reset(); // half-typed: no result yet
    }
    std::optional<Currency> valuation;
    // The item data is the symbol's valuation in currency units. Currency::fromUnits rebuilds the
    // same amount, so no rounding enters between the table and the calculation.
    const QVariant units = cboLUSymbol->currentData();
    if (units.isValid()) {
        valuation = Currency::fromUnits(units.toLongLong());
    }
    // With no items in the combo, symbolsOffered is false and the result stays empty. The spin box
    // range keeps the count at 1 or more.
    const auto points = HiVolPoints(profit, valuation, sedtContracts->value(), cboLUSymbol->count() > 0);
    // An empty result clears the field, so stale points never remain after an input becomes
    // invalid.
    edtPoints->setText(points ? formatPicture(GetDisplayFormat(4, m_dm.NegFormat), *points) : QString());
    // A negative amount and negative points are drawn in the data module's negative colour.
    // Otherwise the amount is black and the points are navy.
    setTextColor(edtProfit, profit && profit->isNegative() ? m_dm.NegStatColor : QColor(Qt::black));
    setTextColor(edtPoints, points && *points < 0 ? m_dm.NegStatColor : QColor(0, 0, 128));
}

} // namespace olv::tools
