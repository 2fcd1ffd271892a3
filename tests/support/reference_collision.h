#pragma once

// The plain algorithms, exactly as the game first computed them: trigonometry afresh for
// every rotated point, every joint recomputed down its chain of ancestors, and every outline
// edge of a segment against every edge of every opponent segment. Tests hold the game's
// faster code to these results; benchmarks measure it against them. Not used by the game.
// Calls inside are qualified: the arguments' types would otherwise find the game's own.

#include "fighter/fighter.h"

#include <cmath>
#include <cstdint>

namespace reference {

inline Point RotatePoint(Point p, Point c, int32_t angleDegrees, int32_t ox, int32_t oy)
{
    const double r = std::atan(1.0) * angleDegrees / 45;
    const double cs = std::cos(r);
    const double sn = std::sin(r);
    const double dx = p.x - c.x;
    const double dy = p.y - c.y;
    const double x = dx * cs - dy * sn + c.x + ox + 0.5;
    const double y = dy * cs + dx * sn + c.y + oy + 0.5;
    return {static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y))};
}

/// The joint of a segment and its absolute angle, walking up from the hips afresh.
inline void JointOf(const CFighter& f, int32_t part, Point& joint, int32_t& angle)
{
    const CBodySegment& s = f.m_segments[part];
    if (s.m_parent == nullptr) {
        joint = {f.m_x, f.m_y};
        angle = s.m_angle;
        return;
    }
    const auto parentIndex = static_cast<int32_t>(s.m_parent - f.m_segments.data());
    Point parentJoint;
    int32_t parentAngle = 0;
    reference::JointOf(f, parentIndex, parentJoint, parentAngle);
    const Point offset =
        reference::RotatePoint(s.m_parent->m_local[s.m_attachVertex], {0, 0}, parentAngle, 0, 0);
    joint = {parentJoint.x + offset.x, parentJoint.y + offset.y};
    angle = parentAngle + s.m_angle;
}

inline void ComputeWorldPolygon(CFighter& f, int32_t part)
{
    Point joint;
    int32_t angle = 0;
    reference::JointOf(f, part, joint, angle);
    CBodySegment& s = f.m_segments[part];
    std::array<Point, CBodySegment::kVertices> world;
    for (int32_t k = 0; k < CBodySegment::kVertices; ++k) {
        const Point r = reference::RotatePoint(s.m_local[k], {0, 0}, angle, 0, 0);
        world[k] = {joint.x + r.x, joint.y + r.y};
    }
    s.m_world = world;
}

inline void UpdateWorldPolygons(CFighter& f)
{
    for (int32_t i = 0; i < kBodyParts; ++i)
        reference::ComputeWorldPolygon(f, i);
}

inline int32_t Sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

inline int32_t Mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t SideOfLine(Point a, Point b, Point c)
{
    const int32_t lhs = Mul32(Sub32(c.y, a.y), Sub32(b.x, a.x));
    const int32_t rhs = Mul32(Sub32(b.y, a.y), Sub32(c.x, a.x));
    return lhs > rhs ? 1 : -1;
}

inline bool EdgesCross(Point p1, Point p2, Point p3, Point p4)
{
    return reference::SideOfLine(p1, p2, p3) * reference::SideOfLine(p1, p2, p4) <= 0 &&
           reference::SideOfLine(p3, p4, p1) * reference::SideOfLine(p3, p4, p2) <= 0;
}

/// Every edge of self's segment against every edge of each opponent segment, lowest first.
inline bool SegmentHitsBody(const CFighter& self, const CFighter& opponent, int32_t segment,
                            int32_t& hitCode)
{
    constexpr int32_t n = CBodySegment::kVertices;
    const CBodySegment& mine = self.m_segments[segment];
    for (int32_t j = 0; j < kBodyParts; ++j) {
        const CBodySegment& theirs = opponent.m_segments[j];
        for (int32_t e = 0; e < n; ++e) {
            for (int32_t f = 0; f < n; ++f) {
                if (reference::EdgesCross(mine.m_world[e], mine.m_world[(e + 1) % n],
                                          theirs.m_world[f], theirs.m_world[(f + 1) % n])) {
                    hitCode = j;
                    return true;
                }
            }
        }
    }
    return false;
}

/// A body move tests its fifteen segments 14 down to 0, a limb move its three in order;
/// either stops at the first contact with the trunk, neck or head.
inline bool CollideGroup(const CFighter& self, const CFighter& opponent, int32_t part,
                         int32_t& hitCode)
{
    hitCode = -1;
    bool contact = false;
    const int32_t group = part / 3;
    const int32_t first = group == 0 ? kBodyParts - 1 : 3 * group;
    const int32_t last = group == 0 ? 0 : 3 * group + 2;
    const int32_t step = group == 0 ? -1 : 1;
    for (int32_t i = first;; i += step) {
        if (reference::SegmentHitsBody(self, opponent, i, hitCode)) {
            contact = true;
            if (hitCode >= BP_TRUNK && hitCode <= BP_HEAD)
                return true;
        }
        if (i == last)
            break;
    }
    return contact;
}

}  // namespace reference
