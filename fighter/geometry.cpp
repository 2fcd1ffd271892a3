#include "fighter/geometry.h"

#include <array>

namespace {

constexpr int32_t kTrigTableSize = kTrigTableLast - kTrigTableFirst + 1;

/// Built on first use (not at static initialisation, which could come after a caller's).
const std::array<DegreeTrig, kTrigTableSize>& TrigTable()
{
    static const std::array<DegreeTrig, kTrigTableSize> table = [] {
        std::array<DegreeTrig, kTrigTableSize> t{};
        for (int32_t i = 0; i < kTrigTableSize; ++i)
            t[i] = ComputeTrigOfDegrees(kTrigTableFirst + i);
        return t;
    }();
    return table;
}

}  // namespace

DegreeTrig ComputeTrigOfDegrees(int32_t angleDegrees)
{
    // The radian value is formed exactly this way so that rounding matches to the bit.
    const double r = std::atan(1.0) * angleDegrees / 45;
    return {std::cos(r), std::sin(r)};
}

DegreeTrig TrigOfDegrees(int32_t angleDegrees)
{
    if (angleDegrees >= kTrigTableFirst && angleDegrees <= kTrigTableLast)
        return TrigTable()[angleDegrees - kTrigTableFirst];
    return ComputeTrigOfDegrees(angleDegrees);
}

Point RotatePoint(Point p, Point c, int32_t angleDegrees, int32_t ox, int32_t oy)
{
    return RotateWithTrig(p, c, TrigOfDegrees(angleDegrees), ox, oy);
}
