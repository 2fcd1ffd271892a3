#pragma once

#include "shell/user_prompts.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class CProgramSet;
class CRecentFileList;
struct GameWorld;
struct LoadReport;

/// The players' files: the sets the game starts with and keeps ("Human.prg" and "Enemy.prg"
/// in the working directory), Open, Save and Export, the recent files, and the save in the
/// background after edits and at closing. Asks and tells the player through `IUserPrompts`;
/// the window only calls it and shows what changed. Every load goes into a copy first, so a
/// file that does not load whole changes nothing, and nothing is lost without asking.
class CPlayersFiles : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kPlayer1File = "Human.prg";
    static constexpr const char* kPlayer2File = "Enemy.prg";
    /// Time after the last edit until both sets are saved in the background.
    static constexpr int kAutoSaveDelayMs = 1500;

    CPlayersFiles(GameWorld& world, CRecentFileList& recent, IUserPrompts& prompts,
                  QObject* parent = nullptr);

    /// Loads both players' files. A missing one is the first run: that player keeps the
    /// default set. One that does not load is moved aside, so that the save at closing cannot
    /// overwrite it. Returns what to tell the player once the window shows; empty when all
    /// is well. Nothing of it can be undone.
    QString LoadAtStart();

    /// Asks for a program file and loads it into `nPlayer`'s set; a file that loads joins
    /// the recent files. Player 1's choice is proposed the next time.
    void Open(int nPlayer);
    /// Asks for a file and saves `nPlayer`'s set there (text for a ".brawl" name).
    void Save(int nPlayer);
    /// Asks for a file and saves `nPlayer`'s set there as program text; ".brawl" is added
    /// to a name without it.
    void ExportText(int nPlayer);
    /// Recent file `index` into player 1's set. One that no longer exists leaves the list,
    /// and the player is told.
    void OpenRecent(int index);
    /// Loads `path` (a program file, or program text by its name) into `nPlayer`'s set as one
    /// step that can be undone. The set is replaced only when the whole file loaded;
    /// otherwise it stays as it was and the player is told why.
    bool Load(int nPlayer, const QString& path);
    /// Puts `set` into `nPlayer`'s set as one step that can be undone, as a load does (a
    /// program the computer wrote, for one).
    void Replace(int nPlayer, const CProgramSet& set);

    /// The sets were edited: the background save waits for the edits to pause.
    void SetsEdited();
    /// True while an edit waits for its background save.
    bool AutoSavePending() const { return m_autoSave.isActive(); }

    /// Saves both sets before the window closes, and the recent files. When a set cannot be
    /// saved, the player may stay to save it elsewhere: returns false when they chose to.
    /// With `forTheSystem` (a termination signal) nobody may be there to answer: failures go
    /// to the standard error and closing goes ahead.
    bool SaveAtClose(bool forTheSystem);

    /// Whether `nPlayer`'s set goes to its file in the saves after edits and at closing: not
    /// while it holds programs that came over the network.
    void SetKeptInFile(int nPlayer, bool kept) { m_keptInFile[nPlayer == 2 ? 1 : 0] = kept; }

    /// The program file player 1 last chose to open, proposed by the file dialogs.
    const QString& LastPath() const { return m_strLastPath; }

signals:
    /// A file (or a set the computer wrote) went into `player`'s set: the window re-measures
    /// and repaints it.
    void setLoaded(int player);
    /// The recent files changed.
    void recentFilesChanged();
    /// The background save failed; told once until it works again or fails otherwise.
    void autoSaveFailed(const QString& text);

private:
    /// Moves a damaged start-up file aside; returns the lines that tell the player.
    static QString KeepDamagedFile(const char* fileName, const LoadReport& report);
    /// Saves both sets, each written whole or not at all; one line per set not saved.
    QStringList SaveBoth();
    /// A copy of `nPlayer`'s set, taken under the game lock.
    CProgramSet Snapshot(int nPlayer) const;
    void SaveTo(int nPlayer, const QString& path);
    void AutoSave();

    GameWorld& m_world;
    CRecentFileList& m_recent;
    IUserPrompts& m_prompts;
    QString m_strLastPath;
    QTimer m_autoSave;
    /// The failure of the last background save as told, empty after a success.
    QString m_strAutoSaveFailure;
    bool m_keptInFile[2] = {true, true};
};
