// The graph window: the GRAPH settings, styles, paging by points per page, the axis of
// a single value, and value marks. The window is shown, never exec()'d.

#include "reporting/ui/GraphFrm.h"

#include "common/ui/LbSpeedButton.h"
#include "data/AppSettings.h"
#include "support/ScriptedPrompter.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

using namespace olv;
using namespace olv::reporting;
using namespace olv::reporting::ui;
using olv::test::ScriptedPrompter;

namespace {

// Rows of an income statement by day: dol_PL given, cum_PL running.
ReportDataSet statement(const std::vector<int>& dollars)
{
    // Builds the dataset cdsIncStmt with one row per entry of dollars; title and crit_summary_desc
    // each get one constant text instead of a text per row.
    ReportDataSet data(QStringLiteral("cdsIncStmt"));
    ReportColumn& title = data.addColumn(QStringLiteral("title"), FieldType::String);
    ReportColumn& text = data.addColumn(QStringLiteral("grp_txt"), FieldType::String);
    ReportColumn& pl = data.addColumn(QStringLiteral("dol_PL"), FieldType::Integer);
    ReportColumn& cum = data.addColumn(QStringLiteral("cum_PL"), FieldType::Integer);
    ReportColumn& desc = data.addColumn(QStringLiteral("crit_summary_desc"), FieldType::String);
    title.setConstantText(QStringLiteral("Income Statement"));
    desc.setConstantText(QStringLiteral("Trade Date Summary Time Period"));
    // The running total makes cum_PL the sum so far: for {100, -50, 30} the rows hold 100, 50 and
    // 80.
    int total = 0;
    for (std::size_t i = 0; i < dollars.size(); ++i) {
        const std::size_t row = data.appendRow();
        // Row i is i days after the first day, formatted M/d/yy, and valueMarksFollowTheCheckBoxes
        // expects exactly these texts in the dated marks.
        text.setText(row, QDate(2026, 1, 1).addDays(static_cast<int>(i)).toString(QStringLiteral("M/d/yy")));
        pl.setInteger(row, dollars[i]);
        total += dollars[i];
        cum.setInteger(row, total);
    }
    return data;
}

// A fixture that owns everything one graph window needs. C++ destroys members in reverse order, so
// the form is destroyed before the data, prompter and settings it was given.
struct Graph
{
    QTemporaryDir dir;
    // Optional because the settings can only be built once the constructor body has written the
    // ini file.
    std::optional<data::AppSettings> settings;
    ScriptedPrompter prompter;
    ReportDataSet data;
    std::unique_ptr<TfrmGraph> form;

    // An empty ini gives an empty settings file, so the form shows its defaults.
    explicit Graph(const std::vector<int>& dollars, const QByteArray& ini = {}) : data(statement(dollars))
    {
        QFile file(dir.filePath(QStringLiteral("olvestra.ini")));
        // If the file cannot be opened, nothing is written, but the settings still use that path.
        if (file.open(QIODevice::WriteOnly)) {
            file.write(ini);
        }
        // Closed before the settings are built, so the written text is on disk when they read it.
        file.close();
        settings.emplace(file.fileName());
        open();
    }
    // Can be called again to build a new form over the same data and settings;
    // choicesAreKeptInTheSettings uses this to read back what the closed form stored.
    void open()
    {
        // Criteria index 0 is dol_PL and index 1 is cum_PL, matched by position with the labels;
        // "Actual" shows up in the chart title.
        form = std::make_unique<TfrmGraph>(data, QStringList{"dol_PL", "cum_PL"},
                                           QStringList{"$ P/L", "Cum $P/L"}, QStringLiteral("Actual"),
                                           *settings, prompter);
        form->resize(900, 600);
        form->show();
    }
    // Finds the speed button by object name; a missing name gives a null widget.
    void click(const char* name)
    {
        QTest::mouseClick(form->findChild<olv::ui::TLbSpeedButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }
    // The label text plus three enabled states; bool arguments format as 1 or 0, as in "Page 1 of
    // 3|prev=0 next=1 box=1".
    QString paging() const
    {
        return QStringLiteral("%1|prev=%2 next=%3 box=%4")
            .arg(form->pnlPageDesc->text())
            .arg(form->lbsBtnPrevious->isEnabled())
            .arg(form->lbsBtnNext->isEnabled())
            .arg(form->sedtPageNum->isEnabled());
    }
    // Line and scatter series are QXYSeries; an area series is counted by its upper line; any
    // other series counts as 0.
    int points() const
    {
        if (auto* xy = qobject_cast<QXYSeries*>(form->Series())) {
            return static_cast<int>(xy->count());
        }
        if (auto* area = qobject_cast<QAreaSeries*>(form->Series())) {
            return static_cast<int>(area->upperSeries()->count());
        }
        return 0;
    }
    // Null if the first vertical axis is not a QValueAxis.
    QValueAxis* leftAxis() const
    {
        return qobject_cast<QValueAxis*>(form->Chart()->axes(Qt::Vertical).value(0));
    }
};

// Every third value, starting at i = 0, is a loss of 25 x i, and the rest are profits of 40 x i:
// 0, 40, 80, -75, 160, …
std::vector<int> many(int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i) {
        values.push_back(i % 3 ? 40 * i : -25 * i);
    }
    return values;
}

} // namespace

class GraphFrmTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultsShowAllPointsOnOnePage();
    void criteriaBeyondTheListOpensOnTheFirstField();
    void pointsPerPagePageThroughTheRows();
    void singleValueAxisRunsToZero_data();
    void singleValueAxisRunsToZero();
    void stylesMakeTheirSeries_data();
    void stylesMakeTheirSeries();
    void valueMarksFollowTheCheckBoxes();
    void choicesAreKeptInTheSettings();
};

void GraphFrmTest::defaultsShowAllPointsOnOnePage()
{
    Graph g(many(40));
    // With no GRAPH settings the form starts on the all-points entry, and PointsPerPage() is 0.
    QCOMPARE(g.form->cboNumPerPage->currentIndex(), TfrmGraph::allPointsIndex);
    QCOMPARE(g.form->PointsPerPage(), 0);
    // All points fit on one page, so both paging buttons and the page box are disabled.
    QCOMPARE(g.paging(), QStringLiteral("Page 1 of 1|prev=0 next=0 box=0"));
    QCOMPARE(g.points(), 40);
    QVERIFY(g.form->cb3D->isChecked());
    QCOMPARE(g.form->SeriesColor(), QColor(Qt::red));
    // The dates check box stays hidden until value marks are shown.
    QVERIFY(g.form->cbDates->isHidden());
    QVERIFY(g.form->Chart()->title().contains(QStringLiteral("Actual Business Organization")));
    QVERIFY(g.form->Chart()->title().contains(
        QStringLiteral("Income&nbsp;Statement&nbsp;&nbsp;&nbsp;[&nbsp;$&nbsp;P/L&nbsp;]")));
}

void GraphFrmTest::criteriaBeyondTheListOpensOnTheFirstField()
{
    // CRITERIA 7 is past the two fields given, so the form falls back to index 0.
    Graph g(many(5), "[GRAPH]\nCRITERIA=7\n");
    QCOMPARE(g.form->cboCriteria->currentIndex(), 0);
    Graph second(many(5), "[GRAPH]\nCRITERIA=1\n");
    QCOMPARE(second.form->cboCriteria->currentText(), QStringLiteral("Cum $P/L"));
}

void GraphFrmTest::pointsPerPagePageThroughTheRows()
{
    // 25 rows at 10 a page make 3 pages, and the last page holds 5 points.
    Graph g(many(25));
    g.form->cboNumPerPage->setCurrentIndex(0); // 10 a page
    QCOMPARE(g.paging(), QStringLiteral("Page 1 of 3|prev=0 next=1 box=1"));
    QCOMPARE(g.points(), 10);
    g.click("lbsBtnNext");
    QCOMPARE(g.paging(), QStringLiteral("Page 2 of 3|prev=1 next=1 box=1"));
    g.form->sedtPageNum->setValue(3);
    // LbSpeedButton5 goes to the page typed in the page box.
    g.click("LbSpeedButton5");
    QCOMPARE(g.paging(), QStringLiteral("Page 3 of 3|prev=1 next=0 box=1"));
    QCOMPARE(g.points(), 5);
    g.click("lbsBtnNext"); // not past the end
    QCOMPARE(g.form->Page(), 3);
    // A rebuild starts again on the first page.
    g.form->cboStyle->setCurrentIndex(3);
    QCOMPARE(g.paging(), QStringLiteral("Page 1 of 3|prev=0 next=1 box=1"));
}

void GraphFrmTest::singleValueAxisRunsToZero_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // With one value the left axis runs between that value and 0, whichever side it lies on.
    QTest::newRow("a loss") << -250 << -250.0 << 0.0;
    QTest::newRow("a profit") << 400 << 0.0 << 400.0;
    QTest::newRow("zero is below 1") << 0 << 0.0 << 0.0;
}

void GraphFrmTest::singleValueAxisRunsToZero()
{
    QFETCH(int, value);
    QFETCH(double, low);
    QFETCH(double, high);
    Graph g({value});
    QCOMPARE(g.leftAxis()->min(), low);
    QCOMPARE(g.leftAxis()->max(), high);
}

void GraphFrmTest::stylesMakeTheirSeries_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("type");
    QTest::newRow("line") << 0 << int(QAbstractSeries::SeriesTypeLine);
    QTest::newRow("bar") << 1 << int(QAbstractSeries::SeriesTypeBar);
    QTest::newRow("area") << 2 << int(QAbstractSeries::SeriesTypeArea);
    QTest::newRow("point") << 3 << int(QAbstractSeries::SeriesTypeScatter);
    // The fast line style still makes a line series.
    QTest::newRow("fast line") << 4 << int(QAbstractSeries::SeriesTypeLine);
}

void GraphFrmTest::stylesMakeTheirSeries()
{
    QFETCH(int, style);
    QFETCH(int, type);
    Graph g(many(8));
    g.form->cboStyle->setCurrentIndex(style);
    QCOMPARE(int(g.form->Series()->type()), type);
    QCOMPARE(g.form->Chart()->series().size(), 1);
    // Coloring each point keeps a single series in the chart.
    g.form->cbColorEach->setChecked(true);
    QCOMPARE(g.form->Chart()->series().size(), 1);
}

void GraphFrmTest::valueMarksFollowTheCheckBoxes()
{
    Graph g({100, -50, 30});
    // With value marks off there are no mark texts.
    QCOMPARE(g.form->MarkTexts(), QStringList{});
    g.form->cbShowValues->setChecked(true);
    QVERIFY(!g.form->cbDates->isHidden());
    QCOMPARE(g.form->MarkTexts(), (QStringList{"100", "-50", "30"}));
    g.form->cbDates->setChecked(true);
    // With dates on, each mark is the row's grp_txt, a colon, then the value.
    QCOMPARE(g.form->MarkTexts(), (QStringList{"1/1/26: 100", "1/2/26: -50", "1/3/26: 30"}));
    g.form->cbShowValues->setChecked(false);
    QVERIFY(g.form->cbDates->isHidden());
    QCOMPARE(g.form->MarkTexts(), QStringList{});
}

void GraphFrmTest::choicesAreKeptInTheSettings()
{
    Graph g(many(12));
    g.form->cboStyle->setCurrentIndex(1);
    g.form->cboCriteria->setCurrentIndex(1);
    g.form->cboNumPerPage->setCurrentIndex(0);
    g.form->cb3D->setChecked(false);
    g.form->cbShowValues->setChecked(true);
    g.form->cbDates->setChecked(true);
    g.form->cbColorEach->setChecked(true);
    g.form->cbScaleDates->setChecked(true);
    // The queued color answers the color prompt that LbSpeedButton3 opens.
    g.prompter.colors.enqueue(QColor(0x00, 0x80, 0xFF));
    g.click("LbSpeedButton3");
    QCOMPARE(g.form->SeriesColor(), QColor(0x00, 0x80, 0xFF));
    // Closing writes the choices into the GRAPH settings.
    g.click("lpsBtnClose");
    // COLOR keeps red in the low byte and blue in the high byte: red 00, green 80, blue FF give
    // 0xFF8000.
    QCOMPARE(g.settings->readInt(QStringLiteral("GRAPH"), QStringLiteral("COLOR"), -1), 0xFF8000);

    // A new form over the same settings must restore every choice made above.
    g.open();
    QCOMPARE(g.form->cboStyle->currentIndex(), 1);
    QCOMPARE(g.form->cboCriteria->currentIndex(), 1);
    QCOMPARE(g.form->cboNumPerPage->currentIndex(), 0);
    QCOMPARE(g.form->PointsPerPage(), 10);
    QVERIFY(!g.form->cb3D->isChecked());
    QVERIFY(g.form->cbShowValues->isChecked() && g.form->cbDates->isChecked());
    QVERIFY(g.form->cbColorEach->isChecked() && g.form->cbScaleDates->isChecked());
    QCOMPARE(g.form->SeriesColor(), QColor(0x00, 0x80, 0xFF));
}

// A full application object is needed because the test shows widgets.
QTEST_MAIN(GraphFrmTest)
#include "GraphFrmTest.moc"
