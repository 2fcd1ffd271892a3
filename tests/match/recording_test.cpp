// A bout's recording and its replay file: what is kept per tick, set changes and drags made
// during the bout, Step, the file's round trip and every kind of damaged file.
#include "disk_full.h"
#include "match/bout.h"
#include "match/replay_file.h"
#include "program_builders.h"
#include "recording_display.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string Sample(const char* name)
{
    return std::string(BRAWLINO_SAMPLES_DIR) + "/" + name;
}

/// A tick line made through a JSON object, as the reader sees the line.
std::string JsonTickLine(const TickState& tick)
{
    using Json = nlohmann::ordered_json;
    // ordered_json keeps keys in the order they are first assigned, and the lines are compared
    // byte for byte. These assignments must therefore follow the order in which TraceLine writes
    // the fields; moving one makes every comparison fail.
    const auto player = [](const PlayerTick& p) {
        const StepRecord& step = p.m_step;
        Json j;
        // A step that was not played becomes null, whatever its program, part and kind still hold.
        // The edge tick below sets 7, 3 and 2 on an unplayed step to check that none of them
        // reaches the line.
        j["move"] =
            step.m_played ? Json::array({step.m_program, step.m_part, step.m_kind}) : Json(nullptr);
        j["hit"] = step.m_hit;
        j["end"] = step.m_end;
        j["cursor"] = Json::array({p.m_cursorProgram, p.m_cursorCell});
        j["hips"] = Json::array({p.m_pose.m_x, p.m_pose.m_y});
        j["posture"] = p.m_pose.m_posture;
        j["angles"] = p.m_pose.m_angles;
        return j;
    };
    Json line;
    line["tick"] = tick.m_tick;
    line["p1"] = player(tick.m_players[0]);
    line["p2"] = player(tick.m_players[1]);
    return line.dump();
}

// Plays the kicker sample as player 1 against the tree sample as player 2 unless a test loads
// other sets first. Each test gets a fresh world, display and bout.
class RecordingTest : public ::testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so no test plays a bout with a set
    // that did not load.
    void SetUp() override
    {
        m_world.PlaceFighters();
        ASSERT_TRUE(m_world.m_set1.Load(Sample("kicker.prg")));
        ASSERT_TRUE(m_world.m_set2.Load(Sample("tree.prg")));
    }

    /// One whole bout on this thread; `onTick` runs after each tick with the game lock held.
    const CBoutRecording& Run(std::function<void(int64_t)> onTick = {})
    {
        // Cleared first, so that a second Run in the same test does not call the earlier callback,
        // whose captured locals may be gone by then.
        m_display.m_onTick = {};
        if (onTick)
            m_display.m_onTick = [onTick](const TickRecord& r) { onTick(r.m_tick); };
        // A bout between programs that never finish still stops here, after 200 ticks. RunHere
        // returns once the bout is over, so the reference handed back is to a finished recording
        // that belongs to m_bout; copy from it what must outlive another Run.
        m_bout.SetTickLimit(200);
        m_bout.RunHere();
        return m_bout.Recording();
    }

    // The bout is built from references to the world and the display, so it is declared after
    // them: members are constructed in this order and destroyed in reverse.
    GameWorld m_world;
    RecordingDisplay m_display;
    CBout m_bout{m_world, m_display};
};

TEST(BoutRecording, EveryValueComesBackAsRecordedPackedOrNot)
{
    // Packed fields, their range ends, and values only a damaged set or a far-out pose makes.
    PlayerTick usual;
    usual.m_step = {true, 3, 14, 6, 2, true};
    usual.m_cursorProgram = 65534;
    usual.m_cursorCell = -1;
    usual.m_pose = {2047, 1023, {-1, 14, 0, 3, 6}, {}};
    // -512 and 511 are the ends of a signed ten-bit number, taken in turn over the fifteen angles.
    // The odd case that sets the last angle to 512 is one step past that range.
    for (int i = 0; i < 15; ++i)
        usual.m_pose.m_angles[static_cast<size_t>(i)] = i % 2 == 0 ? -512 : 511;
    // Each entry pushes one field out of the usual tick's range, and the first leaves it
    // untouched. With one change per tick, a failure names the field that was lost.
    const std::vector<std::function<void(PlayerTick&)>> odd = {
        [](PlayerTick&) {},
        [](PlayerTick& p) { p.m_step.m_kind = 1'000'000; },
        [](PlayerTick& p) { p.m_step.m_program = 70'000; },
        [](PlayerTick& p) { p.m_cursorCell = -2; },
        [](PlayerTick& p) { p.m_pose.m_posture[4] = INT32_MIN; },
        [](PlayerTick& p) { p.m_pose.m_angles[14] = 512; },
        [](PlayerTick& p) { p.m_pose.m_x = -1; },
    };
    CBoutRecording recording;
    const auto poses = BoutStartPoses();
    // Recording only stores what it is given and plays nothing here, so empty program sets are
    // enough.
    recording.Begin(CProgramSet(), CProgramSet(), poses[0], poses[1], 0);
    std::vector<TickState> added;
    for (size_t i = 0; i < odd.size(); ++i) {
        TickState tick;
        tick.m_tick = static_cast<int64_t>(i) + 1;
        tick.m_players = {usual, usual};
        // The change goes to the two players in turn: tick 1 to the first, tick 2 to the second,
        // and so on up to tick 7. The other player keeps the usual values in that tick, so both
        // kinds of value stand side by side.
        odd[i](tick.m_players[i % 2]);
        recording.AddTick(tick);
        added.push_back(tick);
    }
    // Read back only after all seven ticks are in, so a later tick that disturbed an earlier one
    // would show.
    for (const TickState& tick : added)
        EXPECT_EQ(recording.Tick(tick.m_tick), tick) << "tick " << tick.m_tick;
    // Tick 0 is the state before the first step and holds the poses passed to Begin.
    EXPECT_EQ(recording.Tick(0).m_players[1].m_pose, poses[1]);
    // No odd case touches the hit, so each of the seven ticks counts one for both players: three
    // up to tick 3, and ticks 1 to 7 in the full list.
    EXPECT_EQ(recording.HitsUpTo(0, 3), 3);
    EXPECT_EQ(recording.HitTicks(1), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(BoutRecording, TickLinesAreTheirJsonObjectsBytes)
{
    // Every tick of a long bout with hits and of one that a program's end ends, and values
    // at the edges of their types.
    std::vector<TickState> ticks;
    // Each sample plays against itself. The order matters for the check after the loop, which
    // needs the tree bout's last tick at the end of the list.
    for (const char* name : {"endless.prg", "tree.prg"}) {
        GameWorld world;
        world.PlaceFighters();
        const std::string path = std::string(BRAWLINO_SAMPLES_DIR) + "/" + name;
        ASSERT_TRUE(world.m_set1.Load(path) && world.m_set2.Load(path));
        CSilentBoutDisplay display;
        CBout bout(world, display);
        bout.SetTickLimit(2000);
        bout.RunHere();
        const CBoutRecording& recording = bout.Recording();
        // Without a hit in the bout, the lines compared below might all show the same hit value.
        ASSERT_FALSE(recording.HitTicks(0).empty());
        for (int64_t t = 0; t <= recording.TickCount(); ++t)
            ticks.push_back(recording.Tick(t));
    }
    // Shows that a step which ends a program is among the collected ticks. It must run before the
    // edge ticks are added, as they would then be at the back and pass by themselves.
    ASSERT_TRUE(ticks.back().m_players[0].m_step.m_end || ticks.back().m_players[1].m_step.m_end);

    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    TickState edge;
    edge.m_tick = std::numeric_limits<int64_t>::max();
    edge.m_players[0].m_step = {true, lo, 0, hi, kBodyParts - 1, true};
    edge.m_players[0].m_cursorProgram = hi;
    edge.m_players[0].m_cursorCell = lo;
    edge.m_players[0].m_pose.m_x = -1;
    edge.m_players[0].m_pose.m_posture.fill(lo);
    edge.m_players[0].m_pose.m_angles.fill(hi);
    edge.m_players[1].m_step = {false, 7, 3, 2, -1, false};  // not played: the move is null
    ticks.push_back(edge);
    // The same players again with the lowest tick number, so both the longest positive and the
    // longest negative number are written.
    edge.m_tick = std::numeric_limits<int64_t>::min();
    ticks.push_back(edge);

    for (const TickState& tick : ticks)
        ASSERT_EQ(TraceLine(tick), JsonTickLine(tick)) << "tick " << tick.m_tick;
}

// The bound of 7 << 20 is 7,340,032 bytes, which leaves about 73 bytes per tick for both fighters
// together. A field added to the stored tick may break this test before any other.
TEST(BoutRecording, AHundredThousandTicksTakeAFewMegabytes)
{
    CBoutRecording recording;
    const auto poses = BoutStartPoses();
    recording.Begin(CProgramSet(), CProgramSet(), poses[0], poses[1], 0);
    TickState tick;
    tick.m_players[0].m_pose = poses[0];
    tick.m_players[1].m_pose = poses[1];
    for (int64_t t = 1; t <= 100'000; ++t) {
        tick.m_tick = t;
        // One angle runs through 0 to 179 over and over, so neighbouring ticks differ and the
        // read-back below can tell them apart: tick 99,999 must hold 99.
        tick.m_players[0].m_pose.m_angles[5] = static_cast<int32_t>(t % 180);
        recording.AddTick(tick);
    }
    EXPECT_LE(recording.TickBytes(), 7u << 20);
    EXPECT_EQ(recording.Tick(99'999).m_players[0].m_pose.m_angles[5], 99'999 % 180);
}

TEST(BoutRecording, DragsPastTheirLimitsEndTheRecordingBeforeTheirTick)
{
    const auto poses = BoutStartPoses();
    // Builds a drag in the step of player 1. Hips go one to the right for an even release and one
    // to the left for an odd one, so drags with consecutive releases carry different poses.
    const auto dragAt = [&poses](int64_t tick, int32_t release) {
        FighterDrag drag{tick, 1, release, poses};
        drag.m_poses[0].m_x += release % 2 == 0 ? 1 : -1;
        return drag;
    };
    // Begins a recording and adds ticks 1 to the given count, numbered without a gap. The next
    // tick due is then the count plus one, and that is the tick new drags must name.
    const auto start = [&poses](CBoutRecording& r, int64_t ticks) {
        r.Begin(CProgramSet(), CProgramSet(), poses[0], poses[1], 0);
        for (int64_t t = 1; t <= ticks; ++t) {
            TickState tick;
            tick.m_tick = t;
            r.AddTick(tick);
        }
    };
    // In one tick: the tick's drags go, and so does the tick and all after it.
    CBoutRecording perTick;
    start(perTick, 2);
    perTick.AddDrag(dragAt(2, 1));  // for a tick recorded already: no drag of this bout
    for (int32_t n = 1; n <= static_cast<int32_t>(CBoutRecording::kMaxDragsPerTick); ++n)
        perTick.AddDrag(dragAt(3, n));
    EXPECT_EQ(perTick.Drags().size(), CBoutRecording::kMaxDragsPerTick);
    EXPECT_FALSE(perTick.Truncated());
    // One drag more than the tick may hold, at a release not used before, so it is a new drag and
    // not another at a known place.
    perTick.AddDrag(dragAt(3, 5000));
    EXPECT_TRUE(perTick.Truncated());
    EXPECT_TRUE(perTick.Drags().empty());
    TickState tick3;
    tick3.m_tick = 3;
    // Once truncated, the recording takes no further tick. The count stays at 2, the last tick
    // whose drags are all known, so what is left can still be replayed.
    perTick.AddTick(tick3);
    EXPECT_EQ(perTick.TickCount(), 2);
    const std::string text = ReplayText(perTick, "d");
    // With tick 3's drags gone the header must not claim any, and the result line gives the
    // shortened bout an ordinary ending.
    EXPECT_NE(text.find("\"drags\":false"), std::string::npos);
    EXPECT_NE(text.find("\"reason\":\"tick-limit\""), std::string::npos);

    // In all: the drags of earlier ticks stay.
    CBoutRecording perFile;
    start(perFile, 0);
    // At 100 drags per tick, all ticks but the last fill the recording exactly to its total limit.
    // The first drag of the last tick is then the one too many, so that tick is missing from the
    // count while every drag before it is kept.
    const int64_t ticks = CBoutRecording::kMaxDrags / 100 + 1;
    for (int64_t t = 1; t <= ticks; ++t) {
        for (int32_t n = 1; n <= 100; ++n)
            perFile.AddDrag(dragAt(t, n));
        TickState tick;
        tick.m_tick = t;
        perFile.AddTick(tick);
    }
    EXPECT_EQ(perFile.TickCount(), ticks - 1);
    EXPECT_EQ(perFile.Drags().size(), CBoutRecording::kMaxDrags);
    EXPECT_TRUE(perFile.Truncated());

    // A file's reader holds a tick to the same number of drags.
    CBoutRecording one;
    start(one, 0);
    std::string lines = ReplayText(one, "d");
    const std::string noDrags = "\"drags\":false";
    // The header must claim drags starting in tick 1, or the reader would refuse the first drag
    // line for contradicting the header and never get to the count.
    lines.replace(lines.find(noDrags), noDrags.size(), "\"drags\":true,\"first-drag\":1");
    // Cuts off the result line, which the last opening brace begins. No tick was recorded, so the
    // drag lines follow the header directly.
    lines.erase(lines.rfind('{'));
    for (int32_t n = 1; n <= static_cast<int32_t>(CBoutRecording::kMaxDragsPerTick) + 1; ++n)
        lines += DragLine(dragAt(1, n)) + '\n';
    CBoutRecording read;
    const std::string error = ReadReplay(lines, read).error;
    EXPECT_NE(error.find("more than 1000 drags in tick 1"), std::string::npos) << error;
}

TEST_F(RecordingTest, TicksAreWhatTheBoutShowedAndTheFileReadsBackTheSame)
{
    const CBoutRecording& recording = Run();
    const std::vector<TickRecord> shown = m_display.Get(&RecordingDisplay::m_ticks);
    ASSERT_EQ(recording.TickCount(), static_cast<int64_t>(shown.size()));
    for (const TickRecord& r : shown) {
        EXPECT_EQ(recording.Tick(r.m_tick).m_players[0].m_step, r.m_steps[0]);
        EXPECT_EQ(recording.Tick(r.m_tick).m_players[1].m_step, r.m_steps[1]);
    }
    const TickState last = recording.Tick(recording.TickCount());
    // The last recorded tick must match the fighters as they still stand in the world after the
    // run, not only what the display was shown.
    EXPECT_EQ(last.m_players[1].m_pose, FighterPose::Of(m_world.m_fighter2));
    EXPECT_EQ(last.m_players[0].m_cursorProgram, m_world.m_set1.m_nRunProgram);
    EXPECT_EQ(recording.Outcome().m_hits[0], m_bout.m_nHits1.load());
    EXPECT_TRUE(SameProgramContent(recording.StartSet(1), m_world.m_set2));

    const std::string text = ReplayText(recording, "2026-01-01T00:00:00Z");
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(text, read).ok()) << ReadReplay(text, read).error;
    // The date is passed in by the caller, so writing the read recording with the same date must
    // give the same bytes. This catches a field that is read but lost on the way back out.
    EXPECT_EQ(ReplayText(read, "2026-01-01T00:00:00Z"), text);
    EXPECT_TRUE(VerifyReplay(read).ok());
}

TEST_F(RecordingTest, EditsAndLoadsDuringTheBoutAreKeptAtTheirTicksAndReplay)
{
    CProgramSet loaded;
    ASSERT_TRUE(loaded.Load(Sample("boxer.prg")));
    CProgramSet edited;
    // Through the players' editors, as the window edits.
    const CBoutRecording& recording = Run([&](int64_t tick) {
        if (tick == 2) {
            m_world.m_editor2.Select(1, 0);
            ASSERT_TRUE(m_world.m_editor2.AddMove(MK_BACK, 9).changed);
            // Copied at the moment of the edit, to compare later with the set that the recording
            // returns for tick 3.
            edited = m_world.m_set2;
        }
        if (tick == 3) {
            m_world.m_editor2.Select(9999, 0);
            EXPECT_FALSE(m_world.m_editor2.DeleteSelectedMove().changed);  // nothing to keep
        }
        if (tick == 4) {
            ASSERT_TRUE(m_world.m_editor1.Replace(loaded).changed);
        }
    });
    ASSERT_EQ(recording.SetChanges().size(), 2u);
    EXPECT_EQ(recording.SetChanges()[0].m_tick, 3);
    EXPECT_EQ(recording.SetChanges()[0].m_player, 1);
    EXPECT_EQ(recording.SetChanges()[1].m_tick, 5);
    EXPECT_EQ(recording.SetChanges()[1].m_player, 0);
    // A change counts from its own tick on: tick 2 still gives the starting set and tick 3 the
    // edited one.
    EXPECT_TRUE(SameProgramContent(recording.SetAt(1, 2), recording.StartSet(1)));
    EXPECT_FALSE(SameProgramContent(recording.SetAt(1, 3), recording.StartSet(1)));
    EXPECT_TRUE(SameProgramContent(recording.SetAt(1, 3), edited));
    EXPECT_TRUE(SameProgramContent(recording.SetAt(0, 5), loaded));

    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(ReplayText(recording, "d"), read).ok());
    EXPECT_EQ(read.SetChanges().size(), 2u);
    const ReplayCheck check = VerifyReplay(read);
    EXPECT_TRUE(check.ok()) << "first difference at tick " << check.firstDifference;
    // Equal counts show that the check replayed the whole bout and did not merely stop early
    // without finding a difference.
    EXPECT_EQ(check.checkedTicks, recording.TickCount());
}

// Saving writes the lines as they are made, not the whole text first: the same bytes, and a
// disk that fills at any point leaves the earlier file as it was.
TEST_F(RecordingTest, SavingStreamsReplayTextsBytesAndAFullDiskKeepsTheEarlierFile)
{
    CProgramSet loaded;
    ASSERT_TRUE(loaded.Load(Sample("boxer.prg")));
    const CBoutRecording& recording = Run([&](int64_t tick) {
        if (tick == 4) {
            ASSERT_TRUE(m_world.m_editor1.Replace(loaded).changed);
        }
    });
    ASSERT_EQ(recording.SetChanges().size(), 1u);
    const std::string text = ReplayText(recording, "d");
    std::string folder =
        (std::filesystem::temp_directory_path() / "brawlino-replay-XXXXXX").string();
    // mkdtemp writes the unique name over the six X characters in place, so folder holds the real
    // path afterwards and needs a writable buffer.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/bout.brawlreplay";
    const auto content = [&path] {
        // Opened as binary so that no line ending is translated and the bytes can be compared with
        // the text.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(SaveReplay(recording, path, "d").ok());
    EXPECT_EQ(content(), text);

    // Saved with another date so that the earlier file differs from what the failing saves below
    // try to write. Otherwise an overwritten file would look the same as a kept one.
    ASSERT_TRUE(SaveReplay(recording, path, "earlier").ok());
    const std::string earlier = content();
    // The disk fills before the first byte, early on, halfway through and one byte short of the
    // end.
    for (size_t limit : {size_t{0}, size_t{100}, text.size() / 2, text.size() - 1}) {
        SCOPED_TRACE(limit);
        const FileWrite diskFull = test_support::DiskFullAfter(limit);
        EXPECT_EQ(SaveReplay(recording, path, "d", diskFull).status, SaveStatus::WriteFailed);
        EXPECT_EQ(content(), earlier);
    }
    // Only the saved replay is left in the folder, so the failed saves leave no partly written
    // file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::filesystem::remove_all(folder);
}

// Set changes are bounded in number and in what their sets hold together: a bout past either
// is recorded up to the tick before, a file that reads and verifies; a file past them is
// refused at the change's line.
TEST_F(RecordingTest, SetChangesPastTheirLimitsEndTheRecordingAndAreRefusedWhenRead)
{
    {
        CBoutRecording many;
        many.Begin(CProgramSet(), CProgramSet(), {}, {}, 0);
        for (int64_t t = 1; t <= static_cast<int64_t>(CBoutRecording::kMaxSetChanges); ++t)
            ASSERT_TRUE(many.AddSetChange(t, 1, CProgramSet()));
        // The number limit is 10,000, so the change for tick 10,001 is the first one refused. The
        // empty sets keep the size limit out of play here.
        EXPECT_FALSE(many.AddSetChange(10'001, 0, CProgramSet()));
        EXPECT_TRUE(many.Truncated());
        EXPECT_EQ(many.SetChanges().size(), CBoutRecording::kMaxSetChanges);
    }

    // 65,537 programs, descendants and cells each: the 16th goes past 2^20.
    test::Cells cells;
    // Fifteen such sets come to 15 x 65,537 = 983,055 items and still fit under 1,048,576; sixteen
    // come to 1,048,592 and do not.
    for (int i = 0; i < 65'534 / 2; ++i) {
        const test::Cells move = test::Move(0, MK_ATTACK);
        cells.insert(cells.end(), move.begin(), move.end());
    }
    const CProgramSet bigA = test::WithCells(cells);
    // One differing cell kind makes the second set different from the first. The callback swaps
    // between the two, so every Replace reports a change.
    cells[1].kind = MK_BLOCK;
    const CProgramSet bigB = test::WithCells(cells);
    ASSERT_TRUE(m_world.m_set1.Load(Sample("endless.prg")));
    ASSERT_TRUE(m_world.m_set2.Load(Sample("endless.prg")));
    const CBoutRecording& recording = Run([&](int64_t tick) {
        if (tick <= 20) {
            ASSERT_TRUE(m_world.m_editor1.Replace(tick % 2 ? bigA : bigB).changed);
        }
    });
    EXPECT_TRUE(recording.Truncated());
    // The edits after ticks 1 to 15 are kept at ticks 2 to 16. The sixteenth, made after tick 16
    // and due at tick 17, goes past the size limit, so the recording ends with tick 16.
    EXPECT_EQ(recording.SetChanges().size(), 15u);
    EXPECT_EQ(recording.SetChanges().back().m_tick, 16);
    ASSERT_EQ(recording.TickCount(), 16);
    const std::string text = ReplayText(recording, "d");
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(text, read).ok()) << ReadReplay(text, read).error;
    EXPECT_TRUE(VerifyReplay(read).ok());

    // One change more, player 2's in the last tick.
    const size_t last = text.rfind("{\"set-change\"");
    std::string extra = text.substr(last, text.find('\n', last) + 1 - last);
    // Players are numbered from 1 in the file and from 0 in the recording, so this turns the copy
    // into a change for the second player in the same tick.
    extra.replace(extra.find("\"player\":1"), 10, "\"player\":2");
    std::string more = text;
    more.insert(text.find('\n', last) + 1, extra);
    const auto lineOf = [&more](size_t at) {
        return 1 + std::count(more.begin(), more.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    };
    EXPECT_EQ(ReadReplay(more, read).error,
              "line " + std::to_string(lineOf(text.find('\n', last) + 1)) +
                  ": more set changes than a replay holds (10000, or 1048576 programs, "
                  "descendants and cells together)");
    EXPECT_EQ(read.TickCount(), 16);  // left as it was
}

TEST_F(RecordingTest, ALineAtATimeReadsTheSameBoutWithTheBoutSoFarBetweenLines)
{
    CProgramSet loaded;
    ASSERT_TRUE(loaded.Load(Sample("boxer.prg")));
    const CBoutRecording& recording = Run([&](int64_t tick) {
        if (tick == 4) {
            ASSERT_TRUE(m_world.m_editor1.Replace(loaded).changed);
        }
    });
    const std::string text = ReplayText(recording, "d");
    CReplayReader reader;
    int64_t line = 0;
    for (size_t at = 0; at < text.size(); ++line) {
        const size_t end = text.find('\n', at);
        // The counter holds how many lines the reader has taken so far, so at 6 the set change for
        // tick 5 is in but tick 5 itself is not.
        if (line == 6) {
            const CBoutRecording soFar = reader.SoFar();  // header, tick 1..4, set change
            EXPECT_EQ(soFar.TickCount(), 4);
            EXPECT_EQ(soFar.Outcome().m_ticks, 4);
            EXPECT_EQ(soFar.SetChanges().size(), 1u);
            EXPECT_FALSE(reader.Ended());
        }
        // The reader gets each line without its newline.
        const ReplayReadReport report = reader.Add(std::string_view(text).substr(at, end - at));
        ASSERT_TRUE(report.ok()) << report.error;
        at = end + 1;
    }
    EXPECT_TRUE(reader.Ended());
    EXPECT_EQ(ReplayText(reader.Recording(), "d"), text);

    // A bad line is named, and so is every line after it; the bout so far stays.
    CReplayReader damaged;
    ASSERT_TRUE(damaged.Add(text.substr(0, text.find('\n'))).ok());
    EXPECT_EQ(damaged.Add("{\"tick\":2}").error, "line 2: tick 2 where tick 1 was due");
    EXPECT_EQ(damaged.Add("{\"tick\":1}").error, "line 2: tick 2 where tick 1 was due");
    EXPECT_EQ(damaged.SoFar().TickCount(), 0);
}

/// A bout of kicker against tree dragged between ticks 3 and 4 and 6 and 7, and mid-move:
/// at the 5th lock release of the bout, and twice at its 40th (one place, one drag).
class DraggedBoutTest : public RecordingTest {
protected:
    const CBoutRecording& RunDragged()
    {
        int releases = 0;
        // The count runs over the whole bout and is not reset between ticks, so each drag happens
        // once.
        m_bout.SetLockReleaseHook([this, &releases] {
            ++releases;
            if (releases == 5)
                m_world.m_fighter2.m_segments[BP_FRONT_UPPER_ARM].m_angle -= 11;
            if (releases == 40) {
                m_world.m_fighter1.m_segments[BP_REAR_THIGH].m_angle += 6;
                m_world.m_fighter1.m_segments[BP_REAR_THIGH].m_angle += 6;
            }
        });
        const CBoutRecording& recording = Run([this](int64_t tick) {
            if (tick == 3)
                m_world.m_fighter1.m_x += 7;
            // Far past its limits, as trunk drags can turn a thigh, which nothing clamps.
            if (tick == 6)
                m_world.m_fighter2.m_segments[BP_FRONT_THIGH].m_angle += 1004;
        });
        // The hook holds a reference to the local counter, so it must be removed before this
        // function returns. A later Run on the same bout would otherwise write through a dead
        // reference and drag the fighters again.
        m_bout.SetLockReleaseHook({});
        return recording;
    }
};

TEST_F(DraggedBoutTest, EveryDragIsKeptAndTheBoutVerifiesWholeFromItsFile)
{
    const CBoutRecording& recording = RunDragged();
    const std::vector<FighterDrag>& drags = recording.Drags();
    // Both mid-move drags came in player 1's step of tick 2; the between-tick ones before
    // the steps of the tick after.
    const std::vector<std::array<int64_t, 3>> places = {
        {2, 1, 5}, {2, 1, 40}, {4, 0, 0}, {7, 0, 0}};
    ASSERT_EQ(drags.size(), places.size());
    for (size_t d = 0; d < drags.size(); ++d)
        EXPECT_EQ((std::array<int64_t, 3>{drags[d].m_tick, drags[d].m_player, drags[d].m_release}),
                  places[d]);
    // A drag keeps the poses that result, not the distance moved: the hips after tick 3 plus the 7
    // added by the callback.
    EXPECT_EQ(drags[2].m_poses[0].m_x, recording.Tick(3).m_players[0].m_pose.m_x + 7);
    const std::string text = ReplayText(recording, "d");
    EXPECT_NE(text.find("\"drags\":true,\"first-drag\":2,"), std::string::npos);
    // Each drag line right before its tick's line, after the tick's set changes.
    for (const FighterDrag& drag : drags) {
        const size_t line = text.find(DragLine(drag) + '\n');
        ASSERT_NE(line, std::string::npos);
        // The first tick line found after the drag line must be the line of the drag's own tick. A
        // drag written too early or too late would find another tick first.
        EXPECT_EQ(text.find("\n{\"tick\":", line),
                  text.find("\n{\"tick\":" + std::to_string(drag.m_tick) + ","))
            << drag.m_tick;
    }
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(text, read).ok());
    EXPECT_EQ(read.Drags(), drags);
    EXPECT_EQ(ReplayText(read, "d"), text);
    for (const CBoutRecording* r : std::vector<const CBoutRecording*>{&recording, &read}) {
        const ReplayCheck check = VerifyReplay(*r);
        EXPECT_TRUE(check.ok()) << check.firstDifference << " " << check.mismatch;
        EXPECT_EQ(check.checkedTicks, recording.TickCount());
    }
}

TEST_F(DraggedBoutTest, ATamperedDragOrDragClaimIsRefused)
{
    const CBoutRecording& recording = RunDragged();
    const std::string good = ReplayText(recording, "d");
    const std::vector<FighterDrag> drags = recording.Drags();
    // Removes the given text and the newline after it. Two lines joined by a newline can be
    // removed in one call.
    const auto without = [&good](const std::string& line) {
        EXPECT_NE(good.find(line), std::string::npos);
        std::string text = good;
        text.erase(text.find(line), line.size() + 1);
        return text;
    };
    // If the text to replace is not there, std::string::replace throws out_of_range, so a case
    // whose pattern no longer matches the format fails instead of testing the good file.
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    FighterDrag moved = drags[2];
    moved.m_poses[0].m_x += 3;
    FighterDrag unreached = drags[1];
    unreached.m_release = 100000;
    // A drag where the fighters already stand as it says changes nothing: no bout makes it.
    const FighterDrag idle{
        9, 0, 0, {recording.Tick(8).m_players[0].m_pose, recording.Tick(8).m_players[1].m_pose}};
    const std::string tick9 = "{\"tick\":9,";
    // Runs the same bout again without drags. The good text, the drags and the poses for the idle
    // drag are copied out before this, because this run records anew in the same bout.
    const std::string undragged = ReplayText(Run(), "d");

    struct Case {
        const char* name;
        std::string text;
        std::string refusal;   ///< the reading's, or empty when it reads
        int64_t difference;    ///< else the first differing tick, or 0
        std::string mismatch;  ///< and a part of the mismatch or why it cannot be verified
    };
    // The reader refuses what contradicts the header or the order of lines. The other cases are
    // well formed and only show when the bout is played again: as a first differing tick, such as
    // 4 for the altered drag, or as a drag that does not happen.
    const std::vector<Case> cases = {
        {"a forged first-drag", replaced(good, "\"first-drag\":2", "\"first-drag\":1"),
         "the first drag is in tick 2, the header's first-drag says 1", 0, ""},
        {"drags the header does not claim",
         replaced(good, "\"drags\":true,\"first-drag\":2", "\"drags\":false"),
         "a drag, but the header says \"drags\":false", 0, ""},
        {"a drag line added before the first",
         replaced(good, "\n{\"tick\":1,", "\n" + DragLine(idle) + "\n{\"tick\":1,"),
         "drag for tick 9 before tick 1", 0, ""},
        {"the first tick's drag lines removed",
         without(DragLine(drags[0]) + "\n" + DragLine(drags[1])),
         "the first drag is in tick 4, the header's first-drag says 2", 0, ""},
        {"a drag line altered", replaced(good, DragLine(drags[2]), DragLine(moved)), "", 4, ""},
        {"a later drag line removed", without(DragLine(drags[2])), "", 4, ""},
        {"a drag line added where nothing moved",
         replaced(good, tick9, DragLine(idle) + "\n" + tick9), "", 0,
         "the drag in tick 9 before the steps does not happen"},
        {"a drag at a place the bout never reaches",
         replaced(good, DragLine(drags[1]), DragLine(unreached)), "", 0,
         "after lock release 100000 of player 1's step does not happen"},
        {"a drag claimed by an old header without its lines",
         replaced(undragged, "\"drags\":false", "\"drags\":true,\"first-drag\":2"), "", 0,
         "the header says a fighter was dragged in tick 2, but the file holds no drag line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBoutRecording read;
        const ReplayReadReport report = ReadReplay(c.text, read);
        if (!c.refusal.empty()) {
            EXPECT_NE(report.error.find(c.refusal), std::string::npos) << report.error;
            continue;
        }
        ASSERT_TRUE(report.ok()) << report.error;
        const ReplayCheck check = VerifyReplay(read);
        EXPECT_FALSE(check.ok());
        EXPECT_EQ(check.firstDifference, c.difference);
        if (!c.mismatch.empty()) {
            // The explanation may be in either field depending on the case, so both are searched
            // as one string.
            EXPECT_NE((check.mismatch + check.unverifiable).find(c.mismatch), std::string::npos)
                << check.mismatch << check.unverifiable;
        }
    }
}

TEST_F(RecordingTest, DragsFromAnotherThreadReplayWhole)
{
    // The window's thread drags while the worker runs the bout at full speed: the worker lets
    // it in between motion steps and between ticks.
    m_world.m_set1.Load(Sample("endless.prg"));
    m_world.m_set2.Load(Sample("endless.prg"));
    m_bout.SetTickLimit(300);
    m_bout.OnStartGame();
    std::mt19937 rng(29);
    int dragged = 0;
    while (m_bout.IsWorkerAlive()) {
        {
            // The lock is held only inside this block and given up before the yield, so the worker
            // can go on with the bout between two drags.
            std::lock_guard<CGameLock> guard(m_world.m_lock);
            CFighter& f = rng() % 2 == 0 ? m_world.m_fighter1 : m_world.m_fighter2;
            f.m_selectedPart = static_cast<int32_t>(rng() % kBodyParts);
            // Turns by -10 to 10. The remainder is cast to a signed number before 10 is taken off;
            // in the generator's unsigned type the subtraction would wrap round.
            f.DragRotate(static_cast<int32_t>(rng() % 21) - 10);
            ++dragged;
        }
        std::this_thread::yield();
    }
    std::lock_guard<CGameLock> guard(m_world.m_lock);
    const CBoutRecording& recording = m_bout.Recording();
    // Only asks for some recorded drag, not for as many as were tried: a turn by 0 changes
    // nothing, and how the tries fall between the worker's steps differs from run to run.
    EXPECT_GT(recording.Drags().size(), 0u) << dragged << " drags tried";
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(ReplayText(recording, "d"), read).ok());
    const ReplayCheck check = VerifyReplay(read);
    EXPECT_TRUE(check.ok()) << check.firstDifference << " " << check.mismatch;
    EXPECT_EQ(check.checkedTicks, recording.TickCount());
}

TEST_F(RecordingTest, AChangedTickIsFoundByVerification)
{
    const CBoutRecording& recording = Run();
    std::string text = ReplayText(recording, "d");
    // Tick 5's cursor of player 2 in another program: still a valid file.
    const size_t line = text.find("{\"tick\":5,");
    // The offset of 10 is the length of the searched key with its bracket, so the digit goes in
    // front of the program number, turning for example a 3 into 13.
    const size_t at = text.find("\"cursor\":[", text.find("\"p2\"", line)) + 10;
    text.insert(at, "1");
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(text, read).ok());
    EXPECT_EQ(VerifyReplay(read).firstDifference, 5);
}

TEST_F(RecordingTest, StepRunsExactlyOneTickAndStaysPaused)
{
    // Step from idle: a bout paused before its first tick.
    m_bout.OnStepGame();
    ASSERT_TRUE(WaitUntil([&] { return m_bout.IsWorkerAlive(); }));
    EXPECT_TRUE(m_bout.m_bPaused);
    // Gives the worker time to play a tick it should not. Without the wait, the check for no ticks
    // could pass merely because the worker had not got that far.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(m_display.Get(&RecordingDisplay::m_ticks).empty());
    for (size_t n = 1; n <= 3; ++n) {
        m_bout.OnStepGame();
        ASSERT_TRUE(
            WaitUntil([&] { return m_display.Get(&RecordingDisplay::m_ticks).size() == n; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(m_display.Get(&RecordingDisplay::m_ticks).size(), n);
        EXPECT_TRUE(m_bout.m_bPaused);
    }
    {
        // Saved while paused, the replay holds the ticks so far and verifies.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        CBoutRecording read;
        ASSERT_TRUE(ReadReplay(ReplayText(m_bout.Recording(), "d"), read).ok());
        EXPECT_EQ(read.TickCount(), 3);
        // A bout that is only paused is written as if it had been finished at this tick, so the
        // file has a result line and reads like any other.
        EXPECT_EQ(read.Outcome().m_end, BoutEnd::Finished);
        EXPECT_TRUE(VerifyReplay(read).ok());
    }
    m_bout.OnFinishGame();
    ASSERT_TRUE(WaitUntil([&] { return !m_bout.IsWorkerAlive(); }));
    std::array<TickState, 3> stepped;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        // Copied out before the straight run below, which records into the same bout.
        for (int64_t t = 1; t <= 3; ++t)
            stepped[static_cast<size_t>(t - 1)] = m_bout.Recording().Tick(t);
        EXPECT_EQ(m_bout.Recording().Outcome().m_end, BoutEnd::Finished);
    }
    // The same ticks as a bout run straight through.
    const CBoutRecording& straight = Run();
    for (int64_t t = 1; t <= 3; ++t)
        EXPECT_EQ(straight.Tick(t), stepped[static_cast<size_t>(t - 1)]);
}

/// A valid replay text and the line (1-based) that each damage case changes.
class DamagedReplayTest : public RecordingTest {};

TEST_F(DamagedReplayTest, IsRefusedNamingTheFirstBadLineAndLeavesTheRecordingAlone)
{
    const std::string good = ReplayText(Run(), "d");
    std::vector<std::string> lines;
    for (size_t at = 0; at < good.size();) {
        const size_t end = good.find('\n', at);
        lines.push_back(good.substr(at, end - at));
        at = end + 1;
    }
    const auto join = [](const std::vector<std::string>& ls) {
        std::string t;
        for (const std::string& l : ls)
            t += l + '\n';
        return t;
    };
    // Takes the line number as the reader reports it, from 1, and changes a copy, so the cases do
    // not affect each other. The check is an EXPECT because gtest's ASSERT macros return without a
    // value and cannot be used in a lambda that returns a string.
    const auto replaced = [&](size_t line, const std::string& from, const std::string& to) {
        std::vector<std::string> ls = lines;
        const size_t at = ls[line - 1].find(from);
        EXPECT_NE(at, std::string::npos) << from;
        ls[line - 1].replace(at, from.size(), to);
        return join(ls);
    };
    std::vector<std::string> noThird = lines;
    noThird.erase(noThird.begin() + 2);
    std::vector<std::string> noResult = lines;
    noResult.pop_back();
    // A set cut short: the first 40 base64 characters of player 2's 300-odd bytes.
    const size_t set2 = lines[0].find("\"set2\":\"") + 8;
    std::string cutSet = lines[0];
    // Forty characters are ten whole groups of four, so the shortened text is still valid base64
    // for 30 bytes. The refusal must then come from loading the set and not from decoding it.
    cutSet.erase(set2 + 40, cutSet.find('"', set2) - set2 - 40);

    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
    // Most number cases put digits or a sign before an existing value: 30000000 before an angle of
    // 0 gives the 300000000 in the message, and a minus sign makes the hips negative.
    const std::vector<Case> cases = {
        {"empty", "", "line 0: not a replay file (empty)"},
        {"a program file", "\xAD\x01\x00", "line 1: bad JSON"},
        {"wrong header", replaced(1, "brawlino-replay", "brawlino-trace"),
         "line 1: not a replay file"},
        {"wrong version", replaced(1, "\"version\":1", "\"version\":2"),
         "line 1: unsupported version 2"},
        {"bad base64", replaced(1, "\"set1\":\"", "\"set1\":\"*"), "line 1: bad base64 in set1"},
        {"set cut short", join({cutSet}) + join({lines.begin() + 1, lines.end()}),
         "line 1: player 2's set does not load whole (cut short"},
        {"bad JSON", replaced(4, "}}", "}"), "line 4: bad JSON"},
        {"missing tick line", join(noThird), "line 3: tick 3 where tick 2 was due"},
        {"missing result", join(noResult), "missing lines"},
        {"angle out of range", replaced(3, "\"angles\":[", "\"angles\":[30000000"),
         "line 3: angles out of range (300000000)"},
        {"hips out of range", replaced(2, "\"hips\":[", "\"hips\":[-"),
         "line 2: hips out of range"},
        {"missing field", replaced(2, "\"hit\":", "\"hat\":"), "line 2: missing \"hit\""},
        {"result disagrees", replaced(lines.size(), "\"ticks\":", "\"ticks\":1"),
         "the result counts"},
        {"text after the end", good + "{}\n", "text after the result line"},
    };
    for (const Case& c : cases) {
        // Starts from a copy that already holds a bout, so a failed read that cleared or partly
        // filled its target would change the tick count.
        CBoutRecording recording = m_bout.Recording();
        const int64_t ticks = recording.TickCount();
        const ReplayReadReport report = ReadReplay(c.text, recording);
        EXPECT_NE(report.error.find(c.expected), std::string::npos)
            << c.name << ": " << report.error;
        // The message must stay on one line, even when the damaged input caused it.
        EXPECT_EQ(report.error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(recording.TickCount(), ticks) << c.name;
    }
}

}  // namespace
