#pragma once

#include "reporting/ReportDefinition.h"

namespace olv::reports {

/// Best profit / worst loss (`best-worst`): trade by trade or period by period, the best
/// profitable and the worst unprofitable trade, the same per contract, and the ratios of
/// best to worst; output dataset `cdsBestWorst`.
reporting::ReportDefinition bestWorstReport();

} // namespace olv::reports
