#pragma once

#include "fighter/fighter.h"
#include "match/game_lock.h"
#include "programs/program_editor.h"
#include "programs/program_set.h"

/// The four game objects that the bout, the views and the frame share, the lock that guards
/// them, and each player's editor. Program sets start as the default set; fighters as built.
struct GameWorld {
    CProgramSet m_set1;
    CProgramSet m_set2;
    /// Every edit of a player's set goes through that player's editor, under the lock.
    CProgramEditor m_editor1{m_set1};
    CProgramEditor m_editor2{m_set2};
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
