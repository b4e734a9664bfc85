#pragma once

#include "data/AppSettings.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace olv {
class Prompter;
}
namespace olv::data {
class BusyIndicator;
class TdmMain;
} // namespace olv::data

namespace olv::app {

class SingleInstanceGuard;
class TfrmMain;
class TfrmSplash;

/// The program's start-up: the single-instance guard, the splash window with its
/// minimum display time, the main window and the data module, the database and the
/// work area of the previous run. main() runs it and then the event loop; tests run it
/// with their own clock, settings file, database and prompter.
class StartUp
{
public:
    struct Options
    {
        data::AppPaths paths;
        Prompter* prompter = nullptr;
        data::BusyIndicator* busy = nullptr;
        /// Name of the single-instance socket; empty takes the name for paths.database.
        QString instanceName;
        /// Milliseconds on a monotonic clock (a wall clock set back would prolong the
        /// wait); empty uses a QElapsedTimer.
        std::function<qint64()> clock;
        /// Lets pending window events run; empty uses QCoreApplication::processEvents.
        std::function<void()> processEvents;
        /// How long the splash stays at least, in milliseconds.
        qint64 minimumSplashMs = 2000;
    };

    enum class Outcome
    {
        Run,         ///< the main window is shown; run the event loop
        AnotherCopy, ///< another copy runs and has been asked to come to the front
        Failed       ///< start-up failed; the error has been shown
    };

    explicit StartUp(Options options);
    ~StartUp();

    Outcome run();

    TfrmMain* mainForm() const { return m_main.get(); }
    data::TdmMain* dataModule() const { return m_dm.get(); }
    TfrmSplash* splash() const { return m_splash.data(); }
    data::AppSettings* settings() const { return m_settings.get(); }
    SingleInstanceGuard* guard() const { return m_guard.get(); }
    /// Clock time since the start when the splash began to fade out (-1 before).
    qint64 fadeOutElapsed() const { return m_fadeOutElapsed; }

private:
    void runSteps();
    void waitForSplashTime();
    qint64 now() const;
    void processEvents() const;

    Options m_options;
    qint64 m_start = 0;
    qint64 m_fadeOutElapsed = -1;
    std::unique_ptr<SingleInstanceGuard> m_guard;
    std::unique_ptr<data::AppSettings> m_settings;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<data::TdmMain> m_dm;
    QPointer<TfrmSplash> m_splash;
    /// Said once the main window shows: the saved work area was no work area.
    QString m_workAreaWarning;
};

/// [HELP] BASEURL of the settings, when it is an http or https address, else the
/// program's default site; always ends with "/".
QString helpBaseUrl(const data::AppSettings& settings);

} // namespace olv::app
