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

    explicit cBoat(int32_t model) : cBoat(model, kTypeId) {}

    void Render(const cBaseCam&) override {}

protected:
    // The jet ski and the police boat, type ids 42 and 43.
    cBoat(int32_t model, int32_t typeId) : cVehicle(kProcessList, 0, typeId) {
        SetModel(model);
        SetVehicleCategory(kCategoryBoat);
        SetAlive();
    }
};
static_assert(sizeof(cBoat) <= kEntityPoolUnits[kVehiclePool]);
