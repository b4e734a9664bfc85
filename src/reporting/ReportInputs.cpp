/*
 * Keeps report input values by field name and converts them to and from command-line text. A field
 * that is absent reads as the shared empty value, and each typed getter returns nullopt unless the
 * value holds its exact alternative; number() also accepts integers. parseInputText turns option
 * text into the value its kind holds and throws ReportInputError on a mismatch. inputValueText
 * writes a value back as text.
 */
#include "ReportInputs.h"

#include "common/Currency.h"

#include <cmath>

namespace olv::reporting {

namespace {

// Lives for the whole program, so value() can return a reference even for a field never set.
const InputValue emptyValue;

} // namespace

bool ReportInputs::has(const QString& field) const
{
    const auto found = m_values.find(field);
    // A field cleared to monostate counts as absent, just like one never set.
    return found != m_values.end() && !std::holds_alternative<std::monostate>(found->second);
}

const InputValue& ReportInputs::value(const QString& field) const
{
    const auto found = m_values.find(field);
    return found == m_values.end() ? emptyValue : found->second;
}

void ReportInputs::set(const QString& field, InputValue value)
{
    m_values[field] = std::move(value);
}

std::optional<QString> ReportInputs::text(const QString& field) const
{
    if (const auto* v = std::get_if<QString>(&value(field))) {
        return *v;
    }
    return std::nullopt;
}

std::optional<QDate> ReportInputs::date(const QString& field) const
{
    if (const auto* v = std::get_if<QDate>(&value(field))) {
        return *v;
    }
    return std::nullopt;
}

std::optional<Currency> ReportInputs::amount(const QString& field) const
{
    if (const auto* v = std::get_if<Currency>(&value(field))) {
        return *v;
    }
    return std::nullopt;
}

std::optional<double> ReportInputs::number(const QString& field) const
{
    if (const auto* v = std::get_if<double>(&value(field))) {
        return *v;
    }
    // Integer values are widened, so number() also reads Integer, Choice, TradeType and Symbol
    // fields; magnitudes beyond 2^53 lose precision.
    if (const auto* v = std::get_if<std::int64_t>(&value(field))) {
        return static_cast<double>(*v);
    }
    return std::nullopt;
}

std::optional<std::int64_t> ReportInputs::integer(const QString& field) const
{
    if (const auto* v = std::get_if<std::int64_t>(&value(field))) {
        return *v;
    }
    return std::nullopt;
}

InputValue parseInputText(const ReportInput& input, const QString& text)
{
    const QString trimmed = text.trimmed();
    // Throws, so no case falls through after it; the message reads "<option> must be <what>", e.g.
    // "--capital must be a whole number".
    const auto refuse = [&](const QString& what) {
        throw ReportInputError(QStringLiteral("%1 must be %2").arg(input.option, what));
    };
    switch (input.kind) {
    case InputKind::Text:
    case InputKind::Memo:
        // Returns the untrimmed text, so leading spaces and Memo line breaks survive.
        return text;
    case InputKind::Date: {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (!date.isValid()) {
            refuse(QStringLiteral("a date written YYYY-MM-DD"));
        }
        return date;
    }
    case InputKind::Amount: {
        const auto amount = Currency::parse(trimmed);
        if (!amount) {
            refuse(QStringLiteral("an amount such as 10000 or 10000.50"));
        }
        return *amount;
    }
    case InputKind::Number: {
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        // Also refuses a parse that yields infinity or NaN.
        if (!ok || !std::isfinite(number)) {
            refuse(QStringLiteral("a number such as 2 or 1.5"));
        }
        return number;
    }
    case InputKind::Integer: {
        bool ok = false;
        const qlonglong number = trimmed.toLongLong(&ok);
        if (!ok) {
            refuse(QStringLiteral("a whole number"));
        }
        return static_cast<std::int64_t>(number);
    }
    case InputKind::Choice: {
        bool ok = false;
        const int choice = trimmed.toInt(&ok);
        // Positions count from 1: with three choices only "1" to "3" pass, and "0" or "4" are
        // refused.
        if (!ok || choice < 1 || choice > input.choices.size()) {
            refuse(QStringLiteral("a number from 1 to %1").arg(input.choices.size()));
        }
        return static_cast<std::int64_t>(choice);
    }
    case InputKind::TradeType:
    case InputKind::Symbol:
        // Left as trimmed code text; the caller turns it into an id.
        return trimmed;
    }
    // Reached only for a kind outside the listed enumerators; yields the empty value.
    return std::monostate{};
}

QString inputValueText(const InputValue& value)
{
    if (const auto* v = std::get_if<QString>(&value)) {
        return *v;
    }
    if (const auto* v = std::get_if<QDate>(&value)) {
        return v->toString(Qt::ISODate);
    }
    if (const auto* v = std::get_if<Currency>(&value)) {
        return v->toString();
    }
    if (const auto* v = std::get_if<double>(&value)) {
        // Seventeen significant digits let any double read back to the same value.
        return QString::number(*v, 'g', 17);
    }
    if (const auto* v = std::get_if<std::int64_t>(&value)) {
        return QString::number(*v);
    }
    return {};
}

} // namespace olv::reporting
