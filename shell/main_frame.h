#pragma once

#include "match/bout.h"
#include "match/search.h"
#include "shell/bout_bridge.h"
#include "programs/program_file.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

struct GameWorld;
class CGamePanel;
class CHitSoundPlayer;
class CProgramPane;
class CRecentFileList;
class CTimeline;
class QAction;
class QLabel;
class QMenu;
class QTimer;

/// The game's main window: the control panel on top, the program pane below it and the
/// status bar; the menu and its accelerators. Every command (menu, accelerator, panel
/// button) reaches `OnCommand` by its id and runs through one table. Owns the bout, which
/// shows its progress through a bridge to the GUI thread. Loads "Human.prg" and "Enemy.prg"
/// from the working directory when built and saves both there when closed, and also shortly
/// after every edit, so that a crash loses nothing. A program file that cannot be read or
/// written is reported, and nothing is lost without asking.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    enum class FileDialogKind { Open, Save, OpenReplay, SaveReplay, Folder, ExportText };
    /// Asks for a program file; returns the chosen path, or an empty string for Cancel.
    using FileDialogHook = std::function<QString(FileDialogKind kind, const QString& initialName)>;
    enum class MessageKind { Warning, Question };
    /// Shows a message titled "Brawlino"; for a question, returns true to go ahead ("Close
    /// anyway"), false to cancel. The result of a warning is not used.
    using MessageHook = std::function<bool(MessageKind kind, const QString& text)>;

    /// One row of the menu: a separator when `text` is null.
    struct MenuEntry {
        const char* menu;
        const char* text;
        int id;
        const char* shortcut;  ///< portable key text (several keys apart by "; "), or null
        const char* prompt;    ///< shown in status-bar pane 0 while highlighted
    };

    CMainFrame(GameWorld& world, CRecentFileList& recent, QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// Runs command `nId`; false when no handler has that id.
    bool OnCommand(int nId);

    /// On the very first start: says in pane 0 how to begin, in place of "Ready".
    void ShowFirstStartTip();

    /// Puts `text` into status-bar pane 0 and shows it at once.
    void SetStatusText(const QString& text);
    QString StatusText() const;
    /// What a command has to say in pane 0, kept there when the command came from a menu.
    void ShowCommandMessage(const QString& text);

    /// The arena picked body part `nPart`: it becomes the part of the edit commands.
    void OnBodyPartPicked(int nPart);
    /// A double click in the arena: the picked part goes into the selected cell.
    void OnArenaDoubleClick();

    /// Closes as the window's close does, for the system (a termination signal): both sets
    /// are saved, and a save that fails is reported on the standard error instead of asking,
    /// since nobody may be there to answer.
    void CloseForTheSystem();

    /// Time after the last edit until both sets are saved in the background.
    static constexpr int kAutoSaveDelayMs = 1500;
    /// True while an edit waits for its background save.
    bool AutoSavePending() const;

    /// Loads `path` into player 1's set when the file exists; false when it does not. A file
    /// that exists but does not load leaves the set as it was and is reported.
    bool OpenRecentFile(const QString& path);

    /// Opens a replay file and shows its bout on the timeline from tick 0; a file that is no
    /// whole replay is reported and changes nothing. False when it was refused.
    bool OpenReplay(const QString& path);
    /// Plays the bout between two program files (or ":default") as a tournament plays it and
    /// shows it as a replay: the players' own sets stay as they are. False, after a message,
    /// when a file does not load whole.
    bool ShowBoutAsReplay(const QString& player1, const QString& player2);
    /// Whether a recorded bout is shown instead of the players' own sets.
    bool InReplay() const { return m_bReplay; }
    /// The tick the timeline shows.
    int64_t ReplayTick() const { return m_nReplayTick; }
    /// Shows tick `tick` of the recording on the timeline (entering the replay state).
    void SeekReplay(int64_t tick);
    /// Back to the players' own sets and fighters.
    void LeaveReplay();
    CTimeline& Timeline() const { return *m_pTimeline; }

    /// Replaces the file dialog (tests answer it without a window); null restores it.
    void SetFileDialogHook(FileDialogHook hook);
    /// Replaces the message boxes (tests answer them without a window); null restores them.
    void SetMessageHook(MessageHook hook);

    int32_t MoveKind() const { return m_nMoveKind; }
    int32_t PrevMoveKind() const { return m_nPrevMoveKind; }
    int32_t BodyPart() const { return m_nBodyPart; }
    const QString& LastPath() const { return m_strLastPath; }

    CGamePanel& Panel() const { return *m_pPanel; }
    CProgramPane& Pane() const { return *m_pPane; }
    CBout& Bout() { return m_bout; }
    CBoutBridge& Bridge() { return m_bridge; }
    /// How Find Counter searches: by default for 10 s on all cores, with a new seed (0) each
    /// time; tests fix the generations and the seed.
    SearchOptions& FindCounterOptions() { return m_findCounter; }

    /// The menu item with command `nId` (the first recent file for 57616); null if none.
    QAction* MenuAction(int nId) const;

    /// The recent-file items as they stand in the File menu now.
    std::vector<QAction*> RecentFileActions() const;
    /// The "Language" submenu of the Help menu.
    QMenu* LanguageMenu() const { return m_pLanguageMenu; }
    /// Help > Language: shows the window in `code` ("en", "ru") and keeps it for the next start.
    void SetLanguage(const QString& code);
    /// The "Open Sample" submenu of the File menu.
    QMenu* SampleMenu() const { return m_pSampleMenu; }
    /// Loads a bundled sample opponent into player 2's set; the recent files stay as they are.
    bool OpenSample(const QString& path);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// A new language: menus and the idle text are made anew.
    void changeEvent(QEvent* event) override;

private:
    static SearchOptions DefaultFindCounterOptions();
    struct CommandRoute {
        int nFirst;
        int nLast;
        void (CMainFrame::*pfn)();
        void (CMainFrame::*pfnRange)(int nId);
    };
    static const CommandRoute kCommands[];
    static const MenuEntry kMenu[];

    bool OnCreate();
    void CreateMenu();
    void CreateStatusBar();
    void CreatePanel();
    void ConnectBout();
    void LoadPrograms();
    /// Start-up found `fileName` but could not load it: moves a regular file aside so that
    /// the save at closing cannot overwrite it. Returns the lines that tell the player.
    static QString KeepDamagedFile(const char* fileName, const LoadReport& report);

    void UpdateRecentMenu();
    /// Lists the bundled samples, easy to hard, in the "Open Sample" submenu.
    void CreateSampleMenu();
    /// Help > Language, with the language in use checked.
    void CreateLanguageMenu();
    void Retranslate();
    void UpdateCheckMarks();
    /// Undo and Redo are greyed while the active player has nothing to undo or redo.
    void UpdateEditMenu();
    void OnMenuShown();
    void OnMenuHidden();

    QString AskFile(FileDialogKind kind);
    /// Shows a message through the hook or a message box; see MessageHook.
    bool ShowMessage(MessageKind kind, const QString& text);
    /// Loads `path` into a player's set under the game lock. The set is replaced only when
    /// the whole file loaded; otherwise it stays as it was and the player is told why.
    bool LoadSet(int nPlayer, const QString& path);
    /// Saves a player's set to `path`; a failure is reported.
    void SaveSet(int nPlayer, const QString& path);
    /// Saves both sets to "Human.prg" and "Enemy.prg" in the working directory, each written
    /// whole or not at all; returns one line per set that could not be saved.
    QStringList SaveBothSets();
    /// The sets changed: the background save waits for the edits to pause.
    void OnSetsEdited();
    /// The background save; a failure is shown once in the status bar and tried again at the
    /// next edit and at closing.
    void AutoSave();
    /// Re-measures both program views and repaints the pane at once.
    void RefreshPane();
    /// Pause pressed and the status line while the bout is paused.
    void UpdatePauseState();
    /// The editing commands, the arena's picking and the file loads: off while a replay shows.
    void EnableEditing(bool enable);
    static bool IsEditingCommand(int nId);
    /// Shows `recording` on the timeline at `tick`.
    void EnterReplay(CBoutRecording recording, int64_t tick);
    void ShowReplayTick(int64_t tick);
    /// The live bout's ticks and markers on the timeline.
    void FollowLiveBout(int64_t tick, bool all);
    void OnTimelineSeek(int64_t tick);
    void OnPlayToggled(bool play);
    void OnBoutEnded(int32_t hits1, int32_t hits2);

    // Commands.
    void OnStartGame();
    void OnPauseGame();
    void OnFinishGame();
    void OnStepGame();
    void OnSaveReplay();
    void OnOpenReplay();
    void OnAddMove();
    void OnAddProgram();
    void OnAddDescendant();
    void OnDeleteMove();
    void OnDeleteProgram();
    void OnMoveKind(int nId);
    void OnEditUndo();
    void OnEditRedo();
    void OnCopyProgram();
    void OnPasteProgram();
    void OnOpenProgram1();
    void OnOpenProgram2();
    void OnSaveProgram1();
    void OnSaveProgram2();
    void OnOpenRecentFile(int nId);
    void OnAppExit();
    void OnSpeed1();
    void OnSpeed2();
    void OnSpeed3();
    void OnSpeed0();
    void OnViewStatusBar();
    void OnTournament();
    void OnFindCounter();
    void OnExportText();
    void OnShowHelp();
    void OnAppAbout();

    GameWorld& m_world;
    SearchOptions m_findCounter = DefaultFindCounterOptions();
    CRecentFileList& m_recent;

    int32_t m_nPrevMoveKind = 0;
    QString m_strLastPath;
    int32_t m_nMoveKind = 0;
    int32_t m_nBodyPart = 0;

    // Child widgets, owned by Qt's parent chain.
    CGamePanel* m_pPanel = nullptr;
    CProgramPane* m_pPane = nullptr;
    QLabel* m_pMessagePane = nullptr;
    CHitSoundPlayer* m_pHitSound = nullptr;

    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    QAction* m_pRecentAnchor = nullptr;  ///< the separator after the recent-file items
    std::vector<QAction*> m_recentActions;
    QMenu* m_pSampleMenu = nullptr;
    QMenu* m_pLanguageMenu = nullptr;
    int m_nMenusOpen = 0;

    FileDialogHook m_fileDialogHook;
    MessageHook m_messageHook;
    /// What start-up could not load, told once the window is shown.
    QString m_strStartupWarning;

    QTimer* m_pAutoSave = nullptr;
    bool m_bSaving = false;
    bool m_bClosingForTheSystem = false;
    /// The failure of the last background save as shown, empty after a success.
    QString m_strAutoSaveFailure;
    CTimeline* m_pTimeline = nullptr;
    bool m_bReplay = false;
    CBoutRecording m_replay;  ///< what the replay state shows
    std::array<CProgramSet, 2> m_replaySets;
    int64_t m_nReplayTick = 0;
    QTimer m_playTimer;
    size_t m_nLiveHits[2] = {0, 0};  ///< live markers already on the timeline
    size_t m_nLiveEdits = 0;

    // Declared last: destroyed first, so the worker is stopped and joined before the bridge
    // and the widgets it shows its progress on go away.
    CBoutBridge m_bridge;
    CBout m_bout;
};
