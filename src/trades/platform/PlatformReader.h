#pragma once

#include "ContractCode.h"
#include "PlatformFormat.h"
#include "PlatformRecords.h"
#include "PlatformValues.h"

#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <vector>

namespace olv::trades::platform {

/// A contract as a file names it and as it was read.
struct ContractEntry
{
    QString code; ///< the file's text, as first seen: "NQ 03-24"
    ContractCode contract;
};

/// Reads one platform download row by row: its fills, or its round turns where the
/// file holds trades already paired.
///
/// The format is recognised from the header's column names (or forced by the caller);
/// column names match without regard to letter case and blanks around them, and
/// columns the reader does not use are ignored, so the variants platforms write read
/// alike. The reader is tolerant of what real downloads hold: a UTF-8 byte-order mark,
/// a trailing comma after every line, blanks around values, empty and all-comma lines,
/// a Rithmic file's other sections, numbers and dates in the exporting computer's
/// locale (see FileConventions) and money with currency signs.
///
/// A row that cannot be read is an error placed at its line and column and is skipped;
/// reading goes on, so one pass reports every faulty row (up to ProblemLog::maxErrors).
/// A file of no known format, or lacking a column its format needs, is one error at
/// line 1 and gives no rows. Times without a zone of their own are read in `zone`,
/// except where the file's column name states one (Rithmic).
class PlatformFileReader
{
public:
    enum class Item
    {
        End,
        Fill,
        Trade,
    };

    /// `name` is how messages call the file (usually the path as the user gave it).
    /// Throws CsvIoError when the file cannot be opened, and ConventionsChanged (from
    /// next()) when the file must be read again with what was learned.
    PlatformFileReader(const QString& path, const QString& name, std::optional<PlatformFormat> format,
                       const QTimeZone& zone, const FileConventions& conventions, ProblemLog& problems);
    ~PlatformFileReader();
    PlatformFileReader(const PlatformFileReader&) = delete;
    PlatformFileReader& operator=(const PlatformFileReader&) = delete;

    /// The format the header showed (or the one forced); nullopt when it is unknown.
    std::optional<PlatformFormat> format() const;

    /// The next fill or round turn; End at the end of the file (or of Rithmic's section).
    Item next();
    const Fill& fill() const;
    const RoundTurn& trade() const;

    /// The tables Fill::account / RoundTurn::account and ::contract index.
    const std::vector<QString>& accounts() const;
    const std::vector<ContractEntry>& contracts() const;
    const FileConventions& conventions() const;
    /// The header of the column holding the platform's own result of a trade, if any.
    QString profitColumn() const;
    /// The header of the column naming the contract.
    QString contractColumn() const;

    /// Bytes read so far and the file's size, for progress.
    std::int64_t position() const;
    std::int64_t size() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// The format of the file at `path` from its header, without reading further than
/// needed; nullopt when no known format fits (or the file cannot be read).
std::optional<PlatformFormat> detectPlatformFormat(const QString& path);

} // namespace olv::trades::platform
