#pragma once

#include "ReferenceListFrm.h"

namespace olv::reference::ui {

/// The trade-types window: the markets into which symbols are grouped. Deleting a
/// trade type deletes its symbols and their trades.
class TfrmTradeType : public TfrmReferenceList
{
    Q_OBJECT

public:
    TfrmTradeType(QWidget* owner, data::TdmMain& dm, Prompter& prompter);

protected:
    void loadRows() override;
    void writeChanges(const std::vector<RowView>& changed) override;
    QString deleteQuestion() const override;
    void deleteRow(data::RowId id) override;
    QWidget* keyEdit() const override;

private:
    QLineEdit* edtName = nullptr;
    QPlainTextEdit* memoDescription = nullptr;
};

} // namespace olv::reference::ui
