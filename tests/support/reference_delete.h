#pragma once

// The plain deletion of a program's subtree, exactly as the editor first did it: each program
// taken out of the vector as it goes, every entry of the others renumbered at once. Tests hold
// the editor's deletion to its results, damaged sets included. Not used by the game.

#include "programs/program_set.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace reference {

inline void RemoveProgram(std::vector<CProgram>& programs, int32_t program,
                          CProgramSet::RemovedPrograms* removed)
{
    if (removed != nullptr)
        removed->emplace_back(program, std::move(programs[static_cast<size_t>(program)]));
    programs.erase(programs.begin() + program);
    for (CProgram& p : programs) {
        for (int32_t& d : p.m_descendants) {
            if (d > program)
                --d;
        }
        if (p.m_nParent > program)
            --p.m_nParent;
    }
}

inline void DeleteSubtree(std::vector<CProgram>& programs, int32_t program,
                          CProgramSet::RemovedPrograms* removed)
{
    struct Frame {
        int32_t program;
        size_t next;
        size_t count;
    };
    const auto isProgram = [&programs](int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < programs.size();
    };
    if (!isProgram(program))
        return;
    size_t budget = programs.size();
    std::vector<bool> onStack(programs.size());
    std::vector<Frame> stack;
    auto enter = [&](int32_t r) {
        --budget;
        onStack[static_cast<size_t>(r)] = true;
        stack.push_back({r, 0, programs[static_cast<size_t>(r)].m_descendants.size()});
    };
    enter(program);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.count) {
            const size_t i = top.next++;
            if (!isProgram(top.program))
                continue;
            const EntryList& list = programs[static_cast<size_t>(top.program)].m_descendants;
            if (i >= list.size())
                continue;
            const int32_t d = list[i];
            if (d != 0 && isProgram(d) && budget > 0 && !onStack[static_cast<size_t>(d)])
                enter(d);
            continue;
        }
        const int32_t r = top.program;
        stack.pop_back();
        onStack[static_cast<size_t>(r)] = false;
        if (isProgram(r))
            RemoveProgram(programs, r, removed);
    }
}

}  // namespace reference
