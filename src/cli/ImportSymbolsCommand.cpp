/*
 * Runs import-symbols. It takes --db and exactly one CSV file, imports the rows through
 * importSymbolsCsv and prints the added, updated, created and widened counts on out. Symbols whose
 * tick had to be rounded are named in a warning on err. The command returns ExitOk once the import
 * returns.
 */
#include "Cli.h"
#include "CliCommands.h"
#include "common/Csv.h"
#include "trades/SymbolCsv.h"

namespace olv::cli {

int commandImportSymbols(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const Options options(arguments);
    options.allowOnly({QStringLiteral("--db")});
    const QString file = singleFileArgument(options);
    const data::Database db = openJournal(options, &err);
    CsvReader reader(file);
    const trades::SymbolImportSummary summary = trades::importSymbolsCsv(db, reader);
    out << "imported symbols from " << file << ": " << summary.symbolsAdded << " added, "
        << summary.symbolsUpdated << " updated; " << summary.tradeTypesCreated << " trade types created, "
        << summary.tradeTypesWidened << " offered in more work areas";
    // The clause on known symbols appears only when some rows matched symbols the journal already
    // holds.
    if (summary.symbolsKnown > 0) {
        out << "; " << summary.symbolsKnown << " the journal has already, left as they are";
    }
    out << "\n";
    // The warning is printed only when some tick had more than four decimals.
    if (!summary.ticksRounded.isEmpty()) {
        err << "olvestra-cli import-symbols: the tick of " << summary.ticksRounded.join(QLatin1String(", "))
            << " has more than four decimals; their slippage is one tick rounded to four decimals, to be set "
               "in Symbols\n";
    }
    return ExitOk;
}

} // namespace olv::cli
