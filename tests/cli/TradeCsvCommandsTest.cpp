// import-symbols, import-trades and export-trades run in process through runCli, on
// journals in temporary folders.

#include "cli/Cli.h"
#include "common/Csv.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "support/CliRun.h"
#include "support/TestJournal.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace olv;

namespace {

using Run = test::CliRun;
const auto run = test::runCli;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The records of a CSV text, for comparing files field by field.
QList<QStringList> records(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer);
    QList<QStringList> rows;
    while (reader.next()) {
        QStringList fields;
        for (int i = 0; i < reader.record().size(); ++i) {
            fields << reader.record().text(i);
        }
        rows << fields;
    }
    return rows;
}

QList<QStringList> withoutColumns(QList<QStringList> rows, const QStringList& names)
{
    for (const QString& name : names) {
        const qsizetype at = rows.value(0).indexOf(name);
        for (QStringList& row : rows) {
            row.removeAt(at);
        }
    }
    return rows;
}

// The symbols file of every active symbol of a journal, with its trade type's code.
QByteArray symbolsCsvOf(const data::Database& db)
{
    QMap<data::RowId, QString> typeCodes;
    for (const data::TradeTypeRow& type : data::loadTradeTypes(db)) {
        typeCodes.insert(type.trade_type_id, type.type_code);
    }
    QByteArray text =
        "type_code,symbol_code,symbol,valuation,initial_margin,slippage,quoted_in,actual,practice,"
        "hypothetical,prior_trades\n";
    for (const data::SymbolRow& s : data::loadSymbols(db)) {
        if (s.status != data::statusActive) {
            continue;
        }
        const QStringList fields = {typeCodes.value(*s.trade_type_id),
                                    s.symbol_code,
                                    s.symbol,
                                    s.valuation->toString(),
                                    s.initial_margin->toString(),
                                    s.slippage->toString(),
                                    s.quoted_in,
                                    QString::number(s.flags.actual),
                                    QString::number(s.flags.practice),
                                    QString::number(s.flags.hypothetical),
                                    QString::number(s.flags.prior_trades)};
        text += fields.join(',').toUtf8() + '\n';
    }
    return text;
}

// The stored columns of the active trades of Actual in export order, every double to
// 17 digits, so that two journals compare exactly and a lossy text form would show.
QStringList storedTrades(const QString& path, const QByteArray& key)
{
    data::Database db(path, key);
    data::Statement s(db,
                      "SELECT trade_dt, trade_position, expire_month, expire_year, trade_num, entry_price, "
                      "exit_price, capital, commision, slippage, margin, profit, percent_capital, comment "
                      "FROM trade WHERE work_area = 'Actual' AND status = 'ACTIVE' "
                      "ORDER BY substr(trade_dt, 1, 10), trade_id");
    QStringList rows;
    while (s.step()) {
        QStringList fields;
        for (int column = 0; column < 12; ++column) {
            fields << s.getText(column);
        }
        fields << QString::number(s.getDouble(12), 'g', 17) << s.getText(13);
        rows << fields.join('|');
    }
    return rows;
}

const QByteArray tradesHeader =
    "trade_dt,trade_type,symbol,trade_position,expire_month,expire_year,trade_num,"
    "entry_price,exit_price,capital,commision,slippage,margin,profit,percent_capital,"
    "comment,profit_centers\n";

// A journal the command line opens with its own password from the settings file: one
// trade type Energy with the symbol CL ($50 a point, 0.25 points slippage, $3500
// margin), $4.50 round turn, one trade in Actual.
class CliJournal : public test::TestJournal
{
public:
    CliJournal()
    {
        data::AppSettings(data::AppPaths::forDatabase(path()).settings)
            .writeString(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD"),
                         QString::fromUtf8(test::testKey));
        const data::RowId energy = tradeType(QStringLiteral("Energy"));
        const data::RowId cl = symbol(QStringLiteral("CL"), energy);
        data::PreferenceRow preference;
        preference.rt_commision = *Currency::parse("4.50");
        data::insertPreference(db(), preference);
        trade(data::WorkArea::Actual, QStringLiteral("2025-01-02"), energy, cl);
    }

    Run import(const QByteArray& csv, const QString& area = QStringLiteral("Actual"))
    {
        const QString file = dir().filePath(QStringLiteral("trades.csv"));
        writeFile(file, csv);
        return run({"import-trades", "--db", path(), "--work-area", area, file});
    }
};

} // namespace

class TradeCsvCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void exportImportExportGivesTheSameFile();
    void badInputIsRefusedAndChangesNothing_data();
    void badInputIsRefusedAndChangesNothing();
    void computesMissingFiguresAndKeepsGivenOnes();
    void noCommissionFromAnEmptyPreference();
    void quotedFieldsAndByteOrderMarkReadBack();
    void importSymbolsUpdatesByCode();
};

void TradeCsvCommandsTest::exportImportExportGivesTheSameFile()
{
    // Export the sample journal, read it into an empty journal and export that: the
    // same trades, figures, comments and profit centers come back. Only the columns the
    // database owns differ: new ids, and imported trades are never locked sample rows.
    QTemporaryDir dir;
    const QString sample = dir.filePath("sample.db");
    QCOMPARE(run({"create", "--db", sample}).code, 0);
    const QString fileA = dir.filePath("a.csv");
    {
        data::Database db(sample, data::AppSettings(dir.filePath("sample.ini")).databasePassword());
        writeFile(dir.filePath("symbols.csv"), symbolsCsvOf(db));
        // Trades of a simulation account carry a commission of zero, which must come back
        // as it was (the import refused it).
        db.executeScript("UPDATE trade SET commision = 0 WHERE trade_id % 7 = 0");
    }
    QCOMPARE(run({"export-trades", "--db", sample, "--work-area", "Actual", "-o", fileA}).code, 0);
    QVERIFY(readFile(fileA).contains(",0,"));

    const auto importInto = [&](const QString& name, const QString& tradesFile) {
        const QString db = dir.filePath(name);
        QCOMPARE(run({"create", "--db", db, "--empty"}).code, 0);
        const Run symbols = run({"import-symbols", "--db", db, dir.filePath("symbols.csv")});
        QVERIFY2(symbols.code == 0, qPrintable(symbols.err));
        const Run trades = run({"import-trades", "--db", db, "--work-area", "Actual", tradesFile});
        QVERIFY2(trades.code == 0, qPrintable(trades.err));
    };
    importInto("b.db", fileA);
    const QString fileB = dir.filePath("b.csv");
    QCOMPARE(run({"export-trades", "--db", dir.filePath("b.db"), "--work-area", "Actual", "-o", fileB}).code,
             0);

    const QByteArray defaultKey = data::AppSettings(dir.filePath("none.ini")).databasePassword();
    QCOMPARE(storedTrades(dir.filePath("b.db"), defaultKey), storedTrades(sample, defaultKey));

    const QList<QStringList> a = records(readFile(fileA));
    const QList<QStringList> b = records(readFile(fileB));
    QVERIFY(a.size() > 100);
    QCOMPARE(withoutColumns(b, {"trade_id", "locked"}), withoutColumns(a, {"trade_id", "locked"}));
    const qsizetype locked = b.first().indexOf("locked");
    for (const QStringList& row : b.mid(1)) {
        QCOMPARE(row.at(locked), QString("0"));
    }

    // Read into a second empty journal, the export is the same file byte for byte, ids
    // included, since both journals number the trades alike.
    importInto("c.db", fileB);
    Run c = run({"export-trades", "--db", dir.filePath("c.db"), "--work-area", "Actual"});
    QCOMPARE(c.code, 0);
    QCOMPARE(c.out.toUtf8(), readFile(fileB));
}

void TradeCsvCommandsTest::badInputIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("expected"); // parts of the message

    // Each file starts with a good row that names a new profit center, so the test sees
    // that neither the trade nor the profit center survives the bad row after it.
    const QByteArray good = "2025-03-03,Energy,CL,Buy,3,2025,1,70.25,70.75,20000,,,,,,,Fresh Center\n";
    const auto file = [&](const QByteArray& bad) { return tradesHeader + good + bad; };
    const QString actual = "Actual";

    QTest::newRow("unknown symbol") << file("2025-03-04,Energy,XYZ,Buy,3,2025,1,70,71,20000,,,,,,,\n")
                                    << actual
                                    << QStringList{"trades.csv, line 3, column symbol: unknown symbol 'XYZ' "
                                                   "for trade type 'Energy'"};
    QTest::newRow("unknown trade type")
        << file("2025-03-04,Metals,CL,Buy,3,2025,1,70,71,20000,,,,,,,\n") << actual
        << QStringList{"line 3, column trade_type: unknown trade type 'Metals'"};
    QTest::newRow("month 13") << file("2025-03-04,Energy,CL,Buy,13,2025,1,70,71,20000,,,,,,,\n") << actual
                              << QStringList{"line 3, column expire_month:", "'13'"};
    QTest::newRow("negative contracts") << file("2025-03-04,Energy,CL,Buy,3,2025,-2,70,71,20000,,,,,,,\n")
                                        << actual << QStringList{"line 3, column trade_num:", "'-2'"};
    QTest::newRow("price not a number")
        << file("2025-03-04,Energy,CL,Buy,3,2025,1,70.2x,71,20000,,,,,,,\n") << actual
        << QStringList{"line 3, column entry_price: '70.2x' is not a number"};
    QTest::newRow("locale decimal comma")
        << file("2025-03-04,Energy,CL,Buy,3,2025,1,70,\"71,5\",20000,,,,,,,\n") << actual
        << QStringList{"line 3, column exit_price: '71,5'"};
    QTest::newRow("bad date") << file("2025-02-30,Energy,CL,Buy,3,2025,1,70,71,20000,,,,,,,\n") << actual
                              << QStringList{"line 3, column trade_dt: '2025-02-30' is not a date"};
    QTest::newRow("position") << file("2025-03-04,Energy,CL,Long,3,2025,1,70,71,20000,,,,,,,\n") << actual
                              << QStringList{"line 3, column trade_position:", "'Long'"};
    QTest::newRow("capital not positive")
        << file("2025-03-04,Energy,CL,Buy,3,2025,1,70,71,0,,,,,,,\n") << actual
        << QStringList{"line 3, column capital: Capital must be greater than zero!"};
    QTest::newRow("given commission negative")
        << file("2025-03-04,Energy,CL,Buy,3,2025,1,70,71,9,-1,,,,,,\n") << actual
        << QStringList{"line 3, column commision: Commission must be greater than or equal to zero!"};
    QTest::newRow("quote inside a field")
        << file("2025-03-04,Energy,CL,Buy,3,2025,1,70,71,20000,,,,,,say \"hi\",\n") << actual
        << QStringList{"line 3, column comment: quote inside"};
    QTest::newRow("too few fields") << file("2025-03-04,Energy,CL,Buy\n") << actual
                                    << QStringList{"trades.csv, line 3: the record has 4 fields"};
    QTest::newRow("unknown column") << QByteArray("trade_dt,trade_type,symbol,bogus\n") << actual
                                    << QStringList{
                                           "trades.csv, line 1, column bogus: unknown column \"bogus\""};
    QTest::newRow("missing required column")
        << QByteArray(
               "trade_dt,trade_type,trade_position,expire_month,expire_year,trade_num,entry_price,exit_price,"
               "capital\n2025-03-04,Energy,Buy,3,2025,1,70,71,20000\n")
        << actual << QStringList{"trades.csv, line 1: the header lacks the column \"symbol\""};
    QTest::newRow("unknown work area")
        << file("") << QString("actual") << QStringList{"unknown work area 'actual'"};
    // An exported file's work_area column is not used, but a text there that is no
    // work area is a damaged file, not some work area.
    QTest::newRow("unknown work area in the file")
        << QByteArray(
               "trade_dt,trade_type,symbol,trade_position,expire_month,expire_year,trade_num,entry_price,"
               "exit_price,capital,profit_centers,work_area\n"
               "2025-03-03,Energy,CL,Buy,3,2025,1,70.25,70.75,20000,Fresh Center,Practice\n"
               "2025-03-04,Energy,CL,Buy,3,2025,1,70,71,20000,,prior trades\n")
        << actual << QStringList{"trades.csv, line 3, column work_area: unknown work area 'prior trades'"};
}

void TradeCsvCommandsTest::badInputIsRefusedAndChangesNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, area);
    QFETCH(QStringList, expected);

    CliJournal journal;
    const Run result = journal.import(csv, area);
    QCOMPARE(result.code, 2);
    for (const QString& part : expected) {
        QVERIFY2(result.err.contains(part), qPrintable(result.err));
    }
    QCOMPARE(journal.count("SELECT count(*) FROM trade"), 1);
    QCOMPARE(journal.count("SELECT count(*) FROM profit_center"), 0);
    QCOMPARE(journal.count("SELECT count(*) FROM profit_center_trades"), 0);
}

// A commission left empty was computed from an empty preference as 0 without a word.
void TradeCsvCommandsTest::noCommissionFromAnEmptyPreference()
{
    CliJournal journal;
    journal.db().executeScript("UPDATE preference SET rt_commision = NULL");
    const Run refused =
        journal.import(tradesHeader + "2025-03-04,Energy,CL,Buy,3,2025,1,70,71,20000,,,,,,,\n");
    QCOMPARE(refused.code, 2);
    QVERIFY2(refused.err.contains(
                 "trades.csv, line 2, column commision: no commission is given and the round-turn "
                 "commission of the preferences is empty, which would make it 0; give it in the "
                 "commision column (0 for none) or set the round-turn commission in Preferences"),
             qPrintable(refused.err));
    const Run given =
        journal.import(tradesHeader + "2025-03-04,Energy,CL,Buy,3,2025,1,70,71,20000,0,,,,,,\n");
    QCOMPARE(given.code, 0);
    QCOMPARE(journal.count("SELECT count(*) FROM trade WHERE commision = 0 AND profit = 500000"), 1);
}

void TradeCsvCommandsTest::computesMissingFiguresAndKeepsGivenOnes()
{
    // Long 2 at 1000.25, out at 1002.75 on CL with $4.50 round turn and 20000 capital:
    // commission 9, slippage 2 x 2 x 50 x 0.25 = 50, margin 7000, profit 241, 1.205 %.
    CliJournal journal;
    const Run result = journal.import(
        tradesHeader + "2025-03-03,Energy,CL,Buy,3,2025,2,1000.25,1002.75,20000,,,,,,computed,\n"
                       "2025-03-04,Energy,CL,Buy,3,2025,2,1000.25,1002.75,20000,,,,300,,given profit,\n"
                       "2025-03-05,Energy,CL,Buy,3,2025,2,1000.25,1002.75,20000,5,,,,,given commission,\n"
                       "2025-03-06,Energy,CL,Sell,3,2025,2,1000.25,1002.75,20000,1,2,3,4,5,all given,\n"
                       "2025-03-07,Energy,CL,Buy,3,2025,2,1000.12345,1000.12355,20000,,,,,,rounded,\n");
    QVERIFY2(result.code == 0, qPrintable(result.err));

    data::Statement s(journal.db(),
                      "SELECT comment, entry_price, exit_price, commision, slippage, margin, profit, "
                      "percent_capital, locked, status, work_area FROM trade WHERE comment <> ''");
    QMap<QString, QStringList> rows;
    while (s.step()) {
        QStringList values;
        for (int column = 1; column <= 6; ++column) {
            values << s.getCurrency(column).toString();
        }
        values << QString::number(s.getDouble(7), 'g', QLocale::FloatingPointShortest) << s.getText(8)
               << s.getText(9) << s.getText(10);
        rows.insert(s.getText(0), values);
    }
    const QStringList tail = {"0", "ACTIVE", "Actual"};
    QCOMPARE(rows.value("computed"),
             QStringList({"1000.25", "1002.75", "9", "50", "7000", "241", "1.205"}) + tail);
    QCOMPARE(rows.value("given profit"),
             QStringList({"1000.25", "1002.75", "9", "50", "7000", "300", "1.5"}) + tail);
    QCOMPARE(rows.value("given commission"),
             QStringList({"1000.25", "1002.75", "5", "50", "7000", "245", "1.225"}) + tail);
    QCOMPARE(rows.value("all given"), QStringList({"1000.25", "1002.75", "1", "2", "3", "4", "5"}) + tail);
    // Digits past the fourth decimal round half to even: ...12345 -> ...1234, ...12355 -> ...1236.
    QCOMPARE(rows.value("rounded").mid(0, 2), QStringList({"1000.1234", "1000.1236"}));
}

void TradeCsvCommandsTest::quotedFieldsAndByteOrderMarkReadBack()
{
    // A comment with a comma, quotes and a Windows line break, in a file an editor saved
    // with a byte-order mark, comes back exactly through export.
    CliJournal journal;
    const QString comment = "Faded the open, then\r\nreversed \"hard\"";
    const Run result =
        journal.import("\xEF\xBB\xBF" + tradesHeader +
                       "2025-03-03 09:31:05,energy,cl,Sell,3,2025,1,70.25,70.75,20000,,,,,,"
                       "\"Faded the open, then\r\nreversed \"\"hard\"\"\",\"Scalps; Gap, fill\"\n"
                       "2025-03-04,Energy,CL,Buy,,,1,70,71,20000,,,,,,,scalps\n");
    QVERIFY2(result.code == 0, qPrintable(result.err));
    QCOMPARE(journal.count("SELECT count(*) FROM trade"), 3);
    // "scalps" is the same profit center as "Scalps": names compare as codes do.
    QCOMPARE(
        journal.count("SELECT count(*) FROM profit_center WHERE actual = 1 AND practice = 0 AND locked = 0"),
        2);
    QCOMPARE(journal.count("SELECT count(*) FROM profit_center_trades"), 3);

    const Run exported = run({"export-trades", "--db", journal.path(), "--work-area", "Actual"});
    QCOMPARE(exported.code, 0);
    const QList<QStringList> rows = records(exported.out.toUtf8());
    QCOMPARE(rows.size(), 4);
    const QStringList& header = rows.first();
    const QStringList& first = rows.at(2); // after the journal's own trade of 2025-01-02
    QCOMPARE(first.at(header.indexOf("trade_dt")), QString("2025-03-03 09:31:05"));
    QCOMPARE(first.at(header.indexOf("symbol")), QString("CL"));
    QCOMPARE(first.at(header.indexOf("comment")), comment);
    QCOMPARE(first.at(header.indexOf("profit_centers")), QString("Gap, fill;Scalps"));
    QCOMPARE(rows.at(3).at(header.indexOf("expire_month")), QString());
}

void TradeCsvCommandsTest::importSymbolsUpdatesByCode()
{
    CliJournal journal;
    const QString file = journal.dir().filePath("symbols.csv");
    const QByteArray header =
        "type_code,symbol_code,symbol,valuation,initial_margin,slippage,quoted_in,actual,"
        "practice,hypothetical,prior_trades\n";
    // CL exists under Energy: updated in place. NG is new; Metals and GC are new.
    writeFile(file, header + "energy,cl,Crude Oil,1000,6000,0.01,USD/bbl,1,1,1,1\n"
                             "Energy,NG,Natural Gas,10000,4000,0.001,USD/MMBtu,1,0,0,0\n"
                             "Metals,GC,Gold,100,9000,0.1,USD/oz,0,1,0,0\n");
    const Run first = run({"import-symbols", "--db", journal.path(), file});
    QVERIFY2(first.code == 0, qPrintable(first.err));
    QCOMPARE(journal.count("SELECT count(*) FROM symbol"), 3);
    QCOMPARE(journal.count("SELECT count(*) FROM symbol WHERE symbol_code = 'cl' AND valuation = 10000000 "
                           "AND slippage = 100 AND symbol = 'Crude Oil'"),
             1);
    QCOMPARE(journal.count("SELECT count(*) FROM trade_type WHERE type_code = 'Metals' AND practice = 1 "
                           "AND actual = 0 AND locked = 0"),
             1);

    // A bad row anywhere leaves every row as it was, the good ones before it included.
    writeFile(file, header + "Energy,QM,E-mini Crude,500,3000,0.025,USD/bbl,1,1,1,1\n"
                             "Energy,CL,Crude Oil,1000,6000,0.01,USD/bbl,1,2,1,1\n");
    const Run bad = run({"import-symbols", "--db", journal.path(), file});
    QCOMPARE(bad.code, 2);
    QVERIFY2(bad.err.contains("symbols.csv, line 3, column practice: must be 0 or 1, not '2'"),
             qPrintable(bad.err));
    QCOMPARE(journal.count("SELECT count(*) FROM symbol"), 3);
    QCOMPARE(journal.count("SELECT count(*) FROM trade_type"), 2);
}

QTEST_GUILESS_MAIN(TradeCsvCommandsTest)
#include "TradeCsvCommandsTest.moc"
