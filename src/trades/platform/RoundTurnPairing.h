#pragma once

#include "PlatformRecords.h"

#include <functional>
#include <unordered_map>

namespace olv::trades::platform {

/// Pairs executions into round turns, separately for each account and contract, from
/// flat to flat. Fills must arrive in time order per account and contract.
///
/// A round turn opens with the first fill from flat (a buy opens a long trade, a sell a
/// short one), takes every fill that adds to the position as an entry and every fill
/// that reduces it as an exit, and closes when the position is flat again. So scaling
/// in and out gives one trade whose entry and exit prices are the contract-weighted
/// averages of its fills:
///
///     Buy 2 @ 100, Buy 1 @ 103, Sell 3 @ 104   ->  long 3, entry 101, exit 104
///
/// A fill that takes the position through zero closes the trade with the contracts it
/// needs and opens the next one with the rest, at the same price; its commission is
/// shared by contracts (halves to even, the rest to the new trade):
///
///     Buy 1 @ 100 ($2), Sell 3 @ 105 ($6), Buy 2 @ 102 ($4)
///         ->  long 1, 100 -> 105, $4;   short 2, 105 -> 102, $8
///
/// A round turn's commission is the sum of its fills' when every fill states one, and
/// unknown otherwise. Its ids are the fills' ids in byte order, after `idKind`.
///
/// When fills state the position that follows them (Fill::positionAfter), the first
/// fill of an account and contract also tells the position before it. A position that
/// was open before the file starts cannot be paired: the fills that close it are left
/// out, with a notice. A later fill whose stated position differs from the pairing's is
/// an error: a fill is missing from the file.
class RoundTurnPairing
{
public:
    using Emit = std::function<void(RoundTurn&&)>;
    /// Names an account and a contract for messages ("NQ 03-24 in account Sim101").
    using Describe = std::function<QString(int account, int contract)>;

    RoundTurnPairing(QString file, std::string idKind, Emit closed, Describe describe, ProblemLog& problems);

    void add(const Fill& fill);
    /// Ends the input: each position still open is reported (a notice) and left out.
    void finish();

private:
    struct Book
    {
        int position = 0; ///< long positive, including a position opened before the file
        int foreign = 0;  ///< the part of position opened before the file, left unpaired
        bool seen = false;
        RoundTurn trade;
        std::vector<std::string> ids;
        std::int64_t foreignFirstLine = 0;
        int openFills = 0;
    };

    void open(Book& book, const Fill& fill, int contracts, const std::optional<Currency>& commission);
    void addEntry(Book& book, const Fill& fill, int contracts, const std::optional<Currency>& commission);
    void addExit(Book& book, const Fill& fill, int contracts, const std::optional<Currency>& commission);
    void close(Book& book);

    QString m_file;
    std::string m_idKind;
    Emit m_emit;
    Describe m_describe;
    ProblemLog& m_problems;
    std::unordered_map<std::uint64_t, Book> m_books;
};

} // namespace olv::trades::platform
