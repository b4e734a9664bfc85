#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace olv::reporting {

// The reports' divisions are done in floating point and rounded to the nearest whole
// number, an exact half to the even one (std::nearbyint in the default rounding mode).
// A share is the quotient first, then times 100, in double precision: the order decides
// the rare near-halves (23/40 x 100 lands just below 57.5 and gives 57, where exact
// arithmetic would give 58), and every copy of a report must print the same.

/// `value` to the nearest whole number, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline std::int64_t rounded(double value)
{
    return static_cast<std::int64_t>(std::nearbyint(value));
}

/// rounded(part / whole x 100); the caller makes sure `whole` is not 0.
inline std::int64_t roundedPercent(std::int64_t part, std::int64_t whole)
{
    return rounded(static_cast<double>(part) / static_cast<double>(whole) * 100);
}

/// rounded(num / den); the caller makes sure `den` is not 0.
inline std::int64_t roundedQuotient(std::int64_t num, std::int64_t den)
{
    return rounded(static_cast<double>(num) / static_cast<double>(den));
}

/// num / den, or nothing when there is no divisor: an empty report field ("N/A"), never
/// an infinity.
inline std::optional<double> ratio(double num, double den)
{
    if (den == 0) {
        return std::nullopt;
    }
    return num / den;
}

} // namespace olv::reporting
