/*
 * Builds a form row, a label and a control, for each report input and keeps them as entries in
 * input order. The values live in the shared ReportInputs: Commit reads every editable control
 * into them, and Refresh writes them back and updates captions, visibility, computed values and
 * the symbol lists. Changing a trade type or a choice runs Commit then Refresh, so inputs that
 * depend on it update at once. m_refreshing stops those handlers from running while Refresh is
 * setting controls itself. ValidatePage commits, then throws EPageInvalid for the first required
 * visible input that has no value.
 */
#include "ReportInputsPg.h"

#include "common/DisplayFormat.h"
#include "data/MainDM.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace olv::reporting::ui {

namespace {

// Amounts and numbers take digits and the decimal mark only: no sign, no exponent.
QValidator* unsignedDecimal(QObject* parent)
{
    // The locale's decimal mark is escaped for the pattern, and a plain '.' is accepted as well.
    // With a ',' locale, "12,5" and "12.5" pass, while "-3" and "1e5" are refused. An empty text
    // or a lone mark also passes, and readNumber then turns it into no value.
    const QString point = QRegularExpression::escape(QLocale().decimalPoint());
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*((%1|\\.)[0-9]*)?").arg(point)), parent);
}

std::optional<double> readNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        return std::nullopt;
    }
    t.replace(QLocale().decimalPoint(), QStringLiteral("."));
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

TfrmReportInputsPg::TfrmReportInputsPg(const data::TdmMain& dm, std::vector<ReportInput> inputs,
                                       ReportInputs& values, const QColor& negColor, QWidget* parent)
    : TfrmRptWizBasePg(parent), m_dm(dm), m_values(values), m_negColor(negColor)
{
    setObjectName(QStringLiteral("frmReportInputsPg"));
    auto* form = new QFormLayout(pnlReportWizPanel);
    // The inputs vector is taken by value, so each description is moved into its entry rather than
    // copied.
    for (ReportInput& input : inputs) {
        Entry entry;
        entry.input = std::move(input);
        const ReportInput& in = entry.input;
        entry.label = new QLabel(in.label, pnlReportWizPanel);
        entry.label->setObjectName(in.labelWidget.isEmpty() ? QStringLiteral("lbl") + in.field
                                                            : in.labelWidget);
        QWidget* control = nullptr;
        // A computed input is always a read-only line edit, whatever its kind, and it takes no
        // focus, so tabbing skips it.
        if (in.computed) {
            auto* edit = new QLineEdit(pnlReportWizPanel);
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            control = edit;
        } else {
            switch (in.kind) {
            case InputKind::Text:
                control = new QLineEdit(pnlReportWizPanel);
                break;
            case InputKind::Memo: {
                auto* memo = new QPlainTextEdit(pnlReportWizPanel);
                // Tab moves to the next control instead of typing a tab into the memo.
                memo->setTabChangesFocus(true);
                memo->setMaximumHeight(80);
                control = memo;
                break;
            }
            case InputKind::Date: {
                auto* date = new QDateEdit(pnlReportWizPanel);
                date->setCalendarPopup(true);
                date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
                control = date;
                break;
            }
            case InputKind::Amount:
            case InputKind::Number: {
                auto* edit = new QLineEdit(pnlReportWizPanel);
                // The validator is parented to the edit, so it is deleted together with it.
                edit->setValidator(unsignedDecimal(edit));
                edit->setAlignment(Qt::AlignRight);
                control = edit;
                break;
            }
            case InputKind::Integer: {
                auto* spin = new QSpinBox(pnlReportWizPanel);
                // The spin box cannot go below 0, so an Integer input never holds a negative
                // value.
                spin->setRange(0, 1000000000);
                control = spin;
                break;
            }
            case InputKind::Choice: {
                auto* group = new QGroupBox(pnlReportWizPanel);
                auto* layout = new QVBoxLayout(group);
                auto* buttons = new QButtonGroup(group);
                // Button ids start at 1 and object names end in 1, 2, …, so an id of 0 or less
                // means that nothing is chosen.
                for (int i = 0; i < in.choices.size(); ++i) {
                    auto* radio = new QRadioButton(in.choices.at(i), group);
                    radio->setObjectName(in.widget + QString::number(i + 1));
                    buttons->addButton(radio, i + 1);
                    layout->addWidget(radio);
                }
                connect(buttons, &QButtonGroup::idClicked, this, [this] {
                    if (!m_refreshing) {
                        Commit();
                        Refresh();
                    }
                });
                control = group;
                break;
            }
            case InputKind::TradeType: {
                auto* box = new QComboBox(pnlReportWizPanel);
                // The empty first item has no data, so Commit stores an empty value for it; the
                // other items carry trade_type_id as their data.
                box->addItem(QString());
                for (int i = 0; i < dm.tblTradeType.count(); ++i) {
                    const data::TradeTypeRow& row = dm.tblTradeType.at(i);
                    box->addItem(row.type_code, QVariant::fromValue<qlonglong>(row.trade_type_id));
                }
                // A new trade type narrows the symbol lists that follow it.
                connect(box, &QComboBox::currentIndexChanged, this, [this] {
                    if (!m_refreshing) {
                        Commit();
                        Refresh();
                    }
                });
                control = box;
                break;
            }
            case InputKind::Symbol: {
                auto* box = new QComboBox(pnlReportWizPanel);
                // Holds only the empty item here; fillSymbols fills the list during each Refresh.
                box->addItem(QString());
                control = box;
                break;
            }
            }
        }
        control->setObjectName(in.widget.isEmpty() ? in.field : in.widget);
        entry.control = control;
        form->addRow(entry.label, control);
        // A value already present in the shared ReportInputs, for example from an earlier visit,
        // wins over the input's initial value. A Date input with neither an initial value nor a
        // stored one starts at today.
        if (!std::holds_alternative<std::monostate>(in.initial) && !m_values.has(in.field)) {
            m_values.set(in.field, in.initial);
        } else if (in.kind == InputKind::Date && !m_values.has(in.field)) {
            m_values.set(in.field, QDate::currentDate());
        }
        m_entries.push_back(std::move(entry));
    }
    Refresh();
}

// Linear search by field name. It returns the first match, or nullptr when no input has that
// field.
QWidget* TfrmReportInputsPg::control(const QString& field) const
{
    for (const Entry& e : m_entries) {
        if (e.input.field == field) {
            return e.control;
        }
    }
    return nullptr;
}

QLabel* TfrmReportInputsPg::label(const QString& field) const
{
    for (const Entry& e : m_entries) {
        if (e.input.field == field) {
            return e.label;
        }
    }
    return nullptr;
}

void TfrmReportInputsPg::fillSymbols(Entry& entry)
{
    auto* box = static_cast<QComboBox*>(entry.control);
    // The current item's data is kept before clear() so the same symbol can be selected again in
    // the rebuilt list.
    const QVariant chosen = box->currentData();
    const std::optional<std::int64_t> type =
        entry.input.filteredBy.isEmpty() ? std::nullopt : m_values.integer(entry.input.filteredBy);
    box->clear();
    box->addItem(QString());
    // The work area's active symbols; with a trade type chosen, only those of that type.
    for (int i = 0; i < m_dm.tblSymbol.count(); ++i) {
        const data::SymbolRow& row = m_dm.tblSymbol.at(i);
        if (type && row.trade_type_id != *type) {
            continue;
        }
        box->addItem(row.symbol_code, QVariant::fromValue<qlonglong>(row.symbol_id));
    }
    // If the symbol is no longer listed, findData gives -1 and the empty item is selected. For
    // example, a symbol of trade type 2 is dropped when the type changes to 3. An empty selection
    // has invalid data and also selects index 0.
    const int at = chosen.isValid() ? box->findData(chosen) : 0;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

// Formats the stored value for a computed input by its variant type. Currency uses the picture, or
// two decimals without one, so 12.5 shows as "12.50". A double without a picture keeps up to 10
// significant digits. A whole number uses the locale's form. An empty or other value shows as an
// empty string.
QString TfrmReportInputsPg::shown(const Entry& entry) const
{
    const InputValue& value = m_values.value(entry.input.field);
    const QString picture = entry.input.format;
    if (const auto* amount = std::get_if<Currency>(&value)) {
        return picture.isEmpty() ? QLocale().toString(amount->toDouble(), 'f', 2)
                                 : formatPicture(picture, *amount, QLocale());
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return picture.isEmpty() ? QLocale().toString(*number, 'g', 10)
                                 : formatPicture(picture, *number, QLocale());
    }
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        return QLocale().toString(static_cast<qlonglong>(*whole));
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return *text;
    }
    if (const auto* date = std::get_if<QDate>(&value)) {
        return QLocale().toString(*date, QLocale::ShortFormat);
    }
    return {};
}

void TfrmReportInputsPg::Commit()
{
    for (Entry& e : m_entries) {
        const ReportInput& in = e.input;
        // Computed values are skipped, so Commit never overwrites what the report itself computes.
        if (in.computed) {
            continue;
        }
        switch (in.kind) {
        case InputKind::Text:
            m_values.set(in.field, static_cast<QLineEdit*>(e.control)->text());
            break;
        case InputKind::Memo:
            m_values.set(in.field, static_cast<QPlainTextEdit*>(e.control)->toPlainText());
            break;
        case InputKind::Date:
            m_values.set(in.field, static_cast<QDateEdit*>(e.control)->date());
            break;
        case InputKind::Amount: {
            const std::optional<double> number = readNumber(static_cast<QLineEdit*>(e.control)->text());
            QString text = static_cast<QLineEdit*>(e.control)->text().trimmed();
            text.replace(QLocale().decimalPoint(), QStringLiteral("."));
            // Currency::parse is reached only when readNumber accepted the text, and it gets the
            // trimmed text with '.' as the decimal mark.
            const std::optional<Currency> amount = number ? Currency::parse(text) : std::nullopt;
            m_values.set(in.field, amount ? InputValue(*amount) : InputValue());
            break;
        }
        case InputKind::Number: {
            const std::optional<double> number = readNumber(static_cast<QLineEdit*>(e.control)->text());
            m_values.set(in.field, number ? InputValue(*number) : InputValue());
            break;
        }
        case InputKind::Integer:
            // A spin box always has a value, so an Integer input is never left empty by Commit.
            m_values.set(in.field, static_cast<std::int64_t>(static_cast<QSpinBox*>(e.control)->value()));
            break;
        case InputKind::Choice: {
            // The QButtonGroup is a child of the QGroupBox, so it is found from the control; with
            // no button checked, checkedId gives -1 and the value becomes empty.
            const auto* group = e.control->findChild<QButtonGroup*>();
            const int id = group ? group->checkedId() : -1;
            m_values.set(in.field, id > 0 ? InputValue(static_cast<std::int64_t>(id)) : InputValue());
            break;
        }
        case InputKind::TradeType:
        case InputKind::Symbol: {
            const QVariant id = static_cast<QComboBox*>(e.control)->currentData();
            m_values.set(in.field, id.isValid() ? InputValue(static_cast<std::int64_t>(id.toLongLong()))
                                                : InputValue());
            break;
        }
        }
    }
}

void TfrmReportInputsPg::Refresh()
{
    // Setting controls below can emit currentIndexChanged on a trade-type box; the flag keeps its
    // handler from starting a nested Commit and Refresh.
    m_refreshing = true;
    for (Entry& e : m_entries) {
        const ReportInput& in = e.input;
        const bool visible = in.isVisible(m_values);
        e.label->setText(in.captionFor(m_values));
        e.label->setVisible(visible);
        e.control->setVisible(visible);
        const InputValue& value = m_values.value(in.field);
        if (in.computed) {
            auto* edit = static_cast<QLineEdit*>(e.control);
            edit->setText(shown(e));
            QPalette palette = edit->palette();
            // The text turns m_negColor only when the input has an unfavourable test and that test
            // returns true; otherwise it is dark blue.
            const bool bad = in.unfavourable && in.unfavourable(m_values);
            palette.setColor(QPalette::Text, bad ? m_negColor : QColor(Qt::darkBlue));
            edit->setPalette(palette);
            continue;
        }
        switch (in.kind) {
        case InputKind::Text:
            static_cast<QLineEdit*>(e.control)->setText(m_values.text(in.field).value_or(QString()));
            break;
        case InputKind::Memo: {
            auto* memo = static_cast<QPlainTextEdit*>(e.control);
            const QString text = m_values.text(in.field).value_or(QString());
            // The memo is only rewritten when its text differs, so an unchanged memo keeps its
            // cursor position.
            if (memo->toPlainText() != text) {
                memo->setPlainText(text);
            }
            break;
        }
        case InputKind::Date:
            // With no date stored, the picker keeps whatever it shows.
            if (const auto date = m_values.date(in.field)) {
                static_cast<QDateEdit*>(e.control)->setDate(*date);
            }
            break;
        case InputKind::Amount:
        case InputKind::Number: {
            auto* edit = static_cast<QLineEdit*>(e.control);
            const bool empty = std::holds_alternative<std::monostate>(value);
            const QString text =
                empty ? QString()
                      : inputValueText(value).replace(QStringLiteral("."), QLocale().decimalPoint());
            // The two texts are compared as numbers, so what the user typed stays when it has the
            // same value. For example, "12.50" is not replaced by a stored 12.5.
            if (readNumber(edit->text()) != readNumber(text)) {
                edit->setText(text);
            }
            break;
        }
        case InputKind::Integer:
            static_cast<QSpinBox*>(e.control)->setValue(
                static_cast<int>(m_values.integer(in.field).value_or(0)));
            break;
        case InputKind::Choice:
            // A missing id, or one with no matching button, leaves the current check mark as it
            // is.
            if (auto* group = e.control->findChild<QButtonGroup*>()) {
                const auto id = m_values.integer(in.field);
                if (QAbstractButton* button = id ? group->button(static_cast<int>(*id)) : nullptr) {
                    button->setChecked(true);
                }
            }
            break;
        case InputKind::TradeType: {
            auto* box = static_cast<QComboBox*>(e.control);
            const auto id = m_values.integer(in.field);
            // With no stored id, or an id not in the list, the empty item is selected.
            const int at = id ? box->findData(QVariant::fromValue<qlonglong>(*id)) : 0;
            box->setCurrentIndex(at < 0 ? 0 : at);
            break;
        }
        case InputKind::Symbol: {
            // The list is rebuilt first, because the trade type it is filtered by may have changed
            // since the last Refresh.
            fillSymbols(e);
            auto* box = static_cast<QComboBox*>(e.control);
            const auto id = m_values.integer(in.field);
            const int at = id ? box->findData(QVariant::fromValue<qlonglong>(*id)) : 0;
            box->setCurrentIndex(at < 0 ? 0 : at);
            if (box->currentIndex() == 0) {
                m_values.clear(in.field); // a symbol not of the chosen trade type
            }
            break;
        }
        }
    }
    m_refreshing = false;
}

bool TfrmReportInputsPg::ValidatePage()
{
    // Committing first makes the check use what the controls hold now. Hidden and computed inputs
    // are never required.
    Commit();
    for (const Entry& e : m_entries) {
        if (e.input.required && !e.input.computed && e.input.isVisible(m_values) &&
            !m_values.has(e.input.field)) {
            throw EPageInvalid(e.input.label + QStringLiteral(" is required!"));
        }
    }
    return true;
}

} // namespace olv::reporting::ui
