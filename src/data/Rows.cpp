/*
 * Converts a trade's stored date and time text to a TradeDateTime and back. toText always writes
 * the full form with zero-padded fields. fromText checks the length, the separators and each
 * fixed-width digit run by hand, and checks the date through QDate. The QString overload narrows
 * the text to Latin-1 and passes it to the string_view parser.
 */
#include "Rows.h"

#include <charconv>

namespace olv::data {

QString TradeDateTime::toText() const
{
    // Example: secondsOfDay 45296 gives 45296 / 3600 = 12 hours, 754 % 60 = 34 minutes and 45296 %
    // 60 = 56 seconds, so the text ends "12:34:56".
    const int s = secondsOfDay;
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// Reads exactly `width` digits at `at`; -1 when they are not all digits.
int digitsAt(std::string_view text, std::size_t at, std::size_t width)
{
    int value = 0;
    const char* first = text.data() + at;
    // The caller must ensure that at + width lies within the text; fromText does this by checking
    // the length first.
    const auto [end, error] = std::from_chars(first, first + width, value);
    // A parse that stops early counts as a failure. For example, "1a" stops after one digit.
    return error == std::errc() && end == first + width ? value : -1;
}

} // namespace

std::optional<TradeDateTime> TradeDateTime::fromText(std::string_view text)
{
    // Hand-parsed: a million rows are read per list, and the format is fixed.
    if (text.size() != 10 && text.size() != 19) {
        return std::nullopt;
    }
    // Only the length has been checked so far, so these fixed positions are safe to read.
    if (text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    const QDate date(year, month, day);
    // QDate rejects impossible days. For example, "2023-02-30" is refused even though every part
    // is made of digits.
    if (year < 0 || month < 0 || day < 0 || !date.isValid()) {
        return std::nullopt;
    }
    int seconds = 0;
    // A 10-character date-only text keeps secondsOfDay at 0, which is midnight.
    if (text.size() == 19) {
        if (text[10] != ' ' || text[13] != ':' || text[16] != ':') {
            return std::nullopt;
        }
        const int h = digitsAt(text, 11, 2);
        const int m = digitsAt(text, 14, 2);
        const int s = digitsAt(text, 17, 2);
        // Hours run from 0 to 23, and minutes and seconds from 0 to 59, so a time such as
        // "24:00:00" is refused.
        if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) {
            return std::nullopt;
        }
        seconds = h * 3600 + m * 60 + s;
    }
    return TradeDateTime{date, seconds};
}

std::optional<TradeDateTime> TradeDateTime::fromText(const QString& text)
{
    // Characters outside Latin-1 become '?' in this conversion, so text containing them fails the
    // separator or digit checks.
    const QByteArray latin = text.toLatin1();
    return fromText(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
}

} // namespace olv::data
