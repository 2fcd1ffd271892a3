// The game: one window with the control panel, both programs and the status bar.
#include "shell/game_app.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>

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

}  // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fprintf(stderr, "brawlino: no display found; run it under a desktop session or with: "
                             "xvfb-run -a brawlino\n");
        return 1;
    }
    CGameApp app(argc, argv);
    app.InitInstance();
    return CGameApp::exec();
}
