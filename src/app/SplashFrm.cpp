/*
 * Shows the start-up window with the identity strings and a status line, and fades it with Timer1.
 * showEvent starts a fade-in from the stored alpha in steps of +10, FadeOut starts a fade-out in
 * steps of -5, and Timer1Timer applies one step per 20 ms tick. setAlpha keeps the stored alpha
 * and the window opacity together. While m_alphaBlend is false the window is fully opaque whatever
 * the stored value. The fade-out ends by closing the window, which deletes it.
 */
#include "SplashFrm.h"

#include "data/global.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>

namespace olv::app {

using namespace olv::data;

namespace {

QLabel* label(const QString& text, const char* name, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    LoadIdentity();

    auto* title = label(AppTitle, "lblTitle", this);
    auto* appType = label(AppName, "lblAppType", this);
    auto* version = label(QStringLiteral("Version ") + AppVersion, "ProductVersionLabel", this);
    auto* build = label(QStringLiteral("Build ") + AppBuild, "BuildVersionLabel", this);
    auto* copyright = label(AppCopyright, "lblCopyright", this);
    lblStatus = label(QString(), "lblStatus", this);
    // The labels show exactly the identity strings; "Version"/"Build" are captions beside them.
    version->setText(AppVersion);
    build->setText(AppBuild);
    auto* versionCaption = new QLabel(QStringLiteral("Version"), this);
    auto* buildCaption = new QLabel(QStringLiteral("Build"), this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(32, 28, 32, 18);
    grid->setVerticalSpacing(6);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(appType, 1, 0, 1, 2);
    grid->setRowMinimumHeight(2, 30);
    grid->addWidget(versionCaption, 3, 0);
    grid->addWidget(version, 3, 1);
    grid->addWidget(buildCaption, 4, 0);
    grid->addWidget(build, 4, 1);
    grid->setRowStretch(5, 1);
    grid->addWidget(lblStatus, 6, 0, 1, 2);
    grid->addWidget(copyright, 7, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setStyleSheet(QStringLiteral(
        "#frmSplash { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1f3550, stop:1 #2f5d8a);"
        "  border: 1px solid #14263b; }"
        "QLabel { color: #dbe6f2; font-size: 12px; }"
        "#lblTitle { color: white; font-size: 34px; font-weight: 600; }"
        "#lblAppType { color: #b8c7d9; font-size: 15px; }"
        "#ProductVersionLabel, #BuildVersionLabel { color: white; }"
        "#lblStatus { color: #ffd479; }"
        "#lblCopyright { color: #93a8c0; font-size: 11px; }"));
    setFixedSize(460, 280);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
    // m_alphaBlend is still false here, so the window stays opaque; this only sets the stored
    // value to 0 so that the fade-in starts from transparent.
    setAlpha(0);
}

void TfrmSplash::setAlpha(int alpha)
{
    m_alpha = alpha;
    setWindowOpacity(m_alphaBlend ? alpha / 255.0 : 1.0);
}

void TfrmSplash::SetStatus(const QString& text)
{
    StatusText = text;
    lblStatus->setText(text);
    lblStatus->repaint();
    // Start-up runs without returning to the event loop, so pending events are processed here to
    // get the new text onto the screen.
    QCoreApplication::processEvents();
}

void TfrmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FadeStep = 10;
    m_alphaBlend = true;
    setAlpha(m_alpha);
    Timer1->start();
}

bool TfrmSplash::FadeOut()
{
    FadeStep = -5;
    m_alphaBlend = true;
    // Opacity takes the stored value at once, e.g. 250/255 after a finished fade-in, so the
    // fade-out starts just below full opacity.
    setAlpha(m_alpha);
    Timer1->start();
    return true;
}

void TfrmSplash::Timer1Timer()
{
    const int next = m_alpha + FadeStep;
    if (FadeStep > 0) {
        // From 0 in steps of 10 the last step goes from 250 to 260, so the fade-in takes 26 ticks,
        // about half a second, and leaves the stored value at 250.
        if (next >= 255) {
            // Fully opaque from here on; the stored value stays where it was.
            m_alphaBlend = false;
            setAlpha(m_alpha);
            Timer1->stop();
        } else {
            setAlpha(next);
        }
        return;
    }
    // Fading out from 250 in steps of 5 reaches 0 after 50 ticks, about one second; close then
    // deletes the window through WA_DeleteOnClose.
    if (next <= 0) {
        setAlpha(0);
        Timer1->stop();
        close();
    } else {
        setAlpha(next);
    }
}

} // namespace olv::app
