/*
 * Drives the trade window through its own widgets on a TradeWorld. It clicks the speed buttons,
 * types into line edits and the contracts spin box, then reads results back from the cdsTrades
 * fields, the Trades list, the prompter's recorded prompts and the journal tables. Each test
 * inserts the rows it needs, calls open to connect the data module and pick a work area, and only
 * then builds a Window. Answers to the window's questions are queued on the ScriptedPrompter
 * before the click that asks them; dialogs such as the work sheet are replaced through
 * TradeDialogs.
 */
#include "trades/ui/TradeFrm.h"

#include "TradeFrmFixture.h"
#include "common/ui/LbSpeedButton.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using namespace olv;
using namespace olv::data;
using olv::test::TradeWorld;
using trades::TfrmTrade;

namespace {

// The window over a world, shown so that visibility and focus behave as on screen.
struct Window
{
    QWidget owner;
    std::unique_ptr<TfrmTrade> form;

    Window(TradeWorld& world, bool results = false, trades::TradeDialogs dialogs = {})
    {
        // The client panel is moved under the shown owner and sized, so that isVisible, isHidden
        // and keyboard focus behave as on screen.
        form = std::make_unique<TfrmTrade>(&owner, *world.dm, world.prompter, results, std::move(dialogs));
        form->pnlClient()->setParent(&owner);
        owner.resize(1100, 700);
        form->pnlClient()->resize(1100, 700);
        owner.show();
    }
    TfrmTrade& operator*() { return *form; }
    TfrmTrade* operator->() { return form.get(); }
    // Finds a widget by object name inside the client panel; it returns null when no such widget
    // exists.
    template <typename T> T* find(const QString& name) { return form->pnlClient()->findChild<T*>(name); }
    void click(const char* button)
    {
        // Clicks through the mouse, so that the button's enabled state is respected as it would be
        // for a user.
        QTest::mouseClick(find<ui::TLbSpeedButton>(QLatin1String(button)), Qt::LeftButton);
    }
    // Reads the current record's field as text, which shows edits before they are saved.
    QString value(const char* field) { return form->cdsTrades.FieldByName(QLatin1String(field)).AsString(); }
    /// Types text into a line edit as a user would, replacing what it held, and leaves it.
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        // Selecting everything first makes the typed text replace the old value. An empty text
        // deletes the selection, leaving the field blank.
        edit->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, text);
        }
        // Return commits the edit the way leaving the field does.
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

QString capitalOf(const TradeWorld& world, RowId id)
{
    Statement s(world.journal.db(), "SELECT capital FROM trade WHERE trade_id = ?");
    s.bind(1, id).step();
    // A NULL capital gives an empty string, which the tests distinguish from a stored value.
    return s.isNull(0) ? QString() : s.getCurrency(0).toString();
}

} // namespace

class TradeFrmTest : public QObject
{
    Q_OBJECT

private slots:
    void computesFiguresWhileTyping_data();
    void computesFiguresWhileTyping();
    void keepsATypedCommissionUntilContractsChange();
    void newTradeDefaultsAndCarriedCapital();
    void lockedTradesCannotBeChanged();
    void editingFollowsTheSelectionAndSavesEveryTrade();
    void aFailedSaveKeepsTheEdit();
    void deleteAsksAndMarksTheTradeDeleted();
    void tradeWithZeroCommissionCanBeDeleted();
    void profitCenterBoxes();
    void uncheckingAndSavingRemovesTheLink();
    void workSheetResultFillsTheTrade();
    void resultsModeShowsCountAndTotal();
    void workAreaChangeOffersToSaveAndReloads();
    void noNewTradeWithoutACurrentWorkArea();
};

void TradeFrmTest::computesFiguresWhileTyping_data()
{
    QTest::addColumn<QString>("contracts");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QString>("capital");
    QTest::addColumn<QString>("position");
    // ES is worth $50 a point and the contracts cost 4.50 each, so two contracts from 1000.25 to
    // 1002.75 gain 2.5 × 50 × 2 = 250. Profit is 250 − 9 = 241, and 241 / 20000 gives 1.205
    // percent. Sold short, the same move is −250 − 9 = −259.
    QTest::addColumn<QStringList>("expected"); // commission, slippage, margin, profit, percent

    QTest::newRow("long: the worked example") << "2"
                                              << "1002.75"
                                              << "20000"
                                              << "Buy" << QStringList{"9", "50", "7000", "241", "1.205"};
    QTest::newRow("the same trade sold short") << "2"
                                               << "1002.75"
                                               << "20000"
                                               << "Sell" << QStringList{"9", "50", "7000", "-259", "-1.295"};
    QTest::newRow("short, exit below entry gains") << "2"
                                                   << "999.25"
                                                   << "20000"
                                                   << "Sell" << QStringList{"9", "50", "7000", "91", "0.455"};
    QTest::newRow("no contracts: nothing computed") << ""
                                                    << "1002.75"
                                                    << "20000"
                                                    << "Buy" << QStringList{"", "", "", "", ""};
    QTest::newRow("exit price 0: costs only") << "2"
                                              << "0"
                                              << "20000"
                                              << "Buy" << QStringList{"9", "50", "7000", "", ""};
    QTest::newRow("capital 0: no share") << "2"
                                         << "1002.75"
                                         << "0"
                                         << "Buy" << QStringList{"9", "50", "7000", "241", ""};
    QTest::newRow("no capital: no share") << "2"
                                          << "1002.75"
                                          << ""
                                          << "Buy" << QStringList{"9", "50", "7000", "241", ""};
}

void TradeFrmTest::computesFiguresWhileTyping()
{
    QFETCH(QString, contracts);
    QFETCH(QString, exit);
    QFETCH(QString, capital);
    QFETCH(QString, position);
    QFETCH(QStringList, expected);

    TradeWorld world;
    world.open();
    Window w(world);
    w.click("lpsBtnNew");
    // The position is set on the field directly; only the other values go through the widgets.
    w->cdsTrades.FieldByName(QStringLiteral("trade_position")).SetText(position);
    auto* number = w.find<QSpinBox>(QStringLiteral("cboNumber"));
    // The spin box edits through an inner QLineEdit, so keys go there. Selecting all first makes
    // the typed count replace the default.
    auto* numberText = number->findChild<QLineEdit*>();
    numberText->selectAll();
    if (contracts.isEmpty()) {
        QTest::keyClick(numberText, Qt::Key_Delete);
    } else {
        QTest::keyClicks(numberText, contracts);
    }
    w.type(w.find<QLineEdit>(QStringLiteral("edtEntryPrice")), QStringLiteral("1000.25"));
    // The figures follow each key, before the exit price is even left.
    auto* exitEdit = w.find<QLineEdit>(QStringLiteral("edtExitPrice"));
    exitEdit->setFocus();
    // No Return is sent, so these checks show the figures updating on each key rather than on
    // leaving the field.
    QTest::keyClicks(exitEdit, exit);
    if (!capital.isEmpty()) {
        // Capital 0 is refused as a stored value; the share is computed from the text typed.
        auto* capitalEdit = w.find<QLineEdit>(QStringLiteral("edtCapital"));
        capitalEdit->setFocus();
        capitalEdit->selectAll();
        QTest::keyClicks(capitalEdit, capital);
    }
    const QStringList actual{w.value("commision"), w.value("slippage"), w.value("margin"), w.value("profit"),
                             w.value("percent_capital")};
    QCOMPARE(actual, expected);
}

void TradeFrmTest::keepsATypedCommissionUntilContractsChange()
{
    TradeWorld world;
    world.open();
    Window w(world);
    w.click("lpsBtnNew");
    w.type(w.find<QLineEdit>(QStringLiteral("edtEntryPrice")), QStringLiteral("1000"));
    w.type(w.find<QLineEdit>(QStringLiteral("edtExitPrice")), QStringLiteral("1001"));
    // One contract, one point: 50 − 4.50 = 45.50.
    QCOMPARE(w.value("profit"), QStringLiteral("45.5")); // 50 - 4.50
    w.type(w.find<QLineEdit>(QStringLiteral("edtCommission")), QStringLiteral("7"));
    // A typed commission of 7 replaces the computed one: 50 − 7 = 43.
    QCOMPARE(w.value("profit"), QStringLiteral("43"));
    w.type(w.find<QLineEdit>(QStringLiteral("edtEntryPrice")), QStringLiteral("999"));
    // Changing the entry price to 999 keeps the typed 7, so profit is 2 × 50 − 7 = 93.
    QCOMPARE(w.value("commision"), QStringLiteral("7"));
    QCOMPARE(w.value("profit"), QStringLiteral("93"));
    w.find<QSpinBox>(QStringLiteral("cboNumber"))->setValue(2);
    // Changing the contract count recomputes commission from the 4.50 rate: 2 × 4.50 = 9. Profit
    // is 2 × 2 × 50 − 9 = 191.
    QCOMPARE(w.value("commision"), QStringLiteral("9"));
    QCOMPARE(w.value("profit"), QStringLiteral("191"));
}

void TradeFrmTest::newTradeDefaultsAndCarriedCapital()
{
    TradeWorld world;
    world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es);
    world.open();
    Window w(world);
    auto* date = w.find<QDateTimeEdit>(QStringLiteral("edtTradeDate"));

    w.click("lpsBtnNew");
    // A first New starts today, with no capital, ES from the stored preference and one contract.
    QCOMPARE(w->cdsTrades.FieldByName(QStringLiteral("trade_dt")).AsDateTime().date(), QDate::currentDate());
    QCOMPARE(w.value("capital"), QString());
    QCOMPARE(w.value("symbol_id"), QString::number(world.es));
    QCOMPARE(w.value("trade_num"), QStringLiteral("1"));
    date->setDate(QDate(2026, 2, 10));
    w.type(w.find<QLineEdit>(QStringLiteral("edtCapital")), QStringLiteral("25000"));
    w.type(w.find<QLineEdit>(QStringLiteral("edtEntryPrice")), QStringLiteral("1000"));
    w.type(w.find<QLineEdit>(QStringLiteral("edtExitPrice")), QStringLiteral("1001"));
    w.click("lpsBtnSave");
    QVERIFY(!w->cdsTrades.IsEditing());
    // 25000 is stored with four decimals as 250000000.
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM trade WHERE capital = 250000000"), 1);

    // A later New starts on the day and capital of the trade saved last...
    w.click("lpsBtnNew");
    // New takes its date and capital from the last trade saved, here 10 February at 25000.
    QCOMPARE(w->cdsTrades.FieldByName(QStringLiteral("trade_dt")).AsDateTime().date(), QDate(2026, 2, 10));
    QCOMPARE(w.value("capital"), QStringLiteral("25000"));
    // ...and a carried capital does not follow the trade to another day.
    date->setDate(QDate(2026, 2, 11));
    // Moving the new trade to another day clears the carried capital.
    QCOMPARE(w.value("capital"), QString());
    w.click("lpsBtnCancel");
    // Cancel drops the unsaved new trade, leaving the existing trade and the one just saved.
    QCOMPARE(w->Trades().size(), std::size_t(2));
}

void TradeFrmTest::lockedTradesCannotBeChanged()
{
    TradeWorld world;
    const RowId id =
        world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es);
    world.journal.db().executeScript("UPDATE trade SET locked = 1");
    world.open();
    Window w(world);
    QVERIFY(w.find<QLabel>(QStringLiteral("lblLocked"))->isVisible());
    QVERIFY(!w.find<ui::TLbSpeedButton>(QStringLiteral("lpsBtnEdit"))->isEnabled());
    QVERIFY(!w.find<ui::TLbSpeedButton>(QStringLiteral("lpsBtnDelete"))->isEnabled());
    // The handlers are called directly as well, to show they refuse a locked trade even when
    // reached without the disabled buttons.
    w->lpsBtnEditClick();
    w->lpsBtnDeleteClick();
    QVERIFY(!w->cdsTrades.IsEditing());
    QVERIFY(w.find<QLineEdit>(QStringLiteral("edtCapital"))->isReadOnly());
    // No prompt was shown, so the delete handler stopped before asking.
    QVERIFY(world.prompter.prompts.isEmpty());
    QCOMPARE(capitalOf(world, id), QStringLiteral("20000"));
}

void TradeFrmTest::editingFollowsTheSelectionAndSavesEveryTrade()
{
    TradeWorld world;
    const RowId older =
        world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es);
    const RowId newer =
        world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-06"), world.type, world.es);
    world.open();
    Window w(world);
    // Trades are listed newest first, so index 1 is the older trade.
    QCOMPARE(w->Trades().front().trade_id, newer); // newest first

    w.click("lpsBtnEdit");
    w.type(w.find<QLineEdit>(QStringLiteral("edtCapital")), QStringLiteral("30000"));
    // Moving to another trade while editing keeps edit mode on, so the trade reached can be
    // changed as well.
    w->SelectIndex(1);
    QVERIFY(w->cdsTrades.IsEditing()); // the trade reached is edited too
    w.type(w.find<QLineEdit>(QStringLiteral("edtCapital")), QStringLiteral("31000"));
    QCOMPARE(capitalOf(world, newer), QStringLiteral("20000")); // nothing stored before Save
    w.click("lpsBtnSave");
    QCOMPARE(capitalOf(world, newer), QStringLiteral("30000"));
    // A single Save writes every trade edited since Edit, not only the current one.
    QCOMPARE(capitalOf(world, older), QStringLiteral("31000"));
    QVERIFY(!w->EditMode);

    // Cancel puts back every trade edited since the last save.
    w.click("lpsBtnEdit");
    w.type(w.find<QLineEdit>(QStringLiteral("edtCapital")), QStringLiteral("1"));
    w->SelectIndex(0);
    // Cancel also undoes the edit made to the trade that is no longer current.
    w.click("lpsBtnCancel");
    QCOMPARE(w->Trades()[1].capital, Currency::parse("31000"));
    QCOMPARE(capitalOf(world, older), QStringLiteral("31000"));
}

void TradeFrmTest::aFailedSaveKeepsTheEdit()
{
    TradeWorld world;
    const RowId id =
        world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es);
    world.open();
    Window w(world);
    w.click("lpsBtnEdit");
    w.type(w.find<QLineEdit>(QStringLiteral("edtCapital")), QStringLiteral("30000"));
    // Someone else locked the trade meanwhile: the store refuses it.
    world.journal.db().executeScript("UPDATE trade SET locked = 1");
    // The click handler reports failure, the store's error is shown as one prompt, and the record
    // stays in edit mode with the typed capital. The database keeps 20000.
    QVERIFY(!w->lpsBtnSaveClick());
    QCOMPARE(world.prompter.prompts.size(), 1);
    QVERIFY(w->cdsTrades.IsEditing());
    QCOMPARE(w.value("capital"), QStringLiteral("30000"));
    QCOMPARE(capitalOf(world, id), QStringLiteral("20000"));
}

void TradeFrmTest::deleteAsksAndMarksTheTradeDeleted()
{
    TradeWorld world;
    const RowId pc = world.journal.profitCenter(QStringLiteral("Swing"));
    // The extra argument sets the trade's P/L, which the question below shows as −$259.00.
    const RowId id = world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es,
                                         QStringLiteral("-259"));
    linkProfitCenter(world.journal.db(), pc, id);
    world.open();
    Window w(world);

    world.prompter.answers.enqueue(PromptAnswer::No);
    w.click("lpsBtnDelete");
    // The date follows the current locale's short format, so the expected text builds it the same
    // way rather than fixing a string.
    QCOMPARE(world.prompter.prompts.first().text,
             QStringLiteral("Delete trade?\n\nTrade Date: ") +
                 QLocale().toString(QDate(2026, 1, 5), QLocale::ShortFormat) +
                 QStringLiteral("\nTrade Type: Index\nSymbol: ES 3/2026\n$P/L: -$259.00\n\n\n"
                                "Warning! This will delete the Trade from all Profit Centers!"));
    // Answering No leaves the trade active.
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM trade WHERE status = 'ACTIVE'"), 1);

    world.prompter.answers.enqueue(PromptAnswer::Yes);
    w.click("lpsBtnDelete");
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM trade WHERE status = 'DELETED'"), 1);
    // The link to Swing is kept; only the trade's status changes.
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM profit_center_trades"), 1);
    QVERIFY(w->Trades().empty());
}

// The commission rule of saving ran on delete too, so a trade imported with a $0.00
// commission could not be deleted ("Commission must be greater than zero!").
void TradeFrmTest::tradeWithZeroCommissionCanBeDeleted()
{
    TradeWorld world;
    const RowId id = world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es);
    world.journal.db().executeScript("UPDATE trade SET commision = 0");
    world.open();
    Window w(world);
    world.prompter.answers.enqueue(PromptAnswer::Yes);
    w.click("lpsBtnDelete");
    // Exactly one prompt, the question itself, so no commission check ran after the answer.
    QCOMPARE(world.prompter.prompts.size(), 1); // the question, and no error after it
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM trade WHERE status = 'DELETED'"), 1);
    Q_UNUSED(id);
}

void TradeFrmTest::profitCenterBoxes()
{
    TradeWorld world;
    world.journal.profitCenter(QStringLiteral("Day trades"));
    world.journal.profitCenter(QStringLiteral("Swing"));
    world.journal.profitCenter(QStringLiteral("Scalps"));
    // Not offered in Actual, so Actual has three profit centers, which all fit without the scroll
    // bar.
    world.journal.profitCenter(QStringLiteral("Practice only"), WorkAreaFlags{false, true, false, false});
    world.open();
    {
        // Kept in its own scope, so this window is destroyed before the database is reopened
        // below.
        Window w(world);
        // Each box is named "cdsTrades" followed by the field name that ProfitCenterFieldName
        // makes, and a matching field is added to cdsTrades.
        QVERIFY(w.find<QCheckBox>(QStringLiteral("cdsTradesDay_trades")) != nullptr);
        QVERIFY(w->cdsTrades.FindField(QStringLiteral("Day_trades")) != nullptr);
        QVERIFY(w.find<QScrollBar>(QStringLiteral("sbPC"))->isHidden());
    }
    world.journal.profitCenter(QStringLiteral("News"));
    // Reopening the database and choosing the area again reloads the profit centers, so the next
    // window sees four.
    world.dm->OpenDatabase();
    world.dm->SetWorkArea(olv::data::WorkArea::Actual);
    Window w(world);
    auto* bar = w.find<QScrollBar>(QStringLiteral("sbPC"));
    QVERIFY(!bar->isHidden());
    QCOMPARE(bar->minimum(), 1);
    // With four rows and one more than fits, the bar runs from 1 to 2.
    QCOMPARE(bar->maximum(), 2);
    auto* first = w.find<QFrame>(QStringLiteral("pnlPC_Day_trades"));
    QVERIFY(first->y() >= 0);
    bar->setValue(2);
    // At position 2 the first row lies above the visible area and Swing sits at the top margin of
    // 4.
    QCOMPARE(first->y(), 4 - first->height()); // moved above the visible rows
    QCOMPARE(w.find<QFrame>(QStringLiteral("pnlPC_Swing"))->y(), 4);
}

void TradeFrmTest::uncheckingAndSavingRemovesTheLink()
{
    TradeWorld world;
    const RowId day = world.journal.profitCenter(QStringLiteral("Day trades"));
    const RowId swing = world.journal.profitCenter(QStringLiteral("Swing"));
    const RowId id =
        world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es);
    linkProfitCenter(world.journal.db(), day, id);
    world.open();
    Window w(world);
    auto* dayBox = w.find<QCheckBox>(QStringLiteral("cdsTradesDay_trades"));
    auto* swingBox = w.find<QCheckBox>(QStringLiteral("cdsTradesSwing"));
    QVERIFY(dayBox->isChecked());
    // While browsing, the boxes show the links but cannot be changed.
    QVERIFY(!dayBox->isEnabled()); // browsing

    w.click("lpsBtnEdit");
    // Each click lands at (8, 8), on the box's indicator, so that it toggles.
    QTest::mouseClick(dayBox, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(swingBox, Qt::LeftButton, {}, QPoint(8, 8));
    w.click("lpsBtnSave");
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM profit_center_trades"), 1);
    // count returns the first column of the first row, which here is the profit center id of the
    // only link left.
    QCOMPARE(world.journal.count("SELECT profit_center_id FROM profit_center_trades"), int(swing));

    // A new trade gets the id the database gave it for its links.
    w.click("lpsBtnNew");
    QTest::mouseClick(dayBox, Qt::LeftButton, {}, QPoint(8, 8));
    w.type(w.find<QLineEdit>(QStringLiteral("edtCapital")), QStringLiteral("25000"));
    w.click("lpsBtnSave");
    // The link is found through a join on the new trade's capital, so it was written with the id
    // the insert produced, not 0.
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM profit_center_trades p JOIN trade t ON t.trade_id = "
                                 "p.trade_id WHERE t.capital = 250000000"),
             1);
}

void TradeFrmTest::workSheetResultFillsTheTrade()
{
    TradeWorld world;
    world.open();
    std::optional<tools::WorkSheetResult> answer; // cancelled first
    trades::TradeDialogs dialogs;
    // The dialog returns whatever answer holds when it is shown; an empty answer means the user
    // cancelled.
    dialogs.workSheet = [&answer](QWidget*) { return answer; };
    Window w(world, false, dialogs);
    w.click("lpsBtnNew");
    w.click("lpsWorkSheet");
    // A cancelled work sheet leaves the trade untouched.
    QCOMPARE(w.value("entry_price"), QString());
    // 2 @ 100 and 1 @ 103, closed 3 @ 104.
    answer = tools::WorkSheetResult{3, Currency::parse("101"), Currency::parse("104")};
    w.click("lpsWorkSheet");
    QCOMPARE(w.value("trade_num"), QStringLiteral("3"));
    QCOMPARE(w.value("entry_price"), QStringLiteral("101"));
    QCOMPARE(w.value("exit_price"), QStringLiteral("104"));
    // Three contracts at 4.50 give 13.50.
    QCOMPARE(w.value("commision"), QStringLiteral("13.5"));
    QCOMPARE(w.value("profit"), QStringLiteral("436.5")); // 3 x 50 x 3 - 13.50
}

void TradeFrmTest::resultsModeShowsCountAndTotal()
{
    TradeWorld world;
    world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es,
                        QStringLiteral("100"));
    world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-06"), world.type, world.es,
                        QStringLiteral("-100"), 2);
    world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-07"), world.type, world.es,
                        QStringLiteral("-50"), 3);
    world.open();
    TradeFinderCriteria criteria;
    // The fifth argument of journal.trade sets P/L and the sixth the number traded. Fewer than 3
    // keeps the trades with +100 and −100 and drops the one with 3.
    criteria.num_traded = TradeFinderCriteria::NumTraded{CountComparison::Less, 3};
    world.dm->FinderCriteria = criteria;
    world.dm->RefreshTradeQuery();
    Window w(world, true);
    QVERIFY(w->ResultsMode);
    QCOMPARE(w.find<QLabel>(QStringLiteral("pnlTitle"))->text(), QStringLiteral("Trade Finder: Results"));
    QCOMPARE(w.find<QLabel>(QStringLiteral("lblTotalTrades"))->text(), QStringLiteral("2 trades"));
    auto* total = w.find<QLabel>(QStringLiteral("lblTotalPL"));
    // +100 and −100 total $0.00, which is shown in blue.
    QVERIFY(total->text().endsWith(QStringLiteral("$0.00")));
    QCOMPARE(total->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // A results list offers no editing, so all five editing buttons are hidden and Re-Run is
    // shown.
    for (const char* hidden : {"lpsBtnNew", "lpsBtnEdit", "lpsBtnSave", "lpsBtnCancel", "lpsBtnDelete"}) {
        QVERIFY2(w.find<ui::TLbSpeedButton>(QLatin1String(hidden))->isHidden(), hidden);
    }
    QVERIFY(!w.find<ui::TLbSpeedButton>(QStringLiteral("lpsBtnReRun"))->isHidden());

    // Closing forgets the search.
    w->closeForm();
    // Closing the window clears the finder criteria from the data module.
    QVERIFY(!world.dm->FinderCriteria.has_value());
}

void TradeFrmTest::workAreaChangeOffersToSaveAndReloads()
{
    TradeWorld world;
    world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es);
    const RowId practice =
        world.journal.trade(WorkArea::Practice, QStringLiteral("2026-01-06"), world.type, world.es);
    world.open();
    Window w(world);
    w.click("lpsBtnNew");
    world.prompter.answers.enqueue(PromptAnswer::No);
    // Changing the area while a new trade is open asks first; the queued No discards it.
    world.dm->SetWorkArea(olv::data::WorkArea::Practice);
    QCOMPARE(world.prompter.messages(),
             QStringList{QStringLiteral(
                 "Save changes to trades?\n\nYES - Save all changes\nNO - Do not save changes")});
    QCOMPARE(w->Trades().size(), std::size_t(1));
    QCOMPARE(w->Trades().front().trade_id, practice);
    // The discarded new trade was never written: the journal still holds the two trades it started
    // with.
    QCOMPARE(world.journal.count("SELECT COUNT(*) FROM trade"), 2);
    QVERIFY(!w->cdsTrades.IsEditing());
}

// A new trade used to be put into Actual when no work area was current.
void TradeFrmTest::noNewTradeWithoutACurrentWorkArea()
{
    TradeWorld world;
    world.journal.trade(WorkArea::Actual, QStringLiteral("2026-01-05"), world.type, world.es);
    // Connects without choosing a work area.
    world.open(std::nullopt);
    Window w(world);
    QVERIFY(w->Trades().empty());
    QVERIFY(!w.find<ui::TLbSpeedButton>(QStringLiteral("lpsBtnNew"))->isEnabled());
    // Called directly, because the disabled button cannot be clicked; with no current area it
    // starts no trade.
    w->lpsBtnNewClick();
    QVERIFY(w->Trades().empty());
    QVERIFY(!w->cdsTrades.IsEditing());
}

QTEST_MAIN(TradeFrmTest)
#include "TradeFrmTest.moc"
