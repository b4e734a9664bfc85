/*
 * Builds the criteria page: combo boxes for profit center, trade type, symbol, expiry month and
 * year, and position, each with a leading empty entry meaning "all", plus an optional comparison
 * on the number traded. List items carry row ids as item data, and chosenId reads them back. The
 * symbol list is rebuilt whenever the trade type changes. ValidatePage rejects a checked count
 * below 1, and FillCriteria converts the current selections and typed texts into ReportCriteria,
 * resetting each optional field before it sets it.
 */
#include "ReprtSearchByPg.h"

#include "data/MainDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

namespace olv::reporting::ui {

namespace {

QComboBox* makeBox(QWidget* parent, const char* name, bool editable = false)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    if (editable) {
        // With NoInsert, typed text never becomes a new item; it is read back through currentText.
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    // This empty entry is index 0 in every box made here.
    box->addItem(QString()); // the empty entry: all
    return box;
}

std::optional<data::RowId> chosenId(const QComboBox* box)
{
    const QVariant id = box->currentData();
    // Index 0, or an item with no data, gives nullopt. Only the list boxes filled with ids give a
    // value.
    if (box->currentIndex() <= 0 || !id.isValid()) {
        return std::nullopt;
    }
    return id.toLongLong();
}

} // namespace

TfrmReprtSearchByPg::TfrmReprtSearchByPg(const data::TdmMain& dm, QWidget* parent) : TfrmRptWizBasePg(parent)
{
    setObjectName(QStringLiteral("frmReprtSearchByPg"));
    auto* form = new QFormLayout(pnlReportWizPanel);
    lblBusOrg = new QLabel(dm.WorkArea() + QStringLiteral(" Business Organization"), pnlReportWizPanel);
    lblBusOrg->setObjectName(QStringLiteral("lblBusOrg"));
    form->addRow(lblBusOrg);

    cboLUProfitCenter = makeBox(pnlReportWizPanel, "cboLUProfitCenter");
    // The lists are read once, so later table changes do not reach an existing page.
    for (int i = 0; i < dm.tblProfitCenter.count(); ++i) {
        const data::ProfitCenterRow& row = dm.tblProfitCenter.at(i);
        cboLUProfitCenter->addItem(row.name, QVariant::fromValue<qlonglong>(row.profit_center_id));
    }
    form->addRow(QStringLiteral("Profit Center:"), cboLUProfitCenter);

    cboLUTradeType = makeBox(pnlReportWizPanel, "cboLUTradeType");
    for (int i = 0; i < dm.tblTradeType.count(); ++i) {
        const data::TradeTypeRow& row = dm.tblTradeType.at(i);
        cboLUTradeType->addItem(row.type_code, QVariant::fromValue<qlonglong>(row.trade_type_id));
    }
    form->addRow(QStringLiteral("Trade Type:"), cboLUTradeType);

    // Symbols are offered whatever their work-area flags: a trade keeps its symbol
    // after the symbol was taken off a work area's list.
    for (const data::SymbolRow& row : dm.tblSymbol.allRows()) {
        // Only active symbols are kept, and the trade-type filter works from this copy.
        if (row.status == data::statusActive) {
            m_symbols.push_back({row.symbol_id, row.trade_type_id, row.symbol_code});
        }
    }
    cboLUSymbol = makeBox(pnlReportWizPanel, "cboLUSymbol");
    form->addRow(QStringLiteral("Symbol:"), cboLUSymbol);
    // No trade type is chosen yet, so the first fill lists every kept symbol.
    refilterSymbols();

    // Month and year are editable: a typed text that is no short month name (or no
    // whole number) simply means "all".
    cboMonth = makeBox(pnlReportWizPanel, "cboMonth", true);
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        // These are short month names in the current locale, the same ones FillCriteria compares
        // typed text against.
        cboMonth->addItem(locale.monthName(month, QLocale::ShortFormat));
    }
    cboYear = makeBox(pnlReportWizPanel, "cboYear", true);
    const int thisYear = QDate::currentDate().year();
    // For a current year Y the list runs from Y-10 to Y+2, which is 13 entries.
    for (int year = thisYear - 10; year <= thisYear + 2; ++year) {
        cboYear->addItem(QString::number(year));
    }
    auto* expiry = new QHBoxLayout;
    expiry->addWidget(cboMonth);
    expiry->addWidget(cboYear);
    form->addRow(QStringLiteral("Expiration:"), expiry);

    cboPosition = makeBox(pnlReportWizPanel, "cboPosition");
    cboPosition->addItems({data::positionBuy, data::positionSell});
    form->addRow(QStringLiteral("Position:"), cboPosition);

    cbNumTraded = new QCheckBox(QStringLiteral("# Traded"), pnlReportWizPanel);
    cbNumTraded->setObjectName(QStringLiteral("cbNumTraded"));
    pnlNumTraded = new QWidget(pnlReportWizPanel);
    pnlNumTraded->setObjectName(QStringLiteral("pnlNumTraded"));
    auto* numRow = new QHBoxLayout(pnlNumTraded);
    numRow->setContentsMargins(0, 0, 0, 0);
    cboCompare = new QComboBox(pnlNumTraded);
    cboCompare->setObjectName(QStringLiteral("cboCompare"));
    cboCompare->addItems(
        {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<>")});
    // No comparison is selected until "# Traded" is checked.
    cboCompare->setCurrentIndex(-1);
    cboNumber = new QSpinBox(pnlNumTraded);
    cboNumber->setObjectName(QStringLiteral("cboNumber"));
    cboNumber->setRange(0, 1000000);
    cboNumber->setValue(0);
    numRow->addWidget(cboCompare);
    numRow->addWidget(cboNumber);
    // The comparison row stays hidden until the checkbox is ticked.
    pnlNumTraded->setVisible(false);
    form->addRow(cbNumTraded, pnlNumTraded);

    connect(cboLUTradeType, &QComboBox::currentIndexChanged, this, [this] { refilterSymbols(); });
    connect(cbNumTraded, &QCheckBox::toggled, this, &TfrmReprtSearchByPg::numTradedToggled);
}

void TfrmReprtSearchByPg::refilterSymbols()
{
    // A new trade type always drops the chosen symbol, which may not be of that type.
    const std::optional<data::RowId> type = chosenId(cboLUTradeType);
    // The blocker stops clear and the re-adding from emitting the symbol box's signals.
    const QSignalBlocker blocker(cboLUSymbol);
    cboLUSymbol->clear();
    cboLUSymbol->addItem(QString());
    for (const SymbolEntry& entry : m_symbols) {
        // When no type is chosen, every symbol passes. When one is chosen, a symbol without a
        // trade type never matches.
        if (!type || entry.trade_type_id == type) {
            cboLUSymbol->addItem(entry.symbol_code, QVariant::fromValue<qlonglong>(entry.symbol_id));
        }
    }
    cboLUSymbol->setCurrentIndex(0);
}

void TfrmReprtSearchByPg::numTradedToggled(bool checked)
{
    pnlNumTraded->setVisible(checked);
    if (checked) {
        // Checking the box preselects "=" and 1, so the page validates without further edits.
        cboCompare->setCurrentIndex(0); // "="
        cboNumber->setValue(1);
    } else {
        cboCompare->setCurrentIndex(-1);
        cboNumber->setValue(0);
    }
}

bool TfrmReprtSearchByPg::ValidatePage()
{
    // This fires only when the user has lowered the number to 0 with the box still checked.
    if (cbNumTraded->isChecked() && cboNumber->value() < 1) {
        throw EPageInvalid(QStringLiteral("Number Traded must be greater than zero if # Traded is checked!"));
    }
    return true;
}

void TfrmReprtSearchByPg::FillCriteria(ReportCriteria& criteria) const
{
    criteria.profit_center_id = chosenId(cboLUProfitCenter);
    criteria.trade_type_id = chosenId(cboLUTradeType);
    criteria.symbol_id = chosenId(cboLUSymbol);

    criteria.expire_month.reset();
    const QString monthText = cboMonth->currentText();
    const QLocale locale;
    // The loop stops at once on empty text. Text that matches no short name, such as "xyz", leaves
    // the month unset.
    for (int month = 1; month <= 12 && !monthText.isEmpty(); ++month) {
        if (monthText == locale.monthName(month, QLocale::ShortFormat)) {
            criteria.expire_month = month;
        }
    }
    criteria.expire_year.reset();
    bool ok = false;
    // " 12 " trims and parses to 12, while "20x" fails to parse and leaves the year unset;
    // negative numbers are ignored too.
    const int year = cboYear->currentText().trimmed().toInt(&ok);
    if (ok && year >= 0) {
        criteria.expire_year = year;
    }
    criteria.position.reset();
    // The empty entry means any position. Otherwise the chosen text is stored as it stands.
    if (!cboPosition->currentText().isEmpty()) {
        criteria.position = cboPosition->currentText();
    }
    criteria.num_traded.reset();
    if (cbNumTraded->isChecked()) {
        // Text that the parser does not recognise falls back to Equal.
        const auto compare = data::countComparisonFromText(cboCompare->currentText());
        criteria.num_traded =
            ReportCriteria::NumTraded{compare.value_or(data::CountComparison::Equal), cboNumber->value()};
    }
}

} // namespace olv::reporting::ui
