#pragma once

// Runs a built report on a small journal written in one line, and reads its columns as
// text, so that a report's figures can be tested as a table of cases:
//
//   "2005-03-01 300 x2; 2005-03-02 -120; 2005-03-03T14:30:00 80 x4 c10000"
//
// One trade per ';', all Actual, symbol ES of trade type FUT: its day (a time after a
// 'T'), its profit (a '+' allowed), optionally "xN" contracts (1 without) and "cAMOUNT" its trading
// capital (20000 without). Trades are entered in the order written, so trades of one day
// come in that order.

#include "reporting/ReportDefinition.h"
#include "support/TestJournal.h"

#include <QStringList>
#include <QTest>

namespace olv::test {

inline void addTrades(TestJournal& journal, const QString& trades)
{
    const data::RowId type = journal.tradeType(QStringLiteral("FUT"));
    const data::RowId es = journal.symbol(QStringLiteral("ES"), type);
    for (const QString& spec : trades.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = spec.simplified().split(QLatin1Char(' '));
        if (parts.size() < 2) {
            qFatal("bad trade '%s'", qPrintable(spec));
        }
        int contracts = 1;
        std::optional<QString> capital;
        for (const QString& part : parts.mid(2)) {
            if (part.startsWith(QLatin1Char('x'))) {
                contracts = part.mid(1).toInt();
            } else if (part.startsWith(QLatin1Char('c'))) {
                capital = part.mid(1);
            } else {
                qFatal("bad trade part '%s'", qPrintable(part));
            }
        }
        QString when = parts[0];
        when.replace(QLatin1Char('T'), QLatin1Char(' '));
        QString profit = parts[1];
        if (profit.startsWith(QLatin1Char('+'))) {
            profit.remove(0, 1);
        }
        const data::RowId id = journal.trade(data::WorkArea::Actual, when, type, es, profit, contracts);
        if (capital) {
            data::Statement update(journal.db(), "UPDATE trade SET capital = ? WHERE trade_id = ?");
            update.bind(1, *Currency::parse(*capital)).bind(2, id).execute();
        }
    }
}

/// The result of `report` over `trades` (see above) in the en_US locale.
inline reporting::ReportResult runReport(const reporting::ReportDefinition& report, const QString& trades,
                                         reporting::GroupBy group = reporting::GroupBy::Trades,
                                         int negFormat = 0)
{
    TestJournal journal;
    addTrades(journal, trades);
    reporting::ReportCriteria criteria;
    criteria.group = group;
    reporting::ReportPipeline pipeline(report, journal.db(), criteria, {},
                                       QLocale(QLocale::English, QLocale::UnitedStates), negFormat);
    reporting::ReportProgress progress;
    pipeline.runAll(progress);
    return pipeline.takeResult();
}

/// A column as text: empty for NULL, doubles to four decimals.
inline QStringList columnText(const reporting::ReportDataSet& data, const QString& field)
{
    using reporting::FieldType;
    QStringList out;
    const reporting::ReportColumn& c = data.at(field);
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        if (c.isNull(row)) {
            out << QString();
            continue;
        }
        switch (c.type()) {
        case FieldType::Double:
            out << QString::number(c.real(row), 'f', 4);
            break;
        case FieldType::Integer:
            out << QString::number(c.integer(row));
            break;
        case FieldType::String:
            out << c.text(row);
            break;
        default:
            out << QStringLiteral("?");
        }
    }
    return out;
}

/// Compares fields written as "field= v1 | v2 | v3" (one value per row; an empty value is
/// NULL) with the rows of `data`, naming the field that differs.
inline void compareFields(const reporting::ReportDataSet& data, const QStringList& expected)
{
    for (const QString& line : expected) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString field = line.left(eq).trimmed();
        QStringList want;
        for (const QString& value : line.mid(eq + 1).split(QLatin1Char('|'))) {
            want << value.trimmed();
        }
        const QStringList got = columnText(data, field);
        QVERIFY2(got == want,
                 qPrintable(field + QStringLiteral("\n   actual:   ") + got.join(QStringLiteral(" | ")) +
                            QStringLiteral("\n   expected: ") + want.join(QStringLiteral(" | "))));
    }
}

} // namespace olv::test
