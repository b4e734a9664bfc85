#include "ReportTradeQuery.h"

#include "data/WorkArea.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace olv::reporting {

std::uint16_t ReportTrades::Pool::intern(std::string_view utf8)
{
    if (!texts.empty() && utf8 == last) {
        return lastIndex;
    }
    // Positions and symbols are few: a look along the known ones beats hashing.
    if (texts.size() <= 16) {
        for (std::uint32_t i = 0; i < utf8Texts.size(); ++i) {
            if (utf8Texts[i] == utf8) {
                last = utf8Texts[i];
                lastIndex = static_cast<std::uint16_t>(i);
                return lastIndex;
            }
        }
    }
    std::string key(utf8);
    auto found = index.find(key);
    if (found == index.end()) {
        if (texts.size() > std::numeric_limits<std::uint16_t>::max()) {
            throw std::length_error("more than 65536 distinct symbol codes or positions in one report");
        }
        texts.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        utf8Texts.push_back(key);
        found = index.emplace(key, static_cast<std::uint32_t>(texts.size() - 1)).first;
    }
    last = std::move(key);
    lastIndex = static_cast<std::uint16_t>(found->second);
    return lastIndex;
}

namespace {

// Digits at fixed places of 'YYYY-MM-DD HH:MM:SS'; -1 when one is not a digit.
int digits(std::string_view text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

constexpr int daysInMonth(int year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The trade's day as a Julian day number and its time of day, read by hand: a million
// rows are read per report and QDate's general parsing would dominate. A text that is
// not a valid date gives day 0, which sorts first rather than ending the report.
void readWhen(std::string_view text, std::int32_t& julianDay, std::int32_t& secondsOfDay)
{
    julianDay = 0;
    secondsOfDay = 0;
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') {
        return;
    }
    const int y = digits(text, 0, 4);
    const int m = digits(text, 5, 2);
    const int d = digits(text, 8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) {
        return;
    }
    // Gregorian calendar to Julian day number (the same numbering as QDate).
    const int a = (14 - m) / 12;
    const std::int64_t yy = std::int64_t(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    julianDay =
        static_cast<std::int32_t>(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
    if (text.size() == 19 && text[10] == ' ' && text[13] == ':' && text[16] == ':') {
        const int h = digits(text, 11, 2);
        const int mi = digits(text, 14, 2);
        const int sec = digits(text, 17, 2);
        if (h >= 0 && h < 24 && mi >= 0 && mi < 60 && sec >= 0 && sec < 60) {
            secondsOfDay = h * 3600 + mi * 60 + sec;
        }
    }
}

} // namespace

ReportTrades queryReportTrades(const data::Database& db, const ReportCriteria& criteria, TradeColumns columns)
{
    // A trade is reported with its symbol's code, and only when it has a symbol. The
    // symbols are few: they are read once here and matched in memory, which costs far
    // less than joining a million trades to the symbol table row by row.
    std::unordered_map<data::RowId, std::string> symbolCodes;
    {
        data::Statement symbols(db, "SELECT symbol_id, symbol_code FROM symbol");
        while (symbols.step()) {
            symbolCodes.emplace(symbols.getInt64(0), std::string(symbols.getUtf8(1)));
        }
    }
    // Read in table order and sorted below: walking the day index would visit the
    // table pages in random order, and each page visit costs a decryption. The unary
    // + keeps the planner off the work-area index for the same reason.
    // Each column read costs a call into the library per trade, so the columns past
    // the basic ones are read only for the reports that use them.
    // Which columns are NULL comes back as one number, so that the loop below asks the
    // library for each value once and never for its type (those calls are most of the
    // cost per trade once the page is decrypted).
    const bool withCapital = columns != TradeColumns::Results;
    const bool all = columns == TradeColumns::All;
    std::string sql = "SELECT t.trade_id, t.trade_dt, t.trade_position, t.trade_num, t.profit, t.symbol_id, "
                      "(t.trade_num IS NOT NULL) + ((t.profit IS NOT NULL) << 1)";
    if (withCapital) {
        sql += " + ((t.capital IS NOT NULL) << 2), t.capital"; // (SQL's << binds no tighter than |)
    }
    if (all) {
        sql += ", t.commision, t.slippage, t.margin, t.entry_price, t.exit_price, t.percent_capital, "
               "t.trade_type_id, t.expire_month, t.expire_year";
    }
    sql += " FROM trade t WHERE t.symbol_id IS NOT NULL AND t.status = 'ACTIVE' AND +t.work_area = ?";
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
    {
        // Room for every trade the table could return, so the rows are not copied as
        // the vector grows (the memory is only touched as rows arrive).
        data::Statement highest(db, "SELECT max(trade_id) FROM trade");
        if (highest.step() && !highest.isNull(0)) {
            result.rows.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, highest.getInt64(0))));
        }
    }
    bool sorted = true;
    bool idsAscending = true;
    std::int32_t firstDay = std::numeric_limits<std::int32_t>::max();
    std::int32_t lastDay = std::numeric_limits<std::int32_t>::min();
    data::RowId lastSymbol = -1;
    std::uint16_t lastSymbolIndex = 0;
    while (s.step()) {
        ReportTrade t;
        const data::RowId symbolId = s.getInt64OrZero(5);
        if (symbolId != lastSymbol) {
            const auto code = symbolCodes.find(symbolId);
            if (code == symbolCodes.end()) {
                continue; // a symbol that is not there: the trade is not reported
            }
            lastSymbol = symbolId;
            lastSymbolIndex = result.m_symbols.intern(code->second);
        }
        t.symbolIndex = lastSymbolIndex;
        t.trade_id = s.getInt64OrZero(0);
        readWhen(s.getUtf8(1), t.julianDay, t.secondsOfDay);
        t.positionIndex = result.m_positions.intern(s.getUtf8(2));
        const auto present = static_cast<std::uint16_t>(s.getInt64OrZero(6));
        // Bits 0..2 of `present` are HasTradeNum, HasProfit and HasCapital.
        t.present = present & (ReportTrade::HasTradeNum | ReportTrade::HasProfit | ReportTrade::HasCapital);
        t.trade_num = static_cast<std::int32_t>(s.getInt64OrZero(3));
        t.profit = Currency::fromUnits(s.getInt64OrZero(4));
        if (withCapital) {
            t.capital = Currency::fromUnits(s.getInt64OrZero(7));
        }
        if (all) {
            const int at = 8;
            const auto readAmount = [&](int column, Currency& into, ReportTrade::Field bit) {
                if (!s.isNull(column)) {
                    into = s.getCurrency(column);
                    t.present |= bit;
                }
            };
            ReportTradeDetail d;
            readAmount(at, d.commision, ReportTrade::HasCommision);
            readAmount(at + 1, d.slippage, ReportTrade::HasSlippage);
            readAmount(at + 2, d.margin, ReportTrade::HasMargin);
            readAmount(at + 3, d.entry_price, ReportTrade::HasEntryPrice);
            readAmount(at + 4, d.exit_price, ReportTrade::HasExitPrice);
            if (!s.isNull(at + 5)) {
                d.percent_capital = s.getDouble(at + 5);
                t.present |= ReportTrade::HasPercentCapital;
            }
            if (!s.isNull(at + 6)) {
                d.trade_type_id = s.getInt64(at + 6);
                t.present |= ReportTrade::HasTradeType;
            }
            if (!s.isNull(at + 7)) {
                d.expire_month = static_cast<std::int16_t>(s.getInt(at + 7));
                t.present |= ReportTrade::HasExpireMonth;
            }
            if (!s.isNull(at + 8)) {
                d.expire_year = static_cast<std::int16_t>(s.getInt(at + 8));
                t.present |= ReportTrade::HasExpireYear;
            }
            t.detailIndex = static_cast<std::uint32_t>(result.m_details.size());
            result.m_details.push_back(d);
        }
        if (!result.rows.empty()) {
            const ReportTrade& prev = result.rows.back();
            idsAscending = idsAscending && prev.trade_id < t.trade_id;
            sorted = sorted && idsAscending && prev.julianDay <= t.julianDay;
        }
        firstDay = std::min(firstDay, t.julianDay);
        lastDay = std::max(lastDay, t.julianDay);
        result.rows.push_back(t);
    }
    // Oldest day first, then by id. A journal entered day by day is already in this
    // order in the table, which the check above notices.
    if (sorted) {
        return result;
    }
    const std::int64_t days = std::int64_t(lastDay) - firstDay + 1;
    if (idsAscending && days <= 4 * std::int64_t(result.rows.size()) + 100000) {
        // The scan gave the ids in ascending order, so a stable distribution by day
        // finishes the order in two linear passes (a journal's days are few next to
        // its trades; a sort would move every trade some twenty times).
        std::vector<std::uint32_t> start(static_cast<std::size_t>(days) + 1, 0);
        for (const ReportTrade& t : result.rows) {
            ++start[static_cast<std::size_t>(t.julianDay - firstDay) + 1];
        }
        for (std::size_t i = 1; i < start.size(); ++i) {
            start[i] += start[i - 1];
        }
        std::vector<ReportTrade> ordered(result.rows.size());
        for (const ReportTrade& t : result.rows) {
            ordered[start[static_cast<std::size_t>(t.julianDay - firstDay)]++] = t;
        }
        result.rows = std::move(ordered);
        return result;
    }
    std::sort(result.rows.begin(), result.rows.end(), [](const ReportTrade& a, const ReportTrade& b) {
        return a.julianDay != b.julianDay ? a.julianDay < b.julianDay : a.trade_id < b.trade_id;
    });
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
    // The day's key is worked out once per day: trades come ordered by day.
    if (trade.julianDay != m_keyDay) {
        m_keyDay = trade.julianDay;
        const QDate date = trade.date();
        const std::int64_t yearDay = std::int64_t(date.year()) * 1000 + date.dayOfYear();
        switch (m_group) {
        case GroupBy::Trades:
        case GroupBy::Day:
            m_dayKey = yearDay;
            break;
        case GroupBy::Week:
            m_dayKey = std::int64_t(date.year()) * 100 + weekOfYear(date);
            break;
        case GroupBy::Month:
            m_dayKey = std::int64_t(date.year()) * 100 + date.month();
            break;
        case GroupBy::Year:
            m_dayKey = date.year();
            break;
        }
    }
    if (m_group != GroupBy::Trades) {
        return m_dayKey;
    }
    // The id follows the day padded to eight digits. A longer id keeps all its digits
    // (cutting it to eight would merge trades of one day into one row).
    std::int64_t scale = 100000000;
    while (trade.trade_id >= scale) {
        scale *= 10;
    }
    return m_dayKey * scale + trade.trade_id;
}

const QString& GroupKeys::text(const ReportTrade& trade)
{
    if (trade.julianDay == m_cachedDay) {
        return m_cachedText;
    }
    m_cachedDay = trade.julianDay;
    const QDate date = trade.date();
    const QString numeric =
        QStringLiteral("MM") + m_separator + QStringLiteral("dd") + m_separator + QStringLiteral("yyyy");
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
