#pragma once
// The vehicle classes beyond the car, the boat and the helicopter, held in
// the "Vehicle" entity pool. What exists of each so far is its class (type
// id) and its model, and what scripts set of the fire truck's cannon and the
// tanker's spill; what sets them apart comes with the vehicles.

#include <cstdint>

#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/FireTruck.h"
#include "engine/vehicles/Tank.h"
#include "engine/vehicles/Tanker.h"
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

class cBike : public cWheeledVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 46;
    static constexpr uint8_t kProcessList = 4;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    // Null for a model without an information record or a full pool.
    static cBike* Create(int32_t model) { return CanBuild(model) ? new cBike(model) : nullptr; }

    void Render(const cBaseCam&) override {}

private:
    explicit cBike(int32_t model) : cWheeledVehicle(model, kTypeId) {
        RecomputeCollisionSize();
        SetAlive();
    }
};
static_assert(sizeof(cBike) <= kEntityPoolUnits[kVehiclePool]);

class cBulldozer : public cCar {
public:
    static constexpr int32_t kTypeId = 48;
    // Null for a model without an information record or a full pool.
    static cBulldozer* Create(int32_t model) { return CanBuild(model) ? new cBulldozer(model) : nullptr; }

private:
    explicit cBulldozer(int32_t model) : cCar(model, kTypeId) {}
};

class cHauler : public cCar {
public:
    static constexpr int32_t kTypeId = 49;
    // Null for a model without an information record or a full pool.
    static cHauler* Create(int32_t model) { return CanBuild(model) ? new cHauler(model) : nullptr; }

private:
    explicit cHauler(int32_t model) : cCar(model, kTypeId) {}
};
