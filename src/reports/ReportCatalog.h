#pragma once

#include "reporting/BandRenderer.h"
#include "reporting/ReportComputation.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace olv::reports {

/// One report as the command line names it ("income", "best-worst", ...): how to make
/// its computation and its printed layout. Reports not built yet have no factory.
struct ReportEntry
{
    QString name;  ///< the command-line name, kept verbatim ("best-worst")
    QString title; ///< "Income Statement"
    std::function<std::unique_ptr<reporting::ReportComputation>()> make;
    std::function<reporting::ReportLayout(const reporting::ReportDataSet&,
                                          const reporting::CriteriaDescription&, reporting::GroupBy,
                                          const reporting::ValueStyle&, const QString&)>
        layout;
    QStringList graphFields;   ///< output fields the graph window offers, in order
    QStringList graphCaptions; ///< their display names, same order

    bool available() const { return static_cast<bool>(make); }
};

/// The fifteen reports in menu order.
const std::vector<ReportEntry>& reportCatalog();
/// The entry of a command-line name, or nullptr.
const ReportEntry* findReport(const QString& name);
/// The command-line names of all reports, in menu order.
QStringList reportNames();

} // namespace olv::reports
