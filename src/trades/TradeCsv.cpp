/*
 * Reads and writes the trade CSV. importTradesCsv reads the header, opens a transaction and builds
 * a TradeCsvParser, which maps the columns and loads the active trade types, symbols, their
 * contract terms and the round-turn commission once. Each record is parsed into one reused
 * TradeRow and inserted by TradeWriter, and its profit centers are linked through
 * ProfitCenterIndex, which creates the names it lacks. Figures a row leaves out are computed with
 * CalcTrade from the symbol's terms and the commission. exportTradesCsv writes the header and then
 * one record per trade of a work area, in the column order parse reads back.
 */
#include "TradeCsv.h"

#include "TradeRules.h"
#include "common/Errors.h"
#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "data/TradeStore.h"
#include "data/global.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace olv::trades {

namespace {

// Positions in tradeCsvColumns.
enum Column : int
{
    // Each enumerator must sit at the position of its name in tradeCsvColumns, since index and
    // fail look both arrays up by it.
    TradeDt,
    TradeType,
    Symbol,
    TradePosition,
    ExpireMonth,
    ExpireYear,
    TradeNum,
    EntryPrice,
    ExitPrice,
    Capital,
    Commision,
    Slippage,
    Margin,
    Profit,
    PercentCapital,
    Comment,
    ProfitCenters,
    TradeId,
    WorkAreaColumn,
    Locked,
    ColumnCount
};
// Catches a change in the number of columns, but not a change in their order.
static_assert(ColumnCount == tradeCsvColumns.size());

// An import without these cannot make a trade; the figures, comment, profit centers and
// the columns an export adds may be left out.
constexpr std::array<std::string_view, 10> requiredColumns = {
    "trade_dt",    "trade_type", "symbol",      "trade_position", "expire_month",
    "expire_year", "trade_num",  "entry_price", "exit_price",     "capital"};

// Bounds of expire_year; the month is checked against 1 to 12.
constexpr int MinYear = 1900;
constexpr int MaxYear = 2200;

QString quoted(std::string_view text)
{
    return QLatin1Char('\'') + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) +
           QLatin1Char('\'');
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<int> wholeNumber(std::string_view text)
{
    int value = 0;
    // from_chars takes no leading spaces or '+', and the whole text must be consumed: "12" gives
    // 12, while "12a", " 12" and a value beyond int range give nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string_view trimmed(std::string_view text)
{
    // Only spaces and tabs are removed, not other whitespace.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// One candidate row for a code: rows offered in the work area come first, then older ids.
struct Candidate
{
    // A row id of a trade type, symbol or profit center.
    data::RowId id = 0;
    bool offered = false;

    bool betterThan(const Candidate& other) const
    {
        // A strict ordering usable by std::sort. Example: offered id 9 beats not-offered id 2;
        // with both offered, id 3 beats id 7.
        return offered != other.offered ? offered : id < other.id;
    }
};

} // namespace

CsvColumns columnsOf(const CsvRecord& header, std::span<const std::string_view> known, const QString& source)
{
    try {
        return CsvColumns::fromHeader(header, known, source);
    } catch (const CsvError& error) {
        // Name the offending column by what the header says there, as row faults do.
        if (error.column() < 1 || error.column() > header.size() || header[error.column() - 1].empty()) {
            throw;
        }
        throw CsvError(error.source(), error.line(), error.column(), header.text(error.column() - 1),
                       error.reason());
    }
}

// Per-import state of the parser: the column map, lookups loaded once from the database, and the
// row being built.
struct TradeCsvParser::Impl
{
    struct Resolved
    {
        data::RowId typeId = 0;
        data::RowId symbolId = 0;
        SymbolSpec terms;
    };

    QString source;
    data::WorkArea area = data::WorkArea::Actual;
    CsvColumns columns;
    // File position of each known column, looked up by Column; a negative entry means the file has
    // no such column.
    std::array<int, ColumnCount> index{};
    // Stays at its default when the preferences give no round-turn commission, which parse treats
    // as zero.
    Currency rtCommission;

    // Trade types by MatchKey of their code, best candidate first.
    std::map<QString, std::vector<Candidate>> types;
    // The best symbol for (trade type id, MatchKey of the symbol code).
    std::map<std::pair<data::RowId, QString>, Candidate> symbols;
    // Contract terms of every active symbol, by symbol id, including symbols that lost the
    // best-candidate choice.
    std::unordered_map<data::RowId, SymbolSpec> specs;
    // Codes of the active types by id, used only to name the type in an unknown-symbol message.
    std::unordered_map<data::RowId, QString> typeCodes;
    // Resolutions by the file's own texts ("type" US "symbol"): a journal uses a handful
    // of symbols, so after the first rows no code is looked up by MatchKey again.
    std::unordered_map<std::string, Resolved> resolved;
    // Reused for every lookup so that a cache hit allocates no new string.
    std::string resolveKey;

    // Reused for every record; parse returns a reference to it, so each call overwrites the
    // previous trade.
    data::TradeRow trade;
    std::vector<std::string_view> profitCenters;
    // Set by parse before any field is read, and points at the caller's record.
    const CsvRecord* record = nullptr;

    std::string_view field(int column) const
    {
        const int at = index[static_cast<std::size_t>(column)];
        // A column the file lacks reads as an empty field, so optional columns need no separate
        // check.
        return at >= 0 ? (*record)[at] : std::string_view();
    }

    [[noreturn]] void fail(int column, const QString& reason) const
    {
        const int at = index[static_cast<std::size_t>(column)];
        // With the column absent, at is -1 and the reported column is 0.
        throw CsvError(source, record->line(), at + 1,
                       fromUtf8(tradeCsvColumns[static_cast<std::size_t>(column)]), reason);
    }

    std::string_view required(int column) const
    {
        const std::string_view text = field(column);
        if (text.empty()) {
            fail(column, QStringLiteral("a value is required"));
        }
        return text;
    }

    std::optional<int> optionalInt(int column, int low, int high, const QString& what) const
    {
        const std::string_view text = field(column);
        if (text.empty()) {
            return std::nullopt;
        }
        const std::optional<int> value = wholeNumber(text);
        // Example: month "13" fails with "the month must be a whole number from 1 to 12, not
        // '13'".
        if (!value || *value < low || *value > high) {
            fail(column, QStringLiteral("%1 must be a whole number from %2 to %3, not %4")
                             .arg(what)
                             .arg(low)
                             .arg(high)
                             .arg(quoted(text)));
        }
        return value;
    }

    std::optional<Currency> amount(int column) const
    {
        const std::string_view text = field(column);
        if (text.empty()) {
            return std::nullopt;
        }
        const std::optional<Currency> value = Currency::parse(text);
        if (!value) {
            fail(column, QStringLiteral("%1 is not a number; write a plain decimal such as 1234.25")
                             .arg(quoted(text)));
        }
        return value;
    }

    std::optional<Currency> price(int column) const
    {
        const std::optional<Currency> value = amount(column);
        if (value && value->isNegative()) {
            fail(column, QStringLiteral("a price cannot be negative"));
        }
        return value;
    }

    std::optional<double> share(int column) const
    {
        // Unlike the other fields, this one is trimmed before parsing; infinity and NaN are
        // refused.
        const std::string_view text = trimmed(field(column));
        if (text.empty()) {
            return std::nullopt;
        }
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            fail(column, QStringLiteral("%1 is not a number").arg(quoted(text)));
        }
        return value;
    }

    const Resolved& resolve()
    {
        const std::string_view typeText = required(TradeType);
        const std::string_view symbolText = required(Symbol);
        resolveKey.assign(typeText);
        // A unit-separator character between the two texts keeps "AB"+"C" and "A"+"BC" apart as
        // keys.
        resolveKey += '\x1f';
        resolveKey += symbolText;
        if (const auto hit = resolved.find(resolveKey); hit != resolved.end()) {
            return hit->second;
        }
        const auto type = types.find(data::MatchKey(fromUtf8(typeText)));
        if (type == types.end()) {
            fail(TradeType, QStringLiteral("unknown trade type %1").arg(quoted(typeText)));
        }
        // A code may name an active type in another work area too; take the best type
        // that has the symbol, so a row is refused only when no such type has it.
        const QString symbolKey = data::MatchKey(fromUtf8(symbolText));
        // The candidates were sorted best first in the constructor, so the first type that has the
        // symbol wins.
        for (const Candidate& candidate : type->second) {
            const auto symbol = symbols.find({candidate.id, symbolKey});
            if (symbol != symbols.end()) {
                Resolved found{candidate.id, symbol->second.id, specs.at(symbol->second.id)};
                // A reference into the unordered_map stays valid as later entries are added.
                return resolved.emplace(resolveKey, found).first->second;
            }
        }
        // The message names the code of the best type for the given text.
        fail(Symbol, QStringLiteral("unknown symbol %1 for trade type %2")
                         .arg(quoted(symbolText),
                              QLatin1Char('\'') + typeCodes.at(type->second.front().id) + QLatin1Char('\'')));
    }

    // Turns a ValidationError from a shared rule into a CsvError at the given column, so the
    // window's rule text is reported with line and column.
    template <typename Check> void rule(int column, Check check) const
    {
        try {
            check();
        } catch (const ValidationError& error) {
            fail(column, error.message());
        }
    }
};

TradeCsvParser::TradeCsvParser(const data::Database& db, data::WorkArea area, const CsvRecord& header,
                               const QString& source)
    : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.source = source;
    d.area = area;
    // Unknown header names are refused by columnsOf; require then refuses a header without the ten
    // required columns.
    d.columns = columnsOf(header, tradeCsvColumns, source);
    d.columns.require(requiredColumns);
    for (std::size_t i = 0; i < tradeCsvColumns.size(); ++i) {
        d.index[i] = d.columns.indexOf(tradeCsvColumns[i]);
    }

    for (const data::TradeTypeRow& type : data::loadTradeTypes(db)) {
        if (type.status != data::statusActive) {
            continue;
        }
        // Types are grouped by MatchKey of their code, each marked by whether it is offered in the
        // import's work area.
        d.types[data::MatchKey(type.type_code)].push_back({type.trade_type_id, type.flags.offeredIn(area)});
        d.typeCodes.emplace(type.trade_type_id, type.type_code);
    }
    for (auto& [key, candidates] : d.types) {
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.betterThan(b); });
    }
    for (const data::SymbolRow& symbol : data::loadSymbols(db)) {
        // A symbol with no trade type can never be resolved and is skipped.
        if (symbol.status != data::statusActive || !symbol.trade_type_id) {
            continue;
        }
        const Candidate candidate{symbol.symbol_id, symbol.flags.offeredIn(area)};
        const auto [it, added] = d.symbols.emplace(
            std::pair(*symbol.trade_type_id, data::MatchKey(symbol.symbol_code)), candidate);
        // Only the best symbol per pair of type id and key is kept, chosen by the same rule as the
        // types.
        if (!added && candidate.betterThan(it->second)) {
            it->second = candidate;
        }
        // A contract value left empty counts as 0, as an empty field does in the window.
        d.specs.emplace(symbol.symbol_id, SymbolSpec{symbol.valuation.value_or(Currency()),
                                                     symbol.slippage.value_or(Currency()),
                                                     symbol.initial_margin.value_or(Currency())});
    }
    const std::vector<data::PreferenceRow> preferences = data::loadPreferences(db);
    // Only the first preference row is read.
    if (!preferences.empty() && preferences.front().rt_commision) {
        d.rtCommission = *preferences.front().rt_commision;
    }
}

TradeCsvParser::~TradeCsvParser() = default;

const std::vector<std::string_view>& TradeCsvParser::profitCenterNames() const
{
    // The views point into the record last parsed and stay valid only as long as that record does.
    return m_impl->profitCenters;
}

QString TradeCsvParser::columnName(int column) const
{
    for (std::size_t i = 0; i < m_impl->index.size(); ++i) {
        // column is 1-based as the reader reports it; an empty result means no known column sits
        // there.
        if (m_impl->index[i] == column - 1) {
            return fromUtf8(tradeCsvColumns[i]);
        }
    }
    return {};
}

const data::TradeRow& TradeCsvParser::parse(const CsvRecord& record)
{
    Impl& d = *m_impl;
    // A record with the wrong number of fields is refused before any field is read.
    d.columns.checkFieldCount(record);
    d.record = &record;
    data::TradeRow& t = d.trade;

    const std::string_view when = d.required(TradeDt);
    const std::optional<data::TradeDateTime> dateTime = data::TradeDateTime::fromText(when);
    if (!dateTime) {
        d.fail(TradeDt,
               QStringLiteral("%1 is not a date; write YYYY-MM-DD or YYYY-MM-DD HH:MM:SS").arg(quoted(when)));
    }
    t.trade_dt = *dateTime;

    const Impl::Resolved& symbol = d.resolve();
    t.trade_type_id = symbol.typeId;
    t.symbol_id = symbol.symbolId;

    const std::string_view position = d.required(TradePosition);
    // Exact and case-sensitive: "buy" or "BUY" is refused.
    if (position == "Buy") {
        t.trade_position = data::positionBuy;
    } else if (position == "Sell") {
        t.trade_position = data::positionSell;
    } else {
        d.fail(TradePosition,
               QStringLiteral("the position must be Buy or Sell, not %1").arg(quoted(position)));
    }

    t.expire_month = d.optionalInt(ExpireMonth, 1, 12, QStringLiteral("the month"));
    t.expire_year = d.optionalInt(ExpireYear, MinYear, MaxYear, QStringLiteral("the year"));
    // required makes an empty trade_num fail, so trade_num is set when the figures are computed
    // below.
    d.required(TradeNum);
    t.trade_num = d.optionalInt(TradeNum, 1, 1'000'000'000, QStringLiteral("the number of contracts"));
    t.entry_price = d.price(EntryPrice);
    t.exit_price = d.price(ExitPrice);
    t.capital = d.amount(Capital);
    d.rule(Capital, [&] { ValidateCapital(t.capital); });

    const std::optional<Currency> commision = d.amount(Commision);
    const std::optional<Currency> slippage = d.amount(Slippage);
    const std::optional<Currency> margin = d.amount(Margin);
    const std::optional<Currency> profit = d.amount(Profit);
    const std::optional<double> percent = d.share(PercentCapital);
    // A given commission is taken as the file has it, zero included: an export writes
    // the zero of a trade imported from a simulation account, and must read back.
    if (commision && commision->isNegative()) {
        // commisionLabel is the same label the window's rule uses.
        d.fail(Commision, commisionLabel + QStringLiteral(" must be greater than or equal to zero!"));
    }
    // A computed one comes from the preference; an empty one would silently make it 0.
    if (!commision && d.rtCommission.isZero()) {
        d.fail(Commision,
               QStringLiteral("no commission is given and the round-turn commission of the preferences "
                              "is empty, which would make it 0; give it in the commision column (0 for "
                              "none) or set the round-turn commission in Preferences"));
    }
    d.rule(Slippage, [&] { ValidateSlippage(slippage, true); });

    // When any figure is missing, all of them are computed and then only the missing ones are
    // taken.
    if (commision && slippage && margin && profit && percent) {
        // A file that gives every figure (an export read back) needs no computing.
        t.commision = commision;
        t.slippage = slippage;
        t.margin = margin;
        t.profit = profit;
        t.percent_capital = percent;
    } else {
        TradeInputs inputs;
        inputs.contracts = *t.trade_num;
        inputs.entry = t.entry_price.value_or(Currency());
        inputs.exit = t.exit_price.value_or(Currency());
        inputs.capital = t.capital.value_or(Currency());
        inputs.isShort = t.isShort();
        inputs.symbol = symbol.terms;
        inputs.rtCommission = d.rtCommission;
        TradeFigures figures;
        try {
            // As for a new trade in the window: costs from the symbol and the preference...
            bool recalcCosts = true;
            // recalcCosts is passed as a non-const bool, so the first call may clear it before the
            // second call runs.
            CalcTrade(inputs, figures, recalcCosts);
            if (commision) {
                // ...then the commission the file gives, as if typed, which the profit uses.
                figures.commision = commision;
                CalcTrade(inputs, figures, recalcCosts);
            }
        } catch (const CurrencyOverflow&) {
            // An overflow is reported on trade_num, since the contract count scales every figure.
            d.fail(TradeNum, QStringLiteral("the figures of this trade are too large to compute"));
        }
        t.commision = figures.commision;
        t.slippage = slippage ? slippage : figures.slippage;
        t.margin = margin ? margin : figures.margin;
        t.profit = profit ? profit : figures.profit;
        // A given percentage is taken as is; otherwise one is derived from a given profit against
        // the capital, and only when both are missing is the computed percentage used.
        t.percent_capital = percent  ? percent
                            : profit ? PercentOfCapital(profit, inputs.capital)
                                     : figures.percent_capital;
    }

    const std::string_view comment = d.field(Comment);
    // An empty comment is stored as a null QString instead of an empty one.
    t.comment = comment.empty() ? QString() : fromUtf8(comment);

    d.profitCenters.clear();
    // Example: "A; B;;C" gives "A", "B" and "C"; blank pieces between separators are dropped.
    std::string_view names = d.field(ProfitCenters);
    while (!names.empty()) {
        const std::size_t cut = names.find(';');
        const std::string_view name = trimmed(names.substr(0, cut));
        if (!name.empty()) {
            d.profitCenters.push_back(name);
        }
        names = cut == std::string_view::npos ? std::string_view() : names.substr(cut + 1);
    }

    // The columns an export adds are checked so that a damaged file is noticed, but
    // their values are not used (see tradeCsvColumns).
    if (const std::string_view id = d.field(TradeId); !id.empty() && !wholeNumber(id)) {
        d.fail(TradeId, QStringLiteral("%1 is not a trade id").arg(quoted(id)));
    }
    if (const std::string_view area = d.field(WorkAreaColumn);
        !area.empty() && !data::workAreaFromText(fromUtf8(area))) {
        d.fail(WorkAreaColumn, QStringLiteral("unknown work area %1").arg(quoted(area)));
    }
    if (const std::string_view locked = d.field(Locked); !locked.empty() && locked != "0" && locked != "1") {
        d.fail(Locked, QStringLiteral("locked must be 0 or 1, not %1").arg(quoted(locked)));
    }

    // The file's trade_id, work_area and locked values are discarded: every row becomes a new,
    // active, unlocked trade in the import's work area.
    t.trade_id = 0;
    t.work_area = d.area;
    t.status = data::statusActive;
    t.locked = false;
    return t;
}

namespace {

// Profit centers by name for one import: the active ones, and those the import creates.
class ProfitCenterIndex
{
public:
    // Loads the active profit centers, keeping the best per MatchKey by the same
    // offered-then-older rule as symbols.
    ProfitCenterIndex(const data::Database& db, data::WorkArea area) : m_db(db), m_area(area)
    {
        for (const data::ProfitCenterRow& row : data::loadProfitCenters(db)) {
            if (row.status != data::statusActive) {
                continue;
            }
            const Candidate candidate{row.profit_center_id, row.flags.offeredIn(area)};
            const auto [it, added] = m_byKey.emplace(data::MatchKey(row.name), candidate);
            if (!added && candidate.betterThan(it->second)) {
                it->second = candidate;
            }
        }
    }

    data::RowId idOf(std::string_view name)
    {
        // The exact text is looked up first, so each spelling is matched by MatchKey only once per
        // import.
        m_scratch.assign(name);
        if (const auto hit = m_byText.find(m_scratch); hit != m_byText.end()) {
            return hit->second;
        }
        const QString text = fromUtf8(name);
        const QString key = data::MatchKey(text);
        auto found = m_byKey.find(key);
        if (found == m_byKey.end()) {
            // A name with no match is created offered only in the import's work area and then
            // reused by later rows.
            data::ProfitCenterRow row;
            row.name = text;
            row.flags.set(m_area, true);
            found = m_byKey.emplace(key, Candidate{data::insertProfitCenter(m_db, row), true}).first;
            ++m_created;
        }
        m_byText.emplace(m_scratch, found->second.id);
        return found->second.id;
    }

    std::int64_t created() const { return m_created; }

private:
    const data::Database& m_db;
    data::WorkArea m_area;
    std::map<QString, Candidate> m_byKey;
    std::unordered_map<std::string, data::RowId> m_byText;
    std::string m_scratch;
    std::int64_t m_created = 0;
};

// The reader's own faults name the column by number; name it by its header as the
// parser does, so every message of an import reads the same way.
bool nextRecord(CsvReader& reader, const TradeCsvParser& parser)
{
    try {
        return reader.next();
    } catch (const CsvError& error) {
        // A column outside the known header cannot be named, so the error is rethrown as it is.
        const QString name = parser.columnName(error.column());
        if (name.isEmpty()) {
            throw;
        }
        throw CsvError(error.source(), error.line(), error.column(), name, error.reason());
    }
}

} // namespace

TradeImportSummary importTradesCsv(const data::Database& db, data::WorkArea area, CsvReader& reader)
{
    if (!reader.next()) {
        throw CsvError(reader.source(), 1, 0, QStringLiteral("the file is empty; it needs a header row"));
    }
    // The parser loads its lookups inside the transaction, so these lookups and every insert see
    // the same database state.
    data::Transaction transaction(db);
    TradeCsvParser parser(db, area, reader.record(), reader.source());
    data::TradeWriter writer(db);
    ProfitCenterIndex profitCenters(db, area);
    TradeImportSummary summary;
    while (nextRecord(reader, parser)) {
        const data::TradeRow& trade = parser.parse(reader.record());
        // The insert's id is needed to link the profit centers, so these are linked after it.
        const data::RowId id = writer.insert(trade);
        for (std::string_view name : parser.profitCenterNames()) {
            writer.linkProfitCenter(profitCenters.idOf(name), id);
        }
        ++summary.trades;
    }
    transaction.commit();
    // The count is read after the commit, so it is set only on a summary whose import went
    // through.
    summary.profitCentersCreated = profitCenters.created();
    return summary;
}

namespace {

// Formats numbers into a 32-byte buffer and hands every field to the CsvWriter, writing an empty
// field for a missing value.
class FieldWriter
{
public:
    explicit FieldWriter(CsvWriter& writer) : m_writer(writer) {}

    void integer(std::int64_t value)
    {
        // An int64 needs at most 20 characters, which fits the buffer.
        const auto end = std::to_chars(m_buffer, m_buffer + sizeof m_buffer, value).ptr;
        m_writer.addField(std::string_view(m_buffer, static_cast<std::size_t>(end - m_buffer)));
    }
    void integer(const std::optional<int>& value) { value ? integer(*value) : empty(); }
    // Money is written in Currency's own text, which amount parses back.
    void money(const std::optional<Currency>& value) { value ? text(value->toStdString()) : empty(); }
    // Shortest text that reads back to the same double, in the C locale whatever the user's.
    void real(const std::optional<double>& value)
    {
        if (!value) {
            return empty();
        }
        const auto end = std::to_chars(m_buffer, m_buffer + sizeof m_buffer, *value).ptr;
        m_writer.addField(std::string_view(m_buffer, static_cast<std::size_t>(end - m_buffer)));
    }
    void text(std::string_view utf8) { m_writer.addField(utf8); }
    void text(const QString& value) { m_writer.addField(value); }
    void empty() { m_writer.addField(std::string_view()); }

private:
    CsvWriter& m_writer;
    // Large enough for an int64 and for the shortest round-trip text of a double.
    char m_buffer[32];
};

} // namespace

void writeTradeCsvRecord(CsvWriter& writer, const data::TradeExportCursor& cursor)
{
    // Fields are written in tradeCsvColumns order, the order in which parse reads them back.
    const data::TradeRow& t = cursor.trade();
    FieldWriter out(writer);
    // Holds the 19 characters of the YYYY-MM-DD HH:MM:SS form that parse accepts.
    char when[19];
    out.text(data::formatTradeDateTime(t.trade_dt, when));
    out.text(cursor.typeCode());
    out.text(cursor.symbolCode());
    out.text(t.trade_position);
    out.integer(t.expire_month);
    out.integer(t.expire_year);
    out.integer(t.trade_num);
    out.money(t.entry_price);
    out.money(t.exit_price);
    out.money(t.capital);
    out.money(t.commision);
    out.money(t.slippage);
    out.money(t.margin);
    out.money(t.profit);
    out.real(t.percent_capital);
    out.text(t.comment);
    std::string names;
    // Names are joined with ';', the separator parse splits on.
    for (std::string_view name : cursor.profitCenters()) {
        if (!names.empty()) {
            names += ';';
        }
        names += name;
    }
    out.text(names);
    out.integer(t.trade_id);
    out.text(data::workAreaText(t.work_area));
    // Written as "0" or "1", the only values parse accepts in this column.
    out.text(t.locked ? std::string_view("1") : std::string_view("0"));
    writer.endRecord();
}

std::int64_t exportTradesCsv(const data::Database& db, data::WorkArea area, CsvWriter& writer)
{
    // The header lists every column, including trade_id, work_area and locked, which an import
    // checks but does not use.
    writer.writeRecord(std::span<const std::string_view>(tradeCsvColumns));
    data::TradeExportCursor cursor(db, area);
    std::int64_t count = 0;
    while (cursor.next()) {
        writeTradeCsvRecord(writer, cursor);
        ++count;
    }
    // The number of trades written, not counting the header.
    return count;
}

} // namespace olv::trades
