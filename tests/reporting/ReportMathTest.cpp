// The reports' arithmetic: the running sample standard deviation, exact for whole
// dollars and free of cancellation on long journals of large amounts.

#include "reporting/ReportMath.h"

#include <QTest>

#include <vector>

using namespace olv::reporting;

class ReportMathTest : public QObject
{
    Q_OBJECT

private slots:
    void sampleDeviation_data();
    void sampleDeviation();
    void millionsOfLargeAmountsLoseNothing();
};

void ReportMathTest::sampleDeviation_data()
{
    QTest::addColumn<std::vector<std::int64_t>>("values");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<qint64>("stored"); // whole dollars, halves to even

    QTest::newRow("no values") << std::vector<std::int64_t>{} << 0.0 << qint64(0);
    QTest::newRow("one value") << std::vector<std::int64_t>{500} << 0.0 << qint64(0);
    QTest::newRow("two profits") << std::vector<std::int64_t>{100, 300} << 141.42135623730951 << qint64(141);
    QTest::newRow("two losses") << std::vector<std::int64_t>{-100, -300} << 141.42135623730951 << qint64(141);
    // Three equal values and one 2d above them deviate by exactly d.
    QTest::newRow("exactly 150.5 stores 150")
        << std::vector<std::int64_t>{100, 100, 100, 401} << 150.5 << qint64(150);
    QTest::newRow("exactly 151.5 stores 152")
        << std::vector<std::int64_t>{100, 100, 100, 403} << 151.5 << qint64(152);
}

void ReportMathTest::sampleDeviation()
{
    QFETCH(std::vector<std::int64_t>, values);
    QFETCH(double, deviation);
    QFETCH(qint64, stored);
    WholeSampleDeviation whole;
    SampleDeviation fractional;
    for (const std::int64_t v : values) {
        whole.add(v);
        fractional.add(static_cast<double>(v));
    }
    QCOMPARE(whole.count(), std::int64_t(values.size()));
    QCOMPARE(whole.value(), deviation);
    QCOMPARE(rounded(whole.value()), stored);
    QCOMPARE(fractional.value(), deviation);
}

void ReportMathTest::millionsOfLargeAmountsLoseNothing()
{
    // A million trades of the same large amount deviate by 0, as two of them do. The
    // textbook formula in doubles subtracts two sums near 2.5e19: for 5,000,000.25 it
    // finds a negative variance, for 5,000,000 +/- 100 a deviation of 100.6 (101 stored).
    const std::int64_t n = 1000000;
    const std::int64_t amount = 5000000;
    WholeSampleDeviation equal;
    SampleDeviation equalAverages;
    // The cumulative P/L of those trades: amount x 1, 2, ..., n, whose deviation is
    // amount x sqrt(n (n + 1) / 12).
    WholeSampleDeviation cumulative;
    // Around a large level, alternately 100 above and below: 100 x sqrt(n / (n - 1)).
    WholeSampleDeviation alternating;
    SampleDeviation alternatingFractions;
    for (std::int64_t i = 1; i <= n; ++i) {
        equal.add(amount);
        equalAverages.add(static_cast<double>(amount) + 0.25);
        cumulative.add(amount * i);
        const std::int64_t swing = i % 2 ? 100 : -100;
        alternating.add(amount + swing);
        alternatingFractions.add(static_cast<double>(amount) + 0.5 + static_cast<double>(swing));
    }
    QCOMPARE(equal.value(), 0.0);
    QCOMPARE(equalAverages.value(), 0.0);
    const double spread = static_cast<double>(amount) * std::sqrt(double(n) * double(n + 1) / 12.0);
    QVERIFY2(std::abs(cumulative.value() / spread - 1) < 1e-12,
             qPrintable(QString::number(cumulative.value(), 'f', 6)));
    const double swing = 100 * std::sqrt(double(n) / double(n - 1));
    QVERIFY2(std::abs(alternating.value() - swing) < 1e-9,
             qPrintable(QString::number(alternating.value(), 'f', 12)));
    QVERIFY2(std::abs(alternatingFractions.value() - swing) < 1e-6,
             qPrintable(QString::number(alternatingFractions.value(), 'f', 12)));
    QCOMPARE(rounded(alternating.value()), std::int64_t(100));
}

QTEST_GUILESS_MAIN(ReportMathTest)
#include "ReportMathTest.moc"
