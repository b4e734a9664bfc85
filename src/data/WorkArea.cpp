#include "WorkArea.h"

namespace olv::data {

QString workAreaText(WorkArea area)
{
    switch (area) {
    case WorkArea::Actual:
        return QStringLiteral("Actual");
    case WorkArea::Practice:
        return QStringLiteral("Practice");
    case WorkArea::Hypothetical:
        return QStringLiteral("Hypothetical");
    case WorkArea::PriorTrades:
        return QStringLiteral("Prior Trades");
    }
    return {};
}

std::optional<WorkArea> workAreaFromText(const QString& text)
{
    for (WorkArea area : allWorkAreas) {
        if (text == workAreaText(area)) {
            return area;
        }
    }
    return std::nullopt;
}

const char* workAreaFlagColumn(WorkArea area)
{
    switch (area) {
    case WorkArea::Actual:
        return "actual";
    case WorkArea::Practice:
        return "practice";
    case WorkArea::Hypothetical:
        return "hypothetical";
    case WorkArea::PriorTrades:
        return "prior_trades";
    }
    return "";
}

const char* workAreaPreferencePrefix(WorkArea area)
{
    switch (area) {
    case WorkArea::Actual:
        return "actual_";
    case WorkArea::Practice:
        return "practice_";
    case WorkArea::Hypothetical:
        return "hypo_";
    case WorkArea::PriorTrades:
        return "prior_";
    }
    return "";
}

} // namespace olv::data
