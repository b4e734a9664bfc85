#pragma once

#include "common/Currency.h"
#include "data/WorkArea.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace olv::reference {

// Field rules of the symbol window. Each throws ValidationError with the text the user
// sees: the field's label and the rule ("Valuation must be greater than zero!").
void CheckGreaterThanZero(const QString& label, const std::optional<Currency>& value);
void CheckNotNegative(const QString& label, const std::optional<Currency>& value);

/// The symbol window's test: the profit or loss of one contract bought at entry and
/// sold at close, valued at valuation per full point, without commission or slippage.
/// The three are the texts as typed: a currency symbol and thousands separators are
/// dropped, an empty text, "." "-" and "-." count as 0, and each is taken to 1/10000
/// exactly (half to even) before anything is multiplied, so the result is what the
/// trade rules would compute for the same figures. Entry 10, close 12.5, valuation 50
/// gives 125. While entry or close is not above zero, or a text is no number at all
/// (still being typed), the result is 0.
Currency SymbolTestProfit(const QString& entry, const QString& close, const QString& valuation,
                          const QLocale& locale = QLocale());

/// The track bar of the preferences shows SliderSpeed in steps of 4 pixels per tick:
/// position = speed / 4 rounded half to even (48 -> 12, 42 -> 10, 46 -> 12), and a
/// position is saved as position * 4.
int SliderPosition(int sliderSpeed);
inline int SliderSpeedFromPosition(int position)
{
    return position * 4;
}

/// A default expiry year as the preferences show it: the last two characters of "0"
/// followed by the stored number, so 7 shows as "07", 2005 as "05" and no year as "0".
QString YearText(std::optional<int> year);
/// A year typed or chosen in the preferences: two digits are a year of this century
/// ("07" -> 2007), four digits are taken as they are; anything else is nullopt.
std::optional<int> YearFromText(const QString& text);

/// "Practice Bus. Org. Preferences"
QString PreferenceHeading(data::WorkArea area);
/// "The following defaults are used when adding new trades to the Practice Business Organization."
QString PreferenceDefaultsText(data::WorkArea area);

} // namespace olv::reference
