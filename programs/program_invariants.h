#pragma once

// What every editing operation keeps true of a set: the checks that a set built by edits
// alone passes and that a set read from a file may fail.

#include "programs/program_set.h"

#include <vector>

/// A program's cells as the editor makes them: one or more elements, each a move (part cell,
/// kind cell 0..5) or an IF (marker, part cell, state cell 0..5).
bool ElementsWellFormed(const CellList& cells);

/// The first invariant that does not hold, or null when all hold: the root without cells
/// over at least one top-level program; every other program with elements, after its parent,
/// listed exactly once and only by its parent, in increasing order; every shown position 0 or
/// within its list.
const char* BreachOfInvariants(const CProgramSet& set);
