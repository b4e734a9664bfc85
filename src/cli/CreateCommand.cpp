/*
 * Handles the create command, which takes only --db and the --empty flag. It finds the settings
 * file beside the named journal and creates the journal with that file's password. The journal
 * holds the sample data unless --empty is given, and the native path is then printed on out.
 */
#include "Cli.h"
#include "CliCommands.h"
#include "data/AppSettings.h"
#include "trades/DeliveredDatabase.h"

#include <QDir>

namespace olv::cli {

int commandCreate(const QStringList& arguments, QTextStream& out, QTextStream&)
{
    const Options options(arguments, {QStringLiteral("--empty")});
    options.allowOnly({QStringLiteral("--db"), QStringLiteral("--empty")});
    // Create takes no input file, so any positional word is refused before anything is written.
    if (!options.positional().isEmpty()) {
        throw UsageError(QStringLiteral("unexpected argument '%1'").arg(options.positional().first()));
    }
    const data::AppPaths paths = data::AppPaths::forDatabase(options.required(QStringLiteral("--db")));
    const data::AppSettings settings(paths.settings);
    const bool empty = options.has(QStringLiteral("--empty"));
    trades::createDeliveredDatabase(paths.database, settings.databasePassword(), empty);
    out << "created " << QDir::toNativeSeparators(paths.database)
        << (empty ? " (empty)" : " with the sample journal") << "\n";
    return ExitOk;
}

} // namespace olv::cli
