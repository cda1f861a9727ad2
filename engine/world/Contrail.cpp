/*
 * Each contrail holds a weak reference to a separate puff emitter, feeds it from Process and
 * replaces it when it is gone. The heading, fixed at construction, aims the puffs. The streak is
 * drawn apart from them, through DrawEffect.
 */
#include "engine/world/Contrail.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/renderer/GlInterface.h"
#include "engine/world/WaterEmitters.h"

static_assert(sizeof(cContrail) <= kEntityPoolUnits[kObjectPool]);

namespace {

struct sContrailRegistration {
    sContrailRegistration() { RegisterProcessClass(cContrail::kTypeId, kObjectPool, 4, "cContrail"); }
};
const sContrailRegistration gContrailRegistration;

constexpr uint32_t kPuffPeriod = 4;
constexpr int32_t kStreakFrame = 14;
constexpr int32_t kStreakWidth = kFixedOne;
constexpr int32_t kStreakLength = 0x6000;
constexpr uint32_t kStreakColour = 0xFFF8C8C8;  // (200, 200, 248), opaque

}  // namespace

// The two negations cancel, so the heading's sine and cosine follow direction's x and y: (0, 1)
// gives heading 0 and a puff vector of (0, 0.5, 0).
cContrail::cContrail(const sFixedVector& position, const sFixedVector& direction)
    : cEntity(kParticleEmitterList, 0),
      mHeading(static_cast<int16_t>(-FixedAtan2(-direction.x, direction.y))) {
    mRenderable.SetOwner(this);
    // The streak glows.
    mRenderable.SetAdditive(true);
    // Must precede MakeEmitter, which places the emitter at GetPosition().
    SetPosition(position);
    MakeEmitter();
}

cContrail::~cContrail() {
    // The emitter is not deleted here, and must be fetched before the reference is cleared.
    SetDestroyWhenEmpty(Emitter());
    mEmitter.Assign(nullptr);
}

cBoatWakeEmitter* cContrail::Emitter() const { return mEmitter.Get<cBoatWakeEmitter>(); }

void cContrail::MakeEmitter() { mEmitter.Assign(new cBoatWakeEmitter(GetPosition())); }

void cContrail::Process() {
    cEntity::Process();
    cBoatWakeEmitter* emitter = Emitter();
    if (emitter == nullptr) {
        MakeEmitter();
        return;
    }
    // The shared frame counter sets the beat, so contrails puff on the same frames whatever their
    // age.
    if (FrameCounter() % kPuffPeriod == 0) {
        emitter->EmitContrailPuff({FixedSin(mHeading) / 2, FixedCos(mHeading) / 2, 0});
    }
}

void cContrail::DrawEffect() {
    const sFixedVector axes[2] = {{kFixedOne, 0, 0}, {0, kFixedOne, 0}};
    // Half extents, 0.5 and 3 units, along fixed world axes whatever the heading.
    DrawWorldBillboard(kStreakFrame, kStreakColour, axes, GetPosition(), kStreakWidth / 2, kStreakLength / 2,
                       false);
}

cContrail* CreateContrail(const sFixedVector& position, const sFixedVector& direction) {
    auto* contrail = new cContrail(position, direction);
    if (contrail != nullptr) contrail->SetPlayerIndex(0);
    return contrail;
}
