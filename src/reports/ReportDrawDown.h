#pragma once

#include "reporting/ReportDefinition.h"

namespace olv::reports {

/// Drawdown analysis (`drawdown`): the trader's equity trade by trade from the capital
/// of the first trade, its highs and lows, every drawdown below the high in dollars and
/// percent, the worst and average drawdown, and how the profit so far compares with
/// them; output dataset `cdsDrawDown`.
reporting::ReportDefinition drawdownReport();

} // namespace olv::reports
