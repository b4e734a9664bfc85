#pragma once

// The trade window's world: a small journal, its settings file and a connected data
// module in the Actual work area.

#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "data/ReferenceTables.h"
#include "support/ScriptedPrompter.h"
#include "support/TestJournal.h"

#include <QFile>

namespace olv::test {

struct TradeWorld
{
    TestJournal journal;
    data::AppPaths paths = data::AppPaths::forDatabase(journal.path());
    ScriptedPrompter prompter;
    data::RowId type = journal.tradeType(QStringLiteral("Index"));
    data::RowId es = journal.symbol(QStringLiteral("ES"), type); // $50 a point, 0.25 slippage, $3500 margin
    std::optional<data::AppSettings> settings;
    std::optional<data::TdmMain> dm;

    TradeWorld()
    {
        data::PreferenceRow pref;
        pref.rt_commision = *Currency::parse("4.5");
        pref.type_id[0] = type; // a new Actual trade starts on ES
        pref.symbol_id[0] = es;
        data::insertPreference(journal.db(), pref);
        QFile file(paths.settings);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("[DATABASE]\nPASSWORD=" + testKey + "\n");
        }
    }

    /// Connects and makes area current; call after the rows the test needs are in.
    data::TdmMain& open(std::optional<data::WorkArea> area = data::WorkArea::Actual)
    {
        settings.emplace(paths.settings);
        dm.emplace(*settings, paths.database);
        dm->SetPrompter(&prompter);
        dm->OpenDatabase();
        if (area) {
            dm->SetWorkArea(*area);
        }
        return *dm;
    }
};

} // namespace olv::test
