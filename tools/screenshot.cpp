// brawlino-screenshot: starts the game window, plays a bout and saves a picture of it, for the
// README and for looking at the game on a machine without a screen (run under xvfb-run).
#include "res/resource_ids.h"
#include "shell/game_app.h"
#include "shell/main_frame.h"
#include "shell/user_prompts.h"

#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

/// No one is there to answer: messages are printed and the game carries on; no file is chosen.
class PrintedPrompts : public IUserPrompts {
public:
    QString AskFile(FileKind, const QString&) override { return {}; }
    bool ShowMessage(MessageKind, const QString& text) override
    {
        std::fprintf(stderr, "brawlino-screenshot: %s\n", qPrintable(text));
        return true;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: brawlino-screenshot OUT.png [DELAY_MS]\n"
                             "Plays a bout with Human.prg and Enemy.prg of the working folder.\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 2500;

    CGameApp app(argc, argv);
    PrintedPrompts prompts;
    app.InitInstance(&prompts);
    CMainFrame* frame = app.MainFrame();
    int status = 0;
    QTimer::singleShot(200, frame, [frame] { frame->OnCommand(res::ID_START_GAME); });
    QTimer::singleShot(200 + std::max(delayMs, 0), frame, [frame, path, &status] {
        if (!frame->grab().save(path, "PNG")) {
            std::fprintf(stderr, "brawlino-screenshot: could not save %s\n", qPrintable(path));
            status = 1;
        }
        frame->close();
    });
    CGameApp::exec();
    return status;
}
