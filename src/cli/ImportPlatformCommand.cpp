/*
 * Runs import-platform. It checks each option into PlatformImportOptions, hands every positional
 * file to importPlatformFiles with a progress line on err, then reports. Notices always go to err.
 * When any error was logged, the errors, a hint for roots that import-symbols could add, and
 * "nothing was imported" go to err, and the command returns the usage exit code. Otherwise out
 * gets one line per file, the pairing and P/L totals, and either a dry-run notice or the count
 * imported into the work area.
 */
#include "Cli.h"
#include "CliCommands.h"
#include "ProgressLine.h"
#include "trades/ContractList.h"
#include "trades/TradeRules.h"
#include "trades/platform/PlatformImport.h"

namespace olv::cli {

namespace {

using namespace trades::platform;

// An absent option gives nullopt. A given one must parse as a Currency and not be negative, so
// "--commission 0" passes while "-1" or "abc" raise UsageError naming the option.
std::optional<Currency> amountOption(const Options& options, const QString& name)
{
    if (!options.has(name)) {
        return std::nullopt;
    }
    const QString text = options.required(name);
    const std::optional<Currency> value = Currency::parse(text);
    if (!value || value->isNegative()) {
        throw UsageError(
            QStringLiteral("%1 takes an amount of zero or more such as 4.50, not '%2'").arg(name, text));
    }
    return value;
}

QString money(Currency amount)
{
    // Every amount in the summary is shown with two decimals through Currency::toFixed.
    return amount.toFixed(2);
}

// Joins names with commas and shows an empty name as "(none)", so the names A and an empty one
// print as "A, (none)".
QString listed(const QStringList& names)
{
    QStringList shown;
    for (const QString& name : names) {
        shown << (name.isEmpty() ? QStringLiteral("(none)") : name);
    }
    return shown.join(QLatin1String(", "));
}

} // namespace

int commandImportPlatform(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QString dryRunFlag = QStringLiteral("--dry-run");
    const Options options(arguments, {dryRunFlag});
    options.allowOnly({QStringLiteral("--db"), QStringLiteral("--work-area"), QStringLiteral("--format"),
                       QStringLiteral("--tz"), QStringLiteral("--commission"), QStringLiteral("--capital"),
                       dryRunFlag});
    PlatformImportOptions chosen;
    chosen.area = workAreaOption(options);

    // Stays empty when --format is absent or "auto"; each file then carries no format of its own.
    std::optional<PlatformFormat> format;
    if (options.has(QStringLiteral("--format"))) {
        const QString name = options.required(QStringLiteral("--format"));
        if (name != QLatin1String("auto")) {
            format = formatFromName(name);
            if (!format) {
                throw UsageError(QStringLiteral("unknown format '%1'; use auto, %2")
                                     .arg(name, formatNames().join(QLatin1String(", "))));
            }
        }
    }
    if (options.has(QStringLiteral("--tz"))) {
        const QString zone = options.required(QStringLiteral("--tz"));
        const std::optional<QTimeZone> known = zoneFromText(zone);
        if (!known) {
            throw UsageError(
                QStringLiteral("unknown time zone '%1'; give a name such as America/New_York, UTC or "
                               "UTC-05:00")
                    .arg(zone));
        }
        // fileZone is set only when --tz is given and zoneFromText recognises it; otherwise
        // PlatformImportOptions keeps its own default.
        chosen.fileZone = *known;
    }
    chosen.commission = amountOption(options, QStringLiteral("--commission"));
    chosen.capital = amountOption(options, QStringLiteral("--capital"));
    if (chosen.capital) {
        // A ValidationError from ValidateCapital is rethrown as UsageError prefixed with
        // --capital, so a rejected capital exits with the usage code and names the option.
        try {
            trades::ValidateCapital(chosen.capital);
        } catch (const ValidationError& error) {
            throw UsageError(QStringLiteral("--capital: ") + error.message());
        }
    }
    if (options.positional().isEmpty()) {
        throw UsageError(QStringLiteral("missing the files to read"));
    }
    std::vector<ImportFile> files;
    for (const QString& path : options.positional()) {
        // The path is passed twice, and every file gets the same format choice (nullopt for auto).
        files.push_back({path, path, format});
    }
    const bool dryRun = options.has(dryRunFlag);

    // The journal is opened only after every option and the file list have been checked, so a
    // usage error stops the command before the database is touched.
    const data::Database db = openJournal(options, &err);
    ProblemLog problems;
    PlatformImportSummary summary;
    {
        // The inner block destroys the ProgressLine, which clears any drawn line, before problems
        // or results are printed. The callback returns true on every call.
        ProgressLine progress(err, QStringLiteral("importing"));
        summary = importPlatformFiles(db, files, chosen, dryRun, problems,
                                      [&](std::int64_t done, std::int64_t total) {
                                          progress.update(done, total);
                                          return true;
                                      });
    }

    const QString prefix = QStringLiteral("olvestra-cli import-platform: ");
    // Notices are printed whether or not errors follow.
    for (const ImportProblem& problem : problems.problems()) {
        if (problem.severity == Severity::Notice) {
            err << prefix << "note: " << problem.text() << "\n";
        }
    }
    // With any logged error the command prints those errors, any stop notice and the
    // import-symbols hint, then returns ExitUsage without printing the summary on out.
    if (problems.errorCount() > 0) {
        for (const ImportProblem& problem : problems.problems()) {
            if (problem.severity == Severity::Error) {
                err << prefix << problem.text() << "\n";
            }
        }
        if (problems.tooManyErrors()) {
            err << prefix << "stopped after " << ProblemLog::maxErrors << " errors\n";
        }
        QStringList creatable;
        // Only unknown roots that findReferenceContract finds are suggested for import-symbols;
        // the others get no hint.
        for (const QString& root : summary.unknownRoots) {
            if (trades::findReferenceContract(root)) {
                creatable << root;
            }
        }
        if (!creatable.isEmpty()) {
            err << prefix << "import-symbols adds " << creatable.join(QLatin1String(", "))
                << " from the reference contract list (contracts.csv)\n";
        }
        err << prefix << "nothing was imported\n";
        return ExitUsage;
    }

    for (const PlatformImportSummary::File& file : summary.files) {
        // A file whose format was not found shows "?". Fills are counted only for formats whose
        // info marks them as executions.
        out << file.name << ": " << (file.format ? formatTitle(*file.format) : QStringLiteral("?"));
        if (file.format && formatInfo(*file.format).executions) {
            out << ", " << file.fills << " fills";
        }
        out << ", " << file.trades << " trades\n";
    }
    out << "paired " << summary.paired << " trades in " << summary.accounts.size() << " accounts ("
        << listed(summary.accounts) << ") on " << summary.symbols.size() << " symbols ("
        << listed(summary.symbols) << ")";
    // Duplicates are mentioned only when some paired trades were already in the journal.
    if (summary.duplicates > 0) {
        out << "; " << summary.duplicates << " already in the journal";
    }
    out << "\n";
    out << summary.added << " new trades: gross P/L " << money(summary.gross) << ", commission "
        << money(summary.commission) << ", net P/L " << money(summary.net()) << "\n";
    // A dry run prints the same counts and totals, but its last line says nothing was written
    // instead of the imported count.
    if (dryRun) {
        out << "dry run: nothing was written\n";
    } else {
        out << "imported " << summary.added << " trades into " << data::workAreaText(chosen.area);
        if (summary.profitCentersCreated > 0) {
            out << "; " << summary.profitCentersCreated << " profit centers created";
        }
        out << "\n";
    }
    return ExitOk;
}

} // namespace olv::cli
