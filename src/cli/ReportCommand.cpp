#include "Cli.h"
#include "CliCommands.h"
#include "common/ColorText.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "data/TradeStore.h"
#include "reporting/BandRenderer.h"
#include "reporting/ReportExport.h"
#include "reports/ReportCatalog.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace olv::cli {

namespace {

using namespace reporting;

const QString noTradesText =
    QStringLiteral("The report criteria that you have selected does not contain any trades.");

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
    data::Statement s(db, sql);
    s.bind(1, value);
    if (!s.step()) {
        throw UsageError(QStringLiteral("there is no active %1 '%2'").arg(what, value));
    }
    return s.getInt64(0);
}

ReportCriteria criteriaFromOptions(const data::Database& db, const Options& options, data::WorkArea area)
{
    ReportCriteria c;
    c.workArea = area;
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
        const qsizetype opLength = text.startsWith(QLatin1String("<>")) ? 2 : 1;
        const auto compare = data::countComparisonFromText(text.left(opLength));
        bool ok = false;
        const int number = text.mid(opLength).toInt(&ok);
        if (!compare || !ok) {
            throw UsageError(QStringLiteral("--num-traded must be =N, <N, >N or <>N"));
        }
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
        out.flush();
        write(*device);
        return;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    out << QString::fromUtf8(buffer.data());
}

} // namespace

int commandReport(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const Options options(arguments);
    if (options.positional().isEmpty()) {
        throw UsageError(
            QStringLiteral("missing the report name; one of: %1").arg(reports::reportNames().join(", ")));
    }
    const QString name = options.positional().first();
    const reports::ReportEntry* entry = reports::findReport(name);
    if (!entry) {
        throw UsageError(QStringLiteral("unknown report '%1'; known reports: %2")
                             .arg(name, reports::reportNames().join(QStringLiteral(", "))));
    }
    if (!entry->available()) {
        throw UsageError(QStringLiteral("report %1 is not available yet").arg(name));
    }
    if (options.positional().size() > 1) {
        throw UsageError(QStringLiteral("unexpected argument '%1'").arg(options.positional().at(1)));
    }
    options.allowOnly({"--db", "--work-area", "--group", "--profit-center", "--trade-type", "--symbol",
                       "--expire-month", "--expire-year", "--position", "--num-traded", "--from", "--to",
                       "--format", "-o", "--locale", "--dataset", "--page"});
    const QString format = options.has(QStringLiteral("--format"))
                               ? options.value(QStringLiteral("--format")).toLower()
                               : QStringLiteral("csv");
    static const QStringList formats = {"csv", "json", "pdf", "html", "xlsx", "png", "jpeg", "bmp", "svg"};
    if (!formats.contains(format)) {
        throw UsageError(
            QStringLiteral("--format must be one of %1").arg(formats.join(QStringLiteral(", "))));
    }
    const bool printed = format != QLatin1String("csv") && format != QLatin1String("json");
    if (printed && format != QLatin1String("html") && !options.has(QStringLiteral("-o"))) {
        throw UsageError(QStringLiteral("--format %1 needs an output file (-o FILE)").arg(format));
    }
    const QLocale locale = options.has(QStringLiteral("--locale"))
                               ? QLocale(options.value(QStringLiteral("--locale")))
                               : QLocale();
    PageRange pages;
    if (options.has(QStringLiteral("--page"))) {
        pages.first = pages.last = intOption(options, QStringLiteral("--page"), 1, 1 << 30) - 1;
    }

    const data::Database db = openJournal(options);
    const data::WorkArea area = workAreaOption(options);
    const ReportCriteria criteria = criteriaFromOptions(db, options, area);
    const std::unique_ptr<ReportComputation> computation = entry->make();
    ReportProgress progress; // the command line shows no progress and never cancels
    const CriteriaDescription description = describeCriteria(db, criteria, locale);
    const ReportTrades trades = queryReportTrades(db, criteria, computation->definition().tradeColumns);
    const ReportResult result = computation->compute(trades, criteria, description, progress, locale);
    if (trades.rows.empty()) {
        err << noTradesText << "\n";
    }

    const ReportDataSet* data = &result.main();
    if (options.has(QStringLiteral("--dataset"))) {
        data = result.find(options.value(QStringLiteral("--dataset")));
        if (!data) {
            throw UsageError(
                QStringLiteral("report %1 has no dataset '%2'").arg(name, options.value("--dataset")));
        }
    }
    if (format == QLatin1String("csv")) {
        writeData(options, out, [&](QIODevice& device) { exportCsv(*data, device); });
        return ExitOk;
    }
    if (format == QLatin1String("json")) {
        writeData(options, out, [&](QIODevice& device) { exportJson(*data, device); });
        return ExitOk;
    }

    // Printed forms take the user's choices as the desktop does: the negative style from
    // the settings beside the journal, the colour of unfavourable values from the
    // preference row (red without one).
    ValueStyle style;
    style.locale = locale;
    style.negFormat =
        data::AppSettings(data::AppPaths::forDatabase(options.value(QStringLiteral("--db"))).settings)
                    .readInt(QStringLiteral("SETTINGS"), QStringLiteral("NEGFORMAT"), 0) == 1
            ? 1
            : 0;
    const std::vector<data::PreferenceRow> preferences = data::loadPreferences(db);
    if (!preferences.empty() && preferences.front().neg_stat_color) {
        if (const auto color = colorFromText(*preferences.front().neg_stat_color)) {
            style.negColor = *color;
        }
    }
    const QString printedOn =
        QStringLiteral("Printed ") + locale.toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const BandRenderer renderer(
        *data, entry->layout(*data, description, computation->effectiveGroup(criteria), style, printedOn),
        style);
    const QString file = options.value(QStringLiteral("-o"));
    if (format == QLatin1String("pdf")) {
        exportPdf(renderer, file, pages);
    } else if (format == QLatin1String("html")) {
        writeData(options, out, [&](QIODevice& device) { exportHtml(renderer, device); });
    } else if (format == QLatin1String("xlsx")) {
        exportXlsx(renderer, file);
    } else if (format == QLatin1String("svg")) {
        exportSvg(renderer, file, pages);
    } else {
        exportImages(renderer, file, format.toUpper().toLatin1().constData(), pages);
    }
    return ExitOk;
}

} // namespace olv::cli
