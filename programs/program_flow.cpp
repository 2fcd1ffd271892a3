// The flow from program to program during a bout.
#include "programs/program_set.h"

#include "fighter/fighter.h"

#include <cstddef>

void CProgramSet::ClearChoices(int32_t program)
{
    if (!IsProgram(program))
        return;
    m_programs[static_cast<size_t>(program)].m_nSeqPos = -1;
    m_programs[static_cast<size_t>(program)].m_nIfChoice = -1;
}

bool CProgramSet::ChooseDescendant(int32_t& program, const CFighter& opponent)
{
    if (!IsProgram(program))
        return false;
    const CProgram& parent = m_programs[static_cast<size_t>(program)];
    size_t best = 0;
    int32_t chosen = -1;
    for (const int32_t c : parent.m_descendants) {
        // The descendant chosen last time waits, so two whose IFs keep holding alternate.
        if (c == parent.m_nIfChoice || !IsProgram(c))
            continue;
        const std::vector<ProgramCell>& cells = m_programs[static_cast<size_t>(c)].m_cells;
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
    m_programs[static_cast<size_t>(program)].m_nIfChoice = chosen;
    program = chosen;
    return true;
}

bool CProgramSet::NextDescendant(int32_t& program)
{
    if (!IsProgram(program))
        return false;
    CProgram& parent = m_programs[static_cast<size_t>(program)];
    // A damaged position below -1 simply starts the search at the first entry or later.
    for (int64_t i = static_cast<int64_t>(parent.m_nSeqPos) + 1;
         i < static_cast<int64_t>(parent.m_descendants.size()); ++i) {
        if (i < 0)
            continue;
        const int32_t c = parent.m_descendants[static_cast<size_t>(i)];
        if (!IsProgram(c))
            continue;
        const std::vector<ProgramCell>& cells = m_programs[static_cast<size_t>(c)].m_cells;
        // Descendants that begin with an IF run only when chosen by their conditions.
        if (!cells.empty() && cells[0].kind != MK_IF) {
            parent.m_nSeqPos = static_cast<int32_t>(i);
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

bool CProgramSet::AdvanceProgram(ProgramCursor& cursor, const CFighter& opponent)
{
    int32_t p = cursor.program;
    if (ChooseDescendant(p, opponent) || NextDescendant(p)) {
        ClearChoices(p);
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
    MarkCurrent(ParentOf(cursor.program), cursor.program);
}
