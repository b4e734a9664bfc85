/*
 * Checks picture formatting of amounts. GetDisplayFormat maps a display kind from 0 to 6 and a
 * negative style (0 for parentheses, 1 for a minus) to a picture string. formatPicture and
 * DisplayPicture print a Currency or a double through such a picture. The tests expect these
 * picture rules: up to three sections split by ';' for positive, negative and zero values; '0' for
 * a forced digit and '#' for an optional one; ',' among the digit places for grouping; the first
 * '.' as the decimal point; and quoted text as literal. Rounding is half to even. A double is
 * rounded on its shortest decimal text, and separators come from the locale.
 */
#include "common/DisplayFormat.h"

#include <QTest>

#include <limits>

using olv::Currency;
using olv::DisplayPicture;
using olv::formatPicture;

class DisplayFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void displayKindsInBothNegativeStyles_data();
    void displayKindsInBothNegativeStyles();
    void unknownKindOrStyleKeepsCurrentPicture_data();
    void unknownKindOrStyleKeepsCurrentPicture();
    void formatsPictures_data();
    void formatsPictures();
    void formatsExtremeAmounts_data();
    void formatsExtremeAmounts();
    void roundsDoublesOnTheirShortestText_data();
    void roundsDoublesOnTheirShortestText();
    void takesSeparatorsFromLocale_data();
    void takesSeparatorsFromLocale();
};

// Style 0 wraps negatives in parentheses and style 1 prefixes a minus. The kinds are whole
// percent, percent with one and with two decimals, whole number, four-decimal price, dollars with
// two decimals, and dollars with two to four decimals.
void DisplayFormatTest::displayKindsInBothNegativeStyles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("positive");
    QTest::addColumn<QString>("positiveText");
    QTest::addColumn<QString>("negative");
    QTest::addColumn<QString>("negativeText");
    // 12.5 is a tie that goes to the even 12, while -3.5 goes to 4 and is printed in parentheses.
    QTest::newRow("0 whole percent, parens") << 0 << 0 << "12.5"
                                             << "12 %"
                                             << "-3.5"
                                             << "(4 %)";
    // -0.4 rounds to zero and prints as "0 %" with no minus.
    QTest::newRow("0 whole percent, minus") << 0 << 1 << "13.5"
                                            << "14 %"
                                            << "-0.4"
                                            << "0 %";
    // 7.25 goes down to 7.2 and 7.35 goes up to 7.4, each to the even last digit.
    QTest::newRow("1 percent 1 decimal, parens") << 1 << 0 << "7.25"
                                                 << "7.2 %"
                                                 << "-7.35"
                                                 << "(7.4 %)";
    QTest::newRow("1 percent 1 decimal, minus") << 1 << 1 << "100"
                                                << "100.0 %"
                                                << "-0.05"
                                                << "0.0 %";
    // 1.205 ends on the even 0 as 1.20, and 1.295 carries to 1.30 for the same reason.
    QTest::newRow("2 percent 2 decimals, parens") << 2 << 0 << "1.205"
                                                  << "1.20 %"
                                                  << "-1.295"
                                                  << "(1.30 %)";
    QTest::newRow("2 percent 2 decimals, minus") << 2 << 1 << "0.5"
                                                 << "0.50 %"
                                                 << "-1.295"
                                                 << "-1.30 %";
    // Whole-number rounding of 2.5 gives the even 2, and -1234.5 gives 1234 in parentheses with no
    // grouping.
    QTest::newRow("3 whole number, parens") << 3 << 0 << "2.5"
                                            << "2"
                                            << "-1234.5"
                                            << "(1234)";
    QTest::newRow("3 whole number, minus") << 3 << 1 << "0.7"
                                           << "1"
                                           << "-0.7"
                                           << "-1";
    // The price kind always shows four decimals, so a single unit prints as 0.0001.
    QTest::newRow("4 price, parens") << 4 << 0 << "1002.75"
                                     << "1002.7500"
                                     << "-0.0001"
                                     << "(0.0001)";
    QTest::newRow("4 price, minus") << 4 << 1 << "0"
                                    << "0.0000"
                                    << "-5"
                                    << "-5.0000";
    // -259.005 is a tie that goes to 259.00, shown in parentheses with the dollar sign inside.
    QTest::newRow("5 dollars, parens") << 5 << 0 << "241"
                                       << "$241.00"
                                       << "-259.005"
                                       << "($259.00)";
    // 0.125 goes to the even 0.12, and -0.004 rounds to zero, which prints without a minus.
    QTest::newRow("5 dollars, minus") << 5 << 1 << "0.125"
                                      << "$0.12"
                                      << "-0.004"
                                      << "$0.00";
    // Kind 6 pads to two decimals (1.50) but keeps up to four when present (1.2345, 12.345).
    QTest::newRow("6 dollars 2-4 decimals, parens") << 6 << 0 << "1.5"
                                                    << "$1.50"
                                                    << "-1.2345"
                                                    << "($1.2345)";
    // In minus style the minus goes in front of the dollar sign.
    QTest::newRow("6 dollars 2-4 decimals, minus") << 6 << 1 << "12.345"
                                                   << "$12.345"
                                                   << "-0.01"
                                                   << "-$0.01";
}

// Each kind's picture in both styles, through the one-off function with a Currency
// and through a parsed picture with a double: a window showing a statistic and a
// report showing the stored amount must print the same text.
void DisplayFormatTest::displayKindsInBothNegativeStyles()
{
    QFETCH(int, kind);
    QFETCH(int, style);
    QFETCH(QString, positive);
    QFETCH(QString, positiveText);
    QFETCH(QString, negative);
    QFETCH(QString, negativeText);
    const QString picture = olv::GetDisplayFormat(kind, style);
    // Parsing the picture once into a DisplayPicture lets it format many values; it must agree
    // with the one-off formatPicture.
    const DisplayPicture parsed(picture);
    QCOMPARE(formatPicture(picture, *Currency::parse(positive)), positiveText);
    QCOMPARE(formatPicture(picture, *Currency::parse(negative)), negativeText);
    QCOMPARE(parsed.format(positive.toDouble()), positiveText);
    QCOMPARE(parsed.format(negative.toDouble()), negativeText);
}

// Only kinds 0 to 6 and styles 0 and 1 are known. Anything else returns the third argument
// unchanged, or an empty string when none is given.
void DisplayFormatTest::unknownKindOrStyleKeepsCurrentPicture_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("style");
    QTest::newRow("kind below range") << -1 << 0;
    QTest::newRow("kind above range") << 7 << 1;
    QTest::newRow("style below range") << 3 << -1;
    QTest::newRow("style above range") << 3 << 2;
}

void DisplayFormatTest::unknownKindOrStyleKeepsCurrentPicture()
{
    QFETCH(int, kind);
    QFETCH(int, style);
    QCOMPARE(olv::GetDisplayFormat(kind, style, "#,##0.0"), QString("#,##0.0"));
    QCOMPARE(olv::GetDisplayFormat(kind, style), QString());
}

void DisplayFormatTest::formatsPictures_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // "00" after the point forces two decimals and "##" allows two more, so 1.5 pads to 1.50 while
    // 1.234 keeps its third digit.
    QTest::newRow("optional decimals pad to the zeros") << "$#0.00##"
                                                        << "1.5"
                                                        << "$1.50";
    QTest::newRow("optional decimals used when present") << "$#0.00##"
                                                         << "1.234"
                                                         << "$1.234";
    // Four forced whole places pad 12 to 0012, and 12.25 rounds to the even 12.2.
    QTest::newRow("zero forces its place and those inside it") << "0000.0"
                                                               << "12.25"
                                                               << "0012.2";
    // With only '#' places, zero prints no digits, and the point is dropped because no decimal
    // digit follows it.
    QTest::newRow("hash places print nothing for zero") << "#.##"
                                                        << "0"
                                                        << "";
    QTest::newRow("no whole digit without a zero place") << "#.##"
                                                         << "0.5"
                                                         << ".5";
    QTest::newRow("point omitted with no decimals") << "#0.##"
                                                    << "5"
                                                    << "5";
    // A picture with no whole places still prints the whole digits in front of the point.
    QTest::newRow("no whole places still prints whole digits") << ".00"
                                                               << "12.5"
                                                               << "12.50";
    // Whole digits beyond the places in the picture are all printed at the first place, so 12345
    // under "#0" loses nothing.
    QTest::newRow("extra whole digits go at the first place") << "#0"
                                                              << "12345"
                                                              << "12345";
    // A literal among whole places keeps its position counted from the point, so the two places
    // after it take 45 and the first place takes 123.
    QTest::newRow("literal among whole places") << "0-00"
                                                << "12345"
                                                << "123-45";

    QTest::newRow("tie goes down to even") << "#0.00"
                                           << "2.345"
                                           << "2.34";
    QTest::newRow("tie goes up to even") << "#0.00"
                                         << "2.355"
                                         << "2.36";
    QTest::newRow("tie on whole digits") << "#0"
                                         << "2.5"
                                         << "2";
    QTest::newRow("not a tie") << "#0.00"
                               << "2.3451"
                               << "2.35";
    // 9.995 is a tie between 9.99 and 10.00, and the even neighbour carries through both nines
    // into a new whole digit.
    QTest::newRow("carry through nines") << "#0.00"
                                         << "9.995"
                                         << "10.00";
    QTest::newRow("carry adds a whole digit") << "#0.00"
                                              << "0.995"
                                              << "1.00";
    // 999.5 rounds to the even 1000, and the carry brings a group separator with it.
    QTest::newRow("carry across a group") << "#,##0"
                                          << "999.5"
                                          << "1,000";

    // With one section the minus goes before everything, including the literal dollar sign.
    QTest::newRow("one section puts minus in front") << "$#0.00"
                                                     << "-1.5"
                                                     << "-$1.50";
    QTest::newRow("one section negative tie is symmetric") << "#0.00"
                                                           << "-2.345"
                                                           << "-2.34";
    // The negative section formats the magnitude: 1.25 rounds to 1.2 and is placed in the
    // parentheses.
    QTest::newRow("negative section from the magnitude") << "#0.0;(#0.0)"
                                                         << "-1.25"
                                                         << "(1.2)";
    // An empty negative section falls back to the first section with a minus. The zero section is
    // not used because -1.50 is not zero.
    QTest::newRow("empty negative section falls back") << "#0.00;;\"nil\""
                                                       << "-1.5"
                                                       << "-1.50";
    // The section is chosen after rounding. -0.004 and the tie -0.005 both round to 0.00 and take
    // the positive section, while -0.0051 rounds to 0.01 and stays negative.
    QTest::newRow("tiny negative is zero, not (0.00)") << "#0.00;(#0.00)"
                                                       << "-0.004"
                                                       << "0.00";
    QTest::newRow("negative tie to zero") << "#0.00;(#0.00)"
                                          << "-0.005"
                                          << "0.00";
    QTest::newRow("negative just past the tie") << "#0.00;(#0.00)"
                                                << "-0.0051"
                                                << "(0.01)";
    QTest::newRow("single section never prints -0") << "#0"
                                                    << "-0.4"
                                                    << "0";
    // -0.4 rounded by the negative section's "(#0)" becomes zero, so it is printed again through
    // the first section with three decimals.
    QTest::newRow("negative rounds with its own section") << "#0.000;(#0)"
                                                          << "-0.4"
                                                          << "0.000";

    QTest::newRow("zero section for zero") << "#0.00;(#0.00);\"-\""
                                           << "0"
                                           << "-";
    // 0.004 and -0.004 both round to zero under their own sections, so the zero section's text is
    // used for both.
    QTest::newRow("zero section for positive near zero") << "#0.00;(#0.00);\"nil\""
                                                         << "0.004"
                                                         << "nil";
    QTest::newRow("zero section for negative near zero") << "#0.00;(#0.00);\"nil\""
                                                         << "-0.004"
                                                         << "nil";
    // An empty third section is ignored, and zero falls back to the first section.
    QTest::newRow("empty zero section uses the first") << "#0.00;(#0.00);"
                                                       << "0"
                                                       << "0.00";
    // Only three sections count, so "x" is never used and zero prints "z".
    QTest::newRow("sections past the third ignored") << "#0;(#0);z;x"
                                                     << "0"
                                                     << "z";

    QTest::newRow("grouping") << "#,##0.00"
                              << "1234567.891"
                              << "1,234,567.89";
    QTest::newRow("grouping below a thousand") << "#,##0"
                                               << "999"
                                               << "999";
    QTest::newRow("grouping in negative section") << "$#,##0;($#,##0)"
                                                  << "-1234567"
                                                  << "($1,234,567)";
    // Grouping also separates forced zeros, so 5 under "0,000" becomes 0,005.
    QTest::newRow("grouping over forced zeros") << "0,000"
                                                << "5"
                                                << "0,005";
    // A comma after the last digit place is not among the places, so it prints as text.
    QTest::newRow("comma outside the places is text") << "#0, net"
                                                      << "7"
                                                      << "7, net";

    // The percent sign is literal text and does not multiply the value by 100.
    QTest::newRow("percent does not scale") << "#0.0 %"
                                            << "0.5"
                                            << "0.5 %";
    QTest::newRow("double-quoted text is literal") << "#0.00 \"pts.\""
                                                   << "3.5"
                                                   << "3.50 pts.";
    // Inside single quotes, ';' does not split sections and '0' and '#' are not digit places.
    QTest::newRow("single-quoted text hides ; and 0") << "#0 'a;0#'"
                                                      << "5"
                                                      << "5 a;0#";
    // Only the first point is the decimal point. The second is literal text between the two
    // decimal places, so 1.25 prints as 1.2.5.
    QTest::newRow("later point is text") << "#0.0.0"
                                         << "1.25"
                                         << "1.2.5";

    // Without a picture the plain shortest text of the value is printed, with a minus for
    // negatives.
    QTest::newRow("empty picture prints the plain number") << ""
                                                           << "1234.5"
                                                           << "1234.5";
    QTest::newRow("empty picture negative") << ""
                                            << "-0.25"
                                            << "-0.25";
    QTest::newRow("empty picture zero") << ""
                                        << "0"
                                        << "0";
}

// Every row has at most four decimals, so it is exact both as a Currency and as
// the shortest text of a double, and both must print the same.
void DisplayFormatTest::formatsPictures()
{
    QFETCH(QString, picture);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Both the Currency and the double form of the same row must give the expected text.
    QCOMPARE(formatPicture(picture, *Currency::parse(value)), expected);
    QCOMPARE(formatPicture(picture, value.toDouble()), expected);
}

void DisplayFormatTest::formatsExtremeAmounts_data()
{
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("expected");
    // The largest qint64 amount prints all fifteen whole digits grouped and all four decimals
    // through the optional places.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922,337,203,685,477.5807";
    // The smallest amount's magnitude is one unit more than any positive qint64, yet it must still
    // print exactly through the negative section.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "(922,337,203,685,477.5808)";
    // One unit is 0.0001, shown only because of the two optional decimal places.
    QTest::newRow("one unit") << qint64(1) << "0.0001";
}

void DisplayFormatTest::formatsExtremeAmounts()
{
    QFETCH(qint64, units);
    QFETCH(QString, expected);
    QCOMPARE(formatPicture("#,##0.00##;(#,##0.00##)", Currency::fromUnits(units)), expected);
}

void DisplayFormatTest::roundsDoublesOnTheirShortestText_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // In binary 2.355 is 2.35499999... and 2.345 is 2.34500000...2; their shortest
    // texts are ties that go to the even neighbour.
    QTest::newRow("tie below in binary") << "#0.00" << 2.355 << "2.36";
    // 2.345 is slightly above the tie in binary, but its shortest text "2.345" is an exact tie and
    // goes to the even 2.34.
    QTest::newRow("tie above in binary") << "#0.00" << 2.345 << "2.34";
    // 1.125 is exact in binary, so it is a true tie and goes to the even 1.12.
    QTest::newRow("exact binary tie") << "#0.00" << 1.125 << "1.12";
    // 1.23456 is not a tie at four decimals and rounds up to 1.2346 through the optional places.
    QTest::newRow("beyond four decimals") << "$#0.00##" << 1.23456 << "$1.2346";
    // 0.1 + 0.2 has the shortest text 0.30000000000000004, which rounds to 0.30 at two decimals.
    QTest::newRow("sum that is not quite 0.3") << "#0.00" << 0.1 + 0.2 << "0.30";
    // With enough optional places every digit of the shortest text shows, including the final 4.
    QTest::newRow("all of its digits") << "0.0#################" << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("tiny positive") << "#0.00" << 1e-10 << "0.00";
    // A tiny negative and negative zero both round to zero, so neither prints in parentheses.
    QTest::newRow("tiny negative") << "#0.00;(#0.00)" << -1e-10 << "0.00";
    QTest::newRow("negative zero") << "#0.00;(#0.00)" << -0.0 << "0.00";
    // 1e20 is far beyond the qint64 range of Currency, but as a double it is still printed in full
    // with grouping.
    QTest::newRow("large") << "#,##0" << 1e20 << "100,000,000,000,000,000,000";
    // With an empty picture the plain text is positional, not exponent form, so 1.5e-7 prints as
    // 0.00000015.
    QTest::newRow("empty picture") << "" << 1.5e-7 << "0.00000015";
    // Values that are not finite bypass the picture's places and print as nan, inf and -inf.
    QTest::newRow("not a number") << "#0.00" << std::numeric_limits<double>::quiet_NaN() << "nan";
    QTest::newRow("infinity") << "#0.00;(#0.00)" << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("negative infinity") << "#0.00" << -std::numeric_limits<double>::infinity() << "-inf";
}

void DisplayFormatTest::roundsDoublesOnTheirShortestText()
{
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(formatPicture(picture, value), expected);
}

void DisplayFormatTest::takesSeparatorsFromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // The picture always uses ',' for grouping and '.' for the point. The locale chooses the
    // characters printed, so German swaps them while the dollar sign and parentheses stay as
    // written.
    QTest::newRow("C") << QLocale::c() << "($1,234,567.50)";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "($1.234.567,50)";
}

void DisplayFormatTest::takesSeparatorsFromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    const QString picture = "$#,##0.00;($#,##0.00)";
    QCOMPARE(formatPicture(picture, *Currency::parse("-1234567.5"), locale), expected);
    QCOMPARE(formatPicture(picture, -1234567.5, locale), expected);
}

// No widgets are involved, so no QApplication is created.
QTEST_APPLESS_MAIN(DisplayFormatTest)
#include "DisplayFormatTest.moc"
