/*
 * Takes a handful of models through request, reference, keep and release on the vehicle
 * information manager, and checks the holds counted per model against what is resident. A
 * requested model has to be in before it can be held, so each round of requests is followed by a
 * flush of the rig. ReleaseAll at the end has to bring both the manager's counts and the resource
 * references back to zero.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/vehicles/VehicleModelRig.h"

namespace {

// The models the game's reset asks for: references on 18 and 13, then 13,
// 5, 2 and 9 requested and kept.
TEST(VehicleModelKeepTest, ResetModelsAreKeptUntilReleased) {
    cVehicleModelRig rig;
    cVehicleInfoManager& manager = rig.Manager();
    for (int32_t model : {18, 13}) manager.RequestModel(model, true);
    rig.Flush();
    for (int32_t model : {18, 13}) manager.AddModelReference(model);
    for (int32_t model : {13, 5, 2, 9}) manager.RequestModel(model, true);
    rig.Flush();
    for (int32_t model : {13, 5, 2, 9}) manager.KeepModel(model, true);

    for (int32_t model : {13, 5, 2, 9}) EXPECT_TRUE(manager.IsModelKept(model)) << model;
    EXPECT_FALSE(manager.IsModelKept(18));
    EXPECT_EQ(manager.ModelReferences(18), 1u);
    // 13 counts two holds: one from AddModelReference and one from KeepModel. Its second request
    // adds none.
    EXPECT_EQ(manager.ModelReferences(13), 2u);
    EXPECT_EQ(manager.ModelReferences(5), 1u);
    for (int32_t model : {18, 13, 5, 2, 9}) EXPECT_TRUE(manager.IsModelResident(model)) << model;

    manager.KeepModel(5, false);
    EXPECT_FALSE(manager.IsModelKept(5));
    // The keep was the only hold on 5, so its count goes from 1 to 0.
    EXPECT_EQ(manager.ModelReferences(5), 0u);
    // Outside the table: ignored.
    for (int32_t model : {-1, cVehicleInfoManager::kModelCount}) {
        manager.KeepModel(model, true);
        manager.AddModelReference(model);
        EXPECT_FALSE(manager.IsModelKept(model));
        EXPECT_EQ(manager.ModelReferences(model), 0u);
    }

    // The next reset starts from nothing again.
    manager.ReleaseAll();
    for (int32_t model : {18, 13, 5, 2, 9}) {
        EXPECT_FALSE(manager.IsModelKept(model)) << model;
        EXPECT_EQ(manager.ModelReferences(model), 0u) << model;
        EXPECT_FALSE(manager.IsModelResident(model)) << model;
        EXPECT_EQ(rig.References(model), 0) << model;
    }
}

}  // namespace
