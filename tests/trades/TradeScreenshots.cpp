// Pictures of the trade window over the delivered sample journal: browsing, editing a
// new trade, and the trade finder's results. Usage: trade-screenshots <folder>.

#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "support/ScriptedPrompter.h"
#include "trades/DeliveredDatabase.h"
#include "trades/ui/TradeFrm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace olv;

namespace {

void shoot(QWidget& owner, const QString& file)
{
    // Lets pending layout and paint events run so the grab shows the finished window.
    QCoreApplication::processEvents();
    owner.grab().save(file);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // The database and settings live in a throwaway folder that is removed at the end of main, so
    // every run starts from the delivered sample data.
    QTemporaryDir dir;
    const data::AppPaths paths = data::AppPaths::forDatabase(dir.filePath(QStringLiteral("olvestra.db")));
    data::AppSettings settings(paths.settings);
    // The list as wide as a trader would drag it to read every column.
    settings.writeInt(QStringLiteral("SETTINGS"), QStringLiteral("TRADELISTWIDTH"), 430);
    trades::createDeliveredDatabase(paths.database, settings.databasePassword(), false);
    data::TdmMain dm(settings, paths.database);
    dm.OpenDatabase();
    dm.SetWorkArea(olv::data::WorkArea::Practice);
    test::ScriptedPrompter prompter;

    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Olvestra"));
    owner.resize(1180, 720);
    auto* window = new trades::TfrmTrade(&owner, dm, prompter);
    // The client panel is moved into the fixed-size owner so each grab captures it at 1180 by 720.
    window->pnlClient()->setParent(&owner);
    window->pnlClient()->setGeometry(0, 0, 1180, 720);
    owner.show();
    window->SelectIndex(3);
    shoot(owner, out + QStringLiteral("/trade-browse.png"));

    window->lpsBtnNewClick();
    window->edtCapital->setText(QStringLiteral("25000"));
    // The capital is set both in the edit box and in the dataset field so the screen and the
    // record agree.
    window->cdsTrades.FieldByName(QStringLiteral("capital")).SetText(QStringLiteral("25000"));
    window->cdsTrades.FieldByName(QStringLiteral("entry_price")).SetText(QStringLiteral("1000.25"));
    window->cdsTrades.FieldByName(QStringLiteral("exit_price")).SetText(QStringLiteral("1002.75"));
    window->cdsTrades.FieldByName(QStringLiteral("comment"))
        .SetText(QStringLiteral("Breakout above the morning high."));
    shoot(owner, out + QStringLiteral("/trade-edit.png"));
    // Cancelling discards the unsaved new trade before the window is destroyed.
    window->lpsBtnCancelClick();
    delete window;

    data::TradeFinderCriteria criteria;
    criteria.position = data::positionSell;
    dm.FinderCriteria = criteria;
    // The trade query is refreshed with sell-only criteria before the second window is built on
    // it, with true as its extra argument.
    dm.RefreshTradeQuery();
    auto* results = new trades::TfrmTrade(&owner, dm, prompter, true);
    results->pnlClient()->setParent(&owner);
    results->pnlClient()->setGeometry(0, 0, 1180, 720);
    results->pnlClient()->show();
    shoot(owner, out + QStringLiteral("/trade-results.png"));
    delete results;
    return 0;
}
