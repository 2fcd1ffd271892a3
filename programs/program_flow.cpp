// The flow from program to program during a bout.
#include "programs/program_set.h"

#include "fighter/fighter.h"

#include <cstddef>

void CProgramSet::ClearChoices(ProgramFlow& flow, int32_t program) const
{
    if (!IsProgram(program))
        return;
    flow.At(program) = {-1, -1};
}

bool CProgramSet::ChooseDescendant(ProgramFlow& flow, int32_t& program,
                                   const CFighter& opponent) const
{
    if (!IsProgram(program))
        return false;
    const CProgram& parent = m_programs[static_cast<size_t>(program)];
    const int32_t last = flow.Of(program).ifChoice;
    size_t best = 0;
    int32_t chosen = -1;
    for (const int32_t c : parent.m_descendants) {
        // The descendant chosen last time waits, so two whose IFs keep holding alternate.
        if (c == last || !IsProgram(c))
            continue;
        const CellList& cells = m_programs[static_cast<size_t>(c)].m_cells;
        size_t j = 0;
        bool holds = true;
        while (3 * j < cells.size() && cells[3 * j].kind == MK_IF) {
            if (3 * j + 2 >= cells.size() ||
                !opponent.TestPosture(cells[3 * j + 1].part, cells[3 * j + 2].kind)) {
                holds = false;
                break;
            }
            ++j;
        }
        if (holds && j > best) {  // strictly more: the earlier one wins a tie
            best = j;
            chosen = c;
        }
    }
    if (best == 0)
        return false;
    flow.At(program).ifChoice = chosen;
    program = chosen;
    return true;
}

bool CProgramSet::NextDescendant(ProgramFlow& flow, int32_t& program) const
{
    if (!IsProgram(program))
        return false;
    const CProgram& parent = m_programs[static_cast<size_t>(program)];
    // A damaged position below -1 simply starts the search at the first entry or later.
    for (int64_t i = static_cast<int64_t>(flow.Of(program).seqPos) + 1;
         i < static_cast<int64_t>(parent.m_descendants.size()); ++i) {
        if (i < 0)
            continue;
        const int32_t c = parent.m_descendants[static_cast<size_t>(i)];
        if (!IsProgram(c))
            continue;
        const CellList& cells = m_programs[static_cast<size_t>(c)].m_cells;
        // Descendants that begin with an IF run only when chosen by their conditions.
        if (!cells.empty() && cells[0].kind != MK_IF) {
            flow.At(program).seqPos = static_cast<int32_t>(i);
            program = c;
            return true;
        }
    }
    return false;
}

int32_t CProgramSet::ParentOf(int32_t program) const
{
    return IsProgram(program) ? m_programs[static_cast<size_t>(program)].m_nParent : 0;
}

bool CProgramSet::AdvanceProgram(ProgramCursor& cursor, ProgramFlow& flow,
                                 const CFighter& opponent) const
{
    int32_t p = cursor.program;
    if (ChooseDescendant(flow, p, opponent) || NextDescendant(flow, p)) {
        ClearChoices(flow, p);
        cursor = {p, 0};
        return false;
    }
    // Back to the parent; the step finds no cell at -1, so the parent's descendants are
    // looked at again in the next tick. Leaving the root ends the bout.
    cursor = {ParentOf(p), -1};
    return p == 0;
}

void CProgramSet::ShowCursor(const ProgramCursor& cursor)
{
    m_nRunProgram = cursor.program;
    m_nRunCell = cursor.cell;
    Unfold(ParentOf(cursor.program), cursor.program);
}
