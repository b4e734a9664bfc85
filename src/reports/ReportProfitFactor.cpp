#include "ReportProfitFactor.h"

#include "reporting/ReportMath.h"
#include "reporting/TradeWalk.h"
#include "reporting/ValueFormats.h"

#include <cmath>

namespace olv::reports {

using namespace reporting;

namespace {

const QString reportTitle = QStringLiteral("Profit Factor Analysis");

/// rounded((current - previous) / previous x 100); the caller makes sure previous is
/// not 0.
std::int64_t change(std::int64_t current, std::int64_t previous)
{
    return roundedPercent(current - previous, previous);
}

/// The profit factor of each row's scope and of all trades so far, with the changes from
/// the previous row. The scope is the row's own trades when grouped by a period, every
/// trade up to and including the row when listing individual trades.
///
/// Here a trade is profitable when its whole-dollar profit is at least 1: a profit of
/// 0.40 is 0 dollars and counts as unprofitable (the income statement counts it as a win
/// of 0 dollars). The profit factor is |(% profitable x average profit) / (% unprofitable
/// x average loss)|, the two products formed as whole numbers.
///
/// Example, individual trades +100, -50, +30:
///
///   perc_profit  perc_loss  avg_profit  avg_loss  profit_factor          perc_profit_chg
///   100          0          100         (empty)   (empty)                (empty)
///   50           50         100         -50       |5000 / -2500| = 2     -50
///   67           33         65          -50       |4355 / -1650| = 2.64  34
///
/// A change is empty on the first row, when the previous value was 0 and when it rounds
/// to 0; only the change of the profit factor is written when it is 0. An empty average
/// or profit factor counts as 0 in a change (giving -100).
class ReportProfitFactor : public TradeWalk
{
public:
    ReportProfitFactor() : TradeWalk(shape()) {}

    static Shape shape()
    {
        Shape s;
        s.title = reportTitle;
        s.dataSetName = QStringLiteral("cdsProfitFactor");
        s.tradeColumns = TradeColumns::Results; // no capital needed
        return s;
    }

protected:
    void defineFields(ReportDataSet& main) override
    {
        const auto add = [&main](const char* name, FieldType type) {
            return &main.addColumn(QString::fromLatin1(name), type);
        };
        m_perc_profit = add("perc_profit", FieldType::Integer);
        m_perc_loss = add("perc_loss", FieldType::Integer);
        m_avg_profit = add("avg_profit", FieldType::Integer);
        m_avg_loss = add("avg_loss", FieldType::Integer);
        m_profit_factor = add("profit_factor", FieldType::Double);
        m_total_perc_profit = add("total_perc_profit", FieldType::Integer);
        m_total_perc_loss = add("total_perc_loss", FieldType::Integer);
        m_total_avg_profit = add("total_avg_profit", FieldType::Integer);
        m_total_avg_loss = add("total_avg_loss", FieldType::Integer);
        m_total_profit_factor = add("total_profit_factor", FieldType::Double);
        m_perc_profit_chg = add("perc_profit_chg", FieldType::Integer);
        m_perc_loss_chg = add("perc_loss_chg", FieldType::Integer);
        m_perc_avg_profit_chg = add("perc_avg_profit_chg", FieldType::Integer);
        m_perc_avg_loss_chg = add("perc_avg_loss_chg", FieldType::Integer);
        m_perc_profit_factor_chg = add("perc_profit_factor_chg", FieldType::Integer);
        addSummaryFields(main);
    }

    void beginRun() override { m_t = {}; }

    void addTrade(const ReportTrade& trade, std::size_t) override
    {
        Totals& t = m_t;
        const std::int64_t p = trade.dollars();
        if (p > 0) {
            t.profitSum += p;
            t.totalProfitSum += p;
        } else if (p < 0) {
            t.lossSum += p;
            t.totalLossSum += p;
        }
        if (p >= 1) {
            ++t.profitCount;
            ++t.totalProfitCount;
        } else {
            ++t.lossCount;
            ++t.totalLossCount;
        }
        ++t.totalCount;
    }

    void closeGroup(std::size_t row) override
    {
        Totals& t = m_t;
        // Every row holds at least one trade, so the counts are never both 0.
        const std::int64_t count = t.profitCount + t.lossCount;
        const std::int64_t percProfit = roundedPercent(t.profitCount, count);
        m_perc_profit->setInteger(row, percProfit);
        m_total_perc_profit->setInteger(row, roundedPercent(t.totalProfitCount, t.totalCount));
        setChange(*m_perc_profit_chg, row, percProfit, t.prevPercProfit);

        const std::int64_t percLoss = roundedPercent(t.lossCount, count);
        const std::int64_t totalPercLoss = roundedPercent(t.totalLossCount, t.totalCount);
        m_perc_loss->setInteger(row, percLoss);
        m_total_perc_loss->setInteger(row, totalPercLoss);
        setChange(*m_perc_loss_chg, row, percLoss, t.prevPercLoss);

        // Empty averages count as 0 from here on.
        std::int64_t avgProfit = 0;
        if (t.profitCount > 0) {
            avgProfit = roundedQuotient(t.profitSum, t.profitCount);
            m_avg_profit->setInteger(row, avgProfit);
        }
        if (t.totalProfitCount > 0) {
            t.totalAvgProfit = roundedQuotient(t.totalProfitSum, t.totalProfitCount);
        }
        if (t.totalLossCount > 0) {
            t.totalAvgLoss = roundedQuotient(t.totalLossSum, t.totalLossCount);
        }
        setChange(*m_perc_avg_profit_chg, row, avgProfit, t.prevAvgProfit);

        std::int64_t avgLoss = 0;
        if (t.lossCount > 0) {
            avgLoss = roundedQuotient(t.lossSum, t.lossCount);
            m_avg_loss->setInteger(row, avgLoss);
        }
        setChange(*m_perc_avg_loss_chg, row, avgLoss, t.prevAvgLoss);

        double profitFactor = 0; // empty counts as 0
        if (percLoss != 0 && avgLoss != 0) {
            profitFactor = std::abs(static_cast<double>(percProfit * avgProfit) /
                                    static_cast<double>(percLoss * avgLoss));
            m_profit_factor->setReal(row, profitFactor);
        }
        if (totalPercLoss != 0 && t.totalAvgLoss != 0) {
            const std::int64_t totalPercProfit = roundedPercent(t.totalProfitCount, t.totalCount);
            m_total_profit_factor->setReal(row,
                                           std::abs(static_cast<double>(totalPercProfit * t.totalAvgProfit) /
                                                    static_cast<double>(totalPercLoss * t.totalAvgLoss)));
        }
        m_total_avg_profit->setInteger(row, t.totalAvgProfit);
        m_total_avg_loss->setInteger(row, t.totalAvgLoss);
        // Unlike the other changes, a change of 0 is written.
        if (t.prevProfitFactor != 0) {
            m_perc_profit_factor_chg->setInteger(
                row, rounded((profitFactor - t.prevProfitFactor) / t.prevProfitFactor * 100));
        }

        t.prevPercProfit = percProfit;
        t.prevPercLoss = percLoss;
        t.prevAvgProfit = avgProfit;
        t.prevAvgLoss = avgLoss;
        t.prevProfitFactor = profitFactor;
        if (grouped()) {
            t.profitSum = 0;
            t.profitCount = 0;
            t.lossSum = 0;
            t.lossCount = 0;
        }
    }

private:
    // The change in percent of the previous value, empty when the previous value was 0
    // and when it rounds to 0.
    static void setChange(ReportColumn& column, std::size_t row, std::int64_t current, std::int64_t previous)
    {
        if (previous != 0) {
            if (const std::int64_t c = change(current, previous); c != 0) {
                column.setInteger(row, c);
            }
        }
    }

    // Counts and whole dollars in 64 bits. The scope sums are reset per period when
    // grouped; the totals run over the whole report.
    struct Totals
    {
        std::int64_t profitCount = 0, lossCount = 0, profitSum = 0, lossSum = 0;
        std::int64_t totalProfitCount = 0, totalLossCount = 0, totalProfitSum = 0, totalLossSum = 0;
        std::int64_t totalCount = 0, totalAvgProfit = 0, totalAvgLoss = 0;
        std::int64_t prevPercProfit = 0, prevPercLoss = 0, prevAvgProfit = 0, prevAvgLoss = 0;
        double prevProfitFactor = 0;
    } m_t;
    ReportColumn* m_perc_profit = nullptr;
    ReportColumn* m_perc_loss = nullptr;
    ReportColumn* m_avg_profit = nullptr;
    ReportColumn* m_avg_loss = nullptr;
    ReportColumn* m_profit_factor = nullptr;
    ReportColumn* m_total_perc_profit = nullptr;
    ReportColumn* m_total_perc_loss = nullptr;
    ReportColumn* m_total_avg_profit = nullptr;
    ReportColumn* m_total_avg_loss = nullptr;
    ReportColumn* m_total_profit_factor = nullptr;
    ReportColumn* m_perc_profit_chg = nullptr;
    ReportColumn* m_perc_loss_chg = nullptr;
    ReportColumn* m_perc_avg_profit_chg = nullptr;
    ReportColumn* m_perc_avg_loss_chg = nullptr;
    ReportColumn* m_perc_profit_factor_chg = nullptr;
};

ReportLayout profitFactorLayout(const ReportRun& run, const ValueStyle&)
{
    const GroupBy group = run.request.group;
    ReportLayout layout;
    layout.header = standardHeader(run);
    const QString dollars = QStringLiteral("$");
    const QString percent = QStringLiteral("#0 %");
    const QString factor = QStringLiteral("0.00");
    TableSection table;
    table.columns = {
        {QStringLiteral("grp_txt"),
         group == GroupBy::Trades ? QStringLiteral("Trade Date") : groupCaption(group),
         group == GroupBy::Week ? 1.9 : 1.1, Qt::AlignLeft},
        {QStringLiteral("symbol"), QStringLiteral("Symbol"), 0.6, Qt::AlignLeft},
        {QStringLiteral("dol_PL"), QStringLiteral("$ P/L"), 0.9, Qt::AlignRight, dollars, NegRule::UnderZero},
        {QStringLiteral("perc_profit"), QStringLiteral("%\nProfitable"), 0.95, Qt::AlignRight, percent},
        {QStringLiteral("perc_profit_chg"), QStringLiteral("% Change\n%\nProfitable"), 0.95, Qt::AlignRight,
         percent, NegRule::UnderZero},
        {QStringLiteral("perc_loss"), QStringLiteral("%\nUnprofitable"), 1.05, Qt::AlignRight, percent},
        {QStringLiteral("perc_loss_chg"), QStringLiteral("% Change\n%\nUnprofitable"), 1.05, Qt::AlignRight,
         percent, NegRule::OverZero},
        {QStringLiteral("avg_profit"), QStringLiteral("Avg\nProfitable\nTrade"), 0.95, Qt::AlignRight,
         dollars, NegRule::None, true},
        {QStringLiteral("perc_avg_profit_chg"), QStringLiteral("% Change\nin Avg\nProf. Trade"), 0.95,
         Qt::AlignRight, percent, NegRule::UnderZero},
        {QStringLiteral("avg_loss"), QStringLiteral("Avg\nUnprofitable"), 1.05, Qt::AlignRight, dollars,
         NegRule::UnderZero, true},
        {QStringLiteral("perc_avg_loss_chg"), QStringLiteral("% Change\nin Avg\nUnprofitable"), 1.05,
         Qt::AlignRight, percent, NegRule::OverZero},
        {QStringLiteral("profit_factor"), QStringLiteral("Profit\nFactor"), 0.8, Qt::AlignRight, factor,
         NegRule::UnderOne, true},
        {QStringLiteral("perc_profit_factor_chg"), QStringLiteral("% Change\nin Profit\nFactor"), 0.9,
         Qt::AlignRight, percent, NegRule::UnderZero},
    };
    layout.sections.emplace_back(std::move(table));

    // Everything so far at the last row: the whole report.
    FormSection all;
    all.caption = QStringLiteral("All Trades");
    all.columns = 2;
    all.groups = {
        {QStringLiteral("Profitable Trades"),
         {FormItem(QStringLiteral("% Profitable:"), QStringLiteral("total_perc_profit"), percent),
          FormItem(QStringLiteral("Avg Profitable Trade:"), QStringLiteral("total_avg_profit"), dollars),
          FormItem(QStringLiteral("Profit Factor:"), QStringLiteral("total_profit_factor"), factor,
                   NegRule::UnderOne, true)}},
        {QStringLiteral("Unprofitable Trades"),
         {FormItem(QStringLiteral("% Unprofitable:"), QStringLiteral("total_perc_loss"), percent),
          FormItem(QStringLiteral("Avg Unprofitable Trade:"), QStringLiteral("total_avg_loss"), dollars,
                   NegRule::UnderZero)}},
    };
    layout.sections.emplace_back(std::move(all));
    return layout;
}

} // namespace

ReportDefinition profitFactorReport()
{
    ReportDefinition d;
    d.name = QStringLiteral("profit-factor");
    d.title = reportTitle;
    d.action = QStringLiteral("ActionReportProfitFactr");
    d.menuItem = QStringLiteral("ProfitFactorAnalysis1");
    d.menuGroup = QStringLiteral("radingPerformance1");
    d.pages = {WizardPage::criteria(), WizardPage::period()};
    d.graph = {{QStringLiteral("dol_PL"), QStringLiteral("$ P/L")},
               {QStringLiteral("perc_profit"), QStringLiteral("% Profitable")},
               {QStringLiteral("perc_profit_chg"), QStringLiteral("% Change % Profitable")},
               {QStringLiteral("perc_loss"), QStringLiteral("% Unprofitable")},
               {QStringLiteral("perc_loss_chg"), QStringLiteral("% Change % Unprofitable")},
               {QStringLiteral("avg_profit"), QStringLiteral("Avg Profitable Trade")},
               {QStringLiteral("perc_avg_profit_chg"), QStringLiteral("% Change in Avg Prof. Trade")},
               {QStringLiteral("avg_loss"), QStringLiteral("Avg Unprofitable")},
               {QStringLiteral("perc_avg_loss_chg"), QStringLiteral("% Change in Avg Unprofitable")},
               {QStringLiteral("profit_factor"), QStringLiteral("Profit Factor")},
               {QStringLiteral("perc_profit_factor_chg"), QStringLiteral("% Change in Profit Factor")}};
    d.datasets = {QStringLiteral("cdsProfitFactor")};
    d.make = [] { return std::make_unique<ReportProfitFactor>(); };
    d.layout = &profitFactorLayout;
    return d;
}

} // namespace olv::reports
