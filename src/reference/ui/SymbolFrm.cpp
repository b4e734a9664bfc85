/*
 * Runs the symbol window on top of the TfrmReferenceList editing cycle. The constructor defines
 * the symbol fields of the working copy with their required and amount rules, a trade-type lookup
 * set cdsTradeTypes and a one-row set cdsTest for a trial profit, then builds the detail panel and
 * calls finishSetup. loadRows and writeChanges map between data::SymbolRow and the working copy;
 * beforeLoad fills the lookup with the active trade types. The extra hooks keep the test row open,
 * posted and cleared in step with the main cycle, and RecomputeTest refreshes the profit whenever
 * a price, the valuation text or the working copy changes.
 */
#include "SymbolFrm.h"

#include "common/DataSetHelpers.h"
#include "common/DisplayFormat.h"
#include "common/ui/DataBinders.h"
#include "common/ui/DataSetModel.h"
#include "data/MainDM.h"
#include "reference/ReferenceRules.h"
#include "reference/ReferenceStore.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace olv::reference::ui {

using olv::ui::LineEditBinder;
using olv::ui::LookupComboBinder;

namespace {

const QString fCode = QStringLiteral("symbol_code");
const QString fName = QStringLiteral("symbol");
const QString fType = QStringLiteral("trade_type_id");
const QString fValuation = QStringLiteral("Valuation");
const QString fMargin = QStringLiteral("initial_margin");
const QString fSlippage = QStringLiteral("slippage");
const QString fQuotedIn = QStringLiteral("quoted_in");
const QString fEntry = QStringLiteral("entry");
const QString fClose = QStringLiteral("close");
const QString fPL = QStringLiteral("PL");

// Background of a lookup that cannot be changed now (blue D2, green BD, red B6).
const QColor readOnlyBackground(0xB6, 0xBD, 0xD2);
// Used for a profit of zero or more; a loss takes the data module's NegStatColor.
const QColor profitColor(0x00, 0x00, 0x80); // navy

// Amounts in the editors: no currency symbol, so that the test reads the text as typed.
const QString moneyEdit = QStringLiteral("#0.00##");

// Any value that is not a Currency, an empty field included, comes back as nullopt, so checks and
// written rows see a missing amount as absent rather than as zero.
std::optional<Currency> currencyOf(const FieldValue& value)
{
    if (const auto* c = std::get_if<Currency>(&value)) {
        return *c;
    }
    return std::nullopt;
}

// An empty or non-text value becomes an empty string.
QString textOf(const FieldValue& value)
{
    if (const auto* s = std::get_if<QString>(&value)) {
        return *s;
    }
    return {};
}

} // namespace

// fCode is the column Save checks for uniqueness; symbol_id is the key id.
TfrmSymbol::TfrmSymbol(QWidget* owner, data::TdmMain& dm, Prompter& prompter)
    : TfrmReferenceList(
          owner, dm, prompter,
          {QStringLiteral("symbol"), QStringLiteral("Symbols"), fCode, QStringLiteral("symbol_id")})
{
    setObjectName(QStringLiteral("frmSymbol"));
    setWindowTitle(QStringLiteral("Symbols"));

    addCommonFields();
    cdsMain.AddField(fType, FieldType::Integer).SetDisplayLabel(QStringLiteral("Trade Type"));
    cdsMain.AddField(fCode, FieldType::String).SetDisplayLabel(QStringLiteral("Symbol"));
    cdsMain.AddField(fName, FieldType::String).SetDisplayLabel(QStringLiteral("Name"));
    cdsMain.AddField(fValuation, FieldType::Currency).SetDisplayLabel(QStringLiteral("Valuation"));
    cdsMain.AddField(fMargin, FieldType::Currency).SetDisplayLabel(QStringLiteral("Initial Margin"));
    cdsMain.AddField(fSlippage, FieldType::Currency).SetDisplayLabel(QStringLiteral("Slippage"));
    cdsMain.AddField(fQuotedIn, FieldType::String).SetDisplayLabel(QStringLiteral("Quoted In"));
    // A row missing any of these four cannot be saved.
    for (const QString& name : {fType, fCode, fValuation, fMargin}) {
        cdsMain.FieldByName(name).SetRequired(true);
    }
    for (const QString& name : {fValuation, fMargin, fSlippage}) {
        cdsMain.FieldByName(name).SetDisplayFormat(moneyEdit);
    }
    // cdsMainValuationValidate, cdsMaininitial_marginValidate, cdsMainslippageValidate
    auto aboveZero = [this](Field& field, const FieldValue& value) {
        if (!loading()) {
            CheckGreaterThanZero(field.DisplayName(), currencyOf(value));
        }
    };
    cdsMain.FieldByName(fValuation).OnValidate = aboveZero;
    cdsMain.FieldByName(fMargin).OnValidate = aboveZero;
    // Slippage may be zero but not negative.
    cdsMain.FieldByName(fSlippage).OnValidate = [this](Field& field, const FieldValue& value) {
        if (!loading()) {
            CheckNotNegative(field.DisplayName(), currencyOf(value));
        }
    };

    // The lookup source of the trade-type combo; beforeLoad fills it.
    cdsTradeTypes.setObjectName(QStringLiteral("cdsTradeTypes"));
    cdsTradeTypes.AddField(QStringLiteral("trade_type_id"), FieldType::Integer);
    cdsTradeTypes.AddField(QStringLiteral("type_code"), FieldType::String);
    cdsTradeTypes.AddField(QStringLiteral("status"), FieldType::String);
    cdsTradeTypes.AddField(QStringLiteral("description"), FieldType::Memo);

    cdsTest.setObjectName(QStringLiteral("cdsTest"));
    cdsTest.AddField(fEntry, FieldType::Currency).SetDisplayLabel(QStringLiteral("Entry Price"));
    cdsTest.AddField(fClose, FieldType::Currency).SetDisplayLabel(QStringLiteral("Close Price"));
    cdsTest.AddField(fPL, FieldType::Currency).SetDisplayLabel(QStringLiteral("Profit/Loss"));
    // cdsTestentryValidate, cdsTestcloseValidate
    auto priceAboveZero = [](Field& field, const FieldValue& value) {
        CheckGreaterThanZero(field.DisplayName(), currencyOf(value));
    };
    cdsTest.FieldByName(fEntry).OnValidate = priceAboveZero;
    cdsTest.FieldByName(fClose).OnValidate = priceAboveZero;
    NoSignCharsAll(cdsTest);
    cdsTest.FieldByName(fPL).AcceptChars(QStringLiteral("$(-"));
    // The test set holds its single row from the start, merged so it counts as unchanged.
    cdsTest.Append();
    cdsTest.Post();
    cdsTest.MergeChangeLog();
    // cdsTestAfterPost, cdsTestAfterCancel: the test row always takes typing.
    cdsTest.AfterPost = [](ClientDataSet& test) { test.Edit(); };
    cdsTest.AfterCancel = [](ClientDataSet& test) { test.Edit(); };

    QWidget* details = buildDetails();
    finishSetup(QStringLiteral("Symbols"), QStringLiteral("gbList"),
                {fCode, fName, fValuation, fMargin, fSlippage, fQuotedIn}, details);
    // dsMain exists only after finishSetup, so the grid pictures are set here: valuation and
    // margin in format 6 with the data module's negative style, slippage as a plain number since
    // it is in points.
    const int style = dm.NegFormat;
    dsMain->setDisplayPicture(fValuation, GetDisplayFormat(6, style));
    dsMain->setDisplayPicture(fMargin, GetDisplayFormat(6, style));
    dsMain->setDisplayPicture(fSlippage, QStringLiteral("#0.00##"));
    // Sized after the pictures so the widths fit the formatted text.
    DBGrid1->resizeColumnsToContents();
}

QWidget* TfrmSymbol::buildDetails()
{
    auto* panel = new QWidget(pnlClient());
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* group = new QGroupBox(QStringLiteral("Contract Terms"), panel);
    group->setObjectName(QStringLiteral("gbDetails"));
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto lineEdit = [group](const char* name) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    edtSymbolCode = lineEdit("edtSymbolCode");
    smartDBEdit1 = lineEdit("smartDBEdit1");
    dbComboType = new QComboBox(group);
    dbComboType->setObjectName(QStringLiteral("dbComboType"));
    edtValuation = lineEdit("edtValuation");
    edtMargin = lineEdit("edtMargin");
    edtSlippage = lineEdit("edtSlippage");
    edtQoutedIn = lineEdit("edtQoutedIn");
    for (QLineEdit* money : {edtValuation, edtMargin, edtSlippage}) {
        money->setAlignment(Qt::AlignRight);
    }
    form->addRow(QStringLiteral("Symbol:"), edtSymbolCode);
    form->addRow(QStringLiteral("Name:"), smartDBEdit1);
    form->addRow(QStringLiteral("Trade Type:"), dbComboType);
    form->addRow(QStringLiteral("Valuation ($ per point):"), edtValuation);
    form->addRow(QStringLiteral("Initial Margin ($):"), edtMargin);
    form->addRow(QStringLiteral("Slippage (points):"), edtSlippage);
    form->addRow(QStringLiteral("Quoted In:"), edtQoutedIn);
    column->addWidget(group);

    // Going through bindDetail makes each main editor follow the cycle: read-only until Edit and
    // on locked rows.
    bindDetail(new LineEditBinder(edtSymbolCode, &cdsMain, fCode, m_prompter));
    bindDetail(new LineEditBinder(smartDBEdit1, &cdsMain, fName, m_prompter));
    bindDetail(new LookupComboBinder(dbComboType, &cdsMain, fType, cdsTradeTypes,
                                     QStringLiteral("trade_type_id"), QStringLiteral("type_code"),
                                     m_prompter));
    bindDetail(new LineEditBinder(edtValuation, &cdsMain, fValuation, m_prompter));
    bindDetail(new LineEditBinder(edtMargin, &cdsMain, fMargin, m_prompter));
    bindDetail(new LineEditBinder(edtSlippage, &cdsMain, fSlippage, m_prompter));
    bindDetail(new LineEditBinder(edtQoutedIn, &cdsMain, fQuotedIn, m_prompter));

    column->addWidget(makeWorkAreaGroup(panel));

    auto* test = new QGroupBox(QStringLiteral("Test: one contract, long"), panel);
    test->setObjectName(QStringLiteral("gbTest"));
    auto* testForm = new QFormLayout(test);
    testForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    medtEntry = new QLineEdit(test);
    medtEntry->setObjectName(QStringLiteral("medtEntry"));
    medtClose = new QLineEdit(test);
    medtClose->setObjectName(QStringLiteral("medtClose"));
    edtPL = new QLineEdit(test);
    edtPL->setObjectName(QStringLiteral("edtPL"));
    // Filled only by RecomputeTest, never typed into.
    edtPL->setReadOnly(true);
    edtPL->setFocusPolicy(Qt::NoFocus);
    QFont bold = edtPL->font();
    bold.setBold(true);
    edtPL->setFont(bold);
    for (QLineEdit* edit : {medtEntry, medtClose, edtPL}) {
        edit->setAlignment(Qt::AlignRight);
    }
    testForm->addRow(QStringLiteral("Entry Price:"), medtEntry);
    testForm->addRow(QStringLiteral("Close Price:"), medtClose);
    testForm->addRow(QStringLiteral("Profit/Loss:"), edtPL);
    // Bound directly rather than through bindDetail, so the prices take typing without Edit and on
    // locked rows too.
    new LineEditBinder(medtEntry, &cdsTest, fEntry, m_prompter);
    new LineEditBinder(medtClose, &cdsTest, fClose, m_prompter);
    column->addWidget(test);
    column->addStretch(1);

    // medtEntryChange, medtCloseChange, edtValuationChange; dsMainDataChange
    connect(medtEntry, &QLineEdit::textChanged, this, [this] { RecomputeTest(); });
    connect(medtClose, &QLineEdit::textChanged, this, [this] { RecomputeTest(); });
    connect(edtValuation, &QLineEdit::textChanged, this, [this] { RecomputeTest(); });
    connect(&cdsMain, &ClientDataSet::dataChanged, this, [this] { RecomputeTest(); });
    return panel;
}

void TfrmSymbol::RecomputeTest()
{
    // Nothing to show while the panel has not been built yet.
    if (!edtPL) {
        return;
    }
    // Only while the test row is open: an empty list has nothing to test against.
    Currency pl;
    if (cdsTest.IsEditing()) {
        // Valuation is taken from the editor's text, so an amount typed but not yet posted already
        // counts.
        pl = SymbolTestProfit(medtEntry->text(), medtClose->text(), edtValuation->text());
        cdsTest.FieldByName(fPL).SetCurrency(pl);
    }
    QPalette palette = edtPL->palette();
    palette.setColor(QPalette::Text, pl.isNegative() ? m_dm.NegStatColor : profitColor);
    edtPL->setPalette(palette);
    // Shown in format 6 with the data module's negative style, the same picture as valuation in
    // the grid.
    edtPL->setText(formatPicture(GetDisplayFormat(6, m_dm.NegFormat), pl, QLocale()));
}

void TfrmSymbol::openTestRow()
{
    // Calling Edit only when the row is not already open makes repeated calls harmless.
    if (!cdsTest.IsEditing()) {
        cdsTest.Edit();
    }
}

// Only active trade types are loaded, so a symbol whose type is inactive finds no matching row in
// cdsTradeTypes.
void TfrmSymbol::beforeLoad()
{
    // Detached while filling: the lookup reads its items once, from complete rows.
    ControlsDisabled detached(cdsTradeTypes);
    cdsTradeTypes.EmptyDataSet();
    for (const data::TradeTypeRow& row : m_dm.tblTradeType) {
        if (row.status != data::statusActive) {
            continue;
        }
        cdsTradeTypes.Append();
        cdsTradeTypes.FieldByName(QStringLiteral("trade_type_id")).SetInteger(row.trade_type_id);
        cdsTradeTypes.FieldByName(QStringLiteral("type_code")).SetString(row.type_code);
        cdsTradeTypes.FieldByName(QStringLiteral("status")).SetString(row.status);
        cdsTradeTypes.FieldByName(QStringLiteral("description")).SetString(row.description);
        cdsTradeTypes.Post();
    }
    cdsTradeTypes.MergeChangeLog();
    // Leaves the first trade type current once the lookup is full.
    cdsTradeTypes.First();
}

void TfrmSymbol::loadRows()
{
    // Only active symbols are listed; appendLoaded fills the id, status, lock and work-area fields
    // of the row Append just opened.
    for (const data::SymbolRow& row : m_dm.tblSymbol) {
        if (row.status != data::statusActive) {
            continue;
        }
        cdsMain.Append();
        appendLoaded(row.symbol_id, row.status, row.locked, row.flags);
        // A missing trade type or amount is stored as an empty value, which the required rule then
        // catches on Save.
        cdsMain.FieldByName(fType).SetValue(row.trade_type_id ? FieldValue(*row.trade_type_id)
                                                              : FieldValue());
        cdsMain.FieldByName(fCode).SetString(row.symbol_code);
        cdsMain.FieldByName(fName).SetString(row.symbol);
        auto money = [](const std::optional<Currency>& value) {
            return value ? FieldValue(*value) : FieldValue();
        };
        cdsMain.FieldByName(fValuation).SetValue(money(row.valuation));
        cdsMain.FieldByName(fMargin).SetValue(money(row.initial_margin));
        cdsMain.FieldByName(fSlippage).SetValue(money(row.slippage));
        cdsMain.FieldByName(fQuotedIn).SetString(row.quoted_in);
        cdsMain.Post();
    }
}

void TfrmSymbol::writeChanges(const std::vector<RowView>& changed)
{
    std::vector<SymbolChange> changes;
    for (const RowView& view : changed) {
        // Rows with any other status are skipped; Inserted becomes an Insert, Modified an Update.
        if (view.status() != RowStatus::Inserted && view.status() != RowStatus::Modified) {
            continue;
        }
        SymbolChange change;
        change.kind =
            view.status() == RowStatus::Inserted ? SymbolChange::Kind::Insert : SymbolChange::Kind::Update;
        data::SymbolRow& row = change.row;
        // A row whose symbol_id is not an integer leaves row.symbol_id at its default.
        if (const auto* id = std::get_if<std::int64_t>(&view.value(QStringLiteral("symbol_id")))) {
            row.symbol_id = *id;
        }
        if (const auto* type = std::get_if<std::int64_t>(&view.value(fType))) {
            row.trade_type_id = *type;
        }
        row.symbol_code = textOf(view.value(fCode));
        row.symbol = textOf(view.value(fName));
        row.valuation = currencyOf(view.value(fValuation));
        row.initial_margin = currencyOf(view.value(fMargin));
        row.slippage = currencyOf(view.value(fSlippage));
        row.quoted_in = textOf(view.value(fQuotedIn));
        row.status = textOf(view.value(QStringLiteral("status")));
        row.flags = flagsOf(view);
        changes.push_back(std::move(change));
    }
    // Every collected change is written in one writeSymbolChanges call.
    writeSymbolChanges(m_dm.Connection(), changes);
}

QString TfrmSymbol::deleteQuestion() const
{
    // For a current symbol CL this asks: Delete "CL" Symbol?, then the warning about trades.
    return QStringLiteral("Delete \"%1\" Symbol?\n\nWARNING! All trades using this Symbol will be deleted!")
        .arg(cdsMain.FieldByName(fCode).AsString());
}

void TfrmSymbol::deleteRow(data::RowId id)
{
    // The data module's current work area is passed with the id.
    deleteSymbol(m_dm.Connection(), id, m_dm.currentWorkArea());
}

QWidget* TfrmSymbol::keyEdit() const
{
    return edtSymbolCode;
}

void TfrmSymbol::afterNew()
{
    // A new symbol starts with an open test row and both prices empty.
    openTestRow();
    cdsTest.FieldByName(fEntry).Clear();
    cdsTest.FieldByName(fClose).Clear();
}

void TfrmSymbol::afterCancel()
{
    // Back to the prices of the last save; AfterCancel opens the row again.
    if (cdsTest.IsEditing()) {
        // Cancel drops the typed prices; AfterCancel then puts the row back into edit.
        cdsTest.Cancel();
    }
}

void TfrmSymbol::moveExtraPending()
{
    // Moves the prices typed into the editors into the test row before the main cycle moves on.
    cdsTest.UpdateRecord();
}

void TfrmSymbol::postExtra()
{
    // AfterPost reopens the row right away.
    cdsTest.Post();
}

void TfrmSymbol::updateExtraStates(bool editing)
{
    // Outside editing the trade-type combo gets the read-only background; while editing it takes
    // the application's normal colours back.
    QPalette palette = dbComboType->palette();
    palette.setColor(QPalette::Base,
                     editing ? QApplication::palette().color(QPalette::Base) : readOnlyBackground);
    palette.setColor(QPalette::Button,
                     editing ? QApplication::palette().color(QPalette::Button) : readOnlyBackground);
    dbComboType->setPalette(palette);
    // With an empty list and no insert the test row stays closed, so no profit is computed.
    if (!cdsMain.IsEmpty() || cdsMain.GetState() == ClientDataSet::State::Insert) {
        openTestRow();
    }
    RecomputeTest();
}

} // namespace olv::reference::ui
