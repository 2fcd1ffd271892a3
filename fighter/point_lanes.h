#pragma once

// Outlines handled four coordinates (two points) at a time with the compiler's generic
// vectors, which need no particular instruction set.

#include "fighter/geometry.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

using Int4 = int32_t __attribute__((vector_size(16)));

// Points are only 4-byte aligned: copy the lanes in and out (an unaligned vector move). An
// alignment attribute on the vector type is not kept by every compiler.
static_assert(std::is_trivially_copyable_v<Point> && sizeof(Point) == 2 * sizeof(int32_t));

/// Two consecutive points as x0, y0, x1, y1.
inline Int4 Lanes(const Point* p)
{
    Int4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/// Writes x0, y0, x1, y1 back as two consecutive points.
inline void Store(Point* p, Int4 v)
{
    std::memcpy(static_cast<void*>(p), &v, sizeof v);
}
