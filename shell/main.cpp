// The game: one window with the control panel, both programs and the status bar.
#include "shell/game_app.h"
#include "shell/net_options.h"

#include "brawlino_version.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/// False for a local X display (":N") whose server socket is gone, the usual leftover of a
/// closed session; remote and unusual names are left for Qt to try.
bool LocalXServerRuns(const QByteArray& display)
{
    if (!display.startsWith(':'))
        return true;
    QByteArray number = display.mid(1);
    const qsizetype dot = number.indexOf('.');
    if (dot >= 0)
        number.truncate(dot);
    bool ok = false;
    number.toInt(&ok);
    if (!ok)
        return true;
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + QString::fromLatin1(number));
}

/// True when Qt has somewhere to show a window: a platform chosen by the caller, or an X11
/// or Wayland session.
bool HasDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    return !display.isEmpty() && LocalXServerRuns(display);
}

constexpr const char* kHelp =
    "Usage: brawlino [REPLAY.brawlreplay]\n"
    "       brawlino --host PORT\n"
    "       brawlino --join HOST:PORT --code CODE\n"
    "       brawlino --watch HOST:PORT --code CODE\n"
    "Brawlino, a two-player programming fight game: each player programs a stick-figure\n"
    "fighter, then both watch the programs fight. The players' programs are kept in\n"
    "Human.prg and Enemy.prg in the current folder; a replay file given here is shown.\n"
    "\n"
    "Options:\n"
    "  --host PORT        Host a network game on PORT; prints its join and watch codes\n"
    "  --join HOST:PORT   Join the network game hosted there as player 2\n"
    "  --watch HOST:PORT  Watch the network game hosted there\n"
    "  --code CODE        The join or watch code the host gave\n"
    "  --help             Print this help and exit\n"
    "  --version          Print the version and exit\n";

/// The command that starts this very program under a virtual display: by the path it was
/// started with, or by its name when the shell found it on PATH.
std::string CommandUnderXvfb(const char* argv0)
{
    std::string program = "brawlino";
    if (argv0 != nullptr && std::strchr(argv0, '/') != nullptr)
        program = QFileInfo(QString::fromLocal8Bit(argv0)).absoluteFilePath().toStdString();
    if (program.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                  "0123456789/._-+") != std::string::npos) {
        // Quoted, so that a path with spaces still pastes into a shell whole.
        std::string quoted = "'";
        for (const char c : program)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        program = quoted + "'";
    }
    return "xvfb-run -a " + program;
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any display is looked for, so that both work on a console.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("brawlino " BRAWLINO_VERSION);
            return 0;
        }
    }
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const NetStartOptions net = ParseNetOptions(args);
    if (!net.error.isEmpty()) {
        std::fprintf(stderr, "brawlino: %s\n", qUtf8Printable(net.error));
        return 2;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "brawlino: no display found; run it under a desktop session or with: %s\n",
                     CommandUnderXvfb(argc > 0 ? argv[0] : nullptr).c_str());
        return 1;
    }
    CGameApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    return CGameApp::exec();
}
