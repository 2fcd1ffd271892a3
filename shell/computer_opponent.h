#pragma once

#include "match/search.h"
#include "programs/program_set.h"

#include <QObject>

#include <cstdint>
#include <stop_token>
#include <thread>

/// Player 2 played by the computer: before a bout it writes a counter to player 1's programs,
/// searching in the background for as long as its level allows, on every core. The window
/// stays responsive meanwhile; the result comes as `written` on the window's thread.
class CComputerOpponent : public QObject {
    Q_OBJECT

public:
    enum class Level { Off, Easy, Medium, Hard };
    /// How long the search may take at `level`: 1, 5 and 20 s.
    static int Seconds(Level level);

    explicit CComputerOpponent(QObject* parent = nullptr);
    /// Stops a search in progress and waits for it.
    ~CComputerOpponent() override;

    Level GetLevel() const { return m_level; }
    /// Off also stops a search in progress.
    void SetLevel(Level level);

    /// How it searches: by default on all cores with a new seed each time (seed 0) until the
    /// level's time is spent. With `generations` set (tests fix them and the seed), those end
    /// the search and the time does not count.
    SearchOptions& Options() { return m_options; }

    /// Starts writing a counter to `player1`, a copy of which the search keeps. A search still
    /// in progress goes on instead.
    void Write(const CProgramSet& player1);
    bool IsWriting() const { return m_bWriting; }
    /// Stops writing; no result comes.
    void Cancel();

signals:
    /// Share of the budget spent, 0 to 100.
    void progress(int percent);
    /// The counter, written in `generations` generations.
    void written(const CProgramSet& counter, qint64 generations);

private:
    void Run(std::stop_token stop, CProgramSet target, SearchOptions options, uint64_t run);

    Level m_level = Level::Off;
    SearchOptions m_options;
    bool m_bWriting = false;
    /// The search whose result is awaited; results of cancelled ones are dropped.
    uint64_t m_nRun = 0;

    // Last: stopped and joined first, while the object it posts to still stands.
    std::jthread m_worker;
};
