/*
 * Reads and writes comma-separated UTF-8 text and maps a header row to column positions. CsvReader
 * pulls megabyte blocks from a device and splits them into records of quoted or unquoted fields,
 * all of a record's bytes held in one string. It counts physical lines for its error messages and
 * checks each field's UTF-8 as the field ends. CsvWriter quotes a field only where needed, gathers
 * whole records and passes them in blocks to a device or stream sink; flush() reports write errors
 * that the destructor can only log. CsvColumns checks a header against a list of known names and
 * then finds fields by name.
 */
#include "common/Csv.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>

namespace olv {

namespace {

// One read is a whole block, so the device is called once per megabyte rather than per
// character; the block is the only fixed memory a reader holds besides its record.
constexpr std::size_t ReadBlock = std::size_t{1} << 20;
// The writer hands output over in blocks of about this size.
constexpr std::size_t WriteBlock = std::size_t{1} << 18;

// Bytes that end a run of ordinary field text, one bit per situation.
constexpr unsigned char EndsUnquoted = 1; // , " CR LF
constexpr unsigned char EndsQuoted = 2;   // " CR LF
constexpr unsigned char NeedsQuotes = 4;  // , " CR LF

// Built at compile time, each byte gets one bit for every role it plays. ',' gets EndsUnquoted and
// NeedsQuotes but not EndsQuoted; '"', CR and LF get all three; every other byte stays 0.
constexpr std::array<unsigned char, 256> makeByteClasses()
{
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : {',', '"', '\r', '\n'}) {
        classes[c] = EndsUnquoted | NeedsQuotes;
    }
    for (unsigned char c : {'"', '\r', '\n'}) {
        classes[c] |= EndsQuoted;
    }
    return classes;
}

constexpr std::array<unsigned char, 256> ByteClasses = makeByteClasses();

inline bool hasClass(char c, unsigned char cls)
{
    return (ByteClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

// Returns the first byte in [p, end) that has a bit of cls, or end, so callers copy a whole run
// with one append instead of byte by byte.
inline const char* scanRun(const char* p, const char* end, unsigned char cls)
{
    while (p != end && !hasClass(*p, cls)) {
        ++p;
    }
    return p;
}

// Offset of the first byte that does not start a well-formed UTF-8 sequence (overlong
// forms, surrogates and values past U+10FFFF included), or npos when all is well.
std::size_t findInvalidUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Trade files are almost all ASCII: test eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            // Any byte of 0x80 or more sets its high bit, so a nonzero result means this word
            // holds a non-ASCII byte, which the byte-wise path below then finds.
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
            i += 8;
        }
        if (i >= n) {
            break;
        }
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t code;
        std::uint32_t smallest;
        // The lead byte fixes the sequence length, its payload bits and the smallest code point
        // that length may encode. A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 and
        // up falls to the else.
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            return i;
        }
        // A sequence cut off by the end of the field is reported at its lead byte.
        if (n - i < length) {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return i;
            }
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Checked after decoding. C0 80 decodes to 0, below the two-byte minimum 0x80, and ED A0
        // 80 decodes to 0xD800, a surrogate; both are reported at their first byte.
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Line breaks in the first `count` bytes of a field's text; CRLF is one break.
std::int64_t lineBreaksIn(std::string_view text, std::size_t count)
{
    std::int64_t breaks = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A CR counts only when no LF follows it, so CRLF, a lone CR and a lone LF each add one
        // break.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++breaks;
        }
    }
    return breaks;
}

QString locationText(const QString& source, std::int64_t line, int column)
{
    QString text = source.isEmpty() ? QString() : source + QStringLiteral(", ");
    text += QStringLiteral("line %1").arg(line);
    if (column > 0) {
        text += QStringLiteral(", column %1").arg(column);
    }
    return text;
}

QString quotedName(std::string_view name)
{
    return QLatin1Char('"') + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
           QLatin1Char('"');
}

} // namespace

CsvError::CsvError(const QString& source, std::int64_t line, int column, const QString& reason)
    : std::runtime_error((locationText(source, line, column) + QStringLiteral(": ") + reason).toStdString()),
      m_source(source), m_line(line), m_column(column), m_reason(reason)
{
}

// Names the column instead of numbering it: the location is built with column 0 and the name is
// appended, while the number is still kept in m_column.
CsvError::CsvError(const QString& source, std::int64_t line, int column, const QString& columnName,
                   const QString& reason)
    : std::runtime_error((locationText(source, line, 0) + QStringLiteral(", column ") + columnName +
                          QStringLiteral(": ") + reason)
                             .toStdString()),
      m_source(source), m_line(line), m_column(column), m_columnName(columnName), m_reason(reason)
{
}

// The field's bytes passed the UTF-8 check in endField when the reader produced them.
QString CsvRecord::text(int i) const
{
    const std::string_view field = (*this)[i];
    return QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
}

// ---------------------------------------------------------------------------------------
// Reader

CsvReader::CsvReader(QIODevice& device, const QString& source)
    : m_device(&device), m_source(source), m_buffer(new char[ReadBlock])
{
    // An empty block, with m_pos equal to m_end, sends the first read to the device. The device is
    // used as given and is not opened here, unlike with the path constructor.
    m_pos = m_end = m_buffer.get();
}

// Owns a QFile for the path and throws CsvIoError with the path and Qt's error text when it cannot
// be opened.
CsvReader::CsvReader(const QString& path)
    : m_ownedDevice(std::make_unique<QFile>(path)), m_source(path), m_buffer(new char[ReadBlock])
{
    m_device = m_ownedDevice.get();
    m_pos = m_end = m_buffer.get();
    // Unbuffered: the reader's own block is the buffer, so QFile need not copy twice.
    if (!m_device->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw CsvIoError(
            QStringLiteral("cannot open %1: %2").arg(path, m_device->errorString()).toStdString());
    }
}

CsvReader::~CsvReader() = default;

// Loops until bytes arrive, the input ends or reading fails; a read error throws CsvIoError. A
// random-access device that returns nothing has ended. A sequential one is waited on without a
// time limit, and ends only when that wait fails.
std::int64_t CsvReader::readDevice(char* into, std::int64_t capacity)
{
    for (;;) {
        const qint64 n = m_device->read(into, capacity);
        if (n < 0) {
            throw CsvIoError(
                QStringLiteral("cannot read %1: %2")
                    .arg(m_source.isEmpty() ? QStringLiteral("the input") : m_source, m_device->errorString())
                    .toStdString());
        }
        if (n > 0) {
            m_consumed += n;
            return n;
        }
        // A pipe or socket may simply have nothing yet; a file has ended.
        if (!m_device->isSequential() || !m_device->waitForReadyRead(-1)) {
            m_eof = true;
            return 0;
        }
    }
}

// Overwrites the block from its start, so any scanned bytes must already be copied into
// m_record.m_data. Returns false once the input has ended.
bool CsvReader::refill()
{
    if (m_eof) {
        return false;
    }
    char* const block = m_buffer.get();
    const std::int64_t n = readDevice(block, static_cast<std::int64_t>(ReadBlock));
    m_pos = block;
    m_end = block + n;
    return n > 0;
}

void CsvReader::start()
{
    m_started = true;
    // Gather the first three bytes even from a device that delivers them one at a time.
    char* const block = m_buffer.get();
    m_pos = m_end = block;
    while (m_end - block < 3 && !m_eof) {
        const std::int64_t filled = m_end - block;
        m_end += readDevice(block + filled, static_cast<std::int64_t>(ReadBlock) - filled);
    }
    const auto has = [&](std::string_view prefix) {
        return static_cast<std::size_t>(m_end - m_pos) >= prefix.size() &&
               std::memcmp(m_pos, prefix.data(), prefix.size()) == 0;
    };
    if (has("\xEF\xBB\xBF")) {
        m_pos += 3;
    } else if (has("\xFF\xFE") || has("\xFE\xFF")) {
        // Spreadsheet programs offer "Unicode text"; say so plainly rather than report
        // the first byte as invalid UTF-8.
        fail(1, 1, QStringLiteral("the file is UTF-16 encoded; save it as CSV in UTF-8"));
    }
}

// Returns false at the end of input. Otherwise it refills the one reused record with the next
// non-blank line's fields.
bool CsvReader::next()
{
    if (!m_started) {
        start();
    }
    m_record.m_data.clear();
    m_record.m_fields.clear();

    // A line with nothing on it is no record (see the class comment).
    for (;;) {
        if (atEnd()) {
            return false;
        }
        if (*m_pos != '\r' && *m_pos != '\n') {
            break;
        }
        consumeLineBreak();
    }

    // Set after blank lines are skipped, so the record's line is its first physical line.
    m_record.m_line = m_line;
    for (;;) {
        bool recordEnds;
        // Only a quote as the field's very first byte makes the field quoted; a later quote is an
        // error in readUnquoted.
        if (!atEnd() && *m_pos == '"') {
            ++m_pos;
            recordEnds = readQuoted();
        } else {
            recordEnds = readUnquoted();
        }
        if (recordEnds) {
            return true;
        }
    }
}

// Returns true when the record ends (at a line break or the end of input) and false after a comma.
// So "a," yields two fields, the second empty, whether a line break or the end of input follows.
bool CsvReader::readUnquoted()
{
    std::string& data = m_record.m_data;
    const std::size_t begin = data.size();
    for (;;) {
        if (m_pos == m_end && !refill()) {
            endField(begin, false, m_line); // the last line of the file has no line break
            return true;
        }
        const char* const stop = scanRun(m_pos, m_end, EndsUnquoted);
        data.append(m_pos, static_cast<std::size_t>(stop - m_pos));
        m_pos = stop;
        // Checked after each appended run, so an open-ended field fails before the whole input is
        // held in memory.
        checkRecordSize();
        // The run stopped at the end of the block, not at a delimiter: refill and keep appending
        // to the same field.
        if (m_pos == m_end) {
            continue;
        }
        switch (*m_pos) {
        case ',':
            ++m_pos;
            endField(begin, false, m_line);
            return false;
        case '"':
            fail(m_line, currentColumn(),
                 QStringLiteral("quote inside a field that does not start with a quote; put the whole "
                                "field in quotes and write each quote in it twice"));
        default: // CR or LF
            endField(begin, false, m_line);
            consumeLineBreak();
            return true;
        }
    }
}

// Called with the opening quote already consumed. The unclosed-field error names firstLine, where
// the field began, because m_line may have moved past several line breaks inside it.
bool CsvReader::readQuoted()
{
    std::string& data = m_record.m_data;
    const std::size_t begin = data.size();
    const std::int64_t firstLine = m_line;
    for (;;) {
        if (m_pos == m_end && !refill()) {
            fail(firstLine, currentColumn(),
                 QStringLiteral("the quote that opens this field is never closed"));
        }
        const char* const stop = scanRun(m_pos, m_end, EndsQuoted);
        data.append(m_pos, static_cast<std::size_t>(stop - m_pos));
        m_pos = stop;
        checkRecordSize();
        if (m_pos == m_end) {
            continue;
        }
        const char c = *m_pos++;
        // Line breaks inside quotes belong to the field's text but still advance m_line, so later
        // errors name the right physical line.
        if (c == '\n') {
            // The CR of a CRLF was counted already; it is the field's previous byte.
            if (data.size() == begin || data.back() != '\r') {
                ++m_line;
            }
            data.push_back(c);
            continue;
        }
        if (c == '\r') {
            ++m_line;
            data.push_back(c);
            continue;
        }
        // A quote: doubled it stands for itself, otherwise it closes the field.
        if (atEnd()) {
            endField(begin, true, firstLine);
            return true;
        }
        // The text "say ""hi""" enclosed in quotes reads back as: say "hi".
        switch (*m_pos) {
        case '"':
            ++m_pos;
            data.push_back('"');
            continue;
        case ',':
            ++m_pos;
            endField(begin, true, firstLine);
            return false;
        case '\r':
        case '\n':
            endField(begin, true, firstLine);
            consumeLineBreak();
            return true;
        default:
            fail(m_line, currentColumn(),
                 QStringLiteral("text after the closing quote of a field; a quote inside a quoted "
                                "field must be written twice"));
        }
    }
}

void CsvReader::consumeLineBreak()
{
    ++m_line;
    if (*m_pos++ == '\r' && !atEnd() && *m_pos == '\n') {
        ++m_pos;
    }
}

void CsvReader::endField(std::size_t begin, bool quoted, std::int64_t firstLine)
{
    const std::string_view text(m_record.m_data.data() + begin, m_record.m_data.size() - begin);
    const std::size_t bad = findInvalidUtf8(text);
    if (bad != std::string_view::npos) {
        const auto byte = static_cast<unsigned char>(text[bad]);
        fail(firstLine + lineBreaksIn(text, bad), currentColumn(),
             QStringLiteral("byte 0x%1 is not UTF-8 text; save the file as CSV in UTF-8")
                 .arg(QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'))));
    }
    m_record.m_fields.push_back({begin, m_record.m_data.size(), quoted});
}

void CsvReader::checkRecordSize() const
{
    if (m_record.m_data.size() > m_maxRecordBytes) {
        fail(m_record.m_line, currentColumn(),
             QStringLiteral("record is longer than %1 bytes; is a quoted field left open?")
                 .arg(static_cast<qulonglong>(m_maxRecordBytes)));
    }
}

// Every reader error passes through here, so each one carries the source name.
void CsvReader::fail(std::int64_t line, int column, const QString& reason) const
{
    throw CsvError(m_source, line, column, reason);
}

// ---------------------------------------------------------------------------------------
// Writer

class CsvWriter::Sink
{
public:
    // Both sinks below either take all the bytes given or throw CsvIoError.
    virtual ~Sink() = default;
    virtual void write(const char* data, std::size_t size) = 0;
    virtual void flush() = 0;
};

class CsvWriter::DeviceSink final : public CsvWriter::Sink
{
public:
    explicit DeviceSink(QIODevice& device) : m_device(device) {}

    void write(const char* data, std::size_t size) override
    {
        // A short write counts as a failure, since nothing retries the remainder.
        if (m_device.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
            fail();
        }
    }
    void flush() override
    {
        // Only file devices are flushed; other devices keep their own buffering.
        if (auto* file = qobject_cast<QFileDevice*>(&m_device); file && !file->flush()) {
            fail();
        }
    }

private:
    [[noreturn]] void fail()
    {
        throw CsvIoError(QStringLiteral("cannot write CSV: %1").arg(m_device.errorString()).toStdString());
    }

    QIODevice& m_device;
};

class CsvWriter::StreamSink final : public CsvWriter::Sink
{
public:
    explicit StreamSink(std::ostream& stream) : m_stream(stream) {}

    void write(const char* data, std::size_t size) override
    {
        m_stream.write(data, static_cast<std::streamsize>(size));
        check();
    }
    void flush() override
    {
        m_stream.flush();
        check();
    }

private:
    void check()
    {
        // A stream's failure state sticks once set, so after one failure every later write or
        // flush also throws.
        if (!m_stream) {
            throw CsvIoError("cannot write CSV to the output stream");
        }
    }

    std::ostream& m_stream;
};

CsvWriter::CsvWriter(QIODevice& device) : m_sink(std::make_unique<DeviceSink>(device))
{
    // Reserved a little above WriteBlock because a block is passed on only after the buffer
    // reaches WriteBlock, so the last record usually fits without growing the buffer.
    m_buffer.reserve(WriteBlock + 4096);
}

CsvWriter::CsvWriter(std::ostream& stream) : m_sink(std::make_unique<StreamSink>(stream))
{
    m_buffer.reserve(WriteBlock + 4096);
}

CsvWriter::~CsvWriter()
{
    // Only what is still buffered: a failure flush() already reported is not repeated.
    if (m_buffer.empty()) {
        return;
    }
    try {
        flush();
    } catch (const std::exception& error) {
        qWarning("CsvWriter: output lost on destruction: %s", error.what());
    }
}

// Quotes a field when forced, when it contains a comma, quote, CR or LF, or when it starts or ends
// with a space or tab. Inside the quotes each quote is doubled, so a field holding say "hi" is
// written as "say ""hi""" in quotes. Empty text stays bare unless forced.
void CsvWriter::addField(std::string_view utf8, Quoting quoting)
{
    // A comma goes before every field except the first of the record.
    if (m_fieldsInRecord++ > 0) {
        m_buffer.push_back(',');
    }
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    const bool quote = quoting == Quoting::Always || scanRun(p, end, NeedsQuotes) != end ||
                       (!utf8.empty() && (utf8.front() == ' ' || utf8.front() == '\t' || utf8.back() == ' ' ||
                                          utf8.back() == '\t'));
    // Kept for endRecord: only an unquoted empty field can leave a record with nothing on its
    // line.
    m_lastFieldBareEmpty = !quote && utf8.empty();
    if (!quote) {
        m_buffer.append(utf8);
        return;
    }
    m_buffer.push_back('"');
    for (;;) {
        const char* const q = std::find(p, end, '"');
        m_buffer.append(p, static_cast<std::size_t>(q - p));
        if (q == end) {
            break;
        }
        m_buffer.append("\"\"");
        p = q + 1;
    }
    m_buffer.push_back('"');
}

// Encodes UTF-16 into UTF-8 in m_scratch, which is reused for every field; U+00E9, for example,
// becomes the bytes C3 A9.
void CsvWriter::addField(QStringView text, Quoting quoting)
{
    // Encoded by hand into a reused buffer: QString::toUtf8 would allocate per field.
    m_scratch.clear();
    const char16_t* const units = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        std::uint32_t code = units[i];
        if (code < 0x80) {
            m_scratch.push_back(static_cast<char>(code));
            continue;
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
            const bool pair = code <= 0xDBFF && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            if (pair) {
                // For example, the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600,
                // written as four bytes.
                code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00u);
            } else {
                code = 0xFFFD; // a lone surrogate has no UTF-8 form
            }
        }
        // Two, three or four bytes by size; the final continuation byte is added after the
        // branches for all three.
        if (code < 0x800) {
            m_scratch.push_back(static_cast<char>(0xC0 | (code >> 6)));
        } else if (code < 0x10000) {
            m_scratch.push_back(static_cast<char>(0xE0 | (code >> 12)));
            m_scratch.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        } else {
            m_scratch.push_back(static_cast<char>(0xF0 | (code >> 18)));
            m_scratch.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            m_scratch.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        m_scratch.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    addField(std::string_view(m_scratch), quoting);
}

void CsvWriter::endRecord()
{
    // A record with no fields writes nothing, not even a line break.
    if (m_fieldsInRecord == 0) {
        return;
    }
    if (m_fieldsInRecord == 1 && m_lastFieldBareEmpty) {
        m_buffer.append("\"\""); // a bare empty line would read back as no record at all
    }
    // Records end with a lone LF, which the reader accepts along with CR and CRLF.
    m_buffer.push_back('\n');
    m_fieldsInRecord = 0;
    // Output goes to the sink only between records, and only once at least WriteBlock bytes have
    // gathered; the rest waits for flush or the destructor.
    if (m_buffer.size() >= WriteBlock) {
        m_sink->write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
}

void CsvWriter::writeRecord(std::initializer_list<std::string_view> fields)
{
    writeRecord(std::span<const std::string_view>(fields.begin(), fields.size()));
}

void CsvWriter::writeRecord(std::span<const std::string_view> fields)
{
    for (std::string_view field : fields) {
        addField(field);
    }
    endRecord();
}

void CsvWriter::writeRecord(std::span<const QString> fields)
{
    for (const QString& field : fields) {
        addField(field);
    }
    endRecord();
}

// The sink is flushed even when nothing is buffered, so a call also pushes earlier blocks through
// a file device.
void CsvWriter::flush()
{
    if (!m_buffer.empty()) {
        // Cleared first so a failing sink is not fed the same bytes again by the destructor.
        std::string pending;
        pending.swap(m_buffer);
        m_buffer.reserve(WriteBlock + 4096);
        m_sink->write(pending.data(), pending.size());
    }
    m_sink->flush();
}

// ---------------------------------------------------------------------------------------
// Header columns

CsvColumns CsvColumns::fromHeader(const CsvRecord& header, std::span<const std::string_view> known,
                                  const QString& source)
{
    // Each header name must appear in known, be non-empty and appear once. The first one that
    // fails throws CsvError with its 1-based column, giving either the list of known names or the
    // column's earlier position. Known columns missing from the header are left to require.
    CsvColumns columns;
    columns.m_count = header.size();
    columns.m_headerLine = header.line();
    columns.m_source = source;
    for (int i = 0; i < header.size(); ++i) {
        const std::string_view name = header[i];
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            QStringList names;
            for (std::string_view k : known) {
                names << QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size()));
            }
            const QString what = name.empty() ? QStringLiteral("a column without a name")
                                              : QStringLiteral("unknown column %1").arg(quotedName(name));
            throw CsvError(source, header.line(), i + 1,
                           QStringLiteral("%1 in the header; the columns are %2")
                               .arg(what, names.join(QStringLiteral(", "))));
        }
        // emplace keeps an existing entry, so it->second holds the first position of a repeated
        // name.
        const auto [it, added] = columns.m_index.emplace(std::string(name), i);
        if (!added) {
            throw CsvError(source, header.line(), i + 1,
                           QStringLiteral("column %1 appears twice in the header (first as column %2)")
                               .arg(quotedName(name))
                               .arg(it->second + 1));
        }
    }
    return columns;
}

// Returns -1 for a name the header did not have.
int CsvColumns::indexOf(std::string_view name) const
{
    const auto it = m_index.find(name);
    return it == m_index.end() ? -1 : it->second;
}

// Column 0 limits the location to the header line, since a missing column has no position.
void CsvColumns::require(std::span<const std::string_view> names) const
{
    for (std::string_view name : names) {
        if (!contains(name)) {
            throw CsvError(m_source, m_headerLine, 0,
                           QStringLiteral("the header lacks the column %1").arg(quotedName(name)));
        }
    }
}

// For example, a record of one field read against three header columns gives "the record has 1
// field but the header has 3 columns".
void CsvColumns::checkFieldCount(const CsvRecord& record) const
{
    if (record.size() != m_count) {
        throw CsvError(m_source, record.line(), 0,
                       QStringLiteral("the record has %1 %2 but the header has %3 columns")
                           .arg(record.size())
                           .arg(record.size() == 1 ? QStringLiteral("field") : QStringLiteral("fields"))
                           .arg(m_count));
    }
}

// Gives an empty view both for a column the header lacks and for a record too short to reach it;
// checkFieldCount beforehand tells a short record apart.
std::string_view CsvColumns::field(const CsvRecord& record, std::string_view name) const
{
    const int index = indexOf(name);
    return index >= 0 && index < record.size() ? record[index] : std::string_view();
}

} // namespace olv
