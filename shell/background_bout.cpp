#include "shell/background_bout.h"

#include "match/bout.h"
#include "match/game_world.h"

#include <QMetaObject>

#include <utility>

CBackgroundBout::CBackgroundBout(QObject* parent) : QObject(parent)
{}

CBackgroundBout::~CBackgroundBout()
{
    Cancel();
}

void CBackgroundBout::Play(CProgramSet set1, CProgramSet set2, int64_t maxTicks, Done done)
{
    Cancel();
    m_done = std::move(done);
    m_worker = std::thread(&CBackgroundBout::Run, this, std::move(set1), std::move(set2), maxTicks,
                           m_nGeneration);
}

void CBackgroundBout::Cancel()
{
    ++m_nGeneration;  // a result already posted is dropped when it arrives
    m_done = nullptr;
    if (!m_worker.joinable())
        return;
    m_bCancel = true;
    m_worker.join();
    m_bCancel = false;
}

void CBackgroundBout::Run(CProgramSet set1, CProgramSet set2, int64_t maxTicks, uint64_t generation)
{
    // As PlayHeadlessBout plays it, with a bout that Cancel can end from outside.
    GameWorld world;
    world.PlaceFighters();
    world.m_set1 = std::move(set1);
    world.m_set2 = std::move(set2);
    CSilentBoutDisplay silent;
    CBout bout(world, silent);
    bout.SetTickLimit(maxTicks);
    bout.SetCancelFlag(&m_bCancel);
    bout.RunHere();
    if (m_bCancel)
        return;
    // Queued to this object: dropped with it if it goes first (its destructor joins here).
    QMetaObject::invokeMethod(
        this,
        [this, generation, recording = bout.Recording()]() mutable {
            if (generation != m_nGeneration || !m_done)
                return;
            const Done done = std::exchange(m_done, nullptr);
            done(std::move(recording));
        },
        Qt::QueuedConnection);
}
