// A loaded set's programs borrow their cells and entries from the set's storage: what leaves
// the set, what is copied from it and what is edited in it must never depend on that storage.
#include "programs/program_codec.h"
#include "programs/program_set.h"
#include "programs/program_text.h"
#include "random_sets.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

/// A set of `count` programs with a few cells and entries each, numbered by `seed`.
CProgramSet NumberedSet(int32_t count, int32_t seed)
{
    std::vector<CProgram> programs(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        CProgram& p = programs[static_cast<size_t>(i)];
        // Heap numbering ties the programs into one tree: program 5 has parent (5 - 1) / 2 = 2
        // and, with a count of 40, descendants 11 and 12. The root is its own parent. The bound on
        // count keeps the lists from naming programs that do not exist.
        p.m_nParent = i == 0 ? 0 : (i - 1) / 2;
        for (int32_t c = 2 * i + 1; c <= 2 * i + 2 && c < count; ++c)
            p.m_descendants.push_back(c);
        // Program i gets i % 4 + 1 pairs of cells, so program 6 gets three pairs, six cells. The
        // seed goes into the values but not into the lengths, so two seeds with the same count
        // give sets of the same shape and different content.
        for (int32_t k = 0; k < i % 4 + 1; ++k) {
            p.m_cells.push_back({seed + k, -1, static_cast<uint8_t>(i)});
            p.m_cells.push_back({-1, seed + i, 0});
        }
    }
    CProgramSet set;
    set.Assign(std::move(programs));
    return set;
}

std::vector<uint8_t> Image(const CProgramSet& set)
{
    return EncodeProgramSet(set).value();
}

CProgramSet Loaded(const std::vector<uint8_t>& image)
{
    CProgramSet set;
    // ASSERT cannot be used in a function that returns a value, so a failed decode is reported
    // here and the set still goes back to the caller.
    EXPECT_TRUE(DecodeProgramSet(image, set).ok());
    return set;
}

TEST(PooledList, AChangeOfLengthNeverWritesTheBorrowedStorage)
{
    ProgramCell pool[3] = {{1, -1, 0}, {-1, 2, 0}, {3, -1, 0}};
    // The list borrows the array directly, so a write through it shows up as a difference between
    // the pool and this snapshot.
    const std::vector<ProgramCell> original(std::begin(pool), std::end(pool));
    // The same change runs on a borrowing list and on one with its own storage. The first two
    // entries pass a reference to an element of the list itself, which must be read before the
    // list lets go of or shifts the old cells.
    const std::vector<std::pair<std::string, std::function<void(CellList&)>>> changes = {
        {"push_back of its own element", [](CellList& l) { l.push_back(l[0]); }},
        {"insert of its own element", [](CellList& l) { l.insert(l.begin(), l.back()); }},
        {"erase", [](CellList& l) { l.erase(l.begin()); }},
        {"resize", [](CellList& l) { l.resize(1); }},
        {"clear then push_back",
         [](CellList& l) {
             // clear leaves length 0 over three borrowed cells. If push_back then treated those as
             // free room, it would write {7, 7, 7} into pool[0].
             l.clear();
             l.push_back({7, 7, 7});
         }},
        {"assign",
         [](CellList& l) {
             l.assign({{9, 9, 9}});
         }},
        {"copy of another",
         [](CellList& l) {
             l = CellList{{8, 8, 8}, {8, 8, 8}};
         }},
    };
    for (const auto& [name, change] : changes) {
        CellList list;
        list.Borrow(pool, 3);
        std::vector<ProgramCell> expected(list.begin(), list.end());
        CellList plain(expected);
        change(list);
        change(plain);
        EXPECT_EQ(list, plain) << name;
        EXPECT_EQ(std::vector<ProgramCell>(std::begin(pool), std::end(pool)), original) << name;
        EXPECT_FALSE(list.Borrowed()) << name;
    }
    CellList list;
    list.Borrow(pool, 3);
    list[1].kind = 5;  // in place: in the pool
    EXPECT_EQ(pool[1].kind, 5);
    const CellList copy = list;
    EXPECT_FALSE(copy.Borrowed());
    EXPECT_EQ(copy, list);
}

/// Every way a program leaves a loaded set, each returning what left.
using Exit = std::function<std::vector<CProgram>(CProgramSet&)>;

/// The programs a deletion handed back, without their places.
std::vector<CProgram> ProgramsOf(CProgramSet::RemovedPrograms removed)
{
    std::vector<CProgram> out;
    for (auto& [index, program] : removed)
        out.push_back(std::move(program));
    return out;
}

/// A tree of `count` programs as an editor makes it, each of a few moves and IFs.
CProgramSet TreeSet(int count, int seed)
{
    const char* const elements[] = {"head attack", "if trunk block", "front-foot up",
                                    "rear-foot reset"};
    std::string text;
    for (int k = 0; k < count; ++k) {
        text += std::string(static_cast<size_t>(2 * (k % 4)), ' ');
        for (int e = 0; e <= (k + seed) % 3; ++e)
            text += std::string(e == 0 ? "" : ", ") + elements[(k + e + seed) % 4];
        text += '\n';
    }
    CProgramSet set;
    EXPECT_TRUE(ReadProgramText(text, set).ok);
    return set;
}

/// A set that borrows its storage, made from `source` one way or another.
using Fill = std::function<bool(const CProgramSet& source, CProgramSet& set)>;

const std::vector<std::pair<std::string, Fill>>& Fills()
{
    static const std::vector<std::pair<std::string, Fill>> fills = {
        {"decoded", [](const CProgramSet& source,
                       CProgramSet& set) { return DecodeProgramSet(Image(source), set).ok(); }},
        {"read from text",
         [](const CProgramSet& source, CProgramSet& set) {
             return ReadProgramText(WriteProgramText(source).value(), set).ok;
         }},
    };
    return fills;
}

TEST(PooledSet, ProgramsThatLeaveOrCopiesOfTheSetOutliveItsStorage)
{
    // Raw cells (the flat form in text) and an editor's tree.
    const CProgramSet numbered = NumberedSet(40, 10);
    const CProgramSet numberedOther = NumberedSet(40, 500);  // as large: storage reused
    const CProgramSet tree = TreeSet(40, 0);
    // Seeds 0 and 3 agree modulo 3, so both trees have the same number of elements on each line;
    // modulo 4 they differ, so the elements themselves are different.
    const CProgramSet treeOther = TreeSet(40, 3);
    const std::vector<std::pair<std::string, Exit>> exits = {
        {"TakePrograms", [](CProgramSet& s) { return s.TakePrograms(); }},
        {"SwapProgram",
         [](CProgramSet& s) {
             CProgram out;
             s.SwapProgram(5, out);
             std::vector<CProgram> list;
             list.push_back(std::move(out));
             return list;
         }},
        {"SwapTail",
         [](CProgramSet& s) {
             std::vector<CProgram> out;
             s.SwapTail(30, out);
             return out;
         }},
        {"TakeOut",
         [](CProgramSet& s) {
             std::vector<CProgram> held;
             s.TakeOut({3, 17, 39}, held);
             return held;
         }},
        {"DeleteProgram",
         [](CProgramSet& s) {
             CProgramSet::RemovedPrograms removed;
             // In the numbered set the tree under 2 is 2, 5, 6, 11 to 14 and 23 to 30, fifteen
             // programs, so the survivors close up around several gaps while the removed ones are
             // handed out.
             s.DeleteProgram(2, &removed);
             return ProgramsOf(std::move(removed));
         }},
        {"DeleteSubtree",
         [](CProgramSet& s) {
             CProgramSet::RemovedPrograms removed;
             s.DeleteSubtree(4, &removed);
             return ProgramsOf(std::move(removed));
         }},
        {"a copy of the programs", [](CProgramSet& s) { return s.Programs(); }},
        {"a copy of the set", [](CProgramSet& s) { return CProgramSet(s).TakePrograms(); }},
        {"an assigned copy",
         [](CProgramSet& s) {
             CProgramSet copy = NumberedSet(3, 1);
             copy = s;
             std::vector<CProgram> out = copy.Programs();
             // Replacing the copy drops the programs it held before out is returned, so out must
             // have cells of its own by then.
             copy = CProgramSet();
             return out;
         }},
    };
    for (const auto& [how, fill] : Fills()) {
        for (const auto& [source, other] :
             {std::pair(&numbered, &numberedOther), std::pair(&tree, &treeOther)}) {
            for (const auto& [exit, leave] : exits) {
                const std::string name = how + ", " + exit;
                // The optional lets the test end the set's life with reset() while the programs
                // taken from it are still in scope for the last comparison.
                std::optional<CProgramSet> set(std::in_place);
                ASSERT_TRUE(fill(*source, *set)) << name;
                ASSERT_EQ(*set, *source) << name;
                CProgramSet plain = *source;
                const std::vector<CProgram> expected = leave(plain);
                const std::vector<CProgram> taken = leave(*set);
                EXPECT_EQ(*set, plain) << name;
                // The storage written with other programs, then freed.
                ASSERT_TRUE(fill(*other, *set)) << name;
                // Cells still pointing into the set's storage would by now show the other set's
                // values, and after the reset they would read freed memory.
                set.reset();
                EXPECT_EQ(taken, expected) << name;
            }
        }
    }
}

TEST(PooledSet, AFailedTextReadLeavesTheProgramsAndTheirStorageAsTheyWere)
{
    const CProgramSet source = NumberedSet(30, 7);
    for (const auto& [how, fill] : Fills()) {
        CProgramSet set;
        ASSERT_TRUE(fill(source, set)) << how;
        // The first text opens with the line "trunk attack", which is accepted on its own below,
        // so the read fails after a good line. Neither failure may show in the set.
        for (const char* bad : {"trunk attack\n  2: head\n", "flat\n1 parent=9 cell(1, 2)\n"}) {
            EXPECT_FALSE(ReadProgramText(bad, set).ok) << how << ": " << bad;
            EXPECT_EQ(set, source) << how << ": " << bad;
        }
        const CProgramSet copy = set;
        ASSERT_TRUE(ReadProgramText("trunk attack\n", set).ok) << how;
        EXPECT_EQ(copy, source) << how;
    }
}

TEST(PooledSet, AMovedSetKeepsItsProgramsAndALoadLeavesCopiesAlone)
{
    const CProgramSet source = NumberedSet(25, 3);
    const std::vector<uint8_t> image = Image(source);
    std::optional<CProgramSet> first = Loaded(image);
    CProgramSet moved = std::move(*first);
    // Destroying the moved-from set would free the storage if the move had left it there; moved
    // must have taken it over whole.
    first.reset();
    EXPECT_EQ(moved, source);
    CProgramSet assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned, source);
    const CProgramSet& alias = assigned;
    assigned = alias;  // a self-assignment keeps the set
    EXPECT_EQ(assigned, source);

    const CProgramSet copy = assigned;
    // The new image has the same count and lengths as the old programs but other values, so a copy
    // that still looked into the set's storage would change here.
    ASSERT_TRUE(DecodeProgramSet(Image(NumberedSet(25, 900)), assigned).ok());
    EXPECT_EQ(copy, source);
    EXPECT_EQ(assigned, NumberedSet(25, 900));
}

TEST(PooledSet, EditsOfALoadedSetMatchThoseOfASetOfItsOwn)
{
    // A fixed seed repeats the same run with a given standard library; the standard does not fix
    // the numbers uniform_int_distribution derives, so another library may play other edits.
    std::mt19937 rng(28);
    const auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(rng);
    };
    for (int round = 0; round < 40; ++round) {
        CProgramSet plain = RandomFightingSet(rng);
        CProgramSet loaded = Loaded(Image(plain));
        for (int step = 0; step < 30; ++step) {
            // Edits add and remove programs, so the count is read again before each step. The
            // values are drawn here, ahead of the loop over the two sets, so both receive the
            // identical edit.
            const auto n = static_cast<int32_t>(plain.Programs().size());
            const int32_t program = pick(0, n - 1);
            const int32_t cell = pick(-1, 8);
            const int32_t value = pick(0, 5);
            const int32_t what = pick(0, 6);
            const int32_t shown = pick(0, n - 1);
            for (CProgramSet* set : {&plain, &loaded}) {
                switch (what) {
                case 0:
                    set->InsertMove(program, cell, value, value);
                    break;
                case 1:
                    set->DeleteMove(program, cell);
                    break;
                case 2:
                    set->SetKindAt(program, cell, value == 5 ? MK_IF : value);
                    break;
                case 3:
                    set->SetPartAt(program, cell, value);
                    break;
                case 4:
                    set->AddDescendant(program, MK_ATTACK, value);
                    break;
                case 5:
                    set->DeleteProgram(program);
                    break;
                default:
                    set->MarkCurrent(program, shown);
                    break;
                }
            }
            ASSERT_EQ(loaded, plain) << "round " << round << ", step " << step;
        }
        EXPECT_EQ(Image(loaded), Image(plain));
    }
}

}  // namespace
