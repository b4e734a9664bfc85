/*
 * Drives the trade finder, the fill work sheet and the HiVol work sheet through their widgets
 * against a small journal database, and checks what each one hands back. World fills the journal,
 * writes a settings file holding the database password, and then opens the data module on the
 * Actual work area. Finder parents the finder form and its client panel to a plain widget that
 * carries an action named ActionResults, and counts how often that action fires. Each test builds
 * its own World, so no database or prompter state carries over from one test to the next.
 */
#include "common/ui/LbSpeedButton.h"
#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "data/ReferenceTables.h"
#include "support/ScriptedPrompter.h"
#include "support/TestJournal.h"
#include "tools/ui/HiVolWorkSheet.h"
#include "tools/ui/TradeFinderFrm.h"
#include "tools/ui/WorkSheetFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace olv;
using namespace olv::data;
using olv::test::ScriptedPrompter;
using olv::test::TestJournal;

namespace {

// Two trade types with a symbol each, a profit center, and one trade; Actual current.
struct World
{
    // The temporary journal database; every member below reads its path or its ids, so it must
    // stay declared first.
    TestJournal journal;
    // Built after journal because members initialise in declaration order, so the journal's path
    // already exists here.
    AppPaths paths = AppPaths::forDatabase(journal.path());
    ScriptedPrompter prompter;
    // es and cl below take these trade type ids, so the declaration order of these members
    // matters.
    RowId index = journal.tradeType(QStringLiteral("Index"));
    RowId energy = journal.tradeType(QStringLiteral("Energy"));
    RowId es = journal.symbol(QStringLiteral("ES"), index);
    RowId cl = journal.symbol(QStringLiteral("CL"), energy);
    RowId swing = journal.profitCenter(QStringLiteral("Swing"));
    // Optional so they can be emplaced in the constructor body, only after the trade row and the
    // settings file they depend on exist.
    std::optional<AppSettings> settings;
    std::optional<TdmMain> dm;

    World()
    {
        // The single trade that a search with no choices should match: Actual work area, Index
        // type, ES symbol.
        journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), index, es);
        {
            // The scope closes the QFile, flushing the file, before AppSettings is built from the
            // same path.
            QFile file(paths.settings);
            if (file.open(QIODevice::WriteOnly)) {
                file.write("[DATABASE]\nPASSWORD=" + olv::test::testKey + "\n");
            }
        }
        settings.emplace(paths.settings);
        dm.emplace(*settings, paths.database);
        // The database is opened before the work area is set; the finder and the queries in the
        // tests read from this open module.
        dm->OpenDatabase();
        dm->SetWorkArea(olv::data::WorkArea::Actual);
    }
};

// The finder hosted by a stand-in main window that counts its results action.
struct Finder
{
    QWidget owner;
    // Owned by owner through its QObject parent, so it is deleted along with the widget.
    QAction* results = new QAction(&owner);
    // Counts the results action's triggers: 1 after an accepted search, 0 when the finder refuses.
    int shown = 0;
    tools::TfrmTradeFinder* form;

    explicit Finder(World& world)
    {
        results->setObjectName(QStringLiteral("ActionResults"));
        // Using results as the context object ties the connection's lifetime to the action.
        QObject::connect(results, &QAction::triggered, results, [this] { ++shown; });
        // The form is parented to owner and is destroyed with it, so no delete is needed.
        form = new tools::TfrmTradeFinder(&owner, *world.dm, world.prompter);
        // Reparenting the client panel onto owner makes its controls show together with owner.
        form->pnlClient()->setParent(&owner);
        owner.show();
    }
    void choose(QComboBox* combo, const QString& text)
    {
        // findText gives -1 for text that is absent, which clears the selection and emits
        // activated(-1).
        const int at = combo->findText(text);
        combo->setCurrentIndex(at);
        // setCurrentIndex raises only currentIndexChanged, so the user-action signal activated is
        // emitted by hand.
        emit combo->activated(at);
    }
    void search()
    {
        QTest::mouseClick(form->lpsBtnSearch, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(); // the results action runs once the finder has closed
    }
};

} // namespace

// QTest runs each private slot as a separate test, and each test builds its own World.
class ToolWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void finderWithoutChoicesFindsEveryTrade();
    void finderTurnsChoicesIntoCriteria();
    void aQuoteInThePositionFindsNothing();
    void finderRefusesNoContracts();
    void tradeTypeNarrowsSymbolsAndWorkAreaResets();
    void workSheetAddsUpTheFills();
    void hiVolPoints();
};

// With no choices made, the finder stores default-constructed criteria rather than leaving the
// optional empty, and it fires the results action once.
void ToolWindowsTest::finderWithoutChoicesFindsEveryTrade()
{
    World world;
    Finder finder(world);
    finder.search();
    QCOMPARE(world.dm->FinderCriteria, std::optional<TradeFinderCriteria>(TradeFinderCriteria{}));
    QCOMPARE(finder.shown, 1);
}

// Each choice becomes one criteria field: Swing and CL become the ids the journal gave them, Mar
// becomes month 3, <> with 2 becomes NotEqual 2, and each ticked date becomes the start or the
// stop.
void ToolWindowsTest::finderTurnsChoicesIntoCriteria()
{
    World world;
    Finder finder(world);
    auto* form = finder.form;
    finder.choose(form->cboLUProfitCenter, QStringLiteral("Swing"));
    finder.choose(form->cboLUSymbol, QStringLiteral("CL"));
    finder.choose(form->cboMonth, QStringLiteral("Mar"));
    // Ticked so that the count chosen below takes part in the criteria.
    form->cbNumTraded->setChecked(true);
    finder.choose(form->cboCompare, QStringLiteral("<>"));
    form->cboNumber->setValue(2);
    form->cbStartTrade->setChecked(true);
    form->dtpStartTrade->setDate(QDate(2004, 3, 5));
    form->cbStopTrade->setChecked(true);
    form->dtpStopTrade->setDate(QDate(2004, 3, 5));

    TradeFinderCriteria expected;
    expected.profit_center_id = world.swing;
    expected.symbol_id = world.cl;
    expected.expire_month = 3;
    expected.num_traded = TradeFinderCriteria::NumTraded{CountComparison::NotEqual, 2};
    expected.start = QDate(2004, 3, 5);
    expected.stop = QDate(2004, 3, 5);
    finder.search();
    QCOMPARE(world.dm->FinderCriteria, std::optional<TradeFinderCriteria>(expected));
}

// Text containing quotes and OR is kept whole as the position value; the refreshed query then
// matches no trade while the table still counts its one trade, so the text is only ever compared
// as a value.
void ToolWindowsTest::aQuoteInThePositionFindsNothing()
{
    World world;
    Finder finder(world);
    auto* position = finder.form->cboPosition;
    QTest::keyClicks(position->lineEdit(), QStringLiteral("Buy' OR '1'='1"));
    // Return commits the editable combo's typed text as the position.
    QTest::keyClick(position->lineEdit(), Qt::Key_Return);
    finder.search();
    QCOMPARE(world.dm->FinderCriteria->position, std::optional<QString>(QStringLiteral("Buy' OR '1'='1")));
    QVERIFY(world.dm->RefreshTradeQuery());
    QVERIFY(world.dm->qryTrade.rows.empty());
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM trade"), 1);
}

// A ticked # Traded of 0 is refused with a prompt; no criteria are stored, the results action does
// not fire, and the form stays open.
void ToolWindowsTest::finderRefusesNoContracts()
{
    World world;
    Finder finder(world);
    finder.form->cbNumTraded->setChecked(true);
    finder.form->cboNumber->setValue(0);
    finder.search();
    QCOMPARE(world.prompter.messages(),
             QStringList{QStringLiteral("# Traded must be greater than zero if # Traded is checked!")});
    QVERIFY(!world.dm->FinderCriteria);
    QCOMPARE(finder.shown, 0);
    QVERIFY(!finder.form->closing());
}

// Picking Energy clears the ES symbol and narrows the list to (any) plus CL; going back to (any)
// restores all three entries. Changing the data module's work area afterwards clears the profit
// center and trade type choices.
void ToolWindowsTest::tradeTypeNarrowsSymbolsAndWorkAreaResets()
{
    World world;
    Finder finder(world);
    auto* form = finder.form;
    finder.choose(form->cboLUSymbol, QStringLiteral("ES"));
    finder.choose(form->cboLUTradeType, QStringLiteral("Energy"));
    QVERIFY(form->cdsSearch.FieldByName(QStringLiteral("symbol_id")).IsNull());
    QCOMPARE(form->cboLUSymbol->count(), 2); // (any) and CL
    finder.choose(form->cboLUTradeType, QStringLiteral("(any)"));
    QCOMPARE(form->cboLUSymbol->count(), 3);

    finder.choose(form->cboLUProfitCenter, QStringLiteral("Swing"));
    finder.choose(form->cboLUTradeType, QStringLiteral("Index"));
    // The form is cleared by this change on the data module, not by any action on the form.
    world.dm->SetWorkArea(olv::data::WorkArea::Practice);
    QVERIFY(form->cdsSearch.FieldByName(QStringLiteral("profit_center_id")).IsNull());
    QVERIFY(form->cdsSearch.FieldByName(QStringLiteral("trade_type_id")).IsNull());
}

// Columns 0 and 1 hold the entry count and price, columns 2 and 3 the close count and price.
// Entries 2 @ 100 and 1 @ 103 give 3 contracts at (200 + 103) / 3 = 101, closed as 3 @ 104, and
// only then is OK enabled.
void ToolWindowsTest::workSheetAddsUpTheFills()
{
    ScriptedPrompter prompter;
    tools::TfrmWorkSheet sheet(prompter, 0);
    QVERIFY(!sheet.lbsBtnOK->isEnabled());
    QAbstractItemModel* model = sheet.dgWorkSheet->model();
    auto put = [model](int row, int column, const QString& text) {
        // QVERIFY returns from the lambda alone, so a refused edit fails the test but later puts
        // still run.
        QVERIFY(model->setData(model->index(row, column), text));
    };
    put(0, 0, QStringLiteral("2"));
    put(0, 1, QStringLiteral("100"));
    put(1, 0, QStringLiteral("1"));
    put(1, 1, QStringLiteral("103"));
    put(2, 2, QStringLiteral("3"));
    QVERIFY(!sheet.lbsBtnOK->isEnabled()); // the current line has a count without a price
    put(2, 3, QStringLiteral("104"));
    QVERIFY(sheet.lbsBtnOK->isEnabled());
    QCOMPARE(sheet.edtTotalEntry->text(), QStringLiteral("3"));
    QCOMPARE(sheet.edtTotalClosed->text(), QStringLiteral("3"));
    QCOMPARE(sheet.edtAvgEntry->text(), QStringLiteral("101.0000"));
    QCOMPARE(sheet.edtAvgClose->text(), QStringLiteral("104.0000"));
    QTest::mouseClick(sheet.lbsBtnOK, Qt::LeftButton);
    // Accepting the dialog leaves the totals available through Result(), with the averages held as
    // Currency.
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QCOMPARE(sheet.Result().contracts, std::optional<int>(3));
    QCOMPARE(sheet.Result().avgEntry, Currency::parse("101"));
    QCOMPARE(sheet.Result().avgClose, Currency::parse("104"));

    // A count below one is refused with the field's label.
    QVERIFY(!model->setData(model->index(3, 0), QStringLiteral("0")));
    // last() picks the message raised by this refused edit.
    QCOMPARE(prompter.messages().last(), QStringLiteral("Entry # must be greater than zero!"));
}

// ES is $50 a point, so 500 / (50 x 2) = 5 points, shown in navy; with 1 contract, -125 / 50 =
// -2.5 points, shown in parentheses in the module's negative colour; an empty profit leaves the
// points blank.
void ToolWindowsTest::hiVolPoints()
{
    World world;
    tools::TfrmHiVolWorkSheet sheet(*world.dm);
    sheet.cboLUSymbol->setCurrentIndex(sheet.cboLUSymbol->findText(QStringLiteral("ES"))); // $50 a point
    sheet.sedtContracts->setValue(2);
    QTest::keyClicks(sheet.edtProfit, QStringLiteral("500"));
    QCOMPARE(sheet.edtPoints->text(), QStringLiteral("5.0000"));
    QCOMPARE(sheet.edtPoints->palette().color(QPalette::Text), QColor(0, 0, 128));
    sheet.sedtContracts->setValue(1);
    sheet.edtProfit->setText(QStringLiteral("-125"));
    QCOMPARE(sheet.edtPoints->text(), QStringLiteral("(2.5000)"));
    QCOMPARE(sheet.edtPoints->palette().color(QPalette::Text), world.dm->NegStatColor);
    sheet.edtProfit->clear();
    QCOMPARE(sheet.edtPoints->text(), QString());
}

QTEST_MAIN(ToolWindowsTest)
#include "ToolWindowsTest.moc"
