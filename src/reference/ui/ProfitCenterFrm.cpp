/*
 * Fills the shared reference-list window with profit centers. The constructor adds the common id,
 * status, locked and work-area fields, then name and description, builds the name and description
 * panel and hands the grid columns to finishSetup, which loads the rows. loadRows copies only the
 * active rows of the data module's profit-center table into cdsMain. writeChanges turns the
 * inserted and modified rows into change records for one write call, and deleteQuestion and
 * deleteRow serve the base window's Delete.
 */
#include "ProfitCenterFrm.h"

#include "data/MainDM.h"
#include "reference/ReferenceStore.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace olv::reference::ui {

namespace {

const QString fCode = QStringLiteral("name");
const QString fDescription = QStringLiteral("description");

// A value holding anything but a QString gives an empty string, so a null name or description is
// written as empty text instead of failing.
QString textOf(const FieldValue& value)
{
    const auto* s = std::get_if<QString>(&value);
    return s ? *s : QString();
}

} // namespace

TfrmProfitCenter::TfrmProfitCenter(QWidget* owner, data::TdmMain& dm, Prompter& prompter)
    : TfrmReferenceList(owner, dm, prompter,
                        {QStringLiteral("profit center"), QStringLiteral("Profit Centers"), fCode,
                         QStringLiteral("profit_center_id")})
{
    setObjectName(QStringLiteral("frmProfitCenter"));
    setWindowTitle(QStringLiteral("Profit Centers"));
    addCommonFields();
    cdsMain.AddField(fCode, FieldType::String).SetDisplayLabel(QStringLiteral("Profit Center"));
    cdsMain.AddField(fDescription, FieldType::Memo).SetDisplayLabel(QStringLiteral("Description"));
    // Set after the field exists; Load lifts the required flag while it reads stored rows and then
    // puts it back, so only what the user types is checked.
    cdsMain.FieldByName(fCode).SetRequired(true);
    QWidget* details = makeNameDescriptionPanel(QStringLiteral("Profit Center"), fCode,
                                                QStringLiteral("Name:"), edtName, memoDescription);
    finishSetup(QStringLiteral("Profit Centers"), QStringLiteral("gbList"),
                QStringList{fCode} + flagFields() + QStringList{fDescription}, details);
}

void TfrmProfitCenter::loadRows()
{
    for (const data::ProfitCenterRow& row : m_dm.tblProfitCenter) {
        if (row.status != data::statusActive) {
            continue;
        }
        // appendLoaded fills the common fields of the row just appended, so it has to come after
        // Append and before Post.
        cdsMain.Append();
        appendLoaded(row.profit_center_id, row.status, row.locked, row.flags);
        cdsMain.FieldByName(fCode).SetString(row.name);
        cdsMain.FieldByName(fDescription).SetString(row.description);
        cdsMain.Post();
    }
}

void TfrmProfitCenter::writeChanges(const std::vector<RowView>& changed)
{
    std::vector<ProfitCenterChange> changes;
    for (const RowView& view : changed) {
        // Rows of any other status are skipped; removing a profit center goes through deleteRow
        // instead.
        if (view.status() != RowStatus::Inserted && view.status() != RowStatus::Modified) {
            continue;
        }
        ProfitCenterChange change;
        change.kind = view.status() == RowStatus::Inserted ? ProfitCenterChange::Kind::Insert
                                                           : ProfitCenterChange::Kind::Update;
        // Set only when the field holds an integer; a row added by New has no id put in it, so the
        // id keeps its default for an insert.
        if (const auto* id = std::get_if<std::int64_t>(&view.value(QStringLiteral("profit_center_id")))) {
            change.row.profit_center_id = *id;
        }
        change.row.name = textOf(view.value(fCode));
        change.row.description = textOf(view.value(fDescription));
        change.row.status = textOf(view.value(QStringLiteral("status")));
        change.row.flags = flagsOf(view);
        changes.push_back(std::move(change));
    }
    // Made even when the list is empty, for example after an edit that changed nothing.
    writeProfitCenterChanges(m_dm.Connection(), changes);
}

QString TfrmProfitCenter::deleteQuestion() const
{
    return QStringLiteral(
               "Delete \"%1\" Profit Center?\n\nNote! This does not delete trades added to this Profit "
               "Center.")
        .arg(cdsMain.FieldByName(fCode).AsString());
}

void TfrmProfitCenter::deleteRow(data::RowId id)
{
    deleteProfitCenter(m_dm.Connection(), id);
}

QWidget* TfrmProfitCenter::keyEdit() const
{
    return edtName;
}

} // namespace olv::reference::ui
