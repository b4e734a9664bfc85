#pragma once

#include "common/ClientDataSet.h"
#include "common/ui/ChildForm.h"
#include "data/TradeStore.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;

namespace olv {
class Prompter;
}
namespace olv::data {
class TdmMain;
}
namespace olv::ui {
class LookupComboBinder;
class TLbSpeedButton;
} // namespace olv::ui

namespace olv::tools {

/// The trade finder: picks trades of the current work area by profit center, trade type,
/// symbol, expiry, position, number of contracts and dates. Search turns the choices into
/// the data module's typed criteria (never SQL text), closes, and the main window's
/// results action shows what matches.
class TfrmTradeFinder : public ui::ChildForm
{
    Q_OBJECT

public:
    TfrmTradeFinder(QWidget* owner, data::TdmMain& dm, Prompter& prompter);
    ~TfrmTradeFinder() override;

    /// The criteria the choices stand for. Throws ValidationError when # Traded is
    /// ticked with a number below 1.
    data::TradeFinderCriteria Criteria();
    void lpsBtnSearchClick();
    /// Empties profit center, trade type and symbol and reads the symbols again; also on
    /// every work-area change.
    void ResetCriteria();
    void ReloadLists() override;
    void WorkAreaChanged(QObject* sender);

    ClientDataSet cdsSearch;
    ClientDataSet cdsProfitCenters;
    ClientDataSet cdsTradeType;
    ClientDataSet cdsSymbolLU;

    QComboBox* cboLUProfitCenter = nullptr;
    QComboBox* cboLUTradeType = nullptr;
    QComboBox* cboLUSymbol = nullptr;
    QComboBox* cboMonth = nullptr;
    QComboBox* cboYear = nullptr;
    QComboBox* cboPosition = nullptr;
    QCheckBox* cbNumTraded = nullptr;
    QWidget* pnlNumTraded = nullptr;
    QComboBox* cboCompare = nullptr;
    QSpinBox* cboNumber = nullptr;
    QCheckBox* cbStartTrade = nullptr;
    QWidget* pnlStartTrade = nullptr;
    QDateEdit* dtpStartTrade = nullptr;
    QCheckBox* cbStopTrade = nullptr;
    QWidget* pnlStopTrade = nullptr;
    QDateEdit* dtpStopTrade = nullptr;
    ui::TLbSpeedButton* lpsBtnSearch = nullptr;
    ui::TLbSpeedButton* lpsBtnClose = nullptr;

private:
    void loadLists();
    void applySymbolFilter();
    void formClosing();

    data::TdmMain& m_dm;
    Prompter& m_prompter;
    bool m_searchDone = false;
    bool m_closing = false;
};

} // namespace olv::tools
