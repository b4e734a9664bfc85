#pragma once

#include "reporting/ReportDefinition.h"

namespace olv::reports {

/// Profit factor analysis (`profit-factor`): trade by trade or period by period, the
/// share of profitable and unprofitable trades, the average of each, the profit factor
/// that combines them, the same over all trades so far, and how each changed from the
/// previous row; output dataset `cdsProfitFactor`.
reporting::ReportDefinition profitFactorReport();

} // namespace olv::reports
