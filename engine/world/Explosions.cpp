#include "engine/world/Explosions.h"

namespace {

struct sExplosionRequests {
    sExplosionRequest last;
    int32_t count = 0;
};

sExplosionRequests& Requests() {
    static sExplosionRequests requests;
    return requests;
}

}  // namespace

void AddExplosion(const sExplosionRequest& request) {
    Requests().last = request;
    ++Requests().count;
}

int32_t ExplosionRequestCount() { return Requests().count; }

const sExplosionRequest& LastExplosionRequest() { return Requests().last; }

void ResetExplosionRequests() { Requests() = {}; }
