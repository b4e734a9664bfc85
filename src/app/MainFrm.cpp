/*
 * Implements the main window: a top bar naming the current work area, a side bar of buttons, and a
 * home panel summing up the current work area's trades. A sliding panel hosts one child window's
 * client panel at a time. The constructor builds images, then actions, then the menu, which finds
 * actions by object name, then the layout, which places the buttons made with the actions, so that
 * order must stay. Windows, modal dialogs and reports come from factories and runners set from
 * outside, and an action with none says the feature is not available. Once attached, the data
 * module's work-area event drives the caption, checked action and overview.
 */
#include "MainFrm.h"

#include "AboutFrm.h"
#include "DisclaimerFrm.h"
#include "common/Prompter.h"
#include "common/ui/ChildForm.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"
#include "data/global.h"
#include "reports/ReportCatalog.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStackedLayout>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace olv::app {

using data::AppCaption;
using data::AppTitle;
using ui::ChildForm;
using ui::ImageList;
using ui::TLbSpeedButton;

namespace {

// Indexes into ImageList2 (side bar, menus and the command buttons of hosted windows).
enum Image
{
    // The order must match the entries of buildImages. imgActual to imgPriorTrades must also
    // follow the numeric values of the work areas, since buildActions and buildLayout add the area
    // index to imgActual.
    imgTrade,
    imgFinder,
    imgTradeType,
    imgSymbol,
    imgProfitCenter,
    imgStatsLocator,
    imgPreferences,
    imgActual,
    imgPractice,
    imgHypothetical,
    imgPriorTrades,
    imgReport,
    imgBackup,
    imgRestore,
    imgCalculator,
    imgWorksheet,
    imgHelp,
    imgWeb,
    imgAbout,
    imgExit,
    imgNew,
    imgSave,
    imgCancel,
    imgDelete,
    imgClose
};

// Section and key under which closeEvent stores the current work area's name.
const QString settingsSection = QStringLiteral("SETTINGS");
const QString workAreaKey = QStringLiteral("WORKAREA");

// Drawn pictures for desktops whose icon theme lacks a name; simple line drawings in
// the pen colour the image list sets.
void drawSheet(QPainter& p, int s)
{
    // Every coordinate is a fraction of the size s, so one drawing serves any icon size. At s = 22
    // the sheet is 13.2 px wide and starts 4.4 px from the left.
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8), s * 0.06, s * 0.06);
    for (double y : {0.35, 0.5, 0.65}) {
        p.drawLine(QPointF(s * 0.32, s * y), QPointF(s * 0.68, s * y));
    }
}
void drawLens(QPainter& p, int s)
{
    p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.45, s * 0.45));
    p.drawLine(QPointF(s * 0.55, s * 0.55), QPointF(s * 0.85, s * 0.85));
}
void drawTags(QPainter& p, int s)
{
    for (double y : {0.2, 0.45, 0.7}) {
        p.drawEllipse(QPointF(s * 0.2, s * (y + 0.05)), s * 0.04, s * 0.04);
        p.drawLine(QPointF(s * 0.35, s * (y + 0.05)), QPointF(s * 0.85, s * (y + 0.05)));
    }
}
void drawChart(QPainter& p, int s)
{
    p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.85, s * 0.85));
    p.drawPolyline(QPolygonF({QPointF(s * 0.15, s * 0.7), QPointF(s * 0.4, s * 0.45),
                              QPointF(s * 0.6, s * 0.6), QPointF(s * 0.85, s * 0.2)}));
}
void drawTarget(QPainter& p, int s)
{
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.35, s * 0.35);
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.15, s * 0.15);
}
void drawGear(QPainter& p, int s)
{
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.22, s * 0.22);
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(s * 0.5, s * 0.5);
        // Eight 45-degree turns cover the full circle. Each tooth runs from 0.24s to 0.38s, just
        // outside the 0.22s ring.
        p.rotate(45.0 * i);
        p.drawLine(QPointF(0, s * 0.24), QPointF(0, s * 0.38));
        p.restore();
    }
}
void drawBook(QPainter& p, int s)
{
    p.drawRect(QRectF(s * 0.2, s * 0.15, s * 0.6, s * 0.7));
    p.drawLine(QPointF(s * 0.32, s * 0.15), QPointF(s * 0.32, s * 0.85));
}
void drawArrowDown(QPainter& p, int s)
{
    p.drawLine(QPointF(s * 0.5, s * 0.15), QPointF(s * 0.5, s * 0.65));
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.3, s * 0.45), QPointF(s * 0.5, s * 0.65), QPointF(s * 0.7, s * 0.45)}));
    p.drawLine(QPointF(s * 0.2, s * 0.85), QPointF(s * 0.8, s * 0.85));
}
void drawArrowUp(QPainter& p, int s)
{
    p.drawLine(QPointF(s * 0.5, s * 0.65), QPointF(s * 0.5, s * 0.15));
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.3, s * 0.35), QPointF(s * 0.5, s * 0.15), QPointF(s * 0.7, s * 0.35)}));
    p.drawLine(QPointF(s * 0.2, s * 0.85), QPointF(s * 0.8, s * 0.85));
}
void drawKeypad(QPainter& p, int s)
{
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8), s * 0.06, s * 0.06);
    p.drawRect(QRectF(s * 0.3, s * 0.2, s * 0.4, s * 0.15));
    for (double y : {0.5, 0.7}) {
        for (double x : {0.35, 0.5, 0.65}) {
            p.drawPoint(QPointF(s * x, s * y));
        }
    }
}
void drawQuestion(QPainter& p, int s)
{
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.38, s * 0.38);
    QFont font = p.font();
    // The font is never below 8 px. At s = 16 it is 8 px; at s = 22 it is 11 px.
    font.setPixelSize(qMax(8, s / 2));
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
}
void drawGlobe(QPainter& p, int s)
{
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.38, s * 0.38);
    // An ellipse of full height but narrower width draws the meridian inside the outer circle.
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.16, s * 0.38);
    p.drawLine(QPointF(s * 0.12, s * 0.5), QPointF(s * 0.88, s * 0.5));
}
void drawCross(QPainter& p, int s)
{
    p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
    p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
}
void drawPlus(QPainter& p, int s)
{
    p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
    p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
}
void drawDisk(QPainter& p, int s)
{
    p.drawRoundedRect(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64), s * 0.05, s * 0.05);
    p.drawRect(QRectF(s * 0.32, s * 0.18, s * 0.36, s * 0.2));
}
void drawDoor(QPainter& p, int s)
{
    p.drawRect(QRectF(s * 0.2, s * 0.12, s * 0.4, s * 0.76));
    p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.88, s * 0.5));
    p.drawPolyline(
        QPolygonF({QPointF(s * 0.75, s * 0.38), QPointF(s * 0.88, s * 0.5), QPointF(s * 0.75, s * 0.62)}));
}

// A work area's badge: a filled rounded square in its colour with its initial.
ImageList::Drawer badge(QColor fill, QChar letter)
{
    // Colour and letter are captured by value, so the drawer stays valid after badge returns and
    // can be called at any size later.
    return [fill, letter](QPainter& p, int s) {
        QPainterPath path;
        path.addRoundedRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8), s * 0.18, s * 0.18);
        p.fillPath(path, fill);
        QFont font = p.font();
        // At s = 22 the letter is int(12.1) = 12 px; small sizes are held at 8 px.
        font.setPixelSize(qMax(8, int(s * 0.55)));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QString(letter));
    };
}

QLabel* sectionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text.toUpper(), parent);
    // The dynamic property is what the style sheet's QLabel[sideBarSection="true"] selector
    // matches.
    label->setProperty("sideBarSection", true);
    return label;
}

} // namespace

TfrmMain::TfrmMain(Prompter& prompter, QWidget* parent, const reports::ReportCatalog& reportCatalog)
    : QMainWindow(parent), m_prompter(prompter), m_reports(reportCatalog)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppCaption);
    buildImages();
    buildActions();
    buildMenu();
    buildLayout();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick every 15 ms, each moving the panel by SlideStep pixels. An 876 px panel at 48 px
    // per tick needs 19 ticks, about 0.29 s.
    Timer1->setInterval(15);
    connect(Timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    // The About and disclaimer windows are ours; tests may put other runners in place.
    m_modal[QStringLiteral("ActionHelpAbout")] = [this](QWidget* owner) {
        TfrmAbout about(m_prompter, m_helpBase, owner);
        about.exec();
    };
    m_modal[QStringLiteral("ActionDisclaimer")] = [](QWidget* owner) {
        TfrmDisclaimer disclaimer(owner);
        disclaimer.exec();
    };
    // The application-wide filter sees key presses for every widget, which eventFilter needs for
    // Enter. The destructor removes it.
    qApp->installEventFilter(this);
    resize(1100, 720);
}

TfrmMain::~TfrmMain()
{
    // Unsubscribing first keeps the data module from calling WorkAreaChanged on a destroyed
    // window.
    if (m_dm) {
        m_dm->OnWorkAreaChange.Remove<&TfrmMain::WorkAreaChanged>(this);
    }
    qApp->removeEventFilter(this);
    // Hosted panels live in pnlSlide; their forms delete them, so the forms go first.
    for (ChildSlot& slot : m_children) {
        // Deleting a null pointer does nothing, so slots without an open form are passed over.
        delete slot.form.data();
    }
}

void TfrmMain::AttachDataModule(data::TdmMain* dm)
{
    // Re-attaching drops the old subscription first, so the window never follows two modules or
    // follows one twice.
    if (m_dm) {
        m_dm->OnWorkAreaChange.Remove<&TfrmMain::WorkAreaChanged>(this);
    }
    m_dm = dm;
    // Whoever makes a work area current (an action here, a window going back to the
    // work area of its unsaved edit), the caption, actions and side bar follow it.
    if (m_dm) {
        m_dm->OnWorkAreaChange.Add<&TfrmMain::WorkAreaChanged>(this);
    }
    // The overview is rebuilt at once for the new module. With null it shows the no-area text.
    refreshOverview();
}

void TfrmMain::SetChildFactory(ChildKind kind, ChildFactory factory)
{
    // Replaces any factory set earlier for the same kind. A form already open keeps running.
    m_children[static_cast<int>(kind)].factory = std::move(factory);
}

void TfrmMain::SetModalRunner(const QString& actionName, ModalRunner runner)
{
    // A runner replaces any earlier one under the same name, including the About and Disclaimer
    // runners set in the constructor.
    m_modal[actionName] = std::move(runner);
}

ChildForm* TfrmMain::Child(ChildKind kind) const
{
    // Null while no form of that kind is open.
    return m_children[static_cast<int>(kind)].form.data();
}

// ---------------------------------------------------------------------------
// Construction

void TfrmMain::buildImages()
{
    struct Entry
    {
        const char* theme;
        ImageList::Drawer draw;
    };
    const QColor ink(0x2f, 0x4b, 0x6e);
    // Entry n becomes image n, so the list must follow the Image enum exactly. Some pictures are
    // used twice, such as the chart and the cross.
    const std::vector<Entry> entries = {
        {"x-office-spreadsheet", drawSheet},
        {"edit-find", drawLens},
        {"", drawTags},
        {"", drawChart},
        {"", drawTarget},
        {"", drawBook},
        {"preferences-system", drawGear},
        {"", badge(QColor(0x2e, 0x7d, 0x32), QLatin1Char('A'))},
        {"", badge(QColor(0x15, 0x65, 0xc0), QLatin1Char('P'))},
        {"", badge(QColor(0x6a, 0x1b, 0x9a), QLatin1Char('H'))},
        {"", badge(QColor(0xb2, 0x6a, 0x00), QLatin1Char('T'))},
        {"x-office-document", drawChart},
        {"document-save-as", drawArrowDown},
        {"document-revert", drawArrowUp},
        {"accessories-calculator", drawKeypad},
        {"", drawSheet},
        {"help-contents", drawQuestion},
        {"applications-internet", drawGlobe},
        {"help-about", drawQuestion},
        {"application-exit", drawDoor},
        {"document-new", drawPlus},
        {"document-save", drawDisk},
        {"edit-undo", drawCross},
        {"edit-delete", drawCross},
        {"window-close", drawCross},
    };
    for (const Entry& entry : entries) {
        ImageList2.add(QString::fromLatin1(entry.theme), entry.draw, ink);
    }
    for (int i = 0; i < ImageList2.count(); ++i) {
        // The greyed copy gets the same index as its source. The side-bar buttons are given both
        // lists with one index.
        m_disabledImages.add(ImageList::greyed(ImageList2.icon(i)));
    }
    // The capital lookup button of the trade window.
    ImageList1.add(QStringLiteral("edit-find"), drawLens, ink);
}

QAction* TfrmMain::makeAction(const char* name, const QString& caption, int image,
                              const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // A negative image, as for Print Setup, leaves the action without an icon.
    if (image >= 0) {
        action->setIcon(ImageList2.icon(image));
    }
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
    }
    return action;
}

void TfrmMain::buildActions()
{
    // Every handler runs guarded: an error ends the operation, is shown, and leaves the
    // window running, as the event loop must not see an exception.
    auto on = [this](QAction* action, auto handler) {
        // The handler is copied into the slot. Using this as the context ends the connection when
        // the window is destroyed.
        connect(action, &QAction::triggered, this, [this, handler] {
            try {
                handler();
            } catch (const std::exception& error) {
                m_prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok,
                                   AppTitle);
            }
        });
        return action;
    };

    m_workAreaGroup = new QActionGroup(this);
    m_workAreaGroup->setExclusive(true);
    for (const data::WorkAreaNames& names : data::workAreaTable) {
        const auto i = static_cast<std::size_t>(names.area);
        const QString caption = QString::fromLatin1(names.text);
        // The badge image is chosen by the area's numeric value, not by its place in the table.
        QAction* action = makeAction(names.action, caption, imgActual + static_cast<int>(i));
        action->setCheckable(true);
        action->setStatusTip(QStringLiteral("Make %1 the current Business Organization").arg(caption));
        m_workAreaGroup->addAction(action);
        // The button has no parent yet. addButton in buildLayout puts it in the side bar.
        m_workAreaButtons[i] = new TLbSpeedButton(QString::fromLatin1(names.button), caption);
        const data::WorkArea area = names.area;
        // The area is copied per iteration, so each action's handler keeps its own area.
        on(action, [this, area] { workAreaAction(area); });
    }

    struct ChildEntry
    {
        ChildKind kind;
        const char* action;
        const char* button;
        QString caption;
        int image;
        QKeySequence shortcut;
    };
    // Results has no side-bar button. While it is shown, the trade finder's button is held down by
    // ActionResultsExecute.
    const std::vector<ChildEntry> children = {
        {ChildKind::Trade, "ActionTrade", "lbsBtnTrade", QStringLiteral("Trades"), imgTrade,
         QKeySequence(Qt::CTRL | Qt::Key_T)},
        {ChildKind::Results, "ActionResults", nullptr, QStringLiteral("Trade Finder Results"), imgTrade, {}},
        {ChildKind::TradeType,
         "ActionTradeType",
         "lbsbtnTradeType",
         QStringLiteral("Trade Types"),
         imgTradeType,
         {}},
        {ChildKind::ProfitCenter,
         "ActionBusinessOrganization",
         "lbsbtnProfitCenter",
         QStringLiteral("Profit Centers"),
         imgProfitCenter,
         {}},
        {ChildKind::Symbol, "ActionSymbol", "lbsbtnSymbol", QStringLiteral("Symbols"), imgSymbol, {}},
        {ChildKind::TradeFinder, "ActionTradeFinder", "LbsbtnTradeFinder", QStringLiteral("Trade Finder"),
         imgFinder, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {ChildKind::Preferences,
         "ActionPreferences",
         "lbsBtnPreferences",
         QStringLiteral("Preferences"),
         imgPreferences,
         {}},
        {ChildKind::StatsLocator,
         "ActionStatsLoc",
         "lbsBtnStatsLocator",
         QStringLiteral("Statistics Locator"),
         imgStatsLocator,
         {}},
    };
    for (const ChildEntry& entry : children) {
        ChildSlot& slot = m_children[static_cast<int>(entry.kind)];
        slot.action = makeAction(entry.action, entry.caption, entry.image, entry.shortcut);
        // Entries without a button name leave slot.button null. showChild and SyncButtons check
        // for that.
        if (entry.button) {
            slot.button = new TLbSpeedButton(QString::fromLatin1(entry.button), entry.caption);
        }
        const ChildKind kind = entry.kind;
        if (kind == ChildKind::Results) {
            on(slot.action, [this] { ActionResultsExecute(); });
        } else {
            on(slot.action, [this, kind] { showChild(kind); });
        }
    }
    on(makeAction("ActionAddType", QStringLiteral("New Trade Type"), imgNew),
       [this] { ActionAddTypeExecute(); });

    // One action per report of the catalog; a report not built yet is listed but off.
    for (const reporting::ReportDefinition& report : m_reports.reports()) {
        // The object name comes from the report's action string, and buildMenu later finds the
        // action by that same string.
        QAction* action = makeAction(report.action.toLatin1().constData(), report.menuText(), imgReport);
        action->setEnabled(report.available());
        if (!report.available()) {
            action->setToolTip(QStringLiteral("%1 is not available yet").arg(report.title));
            action->setStatusTip(action->toolTip());
        }
        // The handler keeps a reference to the definition, which must stay alive and in place as
        // long as the action.
        on(action, [this, &report] { runReport(report); });
    }
    QAction* hiVol =
        makeAction("ActionToolHiVolWorkSheet", QStringLiteral("High-Volatility Worksheet"), imgWorksheet);
    // runModal finds the runner by this action's object name, which RegisterChildWindows sets
    // under the same name.
    on(hiVol, [this, hiVol] { runModal(hiVol); });
    on(makeAction("ActionToolCalc", QStringLiteral("Calculator"), imgCalculator),
       [this] { ActionToolCalcExecute(); });
    on(makeAction("ActionDMBackup", QStringLiteral("Backup Database..."), imgBackup),
       [this] { ActionDMBackupExecute(); });
    on(makeAction("ActionDMResoter", QStringLiteral("Restore Database..."), imgRestore),
       [this] { ActionDMResoterExecute(); });
    QAction* about = makeAction("ActionHelpAbout", QStringLiteral("About Olvestra\u2122"), imgAbout);
    on(about, [this, about] { runModal(about); });
    QAction* disclaimer = makeAction("ActionDisclaimer", QStringLiteral("Disclaimer"), imgHelp);
    on(disclaimer, [this, disclaimer] { runModal(disclaimer); });

    // Paths are resolved against m_helpBase in openHelpPage. The home-page entry has no path and
    // opens the base itself.
    const std::vector<std::tuple<const char*, QString, QString>> pages = {
        {"ActionHelpSupport", QStringLiteral("Customer Service"), QStringLiteral("support.asp")},
        {"ActionHelpWebSite", QStringLiteral("Olvestra Home Page"), QString()},
        {"ActionHelpManuals", QStringLiteral("Online Manuals"), QStringLiteral("Downloads.asp#Manuals")},
        {"ActionHelpTutorials", QStringLiteral("Online Tutorials"), QStringLiteral("Tutorials.asp")},
        {"ActionHelpFAQs", QStringLiteral("FAQ (Frequently Asked Questions)"), QStringLiteral("FAQs.asp")},
        {"ActionHelpForums", QStringLiteral("Online Forums"), QStringLiteral("phpBB2/index.php")},
        {"ActionHelpProdInfo", QStringLiteral("Product Information"), QStringLiteral("products.asp")},
    };
    for (const auto& [name, caption, page] : pages) {
        // Structured bindings cannot be captured by a lambda before C++20, so the path is copied
        // into a named variable.
        const QString path = page;
        on(makeAction(name, caption, imgWeb), [this, path] { openHelpPage(path); });
    }

    on(makeAction("FilePrintSetup1", QStringLiteral("Print Setup..."), -1),
       [this] { notAvailable(QStringLiteral("Print Setup")); });
    on(makeAction("FileExit1", QStringLiteral("Exit"), imgExit, QKeySequence(Qt::ALT | Qt::Key_F4)),
       [this] { close(); });
    // Our side bar and menu are fixed; the action exists for the menu's sake but offers nothing.
    makeAction("CustomizeActionBars1", QStringLiteral("Customize..."))->setEnabled(false);

    // Actions that only carry a submenu, and the list actions that open the same
    // windows as the Edit menu.
    makeAction("ActionWorkArea", QStringLiteral("Business Organization"));
    makeAction("ActionDataMaintenance", QStringLiteral("Data Maintenance"));
    makeAction("ActionDeleteLists", QStringLiteral("Lists"));
    const std::vector<std::tuple<const char*, QString, ChildKind>> lists = {
        {"ActionProfitCentersList", QStringLiteral("Profit Centers"), ChildKind::ProfitCenter},
        {"ActionTradesList", QStringLiteral("Trades"), ChildKind::Trade},
        {"ActionTradeTypeList", QStringLiteral("Trade Type Codes"), ChildKind::TradeType},
        {"ActionSymbolList", QStringLiteral("Symbols"), ChildKind::Symbol},
    };
    for (const auto& [name, caption, kind] : lists) {
        // The Edit actions were made earlier in this method, so target exists. Triggering it gives
        // the list item the same handler and the same not-available message.
        QAction* target = m_children[static_cast<int>(kind)].action;
        on(makeAction(name, caption), [target] { target->trigger(); });
    }
}

void TfrmMain::addItem(QMenu* menu, const char* itemName, QAction* target)
{
    // A menu item is an action of its own that mirrors the action it is bound to, so the
    // item and the action keep their own names and the side bar shares the action.
    auto* item = new QAction(menu);
    item->setObjectName(QString::fromLatin1(itemName));
    auto sync = [item, target] {
        item->setText(target->text());
        item->setIcon(target->icon());
        item->setShortcut(target->shortcut());
        item->setStatusTip(target->statusTip());
        item->setEnabled(target->isEnabled());
        item->setCheckable(target->isCheckable());
        item->setChecked(target->isChecked());
    };
    sync();
    // Any change to the target's text, icon, enabled or checked state is copied to the item. The
    // item is the context, so the connection ends with it.
    connect(target, &QAction::changed, item, sync);
    connect(item, &QAction::triggered, target, [item, target] {
        target->trigger();
        // Qt toggles a checkable item when it is triggered, but the target in an exclusive group
        // stays checked. Clicking the already checked Actual item would untick only the item, and
        // this line ticks it again.
        item->setChecked(target->isChecked());
    });
    menu->addAction(item);
}

void TfrmMain::addSeparator(QMenu* menu, const char* name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

QMenu* TfrmMain::addSubMenu(QMenu* parent, const char* name, const QString& caption, QAction* boundAction)
{
    // With no parent menu the submenu goes on the menu bar.
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    if (boundAction) {
        // The bound action gives only its icon to the submenu's title; any menu it carried is
        // dropped.
        boundAction->setMenu(nullptr);
        menu->menuAction()->setIcon(boundAction->icon());
    }
    return menu;
}

void TfrmMain::buildMenu()
{
    // Every name passed here must belong to an action made in buildActions, since addItem reads
    // the action at once.
    auto action = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = addSubMenu(nullptr, "File1", QStringLiteral("&File"));
    addItem(file, "PrintSetup1", action("FilePrintSetup1"));
    addSeparator(file, "N1");
    addItem(file, "Exit1", action("FileExit1"));

    QMenu* edit = addSubMenu(nullptr, "Edit1", QStringLiteral("&Edit"));
    addItem(edit, "rade1", action("ActionTrade"));
    addItem(edit, "radeType1", action("ActionTradeType"));
    addItem(edit, "Symbol1", action("ActionSymbol"));
    addItem(edit, "BusinessOrganization1", action("ActionBusinessOrganization"));
    addSeparator(edit, "N2");
    addItem(edit, "Preferences1", action("ActionPreferences"));

    QMenu* area =
        addSubMenu(nullptr, "WorkArea1", QStringLiteral("&Business Organization"), action("ActionWorkArea"));
    for (const data::WorkAreaNames& names : data::workAreaTable) {
        addItem(area, names.menuItem, action(names.action));
    }

    // The reports: those of no group first, then the groups in their order, each
    // holding its reports in catalog order.
    QMenu* reports = addSubMenu(nullptr, "AnalysisReports1", QStringLiteral("&Reports"));
    const std::vector<std::pair<const char*, QString>> groups = {
        {"Profitablity1", QStringLiteral("Profitability")},
        {"EquityFluctuation1", QStringLiteral("Equity Fluctuation")},
        {"radingPerformance1", QStringLiteral("Trading Performance")},
        {"radingEfficiency1", QStringLiteral("Trading Efficiency")},
        {"Volitility1", QStringLiteral("Volatility")},
        {"Operations1", QStringLiteral("Operations")},
        {"radeManagmenet1", QStringLiteral("Trade Management")},
        {"RiskAnalysis1", QStringLiteral("Risk Analysis")},
    };
    // A report whose group is not one of these names, including no group at all, is placed
    // directly in the Reports menu, ahead of the submenus.
    const auto known = [&groups](const QString& group) {
        return std::any_of(groups.begin(), groups.end(),
                           [&group](const auto& g) { return group == QLatin1String(g.first); });
    };
    for (const reporting::ReportDefinition& report : m_reports.reports()) {
        if (!known(report.menuGroup)) {
            addItem(reports, report.menuItem.toLatin1().constData(),
                    action(report.action.toLatin1().constData()));
        }
    }
    for (const auto& [name, caption] : groups) {
        // Each group gets its submenu even when no report names it.
        QMenu* group = addSubMenu(reports, name, caption);
        for (const reporting::ReportDefinition& report : m_reports.reports()) {
            if (report.menuGroup == QLatin1String(name)) {
                addItem(group, report.menuItem.toLatin1().constData(),
                        action(report.action.toLatin1().constData()));
            }
        }
    }

    QMenu* tools = addSubMenu(nullptr, "Tools1", QStringLiteral("&Tools"));
    addItem(tools, "radeFinder1", action("ActionTradeFinder"));
    addItem(tools, "StatisticsLocator1", action("ActionStatsLoc"));
    addSeparator(tools, "N3");
    addItem(tools, "ActionToolHiVolWorkSheet1", action("ActionToolHiVolWorkSheet"));
    addItem(tools, "Calculator1", action("ActionToolCalc"));
    addSeparator(tools, "N4");
    QMenu* maintenance = addSubMenu(tools, "DataMaintenance1", QStringLiteral("Data Maintenance"),
                                    action("ActionDataMaintenance"));
    addItem(maintenance, "BackupDatabase1", action("ActionDMBackup"));
    addItem(maintenance, "RestoreDatabase1", action("ActionDMResoter"));
    addSeparator(maintenance, "N5");
    QMenu* lists =
        addSubMenu(maintenance, "DeleteLists1", QStringLiteral("Lists"), action("ActionDeleteLists"));
    addItem(lists, "radeTypeCodes1", action("ActionTradeTypeList"));
    addItem(lists, "ProfitCenters1", action("ActionProfitCentersList"));
    addItem(lists, "Symbols1", action("ActionSymbolList"));
    addItem(lists, "rades1", action("ActionTradesList"));

    QMenu* help = addSubMenu(nullptr, "Help1", QStringLiteral("&Help"));
    addItem(help, "CustomerService1", action("ActionHelpSupport"));
    addItem(help, "OlvestraHomePage1", action("ActionHelpWebSite"));
    addSeparator(help, "N6");
    addItem(help, "OnlineManuals1", action("ActionHelpManuals"));
    addItem(help, "OnlineTutorials1", action("ActionHelpTutorials"));
    addItem(help, "FAQFrequentlyAskedQuestions1", action("ActionHelpFAQs"));
    addItem(help, "OnlineForums1", action("ActionHelpForums"));
    addSeparator(help, "N7");
    addItem(help, "ProductInformation1", action("ActionHelpProdInfo"));
    addSeparator(help, "N8");
    addItem(help, "Disclaimer1", action("ActionDisclaimer"));
    addSeparator(help, "N9");
    addItem(help, "About1", action("ActionHelpAbout"));
}

void TfrmMain::buildLayout()
{
    PanelClient = new QWidget(this);
    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    setCentralWidget(PanelClient);

    pnlTop = new QWidget(PanelClient);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    // Without this attribute a plain QWidget would not paint the style sheet's background.
    pnlTop->setAttribute(Qt::WA_StyledBackground);
    pnlTop->setFixedHeight(56);
    auto* top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(18, 0, 18, 0);
    auto* title = new QLabel(QStringLiteral("Olvestra\u2122"), pnlTop);
    title->setObjectName(QStringLiteral("lblTitle"));
    auto* subtitle = new QLabel(QStringLiteral("Futures trade journal"), pnlTop);
    subtitle->setObjectName(QStringLiteral("lblSubtitle"));
    lblWorkArea = new QLabel(pnlTop);
    lblWorkArea->setObjectName(QStringLiteral("lblWorkArea"));
    top->addWidget(title);
    top->addSpacing(12);
    top->addWidget(subtitle);
    top->addStretch();
    top->addWidget(lblWorkArea, 0, Qt::AlignVCenter);

    pnlSideBar = new QWidget(PanelClient);
    pnlSideBar->setObjectName(QStringLiteral("pnlSideBar"));
    pnlSideBar->setAttribute(Qt::WA_StyledBackground);
    pnlSideBar->setFixedWidth(224);
    auto* side = new QVBoxLayout(pnlSideBar);
    side->setContentsMargins(10, 12, 10, 12);
    side->setSpacing(2);
    // Clicking a side-bar button triggers the same action as its menu item, so both go through one
    // guarded handler.
    auto addButton = [this, side](TLbSpeedButton* button, QAction* action, int image) {
        button->setParent(pnlSideBar);
        button->setImages(&ImageList2, &m_disabledImages, image);
        button->setIconSize(QSize(22, 22));
        button->setToolTip(action->text());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(32);
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        side->addWidget(button);
    };
    auto slot = [this](ChildKind kind) -> ChildSlot& { return m_children[static_cast<int>(kind)]; };
    side->addWidget(sectionLabel(QStringLiteral("Journal"), pnlSideBar));
    // Every kind placed here has a button name in the children table, so slot.button is not null.
    addButton(slot(ChildKind::Trade).button, slot(ChildKind::Trade).action, imgTrade);
    addButton(slot(ChildKind::TradeFinder).button, slot(ChildKind::TradeFinder).action, imgFinder);
    side->addSpacing(10);
    side->addWidget(sectionLabel(QStringLiteral("Lists"), pnlSideBar));
    addButton(slot(ChildKind::TradeType).button, slot(ChildKind::TradeType).action, imgTradeType);
    addButton(slot(ChildKind::Symbol).button, slot(ChildKind::Symbol).action, imgSymbol);
    addButton(slot(ChildKind::ProfitCenter).button, slot(ChildKind::ProfitCenter).action, imgProfitCenter);
    side->addSpacing(10);
    side->addWidget(sectionLabel(QStringLiteral("Tools"), pnlSideBar));
    addButton(slot(ChildKind::StatsLocator).button, slot(ChildKind::StatsLocator).action, imgStatsLocator);
    addButton(slot(ChildKind::Preferences).button, slot(ChildKind::Preferences).action, imgPreferences);
    side->addSpacing(10);
    side->addWidget(sectionLabel(QStringLiteral("Business Organization"), pnlSideBar));
    // Only one work-area button can be down at a time.
    auto* areaGroup = new QButtonGroup(pnlSideBar);
    areaGroup->setExclusive(true);
    const QList<QAction*> areaActions = m_workAreaGroup->actions();
    for (int i = 0; i < static_cast<int>(m_workAreaButtons.size()); ++i) {
        // Actions are taken in table order, but buttons and badges are indexed by area value. They
        // pair up only while the table lists the areas in value order.
        addButton(m_workAreaButtons[static_cast<std::size_t>(i)], areaActions[i], imgActual + i);
        areaGroup->addButton(m_workAreaButtons[static_cast<std::size_t>(i)]);
    }
    side->addStretch();

    // What the client area shows while no window is hosted.
    pnlHome = new QWidget(PanelClient);
    pnlHome->setObjectName(QStringLiteral("pnlHome"));
    pnlHome->setAttribute(Qt::WA_StyledBackground);
    auto* home = new QVBoxLayout(pnlHome);
    home->setContentsMargins(40, 36, 40, 36);
    auto* card = new QWidget(pnlHome);
    card->setObjectName(QStringLiteral("pnlOverview"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(600);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(28, 24, 28, 24);
    cardLayout->setSpacing(10);
    m_overviewTitle = new QLabel(card);
    m_overviewTitle->setObjectName(QStringLiteral("lblOverviewTitle"));
    m_overviewText = new QLabel(card);
    m_overviewText->setObjectName(QStringLiteral("lblOverview"));
    m_overviewText->setWordWrap(true);
    m_overviewText->setTextFormat(Qt::RichText);
    cardLayout->addWidget(m_overviewTitle);
    cardLayout->addWidget(m_overviewText);
    home->addWidget(card, 0, Qt::AlignLeft);
    home->addStretch();

    auto* grid = new QGridLayout(PanelClient);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(pnlTop, 0, 0, 1, 2);
    grid->addWidget(pnlSideBar, 1, 0);
    // The home panel fills the client cell. The slide panel is kept out of the layout so it can be
    // moved freely.
    grid->addWidget(pnlHome, 1, 1);

    // The sliding panel is placed by hand: it moves in from behind the side bar.
    pnlSlide = new QWidget(PanelClient);
    pnlSlide->setObjectName(QStringLiteral("pnlSlide"));
    pnlSlide->setAttribute(Qt::WA_StyledBackground);
    m_slideStack = new QStackedLayout(pnlSlide);
    m_slideStack->setContentsMargins(0, 0, 0, 0);
    pnlSlide->move(0, pnlSlide->y());
    pnlSlide->hide();
    // The side and top bars are raised so they paint over the slide panel as it moves in from
    // behind them.
    pnlSideBar->raise();
    pnlTop->raise();
    // Lets eventFilter catch resizes of the client area.
    PanelClient->installEventFilter(this);

    // The selectors match the object names and the sideBarSection property set above.
    setStyleSheet(QStringLiteral(
        "#pnlTop { background: #1f3550; }"
        "#lblTitle { color: white; font-size: 20px; font-weight: 600; }"
        "#lblSubtitle { color: #b8c7d9; font-size: 13px; }"
        "#lblWorkArea { color: white; font-size: 13px; font-weight: 600; padding: 4px 12px;"
        "  border: 1px solid #5d7a9c; border-radius: 11px; }"
        "#pnlSideBar { background: #eef2f6; border-right: 1px solid #d3dbe4; }"
        "#pnlSideBar QLabel[sideBarSection=\"true\"] { color: #5f6f82; font-size: 10px; font-weight: 700;"
        "  letter-spacing: 1px; padding: 6px 6px 2px 6px; }"
        "#pnlSideBar QToolButton { text-align: left; padding: 4px 8px; border-radius: 5px; color: #1f2d3d;"
        "  font-size: 13px; border: 1px solid transparent; }"
        "#pnlSideBar QToolButton:hover { background: #dde6f0; }"
        "#pnlSideBar QToolButton:checked { background: #cfe0f5; border: 1px solid #9dbbe0; font-weight: 600; "
        "}"
        "#pnlHome, #pnlSlide { background: #f8fafc; }"
        "#pnlOverview { background: white; border: 1px solid #dbe2ea; border-radius: 8px; }"
        "#lblOverviewTitle { font-size: 18px; font-weight: 600; color: #1f3550; }"
        "#lblOverview { font-size: 13px; color: #334155; }"));
}

// ---------------------------------------------------------------------------
// Work areas

void TfrmMain::workAreaAction(data::WorkArea area)
{
    if (m_dm) {
        m_dm->SetWorkArea(area); // the window follows through WorkAreaChanged
    } else {
        // Without a data module there is no event to follow, so the area is shown directly.
        showWorkArea(area);
    }
}

void TfrmMain::WorkAreaChanged(QObject*)
{
    // Nothing changes when the module reports no current area.
    if (const std::optional<data::WorkArea> area = m_dm->currentWorkArea()) {
        showWorkArea(*area);
    }
}

void TfrmMain::showWorkArea(data::WorkArea area)
{
    const data::WorkAreaNames& names = data::workAreaNames(area);
    // The action is indexed by area value, which again assumes the table lists areas in value
    // order.
    QAction* action = m_workAreaGroup->actions().at(static_cast<int>(area));
    setWindowTitle(AppCaption + QStringLiteral(" - ") + action->text());
    action->setChecked(true);
    m_workAreaButtons[static_cast<std::size_t>(area)]->SetDown(true);
    lblWorkArea->setText(QString::fromLatin1(names.text));
    refreshOverview();
}

void TfrmMain::refreshOverview()
{
    // Returns early until buildLayout has made the overview labels.
    if (!m_overviewTitle) {
        return;
    }
    // An empty name, including the no-module case, shows the prompt to choose a work area.
    const QString area = m_dm ? m_dm->WorkArea() : QString();
    if (area.isEmpty()) {
        m_overviewTitle->setText(QStringLiteral("No Business Organization chosen"));
        m_overviewText->setText(QStringLiteral("Choose <b>Actual</b>, <b>Practice</b>, <b>Hypothetical</b> "
                                               "or <b>Prior Trades</b> on the left to "
                                               "work with its trades and reports."));
        return;
    }
    m_overviewTitle->setText(QStringLiteral("%1 Business Organization").arg(area));
    int count = 0;
    Currency net;
    QString last;
    // Counts only rows of an active trade query; otherwise the count stays 0.
    if (m_dm->qryTrade.active) {
        const auto& rows = m_dm->qryTrade.rows;
        count = static_cast<int>(rows.size());
        for (const auto& row : rows) {
            // Rows without a profit are counted but add nothing to the net.
            if (row.profit) {
                net += *row.profit;
            }
        }
        if (!rows.empty()) {
            // The first row's date is shown as the last trade, which holds for a list sorted
            // newest first.
            last = QLocale().toString(rows.front().trade_dt.date, QLocale::LongFormat);
        }
    }
    QString text = QStringLiteral("<p><b>%1</b> closed trade%2 in this Business Organization.</p>")
                       .arg(count)
                       .arg(count == 1 ? QString() : QStringLiteral("s"));
    if (count > 0) {
        // Only a net below zero is shown in red; zero counts as green.
        const bool loss = net < Currency();
        text += QStringLiteral("<p>Net profit: <b style=\"color:%1\">%2</b><br>Last trade: %3</p>")
                    .arg(loss ? QStringLiteral("#b42318") : QStringLiteral("#1b7a3a"),
                         QLocale().toCurrencyString(net.toDouble()), last);
    }
    text += QStringLiteral(
        "<p style=\"color:#64748b\">Open <b>Trades</b> to record a trade, or pick a report from the "
        "<b>Reports</b> menu. Switch between Business Organizations on the left; each keeps its "
        "trades apart.</p>");
    m_overviewText->setText(text);
}

// ---------------------------------------------------------------------------
// Hosted windows

void TfrmMain::notAvailable(const QString& what)
{
    m_prompter.message(QStringLiteral("%1 is not available yet.").arg(what), PromptIcon::Information,
                       PromptButtons::Ok, AppTitle);
}

void TfrmMain::showChild(ChildKind kind)
{
    ChildSlot& slot = m_children[static_cast<int>(kind)];
    // With neither an open form nor a factory the window cannot be shown. SyncButtons undoes the
    // button press the click made.
    if (!slot.form && !slot.factory) {
        notAvailable(slot.action->text());
        SyncButtons();
        return;
    }
    // If another window refuses to close, for example over an unsaved edit, it stays and this one
    // is not opened.
    if (!CloseOtherChild(slot.form)) {
        SyncButtons();
        return;
    }
    if (slot.button) {
        slot.button->SetDown(true);
    }
    if (kind == ChildKind::Trade && m_dm) {
        // The trade list is re-read each time the trade window is shown, before a new window is
        // built, so the window starts from current rows.
        m_dm->RefreshTradeQuery();
    }
    if (!slot.form) {
        ChildForm* form = slot.factory(this);
        if (!form) {
            SyncButtons();
            return;
        }
        slot.form = form;
        // childClosed clears this slot when the form closes, so the next showChild builds a new
        // one.
        connect(form, &ChildForm::formClosed, this, &TfrmMain::childClosed);
    } else if (kind == ChildKind::TradeFinder) {
        // An open trade finder reloads its lists, since another window may have changed them.
        slot.form->ReloadLists();
    }
    hostPanel(slot.form);
    SlideIn();
    if (kind == ChildKind::Preferences) {
        SyncButtons();
    }
}

void TfrmMain::ActionResultsExecute()
{
    ChildSlot& slot = m_children[static_cast<int>(ChildKind::Results)];
    if (!slot.form && !slot.factory) {
        notAvailable(slot.action->text());
        return;
    }
    // The trade finder's button is pressed, as the results belong to it.
    m_children[static_cast<int>(ChildKind::TradeFinder)].button->SetDown(true);
    // The normal trade window is spared; an open results window or another window is
    // asked to close, and the results are shown either way.
    CloseOtherChild(Child(ChildKind::Trade));
    if (m_dm) {
        m_dm->RefreshTradeQuery();
    }
    if (!slot.form) {
        ChildForm* form = slot.factory(this);
        if (!form) {
            return;
        }
        slot.form = form;
        connect(form, &ChildForm::formClosed, this, &TfrmMain::childClosed);
    }
    hostPanel(slot.form);
    SlideIn();
}

void TfrmMain::ActionAddTypeExecute()
{
    // If the trade type window could not be shown, Child returns null and no new row is started.
    m_children[static_cast<int>(ChildKind::TradeType)].action->trigger();
    if (ChildForm* form = Child(ChildKind::TradeType)) {
        form->StartNew();
    }
}

void TfrmMain::hostPanel(ChildForm* form)
{
    QWidget* panel = form->pnlClient();
    // A panel is added to the stack only once; later calls just bring it to the front.
    if (m_slideStack->indexOf(panel) < 0) {
        m_slideStack->addWidget(panel);
    }
    m_slideStack->setCurrentWidget(panel);
    panel->show();
    // CloseOtherChild uses ActivePanel to tell whether the trade finder is the window in front.
    ActivePanel = panel;
}

void TfrmMain::childClosed(ChildForm* form)
{
    // Every slot holding the closed form is cleared before the panel slides out.
    for (ChildSlot& slot : m_children) {
        if (slot.form == form) {
            slot.form = nullptr;
        }
    }
    SlideOut();
    SyncButtons();
    refreshOverview();
}

bool TfrmMain::CloseOtherChild(ChildForm* keep)
{
    // At most one form is asked. The first open form other than keep and not already closing
    // decides the result, so with two such forms open only the first is closed.
    for (int i = 0; i < childKindCount; ++i) {
        ChildForm* form = m_children[i].form.data();
        if (!form || form == keep || form->closing()) {
            continue;
        }
        // The trade finder stays open behind the results it produced.
        if (static_cast<ChildKind>(i) == ChildKind::TradeFinder && ActivePanel != form->pnlClient()) {
            continue;
        }
        ActivePanel = form->pnlClient();
        if (!form->CloseQuery()) {
            return false;
        }
        form->Release();
        return true;
    }
    return true;
}

void TfrmMain::SyncButtons()
{
    for (ChildSlot& slot : m_children) {
        if (slot.button) {
            // A button stays down only while its form is open and not closing.
            slot.button->SetDown(slot.form && !slot.form->closing());
        }
    }
}

// ---------------------------------------------------------------------------
// Sliding panel

QRect TfrmMain::clientRect() const
{
    // The area right of the side bar and below the top bar. A 1100×690 PanelClient gives x 224, y
    // 56, width 876 and height 634.
    return QRect(pnlSideBar->width(), pnlTop->height(), PanelClient->width() - pnlSideBar->width(),
                 PanelClient->height() - pnlTop->height());
}

void TfrmMain::placeSlidePanel()
{
    // Snapping happens only after a slide in has finished. During a slide, or while the panel is
    // out, a resize leaves it where it is.
    if (m_slideAligned) {
        pnlSlide->setGeometry(clientRect());
    }
}

void TfrmMain::SlideIn()
{
    // Pending events are handled first, so the widths read below reflect any layout still queued.
    QCoreApplication::processEvents();
    const int side = pnlSideBar->width();
    // A panel already in place is not slid again; hostPanel has already switched its contents.
    if (pnlSlide->isVisible() && pnlSlide->x() >= side) {
        return;
    }
    m_slideAligned = false;
    const QRect client = clientRect();
    // The panel starts with its right edge at the side bar's right edge. With side 224 and width
    // 876 it starts at x = -652.
    pnlSlide->setGeometry(side - client.width(), client.top(), client.width(), client.height());
    pnlSlide->show();
    pnlSideBar->raise();
    pnlTop->raise();
    // Without a data module the speed is 48 px per tick.
    SlideStep = m_dm ? m_dm->SliderSpeed : 48;
    runSlide();
}

void TfrmMain::SlideOut()
{
    if (!pnlSlide->isVisible()) {
        return;
    }
    m_slideAligned = false;
    SlideStep = -(m_dm ? m_dm->SliderSpeed : 48);
    // A speed of zero would never move the panel away, and a negative one would move it
    // in: such a panel is hidden at once instead.
    if (SlideStep >= 0) {
        pnlSlide->hide();
        return;
    }
    runSlide();
}

void TfrmMain::runSlide()
{
    // When animated, the timer drives the steps and a nested loop waits for the last one.
    // Otherwise the steps run back to back.
    if (m_animate) {
        Timer1->start();
        // The window stays live while the panel moves; the loop ends with the last tick.
        while (Timer1->isActive()) {
            // WaitForMoreEvents sleeps until the next tick or other event instead of spinning.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return;
    }
    // Every slide ends: each step moves the panel by a non-zero amount towards an edge
    // (SlideIn with a speed of zero hides the panel at the first step).
    m_sliding = true;
    while (m_sliding) {
        Timer1Timer();
    }
}

void TfrmMain::Timer1Timer()
{
    const int side = pnlSideBar->width();
    pnlSlide->move(pnlSlide->x() + SlideStep, pnlSlide->y());
    if (SlideStep <= 0) {
        // Sliding out ends when the panel is fully behind the side bar, at x ≤ side - width. With
        // side 224 and width 876 that is x ≤ -652.
        if (side - pnlSlide->width() >= pnlSlide->x()) {
            Timer1->stop();
            m_sliding = false;
            pnlSlide->hide();
        }
    } else if (pnlSlide->x() >= side) {
        Timer1->stop();
        m_sliding = false;
        m_slideAligned = true;
        placeSlidePanel();
    }
}

// ---------------------------------------------------------------------------
// Modal windows, data maintenance, help

void TfrmMain::runReport(const reporting::ReportDefinition& report)
{
    // Unavailable reports are disabled actions, so this check mainly covers a missing report
    // runner.
    if (!m_reportRunner || !report.available()) {
        notAvailable(report.title);
        return;
    }
    m_reportRunner(report);
}

void TfrmMain::runModal(QAction* action)
{
    const auto found = m_modal.find(action->objectName());
    // A name with no runner and a name with an empty runner are both treated as not available.
    if (found == m_modal.end() || !found->second) {
        notAvailable(action->text());
        return;
    }
    // The runner gets the main window as the parent of its dialog.
    found->second(this);
}

void TfrmMain::ActionDMBackupExecute()
{
    if (!m_dm) {
        return;
    }
    const int result = m_dm->BackupDatabase();
    // Only saved and failed results show a message; any other result shows nothing.
    if (result == data::TdmMain::BackupSaved) {
        m_prompter.inform(QStringLiteral("Database backup successful!\n\nDatabase backup at: ") +
                          QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    } else if (result == data::TdmMain::BackupFailed) {
        m_prompter.warn(QStringLiteral(
            "Unable to backup database!\n\nCheck access rights or contact your system administrator."));
    }
    refreshOverview();
}

void TfrmMain::ActionDMResoterExecute()
{
    if (m_dm) {
        m_dm->RestoreDatabase();
    }
    // The overview is rebuilt whether or not a module is attached, since a restore may have
    // changed the trades.
    refreshOverview();
}

void TfrmMain::ActionToolCalcExecute()
{
    // The calculators of the common Linux desktops, most likely first; the first one
    // that starts is used.
    static const QStringList calculators = {
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),     QStringLiteral("galculator"),
        QStringLiteral("qalculate-gtk"),    QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
    for (const QString& program : calculators) {
        // The first program that starts ends the search. The warning shows only when none starts.
        if (m_prompter.startProgram(program)) {
            return;
        }
    }
    m_prompter.warn(QStringLiteral("Unable to launch calculator!\n\nCan not find Windows calculator."));
}

void TfrmMain::openHelpPage(const QString& page)
{
    // Pages are fixed paths below the configured site; nothing typed by the user is
    // added to the address.
    const QUrl base(m_helpBase);
    // Standard URL resolution applies. A base ending in "/help/" with page "FAQs.asp" gives the
    // base followed by "FAQs.asp", while a base without the final slash has its last path segment
    // replaced.
    m_prompter.openUrl(page.isEmpty() ? base.toString() : base.resolved(QUrl(page)).toString());
}

// ---------------------------------------------------------------------------
// Closing and keys

bool TfrmMain::FormCloseQuery()
{
    // Any answer other than No lets closing go on.
    return m_prompter.message(QStringLiteral("Exit Olvestra\u2122?"), PromptIcon::Confirmation,
                              PromptButtons::YesNo, AppTitle) != PromptAnswer::No;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Open windows are asked before the work area is saved. The area is saved even when a window
    // refuses and the main window stays open.
    const bool closed = CloseOtherChild(nullptr);
    // Only a work area the user had current is saved: a start-up that found none in
    // the settings leaves the file as it was, so the next start says so again.
    if (m_dm && m_dm->currentWorkArea()) {
        // The area is stored as its name under the SETTINGS section and WORKAREA key.
        m_dm->Settings().writeString(settingsSection, workAreaKey, m_dm->WorkArea());
    }
    if (closed) {
        event->accept();
    } else {
        event->ignore();
    }
}

void TfrmMain::raiseFromOtherInstance()
{
    if (isMinimized()) {
        // A minimized window is restored first, since raising alone would leave it minimized.
        showNormal();
    }
    raise();
    activateWindow();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets the resize continue normally after the slide panel is re-placed.
    if (watched == PanelClient && event->type() == QEvent::Resize) {
        placeSlidePanel();
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
        return false;
    }
    // The keypad flag is masked off, so keypad Enter counts like Return, with or without Shift.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    // Multi-line texts (a trade's comment) keep Enter for new lines.
    if (!focus || watched != focus || focus->window() != this || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus)) {
        return false;
    }
    // Enter moves on like Tab, so a form can be typed through without the mouse.
    focusNextPrevChild(mods != Qt::ShiftModifier);
    // Returning true keeps the key from the focused widget.
    return true;
}

} // namespace olv::app
