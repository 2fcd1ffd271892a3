#include "fighter/fighter.h"
#include "fighter/point_lanes.h"

#include <bit>

namespace {

struct SkeletonRow {
    int32_t parent;  // -1 for the trunk
    int32_t attachVertex;
    int32_t maxAngle;
    int32_t minAngle;
    int32_t length;
    int32_t width;
    int32_t angle;
    int32_t direction;
};

// The skeleton as built: arms raised in guard, facing +x. Parents precede their children.
constexpr std::array<SkeletonRow, kBodyParts> kSkeleton{{
    {-1, 0, 90, -90, 100, 14, 0, -1},   // trunk
    {0, 3, 0, 0, 6, 5, 0, -1},          // neck
    {1, 3, 20, -20, 20, 12, 0, -1},     // head
    {0, 4, 90, -180, 50, 6, -25, +1},   // front upper arm
    {3, 3, 0, -170, 50, 6, -90, +1},    // front forearm
    {4, 3, 0, 0, 5, 6, 0, +1},          // front hand
    {0, 2, 90, -180, 50, 6, 5, +1},     // rear upper arm
    {6, 3, 0, -170, 50, 6, -100, +1},   // rear forearm
    {7, 3, 0, 0, 5, 6, 0, +1},          // rear hand
    {0, 5, 160, -160, 60, 7, -5, +1},   // front thigh
    {9, 3, 170, 0, 60, 7, 0, +1},       // front shin
    {10, 3, -90, -90, 10, 7, -90, +1},  // front foot
    {0, 1, 160, -160, 60, 7, 5, +1},    // rear thigh
    {12, 3, 170, 0, 60, 7, 0, +1},      // rear shin
    {13, 3, -90, -90, 10, 7, -90, +1},  // rear foot
}};

}  // namespace

CFighter::CFighter()
{
    for (int32_t i = 0; i < kBodyParts; ++i) {
        const SkeletonRow& row = kSkeleton[i];
        CBodySegment* parent = row.parent < 0 ? nullptr : &m_segments[row.parent];
        m_segments[i].Init(parent, row.attachVertex, row.maxAngle, row.minAngle, row.length,
                           row.width, row.angle, row.direction);
    }
    m_posture.fill(-1);
    LinkParts(nullptr);
}

// A copy's outlines are checked afresh by its first pass.
CFighter::CFighter(const CFighter& other)
    : m_segments(other.m_segments), m_posture(other.m_posture), m_x(other.m_x), m_y(other.m_y),
      m_selectedPart(other.m_selectedPart), m_moving(other.m_moving)
{
    LinkParts(&other);
}

CFighter& CFighter::operator=(const CFighter& other)
{
    if (this != &other) {
        m_segments = other.m_segments;
        m_posture = other.m_posture;
        m_x = other.m_x;
        m_y = other.m_y;
        m_selectedPart = other.m_selectedPart;
        m_moving = other.m_moving;
        m_outlinesStale = true;
        LinkParts(&other);
    }
    return *this;
}

void CFighter::LinkParts(const CFighter* source)
{
    for (int32_t i = 0; i < kBodyParts; ++i) {
        m_parts[i] = &m_segments[i];
        if (source != nullptr) {
            const CBodySegment* parent = source->m_segments[i].m_parent;
            m_segments[i].m_parent =
                parent == nullptr ? nullptr : &m_segments[parent - source->m_segments.data()];
        }
    }
}

void CFighter::Mirror()
{
    m_outlinesStale = true;
    for (Point& v : m_segments[BP_TRUNK].m_local)
        v.x = -v.x;
    for (CBodySegment& s : m_segments) {
        s.m_angle = -s.m_angle;
        const int32_t oldMax = s.m_maxAngle;
        s.m_maxAngle = -s.m_minAngle;
        s.m_minAngle = -oldMax;
    }
}

void CFighter::JointOf(int32_t part, Point& joint, int32_t& angle) const
{
    const CBodySegment& s = m_segments[part];
    if (s.m_parent == nullptr) {
        joint = {m_x, m_y};
        angle = s.m_angle;
        return;
    }
    const auto parentIndex = static_cast<int32_t>(s.m_parent - m_segments.data());
    Point parentJoint;
    int32_t parentAngle = 0;
    JointOf(parentIndex, parentJoint, parentAngle);
    const Point offset =
        RotateAboutOrigin(s.m_parent->m_local[s.m_attachVertex], TrigOfDegrees(parentAngle));
    joint = {parentJoint.x + offset.x, parentJoint.y + offset.y};
    angle = parentAngle + s.m_angle;
}

namespace {

/// The segment's world outline: its joint plus its outline turned by its absolute angle.
inline void PlaceOutline(CBodySegment& s, Point joint, int32_t angle, TurnCache& cache,
                         int32_t part)
{
    s.m_world.Place(joint, cache.Turned(part, s.m_local, angle));
}

}  // namespace

void CFighter::WorldFromJoint(int32_t part, Point joint, int32_t angle)
{
    PlaceOutline(m_segments[part], joint, angle, m_turnCache, part);
}

void CFighter::ComputeWorldPolygon(int32_t part)
{
    Point joint;
    int32_t angle = 0;
    JointOf(part, joint, angle);
    WorldFromJoint(part, joint, angle);
}

void CFighter::UpdateWorldPolygons()
{
    WholePass();
}

CFighter::Pose CFighter::CurrentPose() const
{
    Pose pose{m_x, m_y, {}};
    for (int32_t i = 0; i < kBodyParts; ++i)
        pose.angles[i] = m_segments[i].m_angle;
    return pose;
}

uint32_t CFighter::ChangedGroups() const
{
    // Read straight from the segments: the fighter that did not move asks after every step
    // of the other, and gathering its pose first cost more than the comparison.
    if (m_outlinesStale || m_x != m_passPose.x || m_y != m_passPose.y ||
        m_segments[BP_TRUNK].m_angle != m_passPose.angles[BP_TRUNK]) {
        return kAllGroups;
    }
    uint32_t changed = 0;
    for (int32_t i = 1; i < kBodyParts; ++i)
        changed |= static_cast<uint32_t>(m_segments[i].m_angle != m_passPose.angles[i]) << (i / 3);
    return changed;
}

void CFighter::UpdateGeometry(GeometryPassFn pass)
{
    const uint32_t changed = ChangedGroups();
    if (changed == 0)
        return;
    // No pass turns a segment or moves the hips, so the pose after it is the pose before.
    if (pass != nullptr) {
        pass(*this);
        m_passPose = CurrentPose();
        m_outlinesStale = false;
        return;
    }
    // A trunk change moves every group; unusual links can tie any segment to any other.
    if ((changed & 1u) != 0 || !m_skeletonLinks) {
        WholePass();
        return;
    }
    // Limbs only, each a chain hanging from the trunk, whose outline is as the last pass
    // left it.
    for (int32_t group = 1; group < kBodyGroups; ++group) {
        if ((changed >> group & 1u) == 0)
            continue;
        int32_t angle = m_segments[BP_TRUNK].m_angle;
        for (int32_t i = 3 * group; i < 3 * group + 3; ++i) {
            CBodySegment& s = m_segments[i];
            const Point joint = m_segments[kSkeleton[i].parent].m_world[s.m_attachVertex];
            angle += s.m_angle;
            PlaceOutline(s, joint, angle, m_turnCache, i);
            m_passPose.angles[i] = s.m_angle;
        }
    }
}

void CFighter::WholePass()
{
    // A child's joint is exactly its parent's world attach vertex (the same rounded sum), so
    // walking parents before children reuses each joint instead of recomputing the chain.
    // Links that differ from the skeleton's take the long way through JointOf.
    std::array<int32_t, kBodyParts> absoluteAngle{};
    bool skeletonLinks = true;
    for (int32_t i = 0; i < kBodyParts; ++i) {
        CBodySegment& s = m_segments[i];
        const int32_t parent = kSkeleton[i].parent;
        Point joint;
        int32_t angle = 0;
        if (parent < 0 && s.m_parent == nullptr) {
            joint = {m_x, m_y};
            angle = s.m_angle;
        } else if (parent >= 0 && s.m_parent == &m_segments[parent] &&
                   static_cast<uint32_t>(s.m_attachVertex) < CBodySegment::kVertices) {
            joint = m_segments[parent].m_world[s.m_attachVertex];
            angle = absoluteAngle[parent] + s.m_angle;
        } else {
            skeletonLinks = false;
            JointOf(i, joint, angle);
        }
        absoluteAngle[i] = angle;
        PlaceOutline(s, joint, angle, m_turnCache, i);
    }
    m_skeletonLinks = skeletonLinks;
    m_passPose = CurrentPose();
    m_outlinesStale = false;
}
