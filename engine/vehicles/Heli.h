#pragma once
// A helicopter, held in the "Vehicle" entity pool. What exists so far is
// what the ambient helicopter spawner sets up; flight comes with the
// vehicles.

#include <cstdint>

#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

class cHeli : public cVehicle, public tPooledEntity<kVehiclePool> {
public:
    static constexpr int32_t kTypeId = 44;
    static constexpr uint8_t kProcessList = 4;
    // The state a new helicopter starts in; ambient ones are cleared to 0 by
    // their spawner. The value is ours until the flight code gives it a
    // meaning.
    static constexpr uint8_t kInitialState = 1;

    using tPooledEntity<kVehiclePool>::operator new;
    using tPooledEntity<kVehiclePool>::operator delete;

    // Null for a model without an information record or a full pool.
    static cHeli* Create(int32_t model, uint8_t playerIndex) {
        return CanBuild(model) ? new cHeli(model, playerIndex) : nullptr;
    }

    void Render(const cBaseCam&) override {}

    uint8_t GetHeliState() const { return mHeliState; }
    void SetHeliState(uint8_t state) { mHeliState = state; }

private:
    cHeli(int32_t model, uint8_t playerIndex) : cVehicle(model, kTypeId) {
        SetPlayerIndex(playerIndex);
        SetAlive();
    }

    uint8_t mHeliState = kInitialState;
};
static_assert(sizeof(cHeli) <= kEntityPoolUnits[kVehiclePool]);
