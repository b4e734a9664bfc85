/*
 * Parses the CSV downloads of the supported platforms into fills and round turns, one row at a
 * time. The constructor opens the file and reads the header. It picks the first format whose
 * column map is complete, or else searches for a Rithmic "Completed Orders" section. next() then
 * reads records, skips blank ones and stops at the next Rithmic section. It dispatches each row by
 * format and leaves the result in the shared fill or trade member that the accessors return. A
 * faulty value logs a problem naming its column and throws RowSkipped, so only that row is
 * dropped. Accounts and contracts are interned into vectors whose indices the fills and trades
 * carry; a header fault or a CSV fault ends the file.
 */
#include "PlatformReader.h"

#include "PlatformColumns.h"
#include "common/Csv.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <unordered_map>

namespace olv::trades::platform {

using namespace columns;

namespace {

// The title of the Rithmic section that holds the fills.
constexpr std::string_view rithmicSection = "completed orders";

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Wraps a value in single quotes for problem messages.
QString quoted(std::string_view text)
{
    return QLatin1Char('\'') + fromUtf8(text) + QLatin1Char('\'');
}

// Thrown inside a row once its fault is logged: the row is skipped.
struct RowSkipped
{
};

// Upper limit both for a row's quantity and for a stated position size, which keeps the casts to
// int in quantity() and positionAfter() within range.
constexpr int maxContractsPerRow = 1'000'000;

} // namespace

// Holds all reading state. The account and contract tables live as long as the reader, so the
// indices handed out stay valid across rows and readings' sinks.
struct PlatformFileReader::Impl
{
    Impl(const QString& path, const QString& fileName, const QTimeZone& fileZone, const FileConventions& conv,
         ProblemLog& log)
        : name(fileName), clock(fileZone), conventions(conv), problems(log),
          csv(std::make_unique<CsvReader>(path)), size(QFileInfo(path).size())
    {
    }

    QString name;
    std::optional<PlatformFormat> format;
    ZoneClock clock;
    std::optional<ZoneClock> columnClock; // the zone a column name states
    FileConventions conventions;
    ProblemLog& problems;
    std::unique_ptr<CsvReader> csv;
    std::int64_t size = 0;
    ColumnMap columns;
    // Set by fileError and at the end of reading; once it is true, next() returns End without
    // reading.
    bool ended = false;

    std::vector<QString> accounts;
    // Maps account text to its index in accounts, where the first text seen wins. Empty text is a
    // key like any other, since account() does not require a value.
    std::unordered_map<std::string, int> accountIndex;
    std::vector<ContractEntry> contracts;
    // The trade year is part of the key because parseContractCode is given it, so the same text
    // may resolve to different contracts in different years.
    std::unordered_map<std::string, int> contractByText;   // "code|trade year"
    // Merges different spellings of one expiry, such as "NQ 06-26" and "NQ JUN26" if both parse to
    // the same root, month and year, into one index that keeps the first spelling.
    std::unordered_map<std::string, int> contractByExpiry; // "ROOT|month|year"
    // Counts each content string over the whole reading; both idOr and readNt8Trade use it.
    std::unordered_map<std::string, int> occurrences;      // ids made up for rows without one
    std::string scratch;

    // Overwritten by every row, so the references that fill() and trade() return change on each
    // next().
    Fill fill;
    RoundTurn trade;
    // Points into the CSV reader's current record and is valid only until that reader advances.
    const CsvRecord* record = nullptr;
    // NT8 "Profit" follows the grid's setting of whether commission is included.
    bool statedProfitMayBeNet = false;

    // --- header -----------------------------------------------------------------

    void start(std::optional<PlatformFormat> forced)
    {
        try {
            // A CSV syntax fault in the header becomes a file error at the line the CSV reader
            // reports.
            if (!csv->next()) {
                fileError(1, QStringLiteral("the file is empty"));
                return;
            }
            const CsvRecord& first = csv->record();
            if (forced) {
                // A forced Rithmic file whose first line is not the fills header is searched for
                // its section. Any other forced format must have its header on line one, or
                // useHeader reports the missing column.
                if (*forced == PlatformFormat::Rithmic && !ColumnMap::of(*forced, first).complete()) {
                    findRithmicSection(first, true);
                    return;
                }
                useHeader(*forced, first);
                return;
            }
            // The first format in platformFormats with a complete column map wins, so the order of
            // that list decides between headers that overlap.
            for (const PlatformFormatInfo& info : platformFormats) {
                if (ColumnMap::of(info.format, first).complete()) {
                    useHeader(info.format, first);
                    return;
                }
            }
            // Reached only when no format matches line one; the search consumes records.
            findRithmicSection(first, false);
        } catch (const CsvError& error) {
            fileError(error.line(), error.reason());
        }
    }

    void useHeader(PlatformFormat chosen, const CsvRecord& header)
    {
        // Columns are stored even when incomplete, but format stays empty, so the file counts as
        // unrecognised.
        columns = ColumnMap::of(chosen, header);
        if (!columns.complete()) {
            fileError(header.line(), QStringLiteral("the header has no column %1, which a file of %2 has")
                                         .arg(columns.missing, formatTitle(chosen)));
            return;
        }
        format = chosen;
        statedProfitMayBeNet = chosen == PlatformFormat::Nt8Trades;
        // Only the Time role uses a zone stated in its column name; see time().
        if (columns.index[Time] >= 0) {
            if (auto zone = zoneFromColumnName(columns.name[Time])) {
                columnClock.emplace(*zone);
            }
        }
    }

    // A Rithmic order history starts with other sections; the fills follow the line
    // "Completed Orders" and its header.
    void findRithmicSection(const CsvRecord& first, bool forced)
    {
        // Summarised before the search moves the CSV reader past the first line, because the error
        // message needs it.
        const QString firstColumns = headerSummary(first);
        const std::int64_t firstLine = first.line();
        bool inSection = equalsIgnoringCase(soleValue(first), rithmicSection);
        while (!inSection && csv->next()) {
            inSection = equalsIgnoringCase(soleValue(csv->record()), rithmicSection);
        }
        // The header must be the record right after the title; a title on the last line ends in
        // the error below.
        if (inSection && csv->next()) {
            useHeader(PlatformFormat::Rithmic, csv->record());
            return;
        }
        fileError(firstLine,
                  forced ? QStringLiteral("a Rithmic order history has a line \"Completed Orders\" "
                                          "followed by its header; this file has none")
                         : QStringLiteral("the first line (%1) is not the header of a platform download "
                                          "this program reads (%2)")
                               .arg(firstColumns, formatNames().join(QLatin1String(", "))));
    }

    void fileError(std::int64_t line, const QString& message)
    {
        problems.error(name, line, {}, message);
        // Setting ended keeps next() from reading any row of a file whose header failed.
        ended = true;
    }

    // --- fields -----------------------------------------------------------------

    std::string_view field(Role role) const
    {
        // A column missing from the header (index -1), or one beyond a short record, reads as
        // empty text, so optional columns need no separate check. Blanks around the value are
        // trimmed.
        const int at = columns.index[role];
        return at >= 0 && at < record->size() ? trimBlanks((*record)[at]) : std::string_view();
    }

    [[noreturn]] void fail(Role role, const QString& message) const
    {
        problems.error(name, record->line(), columns.name[role], message);
        // Logs the problem with the row's line and the column's header, then skips the row; fail
        // never returns.
        throw RowSkipped{};
    }

    std::string_view required(Role role) const
    {
        const std::string_view text = field(role);
        if (text.empty()) {
            fail(role, QStringLiteral("a value is required"));
        }
        return text;
    }

    QString faultText(ValueFault fault, std::string_view text) const
    {
        switch (fault) {
        case ValueFault::MixedDecimalMarks:
            return QStringLiteral("%1 does not use the decimal mark the file used before").arg(quoted(text));
        case ValueFault::MixedDateOrders:
            return QStringLiteral("%1 does not put day and month in the order the file used before")
                .arg(quoted(text));
        case ValueFault::NotADate:
            return QStringLiteral("%1 is not a date and time").arg(quoted(text));
        case ValueFault::TooManyDecimals:
            return QStringLiteral("%1 has more than four decimals, which the journal cannot hold")
                .arg(quoted(text));
        case ValueFault::Empty:
            return QStringLiteral("a value is required");
        case ValueFault::NotANumber:
        case ValueFault::None:
            break;
        }
        // ValueFault::None gets the same wording as NotANumber.
        return QStringLiteral("%1 is not a number").arg(quoted(text));
    }

    // A price: exact, greater than zero, at most four decimals. The symbol is named in
    // the refusal of a longer price, since some currency futures are quoted that way.
    Currency price(Role role, int contract)
    {
        const std::string_view text = required(role);
        ValueFault fault = ValueFault::None;
        const std::optional<Currency> value = readDecimal(text, conventions, false, fault);
        // This fault is tested before the missing value so that the refusal can name the
        // contract's root. The contract index comes from contract(), which the caller has already
        // called.
        if (fault == ValueFault::TooManyDecimals) {
            fail(role,
                 QStringLiteral("the price %1 of %2 has more than four decimals, which the journal cannot "
                                "hold; prices are never rounded")
                     .arg(quoted(text), contracts[static_cast<std::size_t>(contract)].contract.root));
        }
        if (!value) {
            fail(role, faultText(fault, text));
        }
        if (*value <= Currency()) {
            fail(role, QStringLiteral("the price %1 is not greater than zero").arg(quoted(text)));
        }
        return *value;
    }

    std::optional<Currency> money(Role role)
    {
        const std::string_view text = field(role);
        // An empty or absent column gives nullopt rather than zero, so "not stated" stays distinct
        // from a stated zero.
        if (text.empty()) {
            return std::nullopt;
        }
        ValueFault fault = ValueFault::None;
        const std::optional<Currency> value = readDecimal(text, conventions, true, fault);
        if (!value) {
            fail(role, faultText(fault, text));
        }
        return value;
    }

    Currency requiredMoney(Role role)
    {
        // required() runs first, so empty text fails with "a value is required". The dereference
        // relies on money() either returning a value or throwing.
        required(role);
        return *money(role);
    }

    int quantity(Role role) const
    {
        const std::string_view text = required(role);
        ValueFault fault = ValueFault::None;
        const std::optional<std::int64_t> value = readWhole(text, fault);
        if (!value) {
            fail(role, QStringLiteral("%1 is not a whole number of contracts").arg(quoted(text)));
        }
        // Example: "0" and "1000001" are refused, while 1 to 1,000,000 is accepted, so the value
        // fits in int.
        if (*value < 1 || *value > maxContractsPerRow) {
            fail(role, QStringLiteral("%1 is not a number of contracts from 1 to %2")
                           .arg(quoted(text))
                           .arg(maxContractsPerRow));
        }
        return static_cast<int>(*value);
    }

    // A time as UTC ms; `date` receives the date as the file writes it.
    std::int64_t time(Role role, QDate* date = nullptr)
    {
        const std::string_view text = required(role);
        ValueFault fault = ValueFault::None;
        const std::optional<LocalDateTime> value = readDateTime(text, conventions, fault);
        if (!value) {
            fail(role, faultText(fault, text));
        }
        // The date is the local date as written, before conversion. Example: 2023-12-31 19:00 in
        // New York is 2024 in UTC, yet 2023 is used to resolve the contract year.
        if (date) {
            *date = value->date;
        }
        // Every other time column, such as EntryTime or ExitTime, uses the zone given for the
        // file.
        ZoneClock& zone = role == Time && columnClock ? *columnClock : clock;
        return zone.toUtcMs(*value);
    }

    int account(Role role)
    {
        const std::string_view text = field(role);
        scratch.assign(text);
        // emplace inserts only when the text is new, taking the next index. All rows with an empty
        // account share one account with an empty name.
        const auto [it, added] = accountIndex.emplace(scratch, static_cast<int>(accounts.size()));
        if (added) {
            accounts.push_back(fromUtf8(text));
        }
        return it->second;
    }

    int contract(Role role, int tradeYear)
    {
        const std::string_view text = required(role);
        scratch.assign(text);
        scratch += '|';
        scratch += std::to_string(tradeYear);
        // The cache avoids parsing the code again on every row. Example: "MNQM4" in a 2024 row has
        // the key "MNQM4|2024".
        if (const auto hit = contractByText.find(scratch); hit != contractByText.end()) {
            return hit->second;
        }
        const std::optional<ContractCode> code = parseContractCode(fromUtf8(text), tradeYear);
        // A failed parse is not cached, so every row with the same bad code is reported again.
        if (!code) {
            fail(role, QStringLiteral("%1 is not a contract code such as NQ 03-24, NQ JUN26 or MNQM4")
                           .arg(quoted(text)));
        }
        const std::string expiry =
            code->root.toStdString() + '|' + std::to_string(code->month) + '|' + std::to_string(code->year);
        const auto [it, added] = contractByExpiry.emplace(expiry, static_cast<int>(contracts.size()));
        if (added) {
            contracts.push_back({fromUtf8(text), *code});
        }
        // The text is cached even when its expiry was already known under another spelling.
        contractByText.emplace(scratch, it->second);
        return it->second;
    }

    // "Buy", " Buy", "B", "Buy to cover" buy; "Sell", "S", "Sell short" sell.
    bool buys(Role role) const
    {
        const std::string_view text = required(role);
        const auto starts = [&](std::string_view word) {
            return text.size() >= word.size() && equalsIgnoringCase(text.substr(0, word.size()), word);
        };
        // Text is compared without regard to case. Anything starting with buy or sell counts, such
        // as "BUY" or "Sell Short", but single letters must stand alone, so "Bid" fails.
        if (equalsIgnoringCase(text, "B") || starts("buy")) {
            return true;
        }
        if (equalsIgnoringCase(text, "S") || starts("sell")) {
            return false;
        }
        fail(role, QStringLiteral("%1 is neither a buy nor a sell").arg(quoted(text)));
    }

    bool isShortPosition(Role role) const
    {
        const std::string_view text = required(role);
        if (equalsIgnoringCase(text, "Long")) {
            return false;
        }
        if (equalsIgnoringCase(text, "Short")) {
            return true;
        }
        fail(role, QStringLiteral("%1 is neither Long nor Short").arg(quoted(text)));
    }

    // "9 L", "4 S", "-" (flat); nullopt when the file leaves it empty.
    std::optional<int> positionAfter(Role role) const
    {
        const std::string_view text = field(role);
        if (text.empty()) {
            return std::nullopt;
        }
        // "-" and "0" both mean flat.
        if (text == "-" || text == "0") {
            return 0;
        }
        // Example: "9 L" gives 9 and "4 S" gives -4; "0 L" gives 0. "9L" has no blank and
        // therefore no count, so it fails.
        const std::size_t blank = text.find(' ');
        ValueFault fault = ValueFault::None;
        const std::optional<std::int64_t> contractsHeld =
            blank == std::string_view::npos ? std::nullopt : readWhole(text.substr(0, blank), fault);
        const std::string_view side = trimBlanks(text.substr(blank == std::string_view::npos ? 0 : blank));
        if (!contractsHeld || *contractsHeld < 0 || *contractsHeld > maxContractsPerRow ||
            (side != "L" && side != "S")) {
            fail(role, QStringLiteral("%1 is not a position such as 2 L, 1 S or -").arg(quoted(text)));
        }
        return static_cast<int>(side == "L" ? *contractsHeld : -*contractsHeld);
    }

    // The id the file gives, or one made of the row's content where it gives none, with
    // a count so that two identical rows stay two.
    std::string idOr(Role role, const std::string& content)
    {
        const std::string_view given = field(role);
        // An id the file gives is used as it stands, without a count.
        if (!given.empty()) {
            return std::string(given);
        }
        // Example: the first row with content c gets "c#1" and an identical second row "c#2".
        // Counts start afresh in each reader, so reading the same file again yields the same ids.
        return content + '#' + std::to_string(++occurrences[content]);
    }

    // --- rows -------------------------------------------------------------------

    // Fills the fill or the trade from the current record; nullopt for a row that holds
    // neither (an order that did not fill).
    std::optional<Item> readRow()
    {
        // Reached only once a format is set: every header path that leaves the format empty calls
        // fileError, which sets ended.
        switch (*format) {
        case PlatformFormat::Nt8Executions:
            return readNt8Execution();
        case PlatformFormat::Nt8Trades:
            return readNt8Trade();
        case PlatformFormat::TradovateOrders:
            return readOrderFill(false);
        case PlatformFormat::Rithmic:
            return readOrderFill(true);
        case PlatformFormat::TradovatePositions:
        case PlatformFormat::TradovatePerformance:
            return readTradovatePair();
        case PlatformFormat::ProjectX:
            return readProjectXTrade();
        }
        // Reached only for an enum value outside the cases above.
        return std::nullopt;
    }

    Item readNt8Execution()
    {
        Fill& f = fill;
        QDate date;
        // The time is read first because its written date gives the contract year. The price is
        // read after the contract so that its refusal can name the root.
        f.utcMs = time(Time, &date);
        f.contract = contract(Instrument, date.year());
        f.account = account(Account);
        f.buy = buys(Action);
        f.quantity = quantity(Quantity);
        f.price = price(Price, f.contract);
        f.commission = money(Commission);
        f.positionAfter = positionAfter(PositionAfter);
        f.line = record->line();
        // Made-up ids are built from the time, side, quantity, price units, and the contract and
        // account indices of this reading.
        f.id = idOr(Id, std::to_string(f.utcMs) + '/' + (f.buy ? 'B' : 'S') + std::to_string(f.quantity) +
                            '@' + std::to_string(f.price.units()) + '/' + std::to_string(f.contract) + '/' +
                            std::to_string(f.account));
        return Item::Fill;
    }

    // Tradovate orders and Rithmic completed orders: one row per order, its filled
    // contracts at their average price.
    std::optional<Item> readOrderFill(bool rithmic)
    {
        const std::string_view status = field(Status);
        // A row without a Status column, or one such as "Canceled", is skipped without a problem.
        if (!equalsIgnoringCase(status, "Filled")) {
            return std::nullopt;
        }
        Fill& f = fill;
        QDate date;
        f.utcMs = time(Time, &date);
        f.contract = contract(Instrument, date.year());
        f.account = account(Account);
        f.buy = buys(Action);
        f.quantity = quantity(Quantity);
        f.price = price(Price, f.contract);
        // fill is reused from row to row, so the optional fields are reset here; Tradovate order
        // rows therefore carry no commission.
        f.commission.reset();
        if (rithmic) {
            // The charge of the order, or its rate per contract multiplied out.
            f.commission = money(Commission);
            if (!f.commission) {
                if (const std::optional<Currency> rate = money(FillRate)) {
                    // Example: a rate of 2.50 over 3 contracts gives 7.50, used only when
                    // Commission is empty.
                    f.commission = rate->times(f.quantity);
                }
            }
        }
        f.positionAfter.reset();
        f.line = record->line();
        // Order formats must give an id; none is made up.
        f.id = std::string(required(Id));
        return Item::Fill;
    }

    Item readNt8Trade()
    {
        // startTrade gives a fresh RoundTurn, so commission and other fields a format leaves unset
        // do not carry over from the previous row.
        RoundTurn& t = startTrade();
        QDate exitDate;
        t.openUtcMs = time(EntryTime);
        t.closeUtcMs = time(ExitTime, &exitDate);
        t.contract = contract(Instrument, exitDate.year());
        t.account = account(Account);
        t.isShort = isShortPosition(MarketPos);
        t.quantity = quantity(Quantity);
        const Currency entry = price(EntryPrice, t.contract);
        const Currency exit = price(ExitPrice, t.contract);
        // Quantity times price units is taken in Int128 to widen the product.
        t.entryValue = static_cast<Int128>(t.quantity) * entry.units();
        t.exitValue = static_cast<Int128>(t.quantity) * exit.units();
        t.statedProfit = requiredMoney(Profit);
        t.statedProfitMayBeNet = true;
        // The fees are split over several columns; their sum is the trade's commission.
        bool stated = false;
        Currency fees;
        // A fee column that exists but is empty adds zero and still marks the commission as
        // stated. Without any of these columns the commission stays nullopt.
        for (Role fee : {Commission, ClearingFee, ExchangeFee, IpFee, NfaFee}) {
            if (columns.index[fee] >= 0) {
                stated = true;
                fees += money(fee).value_or(Currency());
            }
        }
        t.commission = stated ? std::optional(fees) : std::nullopt;
        // The grid numbers its trades afresh on every export, so the id is made of what
        // the trade is.
        const std::string content =
            std::to_string(t.openUtcMs) + '-' + std::to_string(t.closeUtcMs) + '/' + (t.isShort ? 'S' : 'L') +
            std::to_string(t.quantity) + '/' + std::to_string(entry.units()) + '/' +
            std::to_string(exit.units()) + '/' +
            contracts[static_cast<std::size_t>(t.contract)].contract.root.toStdString();
        // Example: two identical trades in one export get ids ending "#1" and "#2", so both are
        // kept.
        t.ids = "trade " + content + '#' + std::to_string(++occurrences[content]);
        return Item::Trade;
    }

    // A pair of a buy fill and a sell fill; the earlier of the two opened the trade.
    Item readTradovatePair()
    {
        RoundTurn& t = startTrade();
        QDate boughtDate;
        QDate soldDate;
        const std::int64_t bought = time(BoughtTime, &boughtDate);
        const std::int64_t sold = time(SoldTime, &soldDate);
        // Example: bought at 10:05 and sold at 10:00 makes a short trade opened by the sale. Equal
        // times count as long.
        t.isShort = sold < bought;
        t.openUtcMs = std::min(bought, sold);
        t.closeUtcMs = std::max(bought, sold);
        // The contract year comes from the closing fill's date: the buy for a short trade, the
        // sale for a long one.
        t.contract = contract(Instrument, (t.isShort ? boughtDate : soldDate).year());
        t.account = account(Account);
        t.quantity = quantity(Quantity);
        const Currency buyPrice = price(BuyPrice, t.contract);
        const Currency sellPrice = price(SellPrice, t.contract);
        t.entryValue = static_cast<Int128>(t.quantity) * (t.isShort ? sellPrice : buyPrice).units();
        t.exitValue = static_cast<Int128>(t.quantity) * (t.isShort ? buyPrice : sellPrice).units();
        t.statedProfit = requiredMoney(Profit);
        const std::string_view pair = field(PairId);
        // A pair id is preferred; without one, both fill ids are required.
        t.ids = pair.empty()
                    ? "fills " + std::string(required(BuyFillId)) + ' ' + std::string(required(SellFillId))
                    : "pair " + std::string(pair);
        return Item::Trade;
    }

    Item readProjectXTrade()
    {
        RoundTurn& t = startTrade();
        QDate exitDate;
        t.openUtcMs = time(EntryTime);
        t.closeUtcMs = time(ExitTime, &exitDate);
        t.contract = contract(Instrument, exitDate.year());
        t.account = account(Account);
        t.isShort = isShortPosition(Type);
        t.quantity = quantity(Quantity);
        t.entryValue = static_cast<Int128>(t.quantity) * price(EntryPrice, t.contract).units();
        t.exitValue = static_cast<Int128>(t.quantity) * price(ExitPrice, t.contract).units();
        t.statedProfit = requiredMoney(Profit);
        // Commission is set only when at least one of the two columns exists; an absent or empty
        // one adds zero.
        if (columns.index[Fees] >= 0 || columns.index[Commissions] >= 0) {
            t.commission = money(Fees).value_or(Currency()) + money(Commissions).value_or(Currency());
        }
        t.ids = "trade " + std::string(required(Id));
        return Item::Trade;
    }

    RoundTurn& startTrade()
    {
        // Reset on every trade row, with both line numbers set to the row's own line.
        trade = RoundTurn{};
        trade.firstLine = record->line();
        trade.lastLine = record->line();
        return trade;
    }
};

PlatformFileReader::PlatformFileReader(const QString& path, const QString& name,
                                       std::optional<PlatformFormat> format, const QTimeZone& zone,
                                       const FileConventions& conventions, ProblemLog& problems)
    : m_impl(std::make_unique<Impl>(path, name, zone, conventions, problems))
{
    // The header is read at construction; format() then says whether the file was recognised.
    m_impl->start(format);
}

PlatformFileReader::~PlatformFileReader() = default;

std::optional<PlatformFormat> PlatformFileReader::format() const
{
    return m_impl->format;
}

PlatformFileReader::Item PlatformFileReader::next()
{
    Impl& d = *m_impl;
    // Reading also stops once the problem log has taken too many errors.
    while (!d.ended && !d.problems.tooManyErrors()) {
        try {
            if (!d.csv->next()) {
                break;
            }
        } catch (const CsvError& error) {
            // A CSV syntax fault ends the file after it is logged; rows already returned stand.
            d.problems.error(d.name, error.line(), {}, error.reason());
            break;
        }
        d.record = &d.csv->record();
        if (allBlank(*d.record)) {
            continue;
        }
        // The next section of a Rithmic file starts with its title alone on a line.
        if (*d.format == PlatformFormat::Rithmic && !soleValue(*d.record).empty()) {
            break;
        }
        try {
            if (const std::optional<Item> item = d.readRow()) {
                return *item;
            }
        } catch (const RowSkipped&) {
        }
    }
    // Later calls return End at once without touching the CSV reader.
    d.ended = true;
    return Item::End;
}

const Fill& PlatformFileReader::fill() const
{
    return m_impl->fill;
}

const RoundTurn& PlatformFileReader::trade() const
{
    return m_impl->trade;
}

const std::vector<QString>& PlatformFileReader::accounts() const
{
    return m_impl->accounts;
}

const std::vector<ContractEntry>& PlatformFileReader::contracts() const
{
    return m_impl->contracts;
}

const FileConventions& PlatformFileReader::conventions() const
{
    return m_impl->conventions;
}

QString PlatformFileReader::profitColumn() const
{
    return m_impl->columns.name[Profit];
}

QString PlatformFileReader::contractColumn() const
{
    return m_impl->columns.name[Instrument];
}

std::int64_t PlatformFileReader::position() const
{
    // Bytes consumed so far; with size() it drives progress.
    return m_impl->csv->position();
}

std::int64_t PlatformFileReader::size() const
{
    return m_impl->size;
}

std::optional<PlatformFormat> detectPlatformFormat(const QString& path)
{
    // Reads only the header, with default conventions, UTC and a throwaway problem log. Any
    // std::exception, such as a file that cannot be opened, gives nullopt.
    try {
        ProblemLog problems;
        PlatformFileReader reader(path, path, std::nullopt, QTimeZone::utc(), {}, problems);
        return reader.format();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace olv::trades::platform
