#pragma once
// A road car, held in the "Vehicle" entity pool. What exists so far is what
// the police road traps set up: a car of a model, alive; driving comes with
// the vehicles.

#include <cstdint>

#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

class cCar : public cWheeledVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 47;
    static constexpr uint8_t kProcessList = 4;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    explicit cCar(int32_t model) : cCar(model, kTypeId) {}

    void Render(const cBaseCam&) override {}

protected:
    // The special road vehicles, type ids 48 to 52.
    cCar(int32_t model, int32_t typeId) : cWheeledVehicle(kProcessList, 0, typeId) {
        SetModel(model);
        SetAlive();
    }
};
static_assert(sizeof(cCar) <= kEntityPoolUnits[kVehiclePool]);
