// The one-step motion rules, the original body state, the posture test and mouse dragging.
#include "fighter/fighter.h"
#include "fighter/move_kind.h"

#include <cstdlib>

namespace {

constexpr int32_t kMinHipX = 50;
constexpr int32_t kMaxHipX = 550;
constexpr int32_t kTopHipY = 150;
constexpr int32_t kBottomHipY = 250;
constexpr int32_t kWalkDistance = 50;

/// One step toward target; true when the angle changed.
bool StepToward(int32_t& angle, int32_t target)
{
    if (angle < target) {
        ++angle;
        return true;
    }
    if (angle > target) {
        --angle;
        return true;
    }
    return false;
}

}  // namespace

bool CFighter::StepMotion(int32_t part, int32_t kind, CFighter& opponent, int32_t startX,
                          MoveHooks& hooks)
{
    (void)opponent;  // the rules do not look at the opponent
    const bool finished = part / 3 == 0 ? StepBody(kind, startX) : StepLimb(part, kind);
    hooks.MotionDelay(hooks.Speed() * kMotionStepDelayMs);
    return finished;
}

bool CFighter::StepBody(int32_t kind, int32_t startX)
{
    const int32_t s = FacingSign();
    const int32_t xStep = -s;
    const int32_t stance = 5 * s;
    const int32_t crouch = 160 * s;
    m_segments[BP_TRUNK].m_angle = 0;

    switch (kind) {
    case MK_ATTACK:
    case MK_BACK: {
        const int32_t newX = m_x + (kind == MK_ATTACK ? xStep : -xStep);
        if (newX < kMinHipX || newX > kMaxHipX)
            return true;
        m_x = newX;
        return std::abs(m_x - startX) >= kWalkDistance;
    }
    case MK_UP:
    case MK_DOWN: {
        const bool up = kind == MK_UP;
        bool changed = false;
        changed |= StepToward(m_segments[BP_FRONT_THIGH].m_angle, up ? stance : crouch);
        changed |= StepToward(m_segments[BP_FRONT_SHIN].m_angle, up ? 0 : -crouch);
        changed |= StepToward(m_segments[BP_REAR_THIGH].m_angle, up ? -stance : crouch);
        changed |= StepToward(m_segments[BP_REAR_SHIN].m_angle, up ? 0 : -crouch);
        // The hips' height does not count toward the finish.
        if (up && m_y > kTopHipY)
            --m_y;
        else if (!up && m_y < kBottomHipY)
            ++m_y;
        return !changed;
    }
    case MK_RETURN:
        ResetPosture();
        return true;
    default:  // Block and unknown kinds: upright trunk only
        return true;
    }
}

bool CFighter::StepLimb(int32_t part, int32_t kind)
{
    const int32_t s = FacingSign();
    const int32_t stance = 5 * s;
    const int32_t strike = 90 * s;
    const int32_t group = part / 3;
    const bool leg = group >= 3;
    const int32_t otherThigh = group == 3 ? BP_REAR_THIGH : BP_FRONT_THIGH;
    int32_t& first = m_segments[3 * group].m_angle;
    int32_t& second = m_segments[3 * group + 1].m_angle;

    int32_t firstTarget = 0;
    int32_t secondTarget = 0;
    switch (kind) {
    case MK_ATTACK:
        // A kick needs the other leg under the body: a quarter of the strike angle.
        if (leg && std::abs(m_segments[otherThigh].m_angle) > 22)
            return true;
        firstTarget = strike;
        break;
    case MK_BACK:
        firstTarget = -stance;
        break;
    case MK_BLOCK:
        firstTarget = strike;
        secondTarget = leg ? -strike : strike;
        break;
    case MK_UP:
        if (leg && std::abs(m_segments[otherThigh].m_angle) > 45)
            return true;
        firstTarget = 2 * strike;
        break;
    case MK_DOWN:
        break;
    case MK_RETURN:
        ResetPosture();
        return true;
    default:
        return true;
    }
    bool changed = StepToward(first, firstTarget);
    changed |= StepToward(second, secondTarget);
    return !changed;
}

void CFighter::ResetPosture()
{
    const int32_t stance = 5 * FacingSign();
    for (int32_t i = 0; i < kBodyParts; ++i) {
        if (i != BP_FRONT_FOOT && i != BP_REAR_FOOT)
            m_segments[i].m_angle = 0;
    }
    m_segments[BP_FRONT_UPPER_ARM].m_angle = stance;
    m_segments[BP_FRONT_THIGH].m_angle = stance;
    m_segments[BP_REAR_UPPER_ARM].m_angle = -stance;
    m_segments[BP_REAR_THIGH].m_angle = -stance;
    m_y = kTopHipY;
}

bool CFighter::TestPosture(int32_t part, int32_t value) const
{
    // Division truncates toward zero, so parts -2 and -1 read group 0 like part 1 would;
    // anything that would name a group outside the record holds nothing.
    const int32_t group = part / 3;
    if (group < 0 || group >= kBodyGroups)
        return false;
    if (part % 3 != 0)
        return m_posture[group] == value;
    switch (part) {
    case BP_TRUNK:
        return m_posture[0] == value || m_posture[1] == value;
    case BP_FRONT_UPPER_ARM:
    case BP_REAR_UPPER_ARM:
        return m_posture[1] == value || m_posture[2] == value;
    default:  // either thigh
        return m_posture[3] == value || m_posture[4] == value;
    }
}

void CFighter::DragRotate(int32_t delta)
{
    if (m_selectedPart < 0 || m_selectedPart >= kBodyParts)
        return;
    CBodySegment& s = m_segments[m_selectedPart];
    const int32_t oldAngle = s.m_angle;
    int32_t angle = s.IsBuiltUpward() ? oldAngle - delta : oldAngle + delta;
    if (angle > s.m_maxAngle)
        angle = s.m_maxAngle;
    if (angle < s.m_minAngle)
        angle = s.m_minAngle;
    s.m_angle = angle;
    if (m_selectedPart == BP_TRUNK) {
        // The legs keep their direction in the arena while the upper body turns.
        m_segments[BP_FRONT_THIGH].m_angle -= angle - oldAngle;
        m_segments[BP_REAR_THIGH].m_angle -= angle - oldAngle;
    }
}
