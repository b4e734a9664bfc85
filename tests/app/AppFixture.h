#pragma once

// A small journal with its settings file beside it, as the desktop program finds them.

#include "data/AppSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TestJournal.h"

#include <QFile>
#include <QTest>

namespace olv::test {

struct AppFixture
{
    TestJournal journal;
    data::AppPaths paths = data::AppPaths::forDatabase(journal.path());
    ScriptedPrompter prompter;

    /// Writes the settings file: the journal's key and the given extra lines.
    explicit AppFixture(const QByteArray& extraSettings = {})
    {
        const data::RowId type = journal.tradeType(QStringLiteral("Index"));
        const data::RowId es = journal.symbol(QStringLiteral("ES"), type);
        journal.trade(data::WorkArea::Practice, QStringLiteral("2026-02-03"), type, es);
        QFile file(paths.settings);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("[DATABASE]\nPASSWORD=" + testKey + "\n" + extraSettings);
        }
    }

    /// What the settings file holds now, read afresh.
    QString setting(const QString& section, const QString& key) const
    {
        return data::AppSettings(paths.settings).readString(section, key, QStringLiteral("<none>"));
    }
};

} // namespace olv::test
