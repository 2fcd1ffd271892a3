// The default program set and the editing operations.
#include "programs/program_set.h"

namespace {

bool IsCellOf(const CProgram& program, int32_t cell)
{
    // Unsigned, so a negative index counts as past the end.
    return static_cast<uint32_t>(cell) < program.m_cells.size();
}

}  // namespace

CProgramSet::CProgramSet()
{
    m_programs.emplace_back();  // the root
    for (int i = 0; i < 3; ++i)
        AddDescendant(0, MK_ATTACK, 0);
    for (int32_t parent : {1, 1, 2, 2, 3})
        AddDescendant(parent, MK_ATTACK, 0);
}

void CProgramSet::InsertMove(int32_t program, int32_t cell, int32_t kind, int32_t part)
{
    if (!IsProgram(program))
        return;
    std::vector<ProgramCell>& cells = m_programs[program].m_cells;
    const auto n = static_cast<int64_t>(cells.size());
    int64_t pos = static_cast<uint32_t>(cell);
    if (IsCellOf(m_programs[program], cell)) {
        const int32_t k = cells[cell].kind;
        pos = cell + (k == MK_NONE ? 2 : k == MK_IF ? 3 : 1);
    }
    if (pos > n)
        pos = n;
    const auto at = cells.begin() + pos;
    if (kind == MK_IF)
        cells.insert(at, {ProgramCell{-1, MK_IF, 0}, ProgramCell{part, -1, 0}, ProgramCell{-1, MK_ATTACK, 0}});
    else
        cells.insert(at, {ProgramCell{part, -1, 0}, ProgramCell{-1, kind, 0}});
}

void CProgramSet::AddDescendant(int32_t parent, int32_t kind, int32_t part)
{
    if (!IsProgram(parent))
        return;
    const auto index = static_cast<int32_t>(m_programs.size());
    m_programs[parent].m_descendants.push_back(index);
    CProgram& added = m_programs.emplace_back();
    added.m_nParent = parent;
    InsertMove(index, 0, kind, part);
}
