// The desktop program: start-up (StartUp), then the event loop until the main window
// closes.
//
// Test hook: with OLVESTRA_SCREENSHOTS set to a folder, the program saves pictures of
// its splash (splash.png) and main window (main-window.png) there and quits by itself;
// scripts/screenshot uses it.

#include "MainFrm.h"
#include "SplashFrm.h"
#include "StartUp.h"
#include "common/ui/DesktopPrompter.h"
#include "data/AppSettings.h"
#include "data/MainDM.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

using namespace olv;

namespace {

// The hourglass while the data module works.
class CursorBusy : public data::BusyIndicator
{
public:
    void setBusy(bool busy) override
    {
        if (busy && !m_shown) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_shown = true;
        } else if (!busy && m_shown) {
            QApplication::restoreOverrideCursor();
            m_shown = false;
        }
    }

private:
    bool m_shown = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Olvestra"));
    // Ties the windows to the installed desktop entry, whose icon the desktop then shows.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.olvestra.Olvestra"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/com.olvestra.Olvestra.svg")));
    // Outside a desktop session Qt has no icon theme; the freedesktop default is used then.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor")) {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }

    const QString shots = qEnvironmentVariable("OLVESTRA_SCREENSHOTS");
    const data::AppPaths paths = data::AppPaths::forProgram(QCoreApplication::applicationFilePath(),
                                                            data::UserFolders::fromEnvironment());
    ui::DesktopPrompter prompter;
    CursorBusy busy;
    app::StartUp::Options options;
    options.paths = paths;
    options.prompter = &prompter;
    options.busy = &busy;
    app::StartUp startUp(options);
    const app::StartUp::Outcome outcome = startUp.run();
    if (outcome == app::StartUp::Outcome::AnotherCopy) {
        return 0;
    }
    if (outcome == app::StartUp::Outcome::Failed) {
        return 1;
    }
    app::TfrmMain* main = startUp.mainForm();
    prompter.setParent(main);

    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        if (app::TfrmSplash* splash = startUp.splash()) {
            splash->grab().save(QDir(shots).filePath(QStringLiteral("splash.png")));
        }
        main->setSlideAnimation(false);
        QTimer::singleShot(1500, main, [main, shots] {
            main->grab().save(QDir(shots).filePath(QStringLiteral("main-window.png")));
            // exit(), not quit(): quit() closes the windows first, and the main window
            // would ask "Exit?" with nobody there to answer.
            QCoreApplication::exit(0);
        });
    }
    return QApplication::exec();
}
