// brawlino-bout: one bout between two program files, headless, at maximum speed.
#include "command_line.h"
#include "match/entrants.h"
#include "match/game_world.h"
#include "match/headless_bout.h"
#include "match/replay_file.h"
#include "programs/player_file.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <iostream>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kVersion = "brawlino-bout " BRAWLINO_VERSION;

/// Writes one line per tick.
class TraceDisplay : public CSilentBoutDisplay {
public:
    explicit TraceDisplay(const GameWorld& world) : m_world(world) {}

    void TickDone(const TickRecord& record) override
    {
        Json line;
        line["tick"] = record.m_tick;
        line["p1"] = Player(record.m_steps[0], m_world.m_set1, m_world.m_fighter1);
        line["p2"] = Player(record.m_steps[1], m_world.m_set2, m_world.m_fighter2);
        std::cout << line.dump() << '\n';
    }

private:
    static Json Player(const StepRecord& step, const CProgramSet& set, const CFighter& fighter)
    {
        Json p;
        p["move"] =
            step.m_played ? Json::array({step.m_program, step.m_part, step.m_kind}) : Json(nullptr);
        p["hit"] = step.m_hit;
        p["end"] = step.m_end;
        p["cursor"] = Json::array({set.m_nRunProgram, set.m_nRunCell});
        p["hips"] = Json::array({fighter.m_x, fighter.m_y});
        p["posture"] = fighter.m_posture;
        Json angles = Json::array();
        for (const CBodySegment& s : fighter.m_segments)
            angles.push_back(s.m_angle);
        p["angles"] = std::move(angles);
        return p;
    }

    const GameWorld& m_world;
};

/// Loads one player's set, a program file or program text (.brawl); false (after one line
/// on standard error) when the bout must not run. A text that does not read leaves the set
/// as it was, so with acceptDamaged the bout runs on the default set.
bool LoadPlayer(const std::string& path, CProgramSet& set, bool acceptDamaged)
{
    if (path == kDefaultSetName)
        return true;
    const PlayerFileReport report = LoadPlayerFile(path, set);
    if (report.ok() || acceptDamaged)
        return true;
    std::cerr << "brawlino-bout: " << report.message << '\n';
    return false;
}

/// --verify-replay: 0 when the bout comes out the same, 1 at the first differing tick, 2 for
/// a file that is not a whole replay.
int VerifyReplayFile(const std::string& path)
{
    CBoutRecording recording;
    const ReplayReadReport report = ReadReplayFile(path, recording);
    if (!report.ok()) {
        std::cerr << "brawlino-bout: " << path << ": " << report.error << '\n';
        return 2;
    }
    const ReplayCheck check = VerifyReplay(recording);
    if (!check.ok()) {
        std::cout << "first difference at tick " << check.firstDifference << '\n';
        return 1;
    }
    std::cout << "replay verified: " << check.checkedTicks << " ticks";
    if (recording.FirstDragTick() != 0)
        std::cout << " (not after the first drag, in tick " << recording.FirstDragTick() << ")";
    std::cout << '\n';
    return 0;
}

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
        ->check(CLI::Range(int64_t{1}, INT64_MAX));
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
            return 2;
        }
    }

    const int32_t hits1 = result.hits[0];
    const int32_t hits2 = result.hits[1];
    const int32_t winner = result.winner;
    const bool tickLimit = result.reason == BoutEnd::TickLimit;
    if (json || trace) {
        Json line;
        line["ticks"] = result.ticks;
        line["hits"] = Json::array({hits1, hits2});
        line["winner"] = winner;
        line["reason"] = BoutEndName(result.reason);
        std::cout << line.dump() << '\n';
    } else {
        std::cout << "Player 1: " << Hits(hits1) << '\n' << "Player 2: " << Hits(hits2) << '\n';
        std::cout << (winner == 0 ? std::string("Draw")
                                  : "Player " + std::to_string(winner) + " wins")
                  << " after " << result.ticks << " ticks" << (tickLimit ? " (tick limit)" : "")
                  << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}
