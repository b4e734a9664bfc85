#pragma once

#include "reporting/BandRenderer.h"
#include "reporting/ReportComputation.h"

#include <QStringList>

#include <cstdint>

namespace olv::reports {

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
class ReportIncStmt : public reporting::ReportComputation
{
public:
    ReportIncStmt();

    /// The fields the graph window offers and their captions, in order.
    static const QStringList GraphFields;
    static const QStringList GraphCaptions;

protected:
    void defineFields(reporting::ReportDataSet& main) override;
    void beginRun() override;
    void addTrade(const reporting::ReportTrade& trade, std::size_t row) override;
    void closeGroup(std::size_t row) override;
    void finishRun(reporting::ReportDataSet& main, reporting::ReportProgress& progress) override;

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
    reporting::ReportColumn* m_cum_PL = nullptr;
    reporting::ReportColumn* m_dol_PL_contract = nullptr;
    reporting::ReportColumn* m_cum_PL_contract = nullptr;
    reporting::ReportColumn* m_perc_profits = nullptr;
    reporting::ReportColumn* m_perc_losses = nullptr;
    reporting::ReportColumn* m_profit_factor = nullptr;
    reporting::ReportColumn* m_total_profit_factor = nullptr;
};

/// The printed layout of an income statement result: criteria in the page header,
/// the period (or trade date), symbol, position, contracts, $ P/L, cumulative $ P/L,
/// both per contract, % profits, % losses and both profit factors; a totals row and
/// the totals and averages notes. `printedOn` goes to the page footer.
reporting::ReportLayout incomeStatementLayout(const reporting::ReportDataSet& data,
                                              const reporting::CriteriaDescription& criteria,
                                              reporting::GroupBy group, const reporting::ValueStyle& style,
                                              const QString& printedOn);

} // namespace olv::reports
