#pragma once
// The vehicle classes beyond the car, the boat and the helicopter, held in
// the "Vehicle" entity pool. What exists of each so far is its class (type
// id) and its model, and what scripts set of the fire truck's cannon and the
// tanker's spill; what sets them apart comes with the vehicles.

#include <cstdint>

#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Bulldozer.h"
#include "engine/vehicles/Car.h"
#include "engine/world/EntityPools.h"

class cJetSki : public cBoat {
public:
    static constexpr int32_t kTypeId = 42;
    // Null for a model without an information record or a full pool.
    static cJetSki* Create(int32_t model) { return CanBuild(model) ? new cJetSki(model) : nullptr; }

private:
    explicit cJetSki(int32_t model) : cBoat(model, kTypeId) {}
};

class cPoliceBoat : public cBoat {
public:
    static constexpr int32_t kTypeId = 43;
    // Null for a model without an information record or a full pool.
    static cPoliceBoat* Create(int32_t model) { return CanBuild(model) ? new cPoliceBoat(model) : nullptr; }

private:
    explicit cPoliceBoat(int32_t model) : cBoat(model, kTypeId) {}
};


class cFireTruck : public cCar {
public:
    static constexpr int32_t kTypeId = 50;
    // Null for a model without an information record or a full pool.
    static cFireTruck* Create(int32_t model) { return CanBuild(model) ? new cFireTruck(model) : nullptr; }

    // Where the water cannon is to point, and how: kept until the cannon
    // turns and sprays.
    void SetCannonTarget(const sFixedVector& target, uint8_t mode) {
        mTargetPoint = target;
        mCannonMode = mode;
    }
    const sFixedVector& GetCannonTarget() const { return mTargetPoint; }
    uint8_t GetCannonMode() const { return mCannonMode; }

private:
    explicit cFireTruck(int32_t model) : cCar(model, kTypeId) {}

    sFixedVector mTargetPoint{};
    uint8_t mCannonMode = 0;
};
static_assert(sizeof(cFireTruck) <= kEntityPoolUnits[kVehiclePool]);

class cTank : public cCar {
public:
    static constexpr int32_t kTypeId = 51;
    // Null for a model without an information record or a full pool.
    static cTank* Create(int32_t model) { return CanBuild(model) ? new cTank(model) : nullptr; }

private:
    explicit cTank(int32_t model) : cCar(model, kTypeId) {}
};

class cTanker : public cCar {
public:
    static constexpr int32_t kTypeId = 52;
    // Frames from the start of a spill until the fuel catches fire.
    static constexpr int8_t kSpillFrames = 100;
    static constexpr int8_t kNoSpill = -1;
    // Null for a model without an information record or a full pool.
    static cTanker* Create(int32_t model) { return CanBuild(model) ? new cTanker(model) : nullptr; }

    // A live tanker starts to spill its fuel; a wreck has none to spill.
    // The stream and the fire it leads to come with the tanker's update.
    void StartSpill() {
        if (!IsAlive()) return;
        mSpilling = 1;
        mSpillTimer = kSpillFrames;
    }
    bool IsSpilling() const { return mSpilling != 0; }
    int8_t GetSpillTimer() const { return mSpillTimer; }

private:
    explicit cTanker(int32_t model) : cCar(model, kTypeId) {}

    int8_t mSpillTimer = kNoSpill;
    uint8_t mSpilling = 0;
};
static_assert(sizeof(cTanker) <= kEntityPoolUnits[kVehiclePool]);
