#pragma once
// What a ped sees: a cone along its view that keeps its current hostile
// target, the nearest other entity it has seen and an entity it should
// prefer. Every ped owns a cAISensorCone; the cone's scan of the world
// comes with the sensor logic.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;

// A cone as one look asks it: from the owner's position along a unit
// direction (4.12) for range, with its apex near behind the position. Built
// on the stack by the caller and never stored.
struct sConeQuery {
    // The near offset of peds and the player: 2.5 units.
    static constexpr int32_t kPedNearOffset = 10240;

    // The owner's road context, passed through to the scans.
    const void* context = nullptr;
    sFixedVector position{};
    sFixedVector direction{};
    int32_t range = 0;
    int32_t nearOffset = 0;
    sFixedVector apex{};
    const cEntity* owner = nullptr;
};

sConeQuery BuildConeQuery(const cEntity* owner, const void* context, const sFixedVector& position,
                          const sFixedVector& direction, int32_t range, int32_t nearOffset);
// apex = position - near offset x direction.
void UpdateApex(sConeQuery& query);

class cSensorCone {
public:
    // cos 60 degrees: outside the cone below it.
    static constexpr int16_t kDefaultCosineThreshold = 2048;
    // cos 45 degrees.
    static constexpr int16_t kDefaultConeCosine = 2896;

    cSensorCone() = default;
    cSensorCone(const cSensorCone&) = delete;
    cSensorCone& operator=(const cSensorCone&) = delete;
    virtual ~cSensorCone() = default;

    // --- virtual operations, in slot order (the scan joins them later) ---
    virtual void ClearTargets() = 0;
    // Refreshes the targets from what the cone sees; exclude is never taken.
    // A cone without a scan of its own keeps what it has.
    virtual void Update(sConeQuery& /*query*/, bool /*clear*/, const cEntity* /*exclude*/, int32_t /*mode*/,
                        bool /*allowReplace*/) {}
    virtual bool HasSeen() const { return false; }
    virtual cEntity* GetSeen() const { return nullptr; }
    virtual cEntity* GetTarget() const = 0;
    virtual bool HasTarget() const = 0;
    virtual void SetPreferred(cEntity*) {}
    virtual int16_t GetConeCosine() const { return kDefaultConeCosine; }

    int16_t CosineThreshold() const { return mCosineThreshold; }

private:
    int16_t mCosineThreshold = kDefaultCosineThreshold;
};

class cAISensorCone : public cSensorCone {
public:
    // The target unless locked, the seen and the preferred entity.
    void ClearTargets() override;
    // Drops a lock whose target is gone, renews the apex and clears when
    // asked; the scan of the world comes with the sensor logic.
    void Update(sConeQuery& query, bool clear, const cEntity* exclude, int32_t mode, bool allowReplace) override;
    bool HasSeen() const override { return mSeen.Target() != nullptr; }
    cEntity* GetSeen() const override;
    cEntity* GetTarget() const override;
    bool HasTarget() const override { return mTarget.Target() != nullptr; }
    void SetPreferred(cEntity* entity) override;
    cEntity* GetPreferred() const;

    // A locked target stays until Unlock or until it is gone.
    void LockTarget(cEntity* entity);
    void Unlock() { mLocked = 0; }
    bool IsLocked() const { return mLocked != 0 && mTarget.Target() != nullptr; }

private:
    cWeakRef mTarget;
    cWeakRef mSeen;
    cWeakRef mPreferred;
    uint32_t mLocked = 0;
};

// Whether the cone's current target is still inside the query's cone: always
// within 5.0 units of the apex, never at it or beyond range + near; else
// inside the cone's cosine (mode 0: the wider of the cone's and its
// threshold's, any other mode: the threshold). A player aiming from a
// closed vehicle does not see straight ahead.
bool IsTargetInCone(const cSensorCone& cone, int32_t mode, const sConeQuery& query);
// The unit direction from a point to the cone's target; the target's own
// forward vector closer than 0.1 unit, and (0, 0, 0) without a target.
sFixedVector GetDirectionToTarget(const cSensorCone& cone, const sFixedVector& from);
