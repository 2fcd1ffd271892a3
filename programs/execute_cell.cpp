// One step of a bout: the cells under the cursor, up to and including one move.
#include "programs/program_set.h"

#include "fighter/fighter.h"
#include "fighter/move.h"

#include <cstddef>

namespace {

// Unsigned, so a negative index counts as past the end.
bool Below(int32_t cell, size_t count)
{
    return static_cast<uint32_t>(cell) < count;
}

}  // namespace

StepResult CProgramSet::ExecuteCell(ProgramCursor& cursor, CFighter& self, CFighter& opponent,
                                    MoveHooks& hooks, const MoveKernels& kernels) const
{
    for (;;) {
        if (!IsProgram(cursor.program))
            return {};
        const CellList& cells = m_programs[static_cast<size_t>(cursor.program)].m_cells;
        const size_t n = cells.size();
        if (!Below(cursor.cell, n))
            return {};
        const ProgramCell cell = cells[static_cast<size_t>(cursor.cell++)];

        if (cell.kind == MK_IF) {
            if (!Below(cursor.cell + 1, n))
                return {};  // cut short: the cursor stays just past the marker
            const int32_t part = cells[static_cast<size_t>(cursor.cell++)].part;
            const int32_t state = cells[static_cast<size_t>(cursor.cell++)].kind;
            if (opponent.TestPosture(part, state))
                continue;  // a holding IF lets the next element run in this same step
            return {};
        }

        if (cell.kind == MK_NONE && cell.part >= 0 && cell.part < kBodyParts) {
            // A part cell as the program's last cell (only a file can hold one) runs
            // nothing; the cursor is then at the end.
            if (!Below(cursor.cell, n))
                return {};
            const int32_t kind = cells[static_cast<size_t>(cursor.cell++)].kind;
            // The move may let the other thread in between motion steps, so nothing of the
            // set is touched once it has begun.
            const int32_t hit = PlayMove(self, opponent, cell.part, kind, hooks, kernels);
            return {true, cell.part, kind, hit};
        }
        return {};
    }
}
