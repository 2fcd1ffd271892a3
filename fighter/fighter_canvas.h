#pragma once

#include "fighter/geometry.h"

#include <array>
#include <cstdint>

/// An RGB colour.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// Arena colours.
inline constexpr Rgb kArenaBackground{220, 220, 220};
inline constexpr Rgb kOutlinePen{10, 10, 10};
inline constexpr Rgb kBodyRightIdle{130, 150, 150};
inline constexpr Rgb kBodyRightMoving{0, 140, 140};
inline constexpr Rgb kBodyLeftIdle{180, 160, 160};
inline constexpr Rgb kBodyLeftMoving{230, 160, 160};
inline constexpr Rgb kPickedSegment{200, 150, 150};

/// Where a fighter draws itself: the window layer fills closed polygons (even-odd rule) with
/// a one-pixel outline. Keeps the core free of any drawing toolkit.
class IFighterCanvas {
public:
    virtual ~IFighterCanvas() = default;
    /// `outline` is closed: its last point repeats the first.
    virtual void FillPolygon(const std::array<Point, 7>& outline, Rgb fill, Rgb pen) = 0;
};
