/*
 * Checks the trade arithmetic and field rules against one worked example, a long trade of 2.5
 * points on 2 contracts. CalcTrade fills a TradeFigures from TradeInputs and a recalc flag, and it
 * clears the flag once costs are computed. A caller that wants fresh commission and slippage must
 * set the flag to true again. The last tests cover the validation messages and the month/year
 * text.
 */
#include "trades/TradeRules.h"

#include "common/Errors.h"

#include <QTest>

using namespace olv::trades;
using olv::Currency;

namespace {

Currency money(const char* text)
{
    // Currency::parse yields an optional, and it is dereferenced directly because every literal
    // passed here is a plain number.
    return *Currency::parse(text);
}

// The worked example: 2 contracts, $50 a point, 0.25 points slippage, $3500 margin,
// $4.50 round turn, capital 20000.
TradeInputs example()
{
    // Fields in declaration order: contracts, entry, exit, capital, isShort, symbol spec (point
    // value, slippage points, margin per contract) and commission per contract.
    return {2,
            money("1000.25"),
            money("1002.75"),
            money("20000"),
            false,
            SymbolSpec{money("50"), money("0.25"), money("3500")},
            money("4.50")};
}

std::optional<Currency> opt(const char* text)
{
    // Wraps the amount in an optional so it compares directly with the optional figure fields.
    return money(text);
}

} // namespace

class TradeRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void computesTheWorkedExample();
    void leavesFiguresEmptyWithoutTheirInputs();
    void keepsATypedCommissionUntilCostsAreRecomputed();
    void appliesTheFieldRules();
    void buildsTheMonthYearColumn_data();
    void buildsTheMonthYearColumn();
};

void TradeRulesTest::computesTheWorkedExample()
{
    TradeFigures figures;
    bool recalc = true;
    CalcTrade(example(), figures, recalc);
    // 2 contracts x $4.50 gives 9, and 2 x $3500 gives 7000; the expected 50 is twice 2 x $50 x
    // 0.25.
    QCOMPARE(figures.commision, opt("9"));
    QCOMPARE(figures.slippage, opt("50"));
    QCOMPARE(figures.margin, opt("7000"));
    // Profit is 2 x $50 x (1002.75 - 1000.25) = 250, less the 9 commission and not the slippage,
    // so 241, which is 1.205% of 20000.
    QCOMPARE(figures.profit, opt("241"));
    QCOMPARE(figures.percent_capital, std::optional<double>(1.205));
    QVERIFY(!recalc);

    TradeInputs sell = example();
    sell.isShort = true;
    recalc = true;
    CalcTrade(sell, figures, recalc);
    // Short: 2 x 50 x -2.5 - 9 gives -259.
    QCOMPARE(figures.profit, opt("-259"));
    QCOMPARE(figures.percent_capital, std::optional<double>(-1.295));

    // Exit below entry on a short trade is a gain.
    sell.exit = money("999.25");
    // recalc was not reset, so the commission of 9 carries over: 2 x 50 x 1 - 9 gives 91.
    CalcTrade(sell, figures, recalc);
    QCOMPARE(figures.profit, opt("91"));
}

void TradeRulesTest::leavesFiguresEmptyWithoutTheirInputs()
{
    // One figures object is reused, so each empty result also shows that stale values from earlier
    // calls are cleared.
    TradeFigures figures;
    bool recalc = true;

    TradeInputs noContracts = example();
    noContracts.contracts = 0;
    CalcTrade(noContracts, figures, recalc);
    QCOMPARE(figures, TradeFigures{});
    QVERIFY(recalc); // nothing was computed, so costs are still due

    TradeInputs noSymbol = example();
    noSymbol.symbol.reset();
    CalcTrade(noSymbol, figures, recalc);
    QCOMPARE(figures, TradeFigures{});

    TradeInputs noEntry = example();
    noEntry.entry = Currency();
    CalcTrade(noEntry, figures, recalc);
    // Costs need only contracts and symbol, so they survive a missing entry price while profit
    // does not.
    QCOMPARE(figures.commision, opt("9"));
    QCOMPARE(figures.margin, opt("7000"));
    QVERIFY(!figures.profit && !figures.percent_capital);

    TradeInputs noCapital = example();
    noCapital.capital = Currency();
    recalc = true;
    CalcTrade(noCapital, figures, recalc);
    QCOMPARE(figures.profit, opt("241"));
    QVERIFY(!figures.percent_capital);
}

void TradeRulesTest::keepsATypedCommissionUntilCostsAreRecomputed()
{
    TradeFigures figures;
    bool recalc = true;
    TradeInputs in = example();
    CalcTrade(in, figures, recalc);
    // Overwriting the figure directly mimics a value the trader typed, and recalc is false after
    // the first call.
    figures.commision = money("20"); // typed by the trader
    in.entry = money("1001.25");     // a price change keeps it
    CalcTrade(in, figures, recalc);
    QCOMPARE(figures.commision, opt("20"));
    QCOMPARE(figures.profit, opt("130")); // 2 x 50 x 1.5 - 20

    in.contracts = 3; // a change of contracts recomputes the costs
    recalc = true;
    CalcTrade(in, figures, recalc);
    // 3 x 4.50 gives 13.5, and the slippage is twice 3 x 50 x 0.25, so 75.
    QCOMPARE(figures.commision, opt("13.5"));
    QCOMPARE(figures.slippage, opt("75"));
}

void TradeRulesTest::appliesTheFieldRules()
{
    // Runs a check and returns the ValidationError text, or an empty string when nothing was
    // thrown.
    const auto message = [](auto&& check) {
        try {
            check();
        } catch (const olv::ValidationError& error) {
            return error.message();
        }
        return QString();
    };
    QCOMPARE(message([] { ValidateCapital(Currency()); }),
             QStringLiteral("Capital must be greater than zero!"));
    // An absent capital passes, and only a present zero amount is rejected.
    QCOMPARE(message([] { ValidateCapital(std::nullopt); }), QString());
    QCOMPARE(message([] { ValidateSlippage(money("-1"), true); }),
             QStringLiteral("Slippage must be greater than or equal to zero!"));
    QCOMPARE(message([] { ValidateSlippage(money("-1"), false); }), QString());
    QCOMPARE(message([] { ValidateCommisionBeforePost(Currency(), true, false); }),
             QStringLiteral("Commission must be greater than zero!"));
    QCOMPARE(message([] { ValidateCommisionBeforePost(Currency(), true, true); }), QString());
    QCOMPARE(message([] { ValidateCommisionBeforePost(std::nullopt, false, false); }), QString());
}

void TradeRulesTest::buildsTheMonthYearColumn_data()
{
    // In this table a zero stands for an absent value and becomes nullopt in the test body.
    QTest::addColumn<int>("month"); // 0: none
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("text");
    QTest::newRow("single-digit month") << 3 << 2005 << "03/05";
    QTest::newRow("two-digit month") << 12 << 1999 << "12/99";
    // An absent part prints as a bare 0, while a present month is zero-padded to two digits and a
    // year keeps its last two.
    QTest::newRow("no month") << 0 << 2005 << "0/05";
    QTest::newRow("no year") << 7 << 0 << "07/0";
}

void TradeRulesTest::buildsTheMonthYearColumn()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, text);
    QCOMPARE(
        MonthYearText(month ? std::optional(month) : std::nullopt, year ? std::optional(year) : std::nullopt),
        text);
}

QTEST_APPLESS_MAIN(TradeRulesTest)
#include "TradeRulesTest.moc"
