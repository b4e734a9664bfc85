/*
 * Checks and text conversions for the reference windows: range checks that throw ValidationError
 * with the field's label, a symbol's test profit, the slider position, two-digit year texts and
 * the preference headings of a work area.
 */
#include "ReferenceRules.h"

#include "common/Errors.h"
#include "data/global.h"

namespace olv::reference {

// An empty value passes; zero and below fail, where CheckNotNegative lets zero through.
void CheckGreaterThanZero(const QString& label, const std::optional<Currency>& value)
{
    if (value && *value <= Currency()) {
        throw ValidationError(label + QStringLiteral(" must be greater than zero!"));
    }
}

void CheckNotNegative(const QString& label, const std::optional<Currency>& value)
{
    if (value && value->isNegative()) {
        throw ValidationError(label + QStringLiteral(" must be greater than or equal to zero!"));
    }
}

Currency SymbolTestProfit(const QString& entry, const QString& close, const QString& valuation,
                          const QLocale& locale)
{
    Currency entryValue, closeValue, valuationValue;
    // An unreadable field or a non-positive entry or close price yields zero instead of an error:
    // entry 100, close 102.5 and valuation 50 give 2.5 × 50 = 125.
    try {
        entryValue = data::ParseAmountCurrency(entry, locale);
        closeValue = data::ParseAmountCurrency(close, locale);
        valuationValue = data::ParseAmountCurrency(valuation, locale);
    } catch (const ConversionError&) {
        return Currency();
    }
    if (entryValue <= Currency() || closeValue <= Currency()) {
        return Currency();
    }
    // Both factors carry four decimals; the product is rounded back to four, half to even.
    return (closeValue - entryValue).multipliedBy(valuationValue);
}

int SliderPosition(int sliderSpeed)
{
    return static_cast<int>(divideRounded(sliderSpeed, 4, Rounding::HalfEven));
}

QString YearText(std::optional<int> year)
{
    // A zero is prefixed and the last two characters kept: 1999 gives 99, 5 gives 05, no year
    // gives 0.
    return (QStringLiteral("0") + (year ? QString::number(*year) : QString())).right(2);
}

std::optional<int> YearFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int number = trimmed.toInt(&ok);
    if (!ok || number < 0) {
        return std::nullopt;
    }
    // Up to two digits count from 2000, so 7 gives 2007; four digits are taken as they are; three,
    // or five or more, give nullopt.
    if (trimmed.size() <= 2) {
        return 2000 + number;
    }
    if (trimmed.size() == 4) {
        return number;
    }
    return std::nullopt;
}

QString PreferenceHeading(data::WorkArea area)
{
    return data::workAreaText(area) + QStringLiteral(" Bus. Org. Preferences");
}

QString PreferenceDefaultsText(data::WorkArea area)
{
    return QStringLiteral(
               "The following defaults are used when adding new trades to the %1 Business Organization.")
        .arg(data::workAreaText(area));
}

} // namespace olv::reference
