/*
 * Plays whole bouts on the calling thread and reads the result off afterwards. A forwarding
 * display sits between bout and watcher to note the last tick, while the hits come from the bout
 * itself. CHeadlessBouts reuses one world, restoring fighters and sets before each bout.
 */
#include "match/headless_bout.h"

#include "match/bout.h"

namespace {

/// Passes everything on to the caller's display and keeps what the result needs.
class CountingDisplay : public CForwardingBoutDisplay {
public:
    using CForwardingBoutDisplay::CForwardingBoutDisplay;

    void TickDone(const TickRecord& record) override
    {
        m_ticks = record.m_tick;
        // Overwritten each tick, so after the run it tells about the last tick alone.
        m_lastTickEnded = record.m_steps[0].m_end || record.m_steps[1].m_end;
        CForwardingBoutDisplay::TickDone(record);
    }

    int64_t m_ticks = 0;
    bool m_lastTickEnded = false;
};

}  // namespace

BoutResult PlayHeadlessBout(GameWorld& world, int64_t maxTicks, IBoutDisplay& watcher,
                            CBoutRecording* recording)
{
    CountingDisplay display(watcher);
    CBout bout(world, display);
    bout.SetTickLimit(maxTicks);
    bout.SetRecording(recording != nullptr);
    bout.RunHere();
    if (recording != nullptr)
        *recording = bout.Recording();

    BoutResult result;
    result.ticks = display.m_ticks;
    result.hits = {bout.m_nHits1.load(), bout.m_nHits2.load()};
    result.winner = result.hits[0] > result.hits[1] ? 1 : result.hits[1] > result.hits[0] ? 2 : 0;
    // A program that ends in the very tick of the limit counts as ProgramEnd: with maxTicks 100,
    // an m_end in tick 100 is not TickLimit.
    result.reason = display.m_lastTickEnded ? BoutEnd::ProgramEnd : BoutEnd::TickLimit;
    return result;
}

CHeadlessBouts::CHeadlessBouts()
{
    // PlaceFighters mirrors player 2 on each call, so it runs once and Play restores these copies
    // instead.
    m_world.PlaceFighters();
    m_placed1 = m_world.m_fighter1;
    m_placed2 = m_world.m_fighter2;
}

BoutResult CHeadlessBouts::Play(const CProgramSet& set1, const CProgramSet& set2, int64_t maxTicks)
{
    // Assignment copies all of a fighter's state and keeps the target's turn slots.
    m_world.m_fighter1 = m_placed1;
    m_world.m_fighter2 = m_placed2;
    m_world.m_set1 = set1;
    m_world.m_set2 = set2;
    CSilentBoutDisplay silent;
    return PlayHeadlessBout(m_world, maxTicks, silent);
}

BoutResult PlayHeadlessBout(const CProgramSet& set1, const CProgramSet& set2, int64_t maxTicks)
{
    CHeadlessBouts bouts;
    return bouts.Play(set1, set2, maxTicks);
}
