// One step of a program: IF-conditions passed within the step, at most one move played, and
// where the cursor stands afterwards.
#include "fighters.h"
#include "program_builders.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

// The opponent's front arm group holds state Up; nothing else holds.
constexpr int32_t kHeldPart = BP_FRONT_FOREARM;
// If(kHeldPart, MK_UP) therefore holds, and the same condition with MK_DOWN fails.
constexpr int32_t kHeldState = MK_UP;

// What one step left behind. The cursor is the one after the step, for comparison with the
// expected end.
struct Step {
    bool moved;
    ProgramCursor cursor;
    int32_t hitCode;
};

Step RunStep(CProgramSet& set, ProgramCursor cursor, Fighters& f)
{
    // Posture is kept for each group of three parts, so the part index is divided by 3 to find its
    // slot.
    f.p2.m_posture[kHeldPart / 3] = kHeldState;
    const StepResult step = set.ExecuteCell(cursor, f.p1, f.p2);
    return {step.played, cursor, step.hit};
}

}  // namespace

TEST(ExecuteCell, HoldingIfsArePassedAndTheNextMovePlays)
{
    // A Return move ends at its first motion step, touching nobody.
    const Cells holds = If(kHeldPart, kHeldState);
    // Two IFs of three cells and a move of two put the cursor at 3 + 3 + 2 = 8, on the second
    // move, which has to wait for the next step.
    CProgramSet set =
        WithCells(Join({holds, holds, Move(BP_REAR_THIGH, MK_RETURN), Move(3, MK_UP)}));
    Fighters f;
    const Step s = RunStep(set, {1, 0}, f);
    EXPECT_TRUE(s.moved);
    EXPECT_EQ(s.cursor, (ProgramCursor{1, 8}));
    EXPECT_EQ(s.hitCode, -1);
    // Only the last group, that of the rear thigh, has changed. The second move would have shown
    // in slot 1, because part 3 / 3 = 1.
    EXPECT_EQ(f.p1.m_posture, (std::array<int32_t, 5>{-1, -1, -1, -1, MK_RETURN}));
}

TEST(ExecuteCell, StepsThatPlayNoMove)
{
    struct Case {
        const char* what;
        Cells cells;
        ProgramCursor start;
        ProgramCursor end;
    };
    const Cells holds = If(kHeldPart, kHeldState);
    const Cells fails = If(kHeldPart, MK_DOWN);
    const Cells move = Move(3, MK_RETURN);
    // An IF is passed whole, three cells, whether it holds or fails, but a failing one ends the
    // step: in the second row 3 + 3 = 6 and the move at 6 is not played. A cell that starts no
    // complete element is passed alone, including a marker with fewer than two cells after it. A
    // cursor that points at no cell stays where it is.
    const Case cases[] = {
        {"failing IF stops past itself", Join({fails, move}), {1, 0}, {1, 3}},
        {"failing IF after a holding one", Join({holds, fails, move}), {1, 0}, {1, 6}},
        {"holding IF as last element", Join({move, holds}), {1, 2}, {1, 5}},
        {"marker as last cell", Join({move, {{-1, MK_IF, 0}}}), {1, 2}, {1, 3}},
        {"marker as second-last cell", Join({move, {{-1, MK_IF, 0}, {4, -1, 0}}}), {1, 2}, {1, 3}},
        {"kind cell", move, {1, 1}, {1, 2}},
        {"state cell", Join({holds, move}), {1, 2}, {1, 3}},
        {"part cell with part -1", Join({{{-1, -1, 0}}, move}), {1, 0}, {1, 1}},
        {"part cell with part 15", Join({{{15, -1, 0}, {-1, 0, 0}}}), {1, 0}, {1, 1}},
        {"part cell as last cell", Join({move, {{3, -1, 0}}}), {1, 2}, {1, 3}},
        {"cell past the end", move, {1, 2}, {1, 2}},
        {"cell -1", move, {1, -1}, {1, -1}},
        {"program without cells", move, {0, 0}, {0, 0}},
        {"program -1", move, {-1, 0}, {-1, 0}},
        {"program past the end", move, {2, 0}, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cells go into program 1; program 0 has none, and index 2 is already past the end.
        CProgramSet set = WithCells(c.cells);
        Fighters f;
        const Step s = RunStep(set, c.start, f);
        EXPECT_FALSE(s.moved);
        EXPECT_EQ(s.cursor, c.end);
        EXPECT_EQ(s.hitCode, -1);
        // An untouched posture shows that no move was even begun, beyond the step saying so.
        EXPECT_EQ(f.p1.m_posture, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    }
}
