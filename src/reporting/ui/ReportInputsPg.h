#pragma once

#include "ReportWiz.h"
#include "reporting/ReportInputs.h"

#include <QColor>

#include <vector>

class QLabel;

namespace olv::data {
class TdmMain;
}

namespace olv::reporting::ui {

/// A wizard page of a report's own inputs, built from their descriptions: a control
/// per input (line edit, memo, date, whole number, radio group, trade type or symbol
/// list, or a read-only value the report computes), each named by the input's widget
/// name. The values live in the report object's ReportInputs, which all of its pages
/// share: Commit writes the controls into them, Refresh shows them again (computed
/// values, labels that name a choice, controls shown or hidden by another value).
class TfrmReportInputsPg : public TfrmRptWizBasePg
{
    Q_OBJECT

public:
    TfrmReportInputsPg(const data::TdmMain& dm, std::vector<ReportInput> inputs, ReportInputs& values,
                       const QColor& negColor, QWidget* parent = nullptr);

    /// Writes what the controls hold into the values; a text that is not a number (an
    /// amount, a number) leaves its value empty.
    void Commit();
    /// Shows the values in the controls.
    void Refresh();
    /// Refuses the page while a required input is empty ("<label> is required!").
    bool ValidatePage() override;

    QWidget* control(const QString& field) const;
    QLabel* label(const QString& field) const;

private:
    struct Entry
    {
        ReportInput input;
        QLabel* label = nullptr;
        QWidget* control = nullptr;
    };
    void fillSymbols(Entry& entry);
    QString shown(const Entry& entry) const;

    const data::TdmMain& m_dm;
    ReportInputs& m_values;
    std::vector<Entry> m_entries;
    QColor m_negColor;
    bool m_refreshing = false;
};

} // namespace olv::reporting::ui
