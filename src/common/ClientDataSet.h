#pragma once

#include "common/Currency.h"
#include "common/DisplayFormat.h"
#include "common/Errors.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace olv {

class ClientDataSet;
class Field;

enum class FieldType
{
    Integer,
    Int64,
    Currency,
    Double,
    String,
    Memo,
    Boolean,
    DateTime
};

/// One stored value. Integer and Int64 fields both hold std::int64_t (an Integer field
/// refuses values outside 32 bits); String and Memo both hold QString; monostate is null.
using FieldValue = std::variant<std::monostate, std::int64_t, Currency, double, QString, bool, QDateTime>;

/// Misuse of a dataset that no user input can cause or correct: setting a field while
/// browsing, an unknown field name, a read-only field, a wrong value type.
class DataSetError : public std::runtime_error
{
public:
    explicit DataSetError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

/// A required field was empty when a row was posted. The text is
/// "Field '<display name>' must have a value", which ShowRequired turns into the
/// friendlier "... is required!" box.
class RequiredFieldError : public ValidationError
{
public:
    explicit RequiredFieldError(const QString& fieldName);
    const QString& fieldName() const { return m_fieldName; }

private:
    QString m_fieldName;
};

/// How a row differs from the dataset's last merged state.
enum class RowStatus
{
    Unchanged,
    Modified,
    Inserted,
    Deleted
};

/// Read access to one row without moving the dataset's current row; valid until the
/// dataset's rows change.
class RowView
{
public:
    RowView(const ClientDataSet& dataSet, const std::vector<FieldValue>& values, RowStatus status)
        : m_dataSet(&dataSet), m_values(&values), m_status(status)
    {
    }
    const FieldValue& value(const Field& field) const;
    /// Throws DataSetError for a name the dataset does not have.
    const FieldValue& value(const QString& fieldName) const;
    RowStatus status() const { return m_status; }

private:
    const ClientDataSet* m_dataSet;
    const std::vector<FieldValue>* m_values;
    RowStatus m_status;
};

/// A column of a ClientDataSet. Reading and writing go to the dataset's current row;
/// writing needs the dataset in Edit or Insert. The hooks let a window attach its
/// rules: OnValidate may refuse a value by throwing ValidationError (the row keeps its
/// old value), OnChange runs after a value was stored, OnGetText and OnSetText replace
/// the default conversion between value and text (month numbers shown as names).
class Field
{
public:
    /// Called with the value about to be stored (already converted to the field's type).
    std::function<void(Field& field, const FieldValue& newValue)> OnValidate;
    /// Called after a new value was stored in the current row.
    std::function<void(Field& field)> OnChange;
    /// The text of a value; display is true for grids and unfocused editors, false for
    /// the text an editor starts editing from. Works on any row's value.
    std::function<QString(const Field& field, const FieldValue& value, bool display)> OnGetText;
    /// Stores a typed text; a hook that does nothing leaves the value unchanged.
    std::function<void(Field& field, const QString& text)> OnSetText;

    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const QString& FieldName() const { return m_name; }
    FieldType DataType() const { return m_type; }
    ClientDataSet& DataSet() const { return *m_dataSet; }
    /// Position among the dataset's fields, from 0.
    int Index() const { return m_index; }

    /// The name shown to the user; the field name until a label is set.
    QString DisplayName() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    const QString& DisplayLabel() const { return m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    /// A number the owner attaches (a profit center's id for its membership field).
    std::int64_t Tag() const { return m_tag; }
    void SetTag(std::int64_t tag) { m_tag = tag; }
    /// Numeric pictures (see DisplayPicture) for DisplayText and Text; empty = plain.
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& picture);
    const QString& EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString& picture);

    /// Characters an editor lets the user type into this field. Numeric fields start
    /// with digits, signs, the decimal point and (non-integers) the exponent letters;
    /// text fields accept everything.
    bool AcceptsChar(QChar c) const;
    bool AcceptsText(const QString& text) const;
    void AcceptChars(const QString& chars);
    void RefuseChars(const QString& chars);

    bool IsNull() const;
    const FieldValue& Value() const;
    /// Null reads as 0, "", false or an invalid date-time.
    std::int64_t AsInteger() const;
    Currency AsCurrency() const;
    double AsDouble() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    /// The value as plain text: no OnGetText, no picture ("12.5", "True").
    QString AsString() const;

    /// Setters convert where no precision is lost (an integer into a currency or double
    /// field) and throw DataSetError otherwise; all run OnValidate and OnChange.
    void SetValue(const FieldValue& value);
    void SetInteger(std::int64_t value);
    void SetCurrency(Currency value);
    void SetDouble(double value);
    void SetBoolean(bool value);
    void SetDateTime(const QDateTime& value);
    /// A string field stores the text; other fields parse it (SetText).
    void SetString(const QString& value);
    void Clear() { SetValue(std::monostate{}); }

    QString Text() const { return TextOf(Value(), false); }
    QString DisplayText() const { return TextOf(Value(), true); }
    QString TextOf(const FieldValue& value, bool display) const;
    /// Stores a typed text through OnSetText or the default parse: an empty text is
    /// null, numbers in the C or the current locale's notation. A text that is no
    /// value of the field's type throws ConversionError.
    void SetText(const QString& text);

private:
    friend class ClientDataSet;
    Field(ClientDataSet& dataSet, QString name, FieldType type, int index);
    FieldValue converted(const FieldValue& value) const;
    FieldValue parsed(const QString& text) const;
    QString plainText(const FieldValue& value, const DisplayPicture* picture) const;

    ClientDataSet* m_dataSet;
    QString m_name;
    FieldType m_type;
    int m_index;
    QString m_displayLabel;
    bool m_required = false;
    bool m_readOnly = false;
    std::int64_t m_tag = 0;
    QString m_displayFormat;
    QString m_editFormat;
    std::optional<DisplayPicture> m_displayPicture; // parsed once: grids format many rows
    std::optional<DisplayPicture> m_editPicture;
    bool m_acceptsAll = false;
    QString m_acceptedChars;
    QString m_refusedChars;
};

/// An in-memory table that windows edit before writing back to the database: typed
/// fields (more can be added at run time), a current row with Browse / Edit / Insert
/// states, change marks per row kept until MergeChangeLog, a filter, and signals for
/// the controls that show it.
///
/// Navigation from Edit or Insert first posts the pending row (or cancels it when
/// nothing was typed), so moving away from an edited row keeps its change. Deleted
/// rows are hidden at once and dropped by MergeChangeLog; CancelUpdates brings back
/// the state of the last merge.
///
/// Signals are suppressed between DisableControls and the matching EnableControls,
/// which then emits rowsChanged, dataChanged(nullptr) and stateChanged once so that
/// every view reads the dataset afresh. Hooks (field hooks, BeforePost and the like)
/// always run: they are rules, not views.
class ClientDataSet : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Browse,
        Edit,
        Insert
    };

    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    // Fields
    /// Adds a field; every existing row gets null in it. Only while browsing; throws
    /// DataSetError for a duplicate name.
    Field& AddField(const QString& name, FieldType type);
    /// Removes a field and its values. Only while browsing.
    void RemoveField(const QString& name);
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& FieldAt(int index) const { return *m_fields.at(static_cast<std::size_t>(index)); }
    /// Exact name; nullptr when there is none.
    Field* FindField(const QString& name) const;
    /// Throws DataSetError naming the field when there is none.
    Field& FieldByName(const QString& name) const;

    // Rows and the current row
    State GetState() const { return m_state; }
    bool IsEditing() const { return m_state != State::Browse; }
    /// Rows that pass the filter and are not deleted.
    int RecordCount() const { return static_cast<int>(m_visible.size()); }
    bool IsEmpty() const { return m_visible.empty(); }
    /// The current row's position among the visible rows, from 1; 0 when there is none.
    int RecNo() const;
    /// Moves to the row at recNo (clamped to the visible rows).
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    /// Moves by distance rows, stopping at either end; returns the rows actually moved.
    int MoveBy(int distance);
    /// True after Next found no further row, after Last, or when empty.
    bool Eof() const { return m_eof; }
    /// True after Prior found no earlier row, after First, or when empty.
    bool Bof() const { return m_bof; }
    /// Moves to the first visible row whose field equals value; false (and no move)
    /// when none does.
    bool Locate(const QString& fieldName, const FieldValue& value);
    /// A visible row by position from 0, without moving the current row.
    RowView RowAt(int index) const;
    RowStatus UpdateStatus() const;

    // Editing
    /// Starts editing the current row (nothing while already editing or inserting);
    /// throws DataSetError when there is no row.
    void Edit();
    /// A new empty row before the current one (Insert) or after the last (Append).
    void Insert();
    void Append();
    /// Moves pending editor text into the row (see AddRecordUpdater), runs BeforePost,
    /// checks the required fields and keeps the row. Does nothing while browsing.
    /// Throws RequiredFieldError for an empty required field; the row stays in edit.
    void Post();
    /// Drops the pending change of the current row (an inserted row disappears).
    void Cancel();
    /// Removes the current row: an inserted one at once, an older one is kept as
    /// Deleted (hidden) until MergeChangeLog.
    void Delete();
    /// Posts when something was typed, cancels an untouched row otherwise.
    void CheckBrowseMode();
    /// Whether a value was set since Edit, Insert or Append (defaults of OnNewRecord
    /// do not count).
    bool Modified() const { return m_modified; }

    // Change log
    /// Rows that are inserted, modified or deleted since the last merge.
    int ChangeCount() const;
    /// Accepts every change: all rows become Unchanged and deleted rows are dropped.
    void MergeChangeLog();
    /// Returns to the last merged state: pending edit cancelled, inserted rows dropped,
    /// modified rows restored, deleted rows back.
    void CancelUpdates();
    /// The changed rows (including deleted ones), in row order, for writing back.
    std::vector<RowView> ChangedRows() const;
    /// Removes every row and the change log.
    void EmptyDataSet();
    /// Replaces fields and rows by a copy of source's fields (without hooks) and its
    /// visible rows, all Unchanged; the copy's first row becomes current.
    void CopyFrom(const ClientDataSet& source);

    // Filter
    using Filter = std::function<bool(const RowView& row)>;
    /// Hides the rows the predicate refuses; an empty predicate shows all. The current
    /// row stays when it passes, otherwise the first row becomes current.
    void SetFilter(Filter filter);
    bool Filtered() const { return static_cast<bool>(m_filter); }

    // Notifications
    /// Nesting: signals resume at the outermost EnableControls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

    /// Editors register a function that writes their pending text into the current row;
    /// Post and CheckBrowseMode call all of them first. An updater may throw to stop
    /// the post. Returns an id for RemoveRecordUpdater.
    int AddRecordUpdater(std::function<void()> updater);
    void RemoveRecordUpdater(int id);
    void UpdateRecord();

    /// Dataset hooks. BeforePost may throw to refuse the post; OnNewRecord fills the
    /// defaults of an inserted or appended row (its changes do not count as typing).
    std::function<void(ClientDataSet&)> BeforePost;
    std::function<void(ClientDataSet&)> AfterPost;
    std::function<void(ClientDataSet&)> AfterCancel;
    std::function<void(ClientDataSet&)> OnNewRecord;

signals:
    /// The current row moved to another row.
    void scrolled();
    /// A field of the current row changed (field), or the whole current row may have
    /// (nullptr: scroll, cancel, new row, rows changed).
    void dataChanged(olv::Field* field);
    void stateChanged();
    /// Rows were added, removed, hidden or shown, or fields were added or removed.
    void rowsChanged();

private:
    friend class Field;
    friend class RowView;
    struct Row;

    Row* currentRow() const;
    const FieldValue& currentValue(const Field& field) const;
    void storeValue(Field& field, const FieldValue& value);
    void rebuildVisible(Row* keep, bool lastWhenNone = false);
    bool passes(const Row& row) const;
    void moveTo(int index);
    void startNewRow(std::size_t storeIndex, int visibleIndex);
    void setState(State state);
    void emitScrolled();
    void emitDataChanged(Field* field);
    void emitStateChanged();
    void emitRowsChanged();

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::unique_ptr<Row>> m_rows;
    std::vector<Row*> m_visible;
    int m_current = -1; // index into m_visible
    bool m_bof = true;
    bool m_eof = true;
    State m_state = State::Browse;
    bool m_modified = false;
    std::unique_ptr<Row> m_beforeEdit; // the row as it was when Edit began
    Filter m_filter;
    int m_disabled = 0;
    int m_nextUpdaterId = 1;
    std::vector<std::pair<int, std::function<void()>>> m_updaters;
};

/// Suppresses a dataset's signals for the life of the guard, also when an error passes.
class ControlsDisabled
{
public:
    explicit ControlsDisabled(ClientDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;
    ~ControlsDisabled() { m_dataSet.EnableControls(); }

private:
    ClientDataSet& m_dataSet;
};

} // namespace olv
