/*
 * Implements the data module's connection lifecycle, reference-table loading, work-area switching,
 * trade-list reading and busy nesting. OpenDatabase first closes any earlier connection, then
 * opens the file and brings its schema up to date. It loads the three filtered tables, the
 * preferences and the statistics locator, and only then keeps the connection. SetWorkArea stores
 * the area before applying it, because the trade-list reads use the stored area and not their
 * argument. Every trade-list read passes through readTradeList, which empties qryTrade before
 * filling a new list.
 */
#include "MainDM.h"

#include "ReferenceTables.h"
#include "Schema.h"
#include "common/ColorText.h"
#include "common/Prompter.h"

#include <QDir>

namespace olv::data {

namespace {

TdmMain* theInstance = nullptr;

const QString settingsSection = QStringLiteral("SETTINGS");

} // namespace

TdmMain::TdmMain(AppSettings& settings, QString databasePath, BusyIndicator* busy, QObject* parent)
    : QObject(parent), m_settings(settings), m_databasePath(std::move(databasePath)), m_busy(busy)
{
    setObjectName(QStringLiteral("dmMain"));
    SliderSpeed = m_settings.readInt(settingsSection, QStringLiteral("SLIDERSPEED"), 48);
    NegFormat = m_settings.readInt(settingsSection, QStringLiteral("NEGFORMAT"), 0);
    theInstance = this;
}

TdmMain::~TdmMain()
{
    // A newer instance may have replaced the pointer; destroying an older one then leaves the
    // newer pointer in place.
    if (theInstance == this) {
        theInstance = nullptr;
    }
}

TdmMain* TdmMain::instance()
{
    return theInstance;
}

void TdmMain::OpenDatabase()
{
    CloseDatabase();
    Database db(m_databasePath, m_settings.databasePassword());
    const SchemaUpgrade upgrade = openSchema(db);
    tblProfitCenter.setRows(loadProfitCenters(db));
    tblTradeType.setRows(loadTradeTypes(db));
    tblSymbol.setRows(loadSymbols(db));
    tblPreference = loadPreferences(db);
    tblStatsLocator = loadStatsLocator(db);
    // If any load above throws, this line is never reached: Connected() stays false and db closes
    // as it leaves scope.
    m_connection.emplace(std::move(db));
    // The user is told only when openSchema migrated the file and a prompter has been set.
    if (upgrade.migrated() && m_prompter) {
        m_prompter->inform(
            QStringLiteral("The journal was brought up to date for this version of Olvestra. The "
                           "file as it was before is kept as %1.")
                .arg(QDir::toNativeSeparators(upgrade.backupPath)));
    }

    // A colour text that cannot be read falls back to red rather than stopping the
    // program from starting: the preferences window is where it gets fixed.
    NegStatColor = QColor(Qt::red);
    if (!tblPreference.empty() && tblPreference.front().neg_stat_color) {
        if (auto color = colorFromText(*tblPreference.front().neg_stat_color)) {
            NegStatColor = *color;
        }
    }
}

void TdmMain::ReloadReferenceTables()
{
    const Database& db = Connection();
    tblProfitCenter.setRows(loadProfitCenters(db));
    tblTradeType.setRows(loadTradeTypes(db));
    tblSymbol.setRows(loadSymbols(db));
    tblPreference = loadPreferences(db);
    tblStatsLocator = loadStatsLocator(db);
}

void TdmMain::CloseDatabase()
{
    m_connection.reset();
    tblProfitCenter.clear();
    tblTradeType.clear();
    tblSymbol.clear();
    tblPreference.clear();
    tblStatsLocator.clear();
    qryTrade = TradeList{};
}

const Database& TdmMain::Connection() const
{
    if (!m_connection) {
        // ReloadReferenceTables and readTradeList get their DatabaseError from here when not
        // connected.
        throw DatabaseError("the database is not connected");
    }
    return *m_connection;
}

QString TdmMain::WorkArea() const
{
    return m_workArea ? workAreaText(*m_workArea) : QString();
}

void TdmMain::SetWorkArea(data::WorkArea area)
{
    // This must come before ApplyWorkArea, since RefreshTradeQuery and readTradeList read
    // m_workArea rather than the argument.
    m_workArea = area;
    ApplyWorkArea(area);
    OnWorkAreaChange.Fire(this);
}

void TdmMain::ApplyWorkArea(data::WorkArea area)
{
    RefreshTradeQuery();
    tblProfitCenter.setFilter(area);
    tblTradeType.setFilter(area);
    tblSymbol.setFilter(area);
}

bool TdmMain::readTradeList(const std::optional<TradeFinderCriteria>& criteria)
{
    const Database& db = Connection();
    qryTrade = TradeList{}; // closed before it is reread, so two lists never coexist
    TradeList list;
    list.workArea = m_workArea;
    list.criteria = criteria;
    // Before a work area is current the list is empty, not an error.
    if (m_workArea) {
        list.rows = loadTradeList(db, *m_workArea, criteria);
    }
    list.active = true;
    qryTrade = std::move(list);
    return true;
}

bool TdmMain::OpenTradeList()
{
    BusyScope busy(*this);
    // The full list is read again on every call: trades may have been added by the
    // trade window or an import since the last read.
    return readTradeList(std::nullopt);
}

bool TdmMain::RefreshTradeQuery()
{
    BusyScope busy(*this);
    // Without criteria the whole list is reread every time and true is returned. The nested
    // BusyScope in OpenTradeList raises BusyCount to 2, which is harmless.
    if (!FinderCriteria) {
        return OpenTradeList();
    }
    // Any change of criteria or work area, or a list that was never read (active false), leads to
    // a reread.
    if (qryTrade.active && qryTrade.criteria == FinderCriteria && qryTrade.workArea == m_workArea) {
        return false;
    }
    return readTradeList(FinderCriteria);
}

void TdmMain::BeginBusy()
{
    ++BusyCount;
    if (m_busy) {
        m_busy->setBusy(true);
    }
}

void TdmMain::EndBusy()
{
    --BusyCount;
    // With <= 0, extra EndBusy calls still hide the indicator, and BusyCount can then drop below
    // zero.
    if (BusyCount <= 0 && m_busy) {
        m_busy->setBusy(false);
    }
}

void TdmMain::SetNegFormat(int style)
{
    NegFormat = style;
    // Both the stored style and the style of plain money texts follow the change before
    // NegFormatChanged is emitted.
    CurrencyNegFormat = style;
    emit NegFormatChanged(style);
}

} // namespace olv::data
