// Motion rules: call counts and end angles of every documented move, the posture test and
// dragging.
#include "fighter/fighter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Starts from a freshly constructed fighter, whose arms are not in the original state; tests that
// need that state call ResetPosture afterwards. Mirroring comes first, then the hips go to the
// given x and to y 150, the standing height that a return to the original state also restores.
CFighter Placed(bool mirrored, int x)
{
    CFighter f;
    if (mirrored)
        f.Mirror();
    f.m_x = x;
    f.m_y = 150;
    return f;
}

/// Repeats the step until it reports finished; returns the number of calls.
int RunMove(CFighter& f, int part, int kind, MoveHooks& hooks = MoveHooks::Plain())
{
    // This opponent only fills the parameter: StepMotion is called directly, so no collision is
    // tested and no knock can change the call count.
    CFighter opponent;
    // Taken once, so that each step is given the x where the move began rather than the x reached
    // so far.
    const int startX = f.m_x;
    int calls = 0;
    // The cap turns a move that never finishes into a wrong count of 10000 instead of a hanging
    // test. The finishing call is included in the count, so a move that is refused or has nothing
    // to do returns 1.
    while (calls < 10000) {
        ++calls;
        if (f.StepMotion(part, kind, opponent, startX, hooks))
            break;
    }
    return calls;
}

int Angle(const CFighter& f, int part)
{
    return f.m_segments[part].m_angle;
}

TEST(Motion, FrontArmAttackFromGuardAndFromOriginalState)
{
    CFighter built = Placed(false, 150);
    EXPECT_EQ(RunMove(built, BP_FRONT_FOREARM, 0), 91);
    EXPECT_EQ(Angle(built, BP_FRONT_UPPER_ARM), -90);
    EXPECT_EQ(Angle(built, BP_FRONT_FOREARM), 0);

    CFighter reset = Placed(false, 150);
    reset.ResetPosture();
    // The upper arm starts at -5 here, so 85 one-degree steps reach -90 and one more call reports
    // finished: 86. The freshly built pose above needs five calls more. Naming the hand or the
    // forearm plays the same arm move.
    EXPECT_EQ(RunMove(reset, BP_FRONT_HAND, 0), 86);
    EXPECT_EQ(Angle(reset, BP_FRONT_UPPER_ARM), -90);
}

// One walk: kind 0 goes toward the opponent's side and kind 1 away from it, so mirroring swaps the
// sign of x. The calls and endX fields differ in meaning at the edge, where the last call moves
// nothing.
struct WalkCase {
    bool mirrored;
    int startX;
    int kind;
    int calls;
    int endX;
};

TEST(Motion, BodyWalksStopAtFiftyPixelsOrTheArenaEdge)
{
    // A full walk takes exactly 50 calls, because the call that covers the 50th pixel also reports
    // finished. At the edges, x 50 and x 550, the blocked call is an extra one: 530 to 550 is 20
    // moving calls plus one.
    const std::vector<WalkCase> cases = {
        {false, 150, 0, 50, 200},
        // The 21st call cannot move and finishes.
        {false, 530, 0, 21, 550},
        // Player 2 attacks toward -x.
        {true, 400, 0, 50, 350},
        {false, 150, 1, 50, 100},
        {true, 70, 0, 21, 50},
        {true, 400, 1, 50, 450},
    };
    for (const WalkCase& c : cases) {
        CFighter f = Placed(c.mirrored, c.startX);
        // A tilted trunk shows that walking also straightens the body, whichever body part is
        // named.
        f.m_segments[BP_TRUNK].m_angle = 30;
        EXPECT_EQ(RunMove(f, BP_HEAD, c.kind), c.calls) << c.startX;
        EXPECT_EQ(f.m_x, c.endX) << c.startX;
        EXPECT_EQ(Angle(f, BP_TRUNK), 0);
    }
}

TEST(Motion, BodyDownThenUp)
{
    CFighter f = Placed(false, 150);
    f.ResetPosture();
    CFighter opponent;
    int calls = 0;
    bool finished = false;
    // Stepped by hand instead of through RunMove, because the height has to be checked in the
    // middle of the move.
    while (!finished) {
        finished = f.StepMotion(BP_TRUNK, 4, opponent, f.m_x);
        ++calls;
        // The hips sink one pixel a call, from 150 to 250 in 100 calls, and then stay there while
        // the legs go on folding.
        if (calls == 100) {
            EXPECT_EQ(f.m_y, 250);
        }
    }
    // The rear thigh has the longest way, from 5 to -160: 165 one-degree steps and the finishing
    // call. The front thigh needs only 155 steps and waits at its end angle.
    EXPECT_EQ(calls, 166);
    EXPECT_EQ(f.m_y, 250);
    EXPECT_EQ(Angle(f, BP_FRONT_THIGH), -160);
    EXPECT_EQ(Angle(f, BP_FRONT_SHIN), 160);
    EXPECT_EQ(Angle(f, BP_REAR_THIGH), -160);
    EXPECT_EQ(Angle(f, BP_REAR_SHIN), 160);

    EXPECT_EQ(RunMove(f, BP_NECK, 3), 166);
    EXPECT_EQ(Angle(f, BP_FRONT_THIGH), -5);
    EXPECT_EQ(Angle(f, BP_REAR_THIGH), 5);
    EXPECT_EQ(Angle(f, BP_FRONT_SHIN), 0);
    EXPECT_EQ(Angle(f, BP_REAR_SHIN), 0);
    EXPECT_EQ(f.m_y, 150);
}

TEST(Motion, BodyUpWithStraightLegsFinishesAtOnceWhateverTheHeight)
{
    CFighter f = Placed(false, 150);
    f.ResetPosture();
    f.m_y = 200;
    // The leg angles decide when Up is finished, not the height. The single call still lifts the
    // hips by one pixel, hence 199 and not 150.
    EXPECT_EQ(RunMove(f, BP_TRUNK, 3), 1);
    EXPECT_EQ(f.m_y, 199);
}

TEST(Motion, FrontLegUpThenRearLegAttackIsRefused)
{
    CFighter f = Placed(false, 150);
    f.ResetPosture();
    // From -5 to -180 is 175 steps, plus the finishing call.
    EXPECT_EQ(RunMove(f, BP_FRONT_THIGH, 3), 176);
    EXPECT_EQ(Angle(f, BP_FRONT_THIGH), -180);
    const CFighter before = f;
    // A refused move reports finished on its first call and must leave all the angles alone, which
    // the loop below checks against the copy.
    EXPECT_EQ(RunMove(f, BP_REAR_SHIN, 0), 1);
    for (int i = 0; i < kBodyParts; ++i)
        EXPECT_EQ(Angle(f, i), Angle(before, i));
    // Up on the other leg is refused too: the raised thigh is beyond 45 degrees.
    EXPECT_EQ(RunMove(f, BP_REAR_FOOT, 3), 1);
    EXPECT_EQ(Angle(f, BP_REAR_THIGH), 5);
}

// The expected angles of a limb's first and second segments after a move; the part may be any
// segment of that limb.
struct EndAngleCase {
    bool mirrored;
    int part;
    int kind;
    int first;
    int second;
};

TEST(Motion, LimbEndAngles)
{
    const std::vector<EndAngleCase> cases = {
        {false, BP_FRONT_UPPER_ARM, 2, -90, -90},  // arm Block: forearm up
        {true, BP_FRONT_UPPER_ARM, 2, 90, 90},
        {false, BP_REAR_HAND, 1, 5, 0},  // Back: 5 degrees behind the vertical
        {true, BP_REAR_HAND, 1, -5, 0},
        {false, BP_REAR_UPPER_ARM, 3, -180, 0},
        {true, BP_REAR_UPPER_ARM, 3, 180, 0},
        {false, BP_REAR_FOREARM, 4, 0, 0},
    };
    for (const EndAngleCase& c : cases) {
        CFighter f = Placed(c.mirrored, 300);
        f.ResetPosture();
        RunMove(f, c.part, c.kind);
        // Parts are numbered three to a group, so 3 * group is the upper arm even when the case
        // names the forearm or the hand.
        const int group = c.part / 3;
        EXPECT_EQ(Angle(f, 3 * group), c.first) << c.part << " kind " << c.kind;
        EXPECT_EQ(Angle(f, 3 * group + 1), c.second) << c.part << " kind " << c.kind;
        EXPECT_EQ(Angle(f, 3 * group + 2), 0) << "the hand never turns";
    }
}

// Thigh and shin turn by opposite quarter turns, -90 and 90 when not mirrored, so the shin hangs
// straight down again. The foot stays at the 90 * s it has in the original state. The two passes
// name different segments of the leg to show that either one selects it.
TEST(Motion, LegBlockRaisesTheKneeAndTheFootKeepsItsAngle)
{
    for (bool mirrored : {false, true}) {
        CFighter f = Placed(mirrored, 300);
        f.ResetPosture();
        RunMove(f, mirrored ? BP_FRONT_SHIN : BP_FRONT_THIGH, 2);
        const int s = mirrored ? 1 : -1;
        EXPECT_EQ(Angle(f, BP_FRONT_THIGH), 90 * s);
        EXPECT_EQ(Angle(f, BP_FRONT_SHIN), -90 * s);
        EXPECT_EQ(Angle(f, BP_FRONT_FOOT), 90 * s);
    }
}

// On the body, Block and an unknown kind both straighten the trunk within their single call; on an
// arm an unknown kind changes nothing. The values -1 and 6 lie just outside the known kinds 0 to
// 5.
TEST(Motion, BlockAndUnknownKindsFinishAtOnce)
{
    CFighter f = Placed(false, 150);
    f.m_segments[BP_TRUNK].m_angle = -20;
    EXPECT_EQ(RunMove(f, BP_TRUNK, 2), 1);
    EXPECT_EQ(Angle(f, BP_TRUNK), 0);

    f.m_segments[BP_TRUNK].m_angle = -20;
    EXPECT_EQ(RunMove(f, BP_HEAD, 9), 1);
    EXPECT_EQ(Angle(f, BP_TRUNK), 0);

    const CFighter before = f;
    for (int kind : {-1, 6, 42}) {
        EXPECT_EQ(RunMove(f, BP_FRONT_FOREARM, kind), 1);
        EXPECT_EQ(Angle(f, BP_FRONT_UPPER_ARM), Angle(before, BP_FRONT_UPPER_ARM));
    }
}

// One call resets the whole fighter although only a rear leg segment is named. The height goes
// back from 222 to 150 while x stays. The posture record keeps its odd values because a step does
// not write it; PlayMove does.
TEST(Motion, ReturnToOriginalStateKeepsFeetAndHipX)
{
    for (bool mirrored : {false, true}) {
        CFighter f = Placed(mirrored, 321);
        f.m_y = 222;
        f.m_posture = {1, 2, 3, 4, 0};
        EXPECT_EQ(RunMove(f, BP_REAR_SHIN, 5), 1);
        const int s = mirrored ? 1 : -1;
        EXPECT_EQ(Angle(f, BP_FRONT_UPPER_ARM), 5 * s);
        EXPECT_EQ(Angle(f, BP_FRONT_THIGH), 5 * s);
        EXPECT_EQ(Angle(f, BP_REAR_UPPER_ARM), -5 * s);
        EXPECT_EQ(Angle(f, BP_REAR_THIGH), -5 * s);
        EXPECT_EQ(Angle(f, BP_FRONT_FOREARM), 0);
        EXPECT_EQ(Angle(f, BP_FRONT_FOOT), 90 * s);
        EXPECT_EQ(Angle(f, BP_REAR_FOOT), 90 * s);
        EXPECT_EQ(f.m_x, 321);
        EXPECT_EQ(f.m_y, 150);
        EXPECT_EQ(f.m_posture, (std::array<int32_t, 5>{1, 2, 3, 4, 0}));
    }
}

/// Counts the delays that motion asks for, at the speed the test sets.
class CountingHooks : public MoveHooks {
public:
    int32_t Speed() const override { return speed; }
    void MotionDelay(int32_t ms) override { delays.push_back(ms); }
    int32_t speed = 0;
    std::vector<int32_t> delays;
};

// The delay is ten milliseconds times the speed, so speed 3 gives 30. Speed 0 still reports a
// delay, of 0, for each call.
TEST(Motion, EveryCallEndsWithTheSpeedScaledDelay)
{
    CountingHooks hooks;
    CFighter f = Placed(false, 150);
    f.ResetPosture();
    hooks.speed = 3;
    RunMove(f, BP_TRUNK, 2, hooks);         // finishes at once
    RunMove(f, BP_FRONT_THIGH, 42, hooks);  // unknown kind
    hooks.speed = 0;
    EXPECT_EQ(RunMove(f, BP_FRONT_FOREARM, 0, hooks), 86);
    // The hooks collect over all three moves: one call, one call and 86 calls.
    ASSERT_EQ(hooks.delays.size(), 88u);
    EXPECT_EQ(hooks.delays[0], 30);
    EXPECT_EQ(hooks.delays[1], 30);
    EXPECT_EQ(hooks.delays[2], 0);
}

struct PostureCase {
    int part;
    int value;
    bool expected;
};

// Only m_posture[1] holds 0. Parts 3 to 5 match it as their own group, while 0 and 6, the first
// segments of the neighbouring groups, match it as well; 1, 2, 7 and 8 do not. Parts outside 0 to
// 14 are false even for -1, the value the other entries hold.
TEST(Posture, PairedEntriesForFirstSegments)
{
    CFighter f;
    f.m_posture = {-1, 0, -1, -1, -1};
    const std::vector<PostureCase> cases = {
        {0, 0, true},   {3, 0, true},    {4, 0, true},    {5, 0, true},
        {6, 0, true},   {1, 0, false},   {2, 0, false},   {7, 0, false},
        {8, 0, false},  {9, -1, true},   {12, -1, true},  {10, 0, false},
        {14, -1, true}, {15, -1, false}, {-3, -1, false}, {1000, 0, false},
    };
    for (const PostureCase& c : cases)
        EXPECT_EQ(f.TestPosture(c.part, c.value), c.expected) << c.part << "=" << c.value;
}

// The thighs hang from the trunk, so they turn back by as much as it turns: with the trunk going
// from 0 to -10, the front thigh goes from -5 to 5 and the rear one from 5 to 15.
TEST(Drag, TrunkTurnsUpperBodyAndKeepsLegDirection)
{
    CFighter f = Placed(false, 150);
    f.m_selectedPart = BP_TRUNK;
    f.DragRotate(10);
    EXPECT_EQ(Angle(f, BP_TRUNK), -10);
    EXPECT_EQ(Angle(f, BP_FRONT_THIGH), 5);
    EXPECT_EQ(Angle(f, BP_REAR_THIGH), 15);
    // Clamped at the limit: the thighs turn only by the actual change.
    f.DragRotate(200);
    EXPECT_EQ(Angle(f, BP_TRUNK), -90);
    // The trunk could turn only 80 degrees further, so the thigh goes from 5 to 85, not to 205.
    EXPECT_EQ(Angle(f, BP_FRONT_THIGH), 85);
}

TEST(Drag, LimitsAndNoSelection)
{
    CFighter f = Placed(false, 150);
    const CFighter before = f;
    f.DragRotate(25);  // nothing picked
    for (int i = 0; i < kBodyParts; ++i)
        EXPECT_EQ(Angle(f, i), Angle(before, i));

    // Hands and feet can be selected, but dragging does not turn them.
    for (int part : {BP_FRONT_HAND, BP_REAR_FOOT}) {
        f.m_selectedPart = part;
        f.DragRotate(30);
        EXPECT_EQ(Angle(f, part), Angle(before, part)) << part;
    }

    f.m_selectedPart = BP_FRONT_THIGH;
    f.m_segments[BP_FRONT_THIGH].m_angle = -180;  // raised by Up beyond the drag limit
    // Even a zero delta applies the limit, pulling -180 in to -160; the next drag then counts from
    // there.
    f.DragRotate(0);
    EXPECT_EQ(Angle(f, BP_FRONT_THIGH), -160);
    f.DragRotate(7);  // limbs turn with the delta
    EXPECT_EQ(Angle(f, BP_FRONT_THIGH), -153);

    f.m_selectedPart = BP_HEAD;  // built upward: turns against the delta
    f.DragRotate(5);
    EXPECT_EQ(Angle(f, BP_HEAD), -5);
}

}  // namespace
