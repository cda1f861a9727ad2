#pragma once
// An arm or leg torn off a ped: it flies, falls, leaves a splat of blood
// where it lands and is removed a while later.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/world/EntityPools.h"

class cPed;

class cSegregatedLimb final : public cEntity, public tPooledEntity<kSegregatedLimbPool> {
public:
    static constexpr int32_t kTypeId = 57;
    static constexpr int32_t kArm = 1;
    static constexpr int32_t kLeg = 2;
    static constexpr uint8_t kCountdown = 30;

    using tPooledEntity<kSegregatedLimbPool>::operator new;
    using tPooledEntity<kSegregatedLimbPool>::operator delete;

    // kind: kArm or kLeg; velocity 4.12 per frame step.
    cSegregatedLimb(cPed& ped, int32_t kind, const sFixedVector& position, const sFixedVector& velocity,
                    bool mirrored);

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Render(const cBaseCam&) override {}
    bool IsCollidable() const override { return false; }
    // Called by its effect renderable.
    void DrawEffect();

    int32_t FrameIndex() const { return mFrameIndex; }
    cPed* Owner() const;
    const sShortVector& Velocity() const { return mVelocity; }
    uint8_t Countdown() const { return mCountdown; }
    bool IsMirrored() const { return mMirrored != 0; }

private:
    void Land();

    int32_t mFrameIndex;
    cWeakRef mOwner;
    cLimbEffectRenderable mRenderable;
    sShortVector mVelocity;
    uint8_t mCountdown = kCountdown;
    uint8_t mMirrored;
};

// which: bit 0 the two arms, bit 1 the two legs; they fly from position
// along velocity (4.12). False, with none added, unless the "SegregatedLimb"
// pool has two free elements.
bool AddLimbs(cPed& ped, int32_t which, const sFixedVector& position, const sFixedVector& velocity);
