#pragma once

#include "common/Csv.h"

#include <QStringList>

#include <array>
#include <string_view>

namespace olv::data {
class Database;
}

namespace olv::trades {

/// The columns of the symbols file; every one is required, in any order.
inline constexpr std::array<std::string_view, 11> symbolCsvColumns = {
    "type_code", "symbol_code", "symbol",   "valuation",    "initial_margin", "slippage",
    "quoted_in", "actual",      "practice", "hypothetical", "prior_trades"};

/// What a symbols import changed.
struct SymbolImportSummary
{
    int tradeTypesCreated = 0;
    int tradeTypesWidened = 0; ///< existing types now offered in more work areas
    int symbolsAdded = 0;
    int symbolsUpdated = 0;
    int symbolsKnown = 0;     ///< contracts of a contract list that the journal has already
    QStringList ticksRounded; ///< roots whose tick has more than four decimals (see ContractSpec)
};

/// Adds or updates the symbols of a symbols file (header row first) in one
/// transaction: all rows or, after any error, none.
///
/// A row's trade type is found by its code among the active trade types (MatchKey, as
/// the reference windows keep codes unique; one offered in a work area the row names
/// wins, then the older one) and created, not locked, with the row's work-area flags
/// when there is none. An existing type is offered in the work areas of its symbols as
/// well, so that an imported symbol can be chosen wherever it is offered. The symbol is
/// found the same way among the active symbols of that type: an existing one takes the
/// row's values, otherwise it is added. Locked sample rows are never changed: a row that
/// would change one is refused.
///
/// valuation and initial_margin must be greater than zero, slippage zero or more, the
/// flags 0 or 1. Throws CsvError naming source, line and column for bad input,
/// CsvIoError when the file cannot be read and DatabaseError when writing fails.
///
/// A file in the form of the reference contract list (see isContractListHeader) is
/// read as such: each root that no active symbol has yet is added with the list's
/// terms (one tick of slippage, the sample margin), offered in every work area, its
/// trade type found or created by the list's trade_type; symbols the journal has are
/// left as the trader keeps them.
SymbolImportSummary importSymbolsCsv(const data::Database& db, CsvReader& reader);

} // namespace olv::trades
