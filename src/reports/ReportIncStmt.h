#pragma once

#include "reporting/ReportDefinition.h"

namespace olv::reports {

/// The income statement (`income`): the trader's net result trade by trade or period
/// by period, with the running total, the result per contract, each row's share of all
/// profits or losses and the profit factors; output dataset `cdsIncStmt`.
reporting::ReportDefinition incomeStatementReport();

} // namespace olv::reports
