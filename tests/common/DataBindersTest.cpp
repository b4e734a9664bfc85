/*
 * Checks the binders that join a Qt editor widget to one field of a ClientDataSet. A binder shows
 * the current row's value and follows row moves. It writes user input through the field, which
 * runs that field's OnValidate, and it reports a refused value through a prompter. The Panel
 * fixture builds two symbol rows, a trade-type lookup set and a window with two line edits.
 * ScriptedPrompter records prompts instead of showing them, so slots can assert on the messages
 * and icons. A line edit shows its display format only while unfocused, and its typed text reaches
 * the field on Return, on losing focus or when the dataset posts.
 */
#include "common/ui/DataBinders.h"

#include "common/ClientDataSet.h"
#include "common/DataSetHelpers.h"
#include "support/ScriptedPrompter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using olv::ClientDataSet;
using olv::Currency;
using olv::Field;
using olv::FieldType;
using olv::FieldValue;
using namespace olv::ui;

namespace {

// Two symbols with the fields a detail panel edits; valuation must be above zero, as
// the symbol window requires.
struct Panel
{
    // The edited symbol rows; every binder created in the slots below is attached to this set.
    ClientDataSet ds;
    // Lookup source for the trade type combo, holding ids 3 and 7 with codes T3 and T7.
    ClientDataSet tradeTypes;
    // Holds every prompt a binder raised, so an empty list means nothing was reported.
    olv::test::ScriptedPrompter prompter;
    QWidget window;
    // window is declared before the two edits, so it is constructed first and can be their parent.
    // As its children, the edits are deleted with it.
    QLineEdit* valuation = new QLineEdit(&window);
    QLineEdit* code = new QLineEdit(&window);

    Panel()
    {
        ds.AddField(QStringLiteral("symbol_code"), FieldType::String);
        // With this format an unfocused valuation edit shows 50 as "$50.00".
        ds.AddField(QStringLiteral("valuation"), FieldType::Currency)
            .SetDisplayFormat(QStringLiteral("$#0.00"));
        ds.AddField(QStringLiteral("trade_type_id"), FieldType::Integer);
        ds.AddField(QStringLiteral("locked"), FieldType::Boolean);
        ds.AddField(QStringLiteral("Actual"), FieldType::Boolean);
        ds.AddField(QStringLiteral("quoted_in"), FieldType::String);
        ds.AddField(QStringLiteral("trade_num"), FieldType::Integer);
        ds.AddField(QStringLiteral("comment"), FieldType::Memo);
        // Anything that is not a Currency above zero is refused with ValidationError. Its message
        // is the text the prompter receives when a refused valuation is typed.
        ds.FieldByName(QStringLiteral("valuation")).OnValidate = [](Field& field, const FieldValue& value) {
            if (!std::holds_alternative<Currency>(value) || std::get<Currency>(value) <= Currency()) {
                throw olv::ValidationError(QStringLiteral("Valuation must be greater than zero!"));
            }
            (void)field;
        };
        olv::NoSignCharsAll(ds);
        // ES is valued at 50 and unlocked; NQ is valued at 20 and locked, which the locking slot
        // relies on when it moves to the second row.
        addRow(QStringLiteral("ES"), 50, false);
        addRow(QStringLiteral("NQ"), 20, true);
        // Merging makes the appended rows the loaded baseline, so later edits to a row show up as
        // Modified and count as one change.
        ds.MergeChangeLog();
        // Every slot begins on ES.
        ds.First();

        tradeTypes.AddField(QStringLiteral("trade_type_id"), FieldType::Integer);
        tradeTypes.AddField(QStringLiteral("type_code"), FieldType::String);
        // Two lookup rows are posted, so a combo bound to this set offers exactly two entries
        // until it is filtered.
        for (int id : {3, 7}) {
            tradeTypes.Append();
            tradeTypes.FieldByName(QStringLiteral("trade_type_id")).SetInteger(id);
            tradeTypes.FieldByName(QStringLiteral("type_code")).SetString(QStringLiteral("T%1").arg(id));
            tradeTypes.Post();
        }
    }

    // Every row gets trade type 3, so the lookup combo starts on T3.
    void addRow(const QString& symbol, std::int64_t value, bool locked)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("symbol_code")).SetString(symbol);
        ds.FieldByName(QStringLiteral("valuation")).SetCurrency(Currency::fromWhole(value));
        ds.FieldByName(QStringLiteral("trade_type_id")).SetInteger(3);
        ds.FieldByName(QStringLiteral("locked")).SetBoolean(locked);
        ds.Post();
    }

    Field& field(const char* name) { return ds.FieldByName(QString::fromLatin1(name)); }

    // Types into the edit as the user does and leaves it with Return.
    static void type(QLineEdit* edit, const QString& text)
    {
        // Selecting all first makes the typed text replace what the edit shows instead of being
        // appended to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

} // namespace

class DataBindersTest : public QObject
{
    Q_OBJECT

private slots:
    void lineEditShowsTheRowAndWritesTypedText();
    void refusedValueWarnsAndKeepsTheOldValue();
    void refusedCharactersCannotBeTyped();
    void postTakesPendingTextAndStopsOnARefusal();
    void lockedRowsAndReadOnlyFieldsCannotBeEdited();
    void choiceEditorsWriteTheirField();
};

void DataBindersTest::lineEditShowsTheRowAndWritesTypedText()
{
    Panel p;
    // Focus changes take effect only in a shown, active window, so both steps come before any
    // setFocus.
    p.window.show();
    QApplication::setActiveWindow(&p.window);
    // The code edit takes focus first, so the valuation edit is unfocused when bound and shows the
    // display format.
    p.code->setFocus();
    new LineEditBinder(p.valuation, &p.ds, QStringLiteral("valuation"), p.prompter);
    QCOMPARE(p.valuation->text(), QStringLiteral("$50.00"));
    // Moving the row makes the binder show the new row's value in the same format.
    p.ds.Next();
    QCOMPARE(p.valuation->text(), QStringLiteral("$20.00"));
    p.ds.First();

    // Return writes the typed text, which puts the dataset into Edit. The valid value raises no
    // prompt.
    Panel::type(p.valuation, QStringLiteral("62.5"));
    QCOMPARE(p.ds.GetState(), ClientDataSet::State::Edit);
    QCOMPARE(p.field("valuation").AsCurrency(), *Currency::parse("62.5"));
    QVERIFY(p.prompter.prompts.isEmpty());

    // Cancel restores 50, but the focused edit keeps showing plain edit text until focus moves to
    // the code edit.
    p.ds.Cancel();
    QCOMPARE(p.field("valuation").AsCurrency(), Currency::fromWhole(50));
    QCOMPARE(p.valuation->text(), QStringLiteral("50")); // still focused: the edit text
    p.code->setFocus();
    QCOMPARE(p.valuation->text(), QStringLiteral("$50.00"));
}

void DataBindersTest::refusedValueWarnsAndKeepsTheOldValue()
{
    Panel p;
    p.window.show();
    QApplication::setActiveWindow(&p.window);
    new LineEditBinder(p.valuation, &p.ds, QStringLiteral("valuation"), p.prompter);
    new LineEditBinder(p.code, &p.ds, QStringLiteral("symbol_code"), p.prompter);

    p.valuation->setFocus();
    p.valuation->selectAll();
    // The typed "0" is still pending in the edit. Moving focus writes it, the validator throws,
    // and the binder turns that into a Warning prompt. The field keeps 50, the edit text goes back
    // to "50" and focus returns to the valuation edit.
    QTest::keyClicks(p.valuation, QStringLiteral("0"));
    p.code->setFocus(); // leaving the edit writes the value
    QCOMPARE(p.prompter.messages(), QStringList({"Valuation must be greater than zero!"}));
    QCOMPARE(p.prompter.prompts.first().icon, olv::PromptIcon::Warning);
    QCOMPARE(p.field("valuation").AsCurrency(), Currency::fromWhole(50));
    QCOMPARE(p.valuation->text(), QStringLiteral("50"));
    QVERIFY(p.valuation->hasFocus());
}

void DataBindersTest::refusedCharactersCannotBeTyped()
{
    Panel p;
    new LineEditBinder(p.valuation, &p.ds, QStringLiteral("valuation"), p.prompter);
    p.valuation->clear();
    // The edit's input filter drops the minus, the letter e and the plus sign as they are typed,
    // leaving the digits and the point.
    QTest::keyClicks(p.valuation, QStringLiteral("-1e2+3.5"));
    QCOMPARE(p.valuation->text(), QStringLiteral("123.5"));
}

void DataBindersTest::postTakesPendingTextAndStopsOnARefusal()
{
    Panel p;
    new LineEditBinder(p.valuation, &p.ds, QStringLiteral("valuation"), p.prompter);
    new LineEditBinder(p.code, &p.ds, QStringLiteral("symbol_code"), p.prompter);
    p.code->selectAll();
    QTest::keyClicks(p.code, QStringLiteral("ESU"));
    QVERIFY(p.field("symbol_code").AsString() == QLatin1String("ES")); // not written yet
    // Post takes the pending "ESU" from the bound editor before storing the row, so the typed text
    // needs no Return or focus change to reach the field.
    p.ds.Post();
    QCOMPARE(p.field("symbol_code").AsString(), QStringLiteral("ESU"));
    QCOMPARE(p.ds.UpdateStatus(), olv::RowStatus::Modified);

    p.valuation->selectAll();
    QTest::keyClicks(p.valuation, QStringLiteral("0"));
    // Pending text that fails validation makes Post throw. The dataset stays in Edit, and the
    // binder raises no prompt, leaving the report to whoever called Post.
    QVERIFY_THROWS_EXCEPTION(olv::ValidationError, p.ds.Post());
    QCOMPARE(p.ds.GetState(), ClientDataSet::State::Edit);
    QVERIFY(p.prompter.prompts.isEmpty()); // the caller of Post reports it
}

void DataBindersTest::lockedRowsAndReadOnlyFieldsCannotBeEdited()
{
    Panel p;
    auto* binder = new LineEditBinder(p.code, &p.ds, QStringLiteral("symbol_code"), p.prompter);
    // The predicate is asked again for each current row, so the edit is writable on ES and
    // read-only on the locked NQ.
    binder->setLockedWhen([&p]() { return p.field("locked").AsBoolean(); });
    QVERIFY(!p.code->isReadOnly());
    p.ds.Next();
    QVERIFY(p.code->isReadOnly());
    p.ds.First();

    // With auto-edit off, the edit stays read-only until the dataset itself is put into Edit.
    binder->setAutoEdit(false);
    QVERIFY(p.code->isReadOnly());
    p.ds.Edit();
    QVERIFY(!p.code->isReadOnly());
    p.ds.Cancel();
    binder->setAutoEdit(true);

    // The field's read-only flag is applied once the binder is refreshed explicitly.
    p.field("symbol_code").SetReadOnly(true);
    binder->refresh();
    QVERIFY(p.code->isReadOnly());

    // Detaching clears the edit and makes it read-only.
    binder->setDataSet(nullptr); // detached: empty and inert
    QVERIFY(p.code->text().isEmpty());
    QVERIFY(p.code->isReadOnly());
}

void DataBindersTest::choiceEditorsWriteTheirField()
{
    Panel p;
    auto* type = new QComboBox(&p.window);
    new LookupComboBinder(type, &p.ds, QStringLiteral("trade_type_id"), p.tradeTypes,
                          QStringLiteral("trade_type_id"), QStringLiteral("type_code"), p.prompter);
    // The combo lists one entry per lookup row and shows the type_code that matches the row's
    // trade_type_id 3.
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->currentText(), QStringLiteral("T3"));
    type->setCurrentIndex(1);
    // setCurrentIndex from code does not emit activated, which Qt emits only for user choices, so
    // the test emits it by hand.
    emit type->activated(1);
    QCOMPARE(p.field("trade_type_id").AsInteger(), 7);
    // Filtering the lookup set to id 3 rebuilds the combo. The field's 7 no longer has an entry,
    // so nothing is current.
    p.tradeTypes.SetFilter([](const olv::RowView& row) {
        return std::get<std::int64_t>(row.value(QStringLiteral("trade_type_id"))) == 3;
    });
    QCOMPARE(type->count(), 1);
    QCOMPARE(type->currentIndex(), -1); // 7 is no longer offered

    auto* actual = new QCheckBox(&p.window);
    new CheckBoxBinder(actual, &p.ds, QStringLiteral("Actual"), p.prompter);
    // One click writes true to Actual, which addRow never set.
    actual->click();
    QCOMPARE(p.field("Actual").AsBoolean(), true);

    auto* quoted = new QComboBox(&p.window);
    quoted->addItems({"Points", "Cents"});
    // The combo is matched by item text. quoted_in is still empty, so no item is current.
    new TextComboBinder(quoted, &p.ds, QStringLiteral("quoted_in"), p.prompter);
    QCOMPARE(quoted->currentIndex(), -1);
    quoted->setCurrentIndex(1);
    emit quoted->activated(1);
    QCOMPARE(p.field("quoted_in").AsString(), QStringLiteral("Cents"));

    auto* box = new QWidget(&p.window);
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int id = 0; id < 2; ++id) {
        auto* button = new QRadioButton(box);
        layout->addWidget(button);
        group->addButton(button, id);
    }
    // Button ids index the text list, so id 0 means Points and id 1 means Cents. The field's
    // "Cents" therefore checks button 1.
    new RadioGroupBinder(group, {"Points", "Cents"}, &p.ds, QStringLiteral("quoted_in"), p.prompter);
    QVERIFY(group->button(1)->isChecked());
    group->button(0)->click();
    QCOMPARE(p.field("quoted_in").AsString(), QStringLiteral("Points"));
    QCOMPARE(quoted->currentIndex(), 0); // the other editor of the field follows

    auto* number = new QSpinBox(&p.window);
    number->setRange(1, 999);
    new SpinBoxBinder(number, &p.ds, QStringLiteral("trade_num"), p.prompter);
    // The range starts at 1, so one step up from the bottom of the range gives 2, and the binder
    // writes that to trade_num.
    number->stepUp();
    QCOMPARE(p.field("trade_num").AsInteger(), 2);

    auto* notes = new QPlainTextEdit(&p.window);
    auto* notesBinder = new MemoBinder(notes, &p.ds, QStringLiteral("comment"), p.prompter);
    // Setting memo text leaves it pending in the binder until the dataset posts.
    notes->setPlainText(QStringLiteral("late fill"));
    QVERIFY(notesBinder->hasPendingInput());
    p.ds.Post();
    QCOMPARE(p.field("comment").AsString(), QStringLiteral("late fill"));
    // All the edits made to ES in this slot are posted as one changed row.
    QCOMPARE(p.ds.ChangeCount(), 1);
    QVERIFY(p.prompter.prompts.isEmpty());
}

// QTEST_MAIN creates a QApplication, which the widgets here need.
QTEST_MAIN(DataBindersTest)
#include "DataBindersTest.moc"
