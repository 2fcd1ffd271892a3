#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

class CFighter;

/// A pixel position in arena coordinates (x right, y down).
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

/// Turns p about pivot c by angleDegrees (clockwise on screen), adds (ox, oy) and rounds
/// each coordinate to the nearest pixel with halves toward +infinity.
Point RotatePoint(Point p, Point c, int32_t angleDegrees, int32_t ox, int32_t oy);

/// The cosine and sine that the rotation uses for a whole-degree angle.
struct DegreeTrig {
    double cs = 1.0;
    double sn = 0.0;
};

/// Angles in this range come from a table built once with the very expression of the
/// direct formula; others are computed directly. The table is indexed by the angle itself,
/// never reduced by whole turns: cos(a) and cos(a + 360) differ in the last bit for many a.
inline constexpr int32_t kTrigTableFirst = -1440;
inline constexpr int32_t kTrigTableLast = 1440;

/// cos and sin of atan(1) * angle / 45, bit-identical to computing them afresh.
DegreeTrig TrigOfDegrees(int32_t angleDegrees);
/// The direct computation behind the table (and behind angles outside it).
DegreeTrig ComputeTrigOfDegrees(int32_t angleDegrees);

using GeometryPassFn = void (*)(CFighter& fighter);
/// For benchmarks only: when set, CFighter::UpdateWorldPolygons hands the whole pass to this
/// function (a plain version to compare with). Null in the game; set it only while no bout
/// runs.
extern GeometryPassFn g_pfnGeometryPassOverride;

/// floor(v) as a 32-bit integer, without a library call where v is in range.
inline int32_t FloorToInt32(double v)
{
    if (v > -2147483648.0 && v < 2147483648.0) {
        const auto t = static_cast<int32_t>(v);  // truncates toward zero
        return static_cast<double>(t) > v ? t - 1 : t;
    }
    return static_cast<int32_t>(std::floor(v));
}

/// RotatePoint with the trigonometry already looked up; same operations in the same order.
inline Point RotateWithTrig(Point p, Point c, DegreeTrig t, int32_t ox, int32_t oy)
{
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    const double x = dx * t.cs - dy * t.sn + c.x + ox + 0.5;
    const double y = dy * t.cs + dx * t.sn + c.y + oy + 0.5;
    return {FloorToInt32(x), FloorToInt32(y)};
}

/// RotatePoint about (0, 0) with no offset, as the geometry pass uses it. Adding the zero
/// pivot and offsets changes no value that is rounded afterwards, so they are left out.
inline Point RotateAboutOrigin(Point p, DegreeTrig t)
{
    const double dx = p.x;
    const double dy = p.y;
    return {FloorToInt32(dx * t.cs - dy * t.sn + 0.5), FloorToInt32(dy * t.cs + dx * t.sn + 0.5)};
}

namespace geometry_detail {

// Two lanes at a time, (x, y), in plain IEEE double and 32-bit integer arithmetic: the
// compiler's generic vectors, which need no particular instruction set.
using Double2 = double __attribute__((vector_size(16)));
using Int2 = int32_t __attribute__((vector_size(8)));
using Long2 = int64_t __attribute__((vector_size(16)));

/// Coordinates up to this size keep every rotated value below 2^31 in magnitude, where
/// truncating conversion is exact.
inline constexpr int32_t kSmallCoordinate = 1 << 29;

inline bool Small(Point p)
{
    return p.x > -kSmallCoordinate && p.x < kSmallCoordinate && p.y > -kSmallCoordinate &&
           p.y < kSmallCoordinate;
}

/// RotateAboutOrigin of a Small point, x and y side by side with the same operations in the
/// same order: dx·cs + (−(dy·sn)) is dx·cs − dy·sn exactly, and the floor is a truncation
/// corrected by one where it went up. cs and sn hold the cosine and sine in both lanes.
inline Int2 RotateSmall(Point p, Double2 cs, Double2 sn)
{
    const Double2 flip = {-1.0, 1.0};
    const Double2 half = {0.5, 0.5};
    const Double2 v0 = {static_cast<double>(p.x), static_cast<double>(p.y)};
    const Double2 q = {v0[1], v0[0]};
    const Double2 v = (v0 * cs + (q * sn) * flip) + half;
    const Int2 truncated = __builtin_convertvector(v, Int2);
    const Long2 wentUp = __builtin_convertvector(truncated, Double2) > v;  // -1 or 0
    return truncated + __builtin_convertvector(wentUp, Int2);
}

}  // namespace geometry_detail

/// RotateAboutOrigin for every point of an outline, plus `joint`.
template <size_t N>
void RotateOutline(const std::array<Point, N>& local, Point joint, DegreeTrig t,
                   std::array<Point, N>& world)
{
    using namespace geometry_detail;
    bool small = true;
    for (size_t k = 0; k < N; ++k)
        small = small && Small(local[k]);
    if (!small) {
        for (size_t k = 0; k < N; ++k) {
            const Point r = RotateAboutOrigin(local[k], t);
            world[k] = {joint.x + r.x, joint.y + r.y};
        }
        return;
    }
    const Double2 cs = {t.cs, t.cs};
    const Double2 sn = {t.sn, t.sn};
    const Int2 base = {joint.x, joint.y};
    for (size_t k = 0; k < N; ++k) {
        const Int2 r = base + RotateSmall(local[k], cs, sn);
        world[k] = {r[0], r[1]};
    }
}
