#pragma once

// What the readers of platform files hand on: executions (fills) to be paired into
// round turns, and round turns, which trade-level files hold already paired. Plus the
// problems found on the way, each with the place in the file to look at.

#include "common/Currency.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olv::trades::platform {

/// One execution. Account and contract are indexes into the reader's tables, so that a
/// million fills held for sorting stay small.
struct Fill
{
    std::int64_t utcMs = 0;
    std::int64_t line = 0;
    Currency price;
    std::optional<Currency> commission; ///< the platform's charge for this fill; nullopt: not stated
    std::string id;                     ///< the platform's execution or order id
    int account = 0;
    int contract = 0;
    int quantity = 0; ///< contracts, at least 1
    bool buy = true;
    /// The position after the fill as the file states it (long positive), when it does;
    /// lets pairing notice a position opened before the file starts.
    std::optional<int> positionAfter;
};

/// A closed trade: a long or short position from flat back to flat. Prices are summed
/// as contracts x price (in 1/10000 points), so that the trade's result is exactly the
/// sum of its fills' results whatever its average prices round to.
struct RoundTurn
{
    int account = 0;
    int contract = 0;
    bool isShort = false;
    int quantity = 0;                     ///< contracts opened (= contracts closed)
    Int128 entryValue = 0;                ///< sum of contracts x price of the opening fills, in price units
    Int128 exitValue = 0;                 ///< the same of the closing fills
    std::optional<Currency> commission;   ///< the fills' or the file's; nullopt: the file states none
    std::optional<Currency> statedProfit; ///< the file's own result of the trade, before commission
    bool statedProfitMayBeNet = false;    ///< the file's result may be after commission (see PlatformFigures)
    std::int64_t openUtcMs = 0;
    std::int64_t closeUtcMs = 0;
    std::string ids; ///< the platform's ids, kind first: "fill 410448 410449", "pair 4408"
    std::int64_t firstLine = 0;
    std::int64_t lastLine = 0;

    /// Average prices weighted by contracts, to 1/10000 (halves to even).
    Currency entryPrice() const;
    Currency exitPrice() const;
    /// contracts x points won (negative: lost), in price units: what the valuation multiplies.
    Int128 pointsWon() const { return isShort ? entryValue - exitValue : exitValue - entryValue; }
};

enum class Severity
{
    Error,  ///< nothing is imported while one remains
    Notice, ///< something left out or assumed; the import goes on
};

/// One problem, placed as precisely as the reader could: file, line (0: the whole
/// file) and column header (empty: the whole line).
struct ImportProblem
{
    Severity severity = Severity::Error;
    QString file;
    std::int64_t line = 0;
    QString column;
    QString message;

    /// "trades.csv, line 7, column Price: ...", as the other imports word their faults.
    QString text() const;
};

/// Collects the problems of one import. Keeps every notice and the first
/// `maxErrors` errors; past that, tooManyErrors() tells readers to stop, since a file
/// with that many faults is almost certainly not what the reader takes it for.
class ProblemLog
{
public:
    static constexpr int maxErrors = 100;

    void add(ImportProblem problem);
    void error(const QString& file, std::int64_t line, const QString& column, const QString& message)
    {
        add({Severity::Error, file, line, column, message});
    }
    void notice(const QString& file, std::int64_t line, const QString& column, const QString& message)
    {
        add({Severity::Notice, file, line, column, message});
    }

    const std::vector<ImportProblem>& problems() const { return m_problems; }
    int errorCount() const { return m_errors; }
    bool tooManyErrors() const { return m_errors >= maxErrors; }

    /// A mark to come back to when a file is read again from its start.
    std::size_t mark() const { return m_problems.size(); }
    void rewind(std::size_t mark);

private:
    std::vector<ImportProblem> m_problems;
    int m_errors = 0;
};

} // namespace olv::trades::platform
