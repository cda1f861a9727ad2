#pragma once
// Emitters of what breaks and falls: so far the splat that marks where a
// thrown piece or a severed limb lands.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/ParticleEmitterBase.h"

// A spreading stain that is never drawn by itself: it grows to its largest
// size while its owner lives and fades once the owner is gone.
class cParticleEmitterSplat final : public cParticleEmitterBase {
public:
    static constexpr int32_t kScale = 4 * kFixedOne;

    // size: blim units (the stain grows to half of it); colour RGB555.
    cParticleEmitterSplat(const sFixedVector& position, cEntity* owner, uint16_t colour, int16_t size);
    ~cParticleEmitterSplat() override;

    void Render(const cBaseCam&) override {}
    void DrawBlims() override {}
    void UpdateBlim(sBlim& blim) override;

    cEntity* Owner() const { return mOwner.Get<cEntity>(); }

private:
    cWeakRef mOwner;
    int16_t mLargestSize;
};
