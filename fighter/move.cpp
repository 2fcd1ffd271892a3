// The move loop: motion steps, collision tests, knocks on the opponent and the posture record.
#include "fighter/move.h"

#include "fighter/fighter.h"
#include "fighter/move_kind.h"

namespace {

constexpr int32_t kNoHit = -1;
constexpr int32_t kNoKnock = -1;
// Steps without a scoring contact needed before a contact scores.
constexpr int32_t kRunUpSteps = 5;
// A move pressed against the opponent ends after this many knocks.
constexpr int32_t kMaxKnocks = 40;

/// The move kind the struck opponent part takes for one step, or kNoKnock.
int32_t KnockKind(int32_t kind, int32_t hitCode)
{
    switch (kind) {
    case MK_ATTACK:
    case MK_BLOCK:
    case MK_UP:
        return IsScoringHit(hitCode) ? MK_BACK : MK_UP;
    case MK_BACK:
    case MK_DOWN:
        return kind;
    default:
        return kNoKnock;
    }
}

/// Brings both outlines up to date with the poses, for the collision test and the redraw.
void UpdateGeometry(CFighter& self, CFighter& opponent, const MoveKernels& kernels)
{
    self.UpdateGeometry(kernels.geometryPass);
    opponent.UpdateGeometry(kernels.geometryPass);
}

/// Redraws with the mover shown in its stronger colour.
void RedrawMoving(CFighter& self, CFighter& opponent, MoveHooks& hooks, const MoveKernels& kernels)
{
    UpdateGeometry(self, opponent, kernels);
    self.m_moving = true;
    hooks.RedrawArena(self, opponent);
    self.m_moving = false;
}

}  // namespace

int32_t PlayMove(CFighter& self, CFighter& opponent, int32_t part, int32_t kind, MoveHooks& hooks,
                 const MoveKernels& kernels)
{
    const int32_t startX = self.m_x;
    int32_t runUp = 0;
    int32_t knocks = 0;
    int32_t hitCode = kNoHit;

    bool finished = self.StepMotion(part, kind, opponent, startX, hooks);
    while (!finished) {
        RedrawMoving(self, opponent, hooks, kernels);
        ++runUp;
        if (kernels.collideGroup(self, opponent, part, hitCode)) {
            // Pressing against the target does not build up a run.
            if (IsScoringHit(hitCode))
                --runUp;
            const int32_t knockKind = KnockKind(kind, hitCode);
            if (knockKind != kNoKnock) {
                (void)opponent.StepMotion(hitCode, knockKind, self, opponent.m_x, hooks);
                RedrawMoving(self, opponent, hooks, kernels);
                if (++knocks >= kMaxKnocks) {
                    hitCode = kNoHit;
                    break;
                }
            }
            if (runUp >= kRunUpSteps && IsScoringHit(hitCode))
                break;
            hitCode = kNoHit;
        }
        finished = self.StepMotion(part, kind, opponent, startX, hooks);
    }

    self.m_posture[part / 3] = kind;
    UpdateGeometry(self, opponent, kernels);
    hooks.RedrawArena(self, opponent);
    return hitCode;
}
