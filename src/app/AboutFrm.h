#pragma once

#include <QDialog>
#include <QLabel>

namespace olv {
class Prompter;
}

namespace olv::app {

/// A label that acts on a click (the web-site line of the About window).
class TClickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

/// The About window: product name, version, build, copyright and the maker's site.
/// The identity strings must have been loaded (LoadIdentity) before it is made.
class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    /// homePage is opened through prompter when the web-site line is clicked.
    TfrmAbout(Prompter& prompter, QString homePage, QWidget* parent = nullptr);
};

} // namespace olv::app
