// The core as the page and scripts see it: a trace function and one session object. Bouts
// are played whole into a recording, which the page then shows tick by tick, as it shows a
// replay file.
#include "match/entrants.h"
#include "match/game_world.h"
#include "match/headless_bout.h"
#include "match/replay_file.h"
#include "programs/player_file.h"
#include "programs/program_codec.h"
#include "programs/program_text.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

std::span<const uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

PlayerFileFormat FormatOf(bool text)
{
    return text ? PlayerFileFormat::Text : PlayerFileFormat::Binary;
}

/// Collects the runner's trace lines, built from the world after each tick.
class TraceLines : public CSilentBoutDisplay {
public:
    explicit TraceLines(const GameWorld& world) : m_world(world) {}

    void TickDone(const TickRecord& record) override
    {
        TickState tick;
        tick.m_tick = record.m_tick;
        tick.m_players[0] = Player(record.m_steps[0], m_world.m_set1, m_world.m_fighter1);
        tick.m_players[1] = Player(record.m_steps[1], m_world.m_set2, m_world.m_fighter2);
        m_text += TraceLine(tick);
        m_text += '\n';
    }

    std::string m_text;

private:
    static PlayerTick Player(const StepRecord& step, const CProgramSet& set,
                             const CFighter& fighter)
    {
        return {step, set.m_nRunProgram, set.m_nRunCell, FighterPose::Of(fighter)};
    }

    const GameWorld& m_world;
};

/// brawlino-bout --accept-damaged --trace --max-ticks maxTicks: {lines}, each ended by '\n', or
/// {error} naming the player whose bytes did not load at all, as the runner refuses them.
/// A player's input: kind 0 binary bytes, 1 program text, 2 none (the built-in default set).
val TraceBout(const std::string& a, int32_t aKind, const std::string& b, int32_t bKind,
              double maxTicks)
{
    GameWorld world;
    world.PlaceFighters();
    val result = val::object();
    const std::array<std::pair<const std::string*, int32_t>, 2> inputs = {
        {{&a, aKind}, {&b, bKind}}};
    for (size_t p = 0; p < inputs.size(); ++p) {
        const auto [bytes, kind] = inputs[p];
        if (kind == 2)
            continue;
        CProgramSet& set = p == 0 ? world.m_set1 : world.m_set2;
        const PlayerFileReport report = ReadPlayerBytes(Bytes(*bytes), FormatOf(kind == 1),
                                                        p == 0 ? "player 1" : "player 2", set);
        if (!report.ok() && !LoadKeptSomething(report)) {
            result.set("error", report.message);
            return result;
        }
    }
    TraceLines lines(world);
    const BoutResult played = PlayHeadlessBout(world, static_cast<int64_t>(maxTicks), lines);
    BoutOutcome outcome{played.ticks, played.hits, played.reason};
    result.set("lines", lines.m_text + ResultLine(outcome) + '\n');
    return result;
}

/// Plays bouts without tracing, for the benchmark: the ticks played.
double PlayBouts(const std::string& a, bool aText, const std::string& b, bool bText,
                 double maxTicks, int32_t times)
{
    CProgramSet set1;
    CProgramSet set2;
    ReadPlayerBytes(Bytes(a), FormatOf(aText), "player 1", set1);
    ReadPlayerBytes(Bytes(b), FormatOf(bText), "player 2", set2);
    CHeadlessBouts bouts;
    double ticks = 0;
    for (int32_t i = 0; i < times; ++i)
        ticks += static_cast<double>(bouts.Play(set1, set2, static_cast<int64_t>(maxTicks)).ticks);
    return ticks;
}

val IntArray(const std::vector<int32_t>& v)
{
    return val::global("Int32Array").new_(emscripten::typed_memory_view(v.size(), v.data()));
}

/// Both players' sets, the last bout or replay, and fighters to draw its poses with.
class Session {
public:
    Session()
    {
        m_draw.PlaceFighters();
        m_start = BoutStartPoses();
    }

    /// Replaces the player's set when the bytes load whole; else the message, set unchanged.
    std::string Load(int32_t player, const std::string& bytes, bool text, const std::string& name)
    {
        CProgramSet set;
        const PlayerFileReport report = ReadPlayerBytes(Bytes(bytes), FormatOf(text), name, set);
        if (!report.ok())
            return report.message;
        Set(player) = std::move(set);
        return {};
    }

    /// The set as program text; empty when it does not fit a program file.
    std::string Text(int32_t player) { return WriteProgramText(Set(player)).value_or(""); }

    val Prg(int32_t player)
    {
        const auto bytes = EncodeProgramSet(Set(player));
        if (!bytes)
            return val::null();
        return val::global("Uint8Array")
            .new_(emscripten::typed_memory_view(bytes->size(), bytes->data()));
    }

    /// Plays a whole bout of the two sets into the recording; its result line.
    std::string Play(double maxTicks)
    {
        GameWorld world;
        world.PlaceFighters();
        world.m_set1 = m_sets[0];
        world.m_set2 = m_sets[1];
        CSilentBoutDisplay silent;
        PlayHeadlessBout(world, static_cast<int64_t>(maxTicks), silent, &m_recording);
        return Outcome();
    }

    /// Takes a replay's bout (and its start sets); "line N: reason" when it is not one.
    std::string ReadReplayText(const std::string& text)
    {
        CBoutRecording read;
        const ReplayReadReport report = ReadReplay(text, read);
        if (!report.ok())
            return report.error;
        m_recording = std::move(read);
        m_sets = {m_recording.StartSet(0), m_recording.StartSet(1)};
        return {};
    }

    std::string ReplayFileText(const std::string& date) const
    {
        return m_recording.Empty() ? std::string() : ReplayText(m_recording, date);
    }

    double TickCount() const { return static_cast<double>(m_recording.TickCount()); }

    /// Tick 1..TickCount() as a trace line; tick 0 is the start.
    std::string Tick(double tick) const
    {
        return TraceLine(m_recording.Tick(static_cast<int64_t>(tick)));
    }

    std::string Outcome() const
    {
        BoutOutcome outcome = m_recording.Outcome();
        if (m_recording.Truncated() || outcome.m_ticks != m_recording.TickCount()) {
            outcome.m_ticks = m_recording.TickCount();
            outcome.m_hits = {m_recording.HitsUpTo(0, outcome.m_ticks),
                              m_recording.HitsUpTo(1, outcome.m_ticks)};
        }
        return ResultLine(outcome);
    }

    val HitTicks(int32_t player) const
    {
        const auto& ticks = m_recording.HitTicks(player & 1);
        return IntArray(std::vector<int32_t>(ticks.begin(), ticks.end()));
    }

    val ChangeTicks() const
    {
        std::vector<int32_t> ticks;
        for (const SetChange& c : m_recording.SetChanges())
            ticks.push_back(static_cast<int32_t>(c.m_tick));
        return IntArray(ticks);
    }

    /// Both fighters' outlines at the tick (before any bout: the start), six points per body
    /// part, x then y: 2 x 15 x 6 x 2 numbers.
    val Outlines(double tick)
    {
        std::array<FighterPose, 2> poses = m_start;
        if (!m_recording.Empty()) {
            const TickState t = m_recording.Tick(static_cast<int64_t>(tick));
            poses = {t.m_players[0].m_pose, t.m_players[1].m_pose};
        }
        poses[0].ApplyTo(m_draw.m_fighter1);
        poses[1].ApplyTo(m_draw.m_fighter2);
        std::vector<int32_t> out;
        out.reserve(2 * kBodyParts * 12);
        for (CFighter* f : {&m_draw.m_fighter1, &m_draw.m_fighter2}) {
            f->UpdateWorldPolygons();
            for (const CBodySegment& s : f->m_segments) {
                for (const Point& p : s.m_world) {
                    out.push_back(p.x);
                    out.push_back(p.y);
                }
            }
        }
        return IntArray(out);
    }

    /// The programs as the bout ran them at the tick (the loaded set before any bout), in
    /// tree order, at most maxRows of them: {"count":N,"rows":[[program,depth,[part,kind,...]]]}.
    /// The walk is bounded: sets from damaged files may hold loops and bad indices.
    std::string Programs(int32_t player, double tick, int32_t maxRows) const
    {
        const CProgramSet& set = m_recording.Empty()
                                     ? m_sets[player & 1]
                                     : m_recording.SetAt(player & 1, static_cast<int64_t>(tick));
        const auto& programs = set.Programs();
        std::vector<bool> seen(programs.size());
        std::vector<std::pair<int32_t, int32_t>> stack;
        const auto push = [&](const EntryList& list, int32_t depth) {
            for (auto i = list.rbegin(); i != list.rend(); ++i)
                stack.emplace_back(*i, depth);
        };
        if (!programs.empty())
            push(programs[0].m_descendants, 0);
        std::string rows;
        int32_t shown = 0;
        while (!stack.empty() && shown < maxRows) {
            const auto [p, depth] = stack.back();
            stack.pop_back();
            if (p <= 0 || static_cast<size_t>(p) >= programs.size() || seen[p])
                continue;
            seen[p] = true;
            rows += shown++ == 0 ? "[" : ",[";
            rows += std::to_string(p) + "," + std::to_string(depth) + ",[";
            const auto& cells = programs[p].m_cells;
            for (size_t c = 0; c < cells.size(); ++c) {
                rows += c == 0 ? "" : ",";
                rows += std::to_string(cells[c].part) + "," + std::to_string(cells[c].kind);
            }
            rows += "]]";
            push(programs[p].m_descendants, depth + 1);
        }
        return "{\"count\":" + std::to_string(programs.empty() ? 0 : programs.size() - 1) +
               ",\"rows\":[" + rows + "]}";
    }

private:
    CProgramSet& Set(int32_t player) { return m_sets[static_cast<size_t>(player & 1)]; }
    const CProgramSet& Set(int32_t player) const { return m_sets[static_cast<size_t>(player & 1)]; }

    std::array<CProgramSet, 2> m_sets;
    CBoutRecording m_recording;
    GameWorld m_draw;
    std::array<FighterPose, 2> m_start;
};

}  // namespace

EMSCRIPTEN_BINDINGS(brawlino)
{
    emscripten::function("traceBout", &TraceBout);
    emscripten::function("playBouts", &PlayBouts);
    emscripten::class_<Session>("Session")
        .constructor<>()
        .function("load", &Session::Load)
        .function("text", &Session::Text)
        .function("prg", &Session::Prg)
        .function("play", &Session::Play)
        .function("readReplay", &Session::ReadReplayText)
        .function("replayText", &Session::ReplayFileText)
        .function("tickCount", &Session::TickCount)
        .function("tick", &Session::Tick)
        .function("outcome", &Session::Outcome)
        .function("hitTicks", &Session::HitTicks)
        .function("changeTicks", &Session::ChangeTicks)
        .function("outlines", &Session::Outlines)
        .function("programs", &Session::Programs);
}
