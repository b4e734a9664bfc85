#pragma once

#include <span>

namespace olv::data {

/// One row of the statistics locator: a statistic and the title of the report that shows it.
struct StatsLocatorEntry
{
    const char* statistic;
    const char* report;
};

/// The locator rows written into every new database, in the order they are inserted.
std::span<const StatsLocatorEntry> statsLocatorEntries();

} // namespace olv::data
