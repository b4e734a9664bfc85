#pragma once

#include "common/ClientDataSet.h"
#include "common/ui/ChildForm.h"
#include "common/ui/ImageList.h"
#include "data/Rows.h"
#include "data/TradeStore.h"
#include "tools/WorkSheetMath.h"

#include <QDateTime>

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QSpinBox;
class QSplitter;
class QTableView;

namespace olv {
class Prompter;
}
namespace olv::data {
class TdmMain;
}
namespace olv::ui {
class DataBinder;
class LineEditBinder;
class TLbSpeedButton;
} // namespace olv::ui

namespace olv::trades {

class TradeListModel;

/// The modal windows the trade window opens, replaceable so that tests can answer them.
struct TradeDialogs
{
    /// The capital lookup for a day: the chosen capital's text (empty for none), or
    /// nullopt when cancelled. Defaults to TfrmTCLookup.
    std::function<std::optional<QString>(QWidget* parent, const QDate& day)> capitalLookup;
    /// The position worksheet: what it adds up to, or nullopt when cancelled. Without
    /// one the worksheet button stays hidden.
    std::function<std::optional<tools::WorkSheetResult>(QWidget* parent)> workSheet;
};

/// The trade journal window: the trades of the current work area, newest first, beside
/// the details of the selected one, with New, Edit, Save, Cancel and Delete and the
/// profit-center boxes of the trade. As a results window it lists what the trade finder
/// found, read-only, with their count and total.
///
/// The list is the data module's trade list itself, taken over when the window loads
/// (a million trades are not copied) and handed back when it closes. The trade shown in
/// the detail panel lives in cdsTrades, a one-row dataset the editors are bound to;
/// moving to another trade writes an edited one back into the list and remembers it as
/// pending until Save writes every pending trade and its profit-center links in one
/// transaction, or Cancel restores them.
class TfrmTrade : public ui::ChildForm
{
    Q_OBJECT

public:
    /// results: made by the main window's results action; the window shows results when
    /// the data module also holds finder criteria.
    TfrmTrade(QWidget* owner, data::TdmMain& dm, Prompter& prompter, bool results = false,
              TradeDialogs dialogs = {});
    ~TfrmTrade() override;

    // Commands of the buttons.
    void lpsBtnNewClick();
    void lpsBtnEditClick();
    /// Stores every pending trade; false (window stays in edit, values kept) on failure.
    bool lpsBtnSaveClick();
    void lpsBtnCancelClick();
    void lpsBtnDeleteClick();
    void lbsBtnLookupClick();
    void lpsWorkSheetClick();
    void lpsBtnReRunClick();
    /// The date jump: selects the first trade listed on the day.
    void DateTimePicker1Change(const QDate& day);
    /// Handler on TdmMain::OnWorkAreaChange.
    void WorkAreaChanged(QObject* sender);
    /// Recomputes commission, slippage, margin, profit and share of capital of the trade
    /// being edited from what is typed in the editors.
    void CalcTrade();
    void UpdateControls();
    void sbPCChange(int position);

    /// The trades listed, in list order (with pending changes of trades already left).
    const std::vector<data::TradeRow>& Trades() const { return m_rows; }
    /// Position of the current trade in Trades(), or -1.
    int CurrentIndex() const { return m_current; }
    /// Selects a trade of the list by position.
    void SelectIndex(int index);
    /// Trades changed or added and not yet saved (the one being edited included).
    bool HasPendingChanges() const;

    bool Bound = true;
    bool EditMode = false;
    bool ResultsMode = false;
    bool RecalcCosts = false;
    bool Calculating = false;
    bool FirstNew = true;
    bool LoadOnScroll = true;
    bool ReRun = false;
    std::optional<data::WorkArea> ShownWorkArea;
    int TotalTrades = 0;
    QDateTime LastTradeDate;
    Currency LastCapital;

    ClientDataSet cdsTrades;
    ClientDataSet cdsTradeTypes;
    ClientDataSet cdsSymbolLU;

protected:
    bool FormCloseQuery() override;

private:
    void buildForm();
    void defineFields();
    void bindEditors();
    void Bind();
    void Unbind();
    void Reload();
    void buildProfitCenters();
    void fillLookups();
    void applySymbolFilter();
    void ShowResults();
    void formClosing();

    /// Loads row into cdsTrades (with its memberships when known or LoadOnScroll).
    void loadBuffer(int index);
    /// Posts cdsTrades and writes an edited trade back into the list; false when a rule
    /// refused the post (the message is shown and the trade stays current).
    bool postBuffer();
    data::TradeRow bufferRow() const;
    std::vector<bool> bufferMemberships() const;
    /// Moves the current trade to index, posting an edited one first.
    bool moveTo(int index);
    void gridRowChanged(int row);
    void selectGridRow(int row);
    void discardPending();
    void showError(const std::exception& error);

    bool currentLocked() const;
    bool hasSymbol() const;
    std::optional<Currency> amountInput(QLineEdit* edit, const QString& fieldName) const;
    void symbolChanged();
    void tradeTypeChanged();
    void tradeDateChanged();
    void contractsTyped(const QString& text);
    void updateSymbolReadouts();
    void updateResultColours();
    void paintControls(bool editing);
    int pcFieldCount() const { return cdsTrades.FieldCount() - m_pcFirst; }

    data::TdmMain& m_dm;
    Prompter& m_prompter;
    bool m_asResults;
    TradeDialogs m_dialogs;

    // The list and what is pending in it.
    std::vector<data::TradeRow> m_rows;
    std::optional<data::TradeFinderCriteria> m_criteria; // what m_rows was read for
    int m_current = -1;
    bool m_inserting = false;                          // m_rows[0] is a new trade
    std::map<data::RowId, data::TradeRow> m_originals; // trades changed since the last save
    // Memberships known per trade id (0: the new trade), one entry per profit-center field.
    std::unordered_map<data::RowId, std::vector<bool>> m_members;
    std::vector<data::RowId> m_pcIds;

    bool m_loading = false;
    bool m_inNew = false;
    bool m_syncing = false;
    bool m_closing = false;
    bool m_numberEmpty = false;
    std::optional<Currency> m_carriedCapital;
    int m_pcFirst = 0;
    QString m_symbolFilter;

    ui::ImageList m_images{QStringLiteral("TradeImages")};
    ui::ImageList m_disabledImages{QStringLiteral("TradeImagesDisabled")};
    TradeListModel* m_model = nullptr;
    std::map<QString, ui::DataBinder*> m_binders;
    std::vector<QFrame*> m_pcRows;

public:
    // Controls, named as the layout names them.
    QLabel* pnlTitle = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* pnlList = nullptr;
    QGroupBox* gbList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QWidget* pnlGoto = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* lblSearchResults = nullptr;
    QLabel* lblTotalTrades = nullptr;
    QLabel* lblTotalPL = nullptr;
    QDateTimeEdit* edtTradeDate = nullptr;
    QComboBox* cboPosition = nullptr;
    QComboBox* cboLUType = nullptr;
    QComboBox* cboLUSymbol = nullptr;
    QComboBox* cboMonth = nullptr;
    QComboBox* cboYear = nullptr;
    QSpinBox* cboNumber = nullptr;
    QLineEdit* edtEntryPrice = nullptr;
    QLineEdit* edtExitPrice = nullptr;
    QLineEdit* edtCapital = nullptr;
    QPlainTextEdit* memoNotes = nullptr;
    QWidget* pnlInfo = nullptr;
    QLineEdit* edtCommission = nullptr;
    QLineEdit* edtSlippage = nullptr;
    QLineEdit* edtInitialMargin = nullptr;
    QLineEdit* edtProfitLoss = nullptr;
    QLineEdit* edtTC = nullptr;
    QWidget* pnlStats = nullptr;
    QLineEdit* edtValuationPerPoint = nullptr;
    QLineEdit* edtSlippagePerContract = nullptr;
    QLineEdit* edtInitMarginPerContract = nullptr;
    QLabel* lblLocked = nullptr;
    QWidget* pnlPCArea = nullptr;
    QScrollBar* sbPC = nullptr;
    ui::TLbSpeedButton* lpsBtnNew = nullptr;
    ui::TLbSpeedButton* lpsBtnEdit = nullptr;
    ui::TLbSpeedButton* lpsBtnSave = nullptr;
    ui::TLbSpeedButton* lpsBtnCancel = nullptr;
    ui::TLbSpeedButton* lpsBtnDelete = nullptr;
    ui::TLbSpeedButton* lpsBtnClose = nullptr;
    ui::TLbSpeedButton* lpsWorkSheet = nullptr;
    ui::TLbSpeedButton* lbsBtnLookup = nullptr;
    ui::TLbSpeedButton* lpsBtnReRun = nullptr;
};

} // namespace olv::trades
