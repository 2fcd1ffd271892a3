#include "fighter/geometry.h"

#include <cmath>

Point RotatePoint(Point p, Point c, int32_t angleDegrees, int32_t ox, int32_t oy)
{
    // The radian value is formed exactly this way so that rounding matches to the bit.
    const double r = std::atan(1.0) * angleDegrees / 45;
    const double cs = std::cos(r);
    const double sn = std::sin(r);
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    const double x = dx * cs - dy * sn + c.x + ox + 0.5;
    const double y = dy * cs + dx * sn + c.y + oy + 0.5;
    return {static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y))};
}
