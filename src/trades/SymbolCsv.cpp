/*
 * Imports a symbols file into the trade-type and symbol tables. importSymbolsCsv reads the header
 * and either hands a contract-list header to importContractList or maps it to symbolCsvColumns and
 * works row by row. For each row, RowReader reads and checks the fields and throws CsvError with
 * line and column, and bestMatch picks the existing active trade type and symbol for the row's
 * codes. The in-memory copies of both tables are changed alongside every insert or update, so
 * later rows see what earlier rows wrote. The transaction is committed only after the last row has
 * been read.
 */
#include "SymbolCsv.h"

#include "ContractList.h"
#include "TradeCsv.h"
#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "data/global.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace olv::trades {

namespace {

QString fromUtf8(std::string_view text)
{
    // The size is passed explicitly, so the view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString quoted(std::string_view text)
{
    // Wraps the text in single quotes so that an empty or space-padded value stays visible in an
    // error message.
    return QLatin1Char('\'') + fromUtf8(text) + QLatin1Char('\'');
}

bool sameFlags(const data::WorkAreaFlags& a, const data::WorkAreaFlags& b)
{
    // Equal only when all four work-area flags match.
    return a.actual == b.actual && a.practice == b.practice && a.hypothetical == b.hypothetical &&
           a.prior_trades == b.prior_trades;
}

data::WorkAreaFlags unite(const data::WorkAreaFlags& a, const data::WorkAreaFlags& b)
{
    // A row offered in a work area by either side is offered there in the result.
    return {a.actual || b.actual, a.practice || b.practice, a.hypothetical || b.hypothetical,
            a.prior_trades || b.prior_trades};
}

bool sharesArea(const data::WorkAreaFlags& a, const data::WorkAreaFlags& b)
{
    // True when at least one work area is set in both, e.g. {actual} and {actual, practice} share
    // actual.
    return (a.actual && b.actual) || (a.practice && b.practice) || (a.hypothetical && b.hypothetical) ||
           (a.prior_trades && b.prior_trades);
}

bool sameValues(const data::SymbolRow& a, const data::SymbolRow& b)
{
    // Leaves out symbol_id, status and locked; the caller copies those from the stored row first,
    // so only the values a file row can set decide whether an update is needed.
    return a.trade_type_id == b.trade_type_id && a.symbol_code == b.symbol_code && a.symbol == b.symbol &&
           a.valuation == b.valuation && a.initial_margin == b.initial_margin && a.slippage == b.slippage &&
           a.quoted_in == b.quoted_in && sameFlags(a.flags, b.flags);
}

// Position of the best active row whose code matches: one offered in a work area the
// import row names comes first, then the oldest. -1 when none matches.
template <typename Rows, typename Accept>
int bestMatch(const Rows& rows, const data::WorkAreaFlags& flags, Accept accept)
{
    // Example: rows [inactive A, active B not offered, active C offered, active D offered] give B
    // first, then C replaces it, and D does not, so the result is 2.
    int best = -1;
    bool bestOffered = false;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const auto& row = rows[static_cast<std::size_t>(i)];
        if (row.status != data::statusActive || !accept(row)) {
            continue;
        }
        const bool offered = sharesArea(row.flags, flags);
        // A later row replaces the best only by being offered when the best is not, so among
        // equally offered rows the earliest in the vector stays.
        if (best < 0 || (offered && !bestOffered)) {
            best = i;
            bestOffered = offered;
        }
    }
    return best;
}

// Reads the fields of one record by column name. It holds references to the columns, record and
// source, so it must not outlive them.
class RowReader
{
public:
    RowReader(const CsvColumns& columns, const CsvRecord& record, const QString& source)
        : m_columns(columns), m_record(record), m_source(source)
    {
    }

    std::string_view text(std::string_view name) const { return m_columns.field(m_record, name); }

    // An empty field counts as missing and fails the row.
    std::string_view required(std::string_view name) const
    {
        const std::string_view value = text(name);
        if (value.empty()) {
            fail(name, QStringLiteral("a value is required"));
        }
        return value;
    }

    Currency amount(std::string_view name, bool zeroAllowed) const
    {
        const std::string_view value = required(name);
        const std::optional<Currency> parsed = Currency::parse(value);
        if (!parsed) {
            fail(name,
                 QStringLiteral("%1 is not a number; write a plain decimal such as 12.5").arg(quoted(value)));
        }
        // Example: "0" fails only when zeroAllowed is false, while "-1" fails in both cases.
        if (parsed->isNegative() || (!zeroAllowed && parsed->isZero())) {
            fail(name, zeroAllowed ? QStringLiteral("must be zero or more")
                                   : QStringLiteral("must be greater than zero"));
        }
        return *parsed;
    }

    bool flag(std::string_view name) const
    {
        const std::string_view value = text(name);
        // Only the exact texts "0" and "1" pass; "true", " 1" and an empty field are refused.
        if (value != "0" && value != "1") {
            fail(name, QStringLiteral("must be 0 or 1, not %1").arg(quoted(value)));
        }
        return value == "1";
    }

    [[noreturn]] void fail(std::string_view name, const QString& reason) const
    {
        // The column is reported 1-based, together with the header name, to match the reader's own
        // messages.
        throw CsvError(m_source, m_record.line(), m_columns.indexOf(name) + 1, fromUtf8(name), reason);
    }

private:
    const CsvColumns& m_columns;
    const CsvRecord& m_record;
    const QString& m_source;
};

SymbolImportSummary importContractList(const data::Database& db, CsvReader& reader)
{
    // The header is the record importSymbolsCsv has already read; readContractRows reads every
    // remaining row before the transaction opens.
    const CsvRecord header = reader.record();
    const std::vector<ContractSpec> contracts = readContractRows(reader, header);
    data::Transaction transaction(db);
    std::vector<QString> known;
    for (const data::SymbolRow& symbol : data::loadSymbols(db)) {
        if (symbol.status == data::statusActive) {
            // Codes are compared by MatchKey, so a root matches a stored code that differs from it
            // only in the way MatchKey ignores.
            known.push_back(data::MatchKey(symbol.symbol_code));
        }
    }
    ContractSymbolWriter writer(db);
    SymbolImportSummary summary;
    for (const ContractSpec& contract : contracts) {
        const QString key = data::MatchKey(contract.root);
        // Linear search, one pass per contract over the known keys.
        if (std::find(known.begin(), known.end(), key) != known.end()) {
            ++summary.symbolsKnown;
            continue;
        }
        writer.add(contract, data::WorkAreaFlags::all());
        // The new root is added to the known keys, so a root listed twice is added once and
        // counted as known the second time.
        known.push_back(key);
        ++summary.symbolsAdded;
        if (!contract.tickFits) {
            // A root is listed when its tick does not fit the stored precision, so the trader can
            // check it.
            summary.ticksRounded << contract.root;
        }
    }
    summary.tradeTypesCreated = writer.tradeTypesCreated();
    transaction.commit();
    return summary;
}

} // namespace

SymbolImportSummary importSymbolsCsv(const data::Database& db, CsvReader& reader)
{
    const QString& source = reader.source();
    if (!reader.next()) {
        throw CsvError(source, 1, 0, QStringLiteral("the file is empty; it needs a header row"));
    }
    if (isContractListHeader(reader.record())) {
        return importContractList(db, reader);
    }
    // columnsOf names a faulty header cell by its text; require then refuses a header that lacks
    // any of the eleven columns.
    const CsvColumns columns = columnsOf(reader.record(), symbolCsvColumns, source);
    columns.require(symbolCsvColumns);

    // The copies below are loaded inside the transaction, so they match what its writes start
    // from.
    data::Transaction transaction(db);
    // The tables are small; working on copies kept in step with every write lets a file
    // name the same symbol twice (the later row wins) without reading the tables again.
    std::vector<data::TradeTypeRow> types = data::loadTradeTypes(db);
    std::vector<data::SymbolRow> symbols = data::loadSymbols(db);
    SymbolImportSummary summary;

    bool more = true;
    while (more) {
        try {
            more = reader.next();
        } catch (const CsvError& error) {
            // A column outside the header cannot be named and is rethrown unchanged.
            if (error.column() < 1 || error.column() > columns.count()) {
                throw;
            }
            // The reader counts columns; name it by the header, like every other message.
            for (std::string_view name : symbolCsvColumns) {
                // The reader's column is 1-based, while indexOf is 0-based.
                if (columns.indexOf(name) == error.column() - 1) {
                    throw CsvError(error.source(), error.line(), error.column(), fromUtf8(name),
                                   error.reason());
                }
            }
            throw;
        }
        if (!more) {
            break;
        }
        const CsvRecord& record = reader.record();
        // A record with the wrong number of fields is refused before any field is read.
        columns.checkFieldCount(record);
        const RowReader row(columns, record, source);

        const QString typeCode = fromUtf8(row.required("type_code"));
        data::SymbolRow wanted;
        wanted.symbol_code = fromUtf8(row.required("symbol_code"));
        wanted.symbol = fromUtf8(row.text("symbol"));
        wanted.valuation = row.amount("valuation", false);
        wanted.initial_margin = row.amount("initial_margin", false);
        wanted.slippage = row.amount("slippage", true);
        wanted.quoted_in = fromUtf8(row.text("quoted_in"));
        // Each flag must be given as 0 or 1, so a row always states all four work areas.
        wanted.flags = {row.flag("actual"), row.flag("practice"), row.flag("hypothetical"),
                        row.flag("prior_trades")};

        const QString typeKey = data::MatchKey(typeCode);
        // Example: type code "es" with the row offered in practice finds an active type whose code
        // has the same MatchKey, preferring one already offered in practice.
        const int typeAt = bestMatch(types, wanted.flags, [&](const data::TradeTypeRow& type) {
            return data::MatchKey(type.type_code) == typeKey;
        });
        if (typeAt < 0) {
            data::TradeTypeRow type;
            type.type_code = typeCode;
            // A new type takes exactly the row's work areas and is pushed onto the copy, so the
            // next row with this code finds it.
            type.flags = wanted.flags;
            type.trade_type_id = data::insertTradeType(db, type);
            types.push_back(type);
            ++summary.tradeTypesCreated;
            wanted.trade_type_id = type.trade_type_id;
        } else {
            data::TradeTypeRow& type = types[static_cast<std::size_t>(typeAt)];
            // Example: a type offered only in actual, with a row naming practice, widens to actual
            // and practice and is written back and counted once.
            const data::WorkAreaFlags widened = unite(type.flags, wanted.flags);
            if (!sameFlags(widened, type.flags)) {
                // A locked type is refused only when it would need widening; a row within its work
                // areas still uses it.
                if (type.locked) {
                    row.fail("type_code", QStringLiteral("trade type %1 is a locked sample row; it cannot be "
                                                         "offered in more work areas")
                                              .arg(quoted(row.text("type_code"))));
                }
                type.flags = widened;
                data::updateTradeType(db, type);
                ++summary.tradeTypesWidened;
            }
            wanted.trade_type_id = type.trade_type_id;
        }

        const QString symbolKey = data::MatchKey(wanted.symbol_code);
        // Only symbols of the resolved trade type are candidates, so the same code under another
        // type is a different symbol.
        const int symbolAt = bestMatch(symbols, wanted.flags, [&](const data::SymbolRow& symbol) {
            return symbol.trade_type_id == wanted.trade_type_id &&
                   data::MatchKey(symbol.symbol_code) == symbolKey;
        });
        if (symbolAt < 0) {
            // The new id is stored before the push, so a later row naming this symbol updates the
            // same row instead of inserting again.
            wanted.symbol_id = data::insertSymbol(db, wanted);
            symbols.push_back(wanted);
            ++summary.symbolsAdded;
            continue;
        }
        data::SymbolRow& symbol = symbols[static_cast<std::size_t>(symbolAt)];
        wanted.symbol_id = symbol.symbol_id;
        // Keeping the stored status and locked state makes sameValues and updateSymbol see only
        // the file's values as changes.
        wanted.status = symbol.status;
        wanted.locked = symbol.locked;
        if (sameValues(wanted, symbol)) {
            // An identical row is neither written nor counted.
            continue;
        }
        // A locked symbol is refused only when the row would change it.
        if (symbol.locked) {
            row.fail("symbol_code", QStringLiteral("symbol %1 is a locked sample row and cannot be changed")
                                        .arg(quoted(row.text("symbol_code"))));
        }
        data::updateSymbol(db, wanted);
        // The copy takes the new values, so a later row for the same symbol is compared against
        // them and wins.
        symbol = wanted;
        ++summary.symbolsUpdated;
    }
    transaction.commit();
    return summary;
}

} // namespace olv::trades
