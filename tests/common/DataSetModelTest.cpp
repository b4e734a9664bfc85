/*
 * Checks DataSetModel, a Qt item model that shows chosen fields of a ClientDataSet as columns.
 * Cell text comes from the field value and its display format, and boolean fields answer
 * CheckStateRole. Editing a cell writes through the field and sends a refusal to the prompter. The
 * row count changes only on changes the dataset announces. An attached QItemSelectionModel and the
 * dataset's current record move together, and a failed post keeps both on the current row. The
 * Symbols fixture holds ES, NQ and YM valued at 50, 20 and 5.
 */
#include "common/ui/DataSetModel.h"

#include "common/ClientDataSet.h"
#include "support/ScriptedPrompter.h"

#include <QItemSelectionModel>
#include <QTest>

using olv::ClientDataSet;
using olv::Currency;
using olv::FieldType;
using olv::ui::DataSetModel;

namespace {

// Three symbols with a code, a valuation and one work-area flag, merged as loaded.
struct Symbols
{
    ClientDataSet ds;

    Symbols()
    {
        // Only code gets a display label, so the valuation header falls back to the field name.
        ds.AddField(QStringLiteral("code"), FieldType::String).SetDisplayLabel(QStringLiteral("Code"));
        ds.AddField(QStringLiteral("valuation"), FieldType::Currency);
        ds.AddField(QStringLiteral("Actual"), FieldType::Boolean);
        const QList<std::pair<QString, std::int64_t>> rows = {{"ES", 50}, {"NQ", 20}, {"YM", 5}};
        for (const auto& [code, valuation] : rows) {
            ds.Append();
            ds.FieldByName(QStringLiteral("code")).SetString(code);
            ds.FieldByName(QStringLiteral("valuation")).SetCurrency(Currency::fromWhole(valuation));
            // Actual is false for NQ alone, which gives the one unchecked row.
            ds.FieldByName(QStringLiteral("Actual")).SetBoolean(code != QLatin1String("NQ"));
            ds.Post();
        }
        // Merging makes these rows the baseline, so later edits count as changes to existing rows.
        ds.MergeChangeLog();
        ds.First();
    }
};

} // namespace

class DataSetModelTest : public QObject
{
    Q_OBJECT

private slots:
    void showsRowsTextsAndChecks();
    void followsRowChangesOnlyWhenAnnounced();
    void editsACellThroughTheField();
    void selectionAndCurrentRowFollowEachOther();
};

void DataSetModelTest::showsRowsTextsAndChecks()
{
    Symbols s;
    olv::test::ScriptedPrompter prompter;
    s.ds.FieldByName(QStringLiteral("valuation")).SetDisplayFormat(QStringLiteral("$#0.00"));
    // The list chooses the columns and their order by field name.
    DataSetModel model(s.ds, prompter, {"code", "valuation", "Actual"});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("valuation"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("NQ"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("$20.00"));
    // A boolean column reports its value as a check state rather than as text.
    QCOMPARE(model.index(1, 2).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    QCOMPARE(model.index(2, 2).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    // The model's own picture replaces the field's format for that column, so 5 shows as "5.0000".
    model.setDisplayPicture(QStringLiteral("valuation"), QStringLiteral("#0.0000"));
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("5.0000"));
    // RecNo counts from 1, so First leaves it at 1 even after cells of rows 2 and 3 were read.
    QCOMPARE(s.ds.RecNo(), 1); // reading cells does not move the current row
    // Cells are read-only until setEditable is called.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void DataSetModelTest::followsRowChangesOnlyWhenAnnounced()
{
    Symbols s;
    olv::test::ScriptedPrompter prompter;
    DataSetModel model(s.ds, prompter, {"code"});
    // Append shows up at once as a fourth row, and a value set on it is visible in that row before
    // posting. Cancel removes the row again.
    s.ds.Append();
    QCOMPARE(model.rowCount(), 4);
    s.ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("CL"));
    QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("CL"));
    s.ds.Cancel();
    QCOMPARE(model.rowCount(), 3);

    {
        // While the guard lives, the two deletes are not announced. The model keeps its old count
        // of 3, and a cell past the rows the dataset still holds returns an invalid value. The
        // count updates to 1 when the guard ends.
        olv::ControlsDisabled quiet(s.ds);
        s.ds.Last();
        s.ds.Delete();
        s.ds.Delete();
        QCOMPARE(model.rowCount(), 3); // views must not see an unannounced count
        QVERIFY(!model.index(2, 0).data().isValid());
    }
    QCOMPARE(model.rowCount(), 1);
}

void DataSetModelTest::editsACellThroughTheField()
{
    Symbols s;
    olv::test::ScriptedPrompter prompter;
    // The message uses DisplayName, and valuation has no label, so it reads "valuation must be
    // greater than zero!".
    s.ds.FieldByName(QStringLiteral("valuation")).OnValidate = [](olv::Field& field,
                                                                  const olv::FieldValue& value) {
        if (std::get<Currency>(value) <= Currency()) {
            throw olv::ValidationError(field.DisplayName() + QStringLiteral(" must be greater than zero!"));
        }
    };
    DataSetModel model(s.ds, prompter, {"code", "valuation", "Actual"});
    model.setEditable(true);
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);

    // Editing row 1 moves the dataset to record 2 and puts it into Edit. The cell then shows the
    // written value as "25", since valuation has no display format here.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("25")));
    QCOMPARE(s.ds.RecNo(), 2);
    QCOMPARE(s.ds.GetState(), ClientDataSet::State::Edit);
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("25"));

    // A refused value makes setData return false and leaves the field at 25, with the validator's
    // message sent to the prompter.
    QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("0")));
    QCOMPARE(prompter.messages(), QStringList({"valuation must be greater than zero!"}));
    QCOMPARE(s.ds.FieldByName(QStringLiteral("valuation")).AsCurrency(), Currency::fromWhole(25));

    // Checking a cell in row 0 moves the dataset there, which posts the edited second row before
    // the check value is written.
    QVERIFY(model.setData(model.index(0, 2), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(s.ds.RecNo(), 1); // moving to the first row posted the second
    QCOMPARE(s.ds.ChangeCount(), 1);
    QCOMPARE(s.ds.FieldByName(QStringLiteral("Actual")).AsBoolean(), false);
}

void DataSetModelTest::selectionAndCurrentRowFollowEachOther()
{
    Symbols s;
    olv::test::ScriptedPrompter prompter;
    DataSetModel model(s.ds, prompter, {"code"});
    QItemSelectionModel selection(&model);
    // Once attached, the selection's current index starts on the dataset's current row, which is
    // row 0 for record 1.
    model.attachSelection(&selection);
    QCOMPARE(selection.currentIndex().row(), 0);

    // Record 3 is model row 2; moving the dataset makes that row current and selected.
    s.ds.SetRecNo(3);
    QCOMPARE(selection.currentIndex().row(), 2);
    QVERIFY(selection.isRowSelected(2, {}));

    // Moving the selection to row 1 moves the dataset to record 2.
    selection.setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(s.ds.RecNo(), 2);

    // A row that cannot be posted keeps the grid on it and says why.
    s.ds.FieldByName(QStringLiteral("code")).SetRequired(true);
    s.ds.Edit();
    s.ds.FieldByName(QStringLiteral("code")).Clear();
    // Leaving the row tries to post it. The empty required field makes the post fail, so the
    // dataset stays on record 2, the selection returns to row 1, and the prompter gets a message
    // naming the label Code.
    selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(s.ds.RecNo(), 2);
    QCOMPARE(selection.currentIndex().row(), 1);
    QCOMPARE(prompter.messages(), QStringList({"Code is required!\n\nPlease enter Code."}));

    // An insert shows the new row and selects it.
    s.ds.Cancel();
    // The appended row is shown as a fourth row and becomes the current selection.
    s.ds.Append();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(selection.currentIndex().row(), 3);
}

// QTEST_MAIN provides the QApplication the item model and selection model run in.
QTEST_MAIN(DataSetModelTest)
#include "DataSetModelTest.moc"
