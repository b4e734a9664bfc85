/*
 * Computes equity and drawdown figures trade by trade and describes how they are laid out, then
 * joins both into one report definition. `compute` stores the request's locale and hands the walk
 * to `TradeWalk`. `beginRun` resets the state and seeds the capital, the equity high and low, and
 * the record dates from the first trade. `addTrade` only remembers the trade and counts it, and
 * `closeGroup` does all the work for the row. `closeGroup` dereferences the trade stored by
 * `addTrade`, so each row's `addTrade` must come before its `closeGroup`.
 */
#include "ReportDrawDown.h"

#include "reporting/ReportMath.h"
#include "reporting/TradeWalk.h"
#include "reporting/ValueFormats.h"

#include <cmath>

namespace olv::reports {

using namespace reporting;

namespace {

const QString reportTitle = QStringLiteral("Drawdown Analysis");

/// The equity trade by trade: the starting capital (the trading capital of the first
/// trade, whole dollars) plus the running result. One row per trade, each carrying the
/// running values after it, so the last row holds the figures of the whole report; the
/// running values are kept as the walk goes, one pass over the trades.
///
/// The equity high starts at the starting capital, not at the first equity, so a first
/// trade that loses is already a drawdown. Only an equity above the high is a new high.
/// Example, capital 10,000, trades +500, -300, -400, +1,000:
///
///   equity   10,500  10,200  9,800   10,800
///   high     10,500  10,500  10,500  10,800
///   drawdown 0       -300    -700    0
///   % dd             -2.94   -7.14          (drawdown / equity x 100)
///   worst    0       -300    -700    -700   (dated with the third trade)
///   average          -300    -500    -500
///
/// Percentages and ratios are doubles, unrounded. A percentage whose divisor is 0 (an
/// equity of 0 on a drawdown row, an equity high of 0 when the starting capital is 0) is
/// empty, and the average drawdown percentage is the mean of the percentages there are.
class ReportDrawDown : public TradeWalk
{
public:
    ReportDrawDown() : TradeWalk(shape()) {}

    static Shape shape()
    {
        // Unlike the reports that set `TradeColumns::Results`, this shape keeps the default trade
        // columns, and `beginRun` reads the first trade's capital.
        Shape s;
        s.title = reportTitle;
        s.dataSetName = QStringLiteral("cdsDrawDown");
        return s;
    }

    ReportResult compute(const ReportRequest& request, ReportProgress& progress) override
    {
        // Stored before delegating, so the date texts made by `beginRun` and `closeGroup` during
        // the walk use the request's locale.
        m_locale = request.locale;
        return TradeWalk::compute(request, progress);
    }

protected:
    void defineFields(ReportDataSet& main) override
    {
        // Returns a pointer to the column just added to the main dataset. The pointers stay in the
        // members below and are written by `closeGroup`.
        const auto add = [&main](const char* name, FieldType type) {
            return &main.addColumn(QString::fromLatin1(name), type);
        };
        m_begin_capital = add("begin_capital", FieldType::Integer);
        m_cum_PL = add("cum_PL", FieldType::Integer);
        m_equity = add("equity", FieldType::Integer);
        m_drawdown = add("drawdown", FieldType::Integer);
        m_perc_drawdown = add("perc_drawdown", FieldType::Double);
        m_cum_PL_drawdown = add("cum_PL_drawdown", FieldType::Double);
        m_equity_high = add("equity_high", FieldType::Integer);
        m_equity_high_dt = add("equity_high_dt", FieldType::String);
        m_equity_low = add("equity_low", FieldType::Integer);
        m_equity_low_dt = add("equity_low_dt", FieldType::String);
        m_diff_equity_high_low = add("diff_equity_high_low", FieldType::Integer);
        m_perc_diff_equity_high_low = add("perc_diff_equity_high_low", FieldType::Double);
        m_cum_trades = add("cum_trades", FieldType::Integer);
        m_num_equity_high = add("num_equity_high", FieldType::Integer);
        m_perc_num_equity_high = add("perc_num_equity_high", FieldType::Double);
        m_num_drawdown = add("num_drawdown", FieldType::Integer);
        m_perc_num_drawdown = add("perc_num_drawdown", FieldType::Double);
        m_worst_drawdown = add("worst_drawdown", FieldType::Integer);
        m_worst_drawdown_dt = add("worst_drawdown_dt", FieldType::String);
        m_worst_perc_drawdown = add("worst_perc_drawdown", FieldType::Double);
        m_perc_worst_drawdown_dt = add("perc_worst_drawdown_dt", FieldType::String);
        m_avg_drawdown = add("avg_drawdown", FieldType::Integer);
        m_avg_perc_drawdown = add("avg_perc_drawdown", FieldType::Double);
        m_cum_PL_worst_drawdown = add("cum_PL_worst_drawdown", FieldType::Double);
        m_cum_PL_avg_drawdown = add("cum_PL_avg_drawdown", FieldType::Double);
        m_diff_drawdown_worst_drawdown = add("diff_drawdown_worst_drawdown", FieldType::Integer);
        addSummaryFields(main);
    }

    // Everything starts from the first trade: its capital and its date.
    void beginRun() override
    {
        // Resetting makes a second run start from scratch. With no trades, the capital, high and
        // low stay 0 and the date texts stay empty.
        m_s = {};
        if (!trades().rows.empty()) {
            const ReportTrade& first = trades().rows.front();
            // Only the first trade's capital is used. The capital of later trades is never read.
            m_s.capital = first.capital.wholeUnits();
            m_s.high = m_s.low = m_s.capital;
            // All four record dates start at the first trade, so a record that is never replaced
            // still shows a date. For example, a worst drawdown of 0 when the equity never falls
            // below the high is dated with the first trade.
            m_s.highText = m_s.lowText = m_s.worstText = m_s.worstPercText =
                dateTimeText(m_locale, first.tradeDateTime());
        }
    }

    void addTrade(const ReportTrade& trade, std::size_t) override
    {
        // Every trade is its own row, so the last trade added is the trade of the row that
        // `closeGroup` closes next.
        m_trade = &trade;
        // Counts the trades walked so far. It is at least 1 whenever `closeGroup` runs, which lets
        // the trade percentages divide by it without a guard.
        ++m_s.trades;
    }

    void closeGroup(std::size_t row) override
    {
        State& s = m_s;
        // The row's date text, made only when a record takes it.
        std::optional<QString> rowText;
        // Formats the row's date at most once per row, and only when some record takes it.
        const auto text = [&]() -> const QString& {
            if (!rowText) {
                rowText = dateTimeText(m_locale, m_trade->tradeDateTime());
            }
            return *rowText;
        };
        // Gives inf or NaN when `whole` is 0. Callers check the divisors, except the trade count,
        // which is never 0 here.
        const auto percent = [](double part, double whole) { return part / whole * 100; };

        m_begin_capital->setInteger(row, s.capital);
        // Adds the row's result to the running total. Example: capital 10,000 and trades +500,
        // -300 give cum 200 and equity 10,200 on the second row.
        s.cumResult += rowDollars();
        const std::int64_t cum = s.cumResult;
        const std::int64_t equity = s.capital + cum;
        m_cum_PL->setInteger(row, cum);
        m_equity->setInteger(row, equity);
        // The comparison is strict, so an equity equal to the high neither counts as a new high
        // nor moves its date.
        if (equity > s.high) {
            s.high = equity;
            s.highText = text();
            ++s.newHighs;
        }
        // The low also starts at the capital, so it is never above the starting capital.
        if (equity < s.low) {
            s.low = equity;
            s.lowText = text();
        }
        // The high was updated just above and is never below the equity, so the drawdown is never
        // positive.
        const std::int64_t drawdown = equity - s.high;
        m_drawdown->setInteger(row, drawdown);
        // The comparison is strict, so an equal later drawdown keeps the earlier date. Two rows of
        // -700 stay dated with the first of them.
        if (drawdown < s.worst) {
            s.worst = drawdown;
            s.worstText = text();
        }
        // Only rows below the high count as drawdowns. The sum of their drawdowns is negative or
        // 0.
        if (drawdown < 0) {
            s.drawdownSum += drawdown;
            ++s.drawdowns;
            // An equity of 0 leaves the row's percentage empty and keeps it out of the count and
            // the sum behind the average.
            if (equity != 0) {
                const double perc = percent(static_cast<double>(drawdown), static_cast<double>(equity));
                m_perc_drawdown->setReal(row, perc);
                s.percSum += perc;
                ++s.percs;
                // Starts from 0 and uses a strict comparison, so the earliest row with the lowest
                // percentage keeps the date.
                if (perc < s.worstPerc) {
                    s.worstPerc = perc;
                    s.worstPercText = text();
                }
            }
            // Written only when the running result is positive. The drawdown is non-zero inside
            // this branch, so the division is defined. Example: cum 200 and drawdown -300 give
            // 0.67.
            if (cum > 0) {
                m_cum_PL_drawdown->setReal(
                    row, std::abs(static_cast<double>(cum) / static_cast<double>(drawdown)));
            }
        }
        // Never negative, because the high is never below the low.
        m_diff_equity_high_low->setInteger(row, s.high - s.low);
        // The high is 0 only when the capital is 0 and the equity has never risen above it. The
        // guard leaves the percentage empty in that case.
        if (s.high != 0) {
            m_perc_diff_equity_high_low->setReal(
                row, percent(static_cast<double>(s.high - s.low), static_cast<double>(s.high)));
        }
        const auto trades = static_cast<double>(s.trades);
        m_cum_trades->setInteger(row, s.trades);
        m_num_equity_high->setInteger(row, s.newHighs);
        // Both percentages are of the trades walked so far. Example: 2 new highs in 4 trades give
        // 50.
        m_perc_num_equity_high->setReal(row, percent(static_cast<double>(s.newHighs), trades));
        m_num_drawdown->setInteger(row, s.drawdowns);
        m_perc_num_drawdown->setReal(row, percent(static_cast<double>(s.drawdowns), trades));
        m_worst_drawdown->setInteger(row, s.worst);
        m_worst_drawdown_dt->setText(row, s.worstText);
        // Written on every row; it stays 0 until a drawdown percentage is recorded.
        m_worst_perc_drawdown->setReal(row, s.worstPerc);
        m_perc_worst_drawdown_dt->setText(row, s.worstPercText);
        // Stays 0 when there is no drawdown, which also keeps `cum_PL_avg_drawdown` empty.
        // `roundedQuotient` rounds the mean to whole dollars. Example: drawdowns -300 and -700
        // give -1,000 / 2 = -500.
        std::int64_t average = 0;
        if (s.drawdowns > 0) {
            average = roundedQuotient(s.drawdownSum, s.drawdowns);
            m_avg_drawdown->setInteger(row, average);
        }
        if (s.percs > 0) {
            // The mean covers only the rows that got a percentage, so drawdown rows with an equity
            // of 0 are left out of both the sum and the count.
            m_avg_perc_drawdown->setReal(row, s.percSum / static_cast<double>(s.percs));
        }
        // Written only when the running result is positive and a drawdown has occurred. Example:
        // cum 800 and worst -700 give 1.14.
        if (s.worst != 0 && cum > 0) {
            m_cum_PL_worst_drawdown->setReal(
                row, std::abs(static_cast<double>(cum) / static_cast<double>(s.worst)));
        }
        // The average can round to 0 even when drawdowns exist, for example a sum of -1 over 3
        // drawdowns. This guard keeps that case from dividing by 0.
        if (average != 0 && cum > 0) {
            m_cum_PL_avg_drawdown->setReal(row,
                                           std::abs(static_cast<double>(cum) / static_cast<double>(average)));
        }
        // Never negative, because the worst drawdown is never above the current one. Example: a
        // drawdown of 0 after a worst of -700 gives 700.
        m_diff_drawdown_worst_drawdown->setInteger(row, drawdown - s.worst);
        // Written after the updates above, so each row carries the high and low that include its
        // own trade.
        m_equity_high->setInteger(row, s.high);
        m_equity_high_dt->setText(row, s.highText);
        m_equity_low->setInteger(row, s.low);
        m_equity_low_dt->setText(row, s.lowText);
    }

private:
    // Whole dollars and counts in 64 bits; the date texts are shared by the rows until a
    // record changes.
    struct State
    {
        std::int64_t capital = 0, cumResult = 0, high = 0, low = 0, newHighs = 0, trades = 0;
        std::int64_t worst = 0, drawdownSum = 0, drawdowns = 0, percs = 0;
        double worstPerc = 0, percSum = 0;
        QString highText, lowText, worstText, worstPercText;
    } m_s;
    QLocale m_locale;
    const ReportTrade* m_trade = nullptr; // the row's trade (every trade is a row)
    ReportColumn* m_begin_capital = nullptr;
    ReportColumn* m_cum_PL = nullptr;
    ReportColumn* m_equity = nullptr;
    ReportColumn* m_drawdown = nullptr;
    ReportColumn* m_perc_drawdown = nullptr;
    ReportColumn* m_cum_PL_drawdown = nullptr;
    ReportColumn* m_equity_high = nullptr;
    ReportColumn* m_equity_high_dt = nullptr;
    ReportColumn* m_equity_low = nullptr;
    ReportColumn* m_equity_low_dt = nullptr;
    ReportColumn* m_diff_equity_high_low = nullptr;
    ReportColumn* m_perc_diff_equity_high_low = nullptr;
    ReportColumn* m_cum_trades = nullptr;
    ReportColumn* m_num_equity_high = nullptr;
    ReportColumn* m_perc_num_equity_high = nullptr;
    ReportColumn* m_num_drawdown = nullptr;
    ReportColumn* m_perc_num_drawdown = nullptr;
    ReportColumn* m_worst_drawdown = nullptr;
    ReportColumn* m_worst_drawdown_dt = nullptr;
    ReportColumn* m_worst_perc_drawdown = nullptr;
    ReportColumn* m_perc_worst_drawdown_dt = nullptr;
    ReportColumn* m_avg_drawdown = nullptr;
    ReportColumn* m_avg_perc_drawdown = nullptr;
    ReportColumn* m_cum_PL_worst_drawdown = nullptr;
    ReportColumn* m_cum_PL_avg_drawdown = nullptr;
    ReportColumn* m_diff_drawdown_worst_drawdown = nullptr;
};

// Lays out a per-trade table and a summary form. The percentage fields hold values already
// multiplied by 100 in `closeGroup`.
ReportLayout drawdownLayout(const ReportRun& run, const ValueStyle&)
{
    ReportLayout layout;
    layout.header = standardHeader(run);
    const QString dollars = QStringLiteral("$");
    const QString whole = QStringLiteral("#0");
    const QString percent = QStringLiteral("0.00 %");
    const QString ratio = QStringLiteral("0.00");
    TableSection table;
    table.columns = {
        {QStringLiteral("grp_txt"), QStringLiteral("Trade Date"), 1.1, Qt::AlignLeft},
        {QStringLiteral("symbol"), QStringLiteral("Symbol"), 0.7, Qt::AlignLeft},
        {QStringLiteral("position"), QStringLiteral("Position"), 0.8, Qt::AlignLeft},
        {QStringLiteral("num_traded"), QStringLiteral("Contracts"), 0.9, Qt::AlignRight, whole},
        {QStringLiteral("dol_PL"), QStringLiteral("$ P/L"), 1.0, Qt::AlignRight, dollars, NegRule::UnderZero},
        {QStringLiteral("cum_PL"), QStringLiteral("Cum $P/L"), 1.1, Qt::AlignRight, dollars,
         NegRule::UnderZero},
        {QStringLiteral("equity"), QStringLiteral("Equity"), 1.1, Qt::AlignRight, dollars,
         NegRule::UnderZero},
        {QStringLiteral("drawdown"), QStringLiteral("$ Drawdown"), 1.1, Qt::AlignRight, dollars,
         NegRule::UnderZero},
        {QStringLiteral("perc_drawdown"), QStringLiteral("% Drawdown"), 1.1, Qt::AlignRight, percent,
         NegRule::UnderZero},
        {QStringLiteral("cum_PL_drawdown"), QStringLiteral("Cuml P/L /\nDrawdown"), 1.0, Qt::AlignRight,
         ratio, NegRule::UnderOne, true},
    };
    layout.sections.emplace_back(std::move(table));

    // The figures of the whole report: the running values of the last row.
    FormSection summary;
    summary.caption = QStringLiteral("Drawdown Summary");
    summary.columns = 3;
    summary.groups = {
        {QStringLiteral("Equity"),
         {FormItem(QStringLiteral("Beginning capital:"), QStringLiteral("begin_capital"), dollars,
                   NegRule::UnderZero),
          FormItem(QStringLiteral("Equity high:"), QStringLiteral("equity_high"), dollars,
                   NegRule::UnderZero),
          FormItem(QStringLiteral("Equity high on:"), QStringLiteral("equity_high_dt")),
          FormItem(QStringLiteral("Equity low:"), QStringLiteral("equity_low"), dollars, NegRule::UnderZero),
          FormItem(QStringLiteral("Equity low on:"), QStringLiteral("equity_low_dt")),
          FormItem(QStringLiteral("$ Difference high / low:"), QStringLiteral("diff_equity_high_low"),
                   dollars),
          FormItem(QStringLiteral("% Difference high / low:"), QStringLiteral("perc_diff_equity_high_low"),
                   percent, NegRule::None, true)}},
        {QStringLiteral("Trades"),
         {FormItem(QStringLiteral("Number of trades:"), QStringLiteral("cum_trades"), whole),
          FormItem(QStringLiteral("New equity highs:"), QStringLiteral("num_equity_high"), whole),
          FormItem(QStringLiteral("% New equity highs:"), QStringLiteral("perc_num_equity_high"), percent),
          FormItem(QStringLiteral("Drawdowns:"), QStringLiteral("num_drawdown"), whole),
          FormItem(QStringLiteral("% Drawdowns:"), QStringLiteral("perc_num_drawdown"), percent)}},
        {QStringLiteral("Drawdowns"),
         {FormItem(QStringLiteral("Worst $ drawdown:"), QStringLiteral("worst_drawdown"), dollars,
                   NegRule::UnderZero),
          FormItem(QStringLiteral("Worst $ drawdown on:"), QStringLiteral("worst_drawdown_dt")),
          FormItem(QStringLiteral("Worst % drawdown:"), QStringLiteral("worst_perc_drawdown"), percent,
                   NegRule::UnderZero),
          FormItem(QStringLiteral("Worst % drawdown on:"), QStringLiteral("perc_worst_drawdown_dt")),
          FormItem(QStringLiteral("Average $ drawdown:"), QStringLiteral("avg_drawdown"), dollars,
                   NegRule::UnderZero, true),
          FormItem(QStringLiteral("Average % drawdown:"), QStringLiteral("avg_perc_drawdown"), percent,
                   NegRule::UnderZero, true),
          FormItem(QStringLiteral("Cuml P/L / worst drawdown:"), QStringLiteral("cum_PL_worst_drawdown"),
                   ratio, NegRule::UnderOne, true),
          FormItem(QStringLiteral("Cuml P/L / avg drawdown:"), QStringLiteral("cum_PL_avg_drawdown"), ratio,
                   NegRule::UnderOne, true),
          FormItem(QStringLiteral("Drawdown - worst drawdown:"),
                   QStringLiteral("diff_drawdown_worst_drawdown"), dollars)}},
    };
    layout.sections.emplace_back(std::move(summary));
    return layout;
}

} // namespace

// Builds this report's definition; `ReportCatalog::builtIn` lists it in its built-in catalog.
ReportDefinition drawdownReport()
{
    ReportDefinition d;
    // The name is the key for `ReportCatalog::find`, and the action is the key for `findByAction`.
    d.name = QStringLiteral("drawdown");
    d.title = reportTitle;
    d.action = QStringLiteral("ActionReportDrawdownAnal");
    d.menuItem = QStringLiteral("DrawdownAnalysis1");
    d.menuGroup = QStringLiteral("EquityFluctuation1");
    // Every trade is a row: the period page offers the dates alone.
    d.pages = {WizardPage::criteria(), WizardPage::period(QStringLiteral("Summary Time Period"), false)};
    // Each pair gives a column key and its caption.
    d.graph = {{QStringLiteral("drawdown"), QStringLiteral("$ Drawdown")},
               {QStringLiteral("perc_drawdown"), QStringLiteral("% Drawdown")},
               {QStringLiteral("cum_PL_drawdown"), QStringLiteral("Cuml P/L / Drawdown")},
               {QStringLiteral("dol_PL"), QStringLiteral("$ P/L")},
               {QStringLiteral("cum_PL"), QStringLiteral("Cum $P/L")},
               {QStringLiteral("equity"), QStringLiteral("Equity")}};
    d.datasets = {QStringLiteral("cdsDrawDown")};
    d.recordsGroupIndex = false;
    // Each call creates a new report object, so one run's `State` and column pointers never carry
    // over into another run.
    d.make = [] { return std::make_unique<ReportDrawDown>(); };
    d.layout = &drawdownLayout;
    return d;
}

} // namespace olv::reports
