#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>

namespace olv::trades::platform {

/// The trading-platform downloads the importer reads.
enum class PlatformFormat
{
    Nt8Executions,        ///< NinjaTrader 8 trade performance, executions
    Nt8Trades,            ///< NinjaTrader 8 trade performance, trades
    TradovateOrders,      ///< Tradovate orders
    TradovatePositions,   ///< Tradovate position history
    TradovatePerformance, ///< Tradovate performance
    Rithmic,              ///< Rithmic trader platform order history
    ProjectX,             ///< trades export of ProjectX-based prop platforms
};

struct PlatformFormatInfo
{
    PlatformFormat format;
    std::string_view name;     ///< as the command line takes it: "nt8-executions"
    std::string_view title;    ///< as the desktop shows it: "NinjaTrader 8 executions"
    std::string_view platform; ///< stored with each imported trade: "NinjaTrader 8"
    bool executions;           ///< holds fills that the importer pairs into round turns
};

inline constexpr std::array<PlatformFormatInfo, 7> platformFormats = {{
    {PlatformFormat::Nt8Executions, "nt8-executions", "NinjaTrader 8 executions", "NinjaTrader 8", true},
    {PlatformFormat::Nt8Trades, "nt8-trades", "NinjaTrader 8 trades", "NinjaTrader 8", false},
    {PlatformFormat::TradovateOrders, "tradovate-orders", "Tradovate orders", "Tradovate", true},
    {PlatformFormat::TradovatePositions, "tradovate-positions", "Tradovate position history", "Tradovate",
     false},
    {PlatformFormat::TradovatePerformance, "tradovate-performance", "Tradovate performance", "Tradovate",
     false},
    {PlatformFormat::Rithmic, "rithmic", "Rithmic order history", "Rithmic", true},
    {PlatformFormat::ProjectX, "projectx", "ProjectX trades", "ProjectX", false},
}};

const PlatformFormatInfo& formatInfo(PlatformFormat format);
QString formatName(PlatformFormat format);
QString formatTitle(PlatformFormat format);
QString platformName(PlatformFormat format);
/// The format of a command-line name ("rithmic"); nullopt for an unknown name.
std::optional<PlatformFormat> formatFromName(const QString& name);
/// Every command-line name, for messages and the usage text.
QStringList formatNames();

} // namespace olv::trades::platform
