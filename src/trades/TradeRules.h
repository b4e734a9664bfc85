#pragma once

#include "common/Currency.h"

#include <QString>

#include <optional>

namespace olv::trades {

/// What a trade's figures need to know of its contract.
struct SymbolSpec
{
    Currency valuation;      ///< money per full point per contract
    Currency slippage;       ///< expected slippage in price points per contract
    Currency initial_margin; ///< money per contract
};

/// The values a trade's figures are computed from, prices and capital already read
/// to money precision (an empty text counts as 0).
struct TradeInputs
{
    int contracts = 0;
    Currency entry;
    Currency exit;
    Currency capital;
    bool isShort = false;             ///< the position "Sell"
    std::optional<SymbolSpec> symbol; ///< nullopt while no symbol is chosen
    Currency rtCommission;            ///< round-turn commission per contract
};

/// The five stored figures of a trade; nullopt is an empty (NULL) field.
struct TradeFigures
{
    std::optional<Currency> commision;
    std::optional<Currency> slippage;
    std::optional<Currency> margin;
    std::optional<Currency> profit;
    std::optional<double> percent_capital;

    friend bool operator==(const TradeFigures&, const TradeFigures&) = default;
};

/// Recomputes figures from inputs.
///
/// Commission (round turn x contracts) and slippage (2 x contracts x valuation x
/// slippage points) are recomputed only while recalcCosts is set, which is then
/// cleared, so a commission the trader typed survives price changes. The margin is
/// contracts x initial margin. A long trade earns contracts x valuation x (exit -
/// entry) less the commission, a short one the same on (entry - exit); slippage and
/// margin do not enter the profit. The share of capital is profit / capital x 100.
/// Without contracts or a symbol the costs are empty; without both prices the profit
/// is empty; without capital the share is empty.
///
/// Example: long 2 at 1000.25, out at 1002.75, $50 a point, 0.25 points slippage,
/// $3500 margin, $4.50 round turn, capital 20000 -> commission 9, slippage 50,
/// margin 7000, profit 241, percent 1.205.
void CalcTrade(const TradeInputs& inputs, TradeFigures& figures, bool& recalcCosts);

/// The share of capital CalcTrade stores: profit / capital x 100, unrounded; empty
/// without a profit or without a positive capital.
std::optional<double> PercentOfCapital(const std::optional<Currency>& profit, Currency capital);

/// Display labels of the trade fields that start the rule messages.
inline const QString capitalLabel = QStringLiteral("Capital");
inline const QString slippageLabel = QStringLiteral("Slippage");
inline const QString commisionLabel = QStringLiteral("Commission");

/// "Capital must be greater than zero!" for a capital that is set and not positive.
void ValidateCapital(const std::optional<Currency>& capital);
/// "Slippage must be greater than or equal to zero!" for a negative slippage on a
/// trade with a symbol.
void ValidateSlippage(const std::optional<Currency>& slippage, bool hasSymbol);
/// Before a trade with a symbol is stored: "Commission must be greater than zero!"
/// unless the commission is about to be recomputed.
void ValidateCommisionBeforePost(const std::optional<Currency>& commision, bool hasSymbolId,
                                 bool recalcCosts);

/// The list's "MM/YY" column: month 3 and year 2005 give "03/05"; a missing month or
/// year gives a single "0" ("0/05").
QString MonthYearText(std::optional<int> month, std::optional<int> year);

} // namespace olv::trades
