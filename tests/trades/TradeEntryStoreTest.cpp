/*
 * Checks TradeEntryStore against a journal database built afresh for each test. The store saves
 * new and edited trades together with their profit-center links in one all-or-nothing step. The
 * tests also cover soft deletion that keeps the links, the per-day capital and first-trade
 * lookups, and the field names made from profit-center names. Each test creates a Journal whose
 * initialisers insert rows in declaration order, calls the store, and then reads the tables
 * directly with SQL.
 */
#include "trades/TradeEntryStore.h"

#include "support/TestJournal.h"

#include <QTest>

using namespace olv;
using namespace olv::data;
using olv::test::TestJournal;
using trades::TradeChange;
using trades::TradeEntryStore;

namespace {

// A small journal: one type, one symbol, two profit centers, one trade in each of two
// work areas on 2026-02-03.
struct Journal : TestJournal
{
    // Members initialise in declaration order, so the type exists before the symbol that refers to
    // it, and both exist before the trades.
    RowId type = tradeType(QStringLiteral("Index"));
    RowId es = symbol(QStringLiteral("ES"), type);
    RowId day = profitCenter(QStringLiteral("Day trades"));
    RowId swing = profitCenter(QStringLiteral("Swing"));
    // Practice's trade is inserted after Actual's, so its id is the highest of the fixture's
    // trades; savesNewAndChangedTradesWithTheirLinks relies on that.
    RowId actual = trade(WorkArea::Actual, QStringLiteral("2026-02-03 10:00:00"), type, es);
    RowId practice = trade(WorkArea::Practice, QStringLiteral("2026-02-03"), type, es);
    // Declared last, so the store opens on a journal that already holds every fixture row.
    TradeEntryStore store{db()};

    // An unsaved Actual trade on the day after the fixture's trades. Its trade_id is left unset,
    // which the failed-save test reads as 0, meaning "insert".
    TradeRow newTrade() const
    {
        TradeRow row;
        row.work_area = WorkArea::Actual;
        row.trade_dt = *TradeDateTime::fromText(QStringLiteral("2026-02-04"));
        row.trade_type_id = type;
        row.symbol_id = es;
        row.trade_position = positionBuy;
        row.trade_num = 1;
        row.commision = *Currency::parse("4.5");
        row.capital = *Currency::parse("25000");
        return row;
    }
    // Reads a trade's stored capital straight from the table, bypassing the store.
    QString capitalOf(RowId id) const
    {
        Statement s(db(), "SELECT capital FROM trade WHERE trade_id = ?");
        s.bind(1, id).step();
        return s.getCurrency(0).toString();
    }
};

} // namespace

class TradeEntryStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void savesNewAndChangedTradesWithTheirLinks();
    void aFailedSaveChangesNothing();
    void softDeleteKeepsTheLinksAndRefusesLockedTrades();
    void capitalLookupAndDateJumpStayInTheWorkAreaAndDay();
    void membershipFieldNames();
};

void TradeEntryStoreTest::savesNewAndChangedTradesWithTheirLinks()
{
    Journal j;
    // Gives the Actual trade a Swing link beforehand, so that saving with Swing unchecked must
    // remove it.
    linkProfitCenter(j.db(), j.swing, j.actual);

    TradeRow changed = loadTradeList(j.db(), WorkArea::Actual).front();
    changed.capital = *Currency::parse("30000");
    // Each change pairs a trade with profit-center flags: true adds the link and false removes it.
    // The new trade comes first and the edited one second.
    std::vector<TradeChange> changes{{j.newTrade(), {{j.day, true}, {j.swing, false}}},
                                     {changed, {{j.day, true}, {j.swing, false}}}};
    j.store.save(changes);

    // save writes the inserted trade's id back into the change, so the caller can see which row it
    // became.
    const RowId fresh = changes[0].trade.trade_id;
    QVERIFY(fresh > j.practice); // the id the insert gave, written back
    QCOMPARE(changes[1].trade.trade_id, j.actual);
    QCOMPARE(j.capitalOf(j.actual), QStringLiteral("30000"));
    // The new trade's links are written under the id just inserted; only Day is present because
    // Swing was false.
    QCOMPARE(j.store.memberships(fresh), std::vector<RowId>{j.day});
    // Unchecking removed the link; checking added one.
    QCOMPARE(j.store.memberships(j.actual), std::vector<RowId>{j.day});
}

void TradeEntryStoreTest::aFailedSaveChangesNothing()
{
    Journal j;
    // Locking the Practice trade makes any update of it fail in the database.
    j.db().executeScript("UPDATE trade SET locked = 1 WHERE work_area = 'Practice'");
    TradeRow locked = loadTradeList(j.db(), WorkArea::Practice).front();
    locked.capital = *Currency::parse("1");
    // The new trade comes first, so its insert and link are undone by the failure after them.
    std::vector<TradeChange> changes{{j.newTrade(), {{j.day, true}}}, {locked, {}}};
    // The whole batch fails with DatabaseError, not only the locked trade.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, j.store.save(changes));

    // Still only the two fixture trades, so the earlier insert was rolled back.
    QCOMPARE(j.count("SELECT COUNT(*) FROM trade"), 2);
    QCOMPARE(j.count("SELECT COUNT(*) FROM profit_center_trades"), 0);
    // The id is not written back when the batch fails, so a retry inserts the trade instead of
    // updating a row that no longer exists.
    QCOMPARE(changes[0].trade.trade_id, RowId(0)); // still new: saving again inserts it
    // 20000 is the capital TestJournal gives its trades; the capital of 1 never reached the
    // database.
    QCOMPARE(j.capitalOf(j.practice), QStringLiteral("20000"));
}

void TradeEntryStoreTest::softDeleteKeepsTheLinksAndRefusesLockedTrades()
{
    Journal j;
    linkProfitCenter(j.db(), j.day, j.actual);
    // A soft delete only sets status to DELETED and keeps the row.
    j.store.softDelete(j.actual);
    QCOMPARE(j.count("SELECT COUNT(*) FROM trade WHERE status = 'DELETED'"), 1);
    // The profit-center link survives the delete.
    QCOMPARE(j.count("SELECT COUNT(*) FROM profit_center_trades"), 1);
    // Deleted trades drop out of the trade list.
    QVERIFY(loadTradeList(j.db(), WorkArea::Actual).empty());

    j.db().executeScript("UPDATE trade SET locked = 1 WHERE work_area = 'Practice'");
    // A locked trade cannot be soft-deleted; the failure surfaces as DatabaseError.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, j.store.softDelete(j.practice));
    QCOMPARE(j.count("SELECT COUNT(*) FROM trade WHERE status = 'ACTIVE'"), 1);
}

void TradeEntryStoreTest::capitalLookupAndDateJumpStayInTheWorkAreaAndDay()
{
    Journal j;
    const QDate day(2026, 2, 3);
    const RowId second = j.trade(WorkArea::Actual, QStringLiteral("2026-02-03 23:59:59"), j.type, j.es);
    // Capital is stored with four decimal places, so 250000000 is 25000.
    Statement(j.db(), "UPDATE trade SET capital = 250000000 WHERE trade_id = ?").bind(1, second).execute();
    const RowId third = j.trade(WorkArea::Actual, QStringLiteral("2026-02-03"), j.type, j.es);
    // Not offered: the next day, a deleted trade, another work area's capital.
    j.trade(WorkArea::Actual, QStringLiteral("2026-02-04"), j.type, j.es);
    const RowId gone = j.trade(WorkArea::Actual, QStringLiteral("2026-02-03"), j.type, j.es);
    Statement(j.db(), "UPDATE trade SET capital = 1, status = 'DELETED' WHERE trade_id = ?")
        .bind(1, gone)
        .execute();
    Statement(j.db(), "UPDATE trade SET capital = 2 WHERE trade_id = ?").bind(1, j.practice).execute();

    // Three active Actual trades fall on the day, two at 20000 and one at 25000. Only two capitals
    // come back, so each value appears once. The deleted trade's capital of 1 and Practice's
    // capital of 2 are absent.
    const auto capitals = j.store.capitalsOn(WorkArea::Actual, day);
    QCOMPARE(capitals.size(), std::size_t(2));
    QCOMPARE(capitals[0], Currency::parse("20000"));
    QCOMPARE(capitals[1], Currency::parse("25000"));
    // No trades in Hypothetical gives an empty list, not an error.
    QVERIFY(j.store.capitalsOn(WorkArea::Hypothetical, day).empty());

    // third has no time and so sits at midnight, before the 10:00 and 23:59:59 trades. gone is
    // also at midnight but deleted, so third is first.
    QCOMPARE(j.store.firstTradeOn(WorkArea::Actual, day), std::optional<RowId>(third));
    // A day with no trades gives nullopt.
    QCOMPARE(j.store.firstTradeOn(WorkArea::Actual, QDate(2026, 2, 5)), std::nullopt);
}

void TradeEntryStoreTest::membershipFieldNames()
{
    // The blank becomes an underscore, so the name can be used as a field name.
    QCOMPARE(trades::ProfitCenterFieldName(QStringLiteral("Day trades")), QStringLiteral("Day_trades"));
    // Names are cut to 31 characters: 40 in, 31 out.
    QCOMPARE(trades::ProfitCenterFieldName(QString(40, QLatin1Char('a'))).size(), 31);
}

QTEST_GUILESS_MAIN(TradeEntryStoreTest)
#include "TradeEntryStoreTest.moc"
