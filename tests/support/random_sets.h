#pragma once

// Random program sets that fight: a few programs of moves and IF-conditions under the root,
// some with descendants; forward attacks of the body bring the fighters within reach.

#include "programs/program_set.h"

#include <random>

inline CProgramSet RandomFightingSet(std::mt19937& rng)
{
    const auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(rng);
    };
    const int32_t count = pick(2, 7);
    std::vector<CProgram> programs(static_cast<size_t>(count));
    for (int32_t i = 1; i < count; ++i) {
        const int32_t parent = i == 1 ? 0 : pick(0, i - 1);
        programs[static_cast<size_t>(i)].m_nParent = parent;
        programs[static_cast<size_t>(parent)].m_descendants.push_back(i);
        CellList& cells = programs[static_cast<size_t>(i)].m_cells;
        for (int32_t e = pick(1, 6); e > 0; --e) {
            if (pick(0, 4) == 0) {
                cells.push_back({-1, MK_IF, 0});
                cells.push_back({pick(0, 14), -1, 0});
                cells.push_back({-1, pick(-1, 5), 0});
            } else if (pick(0, 2) == 0) {
                cells.push_back({pick(0, 2), -1, 0});
                cells.push_back({-1, MK_ATTACK, 0});
            } else {
                cells.push_back({pick(0, 14), -1, 0});
                cells.push_back({-1, pick(0, 5), 0});
            }
        }
    }
    CProgramSet set;
    set.Assign(std::move(programs));
    return set;
}
