// import-platform in process: trading-platform downloads into a journal, all files or
// nothing, never twice, with every fault placed by file, line and column.

#include "cli/Cli.h"
#include "data/AppSettings.h"
#include "data/ReferenceTables.h"
#include "support/CliRun.h"
#include "support/TestJournal.h"

#include <QFile>
#include <QTest>

using namespace olv;

namespace {

using Run = test::CliRun;
const auto run = test::runCli;

// Seven fills in two accounts: A1 trades NQ and A2 trades MNQ. A1 buys 2, adds 1 to hold 3, sells
// 1, then sells 4; that sale closes the remaining 2 and opens a short of 2, which the last fill
// closes. A2 sells 1 and buys it back. Pairing gives three trades.
const QByteArray nt8Executions =
    "Instrument,Action,Quantity,Price,Time,ID,E/X,Position,Order "
    "ID,Name,Commission,Rate,Account,Connection,\n"
    "NQ 03-24,Buy,2,16793.00,1/17/2024 1:10:38 PM,e1,Entry,2 L,,,$4.58,1,A1,C,\n"
    "MNQ 03-24,Sell,1,16790.25,1/17/2024 1:11:00 PM,e2,Entry,1 S,,,$0.52,1,A2,C,\n"
    "NQ 03-24,Buy,1,16796.00,1/17/2024 1:12:00 PM,e3,Entry,3 L,,,$2.29,1,A1,C,\n"
    "NQ 03-24,Sell,1,16800.00,1/17/2024 1:13:00 PM,e4,Exit,2 L,,,$2.29,1,A1,C,\n"
    "MNQ 03-24,Buy,1,16780.00,1/17/2024 1:14:00 PM,e5,Exit,-,,,$0.00,1,A2,C,\n"
    "NQ 03-24,Sell,4,16810.00,1/17/2024 1:15:00 PM,e6,Exit,2 S,,,$9.16,1,A1,C,\n"
    "NQ 03-24,Buy,2,16805.00,1/17/2024 1:16:00 PM,e7,Exit,-,,,$4.58,1,A1,C,\n";

// Header of a per-trade export; allFilesOrNothing and identicalTradesWithTheirOwnIdsStayTwo append
// their rows to it.
const QByteArray projectXHeader =
    "Id,ContractName,EnteredAt,ExitedAt,EntryPrice,ExitPrice,Fees,PnL,Size,Type\n";

// Header of a positions export whose rows carry a P/L but no commission.
const QByteArray tradovatePositionsHeader =
    "Position ID,Timestamp,Trade Date,Net Pos,Net Price,Bought,Avg. Buy,Sold,Avg. "
    "Sell,Account,Contract,Product,"
    "Product Description,_priceFormat,_priceFormatType,_tickSize,Pair ID,Buy Fill ID,Sell Fill ID,Paired Qty,"
    "Buy Price,Sell Price,P/L,Currency,Bought Timestamp,Sold Timestamp\n";

// A journal with NQ ($20 a point) and MNQ ($2) and a profit center "A1" that is
// offered in Practice only, reachable by the command line's settings file.
class PlatformJournal : public test::TestJournal
{
public:
    PlatformJournal()
    {
        // Stores the test key in the settings file the command line derives from the database
        // path, so import-platform can open this journal.
        data::AppSettings(data::AppPaths::forDatabase(path()).settings)
            .writeString(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD"),
                         QString::fromUtf8(test::testKey));
        const data::RowId index = tradeType(QStringLiteral("Equity Index"));
        addSymbol(QStringLiteral("NQ"), index, "20");
        addSymbol(QStringLiteral("MNQ"), index, "2");
        // A lower-case name while the files use "A1"; importsOnceIntoTheJournalsTime expects
        // trades of account A1 to land in this center.
        profitCenter(QStringLiteral("a1"), data::WorkAreaFlags{false, true, false, false});
        data::insertPreference(db(), data::PreferenceRow{});
    }

    void addSymbol(const QString& code, data::RowId type, const char* valuation)
    {
        data::SymbolRow row;
        row.trade_type_id = type;
        row.symbol_code = code;
        // Currency::parse takes decimal text; amounts read back in ten-thousandths, as the
        // expected rows show (16790.25 reads back as 167902500).
        row.valuation = Currency::parse(valuation);
        row.initial_margin = Currency::parse("1000");
        row.slippage = Currency::parse("0.25");
        // Every symbol is offered in all four work areas, so imports into Actual and Practice both
        // find it.
        row.flags = data::WorkAreaFlags::all();
        data::insertSymbol(db(), row);
    }

    QString file(const QString& name, const QByteArray& content) const
    {
        const QString at = dir().filePath(name);
        QFile out(at);
        if (!out.open(QIODevice::WriteOnly)) {
            // A fixture that cannot be written aborts the whole test run.
            qFatal("cannot write the fixture");
        }
        out.write(content);
        return at;
    }

    Run import(const QStringList& files, const QStringList& options = {})
    {
        // Every import targets Actual and reads the file's times as New York time; callers'
        // options and files follow these arguments.
        QStringList arguments = {"import-platform", "--db", path(), "--work-area", "Actual", "--tz",
                                 "America/New_York"};
        return run(arguments + options + files);
    }

    QStringList rows(const char* sql) const
    {
        data::Statement s(db(), sql);
        QStringList result;
        while (s.step()) {
            QStringList fields;
            for (int i = 0; i < s.columnCount(); ++i) {
                fields << s.getText(i);
            }
            // One string per row, with its fields joined by '|', so a whole result compares as a
            // QStringList.
            result << fields.join('|');
        }
        return result;
    }

    int writtenRows() const
    {
        // Adds up the rows of the four tables an import writes. A fresh journal has 1, its profit
        // center, so 1 after a command means nothing was written.
        return count("SELECT (SELECT count(*) FROM trade) + (SELECT count(*) FROM platform_trade) + "
                     "(SELECT count(*) FROM profit_center_trades) + (SELECT count(*) FROM profit_center)");
    }
};

} // namespace

class ImportPlatformCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void importsOnceIntoTheJournalsTime();
    void allFilesOrNothing();
    void identicalTradesWithTheirOwnIdsStayTwo();
    void commissionWhereTheFileHasNone();
    void resultThatDiffersFromThePlatformsIsAnError();
    void badUsage_data();
    void badUsage();
};

// initTestCase runs once before all slots, so every import below converts into this zone.
void ImportPlatformCommandTest::initTestCase()
{
    // The journal keeps the computer's wall time; fix the computer's zone for the test.
    qputenv("TZ", "Europe/Berlin");
}

void ImportPlatformCommandTest::importsOnceIntoTheJournalsTime()
{
    PlatformJournal journal;
    const QString file = journal.file("executions.csv", nt8Executions);

    // --dry-run parses and pairs but writes nothing; --capital sets the capital stored on each
    // trade.
    const Run dry = journal.import({file}, {"--dry-run", "--capital", "25000"});
    QCOMPARE(dry.err, QString());
    QCOMPARE(dry.code, 0);
    // Gross 980.50 = MNQ 10.25 points × 2 + NQ long 38 points × 20 + NQ short 5 × 2 × 20, i.e.
    // 20.50 + 760 + 200; commission 0.52 + 13.74 + 9.16 = 23.42.
    QCOMPARE(dry.out, file + ": NinjaTrader 8 executions, 7 fills, 3 trades\n"
                             "paired 3 trades in 2 accounts (A2, A1) on 2 symbols (MNQ, NQ)\n"
                             "3 new trades: gross P/L 980.50, commission 23.42, net P/L 957.08\n"
                             "dry run: nothing was written\n");
    QCOMPARE(journal.writtenRows(), 1); // the profit center the journal had

    // The NQ long enters 2 at 16793 and 1 at 16796 (average 16794) and exits 1 at 16800 and 2 at
    // 16810 (average 16806.6667, read back as 168066667). Its commission is 4.58 + 2.29 + 2.29 +
    // half of e6's 9.16 = 13.74, and its profit 760 − 13.74 = 746.26. Fill e6 is split, so it
    // appears in two trades' ids.
    const Run first = journal.import({file}, {"--capital", "25000"});
    QCOMPARE(first.code, 0);
    // A2 had no profit center and gets one; A1's trades reuse a1.
    QVERIFY(first.out.endsWith("imported 3 trades into Actual; 1 profit centers created\n"));
    // 1:14 PM in New York is 7:14 PM in Berlin; the closing fill's time is the trade's.
    QCOMPARE(
        journal.rows(
            "SELECT t.trade_dt, s.symbol_code, t.trade_position, t.trade_num, t.entry_price, "
            "t.exit_price, t.commision, t.profit, t.capital, t.expire_month, t.expire_year, "
            "p.platform, p.account, p.platform_ids, c.name "
            "FROM trade t JOIN symbol s USING (symbol_id) JOIN platform_trade p USING (trade_id) "
            "JOIN profit_center_trades pc USING (trade_id) JOIN profit_center c USING (profit_center_id) "
            "ORDER BY t.trade_id"),
        QStringList({"2024-01-17 19:14:00|MNQ|Sell|1|167902500|167800000|5200|199800|250000000|3|2024|"
                     "NinjaTrader 8|A2|fill e2 e5|A2",
                     "2024-01-17 19:15:00|NQ|Buy|3|167940000|168066667|137400|7462600|250000000|3|2024|"
                     "NinjaTrader 8|A1|fill e1 e3 e4 e6|a1",
                     "2024-01-17 19:16:00|NQ|Sell|2|168100000|168050000|91600|1908400|250000000|3|2024|"
                     "NinjaTrader 8|A1|fill e6 e7|a1"}));
    // The account's existing profit center is now offered in Actual too.
    QCOMPARE(journal.count("SELECT actual + practice FROM profit_center WHERE name = 'a1'"), 2);

    // The same file again, alone or twice over: nothing new.
    const Run again = journal.import({file, file});
    // The file read twice pairs six trades; all six match trades already in the journal, and none
    // is written.
    QCOMPARE(again.code, 0);
    QVERIFY2(
        again.out.contains("paired 6 trades in 2 accounts (A2, A1) on 2 symbols (MNQ, NQ); 6 already in the "
                           "journal\n0 new trades:"),
        qPrintable(again.out));
    QCOMPARE(journal.count("SELECT count(*) FROM trade"), 3);

    // A trade the trader deleted comes back with the next import; other work areas are
    // journals of their own.
    journal.db().executeScript("UPDATE trade SET status = 'DELETED' WHERE trade_id = 1");
    QVERIFY(journal.import({file}).out.contains("1 new trades"));
    // The same file imported into Practice matches none of the Actual trades, so all 3 are new
    // there.
    QVERIFY(run({"import-platform", "--db", journal.path(), "--work-area", "Practice", "--tz",
                 "America/New_York", file})
                .out.contains("3 new trades"));
}

void ImportPlatformCommandTest::allFilesOrNothing()
{
    PlatformJournal journal;
    const QString good = journal.file("good.csv", nt8Executions);
    const QString bad = journal.file(
        "bad.csv", projectXHeader + "37199170,NQM4,05/07/2024 13:33:37 +00:00,05/07/2024 13:34:07 +00:00,"
                                    "18228.25,18223.75,1.40,90.00,1,Short\n"
                                    "37199171,MGCM4,05/07/2024 14:00:00 +00:00,05/07/2024 14:05:00 +00:00,"
                                    "2310.1,2311.3,1.00,12.00,1,Long\n"
                                    "37199172,6EM4,05/07/2024 14:10:00 +00:00,05/07/2024 14:15:00 +00:00,"
                                    "1.08345,1.0840,1.00,6.875,1,Long\n");
    // The good file comes first, yet none of it is written: every fault of every file is reported,
    // then the import is abandoned with exit 2 and no output.
    const Run result = journal.import({good, bad});
    QCOMPARE(result.code, 2);
    QCOMPARE(result.out, QString());
    QCOMPARE(
        result.err,
        "olvestra-cli import-platform: " + bad +
            ", line 3, column ContractName: no symbol of the journal has the root 'MGC'; the reference "
            "contract list has it (Micro Gold, 10 a point), so it can be created from there\n"
            "olvestra-cli import-platform: " +
            bad +
            ", line 4, column EntryPrice: the price '1.08345' of 6E has more than four decimals, which the "
            "journal cannot hold; prices are never rounded\n"
            "olvestra-cli import-platform: import-symbols adds MGC from the reference contract list "
            "(contracts.csv)\n"
            "olvestra-cli import-platform: nothing was imported\n");
    // Only the journal's own profit center remains.
    QCOMPARE(journal.writtenRows(), 1);
}

void ImportPlatformCommandTest::identicalTradesWithTheirOwnIdsStayTwo()
{
    PlatformJournal journal;
    // Two rows differ only in their Id; the short gains 4.5 points × 20 = 90 a contract, read back
    // as 900000.
    const QByteArray row = ",NQM4,05/07/2024 13:33:37 +00:00,05/07/2024 13:34:07 +00:00,18228.250000000,"
                           "18223.750000000,$0.00,90.000000000,1,Short\n";
    const QString file = journal.file("px.csv", projectXHeader + "101" + row + "102" + row);
    // Distinct platform ids keep both trades; the second import finds both already present.
    QVERIFY(journal.import({file}).out.contains("imported 2 trades"));
    QVERIFY(journal.import({file}).out.contains("imported 0 trades"));
    // $0.00 is a real zero: the trade's commission is 0, not the preference's.
    QCOMPARE(
        journal.rows("SELECT commision, profit, platform_ids, account FROM trade JOIN platform_trade USING "
                     "(trade_id)"),
        QStringList({"0|900000|trade 101|", "0|900000|trade 102|"}));
    // These rows carry no account, so no profit center is linked.
    QCOMPARE(journal.count("SELECT count(*) FROM profit_center_trades"), 0);
}

void ImportPlatformCommandTest::commissionWhereTheFileHasNone()
{
    PlatformJournal journal;
    // MNQ bought 2 at 29402.50 and sold 2 at 29501.75: 99.25 × 2 contracts × 2 a point = 397.00,
    // which matches the row's P/L.
    const QString file = journal.file(
        "positions.csv",
        tradovatePositionsHeader +
            "1,06/09/2026 15:24:50,2026-06-09,0,,2,29402.50,2,29501.75,PA1,MNQM6,MNQ,Micro,-2,0,0.25,"
            "P1,B1,S1,2,29402.50,29501.75,397.00,USD,06/09/2026 15:20:01,06/09/2026 15:24:50\n");
    const Run none = journal.import({file});
    // Without --commission the import fails and names the line and the symbol the commission is
    // needed for.
    QCOMPARE(none.code, 2);
    QVERIFY2(none.err.contains(file +
                               ", line 2: the file states no commission for this trade; give a round-turn "
                               "commission per contract (MNQ, and every other trade of it in the file)"),
             qPrintable(none.err));

    const Run given = journal.import({file}, {"--commission", "1.30"});
    QCOMPARE(given.code, 0);
    // 1.30 per contract × 2 contracts = 2.60, read back as 26000; profit 397.00 − 2.60 = 394.40,
    // read back as 3944000.
    QCOMPARE(journal.rows("SELECT commision, profit FROM trade"), QStringList({"26000|3944000"}));
}

void ImportPlatformCommandTest::resultThatDiffersFromThePlatformsIsAnError()
{
    // The journal's MNQ is worth $2 a point; a file whose P/L says otherwise is refused
    // rather than imported with figures the platform does not agree with.
    PlatformJournal journal;
    // One contract: the prices give 99.25 × 2 = 198.50, against 1985.00 in the P/L column.
    const QString file = journal.file(
        "positions.csv",
        tradovatePositionsHeader +
            "1,06/09/2026 15:24:50,2026-06-09,0,,1,29402.50,1,29501.75,PA1,MNQM6,MNQ,Micro,-2,0,0.25,"
            "P1,B1,S1,1,29402.50,29501.75,1985.00,USD,06/09/2026 15:20:01,06/09/2026 15:24:50\n");
    const Run result = journal.import({file}, {"--commission", "1"});
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.contains(file +
                                 ", line 2, column P/L: the platform's result of this trade is 1985.00, but "
                                 "its prices give 198.50 at 2 a point of MNQ; check the symbol's valuation"),
             qPrintable(result.err));
    // The refused file writes nothing.
    QCOMPARE(journal.writtenRows(), 1);
}

void ImportPlatformCommandTest::badUsage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    // Each row adds one bad option to an otherwise valid import of the executions fixture.
    QTest::newRow("format") << QStringList{"--format", "ninja"}
                            << "unknown format 'ninja'; use auto, nt8-executions";
    QTest::newRow("zone") << QStringList{"--tz", "Mars/Olympus"} << "unknown time zone 'Mars/Olympus'";
    QTest::newRow("commission") << QStringList{"--commission", "-1"} << "--commission takes an amount";
    QTest::newRow("capital") << QStringList{"--capital", "0"}
                             << "--capital: Capital must be greater than zero!";
    // Forcing a format the file does not match is an error that names what that format needs.
    QTest::newRow("forced format that does not fit")
        << QStringList{"--format", "rithmic"} << "a Rithmic order history has a line \"Completed Orders\"";
}

void ImportPlatformCommandTest::badUsage()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    PlatformJournal journal;
    const Run result = journal.import({journal.file("x.csv", nt8Executions)}, options);
    QCOMPARE(result.code, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Option errors stop the import before anything is written.
    QCOMPARE(journal.writtenRows(), 1);
}

QTEST_GUILESS_MAIN(ImportPlatformCommandTest)
#include "ImportPlatformCommandTest.moc"
