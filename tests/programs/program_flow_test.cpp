// The flow from program to program: bouts driven tick by tick as the match loop drives them.
#include "fighters.h"
#include "program_builders.h"

#include <gtest/gtest.h>

#include <vector>

using namespace test;

namespace {

struct MoveRun {
    int32_t tick;
    int32_t program;

    friend bool operator==(const MoveRun&, const MoveRun&) = default;
};

std::ostream& operator<<(std::ostream& os, const MoveRun& m)
{
    return os << "tick " << m.tick << ": program " << m.program;
}

/// One player's part of a tick: the step, and the flow when the step ran no move.
/// Returns true when the flow left the root.
bool PlayerTick(CProgramSet& set, ProgramCursor& cursor, ProgramFlow& flow, CFighter& self,
                CFighter& opponent, int32_t tick, std::vector<MoveRun>& moves)
{
    const int32_t program = cursor.program;
    if (set.ExecuteCell(cursor, self, opponent).played) {
        moves.push_back({tick, program});
        return false;
    }
    return set.AdvanceProgram(cursor, flow, opponent);
}

struct Solo {
    std::vector<MoveRun> moves;
    int32_t ticks = 0;  ///< ticks run
    bool ended = false;
};

/// Runs player 1 alone against an opponent that stands still with the given posture.
Solo RunSolo(CProgramSet& set, std::array<int32_t, 5> opponentPosture, int32_t maxTicks,
             ProgramCursor* cursorOut = nullptr)
{
    Fighters f;
    f.p2.m_posture = opponentPosture;
    ProgramCursor cursor{0, 0};
    ProgramFlow flow;
    set.ClearChoices(flow, 0);
    Solo r;
    while (!r.ended && r.ticks < maxTicks) {
        ++r.ticks;
        r.ended = PlayerTick(set, cursor, flow, f.p1, f.p2, r.ticks, r.moves);
        set.ShowCursor(cursor);
    }
    if (cursorOut)
        *cursorOut = cursor;
    return r;
}

// The opponent's front arm group holds Up and its rear arm group Block; nothing else holds.
constexpr std::array<int32_t, 5> kStill{-1, MK_UP, MK_BLOCK, -1, -1};
const Cells kHolds = If(BP_FRONT_HAND, MK_UP);
const Cells kHoldsToo = If(BP_REAR_HAND, MK_BLOCK);
const Cells kFails = If(BP_FRONT_HAND, MK_DOWN);
const Cells kMove = Move(BP_FRONT_HAND, MK_RETURN);

}  // namespace

TEST(ProgramFlow, DefaultSetsAgainstEachOtherEndAfterTick25)
{
    CProgramSet sets[2];
    Fighters f;
    CFighter* self[2] = {&f.p1, &f.p2};
    CFighter* opponent[2] = {&f.p2, &f.p1};
    ProgramCursor cursors[2] = {{0, 0}, {0, 0}};
    ProgramFlow flows[2];
    std::vector<MoveRun> moves[2];
    for (int i = 0; i < 2; ++i)
        sets[i].ClearChoices(flows[i], 0);

    int32_t tick = 0;
    bool ended = false;
    while (!ended && tick < 100) {
        ++tick;
        for (int i = 0; i < 2; ++i)
            ended =
                PlayerTick(sets[i], cursors[i], flows[i], *self[i], *opponent[i], tick, moves[i]) ||
                ended;
        for (int i = 0; i < 2; ++i)
            sets[i].ShowCursor(cursors[i]);
    }

    EXPECT_EQ(tick, 25);
    const std::vector<MoveRun> expected{{2, 1},  {4, 4},  {7, 5},  {11, 2},
                                        {13, 6}, {16, 7}, {20, 3}, {22, 8}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moves[i], expected);
        EXPECT_EQ(cursors[i], (ProgramCursor{0, -1}));
        EXPECT_EQ(sets[i].m_nRunProgram, 0);
        EXPECT_EQ(sets[i].m_nRunCell, -1);
        // The views were last told to show program 3's branch and program 8 in it.
        EXPECT_EQ(sets[i].Programs()[0].m_nShownPos, 2);
        EXPECT_EQ(sets[i].Programs()[3].m_nShownPos, 0);
    }
}

TEST(ProgramFlow, IfDescendantRunsFirstAndOnlyOnce)
{
    // Root [A, B]: B's IF holds, so B is chosen first; back at the root it is the remembered
    // choice and begins with an IF, so A runs in order and then the bout ends.
    CProgramSet set = MakeSet({{0, {1, 2}, {}}, {0, {}, kMove}, {0, {}, Join({kHolds, kMove})}});
    const Solo r = RunSolo(set, kStill, 100);
    EXPECT_EQ(r.moves, (std::vector<MoveRun>{{2, 2}, {5, 1}}));
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.ticks, 7);
}

TEST(ProgramFlow, ChooseDescendantPrefersMoreLeadingIfsThenTheEarlierOne)
{
    struct Case {
        const char* what;
        Cells first;
        Cells second;
        int32_t chosen;  ///< 0 for none
    };
    const Cells one = Join({kHolds, kMove});
    const Cells two = Join({kHolds, kHoldsToo, kMove});
    const Case cases[] = {
        {"two leading IFs beat one", one, two, 2},
        {"two leading IFs beat one, listed first", two, one, 1},
        {"equal counts: the earlier one", one, Join({kHoldsToo, kMove}), 1},
        {"a failing second IF excludes", Join({kHolds, kFails, kMove}), one, 2},
        {"a failing first IF excludes", Join({kFails, kHolds, kMove}), kMove, 0},
        {"an IF after a move does not count", Join({kMove, kHolds}), one, 2},
        {"no descendant begins with an IF", kMove, kMove, 0},
        {"an IF cut short by the end", Join({kHolds, {{-1, MK_IF, 0}, {4, -1, 0}}}), kMove, 0},
        {"only IFs, all holding", Join({kHolds, kHoldsToo}), one, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProgramSet set = MakeSet({{0, {1, 2}, {}}, {0, {}, c.first}, {0, {}, c.second}});
        ProgramFlow flow;
        set.ClearChoices(flow, 0);
        Fighters f;
        f.p2.m_posture = kStill;
        int32_t program = 0;
        EXPECT_EQ(set.ChooseDescendant(flow, program, f.p2), c.chosen != 0);
        EXPECT_EQ(program, c.chosen);
        EXPECT_EQ(flow.Of(0).ifChoice, c.chosen != 0 ? c.chosen : -1);
    }
}

TEST(ProgramFlow, TwoHoldingIfDescendantsAlternateForever)
{
    CProgramSet set = MakeSet({{0, {1, 2, 3}, {}},
                               {0, {}, Join({kHolds, kMove})},
                               {0, {}, Join({kHoldsToo, kMove})},
                               {0, {}, kMove}});
    const Solo r = RunSolo(set, kStill, 30);
    EXPECT_FALSE(r.ended);
    ASSERT_EQ(r.moves.size(), 10u);
    for (size_t i = 0; i < r.moves.size(); ++i)
        EXPECT_EQ(r.moves[i], (MoveRun{static_cast<int32_t>(2 + 3 * i), i % 2 == 0 ? 1 : 2}));
}

TEST(ProgramFlow, AllIfProgramMovesOnInTheTickItRuns)
{
    // Tick 2 passes A's IFs, finds no move and returns to the root in the same tick.
    CProgramSet set =
        MakeSet({{0, {1, 2}, {}}, {0, {}, Join({kHolds, kHoldsToo})}, {0, {}, kMove}});
    ProgramCursor cursor;
    const Solo two = RunSolo(set, kStill, 2, &cursor);
    EXPECT_TRUE(two.moves.empty());
    EXPECT_EQ(cursor, (ProgramCursor{0, -1}));

    CProgramSet whole =
        MakeSet({{0, {1, 2}, {}}, {0, {}, Join({kHolds, kHoldsToo})}, {0, {}, kMove}});
    const Solo r = RunSolo(whole, kStill, 100);
    EXPECT_EQ(r.moves, (std::vector<MoveRun>{{4, 2}}));
    EXPECT_EQ(r.ticks, 6);
}

TEST(ProgramFlow, FailingIfSkipsTheRestOfItsProgram)
{
    CProgramSet set =
        MakeSet({{0, {1}, {}}, {0, {2}, Join({kMove, kFails, kMove})}, {1, {}, kMove}});
    const Solo r = RunSolo(set, kStill, 100);
    // Program 1's second move never runs; its descendant still does.
    EXPECT_EQ(r.moves, (std::vector<MoveRun>{{2, 1}, {4, 2}}));
    EXPECT_TRUE(r.ended);
}

TEST(ProgramFlow, CursorOnADeletedProgramReturnsToTheRoot)
{
    CProgramSet set = MakeSet({{0, {1, 2}, {}}, {0, {3}, kMove}, {0, {}, kMove}, {1, {}, kMove}});
    Fighters f;
    f.p2.m_posture = kStill;
    ProgramCursor cursor{0, 0};
    ProgramFlow flow;
    set.ClearChoices(flow, 0);
    std::vector<MoveRun> moves;
    bool ended = false;
    int32_t tick = 0;
    while (!ended && tick < 100) {
        ++tick;
        ended = PlayerTick(set, cursor, flow, f.p1, f.p2, tick, moves);
        set.ShowCursor(cursor);
        if (tick == 3) {
            ASSERT_EQ(cursor, (ProgramCursor{3, 0}));
            set.DeleteProgram(3);  // between ticks, as an edit during a bout
        }
    }
    EXPECT_EQ(moves, (std::vector<MoveRun>{{2, 1}, {6, 2}}));
    EXPECT_EQ(tick, 8);
}

TEST(ProgramFlow, FlowHelpersIgnoreMissingPrograms)
{
    CProgramSet set;
    const CProgramSet original = set;
    Fighters f;
    for (int32_t program : {-1, 9, 1000}) {
        ProgramFlow flow;
        int32_t p = program;
        EXPECT_FALSE(set.ChooseDescendant(flow, p, f.p2));
        EXPECT_FALSE(set.NextDescendant(flow, p));
        EXPECT_EQ(p, program);
        EXPECT_EQ(set.ParentOf(program), 0);
        set.ClearChoices(flow, program);
        EXPECT_EQ(set, original);
        EXPECT_EQ(flow, ProgramFlow{});
    }
    EXPECT_EQ(set.ParentOf(5), 1);
}
