#pragma once
// A car parked in the warehouse compound as cover: locked, hard to wreck,
// and otherwise left alone.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace warehouseoj {

class cCoverCar : public cScriptProcess<cCoverCar, 10> {
public:
    static constexpr int32_t kDamagePercent = 170;

    cCoverCar() = default;
    cCoverCar(const cCoverCar&) = delete;
    cCoverCar& operator=(const cCoverCar&) = delete;
    ~cCoverCar() override = default;

    void Create(const ModelRequest& request, const sFixedVector& position, int32_t heading);
    // The car goes back to the world.
    void Release() { vehicle.Reset(); }

    // --- states ---
    void NoState();

    Vehicle vehicle;
};

}  // namespace warehouseoj
