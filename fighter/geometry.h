#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fighter/trig_table.h"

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

/// cos and sin of atan(1) * angle / 45. Angles in the table's range (every sum of body angles
/// that a bout, a drag or a replay file can hold) come from the checked-in table; others, which
/// only a direct write of absurd angles reaches, are computed with the platform's library.
/// Angles are never reduced by whole turns: cos(a) and cos(a + 360) differ in the last bit.
DegreeTrig TrigOfDegrees(int32_t angleDegrees);
/// The direct computation, for angles outside the table.
DegreeTrig ComputeTrigOfDegrees(int32_t angleDegrees);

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

/// Coordinates up to this size keep every rotated value below 2^31 in magnitude, where
/// truncating conversion is exact.
inline constexpr int32_t kSmallCoordinate = 1 << 29;

inline bool Small(Point p)
{
    return p.x > -kSmallCoordinate && p.x < kSmallCoordinate && p.y > -kSmallCoordinate &&
           p.y < kSmallCoordinate;
}

}  // namespace geometry_detail
