#pragma once

#include "shell/user_prompts.h"

#include <functional>

/// Prompts the test answers: `file` chooses files (Cancel when unset) and `message` answers
/// messages (go ahead when unset).
class ScriptedPrompts : public IUserPrompts {
public:
    std::function<QString(FileKind kind, const QString& lastPath)> file;
    std::function<bool(MessageKind kind, const QString& text)> message;

    QString AskFile(FileKind kind, const QString& lastPath) override
    {
        return file ? file(kind, lastPath) : QString();
    }
    bool ShowMessage(MessageKind kind, const QString& text) override
    {
        return message ? message(kind, text) : true;
    }
};
