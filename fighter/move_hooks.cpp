#include "fighter/move_hooks.h"

#include "fighter/fighter.h"

void MoveHooks::RedrawArena(CFighter& self, CFighter& opponent)
{
    self.UpdateWorldPolygons();
    opponent.UpdateWorldPolygons();
}

MoveHooks& MoveHooks::Plain()
{
    static MoveHooks plain;
    return plain;
}
