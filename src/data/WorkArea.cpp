/*
 * Maps WorkArea values to their texts and flag members through workAreaTable, and checks at
 * compile time that the table runs in enum order, which the index lookup in workAreaNames relies
 * on.
 */
#include "WorkArea.h"

namespace olv::data {

namespace {

// True only when row i holds enum value i and allWorkAreas lists the same order.
constexpr bool tableFollowsTheEnum()
{
    for (std::size_t i = 0; i < workAreaTable.size(); ++i) {
        if (static_cast<std::size_t>(workAreaTable[i].area) != i ||
            allWorkAreas[i] != workAreaTable[i].area) {
            return false;
        }
    }
    return true;
}
static_assert(tableFollowsTheEnum(), "workAreaTable must list the work areas in the order of the enum");

} // namespace

bool WorkAreaFlags::offeredIn(WorkArea area) const
{
    // The table row's member pointer picks the bool: PriorTrades reads prior_trades.
    return this->*workAreaNames(area).flag;
}

void WorkAreaFlags::set(WorkArea area, bool on)
{
    this->*workAreaNames(area).flag = on;
}

QString workAreaText(WorkArea area)
{
    return QString::fromLatin1(workAreaNames(area).text);
}

std::optional<WorkArea> workAreaFromText(std::string_view utf8)
{
    for (const WorkAreaNames& names : workAreaTable) {
        if (utf8 == names.text) {
            return names.area;
        }
    }
    return std::nullopt;
}

std::optional<WorkArea> workAreaFromText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return workAreaFromText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString workAreaChoices()
{
    QString choices;
    for (std::size_t i = 0; i < workAreaTable.size(); ++i) {
        if (i > 0) {
            // Commas between entries and " or " before the last: Actual, Practice, Hypothetical or
            // Prior Trades.
            choices += i + 1 == workAreaTable.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        }
        choices += QString::fromLatin1(workAreaTable[i].text);
    }
    return choices;
}

} // namespace olv::data
