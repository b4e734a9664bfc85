#pragma once

#include "common/ClientDataSet.h"
#include "common/Prompter.h"
#include "common/ui/ChildForm.h"

class QLabel;
class QTableView;

namespace olv::data {
class TdmMain;
}
namespace olv::ui {
class TLbSpeedButton;
}

namespace olv::reference::ui {

class StatsLocatorModel;

/// The statistics locator: which report shows which statistic, in a list the user
/// sorts by clicking a column title. It only reads; it may always close.
class TfrmStatsLocator : public olv::ui::ChildForm
{
    Q_OBJECT

public:
    TfrmStatsLocator(QWidget* owner, data::TdmMain& dm, Prompter& prompter);

    ClientDataSet cdsStatsLocator;

    /// Orders the rows by the column's field, ascending, and marks its title.
    void DBGrid1TitleClick(int column);
    /// The caption a column title shows now.
    QString TitleCaption(int column) const;
    bool TitleBold(int column) const;

private:
    data::TdmMain& m_dm;
    QTableView* DBGrid1 = nullptr;
    StatsLocatorModel* dsStatsLocator = nullptr;
    QLabel* HeaderControl1 = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnClose = nullptr;
};

} // namespace olv::reference::ui
