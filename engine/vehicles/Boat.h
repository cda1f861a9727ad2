#pragma once
// A boat, held in the "Vehicle" entity pool. What exists so far is what the
// ambient boat spawner sets up; the water physics come with the vehicles.

#include <cstdint>

#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

class cBoat : public cVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 41;
    static constexpr uint8_t kProcessList = 4;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    // Null for a model without an information record or a full pool.
    static cBoat* Create(int32_t model) { return CanBuild(model) ? new cBoat(model) : nullptr; }

    void Render(const cBaseCam&) override {}

protected:
    explicit cBoat(int32_t model) : cBoat(model, kTypeId) {}
    // The jet ski and the police boat, type ids 42 and 43.
    cBoat(int32_t model, int32_t typeId) : cVehicle(model, typeId) {
        SetVehicleCategory(kCategoryBoat);
        SetAlive();
    }
};
static_assert(sizeof(cBoat) <= kEntityPoolUnits[kVehiclePool]);
