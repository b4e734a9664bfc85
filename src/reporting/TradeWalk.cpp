/*
 * Turns the trades matched by a report's criteria into the rows of its main output dataset. A
 * subclass supplies its own fields and its per-trade and per-row work. compute adds the common
 * columns first, then the report's fields and datasets, then writes the texts that are the same on
 * every row. It then walks the trades either group by group or into one row, and calls closeGroup
 * on each row once its last trade is added. The queried trades, the group keys and the running
 * sums are members for the length of one compute call; the pointers are cleared at its end.
 */
#include "TradeWalk.h"

#include <array>

namespace olv::reporting {

namespace {

const QString all = QStringLiteral("ALL");

// The criteria description fields in the order every report's rows list them.
const std::array<const char*, 13> critNames = {
    "crit_bus_org",    "crit_bus_org_desc",    "crit_date_desc", "crit_profit_center", "crit_trade_type",
    "crit_symbol",     "crit_symbol_mo",       "crit_symbol_yr", "crit_position",      "crit_num_traded_opt",
    "crit_num_traded", "crit_num_traded_desc", "summary_by"};

// Returns pointers in the same order as critNames, so index i pairs a column name with its value.
// The pointers point into d and are only valid while d lives.
std::array<const QString*, 13> critValues(const CriteriaDescription& d)
{
    return {&d.crit_bus_org,    &d.crit_bus_org_desc,   &d.crit_date_desc,  &d.crit_profit_center,
            &d.crit_trade_type, &d.crit_symbol,         &d.crit_symbol_mo,  &d.crit_symbol_yr,
            &d.crit_position,   &d.crit_num_traded_opt, &d.crit_num_traded, &d.crit_num_traded_desc,
            &d.summary_by};
}

} // namespace

// Keeps the rows in m_queried for the compute call that follows. The return value is false when
// the query matched nothing.
bool TradeWalk::query(const ReportRequest& request, ReportProgress&)
{
    m_queried = queryReportTrades(*request.db, request.criteria, m_shape.tradeColumns);
    return !m_queried.rows.empty();
}

// The walk helpers read the trades, the description and the keys through member pointers. keys is
// a local of this call, so m_keys must not be used after compute returns.
ReportResult TradeWalk::compute(const ReportRequest& request, ReportProgress& progress)
{
    const ReportTrades& trades = m_queried;
    const CriteriaDescription& description = request.description;
    m_group = request.group;
    GroupKeys keys(m_group, request.locale, m_shape.individualLabel);
    m_trades = &trades;
    m_description = &description;
    m_keys = &keys;

    // The common columns come first, so they lead every row. The report's own fields follow, then
    // any further datasets, and only then are the report's accumulators reset.
    ReportResult result;
    ReportDataSet& main = result.add(m_shape.dataSetName);
    defineCommonFields(main);
    defineFields(main);
    defineDataSets(result);
    beginRun();
    // Individual-trade runs always show each trade's own symbol and position. A grouped run whose
    // criteria chose "ALL" writes "ALL" instead.
    m_allSymbols = grouped() && description.crit_symbol == all;
    m_allPositions = grouped() && description.crit_position == all;
    // The title, the kind of grouping and the criteria texts are the same on every row.
    m_common.title->setConstantText(m_shape.title);
    m_common.grp_by->setConstantText(keys.grpBy());
    const auto texts = critValues(description);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        m_common.crit[i]->setConstantText(*texts[i]);
    }
    // The summary column pointers are set only when the report's defineFields called
    // addSummaryFields; otherwise they stay null from defineCommonFields. For example, summary_by
    // "Month" gives "Month " followed by the report title.
    if (m_common.crit_summary_title) {
        m_common.crit_summary_title->setConstantText(description.summary_by + QLatin1Char(' ') +
                                                     m_shape.title);
        m_common.crit_summary_desc->setConstantText(description.summary_by +
                                                    QStringLiteral(" Summary Time Period"));
    }

    // The stage total is the trade count, because both walks call progress.step once per trade.
    progress.setStage(2, QStringLiteral("Summarizing Data..."),
                      static_cast<std::int64_t>(trades.rows.size()));
    // Rows per trade when every trade is its own row; a guess otherwise.
    main.reserve(m_shape.oneRow ? 1 : m_group == GroupBy::Trades ? trades.rows.size() : 64);
    if (m_shape.oneRow) {
        walkOneRow(main, progress);
    } else {
        walkGroups(main, progress);
    }
    finishRun(main, progress);

    // The pointers are cleared because keys is about to go out of scope and m_trades points at
    // m_queried, which is emptied next.
    m_trades = nullptr;
    m_description = nullptr;
    m_keys = nullptr;
    m_queried = {}; // the rows are in the result now; the trades are not needed again
    return result;
}

// Only adjacent trades with the same key share a row. This relies on the query's day-and-id order;
// a key that comes back after a different one starts a new row.
void TradeWalk::walkGroups(ReportDataSet& main, ReportProgress& progress)
{
    bool open = false;
    std::int64_t openKey = 0;
    std::size_t row = 0;
    for (const ReportTrade& trade : m_trades->rows) {
        progress.step();
        const std::int64_t key = m_keys->value(trade);
        if (open && key == openKey) {
            addTradeCommon(trade, row);
            addTrade(trade, row);
            continue;
        }
        // The previous row is closed before the next is appended, so closeGroup sees that row
        // complete and never a half-built one.
        if (open) {
            closeGroup(row);
        }
        row = main.appendRow();
        open = true;
        openKey = key;
        fillCommonFields(trade, row);
        // The running sums restart for each row. addTradeCommon runs before addTrade, so the
        // report sees totals that already include this trade.
        m_rowNumTraded = 0;
        m_rowDollars = 0;
        addTradeCommon(trade, row);
        addTrade(trade, row);
    }
    if (open) {
        closeGroup(row);
    }
}

// With no trades, no row is appended and closeGroup is never called.
void TradeWalk::walkOneRow(ReportDataSet& main, ReportProgress& progress)
{
    if (m_trades->rows.empty()) {
        return;
    }
    const std::size_t row = main.appendRow();
    m_rowNumTraded = 0;
    m_rowDollars = 0;
    for (const ReportTrade& trade : m_trades->rows) {
        progress.step();
        addTradeCommon(trade, row);
        addTrade(trade, row);
    }
    // The common fields are filled after the loop from the last trade. The single row therefore
    // carries the date, symbol and position where the run ended.
    fillCommonFields(m_trades->rows.back(), row);
    closeGroup(row);
}

// The columns are appended wherever defineFields calls this, so their place in the row follows
// that call.
void TradeWalk::addSummaryFields(ReportDataSet& main)
{
    m_common.crit_summary_title = &main.addColumn(QStringLiteral("crit_summary_title"), FieldType::String);
    m_common.crit_summary_desc = &main.addColumn(QStringLiteral("crit_summary_desc"), FieldType::String);
}

void TradeWalk::defineCommonFields(ReportDataSet& main)
{
    // Resetting the columns first clears any summary pointers left from an earlier run. Without
    // this, compute could write to columns of a dataset that no longer exists.
    m_common = {};
    m_common.title = &main.addColumn(QStringLiteral("title"), FieldType::String);
    m_common.grp_by = &main.addColumn(QStringLiteral("grp_by"), FieldType::String);
    m_common.grp_txt = &main.addColumn(QStringLiteral("grp_txt"), FieldType::String);
    m_common.grp_val = &main.addColumn(QStringLiteral("grp_val"), FieldType::Integer);
    m_common.trade_dt = &main.addColumn(QStringLiteral("trade_dt"), FieldType::DateTime);
    m_common.symbol = &main.addColumn(QStringLiteral("symbol"), FieldType::String);
    m_common.position = &main.addColumn(QStringLiteral("position"), FieldType::String);
    // The crit columns take the order of critNames, which matches critValues in compute.
    for (std::size_t i = 0; i < critNames.size(); ++i) {
        m_common.crit[i] = &main.addColumn(QString::fromLatin1(critNames[i]), FieldType::String);
    }
    m_common.num_traded = &main.addColumn(QStringLiteral("num_traded"), FieldType::Integer);
    m_common.dol_PL = &main.addColumn(QStringLiteral("dol_PL"), FieldType::Integer);
}

void TradeWalk::fillCommonFields(const ReportTrade& trade, std::size_t row)
{
    m_common.grp_txt->setText(row, m_keys->text(trade));
    m_common.grp_val->setInteger(row, m_keys->value(trade));
    m_common.trade_dt->setDateTime(row, trade.tradeDateTime());
    // A grouped row names the symbol and position only when the criteria chose one;
    // otherwise its trades may differ and the row says "ALL" (what the first addTrade
    // of the row would write anyway).
    m_common.symbol->setText(row, m_allSymbols ? all : m_trades->symbolCode(trade));
    m_common.position->setText(row, m_allPositions ? all : m_trades->position(trade));
}

// Both sums are written back after every trade, so the row always holds the totals so far. For
// example, trades of 100 shares and 250 dollars, then 50 shares and -80 dollars, leave 150 and
// 170.
void TradeWalk::addTradeCommon(const ReportTrade& trade, std::size_t row)
{
    m_rowNumTraded += trade.trade_num;
    m_rowDollars += trade.dollars();
    m_common.num_traded->setInteger(row, m_rowNumTraded);
    m_common.dol_PL->setInteger(row, m_rowDollars);
}

} // namespace olv::reporting
