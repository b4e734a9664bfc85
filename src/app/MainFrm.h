#pragma once

#include "common/ui/ImageList.h"
#include "data/WorkArea.h"
#include "reports/ReportCatalog.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <map>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QStackedLayout;
class QTimer;

namespace olv {
class Prompter;
}
namespace olv::data {
class TdmMain;
} // namespace olv::data
namespace olv::ui {
class ChildForm;
class TLbSpeedButton;
} // namespace olv::ui

namespace olv::app {

/// The windows the main window hosts in its sliding panel, in the order in which an open
/// one is asked to close before another is shown.
enum class ChildKind
{
    Trade,
    Results,
    TradeType,
    ProfitCenter,
    Symbol,
    TradeFinder,
    Preferences,
    StatsLocator
};
inline constexpr int childKindCount = 8;

/// Makes a hosted window on demand; owner is the main window.
using ChildFactory = std::function<ui::ChildForm*(QWidget* owner)>;
/// Runs a modal window to its end (worksheets, About).
using ModalRunner = std::function<void(QWidget* parent)>;
/// Runs a report of the catalog to its end.
using ReportRunner = std::function<void(const reporting::ReportDefinition& report)>;

/// The application's main window: the menu of actions, the side bar, the current work
/// area ("Business Organization") and the sliding panel that hosts one maintenance or
/// entry window at a time. It is made before the data module exists and gets it
/// through AttachDataModule; nothing in its construction touches the database.
class TfrmMain : public QMainWindow
{
    Q_OBJECT

public:
    /// The report actions and the Reports menu are made from `reports`.
    TfrmMain(Prompter& prompter, QWidget* parent = nullptr,
             const reports::ReportCatalog& reports = reports::ReportCatalog::builtIn());
    ~TfrmMain() override;

    void AttachDataModule(data::TdmMain* dm);
    data::TdmMain* DataModule() const { return m_dm; }

    /// Windows and reports are registered by the subsystems that build them; an action
    /// whose window is not registered says so instead of opening anything.
    void SetChildFactory(ChildKind kind, ChildFactory factory);
    void SetModalRunner(const QString& actionName, ModalRunner runner);
    void SetReportRunner(ReportRunner runner) { m_reportRunner = std::move(runner); }
    const reports::ReportCatalog& Reports() const { return m_reports; }
    /// The open hosted window of a kind, or nullptr.
    ui::ChildForm* Child(ChildKind kind) const;
    /// The address below which the help pages lie (ends with "/").
    void SetHelpBaseUrl(const QString& base) { m_helpBase = base; }

    /// Asks the open hosted window (other than keep) to close; false when it refused.
    /// At most one window is closed per call.
    bool CloseOtherChild(ui::ChildForm* keep);
    /// Puts down the side-bar buttons of the windows that exist, and up the others.
    void SyncButtons();
    void SlideIn();
    void SlideOut();
    /// One step of the slide; Timer1 calls it, and so does SlideIn/SlideOut directly
    /// when animation is off.
    void Timer1Timer();
    /// With animation off (tests, the screenshot run) a slide runs its steps at once
    /// instead of one per timer tick.
    void setSlideAnimation(bool on) { m_animate = on; }

    /// Pixels per tick: +SliderSpeed sliding in, -SliderSpeed sliding out.
    int SlideStep = 0;
    /// The client panel of the hosted window shown (or last shown) in pnlSlide.
    QPointer<QWidget> ActivePanel;

    /// Brings the window to the front, restoring it when minimised (a second copy of
    /// the program asks for this).
    void raiseFromOtherInstance();
    /// Refreshes the overview shown while no window is hosted.
    void refreshOverview();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ChildSlot
    {
        QPointer<ui::ChildForm> form;
        ChildFactory factory;
        ui::TLbSpeedButton* button = nullptr;
        QAction* action = nullptr;
    };

    void buildImages();
    void buildActions();
    void buildMenu();
    void buildLayout();
    QAction* makeAction(const char* name, const QString& caption, int image = -1,
                        const QKeySequence& shortcut = {});
    void addItem(QMenu* menu, const char* itemName, QAction* target);
    void addSeparator(QMenu* menu, const char* name);
    QMenu* addSubMenu(QMenu* parent, const char* name, const QString& caption,
                      QAction* boundAction = nullptr);

    void workAreaAction(data::WorkArea area);
    void WorkAreaChanged(QObject* sender);
    void showWorkArea(data::WorkArea area);
    void showChild(ChildKind kind);
    void ActionResultsExecute();
    void ActionAddTypeExecute();
    void hostPanel(ui::ChildForm* form);
    void childClosed(ui::ChildForm* form);
    void notAvailable(const QString& what);
    void runModal(QAction* action);
    void runReport(const reporting::ReportDefinition& report);
    void runSlide();
    void placeSlidePanel();
    QRect clientRect() const;

    void ActionDMBackupExecute();
    void ActionDMResoterExecute();
    void ActionHelpAboutExecute();
    void ActionDisclaimerExecute();
    void ActionToolCalcExecute();
    void openHelpPage(const QString& page);
    bool FormCloseQuery();

    Prompter& m_prompter;
    data::TdmMain* m_dm = nullptr;
    QString m_helpBase;
    std::array<ChildSlot, childKindCount> m_children;
    std::map<QString, ModalRunner> m_modal;
    const reports::ReportCatalog& m_reports;
    ReportRunner m_reportRunner;
    ui::ImageList ImageList1{QStringLiteral("ImageList1")};
    ui::ImageList ImageList2{QStringLiteral("ImageList2")};
    ui::ImageList m_disabledImages{QStringLiteral("ImageList2Disabled")};

    QWidget* PanelClient = nullptr;
    QWidget* pnlTop = nullptr;
    QWidget* pnlSideBar = nullptr;
    QWidget* pnlSlide = nullptr;
    QWidget* pnlHome = nullptr;
    QStackedLayout* m_slideStack = nullptr;
    QLabel* lblWorkArea = nullptr;
    QLabel* m_overviewTitle = nullptr;
    QLabel* m_overviewText = nullptr;
    QTimer* Timer1 = nullptr;
    bool m_animate = true;
    bool m_slideAligned = false;
    bool m_sliding = false;
    QActionGroup* m_workAreaGroup = nullptr;
    std::array<ui::TLbSpeedButton*, 4> m_workAreaButtons{};
};

} // namespace olv::app
