/*
 * Preferences child window: edits the single preference row (round-turn commission, negative-value
 * colour and, for every work area, a default trade type, symbol, expiry month and expiry year),
 * plus the slider speed and negative-number format held on the data module. The constructor builds
 * cdsPreference with one field per work area and kind, along with lookup sets for trade types and
 * symbols, and loadRow fills all three from m_dm's tables. Only the work area in m_shown is bound
 * to the combos; Rebind rebinds them when the work area changes, offering to save an open edit
 * first. Edit, Save and Cancel drive the data set's edit state, and UpdateControlStates enables
 * the controls to match. Save validates, writes the row through data::UpdatePreference, reloads
 * the reference tables and only then stores the slider and format settings.
 */
#include "PreferenceFrm.h"

#include "ReferenceListFrm.h"
#include "common/ColorText.h"
#include "common/ui/DataBinders.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"
#include "data/PreferenceRules.h"
#include "data/ReferenceTables.h"
#include "data/global.h"
#include "reference/ReferenceRules.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace olv::reference::ui {

using data::WorkArea;
using olv::ui::LineEditBinder;
using olv::ui::LookupComboBinder;
using olv::ui::TextComboBinder;

namespace {

// Settings section under which Save writes SLIDERSPEED and NEGFORMAT.
const QString settingsSection = QStringLiteral("SETTINGS");
// The order is relied on by index: 0 type, 1 symbol, 2 month, 3 year, in loadRow's values array,
// bindDefaults and Save.
const QString kinds[] = {QStringLiteral("type_id"), QStringLiteral("symbol_id"), QStringLiteral("symbol_mo"),
                         QStringLiteral("symbol_yr")};
const QColor readOnlyBackground(0xB6, 0xBD, 0xD2); // blue D2, green BD, red B6
// Colour of the Slow and Fast labels while editing; they are grey otherwise.
const QColor navy(0x00, 0x00, 0x80);

// A field name is the work area's preference prefix followed by the kind, matching the preference
// table's columns.
QString columnOf(WorkArea area, const QString& kind)
{
    return QString::fromLatin1(data::workAreaPreferencePrefix(area)) + kind;
}

// A null field gives nullopt, so cleared defaults are written back as NULL.
std::optional<std::int64_t> intOf(const Field& field)
{
    return field.IsNull() ? std::nullopt : std::optional<std::int64_t>(field.AsInteger());
}

} // namespace

TfrmPreference::TfrmPreference(QWidget* owner, data::TdmMain& dm, Prompter& prompter)
    : ChildForm(owner), m_dm(dm), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmPreference"));
    setWindowTitle(QStringLiteral("Preferences"));
    cdsPreference.setObjectName(QStringLiteral("cdsPreference"));
    cdsPreference.AddField(QStringLiteral("preference_id"), FieldType::Integer);
    Field& commission = cdsPreference.AddField(QStringLiteral("rt_commision"), FieldType::Currency);
    commission.SetDisplayLabel(data::rtCommisionLabel);
    commission.SetDisplayFormat(QStringLiteral("#0.00##"));
    // Refusing sign and exponent characters keeps negative or scientific text out of the
    // commission. OnValidate passes nullopt when the value holds no Currency (e.g. null), leaving
    // ValidateRtCommision to decide whether that is allowed.
    commission.RefuseChars(QStringLiteral("+-Ee"));
    commission.OnValidate = [](Field&, const FieldValue& value) {
        const auto* amount = std::get_if<Currency>(&value);
        data::ValidateRtCommision(amount ? std::optional<Currency>(*amount) : std::nullopt);
    };
    cdsPreference.AddField(QStringLiteral("neg_stat_color"), FieldType::String);
    // All four work areas get their own fields, so the row holds every area's defaults at once and
    // Save can write them all, while only m_shown's fields are bound to controls.
    for (WorkArea area : data::allWorkAreas) {
        for (const QString& kind : kinds) {
            Field& field = cdsPreference.AddField(columnOf(area, kind), FieldType::Integer);
            if (kind == QLatin1String("symbol_mo")) {
                // Months are shown and chosen by their short names; a text that is no
                // month name leaves the month as it was.
                field.OnGetText = [](const Field&, const FieldValue& value, bool) {
                    // get_if yields null for a null field, which is passed on as no month.
                    const auto* month = std::get_if<std::int64_t>(&value);
                    return data::MonthText(month ? std::optional<int>(static_cast<int>(*month))
                                                 : std::nullopt);
                };
                field.OnSetText = [](Field& f, const QString& text) {
                    if (const auto month = data::MonthFromText(text)) {
                        f.SetInteger(*month);
                    }
                };
            } else if (kind == QLatin1String("symbol_yr")) {
                // Years are shown through YearText and parsed through YearFromText, e.g. 2007
                // shows as "07", and "07" is stored as 2007. Text that is no year leaves the
                // stored year unchanged.
                field.OnGetText = [](const Field&, const FieldValue& value, bool) {
                    const auto* year = std::get_if<std::int64_t>(&value);
                    return YearText(year ? std::optional<int>(static_cast<int>(*year)) : std::nullopt);
                };
                field.OnSetText = [](Field& f, const QString& text) {
                    if (const auto year = YearFromText(text)) {
                        f.SetInteger(*year);
                    }
                };
            }
        }
    }

    cdsTradeTypesLU.AddField(QStringLiteral("trade_type_id"), FieldType::Integer);
    cdsTradeTypesLU.AddField(QStringLiteral("type_code"), FieldType::String);
    cdsSymbolLU.AddField(QStringLiteral("symbol_id"), FieldType::Integer);
    cdsSymbolLU.AddField(QStringLiteral("symbol_code"), FieldType::String);
    cdsSymbolLU.AddField(QStringLiteral("trade_type_id"), FieldType::Integer);
    // One boolean per work-area flag column, so SymbolFilter can test the shown work area's flag
    // on each symbol.
    for (const data::WorkAreaNames& names : data::workAreaTable) {
        cdsSymbolLU.AddField(QString::fromLatin1(names.flagColumn), FieldType::Boolean);
    }
    cdsSymbolLU.AddField(QStringLiteral("status"), FieldType::String);

    // The widgets must exist before the slider and radio are set; Rebind comes last because it
    // binds the combos to m_shown's fields and applies the symbol filter.
    buildLayout();
    loadRow();
    // The stored speed becomes a tick position, e.g. 48 gives 12.
    TrackBar1->setValue(SliderPosition(m_dm.SliderSpeed));
    // button() returns null for an id other than 0 or 1, leaving no radio checked; paintSample
    // then falls back to m_dm.NegFormat.
    if (QAbstractButton* button = m_negFormat->button(m_dm.NegFormat)) {
        button->setChecked(true);
    }
    paintSample();
    connect(&cdsPreference, &ClientDataSet::stateChanged, this, [this] { UpdateControlStates(); });
    connect(&cdsPreference, &ClientDataSet::dataChanged, this, [this] {
        SymbolFilter();
        UpdateControlStates();
    });
    // Removed again in the destructor, so the data module never calls back into a destroyed form.
    m_dm.OnWorkAreaChange.Add<&TfrmPreference::WorkAreaChanged>(this);
    UpdateControlStates();
    Rebind();
}

TfrmPreference::~TfrmPreference()
{
    m_dm.OnWorkAreaChange.Remove<&TfrmPreference::WorkAreaChanged>(this);
}

void TfrmPreference::buildLayout()
{
    QWidget* client = pnlClient();
    auto* outer = new QVBoxLayout(client);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(10);
    lblBusOrgPreferences = makeHeading(QStringLiteral("lblBusOrgPreferences"), QString(), client);
    outer->addWidget(lblBusOrgPreferences);

    auto* bar = new QHBoxLayout;
    lpsBtnEdit =
        makeCommandButton(QStringLiteral("lpsBtnEdit"), QStringLiteral("Edit"), CommandGlyphs::Edit, client);
    lpsBtnSave =
        makeCommandButton(QStringLiteral("lpsBtnSave"), QStringLiteral("Save"), CommandGlyphs::Save, client);
    lpsBtnCancel = makeCommandButton(QStringLiteral("lpsBtnCancel"), QStringLiteral("Cancel"),
                                     CommandGlyphs::Cancel, client);
    lpsBtnClose = makeCommandButton(QStringLiteral("lpsBtnClose"), QStringLiteral("Close"),
                                    CommandGlyphs::Close, client);
    bar->addWidget(lpsBtnEdit);
    bar->addWidget(lpsBtnSave);
    bar->addWidget(lpsBtnCancel);
    bar->addStretch(1);
    bar->addWidget(lpsBtnClose);
    outer->addLayout(bar);
    auto* line = new QFrame(client);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    auto* left = new QVBoxLayout;

    auto* general = new QGroupBox(QStringLiteral("Trading Costs and Display"), client);
    general->setObjectName(QStringLiteral("gbGeneral"));
    auto* form = new QFormLayout(general);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sedtRTComm = new QLineEdit(general);
    sedtRTComm->setObjectName(QStringLiteral("sedtRTComm"));
    sedtRTComm->setAlignment(Qt::AlignRight);
    sedtRTComm->setMaximumWidth(140);
    form->addRow(QStringLiteral("Round turn commission ($ per contract):"), sedtRTComm);
    auto* colourRow = new QHBoxLayout;
    edtSample = new QLineEdit(general);
    edtSample->setObjectName(QStringLiteral("edtSample"));
    edtSample->setReadOnly(true);
    edtSample->setFocusPolicy(Qt::NoFocus);
    edtSample->setAlignment(Qt::AlignRight);
    edtSample->setMaximumWidth(140);
    lpsBtnColor = makeCommandButton(QStringLiteral("lpsBtnColor"), QStringLiteral("Colour..."),
                                    CommandGlyphs::Color, general);
    colourRow->addWidget(edtSample);
    colourRow->addWidget(lpsBtnColor);
    colourRow->addStretch(1);
    form->addRow(QStringLiteral("Negative values:"), colourRow);
    left->addWidget(general);

    rgNegFormat = new QGroupBox(QStringLiteral("Negative numbers are written"), client);
    rgNegFormat->setObjectName(QStringLiteral("rgNegFormat"));
    auto* radios = new QVBoxLayout(rgNegFormat);
    m_negFormat = new QButtonGroup(rgNegFormat);
    const QString texts[] = {QStringLiteral("In parentheses: ($1,234.56)"),
                             QStringLiteral("With a minus sign: -$1,234.56")};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(texts[i], rgNegFormat);
        radio->setObjectName(QStringLiteral("rbNegFormat%1").arg(i));
        m_negFormat->addButton(radio, i);
        radios->addWidget(radio);
    }
    connect(m_negFormat, &QButtonGroup::idClicked, this, [this] { paintSample(); });
    left->addWidget(rgNegFormat);

    auto* slider = new QGroupBox(QStringLiteral("Sliding panel speed"), client);
    slider->setObjectName(QStringLiteral("gbSlider"));
    auto* sliderRow = new QHBoxLayout(slider);
    lblSlow = new QLabel(QStringLiteral("Slow"), slider);
    lblSlow->setObjectName(QStringLiteral("lblSlow"));
    lblFast = new QLabel(QStringLiteral("Fast"), slider);
    lblFast->setObjectName(QStringLiteral("lblFast"));
    TrackBar1 = new QSlider(Qt::Horizontal, slider);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // Positions 1–30 correspond to saved speeds 4–120 through SliderSpeedFromPosition.
    TrackBar1->setRange(1, 30);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(5);
    sliderRow->addWidget(lblSlow);
    sliderRow->addWidget(TrackBar1, 1);
    sliderRow->addWidget(lblFast);
    left->addWidget(slider);
    left->addStretch(1);

    gbDefaults = new QGroupBox(QStringLiteral("New Trade Defaults"), client);
    gbDefaults->setObjectName(QStringLiteral("gbDefaults"));
    auto* defaults = new QVBoxLayout(gbDefaults);
    lblDefaults = new QLabel(gbDefaults);
    lblDefaults->setObjectName(QStringLiteral("lblDefaults"));
    lblDefaults->setWordWrap(true);
    defaults->addWidget(lblDefaults);
    cbUseType = new QCheckBox(QStringLiteral("Start new trades with a default trade type"), gbDefaults);
    cbUseType->setObjectName(QStringLiteral("cbUseType"));
    defaults->addWidget(cbUseType);
    gbTradeType = new QGroupBox(gbDefaults);
    gbTradeType->setObjectName(QStringLiteral("gbTradeType"));
    auto* typeForm = new QFormLayout(gbTradeType);
    typeForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboLUType = new QComboBox(gbTradeType);
    cboLUType->setObjectName(QStringLiteral("cboLUType"));
    auto* typeLabel = new QLabel(QStringLiteral("Trade type:"), gbTradeType);
    typeForm->addRow(typeLabel, cboLUType);
    defaults->addWidget(gbTradeType);
    gbSymbol = new QGroupBox(gbDefaults);
    gbSymbol->setObjectName(QStringLiteral("gbSymbol"));
    auto* symbolForm = new QFormLayout(gbSymbol);
    symbolForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cboLUSymbol = new QComboBox(gbSymbol);
    cboLUSymbol->setObjectName(QStringLiteral("cboLUSymbol"));
    cboMonth = new QComboBox(gbSymbol);
    cboMonth->setObjectName(QStringLiteral("cboMonth"));
    cboMonth->addItems(data::ShortMonthNames());
    cboYear = new QComboBox(gbSymbol);
    cboYear->setObjectName(QStringLiteral("cboYear"));
    cboYear->setEditable(true);
    // The list runs from last year to ten years ahead as two-digit texts; the box is editable, so
    // other years can be typed and go through the year field's OnSetText.
    const int thisYear = QDate::currentDate().year();
    for (int year = thisYear - 1; year <= thisYear + 10; ++year) {
        cboYear->addItem(YearText(year));
    }
    auto* symbolLabel = new QLabel(QStringLiteral("Symbol:"), gbSymbol);
    auto* monthLabel = new QLabel(QStringLiteral("Expiry month:"), gbSymbol);
    auto* yearLabel = new QLabel(QStringLiteral("Expiry year:"), gbSymbol);
    symbolForm->addRow(symbolLabel, cboLUSymbol);
    symbolForm->addRow(monthLabel, cboMonth);
    symbolForm->addRow(yearLabel, cboYear);
    defaults->addWidget(gbSymbol);
    defaults->addStretch(1);
    m_defaultLabels = {typeLabel, symbolLabel, monthLabel, yearLabel};

    columns->addLayout(left, 1);
    columns->addWidget(gbDefaults, 1);
    outer->addLayout(columns, 1);

    // Only the commission binder is created here; the default binders depend on the work area and
    // are made in bindDefaults. With auto-edit off, typing into a control does not open an edit,
    // so the Edit button is the only way in.
    new LineEditBinder(sedtRTComm, &cdsPreference, QStringLiteral("rt_commision"), m_prompter);
    for (auto* binder : pnlClient()->findChildren<olv::ui::DataBinder*>()) {
        binder->setAutoEdit(false);
    }

    connect(lpsBtnEdit, &QAbstractButton::clicked, this, [this] { Edit(); });
    connect(lpsBtnSave, &QAbstractButton::clicked, this, [this] { Save(); });
    connect(lpsBtnCancel, &QAbstractButton::clicked, this, [this] { Cancel(); });
    connect(lpsBtnColor, &QAbstractButton::clicked, this, [this] { PickColour(); });
    connect(lpsBtnClose, &QAbstractButton::clicked, this, [this] { closeForm(); });
    connect(cbUseType, &QCheckBox::clicked, this, [this] { cbUseTypeClick(); });
}

void TfrmPreference::loadRow()
{
    {
        // The lookup set is emptied and refilled from the data module's table for the span of this
        // guard.
        ControlsDisabled detached(cdsTradeTypesLU);
        cdsTradeTypesLU.EmptyDataSet();
        for (const data::TradeTypeRow& row : m_dm.tblTradeType) {
            cdsTradeTypesLU.Append();
            cdsTradeTypesLU.FieldByName(QStringLiteral("trade_type_id")).SetInteger(row.trade_type_id);
            cdsTradeTypesLU.FieldByName(QStringLiteral("type_code")).SetString(row.type_code);
            cdsTradeTypesLU.Post();
        }
        // Merging the change log makes the appended rows the baseline instead of pending changes.
        cdsTradeTypesLU.MergeChangeLog();
    }
    {
        ControlsDisabled detached(cdsSymbolLU);
        cdsSymbolLU.EmptyDataSet();
        // allRows includes symbols of every status and work area; SymbolFilter narrows the list
        // later.
        for (const data::SymbolRow& row : m_dm.tblSymbol.allRows()) {
            cdsSymbolLU.Append();
            cdsSymbolLU.FieldByName(QStringLiteral("symbol_id")).SetInteger(row.symbol_id);
            cdsSymbolLU.FieldByName(QStringLiteral("symbol_code")).SetString(row.symbol_code);
            // A symbol without a trade type keeps a null trade_type_id, which SymbolFilter never
            // matches to a chosen type.
            cdsSymbolLU.FieldByName(QStringLiteral("trade_type_id"))
                .SetValue(row.trade_type_id ? FieldValue(*row.trade_type_id) : FieldValue());
            for (const data::WorkAreaNames& names : data::workAreaTable) {
                cdsSymbolLU.FieldByName(QString::fromLatin1(names.flagColumn))
                    .SetBoolean(row.flags.offeredIn(names.area));
            }
            cdsSymbolLU.FieldByName(QStringLiteral("status")).SetString(row.status);
            cdsSymbolLU.Post();
        }
        cdsSymbolLU.MergeChangeLog();
    }
    // Forgetting the last filter text makes the next SymbolFilter apply its filter to the refilled
    // set.
    m_symbolFilter.clear();

    ControlsDisabled detached(cdsPreference);
    // An open edit is cancelled before the set is emptied and refilled.
    if (cdsPreference.IsEditing()) {
        cdsPreference.Cancel();
    }
    cdsPreference.EmptyDataSet();
    // With no preference row the set stays empty; Edit, SymbolFilter and RefreshMonthYear then
    // return early.
    if (m_dm.tblPreference.empty()) {
        return;
    }
    const data::PreferenceRow& row = m_dm.tblPreference.front();
    cdsPreference.Append();
    cdsPreference.FieldByName(QStringLiteral("preference_id")).SetInteger(row.preference_id);
    if (row.rt_commision) {
        cdsPreference.FieldByName(QStringLiteral("rt_commision")).SetCurrency(*row.rt_commision);
    }
    if (row.neg_stat_color) {
        cdsPreference.FieldByName(QStringLiteral("neg_stat_color")).SetString(*row.neg_stat_color);
    }
    for (WorkArea area : data::allWorkAreas) {
        // The work-area enum value indexes the per-area arrays of PreferenceRow.
        const auto i = static_cast<std::size_t>(area);
        const std::optional<std::int64_t> values[] = {row.type_id[i], row.symbol_id[i], row.symbol_mo[i],
                                                      row.symbol_yr[i]};
        // Null values are left unset, so the fields stay null.
        for (int k = 0; k < 4; ++k) {
            if (values[k]) {
                cdsPreference.FieldByName(columnOf(area, kinds[k])).SetInteger(*values[k]);
            }
        }
    }
    cdsPreference.Post();
    cdsPreference.MergeChangeLog();
}

QString TfrmPreference::column(const char* kind) const
{
    return columnOf(m_shown, QString::fromLatin1(kind));
}

void TfrmPreference::bindDefaults(WorkArea area)
{
    // QPointer turns to null if a binder was already destroyed, and deleting null does nothing.
    for (const QPointer<olv::ui::DataBinder>& binder : m_defaultBinders) {
        delete binder.data();
    }
    m_defaultBinders.clear();
    // The lookup combos show type_code or symbol_code while storing the matching id in the work
    // area's field; month and year go through the fields' text handlers.
    m_defaultBinders.push_back(new LookupComboBinder(cboLUType, &cdsPreference, columnOf(area, kinds[0]),
                                                     cdsTradeTypesLU, QStringLiteral("trade_type_id"),
                                                     QStringLiteral("type_code"), m_prompter));
    m_defaultBinders.push_back(new LookupComboBinder(cboLUSymbol, &cdsPreference, columnOf(area, kinds[1]),
                                                     cdsSymbolLU, QStringLiteral("symbol_id"),
                                                     QStringLiteral("symbol_code"), m_prompter));
    m_defaultBinders.push_back(
        new TextComboBinder(cboMonth, &cdsPreference, columnOf(area, kinds[2]), m_prompter));
    m_defaultBinders.push_back(
        new TextComboBinder(cboYear, &cdsPreference, columnOf(area, kinds[3]), m_prompter));
    for (const QPointer<olv::ui::DataBinder>& binder : m_defaultBinders) {
        binder->setAutoEdit(false);
    }
}

void TfrmPreference::WorkAreaChanged(QObject* sender)
{
    Q_UNUSED(sender);
    Rebind();
}

void TfrmPreference::Rebind()
{
    const std::optional<WorkArea> current = m_dm.currentWorkArea();
    // While SetWorkArea switches back below, OnWorkAreaChange reenters Rebind; returning here
    // leaves the open edit and the bindings as they are.
    if (m_switchingBack) {
        return; // the work area the edit belongs to is being made current again
    }
    // The prompt appears only when an edit is open and the newly current work area differs from
    // the one shown.
    if (cdsPreference.IsEditing() && current && *current != m_shown) {
        const PromptAnswer answer = m_prompter.message(
            QStringLiteral(
                "Save changes to Preferences?\n\nYES - Save all changes\nNO - Do not save changes"),
            PromptIcon::Confirmation, PromptButtons::YesNo);
        if (answer == PromptAnswer::Yes) {
            if (!Save()) {
                // The edit belongs to the work area shown; make it current again so
                // that the user can put the row right and save it there.
                m_switchingBack = true;
                // The current work area is switched back to the one the failed edit belongs to.
                m_dm.SetWorkArea(m_shown);
                m_switchingBack = false;
                return;
            }
        } else {
            Cancel();
        }
    }
    // With no current work area the last shown one stays.
    if (current) {
        m_shown = *current;
    }
    lblBusOrgPreferences->setText(PreferenceHeading(m_shown));
    lblDefaults->setText(PreferenceDefaultsText(m_shown));
    // loadRow would cancel an open edit, so the row is reloaded only while browsing.
    if (!cdsPreference.IsEditing()) {
        loadRow(); // the lists of the new work area
    }
    bindDefaults(m_shown);
    m_symbolFilter.clear();
    SymbolFilter();
    UpdateControlStates();
    RefreshMonthYear();
}

void TfrmPreference::SymbolFilter()
{
    // m_filtering blocks reentry while the filter is being applied.
    if (m_filtering || cdsPreference.IsEmpty()) {
        return;
    }
    m_filtering = true;
    const QString flag = QString::fromLatin1(data::workAreaFlagColumn(m_shown));
    std::optional<std::int64_t> type;
    // The trade-type restriction applies when the box is ticked or shown partially checked while
    // browsing.
    if (cbUseType->checkState() != Qt::Unchecked) {
        type = intOf(cdsPreference.FieldByName(column("type_id")));
    }
    // The text serves only as a key compared with m_symbolFilter, so an unchanged filter is not
    // set again; the actual test is the lambda below.
    const QString text = QStringLiteral("status='ACTIVE' and %1=true").arg(flag) +
                         (type ? QStringLiteral(" and trade_type_id=%1").arg(*type) : QString());
    if (text != m_symbolFilter) {
        m_symbolFilter = text;
        cdsSymbolLU.SetFilter([flag, type](const RowView& row) {
            const auto* status = std::get_if<QString>(&row.value(QStringLiteral("status")));
            const auto* offered = std::get_if<bool>(&row.value(flag));
            // A symbol missing status or flag values, not ACTIVE, or not offered in the shown work
            // area is hidden.
            if (!status || *status != data::statusActive || !offered || !*offered) {
                return false;
            }
            if (!type) {
                return true;
            }
            const auto* rowType = std::get_if<std::int64_t>(&row.value(QStringLiteral("trade_type_id")));
            // With a type chosen, symbols whose trade type is null or different are hidden.
            return rowType && *rowType == *type;
        });
    }
    m_filtering = false;
}

void TfrmPreference::cbUseTypeClick()
{
    // Unticking during an edit clears all four defaults of the shown work area, not only the trade
    // type.
    if (cbUseType->checkState() == Qt::Unchecked && cdsPreference.IsEditing()) {
        for (const QString& kind : kinds) {
            cdsPreference.FieldByName(columnOf(m_shown, kind)).Clear();
        }
    }
    updateGroups();
    SymbolFilter();
}

void TfrmPreference::updateGroups()
{
    gbTradeType->setVisible(cbUseType->checkState() != Qt::Unchecked);
    // The symbol box is shown only when the trade type box is and a type is selected. isHidden
    // checks the widget's own flag, so this also works before the window is shown.
    gbSymbol->setVisible(!gbTradeType->isHidden() && cboLUType->currentIndex() >= 0);
}

void TfrmPreference::UpdateControlStates()
{
    // Calls arriving before buildLayout has created the buttons are ignored.
    if (!lpsBtnEdit) {
        return;
    }
    const bool editing = cdsPreference.IsEditing();
    // Edit needs a preference row to edit.
    lpsBtnEdit->setEnabled(!editing && !cdsPreference.IsEmpty());
    lpsBtnSave->setEnabled(editing);
    lpsBtnCancel->setEnabled(editing);
    lpsBtnColor->setEnabled(editing);
    TrackBar1->setEnabled(editing);
    gbDefaults->setEnabled(editing);
    rgNegFormat->setEnabled(editing);
    const QString slow = editing ? navy.name() : QStringLiteral("grey");
    lblSlow->setStyleSheet(QStringLiteral("color: %1;").arg(slow));
    lblFast->setStyleSheet(QStringLiteral("color: %1;").arg(slow));
    for (QComboBox* combo : {cboLUType, cboLUSymbol, cboMonth, cboYear}) {
        QPalette palette = combo->palette();
        const QColor base = editing ? QApplication::palette().color(QPalette::Base) : readOnlyBackground;
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Button, editing ? QApplication::palette().color(QPalette::Button) : base);
        combo->setPalette(palette);
    }

    // The box says whether the work area has a default type at all; while browsing a
    // ticked box shows greyed, as the rest of the defaults do.
    const bool hasType = !cdsPreference.IsEmpty() && !cdsPreference.FieldByName(column("type_id")).IsNull();
    // Browsing with a stored type gives a greyed (partially checked) box, editing with one gives a
    // ticked box, and no type gives unticked. A tick the user made during the edit is kept, since
    // with no type chosen yet hasType would clear it.
    const bool userTicked = editing && cbUseType->checkState() == Qt::Checked;
    cbUseType->setTristate(!editing);
    if (!userTicked) {
        cbUseType->setCheckState(hasType ? (editing ? Qt::Checked : Qt::PartiallyChecked) : Qt::Unchecked);
    }
    updateGroups();
}

void TfrmPreference::RefreshMonthYear()
{
    if (cdsPreference.IsEmpty()) {
        return;
    }
    const Field& month = cdsPreference.FieldByName(column("symbol_mo"));
    // findText gives -1 when the month field's text matches no name (e.g. null), which clears the
    // selection.
    cboMonth->setCurrentIndex(cboMonth->findText(month.Text()));
    cboYear->setEditText(cdsPreference.FieldByName(column("symbol_yr")).Text());
    cboYear->lineEdit()->deselect(); // a highlighted year is unreadable while the box is disabled
}

void TfrmPreference::paintSample()
{
    QPalette palette = edtSample->palette();
    palette.setColor(QPalette::Text, m_dm.NegStatColor);
    edtSample->setPalette(palette);
    // checkedId is -1 with no radio checked, so the stored format is used; id 1 shows the minus
    // form, anything else parentheses.
    const int style = m_negFormat->checkedId() < 0 ? m_dm.NegFormat : m_negFormat->checkedId();
    edtSample->setText(style == 1 ? QStringLiteral("-$1,234.56") : QStringLiteral("($1,234.56)"));
}

void TfrmPreference::Edit()
{
    if (cdsPreference.IsEmpty() || cdsPreference.IsEditing()) {
        return;
    }
    // PickColour changes m_dm.NegStatColor at once, so the colour at the start of the edit is kept
    // for Cancel to restore.
    m_colourAtEdit = m_dm.NegStatColor;
    cdsPreference.Edit();
    UpdateControlStates();
    sedtRTComm->setFocus();
    RefreshMonthYear();
}

bool TfrmPreference::Save()
{
    if (!cdsPreference.IsEditing()) {
        return true;
    }
    try {
        // Posting runs the field validation; on a ValidationError the message is shown and false
        // is returned, so Rebind and FormCloseQuery keep the edit.
        cdsPreference.Post();
    } catch (const ValidationError& error) {
        m_prompter.message(error.message(), PromptIcon::Warning, PromptButtons::Ok);
        return false;
    }
    // The stored row is copied so that columns this window does not edit keep their values; a row
    // exists because Edit refuses an empty set.
    data::PreferenceRow row = m_dm.tblPreference.front();
    row.rt_commision =
        cdsPreference.FieldByName(QStringLiteral("rt_commision")).IsNull()
            ? std::nullopt
            : std::optional<Currency>(cdsPreference.FieldByName(QStringLiteral("rt_commision")).AsCurrency());
    const Field& colour = cdsPreference.FieldByName(QStringLiteral("neg_stat_color"));
    row.neg_stat_color = colour.IsNull() ? std::nullopt : std::optional<QString>(colour.AsString());
    for (WorkArea area : data::allWorkAreas) {
        const auto i = static_cast<std::size_t>(area);
        auto value = [&](const QString& kind) {
            return intOf(cdsPreference.FieldByName(columnOf(area, kind)));
        };
        row.type_id[i] = value(kinds[0]);
        row.symbol_id[i] = value(kinds[1]);
        const auto month = value(kinds[2]);
        const auto year = value(kinds[3]);
        // Month and year are narrowed to int for PreferenceRow.
        row.symbol_mo[i] = month ? std::optional<int>(static_cast<int>(*month)) : std::nullopt;
        row.symbol_yr[i] = year ? std::optional<int>(static_cast<int>(*year)) : std::nullopt;
    }
    try {
        data::UpdatePreference(m_dm.Connection(), row);
        m_dm.ReloadReferenceTables();
    } catch (const std::exception& error) {
        // The row keeps the user's values and stays open for another try.
        cdsPreference.Edit();
        m_prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok);
        return false;
    }
    // The change log is merged only after the database write and reload succeeded.
    cdsPreference.MergeChangeLog();
    m_colourAtEdit = QColor();
    // The slider and format settings are applied and written only after the row was saved, so a
    // failed save leaves them as they were.
    m_dm.SliderSpeed = SliderSpeedFromPosition(TrackBar1->value());
    // max maps "no radio checked" (-1) to format 0.
    m_dm.SetNegFormat(std::max(0, m_negFormat->checkedId()));
    m_dm.Settings().writeInt(settingsSection, QStringLiteral("SLIDERSPEED"), m_dm.SliderSpeed);
    m_dm.Settings().writeInt(settingsSection, QStringLiteral("NEGFORMAT"), m_dm.NegFormat);
    UpdateControlStates();
    RefreshMonthYear();
    return true;
}

void TfrmPreference::Cancel()
{
    if (cdsPreference.IsEditing()) {
        cdsPreference.Cancel();
    }
    // The colour picked during the edit goes with it.
    if (m_colourAtEdit.isValid()) {
        // Restores the colour from before the edit and marks that no edit colour is pending.
        m_dm.NegStatColor = m_colourAtEdit;
        m_colourAtEdit = QColor();
    }
    // The slider and radio are put back to the stored settings.
    TrackBar1->setValue(SliderPosition(m_dm.SliderSpeed));
    if (QAbstractButton* button = m_negFormat->button(m_dm.NegFormat)) {
        button->setChecked(true);
    }
    paintSample();
    UpdateControlStates();
    RefreshMonthYear();
}

void TfrmPreference::PickColour()
{
    if (!cdsPreference.IsEditing()) {
        return;
    }
    // chooseColor gives nullopt when the dialog is cancelled, leaving the colour as it was; the
    // field is set either way, so it always holds the colour's text after a pick.
    if (const std::optional<QColor> colour = m_prompter.chooseColor(m_dm.NegStatColor)) {
        m_dm.NegStatColor = *colour;
    }
    cdsPreference.FieldByName(QStringLiteral("neg_stat_color")).SetString(colorToText(m_dm.NegStatColor));
    paintSample();
}

bool TfrmPreference::FormCloseQuery()
{
    if (!cdsPreference.IsEditing()) {
        return true;
    }
    // Yes closes only if Save succeeds, No discards the edit and closes, and any other answer
    // keeps the window open.
    const PromptAnswer answer = m_prompter.message(QStringLiteral("Save changes to Preferences?"),
                                                   PromptIcon::Confirmation, PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Yes) {
        return Save();
    }
    if (answer == PromptAnswer::No) {
        Cancel();
        return true;
    }
    return false;
}

} // namespace olv::reference::ui
