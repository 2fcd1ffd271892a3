// brawlino-bout: one bout between two program files, headless, at maximum speed.
#include "command_line.h"
#include "match/entrants.h"
#include "match/game_world.h"
#include "match/headless_bout.h"
#include "match/replay_file.h"
#include "programs/player_file.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <string>

namespace {

constexpr const char* kVersion = "brawlino-bout " BRAWLINO_VERSION;

/// Writes one line per tick, as a replay file holds it.
class TraceDisplay : public CSilentBoutDisplay {
public:
    // The display keeps a reference and no copy, so the world must outlive it and must be the very
    // world the bout is played in; main passes the same object to both.
    explicit TraceDisplay(const GameWorld& world) : m_world(world) {}

    void TickDone(const TickRecord& record) override
    {
        if (!std::cout)
            return;  // lost already (a closed pipe, a full disk): the exit status says so
        TickState tick;
        tick.m_tick = record.m_tick;
        const CProgramSet* sets[2] = {&m_world.m_set1, &m_world.m_set2};
        const CFighter* fighters[2] = {&m_world.m_fighter1, &m_world.m_fighter2};
        for (size_t p = 0; p < 2; ++p) {
            PlayerTick& player = tick.m_players[p];
            player.m_step = record.m_steps[p];
            player.m_cursorProgram = sets[p]->m_nRunProgram;
            player.m_cursorCell = sets[p]->m_nRunCell;
            player.m_pose = FighterPose::Of(*fighters[p]);
        }
        std::cout << TraceLine(tick) << '\n';
    }

private:
    // Not owned; read afresh on every TickDone.
    const GameWorld& m_world;
};

/// Loads one player's set, a program file or program text (.brawl); false (after one line
/// on standard error) when the bout must not run. With acceptDamaged a damaged file plays
/// with what it held; one that held nothing is never played as the default set.
bool LoadPlayer(const std::string& path, CProgramSet& set, bool acceptDamaged)
{
    if (path == kDefaultSetName)
        return true;
    const PlayerFileReport report = LoadPlayerFile(path, set);
    if (report.ok())
        return true;
    if (acceptDamaged && LoadKeptSomething(report))
        return true;
    std::cerr << "brawlino-bout: " << report.message << '\n';
    return false;
}

/// Standard output flushed; false (after one line on standard error) when it cannot be
/// written, so that a lost verdict or result never exits 0.
bool Flushed()
{
    std::cout.flush();
    if (std::cout)
        return true;
    std::cerr << "brawlino-bout: cannot write to standard output\n";
    return false;
}

/// --verify-replay: 0 when the bout comes out the same, 1 at the first differing tick, drag
/// or result, 2 for a file that is not a whole replay or lacks the drags it claims.
int VerifyReplayFile(const std::string& path)
{
    CBoutRecording recording;
    const ReplayReadReport report = ReadReplayFile(path, recording);
    if (!report.ok()) {
        std::cerr << "brawlino-bout: " << path << ": " << report.error << '\n';
        return 2;
    }
    const ReplayCheck check = VerifyReplay(recording);
    if (!check.unverifiable.empty()) {
        // Nothing was compared: no tick can be named, and none is vouched for.
        std::cerr << "brawlino-bout: " << path << ": line 1: " << check.unverifiable << '\n';
        return 2;
    }
    if (check.firstDifference != 0)
        std::cout << "first difference at tick " << check.firstDifference << '\n';
    else if (!check.ok())
        std::cout << check.mismatch << '\n';
    if (!check.ok()) {
        Flushed();
        return 1;
    }
    std::cout << "replay verified: " << check.checkedTicks << " ticks";
    if (!recording.Drags().empty())
        std::cout << ", " << recording.Drags().size()
                  << (recording.Drags().size() == 1 ? " drag" : " drags");
    std::cout << '\n';
    return Flushed() ? 0 : 1;
}

// The singular is for exactly 1: 0 gives "0 hits", 1 gives "1 hit", 2 gives "2 hits".
std::string Hits(int32_t n)
{
    return std::to_string(n) + (n == 1 ? " hit" : " hits");
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Runs one Brawlino bout between two program files, without a window, at "
                 "maximum speed, and prints the outcome."};
    app.set_version_flag("--version", kVersion);
    bool json = false;
    bool trace = false;
    bool acceptDamaged = false;
    int64_t maxTicks = 100000;
    std::string player1;
    std::string player2;
    app.add_flag("--json", json, "print the result as one JSON line");
    app.add_flag("--trace", trace, "print one JSON line per tick, then the result line");
    app.add_option("--max-ticks", maxTicks, "finish the bout after this many ticks")
        ->check(WholeNumberIn(int64_t{1}, INT64_MAX));
    app.add_flag("--accept-damaged", acceptDamaged,
                 "run on whatever a failed load left in the set");
    std::string record;
    std::string verify;
    app.add_option("--record", record, "also write the bout as a replay file");
    app.add_option("--verify-replay", verify,
                   "play a replay file's bout again and compare every tick (no players then)");
    app.add_option("PLAYER1", player1, "player 1's program file (.prg or .brawl), or :default");
    app.add_option("PLAYER2", player2, "player 2's program file (.prg or .brawl), or :default");

    if (const std::optional<int> status = ParseCommandLine(app, argc, argv, "brawlino-bout"))
        return *status;
    if (verify.empty() ? player2.empty() : !player1.empty()) {
        std::cerr
            << "brawlino-bout: give PLAYER1 and PLAYER2, or --verify-replay alone (see --help)\n";
        return 2;
    }
    if (!verify.empty())
        return VerifyReplayFile(verify);

    GameWorld world;
    world.PlaceFighters();
    if (!LoadPlayer(player1, world.m_set1, acceptDamaged) ||
        !LoadPlayer(player2, world.m_set2, acceptDamaged))
        return 2;

    TraceDisplay traceDisplay(world);
    CSilentBoutDisplay silent;
    CBoutRecording recording;
    const BoutResult result =
        PlayHeadlessBout(world, maxTicks, trace ? static_cast<IBoutDisplay&>(traceDisplay) : silent,
                         record.empty() ? nullptr : &recording);

    if (!record.empty()) {
        const SaveReport saved = SaveReplay(recording, record, ReplayDateNow());
        if (!saved.ok()) {
            std::cerr << "brawlino-bout: " << record << ": "
                      << (saved.status == SaveStatus::TooLarge ? "a set is too large for a replay"
                                                               : DescribeSaveReport(saved))
                      << '\n';
            return saved.status == SaveStatus::TooLarge ? 2 : 1;
        }
    }

    const int32_t hits1 = result.hits[0];
    const int32_t hits2 = result.hits[1];
    const int32_t winner = result.winner;
    const bool tickLimit = result.reason == BoutEnd::TickLimit;
    if (json || trace) {
        std::cout << ResultLine({result.ticks, result.hits, result.reason}) << '\n';
    } else {
        std::cout << "Player 1: " << Hits(hits1) << '\n' << "Player 2: " << Hits(hits2) << '\n';
        std::cout << (winner == 0 ? std::string("Draw")
                                  : "Player " + std::to_string(winner) + " wins")
                  << " after " << result.ticks << " ticks" << (tickLimit ? " (tick limit)" : "")
                  << '\n';
    }
    return Flushed() ? 0 : 1;
}
