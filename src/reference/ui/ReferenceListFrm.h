#pragma once

#include "common/ClientDataSet.h"
#include "common/Prompter.h"
#include "common/ui/ChildForm.h"
#include "data/Rows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace olv::data {
class TdmMain;
}
namespace olv::ui {
class DataBinder;
class DataSetModel;
class ImageList;
class TLbSpeedButton;
} // namespace olv::ui

namespace olv::reference::ui {

/// The pictures of the command buttons of the reference windows, at fixed indexes;
/// the disabled list holds the greyed picture at the same index.
struct CommandGlyphs
{
    enum Index
    {
        New = 4,
        Edit = 6,
        Save = 8,
        Cancel = 10,
        Delete = 12,
        Close = 14,
        Color = 16,
    };
    static const olv::ui::ImageList& enabled();
    static const olv::ui::ImageList& disabled();
};

/// A flat command button with its glyph, for the button bars of the reference windows.
olv::ui::TLbSpeedButton* makeCommandButton(const QString& objectName, const QString& caption, int glyph,
                                           QWidget* parent);
/// The heading of a reference window.
QLabel* makeHeading(const QString& objectName, const QString& text, QWidget* parent);

/// The words a list window uses in its messages: "symbol" (in "Another symbol called
/// ES ..."), "Symbols" (in "Save changes to Symbols?").
struct ListWords
{
    QString singular;
    QString plural;
    /// The working copy's unique column ("symbol_code") and its key id ("symbol_id").
    QString keyField;
    QString idField;
};

/// The editing cycle shared by the symbol, trade-type and profit-center windows.
///
/// The window never edits the database table directly. It loads the active rows the
/// current work area offers into the working copy cdsMain, the user edits the working
/// copy (moving to another row while editing posts the row left and edits the one
/// reached, so several rows can be changed in one go), and Save checks that the key
/// column is unique, writes every added or changed row in one transaction and loads
/// again. Concrete windows supply their fields, their detail panel, how rows are read
/// and written, and their delete.
///
/// Unsaved changes are never dropped without the user seeing it: while the working
/// copy holds any change (also one posted by moving away from a row), New, Edit and
/// Delete wait, Save and Cancel are offered, closing asks to save, and Cancel drops all
/// of them.
class TfrmReferenceList : public olv::ui::ChildForm
{
    Q_OBJECT

public:
    ~TfrmReferenceList() override;

    ClientDataSet cdsMain;

    /// Empties the working copy and fills it from the data module's table; the first
    /// row becomes current. Every loaded row counts as unchanged.
    void Load();
    /// Writes the working copy back when the key column is unique; false (and the
    /// window stays in edit) when it is not, when a required field is empty or the
    /// database refused the change, each after telling the user why.
    bool Save();
    void New();
    /// Starts editing the current row; nothing for a locked row or an empty list.
    void Edit();
    /// Drops every unsaved change and returns to browsing.
    void Cancel();
    /// Asks, then deletes the current row (with the window's cascade); nothing while a
    /// change is open or for a locked row.
    void Delete();
    /// "Save changes to <plural>?" with Yes, No and Cancel; a failed save becomes Cancel.
    PromptAnswer AskToSave();
    void UpdateControlStates();

    /// True while the working copy is in edit or insert or holds unsaved changes.
    bool HasOpenEdit() const;
    /// The editing flag: while set, reaching another row starts editing it.
    bool Editing() const { return m_editing; }
    bool CurrentLocked() const;

    void StartNew() override { New(); }

protected:
    TfrmReferenceList(QWidget* owner, data::TdmMain& dm, Prompter& prompter, ListWords words);

    /// Lays out the window (heading, command buttons, the list in a group or panel
    /// named listName, the detail panel beside it), connects the cycle and loads.
    /// Called at the end of the concrete constructor, after the fields exist.
    void finishSetup(const QString& heading, const QString& listName, const QStringList& gridColumns,
                     QWidget* details);

    /// Appends the data module's rows to the working copy (controls are detached).
    virtual void loadRows() = 0;
    /// Writes the changed rows of the working copy in one transaction.
    virtual void writeChanges(const std::vector<RowView>& changed) = 0;
    virtual QString deleteQuestion() const = 0;
    /// Deletes the row with this id in the database, cascade included, in one transaction.
    virtual void deleteRow(data::RowId id) = 0;
    /// The detail edit that takes the focus on New and Edit.
    virtual QWidget* keyEdit() const = 0;

    // Hooks for the symbol window's test row; empty here.
    virtual void beforeLoad() {}
    virtual void afterNew() {}
    virtual void afterCancel() {}
    virtual void moveExtraPending() {}
    virtual void postExtra() {}
    virtual void updateExtraStates(bool editing) { Q_UNUSED(editing); }

    bool FormCloseQuery() override;

    /// Appends a row with the fields every reference list has.
    void appendLoaded(data::RowId id, const QString& status, bool locked, const data::WorkAreaFlags& flags);
    static data::WorkAreaFlags flagsOf(const RowView& row);
    /// Makes a binder follow the cycle: no editing without Edit, none on a locked row,
    /// and a double-click starts editing.
    void bindDetail(olv::ui::DataBinder* binder);
    /// Double-clicking the widget starts editing (as the Edit button does).
    void editOnDoubleClick(QWidget* widget);
    /// Adds the fields id, status, locked and the four work-area flags.
    void addCommonFields();
    /// The names of the four work-area flag fields, in work-area order (for grid columns).
    static QStringList flagFields();
    /// A group gbWorkArea with the check boxes smartDBCheckBox1..4 over the flags.
    QGroupBox* makeWorkAreaGroup(QWidget* parent);
    /// The detail panel of the lists that hold a name and a description (trade types,
    /// profit centers): edtName, memoDescription and the work-area check boxes, bound
    /// to nameField and "description".
    QWidget* makeNameDescriptionPanel(const QString& title, const QString& nameField,
                                      const QString& nameCaption, QLineEdit*& name,
                                      QPlainTextEdit*& description);
    /// While a row is being loaded the field rules stay quiet: a stored value is shown
    /// as it is, whatever it is.
    bool loading() const { return m_loading; }
    void showDatabaseError(const std::exception& error);

    data::TdmMain& m_dm;
    Prompter& m_prompter;
    ListWords m_words;

    QTableView* DBGrid1 = nullptr;
    olv::ui::DataSetModel* dsMain = nullptr;
    QWidget* m_list = nullptr;
    QLabel* lblLocked = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnNew = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnEdit = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnSave = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnCancel = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnDelete = nullptr;
    olv::ui::TLbSpeedButton* lpsBtnClose = nullptr;

private:
    void WorkAreaChanged(QObject* sender);
    void cdsMainAfterScroll();
    bool UniquenessCheck();
    void reloadShared();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_editing = false;
    bool m_reloadOnCancel = false;
    bool m_loading = false;
    bool m_subscribed = false;
};

} // namespace olv::reference::ui
