// Saves pictures of the report viewer showing an income statement by month and of its
// graph window into the folder named by the first argument (default docs). It runs on
// the offscreen platform: the windows are grabbed, never shown on a screen.
//
//   QT_QPA_PLATFORM=offscreen report-screenshots docs

#include "common/ui/LbSpeedButton.h"
#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "reporting/ui/GraphFrm.h"
#include "reporting/ui/ReportObj.h"
#include "reports/ReportIncStmt.h"
#include "support/ScriptedPrompter.h"
#include "support/TestJournal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cstdio>

using namespace olv;
using namespace olv::data;
using namespace olv::reporting::ui;

int main(int argc, char* argv[])
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(folder);

    // A year of trading in two markets: a few trades a week, more wins than losses.
    test::TestJournal journal;
    const RowId index = journal.tradeType(QStringLiteral("Stock Index"));
    const RowId energy = journal.tradeType(QStringLiteral("Energy"));
    const RowId es = journal.symbol(QStringLiteral("ES"), index);
    const RowId cl = journal.symbol(QStringLiteral("CL"), energy);
    const int results[] = {420, -180, 260, 95, -310, 515, -75, 180, 340, -220, 130, 610, -405, 275};
    QDate day(2025, 1, 6);
    for (int i = 0; day.year() == 2025; ++i, day = day.addDays(i % 3 ? 1 : 3)) {
        const int profit = results[i % 14] + (i * 37) % 90 - 45;
        journal.trade(WorkArea::Actual, day.toString(Qt::ISODate) + QStringLiteral(" 10:30:00"),
                      i % 4 ? index : energy, i % 4 ? es : cl, QString::number(profit), 1 + i % 3,
                      i % 5 ? QStringLiteral("Buy") : QStringLiteral("Sell"));
    }
    const AppPaths paths = AppPaths::forDatabase(journal.path());
    {
        QFile file(paths.settings);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("[DATABASE]\nPASSWORD=" + test::testKey +
                       "\n[REPORT]\nZOOM=0\n[GRAPH]\nSTYLE=1\nSHOWVALUES=1\n");
        }
    }
    AppSettings settings(paths.settings);
    TdmMain dm(settings, paths.database);
    dm.OpenDatabase();
    dm.SetWorkArea(olv::data::WorkArea::Actual);
    test::ScriptedPrompter prompter;

    bool saved = true;
    const reporting::ReportDefinition income = reports::incomeStatementReport();
    auto report = TReportObj::Create(income, dm, prompter);
    report->SetDialogRunner([&](QDialog& dialog) {
        auto press = [&dialog](const char* name) {
            dialog.findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
        };
        if (qobject_cast<TfrmReportWiz*>(&dialog)) {
            press("lpsBtnNext");
            press("rgGroup3"); // by month
            press("lpsBtnFinish");
        } else if (auto* viewer = qobject_cast<TfrmReport*>(&dialog)) {
            // A fixed size rather than maximised: the offscreen screen is small.
            viewer->PrepareShow();
            viewer->setWindowState(Qt::WindowNoState);
            viewer->resize(1280, 860);
            viewer->show();
            QApplication::processEvents();
            viewer->cboZoomChange(); // fit the page to the final size
            QApplication::processEvents();
            saved &= viewer->grab().save(QDir(folder).filePath(QStringLiteral("report-viewer.png")));
            press("lpsBtnGraph");
            press("lpsBtnClose");
        } else if (auto* graph = qobject_cast<TfrmGraph*>(&dialog)) {
            graph->setWindowState(Qt::WindowNoState);
            graph->resize(1280, 760);
            graph->show();
            QApplication::processEvents();
            saved &= graph->grab().save(QDir(folder).filePath(QStringLiteral("report-graph.png")));
            press("lpsBtnClose");
        }
        dialog.hide();
        return dialog.result();
    });
    RunReportAction(*report, prompter);
    if (!saved || !prompter.messages().isEmpty()) {
        std::fprintf(stderr, "report-screenshots: %s\n",
                     qPrintable(prompter.messages().join(QLatin1Char('\n'))));
        return 1;
    }
    return 0;
}
