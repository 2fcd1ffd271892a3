/*
 * Turns a bout recording into lines of replay text piece by piece, and hashes program sets for
 * comparison. Header and set-change lines are cut from what ReplayText makes of a small throwaway
 * recording, so their format stays defined in one place. AppendLines keeps no state: the caller
 * holds both indices between calls and passes ranges that follow on from each other, or ticks
 * would be repeated or left out.
 */
#include "net/replay_feed.h"

#include "match/replay_file.h"
#include "net/messages.h"
#include "programs/program_codec.h"

#include <nlohmann/json.hpp>

namespace net {

namespace {

/// The n-th line (from 0) of a text.
std::string LineOf(const std::string& text, int n)
{
    size_t at = 0;
    for (int i = 0; i < n && at != std::string::npos; ++i)
        at = text.find('\n', at) + 1;
    // With no further line end, the count is larger than the rest and substr stops at the end of
    // the text.
    return text.substr(at, text.find('\n', at) - at);
}

}  // namespace

std::vector<uint8_t> PrgOf(const CProgramSet& set)
{
    return EncodeProgramSet(set).value_or(std::vector<uint8_t>{});
}

uint64_t HashSet(const CProgramSet& set)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    const auto add = [&hash](int64_t value) {
        // Eight bytes go in, lowest first, whatever the machine's byte order: 258 gives 2, 1, then
        // six zeros.
        for (int i = 0; i < 8; ++i, value >>= 8) {
            hash ^= static_cast<uint8_t>(value);
            hash *= 0x100000001b3ull;
        }
    };
    add(static_cast<int64_t>(set.Programs().size()));
    for (const CProgram& program : set.Programs()) {
        // Lengths go in before the values, so that moving a value from one list to the next
        // changes what is hashed.
        add(static_cast<int64_t>(program.m_cells.size()));
        for (const ProgramCell& cell : program.m_cells) {
            add(cell.part);
            add(cell.kind);
            add(cell.reserved);
        }
        add(static_cast<int64_t>(program.m_descendants.size()));
        for (const int32_t descendant : program.m_descendants)
            add(descendant);
        add(program.m_nParent);
    }
    return hash;
}

// The replay writer makes the lines: a recording of the header alone, or of one change.
std::string HeaderLine(const CBoutRecording& recording, const std::string& date)
{
    CBoutRecording head;
    head.Begin(recording.StartSet(0), recording.StartSet(1), {}, {}, recording.Speed(),
               {recording.StartFlow(0), recording.StartFlow(1)});
    return LineOf(ReplayText(head, date), 0);
}

std::string SetChangeLine(const SetChange& change)
{
    CBoutRecording one;
    one.Begin(CProgramSet(), CProgramSet(), {}, {}, 0);
    // Placed at tick 1, the only tick recorded here; the real tick is put in below.
    one.AddSetChange(1, change.m_player, change.m_set, change.m_flow);
    TickState tick;
    tick.m_tick = 1;
    one.AddTick(tick);
    const std::string line = LineOf(ReplayText(one, ""), 1);
    // An empty line must not reach parse, which throws on it.
    if (change.m_tick == 1 || line.empty())
        return line;
    // The ordered type keeps the keys in the writer's order.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(line);
    json["set-change"]["tick"] = change.m_tick;
    return json.dump();
}

std::string ResultLineOf(const CBoutRecording& recording)
{
    BoutOutcome outcome = recording.Outcome();
    if (recording.Truncated() || outcome.m_ticks != recording.TickCount()) {
        // As the replay writer ends a bout still running or longer than its recording.
        outcome.m_ticks = recording.TickCount();
        outcome.m_hits = {static_cast<int32_t>(recording.HitTicks(0).size()),
                          static_cast<int32_t>(recording.HitTicks(1).size())};
        outcome.m_end = recording.Truncated() ? BoutEnd::TickLimit : BoutEnd::Finished;
    }
    return ResultLine(outcome);
}

void AppendLines(const CBoutRecording& recording, int64_t from, int64_t to, size_t& nextChange,
                 size_t& nextDrag, std::vector<std::string>& lines)
{
    const std::vector<SetChange>& changes = recording.SetChanges();
    const std::vector<FighterDrag>& drags = recording.Drags();
    for (int64_t t = from; t <= to; ++t) {
        // Relies on changes sorted by tick, as it stops at the first later one. With from = 1, a
        // change at tick 0 goes out stamped 1.
        for (; nextChange < changes.size() && changes[nextChange].m_tick <= t; ++nextChange) {
            SetChange change = changes[nextChange];
            change.m_tick = t;  // a change before tick 1 is written before tick 1
            lines.push_back(SetChangeLine(change));
        }
        for (; nextDrag < drags.size() && drags[nextDrag].m_tick <= t; ++nextDrag)
            lines.push_back(DragLine(drags[nextDrag]));
        lines.push_back(TraceLine(recording.Tick(t)));
    }
}

}  // namespace net
