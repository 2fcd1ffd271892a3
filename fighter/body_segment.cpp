/*
 * Builds a segment's hexagon around its joint at the origin and closes the world outline, which
 * Init leaves alone and the geometry pass has to write before MakeRegion is of use.
 */
#include "fighter/body_segment.h"

void CBodySegment::Init(CBodySegment* parent, int32_t attachVertex, int32_t maxAngle,
                        int32_t minAngle, int32_t length, int32_t width, int32_t angle,
                        int32_t direction)
{
    m_parent = parent;
    m_attachVertex = attachVertex;
    m_maxAngle = maxAngle;
    m_minAngle = minAngle;
    m_angle = angle;

    // Length 40, width 10 and direction 1 give h = 5 and t = 2, so one side runs from (5, 2) to
    // (5, 38) and the tip is (0, 40).
    const int32_t h = width / 2;
    const int32_t t = length / 20;
    const int32_t d = direction;
    m_local = {{{0, 0},
                {d * h, d * t},
                {d * h, d * (length - t)},
                {0, d * length},
                {-d * h, d * (length - t)},
                {-d * h, d * t}}};
}

std::array<Point, CBodySegment::kVertices + 1> CBodySegment::MakeRegion() const
{
    return {m_world[0], m_world[1], m_world[2], m_world[3], m_world[4], m_world[5], m_world[0]};
}
