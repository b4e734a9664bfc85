/*
 * Implements the trade-types list window on top of the shared reference-list base. The constructor
 * declares the code and memo fields, builds the name and description panel, and passes the column
 * order to the base. loadRows copies the data module's active trade types into cdsMain.
 * writeChanges turns inserted and modified rows into insert or update changes and sends them in
 * one batched write. Deletions go straight to deleteTradeType, scoped to the current work area.
 */
#include "TradeTypeFrm.h"

#include "data/MainDM.h"
#include "reference/ReferenceStore.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace olv::reference::ui {

namespace {

const QString fCode = QStringLiteral("type_code");
const QString fDescription = QStringLiteral("description");

// Yields an empty string when the value holds anything other than a QString, such as a null or a
// number, so unset cells are written as empty text.
QString textOf(const FieldValue& value)
{
    const auto* s = std::get_if<QString>(&value);
    return s ? *s : QString();
}

} // namespace

TfrmTradeType::TfrmTradeType(QWidget* owner, data::TdmMain& dm, Prompter& prompter)
    : TfrmReferenceList(owner, dm, prompter,
                        {QStringLiteral("trade type"), QStringLiteral("Trade Types"), fCode,
                         QStringLiteral("trade_type_id")})
{
    setObjectName(QStringLiteral("frmTradeType"));
    setWindowTitle(QStringLiteral("Trade Types"));
    addCommonFields();
    cdsMain.AddField(fCode, FieldType::String).SetDisplayLabel(QStringLiteral("Trade Type"));
    cdsMain.AddField(fDescription, FieldType::Memo).SetDisplayLabel(QStringLiteral("Description"));
    // Of the two fields added here, only the code is marked required; the description may stay
    // empty.
    cdsMain.FieldByName(fCode).SetRequired(true);
    QWidget* details = makeNameDescriptionPanel(QStringLiteral("Trade Type"), fCode,
                                                QStringLiteral("Trade Type:"), edtName, memoDescription);
    finishSetup(QStringLiteral("Trade Types"), QStringLiteral("pnlList"),
                QStringList{fCode} + flagFields() + QStringList{fDescription}, details);
}

void TfrmTradeType::loadRows()
{
    for (const data::TradeTypeRow& row : m_dm.tblTradeType) {
        // Only active rows are loaded. Rows of any other status never appear in the list, so
        // writeChanges never sends them back.
        if (row.status != data::statusActive) {
            continue;
        }
        cdsMain.Append();
        appendLoaded(row.trade_type_id, row.status, row.locked, row.flags);
        cdsMain.FieldByName(fCode).SetString(row.type_code);
        cdsMain.FieldByName(fDescription).SetString(row.description);
        cdsMain.Post();
    }
}

void TfrmTradeType::writeChanges(const std::vector<RowView>& changed)
{
    std::vector<TradeTypeChange> changes;
    for (const RowView& view : changed) {
        // Only inserted and modified rows become changes. Rows of any other status are skipped
        // here, and deletions go through deleteRow instead.
        if (view.status() != RowStatus::Inserted && view.status() != RowStatus::Modified) {
            continue;
        }
        TradeTypeChange change;
        change.kind = view.status() == RowStatus::Inserted ? TradeTypeChange::Kind::Insert
                                                           : TradeTypeChange::Kind::Update;
        // A newly inserted row may not hold an int64 id yet; in that case trade_type_id keeps the
        // change struct's default.
        if (const auto* id = std::get_if<std::int64_t>(&view.value(QStringLiteral("trade_type_id")))) {
            change.row.trade_type_id = *id;
        }
        change.row.type_code = textOf(view.value(fCode));
        change.row.description = textOf(view.value(fDescription));
        change.row.status = textOf(view.value(QStringLiteral("status")));
        change.row.flags = flagsOf(view);
        changes.push_back(std::move(change));
    }
    // All collected changes go out in a single call after the loop, including an empty list when
    // nothing qualified.
    writeTradeTypeChanges(m_dm.Connection(), changes);
}

QString TfrmTradeType::deleteQuestion() const
{
    return QStringLiteral(
               "Delete \"%1\" Trade Type?\n\nWARNING! This will delete ALL Symbols and Trades associated "
               "with this Trade Type.")
        .arg(cdsMain.FieldByName(fCode).AsString());
}

void TfrmTradeType::deleteRow(data::RowId id)
{
    // The current work area is passed along with the id, so the delete is scoped to that area.
    deleteTradeType(m_dm.Connection(), id, m_dm.currentWorkArea());
}

QWidget* TfrmTradeType::keyEdit() const
{
    return edtName;
}

} // namespace olv::reference::ui
