#pragma once

#include "fighter/geometry.h"
#include "fighter/world_outline.h"

#include <array>
#include <cstdint>

/// One rigid segment of a fighter: a six-point outline turning about its joint.
class CBodySegment {
public:
    static constexpr int kVertices = 6;

    CBodySegment() = default;
    CBodySegment(const CBodySegment&) = default;
    CBodySegment& operator=(const CBodySegment&) = default;
    virtual ~CBodySegment() = default;

    /// Stores the joint data and builds the pointed hexagon outline; direction +1 builds
    /// downward in the segment's own frame, -1 upward.
    void Init(CBodySegment* parent, int32_t attachVertex, int32_t maxAngle, int32_t minAngle,
              int32_t length, int32_t width, int32_t angle, int32_t direction);

    /// The closed outline for picking: world vertices 0..5 and vertex 0 again
    /// (filled even-odd by the window layer).
    std::array<Point, kVertices + 1> MakeRegion() const;

    /// Segments built upward (trunk, neck, head) have their tip above the joint.
    bool IsBuiltUpward() const { return m_local[3].y < 0; }

    std::array<Point, kVertices> m_local{};
    /// Written by the geometry pass; the boxes the collision test needs come with it.
    WorldOutline m_world;
    int32_t m_angle = 0;
    int32_t m_maxAngle = 0;
    int32_t m_minAngle = 0;
    CBodySegment* m_parent = nullptr;
    int32_t m_attachVertex = 0;
};
