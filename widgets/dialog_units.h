#pragma once

#include <QRect>
#include <QSize>

// Dialog templates give positions in dialog units; with the 8-point base units a unit is
// 6/4 pixel across and 13/8 pixel down.
namespace dlu {

constexpr int X(int units)
{
    return units * 6 / 4;
}
constexpr int Y(int units)
{
    return units * 13 / 8;
}

/// A template rectangle in pixels.
inline QRect Rect(int x, int y, int w, int h)
{
    return {X(x), Y(y), X(w), Y(h)};
}

/// A template size in pixels.
inline QSize Size(int w, int h)
{
    return {X(w), Y(h)};
}

}  // namespace dlu
