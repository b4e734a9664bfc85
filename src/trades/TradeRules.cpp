#include "TradeRules.h"

#include "common/Errors.h"

namespace olv::trades {

void CalcTrade(const TradeInputs& in, TradeFigures& figures, bool& recalcCosts)
{
    const bool priced = in.contracts > 0 && in.symbol.has_value();
    if (priced) {
        const SymbolSpec& terms = *in.symbol;
        if (recalcCosts) {
            figures.commision = in.rtCommission.times(in.contracts);
            // valuation x points is one rounding of an exact 128-bit product, which is
            // what an 80-bit extended computation of the same scaled values yields.
            figures.slippage = terms.valuation.multipliedBy(
                terms.slippage.times(2 * static_cast<std::int64_t>(in.contracts)));
        }
        recalcCosts = false;
        figures.margin = terms.initial_margin.times(in.contracts);
    } else {
        figures.commision.reset();
        figures.slippage.reset();
        figures.margin.reset();
    }

    // A long trade buys first: it earns exit - entry. A short trade sells first.
    const Currency first = in.isShort ? in.exit : in.entry;
    const Currency last = in.isShort ? in.entry : in.exit;
    if (priced && !first.isZero() && !last.isZero()) {
        const Currency commission = figures.commision.value_or(Currency());
        figures.profit = in.symbol->valuation.multipliedBy((last - first).times(in.contracts)) - commission;
    } else {
        figures.profit.reset();
    }

    figures.percent_capital = PercentOfCapital(figures.profit, in.capital);
}

std::optional<double> PercentOfCapital(const std::optional<Currency>& profit, Currency capital)
{
    if (!profit || capital <= Currency()) {
        return std::nullopt;
    }
    // Both are scaled by the same factor, so the ratio of the units is the ratio of
    // the amounts; computed in extended precision and kept unrounded.
    const long double share =
        static_cast<long double>(profit->units()) / static_cast<long double>(capital.units()) * 100.0L;
    return static_cast<double>(share);
}

void ValidateCapital(const std::optional<Currency>& capital)
{
    if (capital && *capital <= Currency()) {
        throw ValidationError(capitalLabel + QStringLiteral(" must be greater than zero!"));
    }
}

void ValidateSlippage(const std::optional<Currency>& slippage, bool hasSymbol)
{
    if (hasSymbol && slippage && slippage->isNegative()) {
        throw ValidationError(slippageLabel + QStringLiteral(" must be greater than or equal to zero!"));
    }
}

void ValidateCommisionBeforePost(const std::optional<Currency>& commision, bool hasSymbolId, bool recalcCosts)
{
    if (hasSymbolId && !recalcCosts && !(commision && *commision > Currency())) {
        throw ValidationError(commisionLabel + QStringLiteral(" must be greater than zero!"));
    }
}

namespace {

// "0" before the number's text, then two characters from the position of the text's
// length: 3 -> "03", 12 -> "12", 2005 -> "05", none -> "0".
QString twoDigits(std::optional<int> value)
{
    const QString text = value ? QString::number(*value) : QString();
    const QString padded = QLatin1Char('0') + text;
    return padded.mid(std::max<qsizetype>(text.size(), 1) - 1, 2);
}

} // namespace

QString MonthYearText(std::optional<int> month, std::optional<int> year)
{
    return twoDigits(month) + QLatin1Char('/') + twoDigits(year);
}

} // namespace olv::trades
