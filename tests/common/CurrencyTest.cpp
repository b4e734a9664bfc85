/*
 * Checks the fixed-point Currency type: text is parsed into a signed 64-bit count of
 * ten-thousandths, printed back, rounded to fewer decimals or to whole units, and combined by
 * arithmetic that throws CurrencyOverflow where a result would leave the qint64 range. Each
 * data-driven slot is paired with a _data function of the same name, whose rows QFETCH reads one
 * at a time. The last slot replays the money figures of one trade to show they come out exact.
 */
#include "common/Currency.h"

#include <QTest>

using olv::Currency;
using olv::Rounding;

// Registers Rounding with Qt's meta-type system so that addColumn and QFETCH can carry it as a
// column type in rounds_data.
Q_DECLARE_METATYPE(olv::Rounding)

class CurrencyTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesAndPrints_data();
    void parsesAndPrints();
    void refusesWhatIsNotAPlainAmount_data();
    void refusesWhatIsNotAPlainAmount();
    void rounds_data();
    void rounds();
    void arithmeticDetectsOverflow();
    void tradeRuleArithmeticIsExact();
};

// Each row gives input text, the expected unit count and the shortest text toString must print.
// Units are ten-thousandths, so 25000.5 becomes 250005000.
void CurrencyTest::parsesAndPrints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("plain");
    QTest::newRow("whole") << "25000" << qint64(250000000) << "25000";
    QTest::newRow("one decimal") << "25000.5" << qint64(250005000) << "25000.5";
    QTest::newRow("four decimals") << "1000.2525" << qint64(10002525) << "1000.2525";
    // A fifth decimal is rounded half to even on the unit count. 0.00005 is 0.5 units and goes to
    // 0, while 0.00015 is 1.5 units and goes to 2.
    QTest::newRow("fifth decimal tie rounds to even") << "0.00005" << qint64(0) << "0";
    QTest::newRow("fifth decimal tie rounds up to even") << "0.00015" << qint64(2) << "0.0002";
    // Any digit after the tie breaks it, so 0.000050001 is just over half a unit and becomes 1.
    QTest::newRow("past the tie") << "0.000050001" << qint64(1) << "0.0001";
    QTest::newRow("negative tie is symmetric") << "-0.00015" << qint64(-2) << "-0.0002";
    // Printing adds a missing leading zero and drops a bare trailing point, and parsing trims
    // blanks and a plus sign. So ".25" prints as "0.25", "3." as "3" and " +7.5 " as "7.5".
    QTest::newRow("leading point") << ".25" << qint64(2500) << "0.25";
    QTest::newRow("trailing point") << "3." << qint64(30000) << "3";
    QTest::newRow("plus sign and blanks") << " +7.5 " << qint64(75000) << "7.5";
    // Both extremes sit exactly on the qint64 limits, so parsing must reach them without
    // overflowing. One unit further is refused in the next data set.
    QTest::newRow("largest") << "922337203685477.5807" << std::numeric_limits<qint64>::max()
                             << "922337203685477.5807";
    QTest::newRow("smallest") << "-922337203685477.5808" << std::numeric_limits<qint64>::min()
                              << "-922337203685477.5808";
}

// Parsing the printed text again must return the same units, so toString output is valid parse
// input for every row here.
void CurrencyTest::parsesAndPrints()
{
    QFETCH(QString, text);
    QFETCH(qint64, units);
    QFETCH(QString, plain);
    const auto value = Currency::parse(text);
    QVERIFY(value.has_value());
    QCOMPARE(value->units(), units);
    QCOMPARE(value->toString(), plain);
    QCOMPARE(Currency::parse(value->toString())->units(), units);
}

// Parse returns an empty optional, not an exception, for anything but digits with an optional sign
// and one point. "922337203685477.5808" is one unit past the qint64 maximum and must be refused
// rather than wrapped.
void CurrencyTest::refusesWhatIsNotAPlainAmount_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("sign only") << "-";
    QTest::newRow("point only") << ".";
    QTest::newRow("letters") << "12a";
    QTest::newRow("thousands separator") << "1,000";
    QTest::newRow("exponent") << "1e5";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("too large") << "922337203685477.5808";
    QTest::newRow("far too large") << "99999999999999999999999";
}

void CurrencyTest::refusesWhatIsNotAPlainAmount()
{
    QFETCH(QString, text);
    QVERIFY(!Currency::parse(text).has_value());
}

// HalfEven sends an exact tie to the even neighbour (2.345 to 2.34, 2.355 to 2.36) and treats
// negatives symmetrically. TowardZero drops the remainder on both signs, so -2.99 becomes -2.
void CurrencyTest::rounds_data()
{
    QTest::addColumn<QString>("exact");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<olv::Rounding>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tie goes down to even") << "2.345" << 2 << Rounding::HalfEven << "2.34";
    QTest::newRow("tie goes up to even") << "2.355" << 2 << Rounding::HalfEven << "2.36";
    QTest::newRow("negative ties are symmetric") << "-2.345" << 2 << Rounding::HalfEven << "-2.34";
    QTest::newRow("not a tie") << "2.3451" << 2 << Rounding::HalfEven << "2.35";
    QTest::newRow("dollars tie down") << "2.5" << 0 << Rounding::HalfEven << "2";
    QTest::newRow("dollars tie up") << "3.5" << 0 << Rounding::HalfEven << "4";
    QTest::newRow("negative dollars tie") << "-2.5" << 0 << Rounding::HalfEven << "-2";
    QTest::newRow("truncation of positive") << "2.99" << 0 << Rounding::TowardZero << "2";
    QTest::newRow("truncation of negative") << "-2.99" << 0 << Rounding::TowardZero << "-2";
    QTest::newRow("four decimals unchanged") << "1.2345" << 4 << Rounding::HalfEven << "1.2345";
}

// The same expected text is checked three ways: roundedTo keeps a Currency, wholeUnits gives a
// whole count, and toFixed gives text. toFixed takes no mode here, so it is compared only on
// HalfEven rows.
void CurrencyTest::rounds()
{
    QFETCH(QString, exact);
    QFETCH(int, decimals);
    QFETCH(olv::Rounding, mode);
    QFETCH(QString, expected);
    const Currency value = *Currency::parse(exact);
    QCOMPARE(value.roundedTo(decimals, mode), *Currency::parse(expected));
    // The expected amount is rounded to zero decimals and divided by Scale. For "2.345" under
    // HalfEven, the expected 2.34 gives 2, so wholeUnits of 2.345 must also be 2.
    QCOMPARE(value.wholeUnits(mode), Currency::parse(expected)->roundedTo(0, mode).units() / Currency::Scale);
    if (mode == Rounding::HalfEven) {
        QCOMPARE(value.toFixed(decimals), Currency::parse(expected)->toFixed(decimals));
    }
}

// Addition, multiplication by an integer and negation must each throw instead of wrapping.
// Negating the minimum fails because its magnitude is one unit more than the maximum.
void CurrencyTest::arithmeticDetectsOverflow()
{
    const Currency max = Currency::fromUnits(std::numeric_limits<qint64>::max());
    QVERIFY_THROWS_EXCEPTION(olv::CurrencyOverflow, max + Currency::fromUnits(1));
    QVERIFY_THROWS_EXCEPTION(olv::CurrencyOverflow, max.times(2));
    QVERIFY_THROWS_EXCEPTION(olv::CurrencyOverflow, -Currency::fromUnits(std::numeric_limits<qint64>::min()));
    // A product of two large scaled values that only fits after the division.
    const Currency big = *Currency::parse("300000000");
    // 300000000 is 3,000,000,000,000 units and 0.0001 is one unit. multipliedBy divides the unit
    // product by Scale, giving 300,000,000 units, which is 30000.
    QCOMPARE(big.multipliedBy(*Currency::parse("0.0001")), *Currency::parse("30000"));
}

// Long 2 contracts, entry 1000.25, exit 1002.75, $50 a point, 0.25 points of slippage,
// $3500 margin, $4.50 round turn: the stored figures must come out to the cent.
void CurrencyTest::tradeRuleArithmeticIsExact()
{
    const Currency valuation = *Currency::parse("50");
    const Currency entry = *Currency::parse("1000.25");
    const Currency exit = *Currency::parse("1002.75");
    // The $4.50 round turn is charged once per contract, so two contracts cost 9.
    const Currency commission = Currency::parse("4.50")->times(2);
    QCOMPARE(commission, *Currency::parse("9"));
    // 50 times 0.25 points is 12.5, and multiplying by 2 * 2 gives the 50 the rule stores.
    QCOMPARE(valuation.multipliedBy(*Currency::parse("0.25")).times(2 * 2), *Currency::parse("50"));
    QCOMPARE(Currency::parse("3500")->times(2), *Currency::parse("7000"));
    // Exit minus entry is 2.5 points, which is 125 per contract at 50, or 250 for two contracts;
    // less 9 commission this leaves 241. The reversed difference gives -250 - 9 = -259.
    QCOMPARE(valuation.multipliedBy(exit - entry).times(2) - commission, *Currency::parse("241"));
    QCOMPARE(valuation.multipliedBy(entry - exit).times(2) - commission, *Currency::parse("-259"));
    // A sub-unit product is rounded once, half to even: 0.0001 * 0.5 = 0.00005 -> 0.
    QCOMPARE(Currency::parse("0.0001")->multipliedBy(*Currency::parse("0.5")), Currency());
    // 0.0003 times 0.5 is 1.5 units, a tie whose even neighbour is 2, so the result is 0.0002
    // rather than a truncated 0.0001.
    QCOMPARE(Currency::parse("0.0003")->multipliedBy(*Currency::parse("0.5")), *Currency::parse("0.0002"));
}

// QTEST_APPLESS_MAIN runs the slots without a QApplication, since nothing here uses widgets or
// events.
QTEST_APPLESS_MAIN(CurrencyTest)
#include "CurrencyTest.moc"
