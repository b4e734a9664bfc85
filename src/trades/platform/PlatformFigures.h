#pragma once

#include "PlatformPairing.h"
#include "data/Rows.h"
#include "trades/TradeRules.h"

#include <optional>

namespace olv::trades::platform {

/// What a round turn's figures need besides the round turn.
struct FigureInputs
{
    SymbolSpec terms; ///< of the journal's symbol for the contract's root
    /// Round-turn commission per contract, for a trade whose file states no commission.
    std::optional<Currency> commissionRate;
    std::optional<Currency> capital; ///< the trader's capital, for the share of capital
};

/// The journal's figures of one round turn.
struct PlatformFigures
{
    Currency gross; ///< contracts x points won x valuation, exactly the sum of the fills' results
    Currency commission;
    data::TradeRow row; ///< everything but ids, work area, trade type and symbol
};

/// Builds the journal trade of a round turn.
///
/// Its date-time is the closing fill's, as wall time of the journal's zone. Entry and
/// exit prices are the contract-weighted averages; the profit is not recomputed from
/// them (they may be rounded) but is the round turn's exact result less commission.
/// Commission is the file's where it states one ($0.00 included) and the rate times
/// the contracts otherwise. Slippage and margin follow the trade rules from the
/// symbol's terms, the share of capital from the capital.
///
/// Returns an error message (empty when all is well): no commission to be had, or a
/// result that differs from the one the file states by a cent or more. A file whose
/// result may be after commission (RoundTurn::statedProfitMayBeNet) matches either way.
QString platformFigures(const PairedTrade& trade, const FigureInputs& inputs, ZoneClock& journal,
                        PlatformFigures& out);

} // namespace olv::trades::platform
