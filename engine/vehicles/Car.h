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

    // Null for a model without an information record or a full pool.
    static cCar* Create(int32_t model) { return CanBuild(model) ? new cCar(model) : nullptr; }

    void Render(const cBaseCam&) override {}

protected:
    explicit cCar(int32_t model) : cCar(model, kTypeId) {}
    // The special road vehicles, type ids 48 to 52.
    cCar(int32_t model, int32_t typeId) : cWheeledVehicle(model, typeId) {
        RecomputeCollisionSize();
        SetAlive();
    }
};
static_assert(sizeof(cCar) <= kEntityPoolUnits[kVehiclePool]);
