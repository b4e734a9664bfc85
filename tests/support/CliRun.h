#pragma once

// Runs one olvestra-cli command line in process and keeps what it printed.

#include "cli/Cli.h"
#include "reports/ReportCatalog.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace olv::test {

struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList& arguments)
{
    CliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = cli::runCli(arguments, out, err);
    return result;
}

/// The same with the reports of `catalog`.
inline CliRun runCliWith(const QStringList& arguments, const reports::ReportCatalog& catalog)
{
    CliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = cli::runCli(arguments, out, err, catalog);
    return result;
}

} // namespace olv::test
