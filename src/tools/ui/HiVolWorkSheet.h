#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace olv::data {
class TdmMain;
}
namespace olv::ui {
class TLbSpeedButton;
}

namespace olv::tools {

/// The high-volatility worksheet: how many price points a move must cover to make (or
/// lose) an amount with a number of contracts of a symbol. Nothing is stored.
class TfrmHiVolWorkSheet : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHiVolWorkSheet(data::TdmMain& dm, QWidget* parent = nullptr);

    /// Recomputes the points from the contracts, the symbol's valuation and the amount.
    void Recompute();

    QSpinBox* sedtContracts = nullptr;
    QComboBox* cboLUSymbol = nullptr;
    QLineEdit* edtProfit = nullptr;
    QLineEdit* edtPoints = nullptr;
    ui::TLbSpeedButton* lpsBtnClose = nullptr;

private:
    data::TdmMain& m_dm;
};

} // namespace olv::tools
