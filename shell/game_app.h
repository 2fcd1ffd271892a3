#pragma once

#include "match/game_world.h"

#include <QApplication>

#include <memory>

class CMainFrame;
class IUserPrompts;
class CRecentFileList;
class CTerminationSignals;
struct NetStartOptions;

/// The application object. The game objects live here, so they are built right after it
/// (player 1's set, player 2's set, player 1's fighter, player 2's fighter) and destroyed in
/// the reverse order after the main window is gone.
class CGameApp : public QApplication {
    Q_OBJECT

public:
    CGameApp(int& argc, char** argv);
    ~CGameApp() override;

    /// Watches the termination signals, reads the recent-file list, builds and shows the main
    /// window, which asks and tells the player through `prompts` (kept by the caller) or,
    /// when null, through dialogs, and starts the network game the command line asks for.
    /// False when the game could not be hosted as asked (told on the standard error).
    bool InitInstance(IUserPrompts* prompts = nullptr);

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    GameWorld& World() { return m_world; }

private:
    bool StartNetGame(const NetStartOptions& options);

    GameWorld m_world;
    std::unique_ptr<CTerminationSignals> m_pTermination;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    // Last: the window (and with it the bout worker) goes before the list and the world.
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
