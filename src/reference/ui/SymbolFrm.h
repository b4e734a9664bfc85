#pragma once

#include "ReferenceListFrm.h"

class QComboBox;
class QLineEdit;

namespace olv::reference::ui {

/// The symbols window: the traded contracts with their contract terms (valuation per
/// point, initial margin, slippage) and a test calculator that shows what one contract
/// bought at an entry price and sold at a close price would make with the current
/// symbol's valuation.
class TfrmSymbol : public TfrmReferenceList
{
    Q_OBJECT

public:
    TfrmSymbol(QWidget* owner, data::TdmMain& dm, Prompter& prompter);

    /// The active trade types of the current work area, for the trade-type lookup.
    ClientDataSet cdsTradeTypes;
    /// The test row (entry, close, PL); never stored.
    ClientDataSet cdsTest;

    /// Recomputes the test from the entry, close and valuation texts as typed.
    void RecomputeTest();

protected:
    void loadRows() override;
    void writeChanges(const std::vector<RowView>& changed) override;
    QString deleteQuestion() const override;
    void deleteRow(data::RowId id) override;
    QWidget* keyEdit() const override;

    void beforeLoad() override;
    void afterNew() override;
    void afterCancel() override;
    void moveExtraPending() override;
    void postExtra() override;
    void updateExtraStates(bool editing) override;

private:
    QWidget* buildDetails();
    void openTestRow();

    QLineEdit* edtSymbolCode = nullptr;
    QLineEdit* smartDBEdit1 = nullptr;
    QComboBox* dbComboType = nullptr;
    QLineEdit* edtValuation = nullptr;
    QLineEdit* edtMargin = nullptr;
    QLineEdit* edtSlippage = nullptr;
    QLineEdit* edtQoutedIn = nullptr;
    QLineEdit* medtEntry = nullptr;
    QLineEdit* medtClose = nullptr;
    QLineEdit* edtPL = nullptr;
};

} // namespace olv::reference::ui
