// The report trade query and the group-break walk: which trades a set of criteria
// takes, how trades fall into groups, and what the common row fields hold.

#include "reporting/TradeWalk.h"
#include "support/TestJournal.h"

#include <QTest>

using namespace olv;
using namespace olv::reporting;
using data::WorkArea;

namespace {

// The smallest report: the common fields and nothing else.
class CommonOnly : public TradeWalk
{
public:
    // oneRow selects, through the walk's Shape, between a row per group and a single row for the
    // whole run.
    explicit CommonOnly(bool oneRow = false) : TradeWalk(shape(oneRow)) {}

    static Shape shape(bool oneRow)
    {
        // Only the title, data set name and oneRow are set; every other Shape member keeps its
        // default.
        Shape s;
        s.title = QStringLiteral("Test Report");
        s.dataSetName = QStringLiteral("cdsTest");
        s.oneRow = oneRow;
        return s;
    }

protected:
    // Every hook is empty, so the rows hold only the common fields that TradeWalk fills itself,
    // which are what these tests check.
    void defineFields(ReportDataSet&) override {}
    void addTrade(const ReportTrade&, std::size_t) override {}
    void closeGroup(std::size_t) override {}
};

// Returns trade ids in the order the query gave them, so the expected lists check both which
// trades were taken and their order.
QList<qint64> ids(const ReportTrades& trades)
{
    QList<qint64> out;
    for (const ReportTrade& t : trades.rows) {
        out << t.trade_id;
    }
    return out;
}

ReportDefinition commonOnly(bool oneRow)
{
    // Wraps CommonOnly in a definition with the two stock wizard pages and its one data set, so
    // the pipeline can run it like any report.
    ReportDefinition d;
    d.name = QStringLiteral("test");
    d.title = QStringLiteral("Test Report");
    d.pages = {WizardPage::criteria(), WizardPage::period()};
    d.datasets = {QStringLiteral("cdsTest")};
    d.make = [oneRow] { return std::make_unique<CommonOnly>(oneRow); };
    return d;
}

ReportResult runReport(const test::TestJournal& journal, const ReportCriteria& criteria, bool oneRow = false)
{
    // Two definitions are built once: one walks the groups, and one folds all trades into a single
    // row.
    static const ReportDefinition walk = commonOnly(false);
    static const ReportDefinition summary = commonOnly(true);
    const ReportDefinition& report = oneRow ? summary : walk;
    ReportProgress progress;
    // A fixed US English locale makes date texts such as 12/28/2008 independent of the machine's
    // locale.
    ReportPipeline pipeline(report, journal.db(), criteria, {},
                            QLocale(QLocale::English, QLocale::UnitedStates));
    // takeResult is called only after runAll has returned.
    pipeline.runAll(progress);
    return pipeline.takeResult();
}

QStringList column(const ReportDataSet& data, const char* name)
{
    QStringList out;
    const ReportColumn& c = data.at(QString::fromLatin1(name));
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        // Integer columns are printed as numbers and every other column is read as text, so each
        // expectation is a list of strings.
        out << (c.type() == FieldType::Integer ? QString::number(c.integer(row)) : c.text(row));
    }
    return out;
}

} // namespace

class ReportTradeQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void criteriaSelectTrades_data();
    void criteriaSelectTrades();
    void quotesInACriterionAreOnlyCompared();
    void allColumnsCarryCostsAndExpiry();
    void weekAcrossNewYearIsTwoGroups();
    void sameDayTradesByTradeOrByDay();
    void oneRowSumsEveryTradeUnderTheLast();
    void criteriaDescriptions();
};

void ReportTradeQueryTest::criteriaSelectTrades_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::addColumn<QList<qint64>>("expected");
    // The case strings carry the tags criteriaSelectTrades looks for: pc, from, a leading "to ",
    // an inner " to ", <>1, <2 and Sell.
    QTest::newRow("no criterion: active trades of the area with a symbol, by day then id")
        << "" << QList<qint64>{1, 2, 3, 4, 5, 6};
    // The profit center links t1, t3 and t6. More than 2 contracts leaves t3 (3) and t6 (4), and
    // stopping on 31 March leaves t3.
    QTest::newRow("profit center, more than 2 contracts, to 31 March, by month")
        << "pc >2 month" << QList<qint64>{3};
    // t3 at 23:59:59 on 31 March is in; the trade at midnight on 1 April is out.
    QTest::newRow("start and stop are whole days")
        << "from 2005-03-01 to 2005-03-31" << QList<qint64>{1, 2, 3, 4};
    QTest::newRow("stop day includes its last second") << "to 2005-03-01" << QList<qint64>{1, 2};
    // The contract counts for ids 1 to 6 are 1, 1, 3, 2, 1 and 4, so <>1 keeps 3, 4 and 6, and <2
    // keeps 1, 2 and 5.
    QTest::newRow("not equal") << "<>1" << QList<qint64>{3, 4, 6};
    QTest::newRow("less than") << "<2" << QList<qint64>{1, 2, 5};
    // Only t4 is a Sell. The other trades take the default position, which the quotes test matches
    // as Buy.
    QTest::newRow("position") << "Sell" << QList<qint64>{4};
}

void ReportTradeQueryTest::criteriaSelectTrades()
{
    QFETCH(QString, criteria);
    QFETCH(QList<qint64>, expected);

    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    const auto pc = j.profitCenter("Scalps");
    const auto other = j.profitCenter("Swings");
    // 1: late on 1 March; 2: early on 1 March but entered later, so listed after 1.
    const auto t1 = j.trade(WorkArea::Actual, "2005-03-01 23:59:59", type, es, "100", 1);
    j.trade(WorkArea::Actual, "2005-03-01 08:00:00", type, es, "50", 1);
    const auto t3 = j.trade(WorkArea::Actual, "2005-03-31 23:59:59", type, es, "-20", 3);
    // t4 has no time, so it falls at the start of 31 March, yet it is listed after t3 because the
    // order is by day and then by id.
    const auto t4 = j.trade(WorkArea::Actual, "2005-03-31", type, es, "10", 2, "Sell");
    j.trade(WorkArea::Actual, "2005-04-01 00:00:00", type, es, "5", 1);
    const auto t6 = j.trade(WorkArea::Actual, "2005-04-02 00:00:00", type, es, "5", 4);
    data::linkProfitCenter(j.db(), pc, t1);
    data::linkProfitCenter(j.db(), pc, t3);
    // t4 belongs to the other profit center, so the pc case rules it out before its count is even
    // tested.
    data::linkProfitCenter(j.db(), other, t4);
    data::linkProfitCenter(j.db(), pc, t6);
    // Never reported: another area, a deleted trade, a trade without symbol.
    j.trade(WorkArea::Practice, "2005-03-02", type, es);
    // The deleted and symbol-less trades are first inserted like the others and then changed by
    // SQL, so only their status or symbol keeps them out.
    const auto deleted = j.trade(WorkArea::Actual, "2005-03-02", type, es);
    data::Statement(j.db(), "UPDATE trade SET status = 'DELETED' WHERE trade_id = ?")
        .bind(1, deleted)
        .execute();
    const auto noSymbol = j.trade(WorkArea::Actual, "2005-03-02", type, es);
    data::Statement(j.db(), "UPDATE trade SET symbol_id = NULL WHERE trade_id = ?")
        .bind(1, noSymbol)
        .execute();

    // A case can set several criteria. The inner " to " sets the stop to 31 March only when the
    // string does not start with "to ".
    ReportCriteria c;
    if (criteria.contains("pc")) {
        c.profit_center_id = pc;
        c.num_traded = ReportCriteria::NumTraded{data::CountComparison::Greater, 2};
        c.group = GroupBy::Month;
        c.stop = QDate(2005, 3, 31);
    }
    if (criteria.contains("from")) {
        c.start = QDate(2005, 3, 1);
    }
    if (criteria.startsWith("to ")) {
        c.stop = QDate(2005, 3, 1);
    } else if (criteria.contains(" to ")) {
        c.stop = QDate(2005, 3, 31);
    }
    if (criteria == "<>1") {
        c.num_traded = ReportCriteria::NumTraded{data::CountComparison::NotEqual, 1};
    }
    if (criteria == "<2") {
        c.num_traded = ReportCriteria::NumTraded{data::CountComparison::Less, 2};
    }
    if (criteria == "Sell") {
        c.position = QStringLiteral("Sell");
    }
    QCOMPARE(ids(queryReportTrades(j.db(), c)), expected);
}

void ReportTradeQueryTest::quotesInACriterionAreOnlyCompared()
{
    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    j.trade(WorkArea::Actual, "2005-03-01", type, es);
    // The row count taken before the queries is compared after them: the quoted text must neither
    // match rows nor change the table.
    const int before = j.count("SELECT count(*) FROM trade");

    ReportCriteria c;
    c.position = QStringLiteral("Buy' OR '1'='1");
    QVERIFY(queryReportTrades(j.db(), c).rows.empty());
    c.position = QStringLiteral("Buy'; DELETE FROM trade; --");
    QVERIFY(queryReportTrades(j.db(), c).rows.empty());
    QCOMPARE(j.count("SELECT count(*) FROM trade"), before);
    // Plain Buy still matches the one trade, so the empty results above are not due to the
    // position filter as a whole.
    c.position = QStringLiteral("Buy");
    QCOMPARE(queryReportTrades(j.db(), c).rows.size(), std::size_t(1));
}

void ReportTradeQueryTest::allColumnsCarryCostsAndExpiry()
{
    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    const auto id = j.trade(WorkArea::Actual, "2005-03-01 10:15:30", type, es, "-12.5", 2, "Sell");
    // capital is set to NULL, so HasCapital must be false while HasProfit stays set.
    data::Statement(j.db(), "UPDATE trade SET capital = NULL WHERE trade_id = ?").bind(1, id).execute();

    const ReportTrades basic = queryReportTrades(j.db(), {});
    QCOMPARE(basic.rows.size(), std::size_t(1));
    const ReportTrade& t = basic.rows.front();
    QCOMPARE(t.tradeDateTime().toText(), QStringLiteral("2005-03-01 10:15:30"));
    // -12.5 becomes -12: whole dollars, with halves rounded to even.
    QCOMPARE(t.dollars(), -12);
    QCOMPARE(t.trade_num, 2);
    QCOMPARE(basic.symbolCode(t), QStringLiteral("ES"));
    QCOMPARE(basic.position(t), QStringLiteral("Sell"));
    QVERIFY(t.has(ReportTrade::HasProfit) && !t.has(ReportTrade::HasCapital));
    QVERIFY(!t.has(ReportTrade::HasCommision));

    // TradeColumns::All flags the commission and expiry fields, which the default call leaves
    // unflagged.
    const ReportTrades all = queryReportTrades(j.db(), {}, TradeColumns::All);
    const ReportTrade& full = all.rows.front();
    QVERIFY(full.has(ReportTrade::HasCommision) && full.has(ReportTrade::HasExpireMonth));
    QCOMPARE(all.detail(full).commision, *Currency::parse("4.5"));
    QCOMPARE(all.detail(full).expire_month, std::int16_t(3));
    QCOMPARE(all.detail(full).trade_type_id, type);
}

void ReportTradeQueryTest::weekAcrossNewYearIsTwoGroups()
{
    // Sunday 28 Dec 2008 to Saturday 3 Jan 2009: the days before 1 January count in the
    // old year's last week, the rest in week 1 of the new year.
    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    // Sums per group: 10 + 20 = 30 in week 53 of 2008, 30 + 40 = 70 in week 1 of 2009, and 50 in
    // week 2.
    j.trade(WorkArea::Actual, "2008-12-28", type, es, "10");
    j.trade(WorkArea::Actual, "2008-12-31", type, es, "20");
    j.trade(WorkArea::Actual, "2009-01-01", type, es, "30");
    j.trade(WorkArea::Actual, "2009-01-03", type, es, "40");
    j.trade(WorkArea::Actual, "2009-01-04", type, es, "50"); // Sunday: week 2

    ReportCriteria c;
    c.group = GroupBy::Week;
    const ReportResult result = runReport(j, c);
    const ReportDataSet& rows = result.main();
    // The expected grp_val reads as the year and then a two-digit week. Both parts of the split
    // week show the same Sunday-to-Saturday text.
    QCOMPARE(column(rows, "grp_val"), QStringList({"200853", "200901", "200902"}));
    QCOMPARE(column(rows, "grp_txt"),
             QStringList({"12/28/2008 - 01/03/2009", "12/28/2008 - 01/03/2009", "01/04/2009 - 01/10/2009"}));
    QCOMPARE(column(rows, "dol_PL"), QStringList({"30", "70", "50"}));
    QCOMPARE(column(rows, "grp_by"), QStringList({"Week", "Week", "Week"}));
}

void ReportTradeQueryTest::sameDayTradesByTradeOrByDay()
{
    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    const auto nq = j.symbol("NQ", type);
    // The later id is earlier in the day; the row takes the first trade by id.
    j.trade(WorkArea::Actual, "2005-03-01 15:00:00", type, es, "12.50", 2, "Buy");
    j.trade(WorkArea::Actual, "2005-03-01 09:00:00", type, nq, "13.50", 3, "Sell");

    ReportCriteria c;
    ReportResult result = runReport(j, c);
    // With no grouping, the expected grp_val reads as the year, the three-digit day of the year (1
    // March 2005 is day 60) and the trade id padded to eight digits, so same-day rows follow id
    // order.
    QCOMPARE(column(result.main(), "grp_val"), QStringList({"200506000000001", "200506000000002"}));
    QCOMPARE(column(result.main(), "grp_txt"), QStringList({"03/01/2005", "03/01/2005"}));
    // Whole dollars, halves to even: 12.50 -> 12, 13.50 -> 14.
    QCOMPARE(column(result.main(), "dol_PL"), QStringList({"12", "14"}));
    QCOMPARE(column(result.main(), "symbol"), QStringList({"ES", "NQ"}));
    QCOMPARE(column(result.main(), "position"), QStringList({"Buy", "Sell"}));

    // Day grouping folds both trades into one row: 2 + 3 = 5 contracts and 12.50 + 13.50 = 26
    // dollars. grp_val drops the id, and trade_dt is that of trade 1, at 15:00.
    c.group = GroupBy::Day;
    result = runReport(j, c);
    const ReportDataSet& day = result.main();
    QCOMPARE(day.rowCount(), std::size_t(1));
    QCOMPARE(column(day, "grp_val"), QStringList({"2005060"}));
    QCOMPARE(column(day, "grp_txt"), QStringList({"Mar 01, 2005"}));
    QCOMPARE(column(day, "num_traded"), QStringList({"5"}));
    QCOMPARE(column(day, "dol_PL"), QStringList({"26"}));
    QCOMPARE(day.at(u"trade_dt").dateTime(0).toText(), QStringLiteral("2005-03-01 15:00:00"));
    // No symbol or position chosen: a grouped row says ALL ...
    QCOMPARE(column(day, "symbol"), QStringList({"ALL"}));
    QCOMPARE(column(day, "position"), QStringList({"ALL"}));
    // ... and names the first trade's when they are chosen.
    c.position = QStringLiteral("Sell");
    result = runReport(j, c);
    QCOMPARE(column(result.main(), "symbol"), QStringList({"ALL"}));
    QCOMPARE(column(result.main(), "position"), QStringList({"Sell"}));
}

void ReportTradeQueryTest::oneRowSumsEveryTradeUnderTheLast()
{
    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    const auto nq = j.symbol("NQ", type);
    ReportCriteria c;
    // With no trades, the single-row shape yields no row at all.
    QCOMPARE(runReport(j, c, true).main().rowCount(), std::size_t(0));

    // The last trade is the later id of the last day, whatever its time of day.
    j.trade(WorkArea::Actual, "2005-03-01 09:00:00", type, es, "12.50", 2, "Buy");
    j.trade(WorkArea::Actual, "2005-03-02 15:00:00", type, es, "13.50", 3, "Buy");
    j.trade(WorkArea::Actual, "2005-03-02 10:00:00", type, nq, "-1", 1, "Sell");
    // All trades fold into one row: 2 + 3 + 1 = 6 contracts and 12.50 + 13.50 - 1 = 25 dollars.
    // grp_val is day 61 of 2005 with id 3, and trade_dt, symbol and position all come from trade
    // 3.
    const ReportResult result = runReport(j, c, true);
    const ReportDataSet& row = result.main();
    QCOMPARE(row.rowCount(), std::size_t(1));
    QCOMPARE(column(row, "num_traded"), QStringList({"6"}));
    QCOMPARE(column(row, "dol_PL"), QStringList({"25"}));
    QCOMPARE(column(row, "grp_val"), QStringList({"200506100000003"}));
    QCOMPARE(row.at(u"trade_dt").dateTime(0).toText(), QStringLiteral("2005-03-02 10:00:00"));
    QCOMPARE(column(row, "symbol"), QStringList({"NQ"}));
    QCOMPARE(column(row, "position"), QStringList({"Sell"}));
}

void ReportTradeQueryTest::criteriaDescriptions()
{
    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    const auto pc = j.profitCenter("Scalps");
    const QLocale us(QLocale::English, QLocale::UnitedStates);

    // Empty criteria describe the Actual area, ALL for each filter, no count comparison and
    // individual trades.
    CriteriaDescription d = describeCriteria(j.db(), ReportCriteria{}, us);
    QCOMPARE(d.crit_bus_org_desc, QStringLiteral("Actual Business Organization"));
    QCOMPARE(d.crit_date_desc, QStringLiteral("ALL Trade Dates"));
    QCOMPARE(d.crit_profit_center, QStringLiteral("ALL"));
    QCOMPARE(d.crit_num_traded_opt, QString());
    QCOMPARE(d.crit_num_traded_desc, QStringLiteral("ALL"));
    QCOMPARE(d.summary_by, QStringLiteral("Individual Trades"));

    ReportCriteria c;
    c.workArea = WorkArea::PriorTrades;
    c.profit_center_id = pc;
    c.trade_type_id = type;
    c.symbol_id = es;
    c.expire_month = 3;
    // A year of 5 is described as 2005.
    c.expire_year = 5;
    c.num_traded = ReportCriteria::NumTraded{data::CountComparison::Greater, 2};
    c.start = QDate(2005, 3, 1);
    c.stop = QDate(2005, 3, 31);
    c.group = GroupBy::Month;
    d = describeCriteria(j.db(), c, us);
    QCOMPARE(d.crit_bus_org_desc, QStringLiteral("Prior Trades Business Organization"));
    // Dates use the locale's short format, so 1 March 2005 prints as 3/1/05.
    QCOMPARE(d.crit_date_desc, QStringLiteral("Trade Dates 3/1/05 through 3/31/05"));
    QCOMPARE(d.crit_profit_center, QStringLiteral("Scalps"));
    QCOMPARE(d.crit_trade_type, QStringLiteral("FUT"));
    QCOMPARE(d.crit_symbol, QStringLiteral("ES"));
    QCOMPARE(d.crit_symbol_mo, QStringLiteral("Mar"));
    QCOMPARE(d.crit_symbol_yr, QStringLiteral("2005"));
    QCOMPARE(d.crit_num_traded_desc, QStringLiteral(">2"));
    QCOMPARE(d.summary_by, QStringLiteral("Month"));
    QCOMPARE(expiryYearText(2012), QStringLiteral("2012"));
    QCOMPARE(expiryYearText(1999), QStringLiteral("2099"));

    // With only a stop bound, the text keeps "through" and drops the start date.
    c.start.reset();
    d = describeCriteria(j.db(), c, us);
    QCOMPARE(d.crit_date_desc, QStringLiteral("Trade Dates through 3/31/05"));
    // A profit center that is gone leaves its description empty; the run goes on.
    c.profit_center_id = 999;
    QCOMPARE(describeCriteria(j.db(), c, us).crit_profit_center, QString());
}

QTEST_GUILESS_MAIN(ReportTradeQueryTest)
#include "ReportTradeQueryTest.moc"
