#pragma once
// The vehicle classes beyond the car, the boat and the helicopter, held in
// the "Vehicle" entity pool. What exists of each so far is its class (type
// id) and its model; what sets them apart comes with the vehicles.

#include <cstdint>

#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Car.h"
#include "engine/world/EntityPools.h"

class cJetSki : public cBoat {
public:
    static constexpr int32_t kTypeId = 42;
    explicit cJetSki(int32_t model) : cBoat(model, kTypeId) {}
};

class cPoliceBoat : public cBoat {
public:
    static constexpr int32_t kTypeId = 43;
    explicit cPoliceBoat(int32_t model) : cBoat(model, kTypeId) {}
};

class cBike : public cWheeledVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 46;
    static constexpr uint8_t kProcessList = 4;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    explicit cBike(int32_t model) : cWheeledVehicle(kProcessList, 0, kTypeId) {
        SetModel(model);
        SetAlive();
    }

    void Render(const cBaseCam&) override {}
};
static_assert(sizeof(cBike) <= kEntityPoolUnits[kVehiclePool]);

class cBulldozer : public cCar {
public:
    static constexpr int32_t kTypeId = 48;
    explicit cBulldozer(int32_t model) : cCar(model, kTypeId) {}
};

class cHauler : public cCar {
public:
    static constexpr int32_t kTypeId = 49;
    explicit cHauler(int32_t model) : cCar(model, kTypeId) {}
};

class cFireTruck : public cCar {
public:
    static constexpr int32_t kTypeId = 50;
    explicit cFireTruck(int32_t model) : cCar(model, kTypeId) {}
};

class cTank : public cCar {
public:
    static constexpr int32_t kTypeId = 51;
    explicit cTank(int32_t model) : cCar(model, kTypeId) {}
};

class cTanker : public cCar {
public:
    static constexpr int32_t kTypeId = 52;
    explicit cTanker(int32_t model) : cCar(model, kTypeId) {}
};
