#include "shell/game_app.h"

#include "match/replay_file.h"
#include "shell/game_settings.h"
#include "shell/language.h"
#include "shell/main_frame.h"
#include "shell/net_game.h"
#include "shell/net_options.h"
#include "shell/recent_files.h"
#include "shell/termination_signals.h"
#include "widgets/artwork.h"

#include <cstdio>

CGameApp::CGameApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("BrawlinoGame"));
    setApplicationName(QStringLiteral("Brawlino"));
    setApplicationVersion(QStringLiteral("1.0.0.1"));
    setDesktopFileName(QStringLiteral("brawlino"));
    setWindowIcon(CArtwork::AppIcon());
}

CGameApp::~CGameApp() = default;

bool CGameApp::InitInstance(IUserPrompts* prompts)
{
    // From the start: a signal that comes while the window is being built waits in the
    // watcher's pipe until the event loop runs.
    m_pTermination = std::make_unique<CTerminationSignals>();
    m_pRecentFileList = std::make_unique<CRecentFileList>();
    // The player's choice under Help > Language, else the system's.
    language::Install(language::Preferred());
    m_pMainFrame = std::make_unique<CMainFrame>(m_world, *m_pRecentFileList, prompts);
    // The system ends the game (logout, kill, a closed terminal): close as the window does,
    // then leave every event loop, a dialog's included.
    connect(m_pTermination.get(), &CTerminationSignals::received, this, [this] {
        m_pMainFrame->CloseForTheSystem();
        quit();
    });
    if (game_settings::TakeFirstStart())
        m_pMainFrame->ShowFirstStartTip();
    m_pMainFrame->show();
    m_pMainFrame->repaint();
    // `brawlino FILE.brawlreplay` (the desktop's "open with") shows that bout.
    const QStringList args = arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i].endsWith(QString::fromLatin1(kReplayExtension), Qt::CaseInsensitive)) {
            m_pMainFrame->OpenReplay(args[i]);
            break;
        }
    }
    return StartNetGame(ParseNetOptions(args));
}

bool CGameApp::StartNetGame(const NetStartOptions& options)
{
    CNetGame& net = m_pMainFrame->NetGame();
    switch (options.kind) {
    case NetStartOptions::Kind::None:
        break;
    case NetStartOptions::Kind::Host: {
        QString error;
        if (!net.Host(options.port, CNetGame::kDefaultSpectators, error)) {
            std::fprintf(stderr, "brawlino: cannot host on port %u: %s\n", options.port,
                         qUtf8Printable(error));
            return false;
        }
        // Scripts read the codes from here.
        std::printf("join-code: %s\nwatch-code: %s\n", qUtf8Printable(net.JoinCode()),
                    qUtf8Printable(net.WatchCode()));
        std::fflush(stdout);
        break;
    }
    case NetStartOptions::Kind::Join:
        net.Join(options.address, options.code);
        break;
    case NetStartOptions::Kind::Watch:
        net.Watch(options.address, options.code);
        break;
    }
    return true;
}
