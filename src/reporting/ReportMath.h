#pragma once

#include "common/Currency.h"

#include <algorithm>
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

/// The sample standard deviation of a list of fractions that grows one value at a time:
/// sqrt((sum of squares - square of the sum / n) / (n - 1)), 0 while the list holds
/// fewer than two values. Kept by Welford's update (the running mean and the sum of
/// squared distances from it), which never forms the two large sums that the formula
/// subtracts. Over a million values the sums in doubles cancel badly: equal values of
/// 5,000,000.25 give a negative variance, values 100 either side of 5,000,000 a
/// deviation of 100.6; here they give 0 and 100.00005.
class SampleDeviation
{
public:
    void add(double value)
    {
        ++m_count;
        const double delta = value - m_mean;
        m_mean += delta / static_cast<double>(m_count);
        m_spread += delta * (value - m_mean);
    }
    std::int64_t count() const { return m_count; }
    double value() const
    {
        return m_count < 2 ? 0.0 : std::sqrt(std::max(0.0, m_spread / static_cast<double>(m_count - 1)));
    }

private:
    std::int64_t m_count = 0;
    double m_mean = 0;
    double m_spread = 0; // sum of squared distances from the mean
};

/// The same deviation of whole numbers (dollars), exact: the count, the sum and the sum
/// of squares are kept in 128-bit integers, so n x (sum of squares) - (sum)^2 is formed
/// without any loss and only the final division and square root round. A deviation of
/// exactly 150.5 is found as 150.5, not a hair below or above, which decides how it
/// rounds to whole dollars. Values up to 10^12 over ten million of them stay exact;
/// past that (the sums would overflow) it carries on with Welford's update.
class WholeSampleDeviation
{
public:
    void add(std::int64_t value)
    {
        m_welford.add(static_cast<double>(value));
        if (m_exact) {
            const Int128 v = value;
            m_exact = !__builtin_add_overflow(m_sum, v, &m_sum) &&
                      !__builtin_add_overflow(m_squares, v * v, &m_squares);
        }
    }
    std::int64_t count() const { return m_welford.count(); }
    double value() const
    {
        const std::int64_t n = count();
        if (n < 2) {
            return 0.0;
        }
        Int128 scaled = 0; // n x (sum of squares), then minus the square of the sum
        Int128 sumSquared = 0;
        if (m_exact && !__builtin_mul_overflow(m_squares, Int128(n), &scaled) &&
            !__builtin_mul_overflow(m_sum, m_sum, &sumSquared)) {
            const auto spread = static_cast<long double>(scaled - sumSquared);
            return static_cast<double>(std::sqrt(spread / (static_cast<long double>(n) * (n - 1))));
        }
        return m_welford.value();
    }

private:
    SampleDeviation m_welford;
    Int128 m_sum = 0;
    Int128 m_squares = 0;
    bool m_exact = true;
};

} // namespace olv::reporting
