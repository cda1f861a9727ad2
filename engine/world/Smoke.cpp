#include "engine/world/Smoke.h"

namespace {

sSmokeRequest gLastRequest;
uint32_t gRequests = 0;

}  // namespace

cSmoke* CreateSmoke(cEntity* owner, const sFixedVector& position, int32_t life, int8_t shade) {
    gLastRequest = {owner, position, life, shade};
    ++gRequests;
    return nullptr;
}

const sSmokeRequest& LastSmokeRequest() { return gLastRequest; }

uint32_t SmokeRequestCount() { return gRequests; }

void ResetSmokeRequests() {
    gLastRequest = {};
    gRequests = 0;
}
