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
void fill(ReportDataSet& data, int n)
{
    // Fills `n` rows. Odd `i` gives `-50*(i+1)` and even `i` gives `100*(i+1)`, so rows 1 to 3
    // hold 100, -100 and 300.
    ReportColumn& day = data.addColumn(QStringLiteral("grp_txt"), FieldType::String);
    ReportColumn& dollars = data.addColumn(QStringLiteral("dol_PL"), FieldType::Integer);
    ReportColumn& factor = data.addColumn(QStringLiteral("profit_factor"), FieldType::Double);
    for (int i = 0; i < n; ++i) {
        const std::size_t row = data.appendRow();
        day.setText(row, QStringLiteral("Row %1").arg(i + 1));
        dollars.setInteger(row, i % 2 ? -50 * (i + 1) : 100 * (i + 1));
        // Row 1 leaves `profit_factor` unset. Rows 2 and 3 get 2/2 = 1.00 and 2/3 ≈ 0.67, which
        // covers the empty, equal-to-one and under-one cases.
        if (i > 0) {
            factor.setReal(row, 2.0 / (i + 1));
        }
    }
}

// A bare dataset for the CSV and JSON writers, which take a single dataset rather than a result.
ReportDataSet rows(int n)
{
    ReportDataSet data(QStringLiteral("cdsTest"));
    fill(data, n);
    return data;
}

// The same rows inside a `ReportResult`, which is what `BandRenderer` consumes.
ReportResult result(int n)
{
    ReportResult r;
    fill(r.add(QStringLiteral("cdsTest")), n);
    return r;
}

// `withSummary` adds both the `dol_PL` total and a notes section. Without it the report ends after
// the last detail row.
ReportLayout layout(bool withSummary = true)
{
    ReportLayout l;
    l.header.title = QStringLiteral("Test Statement");
    l.header.subtitle = QStringLiteral("Actual Business Organization");
    l.header.criteria = {{QStringLiteral("Symbol:"), QStringLiteral("ALL")},
                         {QStringLiteral("Position:"), QStringLiteral("Sell")}};
    TableSection table;
    table.columns = {
        {QStringLiteral("grp_txt"), QStringLiteral("Day"), 2, Qt::AlignLeft, {}, NegRule::None, false},
        {QStringLiteral("dol_PL"), QStringLiteral("$ P/L"), 1, Qt::AlignRight, QStringLiteral("$"),
         NegRule::UnderZero, false},
        {QStringLiteral("profit_factor"), QStringLiteral("Profit\nFactor"), 1, Qt::AlignRight,
         QStringLiteral("0.00"), NegRule::UnderOne, true}};
    if (withSummary) {
        // The `true` in the total marks it like a negative value, shown as `($ 5)!` in the dump.
        table.totals = {{QStringLiteral("dol_PL"), {QStringLiteral("($ 5)"), true}}};
    }
    l.sections.emplace_back(std::move(table));
    if (withSummary) {
        l.sections.emplace_back(NotesSection{{QStringLiteral("* A note.")}});
    }
    l.printedOn = QStringLiteral("Printed today");
    return l;
}

ValueStyle style()
{
    ValueStyle s;
    // A fixed US English locale keeps the formatted numbers in expected strings independent of the
    // machine's settings.
    s.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return s;
}

// Counts the bands of one kind on a laid-out page.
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
    void aPageMayLeaveOutItsHeader();
    void masterDetailSecondTableAndForm();
    void groupBandsStayWithTheirRowsAndHeadingsRepeat();
    void headingsGrowWithTheirLongestCaption();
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
    // Five cases: an empty report still yields one page; three exact pages plus a summary need a
    // fourth, but not without the summary; one extra row also spills onto a fourth.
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

    const ReportResult empty = result(0);
    // Rows per page is taken from an empty report with the same layout, so `n` lands exactly on
    // page boundaries.
    const int perPage = BandRenderer(empty, layout(summary), style()).rowsPerPage();
    // Guards that the one extra row in the last case cannot itself need a further page.
    QVERIFY(perPage > 10);
    const int n = pagesOfRows * perPage + extraRows;
    const ReportResult data = result(n);
    const BandRenderer renderer(data, layout(summary), style());
    QCOMPARE(renderer.pageCount(), pages);

    // Every row is laid out exactly once, in order, and every page says where it is.
    int seen = 0;
    for (int i = 0; i < renderer.pageCount(); ++i) {
        const LaidOutPage page = renderer.page(i);
        QCOMPARE(page.bands.back().kind, BandKind::PageFooter);
        // A footer's last text is the page position, for example `Page 2 of 4`.
        QCOMPARE(page.bands.back().texts.back().text, QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
        for (const PlacedBand& band : page.bands) {
            if (band.kind == BandKind::Detail) {
                QCOMPARE(band.texts.front().text, QStringLiteral("Row %1").arg(++seen));
            }
        }
        // The summary appears on the last page only, and only when the layout has one.
        QCOMPARE(bandCount(page, BandKind::Summary), summary && i == pages - 1 ? 1 : 0);
    }
    QCOMPARE(seen, n);
    // Asking for the page one past the last throws `std::out_of_range`.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, renderer.page(pages));
}

void BandRendererTest::dumpOfASmallReport()
{
    const ReportResult data = result(3);
    const BandRenderer renderer(data, layout(), style());
    // Traces the fill values: row 1 has no factor, so it shows N/A; row 2's -100 is bracketed and
    // flagged; row 3's 2/3 is rounded to 0.67 and flagged under one. The two-line caption is
    // dumped joined by a space.
    QCOMPARE(
        BandRenderer::dump(renderer.page(0)),
        QStringLiteral(
            "Page 1 of 1\n"
            "[PageHeader] Test Statement | Actual Business Organization | Symbol: | ALL | Position: | Sell\n"
            "[ColumnHeader] Day | $ P/L | Profit Factor\n"
            "[Detail] Row 1 | $ 100 | N/A\n"
            "[Detail] Row 2 | ($ 100)! | 1.00\n"
            "[Detail] Row 3 | $ 300 | 0.67!\n"
            "[Summary] Totals * | ($ 5)!\n"
            "[Notes] * A note.\n"
            "[PageFooter] Printed today | Test Statement | Page 1 of 1\n"));
}

void BandRendererTest::aPageMayLeaveOutItsHeader()
{
    // Three pages, the second without its header: the rows stay where they were.
    const int perPage = BandRenderer(result(0), layout(false), style()).rowsPerPage();
    const ReportResult data = result(3 * perPage);
    ReportLayout hiding = layout(false);
    // `showPageHeader` receives the 1-based page number and the page count. It hides the header
    // only for page 2 of 3, which is index 1 below.
    hiding.showPageHeader = [](int number, int count) { return !(number == 2 && count == 3); };
    const BandRenderer plain(data, layout(false), style());
    const BandRenderer renderer(data, std::move(hiding), style());
    QCOMPARE(renderer.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const LaidOutPage page = renderer.page(i);
        QCOMPARE(bandCount(page, BandKind::PageHeader), i == 1 ? 0 : 1);
        // Each page holds the same detail rows as the plain renderer, so hiding a header does not
        // shift rows between pages.
        QCOMPARE(bandCount(page, BandKind::Detail), bandCount(plain.page(i), BandKind::Detail));
    }
}

void BandRendererTest::masterDetailSecondTableAndForm()
{
    // Trade types with their symbols (one type without any), profit centers in a table
    // of their own, and a form over the last trade-type row.
    ReportResult r;
    ReportDataSet& types = r.add(QStringLiteral("cdsTypes"));
    ReportColumn& code = types.addColumn(QStringLiteral("type_code"), FieldType::String);
    ReportColumn& description = types.addColumn(QStringLiteral("description"), FieldType::String);
    ReportColumn& symbol = types.addColumn(QStringLiteral("symbol_code"), FieldType::String);
    const std::vector<std::tuple<const char*, const char*, const char*>> typeRows = {
        {"FUT", "Futures", "ES"}, {"FUT", "Futures", "NQ"}, {"OPT", "Options", nullptr}};
    for (const auto& [c, d, s] : typeRows) {
        const std::size_t row = types.appendRow();
        code.setText(row, QString::fromLatin1(c));
        description.setText(row, QString::fromLatin1(d));
        if (s) {
            symbol.setText(row, QString::fromLatin1(s));
        }
    }
    ReportDataSet& centers = r.add(QStringLiteral("cdsPC"));
    ReportColumn& name = centers.addColumn(QStringLiteral("name"), FieldType::String);
    for (const char* n : {"Scalp", "Swing"}) {
        name.setText(centers.appendRow(), QString::fromLatin1(n));
    }

    ReportLayout l;
    l.header.title = QStringLiteral("Listing");
    TableSection t;
    t.dataset = QStringLiteral("cdsTypes");
    t.caption = QStringLiteral("Trade Types");
    t.columns = {{QStringLiteral("symbol_code"), QStringLiteral("Symbol"), 1, Qt::AlignLeft}};
    // Rows are grouped on `type_code`, and each group band shows the code and the description.
    t.groupField = QStringLiteral("type_code");
    t.groupColumns = {{QStringLiteral("type_code"), {}, 1, Qt::AlignLeft},
                      {QStringLiteral("description"), {}, 3, Qt::AlignLeft}};
    // With `detailField` on `symbol_code`, a row whose symbol is empty prints no detail band.
    // `OPT` gets only its group header.
    t.detailField = QStringLiteral("symbol_code");
    l.sections.emplace_back(t);
    TableSection pc;
    pc.dataset = QStringLiteral("cdsPC");
    pc.caption = QStringLiteral("Profit Centers");
    pc.columns = {{QStringLiteral("name"), QStringLiteral("Name"), 1, Qt::AlignLeft}};
    l.sections.emplace_back(pc);
    FormSection f;
    f.dataset = QStringLiteral("cdsTypes");
    // The first item is fixed text. The second is bound to `type_code` and shows the last row's
    // value, `OPT`.
    f.groups = {{QStringLiteral("Counts"),
                 {FormItem::ofText(QStringLiteral("Symbols"), {QStringLiteral("2"), false}),
                  FormItem(QStringLiteral("Last type"), QStringLiteral("type_code"))}}};
    l.sections.emplace_back(f);

    const BandRenderer renderer(r, l, style());
    QCOMPARE(renderer.pageCount(), 1);
    // The second table gets its own caption and heading on the same page. The footer's first text
    // is empty because `printedOn` was never set.
    QCOMPARE(BandRenderer::dump(renderer.page(0)),
             QStringLiteral("Page 1 of 1\n"
                            "[PageHeader] Listing\n"
                            "[Caption] Trade Types\n"
                            "[ColumnHeader] Symbol\n"
                            "[GroupHeader] FUT | Futures\n"
                            "[Detail] ES\n"
                            "[Detail] NQ\n"
                            "[GroupHeader] OPT | Options\n"
                            "[Caption] Profit Centers\n"
                            "[ColumnHeader] Name\n"
                            "[Detail] Scalp\n"
                            "[Detail] Swing\n"
                            "[Form] Counts | Symbols | 2 | Last type | OPT\n"
                            "[PageFooter]  | Listing | Page 1 of 1\n"));

    // A layout naming a field the dataset lacks is a programming error, said at once.
    TableSection wrong;
    wrong.dataset = QStringLiteral("cdsPC");
    wrong.columns = {{QStringLiteral("nope"), QStringLiteral("Nope")}};
    l.sections.emplace_back(wrong);
    QVERIFY_THROWS_EXCEPTION(ReportDataError, BandRenderer(r, l, style()));
}

void BandRendererTest::groupBandsStayWithTheirRowsAndHeadingsRepeat()
{
    // 120 groups of three rows on portrait pages: a group band never ends a page, each
    // page that continues the table starts with its headings, and every row prints once.
    ReportResult r;
    ReportDataSet& data = r.add(QStringLiteral("cdsGroups"));
    ReportColumn& group = data.addColumn(QStringLiteral("grp"), FieldType::Integer);
    ReportColumn& label = data.addColumn(QStringLiteral("label"), FieldType::String);
    for (int i = 0; i < 360; ++i) {
        const std::size_t row = data.appendRow();
        // `i / 3` puts three consecutive rows in each group: 0 to 2 in group 0, 3 to 5 in group 1,
        // and so on.
        group.setInteger(row, i / 3);
        label.setText(row, QString::number(i));
    }
    ReportLayout l;
    l.header.title = QStringLiteral("Groups");
    l.page.orientation = QPageLayout::Portrait;
    TableSection t;
    t.columns = {{QStringLiteral("label"), QStringLiteral("Label"), 1, Qt::AlignLeft}};
    t.groupField = QStringLiteral("grp");
    t.groupColumns = {{QStringLiteral("grp"), {}, 1, Qt::AlignLeft, QStringLiteral("#0")}};
    l.sections.emplace_back(t);
    const BandRenderer renderer(r, l, style());
    QVERIFY(renderer.pageCount() > 3);
    // Portrait letter paper is 612 by 792 points.
    QCOMPARE(renderer.page(0).paper, QSizeF(612, 792));
    int seen = 0;
    for (int p = 0; p < renderer.pageCount(); ++p) {
        const LaidOutPage page = renderer.page(p);
        // The band right after the page header is the column heading on every page, including
        // continuation pages.
        QCOMPARE(page.bands[1].kind, BandKind::ColumnHeader);
        // The band before the footer is never a group header, so a group band is always followed
        // by a row on the same page.
        QVERIFY(page.bands[page.bands.size() - 2].kind != BandKind::GroupHeader);
        for (const PlacedBand& band : page.bands) {
            if (band.kind == BandKind::Detail) {
                QCOMPARE(band.texts.front().text, QString::number(seen++));
            }
        }
    }
    QCOMPARE(seen, 360);
}

void BandRendererTest::headingsGrowWithTheirLongestCaption()
{
    // A caption of three lines gets a heading band tall enough for three, and the first
    // row starts under it.
    const ReportResult data = result(2);
    std::vector<double> heights;
    for (const QString& caption : {QStringLiteral("Profit"), QStringLiteral("Profit\nFactor"),
                                   QStringLiteral("Total\nProfit\nFactor")}) {
        ReportLayout l = layout();
        // Only the caption of the last column changes between the three layouts.
        std::get<TableSection>(l.sections.front()).columns.back().caption = caption;
        const LaidOutPage page = BandRenderer(data, l, style()).page(0);
        const auto band = [&](BandKind kind) {
            return *std::find_if(page.bands.begin(), page.bands.end(),
                                 [&](const PlacedBand& b) { return b.kind == kind; });
        };
        const PlacedBand heading = band(BandKind::ColumnHeader);
        // The first detail row starts exactly where the heading band ends.
        QCOMPARE(band(BandKind::Detail).rect.top(), heading.rect.bottom());
        QCOMPARE(heading.texts.back().rect.height(), heading.rect.height());
        heights.push_back(heading.rect.height());
    }
    QVERIFY(heights[0] < heights[1]);
    // For a two-line heading `h1 = 2*line + 4`, so a third line adds `(h1 - 4) / 2`. For example,
    // with 12-point lines `h1` is 28 and `h2` is 40.
    QCOMPARE(heights[2] - heights[1], (heights[1] - 4) / 2); // one more small line
}

void BandRendererTest::pdfHasOnePagePerReportPage()
{
    QTemporaryDir dir;
    // 130 rows are enough to need more than two pages.
    const ReportResult data = result(130);
    const BandRenderer renderer(data, layout(), style());
    QVERIFY(renderer.pageCount() > 2);
    const QString path = dir.filePath("report.pdf");
    exportPdf(renderer, path);

    // Runs the external `pdfinfo` tool, which must be installed, and reads its `Pages:` line.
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
    const ReportResult data = result(5);
    const BandRenderer renderer(data, layout(), style());
    const QString path = dir.filePath("report.xlsx");
    exportXlsx(renderer, path);

    QProcess unzip;
    // `unzip -t` checks every entry and lists the entry names, so both the archive's integrity and
    // the worksheet parts can be checked from its output.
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
    const ReportResult data = result(130);
    const BandRenderer renderer(data, layout(), style());
    // One page: the file as named; several: numbered beside it.
    QCOMPARE(exportImages(renderer, dir.filePath("one.png"), "PNG", {1, 1}),
             QStringList{dir.filePath("one.png")});
    // `{0, 1}` yields two pages, so the files get `-1` and `-2` beside the stem, counted from one.
    const QStringList several = exportImages(renderer, dir.filePath("p.png"), "PNG", {0, 1}, 72);
    QCOMPARE(several, QStringList({dir.filePath("p-1.png"), dir.filePath("p-2.png")}));
    QImage page(several.first());
    // At 72 dots per inch a page is as many pixels as points. This page is landscape letter, 792
    // by 612.
    QCOMPARE(page.size(), QSize(792, 612));
    // A page range beyond the report throws `ExportError`.
    QVERIFY_THROWS_EXCEPTION(ExportError, exportImages(renderer, dir.filePath("x.png"), "PNG", {99, 99}));

    // A long export reports each page and stops when cancelled.
    QStringList statuses;
    // The callback records each status and returns `false` once `position` reaches 2, which
    // cancels the export. Pages up to `c-2.png` are written, but `c-3.png` is not.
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
    // CSV writes raw values with a header of field names. An unset value is empty, -100 is
    // unformatted, and 1.0 is written as 1.
    QCOMPARE(csv.data(), QByteArray("grp_txt,dol_PL,profit_factor\nRow 1,100,\nRow 2,-100,1\n"));

    QBuffer json;
    json.open(QIODevice::WriteOnly);
    exportJson(rows(2), json);
    // JSON lists the fields with their types, then the rows. The unset factor is `null` and 1.0 is
    // written as 1.
    QCOMPARE(json.data(),
             QByteArray("{\"name\": \"cdsTest\", \"fields\": [{\"name\": \"grp_txt\", \"type\": \"string\"}, "
                        "{\"name\": \"dol_PL\", \"type\": \"integer\"}, {\"name\": \"profit_factor\", "
                        "\"type\": \"double\"}],\n"
                        "\"rows\": [\n{\"grp_txt\": \"Row 1\", \"dol_PL\": 100, \"profit_factor\": null},\n"
                        "{\"grp_txt\": \"Row 2\", \"dol_PL\": -100, \"profit_factor\": 1}\n]}\n"));
}

QTEST_MAIN(BandRendererTest)
#include "BandRendererTest.moc"
