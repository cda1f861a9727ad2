/*
 * Applies a bin bag's weight, damps it after contact until it can sleep, and counts down to its
 * deletion, awake or not.
 */
#include "engine/world/BinBag.h"

#include <cstdlib>

#include "engine/core/ProcessClassRegistry.h"

namespace {

struct sBinBagRegistration {
    sBinBagRegistration() { RegisterProcessClass(cBinBag::kTypeId, kDynPropPool, cDynamicProp::kTypeId, "cBinBag"); }
};
const sBinBagRegistration gRegistration;

int32_t Damped(int32_t v) { return static_cast<int32_t>(int64_t{v} * cBinBag::kRestDamping >> 10); }

}  // namespace

void cBinBag::SettleStep() {
    if (IsAwake() && !IsImmovable()) {
        const sFixedVector weight{0, 0, Saturate32(int64_t{kGravity.z} * GetMass() >> kFixedShift)};
        ApplyForce(GetWorldCentreOfMass(), weight, kForceOwn, nullptr);
        if (WasResting()) {
            const sFixedVector& v = GetLinearVelocity();
            const sFixedVector slowed{Damped(v.x), Damped(v.y), Damped(v.z)};
            SetVelocity(slowed);
            if (std::abs(slowed.x) <= kSleepSpeedXY && std::abs(slowed.y) <= kSleepSpeedXY &&
                std::abs(slowed.z) < kSleepSpeedZ) {
                SetAwake(false);
            }
        }
    }
    // Cleared at every step, so damping needs a newly reported contact each time.
    ClearWasResting();
    const uint8_t delay = GetSettleDelay();
    if (delay == kSettling) return;
    if (delay > 0) SetSettleDelay(static_cast<uint8_t>(delay - 1));
    // The delay stays at 0 while scripts hold references, so deletion is tried again each step
    // until the last one is dropped.
    if (GetSettleDelay() == 0 && ScriptRefs() == 0) Delete(false);
}
