/*
 * Runs import-trades. With --db, --work-area and exactly one CSV file, importTradesCsv reads the
 * file into the chosen work area. One line on out then gives the trade count, plus the profit
 * centers created when there were any.
 */
#include "Cli.h"
#include "CliCommands.h"
#include "common/Csv.h"
#include "trades/TradeCsv.h"

namespace olv::cli {

int commandImportTrades(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const Options options(arguments);
    options.allowOnly({QStringLiteral("--db"), QStringLiteral("--work-area")});
    const data::WorkArea area = workAreaOption(options);
    const QString file = singleFileArgument(options);
    const data::Database db = openJournal(options, &err);
    CsvReader reader(file);
    const trades::TradeImportSummary summary = trades::importTradesCsv(db, area, reader);
    out << "imported " << summary.trades << " trades into " << data::workAreaText(area) << " from " << file;
    if (summary.profitCentersCreated > 0) {
        out << "; " << summary.profitCentersCreated << " profit centers created";
    }
    out << "\n";
    return ExitOk;
}

} // namespace olv::cli
