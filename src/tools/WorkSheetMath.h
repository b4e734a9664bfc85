#pragma once

#include "common/Currency.h"

#include <optional>
#include <vector>

namespace olv::tools {

/// One line of the position worksheet: an entry fill, a closing fill, or both.
struct FillLine
{
    std::optional<int> entryNo;
    std::optional<Currency> entry;
    std::optional<int> closeNo;
    std::optional<Currency> close;
};

/// What the fills add up to. The averages are weighted by contracts, so a trade built
/// from them earns what the fills earn together: 2 @ 100 and 1 @ 103 average 101.
struct PositionTotals
{
    std::optional<int> totalEntryNo; ///< empty when no line has an entry count
    std::optional<int> totalCloseNo;
    std::optional<Currency> avgEntry; ///< sum of count x price / sum of counts, to 1/10000
    std::optional<Currency> avgClose;
};

/// Totals over all lines; an empty price counts as 0, an empty count adds nothing.
PositionTotals ComputePosition(const std::vector<FillLine>& lines);

/// The worksheet may be confirmed when the position is flat with at least one entry
/// contract, and the line being typed is complete on each side it has started (a count
/// needs a price and a price a count). Only that line is checked: the others may still
/// hold a count without a price, which then averages in at price 0.
bool PositionComplete(const PositionTotals& totals, const FillLine& current);

/// What the trade window takes from a confirmed worksheet.
struct WorkSheetResult
{
    std::optional<int> contracts;     ///< total entry contracts, when there are any
    std::optional<Currency> avgEntry; ///< only when greater than zero
    std::optional<Currency> avgClose; ///< only when greater than zero
};
WorkSheetResult ResultOf(const PositionTotals& totals);

/// The price points a move must cover to make (negative: lose) `profit` with `number`
/// contracts of a symbol worth `valuation` a point: profit / valuation / number,
/// unrounded. Empty while an input is missing or zero, or no symbol is offered.
std::optional<double> HiVolPoints(const std::optional<Currency>& profit,
                                  const std::optional<Currency>& valuation, std::optional<int> number,
                                  bool symbolsOffered);

} // namespace olv::tools
