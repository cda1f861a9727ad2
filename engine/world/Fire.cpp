#include "engine/world/Fire.h"

static_assert(sizeof(cFire) <= kEntityPoolUnits[kObjectPool]);

namespace {

int32_t gFireCount = 0;

}  // namespace

cFire::cFire(const sFixedVector& position, cEntity* igniter, int16_t lifetime, uint8_t type, bool withFlameEmitter,
             bool withPetrolFlame, bool /*forceVisible*/)
    : cObject(kFireList), mLifetime(lifetime) {
    mIgniter.Assign(igniter != nullptr ? igniter : this);
    mKind = static_cast<uint8_t>((type & kKindTypeMask) | kKindFirstUpdate | (withFlameEmitter ? kKindFlameEmitter : 0));
    mWithPetrolFlame = withPetrolFlame ? 1 : 0;
    SetHealth(kFullHealth);
    SetPosition(position);
    ++gFireCount;
    RemoveCollisionFlags(0xFFFF);
    AddCollisionFlags(kCollisionFlags);
    AddCollisionGroups(kCollisionGroups);
    SetCollisionSphere(kCollisionRadius);
}

cFire::~cFire() { --gFireCount; }

void cFire::Process() { cObject::Process(); }

void cFire::OnDetached() { cObject::OnDetached(); }

void cFire::RenderEffects() {}

void cFire::OnContact(const sContact& contact) { cObject::OnContact(contact); }

void cFire::SetLifetime(int16_t lifetime) { mLifetime = lifetime; }

void cFire::Douse(int32_t amount) {
    if (!IsAlive() || IsUndousable()) return;
    ReduceHealth(amount);
}

void cFire::SetUndousable(bool undousable) {
    if (undousable) {
        SetProofFlags(kProofUndousable);
    } else {
        ClearProofFlags(kProofUndousable);
    }
}

void cFire::Scale(int32_t factor) {
    mWidth = static_cast<int16_t>(mWidth * factor / kFixedOne);
    mHeight = static_cast<int16_t>(mHeight * factor / kFixedOne);
}

void cFire::SetFalling(bool falls) {
    mKind = static_cast<uint8_t>(falls ? mKind | kKindFalls : mKind & ~kKindFalls);
}

cEntity* cFire::GetIgniter() const {
    cEntity* igniter = mIgniter.Get<cEntity>();
    return igniter != nullptr ? igniter : const_cast<cFire*>(this);
}

cParticleEmitterFire* cFire::FlameEmitter() const { return nullptr; }

cParticleEmitterPetrolFlame* cFire::PetrolFlameEmitter() const { return nullptr; }

void cFire::GoOut() {}
void cFire::UpdateFlameChannels() {}
void cFire::UpdateLifetime() {}
void cFire::UpdateFall() {}
void cFire::UpdateEmitters() {}

int32_t FireCount() { return gFireCount; }

void ResetFireCount() { gFireCount = 0; }
