/*
 * Reads the values platform files hold: money and other decimals, whole numbers, dates with times
 * and offsets, and zone names; it also converts local times to UTC and back. readDecimal and
 * readDateTime learn the file's decimal mark and date order into the caller's FileConventions as
 * they go. A value that contradicts what was only assumed throws ConventionsChanged carrying the
 * corrected conventions, so the file is read again; one that contradicts what earlier values
 * showed fails with a Mixed fault. Each reader sets its ValueFault out-parameter and returns
 * nullopt on failure. ZoneClock caches the zone's offset per local or UTC hour, so many rows need
 * few zone lookups.
 */
#include "PlatformValues.h"

#include <QDateTime>

#include <array>
#include <limits>
#include <span>
#include <utility>

namespace olv::trades::platform {

namespace {

constexpr std::string_view noBreakSpace = "\xC2\xA0";           // U+00A0, French and German grouping
constexpr std::string_view narrowNoBreakSpace = "\xE2\x80\xAF"; // U+202F, newer French grouping
constexpr std::string_view minusSign = "\xE2\x88\x92";          // U+2212

// Longest first, so that "US$" is not taken for a "U" and a "$".
constexpr std::array<std::string_view, 8> currencySigns = {
    "US$", "USD", "EUR", "GBP", "\xE2\x82\xAC" /* € */, "\xC2\xA3" /* £ */, "\xC2\xA5" /* ¥ */, "$"};

// Subtracted from QDate::toJulianDay() to count days since the Unix epoch.
constexpr std::int64_t unixEpochJulianDay = 2440588;
constexpr std::int64_t msPerHour = 3600000;
constexpr std::int64_t msPerDay = 24 * msPerHour;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // Rounds toward negative infinity rather than toward zero: floorDiv(-1, 3600000) is -1, not 0,
    // so an instant just before 1970 falls in the hour and day before it.
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Records what a value shows of the decimal mark. False when it contradicts what the
// file showed before; throws when it contradicts only an assumption.
bool learnDecimalMark(FileConventions& conventions, FileConventions::DecimalMark mark)
{
    // While nothing is known, the first value that shows a mark decides it.
    if (conventions.decimalMark == FileConventions::DecimalMark::Unknown) {
        conventions.decimalMark = mark;
        return true;
    }
    // Agreement turns an assumption into something seen, so a later contradiction fails the value
    // instead of restarting the read.
    if (conventions.decimalMark == mark) {
        conventions.decimalMarkAssumed = false;
        return true;
    }
    // Only an assumed mark may be overturned: the exception carries conventions with the new mark
    // as seen, for reading the file again from its start.
    if (conventions.decimalMarkAssumed) {
        FileConventions learned = conventions;
        learned.decimalMark = mark;
        learned.decimalMarkAssumed = false;
        throw ConventionsChanged(learned);
    }
    // A mark seen before conflicts with this value; readDecimal reports MixedDecimalMarks.
    return false;
}

// The same rules as learnDecimalMark, for the order of day and month; readDateTime reports
// MixedDateOrders on false.
bool learnDateOrder(FileConventions& conventions, FileConventions::DateOrder order)
{
    if (conventions.dateOrder == FileConventions::DateOrder::Unknown) {
        conventions.dateOrder = order;
        return true;
    }
    if (conventions.dateOrder == order) {
        conventions.dateOrderAssumed = false;
        return true;
    }
    if (conventions.dateOrderAssumed) {
        FileConventions learned = conventions;
        learned.dateOrder = order;
        learned.dateOrderAssumed = false;
        throw ConventionsChanged(learned);
    }
    return false;
}

// Takes a negative sign, a plus sign, parentheses and currency signs off both ends of a
// money text, in any order: "$(160.00)", "-$20.00", "90.00 $", "20.00-". Counts the
// negative marks so that "-(5)" is refused rather than read as 5.
std::string_view peelMoneyMarks(std::string_view text, bool money, int& negatives)
{
    bool changed = true;
    // Repeats until a pass removes nothing, so marks nest in any order: "$(160.00)" loses "$",
    // then the parentheses, leaving "160.00" with one negative.
    while (changed) {
        changed = false;
        text = trimBlanks(text);
        if (text.empty()) {
            break;
        }
        // Parentheses count as a minus only for money, as accounting formats write losses.
        if (money && text.size() >= 2 && text.front() == '(' && text.back() == ')') {
            ++negatives;
            text = text.substr(1, text.size() - 2);
            changed = true;
            continue;
        }
        if (text.front() == '-' || text.front() == '+') {
            negatives += text.front() == '-' ? 1 : 0;
            text.remove_prefix(1);
            changed = true;
            continue;
        }
        if (startsWith(text, minusSign)) {
            ++negatives;
            text.remove_prefix(minusSign.size());
            changed = true;
            continue;
        }
        // For plain numbers only leading signs are taken; a trailing minus or currency sign stays
        // and the digit scan refuses it.
        if (!money) {
            break;
        }
        if (text.back() == '-') {
            ++negatives;
            text.remove_suffix(1);
            changed = true;
            continue;
        }
        // One sign per pass, then the loop trims again: "90.00 $" loses "$" and then the blank.
        for (std::string_view sign : currencySigns) {
            if (startsWith(text, sign)) {
                text.remove_prefix(sign.size());
                changed = true;
                break;
            }
            if (endsWith(text, sign)) {
                text.remove_suffix(sign.size());
                changed = true;
                break;
            }
        }
    }
    return text;
}

struct Separator
{
    // For "1,234.5": {',', 1} and {'.', 4}.
    char kind;                // '.', ',' or 'g' (a blank or apostrophe, grouping only)
    std::size_t digitsBefore; // digits of the number before it
};

// Whether the grouping separators of the whole part sit every three digits from the
// right: "1,234,567" but not "12,34".
bool groupsOfThree(std::span<const std::size_t> positions, std::size_t wholeDigits)
{
    // A number without grouping passes.
    if (positions.empty()) {
        return true;
    }
    // The first group holds one to three digits: "1,234" has its separator after 1 digit, while
    // one after 0 or 4 digits is no grouping.
    if (positions.front() == 0 || positions.front() > 3) {
        return false;
    }
    for (std::size_t i = 1; i < positions.size(); ++i) {
        if (positions[i] != positions[i - 1] + 3) {
            return false;
        }
    }
    // Three whole digits must follow the last separator: "1,234,567" has separators at 1 and 4 and
    // 7 = 4 + 3 whole digits.
    return wholeDigits == positions.back() + 3;
}

// More separators than any number a platform writes; past them a text is no number.
constexpr std::size_t maxSeparators = 12;

int twoDigits(std::string_view text, std::size_t at)
{
    // Callers have checked both characters are digits.
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Digits from text[pos]; advances pos. -1 when there is none or more than maxDigits.
int readNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits, std::size_t* count = nullptr)
{
    const std::size_t start = pos;
    int value = 0;
    // Stops after maxDigits; a digit still following makes the result -1, so "12345" read with at
    // most 4 digits fails rather than splitting.
    while (pos < text.size() && isDigit(text[pos]) && pos - start < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (count) {
        *count = pos - start;
    }
    if (pos == start || (pos < text.size() && isDigit(text[pos]))) {
        return -1;
    }
    return value;
}

// "+00:00", "-05:00", "+0530", "+05", "Z", "UTC", "GMT", "UTC+02:00": seconds east of UTC.
std::optional<int> readOffset(std::string_view text)
{
    // The bare names mean UTC.
    if (text == "Z" || text == "UTC" || text == "GMT") {
        return 0;
    }
    // After "UTC" or "GMT" a signed offset must follow: "UTC+02:00" reads hours 2 and minutes 0,
    // giving 7200.
    if (startsWith(text, "UTC") || startsWith(text, "GMT")) {
        text.remove_prefix(3);
    }
    if (text.empty() || (text.front() != '+' && text.front() != '-')) {
        return std::nullopt;
    }
    const int sign = text.front() == '-' ? -1 : 1;
    std::size_t pos = 1;
    std::size_t digits = 0;
    const int hours = readNumber(text, pos, 2, &digits);
    if (hours < 0) {
        return std::nullopt;
    }
    int minutes = 0;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
    }
    // Anything after the hours (and an optional colon) must be exactly two digits of minutes.
    if (pos < text.size()) {
        minutes = readNumber(text, pos, 2, &digits);
        if (minutes < 0 || digits != 2) {
            return std::nullopt;
        }
    }
    // Trailing text fails the offset, as do hours past 14 or minutes past 59.
    if (pos != text.size() || hours > 14 || minutes > 59) {
        return std::nullopt;
    }
    return sign * (hours * 3600 + minutes * 60);
}

struct Abbreviation
{
    const char* text;
    const char* zone;
};

// Zones trading platforms label their times with. The daylight and standard names map
// to the same zone: a file exported in summer labels its winter rows "EDT" as well.
constexpr std::array<Abbreviation, 27> abbreviations = {{
    {"EST", "America/New_York"},
    {"EDT", "America/New_York"},
    {"ET", "America/New_York"},
    {"CST", "America/Chicago"},
    {"CDT", "America/Chicago"},
    {"CT", "America/Chicago"},
    {"MST", "America/Denver"},
    {"MDT", "America/Denver"},
    {"MT", "America/Denver"},
    {"PST", "America/Los_Angeles"},
    {"PDT", "America/Los_Angeles"},
    {"PT", "America/Los_Angeles"},
    {"GMT", "UTC"},
    {"UTC", "UTC"},
    {"Z", "UTC"},
    {"BST", "Europe/London"},
    {"WET", "Europe/Lisbon"},
    {"CET", "Europe/Berlin"},
    {"CEST", "Europe/Berlin"},
    {"EET", "Europe/Athens"},
    {"EEST", "Europe/Athens"},
    {"MSK", "Europe/Moscow"},
    {"JST", "Asia/Tokyo"},
    {"HKT", "Asia/Hong_Kong"},
    {"SGT", "Asia/Singapore"},
    {"AEST", "Australia/Sydney"},
    {"AEDT", "Australia/Sydney"},
}};

std::optional<QTimeZone> zoneOfAbbreviation(const QString& text)
{
    for (const Abbreviation& a : abbreviations) {
        // Compared without regard to case, so "est" matches too.
        if (text.compare(QLatin1String(a.text), Qt::CaseInsensitive) == 0) {
            const QByteArray id(a.zone);
            // UTC maps to QTimeZone::utc() rather than a zone looked up by id.
            return id == "UTC" ? QTimeZone::utc() : QTimeZone(id);
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view trimBlanks(std::string_view text)
{
    // Takes spaces, tabs and the UTF-8 no-break and narrow no-break spaces off both ends; other
    // Unicode spaces stay.
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        } else if (startsWith(text, noBreakSpace)) {
            text.remove_prefix(noBreakSpace.size());
        } else if (startsWith(text, narrowNoBreakSpace)) {
            text.remove_prefix(narrowNoBreakSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        } else if (endsWith(text, noBreakSpace)) {
            text.remove_suffix(noBreakSpace.size());
        } else if (endsWith(text, narrowNoBreakSpace)) {
            text.remove_suffix(narrowNoBreakSpace.size());
        } else {
            break;
        }
    }
    return text;
}

// Reads a number written with either decimal mark and optional grouping into a Currency, learning
// the file's decimal mark on the way; with money set it also takes parentheses, a trailing minus
// and currency signs.
std::optional<Currency> readDecimal(std::string_view text, FileConventions& conventions, bool money,
                                    ValueFault& fault)
{
    using Mark = FileConventions::DecimalMark;
    fault = ValueFault::None;
    // Blank text is Empty; past this point any failure is NotANumber unless a more exact fault is
    // set.
    if (trimBlanks(text).empty()) {
        fault = ValueFault::Empty;
        return std::nullopt;
    }
    int negatives = 0;
    const std::string_view body = peelMoneyMarks(text, money, negatives);
    fault = ValueFault::NotANumber;
    // Two negative marks, as in "-(5)", are refused rather than cancelled.
    if (negatives > 1 || body.empty()) {
        return std::nullopt;
    }

    // Split the body into its digits and the separators between them. Fixed storage:
    // a million prices are read without a heap allocation.
    std::array<char, 40> digitStore;
    std::size_t digitCount = 0;
    std::array<Separator, maxSeparators> separatorStore;
    std::size_t separatorCount = 0;
    // Records a separator with the digits read so far; false past maxSeparators, which makes the
    // text no number.
    const auto separate = [&](char kind) {
        if (separatorCount == separatorStore.size()) {
            return false;
        }
        separatorStore[separatorCount++] = {kind, digitCount};
        return true;
    };
    for (std::size_t i = 0; i < body.size();) {
        const char c = body[i];
        bool fits = true;
        if (isDigit(c)) {
            // More than 40 digits is no number.
            fits = digitCount < digitStore.size();
            if (fits) {
                digitStore[digitCount++] = c;
            }
            ++i;
        } else if (c == '.' || c == ',') {
            fits = separate(c);
            ++i;
        } else if (c == ' ' || c == '\'') {
            fits = separate('g');
            ++i;
        } else if (startsWith(body.substr(i), noBreakSpace) ||
                   startsWith(body.substr(i), narrowNoBreakSpace)) {
            fits = separate('g');
            i += startsWith(body.substr(i), noBreakSpace) ? noBreakSpace.size() : narrowNoBreakSpace.size();
        } else {
            // Any other character, such as a letter left after peeling, makes the text no number.
            fits = false;
        }
        if (!fits) {
            return std::nullopt;
        }
    }
    const std::string_view digits(digitStore.data(), digitCount);
    const std::span<const Separator> separators(separatorStore.data(), separatorCount);
    if (digits.empty()) {
        return std::nullopt;
    }

    // Which of '.' and ',' is the decimal mark, if either.
    int points = 0;
    int commas = 0;
    const Separator* lastMark = nullptr;
    for (const Separator& s : separators) {
        if (s.kind != 'g') {
            (s.kind == '.' ? points : commas)++;
            lastMark = &s;
        }
    }
    char decimal = 0;
    const auto markOf = [](char kind) { return kind == '.' ? Mark::Point : Mark::Comma; };
    const auto learn = [&](Mark mark) {
        if (!learnDecimalMark(conventions, mark)) {
            fault = ValueFault::MixedDecimalMarks;
            return false;
        }
        return true;
    };
    // Both kinds, as "1.234,56": the comma is last and occurs once, so it is the decimal mark and
    // is learned. One kind several times, as "1,234,567", means grouping, so the other kind is
    // learned as the mark and this value has no fraction.
    if (points > 0 && commas > 0) {
        // Both: the last one is the decimal mark, and it may occur only once.
        decimal = lastMark->kind;
        if ((decimal == '.' ? points : commas) != 1 || !learn(markOf(decimal))) {
            return std::nullopt;
        }
    } else if (points + commas > 1) {
        // One kind, several times: grouping, so the decimal mark is the other one.
        if (!learn(points > 0 ? Mark::Comma : Mark::Point)) {
            return std::nullopt;
        }
    } else if (points + commas == 1) {
        // For "16793,25" five digits come before and two after, so the comma can only be a decimal
        // mark.
        const std::size_t before = lastMark->digitsBefore;
        const std::size_t after = digits.size() - before;
        if (after != 3 || before == 0 || (before == 1 && digits.front() == '0')) {
            // "16793,25", "0,125", ",5": only a decimal mark can sit there.
            decimal = lastMark->kind;
            if (!learn(markOf(decimal))) {
                return std::nullopt;
            }
        } else {
            // "1,250" is 1250 with a decimal point and 1.25 with a decimal comma.
            if (conventions.decimalMark == Mark::Unknown) {
                conventions.decimalMark = Mark::Point;
                conventions.decimalMarkAssumed = true;
            }
            // A separator that is not the file's decimal mark groups: with a point known, "1,250"
            // reads 1250.
            if (markOf(lastMark->kind) == conventions.decimalMark) {
                decimal = lastMark->kind;
            }
        }
    }

    // Every separator but the decimal mark is grouping; with no decimal mark chosen all separators
    // group and every digit is whole.
    std::size_t wholeDigits = digits.size();
    std::array<std::size_t, maxSeparators> groupStore;
    std::size_t groupCount = 0;
    for (const Separator& s : separators) {
        if (s.kind == decimal) {
            wholeDigits = s.digitsBefore;
        } else {
            groupStore[groupCount++] = s.digitsBefore;
        }
    }
    const std::span<const std::size_t> groups(groupStore.data(), groupCount);
    for (std::size_t at : groups) {
        if (at > wholeDigits) {
            return std::nullopt; // grouping after the decimal mark
        }
    }
    // "1,25,000" fails here: its separators sit after 1 and 3 digits.
    if (!groupsOfThree(groups, wholeDigits)) {
        return std::nullopt;
    }

    const std::string_view whole = digits.substr(0, wholeDigits);
    const std::string_view fraction = digits.substr(wholeDigits);
    // Fraction digits beyond Currency::Decimals are accepted only as zeros, so no value is
    // rounded.
    for (std::size_t i = Currency::Decimals; i < fraction.size(); ++i) {
        if (fraction[i] != '0') {
            fault = ValueFault::TooManyDecimals;
            return std::nullopt;
        }
    }
    // Leading zeros are skipped before counting, and more than 18 significant whole digits are
    // refused before the multiplying.
    const std::size_t firstSignificant = std::min(whole.find_first_not_of('0'), whole.size());
    if (whole.size() - firstSignificant > 18) {
        return std::nullopt; // past the range of Currency
    }
    // Int128 holds the scaled value so the int64 range check below cannot be passed by overflow.
    Int128 units = 0;
    for (char c : whole.substr(firstSignificant)) {
        units = units * 10 + (c - '0');
    }
    // Pads the fraction to Currency::Decimals digits: were Decimals 4, "1.5" would give 15000
    // units.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Currency::Decimals); ++i) {
        units = units * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    if (negatives > 0) {
        units = -units;
    }
    if (units > std::numeric_limits<std::int64_t>::max() ||
        units < std::numeric_limits<std::int64_t>::min()) {
        return std::nullopt;
    }
    fault = ValueFault::None;
    return Currency::fromUnits(static_cast<std::int64_t>(units));
}

// Reads a whole number with an optional sign; no currency signs or grouping.
std::optional<std::int64_t> readWhole(std::string_view text, ValueFault& fault)
{
    text = trimBlanks(text);
    fault = text.empty() ? ValueFault::Empty : ValueFault::NotANumber;
    if (text.empty()) {
        return std::nullopt;
    }
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // "1.0" or "1,00": some platforms write quantities with a zero fraction.
    const std::size_t mark = text.find_first_of(".,");
    if (mark != std::string_view::npos) {
        // A nonzero fraction digit refuses the value: "1.5" is no whole number, while "2.00" and
        // "2." read 2.
        if (text.substr(mark + 1).find_first_not_of('0') != std::string_view::npos) {
            return std::nullopt;
        }
        text = text.substr(0, mark);
    }
    // At most 15 digits, so the loop below cannot overflow int64.
    if (text.empty() || text.size() > 15) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    fault = ValueFault::None;
    return negative ? -value : value;
}

std::optional<LocalDateTime> readDateTime(std::string_view text, FileConventions& conventions,
                                          ValueFault& fault)
{
    using Order = FileConventions::DateOrder;
    text = trimBlanks(text);
    fault = text.empty() ? ValueFault::Empty : ValueFault::NotADate;
    if (text.empty()) {
        return std::nullopt;
    }

    // The date: three numbers with the same separator between them.
    std::size_t pos = 0;
    std::size_t firstDigits = 0;
    std::size_t lastDigits = 0;
    // The first number may have four digits, which makes it the year.
    const int first = readNumber(text, pos, 4, &firstDigits);
    if (first < 0 || pos >= text.size()) {
        return std::nullopt;
    }
    const char separator = text[pos];
    if (separator != '/' && separator != '-' && separator != '.') {
        return std::nullopt;
    }
    ++pos;
    const int second = readNumber(text, pos, 2);
    // The second separator must match the first: "2024-04/24" fails.
    if (second < 0 || pos >= text.size() || text[pos] != separator) {
        return std::nullopt;
    }
    ++pos;
    const int third = readNumber(text, pos, 4, &lastDigits);
    if (third < 0) {
        return std::nullopt;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    // Year first: year, month, day, with no order to learn.
    if (firstDigits == 4) {
        year = first; // 2024-04-24
        month = second;
        day = third;
    } else {
        // Otherwise the year comes last with two or four digits; two-digit years fall in 2000 to
        // 2099.
        if (firstDigits > 2 || (lastDigits != 4 && lastDigits != 2)) {
            return std::nullopt;
        }
        year = lastDigits == 2 ? 2000 + third : third;
        // Both above 12 fits neither order.
        if (first > 12 && second > 12) {
            return std::nullopt;
        }
        Order order = conventions.dateOrder;
        // A number above 12 can only be a day: "24/04/2024" shows day first, which is learned for
        // the file.
        if (first > 12 || second > 12) {
            order = first > 12 ? Order::DayFirst : Order::MonthFirst;
            if (!learnDateOrder(conventions, order)) {
                fault = ValueFault::MixedDateOrders;
                return std::nullopt;
            }
        } else if (first != second && order == Order::Unknown) {
            // Nothing in the file has told the order yet: the locales that write '/'
            // are mostly month first, those with '-' and '.' day first.
            order = separator == '/' ? Order::MonthFirst : Order::DayFirst;
            // An equal pair such as 04/04 reads alike in either order and decides nothing;
            // otherwise the guess is stored as assumed, so a later row that contradicts it throws
            // ConventionsChanged.
            conventions.dateOrder = order;
            conventions.dateOrderAssumed = true;
        }
        month = order == Order::DayFirst ? second : first;
        day = order == Order::DayFirst ? first : second;
    }
    // QDate refuses impossible dates such as day 31 of month 4.
    const QDate date(year, month, day);
    if (!date.isValid()) {
        return std::nullopt;
    }

    LocalDateTime result;
    result.date = date;
    std::string_view rest = trimBlanks(text.substr(pos));
    // The ISO 'T' between date and time.
    if (!rest.empty() && rest.front() == 'T') {
        rest.remove_prefix(1);
    }
    // A date alone is returned without a time read, its other fields at LocalDateTime's defaults.
    if (rest.empty()) {
        fault = ValueFault::None;
        return result;
    }

    // The time: H:MM[:SS[.fff]], then AM/PM, then an offset.
    pos = 0;
    // The hour has one or two digits; exactly two digits of minutes must follow a colon.
    const int hour = readNumber(rest, pos, 2);
    if (hour < 0 || pos + 3 > rest.size() || rest[pos] != ':' || !isDigit(rest[pos + 1]) ||
        !isDigit(rest[pos + 2])) {
        return std::nullopt;
    }
    const int minute = twoDigits(rest, pos + 1);
    pos += 3;
    int secs = 0;
    int millis = 0;
    if (pos < rest.size() && rest[pos] == ':') {
        if (pos + 3 > rest.size() || !isDigit(rest[pos + 1]) || !isDigit(rest[pos + 2])) {
            return std::nullopt;
        }
        secs = twoDigits(rest, pos + 1);
        pos += 3;
        // A fraction of seconds after '.' or ',' counts its first three digits as milliseconds:
        // ".5" gives 500 and ".123456" gives 123.
        if (pos < rest.size() && (rest[pos] == '.' || rest[pos] == ',')) {
            ++pos;
            int scale = 100;
            const std::size_t start = pos;
            while (pos < rest.size() && isDigit(rest[pos])) {
                millis += (rest[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) {
                return std::nullopt;
            }
        }
    }
    rest = trimBlanks(rest.substr(pos));
    int hour24 = hour;
    const auto takeMarker = [&](std::string_view upper, std::string_view lower) {
        if (startsWith(rest, upper) || startsWith(rest, lower)) {
            rest = trimBlanks(rest.substr(upper.size()));
            return true;
        }
        return false;
    };
    // The am forms are tried first; pm is checked only when none matched.
    const bool am = takeMarker("AM", "am") || takeMarker("A.M.", "a.m.");
    const bool pm = !am && (takeMarker("PM", "pm") || takeMarker("P.M.", "p.m."));
    if (am || pm) {
        if (hour < 1 || hour > 12) {
            return std::nullopt;
        }
        // 12 AM is hour 0 and 12 PM hour 12: 12 % 12 + 12 = 12.
        hour24 = hour % 12 + (pm ? 12 : 0);
    }
    if (hour24 > 23 || minute > 59 || secs > 59) {
        return std::nullopt;
    }
    // Whatever remains must be an offset; a zone name such as "EST" here fails the value.
    if (!rest.empty()) {
        result.offsetSeconds = readOffset(rest);
        if (!result.offsetSeconds) {
            return std::nullopt;
        }
    }
    // "1:05:30.250 PM": hour 13, so ((13 × 60 + 5) × 60 + 30) × 1000 + 250 = 47130250.
    result.msOfDay = ((hour24 * 60 + minute) * 60 + secs) * 1000 + millis;
    fault = ValueFault::None;
    return result;
}

// The zone in a header's last parentheses: "Time (EST)" gives America/New_York.
std::optional<QTimeZone> zoneFromColumnName(QStringView name)
{
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    const qsizetype close = name.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) {
        return std::nullopt;
    }
    return zoneFromText(name.mid(open + 1, close - open - 1).trimmed().toString());
}

std::optional<QTimeZone> zoneFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Tried in order: "local" or "system", a known abbreviation, a UTC or GMT offset, then a zone
    // id Qt knows.
    if (trimmed.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0 ||
        trimmed.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0) {
        return QTimeZone::systemTimeZone();
    }
    if (auto known = zoneOfAbbreviation(trimmed)) {
        return known;
    }
    const QByteArray utf8 = trimmed.toUtf8();
    const std::string_view name(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (startsWith(name, "UTC") || startsWith(name, "GMT")) {
        if (const std::optional<int> offset = readOffset(name)) {
            // A nonzero offset gives a fixed-offset zone: "UTC+02:00" gives QTimeZone(7200).
            return *offset == 0 ? QTimeZone::utc() : QTimeZone(*offset);
        }
    }
    if (QTimeZone::isTimeZoneIdAvailable(utf8)) {
        return QTimeZone(utf8);
    }
    return std::nullopt;
}

ZoneClock::ZoneClock(QTimeZone zone) : m_zone(std::move(zone)) {}

// Converts local time in the clock's zone, caching the offset per local hour keyed by Julian day ×
// 24 + hour.
std::int64_t ZoneClock::toUtcMs(QDate date, int msOfDay)
{
    const std::int64_t day = date.toJulianDay();
    const int hour = msOfDay / static_cast<int>(msPerHour);
    const std::int64_t key = day * 24 + hour;
    auto hit = m_localHourOffset.find(key);
    if (hit == m_localHourOffset.end()) {
        const QDateTime start(date, QTime(hour, 0), m_zone);
        const QDateTime end(date, QTime(hour, 59, 59, 999), m_zone);
        // An hour that clocks skip or repeat is converted value by value.
        if (!start.isValid() || !end.isValid() || start.offsetFromUtc() != end.offsetFromUtc() ||
            start.time() != QTime(hour, 0) || end.time() != QTime(hour, 59, 59, 999)) {
            // Such an hour is left out of the cache, so every value in it asks the zone.
            return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msOfDay), m_zone).toMSecsSinceEpoch();
        }
        // Cached only when the whole hour has one offset and both ends exist as written.
        hit = m_localHourOffset.emplace(key, start.offsetFromUtc()).first;
    }
    // Local ms since the epoch less the offset: 10:30 in a zone at -18000 seconds adds 18000000
    // ms, giving 15:30 UTC that day.
    return (day - unixEpochJulianDay) * msPerDay + msOfDay - static_cast<std::int64_t>(hit->second) * 1000;
}

std::int64_t ZoneClock::toUtcMs(const LocalDateTime& when)
{
    // A time with its own offset uses it and neither the zone nor the cache.
    if (when.offsetSeconds) {
        return (when.date.toJulianDay() - unixEpochJulianDay) * msPerDay + when.msOfDay -
               static_cast<std::int64_t>(*when.offsetSeconds) * 1000;
    }
    return toUtcMs(when.date, when.msOfDay);
}

data::TradeDateTime ZoneClock::wallTime(std::int64_t utcMs)
{
    // The floored hour keys the cache, so instants before 1970 share a key with their own hour.
    const std::int64_t hourKey = floorDiv(utcMs, msPerHour);
    auto hit = m_utcHourOffset.find(hourKey);
    int offset = 0;
    if (hit != m_utcHourOffset.end()) {
        offset = hit->second;
    } else {
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(hourKey * msPerHour, QTimeZone::utc());
        const QDateTime end =
            QDateTime::fromMSecsSinceEpoch(hourKey * msPerHour + msPerHour - 1, QTimeZone::utc());
        // Taken at the instant itself, so an hour whose offset changes is still converted right;
        // only an hour with one offset is cached.
        offset = m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone::utc()));
        if (m_zone.offsetFromUtc(start) == m_zone.offsetFromUtc(end)) {
            m_utcHourOffset.emplace(hourKey, offset);
        }
    }
    const std::int64_t local = utcMs + static_cast<std::int64_t>(offset) * 1000;
    const std::int64_t days = floorDiv(local, msPerDay);
    const std::int64_t ms = local - days * msPerDay;
    // Date and whole seconds of the local day; the milliseconds are truncated by ms / 1000.
    return {QDate::fromJulianDay(days + unixEpochJulianDay), static_cast<int>(ms / 1000)};
}

} // namespace olv::trades::platform
