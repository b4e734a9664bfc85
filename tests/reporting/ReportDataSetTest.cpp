// The columnar result: text columns that start out sharing one text must keep every
// row's own text once the texts begin to differ, and NULL must be per row and field.

#include "reporting/ReportDataSet.h"

#include <QTest>

using namespace olv::reporting;

class ReportDataSetTest : public QObject
{
    Q_OBJECT

private slots:
    void textsStayPerRowWhenTheyStartToDiffer();
    void nullIsPerRowAndWrongTypesAreRefused();
};

void ReportDataSetTest::textsStayPerRowWhenTheyStartToDiffer()
{
    ReportDataSet data(QStringLiteral("cdsTest"));
    ReportColumn& text = data.addColumn(QStringLiteral("symbol"), FieldType::String);
    for (int i = 0; i < 70; ++i) { // past one 64-row word of null bits
        text.setText(data.appendRow(), QStringLiteral("ALL"));
    }
    text.setText(data.appendRow(), QStringLiteral("ES"));
    text.setText(data.appendRow(), QStringLiteral("ALL"));
    text.setText(3, QStringLiteral("NQ"));
    data.appendRow(); // never set: NULL, read as empty

    QCOMPARE(data.rowCount(), std::size_t(73));
    QCOMPARE(text.text(0), QStringLiteral("ALL"));
    QCOMPARE(text.text(3), QStringLiteral("NQ"));
    QCOMPARE(text.text(69), QStringLiteral("ALL"));
    QCOMPARE(text.text(70), QStringLiteral("ES"));
    QCOMPARE(text.text(71), QStringLiteral("ALL"));
    QVERIFY(text.isNull(72));
    QCOMPARE(text.text(72), QString());
    QCOMPARE(text.distinctTexts().size(), std::size_t(3));

    // A constant text holds for rows before and after it was set, until a row differs.
    ReportColumn& title = data.addColumn(QStringLiteral("title"), FieldType::String);
    title.setConstantText(QStringLiteral("Income Statement"));
    data.appendRow();
    QVERIFY(!title.isNull(0));
    QCOMPARE(title.text(73), QStringLiteral("Income Statement"));
    title.setNull(2);
    title.setText(5, QStringLiteral("Other"));
    QCOMPARE(title.text(1), QStringLiteral("Income Statement"));
    QVERIFY(title.isNull(2));
    QCOMPARE(title.text(5), QStringLiteral("Other"));
    QCOMPARE(title.text(73), QStringLiteral("Income Statement"));
    data.appendRow();
    QVERIFY(title.isNull(74));
}

void ReportDataSetTest::nullIsPerRowAndWrongTypesAreRefused()
{
    ReportDataSet data(QStringLiteral("cdsTest"));
    ReportColumn& number = data.addColumn(QStringLiteral("dol_PL"), FieldType::Integer);
    ReportColumn& ratio = data.addColumn(QStringLiteral("profit_factor"), FieldType::Double);
    const std::size_t first = data.appendRow();
    const std::size_t second = data.appendRow();
    number.setInteger(first, -5'000'000'000LL); // beyond 32 bits: a sum over many trades
    ratio.setReal(second, 2.5);
    QVERIFY(!number.isNull(first));
    QVERIFY(number.isNull(second));
    QVERIFY(ratio.isNull(first));
    QCOMPARE(number.integer(first), -5'000'000'000LL);
    QCOMPARE(ratio.real(second), 2.5);
    ratio.setNull(second);
    QVERIFY(ratio.isNull(second));

    QVERIFY_THROWS_EXCEPTION(ReportDataError, number.setReal(first, 1.0));
    QVERIFY_THROWS_EXCEPTION(ReportDataError, data.at(u"no_such_field"));
    QVERIFY_THROWS_EXCEPTION(ReportDataError, data.addColumn(QStringLiteral("dol_PL"), FieldType::Integer));
}

QTEST_GUILESS_MAIN(ReportDataSetTest)
#include "ReportDataSetTest.moc"
