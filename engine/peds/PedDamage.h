#pragma once
// The damage records peds send one another beyond a weapon's own: what a
// shock around the player hands each ped it knocks over.

#include "engine/core/Entity.h"

// Knock-over damage: no health lost, only the hit reaction, pushed along
// direction (a 4.12 unit vector from the shock towards the victim).
sDamageInfo MakeImpactDamage(cEntity* attacker, const sFixedVector& direction);
