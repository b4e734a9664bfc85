/*
 * Presents a dataset's rows as a flat table model for grid views, and keeps the grid's selection
 * and the dataset's current row in step in both directions. Columns are field names, by default
 * every field. The row count is cached in m_rowCount and renewed only by a model reset when the
 * dataset reports rowsChanged. Value changes repaint only the current row's cells, and scrolls
 * move the selection. A selection move calls moveTo, and m_syncing stops the two directions from
 * feeding each other. Edits through setData go through the dataset's Edit and the field setters,
 * with errors reported through the prompter.
 */
#include "DataSetModel.h"

#include "common/DataSetHelpers.h"

namespace olv::ui {

DataSetModel::DataSetModel(ClientDataSet& dataSet, Prompter& prompter, const QStringList& fieldNames,
                           QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet), m_prompter(prompter)
{
    // Row insertions, deletions and refilters become full model resets.
    connect(&m_dataSet, &ClientDataSet::rowsChanged, this, &DataSetModel::reset);
    // Value changes concern the current row only; see currentValueChanged.
    connect(&m_dataSet, &ClientDataSet::dataChanged, this, &DataSetModel::currentValueChanged);
    connect(&m_dataSet, &ClientDataSet::scrolled, this, &DataSetModel::selectCurrentRow);
    setColumns(fieldNames);
}

void DataSetModel::setColumns(const QStringList& fieldNames)
{
    beginResetModel();
    m_columns = fieldNames;
    // An empty list means every field, in the dataset's order.
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_dataSet.FieldCount(); ++i) {
            m_columns << m_dataSet.FieldAt(i).FieldName();
        }
    }
    m_rowCount = m_dataSet.RecordCount();
    endResetModel();
    // The reset clears the view's selection, so the current row is selected again afterwards.
    selectCurrentRow();
}

Field* DataSetModel::fieldAt(int column) const
{
    // A column out of range, or a name the dataset lacks, gives nullptr, and the cell stays empty.
    return column >= 0 && column < m_columns.size() ? m_dataSet.FindField(m_columns[column]) : nullptr;
}

void DataSetModel::setDisplayPicture(const QString& fieldName, const QString& picture)
{
    // The old picture is always erased first, so an empty picture just removes it. A new one is
    // built with the default locale.
    m_pictures.erase(fieldName);
    if (!picture.isEmpty()) {
        m_pictures.emplace(fieldName, DisplayPicture(picture, QLocale()));
    }
    // Every cell's display text is repainted; with no rows there are no indexes to report.
    if (m_rowCount > 0) {
        emit dataChanged(index(0, 0), index(m_rowCount - 1, columnCount() - 1), {Qt::DisplayRole});
    }
}

void DataSetModel::attachSelection(QItemSelectionModel* selection)
{
    if (m_selection) {
        // Cuts every link from the old selection model to this model.
        disconnect(m_selection, nullptr, this, nullptr);
    }
    m_selection = selection;
    if (m_selection) {
        connect(m_selection, &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) { selectionMoved(current); });
        selectCurrentRow();
    }
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const Field* field = fieldAt(index.column());
    // The dataset may have fewer rows than announced while its signals are held back.
    if (field == nullptr || index.row() >= m_dataSet.RecordCount()) {
        return {};
    }
    const FieldValue& value = m_dataSet.RowAt(index.row()).value(*field);
    // A Boolean without OnGetText is shown only as a check box, with no display text.
    if (field->DataType() == FieldType::Boolean && !field->OnGetText) {
        if (role == Qt::CheckStateRole) {
            const bool* checked = std::get_if<bool>(&value);
            // A null or non-Boolean value shows unchecked.
            return (checked && *checked) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: {
        const auto picture = m_pictures.find(field->FieldName());
        // A picture formats numeric values only. A null value or any other type falls back to
        // TextOf; an Int64 12 is formatted as the double 12.0.
        if (picture != m_pictures.end() && !std::holds_alternative<std::monostate>(value)) {
            if (const auto* amount = std::get_if<Currency>(&value)) {
                return picture->second.format(*amount);
            }
            if (const auto* number = std::get_if<double>(&value)) {
                return picture->second.format(*number);
            }
            if (const auto* whole = std::get_if<std::int64_t>(&value)) {
                return picture->second.format(static_cast<double>(*whole));
            }
        }
        return field->TextOf(value, true);
    }
    case Qt::EditRole:
        // Editors start from the edit text, not the display text.
        return field->TextOf(value, false);
    case Qt::TextAlignmentRole:
        switch (field->DataType()) {
        case FieldType::Integer:
        case FieldType::Int64:
        case FieldType::Currency:
        case FieldType::Double:
            // Numbers are right-aligned; all other types use the view's default alignment.
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const Field* field = fieldAt(section)) {
            return field->DisplayName();
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    const Field* field = fieldAt(index.column());
    // While m_editable is false nothing is editable. Booleans are toggled through their check box;
    // other fields are edited as text.
    if (m_editable && field != nullptr && !field->ReadOnly()) {
        result |= field->DataType() == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return result;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Field* field = fieldAt(index.column());
    if (!m_editable || field == nullptr || field->ReadOnly() || index.row() >= m_dataSet.RecordCount()) {
        return false;
    }
    const bool isCheck = field->DataType() == FieldType::Boolean && role == Qt::CheckStateRole;
    // Only a check state for a Boolean field, or an EditRole value for the others, is taken.
    if (!isCheck && role != Qt::EditRole) {
        return false;
    }
    // The row must become current first, because Edit and the setters act on the current row. A
    // refused move ends the edit here.
    if (!moveTo(index.row())) {
        return false;
    }
    try {
        m_dataSet.Edit();
        if (isCheck) {
            field->SetBoolean(value.value<Qt::CheckState>() == Qt::Checked);
        } else {
            field->SetText(value.toString());
        }
    } catch (const std::exception&) {
        // The error is shown and false is returned, so the view keeps showing the old value.
        showError(std::current_exception());
        return false;
    }
    return true;
}

void DataSetModel::reset()
{
    beginResetModel();
    m_rowCount = m_dataSet.RecordCount();
    endResetModel();
    selectCurrentRow();
}

void DataSetModel::currentValueChanged(Field* field)
{
    // RecNo counts from 1, so row 0 is RecNo 1.
    const int row = m_dataSet.RecNo() - 1;
    if (row < 0 || row >= m_rowCount) {
        return;
    }
    if (field == nullptr) {
        // A nullptr field means the whole row changed.
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return;
    }
    const int column = static_cast<int>(m_columns.indexOf(field->FieldName()));
    // A field that is not shown as a column raises no signal.
    if (column >= 0) {
        emit dataChanged(index(row, column), index(row, column));
    }
}

void DataSetModel::selectCurrentRow()
{
    // m_syncing stops the setCurrentIndex below from calling selectionMoved and moving the dataset
    // again.
    if (!m_selection || m_syncing) {
        return;
    }
    const int row = m_dataSet.RecNo() - 1;
    m_syncing = true;
    if (row < 0 || row >= m_rowCount) {
        m_selection->clear();
    } else {
        // The current column is kept while the row changes, clamped to the existing columns:
        // column 5 with 3 columns becomes column 2.
        const int column = m_selection->currentIndex().isValid() ? m_selection->currentIndex().column() : 0;
        m_selection->setCurrentIndex(index(row, std::clamp(column, 0, std::max(0, columnCount() - 1))),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_syncing = false;
}

void DataSetModel::selectionMoved(const QModelIndex& current)
{
    // An invalid current index, as after clear, does not move the dataset.
    if (m_syncing || !current.isValid()) {
        return;
    }
    m_syncing = true;
    moveTo(current.row());
    m_syncing = false;
    // When the move was refused the grid must go back to the row still being edited.
    if (m_dataSet.RecNo() - 1 != current.row()) {
        selectCurrentRow();
    }
}

bool DataSetModel::moveTo(int row)
{
    // When the row is already current, SetRecNo is not called at all.
    if (m_dataSet.RecNo() == row + 1) {
        return true;
    }
    try {
        m_dataSet.SetRecNo(row + 1);
    } catch (const std::exception&) {
        showError(std::current_exception());
        return false;
    }
    // A SetRecNo that leaves the row unchanged without throwing also counts as a refused move.
    return m_dataSet.RecNo() == row + 1;
}

void DataSetModel::showError(const std::exception_ptr& error)
{
    try {
        ShowRequired(error, m_prompter);
    } catch (const std::exception& other) {
        // Anything ShowRequired lets through is still reported, as a warning with its what() text.
        m_prompter.message(QString::fromUtf8(other.what()), PromptIcon::Warning, PromptButtons::Ok);
    }
}

} // namespace olv::ui
