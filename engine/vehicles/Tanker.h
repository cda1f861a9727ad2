#pragma once
// The fuel tanker. Shot while damaged, or told to by a script, it spills
// fuel from its rear through the water cannons; a hundred frames later the
// fuel catches fire, and the burning tanker wears itself down until the
// vehicle's own damage handling blows it up.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/vehicles/Car.h"
#include "engine/world/EntityPools.h"

class cTanker : public cCar {
public:
    static constexpr int32_t kTypeId = 52;
    // Frames from the start of a spill until the fuel catches fire.
    static constexpr int8_t kSpillFrames = 100;
    static constexpr int8_t kNoSpill = -1;
    static constexpr uint8_t kNoStreamPoint = 255;
    // The stream's look and the flag the fuel clears (the head does not
    // run ahead of the nozzle).
    static constexpr uint16_t kFuelLook = 10900;
    static constexpr uint16_t kFuelClearedFlag = 1u << 1;
    // Bullets hit a tanker at most this healthy spill nothing.
    static constexpr uint8_t kSpillHealth = 234;
    static constexpr int32_t kBurnDamage = 3;

    // Null for a model without an information record or a full pool.
    static cTanker* Create(int32_t model) { return CanBuild(model) ? new cTanker(model) : nullptr; }
    ~cTanker() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void TakeDamage(const sDamageInfo& damage) override;
    // The tanker lights its own fire, at the rear while it spills.
    void SetOnFire(cEntity* attacker) override;

    // Scripts. A wreck has no fuel to spill.
    void StartSpill() {
        if (!IsAlive()) return;
        mSpilling = 1;
        mSpillTimer = kSpillFrames;
    }
    void StopSpill();
    void ResetSpill();
    bool IsSpilling() const { return mSpilling != 0; }
    int8_t GetSpillTimer() const { return mSpillTimer; }
    cEntity* GetSpillEmitter() const { return mSpillEmitter.Get<cEntity>(); }
    // The stream's nozzle and velocity for this frame's spill.
    void SpillStream(sFixedVector& start, sShortVector& velocity) const;

private:
    explicit cTanker(int32_t model) : cCar(model, kTypeId) {}

    void SpillStep();
    void PlaceSpillEmitter(const sFixedVector& point);

    cWeakRef mSpillEmitter;
    int8_t mSpillTimer = kNoSpill;
    uint8_t mStreamPoint = kNoStreamPoint;
    uint8_t mSpilling = 0;
};
static_assert(sizeof(cTanker) <= kEntityPoolUnits[kVehiclePool]);
