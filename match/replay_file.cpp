/*
 * Turns a bout's recording into JSON lines and back, and plays a recording again to see whether
 * the bout repeats. WriteReplay emits a header, then for each tick its set changes, its drags and
 * the tick itself, and last a result; ReplayText and SaveReplay differ only in where those lines
 * go. CReplayReader::Take accepts lines in that same order, filling one recording and keeping its
 * own hit counts to hold against the result. The field checks throw a BadLine, which Add turns
 * into an error that sticks for the lines after it. The writers and the readers agree on keys, key
 * counts and order, so a change to one side needs the same change to the other.
 */
#include "match/replay_file.h"

#include "match/base64.h"
#include "match/bout.h"
#include "match/game_world.h"
#include "match/json_lines.h"
#include "programs/program_codec.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// Filled by position, so the order must follow the fields of JsonLinesLimits: line bytes, total
// bytes, depth, values, members. All five are plain integers, so two of them swapped could still
// compile.
constexpr JsonLinesLimits kReplayLimits{kReplayMaxLineBytes, kReplayMaxBytes, kReplayMaxDepth,
                                        kReplayMaxValues, kReplayMaxMembers};

/// The flow's choices, which the program file does not hold: [seq, if, seq, if, ...].
Json FlowOf(const CProgramSet& set, const ProgramFlow& choices)
{
    // Two numbers for each program, flat: a set of 3 programs gives 6. ReadSet refuses a list of
    // any other length, so the number of programs passed to List must be that of the set written
    // beside it.
    Json flow = Json::array();
    for (const FlowChoice& c : choices.List(set.Programs().size())) {
        flow.push_back(c.seqPos);
        flow.push_back(c.ifChoice);
    }
    return flow;
}

// The set as base64 text, or nothing when it cannot be encoded or is too large. The size test
// rounds down to whole groups of 3 bytes (100 bytes count as 132 characters), so it is only an
// early estimate; WriteReplay measures the finished line, which holds other fields too.
std::optional<std::string> SetText(const CProgramSet& set)
{
    const std::optional<std::vector<uint8_t>> bytes = EncodeProgramSet(set);
    // Base64 takes 4 characters for 3 bytes: a set past a line is refused before it is made.
    if (!bytes || bytes->size() / 3 * 4 > kReplayMaxLineBytes)
        return std::nullopt;
    return ToBase64(*bytes);
}

void Put(std::string& out, int64_t value)
{
    // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars cannot run out
    // of room and its error code needs no look.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Writes [a,b,c] without spaces. N comes from the array's type, so the length of a list is fixed
// at compile time, and Ints on the reading side demands the same N.
template <size_t N>
void PutList(std::string& out, const std::array<int32_t, N>& values)
{
    out += '[';
    for (size_t i = 0; i < N; ++i) {
        if (i != 0)
            out += ',';
        Put(out, values[i]);
    }
    out += ']';
}

/// A player's object of a tick line, keys in their order.
void PutPlayer(std::string& out, const PlayerTick& p)
{
    // A step that was not played is written as "move":null, and its program, part and kind are
    // dropped: ReadPlayer then leaves those three at the defaults of a new PlayerTick. A recording
    // that held other values there would not read back equal.
    const StepRecord& step = p.m_step;
    out += "{\"move\":";
    if (step.m_played)
        PutList(out, std::array<int32_t, 3>{step.m_program, step.m_part, step.m_kind});
    else
        out += "null";
    out += ",\"hit\":";
    Put(out, step.m_hit);
    out += step.m_end ? ",\"end\":true" : ",\"end\":false";
    out += ",\"cursor\":";
    PutList(out, std::array<int32_t, 2>{p.m_cursorProgram, p.m_cursorCell});
    out += ",\"hips\":";
    PutList(out, std::array<int32_t, 2>{p.m_pose.m_x, p.m_pose.m_y});
    out += ",\"posture\":";
    PutList(out, p.m_pose.m_posture);
    out += ",\"angles\":";
    PutList(out, p.m_pose.m_angles);
    out += '}';
}

/// A pose as a drag line gives it: {"hips":[x,y],"posture":[...],"angles":[...]}.
void PutPose(std::string& out, const FighterPose& pose)
{
    out += "{\"hips\":";
    PutList(out, std::array<int32_t, 2>{pose.m_x, pose.m_y});
    out += ",\"posture\":";
    PutList(out, pose.m_posture);
    out += ",\"angles\":";
    PutList(out, pose.m_angles);
    out += '}';
}

/// The tick of the first drag a file of the recording names (the drags of a tick not yet
/// recorded, when saved mid-tick, are left out with it), or 0.
int64_t FirstWrittenDrag(const CBoutRecording& recording)
{
    // Here the recording knows the tick of a drag but holds no drag itself, so the tick goes to
    // the header without a drag line to follow. Reading such a file and saving it again keeps that
    // knowledge.
    if (recording.DragsUnrecorded())
        return recording.FirstDragTick();
    const std::vector<FighterDrag>& drags = recording.Drags();
    // The front drag stands for all of them because drags are kept in order. With 40 ticks
    // recorded and the first drag in tick 41 the answer is 0, and the header says "drags":false,
    // matching a file that ends before tick 41.
    return !drags.empty() && drags.front().m_tick <= recording.TickCount() ? drags.front().m_tick
                                                                           : 0;
}

/// One tick as a trace line, written straight out: a line for every tick of every bout
/// traced, recorded or watched over the network costs more through a JSON object than the
/// tick itself.
void AppendTraceLine(std::string& line, const TickState& tick)
{
    // Appends to what the string already holds and adds no line end: WriteReplay clears its buffer
    // before the call and adds the line end after it. Nothing here needs escaping, since the
    // values are numbers, true, false or null.
    line += "{\"tick\":";
    Put(line, tick.m_tick);
    line += ",\"p1\":";
    PutPlayer(line, tick.m_players[0]);
    line += ",\"p2\":";
    PutPlayer(line, tick.m_players[1]);
    line += '}';
}

// Reading. Each check throws a BadLine with the reason; the reader adds the line number.

using json_lines::BadLine;
using json_lines::Fail;
using json_lines::Field;

// The value as a whole number from lo to hi, both included, or a BadLine that names `what`. A
// number with a fraction part in its text, such as 1.0, is refused even when it is whole, because
// the parser stores it as a float.
int64_t Int(const Json& value, const char* what, int64_t lo = std::numeric_limits<int32_t>::min(),
            int64_t hi = std::numeric_limits<int32_t>::max())
{
    if (!value.is_number_integer())
        Fail(std::string(what) + " is not a whole number");
    // An unsigned value past INT64_MAX would wrap when read as signed: 18446744073709551615 would
    // become -1 and pass as a hit. Held at INT64_MAX it fails a narrower range, and where hi is
    // INT64_MAX itself the comparison with the due tick or the tick count refuses it.
    const int64_t v = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT64_MAX}
                          ? INT64_MAX
                          : value.get<int64_t>();
    if (v < lo || v > hi)
        Fail(std::string(what) + " out of range (" + std::to_string(v) + ")");
    return v;
}

bool Bool(const Json& value, const char* what)
{
    if (!value.is_boolean())
        Fail(std::string(what) + " is not true or false");
    return value.get<bool>();
}

// Reads a list of exactly N numbers, each within lo and hi. The bounds must themselves fit in 32
// bits, as they do for the callers here, or the cast would cut a value that passed the check. On a
// BadLine `out` may be partly filled.
template <size_t N>
void Ints(const Json& value, const char* what, std::array<int32_t, N>& out, int64_t lo, int64_t hi)
{
    if (!value.is_array() || value.size() != N)
        Fail(std::string(what) + " is not a list of " + std::to_string(N) + " numbers");
    for (size_t i = 0; i < N; ++i)
        out[i] = static_cast<int32_t>(Int(value[i], what, lo, hi));
}

constexpr int64_t kI32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kI32Max = std::numeric_limits<int32_t>::max();

// Serves both a player of a tick line, where the three pose keys sit among others, and a pose of a
// drag line. It therefore does not count the object's keys; ReadDrag does that for its own poses
// before calling.
void ReadPose(const Json& object, FighterPose& pose)
{
    std::array<int32_t, 2> pair{};
    // Poses a bout can reach lie well inside these bounds; the packed record holds them.
    Ints(Field(object, "hips"), "hips", pair, 0, 1023);
    pose.m_x = pair[0];
    pose.m_y = pair[1];
    Ints(Field(object, "posture"), "posture", pose.m_posture, kI32Min, kI32Max);
    // Turning the trunk turns the thighs back, and nothing clamps them: each drag a recording
    // keeps takes them at most a turn further. The bound keeps the angles summed down a limb
    // within 32 bits.
    constexpr int64_t kMaxAngle = int64_t{1} << 28;
    // In numbers: 2^28 is 268435456, so seven such angles add up to 1879048192, still below the
    // 32-bit limit of 2147483647; eight would reach 2^31 and pass it.
    Ints(Field(object, "angles"), "angles", pose.m_angles, -kMaxAngle, kMaxAngle);
}

PlayerTick ReadPlayer(const Json& object, const char* name)
{
    if (!object.is_object())
        Fail(std::string(name) + " is not an object");
    PlayerTick p;
    // The key must be there even when no move was played: null says so and leaves m_played false,
    // while a missing key is a fault.
    const Json& move = Field(object, "move");
    if (!move.is_null()) {
        std::array<int32_t, 3> m{};
        Ints(move, "move", m, kI32Min, kI32Max);
        // Only the body part is held to a range of its own; the program and the kind may be any
        // 32-bit number.
        if (m[1] < 0 || m[1] >= kBodyParts)
            Fail("move's body part out of range (" + std::to_string(m[1]) + ")");
        p.m_step.m_played = true;
        p.m_step.m_program = m[0];
        p.m_step.m_part = m[1];
        p.m_step.m_kind = m[2];
    }
    // The range starts at -1, one below the first body part. Take later passes this value to
    // IsScoringHit to count the players' hits.
    p.m_step.m_hit = static_cast<int32_t>(Int(Field(object, "hit"), "hit", -1, kBodyParts - 1));
    p.m_step.m_end = Bool(Field(object, "end"), "end");
    std::array<int32_t, 2> pair{};
    Ints(Field(object, "cursor"), "cursor", pair, kI32Min, kI32Max);
    p.m_cursorProgram = pair[0];
    p.m_cursorCell = pair[1];
    ReadPose(object, p.m_pose);
    return p;
}

FighterDrag ReadDrag(const Json& object)
{
    // Exactly five keys, and each of the five is looked up below, so a drag with an unknown key is
    // refused as well as one with a key missing. DragLine writes these same five.
    if (!object.is_object() || object.size() != 5)
        Fail("drag is not an object of tick, player, release, p1 and p2");
    FighterDrag drag;
    drag.m_tick = Int(Field(object, "tick"), "tick", 0, INT64_MAX);
    drag.m_player = static_cast<int32_t>(Int(Field(object, "player"), "player", 0, 2));
    drag.m_release = static_cast<int32_t>(Int(Field(object, "release"), "release", 0, kI32Max));
    // Player and release must both be zero or both be nonzero. Player 0 with release 3 is refused,
    // and so is player 2 with release 0; player 2 with release 1 passes.
    if ((drag.m_player == 0) != (drag.m_release == 0))
        Fail("a drag before the steps is at release 0, one in a step after release 1 or later");
    for (size_t p = 0; p < 2; ++p) {
        const Json& pose = Field(object, p == 0 ? "p1" : "p2");
        if (!pose.is_object() || pose.size() != 3)
            Fail(std::string(p == 0 ? "p1" : "p2") + " is not a pose of hips, posture and angles");
        ReadPose(pose, drag.m_poses[p]);
    }
    return drag;
}

// Reads a set and the flow choices that belong to it, for the header and for a set change alike.
// The set comes first because its number of programs decides how long the flow must be. `choices`
// is assigned only once everything has passed, and a set that loads only in part is a fault, not a
// partial result.
CProgramSet ReadSet(const Json& object, const char* setKey, const char* flowKey, const char* who,
                    ProgramFlow& choices)
{
    const Json& text = Field(object, setKey);
    if (!text.is_string())
        Fail(std::string(setKey) + " is not a string");
    const std::optional<std::vector<uint8_t>> bytes = FromBase64(text.get<std::string>());
    if (!bytes)
        Fail(std::string("bad base64 in ") + setKey);
    CProgramSet set;
    const LoadReport report = DecodeProgramSet(*bytes, set);
    if (!report.ok())
        Fail(std::string(who) + "'s set does not load whole (" + DescribeLoadReport(report) + ")");
    const Json& flow = Field(object, flowKey);
    // With this length settled, the indexes 2 * i and 2 * i + 1 below stay inside the list: for 3
    // programs they run from 0 to 5.
    if (!flow.is_array() || flow.size() != 2 * set.Programs().size())
        Fail(std::string(flowKey) + " does not fit the set's " +
             std::to_string(set.Programs().size()) + " programs");
    std::vector<FlowChoice> list(set.Programs().size());
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].seqPos = static_cast<int32_t>(Int(flow[2 * i], flowKey));
        list[i].ifChoice = static_cast<int32_t>(Int(flow[2 * i + 1], flowKey));
    }
    choices.Assign(std::move(list));
    return set;
}

}  // namespace

std::string TraceLine(const TickState& tick)
{
    std::string line;
    // Room set aside at once, so that the many small appends do not grow the string step by step;
    // a longer line still grows it. The line is returned without a line end.
    line.reserve(320);
    AppendTraceLine(line, tick);
    return line;
}

// The winner is worked out from the hits, not stored: on reading, Take works it out again and
// refuses a line where the two disagree. The reason must come out as one of the three names Take
// knows, "program-end", "tick-limit" or "finished".
std::string ResultLine(const BoutOutcome& outcome)
{
    Json result;
    result["ticks"] = outcome.m_ticks;
    result["hits"] = Json::array({outcome.m_hits[0], outcome.m_hits[1]});
    result["winner"] = outcome.Winner();
    result["reason"] = BoutEndName(outcome.m_end);
    return result.dump();
}

// The whole drag sits under one "drag" key, which is how Take tells it from a tick line, although
// it has a "tick" of its own inside.
std::string DragLine(const FighterDrag& drag)
{
    std::string line = "{\"drag\":{\"tick\":";
    Put(line, drag.m_tick);
    line += ",\"player\":";
    Put(line, drag.m_player);
    line += ",\"release\":";
    Put(line, drag.m_release);
    line += ",\"p1\":";
    PutPose(line, drag.m_poses[0]);
    line += ",\"p2\":";
    PutPose(line, drag.m_poses[1]);
    line += "}}";
    return line;
}

// The present time in UTC, to the second. gmtime_r fills the local `utc` and not a buffer shared
// between threads. With a four-digit year the text is 20 characters, well within the 32. Take only
// checks that a date is a string, so nothing depends on this form when reading.
std::string ReplayDateNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

namespace {

/// Hands the file's lines to `put` in order, each with its line end, a line at a time; false
/// when a set does not fit the program file's counts or a line would be longer than a
/// replay's lines may be (lines handed before stay handed: the caller drops them).
template <class Put>
bool WriteReplay(const CBoutRecording& recording, const std::string& date, Put&& put)
{
    // An ordered_json keeps keys in the order they are set here, so "format" opens the file.
    Json header;
    header["format"] = kReplayFormat;
    header["version"] = kReplayVersion;
    header["date"] = date;
    header["speed"] = recording.Speed();
    const int64_t firstDrag = FirstWrittenDrag(recording);
    // "first-drag" is written only when "drags" is true, and Take asks for it only then.
    header["drags"] = firstDrag != 0;
    if (firstDrag != 0)
        header["first-drag"] = firstDrag;
    for (int32_t p = 0; p < 2; ++p) {
        const std::optional<std::string> set = SetText(recording.StartSet(p));
        if (!set)
            return false;
        header[p == 0 ? "set1" : "set2"] = *set;
        header[p == 0 ? "flow1" : "flow2"] = FlowOf(recording.StartSet(p), recording.StartFlow(p));
    }
    std::string line = header.dump() + '\n';
    if (line.size() > kReplayMaxLineBytes)
        return false;
    put(std::string_view(line));

    // Two positions, one in the changes and one in the drags, move forward only, so both lists are
    // walked once over the whole bout. This relies on both being sorted by tick. Entries after the
    // last recorded tick are never reached and so not written.
    const std::vector<SetChange>& changes = recording.SetChanges();
    size_t next = 0;
    const std::vector<FighterDrag>& drags = recording.Drags();
    size_t nextDrag = 0;
    for (int64_t t = 1; t <= recording.TickCount(); ++t) {
        for (; next < changes.size() && changes[next].m_tick <= t; ++next) {
            const SetChange& change = changes[next];
            const std::optional<std::string> set = SetText(change.m_set);
            if (!set)
                return false;
            Json json;
            // The tick written is that of the loop, since Take accepts only the tick that is due.
            // Players are 0 and 1 in the recording but 1 and 2 in the file.
            json["set-change"] = {{"tick", t},
                                  {"player", change.m_player + 1},
                                  {"prg", *set},
                                  {"flow", FlowOf(change.m_set, change.m_flow)}};
            line = json.dump();
            if (line.size() > kReplayMaxLineBytes)
                return false;
            line += '\n';
            put(std::string_view(line));
        }
        // Drags come after the set changes of their tick, because Take refuses a set change once a
        // drag of that tick has been read. With two changes and a drag in tick 5 the lines are
        // change, change, drag, tick 5.
        for (; nextDrag < drags.size() && drags[nextDrag].m_tick <= t; ++nextDrag) {
            line = DragLine(drags[nextDrag]);
            line += '\n';
            put(std::string_view(line));
        }
        // The one buffer serves every tick line: a line costs no allocation.
        line.clear();
        AppendTraceLine(line, recording.Tick(t));
        line += '\n';
        put(std::string_view(line));
    }
    // A copy, as the result may have to be restated. Take refuses a result whose ticks or hits
    // differ from the lines above it. A bout of 900 ticks with a truncated recording of 600 is
    // therefore written as 600 ticks, with the hits of those 600 and the end TickLimit.
    BoutOutcome outcome = recording.Outcome();
    if (recording.Truncated() || outcome.m_ticks != recording.TickCount()) {
        // A bout still running (a replay saved while paused) or longer than its recording:
        // the result of the ticks kept.
        outcome.m_ticks = recording.TickCount();
        outcome.m_hits = {static_cast<int32_t>(recording.HitTicks(0).size()),
                          static_cast<int32_t>(recording.HitTicks(1).size())};
        outcome.m_end = recording.Truncated() ? BoutEnd::TickLimit : BoutEnd::Finished;
    }
    put(std::string_view(ResultLine(outcome) + '\n'));
    return true;
}

}  // namespace

// Lines already gathered are dropped when WriteReplay gives up midway, so the caller gets the
// whole replay or an empty string.
std::string ReplayText(const CBoutRecording& recording, const std::string& date)
{
    std::string text;
    if (!WriteReplay(recording, date, [&text](std::string_view line) { text += line; }))
        return {};
    return text;
}

SaveReport SaveReplay(const CBoutRecording& recording, const std::string& path,
                      const std::string& date, const FileWrite& write)
{
    // Streamed: a replay of a long bout is hundreds of megabytes as text.
    const ContentWriter produce = [&](CFileSink& sink) {
        // WriteReplay can fail after lines have gone to the sink, so the sink has to be told to
        // refuse. TooLarge stands for every such failure, whether a set could not be encoded or a
        // line grew too long.
        if (!WriteReplay(recording, date, [&sink](std::string_view line) { sink.Append(line); }))
            sink.Refuse(SaveStatus::TooLarge);
    };
    return ReplaceFileWith(path, produce, write);
}

void CReplayReader::Take(const Json& json, int64_t lineNumber)
{
    if (m_sawResult)
        Fail("text after the result line");
    if (!json.is_object())
        Fail(lineNumber == 1 ? "not a replay file (no header)" : "not a JSON object");

    if (lineNumber == 1) {
        const auto format = json.find("format");
        if (format == json.end() || *format != kReplayFormat)
            Fail("not a replay file (no \"format\":\"brawlino-replay\" header)");
        const Json& version = Field(json, "version");
        // The type is tested first because the library compares numbers across types: 1.0 would
        // equal 1. The version goes through QuoteForMessage so that a long value cannot swell the
        // message.
        if (!version.is_number_integer() || version != kReplayVersion)
            Fail("unsupported version " + QuoteForMessage(version) +
                 " (this game reads version 1)");
        if (!Field(json, "date").is_string())
            Fail("date is not a string");
        const auto speed = static_cast<int32_t>(Int(Field(json, "speed"), "speed", 0, 3));
        const bool drags = Bool(Field(json, "drags"), "drags");
        std::array<ProgramFlow, 2> flows;
        // ReadSet fills the flows as it returns the sets, so both calls must come before Begin
        // uses them.
        const CProgramSet set1 = ReadSet(json, "set1", "flow1", "player 1", flows[0]);
        const CProgramSet set2 = ReadSet(json, "set2", "flow2", "player 2", flows[1]);
        // The same for every replay, and a world is costly to set up: worked out once.
        static const std::array<FighterPose, 2> poses = BoutStartPoses();
        m_read.Begin(set1, set2, poses[0], poses[1], speed, flows);
        if (drags) {
            // The upper bound is one past the most ticks a recording holds, since a drag may fall
            // in the tick that follows the last one recorded.
            m_headerDrag =
                Int(Field(json, "first-drag"), "first-drag", 1, CBoutRecording::kMaxTicks + 1);
            // If no drag line follows, the recording stays marked, and VerifyReplay answers that
            // it cannot be verified instead of reporting a false difference.
            m_read.MarkUnrecordedDrag(m_headerDrag);  // until its drag line comes
        }
        return;
    }

    // Set changes and drags are written before the tick they belong to, so all three kinds of line
    // must name this number. After 40 ticks the next line may speak only of tick 41.
    const int64_t nextTick = m_read.TickCount() + 1;
    if (const auto change = json.find("set-change"); change != json.end()) {
        if (!change->is_object())
            Fail("set-change is not an object");
        const int64_t tick = Int(Field(*change, "tick"), "tick", 0, INT64_MAX);
        if (tick != nextTick)
            Fail("set change for tick " + std::to_string(tick) + " before tick " +
                 std::to_string(nextTick));
        const auto player = static_cast<int32_t>(Int(Field(*change, "player"), "player", 1, 2));
        if (!m_read.Drags().empty() && m_read.Drags().back().m_tick == tick)
            Fail("a set change after a drag of its tick");
        const std::vector<SetChange>& earlier = m_read.SetChanges();
        // m_player counts from 0 and `player` from 1, hence the - 1. Within a tick player 1 comes
        // before player 2 and each changes at most once: after a change of player 2, one of player
        // 1 compares 1 >= 0 and is refused, as is a second one of the same player.
        if (!earlier.empty() && earlier.back().m_tick == tick &&
            earlier.back().m_player >= player - 1)
            Fail("set changes out of order");
        ProgramFlow flow;
        const CProgramSet set =
            ReadSet(*change, "prg", "flow", player == 1 ? "player 1" : "player 2", flow);
        // Two bounds apply, the number of changes and the total size of their sets, and the
        // message names both because the answer does not tell which was met.
        if (!m_read.AddSetChange(tick, player - 1, set, flow))
            Fail("more set changes than a replay holds (" +
                 std::to_string(CBoutRecording::kMaxSetChanges) + ", or " +
                 std::to_string(CBoutRecording::kMaxSetChangeItems) +
                 " programs, descendants and cells together)");
        return;
    }
    if (const auto drag = json.find("drag"); drag != json.end()) {
        TakeDrag(ReadDrag(*drag), nextTick);
        return;
    }
    if (json.contains("tick")) {
        const int64_t tick = Int(Field(json, "tick"), "tick", 0, INT64_MAX);
        if (tick != nextTick)
            Fail("tick " + std::to_string(tick) + " where tick " + std::to_string(nextTick) +
                 " was due");
        if (tick > CBoutRecording::kMaxTicks)
            Fail("more ticks than a replay holds");
        TickState state;
        state.m_tick = tick;
        state.m_players[0] = ReadPlayer(Field(json, "p1"), "p1");
        state.m_players[1] = ReadPlayer(Field(json, "p2"), "p2");
        // Counted from the ticks themselves, so the result line can be checked against them and
        // SoFar has hits to give before any result is read.
        for (size_t p = 0; p < 2; ++p)
            m_hits[p] += IsScoringHit(state.m_players[p].m_step.m_hit) ? 1 : 0;
        m_read.AddTick(state);
        return;
    }
    if (json.contains("ticks")) {
        BoutOutcome outcome;
        outcome.m_ticks = Int(Field(json, "ticks"), "ticks", 0, INT64_MAX);
        Ints(Field(json, "hits"), "hits", outcome.m_hits, 0, kI32Max);
        const Json& reason = Field(json, "reason");
        if (reason == "program-end")
            outcome.m_end = BoutEnd::ProgramEnd;
        else if (reason == "tick-limit")
            outcome.m_end = BoutEnd::TickLimit;
        else if (reason == "finished")
            outcome.m_end = BoutEnd::Finished;
        else
            Fail("unknown reason " + QuoteForMessage(reason));
        // The result holds nothing that is taken on its word except the reason: ticks, hits and
        // winner must follow from the lines already read.
        if (outcome.m_ticks != m_read.TickCount())
            Fail("the result counts " + std::to_string(outcome.m_ticks) +
                 " ticks, the file holds " + std::to_string(m_read.TickCount()));
        if (outcome.m_hits != m_hits)
            Fail("the result's hits differ from the ticks'");
        if (Int(Field(json, "winner"), "winner", 0, 2) != outcome.Winner())
            Fail("the result's winner differs from its hits");
        // This concerns a first drag known from the header alone. With 40 ticks a first drag in
        // tick 41 passes, as the file may have been saved during that tick; 42 is refused.
        if (m_read.FirstDragTick() > m_read.TickCount() + 1)
            Fail("the first drag lies after the last tick");
        // A drag line, by contrast, needs its tick line: this catches a result that comes straight
        // after a drag.
        if (!m_read.Drags().empty() && m_read.Drags().back().m_tick > m_read.TickCount())
            Fail("a drag in tick " + std::to_string(m_read.Drags().back().m_tick) +
                 ", after the last tick");
        // Stored only after every check has passed. From then on any further line is a fault.
        m_read.SetOutcome(outcome);
        m_sawResult = true;
        return;
    }
    Fail("not a tick, set change, drag or result line");
}

void CReplayReader::TakeDrag(const FighterDrag& drag, int64_t nextTick)
{
    if (drag.m_tick != nextTick)
        Fail("drag for tick " + std::to_string(drag.m_tick) + " before tick " +
             std::to_string(nextTick));
    const std::vector<FighterDrag>& earlier = m_read.Drags();
    // Two drags alike in place are refused too if Before puts neither ahead of the other: the
    // earlier one has to come strictly first.
    if (!earlier.empty() && !earlier.back().Before(drag))
        Fail("drags out of order");
    // The header speaks only of the first drag, so these checks are for that one alone. They are
    // skipped when m_live is set.
    if (earlier.empty() && !m_live) {
        if (m_headerDrag == 0)
            Fail("a drag, but the header says \"drags\":false");
        if (drag.m_tick != m_headerDrag)
            Fail("the first drag is in tick " + std::to_string(drag.m_tick) +
                 ", the header's first-drag says " + std::to_string(m_headerDrag));
    }
    // A run length within one tick: the third drag of tick 9 makes it 3, and the first of tick 12
    // sets it back to 1. It must be worked out before AddDrag, because `earlier` refers to the
    // reader's own list, whose last entry would then be this drag.
    m_dragsInTick =
        !earlier.empty() && earlier.back().m_tick == drag.m_tick ? m_dragsInTick + 1 : 1;
    if (m_dragsInTick > CBoutRecording::kMaxDragsPerTick)
        Fail("more than " + std::to_string(CBoutRecording::kMaxDragsPerTick) + " drags in tick " +
             std::to_string(drag.m_tick));
    // The new drag is not in the list yet, so a list already at the maximum has no room for it.
    if (earlier.size() >= CBoutRecording::kMaxDrags)
        Fail("more than " + std::to_string(CBoutRecording::kMaxDrags) + " drags");
    m_read.AddDrag(drag);
}

// The first fault is final: later calls return the same error without looking at their line, so
// m_read is not filled past a gap. Only a BadLine is caught here; any other exception passes
// through to the caller.
ReplayReadReport CReplayReader::Add(const Json& json, int64_t lineNumber)
{
    if (m_error.empty()) {
        try {
            Take(json, lineNumber);
        } catch (const BadLine& bad) {
            m_error = "line " + std::to_string(lineNumber) + ": " + bad.reason;
        }
    }
    return {m_error};
}

ReplayReadReport CReplayReader::Add(std::string_view line)
{
    // Counted even after a fault and for a line that does not parse, so the number keeps step with
    // the lines handed in. The first must be 1 for the header to be recognised.
    ++m_lines;
    if (!m_error.empty())
        return {m_error};
    CJsonLinesReader reader(line, kReplayLimits);
    Json json;
    if (!reader.Next(json)) {
        // Next also returns false without an error when the text holds no line, which on its own
        // would look like a clean end; here it is a fault.
        m_error = "line " + std::to_string(m_lines) + ": " +
                  (reader.Error().empty() ? std::string("an empty line") : reader.Error());
        return {m_error};
    }
    return Add(json, m_lines);
}

CBoutRecording CReplayReader::SoFar() const
{
    // Works on a copy, so the reader can go on taking lines. Without a result line the outcome is
    // made from the ticks and hits counted up to now, its end left at the default of BoutOutcome.
    CBoutRecording recording = m_read;
    if (!m_sawResult) {
        BoutOutcome soFar;
        soFar.m_ticks = m_read.TickCount();
        soFar.m_hits = m_hits;
        recording.SetOutcome(soFar);
    }
    return recording;
}

namespace {

/// Reads the lines of a replay one at a time, so that only the packed records stay.
ReplayReadReport ReadReplayLines(CJsonLinesReader& lines, CBoutRecording& recording)
{
    // `recording` is assigned only at the very end, so on any fault the caller's recording is as
    // it was.
    CReplayReader read;
    Json json;
    while (lines.Next(json)) {
        if (ReplayReadReport report = read.Add(json, lines.LineNumber()); !report.ok())
            return report;
    }
    // Next returns false both at the end and on a fault, so the error is looked at first;
    // otherwise a broken line would be reported as an empty or a short file.
    if (!lines.Error().empty())
        return {lines.Error(), lines.OpenError()};
    if (lines.LineNumber() == 0)
        return {"line 0: not a replay file (empty)"};
    if (!read.Ended())
        return {"line " + std::to_string(lines.LineNumber() + 1) +
                ": missing lines: the file ends before its result line"};
    recording = read.TakeRecording();
    return {};
}

}  // namespace

ReplayReadReport ReadReplay(std::string_view text, CBoutRecording& recording)
{
    CJsonLinesReader lines(text, kReplayLimits);
    return ReadReplayLines(lines, recording);
}

ReplayReadReport ReadReplayFile(const std::string& path, CBoutRecording& recording)
{
    CJsonLinesReader lines = CJsonLinesReader::OpenFile(path, kReplayLimits);
    return ReadReplayLines(lines, recording);
}

// The poses both fighters have as a bout begins, worked out from a world set up for this alone.
// The file does not hold them, so Take uses these for every replay it reads. The fighters are
// placed, given their posture, moved to their start spots and only then read.
std::array<FighterPose, 2> BoutStartPoses()
{
    GameWorld world;
    world.PlaceFighters();
    // The loop runs over pointers because a list of the fighters themselves would copy them, and
    // the changes would be lost with the copies.
    for (CFighter* f : {&world.m_fighter1, &world.m_fighter2}) {
        f->ResetPosture();
        f->m_posture.fill(-1);
    }
    world.MoveToStartSpots();
    return {FighterPose::Of(world.m_fighter1), FighterPose::Of(world.m_fighter2)};
}

namespace {

// Words for where a drag happened, to open a message: with player 0 "the drag in tick 12 before
// the steps", otherwise "the drag in tick 12 after lock release 2 of player 1's step".
std::string PlaceText(const FighterDrag& drag)
{
    std::string text = "the drag in tick " + std::to_string(drag.m_tick);
    if (drag.m_player == 0)
        return text + " before the steps";
    return text + " after lock release " + std::to_string(drag.m_release) + " of player " +
           std::to_string(drag.m_player) + "'s step";
}

}  // namespace

// Plays the bout again from the recorded sets, flows, set changes and drags, and compares drags,
// ticks and result. The first difference found is reported and ends the check; when there is none,
// checkedTicks equals the recorded ticks and no mismatch is set.
ReplayCheck VerifyReplay(const CBoutRecording& recording)
{
    ReplayCheck check;
    if (recording.DragsUnrecorded()) {
        check.unverifiable = "the header says a fighter was dragged in tick " +
                             std::to_string(recording.FirstDragTick()) +
                             ", but the file holds no drag line (written before every drag was "
                             "recorded, or altered): the bout cannot be played again as it ran";
        return check;
    }
    GameWorld world;
    world.PlaceFighters();
    world.m_set1 = recording.StartSet(0);
    world.m_set2 = recording.StartSet(1);
    CSilentBoutDisplay display;
    CBout bout(world, display);
    bout.SetScriptedEdits(recording.SetChanges());
    bout.SetScriptedDrags(recording.Drags());
    bout.SetStartFlows({recording.StartFlow(0), recording.StartFlow(1)});
    const BoutOutcome& recorded = recording.Outcome();
    // One tick more than recorded for a bout that ended by itself, to see one that does not.
    const int64_t limit = recording.TickCount() + (recorded.m_end == BoutEnd::ProgramEnd ? 1 : 0);
    // Reached only with no ticks and an end other than ProgramEnd, which would have made the limit
    // 1.
    if (limit == 0)
        return check;  // finished before its first tick: nothing to compare
    // A bout of 500 ticks that ended by itself gets 501: if it then plays tick 501, the counts
    // below differ and 501 is the first difference.
    bout.SetTickLimit(limit);
    bout.RunHere();

    const CBoutRecording& again = bout.Recording();
    // A drag the bout played again does not make as recorded (a place it never reaches, or
    // poses the fighters have there already) is named before the ticks it leads astray.
    const std::vector<FighterDrag>& drags = recording.Drags();
    const std::vector<FighterDrag>& made = again.Drags();
    size_t d = 0;
    // After this d is the number of leading drags that match. With drags in ticks 10, 30 and 50 of
    // which only the first two are made again, d is 2 and only ticks 1 to 49 are compared.
    while (d < drags.size() && d < made.size() && drags[d] == made[d])
        ++d;
    const int64_t dragTick = d < drags.size() ? drags[d].m_tick : INT64_MAX;
    for (int64_t t = 1; t <= recording.TickCount() && t < dragTick; ++t) {
        // The count is tested first so that Tick is not asked for a tick the second bout never
        // reached. A bout that stops early thus shows its first missing tick as the difference.
        if (t > again.TickCount() || !(again.Tick(t) == recording.Tick(t))) {
            check.firstDifference = t;
            return check;
        }
        check.checkedTicks = t;
    }
    if (d < drags.size()) {
        check.mismatch = PlaceText(drags[d]) + " does not happen when the bout is played again";
        return check;
    }
    // A shorter bout was already caught in the loop, so here the second one ran longer, and its
    // first extra tick is the difference.
    if (again.TickCount() != recording.TickCount()) {
        check.firstDifference = recording.TickCount() + 1;
        return check;
    }
    // All recorded drags matched, so `made` has at least as many. Being unequal it has more, and
    // the index drags.size() is its first extra one.
    if (made.size() != drags.size()) {
        check.mismatch = PlaceText(made[drags.size()]) + " is made again but not in the file";
        return check;
    }
    // A bout ended from outside (its tick limit, the user, a save while paused) plays again
    // to its tick limit; one that ended by itself, by itself.
    const BoutOutcome& played = again.Outcome();
    // Only whether the programs ended the bout is compared, not the exact reason: a bout recorded
    // as Finished stops at the tick limit when played again, and that must not count as a
    // difference.
    const bool endedByItself = recorded.m_end == BoutEnd::ProgramEnd;
    if (played.m_hits != recorded.m_hits ||
        (played.m_end == BoutEnd::ProgramEnd) != endedByItself) {
        check.mismatch = std::string("the result differs: the file says ") +
                         BoutEndName(recorded.m_end) + " with " +
                         std::to_string(recorded.m_hits[0]) + " : " +
                         std::to_string(recorded.m_hits[1]) + ", the bout played again " +
                         BoutEndName(played.m_end) + " with " + std::to_string(played.m_hits[0]) +
                         " : " + std::to_string(played.m_hits[1]);
    }
    return check;
}
