#pragma once

#include "common/ClientDataSet.h"
#include "common/Prompter.h"
#include "common/ui/ChildForm.h"
#include "data/WorkArea.h"

#include <QColor>
#include <QPointer>

#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace olv::data {
class TdmMain;
}
namespace olv::ui {
class DataBinder;
class TLbSpeedButton;
} // namespace olv::ui

namespace olv::reference::ui {

/// The preferences window: the round-turn commission, the colour and style of negative
/// numbers, the speed of the main window's sliding panel, and the defaults a new trade
/// of the current work area ("Business Organization") starts with.
///
/// The commission, the colour and the defaults are the single preference row of the
/// journal, edited in cdsPreference; the panel speed and the negative style are
/// settings of the program. Only the current work area's defaults are shown; the other
/// work areas' defaults are kept as they are.
class TfrmPreference : public olv::ui::ChildForm
{
    Q_OBJECT

public:
    TfrmPreference(QWidget* owner, data::TdmMain& dm, Prompter& prompter);
    ~TfrmPreference() override;

    /// The preference row (one row, or none in a journal without one).
    ClientDataSet cdsPreference;
    /// The symbols the default symbol can be chosen from (filtered by the symbol filter).
    ClientDataSet cdsSymbolLU;
    ClientDataSet cdsTradeTypesLU;

    void Edit();
    /// Stores the row and the display settings; false (still editing) when the row was
    /// refused, after telling the user why.
    bool Save();
    void Cancel();
    void PickColour();
    /// Shows the current work area's defaults, asking first to save an open edit.
    void Rebind();
    void UpdateControlStates();
    bool Editing() const { return cdsPreference.IsEditing(); }

protected:
    bool FormCloseQuery() override;

private:
    void WorkAreaChanged(QObject* sender);
    void buildLayout();
    void loadRow();
    void bindDefaults(data::WorkArea area);
    void SymbolFilter();
    void cbUseTypeClick();
    void updateGroups();
    void RefreshMonthYear();
    void paintSample();
    QString column(const char* kind) const;

    data::TdmMain& m_dm;
    Prompter& m_prompter;
    data::WorkArea m_shown = data::WorkArea::Practice;
    bool m_filtering = false;
    bool m_switchingBack = false;
    QString m_symbolFilter;
    QColor m_colourAtEdit;
    std::vector<QPointer<olv::ui::DataBinder>> m_defaultBinders;

    QLabel* lblBusOrgPreferences = nullptr;
    QLabel* lblDefaults = nullptr;
    QLineEdit* sedtRTComm = nullptr;
    QLineEdit* edtSample = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* lblSlow = nullptr;
    QLabel* lblFast = nullptr;
    QGroupBox* rgNegFormat = nullptr;
    QButtonGroup* m_negFormat = nullptr;
    QGroupBox* gbDefaults = nullptr;
    QCheckBox* cbUseType = nullptr;
    QGroupBox* gbTradeType = nullptr;
    QGroupBox* gbSymbol = nullptr;
    QComboBox* cboLUType = nullptr;
    QComboBox* cboLUSymbol = nullptr;
    QComboBox* cboMonth = nullptr;
    QComboBox* cboYear = nullptr;
    std::vector<QLabel*> m_defaultLabels;
    olv::ui::TLbSpeedButton* lpsBtnEdit = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnSave = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnCancel = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnColor = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnClose = nullptr;
};

} // namespace olv::reference::ui
