#include "engine/world/SegregatedLimb.h"

namespace {

sLimbRequest gLastRequest;
uint32_t gRequests = 0;

}  // namespace

bool AddLimbs(cPed& ped, int32_t which, const sFixedVector& position, const sFixedVector& velocity) {
    gLastRequest = {&ped, which, position, velocity};
    ++gRequests;
    return false;
}

const sLimbRequest& LastLimbRequest() { return gLastRequest; }

uint32_t LimbRequestCount() { return gRequests; }

void ResetLimbRequests() {
    gLastRequest = {};
    gRequests = 0;
}
