#pragma once

#include "common/Currency.h"
#include "data/Rows.h"

#include <QString>

#include <vector>

namespace olv {
class CsvReader;
class CsvRecord;
} // namespace olv

namespace olv::data {
class Database;
}

namespace olv::trades {

/// A widely traded US futures contract of the reference list compiled into the
/// program (contracts.csv): what a symbol of the journal needs to know of it.
struct ContractSpec
{
    QString root;           ///< the symbol code: "MNQ"
    QString name;           ///< "Micro E-mini Nasdaq-100"
    QString tradeType;      ///< the trade type's code: "Equity Index"
    Currency valuation;     ///< money per full point per contract
    QString tickSize;       ///< the smallest price step as the list writes it: "0.00005"
    Currency slippage;      ///< one tick, to the journal's four decimals (halves to even)
    bool tickFits = true;   ///< the tick has at most four decimals, so slippage is exactly one tick
    QString quotedIn;       ///< "index points"
    Currency initialMargin; ///< a plausible figure; traders enter their broker's
    QString exchange;       ///< "CME"
};

/// The reference contracts, in the list's order. Read once; the list is part of the
/// program, so a fault in it is a programming error and stops the program.
const std::vector<ContractSpec>& referenceContracts();
/// The reference contract of a root (compared as symbol codes are, see MatchKey), or nullptr.
const ContractSpec* findReferenceContract(const QString& root);

/// Whether a header is the contract list's: root, name, trade_type, valuation,
/// tick_size, quoted_in, sample_initial_margin, exchange.
bool isContractListHeader(const CsvRecord& header);
/// Reads the rows after such a header. Throws CsvError naming line and column for an
/// unknown or missing column, an empty root, name of type, or a valuation or margin
/// that is not a number greater than zero.
std::vector<ContractSpec> readContractRows(CsvReader& reader, const CsvRecord& header);

/// Adds reference contracts to a journal as symbols, finding their trade types by code
/// among the active ones (see MatchKey) or creating them. Writes through the caller's
/// transaction. A type found is offered in the work areas of the symbols added to it as
/// well, unless it is a locked sample row; a type created is unlocked and offered where
/// its first symbol is.
class ContractSymbolWriter
{
public:
    explicit ContractSymbolWriter(const data::Database& db);

    /// Adds the contract as a new symbol offered in `flags`; returns it as stored.
    data::SymbolRow add(const ContractSpec& contract, const data::WorkAreaFlags& flags, bool locked = false);

    int tradeTypesCreated() const { return m_created; }

private:
    struct Type
    {
        data::TradeTypeRow row;
        bool known = false; // read from the journal rather than created here
    };
    data::RowId typeFor(const QString& code, const data::WorkAreaFlags& flags);

    const data::Database& m_db;
    std::vector<Type> m_types;
    int m_created = 0;
};

} // namespace olv::trades
