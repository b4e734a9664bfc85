/*
 * Tests an in-memory row set with a cursor, three edit states (Browse, Edit, Insert), a change log
 * that can be merged or undone, per-field hooks, a row filter, and free helpers that count,
 * prompt, copy and restore the cursor position. Most slots start from the anonymous-namespace load
 * helper, which defines the three fields on first use, appends rows, merges the change log so they
 * count as unchanged, and leaves the cursor on the first row. Signals are observed with QSignalSpy
 * to check when views are told about scrolling, data, state and row changes. Each slot builds its
 * own data set, so no state is shared between tests.
 */
#include "common/ClientDataSet.h"

#include "common/DataSetHelpers.h"
#include "support/ScriptedPrompter.h"

#include <QSignalSpy>
#include <QTest>

using olv::ClientDataSet;
using olv::Currency;
using olv::Field;
using olv::FieldType;
using olv::FieldValue;
using olv::RowStatus;

namespace {

// A small symbol list: id, code, valuation; loaded and merged like a window's Load.
void load(ClientDataSet& ds, const QStringList& codes)
{
    // Fields are defined only on an empty set, so a second load onto the same set adds rows under
    // the same three columns instead of throwing on duplicate names.
    if (ds.FieldCount() == 0) {
        ds.AddField(QStringLiteral("id"), FieldType::Integer);
        ds.AddField(QStringLiteral("code"), FieldType::String);
        ds.AddField(QStringLiteral("valuation"), FieldType::Currency);
    }
    // Ids restart at 1 on every call, so ids are unique only within one call.
    std::int64_t id = 1;
    for (const QString& code : codes) {
        ds.Append();
        ds.FieldByName(QStringLiteral("id")).SetInteger(id++);
        ds.FieldByName(QStringLiteral("code")).SetString(code);
        ds.FieldByName(QStringLiteral("valuation")).SetCurrency(Currency::fromWhole(50));
        ds.Post();
    }
    // Merging makes the loaded rows the baseline: ChangeCount is 0 afterwards and CancelUpdates
    // cannot undo the load.
    ds.MergeChangeLog();
    ds.First();
}

// Reads rows by index through RowAt instead of moving the cursor, so a test can check the current
// row after listing the visible ones.
QStringList codes(ClientDataSet& ds)
{
    QStringList result;
    for (int i = 0; i < ds.RecordCount(); ++i) {
        // std::get throws std::bad_variant_access if the stored value is not a QString, so this
        // helper expects every visible row to have a code set.
        result << std::get<QString>(ds.RowAt(i).value(QStringLiteral("code")));
    }
    return result;
}

// The code of the row under the cursor, read through the field rather than through RowAt.
QString code(const ClientDataSet& ds)
{
    return ds.FieldByName(QStringLiteral("code")).AsString();
}

} // namespace

class ClientDataSetTest : public QObject
{
    Q_OBJECT

private slots:
    void walksRowsWithBofAndEof();
    void editPostAndCancelMoveBetweenStates();
    void movingAwayPostsTypedRowAndDropsUntouchedOne();
    void changeMarksMergeAndCancelUpdates();
    void emptyRequiredFieldRefusesThePost();
    void showRequiredExplainsTheFieldAndRethrowsOthers();
    void validateRefusesAndChangeFollowsAStoredValue();
    void disabledControlsHearNothingUntilTheEnd();
    void textHooksAndDefaultConversions();
    void restoreRecNoGoesBackAfterAWalk();
    void filterHidesRowsAndPostedRowsThatFailIt();
    void runTimeBooleanFieldsKeepOtherValues();
    void noSignCharsAllSparesFloatingPoint_data();
    void noSignCharsAllSparesFloatingPoint();
    void countMatchesComparesTheKey();
    void copyFromSnapshotsTheVisibleRows();
};

void ClientDataSetTest::walksRowsWithBofAndEof()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ", "YM"});
    QStringList seen;
    // Eof becomes true only when Next is called on the last row, so the loop body still runs for
    // the third row.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        seen << code(ds);
    }
    QCOMPARE(seen, QStringList({"ES", "NQ", "YM"}));
    QCOMPARE(ds.RecNo(), 3); // Next at the last row stays there
    QVERIFY(!ds.Bof());

    ds.Prior();
    QCOMPARE(ds.RecNo(), 2);
    QVERIFY(!ds.Eof());
    // From row 2 only one step back is possible, so MoveBy reports -1 moved and sets Bof instead
    // of failing.
    QCOMPARE(ds.MoveBy(-5), -1);
    QVERIFY(ds.Bof());
    QCOMPARE(code(ds), QStringLiteral("ES"));
    // From row 1 only two steps forward fit, so MoveBy(10) returns 2, lands on row 3 and sets Eof.
    QCOMPARE(ds.MoveBy(10), 2);
    QVERIFY(ds.Eof());

    QVERIFY(ds.Locate(QStringLiteral("id"), std::int64_t{2}));
    QCOMPARE(code(ds), QStringLiteral("NQ"));
    // A failed Locate leaves the cursor on the row the earlier successful Locate found.
    QVERIFY(!ds.Locate(QStringLiteral("id"), std::int64_t{9}));
    QCOMPARE(ds.RecNo(), 2);

    // A set with fields but no rows: First sets both Bof and Eof, RecNo is 0, and Edit has no row
    // to edit so it throws.
    ClientDataSet empty;
    empty.AddField(QStringLiteral("id"), FieldType::Integer);
    empty.First();
    QVERIFY(empty.Bof() && empty.Eof());
    QCOMPARE(empty.RecNo(), 0);
    QVERIFY_THROWS_EXCEPTION(olv::DataSetError, empty.Edit());
}

void ClientDataSetTest::editPostAndCancelMoveBetweenStates()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ"});
    // The spy counts every state transition from here on; the total is checked at the end of the
    // test.
    QSignalSpy states(&ds, &ClientDataSet::stateChanged);
    Field& codeField = ds.FieldByName(QStringLiteral("code"));

    // In Browse state a field refuses writes; Edit, Insert or Append must come first.
    QVERIFY_THROWS_EXCEPTION(olv::DataSetError, codeField.SetString(QStringLiteral("X")));

    ds.Edit();
    QCOMPARE(ds.GetState(), ClientDataSet::State::Edit);
    codeField.SetString(QStringLiteral("ESM"));
    // Cancel discards the typed value and restores the stored ES.
    ds.Cancel();
    QCOMPARE(ds.GetState(), ClientDataSet::State::Browse);
    QCOMPARE(code(ds), QStringLiteral("ES"));

    ds.Edit();
    codeField.SetString(QStringLiteral("ESM"));
    ds.Post();
    QCOMPARE(code(ds), QStringLiteral("ESM"));

    // Last is row 2 (NQ); Insert puts the new row at that position, pushing NQ to row 3, which is
    // why RecNo stays 2.
    ds.Last();
    ds.Insert(); // before the current row
    QCOMPARE(ds.GetState(), ClientDataSet::State::Insert);
    QCOMPARE(ds.RecNo(), 2);
    QVERIFY(codeField.IsNull());
    ds.Edit(); // a grid editing a cell of the new row must not post it half typed
    QCOMPARE(ds.GetState(), ClientDataSet::State::Insert);
    codeField.SetString(QStringLiteral("CL"));
    ds.Post();
    QCOMPARE(codes(ds), QStringList({"ESM", "CL", "NQ"}));

    ds.Append();
    ds.Cancel();
    QCOMPARE(ds.RecordCount(), 3);
    QCOMPARE(code(ds), QStringLiteral("NQ")); // the cancelled row was last; the new last is current
    // Eight transitions: Edit, Cancel, Edit, Post, Insert, Post, Append, Cancel; the Edit called
    // during Insert changed nothing, so it emitted nothing.
    QCOMPARE(states.count(), 8);
}

void ClientDataSetTest::movingAwayPostsTypedRowAndDropsUntouchedOne()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ"});
    ds.Edit();
    ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("ESM"));
    // Moving the cursor posts the pending edit first, so the row becomes Modified and the state
    // returns to Browse.
    ds.Next();
    QCOMPARE(ds.GetState(), ClientDataSet::State::Browse);
    QCOMPARE(ds.RowAt(0).status(), RowStatus::Modified);
    QCOMPARE(codes(ds), QStringList({"ESM", "NQ"}));

    // An appended row with nothing typed is dropped when the cursor leaves it, so RecordCount
    // stays 2 and only the earlier modification is logged.
    ds.Append();
    ds.First();
    QCOMPARE(ds.RecordCount(), 2);
    QCOMPARE(ds.ChangeCount(), 1);
}

void ClientDataSetTest::changeMarksMergeAndCancelUpdates()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ", "YM"});
    QCOMPARE(ds.ChangeCount(), 0);

    // ChangeCount counts rows, not edits: NQ edited twice counts once, so deleted ES, modified NQ
    // and inserted CL give 3.
    ds.SetRecNo(2);
    ds.Edit();
    ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("NQU"));
    ds.Post();
    ds.Edit(); // a second edit of a modified row keeps its merged values for undo
    ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("NQZ"));
    ds.Post();
    ds.Append();
    ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("CL"));
    ds.Post();
    ds.First();
    // Deleting the first row moves the cursor to the row that took its place, NQZ.
    ds.Delete();
    QCOMPARE(codes(ds), QStringList({"NQZ", "YM", "CL"}));
    QCOMPARE(code(ds), QStringLiteral("NQZ"));
    QCOMPARE(ds.ChangeCount(), 3);

    QList<RowStatus> marks;
    QStringList changedCodes;
    // A deleted row still reports its last value (ES), while the twice-edited row reports its
    // newest value, not the original NQ.
    for (const olv::RowView& row : ds.ChangedRows()) {
        marks << row.status();
        changedCodes << std::get<QString>(row.value(QStringLiteral("code")));
    }
    QCOMPARE(marks, QList<RowStatus>({RowStatus::Deleted, RowStatus::Modified, RowStatus::Inserted}));
    QCOMPARE(changedCodes, QStringList({"ES", "NQZ", "CL"}));

    // Undo restores both the deleted row and the first value of the twice-edited row, and removes
    // the inserted row.
    ds.CancelUpdates();
    QCOMPARE(codes(ds), QStringList({"ES", "NQ", "YM"}));
    QCOMPARE(ds.ChangeCount(), 0);

    ds.SetRecNo(3);
    ds.Delete();
    // After the merge the delete is the new baseline, so YM stays gone and ChangedRows is empty.
    ds.MergeChangeLog();
    ds.CancelUpdates(); // nothing left to undo after a merge
    QCOMPARE(codes(ds), QStringList({"ES", "NQ"}));
    QCOMPARE(ds.ChangedRows().size(), std::size_t{0});
}

void ClientDataSetTest::emptyRequiredFieldRefusesThePost()
{
    ClientDataSet ds;
    load(ds, {"ES"});
    Field& codeField = ds.FieldByName(QStringLiteral("code"));
    // Required fields are checked on Post; the display label is what the error message shows.
    codeField.SetRequired(true);
    codeField.SetDisplayLabel(QStringLiteral("Symbol Code"));

    ds.Append();
    codeField.SetString(QString()); // an empty text counts as no value
    try {
        ds.Post();
        QFAIL("an empty required field was posted");
    } catch (const olv::RequiredFieldError& e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'Symbol Code' must have a value"));
    }
    // A refused Post keeps the row in Insert state so the value can still be typed in.
    QCOMPARE(ds.GetState(), ClientDataSet::State::Insert);
    QVERIFY_THROWS_EXCEPTION(olv::RequiredFieldError, ds.First()); // moving away posts too
    codeField.SetString(QStringLiteral("NQ"));
    ds.Post();
    QCOMPARE(ds.RecordCount(), 2);
}

void ClientDataSetTest::showRequiredExplainsTheFieldAndRethrowsOthers()
{
    // ShowRequired turns a RequiredFieldError into a beep followed by a warning prompt with one OK
    // button, naming the field as the error names it; any other exception is rethrown before
    // anything is shown, so no prompt is recorded.
    olv::test::ScriptedPrompter prompter;
    try {
        throw olv::RequiredFieldError(QStringLiteral("symbol_code"));
    } catch (...) {
        olv::ShowRequired(std::current_exception(), prompter);
    }
    QCOMPARE(prompter.prompts.size(), 2);
    QCOMPARE(prompter.prompts[0].kind, QStringLiteral("beep"));
    QCOMPARE(prompter.prompts[1].text,
             QStringLiteral("symbol_code is required!\n\nPlease enter symbol_code."));
    QCOMPARE(prompter.prompts[1].icon, olv::PromptIcon::Warning);
    QCOMPARE(prompter.prompts[1].buttons, olv::PromptButtons::Ok);

    prompter.prompts.clear();
    try {
        throw std::runtime_error("disk full");
    } catch (...) {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, olv::ShowRequired(std::current_exception(), prompter));
    }
    QVERIFY(prompter.prompts.isEmpty());
}

void ClientDataSetTest::validateRefusesAndChangeFollowsAStoredValue()
{
    ClientDataSet ds;
    load(ds, {"ES"});
    Field& valuation = ds.FieldByName(QStringLiteral("valuation"));
    QStringList log;
    // OnValidate sees the proposed value before it is stored, so field.AsString still gives the
    // old 50 in both log lines and a throw leaves the row untouched.
    valuation.OnValidate = [&log](Field& field, const FieldValue& value) {
        log << QStringLiteral("validate ") + field.AsString();
        if (std::get<Currency>(value) <= Currency()) {
            throw olv::ValidationError(field.DisplayName() + QStringLiteral(" must be greater than zero!"));
        }
    };
    // A rule that recomputes another field as soon as the value is in the row.
    valuation.OnChange = [&log](Field& field) {
        log << QStringLiteral("change ") + field.AsString();
        field.DataSet()
            .FieldByName(QStringLiteral("code"))
            .SetString(QStringLiteral("ES@") + field.AsString());
    };

    ds.Edit();
    // Zero is refused: the stored valuation stays 50 and the row is not marked Modified.
    QVERIFY_THROWS_EXCEPTION(olv::ValidationError, valuation.SetText(QStringLiteral("0")));
    QCOMPARE(valuation.AsCurrency(), Currency::fromWhole(50));
    QVERIFY(!ds.Modified());
    valuation.SetText(QStringLiteral("12.5"));
    QCOMPARE(valuation.AsCurrency(), *Currency::parse("12.5"));
    QCOMPARE(code(ds), QStringLiteral("ES@12.5"));
    // Trace: "0" logs a validate and throws; "12.5" logs a validate (still showing 50), is stored,
    // then logs the change with the new value.
    QCOMPARE(log, QStringList({"validate 50", "validate 50", "change 12.5"}));
}

void ClientDataSetTest::disabledControlsHearNothingUntilTheEnd()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ"});
    QSignalSpy scrolls(&ds, &ClientDataSet::scrolled);
    QSignalSpy data(&ds, &ClientDataSet::dataChanged);
    QSignalSpy states(&ds, &ClientDataSet::stateChanged);
    QSignalSpy rows(&ds, &ClientDataSet::rowsChanged);
    int changes = 0;
    ds.FieldByName(QStringLiteral("code")).OnChange = [&changes](Field&) { ++changes; };
    {
        // While the guard lives no signal reaches views; when it is destroyed one summary signal
        // of each kind except scrolled is sent.
        olv::ControlsDisabled quiet(ds);
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            ds.FieldByName(QStringLiteral("code")).SetString(code(ds) + QLatin1Char('!'));
            ds.Post();
        }
        ds.Append();
        ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("CL"));
        ds.Post();
        QCOMPARE(scrolls.count() + data.count() + states.count() + rows.count(), 0);
    }
    // Three changes: the two edited rows and the appended CL, all running OnChange while signals
    // were held back.
    QCOMPARE(changes, 3); // rules run even while views sleep
    QCOMPARE(rows.count(), 1);
    QCOMPARE(data.count(), 1);
    // The summary dataChanged carries a null Field pointer, meaning "any field may have changed".
    QCOMPARE(data.at(0).at(0).value<Field*>(), nullptr);
    QCOMPARE(states.count(), 1);

    data.clear();
    scrolls.clear();
    ds.Edit();
    ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("X"));
    QCOMPARE(data.count(), 1);
    // With controls enabled a single field write sends dataChanged naming that field.
    QCOMPARE(data.at(0).at(0).value<Field*>(), &ds.FieldByName(QStringLiteral("code")));
    ds.Post();
    ds.First();
    QCOMPARE(scrolls.count(), 1);
}

void ClientDataSetTest::textHooksAndDefaultConversions()
{
    ClientDataSet ds;
    Field& month = ds.AddField(QStringLiteral("expire_month"), FieldType::Integer);
    Field& price = ds.AddField(QStringLiteral("entry_price"), FieldType::Currency);
    Field& flag = ds.AddField(QStringLiteral("actual"), FieldType::Boolean);
    const QStringList names = {"Jan", "Feb", "Mar"};
    // Maps 1 to 3 onto month names; any other number or a non-integer value shows empty text.
    month.OnGetText = [names](const Field&, const FieldValue& value, bool) {
        const auto* m = std::get_if<std::int64_t>(&value);
        return m && *m >= 1 && *m <= names.size() ? names[static_cast<int>(*m - 1)] : QString();
    };
    month.OnSetText = [names](Field& field, const QString& text) {
        const int index = names.indexOf(text);
        if (index >= 0) { // an unknown name keeps the month the row had
            field.SetInteger(index + 1);
        }
    };
    // Two sections split by ';': the first formats positive values, the second negative ones in
    // parentheses.
    price.SetDisplayFormat(QStringLiteral("$#0.00##;($#0.00##)"));

    ds.Append();
    // Feb sets 2; the unknown Foo then leaves 2 in place, as the hook's guard requires.
    month.SetText(QStringLiteral("Feb"));
    month.SetText(QStringLiteral("Foo"));
    QCOMPARE(month.AsInteger(), 2);
    QCOMPARE(month.Text(), QStringLiteral("Feb"));

    price.SetText(QStringLiteral("-12.5"));
    // DisplayText applies the display format, giving ($12.50), while Text keeps the plain editable
    // -12.5.
    QCOMPARE(price.DisplayText(), QStringLiteral("($12.50)"));
    QCOMPARE(price.Text(), QStringLiteral("-12.5"));
    // An empty text clears the value to null instead of being parsed.
    price.SetText(QStringLiteral(""));
    QVERIFY(price.IsNull());
    QVERIFY_THROWS_EXCEPTION(olv::ConversionError, price.SetText(QStringLiteral("12a")));
    // 2^40 is outside the range this Integer field accepts, so the write is refused as a
    // validation error.
    QVERIFY_THROWS_EXCEPTION(olv::ValidationError, month.SetInteger(std::int64_t{1} << 40));

    // The text "yes" is read as true; the default display of a true Boolean is "True".
    flag.SetText(QStringLiteral("yes"));
    QVERIFY(flag.AsBoolean());
    QCOMPARE(flag.DisplayText(), QStringLiteral("True"));
}

void ClientDataSetTest::restoreRecNoGoesBackAfterAWalk()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ", "YM", "CL"});
    olv::RecNoKeeper keeper;
    ds.SetRecNo(3);
    // SaveRecNo records the current row number, here 3 (YM).
    keeper.SaveRecNo(ds);
    QCOMPARE(keeper.SavedRecNo, 3);
    // CountMatches walks the whole set and leaves the cursor at Eof; "es" matches ES because case
    // is ignored.
    QCOMPARE(olv::CountMatches(QStringLiteral("code"), QStringLiteral("es"), ds), 1);
    QVERIFY(ds.Eof());
    keeper.RestoreRecNo(ds);
    QCOMPARE(code(ds), QStringLiteral("YM"));

    // An inserted row has no number: nothing is remembered, nothing restored.
    ds.Append();
    // A row in Insert state has no row number yet, so SavedRecNo becomes -1.
    keeper.SaveRecNo(ds);
    QCOMPARE(keeper.SavedRecNo, -1);
    ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("GC"));
    // With -1 saved the restore does nothing, so the unposted row stays in Insert.
    keeper.RestoreRecNo(ds);
    QCOMPARE(ds.GetState(), ClientDataSet::State::Insert);

    // A pending row that cannot be posted stops the restore without an error.
    ds.Cancel();
    ds.SetRecNo(2);
    keeper.SaveRecNo(ds);
    ds.FieldByName(QStringLiteral("code")).SetRequired(true);
    ds.Last();
    ds.Edit();
    ds.FieldByName(QStringLiteral("code")).Clear();
    // Restoring means leaving the row, which posts it; the required code is empty, the post fails,
    // and the restore gives up quietly with the cursor still on row 4.
    keeper.RestoreRecNo(ds);
    QCOMPARE(ds.RecNo(), 4);
}

void ClientDataSetTest::filterHidesRowsAndPostedRowsThatFailIt()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ", "YM", "EMD"});
    // The cursor sits on EMD before the filter is set, so keeping it shows the current row is not
    // moved when it passes.
    ds.SetRecNo(4);
    const auto startsWithE = [](const olv::RowView& row) {
        return std::get<QString>(row.value(QStringLiteral("code"))).startsWith(QLatin1Char('E'));
    };
    ds.SetFilter(startsWithE);
    QCOMPARE(codes(ds), QStringList({"ES", "EMD"}));
    QCOMPARE(code(ds), QStringLiteral("EMD")); // the current row passes and stays

    ds.Edit();
    ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("MD"));
    QCOMPARE(ds.RecordCount(), 2); // judged when posted, not while typed
    // Post applies the filter; MD no longer starts with E, so the row is hidden and only ES
    // remains.
    ds.Post();
    QCOMPARE(codes(ds), QStringList({"ES"}));

    // A null filter shows all rows again, including the edited MD in its original place.
    ds.SetFilter(nullptr);
    QCOMPARE(codes(ds), QStringList({"ES", "NQ", "YM", "MD"}));
}

void ClientDataSetTest::runTimeBooleanFieldsKeepOtherValues()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ"});
    // Fields added after loading start null on every existing row.
    Field& day = ds.AddField(QStringLiteral("Day_trades"), FieldType::Boolean);
    day.SetTag(7);
    ds.AddField(QStringLiteral("Swing"), FieldType::Boolean);
    QVERIFY(day.IsNull()); // not loaded yet
    ds.Edit();
    day.SetBoolean(true);
    ds.FieldByName(QStringLiteral("Swing")).SetBoolean(false);
    ds.Post();
    // A second field named Swing is refused.
    QVERIFY_THROWS_EXCEPTION(olv::DataSetError, ds.AddField(QStringLiteral("Swing"), FieldType::Boolean));

    // Removing a field shifts the later fields down: Swing moves from index 4 to 3, leaving id,
    // code, valuation, Swing, and their values in the row are kept.
    ds.RemoveField(QStringLiteral("Day_trades"));
    QCOMPARE(ds.FieldCount(), 4);
    QCOMPARE(ds.FieldByName(QStringLiteral("Swing")).Index(), 3);
    QCOMPARE(ds.FieldByName(QStringLiteral("Swing")).AsBoolean(), false);
    QVERIFY(!ds.FieldByName(QStringLiteral("Swing")).IsNull());
    QCOMPARE(code(ds), QStringLiteral("ES"));

    ds.CancelUpdates(); // the modified row's undo copy lost the removed field too
    QVERIFY(ds.FieldByName(QStringLiteral("Swing")).IsNull());
}

void ClientDataSetTest::noSignCharsAllSparesFloatingPoint_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("refused");
    QTest::newRow("integer") << int(FieldType::Integer) << "0123456789"
                             << "+-Ee.";
    QTest::newRow("int64") << int(FieldType::Int64) << "0123456789"
                           << "+-Ee";
    QTest::newRow("currency") << int(FieldType::Currency) << "0123456789."
                              << "+-Ee";
    QTest::newRow("double keeps signs") << int(FieldType::Double) << "0123456789.+-Ee"
                                        << "x$";
    QTest::newRow("text accepts all") << int(FieldType::String) << "+-Ee$x"
                                      << "";
}

void ClientDataSetTest::noSignCharsAllSparesFloatingPoint()
{
    QFETCH(int, type);
    QFETCH(QString, accepted);
    QFETCH(QString, refused);
    ClientDataSet ds;
    Field& field = ds.AddField(QStringLiteral("f"), static_cast<FieldType>(type));
    olv::NoSignCharsAll(ds);
    for (QChar c : accepted) {
        // The failing character is passed as the message so a failed row shows which one broke.
        QVERIFY2(field.AcceptsChar(c), qPrintable(QString(c)));
    }
    for (QChar c : refused) {
        QVERIFY2(!field.AcceptsChar(c), qPrintable(QString(c)));
    }
    field.AcceptChars(QStringLiteral("-")); // a field may take a refused character back
    QVERIFY(field.AcceptsChar(QLatin1Char('-')));
}

void ClientDataSetTest::countMatchesComparesTheKey()
{
    ClientDataSet ds;
    // Two 32-character codes that differ only in the last character; both must match the
    // 31-character upper-case key.
    const QString longName = QString(31, QLatin1Char('a'));
    load(ds, {"Es", "ES", "es ", longName + "1", longName + "2", QString::fromUtf8("é")});
    // Case is ignored for ASCII letters, but "es " with a trailing blank does not match "eS", so
    // only Es and ES count.
    QCOMPARE(olv::CountMatches(QStringLiteral("code"), QStringLiteral("eS"), ds), 2);
    QCOMPARE(olv::CountMatches(QStringLiteral("code"), longName.toUpper(), ds), 2);
    // The accented lower-case and upper-case letters are counted as different.
    QCOMPARE(olv::CountMatches(QStringLiteral("code"), QString::fromUtf8("É"), ds), 0);
}

void ClientDataSetTest::copyFromSnapshotsTheVisibleRows()
{
    ClientDataSet ds;
    load(ds, {"ES", "NQ", "YM"});
    ds.FieldByName(QStringLiteral("code")).SetRequired(true);
    ds.SetFilter(
        [](const olv::RowView& row) { return std::get<QString>(row.value(QStringLiteral("code"))) != "YM"; });
    ds.Edit();
    ds.FieldByName(QStringLiteral("code")).SetString(QStringLiteral("ESU"));

    ClientDataSet snapshot;
    // CopyFrom takes the visible rows including the unposted ESU edit, copies field attributes
    // such as Required, starts with an empty change log, and puts its cursor on row 1.
    snapshot.CopyFrom(ds);
    QCOMPARE(codes(snapshot), QStringList({"ESU", "NQ"}));
    QCOMPARE(snapshot.ChangeCount(), 0);
    QVERIFY(snapshot.FieldByName(QStringLiteral("code")).Required());
    QCOMPARE(snapshot.RecNo(), 1);
}

QTEST_GUILESS_MAIN(ClientDataSetTest)
#include "ClientDataSetTest.moc"
