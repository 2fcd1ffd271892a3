#pragma once

#include "programs/program.h"

#include <QString>

#include <cstdint>
#include <vector>

/// What the cells of a program say, in the window's language, for tooltips and the line under
/// the arena.
namespace cell_meaning {

/// Body part 0..14 by name ("front upper arm"); empty for any other number.
QString PartName(int32_t part);
/// Move kind 0..6 by name ("attack", "IF"); empty for any other code.
QString KindName(int32_t kind);
/// The element that holds cell `cell`: "front upper arm — attack" for a move, "IF the
/// opponent's head is attacking" for a condition; a damaged element names its one cell.
QString OfCell(const CellList& cells, int32_t cell);
/// "Program 3, cell 2: " and OfCell (cells counted from 1).
QString Describe(int32_t program, const CellList& cells, int32_t cell);

}  // namespace cell_meaning
