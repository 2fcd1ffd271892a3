// Contact between a fighter's moving body group and the opponent: outline edges crossing.
#include "fighter/fighter.h"
#include "fighter/move.h"

namespace {

// Arithmetic in 32-bit two's complement: it wraps instead of overflowing, so far-off
// coordinates give a defined (if meaningless) side instead of undefined behaviour.
int32_t Sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t Mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

/// True when some edge of `mine` crosses some edge of `theirs`.
bool OutlinesCross(const CBodySegment& mine, const CBodySegment& theirs)
{
    constexpr int n = CBodySegment::kVertices;
    for (int e = 0; e < n; ++e) {
        const Point a1 = mine.m_world[e];
        const Point a2 = mine.m_world[(e + 1) % n];
        for (int f = 0; f < n; ++f) {
            const Point b1 = theirs.m_world[f];
            const Point b2 = theirs.m_world[(f + 1) % n];
            if (EdgesCross(a1, a2, b1, b2))
                return true;
        }
    }
    return false;
}

}  // namespace

int32_t SideOfLine(Point a, Point b, Point c)
{
    const int32_t lhs = Mul32(Sub32(c.y, a.y), Sub32(b.x, a.x));
    const int32_t rhs = Mul32(Sub32(b.y, a.y), Sub32(c.x, a.x));
    // A point on the line counts as the negative side, so collinear edges never cross.
    return lhs > rhs ? 1 : -1;
}

bool EdgesCross(Point p1, Point p2, Point p3, Point p4)
{
    return SideOfLine(p1, p2, p3) * SideOfLine(p1, p2, p4) <= 0
        && SideOfLine(p3, p4, p1) * SideOfLine(p3, p4, p2) <= 0;
}

bool SegmentHitsBody(const CFighter& self, const CFighter& opponent, int32_t segment,
                     int32_t& hitCode)
{
    const CBodySegment& mine = self.m_segments[segment];
    // Lowest opponent segment first, so trunk, neck and head win over any limb.
    for (int32_t j = 0; j < kBodyParts; ++j) {
        if (OutlinesCross(mine, opponent.m_segments[j])) {
            hitCode = j;
            return true;
        }
    }
    return false;
}

bool CollideGroup(const CFighter& self, const CFighter& opponent, int32_t part, int32_t& hitCode)
{
    hitCode = -1;
    bool contact = false;
    const int32_t group = part / 3;
    const auto test = [&](int32_t segment) {
        if (!SegmentHitsBody(self, opponent, segment, hitCode))
            return false;
        contact = true;
        return hitCode >= BP_TRUNK && hitCode <= BP_HEAD;
    };
    if (group == 0) {
        // The whole body moves: test every segment, feet first.
        for (int32_t i = kBodyParts - 1; i >= 0; --i) {
            if (test(i))
                return true;
        }
    } else {
        for (int32_t i = 3 * group; i < 3 * group + 3; ++i) {
            if (test(i))
                return true;
        }
    }
    return contact;
}
