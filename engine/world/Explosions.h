#pragma once
// Explosion requests. Until explosions themselves are built, a request is
// only kept (the last one and a count), so that the callers' decisions can
// be checked.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;

struct sExplosionRequest {
    int32_t kind = 0;
    sFixedVector position{};
    int32_t scale = kFixedOne;  // 4.12
    sFixedVector velocity{};
    // The entity that caused it; may be null.
    const cEntity* owner = nullptr;
};

inline constexpr int32_t kExplosionSplash = 9;

void AddExplosion(const sExplosionRequest& request);
// Requests since the last reset.
int32_t ExplosionRequestCount();
const sExplosionRequest& LastExplosionRequest();
void ResetExplosionRequests();
