#pragma once

#include "data/Rows.h"

#include <optional>
#include <vector>

namespace olv::data {
class Database;
}

namespace olv::reference {

/// One row of a list window's working copy that differs from the table: a row the
/// user added, or a row the user changed (found in the table by its id).
template <typename Row> struct RowChange
{
    enum class Kind
    {
        Insert,
        Update
    };
    Kind kind = Kind::Update;
    Row row;
};

using SymbolChange = RowChange<data::SymbolRow>;
using TradeTypeChange = RowChange<data::TradeTypeRow>;
using ProfitCenterChange = RowChange<data::ProfitCenterRow>;

// Writing back the working copy of a list window. Each call is one transaction: when a
// statement fails, nothing of the call stays in the database and the DatabaseError goes
// to the caller, whose working copy still holds the user's rows.
//
// An update whose id is no longer in the table changes nothing (the row was removed
// behind the window's back; there is nothing left to write it to). `locked` is never
// written: sample rows are locked by the delivered file only, and new rows are stored
// unlocked.
void writeSymbolChanges(const data::Database& db, const std::vector<SymbolChange>& changes);
void writeTradeTypeChanges(const data::Database& db, const std::vector<TradeTypeChange>& changes);
void writeProfitCenterChanges(const data::Database& db, const std::vector<ProfitCenterChange>& changes);

// Soft deletes with their cascades, each one transaction.

/// Marks the symbol deleted together with every trade on it in all four work areas,
/// and clears the default symbol of `current` when it is this symbol. The defaults of
/// the other work areas stay: a trader who deletes a symbol while working in Practice
/// has not said anything about the Actual defaults; with no work area current, none
/// is cleared.
void deleteSymbol(const data::Database& db, data::RowId symbolId, std::optional<data::WorkArea> current);

/// What deleting a trade type touched, for the caller's records and the tests.
struct TradeTypeDeletion
{
    /// The active symbols of the type (of every work area), in id order.
    std::vector<data::RowId> symbols;
};

/// Marks the trade type deleted, and for each of its active symbols (whatever work
/// areas offer them) first that symbol's trades and then the symbol. Symbols already
/// deleted are left alone. Clears the default trade type of `current` (if any) when it
/// is this type; its default symbol, month and year stay as they are.
TradeTypeDeletion deleteTradeType(const data::Database& db, data::RowId tradeTypeId,
                                  std::optional<data::WorkArea> current);

/// Marks the profit center deleted. Its trades and their links stay: a profit center
/// only groups trades, and the trades are still the trader's history.
void deleteProfitCenter(const data::Database& db, data::RowId profitCenterId);

} // namespace olv::reference
