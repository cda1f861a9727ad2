#pragma once
// The two cars that differ from a plain car only in their collision shape:
// the bulldozer pushes with its blade, the hauler carries a long bed behind
// the cab. Each adds spheres to those the physics tests.

#include <cstdint>
#include <span>

#include "engine/vehicles/Car.h"
#include "engine/world/Physical.h"

class cBulldozer : public cCar {
public:
    static constexpr int32_t kTypeId = 48;
    static constexpr int32_t kModel = 33;
    // The blade's sphere, 1.45.
    static constexpr int32_t kBladeRadius = 5939;
    // The bulldozer is always built on its own model: null for another
    // model, one without an information record, or a full pool.
    static cBulldozer* Create(int32_t model = kModel) {
        return model == kModel && CanBuild(kModel) ? new cBulldozer() : nullptr;
    }

    // The physics base's spheres, then the blade's when the model has one.
    int32_t GetCollisionSpheres(std::span<sProbeSphere, kMaxCollisionSpheres> out) override;

protected:
    cBulldozer() : cCar(kModel, kTypeId) {}
};

class cHauler : public cCar {
public:
    static constexpr int32_t kTypeId = 49;
    static constexpr int32_t kModel = 19;
    static constexpr int32_t kBedRadius = 2048;
    // The bed's spheres stand 0.6 up and 1.0 either side of the middle.
    static constexpr int32_t kBedHeight = 2458;
    static constexpr int32_t kBedSide = 4096;
    static constexpr int32_t kBedSpheres = 3;
    // As the bulldozer: always its own model.
    static cHauler* Create(int32_t model = kModel) {
        return model == kModel && CanBuild(kModel) ? new cHauler() : nullptr;
    }

    // The physics base's spheres, then three across the back of the bed.
    int32_t GetCollisionSpheres(std::span<sProbeSphere, kMaxCollisionSpheres> out) override;

protected:
    cHauler() : cCar(kModel, kTypeId) {}
};
