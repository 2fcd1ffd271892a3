// Sets that a damaged file can leave behind (bad indices, a program listing itself, cycles,
// odd cells) through every operation: none may read outside the set, recurse without bound
// or hang.
#include "fighters.h"
#include "program_builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace test;

namespace {

const Cells kMove = Move(3, MK_RETURN);
// Among these are cells with both numbers set, with both at -1, with numbers far out of range, and
// an MK_IF in the last cell, where nothing follows it.
const Cells kOdd = {{-1, MK_IF, 0}, {77, -1, 0}, {-1, 99, 0}, {-1, -1, 0},
                    {5, 5, 0},      {14, -1, 0}, {-1, 2, 0},  {-1, MK_IF, 0}};

struct Damaged {
    const char* what;
    CProgramSet set;
};

std::vector<Damaged> DamagedSets()
{
    std::vector<Damaged> sets;
    // Program 1 lists itself twice, so a walk that follows descendants without marking where it
    // has been would not end.
    sets.push_back({"program listing itself",
                    MakeSet({{0, {1, 2}, {}}, {1, {1, 1}, kMove}, {0, {2}, kMove}})});
    // Programs 1 and 2 list each other, so the loop shows after two steps and not at once.
    sets.push_back(
        {"cycle", MakeSet({{0, {1, 3}, {}}, {2, {2}, kMove}, {1, {1}, kMove}, {0, {}, kMove}})});
    sets.push_back({"root in its own list", MakeSet({{3, {0, 1, 0}, {}}, {0, {0}, kMove}})});
    // With three programs the valid indices are 0 to 2; 7, -3, 99, -1, 42 and -5 all miss them.
    sets.push_back(
        {"indices out of range", MakeSet({{0, {1, 7, -3, 2}, {}},
                                          {42, {99, -1, 2}, Join({kMove, {{-1, MK_IF, 0}}})},
                                          {-5, {1, 0}, kOdd}})});
    sets.push_back({"odd cells", MakeSet({{0, {1, 2, 3}, {Move(0, 0)}},
                                          {0, {}, {{-1, 3, 0}, {2, -1, 0}}},
                                          {0, {}, {{-1, MK_IF, 0}}},
                                          {0, {}, {{4, -1, 0}}}})});
    // Here even index 0 is out of range.
    CProgramSet empty = MakeSet({});
    sets.push_back({"no programs", empty});
    CProgramSet shown = MakeSet({{0, {1, 1}, {}}, {0, {1}, kOdd}});
    ChangePrograms(shown, [](std::vector<CProgram>& programs) { programs[0].m_nShownPos = 1000; });
    sets.push_back({"shown position out of range", shown});
    return sets;
}

// Gives each valid index and two beyond either end: for three programs, -2 to 4.
std::vector<int32_t> ProgramIndices(const CProgramSet& set)
{
    std::vector<int32_t> all{-2, -1};
    for (int32_t i = 0; i <= static_cast<int32_t>(set.Programs().size()) + 1; ++i)
        all.push_back(i);
    return all;
}

// Cell indices run two past either end as well. A program index that names no program has no cells
// to count, so 3 is taken and the result is -2 to 4.
std::vector<int32_t> CellIndices(const CProgramSet& set, int32_t program)
{
    std::vector<int32_t> all{-2, -1};
    const int32_t n =
        set.IsProgram(program)
            ? static_cast<int32_t>(set.Programs()[static_cast<size_t>(program)].m_cells.size())
            : 3;
    for (int32_t i = 0; i <= n + 1; ++i)
        all.push_back(i);
    return all;
}

}  // namespace

TEST(DamagedSet, EveryEditingOperationStaysInside)
{
    for (const Damaged& d : DamagedSets()) {
        SCOPED_TRACE(d.what);
        for (int32_t program : ProgramIndices(d.set)) {
            for (int32_t cell : CellIndices(d.set, program)) {
                for (int32_t kind = 0; kind < kMoveKinds; ++kind) {
                    // Each operation starts from a fresh copy, as the one before may have repaired
                    // or removed the very damage it is to meet.
                    CProgramSet set = d.set;
                    set.SetKindAt(program, cell, kind);
                    set = d.set;
                    set.InsertMove(program, cell, kind, 4);
                }
                CProgramSet set = d.set;
                set.DeleteMove(program, cell);
                set = d.set;
                set.SetPartAt(program, cell, 6);
            }
            CProgramSet set = d.set;
            set.AddDescendant(program, MK_IF, 2);
            set = d.set;
            set.MarkCurrent(program, 1);
            set = d.set;
            set.DeleteProgram(program);
            set = d.set;
            set.DeleteSubtree(program);
            // This looks at the set after DeleteSubtree. An index that names nothing may leave the
            // size as it was, so equality passes; for the other operations the test is that they
            // return at all.
            EXPECT_LE(set.Programs().size(), d.set.Programs().size());
        }
    }
}

TEST(DamagedSet, DeletingAProgramInALoopRemovesItsReachablePrograms)
{
    // A program listing itself goes alone; the later one moves down into its place.
    CProgramSet self = MakeSet({{0, {1, 2}, {}}, {0, {1}, kMove}, {0, {}, Move(5, 1)}});
    self.DeleteProgram(1);
    ASSERT_EQ(self.Programs().size(), 2u);
    // Program 0 listed 1 and 2. The entry for 1 goes with its program, and 2 becomes 1 because one
    // program before it is gone.
    EXPECT_EQ(self.Programs()[0].m_descendants, (std::vector<int32_t>{1}));
    EXPECT_EQ(self.Programs()[1].m_cells, Move(5, 1));

    // 1 -> 2 -> 1: both go, each once.
    CProgramSet cycle =
        MakeSet({{0, {1, 3}, {}}, {0, {2}, kMove}, {1, {1}, kMove}, {0, {}, Move(5, 1)}});
    cycle.DeleteProgram(1);
    ASSERT_EQ(cycle.Programs().size(), 2u);
    // Two programs before old program 3 are gone, so the root's entry 3 becomes 1 and its entry
    // for the deleted 1 disappears.
    EXPECT_EQ(cycle.Programs()[0].m_descendants, (std::vector<int32_t>{1}));
    EXPECT_EQ(cycle.Programs()[1].m_cells, Move(5, 1));
}

TEST(DamagedSet, BoutsOnDamagedSetsKeepRunning)
{
    for (const Damaged& d : DamagedSets()) {
        SCOPED_TRACE(d.what);
        CProgramSet set = d.set;
        Fighters f;
        ProgramCursor cursor{0, 0};
        // Choices out of range too, as a replay file may bring them.
        ProgramFlow flow;
        // One choice more than there are programs, each with a value out of range, so that both
        // the length and the contents are wrong.
        flow.Assign(std::vector<FlowChoice>(set.Programs().size() + 1, FlowChoice{-9, 1}));
        set.ClearChoices(flow, 0);
        // The limit ends the run for sets whose programs loop for ever.
        for (int32_t tick = 0; tick < 200; ++tick) {
            const StepResult step = set.ExecuteCell(cursor, f.p1, f.p2);
            const int32_t hitCode = step.hit;
            // The cursor is advanced here just when the step played nothing; a true result from
            // AdvanceProgram ends this set's run.
            if (!step.played && set.AdvanceProgram(cursor, flow, f.p2))
                break;
            set.ShowCursor(cursor);
            // Whatever the cells hold, the hit code must stay within -1 to 2.
            EXPECT_GE(hitCode, -1);
            EXPECT_LE(hitCode, 2);
        }
    }
}
