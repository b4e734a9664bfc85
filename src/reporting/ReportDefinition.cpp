/*
 * Implements the lookups a report definition answers about its wizard pages, the page-leaving
 * checks the command line runs before a report, the pipeline that takes one report from criteria
 * to pages, and the standard page header. A ReportPipeline copies the request together once in its
 * constructor. query() then makes a fresh computation, describes the criteria and reads the data.
 * compute() fills the result and drops the computation. layout() and render() only read the
 * finished run, so they belong after compute().
 */
#include "ReportDefinition.h"

#include "BandRenderer.h"

#include <QDateTime>

namespace olv::reporting {

bool ReportDefinition::hasCriteria() const
{
    return std::any_of(pages.begin(), pages.end(),
                       [](const WizardPage& p) { return p.kind == WizardPage::Kind::Criteria; });
}

bool ReportDefinition::hasPeriod() const
{
    return std::any_of(pages.begin(), pages.end(),
                       [](const WizardPage& p) { return p.kind == WizardPage::Kind::Period; });
}

bool ReportDefinition::offersGrouping() const
{
    // Only a Period page with groupChoice offers grouping. A report with just a Criteria page, or
    // with a Period page built with groupChoice false, answers false.
    return std::any_of(pages.begin(), pages.end(), [](const WizardPage& p) {
        return p.kind == WizardPage::Kind::Period && p.groupChoice;
    });
}

GroupBy ReportDefinition::effectiveGroup(const ReportCriteria& criteria) const
{
    // Reports that offer no grouping always run on individual trades, whatever group the criteria
    // carry.
    return offersGrouping() ? criteria.group : GroupBy::Trades;
}

std::vector<const ReportInput*> ReportDefinition::inputs() const
{
    // The pointers point into the pages' own input vectors, so they stay valid only while the
    // definition's pages are not changed.
    std::vector<const ReportInput*> out;
    for (const WizardPage& page : pages) {
        for (const ReportInput& input : page.inputs) {
            out.push_back(&input);
        }
    }
    return out;
}

const ReportInput* ReportDefinition::findInput(const QString& field) const
{
    // Returns the first input with that field, in page order, and nullptr when no page has it.
    for (const ReportInput* input : inputs()) {
        if (input->field == field) {
            return input;
        }
    }
    return nullptr;
}

QStringList ReportDefinition::graphFields() const
{
    QStringList out;
    for (const GraphField& g : graph) {
        out << g.field;
    }
    return out;
}

QStringList ReportDefinition::graphCaptions() const
{
    QStringList out;
    for (const GraphField& g : graph) {
        out << g.caption;
    }
    return out;
}

QString printedText(const QLocale& locale, const QDateTime& when)
{
    return QStringLiteral("Printed ") + locale.toString(when, QLocale::ShortFormat);
}

void checkCriteria(const ReportCriteria& criteria)
{
    // The check applies only when the # Traded comparison is set. A number of 0 then fails and 1
    // passes.
    if (criteria.num_traded && criteria.num_traded->number < 1) {
        throw ReportInputError(
            QStringLiteral("Number Traded must be greater than zero if # Traded is checked!"));
    }
}

void leaveAllPages(const ReportDefinition& definition, ReportInputs& inputs, const ReportCriteria& criteria,
                   const data::Database& db, ReportProgress& progress, const QLocale& locale)
{
    // Pages are left in wizard order, so a leavePage hook sees any inputs that earlier pages'
    // hooks completed.
    for (std::size_t i = 0; i < definition.pages.size(); ++i) {
        if (definition.pages[i].kind == WizardPage::Kind::Criteria) {
            checkCriteria(criteria);
        }
        for (const ReportInput& input : definition.pages[i].inputs) {
            // Computed inputs, inputs hidden by the current values and inputs already given are
            // exempt. Only a visible, required, missing input refuses the page.
            if (input.required && !input.computed && input.isVisible(inputs) && !inputs.has(input.field)) {
                throw ReportInputError(input.label + QStringLiteral(" is required!"));
            }
        }
        if (definition.leavePage) {
            // The hook gets the page's index, so one leavePage function can serve every page of a
            // definition.
            PageContext context{definition, static_cast<int>(i), inputs, criteria, db, progress, locale};
            definition.leavePage(context);
        }
    }
}

ReportPipeline::ReportPipeline(const ReportDefinition& definition, const data::Database& db,
                               ReportCriteria criteria, ReportInputs inputs, const QLocale& locale,
                               int negFormat)
    : m_definition(definition)
{
    // A definition without a make function is listed but cannot run, so building a pipeline for it
    // throws.
    if (!definition.available()) {
        throw std::logic_error("report " + definition.name.toStdString() + " is not built");
    }
    m_run.definition = &definition;
    m_run.request.db = &db;
    // The group is taken before the criteria are moved into the request, while `criteria` still
    // holds them.
    m_run.request.group = definition.effectiveGroup(criteria);
    m_run.request.criteria = std::move(criteria);
    m_run.request.inputs = std::move(inputs);
    m_run.request.locale = locale;
    // Any value other than 1 falls back to 0 (parentheses). For example, a negFormat of 2 gives 0.
    m_run.request.negFormat = negFormat == 1 ? 1 : 0;
    // Reports that do not record the group index give the value formats Trades even when the run
    // itself is grouped.
    m_run.groupIndex = definition.recordsGroupIndex ? m_run.request.group : GroupBy::Trades;
}

ReportPipeline::~ReportPipeline() = default;

bool ReportPipeline::query(ReportProgress& progress)
{
    // A new computation is made for every query, and the old result is cleared, so re-running a
    // pipeline does not keep rows from the previous run.
    m_computation = m_definition.make();
    m_run.result = ReportResult();
    progress.setStage(1, QStringLiteral("Building Query..."), 100);
    m_run.request.description =
        describeCriteria(*m_run.request.db, m_run.request.criteria, m_run.request.locale);
    // The grouping caption is set after describeCriteria so it is not overwritten. standardHeader
    // reads it as summary_by.
    m_run.request.description.summary_by = groupCaption(m_run.request.group);
    progress.setPosition(50);
    progress.setStatus(QStringLiteral("Fetching Data..."));
    m_run.found = m_computation->query(m_run.request, progress);
    progress.setPosition(100);
    return m_run.found;
}

void ReportPipeline::compute(ReportProgress& progress)
{
    m_run.result = m_computation->compute(m_run.request, progress);
    // The computation is released after compute, so compute needs a query before each call.
    m_computation.reset(); // what it read is in the result now
}

const ReportRun& ReportPipeline::runAll(ReportProgress& progress)
{
    // Computed also when nothing matched: the datasets then exist with their fields and
    // no rows, so that the command line still writes a header.
    query(progress);
    compute(progress);
    return m_run;
}

ReportLayout ReportPipeline::layout(const ValueStyle& style, const QDateTime& when) const
{
    ReportLayout layout = m_definition.layout(m_run, style);
    // The printed line is set here, not by the definition's layout function, so every report gets
    // the same footer text.
    layout.printedOn = printedText(m_run.request.locale, when);
    return layout;
}

std::unique_ptr<BandRenderer> ReportPipeline::render(const ValueStyle& style, const QDateTime& when) const
{
    return std::make_unique<BandRenderer>(m_run.result, layout(style, when), style);
}

} // namespace olv::reporting

namespace olv::reporting {

ReportHeader standardHeader(const ReportRun& run, const QString& heading)
{
    const ReportDefinition& definition = *run.definition;
    const CriteriaDescription& d = run.request.description;
    ReportHeader header;
    header.title = definition.title;
    header.subtitle = d.crit_bus_org_desc;
    // Only a null heading picks the default. For a grouped run summarised by month, for example,
    // it reads "<month caption> Summary Time Period". An empty non-null heading is passed through
    // as empty.
    header.heading = heading.isNull() && definition.offersGrouping()
                         ? d.summary_by + QStringLiteral(" Summary Time Period")
                         : heading;
    if (definition.hasCriteria()) {
        // Assignment replaces the list with the seven trade-criteria lines. The date and grouping
        // lines below are appended after them.
        header.criteria = {
            {QStringLiteral("Profit Center:"), d.crit_profit_center},
            {QStringLiteral("Trade Type:"), d.crit_trade_type},
            {QStringLiteral("Symbol:"), d.crit_symbol},
            {QStringLiteral("Expiration Month:"), d.crit_symbol_mo},
            {QStringLiteral("Expiration Year:"), d.crit_symbol_yr},
            {QStringLiteral("Position:"), d.crit_position},
            {QStringLiteral("# Traded:"), d.crit_num_traded_desc},
        };
    }
    if (definition.hasPeriod()) {
        header.criteria.emplace_back(QStringLiteral("Trade Dates:"), d.crit_date_desc);
    }
    if (definition.offersGrouping()) {
        header.criteria.emplace_back(QStringLiteral("Summarized By:"), d.summary_by);
    }
    return header;
}

} // namespace olv::reporting
