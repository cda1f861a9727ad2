#pragma once
// What a ped sees: a cone along its view that keeps its current hostile
// target, the nearest other entity it has seen and an entity it should
// prefer. Every ped owns a cAISensorCone; the cone's scan of the world
// comes with the sensor logic.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;

// A cone to test against, built on the caller's stack and never kept.
struct sConeQuery {
    // The looker's road-node window, passed through to the tests.
    const void* context = nullptr;
    sFixedVector position{};
    // Unit (4.12).
    sFixedVector direction{};
    int32_t range = 0;
    // How far behind the position the apex lies.
    int32_t nearOffset = 0;
    sFixedVector apex{};
    cEntity* owner = nullptr;
};
// Fills the record and its apex.
void BuildConeQuery(sConeQuery& query, cEntity* owner, const void* context, const sFixedVector& position,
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
