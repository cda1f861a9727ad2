// The script commands that make vehicles from a model request: the model,
// the default driver and the script-created mark, the player's position, a
// full pool that no vehicle can leave answering an empty handle, and the
// road placement that needs a road within 5 units. Also the request
// buffers' reset giving back the models nobody uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/EntityPools.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptSwitches.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"

namespace {

// A boat by its type id alone, used as the reference handed to SpawnVehicleForPlayer. It has no
// model behind it, and its Render draws nothing.
class cReferenceBoat : public cVehicle {
public:
    cReferenceBoat() : cVehicle(4, 0, cVehicle::kFirstBoatTypeId) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

// Holds the vehicle models and any pool elements a test takes by hand, and releases them in an
// order that lets vehicles go before their models.
class VehicleCreationTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        models.emplace();
        // A fixed seed makes random choices come out the same on each run.
        SeedRandomStreams(0);
        SetFrameCounter(1000);
    }
    // The raw elements go back first. Then the process lists are emptied and the deferred deletes
    // carried out, so the vehicles are really gone before models.reset() takes away what they
    // refer to.
    void TearDown() override {
        for (void* element : mTaken) FreeVehicleElement(element);
        mTaken.clear();
        ProcessLists().ClearProcessLists();
        ProcessLists().FlushDeferredDeletes();
        StaticAINodes().Clear();
        cPedWorldTest::TearDown();
        models.reset();
        SetFrameCounter(0);
    }

    // Takes bare elements until the pool answers null. No vehicle is constructed in them, so there
    // is none the creation code could remove to make room. They must go back through
    // FreeVehicleElement, not through an entity's deletion.
    void FillVehiclePool() {
        while (void* element = AllocEntity(kVehiclePool, 64)) mTaken.push_back(element);
    }

    // Optional so that the rig is built after the base SetUp and destroyed after the base
    // TearDown, which a plain member could not do.
    std::optional<cVehicleModelRig> models;
    std::vector<void*> mTaken;
};

TEST_F(VehicleCreationTest, CreateVehicleMakesTheRequestsModelAtThePlayer) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition({5 * kFixedOne, -2 * kFixedOne, 0});
    ModelRequest request;
    ASSERT_TRUE(request.Request(12));
    // The request only asks for the model. The flush completes the loading, so the model is there
    // when the vehicle is made.
    models->Flush();

    // Declared outside the block so that it outlives the handle. It is weak and adds no script
    // reference, so the count of 1 below is the handle's own.
    cWeakRef made;
    {
        const Vehicle vehicle = creation::CreateVehicle(request, 0, 19, 2);
        ASSERT_TRUE(vehicle.IsValid());
        const auto* car = static_cast<const cVehicle*>(vehicle.GetEntity());
        made.Assign(vehicle.GetEntity());
        EXPECT_EQ(car->GetModelIndex(false), 12);
        EXPECT_TRUE(car->IsScriptCreated());
        EXPECT_EQ(car->GetDefaultPedType(), 19);
        EXPECT_EQ(car->GetDefaultPedVariant(), 2);
        EXPECT_EQ(car->GetPosition().x, 5 * kFixedOne);
        EXPECT_EQ(car->GetPosition().y, -2 * kFixedOne);
        EXPECT_EQ(car->ScriptRefs(), 1u) << "the handle's only";
    }
    ASSERT_NE(made.Get<cEntity>(), nullptr) << "left to the traffic";
    // When the handle goes out of scope it gives back its reference but does not delete the
    // vehicle.
    EXPECT_EQ(made.Get<cEntity>()->ScriptRefs(), 0u);
}

TEST_F(VehicleCreationTest, AFullPoolThatNoVehicleCanLeaveAnswersEmpty) {
    ModelRequest request;
    request.Request(12);
    models->Flush();
    FillVehiclePool();
    EXPECT_FALSE(creation::CreateVehicle(request, 0, 0, 0).IsValid());
    EXPECT_FALSE(creation::CreateVehicleOnRoad(request, 0, 0, 0, 0, creation::kOnRoads).IsValid());
}

// A road along y = 0 from x 0 to 40 and a water link along y = 20, each
// in links of 20 units.
void LoadRoadAndWater() {
    // The file keeps x and y in eighths of a unit, so 20 is stored as 160. z is passed on as it
    // is, in the file's own scale.
    const auto at = [](int32_t x, int32_t y, std::vector<uint16_t> links, int8_t z) {
        return ai_file_bytes::sNode{.x = static_cast<int16_t>(x * 8), .y = static_cast<int16_t>(y * 8), .z = z,
                                    .flags = 0, .links = std::move(links)};
    };
    // Links are indices into this list and are entered at both ends: node 1 names 0 and 2, and
    // each of them names 1. All flags are 0, and the water pair, nodes 3 and 4, stands apart by
    // its z of -8.
    const std::vector<ai_file_bytes::sNode> nodes = {at(0, 0, {1}, 0), at(20, 0, {0, 2}, 0), at(40, 0, {1}, 0),
                                                     at(0, 20, {4}, -8), at(20, 20, {3}, -8)};
    // A failed ASSERT leaves only this helper, which must return void for it. The calling test
    // goes on.
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
}

TEST_F(VehicleCreationTest, OnRoadPlacesTheVehicleOnTheNearestLandLinkFacingAlongIt) {
    LoadRoadAndWater();
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    ModelRequest request;
    ASSERT_TRUE(request.Request(12));
    models->Flush();

    // 3 units from the road, inside the reach of 5. The nearest point of the link is straight
    // across, at (10, 0).
    player->SetPosition({10 * kFixedOne, 3 * kFixedOne, 0});
    {
        const Vehicle vehicle = creation::CreateVehicleOnRoad(request, 2, 0, 19, 1, creation::kOnRoads);
        ASSERT_TRUE(vehicle.IsValid());
        const auto* car = static_cast<const cVehicle*>(vehicle.GetEntity());
        EXPECT_EQ(car->GetPosition().x, 10 * kFixedOne);
        EXPECT_EQ(car->GetPosition().y, 0) << "on the road, not at the player";
        const int32_t along = GetHeadingBetweenPoints({0, 0, 0}, {20 * kFixedOne, 0, 0});
        const int32_t against = GetHeadingBetweenPoints({20 * kFixedOne, 0, 0}, {0, 0, 0});
        // Within a degree of the link's way, either way along it.
        const auto near = [car](int32_t degrees) {
            // A full turn is 65536 heading units, so a degree is about 182. The cast to int16_t
            // takes the difference the short way round: a heading of 65500 against 0 degrees
            // becomes -36 and passes, where the plain difference would not.
            return std::abs(static_cast<int16_t>(car->GetHeading() - degrees * 182)) < 182;
        };
        EXPECT_TRUE(near(along) || near(against)) << car->GetHeading();
        EXPECT_EQ(car->IsPretendCop(), 2);
        EXPECT_TRUE(car->IsScriptCreated());
        EXPECT_EQ(car->GetDefaultPedType(), 19);
        EXPECT_EQ(car->ScriptRefs(), 1u);
    }

    // Beside the water link, 4 units off it and 17 from the road: a car is
    // not put on the water.
    player->SetPosition({10 * kFixedOne, 16 * kFixedOne, 0});
    // The count is compared after the refusal, so a vehicle that was allocated and then dropped
    // without being freed would show.
    const uint16_t free = EntityPool(kVehiclePool).FreeCount();
    EXPECT_FALSE(creation::CreateVehicleOnRoad(request, 0, 0, 0, 0, creation::kOnRoads).IsValid());
    EXPECT_EQ(EntityPool(kVehiclePool).FreeCount(), free);
}

TEST_F(VehicleCreationTest, OnRoadWithNoRoadNearMakesNoVehicle) {
    ModelRequest request;
    request.Request(12);
    models->Flush();
    const uint16_t free = EntityPool(kVehiclePool).FreeCount();
    // No nodes are loaded in this test, so neither the road search nor the path search has
    // anything to find.
    EXPECT_FALSE(creation::CreateVehicleOnRoad(request, 1, 0, 0, 0, creation::kOnRoads).IsValid());
    EXPECT_FALSE(creation::CreateVehicleOnRoad(request, 0, 0, 0, 0, creation::kOnPaths).IsValid());
    EXPECT_EQ(EntityPool(kVehiclePool).FreeCount(), free);
}

TEST_F(VehicleCreationTest, SpawnVehicleForPlayerMakesAZoneVehicleOfTheReferencesKindAtThePlayer) {
    // Category 2's driver is model 0; its vehicle is whatever land model is
    // resident.
    constexpr int32_t kCategory = 2;
    // Model 12 is the only resident one, which makes the outcome of the choice certain.
    models->MakeResident({12});
    // This has to come before CreatePlayer: without a player there is no position to spawn at, and
    // the answer is an empty handle.
    EXPECT_FALSE(creation::SpawnVehicleForPlayer(kCategory, 0, Vehicle()).IsValid()) << "no player";
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition({3 * kFixedOne, 4 * kFixedOne, 0});
    cWeakRef made;
    {
        // An empty reference is accepted and leads to a land vehicle, as a land reference does.
        const Vehicle vehicle = creation::SpawnVehicleForPlayer(kCategory, 0, Vehicle());
        ASSERT_TRUE(vehicle.IsValid());
        const auto* car = static_cast<const cVehicle*>(vehicle.GetEntity());
        made.Assign(vehicle.GetEntity());
        EXPECT_EQ(car->GetModelIndex(false), 12);
        EXPECT_TRUE(car->IsScriptCreated());
        EXPECT_EQ(car->GetPosition().x, 3 * kFixedOne);
        EXPECT_EQ(car->GetPosition().y, 4 * kFixedOne);
        EXPECT_EQ(car->ScriptRefs(), 1u) << "the handle's only";

        // A land reference asks for land again; a boat's for a craft, and
        // none is resident.
        EXPECT_TRUE(creation::SpawnVehicleForPlayer(kCategory, 0, vehicle).IsValid());
        auto* boat = new cReferenceBoat;
        const Vehicle boatHandle(boat);
        // Read after the boat is made, so the boat itself cannot shift the comparison.
        const uint16_t free = EntityPool(kVehiclePool).FreeCount();
        EXPECT_FALSE(creation::SpawnVehicleForPlayer(kCategory, 0, boatHandle).IsValid());
        EXPECT_EQ(EntityPool(kVehiclePool).FreeCount(), free);
    }
    ASSERT_NE(made.Get<cEntity>(), nullptr) << "left to the traffic";
    EXPECT_EQ(made.Get<cEntity>()->ScriptRefs(), 0u);
}

TEST_F(VehicleCreationTest, ResetVehicleRequestBuffersGivesBackWhatNobodyUses) {
    models->MakeResident({3, 4, 5});
    ModelRequest held;
    held.Request(6);
    models->Flush();
    // Three models made resident directly and one through the request.
    ASSERT_EQ(VehicleInfoManager().ResidentCount(), 4);
    ResetVehicleRequestBuffers();
    // Only model 6 stays, because held is still in scope. The other three have no request and no
    // vehicle using them.
    EXPECT_EQ(VehicleInfoManager().ResidentCount(), 1);
    EXPECT_TRUE(VehicleInfoManager().IsModelResident(6)) << "the script still holds it";
    EXPECT_FALSE(VehicleInfoManager().IsModelResident(3));
}

}  // namespace
