/*
 * For each platform export format, lists which header names carry which column role, and maps a
 * file's header row onto those roles. ColumnMap::of walks the format's ColumnSpec table in order
 * and, for each spec, finds the first header field whose trimmed text fits the spec's names. It
 * records that field's index and text, and notes the first required role that no field fits. Names
 * match ignoring ASCII case. A spec may list alternatives separated by '|', and a name ending in
 * '*' fits any header that starts with it. allBlank, soleValue and headerSummary look at whole
 * records: they recognise empty lines and one-value lines such as section titles, and summarise a
 * header in a few names.
 */
#include "PlatformColumns.h"

#include "PlatformValues.h"
#include "common/Csv.h"

#include <QStringList>

#include <algorithm>

namespace olv::trades::platform::columns {

namespace {

// Each entry gives a role, the header names accepted for it, and whether the column is required. A
// column that is not required may be missing, and its index then stays -1.
constexpr std::array<ColumnSpec, 10> nt8ExecutionColumns = {{
    {Instrument, "Instrument", true},
    {Action, "Action", true},
    {Quantity, "Quantity", true},
    {Price, "Price", true},
    {Time, "Time", true},
    {EntryExitMark, "E/X", true},
    {Id, "ID", false},
    {PositionAfter, "Position", false},
    {Commission, "Commission", false},
    {Account, "Account", false},
}};

constexpr std::array<ColumnSpec, 15> nt8TradeColumns = {{
    {TradeNumber, "Trade number", true},
    {Instrument, "Instrument", true},
    {MarketPos, "Market pos.", true},
    {Quantity, "Qty", true},
    {EntryPrice, "Entry price", true},
    {ExitPrice, "Exit price", true},
    {EntryTime, "Entry time", true},
    {ExitTime, "Exit time", true},
    {Profit, "Profit", true},
    {Account, "Account", false},
    {Commission, "Commission", false},
    {ClearingFee, "Clearing Fee", false},
    {ExchangeFee, "Exchange Fee", false},
    {IpFee, "IP Fee", false},
    {NfaFee, "NFA Fee", false},
}};

// "orderId|Order ID" accepts either spelling of the same column.
constexpr std::array<ColumnSpec, 8> tradovateOrderColumns = {{
    {Id, "orderId|Order ID", true},
    {Account, "Account", true},
    {Action, "B/S", true},
    {Instrument, "Contract", true},
    {Price, "avgPrice|Avg Fill Price", true},
    {Quantity, "filledQty|Filled Qty", true},
    {Time, "Fill Time|Timestamp", true},
    {Status, "Status", true},
}};

constexpr std::array<ColumnSpec, 11> tradovatePositionColumns = {{
    {PairId, "Pair ID", true},
    {BuyFillId, "Buy Fill ID", true},
    {SellFillId, "Sell Fill ID", true},
    {Quantity, "Paired Qty", true},
    {BuyPrice, "Buy Price", true},
    {SellPrice, "Sell Price", true},
    {Profit, "P/L", true},
    {BoughtTime, "Bought Timestamp", true},
    {SoldTime, "Sold Timestamp", true},
    {Instrument, "Contract", true},
    {Account, "Account", false},
}};

constexpr std::array<ColumnSpec, 9> tradovatePerformanceColumns = {{
    {Instrument, "symbol", true},
    {BuyFillId, "buyFillId", true},
    {SellFillId, "sellFillId", true},
    {Quantity, "qty", true},
    {BuyPrice, "buyPrice", true},
    {SellPrice, "sellPrice", true},
    {Profit, "pnl", true},
    {BoughtTime, "boughtTimestamp", true},
    {SoldTime, "soldTimestamp", true},
}};

// "Update Time*" ends in '*', so any header starting with "Update Time" fits, whatever follows it.
constexpr std::array<ColumnSpec, 10> rithmicColumns = {{
    {Account, "Account", true},
    {Status, "Status", true},
    {Action, "Buy/Sell", true},
    {Instrument, "Symbol", true},
    {Price, "Avg Fill Price", true},
    {Quantity, "Qty Filled", true},
    {Id, "Order Number", true},
    {Time, "Update Time*", true},
    {Commission, "Commission", false},
    {FillRate, "Commission Fill Rate", false},
}};

constexpr std::array<ColumnSpec, 11> projectXColumns = {{
    {Id, "Id", true},
    {Instrument, "ContractName", true},
    {EntryTime, "EnteredAt", true},
    {ExitTime, "ExitedAt", true},
    {EntryPrice, "EntryPrice", true},
    {ExitPrice, "ExitPrice", true},
    {Profit, "PnL", true},
    {Quantity, "Size", true},
    {Type, "Type", true},
    {Fees, "Fees", false},
    {Commissions, "Commissions", false},
}};

} // namespace

// Each listed format returns its table. The empty span after the switch is reached only for a
// value outside the listed ones, and it gives a map with no roles found and nothing reported
// missing.
std::span<const ColumnSpec> columnsOf(PlatformFormat format)
{
    switch (format) {
    case PlatformFormat::Nt8Executions:
        return nt8ExecutionColumns;
    case PlatformFormat::Nt8Trades:
        return nt8TradeColumns;
    case PlatformFormat::TradovateOrders:
        return tradovateOrderColumns;
    case PlatformFormat::TradovatePositions:
        return tradovatePositionColumns;
    case PlatformFormat::TradovatePerformance:
        return tradovatePerformanceColumns;
    case PlatformFormat::Rithmic:
        return rithmicColumns;
    case PlatformFormat::ProjectX:
        return projectXColumns;
    }
    return {};
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Only A-Z are folded, by adding 32 to reach a-z. Every other byte, including the bytes of
    // UTF-8 letters, must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

bool headerNameFits(std::string_view header, std::string_view names)
{
    while (!names.empty()) {
        // When there is no '|', substr takes the rest of the string as the last alternative.
        const std::size_t bar = names.find('|');
        std::string_view name = names.substr(0, bar);
        if (!name.empty() && name.back() == '*') {
            name.remove_suffix(1);
            // Only the first name.size() bytes of the header are compared, so "Update Time" fits a
            // header with anything after it.
            if (header.size() >= name.size() && equalsIgnoringCase(header.substr(0, name.size()), name)) {
                return true;
            }
        } else if (equalsIgnoringCase(header, name)) {
            return true;
        }
        // After the last alternative, names becomes empty, which ends the loop with no match.
        names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
    }
    return false;
}

bool allBlank(const CsvRecord& record)
{
    for (int i = 0; i < record.size(); ++i) {
        // Fields are trimmed, so a record of blanks and empty fields counts as blank, and so does
        // a record with no fields.
        if (!trimBlanks(record[i]).empty()) {
            return false;
        }
    }
    return true;
}

// A line holding one value and nothing else: a section title such as "Completed Orders".
std::string_view soleValue(const CsvRecord& record)
{
    std::string_view value;
    for (int i = 0; i < record.size(); ++i) {
        const std::string_view field = trimBlanks(record[i]);
        if (!field.empty()) {
            // A second non-empty field means this is not a sole value, so the result is empty, the
            // same as for a blank line.
            if (!value.empty()) {
                return {};
            }
            value = field;
        }
    }
    return value;
}

QString headerSummary(const CsvRecord& header)
{
    QStringList names;
    for (int i = 0; i < header.size() && names.size() < 6; ++i) {
        if (!trimBlanks(header[i]).empty()) {
            names << fromUtf8(trimBlanks(header[i]));
        }
    }
    // At most six non-empty names are listed. ", ..." is added when the header has more than six
    // fields, counting blank ones.
    return names.join(QLatin1String(", ")) + (header.size() > 6 ? QStringLiteral(", ...") : QString());
}

ColumnMap ColumnMap::of(PlatformFormat format, const CsvRecord& header)
{
    ColumnMap map;
    // -1 marks a role that no field fits, including every role this format's table does not list.
    map.index.fill(-1);
    for (const ColumnSpec& spec : columnsOf(format)) {
        for (int i = 0; i < header.size(); ++i) {
            // The first fitting field wins, and a later field that also fits is ignored. One field
            // can be claimed by several specs when it fits each of them.
            if (headerNameFits(trimBlanks(header[i]), spec.names)) {
                map.index[spec.role] = i;
                map.name[spec.role] = fromUtf8(trimBlanks(header[i]));
                break;
            }
        }
        // Only the first missing required column, in table order, is recorded. It is named by its
        // first alternative with any '*' removed, so a Rithmic header without an update time gives
        // "Update Time". An empty missing means every required role was found.
        if (map.index[spec.role] < 0 && spec.required && map.missing.isEmpty()) {
            const std::string_view names = spec.names;
            std::string_view first = names.substr(0, names.find('|'));
            if (!first.empty() && first.back() == '*') {
                first.remove_suffix(1);
            }
            map.missing = fromUtf8(first);
        }
    }
    return map;
}

} // namespace olv::trades::platform::columns
