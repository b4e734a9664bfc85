// Saves a picture of each reference window, hosted at the main window's panel size,
// into the folder named by the first argument (scripts/screenshot runs it under a
// virtual display). A small journal with a few rows of each list is made for it.

#include "ReferenceFixture.h"
#include "data/ReferenceTables.h"
#include "reference/ui/PreferenceFrm.h"
#include "reference/ui/ProfitCenterFrm.h"
#include "reference/ui/StatsLocatorFrm.h"
#include "reference/ui/SymbolFrm.h"
#include "reference/ui/TradeTypeFrm.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QVBoxLayout>

using namespace olv;
using namespace olv::data;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // An empty theme name or the bare hicolor theme may lack the icons the windows ask for, so
    // Adwaita is requested. A theme already chosen by the desktop is kept.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    // Without an argument the pictures go to a screenshots folder under the working directory.
    // mkpath makes any missing parents and succeeds when the folder already exists.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(folder);

    // Every row is added through the journal before f.open() below, so the data module finds them
    // all when it loads.
    test::ReferenceFixture f;
    WorkAreaFlags most = WorkAreaFlags::all();
    const RowId index = f.journal.tradeType(QStringLiteral("Stock Index"));
    const RowId energy = f.journal.tradeType(QStringLiteral("Energy"));
    // Currencies is given every work area explicitly through most; the other types take the
    // journal helper's default flags.
    f.journal.tradeType(QStringLiteral("Currencies"), most);
    const RowId es = f.journal.symbol(QStringLiteral("ES"), index);
    f.journal.symbol(QStringLiteral("NQ"), index);
    f.journal.symbol(QStringLiteral("YM"), index);
    f.journal.symbol(QStringLiteral("CL"), energy);
    f.journal.symbol(QStringLiteral("NG"), energy);
    f.journal.profitCenter(QStringLiteral("Opening range"));
    f.journal.profitCenter(QStringLiteral("Trend days"));
    f.journal.profitCenter(QStringLiteral("Scalps"));
    // Fills the descriptive columns the windows display, and locks YM and Energy so a locked row
    // appears in the pictures. The numbers are stored exactly as written.
    f.run(
        "UPDATE symbol SET symbol = 'E-mini S&P 500', quoted_in = 'Index points' WHERE symbol_code = 'ES';"
        "UPDATE symbol SET symbol = 'E-mini Nasdaq-100', valuation = 200000, initial_margin = 175000000, "
        "quoted_in = 'Index points' WHERE symbol_code = 'NQ';"
        "UPDATE symbol SET symbol = 'E-mini Dow', valuation = 50000, locked = 1, quoted_in = 'Index points' "
        "WHERE symbol_code = 'YM';"
        "UPDATE symbol SET symbol = 'Crude Oil', valuation = 10000000, slippage = 100, quoted_in = '$ per "
        "barrel' "
        "WHERE symbol_code = 'CL';"
        "UPDATE symbol SET symbol = 'Natural Gas', valuation = 100000000, slippage = 10, quoted_in = '$ per "
        "MMBtu' "
        "WHERE symbol_code = 'NG';"
        "UPDATE trade_type SET description = 'Equity index futures' WHERE type_code = 'Stock Index';"
        "UPDATE trade_type SET description = 'Crude oil, heating oil and natural gas', locked = 1 "
        "WHERE type_code = 'Energy';"
        "UPDATE profit_center SET description = 'Breakouts of the first 30 minutes' WHERE name = 'Opening "
        "range';");
    // Each array holds one slot per work area. All four are set alike here, so the preference
    // window shows the same defaults in any area.
    PreferenceRow preference;
    // parse returns an optional-like value that is dereferenced at once, so this literal has to
    // parse.
    preference.rt_commision = *Currency::parse("4.5");
    preference.neg_stat_color = QStringLiteral("clRed");
    preference.type_id = {index, index, index, index};
    preference.symbol_id = {es, es, es, es};
    preference.symbol_mo = {3, 3, 3, 3};
    preference.symbol_yr = {2026, 2026, 2026, 2026};
    insertPreference(f.journal.db(), preference);
    const char* stats[][2] = {{"Average trade", "Income Statement"},
                              {"Largest losing trade", "Best and Worst Trades"},
                              {"Longest losing streak", "Consecutive Trades Analysis"},
                              {"Maximum drawdown", "Drawdown Analysis"},
                              {"Profit factor", "Profit Factor Analysis"},
                              {"Return on margin", "Return on Investment"},
                              {"Standard deviation of profit", "Standard Deviation Analysis"}};
    for (const auto& row : stats) {
        insertStatsLocator(f.journal.db(), QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
    }
    // Opens in the default Practice work area, so each list pictured is the one offered in
    // Practice.
    f.open();

    // Moves the form's client panel into a 920 by 600 host with no margins and saves the host's
    // image under the given file name. The panel is then returned to the form before the form is
    // deleted. Without that, the stack-allocated host would also destroy the panel when the lambda
    // returns. prepare runs after show so it works on widgets already on screen.
    auto shoot = [&](ui::ChildForm* form, const char* file, const std::function<void()>& prepare = {}) {
        QWidget host;
        host.resize(920, 600);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(form->pnlClient());
        form->pnlClient()->show();
        host.show();
        if (prepare) {
            prepare();
        }
        // Runs the pending layout and paint events, because main never enters app.exec().
        QCoreApplication::processEvents();
        host.grab().save(QDir(folder).filePath(QString::fromLatin1(file)));
        form->pnlClient()->setParent(form);
        delete form;
    };
    // Built apart from the call so the prepare lambda can capture it and fill the test
    // calculator's entry and close prices before the picture is taken.
    auto* symbols = new reference::ui::TfrmSymbol(f.owner.get(), *f.dm, f.prompter);
    shoot(symbols, "symbols.png", [symbols] {
        test::child<QLineEdit>(symbols->pnlClient(), "medtEntry")->setText(QStringLiteral("5012.25"));
        test::child<QLineEdit>(symbols->pnlClient(), "medtClose")->setText(QStringLiteral("5016.75"));
    });
    shoot(new reference::ui::TfrmTradeType(f.owner.get(), *f.dm, f.prompter), "trade-types.png");
    shoot(new reference::ui::TfrmProfitCenter(f.owner.get(), *f.dm, f.prompter), "profit-centers.png");
    shoot(new reference::ui::TfrmPreference(f.owner.get(), *f.dm, f.prompter), "preferences.png");
    shoot(new reference::ui::TfrmStatsLocator(f.owner.get(), *f.dm, f.prompter), "statistics-locator.png");
    return 0;
}
