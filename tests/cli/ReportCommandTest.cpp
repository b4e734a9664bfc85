// olvestra-cli report: the CSV of each case folder under tests/fixtures/reports
// compared with its expected file, and the command's errors.

#include "cli/Cli.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "support/CliRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace olv;

namespace {

using Run = test::CliRun;
const auto run = test::runCli;

QString fixtures()
{
    return qEnvironmentVariable("OLVESTRA_TEST_DATA") + QStringLiteral("/reports");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ReportCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void expectedOutput_data();
    void expectedOutput();
    void reportNamesAndOptions();
    void quotesInCriteriaFindNothingAndChangeNothing();
    void printedFormats();

private:
    QTemporaryDir m_dir;
    QString m_db;
};

void ReportCommandTest::initTestCase()
{
    m_db = m_dir.filePath("journal.db");
    QCOMPARE(run({"create", "--db", m_db, "--empty"}).code, 0);
    const data::AppSettings settings(data::AppPaths::forDatabase(m_db).settings);
    data::Database db(m_db, settings.databasePassword());
    const QByteArray sql = readFile(fixtures() + "/journal.sql");
    QVERIFY(!sql.isEmpty());
    db.executeScript(sql.constData());
}

void ReportCommandTest::expectedOutput_data()
{
    QTest::addColumn<QString>("folder");
    const QDir root(fixtures());
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFile::exists(root.filePath(name + "/args"))) {
            QTest::newRow(qPrintable(name)) << root.filePath(name);
        }
    }
}

void ReportCommandTest::expectedOutput()
{
    QFETCH(QString, folder);
    QStringList args = QString::fromUtf8(readFile(folder + "/args")).split('\n', Qt::SkipEmptyParts);
    args.prepend("report");
    args << "--db" << m_db;
    const Run result = run(args);
    QCOMPARE(result.code, 0);

    const QString expectedPath = folder + "/expected.csv";
    if (qEnvironmentVariableIntValue("OLVESTRA_REGENERATE") == 1) {
        // The deliberate way to accept new output; review the diff before committing.
        QFile file(expectedPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(result.out.toUtf8());
        qInfo("rewrote %s", qPrintable(expectedPath));
        return;
    }
    const QStringList expected = QString::fromUtf8(readFile(expectedPath)).split('\n');
    const QStringList actual = result.out.split('\n');
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        QVERIFY2(actual[i] == expected[i],
                 qPrintable(QStringLiteral("line %1\n   actual:   %2\n   expected: %3")
                                .arg(i + 1)
                                .arg(actual[i], expected[i])));
    }
    QCOMPARE(actual.size(), expected.size());
}

void ReportCommandTest::reportNamesAndOptions()
{
    Run r = run({"report", "no-such-report", "--db", m_db, "--work-area", "Actual"});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("known reports: income, best-worst, consecutive"), qPrintable(r.err));
    QVERIFY(r.err.contains("profitability"));

    r = run({"report", "drawdown", "--db", m_db, "--work-area", "Actual"});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("report drawdown is not available yet"), qPrintable(r.err));

    const QStringList base = {"report", "income", "--db", m_db, "--work-area", "Actual"};
    for (const QStringList& bad : {QStringList{"--group", "quarter"}, QStringList{"--num-traded", ">0"},
                                   QStringList{"--num-traded", "2"}, QStringList{"--from", "2025-13-01"},
                                   QStringList{"--profit-center", "Nobody"}, QStringList{"--format", "doc"},
                                   QStringList{"--format", "pdf"}, QStringList{"--expire-month", "13"},
                                   QStringList{"--colour", "red"}}) {
        r = run(base + bad);
        QVERIFY2(r.code == 2, qPrintable(bad.join(' ') + ": " + r.err));
    }
    QCOMPARE(run({"report", "income", "--db", m_dir.filePath("missing.db"), "--work-area", "Actual"}).code,
             1);

    // A profit center whose name holds quotes is found by its name as it stands.
    r = run(base + QStringList{"--profit-center", "Swing 'A'", "--locale", "en_US"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.count('\n'), 2);
    QVERIFY(r.out.contains(",Swing 'A',"));
}

void ReportCommandTest::quotesInCriteriaFindNothingAndChangeNothing()
{
    const QByteArray before = readFile(m_db);
    const Run r = run({"report", "income", "--db", m_db, "--work-area", "Actual", "--position",
                       "Buy' OR '1'='1", "--locale", "en_US"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.count('\n'), 1); // the header alone
    QVERIFY(r.out.startsWith("title,grp_by,grp_txt,grp_val,trade_dt,symbol,position,crit_bus_org,"));
    QVERIFY(r.err.contains("does not contain any trades"));
    QCOMPARE(readFile(m_db), before);
}

void ReportCommandTest::printedFormats()
{
    const QStringList base = {"report", "income", "--db", m_db, "--work-area", "Actual", "--locale", "en_US"};
    const QString png = m_dir.filePath("income.png");
    QCOMPARE(run(base + QStringList{"--format", "png", "-o", png}).code, 0);
    QCOMPARE(QImage(png).size(), QSize(1650, 1275));
    const QString pdf = m_dir.filePath("income.pdf");
    QCOMPARE(run(base + QStringList{"--format", "pdf", "-o", pdf}).code, 0);
    QVERIFY(readFile(pdf).startsWith("%PDF"));
    const Run html = run(base + QStringList{"--format", "html"});
    QCOMPARE(html.code, 0);
    QVERIFY(html.out.contains("<h1>Income Statement</h1>"));
    QVERIFY(html.out.contains("class=\"neg\">($ 112)</td>"));
    const Run json = run(base + QStringList{"--format", "json"});
    QCOMPARE(json.code, 0);
    QVERIFY(json.out.startsWith("{\"name\": \"cdsIncStmt\""));

    // The user's negative style (settings) and colour (preference) reach the page.
    data::AppSettings(data::AppPaths::forDatabase(m_db).settings).writeInt("SETTINGS", "NEGFORMAT", 1);
    {
        const data::AppSettings settings(data::AppPaths::forDatabase(m_db).settings);
        data::Database db(m_db, settings.databasePassword());
        db.executeScript(
            "DELETE FROM preference; INSERT INTO preference (neg_stat_color) VALUES ('clBlue');");
    }
    const Run styled = run(base + QStringList{"--format", "html"});
    QVERIFY(styled.out.contains("class=\"neg\">-$ 112</td>"));
    QVERIFY(styled.out.contains(".neg{color:#0000ff;}"));
}

QTEST_MAIN(ReportCommandTest)
#include "ReportCommandTest.moc"
