#pragma once

#include <QString>

/// How the game asks and tells the player outside the window's own controls: the file
/// choices and the messages titled "Brawlino". The window shows dialogs (`CDialogPrompts`);
/// tests answer from a script.
class IUserPrompts {
public:
    enum class FileKind { Open, Save, OpenReplay, SaveReplay, Folder, ExportText };
    enum class MessageKind { Warning, Question };

    virtual ~IUserPrompts() = default;

    /// Asks for a file (or a folder); returns the chosen path, or an empty string for Cancel.
    /// `lastPath` is the program file last opened, proposed where it fits.
    virtual QString AskFile(FileKind kind, const QString& lastPath) = 0;
    /// Shows a message. A question asks whether to go ahead ("Close anyway"): true to go
    /// ahead, false to cancel. The result of a warning is not used.
    virtual bool ShowMessage(MessageKind kind, const QString& text) = 0;
};
