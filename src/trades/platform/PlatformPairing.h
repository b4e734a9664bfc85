#pragma once

#include "PlatformReader.h"

#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <stdexcept>

namespace olv::trades::platform {

/// A round turn with the names its file gives its account and contract.
struct PairedTrade
{
    RoundTurn turn;
    PlatformFormat format = PlatformFormat::Nt8Executions;
    QString file;
    QString account;
    ContractEntry contract;
    QString profitColumn;   ///< the header of the file's result column, for messages
    QString contractColumn; ///< the header of the file's contract column, for messages
};

/// Receives the trades of the files being read, file by file. A file may be read more
/// than once (see pairPlatformFile): restartFile() then drops what add() received since
/// the file began.
class PairedTradeSink
{
public:
    virtual ~PairedTradeSink() = default;
    virtual void beginFile(const QString& file, PlatformFormat format) = 0;
    virtual void restartFile() = 0;
    virtual void add(const PairedTrade& trade) = 0;
};

/// The user stopped a long import; nothing of it is kept.
class ImportCancelled : public std::runtime_error
{
public:
    ImportCancelled() : std::runtime_error("the import was cancelled") {}
};

/// Bytes of the current file read so far and its size; returns false to cancel.
using ImportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

/// What reading one file gave.
struct PairedFileSummary
{
    std::optional<PlatformFormat> format; ///< nullopt when the file was not recognised
    std::int64_t fills = 0;               ///< executions read (0 for a file of trades)
    std::int64_t trades = 0;              ///< round turns handed to the sink
};

/// Reads one platform file and hands its round turns to the sink, in the order they
/// closed: fills are paired (RoundTurnPairing), trades of trade-level files passed on.
///
/// A file in time order (the usual case) is read once, holding no more than the open
/// positions, so memory does not grow with the file. A file out of time order (newest
/// first, or sorted by instrument) is read again and sorted in memory; rows with equal
/// times keep their file order, reversed for a newest-first file. A file whose locale
/// conventions turn out other than assumed (see FileConventions) is read again as
/// well. Problems go to `problems`; progress is reported against the file's size.
/// Throws ImportCancelled when progress returns false, CsvIoError when the file
/// cannot be read.
PairedFileSummary pairPlatformFile(const QString& path, const QString& name,
                                   std::optional<PlatformFormat> format, const QTimeZone& zone,
                                   ProblemLog& problems, PairedTradeSink& sink,
                                   const ImportProgress& progress = {});

} // namespace olv::trades::platform
