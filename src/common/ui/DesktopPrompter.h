#pragma once

#include "common/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace olv::ui {

/// The Prompter of the desktop program: message boxes, file and colour dialogs and the
/// desktop's shell services. It is the one place that calls the modal statics of Qt;
/// everything else asks through a Prompter so that tests can answer instead.
class DesktopPrompter : public Prompter
{
public:
    /// Dialogs are centred on parent (may be null, or vanish before the prompter).
    explicit DesktopPrompter(QWidget* parent = nullptr) : m_parent(parent) {}

    void setParent(QWidget* parent) { m_parent = parent; }

    /// An empty title shows the application's display name.
    PromptAnswer message(const QString& text, PromptIcon icon, PromptButtons buttons,
                         const QString& title = {}) override;
    std::optional<QString> chooseOpenFile(const FileDialogOptions& options) override;
    std::optional<QString> chooseSaveFile(const FileDialogOptions& options) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    bool openUrl(const QString& url) override;
    bool startProgram(const QString& program, const QStringList& arguments = {}) override;
    void beep() override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace olv::ui
