/*
 * Checks the work sheet's arithmetic without any widgets. ComputePosition sums the entry and close
 * counts over FillLine rows and averages their prices weighted by count; ResultOf turns those
 * totals into the sheet's result; PositionComplete decides whether OK may be pressed; and
 * HiVolPoints converts an amount of money into points. Each FillLine reads as entry count, entry
 * price, close count, close price.
 */
#include "tools/WorkSheetMath.h"

#include <QTest>

using namespace olv;
using namespace olv::tools;

namespace {

std::optional<Currency> money(const char* text)
{
    // Currency::parse already returns an optional, so text that cannot be parsed gives nullopt.
    return Currency::parse(text);
}

} // namespace

class WorkSheetMathTest : public QObject
{
    Q_OBJECT

private slots:
    void averagesFillsByContracts();
    void okNeedsAFlatCompletePosition();
    void pointsForAnAmount();
};

void WorkSheetMathTest::averagesFillsByContracts()
{
    // 2 @ 100 and 1 @ 103, closed 3 @ 104.
    const std::vector<FillLine> lines{{2, money("100"), 3, money("104")}, {1, money("103"), {}, {}}, {}};
    const PositionTotals totals = ComputePosition(lines);
    QCOMPARE(totals.totalEntryNo, std::optional<int>(3));
    QCOMPARE(totals.totalCloseNo, std::optional<int>(3));
    QCOMPARE(totals.avgEntry, money("101"));
    QCOMPARE(totals.avgClose, money("104"));
    const WorkSheetResult result = ResultOf(totals);
    QCOMPARE(result.contracts, std::optional<int>(3));
    QCOMPARE(result.avgEntry, money("101"));

    // An average that does not come out even is rounded once, to 1/10000.
    const PositionTotals thirds =
        ComputePosition({{3, money("100"), {}, {}}, {0, {}, {}, {}}, {1, money("100.0001"), {}, {}}});
    QCOMPARE(thirds.avgEntry, money("100")); // 400.0001 / 4 = 100.000025 -> 100.0000

    // Lines with nothing in them yield no totals at all (not zero), and therefore no result.
    const PositionTotals none = ComputePosition({{}, {}});
    QCOMPARE(none.totalEntryNo, std::nullopt);
    QCOMPARE(none.avgEntry, std::nullopt);
    QCOMPARE(ResultOf(none).contracts, std::nullopt);
}

// The position must be flat, with closes equal to entries, and non-empty; the second argument is
// the line being typed, and a count without a price or a price without a count keeps it
// incomplete.
void WorkSheetMathTest::okNeedsAFlatCompletePosition()
{
    const PositionTotals flat = ComputePosition({{2, money("100"), 2, money("101")}});
    QVERIFY(PositionComplete(flat, {}));
    QVERIFY(!PositionComplete(ComputePosition({{3, money("100"), 2, money("101")}}), {}));
    QVERIFY(!PositionComplete(ComputePosition({}), {}));
    // The line being typed must have both halves of what it started.
    QVERIFY(!PositionComplete(flat, {1, {}, {}, {}}));
    QVERIFY(!PositionComplete(flat, {{}, {}, {}, money("101")}));
}

// Points = amount / (point value x contracts): 500 / (50 x 2) = 5 and -100 / (12.5 x 1) = -8. A
// missing amount, zero contracts or a false last argument each give nullopt.
void WorkSheetMathTest::pointsForAnAmount()
{
    QCOMPARE(HiVolPoints(money("500"), money("50"), 2, true), std::optional<double>(5.0));
    QCOMPARE(HiVolPoints(money("-100"), money("12.5"), 1, true), std::optional<double>(-8.0));
    QCOMPARE(HiVolPoints(std::nullopt, money("50"), 2, true), std::nullopt);
    QCOMPARE(HiVolPoints(money("500"), money("50"), 0, true), std::nullopt);
    QCOMPARE(HiVolPoints(money("500"), money("50"), 2, false), std::nullopt);
}

QTEST_GUILESS_MAIN(WorkSheetMathTest)
#include "WorkSheetMathTest.moc"
