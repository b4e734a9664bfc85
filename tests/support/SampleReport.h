#pragma once

// A report defined here in the tests alone: if it lists, runs on the command line and
// shows in the desktop menu, any new report needs nothing but its definition.
//
// "sample" counts the trades of the criteria whose profit is at least `minimum` (an
// input of its own page, --minimum on the command line) and sums their whole dollars:
// one row of cdsSample. Leaving its page refuses a minimum below 0 and computes
// `doubled` (shown read-only on the page) as twice the minimum.

#include "reporting/ReportDefinition.h"
#include "reporting/ReportTradeQuery.h"
#include "reports/ReportCatalog.h"

namespace olv::test {

class SampleComputation : public reporting::ReportComputation
{
public:
    bool query(const reporting::ReportRequest& request, reporting::ReportProgress&) override
    {
        m_trades = reporting::queryReportTrades(*request.db, request.criteria);
        return !m_trades.rows.empty();
    }
    reporting::ReportResult compute(const reporting::ReportRequest& request,
                                    reporting::ReportProgress&) override
    {
        using namespace reporting;
        ReportResult result;
        ReportDataSet& rows = result.add(QStringLiteral("cdsSample"));
        ReportColumn& title = rows.addColumn(QStringLiteral("title"), FieldType::String);
        ReportColumn& count = rows.addColumn(QStringLiteral("num_trades"), FieldType::Integer);
        ReportColumn& dollars = rows.addColumn(QStringLiteral("dol_PL"), FieldType::Integer);
        const Currency minimum = request.inputs.amount(QStringLiteral("minimum")).value_or(Currency());
        std::int64_t n = 0;
        std::int64_t sum = 0;
        for (const ReportTrade& trade : m_trades.rows) {
            if (!(trade.profit < minimum)) {
                ++n;
                sum += trade.dollars();
            }
        }
        const std::size_t row = rows.appendRow();
        title.setText(row, QStringLiteral("Sample Report"));
        count.setInteger(row, n);
        dollars.setInteger(row, sum);
        return result;
    }

private:
    reporting::ReportTrades m_trades;
};

inline reporting::ReportDefinition sampleReport()
{
    using namespace reporting;
    ReportDefinition d;
    d.name = QStringLiteral("sample");
    d.title = QStringLiteral("Sample Report");
    d.action = QStringLiteral("ActionReportSample");
    d.menuItem = QStringLiteral("SampleReport1");
    d.menuGroup = QStringLiteral("Operations1");
    ReportInput minimum;
    minimum.field = QStringLiteral("minimum");
    minimum.option = QStringLiteral("--minimum");
    minimum.label = QStringLiteral("Minimum Profit");
    minimum.kind = InputKind::Amount;
    minimum.widget = QStringLiteral("edtMinimum");
    minimum.required = true;
    ReportInput doubled;
    doubled.field = QStringLiteral("doubled");
    doubled.label = QStringLiteral("Twice the Minimum");
    doubled.kind = InputKind::Amount;
    doubled.widget = QStringLiteral("edtDoubled");
    doubled.computed = true;
    d.pages = {WizardPage::criteria(), WizardPage::period(QStringLiteral("Trade Dates"), false),
               WizardPage::ofInputs(QStringLiteral("Minimum"), {minimum, doubled})};
    d.datasets = {QStringLiteral("cdsSample")};
    d.make = [] { return std::make_unique<SampleComputation>(); };
    d.leavePage = [](PageContext& page) {
        if (page.page != 2) {
            return;
        }
        const Currency value = page.inputs.amount(QStringLiteral("minimum")).value_or(Currency());
        if (value < Currency()) {
            throw ReportInputError(QStringLiteral("Minimum Profit must be greater than or equal to zero!"));
        }
        page.inputs.set(QStringLiteral("doubled"), value.times(2));
    };
    d.layout = [](const ReportRun& run, const ValueStyle&) {
        ReportLayout layout;
        layout.header = standardHeader(run);
        FormSection form;
        form.groups = {{QStringLiteral("Trades"),
                        {FormItem(QStringLiteral("Number of trades"), QStringLiteral("num_trades"),
                                  QStringLiteral("#0")),
                         FormItem(QStringLiteral("Net profit / loss"), QStringLiteral("dol_PL"),
                                  QStringLiteral("$"), NegRule::UnderZero)}}};
        layout.sections.emplace_back(std::move(form));
        return layout;
    };
    return d;
}

/// The program's reports and the sample.
inline const reports::ReportCatalog& catalogWithSample()
{
    static const reports::ReportCatalog catalog = [] {
        reports::ReportCatalog c = reports::ReportCatalog::builtIn();
        c.add(sampleReport());
        return c;
    }();
    return catalog;
}

} // namespace olv::test
