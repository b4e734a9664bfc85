/*
 * Checks the locale-aware helpers in data/global. These read typed amounts into Currency and
 * double, look up short month names, and count codes case-insensitively. It also checks colour
 * texts and the rules for preference fields. Every test passes its locale explicitly, so results
 * do not depend on the machine's locale. The data-driven slots take their rows from the matching
 * _data slot.
 */
#include "data/global.h"

#include "common/ColorText.h"
#include "common/Errors.h"
#include "data/PreferenceRules.h"

#include <QTest>

using namespace olv::data;

class GlobalTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesTypedAmounts_data();
    void parsesTypedAmounts();
    void refusesTextThatIsNoNumber();
    void findsMonthNamesExactly();
    void countsCodesWithoutCaseOnTheirFirst31Letters();
    void readsAndWritesColourTexts_data();
    void readsAndWritesColourTexts();
    void appliesThePreferenceFieldRules();
};

void GlobalTest::parsesTypedAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exact");
    QTest::addColumn<double>("number");
    // exact is parsed by Currency::parse to compare the fixed-point value, and number is the
    // double from ParseAmount. An empty text, a lone sign or a lone point all read as zero.
    QTest::newRow("currency sign and grouping") << "$1,234.50"
                                                << "1234.5" << 1234.5;
    QTest::newRow("lone minus") << "-"
                                << "0" << 0.0;
    QTest::newRow("empty") << ""
                           << "0" << 0.0;
    QTest::newRow("lone point") << "."
                                << "0" << 0.0;
    QTest::newRow("minus point") << "-."
                                 << "0" << 0.0;
    QTest::newRow("negative") << "-12.25"
                              << "-12.25" << -12.25;
    // The Currency keeps four decimals, so 0.00125 ties and rounds to the even digit, giving
    // 0.0012. The double keeps 0.00125.
    QTest::newRow("beyond four decimals, tie to even") << "0.00125"
                                                       << "0.0012" << 0.00125;
    QTest::newRow("exponent") << "1.5e3"
                              << "1500" << 1500.0;
}

void GlobalTest::parsesTypedAmounts()
{
    QFETCH(QString, text);
    QFETCH(QString, exact);
    QFETCH(double, number);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(ParseAmountCurrency(text, english), *olv::Currency::parse(exact));
    QCOMPARE(double(ParseAmount(text, english)), number);
}

void GlobalTest::refusesTextThatIsNoNumber()
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Each text must throw a ConversionError whose message quotes it: letters, a trailing letter,
    // two points or two minus signs.
    for (const QString& text :
         {QStringLiteral("abc"), QStringLiteral("12x"), QStringLiteral("1.2.3"), QStringLiteral("--1")}) {
        try {
            ParseAmountCurrency(text, english);
            QFAIL(qPrintable(text + " was read as a number"));
        } catch (const olv::ConversionError& error) {
            QVERIFY(error.message().contains(text));
        }
    }
    // A German locale reads the comma as the decimal separator and the point as grouping.
    QCOMPARE(ParseAmountCurrency(QStringLiteral("1.234,5"), QLocale(QLocale::German, QLocale::Germany)),
             *olv::Currency::parse("1234.5"));
}

void GlobalTest::findsMonthNamesExactly()
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QStringList months = ShortMonthNames(english);
    // Matching is case-sensitive and the index is 0-based, so Feb is 1. The third argument is the
    // highest index searched, so with 10 Dec at index 11 is not found.
    QCOMPARE(IndexOfText(QStringLiteral("Feb"), months, 11), 1);
    QCOMPARE(IndexOfText(QStringLiteral("feb"), months, 11), -1);
    QCOMPARE(IndexOfText(QStringLiteral("Dec"), months, 10), -1); // beyond the highest index asked for
    // MonthFromText is 1-based, giving 3 for Mar, and MonthText turns no month into an empty
    // string.
    QCOMPARE(MonthFromText(QStringLiteral("Mar"), english), std::optional<int>(3));
    QCOMPARE(MonthFromText(QStringLiteral("mar"), english), std::nullopt);
    QCOMPARE(MonthText(12, english), QStringLiteral("Dec"));
    QCOMPARE(MonthText(std::nullopt, english), QString());
}

void GlobalTest::countsCodesWithoutCaseOnTheirFirst31Letters()
{
    const QString base = QStringLiteral("A").repeated(31);
    // The two long codes share their first 31 letters and differ only in the 32nd.
    const std::vector<QString> codes = {QStringLiteral("ES"),       QStringLiteral("Es"),
                                        QStringLiteral("NQ"),       base + QStringLiteral("x"),
                                        base + QStringLiteral("y"), QStringLiteral("é")};
    const auto same = [](const QString& s) { return s; };
    // "es" matches both ES and Es.
    QCOMPARE(CountMatches(QStringLiteral("es"), codes, same), 2);
    // Only the first 31 letters are compared, so base+z matches base+x and base+y and counts 2.
    QCOMPARE(CountMatches(base + QStringLiteral("z"), codes, same), 2);
    QCOMPARE(CountMatches(QStringLiteral("É"), codes, same), 0); // only a to z fold
}

void GlobalTest::readsAndWritesColourTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("written");
    // A "$" text lists its bytes as blue, green, red, so $00FF8000 gives red 0, green 128 and blue
    // 255. Decimal 255 is the red byte. Writing uses a name whenever the colour has one, so pure
    // red comes back as clRed.
    QTest::newRow("name") << "clRed" << QColor(255, 0, 0) << "clRed";
    QTest::newRow("blue green red bytes") << "$00FF8000" << QColor(0, 128, 255) << "$00FF8000";
    QTest::newRow("named by value") << "$000000FF" << QColor(255, 0, 0) << "clRed";
    QTest::newRow("decimal") << "255" << QColor(255, 0, 0) << "clRed";
}

void GlobalTest::readsAndWritesColourTexts()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QFETCH(QString, written);
    QCOMPARE(olv::colorFromText(text), std::optional<QColor>(color));
    QCOMPARE(olv::colorToText(color), written);
    QVERIFY(!olv::colorFromText(QStringLiteral("clNoSuchColour")).has_value());
    // A "$" value with a non-zero top byte gives no colour.
    QVERIFY(!olv::colorFromText(QStringLiteral("$FF000000")).has_value());
}

void GlobalTest::appliesThePreferenceFieldRules()
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    PreferenceRow row;
    try {
        // A negative commission throws a ValidationError carrying a message for the user, while no
        // value at all is accepted.
        ValidateRtCommision(olv::Currency::parse("-0.01"));
        QFAIL("a negative commission was accepted");
    } catch (const olv::ValidationError& error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Round Turn Commission must be greater than or equal to zero!"));
    }
    ValidateRtCommision(std::nullopt);
    // BeforePostPreference fills an unset commission with a zero Currency.
    BeforePostPreference(row);
    QCOMPARE(row.rt_commision, std::optional(olv::Currency()));

    // The Hypothetical work area keeps its month in symbol_mo[2]. A text that is not a month
    // ("Foo") leaves the stored June as it was, and the Actual area, never set, reads back as
    // empty text.
    SetPreferenceMonthText(row, WorkArea::Hypothetical, QStringLiteral("Jun"), english);
    QCOMPARE(row.symbol_mo[2], std::optional<int>(6));
    SetPreferenceMonthText(row, WorkArea::Hypothetical, QStringLiteral("Foo"), english);
    QCOMPARE(PreferenceMonthText(row, WorkArea::Hypothetical, english), QStringLiteral("Jun"));
    QCOMPARE(PreferenceMonthText(row, WorkArea::Actual, english), QString());
}

QTEST_APPLESS_MAIN(GlobalTest)
#include "GlobalTest.moc"
