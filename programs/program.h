#pragma once

#include "fighter/move_kind.h"
#include "programs/cell_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// One cell of a program: a body part (kind -1) or a kind (part -1).
struct ProgramCell {
    int32_t part = -1;
    int32_t kind = -1;
    uint8_t reserved = 0;  ///< kept and stored, never interpreted

    friend bool operator==(const ProgramCell&, const ProgramCell&) = default;
};

using CellList = PooledList<ProgramCell>;
using EntryList = PooledList<int32_t>;

/// A rectangle in program-view content coordinates; left and top inclusive.
struct RowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const RowRect&, const RowRect&) = default;
};

/// One program as a program file holds it: its elements, its descendant programs, which
/// descendant the view unfolds and its parent. What a bout or a view keeps about a program
/// lives with them (ProgramFlow, the layout's rows).
class CProgram {
public:
    CellList m_cells;
    EntryList m_descendants;  ///< indices into the set's programs
    int32_t m_nShownPos = 0;
    int32_t m_nParent = 0;

    /// Gives the arrays storage of their own, out of any set's pool: for a program that
    /// leaves its set.
    void Own()
    {
        m_cells.Own();
        m_descendants.Own();
    }

    friend bool operator==(const CProgram&, const CProgram&) = default;
};

/// A position in a program set: the running program and the next cell to run
/// (-1 right after the flow returned to a parent).
struct ProgramCursor {
    int32_t program = 0;
    int32_t cell = 0;

    friend bool operator==(const ProgramCursor&, const ProgramCursor&) = default;
};

/// The flow's choices for one program during a bout: the last descendant entered in order
/// and the last one chosen by its IFs.
struct FlowChoice {
    int32_t seqPos = 0;
    int32_t ifChoice = 0;

    friend bool operator==(const FlowChoice&, const FlowChoice&) = default;
};

/// One player's flow choices during a bout, by program number, beside the set. A program
/// that has none yet has a loaded program's: 0 and 0. Edits of the set leave them as they
/// are, like the bout's cursor: an edit between ticks renumbers the programs, not these.
class ProgramFlow {
public:
    FlowChoice Of(int32_t program) const
    {
        return program >= 0 && static_cast<size_t>(program) < m_choices.size()
                   ? m_choices[static_cast<size_t>(program)]
                   : FlowChoice{};
    }
    /// The choices of a program of the set (program >= 0), made room for.
    FlowChoice& At(int32_t program)
    {
        const auto i = static_cast<size_t>(program);
        if (i >= m_choices.size())
            m_choices.resize(i + 1);
        return m_choices[i];
    }
    /// The choices of programs 0 .. count - 1, in order.
    std::vector<FlowChoice> List(size_t count) const
    {
        std::vector<FlowChoice> list(count);
        for (size_t i = 0; i < count && i < m_choices.size(); ++i)
            list[i] = m_choices[i];
        return list;
    }
    void Assign(std::vector<FlowChoice> list) { m_choices = std::move(list); }

    /// Equal when every program has the same choices.
    friend bool operator==(const ProgramFlow& a, const ProgramFlow& b)
    {
        const size_t n = std::max(a.m_choices.size(), b.m_choices.size());
        return a.List(n) == b.List(n);
    }

private:
    std::vector<FlowChoice> m_choices;
};
