/*
 * Tests for the reference store's write and delete functions and its number and text helpers. Each
 * test builds a fresh TestJournal, seeds rows through its helpers, calls one store function and
 * reads the tables back with SQL. The tests run with no windows. Failure cases make the database
 * raise, either through an invalid status or a trigger, and then expect a DatabaseError with every
 * earlier statement of that call undone. Deleting marks a row's status DELETED and keeps the row,
 * so checks count statuses rather than rows.
 */
#include "reference/ReferenceStore.h"

#include "reference/ReferenceRules.h"
#include "support/TestJournal.h"

#include <QTest>

using namespace olv;
using namespace olv::data;
using namespace olv::reference;
using olv::test::TestJournal;

namespace {

// Returns the first column of the first row, or "<null>" when there is no row or the value is
// NULL, so a missing value never compares equal to an empty string.
QString text(const TestJournal& journal, const QString& sql)
{
    Statement s(journal.db(), sql.toStdString());
    return s.step() && !s.isNull(0) ? s.getText(0) : QStringLiteral("<null>");
}

WorkAreaFlags only(WorkArea area)
{
    WorkAreaFlags flags;
    flags.set(area, true);
    return flags;
}

} // namespace

class ReferenceStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void writesInsertsAndUpdatesWithoutTouchingLocked();
    void failedWriteLeavesEveryRowAsItWas();
    void deletingATradeTypeCascadesToItsActiveSymbolsAndTrades();
    void failedCascadeLeavesEverythingActive();
    void deletingWithNoWorkAreaCurrentClearsNoDefault();
    void deletingAProfitCenterKeepsItsTrades();
    void symbolTestProfit_data();
    void symbolTestProfit();
    void preferenceTexts();
};

// The single symbol is locked before the batch, so the update shows that locked is left alone:
// code ES2 is written but locked stays 1, giving "ES21". The insert asks for locked true yet is
// stored with 0.
void ReferenceStoreTest::writesInsertsAndUpdatesWithoutTouchingLocked()
{
    TestJournal journal;
    const RowId type = journal.tradeType(QStringLiteral("Index"));
    const RowId es = journal.symbol(QStringLiteral("ES"), type);
    journal.db().executeScript("UPDATE symbol SET locked = 1");

    SymbolChange update;
    update.row.symbol_id = es;
    update.row.trade_type_id = type;
    update.row.symbol_code = QStringLiteral("ES2");
    update.row.locked = false;
    // The insert is copied from the update and so still carries ES's symbol_id, yet it adds a
    // second row: the final count of 2 is ES plus NQ, with nothing made for the vanished id.
    SymbolChange insert = update;
    insert.kind = SymbolChange::Kind::Insert;
    insert.row.symbol_code = QStringLiteral("NQ");
    insert.row.locked = true;
    SymbolChange vanished = update;
    vanished.row.symbol_id = 999; // removed behind the window's back: nothing to write to
    writeSymbolChanges(journal.db(), {update, insert, vanished});

    QCOMPARE(text(journal,
                  QStringLiteral("SELECT symbol_code || locked FROM symbol WHERE symbol_id = %1").arg(es)),
             QStringLiteral("ES21"));
    QCOMPARE(text(journal, QStringLiteral("SELECT locked FROM symbol WHERE symbol_code = 'NQ'")),
             QStringLiteral("0"));
    QCOMPARE(journal.count("SELECT COUNT(*) FROM symbol"), 2);
}

// The third change breaks the status check, and the whole batch is rolled back: the rename made by
// the first change is undone and the row added by the second is gone, leaving one row named A.
void ReferenceStoreTest::failedWriteLeavesEveryRowAsItWas()
{
    TestJournal journal;
    const RowId a = journal.profitCenter(QStringLiteral("A"));
    ProfitCenterChange rename;
    rename.row.profit_center_id = a;
    rename.row.name = QStringLiteral("A renamed");
    ProfitCenterChange added;
    added.kind = ProfitCenterChange::Kind::Insert;
    added.row.name = QStringLiteral("B");
    ProfitCenterChange broken = added;
    broken.row.status = QStringLiteral("GONE"); // the schema accepts ACTIVE and DELETED only
    QVERIFY_THROWS_EXCEPTION(DatabaseError, writeProfitCenterChanges(journal.db(), {rename, added, broken}));
    QCOMPARE(
        text(journal, QStringLiteral("SELECT name FROM profit_center WHERE profit_center_id = %1").arg(a)),
        QStringLiteral("A"));
    QCOMPARE(journal.count("SELECT COUNT(*) FROM profit_center"), 1);
}

// The cascade follows the type's active symbols in every work area, GC in Practice and SI in
// Actual, and not HG, which was already deleted. The trade on HG keeps ACTIVE even though its type
// is Metals, so trades are reached through the symbols being deleted and not through the type.
void ReferenceStoreTest::deletingATradeTypeCascadesToItsActiveSymbolsAndTrades()
{
    TestJournal journal;
    const RowId metals = journal.tradeType(QStringLiteral("Metals"));
    const RowId other = journal.tradeType(QStringLiteral("Index"));
    const RowId gc = journal.symbol(QStringLiteral("GC"), metals, only(WorkArea::Practice));
    const RowId si =
        journal.symbol(QStringLiteral("SI"), metals, only(WorkArea::Actual)); // another work area
    const RowId old = journal.symbol(QStringLiteral("HG"), metals, WorkAreaFlags::all(), statusDeleted);
    const RowId es = journal.symbol(QStringLiteral("ES"), other);
    journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), metals, gc);
    journal.trade(WorkArea::PriorTrades, QStringLiteral("2026-01-05"), metals, si);
    const RowId oldTrade = journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), metals, old);
    const RowId esTrade = journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), other, es);
    PreferenceRow preference;
    preference.type_id = {metals, metals, metals, metals};
    preference.symbol_id = {gc, gc, gc, gc};
    insertPreference(journal.db(), preference);

    const TradeTypeDeletion deletion = deleteTradeType(journal.db(), metals, WorkArea::Practice);

    // Only the two symbols this call deleted are reported, in the order compared here; HG is left
    // out.
    QCOMPARE(deletion.symbols, (std::vector<RowId>{gc, si}));
    // Three DELETED entries: GC and SI from this call and HG from before.
    QCOMPARE(
        text(journal,
             QStringLiteral("SELECT group_concat(status) FROM symbol WHERE trade_type_id = %1").arg(metals)),
        QStringLiteral("DELETED,DELETED,DELETED"));
    // The GC trade and the SI trade: two, although SI's trade lies in a fourth work area.
    QCOMPARE(journal.count("SELECT COUNT(*) FROM trade WHERE status = 'DELETED'"), 2);
    // A symbol deleted earlier is not touched again, nor is another type's trade.
    QCOMPARE(text(journal, QStringLiteral("SELECT status FROM trade WHERE trade_id = %1").arg(oldTrade)),
             QStringLiteral("ACTIVE"));
    QCOMPARE(text(journal, QStringLiteral("SELECT status FROM trade WHERE trade_id = %1").arg(esTrade)),
             QStringLiteral("ACTIVE"));
    QCOMPARE(
        text(journal, QStringLiteral("SELECT status FROM trade_type WHERE trade_type_id = %1").arg(metals)),
        QStringLiteral("DELETED"));
    // Only the current work area's default type is cleared; its default symbol stays.
    QCOMPARE(text(journal,
                  QStringLiteral("SELECT coalesce(actual_type_id, '-') || coalesce(practice_type_id, '-') || "
                                 "coalesce(hypo_type_id, '-') || coalesce(prior_type_id, '-') || "
                                 "practice_symbol_id FROM preference")),
             QStringLiteral("%1-%1%1%2").arg(metals).arg(gc));
}

// Deleting while no work area was current used to clear the Actual defaults, as if
// Actual had been current.
void ReferenceStoreTest::deletingWithNoWorkAreaCurrentClearsNoDefault()
{
    // The symbol is deleted first and its type afterwards, with no area given to either call. All
    // four preference slots point at Metals and GC, and the Actual ones are checked to keep both
    // ids.
    TestJournal journal;
    const RowId metals = journal.tradeType(QStringLiteral("Metals"));
    const RowId gc = journal.symbol(QStringLiteral("GC"), metals);
    PreferenceRow preference;
    preference.type_id = {metals, metals, metals, metals};
    preference.symbol_id = {gc, gc, gc, gc};
    insertPreference(journal.db(), preference);

    deleteSymbol(journal.db(), gc, std::nullopt);
    deleteTradeType(journal.db(), metals, std::nullopt);

    // One deleted symbol: the type's cascade finds GC already deleted and leaves it.
    QCOMPARE(journal.count("SELECT COUNT(*) FROM symbol WHERE status = 'DELETED'"), 1);
    QCOMPARE(journal.count("SELECT COUNT(*) FROM trade_type WHERE status = 'DELETED'"), 1);
    QCOMPARE(
        text(journal, QStringLiteral("SELECT actual_type_id || '/' || actual_symbol_id FROM preference")),
        QStringLiteral("%1/%2").arg(metals).arg(gc));
}

// The first trigger stops the final trade_type update. The trade, the symbol and the Practice
// default type, all changed before that update, must read as they did.
void ReferenceStoreTest::failedCascadeLeavesEverythingActive()
{
    TestJournal journal;
    const RowId metals = journal.tradeType(QStringLiteral("Metals"));
    const RowId gc = journal.symbol(QStringLiteral("GC"), metals);
    journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), metals, gc);
    PreferenceRow preference;
    preference.type_id = {metals, metals, metals, metals};
    preference.symbol_id = {gc, gc, gc, gc};
    insertPreference(journal.db(), preference);
    // The last statement of the cascade fails: everything before it must be undone.
    journal.db().executeScript("CREATE TRIGGER refuse BEFORE UPDATE ON trade_type "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, deleteTradeType(journal.db(), metals, WorkArea::Practice));
    QCOMPARE(journal.count("SELECT COUNT(*) FROM trade WHERE status = 'ACTIVE'"), 1);
    QCOMPARE(journal.count("SELECT COUNT(*) FROM symbol WHERE status = 'ACTIVE'"), 1);
    QCOMPARE(text(journal, QStringLiteral("SELECT practice_type_id FROM preference")),
             QString::number(metals));

    // The first trigger is dropped, so the second run fails only when the Practice default symbol
    // is cleared. Trade and symbol must still be ACTIVE, which shows that the preference update
    // shares one transaction with the status changes.
    journal.db().executeScript("DROP TRIGGER refuse; CREATE TRIGGER refuse BEFORE UPDATE ON preference "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, deleteSymbol(journal.db(), gc, WorkArea::Practice));
    QCOMPARE(journal.count("SELECT COUNT(*) FROM trade WHERE status = 'ACTIVE'"), 1);
    QCOMPARE(journal.count("SELECT COUNT(*) FROM symbol WHERE status = 'ACTIVE'"), 1);
}

// The link row in profit_center_trades survives the deletion and the linked trade stays ACTIVE;
// only the profit center's own status changes.
void ReferenceStoreTest::deletingAProfitCenterKeepsItsTrades()
{
    TestJournal journal;
    const RowId type = journal.tradeType(QStringLiteral("Index"));
    const RowId es = journal.symbol(QStringLiteral("ES"), type);
    const RowId trade = journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), type, es);
    const RowId center = journal.profitCenter(QStringLiteral("Scalps"));
    Statement link(journal.db(),
                   "INSERT INTO profit_center_trades (profit_center_id, trade_id) VALUES (?, ?)");
    link.bind(1, center).bind(2, trade).execute();
    deleteProfitCenter(journal.db(), center);
    QCOMPARE(text(journal, QStringLiteral("SELECT status FROM profit_center")), QStringLiteral("DELETED"));
    QCOMPARE(journal.count("SELECT COUNT(*) FROM profit_center_trades"), 1);
    QCOMPARE(journal.count("SELECT COUNT(*) FROM trade WHERE status = 'ACTIVE'"), 1);
}

// Expected profit is (close minus entry) times valuation. For example (12.5 - 10) × 50 = 125, and
// (1,000.25 - 1,000) × 12.50 = 3.125. The two tie rows round to four decimals, half to even:
// 0.0001 × 0.5 = 0.00005 becomes 0, and 0.0003 × 0.5 = 0.00015 becomes 0.0002. An entry of zero,
// or a close that is empty, a lone minus or not yet a number, gives 0.
void ReferenceStoreTest::symbolTestProfit_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("valuation");
    QTest::addColumn<QString>("expected");
    QTest::newRow("long winner") << "10"
                                 << "12.5"
                                 << "50"
                                 << "125";
    QTest::newRow("long loser") << "12.5"
                                << "10"
                                << "50"
                                << "-125";
    QTest::newRow("currency symbol and separators") << "$1,000"
                                                    << "1,000.25"
                                                    << "$12.50"
                                                    << "3.125";
    QTest::newRow("product tie goes down to even") << "1"
                                                   << "1.0001"
                                                   << "0.5"
                                                   << "0";
    QTest::newRow("product tie goes up to even") << "1"
                                                 << "1.0003"
                                                 << "0.5"
                                                 << "0.0002";
    QTest::newRow("entry zero") << "0"
                                << "12.5"
                                << "50"
                                << "0";
    QTest::newRow("close empty") << "10"
                                 << ""
                                 << "50"
                                 << "0";
    QTest::newRow("lone minus") << "10"
                                << "-"
                                << "50"
                                << "0";
    QTest::newRow("not a number yet") << "10"
                                      << "1x"
                                      << "50"
                                      << "0";
}

void ReferenceStoreTest::symbolTestProfit()
{
    QFETCH(QString, entry);
    QFETCH(QString, close);
    QFETCH(QString, valuation);
    QFETCH(QString, expected);
    // A fixed US English locale makes "$" and "," parse the same on any machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(SymbolTestProfit(entry, close, valuation, english), *Currency::parse(expected));
}

// The slider position is the speed divided by four, rounded half to even: 48 gives 12, 42 gives
// 10.5 and so 10, 46 gives 11.5 and so 12. Going back, position 10 gives speed 40. Years show as
// their last two digits padded to two places, with "0" when there is none. Two-digit text reads as
// 20xx, four digits read as written, and text that is not a number reads as no year.
void ReferenceStoreTest::preferenceTexts()
{
    QCOMPARE(SliderPosition(48), 12);
    QCOMPARE(SliderPosition(42), 10); // 10.5: half to even
    QCOMPARE(SliderPosition(46), 12); // 11.5: half to even
    QCOMPARE(SliderSpeedFromPosition(10), 40);
    QCOMPARE(YearText(7), QStringLiteral("07"));
    QCOMPARE(YearText(2005), QStringLiteral("05"));
    QCOMPARE(YearText(std::nullopt), QStringLiteral("0"));
    QCOMPARE(YearFromText(QStringLiteral("07")), std::optional<int>(2007));
    QCOMPARE(YearFromText(QStringLiteral("2031")), std::optional<int>(2031));
    QCOMPARE(YearFromText(QStringLiteral("abc")), std::optional<int>());
    QCOMPARE(PreferenceHeading(WorkArea::PriorTrades), QStringLiteral("Prior Trades Bus. Org. Preferences"));
    QCOMPARE(
        PreferenceDefaultsText(WorkArea::Hypothetical),
        QStringLiteral("The following defaults are used when adding new trades to the Hypothetical Business "
                       "Organization."));
}

// The test object runs under a QCoreApplication; no test here creates a widget.
QTEST_GUILESS_MAIN(ReferenceStoreTest)
#include "ReferenceStoreTest.moc"
