/*
 * Turns whole degrees into cosine and sine for rotating points, by table lookup within the table's
 * bounds and by direct computation beyond them.
 */
#include "fighter/geometry.h"

DegreeTrig ComputeTrigOfDegrees(int32_t angleDegrees)
{
    // The radian value is formed exactly this way so that rounding matches the table's.
    const double r = std::atan(1.0) * angleDegrees / 45;
    return {std::cos(r), std::sin(r)};
}

DegreeTrig TrigOfDegrees(int32_t angleDegrees)
{
    if (angleDegrees >= 0 && angleDegrees <= kTrigTableLast)
        return kTrigOfWholeDegrees[static_cast<size_t>(angleDegrees)];
    // Cosine is even and sine odd, so -25 reads entry 25 and negates only its sine; the table
    // needs no negative indices.
    if (angleDegrees < 0 && angleDegrees >= kTrigTableFirst) {
        const DegreeTrig t = kTrigOfWholeDegrees[static_cast<size_t>(-angleDegrees)];
        return {t.cs, -t.sn};
    }
    return ComputeTrigOfDegrees(angleDegrees);
}

Point RotatePoint(Point p, Point c, int32_t angleDegrees, int32_t ox, int32_t oy)
{
    return RotateWithTrig(p, c, TrigOfDegrees(angleDegrees), ox, oy);
}
