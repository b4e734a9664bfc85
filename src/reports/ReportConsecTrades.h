#pragma once

#include "reporting/ReportDefinition.h"

namespace olv::reports {

/// Consecutive trades analysis (`consecutive`): the runs of profitable and unprofitable
/// trades trade by trade, the longest and the most valuable of each with their dates,
/// the average run and the ratio of the square roots of all and of the unprofitable
/// trades; output dataset `cdsConsecTrades`.
reporting::ReportDefinition consecutiveTradesReport();

} // namespace olv::reports
