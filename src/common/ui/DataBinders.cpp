/*
 * Implements the binders that keep one editor widget and one dataset field in step. DataBinder
 * holds the shared flow. attach subscribes to the dataset's data, state and row signals and
 * registers a record updater. refresh shows the field through the subclass's showValue while
 * m_updating is set, so the widget's own change signals are ignored. userChanged puts the dataset
 * into Edit and marks input pending, and userFinished or the record updater then calls commit,
 * which hands that input to writeValue. Each subclass wires its widget's signals to userChanged,
 * userFinished or userChose and supplies showValue, applyReadOnly and writeValue for its widget
 * type.
 */
#include "DataBinders.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <stdexcept>

namespace olv::ui {

// ------------------------------------------------------------------------- DataBinder

DataBinder::DataBinder(QWidget* control, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter)
    : QObject(control), m_control(control), m_dataSet(dataSet), m_fieldName(fieldName), m_prompter(prompter)
{
    // No refresh here: showing is virtual, so each editor's constructor shows at its end.
    attach();
}

DataBinder::~DataBinder()
{
    // The record updater's lambda captures this, so it is removed here; otherwise a later Post or
    // move would call commit on a destroyed binder.
    detach();
}

void DataBinder::setDataSet(ClientDataSet* dataSet)
{
    // Detaching first removes the updater from the old dataset. The refresh at the end shows the
    // new value, or an empty, read-only editor when dataSet is nullptr, because field() then
    // returns nullptr.
    detach();
    m_dataSet = dataSet;
    attach();
    refresh();
}

void DataBinder::attach()
{
    // With no dataset nothing is connected and m_updaterId stays 0, which detach reads as no
    // updater to remove.
    if (!m_dataSet) {
        return;
    }
    // The handles are kept so that detach cuts exactly these links, while the connections to the
    // binder's own editor stay.
    m_connections.push_back(connect(m_dataSet, &ClientDataSet::dataChanged, this, &DataBinder::fieldChanged));
    m_connections.push_back(
        connect(m_dataSet, &ClientDataSet::stateChanged, this, &DataBinder::updateReadOnly));
    m_connections.push_back(connect(m_dataSet, &ClientDataSet::rowsChanged, this, &DataBinder::refresh));
    // Post and moves take what the user typed before they act on the row.
    m_updaterId = m_dataSet->AddRecordUpdater([this]() { commit(); });
}

void DataBinder::detach()
{
    for (const auto& connection : m_connections) {
        disconnect(connection);
    }
    m_connections.clear();
    // m_updaterId is 0 when the binder was never attached or has already been detached, so an
    // updater is never removed twice.
    if (m_dataSet && m_updaterId != 0) {
        m_dataSet->RemoveRecordUpdater(m_updaterId);
    }
    m_updaterId = 0;
    // Pending input belonged to the old dataset's row and is dropped, not written.
    m_pending = false;
}

Field* DataBinder::field() const
{
    // The field is looked up by name on each call. A name the dataset lacks gives nullptr, which
    // callers treat as no value and read-only.
    return m_dataSet ? m_dataSet->FindField(m_fieldName) : nullptr;
}

void DataBinder::setLockedWhen(std::function<bool()> locked)
{
    m_locked = std::move(locked);
    // Applied at once, so the editor reflects the new rule without waiting for a dataset signal.
    updateReadOnly();
}

void DataBinder::setAutoEdit(bool autoEdit)
{
    m_autoEdit = autoEdit;
    updateReadOnly();
}

bool DataBinder::readOnly() const
{
    const Field* bound = field();
    // No field, a read-only field, or an empty dataset that is not editing always locks the
    // editor, whatever the lock predicate or auto-edit say.
    if (bound == nullptr || bound->ReadOnly() || (m_dataSet->IsEmpty() && !m_dataSet->IsEditing())) {
        return true;
    }
    if (m_locked && m_locked()) {
        return true;
    }
    // With auto-edit on, a browsing dataset that has a row gives false, so the first keystroke can
    // start Edit in userChanged. With auto-edit off, the same case gives true.
    return !m_autoEdit && !m_dataSet->IsEditing();
}

void DataBinder::updateReadOnly()
{
    applyReadOnly(readOnly());
}

void DataBinder::refresh()
{
    // Typed input is discarded first. m_updating is held around showValue, so signals the widget
    // emits while it is being set (textChanged, valueChanged, dateTimeChanged) reach userChanged
    // and userChose as no-ops.
    m_pending = false;
    m_updating = true;
    const Field* bound = field();
    // An empty dataset shows as empty even though the field exists.
    showValue(bound && !m_dataSet->IsEmpty() ? bound : nullptr);
    m_updating = false;
    // Read-only is recomputed last, because a new row or a new state may change it.
    updateReadOnly();
}

void DataBinder::fieldChanged(Field* changed)
{
    // A change of another field leaves typed text alone; a new row or a change of
    // this field by code replaces it.
    if (changed == nullptr || changed == field()) {
        refresh();
    } else {
        updateReadOnly(); // the lock predicate may read the field that changed
    }
}

void DataBinder::commit()
{
    // With nothing pending the editor already matches the field, so the record updater returns at
    // once on each Post or move.
    if (!m_pending) {
        return;
    }
    Field* bound = field();
    // When the dataset has left the editing state, the typed input has no row to go to. It is
    // dropped, and the editor shows the stored value.
    if (bound == nullptr || !m_dataSet->IsEditing()) {
        refresh();
        return;
    }
    try {
        // Pending is cleared before writing, so a refresh or a reentrant updater triggered by the
        // write finds nothing pending and does not write again.
        m_pending = false;
        writeValue(*bound);
    } catch (...) {
        refresh(); // the field kept its old value; so does the editor
        // Rethrown so that userFinished can warn the user, or so the caller of Post can stop a
        // save.
        throw;
    }
}

void DataBinder::userChanged()
{
    // Change signals raised while refresh sets the editor land here and are ignored.
    if (m_updating) {
        return;
    }
    // A change arriving while the editor should be read-only is undone by showing the stored value
    // again.
    if (readOnly()) {
        refresh();
        return;
    }
    // Auto-edit: the first change puts a browsing dataset into Edit. If Edit throws, the editor
    // reverts, the error is shown, and nothing is left pending.
    if (!m_dataSet->IsEditing()) {
        try {
            m_dataSet->Edit();
        } catch (const std::exception& e) {
            refresh();
            m_prompter.message(QString::fromUtf8(e.what()), PromptIcon::Error, PromptButtons::Ok);
            return;
        }
    }
    // From here until commit or refresh, the editor differs from the field.
    m_pending = true;
}

void DataBinder::userFinished()
{
    // Leaving an editor the user did not change writes nothing.
    if (m_updating || !m_pending) {
        return;
    }
    try {
        // When commit throws, it has already shown the old value again. Each catch below reports
        // the error and returns the focus to the editor, so the user can correct the value.
        commit();
    } catch (const ValidationError& e) {
        // A refusal by the field's validation is a warning; any other failure below is shown as an
        // error.
        m_prompter.message(e.message(), PromptIcon::Warning, PromptButtons::Ok);
        m_control->setFocus();
    } catch (const std::exception& e) {
        m_prompter.message(QString::fromUtf8(e.what()), PromptIcon::Error, PromptButtons::Ok);
        m_control->setFocus();
    }
}

void DataBinder::userChose()
{
    if (m_updating) {
        return;
    }
    // Used by editors whose every signal is a completed choice: the row enters Edit and the value
    // is written in one step.
    userChanged();
    userFinished();
}

QValidator::State FieldCharValidator::validate(QString& input, int&) const
{
    const Field* field = m_field();
    // The whole text is checked through the field's AcceptsText. Returning Invalid makes the line
    // edit reject the keystroke. With no bound field, every text is acceptable.
    return field == nullptr || field->AcceptsText(input) ? Acceptable : Invalid;
}

// -------------------------------------------------------------------- LineEditBinder

LineEditBinder::LineEditBinder(QLineEdit* edit, ClientDataSet* dataSet, const QString& fieldName,
                               Prompter& prompter)
    : DataBinder(edit, dataSet, fieldName, prompter), m_edit(edit)
{
    // The validator asks through a lambda, so it always consults the field bound at that moment
    // and follows setDataSet.
    m_edit->setValidator(new FieldCharValidator([this]() { return field(); }, this));
    // The filter watches focus changes in order to switch between the edit text and the display
    // text.
    m_edit->installEventFilter(this);
    // textEdited fires only for user typing, not for setText, so showing a value never marks input
    // as pending.
    connect(m_edit, &QLineEdit::textEdited, this, &LineEditBinder::userChanged);
    // editingFinished comes on Return or when the focus leaves the edit.
    connect(m_edit, &QLineEdit::editingFinished, this, &LineEditBinder::userFinished);
    refresh();
}

void LineEditBinder::showValue(const Field* field)
{
    if (field == nullptr) {
        m_edit->clear();
    } else {
        // The form follows the focus: a refresh while the user is in the editor, such as after a
        // change made by code, shows the editable form.
        m_edit->setText(m_edit->hasFocus() ? field->Text() : field->DisplayText());
    }
}

void LineEditBinder::applyReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

void LineEditBinder::writeValue(Field& field)
{
    // SetText converts the text into the field's type; whatever it throws reaches userFinished or
    // the caller of Post.
    field.SetText(m_edit->text());
}

bool LineEditBinder::eventFilter(QObject* watched, QEvent* event)
{
    // Entering shows the edit text ("12.5" for "$12.50"); leaving without typing shows
    // the display text again. Leaving after typing goes through editingFinished.
    if (watched == m_edit && !hasPendingInput() &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // An empty dataset keeps the editor cleared instead of showing a value.
        if (const Field* bound = field(); bound != nullptr && !dataSet()->IsEmpty()) {
            const bool focusIn = event->type() == QEvent::FocusIn;
            // The blocker keeps this swap from emitting textChanged to other listeners.
            const QSignalBlocker block(m_edit);
            m_edit->setText(focusIn ? bound->Text() : bound->DisplayText());
        }
    }
    // The event is never consumed; it continues to the line edit.
    return DataBinder::eventFilter(watched, event);
}

// --------------------------------------------------------------------- SpinBoxBinder

SpinBoxBinder::SpinBoxBinder(QSpinBox* spin, ClientDataSet* dataSet, const QString& fieldName,
                             Prompter& prompter)
    : DataBinder(spin, dataSet, fieldName, prompter), m_spin(spin)
{
    // Only finished numbers reach the field: typing "12" must not store 1 first.
    m_spin->setKeyboardTracking(false);
    // valueChanged also fires for setValue in refresh; m_updating turns those calls into no-ops in
    // userChose.
    connect(m_spin, &QSpinBox::valueChanged, this, &SpinBoxBinder::userChose);
    refresh();
}

void SpinBoxBinder::showValue(const Field* field)
{
    // No field or a null value shows the minimum. QSpinBox clamps a value outside its range.
    m_spin->setValue(field && !field->IsNull() ? static_cast<int>(field->AsInteger()) : m_spin->minimum());
}

void SpinBoxBinder::applyReadOnly(bool readOnly)
{
    m_spin->setReadOnly(readOnly);
}

void SpinBoxBinder::writeValue(Field& field)
{
    field.SetInteger(m_spin->value());
}

// ------------------------------------------------------------------- TextComboBinder

TextComboBinder::TextComboBinder(QComboBox* combo, ClientDataSet* dataSet, const QString& fieldName,
                                 Prompter& prompter)
    : DataBinder(combo, dataSet, fieldName, prompter), m_combo(combo)
{
    // activated fires only for user picks, not for setCurrentIndex in showValue.
    connect(m_combo, &QComboBox::activated, this, &TextComboBinder::userChose);
    if (m_combo->isEditable()) {
        // In an editable combo, typed text follows the line edit path: it is checked on each
        // keystroke and written when editing finishes.
        m_combo->setValidator(new FieldCharValidator([this]() { return field(); }, this));
        connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, &TextComboBinder::userChanged);
        connect(m_combo->lineEdit(), &QLineEdit::editingFinished, this, &TextComboBinder::userFinished);
    }
    refresh();
}

void TextComboBinder::showValue(const Field* field)
{
    const QString text = field ? field->Text() : QString();
    // Empty text selects no item, rather than an item whose text is empty. A text with no item
    // gives -1 from findText and also selects none.
    const int index = text.isEmpty() ? -1 : m_combo->findText(text);
    m_combo->setCurrentIndex(index);
    if (m_combo->isEditable()) {
        // An editable combo still shows a text that matches no item.
        m_combo->setEditText(text);
    }
}

void TextComboBinder::applyReadOnly(bool readOnly)
{
    // QComboBox has no read-only mode, so the combo is disabled instead.
    m_combo->setEnabled(!readOnly);
}

void TextComboBinder::writeValue(Field& field)
{
    // currentText covers both a picked item and typed text.
    field.SetText(m_combo->currentText());
}

// ----------------------------------------------------------------- LookupComboBinder

LookupComboBinder::LookupComboBinder(QComboBox* combo, ClientDataSet* dataSet, const QString& fieldName,
                                     ClientDataSet& list, const QString& keyField,
                                     const QString& displayField, Prompter& prompter)
    : DataBinder(combo, dataSet, fieldName, prompter), m_combo(combo), m_list(&list), m_keyField(keyField),
      m_displayField(displayField)
{
    connect(m_combo, &QComboBox::activated, this, &LookupComboBinder::userChose);
    // Each row change of the list rebuilds the items.
    connect(&list, &ClientDataSet::rowsChanged, this, &LookupComboBinder::reloadItems);
    reloadItems();
}

void LookupComboBinder::reloadItems()
{
    // Signals are blocked so that clear and addItem do not report index changes while the items
    // are rebuilt.
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    m_keys.clear();
    // m_list is a QPointer, so a destroyed list leaves the combo without items.
    if (m_list) {
        const Field& key = m_list->FieldByName(m_keyField);
        const Field& display = m_list->FieldByName(m_displayField);
        for (int i = 0; i < m_list->RecordCount(); ++i) {
            const RowView row = m_list->RowAt(i);
            // m_keys[i] holds the key of item i, so an item's index maps directly to the value to
            // store.
            m_keys.push_back(row.value(key));
            m_combo->addItem(display.TextOf(row.value(display), true));
        }
    }
    // Picks the bound value among the new items. For example, a field holding key 3, found as the
    // second row's key, selects item 1.
    refresh();
}

void LookupComboBinder::showValue(const Field* field)
{
    int index = -1;
    if (field != nullptr && !field->IsNull()) {
        // A linear search on equal keys. A key whose row is not in the list shows no selection.
        const auto at = std::find(m_keys.begin(), m_keys.end(), field->Value());
        if (at != m_keys.end()) {
            index = static_cast<int>(at - m_keys.begin());
        }
    }
    m_combo->setCurrentIndex(index);
}

void LookupComboBinder::applyReadOnly(bool readOnly)
{
    m_combo->setEnabled(!readOnly);
}

void LookupComboBinder::writeValue(Field& field)
{
    const int index = m_combo->currentIndex();
    // An index outside the items, such as -1 for no selection, stores a default FieldValue.
    field.SetValue(index >= 0 && index < static_cast<int>(m_keys.size())
                       ? m_keys[static_cast<std::size_t>(index)]
                       : FieldValue{});
}

// -------------------------------------------------------------------- CheckBoxBinder

CheckBoxBinder::CheckBoxBinder(QCheckBox* box, ClientDataSet* dataSet, const QString& fieldName,
                               Prompter& prompter)
    : DataBinder(box, dataSet, fieldName, prompter), m_box(box)
{
    // clicked fires only on user action, not on setChecked in showValue.
    connect(m_box, &QCheckBox::clicked, this, &CheckBoxBinder::userChose);
    refresh();
}

void CheckBoxBinder::showValue(const Field* field)
{
    // A missing field shows unchecked; otherwise AsBoolean decides.
    m_box->setChecked(field != nullptr && field->AsBoolean());
}

void CheckBoxBinder::applyReadOnly(bool readOnly)
{
    // QCheckBox has no read-only mode, so the box is disabled instead.
    m_box->setEnabled(!readOnly);
}

void CheckBoxBinder::writeValue(Field& field)
{
    field.SetBoolean(m_box->isChecked());
}

// ---------------------------------------------------------------- DateTimeEditBinder

DateTimeEditBinder::DateTimeEditBinder(QDateTimeEdit* edit, ClientDataSet* dataSet, const QString& fieldName,
                                       Prompter& prompter)
    : DataBinder(edit, dataSet, fieldName, prompter), m_edit(edit)
{
    // One change per finished date, not one per typed digit.
    m_edit->setKeyboardTracking(false);
    // dateTimeChanged also fires for setDateTime in refresh; m_updating turns those calls into
    // no-ops.
    connect(m_edit, &QDateTimeEdit::dateTimeChanged, this, &DateTimeEditBinder::userChose);
    refresh();
}

void DateTimeEditBinder::showValue(const Field* field)
{
    // No field or a null value shows the editor's minimum date and time.
    m_edit->setDateTime(field && !field->IsNull() ? field->AsDateTime() : m_edit->minimumDateTime());
}

void DateTimeEditBinder::applyReadOnly(bool readOnly)
{
    m_edit->setReadOnly(readOnly);
}

void DateTimeEditBinder::writeValue(Field& field)
{
    field.SetDateTime(m_edit->dateTime());
}

// ------------------------------------------------------------------------ MemoBinder

MemoBinder::MemoBinder(QPlainTextEdit* edit, ClientDataSet* dataSet, const QString& fieldName,
                       Prompter& prompter)
    : DataBinder(edit, dataSet, fieldName, prompter), m_plain(edit)
{
    connectEditor();
}

MemoBinder::MemoBinder(QTextEdit* edit, ClientDataSet* dataSet, const QString& fieldName, Prompter& prompter)
    : DataBinder(edit, dataSet, fieldName, prompter), m_rich(edit)
{
    // Pasted formatting is refused; only plain text is shown and stored.
    m_rich->setAcceptRichText(false);
    connectEditor();
}

void MemoBinder::connectEditor()
{
    // These editors have no editingFinished signal, so the filter catches the loss of focus, which
    // is where memo text is written.
    control()->installEventFilter(this);
    if (m_plain) {
        // textChanged also fires for setPlainText in refresh, where m_updating ignores it.
        connect(m_plain, &QPlainTextEdit::textChanged, this, &MemoBinder::userChanged);
    } else {
        connect(m_rich, &QTextEdit::textChanged, this, &MemoBinder::userChanged);
    }
    refresh();
}

void MemoBinder::showValue(const Field* field)
{
    const QString text = field ? field->Text() : QString();
    if (m_plain) {
        m_plain->setPlainText(text);
    } else if (m_rich) {
        // setPlainText keeps the field's text literal instead of parsing it as rich text.
        m_rich->setPlainText(text);
    }
}

void MemoBinder::applyReadOnly(bool readOnly)
{
    if (m_plain) {
        m_plain->setReadOnly(readOnly);
    } else if (m_rich) {
        m_rich->setReadOnly(readOnly);
    }
}

void MemoBinder::writeValue(Field& field)
{
    field.SetText(m_plain ? m_plain->toPlainText() : m_rich->toPlainText());
}

bool MemoBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control() && event->type() == QEvent::FocusOut) {
        // Leaving the editor writes the text. A refused value brings the focus back through
        // userFinished.
        userFinished();
    }
    return DataBinder::eventFilter(watched, event);
}

// ------------------------------------------------------------------ RadioGroupBinder

namespace {

QWidget* groupParent(QButtonGroup* group)
{
    // This runs in the constructor's initialiser list, so a group without buttons, or with a
    // parentless first button, throws before any binder exists. The parent becomes the binder's
    // control and its QObject parent.
    if (group->buttons().isEmpty() || group->buttons().first()->parentWidget() == nullptr) {
        throw std::invalid_argument("a bound radio group needs buttons inside a widget");
    }
    return group->buttons().first()->parentWidget();
}

} // namespace

RadioGroupBinder::RadioGroupBinder(QButtonGroup* group, const QStringList& values, ClientDataSet* dataSet,
                                   const QString& fieldName, Prompter& prompter)
    : DataBinder(groupParent(group), dataSet, fieldName, prompter), m_group(group), m_values(values)
{
    // The clicked button's id selects the text in m_values.
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroupBinder::userChose);
    refresh();
}

void RadioGroupBinder::showValue(const Field* field)
{
    // Button ids are positions in values: a field text equal to values[2] checks the button with
    // id 2. A text found but with no button of that id unchecks all buttons.
    const qsizetype index = field ? m_values.indexOf(field->Text()) : -1;
    QAbstractButton* button = index >= 0 ? m_group->button(static_cast<int>(index)) : nullptr;
    if (button != nullptr) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last checked button directly.
    const bool exclusive = m_group->exclusive();
    m_group->setExclusive(false);
    for (QAbstractButton* each : m_group->buttons()) {
        each->setChecked(false);
    }
    // Exclusivity is restored so that later clicks again behave as a single choice.
    m_group->setExclusive(exclusive);
}

void RadioGroupBinder::applyReadOnly(bool readOnly)
{
    for (QAbstractButton* button : m_group->buttons()) {
        button->setEnabled(!readOnly);
    }
}

void RadioGroupBinder::writeValue(Field& field)
{
    const int id = m_group->checkedId();
    // With no checked button, checkedId is -1; that case and ids beyond values write nothing, so
    // the field keeps its value.
    if (id >= 0 && id < m_values.size()) {
        field.SetText(m_values[id]);
    }
}

} // namespace olv::ui
