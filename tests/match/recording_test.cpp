// A bout's recording and its replay file: what is kept per tick, set changes and drags made
// during the bout, Step, the file's round trip and every kind of damaged file.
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
    const auto player = [](const PlayerTick& p) {
        const StepRecord& step = p.m_step;
        Json j;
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

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_world.PlaceFighters();
        ASSERT_TRUE(m_world.m_set1.Load(Sample("kicker.prg")));
        ASSERT_TRUE(m_world.m_set2.Load(Sample("tree.prg")));
    }

    /// One whole bout on this thread; `onTick` runs after each tick with the game lock held.
    const CBoutRecording& Run(std::function<void(int64_t)> onTick = {})
    {
        if (onTick)
            m_display.m_onTick = [onTick](const TickRecord& r) { onTick(r.m_tick); };
        m_bout.SetTickLimit(200);
        m_bout.RunHere();
        return m_bout.Recording();
    }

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
    for (int i = 0; i < 15; ++i)
        usual.m_pose.m_angles[static_cast<size_t>(i)] = i % 2 == 0 ? -512 : 511;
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
    recording.Begin(CProgramSet(), CProgramSet(), poses[0], poses[1], 0);
    std::vector<TickState> added;
    for (size_t i = 0; i < odd.size(); ++i) {
        TickState tick;
        tick.m_tick = static_cast<int64_t>(i) + 1;
        tick.m_players = {usual, usual};
        odd[i](tick.m_players[i % 2]);
        recording.AddTick(tick);
        added.push_back(tick);
    }
    for (const TickState& tick : added)
        EXPECT_EQ(recording.Tick(tick.m_tick), tick) << "tick " << tick.m_tick;
    EXPECT_EQ(recording.Tick(0).m_players[1].m_pose, poses[1]);
    EXPECT_EQ(recording.HitsUpTo(0, 3), 3);
    EXPECT_EQ(recording.HitTicks(1), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(BoutRecording, TickLinesAreTheirJsonObjectsBytes)
{
    // Every tick of a long bout with hits and of one that a program's end ends, and values
    // at the edges of their types.
    std::vector<TickState> ticks;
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
        ASSERT_FALSE(recording.HitTicks(0).empty());
        for (int64_t t = 0; t <= recording.TickCount(); ++t)
            ticks.push_back(recording.Tick(t));
    }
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
    edge.m_tick = std::numeric_limits<int64_t>::min();
    ticks.push_back(edge);

    for (const TickState& tick : ticks)
        ASSERT_EQ(TraceLine(tick), JsonTickLine(tick)) << "tick " << tick.m_tick;
}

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
        tick.m_players[0].m_pose.m_angles[5] = static_cast<int32_t>(t % 180);
        recording.AddTick(tick);
    }
    EXPECT_LE(recording.TickBytes(), 7u << 20);
    EXPECT_EQ(recording.Tick(99'999).m_players[0].m_pose.m_angles[5], 99'999 % 180);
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
    EXPECT_EQ(last.m_players[1].m_pose, FighterPose::Of(m_world.m_fighter2));
    EXPECT_EQ(last.m_players[0].m_cursorProgram, m_world.m_set1.m_nRunProgram);
    EXPECT_EQ(recording.Outcome().m_hits[0], m_bout.m_nHits1.load());
    EXPECT_TRUE(SameProgramContent(recording.StartSet(1), m_world.m_set2));

    const std::string text = ReplayText(recording, "2026-01-01T00:00:00Z");
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(text, read).ok()) << ReadReplay(text, read).error;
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
    EXPECT_TRUE(SameProgramContent(recording.SetAt(1, 2), recording.StartSet(1)));
    EXPECT_FALSE(SameProgramContent(recording.SetAt(1, 3), recording.StartSet(1)));
    EXPECT_TRUE(SameProgramContent(recording.SetAt(1, 3), edited));
    EXPECT_TRUE(SameProgramContent(recording.SetAt(0, 5), loaded));

    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(ReplayText(recording, "d"), read).ok());
    EXPECT_EQ(read.SetChanges().size(), 2u);
    const ReplayCheck check = VerifyReplay(read);
    EXPECT_TRUE(check.ok()) << "first difference at tick " << check.firstDifference;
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
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/bout.brawlreplay";
    const auto content = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(SaveReplay(recording, path, "d").ok());
    EXPECT_EQ(content(), text);

    ASSERT_TRUE(SaveReplay(recording, path, "earlier").ok());
    const std::string earlier = content();
    for (size_t limit : {size_t{0}, size_t{100}, text.size() / 2, text.size() - 1}) {
        SCOPED_TRACE(limit);
        size_t written = 0;
        const FileWrite diskFull = [&](int fd, const uint8_t* data, size_t size) -> std::ptrdiff_t {
            const size_t take = std::min(size, limit - written);
            if (take == 0) {
                errno = ENOSPC;
                return -1;
            }
            written += take;
            return ::write(fd, data, take);
        };
        EXPECT_EQ(SaveReplay(recording, path, "d", diskFull).status, SaveStatus::WriteFailed);
        EXPECT_EQ(content(), earlier);
    }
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
        EXPECT_FALSE(many.AddSetChange(10'001, 0, CProgramSet()));
        EXPECT_TRUE(many.Truncated());
        EXPECT_EQ(many.SetChanges().size(), CBoutRecording::kMaxSetChanges);
    }

    // 65,537 programs, descendants and cells each: the 16th goes past 2^20.
    test::Cells cells;
    for (int i = 0; i < 65'534 / 2; ++i) {
        const test::Cells move = test::Move(0, MK_ATTACK);
        cells.insert(cells.end(), move.begin(), move.end());
    }
    const CProgramSet bigA = test::WithCells(cells);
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
        if (line == 6) {
            const CBoutRecording soFar = reader.SoFar();  // header, tick 1..4, set change
            EXPECT_EQ(soFar.TickCount(), 4);
            EXPECT_EQ(soFar.Outcome().m_ticks, 4);
            EXPECT_EQ(soFar.SetChanges().size(), 1u);
            EXPECT_FALSE(reader.Ended());
        }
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

TEST_F(RecordingTest, ADragIsFlaggedAndVerificationStopsBeforeIt)
{
    const CBoutRecording& recording = Run([&](int64_t tick) {
        if (tick == 3)
            m_world.m_fighter1.m_x += 7;
    });
    EXPECT_EQ(recording.FirstDragTick(), 4);
    const std::string text = ReplayText(recording, "d");
    EXPECT_NE(text.find("\"drags\":true,\"first-drag\":4"), std::string::npos);
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(text, read).ok());
    const ReplayCheck check = VerifyReplay(read);
    EXPECT_TRUE(check.ok());
    EXPECT_TRUE(check.stoppedAtDrag);
    EXPECT_EQ(check.checkedTicks, 3);
}

// A drag shows in its own tick or nowhere (a tick's record holds all the next one plays
// from), so a claimed drag vouches for no other tick.
TEST_F(RecordingTest, AClaimedDragCoversOnlyADepartureInItsOwnTick)
{
    // The step of the next tick sets the dragged angle again: no trace of the drag is left.
    const CBoutRecording& unseen = Run([&](int64_t tick) {
        if (tick == 3)
            m_world.m_fighter1.m_segments[0].m_angle += 7;
    });
    ASSERT_EQ(unseen.FirstDragTick(), 4);
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(ReplayText(unseen, "d"), read).ok());
    const ReplayCheck check = VerifyReplay(read);
    EXPECT_TRUE(check.ok());
    EXPECT_FALSE(check.stoppedAtDrag);
    EXPECT_EQ(check.checkedTicks, unseen.TickCount());
}

// Only the first drag is recorded: after it, the check stops at the first departure and
// vouches for no tick from there on.
TEST_F(RecordingTest, AfterTheFirstDragTheCheckStopsAtTheFirstDeparture)
{
    std::string text = ReplayText(Run(), "d");
    const std::string noDrags = "\"drags\":false";
    text.replace(text.find(noDrags), noDrags.size(), "\"drags\":true,\"first-drag\":1");
    const size_t tick5 = text.find("{\"tick\":5,");
    text.insert(text.find("\"cursor\":[", tick5) + 10, "7");
    CBoutRecording read;
    ASSERT_TRUE(ReadReplay(text, read).ok());
    const ReplayCheck check = VerifyReplay(read);
    EXPECT_TRUE(check.stoppedAtDrag);
    EXPECT_EQ(check.checkedTicks, 4);

    // A drag a move undid, then one that shows two ticks later, as a player may drag.
    const CBoutRecording& twice = Run([&](int64_t tick) {
        if (tick == 3)
            m_world.m_fighter1.m_segments[0].m_angle += 7;  // the next step sets it again
        if (tick == 5)
            m_world.m_fighter1.m_x += 7;
    });
    ASSERT_EQ(twice.FirstDragTick(), 4);
    const ReplayCheck again = VerifyReplay(twice);
    EXPECT_TRUE(again.ok()) << "first difference at tick " << again.firstDifference;
    EXPECT_TRUE(again.stoppedAtDrag);
    EXPECT_EQ(again.checkedTicks, 5);
}

TEST_F(RecordingTest, AChangedTickIsFoundByVerification)
{
    const CBoutRecording& recording = Run();
    std::string text = ReplayText(recording, "d");
    // Tick 5's cursor of player 2 in another program: still a valid file.
    const size_t line = text.find("{\"tick\":5,");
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
        EXPECT_EQ(read.Outcome().m_end, BoutEnd::Finished);
        EXPECT_TRUE(VerifyReplay(read).ok());
    }
    m_bout.OnFinishGame();
    ASSERT_TRUE(WaitUntil([&] { return !m_bout.IsWorkerAlive(); }));
    std::array<TickState, 3> stepped;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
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
    cutSet.erase(set2 + 40, cutSet.find('"', set2) - set2 - 40);

    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    };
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
        {"angle out of range", replaced(3, "\"angles\":[", "\"angles\":[900"),
         "line 3: angles out of range (9000)"},
        {"hips out of range", replaced(2, "\"hips\":[", "\"hips\":[-"),
         "line 2: hips out of range"},
        {"missing field", replaced(2, "\"hit\":", "\"hat\":"), "line 2: missing \"hit\""},
        {"result disagrees", replaced(lines.size(), "\"ticks\":", "\"ticks\":1"),
         "the result counts"},
        {"text after the end", good + "{}\n", "text after the result line"},
    };
    for (const Case& c : cases) {
        CBoutRecording recording = m_bout.Recording();
        const int64_t ticks = recording.TickCount();
        const ReplayReadReport report = ReadReplay(c.text, recording);
        EXPECT_NE(report.error.find(c.expected), std::string::npos)
            << c.name << ": " << report.error;
        EXPECT_EQ(report.error.find('\n'), std::string::npos) << c.name;
        EXPECT_EQ(recording.TickCount(), ticks) << c.name;
    }
}

}  // namespace
