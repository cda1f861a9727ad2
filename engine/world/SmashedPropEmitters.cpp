#include "engine/world/SmashedPropEmitters.h"

#include <algorithm>

static_assert(sizeof(cParticleEmitterSplat) <= kEntityPoolUnits[kParticlePool]);

namespace {

constexpr int16_t kSplatStartSize = 40;
constexpr int16_t kSplatGrowth = 40;
constexpr uint8_t kSplatLevel = 31;
constexpr uint16_t kSplatLife = 65336;

}  // namespace

cParticleEmitterSplat::cParticleEmitterSplat(const sFixedVector& position, cEntity* owner, uint16_t colour,
                                             int16_t size)
    : cParticleEmitterBase(position, 1, kScale), mLargestSize(static_cast<int16_t>(size / 2)) {
    mOwner.Assign(owner);
    UseTexture(0);
    sBlim& blim = SpawnTemplate();
    blim.colour = colour;
    blim.size = kSplatStartSize;
    blim.sizeChange = kSplatGrowth;
    blim.fadeLevel = kSplatLevel;
    blim.life = kSplatLife;
    MarkTemplateReady();
    EmitBlim(blim);
    SetDestroyWhenEmpty(this);
}

cParticleEmitterSplat::~cParticleEmitterSplat() { mOwner.Assign(nullptr); }

void cParticleEmitterSplat::UpdateBlim(sBlim& blim) {
    // The stain keeps its own fade: the base's would hold it at its
    // faintest for the whole of its long life instead of ending it.
    StepBlim(blim);
    int32_t level = blim.fadeLevel;
    if (const cEntity* owner = Owner()) {
        // A dead owner (still shown but no longer alive) takes its stain.
        if (owner->IsEnabled() && !owner->IsAlive()) {
            FreeBlim(blim);
            return;
        }
        if (blim.size >= mLargestSize) blim.sizeChange = 0;
    } else {
        blim.fadeStep = -1;
        level += blim.fadeStep;
    }
    blim.fadeLevel = static_cast<uint8_t>(std::max(level, 0));
    if (blim.size <= 0 || level <= 0) FreeBlim(blim);
}
