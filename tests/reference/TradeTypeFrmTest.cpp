/*
 * Exercises the trade-type and profit-center editing windows against a seeded journal database.
 * Each test seeds rows through `f.journal`, calls `f.open()`, builds a window on `f.owner`, `f.dm`
 * and `f.prompter`, and drives it by clicking named child widgets of `pnlClient()`. Any prompt
 * answer must be queued on `f.prompter` before the step that asks. Every message shown is
 * collected, so tests can compare exact wording. Outcomes are checked in the window's own list
 * through `listed` and in the database through `count` and `text` queries.
 */
#include "reference/ui/TradeTypeFrm.h"

#include "ReferenceFixture.h"
#include "data/ReferenceTables.h"
#include "reference/ui/ProfitCenterFrm.h"

#include <QCheckBox>
#include <QLabel>

using namespace olv;
using namespace olv::data;
using namespace olv::test;
using olv::reference::ui::TfrmProfitCenter;
using olv::reference::ui::TfrmTradeType;

// The trade-type and profit-center windows: their own messages and cascades on top of
// the editing cycle that the symbol window's tests cover.
class TradeTypeFrmTest : public QObject
{
    Q_OBJECT

private slots:
    void duplicateNamesAreRefusedWithTheWindowsWords_data();
    void duplicateNamesAreRefusedWithTheWindowsWords();
    void deletingATradeTypeDeletesItsSymbolsAndTrades();
    void failedTradeTypeDeleteChangesNothing();
    void untickingTheWorkAreaRemovesTheRowFromTheList();
    void addTypeStartsANewRow();
    void deletingAProfitCenterKeepsItsTrades();
    void lockedProfitCenterCannotBeChanged();
};

// Each row runs the same duplicate-name check against one of the two windows. The `bool` picks the
// window, and the string is the exact refusal it must show.
void TradeTypeFrmTest::duplicateNamesAreRefusedWithTheWindowsWords_data()
{
    QTest::addColumn<bool>("tradeTypes");
    QTest::addColumn<QString>("message");
    // The typed name is lower-case `index` while the seeded row is `Index`. The refusal is still
    // expected, and it quotes the name as typed.
    QTest::newRow("trade types")
        << true << "Can't Save!\n\nAnother trade type called index has already been entered.";
    QTest::newRow("profit centers")
        << false << "Can't Save!\n\nAnother profit center called index has already been entered.";
}

void TradeTypeFrmTest::duplicateNamesAreRefusedWithTheWindowsWords()
{
    QFETCH(bool, tradeTypes);
    QFETCH(QString, message);
    ReferenceFixture f;
    // Both tables get `Index`, so whichever window a row opens already has the clashing name.
    f.journal.tradeType(QStringLiteral("Index"));
    f.journal.profitCenter(QStringLiteral("Index"));
    f.open();
    // The `static_cast` gives both branches of the conditional the common `ChildForm*` type.
    olv::ui::ChildForm* form =
        tradeTypes ? static_cast<olv::ui::ChildForm*>(new TfrmTradeType(f.owner.get(), *f.dm, f.prompter))
                   : new TfrmProfitCenter(f.owner.get(), *f.dm, f.prompter);
    QWidget* w = form->pnlClient();
    QVERIFY(click(w, "lpsBtnNew"));
    type(w, "edtName", QStringLiteral("index"));
    QVERIFY(click(w, "lpsBtnSave"));
    QCOMPARE(f.prompter.messages(), QStringList{message});

    // Asked to save on close; answering No drops the new row and lets the window close.
    f.prompter.answers.enqueue(PromptAnswer::No);
    QVERIFY(form->CloseQuery());
    QCOMPARE(f.prompter.messages().last(), tradeTypes ? QStringLiteral("Save changes to Trade Types?")
                                                      : QStringLiteral("Save changes to Profit Centers?"));
    // Only the seeded row is listed after closing, so the refused new row was dropped rather than
    // kept.
    QCOMPARE(listed(w), QStringList{QStringLiteral("Index")});
}

void TradeTypeFrmTest::deletingATradeTypeDeletesItsSymbolsAndTrades()
{
    ReferenceFixture f;
    const RowId metals = f.journal.tradeType(QStringLiteral("Metals"));
    const RowId index = f.journal.tradeType(QStringLiteral("Index"));
    const RowId gc = f.journal.symbol(QStringLiteral("GC"), metals);
    const RowId si = f.journal.symbol(QStringLiteral("SI"), metals, ReferenceFixture::only(WorkArea::Actual));
    const RowId es = f.journal.symbol(QStringLiteral("ES"), index);
    // One Metals trade per work area. The Actual one uses `SI`, which exists only in Actual, and
    // the rest use `GC`.
    for (WorkArea area : allWorkAreas) {
        f.journal.trade(area, QStringLiteral("2026-01-05"), metals, area == WorkArea::Actual ? si : gc);
    }
    // This Index trade must stay active, showing that the cascade is limited to the selected type.
    f.journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), index, es);
    PreferenceRow preference;
    // The preference row points every slot at Metals and `GC`, so the delete has references to
    // clear.
    preference.type_id = {metals, metals, metals, metals};
    preference.symbol_id = {gc, gc, gc, gc};
    insertPreference(f.journal.db(), preference);
    f.open();
    auto* form = new TfrmTradeType(f.owner.get(), *f.dm, f.prompter);
    QWidget* w = form->pnlClient();

    QVERIFY(selectRow(w, QStringLiteral("Metals")));
    // The Yes must be queued before the click, because the delete asks for confirmation first.
    f.prompter.answers.enqueue(PromptAnswer::Yes);
    QVERIFY(click(w, "lpsBtnDelete"));
    QCOMPARE(f.prompter.messages(),
             QStringList{
                 QStringLiteral("Delete \"Metals\" Trade Type?\n\nWARNING! This will delete ALL Symbols and "
                                "Trades associated with this Trade Type.")});
    QCOMPARE(listed(w), QStringList{QStringLiteral("Index")});
    // Four deleted trades are the Metals ones from the loop. The Index trade is not among them.
    QCOMPARE(f.journal.count("SELECT COUNT(*) FROM trade WHERE status = 'DELETED'"), 4);
    // Only `ES` stays active. `GC` and `SI` went with their type.
    QCOMPARE(f.journal.count("SELECT COUNT(*) FROM symbol WHERE status = 'ACTIVE'"), 1);
    // The expected text shows the practice type id cleared to null, printed as `-`. The practice
    // symbol and the actual type keep their ids.
    QCOMPARE(
        f.text(QStringLiteral("SELECT coalesce(practice_type_id, '-') || ' ' || practice_symbol_id || ' ' || "
                              "actual_type_id FROM preference")),
        QStringLiteral("- %1 %2").arg(gc).arg(metals));
    // Every window sees the deleted symbols gone.
    QCOMPARE(f.dm->tblSymbol.count(), 1);
}

void TradeTypeFrmTest::failedTradeTypeDeleteChangesNothing()
{
    ReferenceFixture f;
    const RowId metals = f.journal.tradeType(QStringLiteral("Metals"));
    const RowId gc = f.journal.symbol(QStringLiteral("GC"), metals);
    f.journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), metals, gc);
    // The trigger aborts any update of `trade_type` with the text `disk full`, so the delete fails
    // inside the database.
    f.run("CREATE TRIGGER refuse BEFORE UPDATE ON trade_type BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    f.open();
    auto* form = new TfrmTradeType(f.owner.get(), *f.dm, f.prompter);
    f.prompter.answers.enqueue(PromptAnswer::Yes);
    // No row is selected first; the only row, Metals, is the current one.
    QVERIFY(click(form->pnlClient(), "lpsBtnDelete"));
    // Two messages: the confirmation, then the error, which carries the database's text.
    QCOMPARE(f.prompter.messages().size(), 2);
    QVERIFY(f.prompter.messages().last().contains(QStringLiteral("disk full")));
    QCOMPARE(listed(form->pnlClient()), QStringList{QStringLiteral("Metals")});
    // Trade and symbol are still active, so no part of the cascade survives the failed type
    // update.
    QCOMPARE(f.journal.count("SELECT COUNT(*) FROM trade WHERE status = 'ACTIVE'"), 1);
    QCOMPARE(f.journal.count("SELECT COUNT(*) FROM symbol WHERE status = 'ACTIVE'"), 1);
}

void TradeTypeFrmTest::untickingTheWorkAreaRemovesTheRowFromTheList()
{
    ReferenceFixture f;
    const RowId metals = f.journal.tradeType(QStringLiteral("Metals"));
    f.open();
    auto* form = new TfrmTradeType(f.owner.get(), *f.dm, f.prompter);
    QWidget* w = form->pnlClient();
    QVERIFY(click(w, "lpsBtnEdit"));
    child<QCheckBox>(w, "smartDBCheckBox2")->click(); // Practice, the current work area
    QVERIFY(click(w, "lpsBtnSave"));
    // The list shows only types ticked for the current work area, so it is empty after unticking
    // Practice.
    QCOMPARE(listed(w), QStringList());
    // The four flags are concatenated in the order `actual`, `practice`, `hypothetical`,
    // `prior_trades`. `1011` means only the Practice flag changed.
    QCOMPARE(f.text(QStringLiteral(
                        "SELECT actual || practice || hypothetical || prior_trades FROM trade_type WHERE "
                        "trade_type_id = %1")
                        .arg(metals)),
             QStringLiteral("1011"));
}

void TradeTypeFrmTest::addTypeStartsANewRow()
{
    ReferenceFixture f;
    // Opening in Hypothetical makes that the work area a new row is created for.
    f.open(data::WorkArea::Hypothetical);
    auto* form = new TfrmTradeType(f.owner.get(), *f.dm, f.prompter);
    // `StartNew` puts the dataset into Insert state without going through the New button.
    form->StartNew();
    QCOMPARE(form->cdsMain.GetState(), ClientDataSet::State::Insert);
    type(form->pnlClient(), "edtName", QStringLiteral("Grains"));
    QVERIFY(form->Save());
    // `00100` means only `hypothetical` is set and the row is unlocked. A new type is enabled just
    // for the work area it was made in.
    QCOMPARE(f.text(QStringLiteral(
                 "SELECT actual || practice || hypothetical || prior_trades || locked FROM trade_type")),
             QStringLiteral("00100"));
}

void TradeTypeFrmTest::deletingAProfitCenterKeepsItsTrades()
{
    ReferenceFixture f;
    const RowId type = f.journal.tradeType(QStringLiteral("Index"));
    const RowId es = f.journal.symbol(QStringLiteral("ES"), type);
    const RowId trade = f.journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), type, es);
    const RowId center = f.journal.profitCenter(QStringLiteral("Scalps"));
    // The link between center and trade is written straight into `profit_center_trades`, bypassing
    // the windows.
    Statement link(f.journal.db(),
                   "INSERT INTO profit_center_trades (profit_center_id, trade_id) VALUES (?, ?)");
    link.bind(1, center).bind(2, trade).execute();
    f.open();
    auto* form = new TfrmProfitCenter(f.owner.get(), *f.dm, f.prompter);
    f.prompter.answers.enqueue(PromptAnswer::Yes);
    QVERIFY(click(form->pnlClient(), "lpsBtnDelete"));
    QCOMPARE(f.prompter.messages(),
             QStringList{QStringLiteral("Delete \"Scalps\" Profit Center?\n\nNote! This does not delete "
                                        "trades added to this Profit Center.")});
    QCOMPARE(listed(form->pnlClient()), QStringList());
    // The link row itself survives the profit-center delete, as does the trade.
    QCOMPARE(f.journal.count("SELECT COUNT(*) FROM profit_center_trades"), 1);
    QCOMPARE(f.journal.count("SELECT COUNT(*) FROM trade WHERE status = 'ACTIVE'"), 1);
}

void TradeTypeFrmTest::lockedProfitCenterCannotBeChanged()
{
    ReferenceFixture f;
    f.journal.profitCenter(QStringLiteral("Sample"));
    // Locks every profit center, which here is just `Sample`.
    f.run("UPDATE profit_center SET locked = 1");
    f.open();
    auto* form = new TfrmProfitCenter(f.owner.get(), *f.dm, f.prompter);
    QWidget* w = form->pnlClient();
    QVERIFY(!enabled(w, "lpsBtnEdit"));
    QVERIFY(!enabled(w, "lpsBtnDelete"));
    QVERIFY(!form->findChild<QLabel*>(QStringLiteral("lblLocked"))->isHidden());
    // Calling `Edit` directly, not just through the disabled button, must still leave the dataset
    // out of edit state.
    form->Edit();
    QVERIFY(!form->cdsMain.IsEditing());
    QVERIFY(child<QLineEdit>(w, "edtName")->isReadOnly());
}

QTEST_MAIN(TradeTypeFrmTest)
#include "TradeTypeFrmTest.moc"
