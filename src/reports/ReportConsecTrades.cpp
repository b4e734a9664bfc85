#include "ReportConsecTrades.h"

#include "reporting/ReportMath.h"
#include "reporting/TradeWalk.h"
#include "reporting/ValueFormats.h"

#include <cmath>
#include <cstdlib>

namespace olv::reports {

using namespace reporting;

namespace {

const QString reportTitle = QStringLiteral("Consecutive Trades Analysis");

/// "3   03/01/2005  to  03/03/2005": a run's length (or "$ 450", or "($ 450)") and the
/// dates of its first and last trade.
QString runText(const QString& head, const QString& first, const QString& last)
{
    return head + QStringLiteral("   ") + first + QStringLiteral("  to  ") + last;
}

/// The runs (streaks) of profitable and unprofitable trades, one row per trade in date
/// order, each row holding the trade's own result and the running values after it; the
/// last row carries the figures of the whole report. Everything is kept in running
/// totals, so one pass over the trades does it.
///
/// A trade is profitable when its whole-dollar profit is above 0; a trade of 0 dollars
/// is unprofitable. Example, trades +100, +200, -50, -25, -25, +300 on six days:
///
///   run    trades  sum    rows show (dol_profit_series / dol_loss_series, length)
///   +      2       300    100/1, 300/2
///   -      3       -100   -50/1, -75/2, -100/3
///   +      1       300    300/1
///
///   best_profit     "2   <day 1>  to  <day 2>"     the longest profitable run
///   best_dol_profit "$ 300   <day 6>  to  <day 6>" the later of the two runs of 300
///   worst_loss      "3   <day 3>  to  <day 5>"
///   avg_profit 300 (600 / 2 runs), avg_profit_num 2 (3 / 2 = 1.5, halves to even)
///   sqrt_total 2 (sqrt 6), sqrt_loss 2 (sqrt 3), ratio 1
///
/// Ties go to the later run: a run as long (or as valuable) as the record replaces it,
/// and while a record run goes on its end date moves with every trade.
///
/// A run starts when the other kind's run sum is non-zero, or when both sums are 0: at
/// the first trade, and after trades of 0 dollars. So consecutive trades of 0 dollars
/// each count as a new unprofitable run (and move its first date), while the length of
/// the unprofitable run keeps counting until a profitable trade ends it.
class ReportConsecTrades : public TradeWalk
{
public:
    ReportConsecTrades() : TradeWalk(shape()) {}

    static Shape shape()
    {
        Shape s;
        s.title = reportTitle;
        s.dataSetName = QStringLiteral("cdsConsecTrades");
        s.tradeColumns = TradeColumns::Results; // no capital needed
        return s;
    }

    ReportResult compute(const ReportRequest& request, ReportProgress& progress) override
    {
        m_negFormat = request.negFormat;
        return TradeWalk::compute(request, progress);
    }

protected:
    void defineFields(ReportDataSet& main) override
    {
        m_grp_txt = &main.at(u"grp_txt");
        const auto add = [&main](const char* name, FieldType type) {
            return &main.addColumn(QString::fromLatin1(name), type);
        };
        m_dol_profit = add("dol_profit", FieldType::Integer);
        m_dol_profit_series = add("dol_profit_series", FieldType::Integer);
        m_profit_traded = add("profit_traded", FieldType::Integer);
        m_dol_loss = add("dol_loss", FieldType::Integer);
        m_dol_loss_series = add("dol_loss_series", FieldType::Integer);
        m_loss_traded = add("loss_traded", FieldType::Integer);
        m_total_traded = add("total_traded", FieldType::Integer);
        m_sqrt_total = add("sqrt_total", FieldType::Integer);
        m_sqrt_loss = add("sqrt_loss", FieldType::Integer);
        m_ratio = add("ratio", FieldType::Double);
        m_avg_profit = add("avg_profit", FieldType::Double);
        m_avg_profit_num = add("avg_profit_num", FieldType::Integer);
        m_avg_loss = add("avg_loss", FieldType::Double);
        m_avg_loss_num = add("avg_loss_num", FieldType::Integer);
        m_best_profit = add("best_profit", FieldType::String);
        m_worst_loss = add("worst_loss", FieldType::String);
        m_best_dol_profit = add("best_dol_profit", FieldType::String);
        m_worst_dol_loss = add("worst_dol_loss", FieldType::String);
        addSummaryFields(main);
    }

    void beginRun() override { m_s = {}; }

    // Every trade is its own row, so all the work is done as the trade is added.
    void addTrade(const ReportTrade& trade, std::size_t row) override
    {
        State& s = m_s;
        const std::int64_t p = trade.dollars();
        const QString& day = m_grp_txt->text(row);
        if (p > 0) {
            if (s.lossRunSum < 0 || (s.profitRunSum == 0 && s.lossRunSum == 0)) {
                ++s.profitRuns;
                s.startText = day;
            }
            s.profitRunSum += p;
            s.totalProfit += p;
            s.lossRunSum = 0;
            s.lossRunLength = 0;
            ++s.profitRunLength;
            ++s.profitTrades;
            m_dol_profit->setInteger(row, p);
            m_dol_profit_series->setInteger(row, s.profitRunSum);
            m_profit_traded->setInteger(row, s.profitRunLength);
            s.endText = day;
            if (s.profitRunLength >= s.longestProfitRun) {
                s.longestProfitRun = s.profitRunLength;
                s.bestProfit = runText(QString::number(s.profitRunLength), s.startText, s.endText);
            }
            if (s.profitRunSum >= s.largestProfitSum) {
                s.largestProfitSum = s.profitRunSum;
                s.bestDolProfit =
                    runText(QStringLiteral("$ ") + QString::number(s.profitRunSum), s.startText, s.endText);
            }
        } else {
            if (s.profitRunSum > 0 || (s.profitRunSum == 0 && s.lossRunSum == 0)) {
                ++s.lossRuns;
                s.startText = day;
            }
            s.lossRunSum += p;
            s.totalLoss += p;
            s.profitRunSum = 0;
            s.profitRunLength = 0;
            ++s.lossRunLength;
            ++s.lossTrades;
            m_dol_loss->setInteger(row, p);
            m_dol_loss_series->setInteger(row, s.lossRunSum);
            m_loss_traded->setInteger(row, s.lossRunLength);
            s.endText = day;
            if (s.lossRunLength >= s.longestLossRun) {
                s.longestLossRun = s.lossRunLength;
                s.worstLoss = runText(QString::number(s.lossRunLength), s.startText, s.endText);
            }
            if (s.lossRunSum <= s.lowestLossSum) {
                s.lowestLossSum = s.lossRunSum;
                s.worstDolLoss = lossText(s.lossRunSum, s.startText, s.endText);
            }
        }

        ++s.trades;
        m_total_traded->setInteger(row, s.trades);
        const std::int64_t sqrtTotal = rounded(std::sqrt(static_cast<double>(s.trades)));
        const std::int64_t sqrtLoss = rounded(std::sqrt(static_cast<double>(s.lossTrades)));
        m_sqrt_total->setInteger(row, sqrtTotal);
        m_sqrt_loss->setInteger(row, sqrtLoss);
        if (sqrtLoss > 0) {
            m_ratio->setReal(row, static_cast<double>(sqrtTotal) / static_cast<double>(sqrtLoss));
        }
        if (s.profitRuns > 0) {
            m_avg_profit->setReal(row, static_cast<double>(roundedQuotient(s.totalProfit, s.profitRuns)));
            m_avg_profit_num->setInteger(row, roundedQuotient(s.profitTrades, s.profitRuns));
        }
        if (s.lossRuns > 0) {
            m_avg_loss->setReal(row, static_cast<double>(roundedQuotient(s.totalLoss, s.lossRuns)));
            m_avg_loss_num->setInteger(row, roundedQuotient(s.lossTrades, s.lossRuns));
        }
        setText(*m_best_profit, row, s.bestProfit);
        setText(*m_worst_loss, row, s.worstLoss);
        setText(*m_best_dol_profit, row, s.bestDolProfit);
        setText(*m_worst_dol_loss, row, s.worstDolLoss);
    }

    void closeGroup(std::size_t) override {}

private:
    // An empty text is an empty field.
    static void setText(ReportColumn& column, std::size_t row, const QString& text)
    {
        if (!text.isEmpty()) {
            column.setText(row, text);
        }
    }

    // "($ 450)   first  to  last" or "-$ 450   first  to  last" by the user's negative
    // style; nothing while the run's sum is 0.
    QString lossText(std::int64_t sum, const QString& first, const QString& last) const
    {
        if (sum == 0) {
            return {};
        }
        const QString amount = QString::number(std::llabs(sum));
        return m_negFormat == 1 ? runText(QStringLiteral("-$ ") + amount, first, last)
                                : runText(QStringLiteral("($ ") + amount + QLatin1Char(')'), first, last);
    }

    // Counts and whole dollars in 64 bits; the texts are shared by the rows until a
    // record changes.
    struct State
    {
        std::int64_t profitRunSum = 0, profitRunLength = 0, lossRunSum = 0, lossRunLength = 0;
        std::int64_t profitRuns = 0, lossRuns = 0;
        std::int64_t totalProfit = 0, profitTrades = 0, totalLoss = 0, lossTrades = 0, trades = 0;
        std::int64_t longestProfitRun = 0, largestProfitSum = 0, longestLossRun = 0, lowestLossSum = 0;
        QString startText, endText;
        QString bestProfit, worstLoss, bestDolProfit, worstDolLoss;
    } m_s;
    int m_negFormat = 0;
    const ReportColumn* m_grp_txt = nullptr;
    ReportColumn* m_dol_profit = nullptr;
    ReportColumn* m_dol_profit_series = nullptr;
    ReportColumn* m_profit_traded = nullptr;
    ReportColumn* m_dol_loss = nullptr;
    ReportColumn* m_dol_loss_series = nullptr;
    ReportColumn* m_loss_traded = nullptr;
    ReportColumn* m_total_traded = nullptr;
    ReportColumn* m_sqrt_total = nullptr;
    ReportColumn* m_sqrt_loss = nullptr;
    ReportColumn* m_ratio = nullptr;
    ReportColumn* m_avg_profit = nullptr;
    ReportColumn* m_avg_profit_num = nullptr;
    ReportColumn* m_avg_loss = nullptr;
    ReportColumn* m_avg_loss_num = nullptr;
    ReportColumn* m_best_profit = nullptr;
    ReportColumn* m_worst_loss = nullptr;
    ReportColumn* m_best_dol_profit = nullptr;
    ReportColumn* m_worst_dol_loss = nullptr;
};

ReportLayout consecutiveTradesLayout(const ReportRun& run, const ValueStyle&)
{
    ReportLayout layout;
    layout.header = standardHeader(run);
    const QString dollars = QStringLiteral("$");
    const QString whole = QStringLiteral("#0");
    TableSection table;
    table.columns = {
        {QStringLiteral("grp_txt"), QStringLiteral("Trade Date"), 1.1, Qt::AlignLeft},
        {QStringLiteral("symbol"), QStringLiteral("Symbol"), 0.7, Qt::AlignLeft},
        {QStringLiteral("position"), QStringLiteral("Position"), 0.7, Qt::AlignLeft},
        {QStringLiteral("dol_profit"), QStringLiteral("$ Profit"), 1.0, Qt::AlignRight, dollars},
        {QStringLiteral("dol_profit_series"), QStringLiteral("$ Profit\nSeries"), 1.0, Qt::AlignRight,
         dollars},
        {QStringLiteral("profit_traded"), QStringLiteral("Profitable\nTrades"), 1.0, Qt::AlignRight, whole},
        {QStringLiteral("dol_loss"), QStringLiteral("$ Loss"), 1.0, Qt::AlignRight, dollars,
         NegRule::UnderZero},
        {QStringLiteral("dol_loss_series"), QStringLiteral("$ Loss\nSeries"), 1.0, Qt::AlignRight, dollars,
         NegRule::UnderZero},
        {QStringLiteral("loss_traded"), QStringLiteral("Unprofitable\nTrades"), 1.2, Qt::AlignRight, whole},
        {QStringLiteral("total_traded"), QStringLiteral("Total\nTrades"), 0.8, Qt::AlignRight, whole},
        {QStringLiteral("sqrt_total"), QStringLiteral("Sq Rt\nTotal\nTrades"), 0.8, Qt::AlignRight, whole},
        {QStringLiteral("sqrt_loss"), QStringLiteral("Sq Rt\nUnprof\nTrades"), 0.8, Qt::AlignRight, whole},
        {QStringLiteral("ratio"), QStringLiteral("Ratio"), 0.8, Qt::AlignRight, QStringLiteral("0.00"),
         NegRule::None, true},
    };
    layout.sections.emplace_back(std::move(table));

    // The runs of the whole report: the running values of the last row.
    FormSection summary;
    summary.caption = QStringLiteral("Consecutive Trades Summary");
    summary.columns = 3;
    summary.groups = {
        {QStringLiteral("Profitable Trades"),
         {FormItem(QStringLiteral("Most consecutive:"), QStringLiteral("best_profit"), {}, NegRule::None,
                   true),
          FormItem(QStringLiteral("Largest $ series:"), QStringLiteral("best_dol_profit"), {}, NegRule::None,
                   true),
          FormItem(QStringLiteral("Average $ series:"), QStringLiteral("avg_profit"), dollars, NegRule::None,
                   true),
          FormItem(QStringLiteral("Average # in series:"), QStringLiteral("avg_profit_num"), whole,
                   NegRule::None, true)}},
        {QStringLiteral("Unprofitable Trades"),
         {FormItem(QStringLiteral("Most consecutive:"), QStringLiteral("worst_loss"), {}, NegRule::None,
                   true),
          FormItem(QStringLiteral("Largest $ series:"), QStringLiteral("worst_dol_loss"), {}, NegRule::Always,
                   true),
          FormItem(QStringLiteral("Average $ series:"), QStringLiteral("avg_loss"), dollars,
                   NegRule::UnderZero, true),
          FormItem(QStringLiteral("Average # in series:"), QStringLiteral("avg_loss_num"), whole,
                   NegRule::None, true)}},
        {QStringLiteral("Square Roots"),
         {FormItem(QStringLiteral("Sq Rt Total Trades:"), QStringLiteral("sqrt_total"), whole),
          FormItem(QStringLiteral("Sq Rt Unprof Trades:"), QStringLiteral("sqrt_loss"), whole),
          FormItem(QStringLiteral("Ratio:"), QStringLiteral("ratio"), QStringLiteral("0.00"), NegRule::None,
                   true)}},
    };
    layout.sections.emplace_back(std::move(summary));
    return layout;
}

} // namespace

ReportDefinition consecutiveTradesReport()
{
    ReportDefinition d;
    d.name = QStringLiteral("consecutive");
    d.title = reportTitle;
    d.action = QStringLiteral("ActionReportConsecutiveTradesAnal");
    d.menuItem = QStringLiteral("ConsecutiveTradesAnalysis1");
    d.menuGroup = QStringLiteral("EquityFluctuation1");
    // Every trade is a row: the dates page offers no grouping.
    d.pages = {WizardPage::criteria(), WizardPage::period(QStringLiteral("Trade Dates"), false)};
    d.graph = {{QStringLiteral("ratio"), QStringLiteral("Ratio - Sq Rt Total Trades / Sq Rt Unprof Trades")}};
    d.datasets = {QStringLiteral("cdsConsecTrades")};
    d.recordsGroupIndex = false;
    d.make = [] { return std::make_unique<ReportConsecTrades>(); };
    d.layout = &consecutiveTradesLayout;
    return d;
}

} // namespace olv::reports
