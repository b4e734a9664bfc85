/*
 * Turns one paired round turn into a journal trade row. It copies the closing time as journal wall
 * time, the side, contract month and year, quantity, averaged prices and capital. It then picks a
 * commission, computes the gross result exactly from points won and the symbol's valuation, and
 * checks that result against any profit the file states. Slippage and margin come from CalcTrade.
 * Every failure returns a message rather than throwing, and the row in out is complete only when
 * the message is empty.
 */
#include "PlatformFigures.h"

#include <limits>

namespace olv::trades::platform {

namespace {

// Narrows a 128-bit count of currency units to the int64 that Currency holds; nullopt outside that
// range, so an oversized result becomes a message instead of a wrapped value.
std::optional<Currency> fitted(Int128 units)
{
    if (units > std::numeric_limits<std::int64_t>::max() ||
        units < std::numeric_limits<std::int64_t>::min()) {
        return std::nullopt;
    }
    return Currency::fromUnits(static_cast<std::int64_t>(units));
}

QString cents(Currency amount)
{
    return amount.toFixed(2);
}

} // namespace

QString platformFigures(const PairedTrade& trade, const FigureInputs& inputs, ZoneClock& journal,
                        PlatformFigures& out)
{
    const RoundTurn& t = trade.turn;
    data::TradeRow& row = out.row;
    // Resets the row first, so a PlatformFigures reused for several trades carries nothing over,
    // even when this call returns early.
    row = data::TradeRow{};
    row.trade_dt = journal.wallTime(t.closeUtcMs);
    row.trade_position = t.isShort ? data::positionSell : data::positionBuy;
    row.expire_month = trade.contract.contract.month;
    row.expire_year = trade.contract.contract.year;
    row.trade_num = t.quantity;
    row.entry_price = t.entryPrice();
    row.exit_price = t.exitPrice();
    row.capital = inputs.capital;

    // Only an absent optional falls through to the rate, so a stated zero commission is kept; the
    // rate is per contract, e.g. 3 contracts at 4.50 give 13.50.
    if (t.commission) {
        out.commission = *t.commission;
    } else if (inputs.commissionRate) {
        out.commission = inputs.commissionRate->times(t.quantity);
    } else {
        return QStringLiteral(
            "the file states no commission for this trade; give a round-turn commission per "
            "contract");
    }

    // The sum of the fills' results: contracts x price summed per side, times the
    // valuation, rounded once. Averages rounded to four decimals could be a little off.
    const std::optional<Currency> gross = fitted(
        divideRounded(t.pointsWon() * inputs.terms.valuation.units(), Currency::Scale, Rounding::HalfEven));
    // Points won times valuation units is divided by Currency::Scale with half-even rounding, and
    // then must still fit in int64.
    if (!gross) {
        return QStringLiteral("the result of this trade is too large for the journal");
    }
    out.gross = *gross;

    // Both sides are compared at cents; with statedProfitMayBeNet a stated 120.50 matches a gross
    // of 125.00 less a 4.50 commission as well as a gross of 120.50.
    if (t.statedProfit) {
        const Currency stated = t.statedProfit->roundedTo(2);
        const Currency net = *gross - out.commission;
        const bool matches =
            gross->roundedTo(2) == stated || (t.statedProfitMayBeNet && net.roundedTo(2) == stated);
        if (!matches) {
            return QStringLiteral(
                       "the platform's result of this trade is %1, but its prices give %2 at %3 a point "
                       "of %4%5; check the symbol's valuation")
                .arg(cents(stated), cents(*gross), inputs.terms.valuation.toString(),
                     trade.contract.contract.root,
                     t.statedProfitMayBeNet ? QStringLiteral(" (%1 after its commission of %2)")
                                                  .arg(cents(net), cents(out.commission))
                                            : QString());
        }
    }

    // Slippage and margin as the trade rules make them for a new trade of the symbol.
    TradeInputs rules;
    rules.contracts = t.quantity;
    rules.entry = *row.entry_price;
    rules.exit = *row.exit_price;
    rules.capital = inputs.capital.value_or(Currency());
    rules.isShort = t.isShort;
    rules.symbol = inputs.terms;
    TradeFigures figures;
    bool recalcCosts = true;
    // The Currency arithmetic of CalcTrade and the profit subtraction both sit inside the try, so
    // a CurrencyOverflow from either becomes a message and nothing more is filled in.
    try {
        CalcTrade(rules, figures, recalcCosts);
        row.commision = out.commission;
        row.slippage = figures.slippage;
        row.margin = figures.margin;
        row.profit = *gross - out.commission;
    } catch (const CurrencyOverflow&) {
        return QStringLiteral("the figures of this trade are too large for the journal");
    }
    // rules.capital is a default Currency when no capital was given, and that value is what
    // PercentOfCapital receives.
    row.percent_capital = PercentOfCapital(row.profit, rules.capital);
    return {};
}

} // namespace olv::trades::platform
