#pragma once

#include <QStringList>
#include <QTextStream>

namespace olv::reports {
class ReportCatalog;
}

namespace olv::cli {

/// Exit codes of olvestra-cli.
enum ExitCode : int
{
    ExitOk = 0,
    ExitFailure = 1, ///< the database or a file could not be read or written
    ExitUsage = 2,   ///< bad options or bad input; the message names what is wrong
};

/// Runs one command line (arguments without the program name) and returns its exit
/// code. Results go to out, messages to err; nothing ever waits for input.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err);
/// The same with the reports of `catalog` instead of the program's own.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const reports::ReportCatalog& catalog);

} // namespace olv::cli
