#include "ReportIncStmt.h"

#include "reporting/ReportMath.h"
#include "reporting/TradeWalk.h"
#include "reporting/ValueFormats.h"

#include <cmath>
#include <cstdlib>

namespace olv::reports {

using namespace reporting;

namespace {

const QString reportTitle = QStringLiteral("Income Statement");

/// The income statement: the trader's net result trade by trade or period by period,
/// with the running total, the result per contract, each row's share of all profits
/// or of all losses, and the profit factor of the row and of everything up to it.
///
/// Output dataset `cdsIncStmt`: the common row fields, then `cum_PL`,
/// `dol_PL_contract`, `cum_PL_contract`, `perc_profits`, `perc_losses` (whole dollars
/// and whole percents), `profit_factor`, `total_profit_factor` (doubles, empty when
/// they cannot be formed), `crit_summary_title`, `crit_summary_desc`.
///
/// Example, one contract each, individual trades +100, -50, +30:
///   dol_PL 100, -50, 30; cum_PL 100, 50, 80; profit_factor empty, 2, 4355/1650;
///   perc_profits 77, empty, 23; perc_losses empty, 100, empty.
class ReportIncStmt : public TradeWalk
{
public:
    ReportIncStmt();

    static Shape shape()
    {
        Shape s;
        s.title = reportTitle;
        s.dataSetName = QStringLiteral("cdsIncStmt");
        s.tradeColumns = TradeColumns::Results; // the statement never looks at capital
        return s;
    }

protected:
    void defineFields(ReportDataSet& main) override;
    void beginRun() override;
    void addTrade(const ReportTrade& trade, std::size_t row) override;
    void closeGroup(std::size_t row) override;
    void finishRun(ReportDataSet& main, ReportProgress& progress) override;

private:
    // Whole numbers in 64 bits: sums over a million trades must not wrap.
    struct Totals
    {
        std::int64_t winCount = 0, lossCount = 0, winSum = 0, lossSum = 0;
        std::int64_t totalWinCount = 0, totalLossCount = 0, totalWinSum = 0, totalLossSum = 0;
        std::int64_t positiveRowSum = 0, negativeRowSum = 0;
        std::int64_t cumResult = 0, cumContracts = 0;
        std::int64_t winPerc = 0, lossPerc = 0, avgWin = 0, avgLoss = 0;
        std::int64_t totalWinPerc = 0, totalLossPerc = 0, totalAvgWin = 0, totalAvgLoss = 0;
    } m_t;
    ReportColumn* m_cum_PL = nullptr;
    ReportColumn* m_dol_PL_contract = nullptr;
    ReportColumn* m_cum_PL_contract = nullptr;
    ReportColumn* m_perc_profits = nullptr;
    ReportColumn* m_perc_losses = nullptr;
    ReportColumn* m_profit_factor = nullptr;
    ReportColumn* m_total_profit_factor = nullptr;
};

ReportIncStmt::ReportIncStmt() : TradeWalk(shape()) {}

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

ReportLayout incomeStatementLayout(const ReportRun& run, const ValueStyle& style)
{
    const GroupBy group = run.request.group;
    const ReportDataSet& data = run.result.main();
    ReportLayout layout;
    layout.header = standardHeader(run);
    TableSection table;
    const QString periodCaption =
        group == GroupBy::Trades ? QStringLiteral("Trade Date") : groupCaption(group);
    table.columns = {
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
        const ReportColumn& cumPLContract = data.at(u"cum_PL_contract");
        const ReportColumn& totalPF = data.at(u"total_profit_factor");
        std::int64_t contracts = 0;
        for (std::size_t row = 0; row < rows; ++row) {
            contracts += numTraded.integer(row);
        }
        const FieldFormatter whole(FieldType::Integer, QStringLiteral("#0"), NegRule::None, false, style);
        const FieldFormatter money(FieldType::Integer, QStringLiteral("$"), NegRule::UnderZero, true, style);
        const FieldFormatter factor(FieldType::Double, QStringLiteral("0.00"), NegRule::UnderOne, true,
                                    style);
        const auto last = [&](const ReportColumn& c) {
            return c.isNull(rows - 1) ? std::nullopt : std::optional(c.integer(rows - 1));
        };
        table.totals = {
            {QStringLiteral("num_traded"), CellText::of(whole.formatInteger(contracts))},
            {QStringLiteral("dol_PL"),
             CellText::of(money.formatInteger(data.at(u"cum_PL").integer(rows - 1)))},
            {QStringLiteral("dol_PL_contract"), CellText::of(money.formatInteger(last(cumPLContract)))},
            {QStringLiteral("total_profit_factor"),
             CellText::of(factor.formatNumber(
                 totalPF.isNull(rows - 1) ? std::nullopt : std::optional(totalPF.real(rows - 1))))},
        };
    }
    layout.sections.emplace_back(std::move(table));
    layout.sections.emplace_back(NotesSection{{totalsNote(run.groupIndex), averagesNote(run.groupIndex)}});
    return layout;
}

} // namespace

ReportDefinition incomeStatementReport()
{
    ReportDefinition d;
    d.name = QStringLiteral("income");
    d.title = reportTitle;
    d.action = QStringLiteral("ActionReportIncome");
    d.menuItem = QStringLiteral("IncomeStatement1");
    d.menuGroup = QStringLiteral("Profitablity1");
    d.pages = {WizardPage::criteria(), WizardPage::period()};
    d.graph = {{QStringLiteral("dol_PL"), QStringLiteral("$ P/L")},
               {QStringLiteral("cum_PL"), QStringLiteral("Cum $P/L")},
               {QStringLiteral("dol_PL_contract"), QStringLiteral("$ P/L Per Contract")},
               {QStringLiteral("cum_PL_contract"), QStringLiteral("Cum $P/L Per Contract")},
               {QStringLiteral("perc_profits"), QStringLiteral("% Profits")},
               {QStringLiteral("perc_losses"), QStringLiteral("% Losses")},
               {QStringLiteral("profit_factor"), QStringLiteral("Profit Factor")}};
    d.datasets = {QStringLiteral("cdsIncStmt")};
    d.make = [] { return std::make_unique<ReportIncStmt>(); };
    d.layout = &incomeStatementLayout;
    return d;
}

} // namespace olv::reports
