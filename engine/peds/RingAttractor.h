#pragma once
// A ring: its users stand round a point, or round an entity it gathers
// about (a body, a ped a crowd forms round), facing the middle. A small
// ring spreads its users by place, a large one by who they are.

#include <algorithm>
#include <cstdint>

#include "engine/peds/Attractors.h"

class cRingAttractor : public cAttractor {
public:
    static constexpr int32_t kTypeId = 7;
    // Attractor type of the ring round a fresh body.
    static constexpr int32_t kBodyType = 21;
    static constexpr int32_t kSceneType = 25;
    // Rings below this radius space their places by a fixed angle.
    static constexpr int32_t kSmallRadius = 3 * kFixedOne;
    static constexpr int32_t kPlaceAngle = 2048;
    // Larger rings: by the ped's pool element, sixteen positions apart.
    static constexpr int32_t kSpreadAngle = 960;
    static constexpr int32_t kSpreadOffset = 512;
    static constexpr int32_t kSpreadSlots = 16;
    // The movers measure a ring from at least this far out.
    static constexpr int32_t kMinUseRadius = 10 * kFixedOne;
    // A user within a quarter unit of the ring stands on it.
    static constexpr int64_t kOnRingSquared = 1048576;

    // radius: 4.12. The maker places it.
    explicit cRingAttractor(int32_t radius);
    // Round centre, which the ring ends without.
    cRingAttractor(int32_t radius, cEntity* centre);

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    sFixedVector GetUsePosition(int32_t place, const cEntity* ped) const override;
    bool IsUserUsing(int32_t place, const sFixedVector& position) const override;
    void GetUseHeading(const cEntity* ped, sUseHeading& out) const override;
    int32_t GetUseRadius() const override { return std::max(mRadius, kMinUseRadius); }

    int32_t RingRadius() const { return mRadius; }
    cEntity* GetCentreEntity() const { return mCentre.Get<cEntity>(); }
    // The centre entity's position, or the ring's own.
    sFixedVector Centre() const;

private:
    int32_t mRadius;
    uint8_t mHasCentre = 0;
    cWeakRef mCentre;
};
static_assert(sizeof(cRingAttractor) <= kEntityPoolUnits[kAttractorsPool]);
