#pragma once

#include "common/Currency.h"
#include "data/Rows.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <variant>

namespace olv::reporting {

/// What kind of value a report's own input holds, and so which control edits it on
/// the wizard page and how its command-line option is read.
enum class InputKind
{
    Text,      ///< one line of text
    Memo,      ///< several lines of text
    Date,      ///< a day (YYYY-MM-DD on the command line)
    Amount,    ///< money, exact to four decimals (Currency)
    Number,    ///< a decimal number (double): percentages, points
    Integer,   ///< a whole number
    Choice,    ///< one of `choices`, held as its position from 1
    TradeType, ///< an active trade type of the work area, held as its id (its code on the command line)
    Symbol,    ///< an active symbol of the work area, held as its id (its code on the command line)
};

/// A value of an input: empty, or the type its kind holds (Text/Memo: QString; Date:
/// QDate; Amount: Currency; Number: double; Integer, Choice, TradeType, Symbol:
/// std::int64_t).
using InputValue = std::variant<std::monostate, QString, QDate, Currency, double, std::int64_t>;

/// The values of a report's own inputs by field name, as the pages and the command line
/// fill them and the computation reads them. Values the report computes while the pages
/// are left (a maximum share of capital, a number of contracts) are kept here too, so
/// the printed row copies what the pages showed.
class ReportInputs
{
public:
    bool has(const QString& field) const;
    const InputValue& value(const QString& field) const;
    void set(const QString& field, InputValue value);
    void clear(const QString& field) { set(field, std::monostate{}); }

    std::optional<QString> text(const QString& field) const;
    std::optional<QDate> date(const QString& field) const;
    std::optional<Currency> amount(const QString& field) const;
    std::optional<double> number(const QString& field) const;
    std::optional<std::int64_t> integer(const QString& field) const;

    const std::map<QString, InputValue>& values() const { return m_values; }
    friend bool operator==(const ReportInputs&, const ReportInputs&) = default;

private:
    std::map<QString, InputValue> m_values;
};

/// A report's own input: one field of its wizard page and one command-line option.
struct ReportInput
{
    QString field;  ///< the name the computation reads ("capital")
    QString option; ///< the command-line option ("--capital"); empty when the report computes the value
    QString label;  ///< the page's label; error messages start with it ("Capital must be ...")
    InputKind kind = InputKind::Text;
    QString widget;      ///< the object name of the page's control ("edtCapital")
    QString labelWidget; ///< the object name of its label, where one is addressed ("lblPoints")
    /// The display picture of a computed value ("#0.00 %;(#0.00 %)"); plain text when empty.
    QString format;
    QStringList choices; ///< Choice: the captions, in order
    bool required = false;
    /// Shown read-only: the report fills it while the pages are left.
    bool computed = false;
    /// Symbol: the TradeType input whose choice narrows the list (empty: all active symbols).
    QString filteredBy;
    /// The value a fresh page starts with; a Date without one starts on today.
    InputValue initial;
    /// Whether the control is shown for the current values (always, when not set).
    std::function<bool(const ReportInputs&)> visible;
    /// The label for the current values, where it names what was chosen (its `label` when not set).
    std::function<QString(const ReportInputs&)> caption;
    /// Whether a computed value is drawn in the unfavourable colour.
    std::function<bool(const ReportInputs&)> unfavourable;

    bool isVisible(const ReportInputs& values) const { return !visible || visible(values); }
    QString captionFor(const ReportInputs& values) const { return caption ? caption(values) : label; }
};

/// A report input is missing or out of range; the message is what the user reads, on
/// the wizard page (which stays open) or on the command line (exit code 2).
class ReportInputError : public std::runtime_error
{
public:
    explicit ReportInputError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

/// Reads an option's text as the input's kind; throws ReportInputError naming the
/// option when it does not fit. TradeType and Symbol are looked up by the caller.
InputValue parseInputText(const ReportInput& input, const QString& text);
/// A value as the command line writes it back (for messages and --list defaults).
QString inputValueText(const InputValue& value);

} // namespace olv::reporting
