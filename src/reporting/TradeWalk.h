#pragma once

#include "ReportCriteria.h"
#include "ReportDataSet.h"
#include "ReportDefinition.h"
#include "ReportProgress.h"
#include "ReportTradeQuery.h"

#include <QLocale>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace olv::reporting {

/// The common part of every report that reads the report trade query: it runs the
/// query, walks the trades group by group and starts each output row with the common
/// fields, so that a report is a small subclass that says what one trade adds to its
/// row (addTrade) and what a finished row computes (closeGroup). A report that reads
/// the trades but makes its rows otherwise overrides compute and reads trades().
///
/// The walk, for trades already in day-and-id order:
///
///   trade  day        grp_val (by day)   what happens
///   #7     2005-03-01 2005060            new row: fill common fields, addTrade
///   #9     2005-03-01 2005060            same group: addTrade
///   #8     2005-03-02 2005061            closeGroup on the first row; new row; addTrade
///   (end)                                closeGroup on the last row
///
/// Each row's `num_traded` and `dol_PL` are the sums of its trades (`dol_PL` from whole
/// dollars, halves to even) before the report's own addTrade sees the trade.
/// The grouping of a run comes from its request (individual trades where the report
/// offers no choice).
class TradeWalk : public ReportComputation
{
public:
    struct Shape
    {
        QString title;       ///< the report's title, written to `title`
        QString dataSetName; ///< name of the main output dataset (e.g. "cdsIncStmt")
        QString individualLabel = QStringLiteral("Trade Date"); ///< `grp_by` of individual trades
        TradeColumns tradeColumns = TradeColumns::Basic; ///< All where the report reads costs or prices
        /// One row for all the trades instead of one per group (a summary report): every
        /// trade is added to it, its common fields are those of the last trade (the
        /// date, symbol and position where the run ended), and closeGroup runs once at
        /// the end. No row at all when no trade matched.
        bool oneRow = false;
    };

    TradeWalk(const TradeWalk&) = delete;
    TradeWalk& operator=(const TradeWalk&) = delete;

    const Shape& shape() const { return m_shape; }
    const QString& title() const { return m_shape.title; }

    /// Runs the report trade query of the request's criteria; false when no trade matched.
    bool query(const ReportRequest& request, ReportProgress& progress) override;
    /// Walks the queried trades (oldest day first, ids in order within a day).
    ReportResult compute(const ReportRequest& request, ReportProgress& progress) override;

protected:
    explicit TradeWalk(Shape shape) : m_shape(std::move(shape)) {}

    /// Adds the report's own fields to the main dataset, after the common ones.
    virtual void defineFields(ReportDataSet& main) = 0;
    /// Adds further datasets (after the main one) where a report has them.
    virtual void defineDataSets(ReportResult&) {}
    /// Resets the report's accumulators before a walk.
    virtual void beginRun() {}
    /// The report's own part of adding a trade to the row being built.
    virtual void addTrade(const ReportTrade& trade, std::size_t row) = 0;
    /// Completes the row before the walk moves to the next group.
    virtual void closeGroup(std::size_t row) = 0;
    /// After the walk: second passes over the rows.
    virtual void finishRun(ReportDataSet&, ReportProgress&) {}

    /// Adds the calculated `crit_summary_title` ("Month Income Statement") and
    /// `crit_summary_desc` ("Month Summary Time Period"); call from defineFields where
    /// the report's rows carry them.
    void addSummaryFields(ReportDataSet& main);

    /// The trades the query read, during compute.
    const ReportTrades& queried() const { return m_queried; }
    bool grouped() const { return m_group != GroupBy::Trades; }
    GroupBy group() const { return m_group; }
    const ReportTrades& trades() const { return *m_trades; }
    /// Sums of the row being built.
    std::int64_t rowNumTraded() const { return m_rowNumTraded; }
    std::int64_t rowDollars() const { return m_rowDollars; }

private:
    void walkGroups(ReportDataSet& main, ReportProgress& progress);
    void walkOneRow(ReportDataSet& main, ReportProgress& progress);
    void defineCommonFields(ReportDataSet& main);
    void fillCommonFields(const ReportTrade& trade, std::size_t row);
    void addTradeCommon(const ReportTrade& trade, std::size_t row);

    Shape m_shape;
    ReportTrades m_queried;
    GroupBy m_group = GroupBy::Trades;
    const ReportTrades* m_trades = nullptr;
    const CriteriaDescription* m_description = nullptr;
    GroupKeys* m_keys = nullptr;
    bool m_allSymbols = false;
    bool m_allPositions = false;
    std::int64_t m_rowNumTraded = 0;
    std::int64_t m_rowDollars = 0;

    struct CommonColumns
    {
        ReportColumn* title;
        ReportColumn* grp_by;
        ReportColumn* grp_txt;
        ReportColumn* grp_val;
        ReportColumn* trade_dt;
        ReportColumn* symbol;
        ReportColumn* position;
        ReportColumn* crit[13]; // crit_bus_org .. summary_by, in field order
        ReportColumn* num_traded;
        ReportColumn* dol_PL;
        ReportColumn* crit_summary_title = nullptr;
        ReportColumn* crit_summary_desc = nullptr;
    } m_common{};
};

} // namespace olv::reporting
