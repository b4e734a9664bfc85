#pragma once

#include "data/Database.h"
#include "data/Rows.h"
#include "data/TradeStore.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace olv::trades {

/// One trade the trade window saves, with the profit-center memberships it knows of.
/// A trade_id of 0 is a new trade. Memberships not listed (never loaded) stay as they
/// are in the database.
struct TradeChange
{
    data::TradeRow trade;
    std::vector<std::pair<data::RowId, bool>> memberships; ///< profit_center_id, member
};

/// The trade window's writes: every statement binds its values.
class TradeEntryStore
{
public:
    explicit TradeEntryStore(const data::Database& db) : m_db(db) {}

    /// Writes the trades and their memberships in one transaction: all of them or, after
    /// any error, none. New trades are inserted and get their id from the insert itself,
    /// which is written back into `changes` only once everything is committed, so a
    /// failed save leaves the caller's rows exactly as they were. A locked trade is never
    /// updated: trying throws DatabaseError and rolls back.
    void save(std::vector<TradeChange>& changes) const;

    /// Marks a trade deleted; its profit-center links stay. Throws DatabaseError for a
    /// locked or unknown trade.
    void softDelete(data::RowId tradeId) const;

    /// The ids of the profit centers the trade belongs to.
    std::vector<data::RowId> memberships(data::RowId tradeId) const;

    /// The distinct capitals of the active trades of the work area on the day, in the
    /// order they were first recorded; a trade without capital gives nullopt.
    std::vector<std::optional<Currency>> capitalsOn(data::WorkArea area, const QDate& day) const;

    /// The active trade of the work area on the day that the list shows first there (the
    /// highest id), or nullopt.
    std::optional<data::RowId> firstTradeOn(data::WorkArea area, const QDate& day) const;

private:
    const data::Database& m_db;
};

/// The name of a profit center's membership field: blanks become "_", cut to 31
/// characters ("Day trades" -> "Day_trades").
QString ProfitCenterFieldName(const QString& name);

} // namespace olv::trades
