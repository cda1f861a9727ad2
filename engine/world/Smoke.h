#pragma once
// Columns of smoke over burning things. The smoke entities and their
// emitters come with the world's smoke; until then a request makes nothing
// and is kept for tests.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;
class cSmoke;

// A column of smoke at position for life frames (negative: endless), of
// the shade (-1: no puffs); null when none could be made.
cSmoke* CreateSmoke(cEntity* owner, const sFixedVector& position, int32_t life, int8_t shade = 1);

// The last request and how many were made since the last reset.
struct sSmokeRequest {
    const cEntity* owner = nullptr;
    sFixedVector position{};
    int32_t life = 0;
    int8_t shade = 0;
};
const sSmokeRequest& LastSmokeRequest();
uint32_t SmokeRequestCount();
void ResetSmokeRequests();
