#pragma once
// Severed limbs thrown off a ped that is torn apart. The flying limbs come
// with the world's limb entities; until then a request adds none and is
// kept for tests.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cPed;

// which: bit 0 the two arms, bit 1 the two legs; they fly from position
// along velocity (4.12 per second). False when none were added.
bool AddLimbs(cPed& ped, int32_t which, const sFixedVector& position, const sFixedVector& velocity);

// The last request and how many were made since the last reset.
struct sLimbRequest {
    const cPed* ped = nullptr;
    int32_t which = 0;
    sFixedVector position{};
    sFixedVector velocity{};
};
const sLimbRequest& LastLimbRequest();
uint32_t LimbRequestCount();
void ResetLimbRequests();
