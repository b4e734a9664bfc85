// Values of platform downloads: numbers, money, date-times in the exporting computer's
// locale, contract codes and time zones.

#include "trades/platform/PlatformValues.h"

#include "trades/platform/ContractCode.h"

#include <QDateTime>
#include <QTest>

using namespace olv;
using namespace olv::trades::platform;

// Registers ValueFault with Qt's meta-type system so that refusesDecimals_data can declare a
// ValueFault column and QFETCH can read it back.
Q_DECLARE_METATYPE(olv::trades::platform::ValueFault)

namespace {

using Mark = FileConventions::DecimalMark;
using Order = FileConventions::DateOrder;

// Produces the std::string that readDecimal and readDateTime take. QString::toStdString encodes as
// UTF-8, so the no-break space and euro sign rows reach the reader as multi-byte sequences.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

class PlatformValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void readsDecimals_data();
    void readsDecimals();
    void refusesDecimals_data();
    void refusesDecimals();
    void ambiguousDecimalMarkIsAssumedThenCorrected();
    void readsDateTimes_data();
    void readsDateTimes();
    void dateOrderIsLearnedFromTheFile();
    void readsContractCodes_data();
    void readsContractCodes();
    void zonesFromNames();
    void zoneClockAcrossDaylightSaving();
};

void PlatformValuesTest::readsDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("money");
    QTest::addColumn<QString>("expected");
    // Stored as int because DecimalMark has no registered meta-type. Each row starts from a fresh
    // FileConventions, so this is the mark that one value alone reveals.
    QTest::addColumn<int>("mark"); // what the value tells of the file's decimal mark
    QTest::newRow("plain price") << "16793.00" << false << "16793" << int(Mark::Point);
    // Nine decimals are accepted because only zeros follow the fourth place. Compare "1.08345" in
    // refusesDecimals_data, where a non-zero fifth decimal is refused.
    QTest::newRow("trailing zeros past the fourth decimal")
        << "18228.250000000" << false << "18228.25" << int(Mark::Point);
    QTest::newRow("four decimals") << "17730.0000" << false << "17730" << int(Mark::Point);
    // With no separator, the text says nothing about the file's mark, so decimalMark stays
    // Unknown.
    QTest::newRow("no decimals") << "5068" << false << "5068" << int(Mark::Unknown);
    QTest::newRow("leading point") << ".25" << false << "0.25" << int(Mark::Point);
    QTest::newRow("decimal comma") << "16793,25" << false << "16793.25" << int(Mark::Comma);
    QTest::newRow("grouping and point") << "16,793.50" << false << "16793.5" << int(Mark::Point);
    // In both grouping rows, the separator before the final two digits becomes the decimal mark
    // and the other becomes grouping. Because both kinds appear, neither mark is assumed.
    QTest::newRow("grouping and comma") << "16.793,50" << false << "16793.5" << int(Mark::Comma);
    // A blank or no-break-space grouping carries no mark of its own; only the comma before "50"
    // sets Comma.
    QTest::newRow("blank grouping") << "16 793,50" << false << "16793.5" << int(Mark::Comma);
    QTest::newRow("no-break grouping") << "16\u00a0793,50" << false << "16793.5" << int(Mark::Comma);
    QTest::newRow("padded") << "  5068.5 " << false << "5068.5" << int(Mark::Point);
    QTest::newRow("dollars") << "$2.29" << true << "2.29" << int(Mark::Point);
    QTest::newRow("zero dollars") << "$0.00" << true << "0" << int(Mark::Point);
    // For money, three ways of writing a negative are read: parentheses, a minus before the
    // currency sign, and a trailing minus. Combining two of them is refused, as "-(5.00)" shows
    // below.
    QTest::newRow("parenthesised loss") << "$(160.00)" << true << "-160" << int(Mark::Point);
    QTest::newRow("minus before the sign") << "-$20.00" << true << "-20" << int(Mark::Point);
    QTest::newRow("sign after") << "90.00 $" << true << "90" << int(Mark::Point);
    QTest::newRow("euro, decimal comma, minus") << "-90,50 \u20ac" << true << "-90.5" << int(Mark::Comma);
    QTest::newRow("currency code") << "USD 12.50" << true << "12.5" << int(Mark::Point);
    QTest::newRow("trailing minus") << "20.00-" << true << "-20" << int(Mark::Point);
}

void PlatformValuesTest::readsDecimals()
{
    QFETCH(QString, text);
    QFETCH(bool, money);
    QFETCH(QString, expected);
    QFETCH(int, mark);
    // A fresh FileConventions per row keeps a mark learned from one row from affecting the next.
    FileConventions conventions;
    ValueFault fault = ValueFault::None;
    const std::optional<Currency> value = readDecimal(utf8(text), conventions, money, fault);
    // On refusal, the fault number is printed so that a failing row shows why it failed.
    QVERIFY2(value.has_value(), qPrintable(QString::number(int(fault))));
    QCOMPARE(value->toString(), expected);
    QCOMPARE(int(conventions.decimalMark), mark);
    // None of these rows fits both marks, so the mark found must be known rather than assumed.
    QVERIFY(!conventions.decimalMarkAssumed);
}

void PlatformValuesTest::refusesDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("money");
    QTest::addColumn<ValueFault>("fault");
    QTest::newRow("fifth decimal") << "1.08345" << false << ValueFault::TooManyDecimals;
    // Seven decimals, with non-zero digits past the fourth place, is refused rather than rounded.
    QTest::newRow("yen tick") << "0.0067035" << false << ValueFault::TooManyDecimals;
    QTest::newRow("letters") << "12a" << false << ValueFault::NotANumber;
    // Currency signs are read only when the money flag is set; on a price they make the text not a
    // number.
    QTest::newRow("currency sign on a price") << "$12" << false << ValueFault::NotANumber;
    QTest::newRow("two negatives") << "-(5.00)" << true << ValueFault::NotANumber;
    // Grouping must come in threes, so a two-digit group makes the whole text NotANumber.
    QTest::newRow("groups of two") << "1,23,456.00" << false << ValueFault::NotANumber;
    QTest::newRow("two decimal points") << "1.234.5" << false << ValueFault::NotANumber;
    // Blank after trimming is reported as Empty, not as NotANumber.
    QTest::newRow("empty") << "  " << false << ValueFault::Empty;
    QTest::newRow("sign alone") << "$" << true << ValueFault::NotANumber;
}

void PlatformValuesTest::refusesDecimals()
{
    QFETCH(QString, text);
    QFETCH(bool, money);
    QFETCH(ValueFault, fault);
    FileConventions conventions;
    ValueFault found = ValueFault::None;
    // A refusal gives an empty optional and reports its reason through the out-parameter.
    QVERIFY(!readDecimal(utf8(text), conventions, money, found));
    QCOMPARE(found, fault);
}

void PlatformValuesTest::ambiguousDecimalMarkIsAssumedThenCorrected()
{
    // "1,250" is a thousand and more with a decimal point, and 1.25 with a comma.
    FileConventions conventions;
    ValueFault fault = ValueFault::None;
    // "1,250" fits either mark. The reader takes Point, reads 1250, and flags the choice as
    // assumed.
    QCOMPARE(readDecimal("1,250", conventions, false, fault)->toString(), QStringLiteral("1250"));
    QCOMPARE(conventions.decimalMark, Mark::Point);
    QVERIFY(conventions.decimalMarkAssumed);

    // A later value shows the file writes decimal commas: read again with that.
    try {
        // "3,15" cannot be a three-digit thousands group, so it disproves the assumption.
        // readDecimal then throws ConventionsChanged instead of returning, because values already
        // read under Point would be wrong.
        readDecimal("3,15", conventions, false, fault);
        QFAIL("an assumption proved wrong must restart the file");
    } catch (const ConventionsChanged& changed) {
        // The exception carries the corrected conventions, and reading restarts with them.
        conventions = changed.conventions;
    }
    QCOMPARE(conventions.decimalMark, Mark::Comma);
    // Read again under Comma, the same text is 1.25 instead of 1250.
    QCOMPARE(readDecimal("1,250", conventions, false, fault)->toString(), QStringLiteral("1.25"));

    // Once the file has shown its mark, a value with the other one is an error.
    QVERIFY(!readDecimal("1.5", conventions, false, fault));
    // Once the mark is known rather than assumed, the other mark is refused outright instead of
    // causing another restart.
    QCOMPARE(fault, ValueFault::MixedDecimalMarks);
}

void PlatformValuesTest::readsDateTimes_data()
{
    QTest::addColumn<QString>("text");
    // Only rows with Z or an offset expect a suffix; the others stay local wall times with no
    // offset.
    QTest::addColumn<QString>("expected"); // ISO, with the offset when the text states one
    QTest::newRow("US with AM/PM") << "1/17/2024 1:10:38 PM"
                                   << "2024-01-17T13:10:38";
    QTest::newRow("noon PM") << "1/17/2024 12:05:00 PM"
                             << "2024-01-17T12:05:00";
    QTest::newRow("midnight AM") << "1/17/2024 12:05:00 AM"
                                 << "2024-01-17T00:05:00";
    QTest::newRow("day above twelve, dashes") << "17-01-2024 00:27:56"
                                              << "2024-01-17T00:27:56";
    QTest::newRow("dotted") << "17.01.2024 13:10"
                            << "2024-01-17T13:10:00";
    QTest::newRow("ISO") << "2024-04-24 10:30:05"
                         << "2024-04-24T10:30:05";
    QTest::newRow("ISO with T and Z") << "2024-04-24T10:30:05.250Z"
                                      << "2024-04-24T10:30:05.250+00:00";
    QTest::newRow("offset") << "05/07/2024 13:33:37 +00:00"
                            << "2024-05-07T13:33:37+00:00";
    QTest::newRow("negative offset") << "05/07/2024 08:33:37 -05:00"
                                     << "2024-05-07T08:33:37-05:00";
    // A two-digit year 24 reads as 2024, and an unpadded hour 9 is accepted.
    QTest::newRow("two-digit year") << "4/23/24 9:05"
                                    << "2024-04-23T09:05:00";
    // A date with no time reads as midnight.
    QTest::newRow("date alone") << "2026-06-09"
                                << "2026-06-09T00:00:00";
}

void PlatformValuesTest::readsDateTimes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    FileConventions conventions;
    ValueFault fault = ValueFault::None;
    const std::optional<LocalDateTime> value = readDateTime(utf8(text), conventions, fault);
    QVERIFY2(value.has_value(), qPrintable(QString::number(int(fault))));
    const QTime time = QTime::fromMSecsSinceStartOfDay(value->msOfDay);
    // offsetSeconds is set only when the text states one, so building a local QDateTime otherwise
    // makes the comparison check both the time and whether an offset was found.
    const QDateTime when = value->offsetSeconds
                               ? QDateTime(value->date, time, QTimeZone(*value->offsetSeconds))
                               : QDateTime(value->date, time);
    // Milliseconds are printed only when the time has a fraction, so only the ".250Z" row expects
    // one.
    const Qt::DateFormat format = value->msOfDay % 1000 ? Qt::ISODateWithMs : Qt::ISODate;
    QCOMPARE(when.toString(format), expected);
}

void PlatformValuesTest::dateOrderIsLearnedFromTheFile()
{
    // 05/02/2024 reads month first until the file shows a day above twelve first.
    FileConventions conventions;
    ValueFault fault = ValueFault::None;
    // Neither 05 nor 02 exceeds twelve, so month first is assumed and flagged as assumed.
    QCOMPARE(readDateTime("05/02/2024 10:00", conventions, fault)->date, QDate(2024, 5, 2));
    QVERIFY(conventions.dateOrderAssumed);
    try {
        // 14 cannot be a month, which proves day first and invalidates the earlier read, so
        // ConventionsChanged is thrown.
        readDateTime("14/02/2024 10:00", conventions, fault);
        QFAIL("an assumption proved wrong must restart the file");
    } catch (const ConventionsChanged& changed) {
        conventions = changed.conventions;
    }
    QCOMPARE(conventions.dateOrder, Order::DayFirst);
    QCOMPARE(readDateTime("05/02/2024 10:00", conventions, fault)->date, QDate(2024, 2, 5));
    // With day first now known, a month of 14 is refused as MixedDateOrders instead of switching
    // order again.
    QVERIFY(!readDateTime("02/14/2024 10:00", conventions, fault));
    QCOMPARE(fault, ValueFault::MixedDateOrders);

    // A date that fits the order but not the calendar, such as 31 February, is NotADate.
    QVERIFY(!readDateTime("31/02/2024 10:00", conventions, fault));
    QCOMPARE(fault, ValueFault::NotADate);
    // An hour of 13 with PM is refused; only the refusal is checked, not its fault.
    QVERIFY(!readDateTime("1/17/2024 13:10:38 PM", conventions, fault));
}

void PlatformValuesTest::readsContractCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("tradeYear");
    QTest::addColumn<QString>("expected"); // "ROOT month/year", empty when refused
    // Expiries are accepted as "MM-YY", as a month name with a two-digit year (with or without a
    // blank), or as a futures month letter followed by year digits.
    QTest::newRow("month and year") << "NQ 03-24" << 2024 << "NQ 3/2024";
    QTest::newRow("month name") << "NQ JUN26" << 2026 << "NQ 6/2026";
    QTest::newRow("month name, blank") << "MNQ MAR 25" << 2025 << "MNQ 3/2025";
    // The futures month letters give M=6, Z=12, H=3 and U=9; a single year digit is placed using
    // the trade year.
    QTest::newRow("letter and digit") << "MNQM4" << 2024 << "MNQ 6/2024";
    QTest::newRow("letter, next year") << "MNQZ6" << 2026 << "MNQ 12/2026";
    // Digit 0 with trade year 2029 gives 2030, and digit 3 with 2024 gives 2023. In both rows the
    // year chosen lies within one year of the trade year, not in the trade year's decade.
    QTest::newRow("one digit rolls into the next decade") << "ESH0" << 2029 << "ES 3/2030";
    QTest::newRow("one digit a year back") << "ESZ3" << 2024 << "ES 12/2023";
    QTest::newRow("two-digit year") << "ESZ24" << 2024 << "ES 12/2024";
    // A dot suffix and a leading slash are dropped before the root and expiry are read.
    QTest::newRow("exchange suffix") << "ESU6.CME" << 2026 << "ES 9/2026";
    QTest::newRow("leading slash") << "/ESU6" << 2026 << "ES 9/2026";
    // A digit may start the root; only the trailing letter and digits are the expiry, so "6EM4" is
    // root 6E, June 2024.
    QTest::newRow("digit in the root") << "6EM4" << 2024 << "6E 6/2024";
    // Lower-case input comes back with an upper-case root.
    QTest::newRow("lower case") << "m2kz4" << 2024 << "M2K 12/2024";
    // Refused rows expect an empty string, because the comparison below formats nullopt as an
    // empty QString.
    QTest::newRow("no expiry") << "ES" << 2024 << "";
    QTest::newRow("not a month letter") << "ESA4" << 2024 << "";
    QTest::newRow("month thirteen") << "NQ 13-24" << 2024 << "";
    QTest::newRow("not a month name") << "NQ JNU26" << 2026 << "";
}

void PlatformValuesTest::readsContractCodes()
{
    QFETCH(QString, code);
    QFETCH(int, tradeYear);
    QFETCH(QString, expected);
    const std::optional<ContractCode> parsed = parseContractCode(code, tradeYear);
    QCOMPARE(parsed ? QStringLiteral("%1 %2/%3").arg(parsed->root).arg(parsed->month).arg(parsed->year)
                    : QString(),
             expected);
}

void PlatformValuesTest::zonesFromNames()
{
    // An abbreviation in parentheses in a column title maps to a region zone rather than a fixed
    // offset; a title without one gives no zone.
    QCOMPARE(zoneFromColumnName(u"Update Time (EDT)")->id(), QByteArray("America/New_York"));
    QCOMPARE(zoneFromColumnName(u"Update Time (CST)")->id(), QByteArray("America/Chicago"));
    QVERIFY(!zoneFromColumnName(u"Fill Time"));
    QCOMPARE(zoneFromText(QStringLiteral("Europe/Berlin"))->id(), QByteArray("Europe/Berlin"));
    // A fixed "UTC+02:00" gives an offset of 7200 seconds, at whatever moment it is asked.
    QCOMPARE(zoneFromText(QStringLiteral("UTC+02:00"))->offsetFromUtc(QDateTime::currentDateTimeUtc()), 7200);
    // An unknown zone name gives an empty result.
    QVERIFY(!zoneFromText(QStringLiteral("Mars/Olympus")));
}

void PlatformValuesTest::zoneClockAcrossDaylightSaving()
{
    // New York moves from UTC-5 to UTC-4 at 02:00 on 10 March 2024; the clock keeps
    // an offset per hour, so values on both sides of the change must come out right.
    ZoneClock clock(QTimeZone("America/New_York"));
    // Turns an ISO UTC text into milliseconds since the epoch, the unit toUtcMs returns.
    const auto utc = [](const char* iso) {
        return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
    };
    // 01:59:59 is the last second of standard time: adding 5 hours gives 06:59:59Z.
    QCOMPARE(clock.toUtcMs(QDate(2024, 3, 10), (1 * 3600 + 59 * 60 + 59) * 1000),
             utc("2024-03-10T06:59:59Z"));
    // 03:00 is the first daylight instant: adding 4 hours gives 07:00:00Z. That is one second
    // after the previous row, although the wall clock jumped an hour.
    QCOMPARE(clock.toUtcMs(QDate(2024, 3, 10), 3 * 3600 * 1000), utc("2024-03-10T07:00:00Z"));
    QCOMPARE(clock.toUtcMs(QDate(2024, 3, 10), 9 * 3600 * 1000), utc("2024-03-10T13:00:00Z"));
    // January is standard time, so 13:00 plus 5 hours gives 18:00Z.
    QCOMPARE(clock.toUtcMs(QDate(2024, 1, 17), 13 * 3600 * 1000), utc("2024-01-17T18:00:00Z"));

    const data::TradeDateTime before = clock.wallTime(utc("2024-03-10T06:59:59Z"));
    QCOMPARE(before.toText(), QStringLiteral("2024-03-10 01:59:59"));
    QCOMPARE(clock.wallTime(utc("2024-03-10T07:00:00Z")).toText(), QStringLiteral("2024-03-10 03:00:00"));
    // On 3 November the clock falls back. 05:30Z is 01:30 at UTC-4 and 06:30Z is 01:30 at UTC-5,
    // so two instants an hour apart give the same wall text.
    QCOMPARE(clock.wallTime(utc("2024-11-03T05:30:00Z")).toText(), QStringLiteral("2024-11-03 01:30:00"));
    QCOMPARE(clock.wallTime(utc("2024-11-03T06:30:00Z")).toText(), QStringLiteral("2024-11-03 01:30:00"));
}

QTEST_GUILESS_MAIN(PlatformValuesTest)
#include "PlatformValuesTest.moc"
