#pragma once

// A Prompter for tests: records every prompt and answers from queues the test fills.
// A prompt with no queued answer gets the "cancel" answer (Cancel, no file, no colour)
// and is still recorded, so the test can see it was asked.

#include "common/Prompter.h"

#include <QList>
#include <QQueue>

namespace olv::test {

struct Prompt
{
    QString kind; ///< "message", "open", "save", "color", "url", "program", "beep"
    QString text; ///< the message, the proposed file name, the address or the program
    PromptIcon icon = PromptIcon::Information;
    PromptButtons buttons = PromptButtons::Ok;
    FileDialogOptions file;
};

class ScriptedPrompter : public Prompter
{
public:
    QList<Prompt> prompts;
    QQueue<PromptAnswer> answers;
    QQueue<std::optional<QString>> files;
    QQueue<std::optional<QColor>> colors;
    bool shellSucceeds = true;

    PromptAnswer message(const QString& text, PromptIcon icon, PromptButtons buttons,
                         const QString& = {}) override
    {
        prompts.append({QStringLiteral("message"), text, icon, buttons, {}});
        if (!answers.isEmpty()) {
            return answers.dequeue();
        }
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    std::optional<QString> chooseOpenFile(const FileDialogOptions& options) override
    {
        prompts.append({QStringLiteral("open"), options.fileName, {}, {}, options});
        return files.isEmpty() ? std::nullopt : files.dequeue();
    }
    std::optional<QString> chooseSaveFile(const FileDialogOptions& options) override
    {
        prompts.append({QStringLiteral("save"), options.fileName, {}, {}, options});
        return files.isEmpty() ? std::nullopt : files.dequeue();
    }
    std::optional<QColor> chooseColor(const QColor& initial) override
    {
        prompts.append({QStringLiteral("color"), initial.name(), {}, {}, {}});
        return colors.isEmpty() ? std::nullopt : colors.dequeue();
    }
    bool openUrl(const QString& url) override
    {
        prompts.append({QStringLiteral("url"), url, {}, {}, {}});
        return shellSucceeds;
    }
    bool startProgram(const QString& program, const QStringList& arguments = {}) override
    {
        prompts.append({QStringLiteral("program"),
                        (QStringList{program} + arguments).join(QLatin1Char(' ')),
                        {},
                        {},
                        {}});
        return shellSucceeds;
    }
    void beep() override { prompts.append({QStringLiteral("beep"), {}, {}, {}, {}}); }

    /// The texts of the messages shown, in order.
    QStringList messages() const
    {
        QStringList texts;
        for (const Prompt& p : prompts) {
            if (p.kind == QLatin1String("message")) {
                texts << p.text;
            }
        }
        return texts;
    }
};

} // namespace olv::test
