#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

/// Turns SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C, a closing terminal) into a Qt
/// signal on the GUI thread, so that the game can close as its window does and save what the
/// players made. The handlers only write the signal's number to a pipe that the event loop
/// watches: nothing else is safe inside a signal handler. A second signal of the same kind
/// before the first was served takes its default action, so a hung window still ends.
/// One instance at a time; the previous handlers come back when it goes.
class CTerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit CTerminationSignals(QObject* parent = nullptr);
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    /// False when the pipe or a handler could not be set up (the signals then end the game
    /// as before).
    bool IsWatching() const { return m_bWatching; }

signals:
    /// One of the watched signals arrived; `signalNumber` says which.
    void received(int signalNumber);

private:
    void OnReadable();

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction m_previous[3] = {};
    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_pNotifier = nullptr;
    bool m_bWatching = false;
};
