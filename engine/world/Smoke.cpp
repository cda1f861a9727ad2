/*
 * Runs a column of smoke as an entity that counts down its life, sends a ground puff through a
 * separate particle emitter on every eighth frame and keeps that emitter at its own position. The
 * emitter is held through a weak reference, so each use looks it up again and does nothing when it
 * is gone.
 */
#include "engine/world/Smoke.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/world/SharedParticleEmitters.h"

static_assert(sizeof(cSmoke) <= kEntityPoolUnits[kSmokePool]);

namespace {

struct sSmokeRegistration {
    sSmokeRegistration() { RegisterProcessClass(cSmoke::kTypeId, kSmokePool, 4, "cSmoke"); }
};
const sSmokeRegistration gSmokeRegistration;

constexpr uint32_t kPuffPeriod = 8;
constexpr int16_t kLifeStep = 2;

}  // namespace

cSmoke::cSmoke(cEntity* owner, const sFixedVector& position, int16_t life, int8_t shade)
    : cEntity(kParticleEmitterList, 0), mLife(life), mShade(shade) {
    SetPosition(position);
    SetPlayerIndex(owner != nullptr ? owner->GetPlayerIndex() : 0);
    auto* emitter = new cParticleEmitterSmoke(position, kEmitterCapacity);
    if (emitter != nullptr) emitter->SetPosition(GetPosition());
    mEmitter.Assign(emitter);
}

cSmoke::~cSmoke() {
    // The last puffs rise and fade after the column is gone.
    SetDestroyWhenEmpty(Emitter());
    mEmitter.Assign(nullptr);
}

cParticleEmitterSmoke* cSmoke::Emitter() const { return mEmitter.Get<cParticleEmitterSmoke>(); }

void cSmoke::SetEmitting(cSmoke* smoke, bool on) {
    if (smoke == nullptr) return;
    if (cParticleEmitterSmoke* emitter = smoke->Emitter()) emitter->SetEmitEnabled(on);
}

void cSmoke::Process() {
    cEntity::Process();
    // A life of 5 runs 5, 3, 1 and the third call deletes the column. A script-owned column is
    // spared: its life steps below zero, and from then on it counts as endless.
    if (mLife >= 0) {
        const int16_t was = mLife;
        mLife = static_cast<int16_t>(mLife - kLifeStep);
        if (was <= kLifeStep && !IsScriptOwned()) {
            mLife = 0;
            Delete(false);
        }
    }
    cParticleEmitterSmoke* emitter = Emitter();
    if (emitter == nullptr) return;
    if (FrameCounter() % kPuffPeriod == 0 && mShade != kNoPuffs) {
        emitter->EmitGroundPuff(mDrift, static_cast<uint8_t>(mShade));
    }
    emitter->SetPosition(GetPosition());
}

cSmoke* CreateSmoke(cEntity* owner, const sFixedVector& position, int32_t life, int8_t shade) {
    // Clamped, not just cast: a life of 40000 becomes 32767, while a plain cast would wrap it to a
    // negative number and make the smoke endless.
    const auto clamped = static_cast<int16_t>(std::clamp<int32_t>(life, INT16_MIN, INT16_MAX));
    return new cSmoke(owner, position, clamped, shade);
}
