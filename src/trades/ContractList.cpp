/*
 * Reads the reference contract list compiled into the program and writes its contracts into a
 * journal as symbols. readContractRows turns the CSV rows after a header into ContractSpec values.
 * It checks required text and amounts and throws CsvError with the line and column.
 * referenceContracts parses the built-in list once and keeps it for the life of the program, and
 * findReferenceContract searches it by MatchKey. ContractSymbolWriter loads the journal's active
 * trade types once; for each added contract it finds or creates the trade type, widens a found
 * unlocked type's work areas, and inserts the symbol.
 */
#include "ContractList.h"

#include "ContractListData.h"
#include "common/Csv.h"
#include "common/MatchKey.h"
#include "data/Database.h"
#include "data/ReferenceTables.h"

#include <QBuffer>

#include <array>
#include <stdexcept>

namespace olv::trades {

namespace {

// The columns every contract list must have; readContractRows requires all of them.
constexpr std::array<std::string_view, 8> contractColumns = {
    "root", "name", "trade_type", "valuation", "tick_size", "quoted_in", "sample_initial_margin", "exchange"};

std::vector<ContractSpec> readList()
{
    QByteArray bytes(contractListCsv);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, QStringLiteral("contracts.csv"));
    // The first record is the header, and a list with no record at all stops here.
    if (!reader.next()) {
        throw std::logic_error("the compiled-in contract list is empty");
    }
    // The list is part of the program: a fault in it is a programming error.
    const CsvRecord header = reader.record();
    return readContractRows(reader, header);
}

// True when at least one work area is set in both, for example practice in both, whatever the
// others are.
bool sharesArea(const data::WorkAreaFlags& a, const data::WorkAreaFlags& b)
{
    return (a.actual && b.actual) || (a.practice && b.practice) || (a.hypothetical && b.hypothetical) ||
           (a.prior_trades && b.prior_trades);
}

// Sets each work area that is set in either.
data::WorkAreaFlags unite(const data::WorkAreaFlags& a, const data::WorkAreaFlags& b)
{
    return {a.actual || b.actual, a.practice || b.practice, a.hypothetical || b.hypothetical,
            a.prior_trades || b.prior_trades};
}

} // namespace

// Recognises a header by the root and tick_size columns alone. The other six are checked only when
// readContractRows requires them.
bool isContractListHeader(const CsvRecord& header)
{
    bool root = false;
    bool tick = false;
    for (int i = 0; i < header.size(); ++i) {
        root = root || header[i] == "root";
        tick = tick || header[i] == "tick_size";
    }
    return root && tick;
}

std::vector<ContractSpec> readContractRows(CsvReader& reader, const CsvRecord& header)
{
    const CsvColumns columns = CsvColumns::fromHeader(header, contractColumns, reader.source());
    columns.require(contractColumns);
    std::vector<ContractSpec> list;
    while (reader.next()) {
        const CsvRecord& r = reader.record();
        columns.checkFieldCount(r);
        // Throws for the current row, with the column counted from 1 as the file shows it.
        const auto fail = [&](std::string_view name, const QString& reason) {
            throw CsvError(reader.source(), r.line(), columns.indexOf(name) + 1,
                           QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())), reason);
        };
        const auto text = [&](std::string_view name, bool required) {
            const std::string_view field = columns.field(r, name);
            if (required && field.empty()) {
                fail(name, QStringLiteral("a value is required"));
            }
            return QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
        };
        // Rejects text that doesn't parse, any negative, and zero unless zero is allowed. For
        // example, valuation "0" gives "'0' is not a number greater than zero".
        const auto amount = [&](std::string_view name, bool zeroAllowed) {
            const std::optional<Currency> value = Currency::parse(columns.field(r, name));
            if (!value || value->isNegative() || (!zeroAllowed && value->isZero())) {
                fail(name, QStringLiteral("'%1' is not a number greater than %2")
                               .arg(text(name, false), zeroAllowed ? QStringLiteral("or equal to zero")
                                                                   : QStringLiteral("zero")));
            }
            return *value;
        };
        ContractSpec c;
        c.root = text("root", true);
        c.name = text("name", false);
        c.tradeType = text("trade_type", true);
        c.valuation = amount("valuation", false);
        // The tick is kept as written and also parsed as money for slippage, where zero is
        // accepted.
        c.tickSize = text("tick_size", true);
        c.slippage = amount("tick_size", true);
        const qsizetype point = c.tickSize.indexOf(QLatin1Char('.'));
        // Counts the decimals after the point. "0.25" has 4 - 1 - 1 = 2, and "0.00005" has 7 - 1 -
        // 1 = 5, which fits only if Currency::Decimals is at least 5. No point means a whole tick,
        // which always fits.
        c.tickFits = point < 0 || c.tickSize.size() - point - 1 <= Currency::Decimals;
        c.quotedIn = text("quoted_in", false);
        c.initialMargin = amount("sample_initial_margin", false);
        c.exchange = text("exchange", false);
        list.push_back(c);
    }
    return list;
}

const std::vector<ContractSpec>& referenceContracts()
{
    // A function-local static, so the list is parsed on the first call only. Every later call
    // returns the same vector, so pointers into it stay valid.
    static const std::vector<ContractSpec> list = readList();
    return list;
}

// Linear search: the first contract whose root has the same MatchKey wins.
const ContractSpec* findReferenceContract(const QString& root)
{
    const QString key = MatchKey(root);
    for (const ContractSpec& contract : referenceContracts()) {
        if (MatchKey(contract.root) == key) {
            return &contract;
        }
    }
    return nullptr;
}

ContractSymbolWriter::ContractSymbolWriter(const data::Database& db) : m_db(db)
{
    // Only active types can be found by code. For a code that only an inactive type has, typeFor
    // finds nothing and inserts a new type.
    for (const data::TradeTypeRow& row : data::loadTradeTypes(db)) {
        if (row.status == data::statusActive) {
            m_types.push_back({row, true});
        }
    }
}

data::RowId ContractSymbolWriter::typeFor(const QString& code, const data::WorkAreaFlags& flags)
{
    const QString key = MatchKey(code);
    // One offered where the symbol will be comes first, then the oldest.
    Type* best = nullptr;
    // The first matching type in m_types stays best unless a later one shares a work area with
    // flags and the best does not. Among equals the earlier one wins; types loaded here come
    // before any created later.
    for (Type& type : m_types) {
        if (MatchKey(type.row.type_code) == key &&
            (!best || (sharesArea(type.row.flags, flags) && !sharesArea(best->row.flags, flags)))) {
            best = &type;
        }
    }
    if (best) {
        // A found unlocked type is updated only when flags add a work area it lacks. A locked type
        // keeps its areas and is still used.
        const data::WorkAreaFlags wider = unite(best->row.flags, flags);
        if (!best->row.locked &&
            (wider.actual != best->row.flags.actual || wider.practice != best->row.flags.practice ||
             wider.hypothetical != best->row.flags.hypothetical ||
             wider.prior_trades != best->row.flags.prior_trades)) {
            best->row.flags = wider;
            data::updateTradeType(m_db, best->row);
        }
        return best->row.trade_type_id;
    }
    // When no type has that code, one is inserted, offered only in flags, and remembered, so later
    // contracts with the same code find it.
    data::TradeTypeRow row;
    row.type_code = code;
    row.flags = flags;
    row.trade_type_id = data::insertTradeType(m_db, row);
    m_types.push_back({row, false});
    ++m_created;
    return row.trade_type_id;
}

data::SymbolRow ContractSymbolWriter::add(const ContractSpec& contract, const data::WorkAreaFlags& flags,
                                          bool locked)
{
    data::SymbolRow symbol;
    // The type is settled first because the symbol row stores its id.
    symbol.trade_type_id = typeFor(contract.tradeType, flags);
    symbol.symbol_code = contract.root;
    symbol.symbol = contract.name;
    symbol.valuation = contract.valuation;
    symbol.initial_margin = contract.initialMargin;
    symbol.slippage = contract.slippage;
    symbol.quoted_in = contract.quotedIn;
    symbol.locked = locked;
    symbol.flags = flags;
    symbol.symbol_id = data::insertSymbol(m_db, symbol);
    return symbol;
}

} // namespace olv::trades
