/*
 * Builds the About dialog. It is a grid of labels holding the program's identity strings, a
 * web-site line that hands its address to the prompter when clicked, and a Close button that
 * accepts the dialog. TClickLabel turns a left-button release inside the label into its clicked
 * signal, and the constructor connects that signal to Prompter::openUrl. Each label shown with a
 * value gets an object name, so it can be found by name.
 */
#include "AboutFrm.h"

#include "common/Prompter.h"
#include "common/ui/LbSpeedButton.h"
#include "data/global.h"

#include <QGridLayout>
#include <QMouseEvent>

namespace olv::app {

using namespace olv::data;

void TClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first, so the label keeps its own release handling before clicked is
    // emitted.
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release still inside the label counts. Pressing and then dragging off the
    // label cancels the click, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

namespace {

QLabel* named(QLabel* label, const char* name)
{
    // Returns the same label, so it can be named where it is created.
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(Prompter& prompter, QString homePage, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + AppTitle);
    auto* product = named(new QLabel(AppTitle + QStringLiteral(" - ") + AppName, this), "lblProductName");
    auto* version = named(new QLabel(AppVersion, this), "lblProductVersion");
    auto* build = named(new QLabel(AppBuild, this), "lblBuildVersion");
    auto* copyright = named(new QLabel(AppCopyright, this), "lblCopyright");
    auto* comments =
        named(new QLabel(QStringLiteral("Money Management Software for Traders."), this), "lblComments");
    auto* appType = named(new QLabel(AppName, this), "lblAppType");
    auto* site = new TClickLabel(homePage, this);
    site->setObjectName(QStringLiteral("lblWebSite"));
    site->setCursor(Qt::PointingHandCursor);
    site->setStyleSheet(QStringLiteral("color: #1565c0; text-decoration: underline;"));
    // The prompter is captured by reference, so it must outlive the dialog. The address is copied
    // into the slot.
    connect(site, &TClickLabel::clicked, this, [&prompter, homePage] { prompter.openUrl(homePage); });
    product->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: #1f3550;"));
    appType->setStyleSheet(QStringLiteral("color: #5f6f82;"));

    auto* close = new ui::TLbSpeedButton(QStringLiteral("lpsBtnClose"), QStringLiteral("Close"), this);
    close->setAllowDown(false);
    close->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Close accepts the dialog. The dialog is run through exec, so its result is the only outcome.
    connect(close, &QToolButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 20, 24, 16);
    grid->setHorizontalSpacing(16);
    grid->addWidget(product, 0, 0, 1, 2);
    grid->addWidget(appType, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Version:"), this), 2, 0);
    grid->addWidget(version, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Build:"), this), 3, 0);
    grid->addWidget(build, 3, 1);
    grid->addWidget(comments, 4, 0, 1, 2);
    grid->addWidget(copyright, 5, 0, 1, 2);
    grid->addWidget(site, 6, 0, 1, 2);
    grid->addWidget(close, 7, 1, Qt::AlignRight);
    grid->setRowMinimumHeight(4, 28);
}

} // namespace olv::app
