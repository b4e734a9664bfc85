/*
 * Turns position worksheet lines into fill totals, decides whether the worksheet may be confirmed,
 * and works out the points a high-volatility move needs. ComputePosition feeds each line's entry
 * and close halves into two separate running sums. PositionComplete and ResultOf then read only
 * the totals it returns. HiVolPoints shares no state with the others.
 */
#include "WorkSheetMath.h"

namespace olv::tools {

namespace {

// Running sum for one side of the fills. any records that some line had a count, so counts summing
// to 0 still give a total of 0 instead of an empty total.
struct Side
{
    bool any = false;
    std::int64_t count = 0;
    Currency total;
};

// A line without a count is skipped entirely, even if it has a price. A count without a price adds
// contracts but no money.
void add(Side& side, const std::optional<int>& count, const std::optional<Currency>& price)
{
    if (!count) {
        return;
    }
    side.any = true;
    side.count += *count;
    // count x price is exact: a whole number of contracts times a four-decimal price.
    side.total += price.value_or(Currency()).times(*count);
}

std::optional<Currency> average(const Side& side)
{
    // Zero contracts, or a net count below zero, gives no average instead of a division by zero or
    // a negative divisor. For example, 2 @ 100 and 1 @ 103 give a total of 303 over 3 contracts,
    // so the average is 101.
    if (side.count <= 0) {
        return std::nullopt;
    }
    return side.total.scaled(1, side.count);
}

} // namespace

PositionTotals ComputePosition(const std::vector<FillLine>& lines)
{
    Side entry;
    Side close;
    for (const FillLine& line : lines) {
        add(entry, line.entryNo, line.entry);
        add(close, line.closeNo, line.close);
    }
    PositionTotals totals;
    if (entry.any) {
        totals.totalEntryNo = static_cast<int>(entry.count);
    }
    if (close.any) {
        totals.totalCloseNo = static_cast<int>(close.count);
    }
    totals.avgEntry = average(entry);
    totals.avgClose = average(close);
    return totals;
}

bool PositionComplete(const PositionTotals& totals, const FillLine& current)
{
    // Both totals are optionals, so an empty close total never equals a filled entry total. An
    // empty entry total fails the first test.
    bool ok = totals.totalEntryNo && totals.totalEntryNo == totals.totalCloseNo;
    if ((current.entryNo || current.entry) && !(current.entryNo && current.entry)) {
        ok = false;
    }
    if ((current.closeNo || current.close) && !(current.closeNo && current.close)) {
        ok = false;
    }
    return ok;
}

WorkSheetResult ResultOf(const PositionTotals& totals)
{
    WorkSheetResult result;
    // Zero or negative totals and averages leave the result field empty, so the trade window is
    // only handed positive values.
    if (totals.totalEntryNo && *totals.totalEntryNo > 0) {
        result.contracts = totals.totalEntryNo;
    }
    if (totals.avgEntry && *totals.avgEntry > Currency()) {
        result.avgEntry = totals.avgEntry;
    }
    if (totals.avgClose && *totals.avgClose > Currency()) {
        result.avgClose = totals.avgClose;
    }
    return result;
}

std::optional<double> HiVolPoints(const std::optional<Currency>& profit,
                                  const std::optional<Currency>& valuation, std::optional<int> number,
                                  bool symbolsOffered)
{
    // The zero checks guard both divisions. For example, a profit of 500 with a valuation of 50 a
    // point and 2 contracts gives 500 / 50 / 2 = 5 points.
    if (!profit || !valuation || !number || !symbolsOffered || valuation->isZero() || *number == 0) {
        return std::nullopt;
    }
    // Both amounts carry the same scale, so the ratio of their units is the ratio of
    // the amounts.
    return static_cast<double>(profit->units()) / static_cast<double>(valuation->units()) / *number;
}

} // namespace olv::tools
