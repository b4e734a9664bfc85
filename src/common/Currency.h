#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace olv {

// 128-bit intermediate for products of two scaled amounts; __extension__ keeps
// -Wpedantic quiet about the compiler-specific type.
__extension__ typedef __int128 Int128;

/// How a value that falls between two representable steps is brought onto one.
enum class Rounding
{
    HalfEven,   ///< nearest step; an exact half goes to the even neighbour (2.5 -> 2, 3.5 -> 4)
    TowardZero, ///< drop the remainder (2.9 -> 2, -2.9 -> -2)
};

/// Thrown when a money calculation would leave the 64-bit range instead of wrapping.
class CurrencyOverflow : public std::overflow_error
{
public:
    using std::overflow_error::overflow_error;
};

/// Divides num by den (den != 0) and rounds the quotient by mode. Works on 128-bit
/// integers so that products of two scaled amounts never wrap before the division.
Int128 divideRounded(Int128 num, Int128 den, Rounding mode);

/// A money amount or price: a signed 64-bit count of 1/10000 units. Exact for
/// addition and subtraction; every multiplication or division rounds at one named
/// point through divideRounded. There is deliberately no conversion from double.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;
    static constexpr int Decimals = 4;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t units) { return Currency(units); }
    static Currency fromWhole(std::int64_t whole);

    /// Reads a plain decimal text: optional sign, digits, optional point and
    /// fraction ("25000", "-12.5", ".25", "3."). Digits past the fourth decimal are
    /// rounded half-to-even. Surrounding blanks are allowed; thousands separators,
    /// exponents and currency signs are not. Returns nullopt for anything else or
    /// for a value outside the 64-bit range.
    static std::optional<Currency> parse(std::string_view text);
    static std::optional<Currency> parse(const QString& text);
    static std::optional<Currency> parse(const char* text) { return parse(std::string_view(text)); }

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }

    /// Plain text with as few decimals as the value needs: "25000", "25000.5", "-0.0025".
    QString toString() const;
    std::string toStdString() const;
    /// Fixed number of decimals (0 to 4), rounded half-to-even: toFixed(2) of 2.345 is "2.34".
    QString toFixed(int decimals) const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    constexpr auto operator<=>(const Currency&) const = default;

    /// Amount times a whole quantity (contracts): exact or CurrencyOverflow.
    Currency times(std::int64_t factor) const;
    /// this * num / den, rounded once by mode.
    Currency scaled(std::int64_t num, std::int64_t den, Rounding mode = Rounding::HalfEven) const;
    /// Product of two scaled values (money per point times points), rounded once to
    /// 1/10000 by mode.
    Currency multipliedBy(Currency other, Rounding mode = Rounding::HalfEven) const;
    /// The value brought to the given number of decimals (0 = whole dollars).
    Currency roundedTo(int decimals, Rounding mode = Rounding::HalfEven) const;
    /// Whole dollars as an integer; reports take every amount this way.
    std::int64_t wholeUnits(Rounding mode = Rounding::HalfEven) const;

    /// For derived statistics only (ratios, deviations); never stored back as money.
    double toDouble() const { return static_cast<double>(m_units) / Scale; }
    long double toLongDouble() const { return static_cast<long double>(m_units) / Scale; }

private:
    constexpr explicit Currency(std::int64_t units) : m_units(units) {}
    static Currency checked(Int128 units);

    std::int64_t m_units = 0;
};

} // namespace olv
