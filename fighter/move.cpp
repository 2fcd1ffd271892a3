// The move loop: motion steps, collision tests, knocks on the opponent and the posture record.
#include "fighter/move.h"

#include "fighter/fighter.h"

namespace {

enum : int32_t { kAttack = 0, kBack = 1, kBlock = 2, kUp = 3, kDown = 4 };

constexpr int32_t kNoHit = -1;
constexpr int32_t kNoKnock = -1;
// Steps without a scoring contact needed before a contact scores.
constexpr int32_t kRunUpSteps = 5;
// A move pressed against the opponent ends after this many knocks.
constexpr int32_t kMaxKnocks = 40;

bool IsScoringPart(int32_t hitCode)
{
    return hitCode >= BP_TRUNK && hitCode <= BP_HEAD;
}

/// The move kind the struck opponent part takes for one step, or kNoKnock.
int32_t KnockKind(int32_t kind, int32_t hitCode)
{
    switch (kind) {
    case kAttack:
    case kBlock:
    case kUp:
        return IsScoringPart(hitCode) ? kBack : kUp;
    case kBack:
    case kDown:
        return kind;
    default:
        return kNoKnock;
    }
}

/// Redraws with the mover shown in its stronger colour.
void RedrawMoving(CFighter& self, CFighter& opponent, MoveHooks& hooks)
{
    self.m_moving = true;
    hooks.RedrawArena(self, opponent);
    self.m_moving = false;
}

}  // namespace

int32_t PlayMove(CFighter& self, CFighter& opponent, int32_t part, int32_t kind, MoveHooks& hooks)
{
    const int32_t startX = self.m_x;
    int32_t runUp = 0;
    int32_t knocks = 0;
    int32_t hitCode = kNoHit;

    bool finished = self.StepMotion(part, kind, opponent, startX, hooks);
    while (!finished) {
        RedrawMoving(self, opponent, hooks);
        ++runUp;
        if (CollideGroup(self, opponent, part, hitCode)) {
            // Pressing against the target does not build up a run.
            if (IsScoringPart(hitCode))
                --runUp;
            const int32_t knockKind = KnockKind(kind, hitCode);
            if (knockKind != kNoKnock) {
                (void)opponent.StepMotion(hitCode, knockKind, self, opponent.m_x, hooks);
                RedrawMoving(self, opponent, hooks);
                if (++knocks >= kMaxKnocks) {
                    hitCode = kNoHit;
                    break;
                }
            }
            if (runUp >= kRunUpSteps && IsScoringPart(hitCode))
                break;
            hitCode = kNoHit;
        }
        finished = self.StepMotion(part, kind, opponent, startX, hooks);
    }

    self.m_posture[part / 3] = kind;
    hooks.RedrawArena(self, opponent);
    return hitCode;
}
