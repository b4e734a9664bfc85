/*
 * Drives the preference form and the statistics locator on top of ReferenceFixture, whose journal,
 * data module, owner widget and scripted prompter the tests use. PreferenceFixture adds trade
 * types, symbols and, unless told not to, one preference row whose defaults are the same for all
 * four work areas. show() calls the fixture's open() and then builds the form, and tests find
 * controls by object name under pnlClient. Edits go through the form's Edit, Save and Cancel
 * buttons, and results are read back from the preference table, the settings file and the module's
 * fields.
 */
#include "reference/ui/PreferenceFrm.h"

#include "ReferenceFixture.h"
#include "data/ReferenceTables.h"
#include "reference/ui/StatsLocatorFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>

using namespace olv;
using namespace olv::data;
using namespace olv::test;
using olv::reference::ui::TfrmPreference;
using olv::reference::ui::TfrmStatsLocator;

namespace {

// Defaults for every work area: Index/ES, March, year 7; Metals/GC only offered in Actual.
struct PreferenceFixture : ReferenceFixture
{
    // Row ids of the types and symbols made below, used in expected values.
    RowId index = 0, metals = 0, es = 0, nq = 0, gc = 0;
    // Set by show(); the form is parented to the fixture's owner widget.
    TfrmPreference* form = nullptr;

    explicit PreferenceFixture(const QByteArray& extraSettings = {}, bool withRow = true)
        : ReferenceFixture(extraSettings)
    {
        index = journal.tradeType(QStringLiteral("Index"));
        // Metals and its symbol GC are offered only in Actual, so they are absent from the lists
        // of the starting Practice area.
        metals = journal.tradeType(QStringLiteral("Metals"), only(WorkArea::Actual));
        es = journal.symbol(QStringLiteral("ES"), index);
        nq = journal.symbol(QStringLiteral("NQ"), index);
        gc = journal.symbol(QStringLiteral("GC"), metals, only(WorkArea::Actual));
        if (withRow) {
            PreferenceRow row;
            // The commission 4.5 is stored as 45000, scaled by 10000, as the later SQL checks
            // show.
            row.rt_commision = *Currency::parse("4.5");
            row.neg_stat_color = QStringLiteral("clRed");
            // Each field holds four values, one per work area, all the same, so every area shows
            // Index, ES, month 3 and year 7.
            row.type_id = {index, index, index, index};
            row.symbol_id = {es, es, es, es};
            row.symbol_mo = {3, 3, 3, 3};
            row.symbol_yr = {7, 7, 7, 7};
            insertPreference(journal.db(), row);
        }
    }
    TfrmPreference* show()
    {
        open();
        form = new TfrmPreference(owner.get(), *dm, prompter);
        return form;
    }
    QWidget* w() const { return form->pnlClient(); }
    QString setting(const char* key) const
    {
        return AppSettings(settingsPath)
            .readString(QStringLiteral("SETTINGS"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
};

} // namespace

class PreferenceFrmTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheCurrentWorkAreasDefaults();
    void sliderAndNegativeStyleAreSavedAndApplied();
    void untickingUseTypeClearsOnlyTheCurrentDefaults();
    void symbolListFollowsWorkAreaAndType();
    void workAreaSwitchWhileEditingAsks_data();
    void workAreaSwitchWhileEditingAsks();
    void pickedColourIsStoredOrDroppedWithTheEdit();
    void withoutAPreferenceRowNothingCanBeEdited();
    void statsLocatorSortsByTheClickedColumn();
};

void PreferenceFrmTest::showsTheCurrentWorkAreasDefaults()
{
    PreferenceFixture f;
    f.show();
    // The form opens on the Practice work area and names it in its labels.
    QCOMPARE(child<QLabel>(f.w(), "lblBusOrgPreferences")->text(),
             QStringLiteral("Practice Bus. Org. Preferences"));
    QCOMPARE(child<QLabel>(f.w(), "lblDefaults")->text(),
             QStringLiteral("The following defaults are used when adding new trades to the Practice Business "
                            "Organization."));
    QCOMPARE(child<QComboBox>(f.w(), "cboLUType")->currentText(), QStringLiteral("Index"));
    QCOMPARE(child<QComboBox>(f.w(), "cboLUSymbol")->currentText(), QStringLiteral("ES"));
    QCOMPARE(child<QComboBox>(f.w(), "cboMonth")->currentText(), QStringLiteral("Mar"));
    // Month 3 is shown as Mar and year 7 as 07.
    QCOMPARE(child<QComboBox>(f.w(), "cboYear")->currentText(), QStringLiteral("07"));
    // While not editing, the use-type box shows as partly checked, and the defaults group and Save
    // are disabled.
    QCOMPARE(child<QCheckBox>(f.w(), "cbUseType")->checkState(), Qt::PartiallyChecked);
    QVERIFY(!enabled(f.w(), "gbDefaults"));
    QVERIFY(!enabled(f.w(), "lpsBtnSave"));
}

void PreferenceFrmTest::sliderAndNegativeStyleAreSavedAndApplied()
{
    // A stored slider speed of 48 puts the slider at 12, a quarter of it.
    PreferenceFixture f("[SETTINGS]\nSLIDERSPEED=48\n");
    f.show();
    auto* slider = child<QSlider>(f.w(), "TrackBar1");
    QCOMPARE(slider->value(), 12);
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    slider->setValue(10);
    child<QRadioButton>(f.w(), "rbNegFormat1")->click();
    type(f.w(), "sedtRTComm", QStringLiteral("2.25"));
    QSignalSpy applied(f.dm.get(), &TdmMain::NegFormatChanged);
    QVERIFY(click(f.w(), "lpsBtnSave"));

    // Saving slider position 10 stores 40, four times the position, both in the module and in the
    // settings file.
    QCOMPARE(f.dm->SliderSpeed, 40);
    QCOMPARE(f.setting("SLIDERSPEED"), QStringLiteral("40"));
    QCOMPARE(f.setting("NEGFORMAT"), QStringLiteral("1"));
    QCOMPARE(f.dm->NegFormat, 1);
    // Negative format 1 is saved and applied: CurrencyNegFormat follows and NegFormatChanged fires
    // once.
    QCOMPARE(f.dm->CurrencyNegFormat, 1);
    QCOMPARE(applied.count(), 1);
    // The commission 2.25 is stored as 22500, and the module's cached row is updated too.
    QCOMPARE(f.text(QStringLiteral("SELECT rt_commision FROM preference")), QStringLiteral("22500"));
    QCOMPARE(f.dm->tblPreference.front().rt_commision, Currency::parse("2.25"));
    QVERIFY(!f.form->Editing());

    // Cancel puts the controls back to what is in force.
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    slider->setValue(3);
    child<QRadioButton>(f.w(), "rbNegFormat0")->click();
    QVERIFY(click(f.w(), "lpsBtnCancel"));
    // Cancel puts back the saved position 10 and format 1.
    QCOMPARE(slider->value(), 10);
    QVERIFY(child<QRadioButton>(f.w(), "rbNegFormat1")->isChecked());
}

void PreferenceFrmTest::untickingUseTypeClearsOnlyTheCurrentDefaults()
{
    PreferenceFixture f;
    f.show();
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    auto* useType = child<QCheckBox>(f.w(), "cbUseType");
    // In edit mode the box becomes fully checked; unticking it hides the trade type group.
    QCOMPARE(useType->checkState(), Qt::Checked);
    useType->click();
    QVERIFY(child<QWidget>(f.w(), "gbTradeType")->isHidden());
    QVERIFY(click(f.w(), "lpsBtnSave"));
    // Only the current Practice area's four default columns become null, shown here as dashes.
    QCOMPARE(f.text(QStringLiteral(
                 "SELECT coalesce(practice_type_id, '-') || coalesce(practice_symbol_id, '-') || "
                 "coalesce(practice_symbol_mo, '-') || coalesce(practice_symbol_yr, '-') FROM "
                 "preference")),
             QStringLiteral("----"));
    // The other areas' columns keep their values: the Index and ES ids, month 3 and year 7.
    QCOMPARE(f.text(QStringLiteral(
                 "SELECT actual_type_id || ' ' || hypo_symbol_id || ' ' || prior_symbol_mo || ' ' || "
                 "actual_symbol_yr FROM preference")),
             QStringLiteral("%1 %2 3 7").arg(f.index).arg(f.es));
}

void PreferenceFrmTest::symbolListFollowsWorkAreaAndType()
{
    PreferenceFixture f;
    f.show();
    auto items = [&f] {
        auto* combo = child<QComboBox>(f.w(), "cboLUSymbol");
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    };
    // In Practice only the Index symbols are offered.
    QCOMPARE(items(), (QStringList{QStringLiteral("ES"), QStringLiteral("NQ")}));
    f.dm->SetWorkArea(olv::data::WorkArea::Actual);
    QCOMPARE(child<QLabel>(f.w(), "lblBusOrgPreferences")->text(),
             QStringLiteral("Actual Bus. Org. Preferences"));
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    auto* typeCombo = child<QComboBox>(f.w(), "cboLUType");
    const int metals = typeCombo->findText(QStringLiteral("Metals"));
    typeCombo->setCurrentIndex(metals);
    // setCurrentIndex alone does not emit activated, so the test emits it to make the form reload
    // the symbols for Metals, leaving only GC.
    emit typeCombo->activated(metals);
    QCOMPARE(items(), QStringList{QStringLiteral("GC")});
}

void PreferenceFrmTest::workAreaSwitchWhileEditingAsks_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("stored");
    // Yes stores the typed 9 as 90000; No keeps 4.5 as 45000.
    QTest::newRow("yes saves") << true << "90000";
    QTest::newRow("no drops the change") << false << "45000";
}

void PreferenceFrmTest::workAreaSwitchWhileEditingAsks()
{
    QFETCH(bool, save);
    QFETCH(QString, stored);
    PreferenceFixture f;
    f.show();
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    type(f.w(), "sedtRTComm", QStringLiteral("9"));
    // The answer is queued before the switch, because switching areas while editing asks whether
    // to save.
    f.prompter.answers.enqueue(save ? PromptAnswer::Yes : PromptAnswer::No);
    f.dm->SetWorkArea(olv::data::WorkArea::Hypothetical);
    QCOMPARE(
        f.prompter.messages(),
        QStringList{QStringLiteral("Save changes to Preferences?\n\nYES - Save all changes\nNO - Do not save "
                                   "changes")});
    // The prompt offers only Yes and No.
    QCOMPARE(f.prompter.prompts.first().buttons, PromptButtons::YesNo);
    QCOMPARE(f.text(QStringLiteral("SELECT rt_commision FROM preference")), stored);
    // Either way the form leaves edit mode and shows the new area's defaults.
    QVERIFY(!f.form->Editing());
    QCOMPARE(child<QLabel>(f.w(), "lblBusOrgPreferences")->text(),
             QStringLiteral("Hypothetical Bus. Org. Preferences"));
    QCOMPARE(child<QLineEdit>(f.w(), "sedtRTComm")->text(),
             save ? QStringLiteral("9.00") : QStringLiteral("4.50"));
}

void PreferenceFrmTest::pickedColourIsStoredOrDroppedWithTheEdit()
{
    PreferenceFixture f;
    f.show();
    QVERIFY(click(f.w(), "lpsBtnEdit"));
    f.prompter.colors.enqueue(QColor(0x12, 0x34, 0x56));
    QVERIFY(click(f.w(), "lpsBtnColor"));
    // A picked colour is applied at once to the module and to the sample's text colour.
    QCOMPARE(f.dm->NegStatColor, QColor(0x12, 0x34, 0x56));
    QCOMPARE(child<QLineEdit>(f.w(), "edtSample")->palette().color(QPalette::Text), QColor(0x12, 0x34, 0x56));
    QVERIFY(click(f.w(), "lpsBtnCancel"));
    // Cancel puts back the saved colour, clRed.
    QCOMPARE(f.dm->NegStatColor, QColor(Qt::red));

    QVERIFY(click(f.w(), "lpsBtnEdit"));
    f.prompter.colors.enqueue(QColor(0x12, 0x34, 0x56));
    QVERIFY(click(f.w(), "lpsBtnColor"));
    QVERIFY(click(f.w(), "lpsBtnSave"));
    // After the $00 prefix the saved text holds the three components in reverse of the order the
    // QColor was built with.
    QCOMPARE(f.text(QStringLiteral("SELECT neg_stat_color FROM preference")), QStringLiteral("$00563412"));
}

void PreferenceFrmTest::withoutAPreferenceRowNothingCanBeEdited()
{
    PreferenceFixture f({}, false);
    f.show();
    // With no preference row Edit is disabled, calling Edit directly does not start editing, and
    // closing is allowed.
    QVERIFY(!enabled(f.w(), "lpsBtnEdit"));
    f.form->Edit();
    QVERIFY(!f.form->Editing());
    QVERIFY(f.form->CloseQuery());
}

void PreferenceFrmTest::statsLocatorSortsByTheClickedColumn()
{
    ReferenceFixture f;
    insertStatsLocator(f.journal.db(), QStringLiteral("Profit factor"),
                       QStringLiteral("Profit Factor Analysis"));
    insertStatsLocator(f.journal.db(), QStringLiteral("Largest loss"),
                       QStringLiteral("Best and Worst Trades"));
    // The lower-case first letter shows that sorting ignores case: average trade comes before
    // Largest loss.
    insertStatsLocator(f.journal.db(), QStringLiteral("average trade"), QStringLiteral("Income Statement"));
    f.open();
    auto* form = new TfrmStatsLocator(f.owner.get(), *f.dm, f.prompter);
    auto* grid = child<QTableView>(form->pnlClient(), "DBGrid1");
    auto column = [grid](int c) {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            texts << grid->model()->index(row, c).data().toString();
        }
        return texts;
    };
    // The sorted column's title reads Sorted by and is bold; the other title invites a click.
    QCOMPARE(form->TitleCaption(0), QStringLiteral("Sorted by STATISTIC"));
    QVERIFY(form->TitleBold(0));
    QCOMPARE(form->TitleCaption(1), QStringLiteral("Report   <click to sort>"));
    QCOMPARE(column(0), (QStringList{QStringLiteral("average trade"), QStringLiteral("Largest loss"),
                                     QStringLiteral("Profit factor")}));

    // Clicking the Report header sorts by that column and swaps the two titles.
    emit grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(form->TitleCaption(0), QStringLiteral("Statistic   <click to sort>"));
    QVERIFY(!form->TitleBold(0));
    QCOMPARE(form->TitleCaption(1), QStringLiteral("Sorted by REPORT"));
    const QStringList byReport = {QStringLiteral("Best and Worst Trades"), QStringLiteral("Income Statement"),
                                  QStringLiteral("Profit Factor Analysis")};
    QCOMPARE(column(1), byReport);
    // A second click on the same header keeps the ascending order.
    emit grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(column(1), byReport);
    QVERIFY(form->CloseQuery());
}

// QTEST_MAIN creates a full application object, which the widgets need, unlike the GUI-less data
// tests.
QTEST_MAIN(PreferenceFrmTest)
#include "PreferenceFrmTest.moc"
