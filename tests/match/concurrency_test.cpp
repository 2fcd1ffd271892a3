// Bouts on the worker while another thread edits, loads, picks, drags, finishes and restarts:
// run under ThreadSanitizer, this must stay silent and every invariant of memory safety hold.
#include "match/bout.h"
#include "recording_display.h"
#include "reference_collision.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Sample(const char* name)
{
    return std::string(BRAWLINO_SAMPLES_DIR) + "/" + name;
}

/// One random edit, load, pick or drag, as the window thread would make it.
void RandomUserAction(GameWorld& world, std::mt19937& rng)
{
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    static const std::vector<std::string> files = {Sample("boxer.prg"),     Sample("kicker.prg"),
                                                   Sample("tree.prg"),      Sample("endless.prg"),
                                                   Sample("cut-short.prg"), Sample("missing.prg")};

    std::lock_guard<CGameLock> guard(world.m_lock);
    CProgramSet& set = pick(0, 1) == 0 ? world.m_set1 : world.m_set2;
    CFighter& fighter = pick(0, 1) == 0 ? world.m_fighter1 : world.m_fighter2;
    const int programs = static_cast<int>(set.Programs().size());
    const int program = pick(-1, programs);
    const int cell = pick(-1, 8);
    switch (pick(0, 10)) {
    case 0:
        set.InsertMove(program, cell, pick(0, 6), pick(0, 14));
        break;
    case 1:
        set.AddDescendant(program, pick(0, 6), pick(0, 14));
        break;
    case 2:
        set.DeleteMove(program, cell);
        break;
    case 3:
        set.DeleteProgram(program);
        break;
    case 4:
        set.SetKindAt(program, cell, pick(0, 6));
        break;
    case 5:
        set.SetPartAt(program, cell, pick(0, 14));
        break;
    case 6:
        set.MarkCurrent(set.ParentOf(program), program);
        break;
    case 7:
        set.Load(files[pick(0, static_cast<int>(files.size()) - 1)]);
        break;
    case 8:
        fighter.UpdateWorldPolygons();
        fighter.m_selectedPart = pick(0, 14);
        break;
    default:
        fighter.DragRotate(pick(-20, 20));
        break;
    }
}

TEST(Concurrency, BoutsSurviveEditsLoadsDragsAndRestarts)
{
    GameWorld world;
    world.PlaceFighters();
    RecordingDisplay display;
    std::mt19937 rng(20261215);
    {
        CBout bout(world, display);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        int round = 0;
        while (std::chrono::steady_clock::now() < end) {
            ++round;
            bout.SetSpeed(round % 4 == 0 ? 1 : 0);
            bout.OnStartGame();
            for (int i = 0; i < 200; ++i)
                RandomUserAction(world, rng);
            if (round % 5 == 0)
                bout.OnPauseGame();
            if (round % 3 != 0)
                bout.OnFinishGame();
            // Reads of the bout's counters from this thread, as the frame does.
            (void)bout.Score();
        }
        bout.OnFinishGame();
        ASSERT_TRUE(WaitUntil([&bout] { return !bout.IsWorkerAlive(); }));
    }
    EXPECT_GT(display.Get(&RecordingDisplay::m_ticks).size(), 0u);
}

/// Checks at every redraw that both fighters' outlines are those the plain geometry pass
/// gives for their pose at that moment.
class OutlineCheckingDisplay : public RecordingDisplay {
public:
    void RedrawArena(const CFighter& f1, const CFighter& f2) override
    {
        RecordingDisplay::RedrawArena(f1, f2);
        for (const CFighter* f : {&f1, &f2}) {
            CFighter plain = *f;
            reference::UpdateWorldPolygons(plain);
            for (int32_t i = 0; i < kBodyParts; ++i)
                m_stale += f->m_segments[i].m_world != plain.m_segments[i].m_world;
        }
        ++m_checked;
    }

    std::atomic<int64_t> m_stale{0};
    std::atomic<int64_t> m_checked{0};
};

TEST(Concurrency, OutlinesAreCurrentAtEveryRedrawWhileTheWindowDrags)
{
    // The bout recomputes only what the fighters' own pose changes touched while it keeps
    // the lock; a drag or any other write in between must still show in the next redraw.
    GameWorld world;
    world.PlaceFighters();
    ASSERT_TRUE(world.m_set1.Load(Sample("endless.prg")));
    ASSERT_TRUE(world.m_set2.Load(Sample("tree.prg")));
    OutlineCheckingDisplay display;
    std::mt19937 rng(7);
    {
        CBout bout(world, display);
        bout.SetTickLimit(200);
        bout.OnStartGame();
        int drags = 0;
        while (bout.IsWorkerAlive() || drags == 0) {
            std::lock_guard<CGameLock> guard(world.m_lock);
            CFighter& f = rng() % 2 == 0 ? world.m_fighter1 : world.m_fighter2;
            const auto part = static_cast<int32_t>(rng() % kBodyParts);
            const auto turn = static_cast<int32_t>(rng() % 41) - 20;
            if (drags % 2 == 0) {
                f.m_selectedPart = part;
                f.DragRotate(turn);
            } else {
                f.m_segments[part].m_angle += turn;  // a write the fighter cannot see
            }
            ++drags;
        }
        ASSERT_TRUE(WaitUntil([&bout] { return !bout.IsWorkerAlive(); }));
        EXPECT_GT(drags, 10);
    }
    EXPECT_GT(display.m_checked.load(), 100);
    EXPECT_EQ(display.m_stale.load(), 0);
}

}  // namespace
