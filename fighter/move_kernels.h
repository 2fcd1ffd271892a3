#pragma once

#include "fighter/collision.h"

#include <cstdint>

class CFighter;

using CollideGroupFn = bool (*)(const CFighter& self, const CFighter& opponent, int32_t part,
                                int32_t& hitCode);
/// A whole geometry pass over a fighter.
using GeometryPassFn = void (*)(CFighter& fighter);

/// The algorithms the move loop runs. The game runs the defaults; tests and benchmarks pass
/// plain versions to compare them with, for one bout or one call, never for the process.
struct MoveKernels {
    CollideGroupFn collideGroup = &CollideGroup;
    /// Null: the fighter's own pass over what changed since its last pass.
    GeometryPassFn geometryPass = nullptr;
};
