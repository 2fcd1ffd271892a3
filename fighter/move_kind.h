#pragma once

#include <cstdint>

/// Move kinds as programs store them in a cell's `kind` field; motion knows kinds 0..5.
enum MoveKind : int32_t {
    MK_NONE = -1,  ///< the cell is a part cell
    MK_ATTACK = 0,
    MK_BACK = 1,
    MK_BLOCK = 2,
    MK_UP = 3,
    MK_DOWN = 4,
    MK_RETURN = 5,
    MK_IF = 6,  ///< first cell of an IF element only
};
inline constexpr int32_t kMoveKinds = 7;

/// A hit code that scores: the opponent's trunk, neck or head (body parts 0..2) was struck.
constexpr bool IsScoringHit(int32_t hitCode)
{
    return hitCode >= 0 && hitCode <= 2;
}
