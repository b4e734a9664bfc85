#include "ReportTradeQuery.h"

#include "data/WorkArea.h"

#include <algorithm>
#include <string>

namespace olv::reporting {

std::uint32_t ReportTrades::Pool::intern(std::string_view utf8)
{
    if (!texts.empty() && utf8 == last) {
        return lastIndex;
    }
    std::string key(utf8);
    auto found = index.find(key);
    if (found == index.end()) {
        texts.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        found = index.emplace(key, static_cast<std::uint32_t>(texts.size() - 1)).first;
    }
    last = std::move(key);
    lastIndex = found->second;
    return lastIndex;
}

ReportTrades queryReportTrades(const data::Database& db, const ReportCriteria& criteria)
{
    // Read in table order and sorted below: walking the day index would visit the
    // table pages in random order, and each page visit costs a decryption. CROSS JOIN
    // keeps the trade table as the outer loop (symbols are few and stay cached), and
    // the unary + keeps the planner off the work-area index for the same reason.
    std::string sql =
        "SELECT t.trade_id, t.trade_dt, t.trade_position, t.trade_num, t.profit, t.capital, t.commision, "
        "t.slippage, t.margin, t.entry_price, t.exit_price, t.percent_capital, t.trade_type_id, t.symbol_id, "
        "t.expire_month, t.expire_year, s.symbol_code "
        "FROM trade t CROSS JOIN symbol s "
        "WHERE s.symbol_id = t.symbol_id AND t.status = 'ACTIVE' AND +t.work_area = ?";
    if (criteria.profit_center_id) {
        sql += " AND EXISTS (SELECT 1 FROM profit_center_trades p WHERE p.profit_center_id = ?"
               " AND p.trade_id = t.trade_id)";
    }
    if (criteria.trade_type_id) {
        sql += " AND t.trade_type_id = ?";
    }
    if (criteria.symbol_id) {
        sql += " AND t.symbol_id = ?";
    }
    if (criteria.expire_month) {
        sql += " AND t.expire_month = ?";
    }
    if (criteria.expire_year) {
        sql += " AND t.expire_year = ?";
    }
    if (criteria.position) {
        sql += " AND t.trade_position = ?";
    }
    if (criteria.num_traded) {
        switch (criteria.num_traded->compare) {
        case data::CountComparison::Equal:
            sql += " AND t.trade_num = ?";
            break;
        case data::CountComparison::Less:
            sql += " AND t.trade_num < ?";
            break;
        case data::CountComparison::Greater:
            sql += " AND t.trade_num > ?";
            break;
        case data::CountComparison::NotEqual:
            sql += " AND t.trade_num <> ?";
            break;
        }
    }
    // Whole days, compared on the date part alone: a trade stored with or without a
    // time of day is inside from the first second of the start day to the last of the
    // stop day.
    if (criteria.start) {
        sql += " AND substr(t.trade_dt, 1, 10) >= ?";
    }
    if (criteria.stop) {
        sql += " AND substr(t.trade_dt, 1, 10) <= ?";
    }

    data::Statement s(db, sql);
    int next = 1;
    s.bind(next++, data::workAreaText(criteria.workArea));
    if (criteria.profit_center_id) {
        s.bind(next++, *criteria.profit_center_id);
    }
    if (criteria.trade_type_id) {
        s.bind(next++, *criteria.trade_type_id);
    }
    if (criteria.symbol_id) {
        s.bind(next++, *criteria.symbol_id);
    }
    if (criteria.expire_month) {
        s.bind(next++, *criteria.expire_month);
    }
    if (criteria.expire_year) {
        s.bind(next++, *criteria.expire_year);
    }
    if (criteria.position) {
        s.bind(next++, *criteria.position);
    }
    if (criteria.num_traded) {
        s.bind(next++, criteria.num_traded->number);
    }
    if (criteria.start) {
        s.bind(next++, criteria.start->toString(Qt::ISODate));
    }
    if (criteria.stop) {
        s.bind(next++, criteria.stop->toString(Qt::ISODate));
    }

    ReportTrades result;
    std::string lastDayText = "-";
    std::int32_t lastDay = 0;
    bool sorted = true;
    while (s.step()) {
        ReportTrade t;
        t.trade_id = s.getInt64(0);
        // The date part is what groups and orders; a text that is no date (which the
        // trade rules never write) sorts as day 0 rather than ending the report.
        const std::string_view when = s.getUtf8(1);
        const std::string_view day = when.substr(0, 10);
        if (day != lastDayText) {
            const auto parsed = data::TradeDateTime::fromText(day);
            lastDay = parsed ? static_cast<std::int32_t>(parsed->date.toJulianDay()) : 0;
            lastDayText.assign(day);
        }
        t.julianDay = lastDay;
        if (when.size() == 19) {
            if (const auto parsed = data::TradeDateTime::fromText(when)) {
                t.secondsOfDay = parsed->secondsOfDay;
            }
        }
        t.positionIndex = result.m_positions.intern(s.isNull(2) ? std::string_view() : s.getUtf8(2));
        const auto readAmount = [&](int column, Currency& into, ReportTrade::Field bit) {
            if (!s.isNull(column)) {
                into = s.getCurrency(column);
                t.present |= bit;
            }
        };
        if (!s.isNull(3)) {
            t.trade_num = s.getInt(3);
            t.present |= ReportTrade::HasTradeNum;
        }
        readAmount(4, t.profit, ReportTrade::HasProfit);
        readAmount(5, t.capital, ReportTrade::HasCapital);
        readAmount(6, t.commision, ReportTrade::HasCommision);
        readAmount(7, t.slippage, ReportTrade::HasSlippage);
        readAmount(8, t.margin, ReportTrade::HasMargin);
        readAmount(9, t.entry_price, ReportTrade::HasEntryPrice);
        readAmount(10, t.exit_price, ReportTrade::HasExitPrice);
        if (!s.isNull(11)) {
            t.percent_capital = s.getDouble(11);
            t.present |= ReportTrade::HasPercentCapital;
        }
        if (!s.isNull(12)) {
            t.trade_type_id = s.getInt64(12);
            t.present |= ReportTrade::HasTradeType;
        }
        t.symbol_id = s.getInt64(13);
        if (!s.isNull(14)) {
            t.expire_month = static_cast<std::int16_t>(s.getInt(14));
            t.present |= ReportTrade::HasExpireMonth;
        }
        if (!s.isNull(15)) {
            t.expire_year = static_cast<std::int16_t>(s.getInt(15));
            t.present |= ReportTrade::HasExpireYear;
        }
        t.symbolIndex = result.m_symbols.intern(s.getUtf8(16));
        if (!result.rows.empty()) {
            const ReportTrade& prev = result.rows.back();
            sorted = sorted && (prev.julianDay < t.julianDay ||
                                (prev.julianDay == t.julianDay && prev.trade_id < t.trade_id));
        }
        result.rows.push_back(t);
    }
    // Oldest day first, then by id. A journal entered day by day is already in this
    // order in the table, which the check above notices.
    if (!sorted) {
        std::sort(result.rows.begin(), result.rows.end(), [](const ReportTrade& a, const ReportTrade& b) {
            return a.julianDay != b.julianDay ? a.julianDay < b.julianDay : a.trade_id < b.trade_id;
        });
    }
    return result;
}

int weekOfYear(const QDate& date)
{
    const int jan1Weekday = QDate(date.year(), 1, 1).dayOfWeek() % 7; // Sunday 0 .. Saturday 6
    return (date.dayOfYear() - 1 + jan1Weekday) / 7 + 1;
}

GroupKeys::GroupKeys(GroupBy group, const QLocale& locale, QString individualLabel)
    : m_group(group), m_locale(locale)
{
    switch (group) {
    case GroupBy::Trades:
        m_grpBy = std::move(individualLabel);
        break;
    case GroupBy::Day:
        m_grpBy = QStringLiteral("Trade Date");
        break;
    case GroupBy::Week:
        m_grpBy = QStringLiteral("Week");
        break;
    case GroupBy::Month:
        m_grpBy = QStringLiteral("Month");
        break;
    case GroupBy::Year:
        m_grpBy = QStringLiteral("Year");
        break;
    }
    // The separator of the locale's short date ("M/d/yy" gives "/").
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    for (const QChar c : shortFormat) {
        if (!c.isLetter()) {
            m_separator = QString(c);
            break;
        }
    }
    if (m_separator.isEmpty()) {
        m_separator = QStringLiteral("/");
    }
}

std::int64_t GroupKeys::value(const ReportTrade& trade) const
{
    const QDate date = trade.date();
    const std::int64_t yearDay = std::int64_t(date.year()) * 1000 + date.dayOfYear();
    switch (m_group) {
    case GroupBy::Trades: {
        // The id follows the day padded to eight digits. A longer id keeps all its
        // digits (cutting it to eight would merge trades of one day into one row).
        std::int64_t scale = 100000000;
        while (trade.trade_id >= scale) {
            scale *= 10;
        }
        return yearDay * scale + trade.trade_id;
    }
    case GroupBy::Day:
        return yearDay;
    case GroupBy::Week:
        return std::int64_t(date.year()) * 100 + weekOfYear(date);
    case GroupBy::Month:
        return std::int64_t(date.year()) * 100 + date.month();
    case GroupBy::Year:
        return date.year();
    }
    return 0;
}

const QString& GroupKeys::text(const ReportTrade& trade)
{
    if (trade.julianDay == m_cachedDay) {
        return m_cachedText;
    }
    m_cachedDay = trade.julianDay;
    const QDate date = trade.date();
    const QString numeric = QStringLiteral("MM") + m_separator + QStringLiteral("dd") + m_separator + QStringLiteral("yyyy");
    switch (m_group) {
    case GroupBy::Trades:
        m_cachedText = m_locale.toString(date, numeric);
        break;
    case GroupBy::Day:
        m_cachedText = m_locale.toString(date, QStringLiteral("MMM dd, yyyy"));
        break;
    case GroupBy::Week: {
        const int sinceSunday = date.dayOfWeek() % 7;
        m_cachedText = m_locale.toString(date.addDays(-sinceSunday), numeric) + QStringLiteral(" - ") +
                       m_locale.toString(date.addDays(6 - sinceSunday), numeric);
        break;
    }
    case GroupBy::Month:
        m_cachedText = m_locale.toString(date, QStringLiteral("MMM yyyy"));
        break;
    case GroupBy::Year:
        m_cachedText = QString::number(date.year());
        break;
    }
    return m_cachedText;
}

} // namespace olv::reporting
