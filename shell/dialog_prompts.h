#pragma once

#include "shell/user_prompts.h"

class QWidget;

/// The prompts as the player sees them: file dialogs and message boxes over `parent`.
class CDialogPrompts : public IUserPrompts {
public:
    explicit CDialogPrompts(QWidget* parent) : m_pParent(parent) {}

    QString AskFile(FileKind kind, const QString& lastPath) override;
    bool ShowMessage(MessageKind kind, const QString& text) override;

private:
    QWidget* m_pParent;
};
