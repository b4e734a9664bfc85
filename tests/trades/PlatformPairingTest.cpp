// Reading platform downloads and pairing their fills into round turns, from small
// files built from each platform's columns, and the journal figures of a round turn.

#include "trades/platform/PlatformPairing.h"

#include "trades/platform/PlatformFigures.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace olv;
using namespace olv::trades::platform;

namespace {

// With no format given, the reader recognises an executions file from this header. The rows below
// fill its fifteen columns by position, the last one empty after the trailing comma.
const QByteArray nt8ExecutionsHeader = "Instrument,Action,Quantity,Price,Time,ID,E/X,Position,Order "
                                       "ID,Name,Commission,Rate,Account,Connection,\n";

// Collects what the reader hands on, dropping a file's trades when it is read again.
class Collector : public PairedTradeSink
{
public:
    // Trades in the order they are added, across every file given to this sink.
    std::vector<PairedTrade> trades;

    // Remembers where this file's trades begin, so that a restart drops only those.
    void beginFile(const QString&, PlatformFormat) override { m_start = trades.size(); }
    // Called when the reader goes through the same file again; truncating to m_start removes the
    // earlier pass's trades so that none are doubled.
    void restartFile() override { trades.resize(m_start); }
    void add(const PairedTrade& trade) override { trades.push_back(trade); }

private:
    // Size of trades when the current file began; it is 0 before any file.
    std::size_t m_start = 0;
};

QString utcText(std::int64_t ms)
{
    // Fixed to UTC so that expected text such as 2024-01-17T18:10:38Z does not depend on the
    // machine's zone.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

// "A1 NQ 3/2024 long 3 16794->16806.6667 c=13.74 open=... close=... ids=fill e1 e3"
QString describe(const PairedTrade& t, bool withIds = true)
{
    // Currency's toString drops trailing zeros, as 16780 and 16806.6667 show, and a missing
    // commission prints as -.
    const RoundTurn& r = t.turn;
    QString text = QStringLiteral("%1 %2 %3/%4 %5 %6 %7->%8 c=%9 open=%10 close=%11")
                       .arg(t.account, t.contract.contract.root)
                       .arg(t.contract.contract.month)
                       .arg(t.contract.contract.year)
                       .arg(r.isShort ? QLatin1String("short") : QLatin1String("long"))
                       .arg(r.quantity)
                       .arg(r.entryPrice().toString(), r.exitPrice().toString(),
                            r.commission ? r.commission->toString() : QStringLiteral("-"),
                            utcText(r.openUtcMs), utcText(r.closeUtcMs));
    // Ids are left out where the test does not pin them down, as for the trades file in
    // tradeLevelFiles.
    if (withIds) {
        text += QStringLiteral(" ids=") + QString::fromStdString(r.ids);
    }
    return text;
}

// One read of a file: the reader's summary, the trades as collected, one describe() line per trade
// in the same order, and the problem log flattened into text.
struct Paired
{
    PairedFileSummary summary;
    std::vector<PairedTrade> trades;
    QStringList trades_;
    QStringList problems; // "E line 3, column Quantity: ..." / "N line 2: ..."
};

// Writes content to a fresh temporary file and reads it in the given zone, with an optional forced
// format. New York is the default zone, so naive times convert with a five-hour offset in January
// and a four-hour one in April.
Paired pair(const QByteArray& content, std::optional<PlatformFormat> format = std::nullopt,
            const char* zone = "America/New_York", bool withIds = true)
{
    // Removed with its file when dir goes out of scope at the end of this function, after the
    // reader is done with it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // qFatal aborts the whole run, since no test here can go on without its file.
        qFatal("cannot write the fixture");
    }
    file.write(content);
    // Closed before reading so the written bytes are flushed.
    file.close();

    Collector collector;
    ProblemLog log;
    Paired result;
    // Problems go to log and trades to collector, while the call returns the file's summary.
    result.summary = pairPlatformFile(path, QString(), format, QTimeZone(zone), log, collector);
    result.trades = collector.trades;
    for (const PairedTrade& trade : collector.trades) {
        result.trades_ << describe(trade, withIds);
    }
    for (const ImportProblem& problem : log.problems()) {
        // Errors are marked E and every other severity N, matching the prefixes used in the
        // expected lists.
        result.problems << (problem.severity == Severity::Error ? QStringLiteral("E ")
                                                                : QStringLiteral("N ")) +
                               problem.text();
    }
    return result;
}

// One line of a file with many columns, from the values of the columns a test sets.
QByteArray row(const QByteArray& header, const QMap<QByteArray, QByteArray>& values)
{
    // Each header column is looked up in values; columns the test does not set come back empty
    // from QMap::value, so a row always has as many fields as the header.
    QList<QByteArray> fields;
    for (const QByteArray& name : header.trimmed().split(',')) {
        fields << values.value(name);
    }
    return fields.join(',') + '\n';
}

} // namespace

// Each test builds its files inline and reads them through pair(); figures runs once for each row
// of figures_data.
class PlatformPairingTest : public QObject
{
    Q_OBJECT

private slots:
    void pairsExecutionsFlatToFlat();
    void reportsFaultyRowsAndGoesOn();
    void positionOpenBeforeTheFileOrAtItsEnd();
    void learnsTheLocaleOfTheFile();
    void tradovateOrdersNewestFirst();
    void rithmicCompletedOrders();
    void tradeLevelFiles();
    void madeUpIdsKeepIdenticalTradesApart();
    void recognisesFormats();
    void figures_data();
    void figures();
};

void PlatformPairingTest::pairsExecutionsFlatToFlat()
{
    // Two accounts interleaved; A1 scales into a long, scales out, and reverses through
    // zero into a short; A2 trades a short on its own.
    const Paired p = pair(nt8ExecutionsHeader +
                          "NQ 03-24,Buy,2,16793.00,1/17/2024 1:10:38 PM,e1,Entry,2 L,,,$4.58,1,A1,C,\n"
                          "MNQ 03-24,Sell,1,16790.25,1/17/2024 1:11:00 PM,e2,Entry,1 S,,,$0.52,1,A2,C,\n"
                          "NQ 03-24,Buy,1,16796.00,1/17/2024 1:12:00 PM,e3,Entry,3 L,,,$2.29,1,A1,C,\n"
                          "NQ 03-24,Sell,1,16800.00,1/17/2024 1:13:00 PM,e4,Exit,2 L,,,$2.29,1,A1,C,\n"
                          "MNQ 03-24,Buy,1,16780.00,1/17/2024 1:14:00 PM,e5,Exit,-,,,$0.52,1,A2,C,\n"
                          "NQ 03-24,Sell,4,16810.00,1/17/2024 1:15:00 PM,e6,Exit,2 S,,,$9.16,1,A1,C,\n"
                          "NQ 03-24,Buy,2,16805.00,1/17/2024 1:16:00 PM,e7,Exit,-,,,$4.58,1,A1,C,\n");
    // A clean file raises no problems, is recognised as Nt8Executions, and counts all 7 fills.
    QCOMPARE(p.problems, QStringList());
    QCOMPARE(p.summary.format, PlatformFormat::Nt8Executions);
    QCOMPARE(p.summary.fills, 7);
    // A2's short, flat at 1:14, is listed before A1's long, flat at 1:15. e6 sells 4 against 3
    // long: 2 close the long and 2 open the short, so the long's commission is 4.58 + 2.29 + 2.29
    // + 4.58 = 13.74 and the short's is 4.58 + 4.58 = 9.16.
    QCOMPARE(p.trades_, QStringList({
                            "A2 MNQ 3/2024 short 1 16790.25->16780 c=1.04 open=2024-01-17T18:11:00Z "
                            "close=2024-01-17T18:14:00Z ids=fill e2 e5",
                            // (2 x 16793 + 16796) / 3 and (16800 + 2 x 16810) / 3; e6 gives half its
                            // commission to each trade.
                            "A1 NQ 3/2024 long 3 16794->16806.6667 c=13.74 open=2024-01-17T18:10:38Z "
                            "close=2024-01-17T18:15:00Z ids=fill e1 e3 e4 e6",
                            "A1 NQ 3/2024 short 2 16810->16805 c=9.16 open=2024-01-17T18:15:00Z "
                            "close=2024-01-17T18:16:00Z ids=fill e6 e7",
                        }));
    // The long's result is exact: 38 points x contracts, whatever its averages round to.
    QCOMPARE(static_cast<std::int64_t>(p.trades[1].turn.pointsWon()), std::int64_t(380000));
}

void PlatformPairingTest::reportsFaultyRowsAndGoesOn()
{
    const Paired p = pair(nt8ExecutionsHeader +
                          "NQ 03-24,Buy,1,16793.00,1/17/2024 1:10:38 PM,e1,Entry,1 L,,,$2.29,1,A1,C,\n"
                          "NQ 03-24,Sell,one,16794.00,1/17/2024 1:11:00 PM,e2,Exit,-,,,$2.29,1,A1,C,\n"
                          "6E 03-24,Buy,1,1.083455,1/17/2024 1:12:00 PM,e3,Entry,1 L,,,$2.29,1,A1,C,\n"
                          "XYZ,Buy,1,10.00,1/17/2024 1:12:30 PM,e4,Entry,1 L,,,$2.29,1,A1,C,\n"
                          "NQ 03-24,Sell,1,16795.00,1/17/2024 1:13:00 PM,e5,Exit,-,,,$2.29,1,A1,C,\n"
                          ",,,,,,,,,,,,,,\n"
                          "\n");
    QCOMPARE(
        p.problems,
        QStringList({
            "E line 3, column Quantity: 'one' is not a whole number of contracts",
            "E line 4, column Price: the price '1.083455' of 6E has more than four decimals, which the "
            "journal cannot hold; prices are never rounded",
            "E line 5, column Instrument: 'XYZ' is not a contract code such as NQ 03-24, NQ JUN26 or MNQM4",
        }));
    // The skipped rows take no part in the position, so e1 and e5 still pair into one trade.
    QCOMPARE(p.trades_.size(), 1);
    QVERIFY(p.trades_.front().endsWith(QLatin1String("ids=fill e1 e5")));
}

// x1 reports 1 L after selling 1, so 2 were long before the file began. x6 reports flat although
// x5 and x6 add up to 1 long. x7 leaves a position open at the end.
void PlatformPairingTest::positionOpenBeforeTheFileOrAtItsEnd()
{
    const Paired p = pair(nt8ExecutionsHeader +
                          // 2 long when the file starts: x1 and x2 close it.
                          "NQ 03-24,Sell,1,16800.00,1/17/2024 9:31:00 AM,x1,Exit,1 L,,,$2.29,1,A1,C,\n"
                          "NQ 03-24,Sell,1,16801.00,1/17/2024 9:32:00 AM,x2,Exit,-,,,$2.29,1,A1,C,\n"
                          "NQ 03-24,Buy,1,16790.00,1/17/2024 9:40:00 AM,x3,Entry,1 L,,,$2.29,1,A1,C,\n"
                          "NQ 03-24,Sell,1,16795.00,1/17/2024 9:45:00 AM,x4,Exit,-,,,$2.29,1,A1,C,\n"
                          // The file misses a sell of 1 between x5 and x6.
                          "NQ 03-24,Buy,2,16780.00,1/17/2024 9:50:00 AM,x5,Entry,2 L,,,$4.58,1,A1,C,\n"
                          "NQ 03-24,Sell,1,16785.00,1/17/2024 9:55:00 AM,x6,Exit,-,,,$2.29,1,A1,C,\n"
                          "NQ 03-24,Buy,1,16770.00,1/17/2024 10:00:00 AM,x7,Entry,1 L,,,$2.29,1,A1,C,\n");
    // Fills that are left out are notes (N); a disagreement between the file's stated position and
    // the sum of its fills is an error (E).
    QCOMPARE(
        p.problems,
        QStringList({
            "N line 2: NQ 03-24 in account A1 was not flat when the file starts; the fills up to line 3 "
            "close a position opened earlier and are left out",
            "E line 7: the file gives the position after this fill as flat, but its fills of NQ 03-24 in "
            "account A1 add up to 1 long: a fill is missing from the file",
            "N line 8: the position of 1 long in NQ 03-24 in account A1 opened here is still open at the "
            "end of the file; its 1 fills are left out until a file closes it",
        }));
    // Only x3 and x4 form a complete round turn.
    QCOMPARE(p.trades_.size(), 1);
    QVERIFY(p.trades_.front().endsWith(QLatin1String("ids=fill x3 x4")));
}

void PlatformPairingTest::learnsTheLocaleOfTheFile()
{
    // Decimal commas, and a first date that reads either way until the second shows
    // the day comes first: the file is read again with both learned.
    const Paired p =
        pair(nt8ExecutionsHeader +
             "NQ 03-24,Buy,1,\"16793,25\",05/02/2024 13:10:38,e1,Entry,1 L,,,\"2,29 $\",1,A1,C,\n"
             "NQ 03-24,Sell,1,\"16795,50\",14/02/2024 09:00:00,e2,Exit,-,,,\"2,29 $\",1,A1,C,\n");
    // 16793,25 reads as 16793.25 and "2,29 $" as 2.29, so the two commissions total 4.58; read day
    // first, 13:10:38 on 5 February in New York is 18:10:38 UTC.
    QCOMPARE(p.problems, QStringList());
    QCOMPARE(p.trades_, QStringList({"A1 NQ 3/2024 long 1 16793.25->16795.5 c=4.58 open=2024-02-05T18:10:38Z "
                                     "close=2024-02-14T14:00:00Z ids=fill e1 e2"}));
}

// The canceled order with no fill is dropped without a problem, and the leading spaces in B/S and
// Status are accepted. Read oldest first, o1 and o2 buy 1 each at 5068.5 and 5069, averaging
// 5068.75, and o3 sells both at 5070.25; with no commission column set, c is -.
void PlatformPairingTest::tradovateOrdersNewestFirst()
{
    const QByteArray header =
        "orderId,Account,Order ID,B/S,Contract,Product,Product Description,avgPrice,filledQty,Fill Time,"
        "lastCommandId,Status,_priceFormat,_priceFormatType,_tickSize,spreadDefinitionId,Version "
        "ID,Timestamp,Date,"
        "Quantity,Text,Type,Limit Price,Stop Price,decimalLimit,decimalStop,Filled Qty,Avg Fill Price,"
        "decimalFillAvg\n";
    // Builds one order row with only the columns this test sets; row() leaves the rest empty.
    const auto order = [&](const char* id, const char* side, const char* price, const char* qty,
                           const char* time, const char* status) {
        return row(header, {{"orderId", id},
                            {"Account", "DEMO1"},
                            {"Order ID", id},
                            {"B/S", side},
                            {"Contract", "MESM4"},
                            {"Product", "MES"},
                            {"avgPrice", price},
                            {"filledQty", qty},
                            {"Fill Time", time},
                            {"Status", status}});
    };
    const Paired p = pair(header + order("o3", " Sell", "5070.25", "2", "04/23/2024 09:30:00", " Filled") +
                          order("o9", " Buy", "", "0", "", " Canceled") +
                          order("o2", " Buy", "5069", "1", "04/23/2024 09:20:00", " Filled") +
                          order("o1", " Buy", "5068.5", "1", "04/23/2024 09:11:54", " Filled"));
    QCOMPARE(p.problems, QStringList());
    QCOMPARE(p.summary.format, PlatformFormat::TradovateOrders);
    QCOMPARE(p.trades_, QStringList({"DEMO1 MES 6/2024 long 2 5068.75->5070.25 c=- open=2024-04-23T13:11:54Z "
                                     "close=2024-04-23T13:30:00Z ids=order o1 o2 o3"}));
}

// The account summary and open orders sections around the completed orders give no trades and no
// problems, and the cancelled order with 0 filled is dropped. The first order has no commission,
// so its 0.51 rate times 2 contracts gives 1.02, and 1.02 + 1.24 = 2.26; times of 10:30:05 EDT
// come out as 14:30:05Z.
void PlatformPairingTest::rithmicCompletedOrders()
{
    // The zone is the column's (EDT), not the one the import was given (UTC); the
    // commission is the order's, or its rate per contract multiplied out.
    const QByteArray file =
        "Account Summary\n"
        "\"Account\",\"Balance\"\n"
        "\"APEX-33521-11\",\"50000.00\"\n"
        "\n"
        "Completed Orders\n"
        "\"Account\",\"Status\",\"Remarks\",\"Buy/Sell\",\"Qty To Fill\",\"Max Show Qty\",\"Symbol\",\"Price "
        "Type\","
        "\"Avg Fill Price\",\"Limit Price\",\"Order Number\",\"Original Sequence Number\",\"Current Sequence "
        "Number\","
        "\"User Id\",\"Update Time (EDT)\",\"Qty Filled\",\"Create Time (EDT)\",\"Commission\",\"Liquidity "
        "Indicator\",\"Executing Venue\",\"Commission Fill Rate\"\n"
        "\"APEX-33521-11\",\"Filled\",\"\",\"B\",\"2\",\"\",\"MNQM4\",\"M\",\"17730.0000\",\"\","
        "\"1285662879\",\"A\","
        "\"A\",\"APEX-33521\",\"2024-04-24 10:30:05\",\"2\",\"2024-04-24 10:30:05\",\"\",\"\",\"\",\"0.51\"\n"
        "\"APEX-33521-11\",\"Cancelled\",\"\",\"S\",\"1\",\"\",\"MNQM4\",\"L\",\"\",\"17800.0000\","
        "\"1285662881\","
        "\"B\",\"B\",\"APEX-33521\",\"2024-04-24 10:40:00\",\"0\",\"2024-04-24 "
        "10:31:00\",\"\",\"\",\"\",\"\"\n"
        "\"APEX-33521-11\",\"Filled\",\"\",\"S\",\"2\",\"\",\"MNQM4\",\"L\",\"17735.2500\",\"17735.2500\","
        "\"1285662880\",\"C\",\"C\",\"APEX-33521\",\"2024-04-24 10:45:00\",\"2\",\"2024-04-24 "
        "10:31:00\",\"1.24\","
        "\"\",\"\",\"\"\n"
        "\n"
        "Open Orders\n"
        "\"Account\",\"Status\"\n";
    // Reading in UTC would leave the times unchanged, so the four-hour shift in the result shows
    // that the column's zone wins.
    const Paired p = pair(file, std::nullopt, "UTC");
    QCOMPARE(p.problems, QStringList());
    QCOMPARE(p.summary.format, PlatformFormat::Rithmic);
    QCOMPARE(p.trades_, QStringList({"APEX-33521-11 MNQ 6/2024 long 2 17730->17735.25 c=2.26 "
                                     "open=2024-04-24T14:30:05Z close=2024-04-24T14:45:00Z "
                                     "ids=order 1285662879 1285662880"}));
}

void PlatformPairingTest::tradeLevelFiles()
{
    // The second pair was sold at 15:30 and bought at 15:35, so it is a short: entry is the sell
    // price 29490.25, exit the buy price 29480, and it opens at the sold time.
    const Paired positions = pair(
        "Position ID,Timestamp,Trade Date,Net Pos,Net Price,Bought,Avg. Buy,Sold,Avg. Sell,Account,Contract,"
        "Product,Product Description,_priceFormat,_priceFormatType,_tickSize,Pair ID,Buy Fill ID,Sell Fill "
        "ID,"
        "Paired Qty,Buy Price,Sell Price,P/L,Currency,Bought Timestamp,Sold Timestamp\n"
        "440882967939,06/09/2026 15:24:50,2026-06-09,0,,1,29402.50,1,29501.75,PA1,MNQM6,MNQ,Micro E-mini "
        "NASDAQ-100,-2,0,0.25,440882968034,440882967948,440882968032,1,29402.50,29501.75,198.50,USD,"
        "06/09/2026 15:20:01,06/09/2026 15:24:50\n"
        // Sold before bought: a short.
        "440882967990,06/09/2026 15:35:10,2026-06-09,0,,2,29480.00,2,29490.25,PA1,MNQM6,MNQ,Micro E-mini "
        "NASDAQ-100,-2,0,0.25,P2,B2,S2,2,29480.00,29490.25,41.00,USD,06/09/2026 15:35:10,06/09/2026 "
        "15:30:00\n");
    QCOMPARE(positions.problems, QStringList());
    QCOMPARE(positions.summary.format, PlatformFormat::TradovatePositions);
    QCOMPARE(positions.trades_,
             QStringList({"PA1 MNQ 6/2026 long 1 29402.5->29501.75 c=- open=2026-06-09T19:20:01Z "
                          "close=2026-06-09T19:24:50Z ids=pair 440882968034",
                          "PA1 MNQ 6/2026 short 2 29490.25->29480 c=- open=2026-06-09T19:30:00Z "
                          "close=2026-06-09T19:35:10Z ids=pair P2"}));
    // statedProfit keeps the file's P/L as written, so 41.00 prints as 41.
    QCOMPARE(positions.trades[1].turn.statedProfit->toString(), QStringLiteral("41"));

    // An empty account makes the described line start with a space, and $(162.50) in parentheses
    // is read as -162.5.
    const Paired performance =
        pair("symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,pnl,"
             "boughtTimestamp,soldTimestamp,duration\n"
             "ESM4,-2,0,0.25,b1,s1,1,5068.50,5065.25,$(162.50),04/23/2024 09:11:54,04/23/2024 09:20:00,8min "
             "6sec\n");
    QCOMPARE(performance.problems, QStringList());
    QCOMPARE(performance.trades_,
             QStringList({" ES 6/2024 long 1 5068.5->5065.25 c=- open=2024-04-23T13:11:54Z "
                          "close=2024-04-23T13:20:00Z ids=fills b1 s1"}));
    QCOMPARE(performance.trades[0].turn.statedProfit->toString(), QStringLiteral("-162.5"));

    // Times carrying +00:00 stay at 13:33:37Z even though the zone given is New York; Fees 1.4
    // plus Commissions 0.5 give c=1.9.
    const Paired projectX = pair(
        "Id,ContractName,EnteredAt,ExitedAt,EntryPrice,ExitPrice,Fees,PnL,Size,Type,TradeDay,Commissions\n"
        "37199170,NQM4,05/07/2024 13:33:37 +00:00,05/07/2024 13:34:07 +00:00,18228.250000000,18223.750000000,"
        "1.4000,90.000000000,1,Short,05/07/2024 00:00:00 -05:00,0.5\n");
    QCOMPARE(projectX.problems, QStringList());
    QCOMPARE(projectX.trades_,
             QStringList({" NQ 6/2024 short 1 18228.25->18223.75 c=1.9 open=2024-05-07T13:33:37Z "
                          "close=2024-05-07T13:34:07Z ids=trade 37199170"}));

    // The fees of a trade are split over five columns.
    const Paired nt8 = pair(
        "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit "
        "time,"
        "Entry name,Exit name,Profit,Cum. net profit,Commission,Clearing Fee,Exchange Fee,IP Fee,NFA Fee,MAE,"
        "MFE,ETD,Bars,\n"
        "1,ES 09-26,Sim101,,Long,2,5850.25,5850.75,7/28/2026 9:45:17 AM,7/28/2026 9:50:00 AM,Entry,Exit,"
        "$50.00,$45.00,$2.50,$1.00,$1.20,$0.10,$0.20,$0.00,$0.00,$0.00,1,\n",
        std::nullopt, "America/New_York", false);
    QCOMPARE(nt8.problems, QStringList());
    // Commission 2.50 + clearing 1.00 + exchange 1.20 + IP 0.10 + NFA 0.20 = 5.
    QCOMPARE(nt8.trades_,
             QStringList({"Sim101 ES 9/2026 long 2 5850.25->5850.75 c=5 open=2026-07-28T13:45:17Z "
                          "close=2026-07-28T13:50:00Z"}));
    // Marks this file's profit as possibly net of fees, which figures then accepts as either gross
    // or net.
    QVERIFY(nt8.trades[0].turn.statedProfitMayBeNet);
}

void PlatformPairingTest::madeUpIdsKeepIdenticalTradesApart()
{
    // A NinjaTrader trades file numbers its trades afresh on each export, so ids are
    // made of what a trade is; two identical trades still get two ids, and reading the
    // file again gives the same ones.
    const QByteArray file =
        "Trade number,Instrument,Account,Market pos.,Qty,Entry price,Exit price,Entry time,Exit "
        "time,Profit,\n"
        "1,ES 09-26,Sim101,Short,1,5850.25,5850.00,7/28/2026 9:45:17 AM,7/28/2026 9:50:00 AM,$12.50,\n"
        "2,ES 09-26,Sim101,Short,1,5850.25,5850.00,7/28/2026 9:45:17 AM,7/28/2026 9:50:00 AM,$12.50,\n";
    // Each pair() call writes to a new temporary directory, so the second read shares no state
    // with the first.
    const Paired first = pair(file);
    const Paired second = pair(file);
    QCOMPARE(first.trades.size(), std::size_t(2));
    QVERIFY(first.trades[0].turn.ids != first.trades[1].turn.ids);
    QCOMPARE(second.trades[0].turn.ids, first.trades[0].turn.ids);
    QCOMPARE(second.trades[1].turn.ids, first.trades[1].turn.ids);
    QVERIFY(!first.trades[0].turn.commission); // no fee column
}

void PlatformPairingTest::recognisesFormats()
{
    // Forcing Nt8Trades onto an executions header fails on the missing column and leaves the
    // summary's format empty.
    const Paired forced = pair(nt8ExecutionsHeader, PlatformFormat::Nt8Trades);
    QCOMPARE(forced.problems, QStringList({"E line 1: the header has no column Trade number, which a file of "
                                           "NinjaTrader 8 trades has"}));
    QVERIFY(!forced.summary.format);

    // The message lists the first line's columns without the leading mark.
    const Paired unknown = pair("\xEF\xBB\xBF"
                                "Date,Symbol,Side,Qty\n2024-01-02,ES,Buy,1\n");
    QCOMPARE(unknown.problems.size(), 1);
    QVERIFY(unknown.problems.front().startsWith(QLatin1String(
        "E line 1: the first line (Date, Symbol, Side, Qty) is not the header of a platform download")));

    // Column names match whatever their case and padding; a byte-order mark is skipped.
    const Paired loose = pair("\xEF\xBB\xBF"
                              " instrument , ACTION,quantity,price,time,id,e/x\n"
                              "ES 09-26,Buy,1,5850.25,7/28/2026 9:45:17 AM,a,Entry\n"
                              "ES 09-26,Sell,1,5851.25,7/28/2026 9:46:17 AM,b,Exit\n");
    QCOMPARE(loose.problems, QStringList());
    QCOMPARE(loose.trades_.size(), 1);
}

void PlatformPairingTest::figures_data()
{
    QTest::addColumn<QString>("commission"); // the file's; "-" for none
    QTest::addColumn<QString>("rate");       // the user's; "-" for none
    QTest::addColumn<QString>("stated");     // the file's result; "-" for none
    QTest::addColumn<bool>("mayBeNet");
    QTest::addColumn<QString>("expected"); // "commission profit", or the start of the error

    // Long 3: 1 @ 100.00 and 2 @ 100.25 in, 3 @ 101.00 out, $50 a point: the fills earn
    // 125.00, although the average entry 100.1667 would make it 124.995.
    QTest::newRow("commission from the file") << "6.87"
                                              << "4.50"
                                              << "-" << false << "6.87 118.13";
    // A zero from the file is kept as the commission rather than being replaced by the rate, so
    // the profit stays at 125.
    QTest::newRow("$0.00 is a real zero") << "0"
                                          << "4.50"
                                          << "-" << false << "0 125";
    // 4.50 a contract x 3 contracts = 13.5, leaving 125 - 13.5 = 111.5.
    QTest::newRow("rate where the file has none") << "-"
                                                  << "4.50"
                                                  << "-" << false << "13.5 111.5";
    // With neither a file commission nor a rate, the figures are refused.
    QTest::newRow("no commission to be had") << "-"
                                             << "-"
                                             << "-" << false << "the file states no commission";
    // 125.004 rounds to the cent as 125.00, which equals the gross worked out from the prices.
    QTest::newRow("stated result to the cent") << "6.87"
                                               << "-"
                                               << "125.004" << false << "6.87 118.13";
    // A stated 120.00 against a gross of 125.00 gives an error naming both figures and the point
    // value.
    QTest::newRow("stated result differs") << "6.87"
                                           << "-"
                                           << "120.00" << false
                                           << "the platform's result of this trade is 120.00, but its prices "
                                              "give 125.00 at 50 a point of ES; check";
    // 118.13 equals 125 - 6.87, so it is accepted as a net figure because mayBeNet is set.
    QTest::newRow("net result where it may be net") << "6.87"
                                                    << "-"
                                                    << "118.13" << true << "6.87 118.13";
    // Without mayBeNet the same 118.13 is compared as a gross figure and fails; only the start of
    // the message is checked.
    QTest::newRow("net result where it must be gross") << "6.87"
                                                       << "-"
                                                       << "118.13" << false << "the platform's";
}

// Builds a long of 3 ES contracts by hand and runs the journal figures over it. Values are in
// units of 1/10000, so entryValue is 100.00 + 2 x 100.25 = 300.50 and exitValue is 303.00, a gain
// of 2.50 points x $50 = 125.
void PlatformPairingTest::figures()
{
    QFETCH(QString, commission);
    QFETCH(QString, rate);
    QFETCH(QString, stated);
    QFETCH(bool, mayBeNet);
    QFETCH(QString, expected);
    const auto amount = [](const QString& text) {
        return text == "-" ? std::nullopt : Currency::parse(text);
    };

    PairedTrade trade;
    trade.contract = {QStringLiteral("ESH6"), {QStringLiteral("ES"), 3, 2026}};
    RoundTurn& t = trade.turn;
    t.quantity = 3;
    // 1000000 stands for 100.00 and 1002500 for 100.25, at 10000 units to the point.
    t.entryValue = 1 * Int128(1000000) + 2 * Int128(1002500);
    t.exitValue = 3 * Int128(1010000);
    t.commission = amount(commission);
    t.statedProfit = amount(stated);
    t.statedProfitMayBeNet = mayBeNet;
    // 15:00 UTC on 5 January is 16:00 in Berlin, the trade_dt checked below.
    t.closeUtcMs = QDateTime(QDate(2026, 1, 5), QTime(15, 0), QTimeZone::utc()).toMSecsSinceEpoch();

    FigureInputs inputs;
    // 50 a point, and 3500 per contract, which times 3 contracts gives the 10500 margin checked
    // below.
    inputs.terms = {*Currency::parse("50"), *Currency::parse("0.25"), *Currency::parse("3500")};
    inputs.commissionRate = amount(rate);
    // percent_capital is profit / 20000 x 100, that is profit / 200, as checked below.
    inputs.capital = Currency::parse("20000");
    ZoneClock journal(QTimeZone("Europe/Berlin"));
    PlatformFigures out;
    // An empty error means out has been filled; otherwise the row's expected text gives the start
    // of the error.
    const QString error = platformFigures(trade, inputs, journal, out);
    if (!error.isEmpty()) {
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        return;
    }
    QCOMPARE(out.row.commision->toString() + ' ' + out.row.profit->toString(), expected);
    QCOMPARE(out.gross.toString(), QStringLiteral("125"));
    // The stored entry is 300.50 / 3 = 100.1667 rounded to four places, while the profit uses the
    // exact values.
    QCOMPARE(out.row.entry_price->toString(), QStringLiteral("100.1667"));
    QCOMPARE(out.row.exit_price->toString(), QStringLiteral("101"));
    QCOMPARE(out.row.trade_num, 3);
    // A long is stored as a buy position.
    QCOMPARE(out.row.trade_position, data::positionBuy);
    QCOMPARE(out.row.slippage->toString(), QStringLiteral("75"));
    QCOMPARE(out.row.margin->toString(), QStringLiteral("10500"));
    QCOMPARE(*out.row.percent_capital, out.row.profit->toDouble() / 200);
    QCOMPARE(out.row.trade_dt.toText(), QStringLiteral("2026-01-05 16:00:00"));
    // The month comes from the contract's month of 3, set above.
    QCOMPARE(out.row.expire_month, 3);
}

QTEST_GUILESS_MAIN(PlatformPairingTest)
#include "PlatformPairingTest.moc"
