#pragma once
// The car the sample world parks by the new game's start: its generator
// always queues it, so a game-level test that wants the player at the wheel
// seats him in it rather than making a car the world does not hold.

#include <cstdint>

#include "engine/core/EntityCast.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedMath.h"
#include "engine/vehicles/Vehicle.h"

inline constexpr int32_t kStartCarModel = 16;
inline constexpr sFixedVector kStartCarAt{365 * kFixedOne, 3 * kFixedOne, 0};
// Where it stands, on the ground at the kerb, within this of the point.
inline constexpr int64_t kStartCarWithin = 6 * int64_t{kFixedOne};

// The start car when it stands in the world, else null.
inline cVehicle* FindStartCar() {
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = walk.Next()) {
        auto* vehicle = EntityCast<cVehicle>(entity);
        if (vehicle == nullptr || vehicle->GetModelIndex(false) != kStartCarModel) continue;
        const sFixedVector& at = vehicle->GetPosition();
        if (DistanceSquared({at.x, at.y, 0}, kStartCarAt) < kStartCarWithin * kStartCarWithin) return vehicle;
    }
    return nullptr;
}

// Runs the run's frames until the world has put the start car out, at most
// frameLimit of them; null when it did not come.
template <class tRun>
cVehicle* AwaitStartCar(tRun& run, int32_t frameLimit) {
    cVehicle* car = FindStartCar();
    for (int32_t frame = 0; frame < frameLimit && car == nullptr; ++frame) {
        run.RunFrame();
        car = FindStartCar();
    }
    return car;
}
