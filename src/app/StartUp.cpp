#include "StartUp.h"

#include "ChildWindows.h"
#include "MainFrm.h"
#include "SingleInstance.h"
#include "SplashFrm.h"
#include "common/Prompter.h"
#include "data/MainDM.h"
#include "data/WorkArea.h"
#include "data/global.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

namespace olv::app {

using namespace olv::data;

namespace {

const QString defaultHelpBase = QStringLiteral("https://www.olvestra.com/");

} // namespace

QString helpBaseUrl(const AppSettings& settings)
{
    // The address comes from a file the user can edit; only a web address is accepted,
    // so a help action can never open a local file or start another kind of handler.
    QString base =
        settings.readString(QStringLiteral("HELP"), QStringLiteral("BASEURL"), defaultHelpBase).trimmed();
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        base = defaultHelpBase;
    }
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    return base;
}

StartUp::StartUp(Options options) : m_options(std::move(options))
{
    if (!m_options.clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_options.clock = [timer] { return timer->elapsed(); };
    }
    if (!m_options.processEvents) {
        // Runs what is pending and then lets events arrive for a few milliseconds, so the
        // minimum-time wait keeps the splash painted without spinning the processor.
        m_options.processEvents = [] {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        };
    }
    if (m_options.instanceName.isEmpty()) {
        m_options.instanceName = SingleInstanceGuard::nameFor(m_options.paths.database);
    }
}

StartUp::~StartUp()
{
    // The main window holds hosted windows that may still reach the data module.
    m_main.reset();
    m_dm.reset();
    delete m_splash.data();
}

qint64 StartUp::now() const
{
    return m_options.clock();
}

void StartUp::processEvents() const
{
    m_options.processEvents();
}

StartUp::Outcome StartUp::run()
{
    m_guard = std::make_unique<SingleInstanceGuard>(m_options.instanceName);
    if (!m_guard->check()) {
        return Outcome::AnotherCopy;
    }
    m_start = now();
    try {
        runSteps();
    } catch (const std::exception& error) {
        if (m_splash) {
            m_splash->FadeOut();
            m_splash->close();
        }
        m_options.prompter->message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok,
                                    AppTitle);
        if (m_main) {
            m_main->hide();
        }
        return Outcome::Failed;
    }
    m_fadeOutElapsed = now() - m_start;
    m_splash->FadeOut();
    m_dm->SetNegFormat(m_dm->NegFormat);
    m_main->show();
    if (!m_workAreaWarning.isEmpty()) {
        m_options.prompter->message(m_workAreaWarning, PromptIcon::Warning, PromptButtons::Ok, AppTitle);
    }
    return Outcome::Run;
}

void StartUp::runSteps()
{
    m_splash = new TfrmSplash;
    m_splash->show();
    m_splash->SetStatus(QStringLiteral("Initializing Application"));
    processEvents();
    m_splash->SetStatus(QStringLiteral("Creating Main Form"));
    QApplication::setApplicationDisplayName(AppTitle);

    // The main window comes first and must not need the data module while it is made.
    m_main = std::make_unique<TfrmMain>(*m_options.prompter);
    QObject::connect(m_guard.get(), &SingleInstanceGuard::raiseRequested, m_main.get(),
                     &TfrmMain::raiseFromOtherInstance);
    m_settings = std::make_unique<AppSettings>(m_options.paths.settings);
    m_main->SetHelpBaseUrl(helpBaseUrl(*m_settings));
    // One settings object for the whole run: the data module reads and writes through it
    // until the end (the main window saves the work area through it when it closes).
    m_dm = std::make_unique<TdmMain>(*m_settings, m_options.paths.database, m_options.busy);
    m_dm->SetPrompter(m_options.prompter);
    m_main->AttachDataModule(m_dm.get());
    RegisterChildWindows(*m_main, *m_dm, *m_options.prompter);

    m_splash->SetStatus(QStringLiteral("Loading..."));
    m_dm->OpenDatabase();
    processEvents();

    // The work area of the last run, by its exact text. Any other text (another case, an
    // old name, a typing slip in the file) makes no work area current rather than some
    // guess: a guess could put the trader's next entries into the real-money journal.
    // The user is told once the main window shows, and chooses one there.
    const QString area = m_settings->readString(QStringLiteral("SETTINGS"), QStringLiteral("WORKAREA"),
                                                workAreaText(WorkArea::Practice));
    if (const std::optional<WorkArea> known = workAreaFromText(area)) {
        m_main->findChild<QAction*>(QLatin1String(workAreaNames(*known).action))->trigger();
    } else {
        m_workAreaWarning =
            QStringLiteral("The settings file %1 names the Business Organization \"%2\" (WORKAREA), which is "
                           "not %3.\n\nNo Business Organization is current: choose one on the left.")
                .arg(QDir::toNativeSeparators(m_settings->path()), area, workAreaChoices());
    }
    m_main->refreshOverview();
    waitForSplashTime();
}

void StartUp::waitForSplashTime()
{
    while (now() - m_start < m_options.minimumSplashMs) {
        processEvents();
    }
}

} // namespace olv::app
