#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "data/global.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStandardPaths>

using namespace olv::data;

namespace {

// The hourglass while the data module works.
class CursorBusy : public BusyIndicator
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
    LoadIdentity();
    QApplication::setApplicationDisplayName(AppTitle);

    const AppPaths paths = AppPaths::forProgram(QCoreApplication::applicationFilePath(),
                                                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    AppSettings settings(paths.settings);
    CursorBusy busy;
    TdmMain dm(settings, paths.database, &busy);
    try {
        dm.OpenDatabase();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, AppTitle, QString::fromUtf8(error.what()));
        return 1;
    }
    const QString area = settings.readString(QStringLiteral("SETTINGS"), QStringLiteral("WORKAREA"), QStringLiteral("Practice"));
    if (workAreaFromText(area)) {
        dm.SetWorkArea(area);
    }
    dm.SetNegFormat(dm.NegFormat);

    QMainWindow window;
    window.setObjectName(QStringLiteral("frmMain"));
    window.setWindowTitle(dm.WorkArea.isEmpty() ? AppCaption : AppCaption + QStringLiteral(" - ") + dm.WorkArea);
    auto* summary = new QLabel(&window);
    summary->setAlignment(Qt::AlignCenter);
    summary->setText(QStringLiteral("%1 trades in the %2 Business Organization")
                         .arg(dm.qryTrade.rows.size())
                         .arg(dm.WorkArea.isEmpty() ? QStringLiteral("(none)") : dm.WorkArea));
    window.setCentralWidget(summary);
    window.resize(900, 600);
    window.show();
    const int code = QApplication::exec();
    if (!dm.WorkArea.isEmpty()) {
        settings.writeString(QStringLiteral("SETTINGS"), QStringLiteral("WORKAREA"), dm.WorkArea);
    }
    return code;
}
