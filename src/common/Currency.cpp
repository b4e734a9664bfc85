/*
 * Implements fixed-point money arithmetic on a signed 64-bit count of 1/10000 units. Each
 * operation widens to Int128, computes, and passes the result through checked, which throws
 * CurrencyOverflow instead of wrapping. Multiplication, scaling and decimal rounding all go
 * through divideRounded, so rounding happens at one point per operation. parse and the formatters
 * convert between the unit count and plain decimal text.
 */
#include "Currency.h"

#include <array>
#include <limits>

namespace olv {

namespace {

// Indexed by Decimals - decimals: roundedTo(2) uses step 100, roundedTo(0) uses Scale.
constexpr std::array<std::int64_t, 5> powersOfTen = {1, 10, 100, 1000, 10000};

Int128 magnitude(Int128 v)
{
    return v < 0 ? -v : v;
}

} // namespace

Int128 divideRounded(Int128 num, Int128 den, Rounding mode)
{
    if (den == 0) {
        throw std::domain_error("division by zero in a money calculation");
    }
    Int128 quotient = num / den; // C++ truncates toward zero
    const Int128 remainder = num % den;
    if (mode == Rounding::TowardZero || remainder == 0) {
        return quotient;
    }
    // Comparing twice the remainder with the divisor avoids a fractional half: 25/10 gives
    // quotient 2, remainder 5, and 10 equals 10, a tie, so the even quotient 2 stays; 35/10 ties
    // at odd 3 and becomes 4.
    const Int128 twiceRemainder = 2 * magnitude(remainder);
    const Int128 divisor = magnitude(den);
    const bool awayFromZero = twiceRemainder > divisor || (twiceRemainder == divisor && (quotient % 2) != 0);
    if (awayFromZero) {
        // The step goes away from zero in the quotient's sign: -35/10 truncates to -3 and becomes
        // -4.
        quotient += ((num < 0) != (den < 0)) ? -1 : 1;
    }
    return quotient;
}

Currency Currency::checked(Int128 units)
{
    // The only place a wide result is narrowed back to 64 bits.
    if (units > std::numeric_limits<std::int64_t>::max() ||
        units < std::numeric_limits<std::int64_t>::min()) {
        throw CurrencyOverflow("money amount out of range");
    }
    return Currency(static_cast<std::int64_t>(units));
}

Currency Currency::fromWhole(std::int64_t whole)
{
    return checked(static_cast<Int128>(whole) * Scale);
}

std::optional<Currency> Currency::parse(std::string_view text)
{
    // Only spaces and tabs are trimmed; other whitespace fails the digit check.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // Rejects "", "-" and "." while still accepting "3." and ".25".
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }
    const auto allDigits = [](std::string_view part) {
        for (char c : part) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
        return true;
    };
    if (!allDigits(whole) || !allDigits(fraction)) {
        return std::nullopt;
    }
    Int128 units = 0;
    for (char c : whole) {
        units = units * 10 + (c - '0');
        // Checking after each digit keeps units small enough that the four fraction digits below
        // cannot overflow Int128.
        if (units > static_cast<Int128>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
    }
    // The first four decimals are exact; the rest only decide the rounding.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Decimals); ++i) {
        // Missing decimals count as zeros: "12.5" builds 12, then 125000.
        units = units * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    }
    if (fraction.size() > static_cast<std::size_t>(Decimals)) {
        const std::string_view rest = fraction.substr(Decimals);
        const int firstDropped = rest.front() - '0';
        const bool anythingAfter = rest.find_first_not_of('0', 1) != std::string_view::npos;
        // Half-even on the dropped digits: "0.00005" leaves even 0 unchanged, "0.00015" moves odd
        // 1 to 2, and "0.000051" always rounds up.
        const bool roundUp = firstDropped > 5 || (firstDropped == 5 && (anythingAfter || units % 2 != 0));
        if (roundUp) {
            units += 1;
        }
    }
    if (negative) {
        units = -units;
    }
    // Rounding up or a sign can still push the value past the 64-bit range, which yields nullopt.
    if (units > std::numeric_limits<std::int64_t>::max() ||
        units < std::numeric_limits<std::int64_t>::min()) {
        return std::nullopt;
    }
    return Currency(static_cast<std::int64_t>(units));
}

std::optional<Currency> Currency::parse(const QString& text)
{
    return parse(std::string_view(text.toStdString()));
}

std::string Currency::toStdString() const
{
    const bool negative = m_units < 0;
    // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
    const unsigned long long absolute =
        negative ? 0ULL - static_cast<unsigned long long>(m_units) : static_cast<unsigned long long>(m_units);
    std::string text = std::to_string(absolute / Scale);
    unsigned long long fraction = absolute % Scale;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Pads to four digits, then strips trailing zeros: units -25 gives "0025", printed
        // "-0.0025"; 5000 gives ".5".
        digits.insert(0, static_cast<std::size_t>(Decimals) - digits.size(), '0');
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += '.';
        text += digits;
    }
    return negative ? "-" + text : text;
}

QString Currency::toString() const
{
    return QString::fromStdString(toStdString());
}

QString Currency::toFixed(int decimals) const
{
    if (decimals < 0 || decimals > Decimals) {
        throw std::invalid_argument("decimals must be 0 to 4");
    }
    const Currency rounded = roundedTo(decimals);
    const bool negative = rounded.m_units < 0;
    const unsigned long long absolute = negative ? 0ULL - static_cast<unsigned long long>(rounded.m_units)
                                                 : static_cast<unsigned long long>(rounded.m_units);
    QString text = QString::number(absolute / Scale);
    if (decimals > 0) {
        // Rounding happens first, so cutting the padded fraction with left() drops only zeros:
        // 2.345 is 23450 units, 234.5 hundreds ties to even 234, giving "2.34".
        QString fraction = QString::number(absolute % Scale).rightJustified(Decimals, QLatin1Char('0'));
        text += QLatin1Char('.') + fraction.left(decimals);
    }
    return negative ? QLatin1Char('-') + text : text;
}

Currency Currency::operator-() const
{
    // Negating the most negative amount throws instead of wrapping.
    return checked(-static_cast<Int128>(m_units));
}

Currency Currency::operator+(Currency other) const
{
    return checked(static_cast<Int128>(m_units) + other.m_units);
}

Currency Currency::operator-(Currency other) const
{
    return checked(static_cast<Int128>(m_units) - other.m_units);
}

Currency Currency::times(std::int64_t factor) const
{
    return checked(static_cast<Int128>(m_units) * factor);
}

Currency Currency::scaled(std::int64_t num, std::int64_t den, Rounding mode) const
{
    return checked(divideRounded(static_cast<Int128>(m_units) * num, den, mode));
}

Currency Currency::multipliedBy(Currency other, Rounding mode) const
{
    // The raw product carries a scale of 10^8; dividing by Scale returns to 1/10000: 1.5 times 2
    // is 15000 * 20000 / 10000 = 30000.
    return checked(divideRounded(static_cast<Int128>(m_units) * other.m_units, Scale, mode));
}

Currency Currency::roundedTo(int decimals, Rounding mode) const
{
    if (decimals < 0 || decimals > Decimals) {
        throw std::invalid_argument("decimals must be 0 to 4");
    }
    const std::int64_t step = powersOfTen[static_cast<std::size_t>(Decimals - decimals)];
    // Rounds to a count of steps, then scales back: 2.3456 at two decimals is 234.56 hundreds,
    // rounded to 235, giving 23500.
    return checked(divideRounded(m_units, step, mode) * step);
}

std::int64_t Currency::wholeUnits(Rounding mode) const
{
    // Dividing by Scale shrinks the magnitude, so this narrowing cannot overflow.
    return static_cast<std::int64_t>(divideRounded(m_units, Scale, mode));
}

} // namespace olv
