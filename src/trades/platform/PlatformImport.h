#pragma once

#include "PlatformFigures.h"
#include "PlatformPairing.h"
#include "data/Database.h"
#include "data/Rows.h"

#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace olv::trades::platform {

/// A file to import, and how messages name it.
struct ImportFile
{
    QString path;
    QString name;                         ///< as the user gave it; the path when empty
    std::optional<PlatformFormat> format; ///< nullopt: recognised from its header
};

/// What the trader chose for an import.
struct PlatformImportOptions
{
    data::WorkArea area = data::WorkArea::Actual;
    /// The zone of times a file writes without one (NinjaTrader, Tradovate): the
    /// exporting computer's.
    QTimeZone fileZone = QTimeZone::systemTimeZone();
    /// The journal keeps wall time of this zone, the trader's.
    QTimeZone journalZone = QTimeZone::systemTimeZone();
    /// Round-turn commission per contract for trades whose file states none; per root
    /// first (symbol codes compared as MatchKey does), then for all. Without either the
    /// preference's round-turn commission applies when it is greater than zero.
    std::map<QString, Currency> symbolCommission;
    std::optional<Currency> commission;
    /// The trader's capital, for each trade's share of capital.
    std::optional<Currency> capital;
    /// Roots to add from the reference contract list before the trades, as symbols
    /// offered in every work area.
    QStringList createSymbols;
};

/// One round turn as the import sees it: what it adds, or why it does not.
struct ImportedTrade
{
    enum class Status
    {
        New,       ///< added (or, before the import is confirmed, to be added)
        Duplicate, ///< the journal has it from an earlier import
        Error,     ///< cannot be added; `problem` says why
    };

    Status status = Status::New;
    QString problem;
    QString file;
    std::int64_t firstLine = 0;
    std::int64_t lastLine = 0;
    PlatformFormat format = PlatformFormat::Nt8Executions;
    QString account;
    QString contract; ///< as the file writes it
    QString root;
    data::TradeRow row; ///< date, position, contracts, prices and figures, once computed
    Currency gross;     ///< the result before commission
};

/// What an import read and did.
struct PlatformImportSummary
{
    struct File
    {
        QString name;
        std::optional<PlatformFormat> format;
        std::int64_t fills = 0;
        std::int64_t trades = 0;
    };
    std::vector<File> files;
    std::int64_t paired = 0;     ///< round turns read
    std::int64_t added = 0;      ///< new ones (added, or to be added)
    std::int64_t duplicates = 0; ///< ones the journal has already
    QStringList accounts;        ///< in the order first met
    QStringList symbols;         ///< roots, in the order first met
    Currency gross;              ///< of the new trades
    Currency commission;         ///< of the new trades
    int profitCentersCreated = 0;
    int symbolsCreated = 0;
    QStringList unknownRoots; ///< roots no symbol of the journal has
    bool written = false;     ///< the trades are in the journal

    Currency net() const { return gross - commission; }
};

/// Turns the round turns of platform files into trades of the journal.
///
/// Each round turn's root is looked up among the active symbols (see MatchKey; one
/// offered in the work area first, then the oldest) and never guessed: an unknown root
/// is an error at the first line that uses it, saying whether the reference contract
/// list knows it. Figures follow platformFigures. A round turn whose platform, account
/// and ids an active trade of the work area already has is a duplicate and adds
/// nothing, so importing a file twice adds nothing the second time; two fills alike but
/// for their ids stay two.
///
/// Each platform account is a profit center of the work area, named after the account
/// (matched as the profit-center window keeps names unique): created when there is
/// none, offered in the work area when an unlocked one is not yet.
///
/// In Preview mode nothing is written, and the summary and trades say what Write would
/// do. In Write mode every new trade, its profit center link and its platform ids are
/// written in the caller's transaction, until the first error: after that the files are
/// still read to report every problem, but the caller rolls back.
class PlatformImport : public PairedTradeSink
{
public:
    enum class Mode
    {
        Preview,
        Write,
    };

    /// Reads the journal's symbols, profit centers and preference; in Write mode adds
    /// the symbols options.createSymbols asks for. Throws DatabaseError.
    PlatformImport(const data::Database& db, PlatformImportOptions options, Mode mode, ProblemLog& problems);
    ~PlatformImport() override;

    /// Keeps every round turn read, for a preview list (off by default: an import of a
    /// million trades needs none of them).
    void keepTrades(bool keep);
    const std::vector<ImportedTrade>& trades() const;

    /// Reads one file. Throws ImportCancelled, CsvIoError, DatabaseError.
    void addFile(const ImportFile& file, const ImportProgress& progress = {});
    const PlatformImportSummary& summary() const;

    void beginFile(const QString& file, PlatformFormat format) override;
    void restartFile() override;
    void add(const PairedTrade& trade) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The whole import as the command line and the desktop run it: one transaction for
/// every file, committed only when no file has an error and `dryRun` is false. Progress
/// runs over the bytes of all files together. Problems go to `problems`; the summary
/// says whether the trades were written. Throws ImportCancelled (nothing written),
/// CsvIoError, DatabaseError.
PlatformImportSummary importPlatformFiles(const data::Database& db, const std::vector<ImportFile>& files,
                                          const PlatformImportOptions& options, bool dryRun,
                                          ProblemLog& problems, const ImportProgress& progress = {});

} // namespace olv::trades::platform
