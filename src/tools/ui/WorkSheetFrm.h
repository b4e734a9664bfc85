#pragma once

#include "common/ClientDataSet.h"
#include "tools/WorkSheetMath.h"

#include <QDialog>

class QLineEdit;
class QTableView;

namespace olv {
class Prompter;
}
namespace olv::ui {
class DataSetModel;
class TLbSpeedButton;
} // namespace olv::ui

namespace olv::tools {

/// The position worksheet: the entry and closing fills of one position, added up into
/// the number of contracts and the contract-weighted average entry and exit prices a
/// trade needs. Starts empty with twelve lines; keeps nothing.
class TfrmWorkSheet : public QDialog
{
    Q_OBJECT

public:
    TfrmWorkSheet(Prompter& prompter, int negFormat, QWidget* parent = nullptr);

    /// What the trade window takes after OK.
    WorkSheetResult Result() const { return ResultOf(m_totals); }
    const PositionTotals& Totals() const { return m_totals; }
    /// Adds the lines up and enables OK when the position is flat and complete.
    void ComputeTotals();

    ClientDataSet cdsWorkSheet;
    QTableView* dgWorkSheet = nullptr;
    QLineEdit* edtTotalEntry = nullptr;
    QLineEdit* edtTotalClosed = nullptr;
    QLineEdit* edtAvgEntry = nullptr;
    QLineEdit* edtAvgClose = nullptr;
    ui::TLbSpeedButton* lbsBtnOK = nullptr;
    ui::TLbSpeedButton* lpsBtnCancel = nullptr;

private:
    FillLine lineAt(int index) const;

    ui::DataSetModel* m_model = nullptr;
    PositionTotals m_totals;
    QString m_pricePicture;
    bool m_computing = false;
};

} // namespace olv::tools
