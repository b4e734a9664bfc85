#include "ReportBestWorst.h"

#include "reporting/ReportMath.h"
#include "reporting/TradeWalk.h"
#include "reporting/ValueFormats.h"

#include <cmath>

namespace olv::reports {

using namespace reporting;

namespace {

const QString reportTitle = QStringLiteral("Best Profit / Worst Loss");

/// The best profitable and the worst unprofitable trade of each row's scope: the row's
/// own trades when grouped by a period, every trade up to and including the row when
/// listing individual trades (so the best only grows and the worst only falls).
///
/// A trade's result is its profit in whole dollars, p; its per-contract result is
/// rounded(p / contracts), halves to even (12.5 -> 12, 13.5 -> 14). The records start
/// at 0, so a best is never negative and a worst never positive: a scope without a
/// losing trade has a worst of 0 and no ratio.
///
/// Example, one month: +300 (2 contracts), -120 (1), +80 (4) ->
///   best_profit 300, worst_profit -120, best_worst_ratio 2.5,
///   best_profit_contract 150, worst_profit_contract -120, contract_ratio 1.25.
///
/// A trade without contracts (0) has no per-contract result: it counts for the best and
/// worst trade but not for the per-contract records.
class ReportBestWorst : public TradeWalk
{
public:
    ReportBestWorst() : TradeWalk(shape()) {}

    static Shape shape()
    {
        Shape s;
        s.title = reportTitle;
        s.dataSetName = QStringLiteral("cdsBestWorst");
        s.tradeColumns = TradeColumns::Results; // no capital needed
        return s;
    }

protected:
    void defineFields(ReportDataSet& main) override
    {
        m_best_profit = &main.addColumn(QStringLiteral("best_profit"), FieldType::Integer);
        m_worst_profit = &main.addColumn(QStringLiteral("worst_profit"), FieldType::Integer);
        m_best_profit_contract = &main.addColumn(QStringLiteral("best_profit_contract"), FieldType::Integer);
        m_worst_profit_contract =
            &main.addColumn(QStringLiteral("worst_profit_contract"), FieldType::Integer);
        m_best_worst_ratio = &main.addColumn(QStringLiteral("best_worst_ratio"), FieldType::Double);
        m_contract_ratio = &main.addColumn(QStringLiteral("contract_ratio"), FieldType::Double);
        addSummaryFields(main);
    }

    void beginRun() override { m_r = {}; }

    void addTrade(const ReportTrade& trade, std::size_t) override
    {
        const std::int64_t p = trade.dollars();
        m_r.best = std::max(m_r.best, p);
        m_r.worst = std::min(m_r.worst, p);
        if (trade.trade_num != 0) {
            const std::int64_t c = roundedQuotient(p, trade.trade_num);
            m_r.bestContract = std::max(m_r.bestContract, c);
            m_r.worstContract = std::min(m_r.worstContract, c);
        }
    }

    void closeGroup(std::size_t row) override
    {
        m_best_profit->setInteger(row, m_r.best);
        m_best_profit_contract->setInteger(row, m_r.bestContract);
        m_worst_profit_contract->setInteger(row, m_r.worstContract);
        m_worst_profit->setInteger(row, m_r.worst);
        if (m_r.worst != 0) {
            m_best_worst_ratio->setReal(
                row, std::abs(static_cast<double>(m_r.best) / static_cast<double>(m_r.worst)));
        }
        if (m_r.worstContract != 0) {
            m_contract_ratio->setReal(row, std::abs(static_cast<double>(m_r.bestContract) /
                                                    static_cast<double>(m_r.worstContract)));
        }
        if (grouped()) {
            m_r = {};
        }
    }

private:
    // Whole dollars; 0 at the start of the run, and of each period when grouped.
    struct Records
    {
        std::int64_t best = 0, worst = 0, bestContract = 0, worstContract = 0;
    } m_r;
    ReportColumn* m_best_profit = nullptr;
    ReportColumn* m_worst_profit = nullptr;
    ReportColumn* m_best_profit_contract = nullptr;
    ReportColumn* m_worst_profit_contract = nullptr;
    ReportColumn* m_best_worst_ratio = nullptr;
    ReportColumn* m_contract_ratio = nullptr;
};

ReportLayout bestWorstLayout(const ReportRun& run, const ValueStyle&)
{
    const GroupBy group = run.request.group;
    ReportLayout layout;
    layout.header = standardHeader(run);
    TableSection table;
    const QString dollars = QStringLiteral("$");
    const QString ratio = QStringLiteral("0.00");
    table.columns = {
        {QStringLiteral("grp_txt"),
         group == GroupBy::Trades ? QStringLiteral("Trade Date") : groupCaption(group),
         group == GroupBy::Week ? 2.1 : 1.2, Qt::AlignLeft},
        {QStringLiteral("symbol"), QStringLiteral("Symbol"), 0.7, Qt::AlignLeft},
        {QStringLiteral("position"), QStringLiteral("Position"), 0.8, Qt::AlignLeft},
        {QStringLiteral("num_traded"), QStringLiteral("Contracts"), 0.9, Qt::AlignRight,
         QStringLiteral("#0")},
        {QStringLiteral("dol_PL"), QStringLiteral("$ P/L"), 1.0, Qt::AlignRight, dollars, NegRule::UnderZero},
        {QStringLiteral("best_profit"), QStringLiteral("Best\nProfitable\nTrade"), 1.0, Qt::AlignRight,
         dollars},
        {QStringLiteral("worst_profit"), QStringLiteral("Worst\nUnprofitable\nTrade"), 1.1, Qt::AlignRight,
         dollars, NegRule::UnderZero},
        {QStringLiteral("best_worst_ratio"), QStringLiteral("Ratio\nBest/Worst\nTrade"), 1.0, Qt::AlignRight,
         ratio, NegRule::UnderOne, true},
        {QStringLiteral("best_profit_contract"), QStringLiteral("Best\nProfit Per\nContract"), 1.0,
         Qt::AlignRight, dollars},
        {QStringLiteral("worst_profit_contract"), QStringLiteral("Worst\nLoss Per\nContract"), 1.0,
         Qt::AlignRight, dollars, NegRule::UnderZero},
        {QStringLiteral("contract_ratio"), QStringLiteral("Ratio\nBest/Worst\nPer Contract"), 1.1,
         Qt::AlignRight, ratio, NegRule::UnderOne, true},
    };
    layout.sections.emplace_back(std::move(table));
    return layout;
}

} // namespace

ReportDefinition bestWorstReport()
{
    ReportDefinition d;
    d.name = QStringLiteral("best-worst");
    d.title = reportTitle;
    d.action = QStringLiteral("ActionReportBestWorst");
    d.menuItem = QStringLiteral("BestProfitWorstLossAnalysis1");
    d.menuGroup = QStringLiteral("radingPerformance1");
    d.menuCaption = QStringLiteral("Best Profit / Worst Loss Analysis");
    d.pages = {WizardPage::criteria(), WizardPage::period()};
    d.graph = {{QStringLiteral("dol_PL"), QStringLiteral("$ P/L")},
               {QStringLiteral("best_profit"), QStringLiteral("Best Profitable Trade")},
               {QStringLiteral("worst_profit"), QStringLiteral("Worst Unprofitable Trade")},
               {QStringLiteral("best_worst_ratio"), QStringLiteral("Ratio - Best/Worst Trade")},
               {QStringLiteral("best_profit_contract"), QStringLiteral("Best Profit Per Contract")},
               {QStringLiteral("worst_profit_contract"), QStringLiteral("Worst Loss Per Contract")},
               {QStringLiteral("contract_ratio"), QStringLiteral("Ratio - Best/Worst Per Contract")}};
    d.datasets = {QStringLiteral("cdsBestWorst")};
    // The grouping decides the rows, but the value formats see individual trades.
    d.recordsGroupIndex = false;
    d.make = [] { return std::make_unique<ReportBestWorst>(); };
    d.layout = &bestWorstLayout;
    return d;
}

} // namespace olv::reports
