#include "engine/world/WaterEmitters.h"

#include "engine/world/EntityPools.h"

static_assert(sizeof(cParticleEmitterWaterSplash) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cBoatWakeEmitter) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterBloodSpray) <= kEntityPoolUnits[kParticlePool]);

namespace {

int32_t gLiveSplashes = 0;

// Water emitters are tinted with the time of day a little.
constexpr uint32_t kWaterTintLevel = 7;

sFixedVector Raised(const sFixedVector& position, int32_t by) { return {position.x, position.y, position.z + by}; }

}  // namespace

cParticleEmitterWaterSplash::cParticleEmitterWaterSplash(const sFixedVector& position, const sFixedVector&,
                                                         int32_t size, uint8_t kind, uint8_t repeating,
                                                         uint16_t colour)
    : cParticleEmitterBase(Raised(position, kRaise), 0, kScale),
      mSize(size),
      mKind(kind),
      mRepeating(repeating),
      mColour(colour) {
    SetTintLevel(kWaterTintLevel);
    ++gLiveSplashes;
}

cParticleEmitterWaterSplash::~cParticleEmitterWaterSplash() { --gLiveSplashes; }

int32_t cParticleEmitterWaterSplash::LiveCount() { return gLiveSplashes; }

cBoatWakeEmitter::cBoatWakeEmitter(cEntity& owner) : cParticleEmitterBase(owner.GetMatrix().t, 0, kScale) {
    SetTintLevel(kWaterTintLevel);
    mOwner.Assign(&owner);
}

void cBoatWakeEmitter::EmitTrail(const sFixedVector&, int32_t size) {
    ++mTrailPoints;
    mLastTrailSize = size;
}

cParticleEmitterBloodSpray::cParticleEmitterBloodSpray(const sFixedVector& position, const sFixedVector& direction)
    : cParticleEmitterBase(position, 0, kScale) {
    EmitDrop(direction);
    SetDestroyWhenEmpty(this);
}

void cParticleEmitterBloodSpray::EmitDrop(const sFixedVector& direction) {
    ++mDrops;
    mLastDirection = direction;
}
