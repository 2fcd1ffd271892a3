#include "shell/game_app.h"

#include "widgets/artwork.h"
#include "shell/main_frame.h"
#include "shell/recent_files.h"

CGameApp::CGameApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("BrawlinoGame"));
    setApplicationName(QStringLiteral("Brawlino"));
    setApplicationVersion(QStringLiteral("1.0.0.1"));
    setDesktopFileName(QStringLiteral("brawlino"));
    setWindowIcon(CArtwork::AppIcon());
}

CGameApp::~CGameApp() = default;

bool CGameApp::InitInstance()
{
    m_pRecentFileList = std::make_unique<CRecentFileList>();
    m_pMainFrame = std::make_unique<CMainFrame>(m_world, *m_pRecentFileList);
    m_pMainFrame->show();
    m_pMainFrame->repaint();
    return true;
}
