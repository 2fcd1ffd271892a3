#pragma once

#include "fighter/body_segment.h"
#include "fighter/collision_memo.h"
#include "fighter/contact_memory.h"
#include "fighter/fighter_canvas.h"
#include "fighter/move_hooks.h"
#include "fighter/move_kernels.h"
#include "fighter/turn_cache.h"

#include <array>
#include <cstdint>

/// Body part numbers (segment indices) and body groups (part / 3).
inline constexpr int32_t kBodyParts = 15;
inline constexpr int32_t kBodyGroups = 5;
inline constexpr int32_t kNoSelectedPart = 1000;

enum BodyPart : int32_t {
    BP_TRUNK = 0,
    BP_NECK,
    BP_HEAD,
    BP_FRONT_UPPER_ARM,
    BP_FRONT_FOREARM,
    BP_FRONT_HAND,
    BP_REAR_UPPER_ARM,
    BP_REAR_FOREARM,
    BP_REAR_HAND,
    BP_FRONT_THIGH,
    BP_FRONT_SHIN,
    BP_FRONT_FOOT,
    BP_REAR_THIGH,
    BP_REAR_SHIN,
    BP_REAR_FOOT,
};

/// Player 1's and player 2's start positions of the hips.
inline constexpr Point kPlayer1Hips{150, 150};
inline constexpr Point kPlayer2Hips{400, 150};

/// One stick-figure fighter: 15 segments in a tree, placed by its hips. Copies are deep and
/// independent (parent links point into the copy), so snapshots are plain values.
class CFighter {
public:
    CFighter();
    CFighter(const CFighter& other);
    CFighter& operator=(const CFighter& other);
    virtual ~CFighter() = default;

    /// Turns the fighter to face the other way (mirroring twice restores it).
    void Mirror();
    /// True when the fighter faces -x (player 2 after mirroring).
    bool FacesLeft() const { return m_segments[0].m_local[1].x > 0; }
    /// -1 facing right, +1 facing left: the sign that scales the motion targets.
    int32_t FacingSign() const { return FacesLeft() ? 1 : -1; }

    /// Geometry pass for one segment: stores its outline in arena coordinates.
    void ComputeWorldPolygon(int32_t part);
    /// Geometry pass for all 15 segments.
    void UpdateWorldPolygons();
    /// Brings the outlines up to date with the pose, whoever changed it (a motion step, a
    /// drag, a direct write): passes over the body groups whose hips or angles differ from
    /// those of the last pass, or hands the whole pass to `pass` when given. The result is
    /// always that of UpdateWorldPolygons.
    void UpdateGeometry(GeometryPassFn pass = nullptr);
    /// Runs the geometry pass on every segment while drawing it: trunk on top for a fighter
    /// facing right, rear foot on top for one facing left.
    void Draw(IFighterCanvas& canvas);
    /// The body colour by facing and by whether the fighter's own move is being shown.
    Rgb BodyColour() const;

    /// One motion step of a move of `kind` on body part `part` (0..14); true when finished.
    /// Every call ends with the pause of the hooks' speed × 10 ms taken through `hooks`.
    bool StepMotion(int32_t part, int32_t kind, CFighter& opponent, int32_t startX,
                    MoveHooks& hooks = MoveHooks::Plain());
    /// The original body state: arms hanging, legs apart, hips at y 150.
    void ResetPosture();
    /// The IF-condition test on this fighter's posture record.
    bool TestPosture(int32_t part, int32_t value) const;
    /// Turns the picked segment by a mouse drag, within its limits.
    void DragRotate(int32_t delta);

    std::array<CBodySegment, kBodyParts> m_segments;
    std::array<int32_t, kBodyGroups> m_posture{};
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_selectedPart = kNoSelectedPart;
    bool m_moving = false;
    std::array<CBodySegment*, kBodyParts> m_parts{};
    /// What the collision test learnt about this fighter's segments against an opponent's;
    /// written by the test through a const fighter, never part of the fighter's value.
    mutable ContactMemory m_contacts;
    /// Whole answers of this fighter's collision tests by the poses that decided them; a
    /// cache like m_contacts.
    mutable CollisionMemo m_memo;

private:
    void LinkParts(const CFighter* source);
    /// The joint position and absolute angle of a segment, computed afresh from the hips.
    void JointOf(int32_t part, Point& joint, int32_t& angle) const;
    void WorldFromJoint(int32_t part, Point joint, int32_t angle);
    bool StepBody(int32_t kind, int32_t startX);
    bool StepLimb(int32_t part, int32_t kind);
    /// The geometry pass over all fifteen segments.
    void WholePass();
    /// What the outlines were computed from, besides the segments' own outlines.
    struct Pose {
        int32_t x = 0;
        int32_t y = 0;
        std::array<int32_t, kBodyParts> angles{};
    };
    Pose CurrentPose() const;
    /// Groups whose hips or angles differ from those of the last pass (bit per group).
    uint32_t ChangedGroups() const;

    static constexpr uint32_t kAllGroups = (1u << kBodyGroups) - 1;
    /// The pose of the last pass.
    Pose m_passPose;
    /// Whether the outlines no longer fit what the pose leaves out: a new fighter, a copy, a
    /// mirrored one.
    bool m_outlinesStale = true;
    /// Whether the last whole pass found every segment linked as the skeleton links it, so
    /// that a group's outlines depend only on the trunk and the group itself.
    bool m_skeletonLinks = false;
    /// The outlines the pass turned, for the next passes.
    TurnCache m_turnCache;
};
