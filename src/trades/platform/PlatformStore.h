#pragma once

#include "data/Database.h"
#include "data/Rows.h"

#include <QString>

#include <string_view>

namespace olv::trades::platform {

/// The rows of platform_trade, which say where an imported trade came from, and the one
/// change an import makes to an existing profit center. Statements are prepared once;
/// writes go through the caller's transaction.
class PlatformStore
{
public:
    explicit PlatformStore(const data::Database& db);

    /// Whether an active trade of the work area came from the platform's trade of these
    /// ids in this account. A deleted trade, or one in another work area, does not count:
    /// the trader deleted it or keeps that journal apart, and importing again brings it back.
    /// Texts are UTF-8.
    bool contains(data::WorkArea area, std::string_view platform, std::string_view account,
                  std::string_view ids);
    /// Whether any trade came from this platform account before.
    bool knows(std::string_view platform, std::string_view account);
    /// Records where the trade came from.
    void insert(data::RowId tradeId, std::string_view platform, std::string_view account,
                std::string_view ids);
    /// Offers an unlocked profit center in the work area as well.
    void offerProfitCenter(data::RowId profitCenterId, data::WorkArea area);

private:
    const data::Database& m_db;
    data::Statement m_contains;
    data::Statement m_knows;
    data::Statement m_insert;
};

} // namespace olv::trades::platform
