#pragma once

#include "common/ClientDataSet.h"
#include "common/DisplayFormat.h"
#include "common/Prompter.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>

#include <map>
#include <optional>

namespace olv::ui {

/// A table model over a ClientDataSet for list grids: one row per visible dataset row,
/// one column per chosen field, headed by the field's display name. Cells show the
/// field's display text (its OnGetText hook or display format), unless the column has
/// a picture of its own; Boolean fields show as check boxes. Reading cells never moves
/// the dataset's current row.
///
/// With an attached selection model the grid's current row and the dataset's current
/// row follow each other. Editing cells is off by default (the list windows edit in a
/// detail panel); when on, a cell edit moves to its row, puts the dataset into Edit
/// and stores the text through the field's SetText.
///
/// The dataset must outlive the model. Errors from moving or storing (a required field
/// left empty in the row being left, a refused value) are shown through the prompter:
/// ShowRequired's box for an empty required field, a warning with the message otherwise.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    /// fieldNames: the columns in order; empty shows every field the dataset has now
    /// (fields added later need setColumns).
    DataSetModel(ClientDataSet& dataSet, Prompter& prompter, const QStringList& fieldNames = {},
                 QObject* parent = nullptr);

    ClientDataSet& dataSet() const { return m_dataSet; }
    void setColumns(const QStringList& fieldNames);
    const QStringList& columns() const { return m_columns; }
    /// The field shown in column, or nullptr when the dataset has no such field (any more).
    Field* fieldAt(int column) const;
    /// A numeric picture for one column that overrides the field's display text.
    void setDisplayPicture(const QString& fieldName, const QString& picture);
    void setEditable(bool editable) { m_editable = editable; }

    /// Keeps the selection's current row and the dataset's current row in step. The
    /// selection model must be over this model; nullptr detaches.
    void attachSelection(QItemSelectionModel* selection);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void reset();
    void currentValueChanged(Field* field);
    void selectCurrentRow();
    void selectionMoved(const QModelIndex& current);
    bool moveTo(int row);
    void showError(const std::exception_ptr& error);

    ClientDataSet& m_dataSet;
    Prompter& m_prompter;
    QStringList m_columns;
    std::map<QString, DisplayPicture> m_pictures;
    bool m_editable = false;
    // Rows as last announced to views; the dataset may change while its signals are
    // held back, and a view must never see a count that was not announced.
    int m_rowCount = 0;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
};

} // namespace olv::ui
