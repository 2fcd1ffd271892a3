/*
 * Gives the application its identity and icon on construction, then InitInstance builds and shows
 * the main frame. If an environment variable names a picture file, two event-loop timers start a
 * game, then save the frame there and close it. ArmScreenshot needs the frame to exist already.
 */
#include "app/ui/game_app.h"

#include "app/ui/artwork.h"
#include "app/ui/main_frame.h"
#include "app/ui/recent_files.h"
#include "res/resource_ids.h"

#include <QPixmap>
#include <QTimer>
#include <QtGlobal>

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

bool CGameApp::InitInstance()
{
    m_pRecentFileList = std::make_unique<CRecentFileList>();
    // The list must exist first, since the frame's constructor gets a reference to it.
    m_pMainFrame = std::make_unique<CMainFrame>(m_world, *m_pRecentFileList);
    m_pMainFrame->show();
    m_pMainFrame->repaint();

    const QString screenshot = qEnvironmentVariable("BRAWLINO_SCREENSHOT");
    if (!screenshot.isEmpty())
        ArmScreenshot(screenshot);
    return true;
}

void CGameApp::ArmScreenshot(const QString& path)
{
    bool ok = false;
    int delayMs = qEnvironmentVariableIntValue("BRAWLINO_SCREENSHOT_DELAY_MS", &ok);
    // An unset, non-numeric or negative delay becomes 2500, putting the picture at 2700 ms.
    if (!ok || delayMs < 0)
        delayMs = 2500;
    CMainFrame* frame = m_pMainFrame.get();
    QTimer::singleShot(200, frame, [frame] { frame->OnCommand(res::ID_START_GAME); });
    QTimer::singleShot(200 + delayMs, frame, [frame, path] {
        if (!frame->grab().save(path, "PNG"))
            std::fprintf(stderr, "brawlino: could not save the screenshot to %s\n",
                         qPrintable(path));
        frame->close();
    });
}
