#pragma once

#include "match/game_lock.h"
#include "fighter/fighter.h"
#include "programs/program_set.h"

/// The four game objects that the bout, the views and the frame share, and the lock that
/// guards them. Program sets start as the default set; fighters as built.
struct GameWorld {
    CProgramSet m_set1;
    CProgramSet m_set2;
    CFighter m_fighter1;
    CFighter m_fighter2;
    CGameLock m_lock;

    /// As the arena does once per run: player 2 faces player 1, both at their start spots.
    void PlaceFighters()
    {
        m_fighter2.Mirror();
        MoveToStartSpots();
    }

    /// Both fighters' hips at their start spots.
    void MoveToStartSpots()
    {
        m_fighter1.m_x = kPlayer1Hips.x;
        m_fighter1.m_y = kPlayer1Hips.y;
        m_fighter2.m_x = kPlayer2Hips.x;
        m_fighter2.m_y = kPlayer2Hips.y;
    }
};
