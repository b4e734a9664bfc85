#pragma once

#include "Rows.h"

#include <vector>

namespace olv::data {

class Database;

/// Reading and adding the shared reference rows. Reads return every row, deleted ones
/// included, in id order; callers filter (see FilteredRows).
std::vector<TradeTypeRow> loadTradeTypes(const Database& db);
std::vector<SymbolRow> loadSymbols(const Database& db);
std::vector<ProfitCenterRow> loadProfitCenters(const Database& db);
std::vector<PreferenceRow> loadPreferences(const Database& db);
std::vector<StatsLocatorRow> loadStatsLocator(const Database& db);

/// Each insert ignores the id in the row and returns the one the database gave.
RowId insertTradeType(const Database& db, const TradeTypeRow& row);
RowId insertSymbol(const Database& db, const SymbolRow& row);
RowId insertProfitCenter(const Database& db, const ProfitCenterRow& row);
RowId insertPreference(const Database& db, const PreferenceRow& row);
void insertStatsLocator(const Database& db, const QString& statistic, const QString& report);

/// Each update writes every column of the row with the row's id except the id itself.
void updateTradeType(const Database& db, const TradeTypeRow& row);
void updateSymbol(const Database& db, const SymbolRow& row);

} // namespace olv::data
