/*
 * Checks a program set against the structural rules that its tree and cells must keep, changing
 * nothing. One pass over the programs tests each descendant list, shown position, parent and cell
 * list, counting how often each program is listed. A last pass over the counts finds programs that
 * no list names. The first breach ends the check and is returned as text.
 */
#include "programs/program_invariants.h"

#include "fighter/fighter.h"

#include <cstddef>

bool ElementsWellFormed(const CellList& cells)
{
    const auto isPart = [](const ProgramCell& c) {
        return c.kind == MK_NONE && c.part >= 0 && c.part < kBodyParts;
    };
    const auto isKind = [](const ProgramCell& c) {
        return c.part == -1 && c.kind >= MK_ATTACK && c.kind <= MK_RETURN;
    };
    if (cells.empty())
        return false;
    const size_t n = cells.size();
    // Each turn consumes one whole element, 3 cells for an IF and 2 for a move. Five cells holding
    // an IF and a move go 0, 3, 5 and pass; a sixth cell would fail for want of a partner.
    for (size_t i = 0; i < n;) {
        if (cells[i].part == -1 && cells[i].kind == MK_IF) {
            if (i + 2 >= n || !isPart(cells[i + 1]) || !isKind(cells[i + 2]))
                return false;
            i += 3;
        } else {
            if (i + 1 >= n || !isPart(cells[i]) || !isKind(cells[i + 1]))
                return false;
            i += 2;
        }
    }
    return true;
}

const char* BreachOfInvariants(const CProgramSet& set)
{
    const std::vector<CProgram>& programs = set.Programs();
    if (programs.empty())
        return "no root";
    if (!programs[0].m_cells.empty() || programs[0].m_nParent != 0)
        return "the root has cells or a parent";
    if (programs[0].m_descendants.empty())
        return "no top-level program";
    std::vector<int32_t> listed(programs.size(), 0);
    for (size_t i = 0; i < programs.size(); ++i) {
        const CProgram& p = programs[i];
        int32_t previous = 0;
        for (const int32_t d : p.m_descendants) {
            if (!set.IsProgram(d) || d == 0)
                return "a descendant entry outside the set or naming the root";
            if (d <= previous)
                return "descendants out of increasing order";
            // Strict increase also rules out duplicates within one list.
            previous = d;
            if (programs[static_cast<size_t>(d)].m_nParent != static_cast<int32_t>(i))
                return "a descendant whose parent is another program";
            ++listed[static_cast<size_t>(d)];
        }
        const auto count = static_cast<int32_t>(p.m_descendants.size());
        if (p.m_nShownPos != 0 && (p.m_nShownPos < 0 || p.m_nShownPos >= count))
            return "a shown position outside its list";
        if (i == 0)
            continue;
        // With each parent before its program, a walk upwards must end at the root.
        if (p.m_nParent < 0 || p.m_nParent >= static_cast<int32_t>(i))
            return "a parent that does not come before its program";
        if (!ElementsWellFormed(p.m_cells))
            return "a program whose cells are not whole elements";
    }
    // Repeats have failed above, so a count other than 1 here is 0.
    for (size_t i = 1; i < listed.size(); ++i) {
        if (listed[i] != 1)
            return "a program not listed exactly once";
    }
    return nullptr;
}
