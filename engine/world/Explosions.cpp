#include "engine/world/Explosions.h"

static_assert(sizeof(cExplosionBigVehicle) <= kEntityPoolUnits[kExplosionPool]);

cBaseExplosion* AddExplosion(const sExplosionRequest&) { return nullptr; }
void SetExplosionToleranceCheck(bool) {}
bool IsExplosionToleranceCheckOn() { return false; }
void SetExplosionsSuppressed(bool) {}
bool AreExplosionsSuppressed() { return false; }
void ResetExplosionState() {}

cBaseExplosion::cBaseExplosion(cEntity* owner, const sFixedVector& position, int32_t kind, uint8_t playerFlag)
    : cEntity(kExplosionList, 0), mPlayerFlag(playerFlag), mKind(kind) {
    mOwner.Assign(owner);
    SetPosition(position);
}
cBaseExplosion::~cBaseExplosion() = default;
void cBaseExplosion::Process() { mAge += 2; }
void cBaseExplosion::Blast(const sExplosionBlast&) {}
void cBaseExplosion::SetPhase(uint8_t phase) {
    mPhase = phase;
    mAge = 0;
}
bool cBaseExplosion::InView() const { return false; }
bool cBaseExplosion::Visible() const { return false; }
void cBaseExplosion::ShakeCameras() const {}
uint8_t cBaseExplosion::FireballCount() const { return 1; }
void cBaseExplosion::PlaySound(int32_t, int32_t, int32_t) const {}
void cBaseExplosion::StartLoopingSound(int32_t, int32_t, int32_t) {}
void cBaseExplosion::StopLoopingSound() {}
void cBaseExplosion::Splash(const sFixedVector&, const sFixedVector&, int32_t, uint8_t, uint8_t) const {}

cExplosionGeneric::cExplosionGeneric(cEntity* owner, const sFixedVector& position, int32_t kind, uint8_t playerFlag,
                                     bool damageEnabled, int16_t scale, int32_t takedown)
    : cBaseExplosion(owner, position, kind, playerFlag),
      mDamageEnabled(damageEnabled ? 1 : 0),
      mScale(scale),
      mTakedown(takedown) {}
void cExplosionGeneric::Process() { cBaseExplosion::Process(); }

cExplosionMolotov::cExplosionMolotov(cEntity* owner, const sFixedVector& position, uint8_t playerFlag)
    : cBaseExplosion(owner, position, kExplosionMolotov, playerFlag) {}
void cExplosionMolotov::Process() { cBaseExplosion::Process(); }
void cExplosionMolotov::StartFires() {}

cExplosionFlashBang::cExplosionFlashBang(cEntity* owner, const sFixedVector& position, uint8_t playerFlag)
    : cBaseExplosion(owner, position, kExplosionFlashBang, playerFlag) {}
void cExplosionFlashBang::Process() { cBaseExplosion::Process(); }
void cExplosionFlashBang::Daze() {}

cExplosionBigVehicle::cExplosionBigVehicle(cEntity* owner, const sFixedVector& position, int32_t kind,
                                           uint8_t playerFlag, const sFixedVector&, int16_t scale, uint8_t takedown)
    : cBaseExplosion(owner, position, kind, playerFlag), mHeading(0), mHasDirection(0), mScale(scale),
      mTakedown(takedown) {}
void cExplosionBigVehicle::Process() { cBaseExplosion::Process(); }

cExplosionHotDog::cExplosionHotDog(cEntity* owner, const sFixedVector& position, uint8_t playerFlag,
                                   const sFixedVector&)
    : cBaseExplosion(owner, position, kExplosionHotDog, playerFlag), mDirection{} {}
void cExplosionHotDog::Process() { cBaseExplosion::Process(); }

cExplosionWaterSplashPed::cExplosionWaterSplashPed(cEntity* owner, const sFixedVector& position, int32_t kind,
                                                   uint8_t playerFlag, const sShortVector& direction, int16_t scale)
    : cBaseExplosion(owner, position, kind, playerFlag), mDirection(direction), mScale(scale) {}
void cExplosionWaterSplashPed::Process() { cBaseExplosion::Process(); }

cExplosionWaterExplosion::cExplosionWaterExplosion(cEntity* owner, const sFixedVector& position,
                                                   uint8_t playerFlag)
    : cBaseExplosion(owner, position, kExplosionWater, playerFlag) {}
void cExplosionWaterExplosion::Process() { cBaseExplosion::Process(); }
