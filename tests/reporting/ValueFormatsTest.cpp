// How printed report values are written and coloured.

#include "reporting/ValueFormats.h"

#include <QTest>

using namespace olv::reporting;

// Qt Test runs each private slot as a test function; a slot whose name ends in _data supplies the
// rows for the slot of the same name without the suffix.
class ValueFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds the FieldFormatter settings, the cell to format and the text and flag
    // expected back.
    void formatsAndColours_data();
    void formatsAndColours();
    void notesFollowTheGrouping();
    // The second member of each date-time pair is a count of seconds after midnight.
    void dateTimesShowTheTimeUnlessMidnight();
};

void ValueFormatsTest::formatsAndColours_data()
{
    // Enum-valued columns are carried as int and cast back to FieldType or NegRule in
    // formatsAndColours.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("na");
    // As the rows show, 0 writes a negative in parentheses and 1 writes it with a leading minus.
    QTest::addColumn<int>("negFormat");
    // When true, the cell is never set, so the formatter sees a row with no value and the value
    // column is ignored.
    QTest::addColumn<bool>("empty");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whether the formatter marks the value as unfavourable under the row's NegRule.
    QTest::addColumn<bool>("unfavourable");

    const int whole = int(FieldType::Integer);
    const int real = int(FieldType::Double);
    // NegRule::None never marks a value, so the -7 rows expect false.
    const int none = int(NegRule::None);
    QTest::newRow("whole percent, parentheses")
        << whole << "#,0 %" << none << false << 0 << false << -7.0 << "(7 %)" << false;
    QTest::newRow("whole percent, minus")
        << whole << "#,0 %" << none << false << 1 << false << -7.0 << "-7 %" << false;
    QTest::newRow("double, one-decimal percent")
        << real << "0.0 %" << none << false << 0 << false << 12.345 << "12.3 %" << false;
    // The picture has two decimals and the value is 12.345; the row expects 12.34, not the 12.35
    // that rounding the written digits half up would give.
    QTest::newRow("double, two-decimal percent, tie to even")
        << real << "0.00 %" << none << false << 0 << false << 12.345 << "12.34 %" << false;
    // Under UnderZero only the negative -1234 is marked; the positive row below is not. A bare "$"
    // picture gives "$ 1,234", with a space and grouping.
    QTest::newRow("dollars negative, parentheses")
        << whole << "$" << int(NegRule::UnderZero) << false << 0 << false << -1234.0 << "($ 1,234)" << true;
    QTest::newRow("dollars negative, minus")
        << whole << "$" << int(NegRule::UnderZero) << false << 1 << false << -1234.0 << "-$ 1,234" << true;
    QTest::newRow("dollars positive")
        << whole << "$" << int(NegRule::UnderZero) << false << 0 << false << 1234.0 << "$ 1,234" << false;
    // A "$0.00" picture gives "$1,234.00", with no space after the sign.
    QTest::newRow("dollars with cents")
        << whole << "$0.00" << none << false << 0 << false << 1234.0 << "$1,234.00" << false;
    // Without a dollar sign the picture is used as written, and the expected "(1234)" has no
    // grouping separator.
    QTest::newRow("whole number without $ is the plain picture")
        << whole << "#,##0" << none << false << 0 << false << -1234.0 << "(1234)" << false;
    // UnderOne marks only values strictly below 1, so 0.99 is marked and 1.00 is not; OverOne, two
    // rows down, marks only values strictly above 1.
    QTest::newRow("under one colours 0.99")
        << real << "0.00" << int(NegRule::UnderOne) << false << 0 << false << 0.99 << "0.99" << true;
    QTest::newRow("under one leaves 1.00")
        << real << "0.00" << int(NegRule::UnderOne) << false << 0 << false << 1.0 << "1.00" << false;
    QTest::newRow("over one colours 1.01")
        << real << "0.00" << int(NegRule::OverOne) << false << 0 << false << 1.01 << "1.01" << true;
    QTest::newRow("over one leaves 1.00")
        << real << "0.00" << int(NegRule::OverOne) << false << 0 << false << 1.0 << "1.00" << false;
    // An empty cell with N/A on prints "N/A" and is not marked under UnderOne.
    QTest::newRow("empty with N/A") << real << "0.00" << int(NegRule::UnderOne) << true << 0 << true << 0.0
                                    << "N/A" << false;
    // With N/A off, an empty cell prints as an empty string.
    QTest::newRow("empty without N/A")
        << real << "0.00" << int(NegRule::UnderZero) << false << 0 << true << 0.0 << "" << false;
    // Always marks the value even when the cell is empty and printed as N/A.
    QTest::newRow("always negative, even empty")
        << whole << "#0 %" << int(NegRule::Always) << true << 0 << true << 0.0 << "N/A" << true;
}

// Builds a dataset with one column and one row, fills the cell unless the row is empty, then
// checks the formatter's text and flag.
void ValueFormatsTest::formatsAndColours()
{
    QFETCH(int, type);
    QFETCH(QString, format);
    QFETCH(int, rule);
    QFETCH(bool, na);
    QFETCH(int, negFormat);
    QFETCH(bool, empty);
    QFETCH(double, value);
    QFETCH(QString, text);
    QFETCH(bool, unfavourable);

    ReportDataSet data(QStringLiteral("cdsTest"));
    ReportColumn& column = data.addColumn(QStringLiteral("v"), FieldType(type));
    const std::size_t row = data.appendRow();
    if (!empty) {
        // static_cast truncates toward zero, and every integer row uses a whole value, so no
        // fraction is lost.
        if (FieldType(type) == FieldType::Integer) {
            column.setInteger(row, static_cast<std::int64_t>(value));
        } else {
            column.setReal(row, value);
        }
    }
    ValueStyle style;
    style.negFormat = negFormat;
    // The locale is fixed so that the grouping comma and the decimal point do not depend on the
    // machine running the test.
    style.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    const FieldFormatter formatter(FieldType(type), format, NegRule(rule), na, style);
    const FormattedValue result = formatter.format(column, row);
    QCOMPARE(result.text, text);
    QCOMPARE(result.unfavourable, unfavourable);
}

// The totals note for individual trades differs from the one for time periods. blankOnIndividual
// returns an empty string for Trades and the given text for a period grouping.
void ValueFormatsTest::notesFollowTheGrouping()
{
    QCOMPARE(totalsNote(GroupBy::Trades),
             QStringLiteral("* Totals are calculated as the sum of all trades displayed on the report."));
    QCOMPARE(
        totalsNote(GroupBy::Week),
        QStringLiteral("* Totals are calculated as the sum of all trades contained in all time periods."));
    QCOMPARE(averagesNote(GroupBy::Month),
             QStringLiteral("* Averages are calculated as the average of the time periods."));
    QCOMPARE(blankOnIndividual(GroupBy::Trades, QStringLiteral("Period")), QString());
    QCOMPARE(blankOnIndividual(GroupBy::Day, QStringLiteral("Period")), QStringLiteral("Period"));
}

void ValueFormatsTest::dateTimesShowTheTimeUnlessMidnight()
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate day(2005, 3, 1);
    // Zero seconds is midnight, so only the short date is printed.
    QCOMPARE(dateTimeText(us, {day, 0}), QStringLiteral("3/1/05"));
    // 10 * 3600 + 15 * 60 + 7 = 36907 seconds, which prints as 10:15:07 AM after the date.
    QCOMPARE(dateTimeText(us, {day, 10 * 3600 + 15 * 60 + 7}), QStringLiteral("3/1/05 10:15:07 AM"));
    // 86399 seconds is the last second of the day and prints as 11:59:59 PM.
    QCOMPARE(dateTimeText(us, {day, 23 * 3600 + 59 * 60 + 59}), QStringLiteral("3/1/05 11:59:59 PM"));
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, so no GUI is needed to run these tests.
QTEST_GUILESS_MAIN(ValueFormatsTest)
#include "ValueFormatsTest.moc"
