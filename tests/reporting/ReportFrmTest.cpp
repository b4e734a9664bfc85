// The report viewer: paging, the zoom rules, the mouse wheel, the REPORT settings and
// export. The viewer is shown, never exec()'d.

#include "reporting/ui/ReportFrm.h"

#include "common/ui/LbSpeedButton.h"
#include "data/AppSettings.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace olv;
using namespace olv::reporting;
using namespace olv::reporting::ui;
using olv::test::ScriptedPrompter;

namespace {

// Every row's grp_txt is "Row n", counting from 1, and dol_PL alternates 100, -50, 100, …
ReportResult rows(int n)
{
    ReportResult result;
    ReportDataSet& data = result.add(QStringLiteral("cdsTest"));
    ReportColumn& day = data.addColumn(QStringLiteral("grp_txt"), FieldType::String);
    ReportColumn& dollars = data.addColumn(QStringLiteral("dol_PL"), FieldType::Integer);
    // Reserves room for all n rows first; hugeReportOpensOnItsFirstPage asks for a million.
    data.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t row = data.appendRow();
        day.setText(row, QStringLiteral("Row %1").arg(i + 1));
        dollars.setInteger(row, i % 2 ? -50 : 100);
    }
    return result;
}

// A header title and one table with two columns, grp_txt then dol_PL.
ReportLayout layout()
{
    ReportLayout l;
    l.header.title = QStringLiteral("Test Statement");
    TableSection table;
    table.columns = {
        {QStringLiteral("grp_txt"), QStringLiteral("Day"), 2, Qt::AlignLeft, {}, NegRule::None, false},
        {QStringLiteral("dol_PL"), QStringLiteral("$ P/L"), 1, Qt::AlignRight, QStringLiteral("$"),
         NegRule::UnderZero, false}};
    l.sections.emplace_back(std::move(table));
    return l;
}

// A viewer over n rows with its own settings file.
struct Viewer
{
    // Declared first, so the temporary directory exists before the settings file inside it is
    // written.
    QTemporaryDir dir;
    std::optional<data::AppSettings> settings;
    ScriptedPrompter prompter;
    ReportResult data;
    // Declared after data because its initializer reads data, and members are built in declaration
    // order.
    BandRenderer renderer;
    std::unique_ptr<TfrmReport> form;

    // An empty ini gives an empty REPORT section, so the viewer starts from its defaults.
    explicit Viewer(int n, const QByteArray& ini = {}) : data(rows(n)), renderer(data, layout(), ValueStyle{})
    {
        QFile file(dir.filePath(QStringLiteral("olvestra.ini")));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(ini);
        }
        file.close();
        settings.emplace(file.fileName());
        open();
    }
    void open()
    {
        // The report is set and PrepareShow() is called before show(); open() can be called again,
        // as settingsDefaultAndSurviveClosing does for a later report.
        form = std::make_unique<TfrmReport>(*settings, prompter);
        form->resize(1000, 700);
        form->SetReport(&renderer);
        form->PrepareShow();
        form->setWindowState(Qt::WindowNoState); // a fixed size keeps the scroll ranges known
        form->show();
    }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    olv::ui::TLbSpeedButton* button(const char* name)
    {
        return form->findChild<olv::ui::TLbSpeedButton*>(QString::fromLatin1(name));
    }
    // The page label, the two button states as 1 or 0, then the page box's value and maximum.
    QString state() const
    {
        return QStringLiteral("%1|prev=%2 next=%3|box=%4 of %5")
            .arg(form->pnlPageDesc->text())
            .arg(form->lbsBtnPrevious->isEnabled())
            .arg(form->lbsBtnNext->isEnabled())
            .arg(form->sedtPageNum->value())
            .arg(form->sedtPageNum->maximum());
    }
    // Types the zoom text, then LbSpeedButton1 applies it.
    void customZoom(const QString& text)
    {
        form->edtZoom->setText(text);
        click("LbSpeedButton1");
    }
};

} // namespace

class ReportFrmTest : public QObject
{
    Q_OBJECT

private slots:
    void pagingButtonsFollowThePage();
    void onePageReportHasNowhereToGo();
    void customZoomIsLimitedAndMatchesEntries_data();
    void customZoomIsLimitedAndMatchesEntries();
    void zoomEntriesSetTheZoom();
    void wheelNotchScrollsTwentyFourUnits();
    void settingsDefaultAndSurviveClosing();
    void reRunAcceptsAndCloseRejects();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void hugeReportOpensOnItsFirstPage();
};

void ReportFrmTest::pagingButtonsFollowThePage()
{
    Viewer v(200);
    const int count = v.renderer.pageCount();
    // 200 rows must fill more than three pages, so first, middle and last pages can all be
    // checked.
    QVERIFY(count > 3);
    const QString last = QString::number(count);
    QCOMPARE(v.state(), QStringLiteral("Page 1 of %1|prev=0 next=1|box=1 of %1").arg(last));
    v.click("lbsBtnNext");
    QCOMPARE(v.state(), QStringLiteral("Page 2 of %1|prev=1 next=1|box=2 of %1").arg(last));
    v.form->sedtPageNum->setValue(count);
    // LbSpeedButton5 goes to the page in the box; on the last page Next is disabled.
    v.click("LbSpeedButton5");
    QCOMPARE(v.state(), QStringLiteral("Page %1 of %1|prev=1 next=0|box=%1 of %1").arg(last));
    v.click("lbsBtnNext"); // nothing past the end
    QCOMPARE(v.form->ppViewer1->AbsolutePageNo(), count);
    v.click("lbsBtnPrevious");
    QCOMPARE(v.form->ppViewer1->AbsolutePageNo(), count - 1);
    // Enter in the page box goes there too, and goes no further than the box.
    v.form->sedtPageNum->setValue(2);
    // Return in the page box goes to that page too, and the test checks the dialog has not closed.
    QTest::keyClick(v.form->sedtPageNum, Qt::Key_Return);
    QCOMPARE(v.form->ppViewer1->AbsolutePageNo(), 2);
    QVERIFY(v.form->isVisible());
}

void ReportFrmTest::onePageReportHasNowhereToGo()
{
    Viewer v(3);
    QCOMPARE(v.state(), QStringLiteral("Page 1 of 1|prev=0 next=0|box=1 of 1"));
}

void ReportFrmTest::customZoomIsLimitedAndMatchesEntries_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("entry");
    // Typed zooms are limited to 25–250; 10 becomes 25, which has its own entry, while 250 has
    // none and shows Custom Zoom.
    QTest::newRow("below 25 gives 25") << "10" << 25 << "25%";
    QTest::newRow("above 250 gives 250") << "400" << 250 << "Custom Zoom";
    // Spaces and the percent sign are dropped, so " 75% " reads as 75 and picks the 75% entry.
    QTest::newRow("percent sign dropped") << " 75% " << 75 << "75%";
    QTest::newRow("plain number") << "75" << 75 << "75%";
    QTest::newRow("no entry for it") << "130" << 130 << "Custom Zoom";
}

void ReportFrmTest::customZoomIsLimitedAndMatchesEntries()
{
    QFETCH(QString, typed);
    QFETCH(int, zoom);
    QFETCH(QString, entry);
    Viewer v(50);
    v.customZoom(typed);
    QCOMPARE(v.form->ppViewer1->CalculatedZoom(), zoom);
    QCOMPARE(v.form->ppViewer1->Zoom(), TReportPageView::ZoomMode::Percent);
    QCOMPARE(v.form->cboZoom->currentText(), entry);
    QCOMPARE(v.form->edtZoom->text(), QString::number(zoom));
    // A text that is no number beeps and leaves the zoom as it was.
    v.customZoom(QStringLiteral("big"));
    QCOMPARE(v.prompter.prompts.size(), 1);
    QCOMPARE(v.prompter.prompts.first().kind, QStringLiteral("beep"));
    QCOMPARE(v.form->ppViewer1->CalculatedZoom(), zoom);
    QCOMPARE(v.form->edtZoom->text(), QString::number(zoom));
}

void ReportFrmTest::zoomEntriesSetTheZoom()
{
    Viewer v(50);
    // Ten zoom entries; with no settings the viewer starts at page width.
    QCOMPARE(v.form->cboZoom->count(), 10);
    QCOMPARE(v.form->ppViewer1->Zoom(), TReportPageView::ZoomMode::PageWidth);
    auto pick = [&v](const QString& text) {
        v.form->cboZoom->setCurrentIndex(v.form->cboZoom->findText(text));
        // After each index change the change handler is called explicitly.
        v.form->cboZoomChange();
    };
    pick(QStringLiteral("150%"));
    QCOMPARE(v.form->ppViewer1->CalculatedZoom(), 150);
    QCOMPARE(v.form->edtZoom->text(), QStringLiteral("150"));
    pick(QStringLiteral("Whole Page"));
    QCOMPARE(v.form->ppViewer1->Zoom(), TReportPageView::ZoomMode::WholePage);
    // Whole Page has no percent to show, so the zoom edit is emptied.
    QCOMPARE(v.form->edtZoom->text(), QString());
    // The whole page fits the view: no vertical scrolling left.
    QCOMPARE(v.form->ppViewer1->verticalScrollBar()->maximum(), 0);
    pick(QStringLiteral("Custom Zoom"));
    // Choosing Custom Zoom puts the zoom now in effect into the edit.
    QCOMPARE(v.form->edtZoom->text(), QString::number(v.form->ppViewer1->CalculatedZoom()));
}

void ReportFrmTest::wheelNotchScrollsTwentyFourUnits()
{
    Viewer v(50);
    // At 200% the page is taller than the view, which gives the scroll bar a range to move in.
    v.customZoom(QStringLiteral("200"));
    QScrollBar* bar = v.form->ppViewer1->verticalScrollBar();
    QVERIFY(bar->maximum() > 100);
    auto turn = [&v](int delta) {
        // Only angleDelta's y changes; -120 is one notch down.
        QWheelEvent event(QPointF(0, 0), QPointF(0, 0), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(v.form->WheelEdit1, &event);
    };
    // One notch down moves 24, two notches move 48 more to 72, and one notch up moves back to 48.
    turn(-120);
    QCOMPARE(bar->value(), 24);
    turn(-240);
    QCOMPARE(bar->value(), 72);
    turn(120);
    QCOMPARE(bar->value(), 48);
}

void ReportFrmTest::settingsDefaultAndSurviveClosing()
{
    Viewer v(50);
    QCOMPARE(v.form->cboZoom->currentIndex(), 0);
    // The default page color with no settings.
    QCOMPARE(v.form->ppViewer1->PageColor(), QColor(0xFF, 0xFF, 0xEA));
    v.prompter.colors.enqueue(QColor(0x10, 0x20, 0x30));
    v.click("LbSpeedButton3");
    v.customZoom(QStringLiteral("130"));
    // Re-run closes the viewer and writes the REPORT settings.
    v.click("lpsBtnReRun");
    // ZOOM keeps index 9 for the custom entry, and CZOOM keeps the typed text.
    QCOMPARE(v.settings->readInt(QStringLiteral("REPORT"), QStringLiteral("ZOOM"), -1), 9);
    QCOMPARE(v.settings->readString(QStringLiteral("REPORT"), QStringLiteral("CZOOM"), {}),
             QStringLiteral("130"));
    // PAGECOLOR keeps red in the low byte: red 10, green 20, blue 30 give 0x302010.
    QCOMPARE(v.settings->readInt(QStringLiteral("REPORT"), QStringLiteral("PAGECOLOR"), -1), 0x302010);

    v.open(); // a later report
    // The later report reopens on the custom entry with 130% in effect and the chosen page color.
    QCOMPARE(v.form->cboZoom->currentIndex(), TfrmReport::customZoomIndex);
    QCOMPARE(v.form->edtZoom->text(), QStringLiteral("130"));
    QCOMPARE(v.form->ppViewer1->CalculatedZoom(), 130);
    QCOMPARE(v.form->ppViewer1->PageColor(), QColor(0x10, 0x20, 0x30));
}

void ReportFrmTest::reRunAcceptsAndCloseRejects()
{
    Viewer v(5);
    v.click("lpsBtnReRun");
    // Re-run accepts the dialog and hides it; Close rejects it.
    QCOMPARE(v.form->result(), int(QDialog::Accepted));
    QVERIFY(!v.form->isVisible());
    v.form->show();
    v.click("lpsBtnClose");
    QCOMPARE(v.form->result(), int(QDialog::Rejected));
}

void ReportFrmTest::exportWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("pdf") << "out.pdf"
                         << "out.pdf" << QByteArray("%PDF");
    QTest::newRow("csv") << "out.csv"
                         << "out.csv" << QByteArray("grp_txt,dol_PL");
    QTest::newRow("xlsx is a zip") << "out.xlsx"
                                   << "out.xlsx" << QByteArray("PK");
    // A name with no known suffix gets ".pdf" added and is written as PDF.
    QTest::newRow("no known suffix gets pdf") << "out"
                                              << "out.pdf" << QByteArray("%PDF");
}

void ReportFrmTest::exportWritesTheChosenFormat()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    Viewer v(60);
    // The queued path answers the save prompt that lpsExport opens.
    v.prompter.files.enqueue(v.dir.filePath(name));
    v.click("lpsExport");
    QCOMPARE(v.prompter.prompts.first().kind, QStringLiteral("save"));
    QFile file(v.dir.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
    // Each format is recognized by its first bytes; the CSV starts with the field names.
    QVERIFY(file.read(start.size()) == start);
    // A successful export shows no message.
    QCOMPARE(v.prompter.messages(), QStringList{});
}

void ReportFrmTest::hugeReportOpensOnItsFirstPage()
{
    // About 28,000 pages: only the page shown is laid out, so opening and painting it
    // does not depend on the page count.
    Viewer v(1'000'000);
    // A million rows must make more than 20,000 pages.
    QVERIFY(v.renderer.pageCount() > 20'000);
    QCOMPARE(v.form->pnlPageDesc->text(), QStringLiteral("Page 1 of %1").arg(v.renderer.pageCount()));
    // Grabbing the viewport paints the first page.
    const QImage shot = v.form->ppViewer1->viewport()->grab().toImage();
    QVERIFY(!shot.isNull());
    // Going to the last page must also work, leaving Next disabled.
    v.form->sedtPageNum->setValue(v.renderer.pageCount());
    v.click("LbSpeedButton5");
    QVERIFY(!v.form->lbsBtnNext->isEnabled());
}

QTEST_MAIN(ReportFrmTest)
#include "ReportFrmTest.moc"
