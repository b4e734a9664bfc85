/*
 * Runs the report command. With --list it prints every catalog report and its options. Otherwise
 * it finds the named report and allows only the options that report accepts. It checks the format,
 * dataset, locale and page, then turns criteria and report inputs into ids and values against the
 * opened journal. It runs the wizard checks through leaveAllPages and the report through
 * ReportPipeline. CSV, JSON and HTML can go to standard output; the other printed forms are
 * rendered with the journal's negative style and colour into the -o file.
 */
#include "Cli.h"
#include "CliCommands.h"
#include "common/ColorText.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "data/TradeStore.h"
#include "reporting/BandRenderer.h"
#include "reporting/ReportDefinition.h"
#include "reporting/ReportExport.h"
#include "reports/ReportCatalog.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace olv::cli {

namespace {

using namespace reporting;

// Printed on err when the run finds nothing and the report has no noDataMessage of its own.
const QString noTradesText =
    QStringLiteral("The report criteria that you have selected does not contain any trades.");

// allowedOptions accepts these only for reports with criteria, and the period options only for
// reports with a period. The output options are accepted for every report.
const QStringList criteriaOptions = {"--profit-center", "--trade-type", "--symbol",    "--expire-month",
                                     "--expire-year",   "--position",   "--num-traded"};
const QStringList periodOptions = {"--from", "--to"};
const QStringList outputOptions = {"--db",     "--work-area", "--format", "-o",
                                   "--locale", "--dataset",   "--page"};

// The value must be a whole number within low..high, both ends included. An unparsable value fails
// the same way, so "--expire-month 13" and "--expire-month x" both raise UsageError.
int intOption(const Options& options, const QString& name, int low, int high)
{
    bool ok = false;
    const int value = options.value(name).toInt(&ok);
    if (!ok || value < low || value > high) {
        throw UsageError(
            QStringLiteral("%1 must be a whole number from %2 to %3").arg(name).arg(low).arg(high));
    }
    return value;
}

QDate dateOption(const Options& options, const QString& name)
{
    // Only ISO form is accepted, and an impossible day such as the thirtieth of February makes an
    // invalid date, so it is refused too.
    const QDate date = QDate::fromString(options.value(name), Qt::ISODate);
    if (!date.isValid()) {
        throw UsageError(QStringLiteral("%1 must be a date written YYYY-MM-DD").arg(name));
    }
    return date;
}

// The id of the active reference row whose text column equals the option's value; the
// value is bound, so any text is only ever compared.
data::RowId lookupId(const data::Database& db, const char* sql, const QString& value, const QString& what)
{
    // Only ACTIVE rows match. When several rows share the text, the SQL picks the lowest id.
    data::Statement s(db, sql);
    s.bind(1, value);
    if (!s.step()) {
        throw UsageError(QStringLiteral("there is no active %1 '%2'").arg(what, value));
    }
    return s.getInt64(0);
}

// Sets only the criteria whose options were given; all others keep the ReportCriteria defaults.
// Names and codes become ids of active rows, or a UsageError.
ReportCriteria criteriaFromOptions(const data::Database& db, const Options& options, data::WorkArea area)
{
    ReportCriteria c;
    c.workArea = area;
    // --group is not among criteriaOptions; allowedOptions admits it only for reports that offer
    // grouping.
    if (options.has(QStringLiteral("--group"))) {
        const auto group = groupFromOption(options.value(QStringLiteral("--group")));
        if (!group) {
            throw UsageError(QStringLiteral("--group must be trades, day, week, month or year"));
        }
        c.group = *group;
    }
    if (options.has(QStringLiteral("--profit-center"))) {
        c.profit_center_id =
            lookupId(db,
                     "SELECT profit_center_id FROM profit_center WHERE name = ? AND status = 'ACTIVE' "
                     "ORDER BY profit_center_id LIMIT 1",
                     options.value(QStringLiteral("--profit-center")), QStringLiteral("profit center"));
    }
    if (options.has(QStringLiteral("--trade-type"))) {
        c.trade_type_id =
            lookupId(db,
                     "SELECT trade_type_id FROM trade_type WHERE type_code = ? AND status = 'ACTIVE' "
                     "ORDER BY trade_type_id LIMIT 1",
                     options.value(QStringLiteral("--trade-type")), QStringLiteral("trade type"));
    }
    if (options.has(QStringLiteral("--symbol"))) {
        c.symbol_id = lookupId(db,
                               "SELECT symbol_id FROM symbol WHERE symbol_code = ? AND status = 'ACTIVE' "
                               "ORDER BY symbol_id LIMIT 1",
                               options.value(QStringLiteral("--symbol")), QStringLiteral("symbol"));
    }
    if (options.has(QStringLiteral("--expire-month"))) {
        c.expire_month = intOption(options, QStringLiteral("--expire-month"), 1, 12);
    }
    if (options.has(QStringLiteral("--expire-year"))) {
        c.expire_year = intOption(options, QStringLiteral("--expire-year"), 0, 9999);
    }
    if (options.has(QStringLiteral("--position"))) {
        c.position = options.value(QStringLiteral("--position"));
    }
    if (options.has(QStringLiteral("--num-traded"))) {
        const QString text = options.value(QStringLiteral("--num-traded"));
        // "<>" takes two characters and any other operator one, so "<>3" splits into "<>" and 3,
        // and ">5" into ">" and 5. A bare "5" leaves no number after the operator, so toInt fails
        // and the option is refused.
        const qsizetype opLength = text.startsWith(QLatin1String("<>")) ? 2 : 1;
        const auto compare = data::countComparisonFromText(text.left(opLength));
        bool ok = false;
        const int number = text.mid(opLength).toInt(&ok);
        if (!compare || !ok) {
            throw UsageError(QStringLiteral("--num-traded must be =N, <N, >N or <>N"));
        }
        // A well-formed count below one, such as "=0", is refused with its own message.
        if (number < 1) {
            throw UsageError(
                QStringLiteral("Number Traded must be greater than zero if # Traded is checked!"));
        }
        c.num_traded = ReportCriteria::NumTraded{*compare, number};
    }
    if (options.has(QStringLiteral("--from"))) {
        c.start = dateOption(options, QStringLiteral("--from"));
    }
    if (options.has(QStringLiteral("--to"))) {
        c.stop = dateOption(options, QStringLiteral("--to"));
    }
    return c;
}

// CSV and JSON go to the -o file or to standard output.
void writeData(const Options& options, QTextStream& out, const std::function<void(QIODevice&)>& write)
{
    // The -o file is written through QSaveFile and appears only on a successful commit. A failed
    // open or commit raises ExportError with the file name and the device's error.
    if (options.has(QStringLiteral("-o"))) {
        QSaveFile file(options.value(QStringLiteral("-o")));
        if (!file.open(QIODevice::WriteOnly)) {
            throw ExportError("cannot write " + file.fileName().toStdString() + ": " +
                              file.errorString().toStdString());
        }
        write(file);
        if (!file.commit()) {
            throw ExportError("cannot write " + file.fileName().toStdString() + ": " +
                              file.errorString().toStdString());
        }
        return;
    }
    if (QIODevice* device = out.device()) {
        // Text already queued on out is flushed first, so it comes before the bytes written
        // straight to the device.
        out.flush();
        write(*device);
        return;
    }
    // A stream with no device, such as one over a QString, gets the bytes gathered in a buffer and
    // appended as UTF-8 text.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    out << QString::fromUtf8(buffer.data());
}

// The report's own inputs from their options, with the values a fresh wizard page
// starts with for those not given; trade types and symbols are named by their codes.
ReportInputs inputsFromOptions(const data::Database& db, const ReportDefinition& report,
                               const Options& options)
{
    // An input without an option, or whose option was not given, takes its initial value. A date
    // with no initial value takes today. Any other input is left unset.
    ReportInputs inputs;
    for (const ReportInput* input : report.inputs()) {
        if (input->option.isEmpty() || !options.has(input->option)) {
            if (!std::holds_alternative<std::monostate>(input->initial)) {
                inputs.set(input->field, input->initial);
            } else if (input->kind == InputKind::Date) {
                inputs.set(input->field, QDate::currentDate());
            }
            continue;
        }
        const QString text = options.value(input->option);
        // Trade type and symbol codes become ids through the same active-row lookups the criteria
        // use. Other kinds go through parseInputText, and commandReport turns a ReportInputError
        // from it into UsageError.
        if (input->kind == InputKind::TradeType) {
            inputs.set(
                input->field,
                lookupId(db,
                         "SELECT trade_type_id FROM trade_type WHERE type_code = ? AND status = 'ACTIVE' "
                         "ORDER BY trade_type_id LIMIT 1",
                         text, QStringLiteral("trade type")));
        } else if (input->kind == InputKind::Symbol) {
            inputs.set(input->field,
                       lookupId(db,
                                "SELECT symbol_id FROM symbol WHERE symbol_code = ? AND status = 'ACTIVE' "
                                "ORDER BY symbol_id LIMIT 1",
                                text, QStringLiteral("symbol")));
        } else {
            inputs.set(input->field, parseInputText(*input, text));
        }
    }
    return inputs;
}

QStringList allowedOptions(const ReportDefinition& report)
{
    // The output options are always allowed. Each report adds the criteria, period, --group and
    // input options it supports.
    QStringList names = outputOptions;
    if (report.hasCriteria()) {
        names << criteriaOptions;
    }
    if (report.hasPeriod()) {
        names << periodOptions;
    }
    if (report.offersGrouping()) {
        names << QStringLiteral("--group");
    }
    for (const ReportInput* input : report.inputs()) {
        if (!input->option.isEmpty()) {
            names << input->option;
        }
    }
    return names;
}

QString valueHint(const ReportInput& input)
{
    switch (input.kind) {
    case InputKind::Text:
    case InputKind::Memo:
        return QStringLiteral("TEXT");
    case InputKind::Date:
        return QStringLiteral("YYYY-MM-DD");
    case InputKind::Amount:
        return QStringLiteral("AMOUNT");
    case InputKind::Number:
        return QStringLiteral("N");
    case InputKind::Integer:
        return QStringLiteral("N");
    // Choices are numbered from one, so an input with three choices shows "1|2|3".
    case InputKind::Choice: {
        QStringList numbers;
        for (int i = 1; i <= input.choices.size(); ++i) {
            numbers << QString::number(i);
        }
        return numbers.join(QLatin1Char('|'));
    }
    case InputKind::TradeType:
    case InputKind::Symbol:
        return QStringLiteral("CODE");
    }
    // Reached only by a kind missing from the switch above.
    return {};
}

// Every report with its options, as `report --list` prints it.
void listReports(const reports::ReportCatalog& catalog, QTextStream& out)
{
    for (const ReportDefinition& report : catalog.reports()) {
        out << report.name << "\t" << report.title;
        // A report that is not available yet is listed with a note and without its options.
        if (!report.available()) {
            out << "\t(not available yet)\n";
            continue;
        }
        out << "\n";
        if (report.hasCriteria()) {
            out << "    criteria: --profit-center NAME --trade-type CODE --symbol CODE --expire-month 1..12 "
                   "--expire-year YYYY --position TEXT --num-traded OPN\n";
        }
        if (report.hasPeriod()) {
            out << "    trade dates: --from YYYY-MM-DD --to YYYY-MM-DD\n";
        }
        if (report.offersGrouping()) {
            out << "    grouping: --group trades|day|week|month|year\n";
        }
        for (const ReportInput* input : report.inputs()) {
            if (input->option.isEmpty()) {
                continue;
            }
            out << "    " << input->option << ' ' << valueHint(*input) << "\t" << input->label;
            if (input->kind == InputKind::Choice) {
                QStringList choices;
                for (int i = 0; i < input->choices.size(); ++i) {
                    choices << QStringLiteral("%1 = %2").arg(i + 1).arg(input->choices.at(i));
                }
                out << " (" << choices.join(QStringLiteral(", ")) << ")";
            }
            out << (input->required ? " (required)" : "") << "\n";
        }
        out << "    datasets: " << report.datasets.join(QStringLiteral(", ")) << "\n";
    }
}

} // namespace

int commandReport(const QStringList& arguments, QTextStream& out, QTextStream& err,
                  const reports::ReportCatalog& catalog)
{
    // When --list is given, no other option and no report name is accepted.
    const Options options(arguments, {QStringLiteral("--list")});
    if (options.has(QStringLiteral("--list"))) {
        options.allowOnly({QStringLiteral("--list")});
        if (!options.positional().isEmpty()) {
            throw UsageError(QStringLiteral("--list takes no report name"));
        }
        listReports(catalog, out);
        return ExitOk;
    }
    // The name is checked before allowOnly, because the allowed options depend on the report
    // found.
    if (options.positional().isEmpty()) {
        throw UsageError(QStringLiteral("missing the report name; one of: %1")
                             .arg(catalog.names().join(QStringLiteral(", "))));
    }
    const QString name = options.positional().first();
    const ReportDefinition* report = catalog.find(name);
    if (!report) {
        throw UsageError(QStringLiteral("unknown report '%1'; known reports: %2")
                             .arg(name, catalog.names().join(QStringLiteral(", "))));
    }
    if (!report->available()) {
        throw UsageError(QStringLiteral("report %1 is not available yet").arg(name));
    }
    if (options.positional().size() > 1) {
        throw UsageError(QStringLiteral("unexpected argument '%1'").arg(options.positional().at(1)));
    }
    options.allowOnly(allowedOptions(*report));
    // The format is lower-cased, so "PDF" is accepted; without --format the data goes out as CSV.
    const QString format = options.has(QStringLiteral("--format"))
                               ? options.value(QStringLiteral("--format")).toLower()
                               : QStringLiteral("csv");
    static const QStringList formats = {"csv", "json", "pdf", "html", "xlsx", "png", "jpeg", "bmp", "svg"};
    if (!formats.contains(format)) {
        throw UsageError(
            QStringLiteral("--format must be one of %1").arg(formats.join(QStringLiteral(", "))));
    }
    const bool printed = format != QLatin1String("csv") && format != QLatin1String("json");
    // HTML, CSV and JSON can go to standard output; PDF, XLSX, SVG and the image formats need -o.
    if (printed && format != QLatin1String("html") && !options.has(QStringLiteral("-o"))) {
        throw UsageError(QStringLiteral("--format %1 needs an output file (-o FILE)").arg(format));
    }
    const QString datasetName =
        options.has(QStringLiteral("--dataset")) ? options.value(QStringLiteral("--dataset")) : QString();
    // An empty dataset name selects the report's main dataset.
    if (!datasetName.isEmpty() && !report->datasets.contains(datasetName)) {
        throw UsageError(QStringLiteral("report %1 has no dataset '%2'; it has %3")
                             .arg(name, datasetName, report->datasets.join(QStringLiteral(", "))));
    }
    // Without --locale the default QLocale is used.
    const QLocale locale = options.has(QStringLiteral("--locale"))
                               ? QLocale(options.value(QStringLiteral("--locale")))
                               : QLocale();
    PageRange pages;
    if (options.has(QStringLiteral("--page"))) {
        // --page is counted from one and stored from zero as a single-page range, so "--page 3"
        // gives first and last 2.
        pages.first = pages.last = intOption(options, QStringLiteral("--page"), 1, 1 << 30) - 1;
    }

    // Called without an err stream.
    const data::Database db = openJournal(options);
    const data::WorkArea area = workAreaOption(options);
    const ReportCriteria criteria = criteriaFromOptions(db, options, area);
    ReportProgress progress; // the command line shows no progress and never cancels
    ReportInputs inputs;
    // Errors in the inputs or in the page checks become UsageError, so they exit with the usage
    // code.
    try {
        inputs = inputsFromOptions(db, *report, options);
        // The checks and figures of the wizard's pages, page by page, as the desktop
        // makes them when the user leaves each page.
        leaveAllPages(*report, inputs, criteria, db, progress, locale);
    } catch (const ReportInputError& error) {
        throw UsageError(error.message());
    }
    // The negative style of the settings beside the journal, as the desktop has it: a few
    // reports write it into their texts, and the printed forms use it.
    const int negFormat =
        data::AppSettings(data::AppPaths::forDatabase(options.value(QStringLiteral("--db"))).settings)
            .readInt(QStringLiteral("SETTINGS"), QStringLiteral("NEGFORMAT"), 0);
    ReportPipeline pipeline(*report, db, criteria, std::move(inputs), locale, negFormat);
    const ReportRun& run = pipeline.runAll(progress);
    // Finding no data only prints the message on err; the chosen output is still written and the
    // command returns ExitOk.
    if (!run.found) {
        err << (report->noDataMessage.isEmpty() ? noTradesText : report->noDataMessage) << "\n";
    }

    // find may return null for a named dataset, which is rechecked here after the run.
    const ReportDataSet* data = datasetName.isEmpty() ? &run.result.main() : run.result.find(datasetName);
    if (!data) {
        throw UsageError(QStringLiteral("report %1 has no dataset '%2'").arg(name, datasetName));
    }
    if (format == QLatin1String("csv")) {
        writeData(options, out, [&](QIODevice& device) { exportCsv(*data, device); });
        return ExitOk;
    }
    if (format == QLatin1String("json")) {
        writeData(options, out, [&](QIODevice& device) { exportJson(*data, device); });
        return ExitOk;
    }

    // Printed forms take the user's choices as the desktop does: the negative style, and
    // the colour of unfavourable values from the preference row (red without one).
    QColor negColor;
    const std::vector<data::PreferenceRow> preferences = data::loadPreferences(db);
    // Only the first preference row is used. Colour text that colorFromText cannot read leaves
    // negColor as a default QColor.
    if (!preferences.empty() && preferences.front().neg_stat_color) {
        negColor = colorFromText(*preferences.front().neg_stat_color).value_or(QColor());
    }
    const ValueStyle style = ValueStyle::of(negFormat, negColor, locale);
    // The current time is passed to the renderer with the style.
    const std::unique_ptr<BandRenderer> renderer = pipeline.render(style, QDateTime::currentDateTime());
    const QString file = options.value(QStringLiteral("-o"));
    if (format == QLatin1String("pdf")) {
        exportPdf(*renderer, file, pages);
    } else if (format == QLatin1String("html")) {
        writeData(options, out, [&](QIODevice& device) { exportHtml(*renderer, device); });
    } else if (format == QLatin1String("xlsx")) {
        exportXlsx(*renderer, file);
    } else if (format == QLatin1String("svg")) {
        exportSvg(*renderer, file, pages);
    } else {
        // The remaining formats, png, jpeg and bmp, pass their upper-cased name as the image
        // format, such as "PNG".
        exportImages(*renderer, file, format.toUpper().toLatin1().constData(), pages);
    }
    return ExitOk;
}

} // namespace olv::cli
