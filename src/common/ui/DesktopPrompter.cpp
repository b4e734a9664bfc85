/*
 * Turns the Prompter calls into Qt's modal dialogs and desktop services, translating between the
 * program's prompt enums and Qt's message box icons, buttons and answers. Message boxes and file
 * and colour dialogs are parented to m_parent, which becomes null by itself if that widget is
 * destroyed, and the dialogs then open without a parent. The two file dialogs share startPath to
 * join the folder and the proposed name, and chosen to turn the empty path of a cancelled dialog
 * into no answer.
 */
#include "DesktopPrompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace olv::ui {

namespace {

QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Confirmation:
        return QMessageBox::Question;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    }
    // Reached only for a value outside the cases above; such a box shows no symbol.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // A value outside the cases above falls back to a lone Ok button.
    return QMessageBox::Ok;
}

// The folder and the proposed name as the one starting path the file dialogs take.
QString startPath(const FileDialogOptions& options)
{
    // For example folder "/data/out" with fileName "trades.csv" gives "/data/out/trades.csv"; an
    // empty folder passes the name alone, an empty name the folder alone, and both empty give an
    // empty start.
    if (options.folder.isEmpty()) {
        return options.fileName;
    }
    if (options.fileName.isEmpty()) {
        return options.folder;
    }
    return QDir(options.folder).filePath(options.fileName);
}

// The file dialogs return an empty string when cancelled, so empty means no choice.
std::optional<QString> chosen(const QString& path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

PromptAnswer DesktopPrompter::message(const QString& text, PromptIcon icon, PromptButtons buttons,
                                      const QString& title)
{
    // Built on the stack so that exec can report which standard button closed it.
    QMessageBox box(boxIcon(icon), title.isEmpty() ? QGuiApplication::applicationDisplayName() : title, text,
                    boxButtons(buttons), m_parent);
    // Any result other than Ok, Yes or No, such as Cancel, becomes Cancel.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

std::optional<QString> DesktopPrompter::chooseOpenFile(const FileDialogOptions& options)
{
    return chosen(QFileDialog::getOpenFileName(m_parent, options.title, startPath(options), options.filter));
}

std::optional<QString> DesktopPrompter::chooseSaveFile(const FileDialogOptions& options)
{
    return chosen(QFileDialog::getSaveFileName(m_parent, options.title, startPath(options), options.filter));
}

std::optional<QColor> DesktopPrompter::chooseColor(const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, m_parent);
    // getColor returns an invalid colour when the dialog is cancelled.
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

// A relative path resolves against the current working folder; the result says whether the desktop
// accepted the address.
bool DesktopPrompter::openUrl(const QString& url)
{
    // fromUserInput also turns a plain file path into a file: address.
    return QDesktopServices::openUrl(QUrl::fromUserInput(url, QDir::currentPath(), QUrl::AssumeLocalFile));
}

bool DesktopPrompter::startProgram(const QString& program, const QStringList& arguments)
{
    // The program runs on its own and is not waited for; false means it could not be started.
    return QProcess::startDetached(program, arguments);
}

void DesktopPrompter::beep()
{
    QApplication::beep();
}

} // namespace olv::ui
