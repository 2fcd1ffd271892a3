#pragma once

#include "match/bout.h"
#include "match/search.h"
#include "net/messages.h"
#include "shell/background_bout.h"
#include "shell/bout_bridge.h"
#include "shell/bout_watch.h"
#include "shell/computer_opponent.h"
#include "shell/players_files.h"
#include "shell/replay_state.h"
#include "shell/user_prompts.h"
#include "shell/window_search.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct GameWorld;
class CGamePanel;
class CElidedLabel;
class CHitSoundPlayer;
class CNetGame;
class CProgramPane;
class CRecentFileList;
class CTimeline;
class QAction;
class QLabel;
class QMenu;
class QTimer;

/// The game's main window (its menus in main_frame_menu.cpp, its timeline and replays in
/// main_frame_replay.cpp): the control panel on top, the program pane below it and the
/// status bar; the menu and its accelerators. Every command (menu, accelerator, panel
/// button) reaches `OnCommand` by its id and runs through one table. Owns the bout, which
/// shows its progress through a bridge to the GUI thread. The players' files (loaded when
/// built, saved shortly after every edit and at closing) are the files service's; the
/// window calls it and shows what changed.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    using MessageKind = IUserPrompts::MessageKind;

    /// One row of the menu: a separator when `text` is null.
    struct MenuEntry {
        const char* menu;
        const char* text;
        int id;
        const char* shortcut;  ///< portable key text (several keys apart by "; "), or null
        const char* prompt;    ///< shown in status-bar pane 0 while highlighted
    };

    /// Asks and tells the player through `prompts` (kept by the caller), or through dialogs
    /// over this window when null.
    CMainFrame(GameWorld& world, CRecentFileList& recent, IUserPrompts* prompts = nullptr,
               QWidget* parent = nullptr);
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

    /// Open, Save, the recent files, and the saves at closing and after edits.
    CPlayersFiles& Files() { return m_files; }

    /// Opens a replay file and shows its bout on the timeline from tick 0; a file that is no
    /// whole replay is reported and changes nothing. False when it was refused.
    bool OpenReplay(const QString& path);
    /// Plays the bout between two program files (or ":default") as a tournament plays it, on
    /// a worker, and shows it as a replay once played: the players' own sets stay as they
    /// are. False, after a message, when a file does not load whole.
    bool ShowBoutAsReplay(const QString& player1, const QString& player2);
    /// Whether a recorded bout is shown instead of the players' own sets.
    bool InReplay() const { return m_replay.Active(); }
    /// The tick the timeline shows.
    int64_t ReplayTick() const { return m_replay.Tick(); }
    /// Whether a bout chosen for a replay is still being played.
    bool PlayingBoutForReplay() const { return m_boutForReplay.Busy(); }
    /// Shows tick `tick` of the recording on the timeline (entering the replay state).
    void SeekReplay(int64_t tick);
    /// Back to the players' own sets and fighters.
    void LeaveReplay();
    CTimeline& Timeline() const { return *m_pTimeline; }

    int32_t MoveKind() const { return m_nMoveKind; }
    int32_t PrevMoveKind() const { return m_nPrevMoveKind; }
    int32_t BodyPart() const { return m_nBodyPart; }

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
    /// The "Computer Opponent" submenu of the Game menu.
    QMenu* ComputerMenu() const { return m_pComputerMenu; }
    /// Who writes player 2's programs before each bout, and how it searches.
    CComputerOpponent& Computer() { return m_computer; }
    /// Hosting, joining or watching a network game.
    CNetGame& NetGame() const { return *m_pNet; }

    /// The "Open Sample" submenu of the File menu.
    QMenu* SampleMenu() const { return m_pSampleMenu; }
    /// Loads a bundled sample opponent into player 2's set; the recent files stay as they are.
    bool OpenSample(const QString& path);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// The arena (and the timeline under it) grows with the window, sharing the added
    /// height with the program views.
    void resizeEvent(QResizeEvent* event) override;
    /// A new language: menus and the idle text are made anew.
    void changeEvent(QEvent* event) override;

private:
    friend class CNetGame;

    struct CommandRoute {
        int nFirst;
        int nLast;
        void (CMainFrame::*pfn)();
        void (CMainFrame::*pfnRange)(int nId);
    };
    static const CommandRoute kCommands[];
    static const MenuEntry kMenu[];
    /// Pane 0 when nothing else is said.
    static const char* const kIdleMessage;

    bool OnCreate();
    void CreateMenu();
    void CreateStatusBar();
    void CreatePanel();
    void ConnectBout();

    void UpdateRecentMenu();
    /// Lists the bundled samples, easy to hard, in the "Open Sample" submenu.
    void CreateSampleMenu();
    /// A new submenu of the menu that holds command `nAfterId`, right under it.
    QMenu* InsertSubmenu(int nAfterId, const QString& title, const QString& prompt,
                         const QString& name);
    /// Help > Language, with the language in use checked.
    void CreateLanguageMenu();
    /// Game > Computer Opponent, with the level in use checked.
    void CreateComputerMenu();
    void Retranslate();
    void UpdateCheckMarks();
    /// Undo and Redo are greyed while the active player has nothing to undo or redo.
    void UpdateEditMenu();
    void OnMenuShown();
    void OnMenuHidden();

    QString AskFile(IUserPrompts::FileKind kind);
    bool ShowMessage(MessageKind kind, const QString& text);
    /// A file went into `nPlayer`'s set: its view re-measures, the Edit menu follows.
    void OnSetLoaded(int nPlayer);
    /// Re-measures both program views and repaints the pane at once.
    void RefreshPane();
    /// Start (or Step) on the bout as it stands; a new bout's timeline starts empty.
    void BeginBout(bool step);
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
    /// The timeline's caption for what it shows, in the window's language.
    void ShowTimelineCaption();
    void OnTimelineSeek(int64_t tick);
    void OnPlayToggled(bool play);
    void OnBoutEnded(const BoutOutcome& outcome);

    // Commands.
    void OnStartGame();
    void OnPauseGame();
    void OnFinishGame();
    void OnStepGame();
    void OnSaveReplay();
    void OnOpenReplay();
    /// Runs an edit command of the active player; when it made an undo step, `label` ("add
    /// move in program 3") names that step for the Undo and Redo messages.
    void RunEdit(const QString& label, const std::function<void()>& edit);
    /// The labels of the active player's undo steps, oldest first, one per step the history
    /// holds (empty where a step came from elsewhere: a load, the computer).
    std::vector<QString>& EditLabels();
    /// Under the arena: what the active player's selected cell means.
    void ShowSelectedMeaning();
    void OnAddMove();
    void OnAddProgram();
    void OnAddDescendant();
    void OnDeleteMove();
    void OnDeleteProgram();
    void OnMoveKind(int nId);
    /// Next Body Part and Previous Body Part: the picked part moves on or back by one and goes
    /// into the selected cell.
    void OnStepBodyPart(int nId);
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
    void OnComputerLevel(int nId);
    /// Before a new bout against the computer: true when it must first write player 2's
    /// programs; the bout begins once it has, as `then` (Start or Step) asked.
    bool ComputerWritesFirst(int then);
    void OnComputerWritten(const CProgramSet& counter, qint64 generations);
    void OnExportText();
    void OnShowHelp();
    void OnAppAbout();

    // The network game (main_frame_net.cpp).
    /// What the network game does with command `nId` instead (a guest's controls go to the
    /// host, the other player's programs are not edited here); true when it took it.
    bool NetTakesCommand(int nId);
    /// Tells the host of the guest's own edit, made just now at selection `at`.
    void NetEdit(net::EditName name, const EditorSelection& at, int32_t kind = 0, int32_t part = 0,
                 std::vector<uint8_t> image = {});
    void OnHostNetGame();
    void OnJoinNetGame();
    void OnWatchNetGame();
    void OnEndNetGame();

    GameWorld& m_world;
    SearchOptions m_findCounter = WindowSearchOptions(10);
    CRecentFileList& m_recent;

    int32_t m_nPrevMoveKind = 0;
    int32_t m_nMoveKind = 0;
    int32_t m_nBodyPart = 0;

    // Child widgets, owned by Qt's parent chain.
    CGamePanel* m_pPanel = nullptr;
    CProgramPane* m_pPane = nullptr;
    CElidedLabel* m_pMessagePane = nullptr;
    CHitSoundPlayer* m_pHitSound = nullptr;

    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    QAction* m_pRecentAnchor = nullptr;  ///< the separator after the recent-file items
    std::vector<QAction*> m_recentActions;
    QMenu* m_pSampleMenu = nullptr;
    QMenu* m_pLanguageMenu = nullptr;
    QMenu* m_pComputerMenu = nullptr;
    int m_nMenusOpen = 0;

    std::unique_ptr<IUserPrompts> m_ownPrompts;  ///< the dialogs, when the caller gave none
    IUserPrompts& m_prompts;
    CPlayersFiles m_files;
    /// What start-up could not load, told once the window is shown.
    QString m_strStartupWarning;
    bool m_bClosingForTheSystem = false;

    CComputerOpponent m_computer;
    /// Says in the status bar who writes player 2's programs, while the computer does.
    CElidedLabel* m_pComputerPane = nullptr;
    int m_nAfterWriting = 0;  ///< Start or Step, to run once the computer has written
    CTimeline* m_pTimeline = nullptr;
    CReplayState m_replay;
    CBackgroundBout m_boutForReplay;  ///< a tournament's bout played for its replay
    QTimer m_playTimer;
    size_t m_nLiveHits[2] = {0, 0};  ///< live markers already on the timeline
    size_t m_nLiveEdits = 0;
    std::array<std::vector<QString>, 2> m_editLabels;

    std::unique_ptr<CNetGame> m_pNet;

    // Declared last: destroyed first, so the worker is stopped and joined before the bridge
    // and the widgets it shows its progress on go away.
    CBoutBridge m_bridge;
    CBoutWatch m_watch{m_bridge};
    CBout m_bout;
};
