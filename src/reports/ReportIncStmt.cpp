#include "ReportIncStmt.h"

#include "reporting/ValueFormats.h"

#include <cmath>
#include <cstdlib>

namespace olv::reports {

using namespace reporting;

namespace {

// Divisions of the statement are done in floating point and rounded to the nearest
// whole number, an exact half to the even one (std::nearbyint in the default rounding
// mode). A share is the quotient first, then times 100, in double precision: the order
// decides the rare near-halves (23/40 x 100 lands just below 57.5 and gives 57, where
// exact arithmetic would give 58), and every copy of the statement must print the same.
std::int64_t rounded(double value)
{
    return static_cast<std::int64_t>(std::nearbyint(value));
}
std::int64_t roundedPercent(std::int64_t part, std::int64_t whole)
{
    return rounded(static_cast<double>(part) / static_cast<double>(whole) * 100);
}
std::int64_t roundedQuotient(std::int64_t num, std::int64_t den)
{
    return rounded(static_cast<double>(num) / static_cast<double>(den));
}

} // namespace

const QStringList ReportIncStmt::GraphFields = {
    "dol_PL", "cum_PL", "dol_PL_contract", "cum_PL_contract", "perc_profits", "perc_losses", "profit_factor"};
const QStringList ReportIncStmt::GraphCaptions = {
    "$ P/L",     "Cum $P/L", "$ P/L Per Contract", "Cum $P/L Per Contract",
    "% Profits", "% Losses", "Profit Factor"};

ReportIncStmt::ReportIncStmt()
    : ReportComputation({QStringLiteral("Income Statement"), QStringLiteral("cdsIncStmt")})
{
}

void ReportIncStmt::defineFields(ReportDataSet& main)
{
    m_cum_PL = &main.addColumn(QStringLiteral("cum_PL"), FieldType::Integer);
    m_dol_PL_contract = &main.addColumn(QStringLiteral("dol_PL_contract"), FieldType::Integer);
    m_cum_PL_contract = &main.addColumn(QStringLiteral("cum_PL_contract"), FieldType::Integer);
    m_perc_profits = &main.addColumn(QStringLiteral("perc_profits"), FieldType::Integer);
    m_perc_losses = &main.addColumn(QStringLiteral("perc_losses"), FieldType::Integer);
    m_profit_factor = &main.addColumn(QStringLiteral("profit_factor"), FieldType::Double);
    m_total_profit_factor = &main.addColumn(QStringLiteral("total_profit_factor"), FieldType::Double);
    addSummaryFields(main);
}

void ReportIncStmt::beginRun()
{
    m_t = {};
}

void ReportIncStmt::addTrade(const ReportTrade& trade, std::size_t)
{
    // Win or loss by the profit as stored, the amount by whole dollars: a profit of
    // 0.40 is a winning trade that adds 0 dollars.
    if (trade.profit > Currency()) {
        ++m_t.winCount;
        ++m_t.totalWinCount;
        m_t.winSum += trade.dollars();
    } else if (trade.profit < Currency()) {
        ++m_t.lossCount;
        ++m_t.totalLossCount;
        m_t.lossSum += trade.dollars();
    }
}

void ReportIncStmt::closeGroup(std::size_t row)
{
    Totals& t = m_t;
    const std::int64_t dolPL = rowDollars();
    const std::int64_t numTraded = rowNumTraded();
    if (dolPL > 0) {
        t.positiveRowSum += dolPL;
    } else if (dolPL < 0) {
        t.negativeRowSum += dolPL;
    }
    // Individual trades: the totals are the rows' results so far. Grouped: the sums of
    // the groups' winning and losing trades.
    if (!grouped()) {
        t.totalWinSum = t.positiveRowSum;
        t.totalLossSum = t.negativeRowSum;
    } else {
        if (t.winSum > 0) {
            t.totalWinSum += t.winSum;
        }
        if (t.lossSum < 0) {
            t.totalLossSum += t.lossSum;
        }
    }
    t.cumContracts += numTraded;
    // Shares and averages not recomputed below keep the previous row's values.
    if (t.winCount > 0 || t.lossCount > 0) {
        t.winPerc = roundedPercent(t.winCount, t.winCount + t.lossCount);
        t.lossPerc = roundedPercent(t.lossCount, t.winCount + t.lossCount);
    }
    if (t.totalWinCount > 0 || t.totalLossCount > 0) {
        t.totalWinPerc = roundedPercent(t.totalWinCount, t.totalWinCount + t.totalLossCount);
        t.totalLossPerc = roundedPercent(t.totalLossCount, t.totalWinCount + t.totalLossCount);
    }
    const std::int64_t winSum = grouped() ? t.winSum : t.totalWinSum;
    const std::int64_t lossSum = grouped() ? t.lossSum : t.totalLossSum;
    if (t.winCount > 0) {
        t.avgWin = roundedQuotient(winSum, t.winCount);
    }
    if (t.lossCount > 0) {
        t.avgLoss = roundedQuotient(lossSum, t.lossCount);
    }
    if (t.totalWinCount > 0) {
        t.totalAvgWin = roundedQuotient(t.totalWinSum, t.totalWinCount);
    }
    if (t.totalLossCount > 0) {
        t.totalAvgLoss = roundedQuotient(t.totalLossSum, t.totalLossCount);
    }
    // Profit factor: (win % x average win) / (loss % x average loss), the two products
    // as whole numbers; it needs losing trades with an average loss below 0.
    if (t.lossPerc > 0 && t.avgLoss < 0) {
        m_profit_factor->setReal(row, std::abs(static_cast<double>(t.winPerc * t.avgWin) /
                                               static_cast<double>(t.lossPerc * t.avgLoss)));
    }
    if (t.totalLossPerc > 0 && t.totalAvgLoss < 0) {
        m_total_profit_factor->setReal(row, std::abs(static_cast<double>(t.totalWinPerc * t.totalAvgWin) /
                                                     static_cast<double>(t.totalLossPerc * t.totalAvgLoss)));
    }
    t.cumResult += dolPL;
    m_cum_PL->setInteger(row, t.cumResult);
    if (numTraded > 0) {
        m_dol_PL_contract->setInteger(row, roundedQuotient(dolPL, numTraded));
    }
    if (t.cumContracts > 0) {
        m_cum_PL_contract->setInteger(row, roundedQuotient(t.cumResult, t.cumContracts));
    }
    if (grouped()) {
        t.winCount = 0;
        t.lossCount = 0;
        t.winSum = 0;
        t.lossSum = 0;
    }
}

void ReportIncStmt::finishRun(ReportDataSet& main, ReportProgress& progress)
{
    // Each row's share of all profits or of all losses needs the grand sums, known only
    // after the walk.
    progress.setStage(3, QStringLiteral("Calculating %'s ..."), progress.state().maximum);
    const ReportColumn& dolPL = main.at(u"dol_PL");
    for (std::size_t row = 0; row < main.rowCount(); ++row) {
        progress.step();
        const std::int64_t value = dolPL.integer(row);
        if (value > 0) {
            m_perc_profits->setInteger(row, roundedPercent(value, m_t.positiveRowSum));
        } else if (value < 0) {
            m_perc_losses->setInteger(row, roundedPercent(value, m_t.negativeRowSum));
        }
    }
}

ReportLayout incomeStatementLayout(const ReportDataSet& data, const CriteriaDescription& criteria,
                                   GroupBy group, const ValueStyle& style, const QString& printedOn)
{
    ReportLayout layout;
    layout.title = QStringLiteral("Income Statement");
    layout.subtitle = criteria.crit_bus_org_desc;
    layout.heading = criteria.summary_by + QStringLiteral(" Summary Time Period");
    layout.criteria = {
        {QStringLiteral("Profit Center:"), criteria.crit_profit_center},
        {QStringLiteral("Trade Type:"), criteria.crit_trade_type},
        {QStringLiteral("Symbol:"), criteria.crit_symbol},
        {QStringLiteral("Expiration Month:"), criteria.crit_symbol_mo},
        {QStringLiteral("Expiration Year:"), criteria.crit_symbol_yr},
        {QStringLiteral("Position:"), criteria.crit_position},
        {QStringLiteral("# Traded:"), criteria.crit_num_traded_desc},
        {QStringLiteral("Trade Dates:"), criteria.crit_date_desc},
        {QStringLiteral("Summarized By:"), criteria.summary_by},
    };
    const QString periodCaption =
        group == GroupBy::Trades ? QStringLiteral("Trade Date") : groupCaption(group);
    layout.columns = {
        {QStringLiteral("grp_txt"),
         periodCaption,
         group == GroupBy::Week ? 2.1 : 1.3,
         Qt::AlignLeft,
         {},
         NegRule::None,
         false},
        {QStringLiteral("symbol"), QStringLiteral("Symbol"), 0.8, Qt::AlignLeft, {}, NegRule::None, false},
        {QStringLiteral("position"),
         QStringLiteral("Position"),
         0.8,
         Qt::AlignLeft,
         {},
         NegRule::None,
         false},
        {QStringLiteral("num_traded"), QStringLiteral("Contracts"), 0.9, Qt::AlignRight, QStringLiteral("#0"),
         NegRule::None, false},
        {QStringLiteral("dol_PL"), QStringLiteral("$ P/L"), 1.1, Qt::AlignRight, QStringLiteral("$"),
         NegRule::UnderZero, false},
        {QStringLiteral("cum_PL"), QStringLiteral("Cum $P/L"), 1.1, Qt::AlignRight, QStringLiteral("$"),
         NegRule::UnderZero, false},
        {QStringLiteral("dol_PL_contract"), QStringLiteral("$ P/L\nPer Contract"), 1.1, Qt::AlignRight,
         QStringLiteral("$"), NegRule::UnderZero, true},
        {QStringLiteral("cum_PL_contract"), QStringLiteral("Cum $P/L\nPer Contract"), 1.1, Qt::AlignRight,
         QStringLiteral("$"), NegRule::UnderZero, true},
        {QStringLiteral("perc_profits"), QStringLiteral("% Profits"), 0.9, Qt::AlignRight,
         QStringLiteral("#0 %"), NegRule::None, false},
        {QStringLiteral("perc_losses"), QStringLiteral("% Losses"), 0.9, Qt::AlignRight,
         QStringLiteral("#0 %"), NegRule::Always, false},
        {QStringLiteral("profit_factor"), QStringLiteral("Profit\nFactor"), 0.9, Qt::AlignRight,
         QStringLiteral("0.00"), NegRule::UnderOne, true},
        {QStringLiteral("total_profit_factor"), QStringLiteral("Total\nProfit Factor"), 1.0, Qt::AlignRight,
         QStringLiteral("0.00"), NegRule::UnderOne, true},
    };

    // Totals: contracts and dollars are sums of all trades, the per-contract figure the
    // total dollars over the total contracts, the profit factor that of all trades.
    const std::size_t rows = data.rowCount();
    if (rows > 0) {
        const ReportColumn& numTraded = data.at(u"num_traded");
        const ReportColumn& cumPL = data.at(u"cum_PL");
        const ReportColumn& cumPLContract = data.at(u"cum_PL_contract");
        const ReportColumn& totalPF = data.at(u"total_profit_factor");
        std::int64_t contracts = 0;
        for (std::size_t row = 0; row < rows; ++row) {
            contracts += numTraded.integer(row);
        }
        const std::int64_t dollars = cumPL.integer(rows - 1);
        const FieldFormatter whole(FieldType::Integer, QStringLiteral("#0"), NegRule::None, false, style);
        const FieldFormatter money(FieldType::Integer, QStringLiteral("$"), NegRule::UnderZero, true, style);
        const FieldFormatter factor(FieldType::Double, QStringLiteral("0.00"), NegRule::UnderOne, true,
                                    style);
        const auto cell = [](const FormattedValue& v) { return CellText{v.text, v.unfavourable}; };
        layout.totals.assign(layout.columns.size(), CellText{});
        layout.totals[0] = {QStringLiteral("Totals *"), false};
        layout.totals[3] = cell(whole.formatInteger(contracts));
        layout.totals[4] = cell(money.formatInteger(dollars));
        layout.totals[6] = cell(money.formatInteger(
            cumPLContract.isNull(rows - 1) ? std::nullopt : std::optional(cumPLContract.integer(rows - 1))));
        layout.totals[11] = cell(factor.formatNumber(
            totalPF.isNull(rows - 1) ? std::nullopt : std::optional(totalPF.real(rows - 1))));
    }
    layout.notes = {totalsNote(group), averagesNote(group)};
    layout.printedOn = printedOn;
    return layout;
}

} // namespace olv::reports
