#pragma once

#include "reporting/ReportDefinition.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace olv::reports {

/// The reports the programs offer, in menu order. The built-in catalog lists every
/// report's definition, one line each; the desktop makes its report actions and menu
/// items from it and the command line its `report` names and options. A test (or a
/// plug-in) may pass a catalog with more reports to either.
class ReportCatalog
{
public:
    ReportCatalog() = default;
    explicit ReportCatalog(std::vector<reporting::ReportDefinition> reports) : m_reports(std::move(reports))
    {
    }

    /// The fifteen reports of the program.
    static const ReportCatalog& builtIn();

    void add(reporting::ReportDefinition report) { m_reports.push_back(std::move(report)); }
    const std::vector<reporting::ReportDefinition>& reports() const { return m_reports; }
    /// The report of a command-line name, or nullptr.
    const reporting::ReportDefinition* find(const QString& name) const;
    /// The report of a main-window action, or nullptr.
    const reporting::ReportDefinition* findByAction(const QString& action) const;
    /// The report of a title, or nullptr.
    const reporting::ReportDefinition* findByTitle(const QString& title) const;
    /// The command-line names, in menu order.
    QStringList names() const;

private:
    std::vector<reporting::ReportDefinition> m_reports;
};

} // namespace olv::reports
