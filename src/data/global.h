#pragma once

#include "common/Currency.h"
#include "common/MatchKey.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace olv::data {

// The program's identity, filled once at start-up from the build's version data and
// read by captions and the About window.
extern QString AppTitle;
extern QString AppName;
extern QString AppCaption;
extern QString AppVersion;
extern QString AppBuild;
extern QString AppCopyright;

/// Fills the identity strings from the build's version data.
void LoadIdentity();

/// Reads an amount typed by the user: the locale's currency symbol (first occurrence)
/// and every thousands separator are dropped, an empty text, ".", "-" and "-." count
/// as 0, and the rest must be a number in the locale's notation. "$1,234.50" gives
/// 1234.5 in an English locale. Throws ConversionError naming the text otherwise.
long double ParseAmount(const QString& text, const QLocale& locale = QLocale());
/// The same reading taken to money precision: exact on the decimal digits, rounded to
/// 1/10000 half-to-even, without passing through a binary fraction.
Currency ParseAmountCurrency(const QString& text, const QLocale& locale = QLocale());

/// Position of the first entry among list[0..high] equal to text (exact,
/// case-sensitive), or -1.
int IndexOfText(const QString& text, const QStringList& list, int high);

/// The key under which codes and names are compared for uniqueness (common/MatchKey.h);
/// the dataset count of the reference windows uses the same rule.
using olv::MatchKey;
/// How many of values have the same MatchKey as text.
template <typename Range, typename Projection>
int CountMatches(const QString& text, const Range& values, Projection get)
{
    const QString key = MatchKey(text);
    int count = 0;
    for (const auto& value : values) {
        if (MatchKey(get(value)) == key) {
            ++count;
        }
    }
    return count;
}

/// The locale's twelve short month names ("Jan" .. "Dec" in English).
QStringList ShortMonthNames(const QLocale& locale = QLocale());
/// Month 1..12 as its short name; no month (or one out of range) as empty text.
QString MonthText(std::optional<int> month, const QLocale& locale = QLocale());
/// The month of a short month name (exact, case-sensitive, first match), or nullopt:
/// callers keep the month they had when the text is no month name.
std::optional<int> MonthFromText(const QString& text, const QLocale& locale = QLocale());

} // namespace olv::data
