/*
 * Gives users spots on a circle round a point or an entity, and ends the ring when that entity is
 * gone or its state no longer fits the ring's type. A spot starts from the quarter the ped is in
 * now, so it can change as the ped walks round. Spot, on-ring test and heading all work from
 * Centre(), so they follow a centre that moves.
 */
#include "engine/peds/RingAttractor.h"

#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/Pool.h"

namespace {

struct sRingRegistration {
    sRingRegistration() {
        RegisterProcessClass(cRingAttractor::kTypeId, kAttractorsPool, cAttractor::kTypeId, "cRingAttractor");
    }
};
const sRingRegistration gRegistration;

// The quarter of the ring a ped approaches from: east means dx >= 0,
// north dy >= 0.
int32_t QuadrantAngle(int32_t dx, int32_t dy) {
    // Angles run 65536 to the turn, with sine feeding x and cosine y, so 0 points along +y and
    // 16384 along +x. An offset of (5, -5) gives 16384, where the south-east quarter begins.
    if (dx < 0) return dy < 0 ? 32769 : 49152;
    return dy < 0 ? 16384 : 0;
}

// The ped's element in the Ped pool; 0 for one that lives elsewhere (a
// player, or no ped).
uint32_t PedPoolIndex(const cEntity* ped) {
    if (ped == nullptr) return 0;
    const cPool& pool = EntityPool(kPedPool);
    // The cast to void yields the start of the complete object, whichever base the pointer came
    // through, so it can be compared with element addresses.
    const auto at = reinterpret_cast<uintptr_t>(dynamic_cast<const void*>(ped));
    const auto first = reinterpret_cast<uintptr_t>(pool.ElementAt(0));
    if (at < first || at >= first + uintptr_t{pool.Capacity()} * pool.Unit()) return 0;
    return pool.IndexOf(dynamic_cast<const void*>(ped));
}

}  // namespace

cRingAttractor::cRingAttractor(int32_t radius) : cAttractor(kRing), mRadius(radius) {}

// mHasCentre tells a ring that lost its centre from one that never had any, since mCentre is null
// in both. A null centre passed here ends the ring in Process.
cRingAttractor::cRingAttractor(int32_t radius, cEntity* centre) : cAttractor(kRing), mRadius(radius), mHasCentre(1) {
    mCentre.Assign(centre);
}

sFixedVector cRingAttractor::Centre() const {
    const cEntity* centre = GetCentreEntity();
    return mHasCentre != 0 && centre != nullptr ? centre->GetPosition() : GetPosition();
}

sFixedVector cRingAttractor::GetUsePosition(int32_t place, const cEntity* ped) const {
    const sFixedVector centre = Centre();
    int32_t angle = 0;
    if (ped != nullptr) {
        const sFixedVector& at = ped->GetPosition();
        angle = QuadrantAngle(at.x - centre.x, at.y - centre.y);
    }
    if (mRadius < kSmallRadius) {
        angle += place * kPlaceAngle;
    } else {
        // Element 19 gives slot 3, an angle of 3 * 960 + 512 = 3392. Slot 15 reaches 14912, still
        // under the 16384 of a quarter, so the spread never crosses into the next one.
        const int32_t slot = static_cast<int32_t>(PedPoolIndex(ped) % kSpreadSlots);
        angle += slot * kSpreadAngle + kSpreadOffset;
    }
    angle &= 0xFFFF;
    return {centre.x + static_cast<int32_t>((int64_t{mRadius} * FixedSin(angle)) >> kFixedShift),
            centre.y + static_cast<int32_t>((int64_t{mRadius} * FixedCos(angle)) >> kFixedShift), centre.z};
}

bool cRingAttractor::IsUserUsing(int32_t, const sFixedVector& position) const {
    const sFixedVector centre = Centre();
    const sFixedVector offset = {position.x - centre.x, position.y - centre.y, 0};
    const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(offset))));
    const int64_t off = distance - mRadius;
    // Height was left out above, and squaring treats both sides of the ring alike: 1023 inside or
    // outside passes, 1024 does not.
    return off * off < kOnRingSquared;
}

void cRingAttractor::GetUseHeading(const cEntity* ped, sUseHeading& out) const {
    if (ped == nullptr) {
        cAttractor::GetUseHeading(ped, out);
        return;
    }
    const sFixedVector centre = Centre();
    const sFixedVector& at = ped->GetPosition();
    out.heading = static_cast<int16_t>(-FixedAtan2(-(centre.x - at.x), centre.y - at.y));
    out.valid = 1;
}

void cRingAttractor::Process() {
    cAttractor::Process();
    if (IsDying()) return;
    if (mHasCentre == 0) return;
    const cEntity* centre = GetCentreEntity();
    bool ends = centre == nullptr;
    if (!ends && IsPedTypeId(centre->GetTypeId())) {
        // A body ring ends when the body gets up; a scene when its ped is
        // no longer alive and held by a script.
        if (GetType() == kBodyType) ends = centre->IsAlive();
        if (GetType() == kSceneType) ends = !(centre->IsAlive() && centre->IsScriptOwned());
    }
    if (ends) Delete(false);
}
