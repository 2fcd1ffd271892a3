#pragma once

#include "fighter/move_kind.h"

#include <cstdint>
#include <vector>

/// One cell of a program: a body part (kind -1) or a kind (part -1).
struct ProgramCell {
    int32_t part = -1;
    int32_t kind = -1;
    uint8_t reserved = 0;  ///< kept and stored, never interpreted

    friend bool operator==(const ProgramCell&, const ProgramCell&) = default;
};

/// A rectangle in program-view content coordinates; left and top inclusive.
struct RowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const RowRect&, const RowRect&) = default;
};

/// One program: its elements, its descendant programs and the flow's bookkeeping.
class CProgram {
public:
    std::vector<ProgramCell> m_cells;
    std::vector<int32_t> m_descendants;  ///< indices into the set's m_programs
    int32_t m_nSeqPos = 0;
    int32_t m_nIfChoice = 0;
    int32_t m_nShownPos = 0;
    int32_t m_nParent = 0;
    RowRect m_rcRow;  ///< where the program view last drew this row; not stored

    friend bool operator==(const CProgram&, const CProgram&) = default;
};

/// A position in a program set: the running program and the next cell to run
/// (-1 right after the flow returned to a parent).
struct ProgramCursor {
    int32_t program = 0;
    int32_t cell = 0;

    friend bool operator==(const ProgramCursor&, const ProgramCursor&) = default;
};
