#pragma once

#include "ReportCriteria.h"
#include "ReportDataSet.h"
#include "common/DisplayFormat.h"

#include <QColor>
#include <QLocale>
#include <QString>

#include <cstddef>
#include <optional>

namespace olv::reporting {

/// The user's choices that decide how report values look, passed to every formatter
/// (there is no process-wide formatting state): the negative-number style (0 writes
/// negatives in parentheses, 1 with a leading minus; the same choice gives ($1) or
/// -$1 for dollars), the colour of unfavourable values, and the locale of separators
/// and the currency symbol.
struct ValueStyle
{
    int negFormat = 0;
    QColor negColor = QColor(Qt::red);
    QLocale locale = QLocale();

    /// The style of the user's settings: a negative style of 1 is the leading minus and
    /// anything else parentheses; an invalid colour is red.
    static ValueStyle of(int negFormat, const QColor& negColor, const QLocale& locale = QLocale())
    {
        return {negFormat == 1 ? 1 : 0, negColor.isValid() ? negColor : QColor(Qt::red), locale};
    }
};

/// When a value is printed in the unfavourable colour.
enum class NegRule
{
    None,      ///< never
    UnderZero, ///< below 0
    UnderOne,  ///< below 1 (profit factors: under 1 loses money)
    OverZero,  ///< above 0 (e.g. drawdowns shown as positive numbers)
    OverOne,   ///< above 1
    Always,    ///< always, also when empty
};

/// A formatted value: its text and whether it takes the unfavourable colour.
struct FormattedValue
{
    QString text;
    bool unfavourable = false;
};

/// The display format a field is printed with, after adjusting its design format to
/// the field's type:
///   whole numbers: a format with "%" becomes the whole-percent picture, one without
///                  "$" the whole-number picture, a "$" format stays;
///   doubles:       a "%" format becomes the percent picture with 2, 1 or 0 decimals
///                  by whether it contains "0.00", "0.0" or neither;
///   other types:   unchanged.
/// The pictures follow the negative style (GetDisplayFormat).
QString adjustedFormat(const QString& designFormat, FieldType type, int negFormat);

/// Formats the values of one printed field: the design format, the colour rule and
/// whether an empty value prints "N/A" (otherwise an empty text). Parses its picture
/// once, so a writer can format every row of a long report with it.
///
/// A format containing "$" writes dollars in the locale's currency form with as many
/// decimals as the format has after its first "." (before any ";"), negatives in
/// parentheses or with a minus by the style. A format that is exactly "$" gets one
/// blank after the currency sign: $ 1,234 and ($ 1,234) or -$ 1,234. Any other format
/// is a numeric picture (DisplayPicture): "%" is printed, never multiplied in.
class FieldFormatter
{
public:
    FieldFormatter(FieldType type, const QString& designFormat, NegRule rule, bool naWhenEmpty,
                   const ValueStyle& style);

    FormattedValue format(const ReportColumn& column, std::size_t row) const;
    /// The same for a value that is not in a dataset (totals); nullopt is empty.
    FormattedValue formatNumber(std::optional<double> value) const;
    FormattedValue formatInteger(std::optional<std::int64_t> value) const;

private:
    bool unfavourable(std::optional<double> value) const;
    QString numberText(double value) const;
    QString integerText(std::int64_t value) const;
    QString currencyText(Currency value) const;

    FieldType m_type;
    NegRule m_rule;
    bool m_na;
    QString m_format;
    bool m_dollar = false;
    bool m_bareDollar = false;
    DisplayPicture m_picture;
    QLocale m_locale;
};

/// The note under totals: "* Totals are calculated as the sum of all trades contained
/// in all time periods." when grouped, "... displayed on the report." for trades.
QString totalsNote(GroupBy group);
/// The note under averages, worded the same way.
QString averagesNote(GroupBy group);
/// A label that is blank when the report lists individual trades.
QString blankOnIndividual(GroupBy group, const QString& text);

/// A trade's date and time as a report's text field holds it: the locale's short date,
/// followed by the time with seconds unless the time of day is midnight ("3/1/05",
/// "3/1/05 10:15:00 AM" in en_US).
QString dateTimeText(const QLocale& locale, const data::TradeDateTime& when);

} // namespace olv::reporting
