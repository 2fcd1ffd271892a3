// What a cell says: the element that holds it, whichever of its cells is asked about.
#include "fighter/fighter.h"
#include "fighter/move_kind.h"
#include "views/cell_meaning.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CellMeaning, EveryCellOfAnElementSaysWhatTheElementDoes)
{
    // A move, an IF, a move again; then a damaged tail (a kind cell alone).
    const std::vector<ProgramCell> cells = {{BP_FRONT_UPPER_ARM, -1, 0},
                                            {-1, MK_ATTACK, 0},  //
                                            {-1, MK_IF, 0},
                                            {BP_HEAD, -1, 0},
                                            {-1, MK_BLOCK, 0},  //
                                            {BP_REAR_FOOT, -1, 0},
                                            {-1, MK_RETURN, 0},  //
                                            {-1, MK_UP, 0}};
    const struct {
        int cell;
        const char* text;
    } cases[] = {
        {0, "front upper arm \u2014 attack"},
        {1, "front upper arm \u2014 attack"},
        {2, "IF the opponent's head is blocking"},
        {4, "IF the opponent's head is blocking"},
        {6, "rear foot \u2014 return"},
        {7, "up"},
        {8, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell_meaning::OfCell(cells, c.cell), QString::fromUtf8(c.text)) << c.cell;
    EXPECT_EQ(cell_meaning::Describe(3, cells, 1),
              QString::fromUtf8("Program 3, cell 2: front upper arm \u2014 attack"));
}

}  // namespace
