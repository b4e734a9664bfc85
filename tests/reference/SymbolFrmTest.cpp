/*
 * Tests that drive the symbol window through its controls by object name, as a user would.
 * SymbolFixture seeds the journal first; show() then opens the data module in Practice and builds
 * TfrmSymbol under the fixture's owner widget. click returns false for a disabled button, which
 * lets a test check whether an action is offered at all. ScriptedPrompter answers each prompt from
 * the answers queued before the action and records every message shown. Results are checked both
 * in the window, through the rows listed, the cdsMain editing state and the enabled buttons, and
 * in the journal through SQL.
 */
#include "reference/ui/SymbolFrm.h"

#include "ReferenceFixture.h"
#include "data/ReferenceTables.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace olv;
using namespace olv::data;
using namespace olv::test;
using olv::reference::ui::TfrmSymbol;

namespace {

// ES (Index, valuation 50) offered everywhere, NQ only in Practice, CL only in Actual.
struct SymbolFixture : ReferenceFixture
{
    // Row ids of the seeded type and symbols, kept for selecting rows and for building SQL checks.
    RowId index = 0, es = 0, nq = 0, cl = 0;
    TfrmSymbol* form = nullptr;

    // Rows are seeded here, before show(), because the data module reads the journal only when it
    // is opened.
    SymbolFixture()
    {
        index = journal.tradeType(QStringLiteral("Index"));
        es = journal.symbol(QStringLiteral("ES"), index);
        nq = journal.symbol(QStringLiteral("NQ"), index, only(WorkArea::Practice));
        cl = journal.symbol(QStringLiteral("CL"), index, only(WorkArea::Actual));
    }
    // Call at most once per fixture: it opens the data module. The form belongs to owner, which
    // the fixture's destructor clears before the data module is destroyed.
    TfrmSymbol* show()
    {
        open();
        form = new TfrmSymbol(owner.get(), *dm, prompter);
        return form;
    }
    // The controls are looked up under the form's client panel.
    QWidget* w() const { return form->pnlClient(); }

    // New symbol with the fields a save needs.
    void addSymbol(const QString& code)
    {
        // A QVERIFY failure here returns from this helper only, but it is still recorded against
        // the calling test.
        QVERIFY(click(w(), "lpsBtnNew"));
        type(w(), "edtSymbolCode", code);
        auto* combo = child<QComboBox>(w(), "dbComboType");
        // setCurrentIndex does not emit activated, which is the signal a user's choice sends, so
        // it is emitted by hand for the form to take the type.
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        type(w(), "edtValuation", QStringLiteral("20"));
        type(w(), "edtMargin", QStringLiteral("1000"));
    }
};

} // namespace

class SymbolFrmTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheSymbolsOfTheWorkArea();
    void testCalculator_data();
    void testCalculator();
    void newSymbolIsSavedForTheWorkArea();
    void saveRefusesDuplicateCodes_data();
    void saveRefusesDuplicateCodes();
    void refusedSaveKeepsTheEditAndCancelDropsIt();
    void editingTwoRowsSavesBoth();
    void failedWriteKeepsTheUserRowsAndWritesNothing();
    void closeAsksWhilePostedChangesAreUnsaved();
    void deleteMarksTradesOfEveryWorkAreaAndClearsOnlyTheCurrentDefault();
    void deleteAnsweredNoChangesNothing();
    void lockedSymbolCannotBeEditedOrDeleted();
    void workAreaSwitchDropsTheEditWithoutAsking();
    void fieldRulesRefuseValues_data();
    void fieldRulesRefuseValues();
};

// CL is offered only in Actual and GONE is deleted, so the Practice list holds ES and NQ alone.
// With nothing in edit, New and Edit are available while Save and Cancel are not, and the locked
// label is hidden.
void SymbolFrmTest::listsTheSymbolsOfTheWorkArea()
{
    SymbolFixture f;
    f.journal.symbol(QStringLiteral("GONE"), f.index, WorkAreaFlags::all(), statusDeleted);
    f.show();
    QCOMPARE(listed(f.w()), (QStringList{QStringLiteral("ES"), QStringLiteral("NQ")}));
    QVERIFY(enabled(f.w(), "lpsBtnNew"));
    QVERIFY(enabled(f.w(), "lpsBtnEdit"));
    QVERIFY(!enabled(f.w(), "lpsBtnSave"));
    QVERIFY(!enabled(f.w(), "lpsBtnCancel"));
    QVERIFY(f.form->findChild<QLabel*>(QStringLiteral("lblLocked"))->isHidden());
}

// ES has valuation 50, so 10 to 12.5 gives 2.5 × 50 = 125. A loss is shown in parentheses and
// coloured with the data module's negative colour; anything else is navy, 0x000080. In the last
// row 0.0001 × 50 = 0.005 keeps its third decimal rather than being rounded to cents.
void SymbolFrmTest::testCalculator_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("negativeColour");
    QTest::newRow("long winner") << "10"
                                 << "12.5"
                                 << "$125.00" << false;
    QTest::newRow("long loser") << "12.5"
                                << "10"
                                << "($125.00)" << true;
    QTest::newRow("entry 0") << "0"
                             << "12.5"
                             << "$0.00" << false;
    QTest::newRow("close empty") << "10"
                                 << ""
                                 << "$0.00" << false;
    QTest::newRow("four decimals kept") << "1.0001"
                                        << "1.0002"
                                        << "$0.005" << false;
}

void SymbolFrmTest::testCalculator()
{
    QFETCH(QString, entry);
    QFETCH(QString, close);
    QFETCH(QString, shown);
    QFETCH(bool, negativeColour);
    SymbolFixture f;
    f.show();
    QVERIFY(selectRow(f.w(), QStringLiteral("ES"))); // valuation 50
    // setText alone is enough: the profit field is read straight afterwards, with no Return.
    child<QLineEdit>(f.w(), "medtEntry")->setText(entry);
    child<QLineEdit>(f.w(), "medtClose")->setText(close);
    auto* pl = child<QLineEdit>(f.w(), "edtPL");
    QCOMPARE(pl->text(), shown);
    QCOMPARE(pl->palette().color(QPalette::Text), negativeColour ? f.dm->NegStatColor : QColor(0, 0, 0x80));
}

// The saved row reads practice 1, actual 0 and locked 0, then valuation 200000 for the 20 typed,
// concatenated into "100200000". It is also found in the data module's symbol table, and Save is
// disabled once it is written.
void SymbolFrmTest::newSymbolIsSavedForTheWorkArea()
{
    SymbolFixture f;
    f.show();
    f.addSymbol(QStringLiteral("YM"));
    QVERIFY(!enabled(f.w(), "gbList")); // no moving away from a row being added
    QVERIFY(click(f.w(), "lpsBtnSave"));
    QCOMPARE(f.prompter.messages(), QStringList());
    QVERIFY(listed(f.w()).contains(QStringLiteral("YM")));
    QCOMPARE(f.text(QStringLiteral(
                 "SELECT practice || actual || locked || valuation FROM symbol WHERE symbol_code = 'YM'")),
             QStringLiteral("100200000"));
    // The data module sees it at once, for the other windows.
    QVERIFY(f.dm->tblSymbol.find(&SymbolRow::symbol_code, QStringLiteral("YM")));
    QVERIFY(!enabled(f.w(), "lpsBtnSave"));
}

// Codes are compared without regard to case and only over the first 31 characters. The stored
// 32-character code ends in 1, so a code ending in 2 collides with it, while a code that differs
// at character 31 does not. Codes used only in another work area, or belonging to deleted rows,
// are free.
void SymbolFrmTest::saveRefusesDuplicateCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refused");
    const QString long31 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE");
    QTest::newRow("same letters, other case") << "es" << true;
    QTest::newRow("differs after the 31st character") << long31 + "2" << true;
    QTest::newRow("differs at the 31st character") << long31.left(30) + "Z1" << false;
    QTest::newRow("used only in another work area") << "cl" << false;
    QTest::newRow("deleted code") << "gone" << false;
}

void SymbolFrmTest::saveRefusesDuplicateCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, refused);
    SymbolFixture f;
    f.journal.symbol(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE1"), f.index);
    f.journal.symbol(QStringLiteral("GONE"), f.index, WorkAreaFlags::all(), statusDeleted);
    f.show();
    f.addSymbol(code);
    // Save stays enabled even for a duplicate; the refusal comes as a message, and the row remains
    // in edit.
    QCOMPARE(click(f.w(), "lpsBtnSave"), true);
    if (refused) {
        QCOMPARE(
            f.prompter.messages(),
            QStringList{QStringLiteral("Can't Save!\n\nAnother symbol called %1 has already been entered.")
                            .arg(code)});
        QVERIFY(f.form->cdsMain.IsEditing());
        // Five rows: ES, NQ, CL, the long code and GONE. The accepted case adds a sixth.
        QCOMPARE(f.journal.count("SELECT COUNT(*) FROM symbol"), 5);
    } else {
        QCOMPARE(f.prompter.messages(), QStringList());
        QCOMPARE(f.journal.count("SELECT COUNT(*) FROM symbol"), 6);
    }
}

void SymbolFrmTest::refusedSaveKeepsTheEditAndCancelDropsIt()
{
    SymbolFixture f;
    f.show();
    QVERIFY(click(f.w(), "lpsBtnNew"));
    QVERIFY(click(f.w(), "lpsBtnSave"));
    QCOMPARE(f.prompter.messages(),
             QStringList{QStringLiteral("Trade Type is required!\n\nPlease enter Trade Type.")});
    QVERIFY(f.form->cdsMain.IsEditing());

    // A duplicate found on Save makes Cancel reload the list from the table.
    QVERIFY(click(f.w(), "lpsBtnCancel"));
    QVERIFY(selectRow(f.w(), QStringLiteral("NQ")));
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    type(f.w(), "edtSymbolCode", QStringLiteral("Es"));
    // New is offered only while nothing is in edit.
    QVERIFY(!click(f.w(), "lpsBtnNew"));
    QVERIFY(click(f.w(), "lpsBtnSave"));
    QVERIFY(f.form->cdsMain.IsEditing());
    QVERIFY(click(f.w(), "lpsBtnCancel"));
    QCOMPARE(listed(f.w()), (QStringList{QStringLiteral("ES"), QStringLiteral("NQ")}));
    QVERIFY(!f.form->HasOpenEdit());
    QCOMPARE(f.text(QStringLiteral("SELECT symbol_code FROM symbol WHERE symbol_id = %1").arg(f.nq)),
             QStringLiteral("NQ"));
}

// Selecting another row while editing posts the first row and goes on editing the second. One Save
// writes both rows.
void SymbolFrmTest::editingTwoRowsSavesBoth()
{
    SymbolFixture f;
    f.show();
    QVERIFY(selectRow(f.w(), QStringLiteral("ES")));
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    type(f.w(), "smartDBEdit1", QStringLiteral("E-mini S&P"));
    QVERIFY(selectRow(f.w(), QStringLiteral("NQ")));
    QVERIFY(f.form->cdsMain.IsEditing()); // the edit goes on on the row reached
    type(f.w(), "smartDBEdit1", QStringLiteral("E-mini Nasdaq"));
    QVERIFY(click(f.w(), "lpsBtnSave"));
    QCOMPARE(f.text(QStringLiteral("SELECT COALESCE(symbol, '') FROM symbol WHERE symbol_id = %1").arg(f.es)),
             QStringLiteral("E-mini S&P"));
    QCOMPARE(f.text(QStringLiteral("SELECT COALESCE(symbol, '') FROM symbol WHERE symbol_id = %1").arg(f.nq)),
             QStringLiteral("E-mini Nasdaq"));
    QVERIFY(!f.form->HasOpenEdit());
}

// The trigger rejects only the value boom, so the batch fails on NQ after ES's update has already
// run.
void SymbolFrmTest::failedWriteKeepsTheUserRowsAndWritesNothing()
{
    SymbolFixture f;
    f.run("CREATE TRIGGER refuse BEFORE UPDATE ON symbol WHEN NEW.symbol = 'boom' "
          "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;");
    f.show();
    QVERIFY(selectRow(f.w(), QStringLiteral("ES")));
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    type(f.w(), "smartDBEdit1", QStringLiteral("fine"));
    QVERIFY(selectRow(f.w(), QStringLiteral("NQ")));
    type(f.w(), "smartDBEdit1", QStringLiteral("boom"));
    QVERIFY(click(f.w(), "lpsBtnSave"));

    QCOMPARE(f.prompter.messages().size(), 1);
    QVERIFY(f.prompter.messages().first().contains(QStringLiteral("refused by the test")));
    // The first row's update was rolled back with the second.
    QCOMPARE(f.text(QStringLiteral("SELECT COALESCE(symbol, '') FROM symbol WHERE symbol_id = %1").arg(f.es)),
             QString());
    // After the failure the edit stays open and Save stays enabled. cdsMain still holds "fine" for
    // ES, so the user can correct NQ and save again without retyping.
    QVERIFY(f.form->HasOpenEdit());
    QVERIFY(enabled(f.w(), "lpsBtnSave"));
    QVERIFY(f.form->cdsMain.Locate(QStringLiteral("symbol_id"), FieldValue(f.es)));
    QCOMPARE(f.form->cdsMain.FieldByName(QStringLiteral("symbol")).AsString(), QStringLiteral("fine"));
}

void SymbolFrmTest::closeAsksWhilePostedChangesAreUnsaved()
{
    // Moving from an edited row to a locked one posts the edit and leaves nothing in
    // edit; the change must still be offered for saving, not dropped on close.
    SymbolFixture f;
    f.run("UPDATE symbol SET locked = 1 WHERE symbol_code = 'NQ'");
    f.show();
    QVERIFY(selectRow(f.w(), QStringLiteral("ES")));
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    type(f.w(), "smartDBEdit1", QStringLiteral("changed"));
    QVERIFY(selectRow(f.w(), QStringLiteral("NQ")));
    QVERIFY(!f.form->cdsMain.IsEditing());

    // Cancel keeps the window open. Yes saves the posted ES change and then allows the close.
    f.prompter.answers.enqueue(PromptAnswer::Cancel);
    QVERIFY(!f.form->CloseQuery());
    QCOMPARE(f.prompter.messages(), QStringList{QStringLiteral("Save changes to Symbols?")});
    QCOMPARE(f.prompter.prompts.last().buttons, PromptButtons::YesNoCancel);

    f.prompter.answers.enqueue(PromptAnswer::Yes);
    QVERIFY(f.form->CloseQuery());
    QCOMPARE(f.text(QStringLiteral("SELECT COALESCE(symbol, '') FROM symbol WHERE symbol_id = %1").arg(f.es)),
             QStringLiteral("changed"));
}

void SymbolFrmTest::deleteMarksTradesOfEveryWorkAreaAndClearsOnlyTheCurrentDefault()
{
    // ES gets one trade in each work area, four in all, as the count of deleted trades later
    // shows. NQ has one Practice trade that must stay ACTIVE.
    SymbolFixture f;
    for (WorkArea area : allWorkAreas) {
        f.journal.trade(area, QStringLiteral("2026-01-05"), f.index, f.es);
    }
    const RowId nqTrade = f.journal.trade(WorkArea::Practice, QStringLiteral("2026-01-05"), f.index, f.nq);
    PreferenceRow preference;
    preference.symbol_id = {f.es, f.es, f.es, f.es};
    insertPreference(f.journal.db(), preference);
    f.show();

    QVERIFY(selectRow(f.w(), QStringLiteral("ES")));
    f.prompter.answers.enqueue(PromptAnswer::Yes);
    QVERIFY(click(f.w(), "lpsBtnDelete"));
    QCOMPARE(f.prompter.messages(),
             QStringList{QStringLiteral(
                 "Delete \"ES\" Symbol?\n\nWARNING! All trades using this Symbol will be deleted!")});
    QCOMPARE(f.prompter.prompts.first().buttons, PromptButtons::YesNo);

    QCOMPARE(listed(f.w()), QStringList{QStringLiteral("NQ")});
    QCOMPARE(f.journal.count("SELECT COUNT(*) FROM trade WHERE status = 'DELETED'"), 4);
    QCOMPARE(f.text(QStringLiteral("SELECT status FROM trade WHERE trade_id = %1").arg(nqTrade)),
             QStringLiteral("ACTIVE"));
    QCOMPARE(f.text(QStringLiteral("SELECT status FROM symbol WHERE symbol_id = %1").arg(f.es)),
             QStringLiteral("DELETED"));
    // Only the Practice default symbol is cleared, because Practice is current. The other three
    // slots keep ES, and the data module's cached Practice slot, index 1, is cleared as well.
    QCOMPARE(f.text(QStringLiteral("SELECT practice_symbol_id FROM preference")), QStringLiteral("<null>"));
    for (const char* other : {"actual_symbol_id", "hypo_symbol_id", "prior_symbol_id"}) {
        QCOMPARE(f.text(QStringLiteral("SELECT %1 FROM preference").arg(QLatin1String(other))),
                 QString::number(f.es));
    }
    QVERIFY(!f.dm->tblPreference.front().symbol_id[1]);
}

void SymbolFrmTest::deleteAnsweredNoChangesNothing()
{
    SymbolFixture f;
    f.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), f.index, f.es);
    f.show();
    QVERIFY(selectRow(f.w(), QStringLiteral("ES")));
    // A No answer leaves both listed rows and every trade as they were.
    f.prompter.answers.enqueue(PromptAnswer::No);
    QVERIFY(click(f.w(), "lpsBtnDelete"));
    QCOMPARE(listed(f.w()).size(), 2);
    QCOMPARE(f.journal.count("SELECT COUNT(*) FROM trade WHERE status = 'DELETED'"), 0);
}

void SymbolFrmTest::lockedSymbolCannotBeEditedOrDeleted()
{
    // On a locked row Edit and Delete are disabled, the locked label shows, and double-clicking
    // the grid starts no edit while the code field stays read-only. Moving to the unlocked ES
    // hides the label, and the same double-click then begins editing.
    SymbolFixture f;
    f.run("UPDATE symbol SET locked = 1 WHERE symbol_code = 'NQ'");
    f.show();
    QVERIFY(selectRow(f.w(), QStringLiteral("NQ")));
    QVERIFY(!enabled(f.w(), "lpsBtnEdit"));
    QVERIFY(!enabled(f.w(), "lpsBtnDelete"));
    QVERIFY(!f.form->findChild<QLabel*>(QStringLiteral("lblLocked"))->isHidden());
    auto* grid = child<QTableView>(f.w(), "DBGrid1");
    emit grid->doubleClicked(grid->currentIndex());
    QVERIFY(!f.form->cdsMain.IsEditing());
    QVERIFY(child<QLineEdit>(f.w(), "edtSymbolCode")->isReadOnly());

    QVERIFY(selectRow(f.w(), QStringLiteral("ES")));
    QVERIFY(f.form->findChild<QLabel*>(QStringLiteral("lblLocked"))->isHidden());
    emit grid->doubleClicked(grid->currentIndex());
    QVERIFY(f.form->cdsMain.IsEditing());
}

void SymbolFrmTest::workAreaSwitchDropsTheEditWithoutAsking()
{
    SymbolFixture f;
    f.show();
    QVERIFY(selectRow(f.w(), QStringLiteral("ES")));
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    type(f.w(), "smartDBEdit1", QStringLiteral("changed"));
    f.dm->SetWorkArea(olv::data::WorkArea::Actual);
    QCOMPARE(f.prompter.messages(), QStringList());
    QVERIFY(!f.form->HasOpenEdit());
    QCOMPARE(listed(f.w()), (QStringList{QStringLiteral("ES"), QStringLiteral("CL")}));
    QCOMPARE(f.text(QStringLiteral("SELECT COALESCE(symbol, '') FROM symbol WHERE symbol_id = %1").arg(f.es)),
             QString());
}

void SymbolFrmTest::fieldRulesRefuseValues_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("valuation zero") << "edtValuation"
                                    << "0"
                                    << "Valuation must be greater than zero!";
    QTest::newRow("margin zero") << "edtMargin"
                                 << "0"
                                 << "Initial Margin must be greater than zero!";
    QTest::newRow("test entry zero") << "medtEntry"
                                     << "0"
                                     << "Entry Price must be greater than zero!";
}

void SymbolFrmTest::fieldRulesRefuseValues()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    SymbolFixture f;
    f.show();
    QVERIFY(selectRow(f.w(), QStringLiteral("ES")));
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    type(f.w(), edit.toLatin1().constData(), typed);
    QCOMPARE(f.prompter.messages(), QStringList{message});
    // Sign characters never get in.
    type(f.w(), "edtSlippage", QStringLiteral("-1"));
    QVERIFY(!child<QLineEdit>(f.w(), "edtSlippage")->text().contains(QLatin1Char('-')));
}

// Uses a full QApplication, since these tests create widgets.
QTEST_MAIN(SymbolFrmTest)
#include "SymbolFrmTest.moc"
