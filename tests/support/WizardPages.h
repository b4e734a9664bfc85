#pragma once

// Opens a report's wizard on the desktop, headless, in the Actual business organization
// of a small journal, and describes what the user sees: the wizard's caption, the label
// of the business organization, each page as "title | Page n of m | grouping offered or
// not", and the graph list. The wizard is walked with Next and then cancelled.

#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "reporting/ui/ReportGroupByPg.h"
#include "reporting/ui/ReportObj.h"
#include "reporting/ui/ReprtSearchByPg.h"
#include "support/ScriptedPrompter.h"
#include "support/TestJournal.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace olv::test {

inline QStringList describeWizard(const reporting::ReportDefinition& definition)
{
    using namespace reporting::ui;
    TestJournal journal;
    const data::AppPaths paths = data::AppPaths::forDatabase(journal.path());
    QFile file(paths.settings);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("[DATABASE]\nPASSWORD=" + testKey + "\n");
    }
    file.close();
    data::AppSettings settings(paths.settings);
    data::TdmMain dm(settings, paths.database);
    dm.OpenDatabase();
    dm.SetWorkArea(data::WorkArea::Actual);
    ScriptedPrompter prompter;

    auto report = TReportObj::Create(definition, dm, prompter);
    QStringList seen;
    report->SetDialogRunner([&](QDialog& dialog) {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (auto* wizard = qobject_cast<TfrmReportWiz*>(&dialog)) {
            for (std::size_t i = 0; i < report->Pages.size(); ++i) {
                const auto* group = wizard->findChild<QGroupBox*>(QStringLiteral("rgGroup"));
                seen << wizard->findChild<QLabel*>(QStringLiteral("pnlPageTitle"))->text() + " | " +
                            wizard->findChild<QLabel*>(QStringLiteral("lblPageNum"))->text() +
                            (group ? (group->isVisible() ? " | grouping" : " | no grouping") : "");
                if (i + 1 < report->Pages.size()) {
                    QTest::mouseClick(wizard->findChild<QAbstractButton*>(QStringLiteral("lpsBtnNext")),
                                      Qt::LeftButton);
                }
            }
            QTest::mouseClick(wizard->findChild<QAbstractButton*>(QStringLiteral("lpsBtnCancel")),
                              Qt::LeftButton);
        }
        dialog.hide();
        return dialog.result();
    });
    QStringList out{report->Wizard->windowTitle(), report->SearchPage()->lblBusOrg->text()};
    report->Run();
    out << seen << report->GraphCaptions.join(QStringLiteral("; "));
    return out;
}

} // namespace olv::test
