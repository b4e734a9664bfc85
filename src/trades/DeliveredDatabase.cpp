/*
 * Creates a new journal database file and fills it. Statistics locator rows and preferences are
 * always written. Unless empty is set, it also writes the sample trade types, every reference
 * contract as a symbol, four profit centers and three generated sample journals. writeContent does
 * all the writing in one transaction, and insertJournal draws every choice from a Sequence seeded
 * per journal, so each run produces the same rows. If creation fails at any step, the new file and
 * its journal file are removed and the error is passed on.
 */
#include "DeliveredDatabase.h"

#include "ContractList.h"
#include "TradeRules.h"
#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "data/Schema.h"
#include "data/StatsLocatorRows.h"
#include "data/TradeStore.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <vector>

namespace olv::trades {

using namespace olv::data;

namespace {

// A small fixed pseudo-random sequence (splitmix64), so that every build delivers the
// same sample journal.
class Sequence
{
public:
    // The seed is the starting state; the same seed always gives the same sequence.
    explicit Sequence(std::uint64_t start) : m_state(start) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Inclusive at both ends: between(1, 100) gives next() % 100 + 1, which is one of 100 values.
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // chance(55) is true for draws 1 to 55, so about 55 times in 100.
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::uint64_t m_state;
};

// How the sample trader trades the contracts of the sample journal; their terms come
// from the reference contract list.
struct SampleContract
{
    const char* code;
    const char* startPrice;
    // The weights add up to 100, so each is roughly the percent of trades made in that contract.
    int weight;       // how often the sample trader trades it
    int typicalTicks; // size of an ordinary move
    bool quarterly;   // expiries in Mar, Jun, Sep, Dec
};

// Every code here must be a root in the reference contract list, because writeContent takes their
// terms from there and insertJournal dereferences them.
constexpr std::array<SampleContract, 10> contracts = {{
    {"ES", "5850", 34, 14, true},
    {"NQ", "20400", 18, 40, true},
    {"YM", "42500", 6, 30, true},
    {"RTY", "2210", 6, 30, true},
    {"CL", "71.50", 14, 22, false},
    {"NG", "3.150", 4, 20, false},
    {"GC", "2650", 10, 30, false},
    {"SI", "30.500", 3, 12, false},
    {"ZC", "452.25", 3, 10, false},
    {"ZS", "1012.50", 2, 12, false},
}};

// The trade types of the reference contracts; those of the sample journal are locked.
struct SampleType
{
    const char* code;
    const char* description;
    // Passed into the inserted type row; it is true for the first four types only.
    bool sample;
};

constexpr std::array<SampleType, 7> tradeTypes = {{
    {"Equity Index",
     "Stock index futures: S&P 500, Nasdaq-100, Dow and Russell 2000, and their micro contracts.", true},
    {"Energy", "Crude oil and natural gas futures.", true},
    {"Metals", "Gold, silver and copper futures.", true},
    {"Grains", "Corn, soybean and wheat futures.", true},
    {"Interest Rates", "Treasury bond and note futures.", false},
    {"Currencies", "Euro and Japanese yen futures.", false},
    {"Livestock", "Live cattle and lean hog futures.", false},
}};

constexpr std::array<std::pair<const char*, const char*>, 4> profitCenters = {{
    {"Opening Range", "Breakouts of the first 30 minutes' range."},
    {"Trend Following", "Pullback entries in the direction of the day's trend."},
    {"Reversals", "Fades of exhausted moves at prior highs and lows."},
    {"News Events", "Trades around scheduled economic releases."},
}};

constexpr std::array<const char*, 8> comments = {
    "Followed the plan.",
    "Entered late; chased the move.",
    "Stop moved to breakeven too early.",
    "Clean setup, full target reached.",
    "Scaled out at the first target.",
    "Traded against the trend; should have waited.",
    "Took profit ahead of the report.",
    "Slippage on the stop during a fast market.",
};

struct Journal
{
    WorkArea area;
    QDate first;
    QDate last;
    // How many trades are generated for the journal.
    int trades;
    const char* capital;
    // Seed of the journal's Sequence. Each journal has its own, so their trades differ.
    std::uint64_t start;
};

// Trade times fall between 34200 and 56700 seconds into the day, drawn in whole minutes.
constexpr int tradingSecondsStart = 9 * 3600 + 30 * 60;
constexpr int tradingSecondsEnd = 15 * 3600 + 45 * 60;

// The literals in this file all parse, so the result is taken directly.
Currency amount(const char* text)
{
    return *Currency::parse(text);
}

// A contract of the sample journal in the journal's tables.
struct SampleSymbol
{
    RowId symbolId = 0;
    RowId typeId = 0;
    const ContractSpec* terms = nullptr;
};

// Generates and inserts journal.trades locked trades for one work area. Times, contracts, prices
// and profits are drawn in a fixed order from the journal's Sequence. Adding, removing or
// reordering any draw changes every later trade of that journal.
void insertJournal(const Database& db, const Journal& journal, const std::vector<SampleSymbol>& symbols,
                   const std::vector<RowId>& centerIds, Currency rtCommission)
{
    Sequence random(journal.start);

    // Trade days: weekdays between first and last, drawn at random, sorted.
    std::vector<QDate> weekdays;
    // dayOfWeek is 1 for Monday through 7 for Sunday, so 1 to 5 are the weekdays.
    for (QDate d = journal.first; d <= journal.last; d = d.addDays(1)) {
        if (d.dayOfWeek() <= 5) {
            weekdays.push_back(d);
        }
    }
    // Needs at least one weekday and one trade, because front and back are used below.
    std::vector<TradeDateTime> when;
    for (int i = 0; i < journal.trades; ++i) {
        const QDate day =
            weekdays[static_cast<std::size_t>(random.between(0, static_cast<int>(weekdays.size()) - 1))];
        // Draws minutes 570 to 945 and multiplies by 60; a draw of 600 gives 36000 seconds.
        when.push_back({day, random.between(tradingSecondsStart / 60, tradingSecondsEnd / 60) * 60});
    }
    // Keep the very first and last days so the journal spans the whole period.
    when.front().date = weekdays.front();
    when.back().date = weekdays.back();
    // Sorting puts the trades in time order, which the daily capital below relies on.
    std::sort(when.begin(), when.end());

    int totalWeight = 0;
    for (const auto& c : contracts) {
        totalWeight += c.weight;
    }
    // Each contract's current price, starting at its startPrice and carried from trade to trade.
    std::vector<Currency> level;
    for (const auto& c : contracts) {
        level.push_back(amount(c.startPrice));
    }

    Currency capital = amount(journal.capital);
    QDate capitalDay;
    Currency dayResult;
    for (const TradeDateTime& at : when) {
        // The trader writes down the account size once a day, after the previous
        // day's results are in.
        if (at.date != capitalDay) {
            // On the first trade, dayResult is still zero, so capital starts at journal.capital.
            // capitalDay starts as a null date, so the first trade always comes through here.
            capital += dayResult;
            dayResult = Currency();
            capitalDay = at.date;
        }
        // Weighted pick: with pick 45, ES's 34 is subtracted to leave 11, which fits within NQ's
        // 18, so NQ is chosen.
        int pick = random.between(1, totalWeight);
        std::size_t index = 0;
        while (pick > contracts[index].weight) {
            pick -= contracts[index].weight;
            ++index;
        }
        const SampleContract& c = contracts[index];
        const ContractSpec& terms = *symbols[index].terms;
        // The reference contract's one-tick slippage is used as the price step. The wander below
        // moves up to three ordinary moves either way; typicalTicks 14 with a tick of 0.25 gives
        // up to 42 ticks, or 10.50.
        const Currency tick = terms.slippage;

        // The market wanders a little between trades.
        level[index] += tick.times(random.between(-3 * c.typicalTicks, 3 * c.typicalTicks));
        // A price that wanders down to 100 ticks or less is reset to the start price, so prices
        // stay well above zero.
        if (level[index] <= tick.times(100)) {
            level[index] = amount(c.startPrice);
        }

        TradeRow trade;
        trade.work_area = journal.area;
        trade.trade_type_id = symbols[index].typeId;
        trade.symbol_id = symbols[index].symbolId;
        trade.trade_dt = at;
        // 55 in 100 trades are buys.
        trade.trade_position = random.chance(55) ? positionBuy : positionSell;
        // 60 in 100 trades are single contracts; the rest are 2 to 4.
        const int contractsTraded = random.chance(60) ? 1 : random.between(2, 4);
        trade.trade_num = contractsTraded;
        trade.expire_year = at.date.year();
        // The front month: the next month, or for the index contracts the quarter
        // month, rolled a week before the third-Friday expiry.
        int month = at.date.month() + 1;
        // For quarterly contracts this is the month that ends the current quarter: May gives (4 /
        // 3 + 1) * 3 = 6. From day 11 of a quarter month the next quarter is used, so June 15
        // gives 9 and December 20 gives 15.
        if (c.quarterly) {
            month = ((at.date.month() - 1) / 3 + 1) * 3;
            if (month == at.date.month() && at.date.day() > 10) {
                month += 3;
            }
        }
        // A month past December wraps into the next year: 13 becomes January and 15 becomes March.
        if (month > 12) {
            month -= 12;
            trade.expire_year = at.date.year() + 1;
        }
        trade.expire_month = month;

        // 52% winners, 8% scratches, the rest losers cut a little shorter than winners run.
        const int roll = random.between(1, 100);
        int ticks = 0;
        // With typicalTicks 14, winners run 4 to 28 ticks, rolls 53 to 60 stay at 0, and losers
        // lose 4 to 21 ticks.
        if (roll <= 52) {
            ticks = random.between(c.typicalTicks / 3, c.typicalTicks * 2);
        } else if (roll > 60) {
            ticks = -random.between(c.typicalTicks / 3, c.typicalTicks * 3 / 2);
        }
        const bool isShort = trade.isShort();
        trade.entry_price = level[index];
        // For a short the tick sign is flipped, so a positive count is always a gain: a short with
        // +8 ticks exits 8 ticks below its entry.
        trade.exit_price = level[index] + tick.times(isShort ? -ticks : ticks);
        trade.capital = capital;
        if (random.chance(20)) {
            trade.comment =
                QString::fromUtf8(comments[static_cast<std::size_t>(random.between(0, comments.size() - 1))]);
        }
        trade.locked = true;

        TradeFigures figures;
        // recalc is passed to CalcTrade by reference, and its value after the call is not used
        // here.
        bool recalc = true;
        CalcTrade({contractsTraded, *trade.entry_price, *trade.exit_price, capital, isShort,
                   SymbolSpec{terms.valuation, tick, terms.initialMargin}, rtCommission},
                  figures, recalc);
        trade.commision = figures.commision;
        trade.slippage = figures.slippage;
        trade.margin = figures.margin;
        trade.profit = figures.profit;
        trade.percent_capital = figures.percent_capital;
        // A trade with no profit figure counts as zero toward the next day's capital.
        dayResult += figures.profit.value_or(Currency());

        const RowId id = insertTrade(db, trade);
        // Most trades belong to one strategy, some to two, a few to none.
        const int centers = random.chance(10) ? 0 : random.chance(15) ? 2 : 1;
        const int firstCenter = random.between(0, static_cast<int>(centerIds.size()) - 1);
        for (int k = 0; k < centers; ++k) {
            // Centers wrap around: firstCenter 3 with two centers links indexes 3 and 0.
            linkProfitCenter(db, centerIds[static_cast<std::size_t>(firstCenter + k) % centerIds.size()], id);
        }
    }
}

void writeContent(const Database& db, bool empty)
{
    // All rows are written in one transaction, which is committed only after the preference row.
    Transaction tx(db);
    for (const StatsLocatorEntry& entry : statsLocatorEntries()) {
        insertStatsLocator(db, QString::fromUtf8(entry.statistic), QString::fromUtf8(entry.report));
    }

    PreferenceRow preference;
    // An empty database gets no commission. The sample one uses 4.50, which insertJournal passes
    // into every sample trade's figures.
    preference.rt_commision = empty ? Currency() : amount("4.50");
    preference.neg_stat_color = QStringLiteral("clRed");
    preference.display_limit = 100;
    preference.report_limit = 100;

    if (!empty) {
        // The types are inserted before the writer is made, because its constructor loads the
        // active types once and would miss any inserted later. The reference contracts then find
        // these types by code.
        for (const SampleType& type : tradeTypes) {
            insertTradeType(db, {0, QString::fromUtf8(type.code), QString::fromUtf8(type.description),
                                 statusActive, type.sample, WorkAreaFlags::all()});
        }
        // Every contract of the reference list, so that platform imports find their
        // symbols; those of the sample journal are locked sample rows.
        ContractSymbolWriter writer(db);
        // One slot per sample contract, in the order of contracts, filled as their symbols are
        // added.
        std::vector<SampleSymbol> symbols(contracts.size());
        for (const ContractSpec& contract : referenceContracts()) {
            const auto sample =
                std::find_if(contracts.begin(), contracts.end(),
                             [&](const SampleContract& c) { return contract.root == QLatin1String(c.code); });
            const bool isSample = sample != contracts.end();
            // Symbols of sample contracts are locked and all others are unlocked; every symbol is
            // offered in all work areas.
            const SymbolRow added = writer.add(contract, WorkAreaFlags::all(), isSample);
            if (isSample) {
                symbols[static_cast<std::size_t>(sample - contracts.begin())] = {
                    added.symbol_id, *added.trade_type_id, &contract};
            }
        }
        std::vector<RowId> centerIds;
        for (const auto& [name, description] : profitCenters) {
            centerIds.push_back(
                insertProfitCenter(db, {0, QString::fromUtf8(name), QString::fromUtf8(description),
                                        statusActive, true, WorkAreaFlags::all()}));
        }
        // The defaults of all four work areas point at the first sample contract's type and
        // symbol.
        for (std::size_t area = 0; area < 4; ++area) {
            preference.type_id[area] = symbols.front().typeId;
            preference.symbol_id[area] = symbols.front().symbolId;
            preference.symbol_mo[area] = 3;
            preference.symbol_yr[area] = 2027;
        }
        // This holds the 4.50 set above, since this branch runs only when empty is false.
        const Currency commission = *preference.rt_commision;
        // Each journal gets its own work area, period, trade count, starting capital and seed.
        const std::array<Journal, 3> journals = {{
            {WorkArea::Actual, QDate(2025, 1, 2), QDate(2026, 11, 27), 180, "25000", 0x0A11CE},
            {WorkArea::Practice, QDate(2025, 4, 1), QDate(2026, 11, 27), 120, "50000", 0x2025},
            {WorkArea::PriorTrades, QDate(2023, 1, 3), QDate(2024, 12, 31), 60, "20000", 0xB0B},
        }};
        for (const Journal& journal : journals) {
            insertJournal(db, journal, symbols, centerIds, commission);
        }
    }
    insertPreference(db, preference);
    tx.commit();
}

} // namespace

void createDeliveredDatabase(const QString& path, const QByteArray& key, bool empty)
{
    // Refuses an existing file, so the cleanup below removes only a file this call set out to
    // create.
    if (QFile::exists(path)) {
        throw DatabaseOpenError(DatabaseOpenError::Cause::AlreadyExists, path);
    }
    try {
        // db is scoped to the try block, so it is destroyed before the handler runs.
        Database db(path, key, Database::Mode::CreateNew);
        createSchema(db);
        writeContent(db, empty);
    } catch (...) {
        // The file is ours (it did not exist): leave nothing half-written behind.
        QFile::remove(path);
        // The companion file with the "-journal" suffix is removed as well.
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
}

} // namespace olv::trades
