#pragma once

#include "ReportWiz.h"
#include "reporting/ReportCriteria.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace olv::data {
class TdmMain;
}

namespace olv::reporting::ui {

/// The "Report Criteria" page: which trades a report takes. Every box starts empty,
/// and empty means "all". The lists are read once, when the page is made: profit
/// centers and trade types of the current work area, and every active symbol (only
/// those of the chosen trade type while one is chosen).
class TfrmReprtSearchByPg : public TfrmRptWizBasePg
{
    Q_OBJECT

public:
    explicit TfrmReprtSearchByPg(const data::TdmMain& dm, QWidget* parent = nullptr);

    QLabel* lblBusOrg;
    QComboBox* cboLUProfitCenter;
    QComboBox* cboLUTradeType;
    QComboBox* cboLUSymbol;
    QComboBox* cboMonth;
    QComboBox* cboYear;
    QComboBox* cboPosition;
    QCheckBox* cbNumTraded;
    QWidget* pnlNumTraded;
    QComboBox* cboCompare;
    QSpinBox* cboNumber;

    /// Refuses a checked "# Traded" with a number below 1.
    bool ValidatePage() override;
    /// Writes the page's choices into criteria (the other members stay as they are).
    void FillCriteria(ReportCriteria& criteria) const;

private:
    void refilterSymbols();
    void numTradedToggled(bool checked);

    struct SymbolEntry
    {
        data::RowId symbol_id;
        std::optional<data::RowId> trade_type_id;
        QString symbol_code;
    };
    std::vector<SymbolEntry> m_symbols; // cdsSymbolLU
};

} // namespace olv::reporting::ui
