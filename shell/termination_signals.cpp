#include "shell/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// The write end of the pipe, for the handler; -1 while no instance watches.
volatile sig_atomic_t g_nSignalFd = -1;

void OnSignal(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    if (g_nSignalFd >= 0)
        (void)!::write(g_nSignalFd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

CTerminationSignals::CTerminationSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0)
        return;
    // The handler must never block, even when the loop has not read for a while.
    ::fcntl(m_fds[0], F_SETFL, ::fcntl(m_fds[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(m_fds[1], F_SETFL, ::fcntl(m_fds[1], F_GETFL) | O_NONBLOCK);
    g_nSignalFd = m_fds[1];
    m_pNotifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CTerminationSignals::OnReadable);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls keep the rest of the program unaware; the handler is used
    // once, so a repeated signal ends a game whose loop no longer answers.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    m_bWatching = true;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        m_bWatching = ::sigaction(kSignals[i], &action, &m_previous[i]) == 0 && m_bWatching;
}

CTerminationSignals::~CTerminationSignals()
{
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    g_nSignalFd = -1;
    delete m_pNotifier;
    for (int fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void CTerminationSignals::OnReadable()
{
    unsigned char byte = 0;
    while (::read(m_fds[0], &byte, 1) == 1)
        emit received(byte);
}
