/*
 * Turns report values into display text. adjustedFormat fits a field's design format to its type,
 * and FieldFormatter parses the result once into a picture. A format containing "$" is rewritten
 * into a quoted currency-symbol picture that uses the locale's symbol and the chosen negative
 * style. format, formatNumber and formatInteger each return the text together with whether the
 * field's NegRule marks it unfavourable, and empty values print as "N/A" or nothing. The free
 * functions supply the notes under totals and averages and a trade's date-and-time text.
 */
#include "ValueFormats.h"

#include <QTime>

#include <cmath>

namespace olv::reporting {

namespace {

// The dollar picture equivalent to a "$" format: locale currency symbol (quoted, so
// it is literal), grouped whole digits, `decimals` decimals, negatives by the style.
QString dollarPicture(const QString& format, int negFormat, const QLocale& locale)
{
    // Only the text before any ";" counts for decimals. For "$#,##0.00;($#,##0.00)" the positive
    // part is "$#,##0.00", its "." is at index 6 of 9 characters, so decimals is 9 - 6 - 1 = 2.
    const QString positivePart = format.section(QLatin1Char(';'), 0, 0);
    const qsizetype point = positivePart.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : positivePart.size() - point - 1;
    QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (symbol.isEmpty()) {
        symbol = QStringLiteral("$");
    }
    // The symbol sits between single quotes in the picture, so a single quote inside it would end
    // the literal early.
    symbol.replace(QLatin1Char('\''), QStringLiteral("\""));
    QString body = QLatin1Char('\'') + symbol + QStringLiteral("'#,##0");
    if (decimals > 0) {
        body += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    }
    // Style 0 wraps the negative section in parentheses; any other style prefixes it with a minus.
    return negFormat == 0 ? body + QStringLiteral(";(") + body + QLatin1Char(')')
                          : body + QStringLiteral(";-") + body;
}

} // namespace

QString adjustedFormat(const QString& designFormat, FieldType type, int negFormat)
{
    const bool percent = designFormat.contains(QLatin1Char('%'));
    switch (type) {
    case FieldType::Integer:
        // A "%" is tested first, so a format with both "%" and "$" becomes a percent picture
        // rather than staying a dollar format.
        if (percent) {
            return GetDisplayFormat(0, negFormat, designFormat);
        }
        if (!designFormat.contains(QLatin1Char('$'))) {
            return GetDisplayFormat(3, negFormat, designFormat);
        }
        return designFormat;
    case FieldType::Double:
        if (percent) {
            // "0.00" must be tested before "0.0", because every format containing "0.00" also
            // contains "0.0". The kind passed is the number of decimals.
            const int kind = designFormat.contains(QStringLiteral("0.00"))  ? 2
                             : designFormat.contains(QStringLiteral("0.0")) ? 1
                                                                            : 0;
            return GetDisplayFormat(kind, negFormat, designFormat);
        }
        return designFormat;
    default:
        return designFormat;
    }
}

// The members start in their declaration order. m_format is set before m_dollar and m_bareDollar,
// and those before m_picture, which all read the adjusted format; reordering the members in the
// class would break this.
FieldFormatter::FieldFormatter(FieldType type, const QString& designFormat, NegRule rule, bool naWhenEmpty,
                               const ValueStyle& style)
    : m_type(type), m_rule(rule), m_na(naWhenEmpty),
      m_format(adjustedFormat(designFormat, type, style.negFormat)),
      m_dollar(m_format.contains(QLatin1Char('$'))), m_bareDollar(m_format == QLatin1String("$")),
      m_picture(m_dollar ? dollarPicture(m_format, style.negFormat, style.locale) : m_format, style.locale),
      m_locale(style.locale)
{
}

bool FieldFormatter::unfavourable(std::optional<double> value) const
{
    // Always is tested before the empty check, so an empty value still takes the colour under this
    // rule.
    if (m_rule == NegRule::Always) {
        return true;
    }
    if (!value) {
        return false;
    }
    switch (m_rule) {
    case NegRule::UnderZero:
        return *value < 0;
    case NegRule::UnderOne:
        return *value < 1;
    case NegRule::OverZero:
        return *value > 0;
    case NegRule::OverOne:
        return *value > 1;
    default:
        return false;
    }
}

QString FieldFormatter::numberText(double value) const
{
    QString text = m_picture.format(value);
    if (m_bareDollar) {
        // The blank goes after the currency sign: at index 1 for "$1,234", and at index 2 for
        // "($1,234)" or "-$1,234", after the parenthesis or minus.
        text.insert(value >= 0 ? 1 : 2, QLatin1Char(' '));
    }
    return text;
}

QString FieldFormatter::integerText(std::int64_t value) const
{
    // Whole numbers go through Currency so that no digit is lost to a double.
    QString text = m_picture.format(Currency::fromWhole(value));
    if (m_bareDollar) {
        text.insert(value >= 0 ? 1 : 2, QLatin1Char(' '));
    }
    return text;
}

QString FieldFormatter::currencyText(Currency value) const
{
    QString text = m_picture.format(value);
    if (m_bareDollar) {
        text.insert(value.isNegative() ? 2 : 1, QLatin1Char(' '));
    }
    return text;
}

FormattedValue FieldFormatter::format(const ReportColumn& column, std::size_t row) const
{
    // A null value prints "N/A" or an empty text whatever the column type.
    if (column.isNull(row)) {
        return {m_na ? QStringLiteral("N/A") : QString(), unfavourable(std::nullopt)};
    }
    // The branch follows the column's own type, not the type the formatter was built with.
    switch (column.type()) {
    case FieldType::Integer:
        return {integerText(column.integer(row)), unfavourable(static_cast<double>(column.integer(row)))};
    case FieldType::Currency:
        return {currencyText(column.currency(row)), unfavourable(column.currency(row).toDouble())};
    case FieldType::Double:
        return {numberText(column.real(row)), unfavourable(column.real(row))};
    case FieldType::Boolean:
        return {column.boolean(row) ? QStringLiteral("Yes") : QStringLiteral("No"),
                unfavourable(std::nullopt)};
    case FieldType::DateTime: {
        const data::TradeDateTime when = column.dateTime(row);
        // Only the date is printed. An empty format falls back to the locale's short date.
        const QString pattern = m_format.isEmpty() ? m_locale.dateFormat(QLocale::ShortFormat) : m_format;
        return {m_locale.toString(when.date, pattern), unfavourable(std::nullopt)};
    }
    case FieldType::String:
        return {column.text(row), unfavourable(std::nullopt)};
    }
    return {};
}

FormattedValue FieldFormatter::formatNumber(std::optional<double> value) const
{
    if (!value) {
        return {m_na ? QStringLiteral("N/A") : QString(), unfavourable(std::nullopt)};
    }
    return {numberText(*value), unfavourable(value)};
}

FormattedValue FieldFormatter::formatInteger(std::optional<std::int64_t> value) const
{
    if (!value) {
        return {m_na ? QStringLiteral("N/A") : QString(), unfavourable(std::nullopt)};
    }
    return {integerText(*value), unfavourable(static_cast<double>(*value))};
}

QString totalsNote(GroupBy group)
{
    return group != GroupBy::Trades
               ? QStringLiteral(
                     "* Totals are calculated as the sum of all trades contained in all time periods.")
               : QStringLiteral("* Totals are calculated as the sum of all trades displayed on the report.");
}

QString averagesNote(GroupBy group)
{
    return group != GroupBy::Trades
               ? QStringLiteral("* Averages are calculated as the average of the time periods.")
               : QStringLiteral(
                     "* Averages are calculated as the average of all trades displayed on the report.");
}

QString blankOnIndividual(GroupBy group, const QString& text)
{
    return group == GroupBy::Trades ? QString() : text;
}

QString dateTimeText(const QLocale& locale, const data::TradeDateTime& when)
{
    QString text = locale.toString(when.date, QLocale::ShortFormat);
    // A time of exactly midnight counts as no time, and only the date is written.
    if (when.secondsOfDay != 0) {
        // The short time form with its seconds: trades a few seconds apart must differ.
        QString format = locale.timeFormat(QLocale::ShortFormat);
        if (!format.contains(QLatin1String("ss"))) {
            // For example, "h:mm AP" becomes "h:mm:ss AP".
            format.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
        }
        text += QLatin1Char(' ') + locale.toString(QTime(0, 0).addSecs(when.secondsOfDay), format);
    }
    return text;
}

} // namespace olv::reporting
