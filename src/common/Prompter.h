#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace olv {

enum class PromptIcon
{
    Information,
    Warning,
    Confirmation,
    Error
};
enum class PromptButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class PromptAnswer
{
    Ok,
    Yes,
    No,
    Cancel
};

struct FileDialogOptions
{
    QString title;
    QString folder;   ///< where the dialog starts
    QString fileName; ///< proposed name (save) or preselected file
    QString filter;   ///< e.g. "Olvestra backups (*.qvb);;All files (*)"
};

/// Every message box, question, file and colour dialog and shell call of the program
/// goes through this service. The desktop shows real dialogs; tests install a scripted
/// one that records each prompt and answers from a queue; the command line never asks.
class Prompter
{
public:
    virtual ~Prompter() = default;

    /// A modal message with the given icon and buttons; returns the button pressed
    /// (Cancel when the box was closed without a choice).
    virtual PromptAnswer message(const QString& text, PromptIcon icon, PromptButtons buttons,
                                 const QString& title = {}) = 0;
    virtual std::optional<QString> chooseOpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<QString> chooseSaveFile(const FileDialogOptions& options) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    /// Opens a web address with the desktop's default handler; false when nothing could.
    virtual bool openUrl(const QString& url) = 0;
    /// Starts a program detached; false when it could not be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments = {}) = 0;
    /// The standard warning sound.
    virtual void beep() {}

    void inform(const QString& text) { message(text, PromptIcon::Information, PromptButtons::Ok); }
    void warn(const QString& text) { message(text, PromptIcon::Warning, PromptButtons::Ok); }
    bool confirm(const QString& text)
    {
        return message(text, PromptIcon::Confirmation, PromptButtons::YesNo) == PromptAnswer::Yes;
    }
};

} // namespace olv
