#pragma once

#include "data/Rows.h"

#include <QDate>
#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QListWidget;

namespace olv::ui {
class TLbSpeedButton;
}
namespace olv::data {
class TdmMain;
}

namespace olv::trades {

/// The trading capital lookup: the distinct capitals recorded with the active trades of
/// the current work area on one day, as "$25000", "$25000.5" (or "$" for a trade without
/// capital). Confirming hands the chosen amount back to the trade window.
class TfrmTCLookup : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTCLookup(data::TdmMain& dm, QWidget* parent = nullptr);

    /// Fills the list for day; OK is enabled only when there is something to choose.
    void Load(const QDate& day);
    /// The selected item without its "$": the capital's text, empty for no capital;
    /// nullopt when nothing is selected.
    std::optional<QString> SelectedCapital() const;

    QListWidget* lbCapital = nullptr;
    QLabel* lblDate = nullptr;
    ui::TLbSpeedButton* lbsBtnOK = nullptr;
    ui::TLbSpeedButton* lpsBtnCancel = nullptr;

private:
    data::TdmMain& m_dm;
};

} // namespace olv::trades
