/*
 * Checks the main data module against journal files built by TestJournal: display settings and
 * their defaults, the work-area filters on the reference tables, the order and finder filtering of
 * the trade list, the negative colour preference, refusal of bad files and nested busy indication.
 * Each test writes a settings file with the database key beside the journal, constructs a TdmMain
 * on that file, calls OpenDatabase and then usually SetWorkArea. The reference filters and the
 * trade list follow the work area only once it has been set. Trade lists are compared as ordered
 * lists of trade ids, so both membership and order are checked.
 */
#include "data/MainDM.h"

#include "support/TestJournal.h"

#include <QFile>
#include <QTest>

using namespace olv::data;
using olv::test::TestJournal;

namespace {

// Records each setBusy call in order, so the test can see which Begin and End calls reached the
// indicator.
struct RecordingBusy : BusyIndicator
{
    QList<bool> calls;
    void setBusy(bool busy) override { calls << busy; }
};

struct Subscriber
{
    // Counts notifications; seenArea holds the work area the module reported during the latest
    // one.
    int fired = 0;
    QString seenArea;
    void changed(QObject* sender)
    {
        ++fired;
        // The handler reads the module through the sender, so it sees the work area as it stands
        // while notified; it must only be attached to a TdmMain's event.
        seenArea = static_cast<TdmMain*>(sender)->WorkArea();
    }
};

QList<RowId> ids(const std::vector<TradeRow>& rows)
{
    // Copies trade ids in row order, so a comparison checks order as well as membership.
    QList<RowId> result;
    for (const TradeRow& row : rows) {
        result << row.trade_id;
    }
    return result;
}

// Writes the settings file the module reads: the test key, and any extra lines.
void writeSettings(const QString& path, const QByteArray& extra = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The PASSWORD under DATABASE is the key the module opens the journal with; extra is appended
    // unchanged, so it must consist of whole INI lines.
    file.write("[DATABASE]\nPASSWORD=" + olv::test::testKey + "\n" + extra);
}

} // namespace

class MainDMTest : public QObject
{
    Q_OBJECT

private slots:
    void readsDisplaySettingsWithDefaults();
    void filtersReferenceTablesToTheWorkArea();
    void listsTradesNewestDayFirstThenHighestId();
    void finderCriteriaRestrictTheList_data();
    void finderCriteriaRestrictTheList();
    void finderTextWithQuotesOrSqlFindsNothingAndChangesNothing();
    void finderListIsKeptWhileCriteriaAndAreaStay();
    void negativeColourFallsBackToRed();
    void badFileFailsWithoutChangingIt();
    void busyIndicationNests();

private:
    QString settingsFor(const TestJournal& journal, const QByteArray& extra = {})
    {
        const QString path = journal.dir().filePath(QStringLiteral("journal.ini"));
        writeSettings(path, extra);
        return path;
    }
};

void MainDMTest::readsDisplaySettingsWithDefaults()
{
    TestJournal journal;
    AppSettings defaults(settingsFor(journal));
    TdmMain dm(defaults, journal.path());
    // With no SETTINGS section the module uses 48 for SliderSpeed and 0 for NegFormat.
    QCOMPARE(dm.SliderSpeed, 48);
    QCOMPARE(dm.NegFormat, 0);
    QCOMPARE(dm.CurrencyNegFormat, 1); // until start-up applies the setting
    // instance() returns the module that was just constructed.
    QCOMPARE(TdmMain::instance(), &dm);

    // The same settings file is rewritten with a SETTINGS section, and the second module reads 12
    // and 1 in place of the defaults.
    AppSettings set(settingsFor(journal, "[SETTINGS]\nSLIDERSPEED=12\nNEGFORMAT=1\n"));
    TdmMain dm2(set, journal.path());
    QCOMPARE(dm2.SliderSpeed, 12);
    QCOMPARE(dm2.NegFormat, 1);
    // SetNegFormat carries the value into CurrencyNegFormat, here 0.
    dm2.SetNegFormat(0);
    QCOMPARE(dm2.CurrencyNegFormat, 0);
}

void MainDMTest::filtersReferenceTablesToTheWorkArea()
{
    TestJournal journal;
    // notActual is every area but Actual; onlyHypo is the default flags with hypothetical turned
    // on, and the Actual counts below show it is not offered there.
    WorkAreaFlags notActual = WorkAreaFlags::all();
    notActual.actual = false;
    WorkAreaFlags onlyHypo;
    onlyHypo.hypothetical = true;
    const RowId index = journal.tradeType(QStringLiteral("Index"));
    // Gone is offered in every area but marked deleted, so the status part of the filter keeps it
    // out of every count.
    journal.tradeType(QStringLiteral("Gone"), WorkAreaFlags::all(), statusDeleted);
    journal.tradeType(QStringLiteral("Hypo"), onlyHypo);
    const RowId es = journal.symbol(QStringLiteral("ES"), index);
    journal.symbol(QStringLiteral("NQ"), index, notActual);
    journal.profitCenter(QStringLiteral("Day trades"), onlyHypo);
    // A trade of another work area uses NQ: it still is not offered in Actual.
    journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), index, es);

    AppSettings settings(settingsFor(journal));
    TdmMain dm(settings, journal.path());
    Subscriber first, last;
    // Two handlers on one event: first counts the calls, last checks the area a handler sees.
    dm.OnWorkAreaChange.Add<&Subscriber::changed>(&first);
    dm.OnWorkAreaChange.Add<&Subscriber::changed>(&last);
    dm.OpenDatabase();
    QCOMPARE(dm.tblSymbol.count(), 2); // nothing applied yet: all rows

    dm.SetWorkArea(WorkArea::Actual);
    // In Actual only ES is offered, Index is the only active type offered, and the one profit
    // center is Hypothetical only, so its count is 0.
    QCOMPARE(dm.tblSymbol.count(), 1);
    QCOMPARE(dm.tblSymbol.at(0).symbol_code, QStringLiteral("ES"));
    QCOMPARE(dm.tblTradeType.count(), 1);
    QCOMPARE(dm.tblProfitCenter.count(), 0);

    dm.SetWorkArea(WorkArea::Hypothetical);
    for (const QString& filter :
         {dm.tblSymbol.filterText(), dm.tblTradeType.filterText(), dm.tblProfitCenter.filterText()}) {
        // All three tables carry the same filter: active rows flagged for the current area.
        QCOMPARE(filter, QStringLiteral("status='ACTIVE' and hypothetical=true"));
    }
    // Hypothetical offers Index and Hypo, and the Day trades profit center.
    QCOMPARE(dm.tblTradeType.count(), 2);
    QCOMPARE(dm.tblProfitCenter.count(), 1);
    // After the two switches the first handler has been called twice.
    QCOMPARE(first.fired, 2);
    QCOMPARE(last.seenArea, QStringLiteral("Hypothetical"));

    // Reconnecting (as after a restore) keeps the filter in force.
    dm.OpenDatabase();
    QCOMPARE(dm.tblTradeType.count(), 2);
}

void MainDMTest::listsTradesNewestDayFirstThenHighestId()
{
    TestJournal journal;
    const RowId type = journal.tradeType(QStringLiteral("Index"));
    const RowId es = journal.symbol(QStringLiteral("ES"), type);
    // a and b share a day and b is made later; c is the newest day and d lies in the previous
    // year.
    const RowId a = journal.trade(WorkArea::Actual, QStringLiteral("2026-03-02 15:00:00"), type, es);
    const RowId b = journal.trade(WorkArea::Actual, QStringLiteral("2026-03-02 09:30:00"), type, es);
    const RowId c = journal.trade(WorkArea::Actual, QStringLiteral("2026-03-03"), type, es);
    const RowId d = journal.trade(WorkArea::Actual, QStringLiteral("2025-12-31 23:59:59"), type, es);
    // A Practice trade and a deleted Actual trade, both newer than c; neither may appear in the
    // Actual list.
    journal.trade(WorkArea::Practice, QStringLiteral("2026-04-01"), type, es);
    const RowId deleted = journal.trade(WorkArea::Actual, QStringLiteral("2026-05-01"), type, es);
    Statement(journal.db(), "UPDATE trade SET status = 'DELETED' WHERE trade_id = ?")
        .bind(1, deleted)
        .execute();

    AppSettings settings(settingsFor(journal));
    TdmMain dm(settings, journal.path());
    dm.OpenDatabase();
    dm.SetWorkArea(WorkArea::Actual);
    // Within a day the time does not count: the higher id comes first.
    QCOMPARE(ids(dm.qryTrade.rows), QList<RowId>({c, b, a, d}));
    QVERIFY(dm.OpenTradeList()); // always reread
}

void MainDMTest::finderCriteriaRestrictTheList_data()
{
    QTest::addColumn<int>("criterion");
    QTest::addColumn<QList<int>>("expected"); // positions of the trades made below, newest first
    // Trades 0 to 4 are made on 5 to 9 January, so with no criterion the list runs from 4 down to
    // 0.
    QTest::newRow("none") << 0 << QList<int>({4, 3, 2, 1, 0});
    QTest::newRow("profit center") << 1 << QList<int>({3, 0});
    QTest::newRow("trade type and symbol") << 2 << QList<int>({4});
    QTest::newRow("position") << 3 << QList<int>({2});
    // Trade 3 is the only one with 2 contracts and trade 2 has 3, so <> 2 drops trade 3 and < 2
    // drops both 3 and 2.
    QTest::newRow("contracts <> 2") << 4 << QList<int>({4, 2, 1, 0});
    QTest::newRow("contracts < 2") << 5 << QList<int>({4, 1, 0});
    // The range 6 to 8 January takes whole days: trade 1 at midnight on the 6th and trade 3 at
    // 23:59:59 on the 8th both count, while trades 0 and 4 fall outside.
    QTest::newRow("start and stop days, whole days") << 6 << QList<int>({3, 2, 1});
    // The expected list keeps all five, so each trade made here matches that expiry.
    QTest::newRow("expiry month and year") << 7 << QList<int>({4, 3, 2, 1, 0});
}

void MainDMTest::finderCriteriaRestrictTheList()
{
    QFETCH(int, criterion);
    QFETCH(QList<int>, expected);
    TestJournal journal;
    const RowId index = journal.tradeType(QStringLiteral("Index"));
    const RowId energy = journal.tradeType(QStringLiteral("Energy"));
    const RowId es = journal.symbol(QStringLiteral("ES"), index);
    const RowId cl = journal.symbol(QStringLiteral("CL"), energy);
    const RowId center = journal.profitCenter(QStringLiteral("Breakouts"));
    QList<RowId> made;
    made << journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05 10:00:00"), index, es);
    made << journal.trade(WorkArea::Actual, QStringLiteral("2026-01-06 00:00:00"), index, es);
    made << journal.trade(WorkArea::Actual, QStringLiteral("2026-01-07 12:00:00"), index, es, "5", 3, "Sell");
    made << journal.trade(WorkArea::Actual, QStringLiteral("2026-01-08 23:59:59"), index, es, "5", 2);
    made << journal.trade(WorkArea::Actual, QStringLiteral("2026-01-09"), energy, cl);
    // Same day, type, symbol and Sell position as trade 2 but in Practice, so the position case
    // must still return trade 2 alone.
    journal.trade(WorkArea::Practice, QStringLiteral("2026-01-07"), index, es, "5", 3, "Sell");
    // Trades 0 and 3 are linked to the profit center, which gives the profit center case its two
    // rows.
    linkProfitCenter(journal.db(), center, made[0]);
    linkProfitCenter(journal.db(), center, made[3]);

    TradeFinderCriteria criteria;
    switch (criterion) {
    case 1:
        criteria.profit_center_id = center;
        break;
    case 2:
        criteria.trade_type_id = energy;
        criteria.symbol_id = cl;
        break;
    case 3:
        criteria.position = QStringLiteral("Sell");
        break;
    case 4:
        // countComparisonFromText turns the operator text into a comparison; the dereference
        // relies on the text being one it accepts.
        criteria.num_traded = {*countComparisonFromText(QStringLiteral("<>")), 2};
        break;
    case 5:
        criteria.num_traded = {*countComparisonFromText(QStringLiteral("<")), 2};
        break;
    case 6:
        criteria.start = QDate(2026, 1, 6);
        criteria.stop = QDate(2026, 1, 8);
        break;
    case 7:
        criteria.expire_month = 3;
        criteria.expire_year = 2026;
        break;
    default:
        break;
    }
    AppSettings settings(settingsFor(journal));
    TdmMain dm(settings, journal.path());
    dm.OpenDatabase();
    // The criteria are set before SetWorkArea, which reads the trade list with them.
    dm.FinderCriteria = criteria;
    dm.SetWorkArea(WorkArea::Actual);
    QList<RowId> want;
    for (int position : expected) {
        want << made[position];
    }
    QCOMPARE(ids(dm.qryTrade.rows), want);
}

void MainDMTest::finderTextWithQuotesOrSqlFindsNothingAndChangesNothing()
{
    TestJournal journal;
    const RowId type = journal.tradeType(QStringLiteral("Index"));
    const RowId es = journal.symbol(QStringLiteral("ES"), type);
    journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), type, es);
    journal.trade(WorkArea::Actual, QStringLiteral("2026-01-06"), type, es, "5", 1, "Sell");
    AppSettings settings(settingsFor(journal));
    TdmMain dm(settings, journal.path());
    dm.OpenDatabase();
    // Each value holds quotes or SQL text; the position criterion must treat it as a literal, so
    // no row matches.
    for (const QString& hostile : {QStringLiteral("Sell' OR '1'='1"),
                                   QStringLiteral("x'; DELETE FROM trade; --"), QStringLiteral("Buy\"")}) {
        TradeFinderCriteria criteria;
        criteria.position = hostile;
        dm.FinderCriteria = criteria;
        dm.SetWorkArea(WorkArea::Actual);
        QVERIFY(dm.qryTrade.rows.empty());
    }
    // Both active trades are still there after the three searches.
    QCOMPARE(journal.count("SELECT count(*) FROM trade WHERE status = 'ACTIVE'"), 2);
}

void MainDMTest::finderListIsKeptWhileCriteriaAndAreaStay()
{
    TestJournal journal;
    const RowId type = journal.tradeType(QStringLiteral("Index"));
    const RowId es = journal.symbol(QStringLiteral("ES"), type);
    journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), type, es);
    AppSettings settings(settingsFor(journal));
    TdmMain dm(settings, journal.path());
    dm.OpenDatabase();
    dm.SetWorkArea(WorkArea::Actual);
    QVERIFY(dm.RefreshTradeQuery());
    QVERIFY(dm.RefreshTradeQuery()); // the plain list is reread every time

    dm.FinderCriteria = TradeFinderCriteria{};
    dm.FinderCriteria->symbol_id = es;
    // With criteria the first refresh reads and returns true; a second call with unchanged
    // criteria and area returns false.
    QVERIFY(dm.RefreshTradeQuery());
    QVERIFY(!dm.RefreshTradeQuery());
    dm.SetWorkArea(WorkArea::Practice); // reads the list of the other work area
    QCOMPARE(dm.qryTrade.workArea, WorkArea::Practice);
    // SetWorkArea already read the Practice list with these criteria, so the refresh finds nothing
    // to reread.
    QVERIFY(!dm.RefreshTradeQuery());
    dm.FinderCriteria->symbol_id = es + 1;
    // Changing a criterion field in place is noticed, and the list is read again.
    QVERIFY(dm.RefreshTradeQuery());
}

void MainDMTest::negativeColourFallsBackToRed()
{
    TestJournal journal;
    AppSettings settings(settingsFor(journal));
    TdmMain dm(settings, journal.path());
    dm.OpenDatabase();
    QCOMPARE(dm.NegStatColor, QColor(Qt::red)); // no preference row

    PreferenceRow row;
    // Colour text is read from the preference row on OpenDatabase; this value must come back as
    // blue.
    row.neg_stat_color = QStringLiteral("$00FF0000");
    insertPreference(journal.db(), row);
    // Reconnecting rereads the preference row, so the new colour takes effect in the same module.
    dm.OpenDatabase();
    QCOMPARE(dm.NegStatColor, QColor(Qt::blue));

    Statement(journal.db(), "UPDATE preference SET neg_stat_color = 'not a colour'").execute();
    dm.OpenDatabase();
    // Text that is not a colour falls back to red, as with no row at all.
    QCOMPARE(dm.NegStatColor, QColor(Qt::red));
}

void MainDMTest::badFileFailsWithoutChangingIt()
{
    TestJournal journal;
    const QString ini = journal.dir().filePath(QStringLiteral("other.ini"));
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A settings file holding the wrong key.
        file.write("[DATABASE]\nPASSWORD=wrong\n");
    }
    AppSettings settings(ini);
    TdmMain dm(settings, journal.path());
    // The wrong key makes OpenDatabase throw and leaves the module disconnected.
    QVERIFY_THROWS_EXCEPTION(DatabaseOpenError, dm.OpenDatabase());
    QVERIFY(!dm.Connected());

    TdmMain missing(settings, journal.dir().filePath(QStringLiteral("nothing.db")));
    // A path with no file throws as well, and opening does not create the file.
    QVERIFY_THROWS_EXCEPTION(DatabaseOpenError, missing.OpenDatabase());
    QVERIFY(!QFile::exists(journal.dir().filePath(QStringLiteral("nothing.db"))));

    // An encrypted database of someone else's, without our tables.
    const QString foreign = journal.dir().filePath(QStringLiteral("foreign.db"));
    {
        Database db(foreign, olv::test::testKey, Database::Mode::CreateNew);
        db.executeScript("CREATE TABLE notes (text TEXT)");
    }
    AppSettings good(settingsFor(journal));
    TdmMain other(good, foreign);
    try {
        other.OpenDatabase();
        QFAIL("a foreign database was accepted");
    } catch (const DatabaseOpenError& error) {
        // A file that opens with the right key but lacks the journal tables is refused with cause
        // NotOurs, and the message names the file.
        QCOMPARE(error.cause(), DatabaseOpenError::Cause::NotOurs);
        QVERIFY(QByteArray(error.what()).contains("foreign.db"));
    }
}

void MainDMTest::busyIndicationNests()
{
    TestJournal journal;
    AppSettings settings(settingsFor(journal));
    RecordingBusy busy;
    // The indicator is handed over at construction; BusyCount tracks how deeply the Begin calls
    // are nested.
    TdmMain dm(settings, journal.path(), &busy);
    dm.BeginBusy();
    dm.BeginBusy();
    dm.EndBusy();
    // Each BeginBusy calls setBusy(true), while the inner EndBusy makes no call because the outer
    // one is still open.
    QCOMPARE(busy.calls, QList<bool>({true, true}));
    dm.EndBusy();
    // The last EndBusy brings the count to 0 and turns the indicator off.
    QCOMPARE(busy.calls.last(), false);
    QCOMPARE(dm.BusyCount, 0);
}

QTEST_GUILESS_MAIN(MainDMTest)
#include "MainDMTest.moc"
