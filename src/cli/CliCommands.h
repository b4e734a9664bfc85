#pragma once

#include "common/Errors.h"
#include "data/Database.h"
#include "data/WorkArea.h"

#include <QHash>
#include <QStringList>
#include <QTextStream>

namespace olv::reports {
class ReportCatalog;
}

namespace olv::cli {

/// Bad options: reported with the usage exit code.
class UsageError : public ValidationError
{
public:
    using ValidationError::ValidationError;
};

/// "--name value", "--name=value", "-o value" and bare flags, then positional words.
class Options
{
public:
    Options(QStringList arguments, const QStringList& flags = {});
    bool has(const QString& name) const { return m_values.contains(name); }
    QString value(const QString& name) const;
    QString required(const QString& name) const;
    const QStringList& positional() const { return m_positional; }
    /// UsageError naming the first option that is not among names.
    void allowOnly(const QStringList& names) const;

private:
    QStringList m_flags;
    QHash<QString, QString> m_values;
    QStringList m_positional;
};

/// The journal named by --db, opened with the password of its settings file, checked
/// to be one of ours and brought up to date when it has an older layout (a notice
/// naming the copy kept goes to err). Throws DatabaseOpenError.
data::Database openJournal(const Options& options, QTextStream* err = nullptr);
/// The work area of --work-area, which must be one of its four exact texts; UsageError otherwise.
data::WorkArea workAreaOption(const Options& options);
/// The single positional argument (the input file); UsageError when there is none or more.
QString singleFileArgument(const Options& options);

int commandCreate(const QStringList& arguments, QTextStream& out, QTextStream& err);
int commandImportSymbols(const QStringList& arguments, QTextStream& out, QTextStream& err);
int commandImportTrades(const QStringList& arguments, QTextStream& out, QTextStream& err);
int commandImportPlatform(const QStringList& arguments, QTextStream& out, QTextStream& err);
int commandExportTrades(const QStringList& arguments, QTextStream& out, QTextStream& err);
/// `report`: runs one report of the catalog, or lists them all (--list).
int commandReport(const QStringList& arguments, QTextStream& out, QTextStream& err,
                  const reports::ReportCatalog& catalog);

} // namespace olv::cli
