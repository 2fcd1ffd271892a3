// Editing a program set: the default set and every editing operation, with what each
// refuses.
#include "program_builders.h"
#include "reference_delete.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace test;

namespace {

const Cells kAttack = Move(0, MK_ATTACK);

/// A program holding a move (cells 0, 1), an IF (cells 2..4) and a move (cells 5, 6).
const Cells kMixed = Join({Move(1, MK_BLOCK), If(4, MK_UP), Move(5, MK_BACK)});

void ExpectStructure(const CProgramSet& set, const std::vector<ProgramDef>& expected)
{
    // ASSERT returns from this helper alone, which is enough to keep the loop from reading past
    // either list; the calling test carries on. m_nShownPos is not compared here, so tests that
    // care check it themselves.
    ASSERT_EQ(set.Programs().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(set.Programs()[i].m_nParent, expected[i].parent);
        EXPECT_EQ(set.Programs()[i].m_descendants, expected[i].descendants);
        EXPECT_EQ(set.Programs()[i].m_cells, expected[i].cells);
    }
}

}  // namespace

TEST(ProgramSet, DefaultSetHoldsNineBodyAttackPrograms)
{
    const CProgramSet set;
    // The root has no cells and lists 1, 2 and 3; 4 and 5 hang under 1, 6 and 7 under 2, 8 under
    // 3. Several tests below count from this numbering.
    ExpectStructure(set, {{0, {1, 2, 3}, {}},
                          {0, {4, 5}, kAttack},
                          {0, {6, 7}, kAttack},
                          {0, {8}, kAttack},
                          {1, {}, kAttack},
                          {1, {}, kAttack},
                          {2, {}, kAttack},
                          {2, {}, kAttack},
                          {3, {}, kAttack}});
    for (const CProgram& p : set.Programs()) {
        EXPECT_EQ(p.m_nShownPos, 0);
    }
    EXPECT_EQ(set.m_nRunProgram, -1);
    EXPECT_EQ(set.m_nRunCell, -1);
}

TEST(ProgramSet, InsertMovePutsTheElementAfterTheOneHoldingTheCell)
{
    // cell is the selected cell, pos where the new element's first cell should land. kMixed has
    // element starts at 0, 2 and 5 and ends at 7, so cell 3, inside the IF, gives 5.
    struct Case {
        int32_t cell;
        size_t pos;
    };
    // Past the end or negative appends; any cell of an element inserts right after it.
    const Case cases[] = {{-1, 7}, {7, 7}, {100, 7}, {0, 2}, {1, 2},
                          {2, 5},  {3, 5}, {4, 5},   {5, 7}, {6, 7}};
    for (const Case& c : cases) {
        for (const Cells& element : {Move(7, MK_DOWN), If(3, MK_ATTACK)}) {
            SCOPED_TRACE(c.cell);
            CProgramSet set = WithCells(kMixed);
            // The length tells the two elements apart, three cells for an IF and two for a move.
            // InsertMove is given no tested state for an IF; the expected one is MK_ATTACK.
            const int32_t kind = element.size() == 3 ? MK_IF : MK_DOWN;
            set.InsertMove(1, c.cell, kind, element.size() == 3 ? 3 : 7);
            Cells expected = kMixed;
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.pos), element.begin(),
                            element.end());
            EXPECT_EQ(set.Programs()[1].m_cells, expected);
        }
    }
}

TEST(ProgramSet, AddDescendantAppendsANewLastProgram)
{
    CProgramSet set;
    // Position 1 in 2's list {6, 7} shows 7. Appending 9 at the end leaves that position valid, so
    // the view does not jump to the new program.
    ChangePrograms(set, [&](std::vector<CProgram>& programs) { programs[2].m_nShownPos = 1; });
    set.AddDescendant(2, MK_IF, 3);
    ASSERT_EQ(set.Programs().size(), 10u);
    EXPECT_EQ(set.Programs()[2].m_descendants, (std::vector<int32_t>{6, 7, 9}));
    EXPECT_EQ(set.Programs()[2].m_nShownPos, 1);  // the view keeps its branch
    const CProgram& added = set.Programs()[9];
    EXPECT_EQ(added.m_cells, If(3, MK_ATTACK));
    EXPECT_EQ(added.m_nParent, 2);
    EXPECT_TRUE(added.m_descendants.empty());
    EXPECT_EQ(added.m_nShownPos, 0);
}

TEST(ProgramSet, EditsOfMissingProgramsOrCellsChangeNothing)
{
    const CProgramSet original = WithCells(kMixed);
    for (int32_t program : {-1, 2, 1000}) {
        CProgramSet set = original;
        set.AddDescendant(program, MK_ATTACK, 0);
        set.InsertMove(program, 0, MK_ATTACK, 0);
        set.DeleteMove(program, 0);
        set.DeleteProgram(program);
        EXPECT_EQ(set.SetKindAt(program, 0, MK_UP), 0);
        set.SetPartAt(program, 0, 9);
        set.MarkCurrent(program, 1);
        EXPECT_EQ(set, original) << program;
    }
    // Program 1 has seven cells, 0 to 6. InsertMove is left out of this loop because it appends
    // for such cells, and SetKindAt hands the refused cell back unchanged.
    for (int32_t cell : {-1, 7, 50}) {
        CProgramSet set = original;
        set.DeleteMove(1, cell);
        EXPECT_EQ(set.SetKindAt(1, cell, MK_IF), cell);
        set.SetPartAt(1, cell, 9);
        EXPECT_EQ(set, original) << cell;
    }
}

TEST(ProgramSet, DeleteMoveRemovesTheWholeElement)
{
    struct Case {
        Cells cells;
        int32_t cell;
        Cells expected;
    };
    // kMixed is cut at whole elements: cells 2, 3 and 4 lead to the same result because they
    // belong to one IF. Removing a single cell would leave a marker or a part without the cells
    // that complete it.
    const Case cases[] = {
        {kMixed, 0, Join({If(4, MK_UP), Move(5, MK_BACK)})},
        {kMixed, 1, Join({If(4, MK_UP), Move(5, MK_BACK)})},
        {kMixed, 2, Join({Move(1, MK_BLOCK), Move(5, MK_BACK)})},
        {kMixed, 3, Join({Move(1, MK_BLOCK), Move(5, MK_BACK)})},
        {kMixed, 4, Join({Move(1, MK_BLOCK), Move(5, MK_BACK)})},
        {kMixed, 5, Join({Move(1, MK_BLOCK), If(4, MK_UP)})},
        {kMixed, 6, Join({Move(1, MK_BLOCK), If(4, MK_UP)})},
        {Join({If(2, MK_DOWN), Move(6, MK_UP)}), 2, Move(6, MK_UP)},
        // A program always keeps its last element.
        {Move(3, MK_UP), 0, Move(3, MK_UP)},
        {Move(3, MK_UP), 1, Move(3, MK_UP)},
        {If(3, MK_UP), 0, If(3, MK_UP)},
        {If(3, MK_UP), 2, If(3, MK_UP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cells.size() << " cells, cell " << c.cell);
        CProgramSet set = WithCells(c.cells);
        set.DeleteMove(1, c.cell);
        EXPECT_EQ(set.Programs()[1].m_cells, c.expected);
    }
}

TEST(ProgramSet, DeleteProgramRemovesTheSubtreeAndRenumbers)
{
    CProgramSet set;
    // Position 2 shows program 3. After the deletion the root's list has two entries, so an
    // unchanged 2 would point past its end.
    ChangePrograms(set, [&](std::vector<CProgram>& programs) { programs[0].m_nShownPos = 2; });
    set.DeleteProgram(1);
    // 1, 4 and 5 go, and the survivors 0, 2, 3, 6, 7, 8 close up to 0 to 5. Parents and lists
    // follow: old program 2 with {6, 7} is now 1 with {3, 4}.
    ExpectStructure(set, {{0, {1, 2}, {}},
                          {0, {3, 4}, kAttack},
                          {0, {5}, kAttack},
                          {1, {}, kAttack},
                          {1, {}, kAttack},
                          {2, {}, kAttack}});
    EXPECT_EQ(set.Programs()[0].m_nShownPos, 0);

    CProgramSet middle;
    ChangePrograms(middle, [&](std::vector<CProgram>& programs) { programs[2].m_nShownPos = 1; });
    ChangePrograms(middle, [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 1; });
    // Deleting 6 leaves 2's list as {7}, renumbered to {6}, and 8 becomes 7. Program 1 loses no
    // entry, so its shown position survives.
    middle.DeleteProgram(6);
    ExpectStructure(middle, {{0, {1, 2, 3}, {}},
                             {0, {4, 5}, kAttack},
                             {0, {6}, kAttack},
                             {0, {7}, kAttack},
                             {1, {}, kAttack},
                             {1, {}, kAttack},
                             {2, {}, kAttack},
                             {3, {}, kAttack}});
    EXPECT_EQ(middle.Programs()[2].m_nShownPos, 0);  // only the parent's position resets
    EXPECT_EQ(middle.Programs()[1].m_nShownPos, 1);
}

TEST(ProgramSet, DeleteProgramKeepsTheRootAndTheLastTopLevelProgram)
{
    const CProgramSet chain = MakeSet({{0, {1}, {}}, {0, {2}, kAttack}, {1, {}, kAttack}});
    // 1 is the root's sole descendant, so deleting it would leave no top-level program.
    for (int32_t program : {0, 1}) {
        CProgramSet set = chain;
        set.DeleteProgram(program);
        EXPECT_EQ(set, chain) << program;
    }
    // Deeper down, a parent's only descendant may go.
    CProgramSet set = chain;
    set.DeleteProgram(2);
    ExpectStructure(set, {{0, {1}, {}}, {0, {}, kAttack}});
}

TEST(ProgramSet, DeleteProgramHandlesLongChains)
{
    // 3000 programs nested one in the next: the walk must not need a deep call stack.
    CProgramSet set = MakeSet({{0, {1}, {}}, {0, {}, kAttack}});
    // Program 2 goes under the root beside 1, and from 3 on each hangs under the one before. With
    // 1 left at the top level, deleting 2 is allowed and takes all 2998 programs from 2 to 2999.
    for (int32_t i = 2; i < 3000; ++i)
        set.AddDescendant(i == 2 ? 0 : i - 1, MK_ATTACK, 0);
    set.DeleteProgram(2);
    ExpectStructure(set, {{0, {1}, {}}, {0, {}, kAttack}});
}

// Damaged sets too: entries past the end, negative, naming the root, their own program or
// an ancestor, listed twice, parents anywhere.
TEST(ProgramSet, DeleteSubtreeTakesOutWhatThePlainDeletionDoesOnAnySet)
{
    std::mt19937 rng(20270104);
    const auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(rng);
    };
    for (int round = 0; round < 3000; ++round) {
        const int32_t count = pick(1, round % 10 == 0 ? 300 : 24);
        // One round in three builds a proper tree, where a parent has a lower index than its
        // descendant and lists and parents agree. In the others the two are drawn independently,
        // so they may contradict each other.
        const bool damaged = round % 3 != 0;
        std::vector<CProgram> programs(static_cast<size_t>(count));
        for (int32_t i = 1; i < count; ++i) {
            const int32_t parent = damaged ? pick(-2, count + 1) : pick(0, i - 1);
            programs[static_cast<size_t>(i)].m_nParent = parent;
            if (!damaged)
                programs[static_cast<size_t>(parent)].m_descendants.push_back(i);
            programs[static_cast<size_t>(i)].m_cells = {{pick(0, 14), -1, 0}, {-1, i % 6, 0}};
        }
        if (damaged) {
            for (CProgram& p : programs) {
                for (int32_t e = pick(0, 4); e > 0; --e)
                    p.m_descendants.push_back(pick(-2, count + 2));
            }
        }
        // -1 and count lie just outside the set, so refused deletions are compared as well.
        const int32_t target = pick(-1, count);
        std::vector<CProgram> expected = programs;
        CProgramSet::RemovedPrograms expectedRemoved;
        // The reference edits a plain vector in place and is the yardstick for both the remaining
        // programs and the removed ones, including their indices and order.
        reference::DeleteSubtree(expected, target, &expectedRemoved);

        CProgramSet set;
        set.Assign(programs);
        CProgramSet::RemovedPrograms removed;
        set.DeleteSubtree(target, &removed);
        ASSERT_EQ(set.Programs(), expected) << "round " << round;
        ASSERT_EQ(removed, expectedRemoved) << "round " << round;

        // The second run passes no list for the removed programs; asking for them or not must
        // leave the same set.
        CProgramSet quiet;
        quiet.Assign(programs);
        quiet.DeleteSubtree(target);
        ASSERT_EQ(quiet.Programs(), expected) << "round " << round;
    }
}

TEST(ProgramSet, SetKindAtChangesKindsAndTurnsMovesIntoIfs)
{
    struct Case {
        Cells cells;
        int32_t cell;
        int32_t kind;
        Cells expected;
        // The cell SetKindAt returns, the one to select next. Changing kinds can move it: in
        // {kAttack, move} the move is cells 2 and 3, and once it is an IF its marker is cell 2.
        int32_t selected;
    };
    const Cells move = Move(2, MK_BACK);
    const Cells ifBack = If(2, MK_BACK);
    // An IF is marker, part, tested kind; a move is part, kind. So turning ifBack into a move
    // shortens it from three cells to two, and cell 1 then holds the kind.
    const Case cases[] = {
        // A move becomes an IF on its body part testing its old kind; the marker is selected.
        {move, 1, MK_IF, ifBack, 0},
        {move, 0, MK_IF, ifBack, 0},
        {Join({kAttack, move}), 3, MK_IF, Join({kAttack, ifBack}), 2},
        // An IF becomes a move of its body part; the move's kind cell is selected.
        {ifBack, 0, MK_DOWN, Move(2, MK_DOWN), 1},
        {Join({kAttack, ifBack}), 2, MK_DOWN, Join({kAttack, Move(2, MK_DOWN)}), 3},
        // Other kinds replace a move's kind or an IF's tested state.
        {move, 0, MK_UP, Move(2, MK_UP), 1},
        {move, 1, MK_RETURN, Move(2, MK_RETURN), 1},
        {ifBack, 1, MK_ATTACK, If(2, MK_ATTACK), 2},
        {ifBack, 2, MK_ATTACK, If(2, MK_ATTACK), 2},
        // An IF cannot test for an IF; the same kind changes nothing.
        {ifBack, 2, MK_IF, ifBack, 2},
        {ifBack, 1, MK_IF, ifBack, 2},
        {move, 1, MK_BACK, move, 1},
        {ifBack, 0, MK_IF, ifBack, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.cell << " kind " << c.kind);
        CProgramSet set = WithCells(c.cells);
        EXPECT_EQ(set.SetKindAt(1, c.cell, c.kind), c.selected);
        EXPECT_EQ(set.Programs()[1].m_cells, c.expected);
    }
}

TEST(ProgramSet, SetPartAtChangesTheElementsBodyPart)
{
    struct Case {
        int32_t cell;
        Cells expected;
    };
    // A cell stands for its whole element, so 3 and 4 both change the IF's part; its marker, cell
    // 2, is the exception.
    const Case cases[] = {
        {0, Join({Move(9, MK_BLOCK), If(4, MK_UP), Move(5, MK_BACK)})},
        {1, Join({Move(9, MK_BLOCK), If(4, MK_UP), Move(5, MK_BACK)})},
        {2, kMixed},  // a marker has no body part
        {3, Join({Move(1, MK_BLOCK), If(9, MK_UP), Move(5, MK_BACK)})},
        {4, Join({Move(1, MK_BLOCK), If(9, MK_UP), Move(5, MK_BACK)})},
        {6, Join({Move(1, MK_BLOCK), If(4, MK_UP), Move(9, MK_BACK)})},
    };
    for (const Case& c : cases) {
        CProgramSet set = WithCells(kMixed);
        set.SetPartAt(1, c.cell, 9);
        EXPECT_EQ(set.Programs()[1].m_cells, c.expected) << c.cell;
    }
}

TEST(ProgramSet, MarkCurrentShowsTheLastMatchingPosition)
{
    // The root lists 1 twice, at positions 0 and 2, so the lookup has a choice to make;
    // MarkCurrent(0, 1) must end at 2.
    CProgramSet set =
        MakeSet({{0, {1, 2, 1, 3}, {}}, {0, {}, kAttack}, {0, {}, kAttack}, {0, {}, kAttack}});
    set.MarkCurrent(0, 2);
    EXPECT_EQ(set.Programs()[0].m_nShownPos, 1);
    set.MarkCurrent(0, 1);
    EXPECT_EQ(set.Programs()[0].m_nShownPos, 2);
    set.MarkCurrent(0, 7);  // not a descendant: unchanged
    EXPECT_EQ(set.Programs()[0].m_nShownPos, 2);
    set.MarkCurrent(0, 0);
    EXPECT_EQ(set.Programs()[0].m_nShownPos, 2);
}
