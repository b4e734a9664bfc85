/*
 * Parses the command line of olvestra-cli and dispatches it. runCli handles help and version
 * itself, looks up the command name in a table and hands the remaining arguments to that command.
 * The command's helpers (Options, openJournal, workAreaOption, singleFileArgument) report bad
 * input by throwing. runCli maps each exception that reaches it to a message on the error stream
 * and an exit code.
 */
#include "Cli.h"

#include "CliCommands.h"
#include "common/Csv.h"
#include "common/Errors.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "reports/ReportCatalog.h"

#include <QDir>

#include <functional>
#include <map>

namespace olv::cli {

namespace {

// The man page is made from this text at build time (help2man), so "Usage:", the
// indented command lines and the headings ending in ':' keep their shape.
const char* usageText = "Usage: olvestra-cli COMMAND [options]\n"
                        "\n"
                        "Commands:\n"
                        "  create --db PATH [--empty]\n"
                        "        writes a new journal, with the sample trades unless --empty\n"
                        "  import-symbols --db PATH FILE.csv\n"
                        "        adds or updates trade types and symbols\n"
                        "  import-trades --db PATH --work-area AREA FILE.csv\n"
                        "        adds the trades of FILE.csv to AREA: all of them or none\n"
                        "  export-trades --db PATH --work-area AREA [-o FILE]\n"
                        "        writes the active trades of AREA as CSV (standard output without -o)\n"
                        "  import-platform --db PATH --work-area AREA [--format PLATFORM] [--tz ZONE]\n"
                        "                  [--commission AMOUNT] [--capital AMOUNT] [--dry-run] FILE...\n"
                        "        pairs the fills of trading-platform downloads into trades and adds them\n"
                        "        to AREA, all files or none; PLATFORM is auto (the default),\n"
                        "        nt8-executions, nt8-trades, tradovate-orders, tradovate-positions,\n"
                        "        tradovate-performance, rithmic or projectx\n"
                        "  report NAME --db PATH --work-area AREA [criteria] [--format FORMAT] [-o FILE]\n"
                        "        runs a report; FORMAT is csv (the default), json, pdf, html, xlsx,\n"
                        "        png, jpeg, bmp or svg\n"
                        "  report --list\n"
                        "        lists every report with its name, title and options\n"
                        "\n"
                        "Report criteria:\n"
                        "  --group trades|day|week|month|year, --profit-center NAME, --trade-type CODE,\n"
                        "  --symbol CODE, --expire-month N, --expire-year YYYY, --position TEXT,\n"
                        "  --num-traded OPN (OP one of = < > <>), --from YYYY-MM-DD, --to YYYY-MM-DD,\n"
                        "  --locale en_US, --page N (one page of an image format), --dataset NAME\n"
                        "  (another output dataset); a report's own options: report --list\n"
                        "\n"
                        "Options:\n"
                        "  -h, --help     prints this text\n"
                        "  --version      prints the version\n";

} // namespace

// An argument is an option when it begins with "--" or is a dash and one character, such as -o;
// anything else, including a lone "-", is positional. For example, with flags {"--empty"}, "--db
// x.db --empty a.csv" gives --db=x.db, --empty with an empty value, and the positional a.csv.
Options::Options(QStringList arguments, const QStringList& flags) : m_flags(flags)
{
    while (!arguments.isEmpty()) {
        const QString arg = arguments.takeFirst();
        if (arg.startsWith(QLatin1String("--")) || (arg.startsWith(QLatin1Char('-')) && arg.size() == 2)) {
            QString name = arg;
            QString value;
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            // With "--name=value" the value comes from the same argument, even for a flag;
            // otherwise a name not in the flags takes the next argument as its value, whatever
            // that argument looks like.
            if (eq > 0) {
                name = arg.left(eq);
                value = arg.mid(eq + 1);
            } else if (!m_flags.contains(name)) {
                if (arguments.isEmpty()) {
                    // An option that needs a value cannot be the last argument.
                    throw UsageError(QStringLiteral("option %1 needs a value").arg(name));
                }
                value = arguments.takeFirst();
            }
            m_values.insert(name, value);
        } else {
            m_positional << arg;
        }
    }
}

QString Options::value(const QString& name) const
{
    return m_values.value(name);
}

QString Options::required(const QString& name) const
{
    // An option given with an empty value, such as "--db=" or a flag, counts as missing here.
    if (!m_values.contains(name) || m_values.value(name).isEmpty()) {
        throw UsageError(QStringLiteral("missing option %1").arg(name));
    }
    return m_values.value(name);
}

void Options::allowOnly(const QStringList& names) const
{
    // Only option names are checked; positional arguments are left to the command.
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!names.contains(it.key())) {
            throw UsageError(QStringLiteral("unknown option %1").arg(it.key()));
        }
    }
}

data::Database openJournal(const Options& options, QTextStream* err)
{
    // The settings file is found from the database path, and the database password is read from
    // it.
    const data::AppPaths paths = data::AppPaths::forDatabase(options.required(QStringLiteral("--db")));
    data::Database db(paths.database, data::AppSettings(paths.settings).databasePassword());
    const data::SchemaUpgrade upgrade = data::openSchema(db);
    // The note on the backup is written only when the schema was migrated and an error stream is
    // given; it goes to err, so it stays out of anything written to standard output.
    if (upgrade.migrated() && err) {
        *err << "olvestra-cli: " << QDir::toNativeSeparators(paths.database)
             << " was brought up to date for this version; the file as it was is kept as "
             << QDir::toNativeSeparators(upgrade.backupPath) << "\n";
    }
    return db;
}

data::WorkArea workAreaOption(const Options& options)
{
    const QString text = options.required(QStringLiteral("--work-area"));
    // The text must name a work area exactly as workAreaFromText accepts it; anything else is a
    // usage error that lists the choices.
    const std::optional<data::WorkArea> area = data::workAreaFromText(text);
    if (!area) {
        throw UsageError(QStringLiteral("unknown work area '%1'; use %2").arg(text, data::workAreaChoices()));
    }
    return *area;
}

QString singleFileArgument(const Options& options)
{
    // Exactly one positional argument is accepted; with more, the message names the second one,
    // e.g. "a.csv b.csv" reports 'b.csv'.
    if (options.positional().size() != 1) {
        throw UsageError(options.positional().isEmpty()
                             ? QStringLiteral("missing the file to read")
                             : QStringLiteral("unexpected argument '%1'").arg(options.positional().at(1)));
    }
    return options.positional().first();
}

int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    return runCli(arguments, out, err, reports::ReportCatalog::builtIn());
}

int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const reports::ReportCatalog& catalog)
{
    // The report command also needs the catalog, so it is wrapped to fit the signature shared by
    // the other commands.
    const auto report = [&catalog](const QStringList& args, QTextStream& o, QTextStream& e) {
        return commandReport(args, o, e, catalog);
    };
    const std::map<QString, std::function<int(const QStringList&, QTextStream&, QTextStream&)>> commands = {
        {QStringLiteral("create"), &commandCreate},
        {QStringLiteral("import-symbols"), &commandImportSymbols},
        {QStringLiteral("import-trades"), &commandImportTrades},
        {QStringLiteral("export-trades"), &commandExportTrades},
        {QStringLiteral("import-platform"), &commandImportPlatform},
        {QStringLiteral("report"), report},
    };
    // Help is recognised only as the first argument. With no arguments at all the usage goes to
    // the error stream with ExitUsage; when asked for, it goes to standard output with ExitOk.
    if (arguments.isEmpty() || arguments.first() == QLatin1String("--help") ||
        arguments.first() == QLatin1String("-h")) {
        (arguments.isEmpty() ? err : out) << usageText;
        return arguments.isEmpty() ? ExitUsage : ExitOk;
    }
    if (arguments.first() == QLatin1String("--version")) {
        out << "olvestra-cli " << OLVESTRA_VERSION << "\n";
        return ExitOk;
    }
    const auto command = commands.find(arguments.first());
    if (command == commands.end()) {
        // An unknown command is named in the message, followed by the full usage.
        err << "olvestra-cli: unknown command '" << arguments.first() << "'\n" << usageText;
        return ExitUsage;
    }
    try {
        // The command receives only the arguments after its name.
        return command->second(arguments.mid(1), out, err);
    } catch (const UsageError& error) {
        err << "olvestra-cli " << arguments.first() << ": " << error.message() << "\n";
        return ExitUsage;
    } catch (const data::DatabaseOpenError& error) {
        err << "olvestra-cli " << arguments.first() << ": " << error.what() << "\n";
        // A database that already exists counts as a usage error; any other failure to open gives
        // ExitFailure.
        return error.cause() == data::DatabaseOpenError::Cause::AlreadyExists ? ExitUsage : ExitFailure;
    } catch (const CsvError& error) {
        // Bad input: the message names the file, line and column to fix.
        err << "olvestra-cli " << arguments.first() << ": " << error.message() << "\n";
        return ExitUsage;
    } catch (const ValidationError& error) {
        err << "olvestra-cli " << arguments.first() << ": " << error.message() << "\n";
        return ExitUsage;
    } catch (const std::exception& error) {
        // Any other exception is a failure rather than a usage error; it is caught last, so the
        // specific kinds above are tried first.
        err << "olvestra-cli " << arguments.first() << ": " << error.what() << "\n";
        return ExitFailure;
    }
}

} // namespace olv::cli
