/*
 * Wraps the platform_trade table and one profit_center update over the given database. Three
 * statements are prepared in the constructor and reused by every call, which resets its statement,
 * binds the parameters in order and steps or executes it; the fourth is built per call.
 */
#include "PlatformStore.h"

#include <string>

namespace olv::trades::platform {

PlatformStore::PlatformStore(const data::Database& db)
    : m_db(db), m_contains(db, "SELECT 1 FROM platform_trade p JOIN trade t ON t.trade_id = p.trade_id "
                               "WHERE p.platform = ? AND p.account = ? AND p.platform_ids = ? "
                               "AND t.status = 'ACTIVE' AND t.work_area = ? LIMIT 1"),
      m_knows(db, "SELECT 1 FROM platform_trade WHERE platform = ? AND account = ? LIMIT 1"),
      m_insert(db,
               "INSERT INTO platform_trade (trade_id, platform, account, platform_ids) VALUES (?, ?, ?, ?)")
{
}

bool PlatformStore::contains(data::WorkArea area, std::string_view platform, std::string_view account,
                             std::string_view ids)
{
    // Reset first, since the one prepared statement serves every call.
    m_contains.reset();
    m_contains.bind(1, platform).bind(2, account).bind(3, ids).bind(4, data::workAreaText(area));
    // step() tells whether a row came back; LIMIT 1 stops at the first match.
    return m_contains.step();
}

bool PlatformStore::knows(std::string_view platform, std::string_view account)
{
    m_knows.reset();
    m_knows.bind(1, platform).bind(2, account);
    return m_knows.step();
}

void PlatformStore::insert(data::RowId tradeId, std::string_view platform, std::string_view account,
                           std::string_view ids)
{
    m_insert.reset();
    m_insert.bind(1, tradeId).bind(2, platform).bind(3, account).bind(4, ids);
    m_insert.execute();
}

// Built on each call rather than prepared once, because the flag column differs by work area; the
// locked = 0 condition leaves a locked profit center as it is.
void PlatformStore::offerProfitCenter(data::RowId profitCenterId, data::WorkArea area)
{
    // The column name comes from the program's table of work areas, never from input.
    data::Statement offer(m_db, std::string("UPDATE profit_center SET ") + data::workAreaFlagColumn(area) +
                                    " = 1 WHERE profit_center_id = ? AND locked = 0");
    offer.bind(1, profitCenterId);
    offer.execute();
}

} // namespace olv::trades::platform
