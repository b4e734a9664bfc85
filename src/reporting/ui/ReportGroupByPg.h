#pragma once

#include "ReportWiz.h"
#include "reporting/ReportCriteria.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;

namespace olv::reporting::ui {

/// The "Summary Time Period" page: how trades are grouped into report rows
/// (`rgGroup`: individual trades, trade date, week, month, year) and the optional first
/// and last trade date. Only the dates count: the report takes the start date from
/// 00:00:00 and the stop date to 23:59:59.
class TfrmReportGroupByPg : public TfrmRptWizBasePg
{
    Q_OBJECT

public:
    explicit TfrmReportGroupByPg(QWidget* parent = nullptr);

    QGroupBox* rgGroup;
    QButtonGroup* rgGroupButtons; ///< ids 0 to 4 in the order of GroupBy
    QGroupBox* GroupBox3;
    QCheckBox* cbStartTrade;
    QWidget* pnlStartTrade;
    QDateEdit* dtpStartTrade;
    QCheckBox* cbStopTrade;
    QWidget* pnlStopTrade;
    QDateEdit* dtpStopTrade;

    /// Writes the group choice and the date bounds into criteria.
    void FillCriteria(ReportCriteria& criteria) const;
};

} // namespace olv::reporting::ui
