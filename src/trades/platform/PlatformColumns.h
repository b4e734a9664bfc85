#pragma once

// The columns of each platform download: which names a header may give them, and
// where a given header has them. Used by PlatformFileReader.

#include "PlatformFormat.h"

#include <QString>

#include <array>
#include <span>
#include <string_view>

namespace olv {
class CsvRecord;
}

namespace olv::trades::platform::columns {

// What a column means to a reader; each format names the columns it reads.
enum Role : int
{
    Instrument,
    Action,
    Quantity,
    Price,
    Time,
    Id,
    PositionAfter,
    Commission,
    Account,
    EntryExitMark,
    TradeNumber,
    MarketPos,
    EntryPrice,
    ExitPrice,
    EntryTime,
    ExitTime,
    Profit,
    ClearingFee,
    ExchangeFee,
    IpFee,
    NfaFee,
    Status,
    BuyFillId,
    SellFillId,
    PairId,
    BuyPrice,
    SellPrice,
    BoughtTime,
    SoldTime,
    FillRate,
    Fees,
    Commissions,
    Type,
    RoleCount
};

// A column a format reads: its header names ('|' between alternatives, a final '*' for
// a name that goes on, such as "Update Time (EDT)"), and whether the format is
// recognised and read without it.
struct ColumnSpec
{
    Role role;
    std::string_view names;
    bool required;
};

/// The columns a format reads.
std::span<const ColumnSpec> columnsOf(PlatformFormat format);

/// Whether a header name (blanks trimmed) is one of `names`, without regard to letter case.
bool headerNameFits(std::string_view header, std::string_view names);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

/// A record of blanks only (",,,,", which some exports end with).
bool allBlank(const CsvRecord& record);
/// The one value of a record holding nothing else, such as a section title; empty otherwise.
std::string_view soleValue(const CsvRecord& record);
/// The first names of a header, for a message about a file of no known format.
QString headerSummary(const CsvRecord& header);

/// Where each column of a format sits in a header, and how the header names it.
struct ColumnMap
{
    std::array<int, RoleCount> index{};  ///< -1 for a column the header lacks
    std::array<QString, RoleCount> name; ///< as the header writes it
    QString missing;                     ///< the first required column the header lacks

    static ColumnMap of(PlatformFormat format, const CsvRecord& header);
    bool complete() const { return missing.isEmpty(); }
};

} // namespace olv::trades::platform::columns
