#pragma once

// Reading the values of trading-platform downloads: prices and money amounts, whole
// quantities and date-times, written the way the exporting computer's locale writes
// them, and the time zones they are meant in.

#include "common/Currency.h"
#include "data/Rows.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace olv::trades::platform {

/// How one file writes dates and decimal numbers. Several platforms leave both to the
/// locale of the computer that exported the file, so they are learned from the values:
/// "13/01/2024" can only be day first, "16793,25" only has a decimal comma. A value
/// that fits both readings ("01/02/2024", "1,250") is read by the file's convention
/// once known; before that by a default, and the convention is marked as assumed. A
/// later value that contradicts an assumption throws ConventionsChanged, and the
/// caller reads the file again from the start with what was learned.
struct FileConventions
{
    enum class DateOrder
    {
        Unknown,
        MonthFirst, ///< 1/17/2024
        DayFirst,   ///< 17/1/2024, 17.01.2024
    };
    enum class DecimalMark
    {
        Unknown,
        Point, ///< 1,234.50
        Comma, ///< 1.234,50
    };

    DateOrder dateOrder = DateOrder::Unknown;
    DecimalMark decimalMark = DecimalMark::Unknown;
    bool dateOrderAssumed = false;
    bool decimalMarkAssumed = false;

    friend bool operator==(const FileConventions&, const FileConventions&) = default;
};

/// A value proved an assumed convention wrong: what was read so far may be wrong too,
/// so the file is read again from the start with `conventions`.
class ConventionsChanged : public std::exception
{
public:
    explicit ConventionsChanged(const FileConventions& learned) : conventions(learned) {}
    const char* what() const noexcept override { return "the file's conventions changed while reading"; }

    FileConventions conventions;
};

/// Why a value could not be read.
enum class ValueFault
{
    None,
    Empty,
    NotANumber,
    TooManyDecimals, ///< a nonzero digit past the fourth decimal, which Currency cannot hold
    MixedDecimalMarks,
    NotADate,
    MixedDateOrders,
};

/// Blanks around a field, including the no-break spaces some locales pad numbers with.
std::string_view trimBlanks(std::string_view text);

/// A decimal number, exactly: "16793.00", "18228.250000000", ".25", "1,234.50",
/// "1.234,50", "16793,25", "1 234,50". With `money` also a currency sign before or
/// after and a negative in parentheses or with a sign anywhere around it: "$2.29",
/// "$(160.00)", "-$20.00", "90.00 $", "-90,00 €", "USD 12.50". Digits past the fourth
/// decimal must be zeros: nothing is rounded. Throws ConventionsChanged (see
/// FileConventions); other faults return nullopt with `fault` set.
std::optional<Currency> readDecimal(std::string_view text, FileConventions& conventions, bool money,
                                    ValueFault& fault);

/// A whole number with an optional sign: "3", " 2", "-1", "1.0" (a zero fraction).
std::optional<std::int64_t> readWhole(std::string_view text, ValueFault& fault);

/// A date and time as a file writes it, before any time zone is applied.
struct LocalDateTime
{
    QDate date;
    int msOfDay = 0;
    std::optional<int> offsetSeconds; ///< when the text states its offset from UTC
};

/// "1/17/2024 1:10:38 PM", "01-04-2026 00:27:56", "17.01.2024 13:10:38",
/// "2024-04-24 10:30:05", "2024-04-24T10:30:05Z", "05/07/2024 13:33:37 +00:00",
/// "4/23/24 9:05". Three-number dates with the year last are read month or day first
/// by the file's convention; the default is month first with '/', day first with '-'
/// and '.'. A two-digit year is in 2000-2099; seconds and fractions may be left out.
/// A date alone is midnight. Throws ConventionsChanged; other faults return nullopt.
std::optional<LocalDateTime> readDateTime(std::string_view text, FileConventions& conventions,
                                          ValueFault& fault);

/// The zone a file's column name states, as in "Update Time (EDT)": an abbreviation of
/// a North American, European or Asian zone (taken as that zone with its daylight
/// saving rules, since an export labels all its rows by the abbreviation of the day it
/// was made), an IANA name, "UTC" or "UTC-05:00". nullopt when the name states none.
std::optional<QTimeZone> zoneFromColumnName(QStringView name);

/// The zone a user names: an IANA name ("America/Chicago"), "UTC", "UTC+02:00", or
/// "local" / "system" for the computer's zone. nullopt for anything else.
std::optional<QTimeZone> zoneFromText(const QString& text);

/// Converts between UTC instants and wall time of one zone, fast for a million values:
/// zone offsets are looked up once per hour of the day and kept, except around a
/// change of offset, where every value is converted by the zone.
class ZoneClock
{
public:
    explicit ZoneClock(QTimeZone zone);

    const QTimeZone& zone() const { return m_zone; }
    /// The UTC instant (ms since 1970) of a wall time in the zone. A wall time that
    /// occurs twice when clocks go back is read the way QDateTime reads it.
    std::int64_t toUtcMs(QDate date, int msOfDay);
    /// The instant of a read date-time: its own offset when it states one, else the zone's.
    std::int64_t toUtcMs(const LocalDateTime& when);
    /// The wall time of a UTC instant in the zone, to the whole second, as trades store it.
    data::TradeDateTime wallTime(std::int64_t utcMs);

private:
    QTimeZone m_zone;
    std::unordered_map<std::int64_t, int> m_localHourOffset; // local hour -> seconds east of UTC
    std::unordered_map<std::int64_t, int> m_utcHourOffset;   // UTC hour -> seconds east of UTC
};

} // namespace olv::trades::platform
