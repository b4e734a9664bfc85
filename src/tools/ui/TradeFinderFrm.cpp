/*
 * A child form for entering trade search criteria. The widgets are bound to fields of a single
 * appended row in cdsSearch. Three lookup lists of active profit centers, trade types and symbols
 * are rebuilt from the data module, each with a keyless "(any)" first row. Choosing a trade type
 * clears the symbol and filters the symbol list to that type. Search converts the row and the
 * check boxes into TradeFinderCriteria, stores them in the data module and closes the form.
 * Closing after a successful search queues the parent's ActionResults action. A work area change
 * rebuilds the lists and clears the three lookup keys.
 */
#include "TradeFinderFrm.h"

#include "common/DataSetHelpers.h"
#include "common/Errors.h"
#include "common/Prompter.h"
#include "common/ui/DataBinders.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"
#include "data/global.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace olv::tools {

namespace {

// Display text of each list's keyless first row and of the first month item. The month OnSetText
// hook maps it back to a null field.
const QString anyText = QStringLiteral("(any)");
// Shared by the check box caption and the NumTraded field's display label, so the validation
// message names the same thing the user sees.
const QString numTradedLabel = QStringLiteral("# Traded");

// A null field becomes an empty optional, and any other value is read as an integer.
std::optional<std::int64_t> optValue(const Field& f)
{
    return f.IsNull() ? std::nullopt : std::optional<std::int64_t>(f.AsInteger());
}

// A list dataset whose first row, with no key, stands for "no criterion".
void startList(ClientDataSet& list, const QString& key, const QString& display)
{
    // Notifications stay off while the list is rebuilt. The filter is removed before emptying, so
    // a trade type filter left on the symbol list cannot hide rows as they are added.
    // ResetCriteria reinstalls it afterwards.
    ControlsDisabled off(list);
    list.SetFilter({});
    list.EmptyDataSet();
    // The first row is posted with only the display text, so its key stays null. applySymbolFilter
    // relies on that null symbol_id to keep this row offered.
    list.Append();
    list.FieldByName(display).SetString(anyText);
    list.Post();
    Q_UNUSED(key);
}

void addRow(ClientDataSet& list, const QString& key, std::int64_t id, const QString& display,
            const QString& text)
{
    list.Append();
    list.FieldByName(key).SetInteger(id);
    list.FieldByName(display).SetString(text);
    list.Post();
}

} // namespace

// The order of steps matters. The constructor subscribes to work area changes, defines the list
// and search fields with their hooks, and appends the single search row before any widget or
// binder reads it. After building the widgets, binders and connections, it fills the lists.
TfrmTradeFinder::TfrmTradeFinder(QWidget* owner, data::TdmMain& dm, Prompter& prompter)
    : ui::ChildForm(owner), m_dm(dm), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmTradeFinder"));
    // Removed both in formClosing and in the destructor.
    m_dm.OnWorkAreaChange.Add<&TfrmTradeFinder::WorkAreaChanged>(this);
    cdsProfitCenters.AddField(QStringLiteral("profit_center_id"), FieldType::Int64);
    cdsProfitCenters.AddField(QStringLiteral("name"), FieldType::String);
    cdsTradeType.AddField(QStringLiteral("trade_type_id"), FieldType::Int64);
    cdsTradeType.AddField(QStringLiteral("type_code"), FieldType::String);
    cdsSymbolLU.AddField(QStringLiteral("symbol_id"), FieldType::Int64);
    cdsSymbolLU.AddField(QStringLiteral("trade_type_id"), FieldType::Int64);
    cdsSymbolLU.AddField(QStringLiteral("symbol_code"), FieldType::String);

    cdsSearch.AddField(QStringLiteral("profit_center_id"), FieldType::Int64);
    Field& type = cdsSearch.AddField(QStringLiteral("trade_type_id"), FieldType::Int64);
    cdsSearch.AddField(QStringLiteral("symbol_id"), FieldType::Int64);
    // Month is stored as an integer. The text hooks below let the month combo show and accept
    // month names.
    Field& month = cdsSearch.AddField(QStringLiteral("expire_month"), FieldType::Integer);
    cdsSearch.AddField(QStringLiteral("expire_year"), FieldType::Integer);
    cdsSearch.AddField(QStringLiteral("position"), FieldType::String);
    cdsSearch.AddField(QStringLiteral("NumTraded"), FieldType::Integer).SetDisplayLabel(numTradedLabel);
    cdsSearch.AddField(QStringLiteral("Compare"), FieldType::String);
    // The stored integer is shown as month text. A null value is passed as an empty optional to
    // MonthText.
    month.OnGetText = [](const Field&, const FieldValue& value, bool) {
        const auto* m = std::get_if<std::int64_t>(&value);
        return data::MonthText(m ? std::optional<int>(static_cast<int>(*m)) : std::nullopt);
    };
    // "(any)" or empty text clears the month. Text that MonthFromText does not recognise leaves
    // the current value unchanged.
    month.OnSetText = [](Field& f, const QString& text) {
        if (text == anyText || text.isEmpty()) {
            f.Clear();
        } else if (const auto m = data::MonthFromText(text)) {
            f.SetInteger(*m);
        }
    };
    // Any change to the trade type clears the symbol and refilters the symbol list, so a symbol of
    // another type cannot stay selected.
    type.OnChange = [this](Field&) {
        // Another trade type has other symbols.
        cdsSearch.FieldByName(QStringLiteral("symbol_id")).Clear();
        applySymbolFilter();
    };
    // This single row is the editing buffer for every binder. It is not posted here; Criteria
    // reads it through UpdateRecord.
    cdsSearch.Append();

    // Layout.
    auto* root = new QVBoxLayout(pnlClient());
    root->setContentsMargins(6, 6, 6, 6);
    auto* title = new QLabel(QStringLiteral("Trade Finder"), pnlClient());
    title->setObjectName(QStringLiteral("pnlTitle"));
    title->setStyleSheet(QStringLiteral("QLabel { background: #2f4b6e; color: white; font-weight: bold; "
                                        "font-size: 13pt; padding: 6px 10px; }"));
    root->addWidget(title);
    auto* box = new QGroupBox(QStringLiteral("Find the trades that match every choice"), pnlClient());
    auto* form = new QFormLayout(box);
    auto combo = [box](const char* name) {
        auto* c = new QComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumWidth(180);
        return c;
    };
    cboLUProfitCenter = combo("cboLUProfitCenter");
    cboLUTradeType = combo("cboLUTradeType");
    cboLUSymbol = combo("cboLUSymbol");
    cboMonth = combo("cboMonth");
    cboMonth->addItem(anyText);
    cboMonth->addItems(data::ShortMonthNames());
    cboYear = combo("cboYear");
    cboYear->setEditable(true);
    // Years run from five years ahead down to 1990. The combo is editable, so another year can be
    // typed.
    for (int year = QDate::currentDate().year() + 5; year >= 1990; --year) {
        cboYear->addItem(QString::number(year));
    }
    cboPosition = combo("cboPosition");
    cboPosition->setEditable(true);
    // The empty first item stands for no position criterion. The combo is editable, so any text
    // can be entered.
    cboPosition->addItems({QString(), data::positionBuy, data::positionSell});
    form->addRow(QStringLiteral("Profit center"), cboLUProfitCenter);
    form->addRow(QStringLiteral("Trade type"), cboLUTradeType);
    form->addRow(QStringLiteral("Symbol"), cboLUSymbol);
    form->addRow(QStringLiteral("Expiry month"), cboMonth);
    form->addRow(QStringLiteral("Expiry year"), cboYear);
    form->addRow(QStringLiteral("Position"), cboPosition);

    // Each check row puts a check box in the label column and a hidden, margin-free panel in the
    // field column. The toggled handlers below show the panel.
    auto checkRow = [box, form](const char* check, const QString& caption, const char* panel) {
        auto* c = new QCheckBox(caption, box);
        c->setObjectName(QString::fromLatin1(check));
        auto* p = new QWidget(box);
        p->setObjectName(QString::fromLatin1(panel));
        auto* l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        p->hide();
        form->addRow(c, p);
        return std::pair{c, p};
    };
    std::tie(cbNumTraded, pnlNumTraded) = checkRow("cbNumTraded", numTradedLabel, "pnlNumTraded");
    cboCompare = new QComboBox(pnlNumTraded);
    cboCompare->setObjectName(QStringLiteral("cboCompare"));
    cboCompare->addItems(
        {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<>")});
    cboNumber = new QSpinBox(pnlNumTraded);
    cboNumber->setObjectName(QStringLiteral("cboNumber"));
    // The spin box allows 0, but Criteria rejects any value below 1 while # Traded is checked.
    cboNumber->setRange(0, 99999);
    pnlNumTraded->layout()->addWidget(cboCompare);
    pnlNumTraded->layout()->addWidget(cboNumber);
    std::tie(cbStartTrade, pnlStartTrade) = checkRow("cbStartTrade", QStringLiteral("From"), "pnlStartTrade");
    dtpStartTrade = new QDateEdit(pnlStartTrade);
    dtpStartTrade->setObjectName(QStringLiteral("dtpStartTrade"));
    dtpStartTrade->setCalendarPopup(true);
    pnlStartTrade->layout()->addWidget(dtpStartTrade);
    std::tie(cbStopTrade, pnlStopTrade) = checkRow("cbStopTrade", QStringLiteral("To"), "pnlStopTrade");
    dtpStopTrade = new QDateEdit(pnlStopTrade);
    dtpStopTrade->setObjectName(QStringLiteral("dtpStopTrade"));
    dtpStopTrade->setCalendarPopup(true);
    pnlStopTrade->layout()->addWidget(dtpStopTrade);
    root->addWidget(box);

    auto* buttons = new QHBoxLayout;
    lpsBtnSearch =
        new ui::TLbSpeedButton(QStringLiteral("lpsBtnSearch"), QStringLiteral("Search"), pnlClient());
    lpsBtnClose = new ui::TLbSpeedButton(QStringLiteral("lpsBtnClose"), QStringLiteral("Close"), pnlClient());
    for (auto* b : {lpsBtnSearch, lpsBtnClose}) {
        b->setAllowDown(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    root->addLayout(buttons);
    root->addStretch();

    // Each binder ties one widget to a cdsSearch field. The lookup binders display the list's text
    // field and write the list's id field into the search row.
    ClientDataSet* ds = &cdsSearch;
    new ui::LookupComboBinder(cboLUProfitCenter, ds, QStringLiteral("profit_center_id"), cdsProfitCenters,
                              QStringLiteral("profit_center_id"), QStringLiteral("name"), m_prompter);
    new ui::LookupComboBinder(cboLUTradeType, ds, QStringLiteral("trade_type_id"), cdsTradeType,
                              QStringLiteral("trade_type_id"), QStringLiteral("type_code"), m_prompter);
    new ui::LookupComboBinder(cboLUSymbol, ds, QStringLiteral("symbol_id"), cdsSymbolLU,
                              QStringLiteral("symbol_id"), QStringLiteral("symbol_code"), m_prompter);
    new ui::TextComboBinder(cboMonth, ds, QStringLiteral("expire_month"), m_prompter);
    new ui::TextComboBinder(cboYear, ds, QStringLiteral("expire_year"), m_prompter);
    new ui::TextComboBinder(cboPosition, ds, QStringLiteral("position"), m_prompter);
    new ui::TextComboBinder(cboCompare, ds, QStringLiteral("Compare"), m_prompter);
    new ui::SpinBoxBinder(cboNumber, ds, QStringLiteral("NumTraded"), m_prompter);

    // Every time the box is checked, the comparison is reset to "=" and the count to 1. Unchecking
    // only hides the panel; Criteria then ignores both values.
    connect(cbNumTraded, &QCheckBox::toggled, this, [this](bool on) {
        pnlNumTraded->setVisible(on);
        if (on) {
            cdsSearch.FieldByName(QStringLiteral("Compare")).SetString(QStringLiteral("="));
            cdsSearch.FieldByName(QStringLiteral("NumTraded")).SetInteger(1);
        }
    });
    for (auto [check, panel, picker] : {std::tuple{cbStartTrade, pnlStartTrade, dtpStartTrade},
                                        std::tuple{cbStopTrade, pnlStopTrade, dtpStopTrade}}) {
        QDateEdit* edit = picker;
        QWidget* shown = panel;
        connect(check, &QCheckBox::toggled, this, [edit, shown](bool on) {
            shown->setVisible(on);
            // A date on or before 2000-01-01 (QDateEdit's default) becomes today the first time
            // the box is checked. A date the user has already chosen later than that is kept.
            if (on && edit->date() <= QDate(2000, 1, 1)) {
                edit->setDate(QDate::currentDate());
            }
        });
    }
    // Search and Close both end in closeForm. Only Search sets m_searchDone first.
    connect(lpsBtnSearch, &QToolButton::clicked, this, [this] { lpsBtnSearchClick(); });
    connect(lpsBtnClose, &QToolButton::clicked, this, [this] { closeForm(); });
    // Both the Close button and any other way of closing lead here through formClosed.
    connect(this, &ChildForm::formClosed, this, [this] { formClosing(); });
    // Fills the lookup lists and starts with no profit center, trade type or symbol chosen.
    ResetCriteria();
}

TfrmTradeFinder::~TfrmTradeFinder()
{
    m_dm.OnWorkAreaChange.Remove<&TfrmTradeFinder::WorkAreaChanged>(this);
}

// Rebuilds all three lists from the data module's tables, keeping only active rows, each list
// after its "(any)" row. The guards hold notifications for the whole rebuild. MergeChangeLog turns
// each filled list into its base data.
void TfrmTradeFinder::loadLists()
{
    // Each list announces its rows once, filled: the lookups read their items then.
    ControlsDisabled pcs(cdsProfitCenters);
    ControlsDisabled types(cdsTradeType);
    ControlsDisabled symbols(cdsSymbolLU);
    startList(cdsProfitCenters, QStringLiteral("profit_center_id"), QStringLiteral("name"));
    for (const data::ProfitCenterRow& pc : m_dm.tblProfitCenter) {
        if (pc.status == data::statusActive) {
            addRow(cdsProfitCenters, QStringLiteral("profit_center_id"), pc.profit_center_id,
                   QStringLiteral("name"), pc.name);
        }
    }
    cdsProfitCenters.MergeChangeLog();
    startList(cdsTradeType, QStringLiteral("trade_type_id"), QStringLiteral("type_code"));
    for (const data::TradeTypeRow& t : m_dm.tblTradeType) {
        if (t.status == data::statusActive) {
            addRow(cdsTradeType, QStringLiteral("trade_type_id"), t.trade_type_id,
                   QStringLiteral("type_code"), t.type_code);
        }
    }
    cdsTradeType.MergeChangeLog();
    startList(cdsSymbolLU, QStringLiteral("symbol_id"), QStringLiteral("symbol_code"));
    for (const data::SymbolRow& s : m_dm.tblSymbol) {
        if (s.status == data::statusActive) {
            addRow(cdsSymbolLU, QStringLiteral("symbol_id"), s.symbol_id, QStringLiteral("symbol_code"),
                   s.symbol_code);
            // Each symbol row is reopened to set trade_type_id only when the symbol has one. A
            // symbol without a type keeps a null type, so the filter hides it whenever a trade
            // type is chosen.
            cdsSymbolLU.Edit();
            if (s.trade_type_id) {
                cdsSymbolLU.FieldByName(QStringLiteral("trade_type_id")).SetInteger(*s.trade_type_id);
            }
            cdsSymbolLU.Post();
        }
    }
    cdsSymbolLU.MergeChangeLog();
    // The cursor goes back to the "(any)" row.
    cdsSymbolLU.First();
}

// With no trade type chosen, every symbol is offered. Otherwise the filter keeps the keyless row
// and rows of that type. For example, choosing type 3 leaves "(any)" plus each symbol whose
// trade_type_id is 3.
void TfrmTradeFinder::applySymbolFilter()
{
    const auto type = optValue(cdsSearch.FieldByName(QStringLiteral("trade_type_id")));
    if (!type) {
        cdsSymbolLU.SetFilter({});
        return;
    }
    cdsSymbolLU.SetFilter([id = *type](const RowView& row) {
        const auto* value = std::get_if<std::int64_t>(&row.value(QStringLiteral("trade_type_id")));
        // The "(any)" row stays offered.
        return std::holds_alternative<std::monostate>(row.value(QStringLiteral("symbol_id"))) ||
               (value && *value == id);
    });
}

// Only the three lookup keys are cleared. Month, year, position, the check boxes and the dates
// keep their values. The filter is applied after loadLists because startList removed it.
void TfrmTradeFinder::ResetCriteria()
{
    loadLists();
    for (const char* name : {"profit_center_id", "trade_type_id", "symbol_id"}) {
        cdsSearch.FieldByName(QString::fromLatin1(name)).Clear();
    }
    applySymbolFilter();
}

// Same effect as a work area change: the lists are rebuilt and the lookup choices cleared.
void TfrmTradeFinder::ReloadLists()
{
    ResetCriteria();
}

// Called from the data module's work area event while this form is subscribed.
void TfrmTradeFinder::WorkAreaChanged(QObject*)
{
    ResetCriteria();
}

// Throws ValidationError when # Traded is checked and the count is null or below 1. If
// countComparisonFromText does not recognise the comparison text, num_traded stays empty and the
// count is not used. Unchecked options and null fields leave their criteria empty, so each one
// restricts the search only when set.
data::TradeFinderCriteria TfrmTradeFinder::Criteria()
{
    cdsSearch.UpdateRecord(); // what is still being typed counts
    auto field = [this](const char* name) -> Field& {
        return cdsSearch.FieldByName(QString::fromLatin1(name));
    };
    data::TradeFinderCriteria c;
    if (cbNumTraded->isChecked()) {
        const Field& number = field("NumTraded");
        if (number.IsNull() || number.AsInteger() < 1) {
            throw ValidationError(number.DisplayName() +
                                  QStringLiteral(" must be greater than zero if # Traded is checked!"));
        }
        if (const auto compare = data::countComparisonFromText(field("Compare").AsString())) {
            c.num_traded =
                data::TradeFinderCriteria::NumTraded{*compare, static_cast<int>(number.AsInteger())};
        }
    }
    c.profit_center_id = optValue(field("profit_center_id"));
    c.trade_type_id = optValue(field("trade_type_id"));
    c.symbol_id = optValue(field("symbol_id"));
    // Month and year are copied only when set. The month holds whatever integer MonthFromText
    // produced.
    if (const auto month = optValue(field("expire_month"))) {
        c.expire_month = static_cast<int>(*month);
    }
    if (const auto year = optValue(field("expire_year"))) {
        c.expire_year = static_cast<int>(*year);
    }
    // Whatever the position text holds is a value to compare, bound as a parameter.
    if (const QString position = field("position").AsString(); !position.isEmpty()) {
        c.position = position;
    }
    // A date bound applies only while its check box is checked, whatever date the picker holds.
    if (cbStartTrade->isChecked()) {
        c.start = dtpStartTrade->date();
    }
    if (cbStopTrade->isChecked()) {
        c.stop = dtpStopTrade->date();
    }
    return c;
}

// Any failure while building the criteria is shown as a message and leaves the form open, with
// FinderCriteria and m_searchDone unchanged. A validation problem is shown as a warning and
// anything else as an error.
void TfrmTradeFinder::lpsBtnSearchClick()
{
    data::BusyScope busy(m_dm);
    try {
        m_dm.FinderCriteria = Criteria();
    } catch (const ValidationError& error) {
        m_prompter.message(error.message(), PromptIcon::Warning, PromptButtons::Ok);
        return;
    } catch (const std::exception& error) {
        m_prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok);
        return;
    }
    m_searchDone = true;
    closeForm();
}

// m_closing makes this run once however many times formClosed fires. The queued trigger reaches
// ActionResults only after a successful search and only when a parent exists. A queued call runs
// from the event loop, after this close has finished.
void TfrmTradeFinder::formClosing()
{
    if (m_closing) {
        return;
    }
    m_closing = true;
    m_dm.OnWorkAreaChange.Remove<&TfrmTradeFinder::WorkAreaChanged>(this);
    if (m_searchDone && parent() != nullptr) {
        if (QAction* results = parent()->findChild<QAction*>(QStringLiteral("ActionResults"))) {
            // Once the main window has finished closing this window.
            QMetaObject::invokeMethod(results, &QAction::trigger, Qt::QueuedConnection);
        }
    }
}

} // namespace olv::tools
