// The move loop: redraws, run-up, knocks, the 40-knock limit, hits and the posture record,
// on fighters placed as in a bout.
#include "fighter/fighter.h"
#include "fighter/move.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum : int32_t { kAttack = 0, kBack = 1, kBlock = 2, kUp = 3, kDown = 4, kReturn = 5 };

/// Counts redraws and motion delays and keeps a copy of both fighters at every redraw.
struct RecordingHooks : MoveHooks {
    struct Frame {
        CFighter self;
        CFighter opponent;
    };
    std::vector<Frame> frames;
    int delays = 0;

    void RedrawArena(CFighter& self, CFighter& opponent) override
    {
        MoveHooks::RedrawArena(self, opponent);
        frames.push_back({self, opponent});
    }
    void MotionDelay(int32_t) override { ++delays; }
    int Redraws() const { return static_cast<int>(frames.size()); }
};

/// Player 1 at x 150 and player 2 at opponentX, both in the original body state.
struct Bout {
    CFighter a;
    CFighter b;

    explicit Bout(int32_t opponentX)
    {
        b.Mirror();
        a.ResetPosture();
        b.ResetPosture();
        a.m_x = 150;
        b.m_x = opponentX;
        a.UpdateWorldPolygons();
        b.UpdateWorldPolygons();
    }

    /// Swings player 2's limbs behind it, so a punch meets only its trunk, neck and head.
    void LimbsBehind()
    {
        for (int32_t part : {BP_FRONT_UPPER_ARM, BP_REAR_UPPER_ARM, BP_FRONT_THIGH, BP_REAR_THIGH})
            b.m_segments[part].m_angle = -90;
        b.UpdateWorldPolygons();
    }

    /// Plays a whole move without the loop (no collisions), to set a posture.
    static void Pose(CFighter& f, CFighter& other, int32_t part, int32_t kind)
    {
        const int32_t startX = f.m_x;
        while (!f.StepMotion(part, kind, other, startX)) {
        }
        f.UpdateWorldPolygons();
    }
};

bool SameBody(const CFighter& x, const CFighter& y)
{
    if (x.m_x != y.m_x || x.m_y != y.m_y)
        return false;
    for (int32_t i = 0; i < kBodyParts; ++i) {
        if (x.m_segments[i].m_angle != y.m_segments[i].m_angle)
            return false;
    }
    return true;
}

TEST(PlayMove, ReturnToOriginalStateRedrawsOnceWithoutCollisionTest)
{
    Bout bout(170);  // overlapping: any collision test would knock player 2
    for (int32_t part : {BP_TRUNK, BP_FRONT_HAND, BP_REAR_SHIN}) {
        const CFighter before = bout.b;
        RecordingHooks hooks;
        EXPECT_EQ(PlayMove(bout.a, bout.b, part, kReturn, hooks), -1);
        EXPECT_EQ(hooks.Redraws(), 1);
        EXPECT_EQ(hooks.delays, 1);
        EXPECT_FALSE(hooks.frames[0].self.m_moving);
        EXPECT_TRUE(SameBody(bout.b, before));
        EXPECT_EQ(bout.a.m_posture[part / 3], kReturn);
    }
}

TEST(PlayMove, BodyBlockEndsAtFirstStepEvenWhenTouching)
{
    Bout bout(170);
    int32_t code = -1;
    ASSERT_TRUE(CollideGroup(bout.a, bout.b, BP_NECK, code));
    const CFighter before = bout.b;
    RecordingHooks hooks;
    EXPECT_EQ(PlayMove(bout.a, bout.b, BP_NECK, kBlock, hooks), -1);
    EXPECT_EQ(hooks.Redraws(), 1);
    EXPECT_EQ(hooks.delays, 1);
    EXPECT_TRUE(SameBody(bout.b, before));
    EXPECT_EQ(bout.a.m_posture[0], kBlock);
}

TEST(PlayMove, PunchFrom250PixelsApartNeverTouches)
{
    Bout bout(400);
    const CFighter before = bout.b;
    RecordingHooks hooks;
    EXPECT_EQ(PlayMove(bout.a, bout.b, BP_FRONT_UPPER_ARM, kAttack, hooks), -1);
    EXPECT_EQ(hooks.delays, 86);
    // One redraw after each of the 85 unfinished steps, one at the end.
    ASSERT_EQ(hooks.Redraws(), 86);
    for (int i = 0; i < 85; ++i)
        EXPECT_TRUE(hooks.frames[i].self.m_moving) << i;
    EXPECT_FALSE(hooks.frames[85].self.m_moving);
    EXPECT_FALSE(bout.a.m_moving);
    EXPECT_EQ(bout.a.m_segments[BP_FRONT_UPPER_ARM].m_angle, -90);
    EXPECT_TRUE(SameBody(bout.b, before));
    EXPECT_EQ(bout.a.m_posture, (std::array<int32_t, 5>{-1, 0, -1, -1, -1}));
    EXPECT_EQ(bout.b.m_posture, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
}

struct PushCase {
    const char* name;
    int32_t opponentX;
    int32_t hit;
    int32_t endX;  // player 2's hips when the move ends
    int redraws;
    int delays;
};

TEST(PlayMove, RunUpDecidesBetweenHitAndFortyKnocks)
{
    const PushCase cases[] = {
        // Trunk touched from the first step: each step knocks player 2 back a pixel and
        // builds no run-up, so the 40th knock ends the move: 40 steps + 40 knocks + final.
        {"contact from the first step", 170, -1, 210, 81, 80},
        // First contact at step 5: four steps of run-up are too few, the push goes on.
        {"four steps of run-up", 182, -1, 222, 85, 84},
        // First contact at step 6: five steps of run-up, the knock lands and scores.
        {"five steps of run-up", 183, 0, 184, 8, 7},
        {"long run-up", 250, 0, 251, 50, 49},
    };
    for (const PushCase& c : cases) {
        Bout bout(c.opponentX);
        bout.LimbsBehind();
        RecordingHooks hooks;
        EXPECT_EQ(PlayMove(bout.a, bout.b, BP_FRONT_UPPER_ARM, kAttack, hooks), c.hit) << c.name;
        EXPECT_EQ(bout.b.m_x, c.endX) << c.name;
        EXPECT_EQ(hooks.Redraws(), c.redraws) << c.name;
        EXPECT_EQ(hooks.delays, c.delays) << c.name;
        EXPECT_EQ(bout.a.m_posture[1], kAttack) << c.name;
        EXPECT_FALSE(bout.a.m_moving) << c.name;
    }
}

TEST(PlayMove, FirstContactComesAfterTheRunUp)
{
    // Pins the geometry the run-up cases rely on: the first redraw in contact.
    for (auto [opponentX, firstContact] : {std::pair{170, 0}, {182, 4}, {183, 5}}) {
        Bout bout(opponentX);
        bout.LimbsBehind();
        RecordingHooks hooks;
        PlayMove(bout.a, bout.b, BP_FRONT_UPPER_ARM, kAttack, hooks);
        int first = -1;
        for (int i = 0; i < hooks.Redraws() && first < 0; ++i) {
            int32_t code = -1;
            if (CollideGroup(hooks.frames[i].self, hooks.frames[i].opponent, BP_FRONT_UPPER_ARM,
                             code)) {
                first = i;
                EXPECT_EQ(code, BP_TRUNK);
            }
        }
        EXPECT_EQ(first, firstContact) << opponentX;
    }
}

TEST(PlayMove, LimbContactKnocksTheLimbUpAndTheMoveGoesOn)
{
    // Player 2 holds its front arm out; player 1's punch meets it but not the trunk.
    Bout bout(300);
    Bout::Pose(bout.b, bout.a, BP_FRONT_UPPER_ARM, kAttack);
    ASSERT_EQ(bout.b.m_segments[BP_FRONT_UPPER_ARM].m_angle, 90);
    RecordingHooks hooks;
    EXPECT_EQ(PlayMove(bout.a, bout.b, BP_FRONT_UPPER_ARM, kAttack, hooks), -1);
    EXPECT_EQ(bout.a.m_segments[BP_FRONT_UPPER_ARM].m_angle, -90) << "the punch went through";
    EXPECT_EQ(bout.b.m_x, 300);
    const int knocks = bout.b.m_segments[BP_FRONT_UPPER_ARM].m_angle - 90;
    EXPECT_GT(knocks, 0);
    EXPECT_EQ(hooks.Redraws(), 86 + knocks);
    EXPECT_EQ(hooks.delays, 86 + knocks);
    EXPECT_EQ(bout.b.m_posture[1], -1) << "a knock is no move of player 2's";
}

struct KnockCase {
    const char* name;
    int32_t poseKind;  // player 1's front-arm move before the tested one, or -1
    int32_t kind;
    int32_t opponentX;
    bool opponentArmOut;  // player 2 holds its front arm out, else its limbs are behind it
    bool scoring;         // the first contact is on the trunk, neck or head
    int32_t knockKind;
};

TEST(PlayMove, KnockKindFollowsMoveKindAndStruckPart)
{
    const KnockCase cases[] = {
        {"attack on trunk", -1, kAttack, 170, false, true, kBack},
        {"attack on arm", -1, kAttack, 300, true, false, kUp},
        {"up on trunk", -1, kUp, 170, false, true, kBack},
        {"block on trunk", -1, kBlock, 170, false, true, kBack},
        {"back on trunk", kAttack, kBack, 220, false, true, kBack},
        {"down on trunk", kAttack, kDown, 220, false, true, kDown},
        {"down on arm", kAttack, kDown, 300, true, false, kDown},
        {"back on arm", kAttack, kBack, 300, true, false, kBack},
    };
    for (const KnockCase& c : cases) {
        Bout bout(c.opponentX);
        if (c.opponentArmOut)
            Bout::Pose(bout.b, bout.a, BP_FRONT_UPPER_ARM, kAttack);
        else
            bout.LimbsBehind();
        if (c.poseKind >= 0)
            Bout::Pose(bout.a, bout.b, BP_FRONT_UPPER_ARM, c.poseKind);
        RecordingHooks hooks;
        PlayMove(bout.a, bout.b, BP_FRONT_FOREARM, c.kind, hooks);

        // The first redraw after which player 2 changed shows the first knock.
        int knock = 1;
        while (knock < hooks.Redraws() &&
               SameBody(hooks.frames[knock].opponent, hooks.frames[knock - 1].opponent))
            ++knock;
        ASSERT_LT(knock, hooks.Redraws()) << c.name << ": no knock";
        const RecordingHooks::Frame& before = hooks.frames[knock - 1];
        int32_t struck = -1;
        ASSERT_TRUE(CollideGroup(before.self, before.opponent, BP_FRONT_FOREARM, struck)) << c.name;
        EXPECT_EQ(struck <= BP_HEAD, c.scoring) << c.name << ": struck " << struck;
        CFighter expected = before.opponent;
        CFighter mover = before.self;
        expected.StepMotion(struck, c.knockKind, mover, expected.m_x);
        EXPECT_TRUE(SameBody(hooks.frames[knock].opponent, expected)) << c.name;
    }
}

TEST(PlayMove, EveryRedrawAndCollisionSeesCurrentOutlinesWithoutAnyDisplay)
{
    // The move keeps both fighters' outlines current itself: hooks that show nothing leave
    // every collision as it was, and a display is always handed outlines that a fresh pass
    // over its fighters would give.
    struct CheckingHooks : MoveHooks {
        int stale = 0;
        int redraws = 0;
        void RedrawArena(CFighter& self, CFighter& opponent) override
        {
            for (const CFighter* f : {&self, &opponent}) {
                CFighter fresh = *f;
                fresh.UpdateWorldPolygons();
                for (int32_t i = 0; i < kBodyParts; ++i)
                    stale +=
                        fresh.m_segments[i].m_world.points() != f->m_segments[i].m_world.points();
            }
            ++redraws;
        }
    };
    const struct {
        int32_t part;
        int32_t kind;
        int32_t opponentX;
    } moves[] = {
        {BP_FRONT_FOREARM, kAttack, 170},
        {BP_TRUNK, kAttack, 260},
        {BP_REAR_SHIN, kUp, 230},
        {BP_FRONT_THIGH, kAttack, 250},
        {BP_HEAD, kDown, 200},
        {BP_REAR_UPPER_ARM, kBlock, 180},
    };
    for (const auto& m : moves) {
        Bout shown(m.opponentX);
        Bout silent(m.opponentX);
        CheckingHooks hooks;
        const int32_t hitShown = PlayMove(shown.a, shown.b, m.part, m.kind, hooks);
        const int32_t hitSilent = PlayMove(silent.a, silent.b, m.part, m.kind, MoveHooks::Plain());
        EXPECT_EQ(hitShown, hitSilent) << "part " << m.part << " kind " << m.kind;
        EXPECT_TRUE(SameBody(shown.a, silent.a) && SameBody(shown.b, silent.b))
            << "part " << m.part;
        EXPECT_GT(hooks.redraws, 0);
        EXPECT_EQ(hooks.stale, 0) << "part " << m.part << " kind " << m.kind;
    }
}

}  // namespace
