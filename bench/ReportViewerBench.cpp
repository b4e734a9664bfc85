// Times the report viewer on a report of N rows (default 1,000,000, about the
// individual-trades income statement of a million trades): making the band renderer,
// opening the viewer on the first page and painting it, and jumping to the last page.
// The viewer lays out only the page it shows, so none of these should grow with N.

#include "common/Prompter.h"
#include "common/ui/LbSpeedButton.h"
#include "data/AppSettings.h"
#include "reporting/BandRenderer.h"
#include "reporting/ui/ReportFrm.h"

#include <QApplication>
#include <QSpinBox>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

using namespace olv;
using namespace olv::reporting;
using Clock = std::chrono::steady_clock;

namespace {

// Seconds elapsed since start on the steady clock, the same way BenchSupport.h measures it.
double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Never asked anything: the bench presses no button that prompts.
class SilentPrompter : public Prompter
{
public:
    // Any message is answered Cancel and every chooser returns nothing, so a button that prompts
    // ends without acting.
    PromptAnswer message(const QString&, PromptIcon, PromptButtons, const QString&) override
    {
        return PromptAnswer::Cancel;
    }
    std::optional<QString> chooseOpenFile(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const FileDialogOptions&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    bool openUrl(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::stol(argv[1]) : 1000000;

    ReportResult result;
    // The column names are the fields the table section below refers to; the dataset and the
    // layout are tied together only by these strings.
    ReportDataSet& data = result.add(QStringLiteral("cdsIncStmt"));
    ReportColumn& day = data.addColumn(QStringLiteral("grp_txt"), FieldType::String);
    ReportColumn& dollars = data.addColumn(QStringLiteral("dol_PL"), FieldType::Integer);
    ReportColumn& cumulative = data.addColumn(QStringLiteral("cum_PL"), FieldType::Integer);
    // Reserving once avoids repeated regrowth across a million appended rows.
    data.reserve(static_cast<std::size_t>(rows));
    long total = 0;
    for (long i = 0; i < rows; ++i) {
        const std::size_t row = data.appendRow();
        // Labels repeat every 5000 rows, so many rows share the same text.
        day.setText(row, QStringLiteral("Trade %1").arg(i % 5000));
        // Rows where i % 3 is 0 lose 80, the rest gain 120: the first three rows give -80, 40 and
        // 160 as the cumulative value.
        dollars.setInteger(row, i % 3 ? 120 : -80);
        total += i % 3 ? 120 : -80;
        cumulative.setInteger(row, total);
    }
    ReportLayout layout;
    layout.header.title = QStringLiteral("Income Statement");
    layout.header.subtitle = QStringLiteral("Actual Business Organization");
    layout.header.criteria = {{QStringLiteral("Symbol:"), QStringLiteral("ALL")}};
    TableSection table;
    table.columns = {
        {QStringLiteral("grp_txt"), QStringLiteral("Trade Date"), 2, Qt::AlignLeft, {}, NegRule::None, false},
        {QStringLiteral("dol_PL"), QStringLiteral("$ P/L"), 1, Qt::AlignRight, QStringLiteral("$"),
         NegRule::UnderZero, false},
        {QStringLiteral("cum_PL"), QStringLiteral("Cum $P/L"), 1, Qt::AlignRight, QStringLiteral("$"),
         NegRule::UnderZero, false}};
    layout.sections.emplace_back(std::move(table));

    QTemporaryDir dir;
    // A settings file in the temporary directory keeps the viewer away from any settings already
    // on the machine.
    data::AppSettings settings(dir.filePath(QStringLiteral("bench.ini")));
    SilentPrompter prompter;

    auto start = Clock::now();
    // The time covers constructing the renderer, which includes working out the page count.
    const BandRenderer renderer(result, layout, ValueStyle{});
    const double renderTime = since(start);

    start = Clock::now();
    reporting::ui::TfrmReport viewer(settings, prompter);
    viewer.resize(1280, 860);
    // The viewer gets a pointer only; the renderer is declared before the viewer, so it is
    // destroyed after it.
    viewer.SetReport(&renderer);
    viewer.PrepareShow();
    viewer.show();
    // Grabbing the viewport makes it paint, so firstTime includes painting the first page.
    const QImage first = viewer.ppViewer1->viewport()->grab().toImage();
    const double firstTime = since(start);

    start = Clock::now();
    // The page number is set to the last page before the click, and the grab afterwards shows what
    // the viewer then painted.
    viewer.sedtPageNum->setValue(renderer.pageCount());
    viewer.LbSpeedButton5->click();
    const QImage last = viewer.ppViewer1->viewport()->grab().toImage();
    const double lastTime = since(start);

    std::printf("rows %ld, pages %d\n", rows, renderer.pageCount());
    std::printf("renderer (page count): %.3f s\n", renderTime);
    std::printf("viewer open, first page painted: %.3f s\n", firstTime);
    std::printf("jump to last page, painted: %.3f s\n", lastTime);
    // The exit status is 1 if either grab returned an empty image.
    return first.isNull() || last.isNull() ? 1 : 0;
}
