// Small builders for program sets in tests.
#pragma once

#include "programs/program_set.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace test {

using Cells = std::vector<ProgramCell>;

inline Cells Move(int32_t part, int32_t kind)
{
    return {{part, -1, 0}, {-1, kind, 0}};
}

inline Cells If(int32_t part, int32_t state)
{
    return {{-1, MK_IF, 0}, {part, -1, 0}, {-1, state, 0}};
}

/// The elements back to back.
inline Cells Join(std::initializer_list<Cells> elements)
{
    Cells all;
    for (const Cells& e : elements)
        all.insert(all.end(), e.begin(), e.end());
    return all;
}

struct ProgramDef {
    int32_t parent;
    std::vector<int32_t> descendants;
    Cells cells;
};

/// A set holding exactly these programs, in this order (the first is the root).
inline CProgramSet MakeSet(std::initializer_list<ProgramDef> programs)
{
    std::vector<CProgram> list;
    for (const ProgramDef& def : programs)
        list.push_back({def.cells, def.descendants, 0, def.parent});
    CProgramSet set;
    set.Assign(std::move(list));
    return set;
}

/// Changes the set's programs as `edit` does to a copy of them, then puts them in (as a load
/// would): how tests make sets that no editing command makes.
template <class Edit>
void ChangePrograms(CProgramSet& set, Edit&& edit)
{
    std::vector<CProgram> programs = set.Programs();
    edit(programs);
    set.Assign(std::move(programs));
}

/// The root and one top-level program with these cells.
inline CProgramSet WithCells(const Cells& cells)
{
    return MakeSet({{0, {1}, {}}, {0, {}, cells}});
}

}  // namespace test
