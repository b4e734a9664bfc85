// The band renderer: page count and footers, what a laid-out page holds, and the
// files the exporters write.

#include "reporting/BandRenderer.h"

#include "reporting/ReportExport.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace olv::reporting;

namespace {

// n rows of a tiny statement: day text and a dollar result alternating in sign.
ReportDataSet rows(int n)
{
    ReportDataSet data(QStringLiteral("cdsTest"));
    ReportColumn& day = data.addColumn(QStringLiteral("grp_txt"), FieldType::String);
    ReportColumn& dollars = data.addColumn(QStringLiteral("dol_PL"), FieldType::Integer);
    ReportColumn& factor = data.addColumn(QStringLiteral("profit_factor"), FieldType::Double);
    for (int i = 0; i < n; ++i) {
        const std::size_t row = data.appendRow();
        day.setText(row, QStringLiteral("Row %1").arg(i + 1));
        dollars.setInteger(row, i % 2 ? -50 * (i + 1) : 100 * (i + 1));
        if (i > 0) {
            factor.setReal(row, 2.0 / (i + 1));
        }
    }
    return data;
}

ReportLayout layout(bool withSummary = true)
{
    ReportLayout l;
    l.title = QStringLiteral("Test Statement");
    l.subtitle = QStringLiteral("Actual Business Organization");
    l.criteria = {{QStringLiteral("Symbol:"), QStringLiteral("ALL")},
                  {QStringLiteral("Position:"), QStringLiteral("Sell")}};
    l.columns = {
        {QStringLiteral("grp_txt"), QStringLiteral("Day"), 2, Qt::AlignLeft, {}, NegRule::None, false},
        {QStringLiteral("dol_PL"), QStringLiteral("$ P/L"), 1, Qt::AlignRight, QStringLiteral("$"),
         NegRule::UnderZero, false},
        {QStringLiteral("profit_factor"), QStringLiteral("Profit\nFactor"), 1, Qt::AlignRight,
         QStringLiteral("0.00"), NegRule::UnderOne, true}};
    if (withSummary) {
        l.totals = {{QStringLiteral("Totals *"), false}, {QStringLiteral("($ 5)"), true}, {}};
        l.notes = {QStringLiteral("* A note.")};
    }
    l.printedOn = QStringLiteral("Printed today");
    return l;
}

ValueStyle style()
{
    ValueStyle s;
    s.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return s;
}

int bandCount(const LaidOutPage& page, BandKind kind)
{
    return int(std::count_if(page.bands.begin(), page.bands.end(),
                             [&](const PlacedBand& b) { return b.kind == kind; }));
}

} // namespace

class BandRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void pageCountIsExact_data();
    void pageCountIsExact();
    void dumpOfASmallReport();
    void pdfHasOnePagePerReportPage();
    void xlsxIsAValidWorkbook();
    void imagesAndDataWriters();
};

void BandRendererTest::pageCountIsExact_data()
{
    QTest::addColumn<int>("pagesOfRows"); // rows as whole pages (times rows per page) ...
    QTest::addColumn<int>("extraRows");   // ... plus these
    QTest::addColumn<bool>("summary");
    QTest::addColumn<int>("pages");
    QTest::newRow("no rows: one page with the header") << 0 << 0 << true << 1;
    QTest::newRow("one row") << 0 << 1 << true << 1;
    QTest::newRow("full pages and the summary: a page of its own") << 3 << 0 << true << 4;
    QTest::newRow("full pages without summary") << 3 << 0 << false << 3;
    QTest::newRow("a row over full pages") << 3 << 1 << true << 4;
}

void BandRendererTest::pageCountIsExact()
{
    QFETCH(int, pagesOfRows);
    QFETCH(int, extraRows);
    QFETCH(bool, summary);
    QFETCH(int, pages);

    const int perPage = BandRenderer(rows(0), layout(summary), style()).rowsPerPage();
    QVERIFY(perPage > 10);
    const int n = pagesOfRows * perPage + extraRows;
    const ReportDataSet data = rows(n);
    const BandRenderer renderer(data, layout(summary), style());
    QCOMPARE(renderer.pageCount(), pages);

    // Every row is laid out exactly once, in order, and every page says where it is.
    int seen = 0;
    for (int i = 0; i < renderer.pageCount(); ++i) {
        const LaidOutPage page = renderer.page(i);
        QCOMPARE(page.bands.back().kind, BandKind::PageFooter);
        QCOMPARE(page.bands.back().texts.back().text, QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
        for (const PlacedBand& band : page.bands) {
            if (band.kind == BandKind::Detail) {
                QCOMPARE(band.texts.front().text, QStringLiteral("Row %1").arg(++seen));
            }
        }
        QCOMPARE(bandCount(page, BandKind::Summary), summary && i == pages - 1 ? 1 : 0);
    }
    QCOMPARE(seen, n);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, renderer.page(pages));
}

void BandRendererTest::dumpOfASmallReport()
{
    const ReportDataSet data = rows(3);
    const BandRenderer renderer(data, layout(), style());
    QCOMPARE(
        BandRenderer::dump(renderer.page(0)),
        QStringLiteral(
            "Page 1 of 1\n"
            "[PageHeader] Test Statement | Actual Business Organization | Symbol: | ALL | Position: | Sell\n"
            "[ColumnHeader] Day | $ P/L | Profit Factor\n"
            "[Detail] Row 1 | $ 100 | N/A\n"
            "[Detail] Row 2 | ($ 100)! | 1.00\n"
            "[Detail] Row 3 | $ 300 | 0.67!\n"
            "[Summary] Totals * | ($ 5)! | * A note.\n"
            "[PageFooter] Printed today | Test Statement | Page 1 of 1\n"));
}

void BandRendererTest::pdfHasOnePagePerReportPage()
{
    QTemporaryDir dir;
    const ReportDataSet data = rows(130);
    const BandRenderer renderer(data, layout(), style());
    QVERIFY(renderer.pageCount() > 2);
    const QString path = dir.filePath("report.pdf");
    exportPdf(renderer, path);

    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {path});
    QVERIFY(pdfinfo.waitForFinished());
    QCOMPARE(pdfinfo.exitCode(), 0);
    const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QCOMPARE(pages.captured(1).toInt(), renderer.pageCount());
}

void BandRendererTest::xlsxIsAValidWorkbook()
{
    QTemporaryDir dir;
    const ReportDataSet data = rows(5);
    const BandRenderer renderer(data, layout(), style());
    const QString path = dir.filePath("report.xlsx");
    exportXlsx(renderer, path);

    QProcess unzip;
    unzip.start("unzip", {"-t", path});
    QVERIFY(unzip.waitForFinished());
    const QString out = QString::fromUtf8(unzip.readAllStandardOutput());
    QCOMPARE(unzip.exitCode(), 0);
    QVERIFY2(out.contains("No errors detected"), qPrintable(out));
    for (const char* part : {"xl/workbook.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        QVERIFY2(out.contains(part), part);
    }
    // The data sheet has the field names as its header.
    unzip.start("unzip", {"-p", path, "xl/worksheets/sheet2.xml"});
    QVERIFY(unzip.waitForFinished());
    const QString strings = QString::fromUtf8(unzip.readAllStandardOutput());
    QVERIFY(strings.contains("dol_PL") && strings.contains("profit_factor"));
}

void BandRendererTest::imagesAndDataWriters()
{
    QTemporaryDir dir;
    const ReportDataSet data = rows(130);
    const BandRenderer renderer(data, layout(), style());
    // One page: the file as named; several: numbered beside it.
    QCOMPARE(exportImages(renderer, dir.filePath("one.png"), "PNG", {1, 1}),
             QStringList{dir.filePath("one.png")});
    const QStringList several = exportImages(renderer, dir.filePath("p.png"), "PNG", {0, 1}, 72);
    QCOMPARE(several, QStringList({dir.filePath("p-1.png"), dir.filePath("p-2.png")}));
    QImage page(several.first());
    QCOMPARE(page.size(), QSize(792, 612));
    QVERIFY_THROWS_EXCEPTION(ExportError, exportImages(renderer, dir.filePath("x.png"), "PNG", {99, 99}));

    // A long export reports each page and stops when cancelled.
    QStringList statuses;
    ReportProgress progress([&](const ProgressState& state) {
        statuses << state.status;
        return state.position < 2;
    });
    QVERIFY_THROWS_EXCEPTION(EProgressCanceled,
                             exportImages(renderer, dir.filePath("c.png"), "PNG", {}, 36, &progress));
    QVERIFY(QFile::exists(dir.filePath("c-2.png")));
    QVERIFY(!QFile::exists(dir.filePath("c-3.png")));
    QCOMPARE(statuses.first(), QStringLiteral("Building Pages... 0"));
    QVERIFY(statuses.contains(QStringLiteral("Building Pages... 2")));

    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    exportCsv(rows(2), csv);
    QCOMPARE(csv.data(), QByteArray("grp_txt,dol_PL,profit_factor\nRow 1,100,\nRow 2,-100,1\n"));

    QBuffer json;
    json.open(QIODevice::WriteOnly);
    exportJson(rows(2), json);
    QCOMPARE(json.data(),
             QByteArray("{\"name\": \"cdsTest\", \"fields\": [{\"name\": \"grp_txt\", \"type\": \"string\"}, "
                        "{\"name\": \"dol_PL\", \"type\": \"integer\"}, {\"name\": \"profit_factor\", "
                        "\"type\": \"double\"}],\n"
                        "\"rows\": [\n{\"grp_txt\": \"Row 1\", \"dol_PL\": 100, \"profit_factor\": null},\n"
                        "{\"grp_txt\": \"Row 2\", \"dol_PL\": -100, \"profit_factor\": 1}\n]}\n"));
}

QTEST_MAIN(BandRendererTest)
#include "BandRendererTest.moc"
