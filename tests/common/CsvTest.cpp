/*
 * Tests a streaming CSV reader, a CSV writer and header-column mapping. The reader takes a
 * QIODevice or a file path, yields one record per next() with the line on which the record began,
 * and throws CsvError carrying source name, line, column and reason; the writer quotes a field
 * only when its text needs it. Reading cases run against both a whole buffer and TrickleDevice,
 * which returns one byte per read, so results must not depend on where blocks end. CsvColumns maps
 * a header record against a fixed list of known names, requires some of them, and checks that
 * later records have the header's field count.
 */
#include "common/Csv.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>

using olv::CsvColumns;
using olv::CsvError;
using olv::CsvIoError;
using olv::CsvReader;
using olv::CsvWriter;

namespace {

// Hands out one byte per read, so every line break, quote and byte-order mark falls on
// a block boundary somewhere: the places where an incremental reader goes wrong.
class TrickleDevice : public QIODevice
{
public:
    // Opened read-only on construction, so callers use it straight away.
    explicit TrickleDevice(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char* into, qint64 max) override
    {
        // Returning 0 once the data is used up, or when no room is offered, reports that nothing
        // more is available.
        if (m_at >= m_data.size() || max <= 0) {
            return 0;
        }
        *into = m_data[m_at++];
        return 1;
    }
    // Writing is refused with -1, the QIODevice error result.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qsizetype m_at = 0;
};

// Parallel lists: lines[i] is the line on which records[i] began.
struct ReadResult
{
    QList<QStringList> records;
    QList<qint64> lines;
};

// Reads every record into text fields; a CsvError passes to the caller unchanged.
ReadResult readAll(QIODevice& device)
{
    ReadResult result;
    CsvReader reader(device, QStringLiteral("test.csv"));
    while (reader.next()) {
        QStringList fields;
        for (int i = 0; i < reader.record().size(); ++i) {
            fields << reader.record().text(i);
        }
        result.records << fields;
        result.lines << reader.record().line();
    }
    return result;
}

// Record fields come back as UTF-8 bytes; this builds a QString from them for comparison.
QString str(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Reads `input` from a plain buffer and byte by byte; both must agree.
std::vector<std::unique_ptr<QIODevice>> devicesOver(const QByteArray& input)
{
    // Devices are held by unique_ptr because QIODevice objects cannot be copied or moved.
    std::vector<std::unique_ptr<QIODevice>> devices;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(input);
    buffer->open(QIODevice::ReadOnly);
    devices.push_back(std::move(buffer));
    devices.push_back(std::make_unique<TrickleDevice>(input));
    return devices;
}

} // namespace

class CsvTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void rejectsMalformedInput_data();
    void rejectsMalformedInput();
    void stopsAtAnOverlongRecord();
    void quotes_data();
    void quotes();
    void roundTripsAwkwardValues();
    void roundTripsAcrossBlocksThroughAFile();
    void reportsIoFailures();
    void mapsHeaderColumns();
    void rejectsHeaders_data();
    void rejectsHeaders();
    void checksRecordsAgainstHeader();
};

void CsvTest::reads_data()
{
    // Input bytes, the expected records as text, and the line each record begins on.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::addColumn<QList<qint64>>("lines");

    using R = QList<QStringList>;
    using L = QList<qint64>;
    QTest::newRow("LF") << QByteArray("a,b\nc,d\n") << R{{"a", "b"}, {"c", "d"}} << L{1, 2};
    QTest::newRow("CRLF") << QByteArray("a,b\r\nc,d\r\n") << R{{"a", "b"}, {"c", "d"}} << L{1, 2};
    QTest::newRow("lone CR ends the file") << QByteArray("a,b\rc") << R{{"a", "b"}, {"c"}} << L{1, 2};
    QTest::newRow("last line without break")
        << QByteArray("a,b\nc,d") << R{{"a", "b"}, {"c", "d"}} << L{1, 2};
    // Empty lines after the last record produce no records, whatever their line break.
    QTest::newRow("trailing empty lines are no records") << QByteArray("a\n\r\n\n") << R{{"a"}} << L{1};
    QTest::newRow("blank line between records is skipped but counted")
        << QByteArray("a\n\nb\n") << R{{"a"}, {"b"}} << L{1, 3};
    QTest::newRow("byte-order mark skipped")
        << QByteArray("\xEF\xBB\xBFtrade_dt,x\n") << R{{"trade_dt", "x"}} << L{1};
    QTest::newRow("empty file") << QByteArray() << R{} << L{};
    QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << R{} << L{};
    QTest::newRow("empty fields and a trailing comma")
        << QByteArray(",,\nx,") << R{{"", "", ""}, {"x", ""}} << L{1, 2};
    QTest::newRow("blanks are kept") << QByteArray(" a , b \n") << R{{" a ", " b "}} << L{1};
    QTest::newRow("quoted comma and doubled quotes")
        << QByteArray("\"ES,NQ\",\"say \"\"hi\"\"\",\"\"\"\"\n") << R{{"ES,NQ", "say \"hi\"", "\""}} << L{1};
    QTest::newRow("empty quoted field alone") << QByteArray("\"\"\n") << R{{""}} << L{1};
    QTest::newRow("quoted LF kept; next record's line follows it")
        << QByteArray("\"1\n2\",x\nnext\n") << R{{"1\n2", "x"}, {"next"}} << L{1, 3};
    QTest::newRow("quoted CRLF kept as CRLF")
        << QByteArray("\"1\r\n2\",x\r\nnext\r\n") << R{{"1\r\n2", "x"}, {"next"}} << L{1, 3};
    QTest::newRow("several multi-line fields in one record")
        << QByteArray("\"a\n\nb\",\"c\rd\"\ne") << R{{"a\n\nb", "c\rd"}, {"e"}} << L{1, 5};
    QTest::newRow("closing quote at end of file") << QByteArray("a,\"b\"") << R{{"a", "b"}} << L{1};
    // Two-, three- and four-byte UTF-8 sequences, which TrickleDevice splits across reads.
    QTest::newRow("UTF-8 text") << QByteArray("Caf\xC3\xA9,\xE2\x82\xAC,\xF0\x9D\x84\x9E")
                                << R{{QString::fromUtf8("Caf\xC3\xA9"), QString::fromUtf8("\xE2\x82\xAC"),
                                      QString::fromUtf8("\xF0\x9D\x84\x9E")}}
                                << L{1};
}

void CsvTest::reads()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QStringList>, records);
    QFETCH(QList<qint64>, lines);
    // Both devices must give exactly the same records and line numbers.
    for (const auto& device : devicesOver(input)) {
        const ReadResult result = readAll(*device);
        QCOMPARE(result.records, records);
        QCOMPARE(result.lines, lines);
    }
}

void CsvTest::rejectsMalformedInput_data()
{
    // The line and 1-based field column of the fault, and a text the reason must contain.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("reason");

    QTest::newRow("quote inside unquoted field") << QByteArray("a,b\nc,d\"e\n") << qint64(2) << 2 << "quote";
    QTest::newRow("text after closing quote")
        << QByteArray("a,\"b\"x,c\n") << qint64(1) << 2 << "closing quote";
    QTest::newRow("blank after closing quote")
        << QByteArray("\"b\" ,c\n") << qint64(1) << 1 << "closing quote";
    QTest::newRow("fault on the line after a multi-line field")
        << QByteArray("\"a\nb\",c\"\n") << qint64(2) << 2 << "quote";
    // An open quote that reaches end of file is reported at the line and column where it opened,
    // not at the end.
    QTest::newRow("unterminated quote is reported where it opened")
        << QByteArray("a\nb,\"c\nd\ne\n") << qint64(2) << 2 << "never closed";
    // For invalid UTF-8 the reason names the offending byte in hex, and the column is the field
    // holding it.
    QTest::newRow("Latin-1 byte") << QByteArray("name\ncaf\xE9\n") << qint64(2) << 1 << "0xE9";
    QTest::newRow("bad byte on a later line of a quoted field")
        << QByteArray("x,\"ok\r\nbad\xFF\"\n") << qint64(2) << 2 << "0xFF";
    QTest::newRow("overlong encoding") << QByteArray("\xC0\xAF") << qint64(1) << 1 << "0xC0";
    QTest::newRow("encoded surrogate") << QByteArray("a,\xED\xA0\x80") << qint64(1) << 2 << "0xED";
    QTest::newRow("sequence cut short by the separator")
        << QByteArray("\xE2\x82,x") << qint64(1) << 1 << "0xE2";
    // The reason must mention UTF-16 rather than a generic bad byte.
    QTest::newRow("UTF-16 file") << QByteArray::fromHex("fffe6100") << qint64(1) << 1 << "UTF-16";
}

void CsvTest::rejectsMalformedInput()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, line);
    QFETCH(int, column);
    QFETCH(QString, reason);
    for (const auto& device : devicesOver(input)) {
        try {
            readAll(*device);
            QFAIL("no CsvError");
        } catch (const CsvError& error) {
            QCOMPARE(error.line(), line);
            QCOMPARE(error.column(), column);
            QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
            // Every message starts with the source name, line and column in this fixed form.
            QVERIFY(error.message().startsWith(
                QStringLiteral("test.csv, line %1, column %2: ").arg(line).arg(column)));
        }
    }
}

void CsvTest::stopsAtAnOverlongRecord()
{
    // A quote left open would otherwise pull the rest of a large file into one record.
    QByteArray input = "a,b\n\"open,";
    // Twenty lines of 10000 bytes each inside an open quote, far beyond the 4096-byte limit set
    // below.
    input += QByteArray(10000, 'x').append('\n').repeated(20);
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    reader.setMaxRecordBytes(4096);
    // The first record fits the limit and is read normally; only the second trips it.
    QVERIFY(reader.next());
    try {
        reader.next();
        QFAIL("no CsvError");
    } catch (const CsvError& error) {
        QCOMPARE(error.line(), qint64(2));
        QCOMPARE(error.column(), 1);
    }
}

void CsvTest::quotes_data()
{
    // The fields to write and the exact bytes expected, each record ending in a bare LF.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QStringList{"ES", "1000.25", ""} << QByteArray("ES,1000.25,\n");
    QTest::newRow("comma") << QStringList{"a,b"} << QByteArray("\"a,b\"\n");
    QTest::newRow("quote doubled") << QStringList{"6\" rule", "x"} << QByteArray("\"6\"\" rule\",x\n");
    QTest::newRow("LF") << QStringList{"a\nb"} << QByteArray("\"a\nb\"\n");
    QTest::newRow("CR") << QStringList{"a\rb"} << QByteArray("\"a\rb\"\n");
    // Leading and trailing blanks or tabs are quoted so a reader keeps them; an inner blank needs
    // no quotes.
    QTest::newRow("leading blank") << QStringList{" a"} << QByteArray("\" a\"\n");
    QTest::newRow("trailing tab") << QStringList{"a\t"} << QByteArray("\"a\t\"\n");
    QTest::newRow("inner blank stays bare") << QStringList{"a b"} << QByteArray("a b\n");
    // A lone empty field is written as "" because a bare empty line is skipped by the reader.
    QTest::newRow("one empty field is not a blank line") << QStringList{""} << QByteArray("\"\"\n");
    QTest::newRow("no fields write nothing") << QStringList{} << QByteArray();
}

void CsvTest::quotes()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, expected);
    QByteArray written;
    {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        CsvWriter writer(buffer);
        writer.writeRecord(std::span<const QString>(fields.cbegin(), fields.cend()));
        writer.flush();
    }
    QCOMPARE(written, expected);
}

void CsvTest::roundTripsAwkwardValues()
{
    const QList<QStringList> records{
        {"a,b", "say \"hi\"", "line1\nline2", "crlf\r\ninside", " lead", "trail ", "", "x"},
        {QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E"), "\"", ","},
        {""},
    };
    std::ostringstream out;
    {
        CsvWriter writer(out);
        for (const QStringList& record : records) {
            writer.writeRecord(std::span<const QString>(record.cbegin(), record.cend()));
        }
        // An empty text kept apart from a missing value.
        writer.addField("");
        writer.addField("", CsvWriter::Quoting::Always);
        writer.endRecord();
    }

    // The writer's scope has ended without a flush call, so reading the stream here also checks
    // that destruction leaves every record written.
    QByteArray written = QByteArray::fromStdString(out.str());
    QBuffer buffer(&written);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    for (const QStringList& expected : records) {
        QVERIFY(reader.next());
        QStringList fields;
        for (int i = 0; i < reader.record().size(); ++i) {
            fields << reader.record().text(i);
        }
        QCOMPARE(fields, expected);
    }
    QVERIFY(reader.next());
    QCOMPARE(reader.record().size(), 2);
    QCOMPARE(str(reader.record()[0]), QString());
    QCOMPARE(str(reader.record()[1]), QString());
    QVERIFY(!reader.record().isQuoted(0));
    QVERIFY(reader.record().isQuoted(1));
    // After the extra record the stream is exhausted.
    QVERIFY(!reader.next());
}

void CsvTest::roundTripsAcrossBlocksThroughAFile()
{
    // Several megabytes, so both the writer's and the reader's blocks end at arbitrary
    // places: inside quotes, between CR and LF, next to a doubled quote.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("trades.csv"));
    constexpr int Rows = 60000;
    // The second field has quotes and an embedded CRLF, so each record spans two lines; the third
    // field's length cycles 0 to 12, including empty.
    const auto row = [](int i) {
        return std::vector<std::string>{std::to_string(i),
                                        "note \"" + std::to_string(i * 7) + "\"\r\nsecond line",
                                        std::string(static_cast<std::size_t>(i % 13), 'x'), "1000.25"};
    };
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        CsvWriter writer(file);
        for (int i = 0; i < Rows; ++i) {
            for (const std::string& field : row(i)) {
                writer.addField(field);
            }
            writer.endRecord();
        }
        writer.flush();
    }
    CsvReader reader(path);
    for (int i = 0; i < Rows; ++i) {
        QVERIFY(reader.next());
        const auto expected = row(i);
        QCOMPARE(reader.record().size(), 4);
        for (int f = 0; f < 4; ++f) {
            QCOMPARE(str(reader.record()[f]), str(expected[static_cast<std::size_t>(f)]));
        }
        QCOMPARE(reader.record().line(), qint64(2 * i + 1)); // each record spans two lines
    }
    QVERIFY(!reader.next());
    // The reader's position equals the file size, so no trailing bytes were left unread.
    QCOMPARE(reader.position(), QFileInfo(path).size());
}

void CsvTest::reportsIoFailures()
{
    QTemporaryDir dir;
    // Opening a missing file throws from the constructor, before any next() call.
    QVERIFY_THROWS_EXCEPTION(CsvIoError, CsvReader(dir.filePath(QStringLiteral("missing.csv"))));

    std::ostringstream broken;
    // A stream already in a bad state: writeRecord must not throw, but the failure surfaces at
    // flush.
    broken.setstate(std::ios::badbit);
    CsvWriter writer(broken);
    writer.writeRecord({"a", "b"});
    QVERIFY_THROWS_EXCEPTION(CsvIoError, writer.flush());
}

namespace {

// The record of a one-line CSV text.
struct OneRecord
{
    // Members are initialised in declaration order: data, then buffer pointing at data, then
    // reader over buffer; reordering them would hand the reader an unready buffer.
    explicit OneRecord(QByteArray text) : data(std::move(text)), buffer(&data), reader(buffer, "in.csv")
    {
        buffer.open(QIODevice::ReadOnly);
        // Reads only the first record; whether it succeeded is not checked here.
        reader.next();
    }
    QByteArray data;
    QBuffer buffer;
    CsvReader reader;
};

// The only header names CsvColumns accepts here; a header name must match one of these character
// for character.
constexpr std::string_view Known[] = {"trade_dt", "symbol", "commision", "comment"};

} // namespace

void CsvTest::mapsHeaderColumns()
{
    OneRecord header("comment,trade_dt,symbol");
    // fromHeader records each known name's position, so indexOf gives the header column, counted
    // from 0.
    const CsvColumns columns = CsvColumns::fromHeader(header.reader.record(), Known, "in.csv");
    QCOMPARE(columns.count(), 3);
    QCOMPARE(columns.indexOf("trade_dt"), 1);
    QCOMPARE(columns.indexOf("comment"), 0);
    // A known name absent from the header gives -1.
    QCOMPARE(columns.indexOf("commision"), -1);
    // Passes because both required names are present; a missing one throws, as rejectsHeaders
    // shows.
    columns.require({"trade_dt", "symbol"});

    OneRecord row("hello,2024-01-02,ES");
    QCOMPARE(str(columns.field(row.reader.record(), "symbol")), QStringLiteral("ES"));
    // Asking for an absent column yields an empty field rather than an error.
    QCOMPARE(str(columns.field(row.reader.record(), "commision")), QString());
}

void CsvTest::rejectsHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    // The 1-based header column of the fault, or 0 when the fault is a missing column with no
    // position.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("reason");
    QTest::newRow("misspelt name") << QByteArray("trade_dt,comission") << 2 << "unknown column \"comission\"";
    QTest::newRow("names are case-sensitive") << QByteArray("Trade_dt") << 1 << "unknown column \"Trade_dt\"";
    QTest::newRow("blank around a name")
        << QByteArray("symbol, trade_dt") << 2 << "unknown column \" trade_dt\"";
    QTest::newRow("empty name") << QByteArray("symbol,,trade_dt") << 2 << "without a name";
    // The second occurrence is reported as column 3, and the reason also names column 1 where it
    // first appeared.
    QTest::newRow("duplicate") << QByteArray("symbol,trade_dt,symbol") << 3
                               << "column \"symbol\" appears twice in the header (first as column 1)";
    QTest::newRow("required column missing")
        << QByteArray("symbol,comment") << 0 << "lacks the column \"trade_dt\"";
}

void CsvTest::rejectsHeaders()
{
    QFETCH(QByteArray, header);
    QFETCH(int, column);
    QFETCH(QString, reason);
    OneRecord record(header);
    try {
        CsvColumns::fromHeader(record.reader.record(), Known, "in.csv").require({"trade_dt", "symbol"});
        QFAIL("no CsvError");
    } catch (const CsvError& error) {
        QCOMPARE(error.line(), qint64(1));
        QCOMPARE(error.column(), column);
        QVERIFY2(error.reason().contains(reason), qPrintable(error.reason()));
        QVERIFY(error.message().startsWith("in.csv, line 1"));
    }
}

void CsvTest::checksRecordsAgainstHeader()
{
    QByteArray input = "symbol,trade_dt\nES,2024-01-02\nNQ\n";
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, "in.csv");
    QVERIFY(reader.next());
    // The header is mapped from the first record, using the reader's own source name for errors.
    const CsvColumns columns = CsvColumns::fromHeader(reader.record(), Known, reader.source());
    QVERIFY(reader.next());
    columns.checkFieldCount(reader.record());
    QVERIFY(reader.next());
    try {
        columns.checkFieldCount(reader.record());
        QFAIL("no CsvError");
    } catch (const CsvError& error) {
        QCOMPARE(error.line(), qint64(3));
        QCOMPARE(error.message(),
                 QStringLiteral("in.csv, line 3: the record has 1 field but the header has 2 columns"));
    }
}

QTEST_APPLESS_MAIN(CsvTest)
#include "CsvTest.moc"
