#include "engine/world/SegregatedLimb.h"

#include "engine/peds/Ped.h"
#include "engine/world/SmashedPropEmitters.h"

cSegregatedLimb::cSegregatedLimb(cPed& ped, int32_t kind, const sFixedVector& position,
                                 const sFixedVector& velocity, bool mirrored)
    : cEntity(kParticleEmitterList, 0),
      mFrameIndex(kind == kArm ? 23 : 22),
      mVelocity{static_cast<int16_t>(velocity.x), static_cast<int16_t>(velocity.y), static_cast<int16_t>(velocity.z)},
      mMirrored(mirrored ? 1 : 0) {
    mOwner.Assign(&ped);
    SetPosition(position);
}
void cSegregatedLimb::Process() { cEntity::Process(); }
void cSegregatedLimb::DrawEffect() {}
void cSegregatedLimb::Land() {}
cPed* cSegregatedLimb::Owner() const { return mOwner.Get<cPed>(); }
bool AddLimbs(cPed&, int32_t, const sFixedVector&, const sFixedVector&) { return false; }
