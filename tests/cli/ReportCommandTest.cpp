// olvestra-cli report: the CSV of each case folder under tests/fixtures/reports
// compared with its expected file, and the command's errors.

#include "cli/Cli.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "support/CliRun.h"
#include "support/SampleReport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace olv;

namespace {

using Run = test::CliRun;

const auto run = test::runCli;

// Gives the root of the report case folders: the OLVESTRA_TEST_DATA environment variable followed
// by "/reports". When the variable is unset, the root becomes just "/reports".
QString fixtures()
{
    return qEnvironmentVariable("OLVESTRA_TEST_DATA") + QStringLiteral("/reports");
}

// A file that cannot be opened reads as an empty array, so an empty result means either a missing
// file or an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new journal filled by a fixture's SQL.
void makeJournal(const QString& path, const QString& sqlFile)
{
    // The journal is created first, and the password that opens it is then read from the settings
    // file that the path maps to.
    QVERIFY(run({"create", "--db", path, "--empty"}).code == 0);
    const data::AppSettings settings(data::AppPaths::forDatabase(path).settings);
    data::Database db(path, settings.databasePassword());
    const QByteArray sql = readFile(sqlFile);
    // On failure QVERIFY returns from this function, so an unreadable fixture never reaches
    // executeScript.
    QVERIFY(!sql.isEmpty());
    db.executeScript(sql.constData());
}

// The text of the first page of a printed report, as a reader of the PDF sees it. The
// moment of printing is the only thing that changes from run to run; it is blanked.
QString pageText(const QString& pdf)
{
    // Needs pdftotext on the PATH. waitForFinished waits up to its default timeout. When the run
    // fails, the error text is returned in place of the page, so the comparison fails and shows
    // the tool's stderr.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0) {
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(pdftotext.readAllStandardError());
    }
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // A stamp of the form digits/digits/digits hh:mm AM or PM, together with the whitespace after
    // it, becomes "Printed <when>" followed by two spaces. Text outside the stamp is left as it
    // is.
    text.replace(QRegularExpression(QStringLiteral("Printed \\d+/\\d+/\\d+ \\d+:\\d+\\s?[AP]M\\s+")),
                 QStringLiteral("Printed <when>  "));
    return text;
}

// Compares line by line so that a failure shows the first line that differs; with
// OLVESTRA_REGENERATE=1 it writes the expected file instead.
void compareWithFile(const QString& actualText, const QString& expectedPath)
{
    // Only the exact value 1 rewrites the file. An unset or non-numeric variable reads as 0 and
    // compares.
    if (qEnvironmentVariableIntValue("OLVESTRA_REGENERATE") == 1) {
        // The deliberate way to accept new output; review the diff before committing.
        QFile file(expectedPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actualText.toUtf8());
        qInfo("rewrote %s", qPrintable(expectedPath));
        return;
    }
    QVERIFY2(QFile::exists(expectedPath), qPrintable(expectedPath + " is missing"));
    // Splitting on '\n' turns a trailing newline into a final empty element. The same happens on
    // both sides, so the files still compare alike.
    const QStringList expected = QString::fromUtf8(readFile(expectedPath)).split('\n');
    const QStringList actual = actualText.split('\n');
    // Only the lines both sides share are compared. QVERIFY2 stops at the first difference, and
    // the size check afterwards catches lines missing or added at the end.
    for (qsizetype i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        QVERIFY2(actual[i] == expected[i],
                 qPrintable(QStringLiteral("%1 line %2\n   actual:   %3\n   expected: %4")
                                .arg(expectedPath)
                                .arg(i + 1)
                                .arg(actual[i], expected[i])));
    }
    QCOMPARE(actual.size(), expected.size());
}

} // namespace

// All slots share one journal that initTestCase builds once. Slots run in declaration order, so
// printedFormats, which changes that journal's settings and preferences, has to stay last or the
// earlier expectations change.
class ReportCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void expectedOutput_data();
    void expectedOutput();
    void reportNamesAndOptions();
    void listShowsEveryReportWithItsOptions();
    void aReportDefinedInTheTestsRuns();
    void quotesInCriteriaFindNothingAndChangeNothing();
    void printedFormats();

private:
    // Lives as long as the test object, so the shared journal file outlasts every slot.
    QTemporaryDir m_dir;
    QString m_db;
};

void ReportCommandTest::initTestCase()
{
    m_db = m_dir.filePath("journal.db");
    makeJournal(m_db, fixtures() + "/journal.sql");
}

void ReportCommandTest::expectedOutput_data()
{
    QTest::addColumn<QString>("folder");
    const QDir root(fixtures());
    // Subfolders are taken in name order, and only those holding an args file become rows, each
    // named after its folder.
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFile::exists(root.filePath(name + "/args"))) {
            QTest::newRow(qPrintable(name)) << root.filePath(name);
        }
    }
}

void ReportCommandTest::expectedOutput()
{
    // Each case folder: `args` (one per line, --db added here), `expected.csv` (standard
    // output) and `expected-page.txt` (the first printed page); a `journal.sql` of its
    // own replaces the shared journal.
    QFETCH(QString, folder);
    QString db = m_db;
    // Created even when the shared journal is used, because the printed PDF is written into it.
    const QTemporaryDir own;
    if (QFile::exists(folder + "/journal.sql")) {
        db = own.filePath("journal.db");
        makeJournal(db, folder + "/journal.sql");
    }
    // Each line of args is one argument, so a value containing spaces stays whole. Blank lines,
    // including a trailing newline, are dropped.
    QStringList args = QString::fromUtf8(readFile(folder + "/args")).split('\n', Qt::SkipEmptyParts);
    args.prepend("report");
    // --db goes after the folder's own arguments, pointing at either the case's own journal or the
    // shared one.
    args << "--db" << db;
    const Run result = run(args);
    QVERIFY2(result.code == 0, qPrintable(result.err));
    compareWithFile(result.out, folder + "/expected.csv");

    const QString pdf = own.filePath("page.pdf");
    // The same arguments again, with the first page printed to a file so pdftotext can read it.
    const Run printed = run(args + QStringList{"--format", "pdf", "--page", "1", "-o", pdf});
    QVERIFY2(printed.code == 0, qPrintable(printed.err));
    compareWithFile(pageText(pdf), folder + "/expected-page.txt");
}

void ReportCommandTest::reportNamesAndOptions()
{
    // An unknown name is bad usage, exit code 2, and the error lists the known reports.
    Run r = run({"report", "no-such-report", "--db", m_db, "--work-area", "Actual"});
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("known reports: income, best-worst, consecutive"), qPrintable(r.err));
    QVERIFY(r.err.contains("profitability"));

    // A report not built yet says so (while there is one).
    for (const reporting::ReportDefinition& report : reports::ReportCatalog::builtIn().reports()) {
        if (!report.available()) {
            r = run({"report", report.name, "--db", m_db, "--work-area", "Actual"});
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.contains("report " + report.name + " is not available yet"), qPrintable(r.err));
            break;
        }
    }

    const QStringList base = {"report", "income", "--db", m_db, "--work-area", "Actual"};
    // Each pair is added alone to a valid income run, so every exit code 2 is caused by that one
    // option.
    for (const QStringList& bad : {QStringList{"--group", "quarter"}, QStringList{"--num-traded", ">0"},
                                   QStringList{"--num-traded", "2"}, QStringList{"--from", "2025-13-01"},
                                   QStringList{"--profit-center", "Nobody"}, QStringList{"--format", "doc"},
                                   QStringList{"--format", "pdf"}, QStringList{"--expire-month", "13"},
                                   QStringList{"--colour", "red"}}) {
        r = run(base + bad);
        QVERIFY2(r.code == 2, qPrintable(bad.join(' ') + ": " + r.err));
    }
    // A journal that does not exist gives exit code 1, which tells it apart from bad usage.
    QCOMPARE(run({"report", "income", "--db", m_dir.filePath("missing.db"), "--work-area", "Actual"}).code,
             1);

    // A profit center whose name holds quotes is found by its name as it stands.
    r = run(base + QStringList{"--profit-center", "Swing 'A'", "--locale", "en_US"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.count('\n'), 2);
    QVERIFY(r.out.contains(",Swing 'A',"));
}

void ReportCommandTest::listShowsEveryReportWithItsOptions()
{
    const Run r = run({"report", "--list"});
    QCOMPARE(r.code, 0);
    // Every report by name and title; the income statement with its criteria, dates,
    // grouping and dataset.
    for (const reporting::ReportDefinition& report : reports::ReportCatalog::builtIn().reports()) {
        QVERIFY2(r.out.contains(report.name + '\t' + report.title), qPrintable(report.name));
    }
    QVERIFY(r.out.contains("income\tIncome Statement\n    criteria: --profit-center NAME"));
    QVERIFY(r.out.contains("    grouping: --group trades|day|week|month|year\n    datasets: cdsIncStmt\n"));
    // --list together with a report name is refused as bad usage.
    QCOMPARE(run({"report", "income", "--list"}).code, 2);
}

void ReportCommandTest::aReportDefinedInTheTestsRuns()
{
    // The sample report exists only in the catalog passed to runCliWith, so every run of it goes
    // through this lambda.
    const auto runSample = [this](const QStringList& extra) {
        return test::runCliWith(QStringList{"report", "sample", "--db", m_db, "--work-area", "Actual"} +
                                    extra,
                                test::catalogWithSample());
    };
    const Run list = test::runCliWith({"report", "--list"}, test::catalogWithSample());
    QVERIFY2(list.out.contains("sample\tSample Report\n    criteria:"), qPrintable(list.out));
    QVERIFY(
        list.out.contains("    trade dates: --from YYYY-MM-DD --to YYYY-MM-DD\n    --minimum AMOUNT\tMinimum "
                          "Profit (required)\n    datasets: cdsSample\n"));

    // Zero is the lowest minimum the page accepts, so the run succeeds and the first row is the
    // title row.
    Run r = runSample({"--minimum", "0"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY2(r.out.startsWith("title,num_trades,dol_PL\nSample Report,"), qPrintable(r.out));

    // The page's own checks give the page's messages, as bad usage.
    const std::vector<std::pair<QStringList, QString>> refused = {
        {{}, "Minimum Profit is required!"},
        {{"--minimum", "-5"}, "Minimum Profit must be greater than or equal to zero!"},
        {{"--minimum", "lots"}, "--minimum must be an amount"},
        {{"--minimum", "1", "--group", "month"}, "unknown option --group"},
        {{"--minimum", "1", "--num-traded", "=0"}, "Number Traded must be greater than zero"},
    };
    for (const auto& [extra, message] : refused) {
        r = runSample(extra);
        QVERIFY2(r.code == 2 && r.err.contains(message), qPrintable(extra.join(' ') + ": " + r.err));
    }
}

void ReportCommandTest::quotesInCriteriaFindNothingAndChangeNothing()
{
    // The journal's bytes are taken before the run so that any write caused by the quoted
    // criterion would show as a difference.
    const QByteArray before = readFile(m_db);
    const Run r = run({"report", "income", "--db", m_db, "--work-area", "Actual", "--position",
                       "Buy' OR '1'='1", "--locale", "en_US"});
    QCOMPARE(r.code, 0);
    // A single newline means the header row came out alone.
    QCOMPARE(r.out.count('\n'), 1); // the header alone
    QVERIFY(r.out.startsWith("title,grp_by,grp_txt,grp_val,trade_dt,symbol,position,crit_bus_org,"));
    QVERIFY(r.err.contains("does not contain any trades"));
    QCOMPARE(readFile(m_db), before);
}

void ReportCommandTest::printedFormats()
{
    // en_US fixes the money format, so a negative figure appears as "($ 112)" in the default
    // style.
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
        // Clearing the table first leaves a single preference row, so the colour the page uses is
        // this one.
        db.executeScript(
            "DELETE FROM preference; INSERT INTO preference (neg_stat_color) VALUES ('clBlue');");
    }
    const Run styled = run(base + QStringList{"--format", "html"});
    QVERIFY(styled.out.contains("class=\"neg\">-$ 112</td>"));
    QVERIFY(styled.out.contains(".neg{color:#0000ff;}"));
}

QTEST_MAIN(ReportCommandTest)
#include "ReportCommandTest.moc"
