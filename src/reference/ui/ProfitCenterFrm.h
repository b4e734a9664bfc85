#pragma once

#include "ReferenceListFrm.h"

namespace olv::reference::ui {

/// The profit-centers window: named groupings of trades that reports can be limited
/// to. Deleting a profit center leaves its trades and their links alone.
class TfrmProfitCenter : public TfrmReferenceList
{
    Q_OBJECT

public:
    TfrmProfitCenter(QWidget* owner, data::TdmMain& dm, Prompter& prompter);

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
