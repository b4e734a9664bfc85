#pragma once

#include "common/ClientDataSet.h"
#include "common/Prompter.h"

#include <QObject>
#include <QPointer>
#include <QValidator>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTextEdit;
class QWidget;

namespace olv::ui {

/// Ties one editor to one field of a dataset, the way the detail panels of the list
/// windows need it:
/// - the editor shows the field of the current row and follows scrolls, cancels and
///   changes made by code;
/// - the first user change puts a browsing dataset into Edit (auto-edit), unless the
///   row is locked or auto-edit is off; the value is written when the editor is left
///   (or a choice is made), and before the dataset posts or moves (its record updater);
/// - the editor is read-only while there is no row, the field is read-only, the lock
///   predicate holds, or (auto-edit off) the dataset is browsing;
/// - a value the field refuses (a ValidationError from its OnValidate, a text that is
///   no number) is shown as a warning through the prompter, the field keeps its old
///   value, the editor shows it again and keeps the focus. Refused in the record
///   updater, the error goes on to the caller of Post instead, so a Save can stop.
///
/// A binder is a child of its editor and dies with it. Detach with setDataSet(nullptr)
/// while a long operation walks the rows, and attach again afterwards.
class DataBinder : public QObject
{
    Q_OBJECT

public:
    ~DataBinder() override;

    ClientDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(ClientDataSet* dataSet);
    const QString& fieldName() const { return m_fieldName; }
    /// The bound field, or nullptr when detached or the dataset has no such field.
    Field* field() const;
    QWidget* control() const { return m_control; }

    /// The editor stays read-only while locked() returns true (a sample row).
    void setLockedWhen(std::function<bool()> locked);
    void setAutoEdit(bool autoEdit);

    /// Shows the field's value again, dropping text typed but not yet written.
    void refresh();
    /// Writes pending input into the field; throws what the field throws.
    void commit();
    bool hasPendingInput() const { return m_pending; }

protected:
    DataBinder(QWidget* control, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter);

    /// Show the value of field (nullptr: show empty).
    virtual void showValue(const Field* field) = 0;
    virtual void applyReadOnly(bool readOnly) = 0;
    /// Store the editor's input into field.
    virtual void writeValue(Field& field) = 0;

    /// The user changed the editor: start editing the row (reverting the editor when
    /// that is not possible) and remember that input is pending.
    void userChanged();
    /// The user finished (left the editor, picked a choice): write the input, showing a
    /// refusal as a warning.
    void userFinished();
    /// userChanged followed by userFinished, for editors whose every change is final.
    void userChose();
    /// True while the binder itself sets the editor, whose change signals must be ignored.
    bool updating() const { return m_updating; }
    bool readOnly() const;

private:
    void fieldChanged(Field* field);
    void updateReadOnly();
    void attach();
    void detach();

    QWidget* m_control;
    QPointer<ClientDataSet> m_dataSet;
    QString m_fieldName;
    Prompter& m_prompter;
    std::function<bool()> m_locked;
    bool m_autoEdit = true;
    bool m_pending = false;
    bool m_updating = false;
    int m_updaterId = 0;
    std::vector<QMetaObject::Connection> m_connections;
};

/// Refuses typed characters the field does not accept (see Field::AcceptsChar).
class FieldCharValidator : public QValidator
{
    Q_OBJECT

public:
    FieldCharValidator(std::function<const Field*()> field, QObject* parent)
        : QValidator(parent), m_field(std::move(field))
    {
    }
    State validate(QString& input, int& position) const override;

private:
    std::function<const Field*()> m_field;
};

/// A line edit: the display text while it has no focus, the edit text while it has.
class LineEditBinder : public DataBinder
{
    Q_OBJECT

public:
    LineEditBinder(QLineEdit* edit, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter);

protected:
    void showValue(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    void writeValue(Field& field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
};

/// A spin box over an integer field; null shows as the minimum.
class SpinBoxBinder : public DataBinder
{
    Q_OBJECT

public:
    SpinBoxBinder(QSpinBox* spin, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter);

protected:
    void showValue(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    void writeValue(Field& field) override;

private:
    QSpinBox* m_spin;
};

/// A combo box whose items are the field's possible texts (positions, month names):
/// choosing an item stores its text through the field's SetText; an editable combo
/// also takes typed text. A value with no item shows no selection.
class TextComboBinder : public DataBinder
{
    Q_OBJECT

public:
    TextComboBinder(QComboBox* combo, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter);

protected:
    void showValue(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    void writeValue(Field& field) override;

private:
    QComboBox* m_combo;
};

/// A lookup combo box: the items are the rows of a list dataset, showing displayField;
/// choosing one stores its keyField into the bound field (a symbol's trade type id from
/// the list of trade types). The items follow the list's rows and filter.
class LookupComboBinder : public DataBinder
{
    Q_OBJECT

public:
    LookupComboBinder(QComboBox* combo, ClientDataSet* dataSet, const QString& fieldName, ClientDataSet& list,
                      const QString& keyField, const QString& displayField, Prompter& prompter);

    /// Reads the items from the list again (done by itself when the list's rows change).
    void reloadItems();

protected:
    void showValue(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    void writeValue(Field& field) override;

private:
    QComboBox* m_combo;
    QPointer<ClientDataSet> m_list;
    QString m_keyField;
    QString m_displayField;
    std::vector<FieldValue> m_keys; // per item
};

/// A check box over a Boolean field; null shows unchecked.
class CheckBoxBinder : public DataBinder
{
    Q_OBJECT

public:
    CheckBoxBinder(QCheckBox* box, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter);

protected:
    void showValue(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    void writeValue(Field& field) override;

private:
    QCheckBox* m_box;
};

/// A date-time editor; a null field shows the editor's minimum.
class DateTimeEditBinder : public DataBinder
{
    Q_OBJECT

public:
    DateTimeEditBinder(QDateTimeEdit* edit, ClientDataSet* dataSet, const QString& fieldName,
                       Prompter& prompter);

protected:
    void showValue(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    void writeValue(Field& field) override;

private:
    QDateTimeEdit* m_edit;
};

/// A multi-line plain text editor (QPlainTextEdit or QTextEdit) over a memo or string
/// field; the text is written when the editor loses the focus.
class MemoBinder : public DataBinder
{
    Q_OBJECT

public:
    MemoBinder(QPlainTextEdit* edit, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter);
    MemoBinder(QTextEdit* edit, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter);

protected:
    void showValue(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    void writeValue(Field& field) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectEditor();

    QPlainTextEdit* m_plain = nullptr;
    QTextEdit* m_rich = nullptr;
};

/// A group of radio buttons: the button with id i stands for the text values[i],
/// stored through the field's SetText. A value in no entry checks no button.
class RadioGroupBinder : public DataBinder
{
    Q_OBJECT

public:
    /// The group's buttons must share a parent widget, which becomes the binder's control.
    RadioGroupBinder(QButtonGroup* group, const QStringList& values, ClientDataSet* dataSet,
                     const QString& fieldName, Prompter& prompter);

protected:
    void showValue(const Field* field) override;
    void applyReadOnly(bool readOnly) override;
    void writeValue(Field& field) override;

private:
    QButtonGroup* m_group;
    QStringList m_values;
};

} // namespace olv::ui
