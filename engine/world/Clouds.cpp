/*
 * Runs a cloud layer as an entity that draws nothing itself: each Process call updates the base
 * entity, then puts the emitter at the layer's position and has it emit. The emitter is held by
 * weak reference, so it can go first, and Process then stops early.
 */
#include "engine/world/Clouds.h"

#include "engine/core/ProcessClassRegistry.h"
#include "engine/peds/Player.h"
#include "engine/world/AmbientEmitters.h"

static_assert(sizeof(cClouds) <= kEntityPoolUnits[kObjectPool]);

namespace {

struct sCloudsRegistration {
    sCloudsRegistration() { RegisterProcessClass(cClouds::kTypeId, kObjectPool, 4, "cClouds"); }
};
const sCloudsRegistration gCloudsRegistration;

// 4.12 in 16 bits holds a wind from -8 to just under 8 units per step; a larger one would wrap.
sShortVector Narrow(const sFixedVector& v) {
    return {static_cast<int16_t>(v.x), static_cast<int16_t>(v.y), static_cast<int16_t>(v.z)};
}

}  // namespace

cClouds::cClouds(const sFixedVector& position, const sFixedVector& wind)
    : cEntity(kParticleEmitterList, 0), mWind(Narrow(wind)) {
    SetPosition(position);
    mEmitter.Assign(new cParticleEmitterClouds(position, mWind));
}

cClouds::~cClouds() {
    // The layer fades out by itself once it gets no more clouds.
    SetDestroyWhenEmpty(Emitter());
    mEmitter.Assign(nullptr);
}

cParticleEmitterClouds* cClouds::Emitter() const { return mEmitter.Get<cParticleEmitterClouds>(); }

void cClouds::Process() {
    cEntity::Process();
    cParticleEmitterClouds* emitter = Emitter();
    if (emitter == nullptr) return;
    emitter->SetPosition(GetPosition());
    emitter->EmitCloud(mWind, false);
}

cClouds* CreateClouds(const sFixedVector& position, const sFixedVector& wind) {
    const sFixedVector* player = GetPlayerPosition(PlayerTable().CurrentIndex());
    auto* clouds = new cClouds(player != nullptr ? *player : position, wind);
    if (clouds == nullptr) return nullptr;
    clouds->SetPlayerIndex(0);
    // Moves the layer alone; its emitter follows from where it was made at the next Process.
    clouds->SetPosition(position);
    return clouds;
}
