#pragma once

#include <cstdint>

/// A pixel position in arena coordinates (x right, y down).
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

/// Turns p about pivot c by angleDegrees (clockwise on screen), adds (ox, oy) and rounds
/// each coordinate to the nearest pixel with halves toward +infinity.
Point RotatePoint(Point p, Point c, int32_t angleDegrees, int32_t ox, int32_t oy);
