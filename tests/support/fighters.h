// The two fighters as a bout starts them.
#pragma once

#include "fighter/fighter.h"

namespace test {

struct Fighters {
    CFighter p1;
    CFighter p2;

    Fighters()
    {
        p2.Mirror();
        p1.m_x = kPlayer1Hips.x;
        p2.m_x = kPlayer2Hips.x;
        for (CFighter* f : {&p1, &p2}) {
            f->ResetPosture();
            f->m_posture.fill(-1);
            f->UpdateWorldPolygons();
        }
    }
};

}  // namespace test
