/*
 * Hands every caller one shared do-nothing instance, built on first use.
 */
#include "fighter/move_hooks.h"

MoveHooks& MoveHooks::Plain()
{
    static MoveHooks plain;
    return plain;
}
