#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace olv {

/// Bad CSV input: malformed quoting, bytes that are not UTF-8, a header that does not
/// fit, or (raised by an importer through the same type) a field it cannot accept.
/// Carries where the fault is so the user can fix the file: the source name (usually
/// the file name, may be empty), the physical line counting from 1 and the column
/// counting fields from 1. Column 0 means the fault concerns the whole line, such as
/// a missing header column. what() holds message() in UTF-8.
class CsvError : public std::runtime_error
{
public:
    CsvError(const QString& source, std::int64_t line, int column, const QString& reason);
    /// The same, naming the column by its header name rather than its number, which is
    /// what a user looks for in a wide file: "trades.csv, line 7, column symbol: ...".
    CsvError(const QString& source, std::int64_t line, int column, const QString& columnName,
             const QString& reason);

    const QString& source() const { return m_source; }
    std::int64_t line() const { return m_line; }
    int column() const { return m_column; }
    /// The header name of the column when the thrower knew it, else empty.
    const QString& columnName() const { return m_columnName; }
    /// The fault alone, without the location: "quote inside an unquoted field".
    const QString& reason() const { return m_reason; }
    /// "trades.csv, line 3, column 2: quote inside an unquoted field".
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_source;
    std::int64_t m_line;
    int m_column;
    QString m_columnName;
    QString m_reason;
};

/// The file or stream under a reader or writer failed (cannot open, read or write).
/// Kept apart from CsvError because the user cannot fix it by editing the file.
class CsvIoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One record as the reader returned it. Fields are UTF-8 byte views into storage the
/// reader owns and reuses: they stay valid only until the reader's next call to next().
/// Take text(i) (or copy the view) to keep a value longer.
class CsvRecord
{
public:
    /// Number of fields; at least 1 for every record the reader returns.
    int size() const { return static_cast<int>(m_fields.size()); }
    /// Field i (from 0) as valid UTF-8, quotes removed and doubled quotes undoubled.
    std::string_view operator[](int i) const
    {
        const Span& span = m_fields[static_cast<std::size_t>(i)];
        return std::string_view(m_data.data() + span.begin, span.end - span.begin);
    }
    QString text(int i) const;
    /// Whether field i was written in quotes. Lets a caller tell `""` (an empty text)
    /// from nothing at all (a missing value) where that matters.
    bool isQuoted(int i) const { return m_fields[static_cast<std::size_t>(i)].quoted; }
    /// Physical line (from 1) on which the record starts; a record whose quoted field
    /// spans lines still reports its first line.
    std::int64_t line() const { return m_line; }

private:
    friend class CsvReader;

    struct Span
    {
        std::size_t begin;
        std::size_t end;
        bool quoted;
    };

    std::string m_data; // all fields of the record back to back
    std::vector<Span> m_fields;
    std::int64_t m_line = 0;
};

/// Reads comma-separated records incrementally, in the common dialect that spreadsheets
/// write (RFC 4180):
///
///   * fields are separated by commas; a record ends at LF, CRLF or a lone CR (old Mac
///     files), and the last record of a file needs no line break at all;
///   * a field in double quotes may contain commas, line breaks and quotes written
///     twice: `"say ""hi"", then go"` reads as `say "hi", then go`;
///   * a line break inside quotes belongs to the field and is kept exactly as the file
///     has it (CRLF stays CRLF), so a comment typed on Windows comes back unchanged;
///   * a UTF-8 byte-order mark at the very start is skipped;
///   * a line with nothing on it holds no record and is skipped: this covers the empty
///     line many editors leave at the end and blank lines between blocks of rows. A
///     record made of one empty field is therefore written `""` (CsvWriter does so).
///
/// Blanks around a field are part of it; nothing is trimmed. Anything else throws
/// CsvError naming line and column: a quote inside an unquoted field (`ab"c`), anything
/// but a comma or line break after a closing quote (`"ab"c`), a quoted field still open
/// at the end of the file (reported where its quote opened), bytes that are not UTF-8,
/// or a record longer than maxRecordBytes() (almost always a quote left open).
///
/// Memory stays bounded by one read block plus the longest record, whatever the file
/// size: bytes are read in large blocks and copied once into the record's storage,
/// which is reused from one record to the next.
class CsvReader
{
public:
    static constexpr std::size_t DefaultMaxRecordBytes = 16 * 1024 * 1024;

    /// Reads from a device the caller opened for reading and keeps alive. `source` names
    /// the input in error messages (a file name; empty for none).
    explicit CsvReader(QIODevice& device, const QString& source = {});
    /// Opens and owns the file at `path`; errors name the file by `path` as given.
    /// Throws CsvIoError when the file cannot be opened.
    explicit CsvReader(const QString& path);
    ~CsvReader();
    CsvReader(const CsvReader&) = delete;
    CsvReader& operator=(const CsvReader&) = delete;

    /// Moves to the next record; false at the end of input. Throws CsvError on bad input
    /// and CsvIoError when the device fails.
    bool next();
    /// The record found by the last successful next().
    const CsvRecord& record() const { return m_record; }

    const QString& source() const { return m_source; }
    /// Bytes consumed so far, for a progress bar against the file size.
    std::int64_t position() const { return m_consumed - (m_end - m_pos); }

    std::size_t maxRecordBytes() const { return m_maxRecordBytes; }
    void setMaxRecordBytes(std::size_t bytes) { m_maxRecordBytes = bytes; }

private:
    void start();
    std::int64_t readDevice(char* into, std::int64_t capacity);
    bool refill();
    bool atEnd() { return m_pos == m_end && !refill(); }
    // Both return true when the record ends after the field.
    bool readUnquoted();
    bool readQuoted();
    void consumeLineBreak();
    void endField(std::size_t begin, bool quoted, std::int64_t firstLine);
    void checkRecordSize() const;
    int currentColumn() const { return m_record.size() + 1; }
    [[noreturn]] void fail(std::int64_t line, int column, const QString& reason) const;

    QIODevice* m_device;
    std::unique_ptr<QIODevice> m_ownedDevice;
    QString m_source;
    std::unique_ptr<char[]> m_buffer;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    std::int64_t m_consumed = 0; // bytes taken from the device so far
    std::int64_t m_line = 1;     // physical line at m_pos
    bool m_started = false;
    bool m_eof = false;
    std::size_t m_maxRecordBytes = DefaultMaxRecordBytes;
    CsvRecord m_record;
};

/// Writes records with the quoting CsvReader reads back. A field is put in quotes when
/// it contains a comma, a quote, CR or LF, or starts or ends with a blank or tab (which
/// spreadsheet programs would otherwise trim); quotes inside are doubled. A record ends
/// with a single LF, which every reader of this format accepts and which keeps exports
/// identical across platforms. A record of one empty field is written `""` so that it
/// does not read back as a blank line; a record with no fields writes nothing.
///
/// Output is gathered in a large buffer and handed to the sink in blocks. The writer
/// does not own the sink. Write failures throw CsvIoError from the call that flushed;
/// the destructor flushes too but can only log, so call flush() before trusting the
/// file.
class CsvWriter
{
public:
    enum class Quoting
    {
        AsNeeded,
        Always, ///< e.g. to write an empty text as `""`, apart from a missing value
    };

    explicit CsvWriter(QIODevice& device);
    explicit CsvWriter(std::ostream& stream);
    ~CsvWriter();
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    /// Appends a field to the current record; `utf8` is taken as UTF-8 bytes as is.
    void addField(std::string_view utf8, Quoting quoting = Quoting::AsNeeded);
    void addField(const char* utf8, Quoting quoting = Quoting::AsNeeded)
    {
        addField(std::string_view(utf8), quoting);
    }
    void addField(QStringView text, Quoting quoting = Quoting::AsNeeded);
    void addField(const QString& text, Quoting quoting = Quoting::AsNeeded)
    {
        addField(QStringView(text), quoting);
    }
    void endRecord();

    void writeRecord(std::initializer_list<std::string_view> fields);
    void writeRecord(std::span<const std::string_view> fields);
    void writeRecord(std::span<const QString> fields);

    /// Hands everything buffered to the sink (and flushes a std::ostream).
    void flush();

private:
    class Sink;
    class DeviceSink;
    class StreamSink;

    std::unique_ptr<Sink> m_sink;
    std::string m_buffer;
    std::string m_scratch; // UTF-8 of the QString field being added
    int m_fieldsInRecord = 0;
    bool m_lastFieldBareEmpty = false;
};

/// Where each column of a file with a header row sits, by exact (case-sensitive) name.
/// Importers take columns by name in any order and refuse columns they do not know, so
/// a misspelt header is reported rather than silently ignored.
class CsvColumns
{
public:
    CsvColumns() = default;

    /// Maps the header record's names to positions. Throws CsvError at the header's line
    /// and the offending column for a name not in `known` or a name given twice.
    static CsvColumns fromHeader(const CsvRecord& header, std::span<const std::string_view> known,
                                 const QString& source = {});
    static CsvColumns fromHeader(const CsvRecord& header, std::initializer_list<std::string_view> known,
                                 const QString& source = {})
    {
        return fromHeader(header, std::span<const std::string_view>(known.begin(), known.size()), source);
    }

    /// Position (from 0) of the named column, or -1 when the file does not have it.
    int indexOf(std::string_view name) const;
    bool contains(std::string_view name) const { return indexOf(name) >= 0; }
    /// Number of columns in the header.
    int count() const { return m_count; }

    /// Throws CsvError at the header's line, column 0, naming the first of `names` the
    /// file does not have.
    void require(std::span<const std::string_view> names) const;
    void require(std::initializer_list<std::string_view> names) const
    {
        require(std::span<const std::string_view>(names.begin(), names.size()));
    }
    /// Throws CsvError when a data record has more or fewer fields than the header.
    void checkFieldCount(const CsvRecord& record) const;
    /// The named field of `record`, or an empty view when the file lacks the column.
    std::string_view field(const CsvRecord& record, std::string_view name) const;

private:
    std::map<std::string, int, std::less<>> m_index;
    int m_count = 0;
    std::int64_t m_headerLine = 0;
    QString m_source;
};

} // namespace olv
