/*
 * Pairs fills into round turns for each account and contract. add finds or creates a Book under a
 * packed key, first sets aside any position that was open before the file, then passes the rest of
 * the fill through open, addEntry and addExit. It calls close to emit a trade each time the
 * position is flat again. CommissionShares cuts one fill's commission across those pieces. A
 * stated position that disagrees resets the Book, and finish reports each position still open and
 * empties the map, so it comes after the last add.
 */
#include "RoundTurnPairing.h"

#include <algorithm>
#include <cstdlib>

namespace olv::trades::platform {

namespace {

int sign(int value)
{
    // Gives -1, 0 or 1, so a position's side compares directly with a fill's direction.
    return (value > 0) - (value < 0);
}

// For messages: 0 gives "flat", -2 gives "2 short".
QString positionText(int position)
{
    return position == 0 ? QStringLiteral("flat")
                         : QStringLiteral("%1 %2")
                               .arg(std::abs(position))
                               .arg(position > 0 ? QLatin1String("long") : QLatin1String("short"));
}

// Shares a fill's commission among the pieces it is cut into (the part that closes one
// trade, the part that opens the next): each piece takes its contracts' share, halves
// to even, and the last piece what is left, so that the pieces add up to the fill's.
class CommissionShares
{
public:
    CommissionShares(const std::optional<Currency>& total, int contracts)
        : m_left(total), m_contracts(contracts)
    {
    }

    // Once the total is unknown, every piece is unknown. A request that covers all contracts still
    // to share takes the whole remainder, so rounding never leaves money over: $6 over 3
    // contracts, take(1) gets its contracts' share, $2, and take(2) the $4 left.
    std::optional<Currency> take(int contracts)
    {
        if (!m_left) {
            return std::nullopt;
        }
        const Currency share = contracts >= m_contracts ? *m_left : m_left->scaled(contracts, m_contracts);
        *m_left -= share;
        m_contracts -= contracts;
        return share;
    }

private:
    std::optional<Currency> m_left;
    int m_contracts;
};

} // namespace

Currency RoundTurn::entryPrice() const
{
    // entryValue is the sum of contracts times price in units, so this is the contract-weighted
    // average: 2×100 + 1×103 = 303, and 303 over 3 gives 101. A trade with no contracts gives zero
    // instead of dividing by zero.
    return quantity > 0 ? Currency::fromUnits(static_cast<std::int64_t>(
                              divideRounded(entryValue, quantity, Rounding::HalfEven)))
                        : Currency();
}

Currency RoundTurn::exitPrice() const
{
    // Divides by quantity, which counts entry contracts only, because the exits of a closed trade
    // add up to the same number.
    return quantity > 0 ? Currency::fromUnits(static_cast<std::int64_t>(
                              divideRounded(exitValue, quantity, Rounding::HalfEven)))
                        : Currency();
}

RoundTurnPairing::RoundTurnPairing(QString file, std::string idKind, Emit closed, Describe describe,
                                   ProblemLog& problems)
    : m_file(std::move(file)), m_idKind(std::move(idKind)), m_emit(std::move(closed)),
      m_describe(std::move(describe)), m_problems(problems)
{
}

void RoundTurnPairing::add(const Fill& fill)
{
    // Account goes in the high 32 bits and contract in the low 32. Going through uint32 keeps a
    // negative value from spreading sign bits into the other half. finish unpacks the key the same
    // way.
    const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(fill.account)) << 32) |
                              static_cast<std::uint32_t>(fill.contract);
    Book& book = m_books[key];
    const int direction = fill.buy ? 1 : -1;
    int left = fill.quantity;
    CommissionShares commission(fill.commission, fill.quantity);

    if (!book.seen) {
        book.seen = true;
        book.trade.account = fill.account;
        book.trade.contract = fill.contract;
        if (fill.positionAfter) {
            // The stated position minus this fill's effect: a sell of 2 that leaves 1 long means 3
            // long before it, and all 3 are foreign.
            const int before = *fill.positionAfter - direction * fill.quantity;
            if (before != 0) {
                book.position = before;
                book.foreign = before;
                book.foreignFirstLine = fill.line;
            }
        }
    }

    // A position opened before the file: its fills cannot make a whole trade.
    if (book.foreign != 0) {
        // A fill on the foreign side adds to it wholly. An opposite fill takes only what the
        // foreign part still holds, and the rest goes to the loop below as a fresh trade: with 3
        // long foreign, a sell of 5 closes the 3 and opens a short of 2.
        const int taken = sign(book.foreign) == direction ? left : std::min(left, std::abs(book.foreign));
        book.foreign += direction * taken;
        book.position += direction * taken;
        left -= taken;
        // The foreign contracts' share is taken and dropped, so the later pieces get only their
        // own share.
        commission.take(taken);
        if (book.foreign == 0) {
            m_problems.notice(m_file, book.foreignFirstLine, {},
                              QStringLiteral("%1 was not flat when the file starts; the fills up to line %2 "
                                             "close a position opened earlier and are left out")
                                  .arg(m_describe(fill.account, fill.contract))
                                  .arg(fill.line));
        }
    }

    // Each pass either puts all remaining contracts on the position's side or closes as many as
    // the position holds. A fill through zero therefore runs twice: once closing one trade, then
    // opening the next at the same price.
    while (left > 0) {
        if (book.position == 0 || sign(book.position) == direction) {
            if (book.position == 0) {
                open(book, fill, left, commission.take(left));
            } else {
                addEntry(book, fill, left, commission.take(left));
            }
            book.position += direction * left;
            left = 0;
        } else {
            const int closing = std::min(left, std::abs(book.position));
            addExit(book, fill, closing, commission.take(closing));
            book.position += direction * closing;
            left -= closing;
            if (book.position == 0) {
                close(book);
            }
        }
    }

    if (fill.positionAfter && *fill.positionAfter != book.position) {
        m_problems.error(
            m_file, fill.line, {},
            QStringLiteral("the file gives the position after this fill as %1, but its fills of %2 "
                           "add up to %3: a fill is missing from the file")
                .arg(positionText(*fill.positionAfter), m_describe(fill.account, fill.contract),
                     positionText(book.position)));
        // Go on from what the file says, so that one missing fill is reported once.
        book.trade = RoundTurn{};
        book.trade.account = fill.account;
        book.trade.contract = fill.contract;
        book.ids.clear();
        book.openFills = 0;
        // The trade being built is dropped without being emitted, and the stated position becomes
        // foreign. The fills that bring it back to flat are then left out like a position opened
        // before the file, and a stated flat starts afresh.
        book.position = *fill.positionAfter;
        book.foreign = book.position;
        book.foreignFirstLine = fill.line;
    }
}

void RoundTurnPairing::open(Book& book, const Fill& fill, int contracts,
                            const std::optional<Currency>& commission)
{
    RoundTurn& t = book.trade;
    // Commission starts at a known zero so that addEntry can add to it; ids and the fill count
    // restart for the new trade.
    t = RoundTurn{};
    t.account = fill.account;
    t.contract = fill.contract;
    t.isShort = !fill.buy;
    t.commission = Currency();
    t.openUtcMs = fill.utcMs;
    t.firstLine = fill.line;
    book.ids.clear();
    book.openFills = 0;
    addEntry(book, fill, contracts, commission);
}

void RoundTurnPairing::addEntry(Book& book, const Fill& fill, int contracts,
                                const std::optional<Currency>& commission)
{
    RoundTurn& t = book.trade;
    // Only entries add to quantity. Exits add value alone, and by the time the trade closes their
    // contracts equal quantity.
    t.quantity += contracts;
    t.entryValue += static_cast<Int128>(contracts) * fill.price.units();
    // One piece without a commission makes the trade's commission unknown for good.
    t.commission = t.commission && commission ? std::optional(*t.commission + *commission) : std::nullopt;
    t.lastLine = std::max(t.lastLine, fill.line);
    book.ids.push_back(fill.id);
    ++book.openFills;
}

void RoundTurnPairing::addExit(Book& book, const Fill& fill, int contracts,
                               const std::optional<Currency>& commission)
{
    RoundTurn& t = book.trade;
    t.exitValue += static_cast<Int128>(contracts) * fill.price.units();
    t.commission = t.commission && commission ? std::optional(*t.commission + *commission) : std::nullopt;
    t.closeUtcMs = fill.utcMs;
    t.lastLine = std::max(t.lastLine, fill.line);
    book.ids.push_back(fill.id);
    // A fill cut across two trades counts once in each, and its id appears in both.
    ++book.openFills;
}

void RoundTurnPairing::close(Book& book)
{
    // std::string compares by unsigned byte, which gives the ids in byte order.
    std::sort(book.ids.begin(), book.ids.end());
    std::string& ids = book.trade.ids;
    ids = m_idKind;
    for (const std::string& id : book.ids) {
        ids += ' ';
        ids += id;
    }
    book.ids.clear();
    book.openFills = 0;
    m_emit(std::move(book.trade));
    // Resetting after the move means the next open never starts from a moved-from trade.
    book.trade = RoundTurn{};
}

void RoundTurnPairing::finish()
{
    std::vector<ImportProblem> open;
    for (const auto& [key, book] : m_books) {
        const int account = static_cast<int>(key >> 32);
        const int contract = static_cast<int>(key & 0xffffffffU);
        if (book.position == 0) {
            continue;
        }
        // When foreign is nonzero, the whole position is foreign: the foreign branch in add leaves
        // no contracts over while foreign stays nonzero.
        if (book.foreign != 0) {
            open.push_back({Severity::Notice,
                            m_file,
                            book.foreignFirstLine,
                            {},
                            QStringLiteral("%1 was not flat when the file starts and is still %2 at its end; "
                                           "its fills are left out")
                                .arg(m_describe(account, contract), positionText(book.position))});
        } else {
            open.push_back(
                {Severity::Notice,
                 m_file,
                 book.trade.firstLine,
                 {},
                 QStringLiteral("the position of %1 in %2 opened here is still open at the end of the "
                                "file; its %3 fills are left out until a file closes it")
                     .arg(positionText(book.position), m_describe(account, contract))
                     .arg(book.openFills)});
        }
    }
    // Map iteration order is arbitrary, so the notices are sorted by line to come out in file
    // order.
    std::sort(open.begin(), open.end(),
              [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
    for (ImportProblem& problem : open) {
        m_problems.add(std::move(problem));
    }
    // Once the books are emptied, any later add treats each account and contract as unseen.
    m_books.clear();
}

} // namespace olv::trades::platform
