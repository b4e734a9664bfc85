#include "ReportCatalog.h"

#include "ReportIncStmt.h"

namespace olv::reports {

const std::vector<ReportEntry>& reportCatalog()
{
    static const std::vector<ReportEntry> entries = [] {
        std::vector<ReportEntry> list;
        list.push_back({QStringLiteral("income"), QStringLiteral("Income Statement"),
                        [] { return std::make_unique<ReportIncStmt>(); }, &incomeStatementLayout,
                        ReportIncStmt::GraphFields, ReportIncStmt::GraphCaptions});
        const std::vector<std::pair<const char*, const char*>> later = {
            {"best-worst", "Best and Worst Trades"},
            {"consecutive", "Consecutive Trades Analysis"},
            {"profit-factor", "Profit Factor Analysis"},
            {"drawdown", "Drawdown Analysis"},
            {"bus-orgs", "Business Organizations"},
            {"roi", "Return on Investment"},
            {"slippage", "Slippage and Commission Analysis"},
            {"stddev", "Standard Deviation Analysis"},
            {"tmr", "Trader's Management Report"},
            {"risk", "Risk Analysis"},
            {"ptr-utr", "PTR / UTR Analysis"},
            {"breakeven", "Breakeven Analysis"},
            {"perf-review", "Performance Review"},
            {"profitability", "Profitability by Time Period"},
        };
        for (const auto& [name, title] : later) {
            list.push_back({QString::fromLatin1(name), QString::fromLatin1(title), {}, {}, {}, {}});
        }
        return list;
    }();
    return entries;
}

const ReportEntry* findReport(const QString& name)
{
    for (const ReportEntry& entry : reportCatalog()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

QStringList reportNames()
{
    QStringList names;
    for (const ReportEntry& entry : reportCatalog()) {
        names << entry.name;
    }
    return names;
}

} // namespace olv::reports
