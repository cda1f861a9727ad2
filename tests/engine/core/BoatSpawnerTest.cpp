#include "engine/core/BoatSpawner.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/Boat.h"
#include "tests/engine/core/SpawnerTestSupport.h"
#include "tests/engine/peds/AIFileBytes.h"

namespace {

class BoatSpawnerTest : public cSpawnerTest {
protected:
    static constexpr int32_t kFirstModel = 35;
    static constexpr int32_t kSecondModel = 44;
    // The first draws after seeding with 0: stream A's 40.0 x random - 20.0,
    // and 601 + stream C's value in 0..599.
    static constexpr int32_t kFirstSide = 96 - Units(20);
    static constexpr int32_t kFirstCooldown = 601 + 372;

    void SetUp() override {
        cSpawnerTest::SetUp();
        models->MakeResident({kFirstModel, kSecondModel});
    }

    // A swimming player far from roads, with the water ahead resident.
    cPlayer& AddSwimmer(int32_t index, double x, double y) {
        cPlayer& player = AddPlayer(index, x, y);
        player.SetInWater(true);
        // The spot lies 60 ahead and up to 20 to either side.
        for (const double side : {-20.0, 20.0}) MakeSectorResidentAt(Units(x + side), Units(y + 60));
        return player;
    }

    void TearDown() override {
        StaticAINodes().Clear();
        cSpawnerTest::TearDown();
    }

    static cBoat* Boat() { return BoatSpawner().boat.Get<cBoat>(); }

    // A straight road of the node network from (x0, y) to (x1, y), listed in
    // the player's road context under the network's list.
    static void ListRoad(int32_t player, uint32_t network, int16_t x0, int16_t x1, int16_t y) {
        const std::vector<ai_file_bytes::sNode> nodes = {{.x = static_cast<int16_t>(x0 * 8),
                                                          .y = static_cast<int16_t>(y * 8), .links = {1}},
                                                         {.x = static_cast<int16_t>(x1 * 8),
                                                          .y = static_cast<int16_t>(y * 8), .links = {0}}};
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
        sRoadLinkList& list = PlayerTable().Get(player)->RoadContext().List(network);
        list.entries[0] = {MakeNodeRef(kNodeSourceStatic, 0), MakeNodeRef(kNodeSourceStatic, 1),
                           Units(x1 - x0), 0, kFixedOne};
        list.count = 1;
    }
};

TEST_F(BoatSpawnerTest, PutsABoatAheadOfASwimmingPlayer) {
    AddSwimmer(1, 200, 100);
    // A road 176 units away lies beyond the clearance.
    ListRoad(1, sRoadQuery::kVehicleNetwork, 100, 300, 276);
    SetFrameCounter(0x12345);
    UpdateBoatSpawner(1);

    cBoat* boat = Boat();
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->GetTypeId(), cBoat::kTypeId);
    EXPECT_EQ(boat->ProcessListIndex(), cBoat::kProcessList);
    EXPECT_EQ(boat->GetModelIndex(false), kFirstModel);
    // 60 ahead (+y), the side offset along right (+x), at the waterline.
    EXPECT_EQ(boat->GetPosition().x, Units(200) + kFirstSide);
    EXPECT_EQ(boat->GetPosition().y, Units(160));
    EXPECT_EQ(boat->GetPosition().z, Units(-7.5));
    EXPECT_EQ(boat->GetPlayerIndex(), 1);
    EXPECT_TRUE(boat->IsAwake());
    // Heading 0x2345 is the frame counter's low 16 bits.
    EXPECT_EQ(boat->GetForward().x, FixedSin(0x2345));
    EXPECT_EQ(boat->GetForward().y, FixedCos(0x2345));
    // A model that carries no driver leaves the boat's fresh seats empty.
    EXPECT_TRUE(boat->Seats().IsEmpty());
    EXPECT_EQ(boat->Seats().Flags(), 0);
    EXPECT_EQ(BoatSpawner().cooldown, kFirstCooldown);
    EXPECT_EQ(BoatSpawner().modelCounter, 1);
    // Two requests making the models resident, one for the boat.
    EXPECT_EQ(VehicleInfoManager().RequestCount(), 3u);

    // The ground was probed 5.0 above the spawn point.
    ASSERT_EQ(world.probes.size(), 1u);
    EXPECT_EQ(world.probes[0].x, Units(200) + kFirstSide);
    EXPECT_EQ(world.probes[0].z, Units(5));
}

TEST_F(BoatSpawnerTest, OnlyASwimmingPlayerFarFromRoadsGetsABoat) {
    struct sCase {
        const char* name;
        std::function<void(cSpawnerWorld&)> arrange;
    };
    // The player swims at (200, 100); a road 174 units north of it is within
    // the 175-unit clearance.
    const std::vector<sCase> cases = {
        {"on foot on land", [](cSpawnerWorld&) { PlayerTable().Get(0)->SetInWater(false); }},
        {"road of network 0 near", [](cSpawnerWorld&) { ListRoad(0, sRoadQuery::kPedNetwork, 100, 300, 274); }},
        {"road of network 1 near", [](cSpawnerWorld&) { ListRoad(0, sRoadQuery::kVehicleNetwork, 100, 300, 274); }},
        {"spawner disabled", [](cSpawnerWorld&) { BoatSpawner().enabled = 0; }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSpawnerWorld local;
        SetCollisionWorld(&local);
        AddSwimmer(0, 200, 100);
        BoatSpawner() = sBoatSpawner{};
        c.arrange(local);
        UpdateBoatSpawner(0);
        EXPECT_EQ(Boat(), nullptr);
        EXPECT_TRUE(local.probes.empty());
        // Nothing was tried, so nothing waits: the next frame looks again.
        EXPECT_EQ(BoatSpawner().cooldown, 0);
        SetCollisionWorld(&world);
    }
    // A missing player is ignored.
    PlayerTable().Put(1, nullptr);
    UpdateBoatSpawner(1);
    EXPECT_EQ(Boat(), nullptr);
}

TEST_F(BoatSpawnerTest, RefusesBeforeTheStreamerOutsideTheWorldBoxOrWithAFullPool) {
    const sFixedVector inside{Units(100), Units(100), 0};
    MakeSectorResidentAt(Units(2495), Units(2295));
    MakeSectorResidentAt(Units(-2495), Units(-2095));
    struct sCase {
        const char* name;
        sFixedVector point;
        bool fillPool;
        bool spawns;
    };
    const sCase cases[] = {
        {"x = 2600", {Units(2600), Units(100), 0}, false, false},
        {"x = -2600", {Units(-2600), Units(100), 0}, false, false},
        {"y above 2295", {Units(100), Units(2295) + 1, 0}, false, false},
        {"y below -2095", {Units(100), Units(-2095) - 1, 0}, false, false},
        {"vehicle pool full", inside, true, false},
        {"on the top right corner", {Units(2495), Units(2295), 0}, false, true},
        {"on the bottom left corner", {Units(-2495), Units(-2095), 0}, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t requests = VehicleInfoManager().RequestCount();
        bool spawned = false;
        {
            std::optional<sPoolFiller> filler;
            if (c.fillPool) filler.emplace();
            spawned = SpawnAmbientBoat(c.point, 0, 0);
        }
        EXPECT_EQ(spawned, c.spawns);
        if (!c.spawns) {
            EXPECT_EQ(VehicleInfoManager().RequestCount(), requests);
            EXPECT_TRUE(world.probes.empty());
        }
        if (cBoat* boat = Boat()) boat->Delete(true);
    }
}

TEST_F(BoatSpawnerTest, RefusesWithoutItsModelSectorOrWater) {
    const sFixedVector point{Units(100), Units(100), Units(1)};
    MakeSectorResidentAt(point.x, point.y);

    // Still streaming: refused, but the forced request stays and the model
    // is there at the next attempt.
    models->Evict();
    EXPECT_FALSE(SpawnAmbientBoat(point, 0, 0));
    EXPECT_TRUE(VehicleInfoManager().IsModelPending(kFirstModel));
    EXPECT_TRUE(world.probes.empty());
    models->Flush();

    // Land below: refused after the probe 5.0 above the point.
    world.surface = 0;
    EXPECT_FALSE(SpawnAmbientBoat(point, 0, 0));
    ASSERT_EQ(world.probes.size(), 1u);
    EXPECT_EQ(world.probes[0].z, Units(6));

    // A sector not resident: refused before the probe.
    world.surface = sContact::kSurfaceWater;
    EXPECT_FALSE(SpawnAmbientBoat({Units(900), Units(900), 0}, 0, 0));
    EXPECT_EQ(world.probes.size(), 1u);

    EXPECT_EQ(Boat(), nullptr);
    EXPECT_EQ(BoatSpawner().modelCounter, 0);
    EXPECT_EQ(FreeVehicles(), EntityPool(kVehiclePool).Capacity());
    EXPECT_TRUE(SpawnAmbientBoat(point, 0, 0));
}

TEST_F(BoatSpawnerTest, ABoatWhoseModelCarriesADriverGetsItsDefaultDriver) {
    VehicleInfoManager().SetModelInfo(kFirstModel, {true, 7, 2});
    VehicleInfoManager().SetModelInfo(kSecondModel, {false, 9, 1});
    const sFixedVector point{Units(100), Units(100), 0};
    MakeSectorResidentAt(point.x, point.y);

    ASSERT_TRUE(SpawnAmbientBoat(point, 0, 0));
    cBoat* first = Boat();
    ASSERT_NE(first, nullptr);
    auto* driver = dynamic_cast<cPed*>(first->Seats().GetOccupant(0));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetPedType(), 7);
    EXPECT_EQ(driver->GetVehicle(), first);
    EXPECT_EQ(driver->GetPosition().z, first->GetPosition().z);
    EXPECT_EQ(driver->ProcessListIndex(), 0);
    EXPECT_EQ(first->GetDriver(), driver);
    EXPECT_EQ(first->GetDriverPedType(), 7);
    EXPECT_EQ(first->GetDriverPedVariant(), 2);
    EXPECT_EQ(first->GetSeatPedType(0), 7);
    EXPECT_EQ(first->GetSeatPedVariant(0), 2);

    // The counter moved on: the next boat is the second model, empty.
    ASSERT_TRUE(SpawnAmbientBoat(point, 0, 0));
    cBoat* second = Boat();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetModelIndex(false), kSecondModel);
    EXPECT_EQ(second->GetDriver(), nullptr);
    for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) EXPECT_FALSE(second->Seats().IsSeatTaken(seat));
    EXPECT_EQ(BoatSpawner().modelCounter, 0);
}

TEST_F(BoatSpawnerTest, AFailedAttemptRetriesAfterThirtyFrames) {
    AddSwimmer(0, 200, 100);
    world.surface = 0;
    UpdateBoatSpawner(0);
    EXPECT_EQ(BoatSpawner().cooldown, 30);
    ASSERT_EQ(world.probes.size(), 1u);

    // 30 -> 1 without an attempt; the frame that finds it at 1 tries again.
    for (int32_t frame = 0; frame < 29; ++frame) UpdateBoatSpawner(0);
    EXPECT_EQ(BoatSpawner().cooldown, 1);
    EXPECT_EQ(world.probes.size(), 1u);
    world.surface = sContact::kSurfaceWater;
    UpdateBoatSpawner(0);
    EXPECT_NE(Boat(), nullptr);
    EXPECT_EQ(world.probes.size(), 2u);
}

TEST_F(BoatSpawnerTest, KeepsOneBoatAndForgetsItWhenAScriptTakesItOver) {
    AddSwimmer(0, 200, 100);
    UpdateBoatSpawner(0);
    cBoat* boat = Boat();
    ASSERT_NE(boat, nullptr);

    // While the boat lives the cooldown runs down, and even at its end no
    // second boat is made.
    BoatSpawner().cooldown = 2;
    for (int32_t frame = 0; frame < 4; ++frame) UpdateBoatSpawner(0);
    EXPECT_EQ(BoatSpawner().cooldown, 0);
    EXPECT_EQ(Boat(), boat);
    EXPECT_EQ(world.probes.size(), 1u);

    // Taken over by a script: forgotten, and the next frame may spawn again.
    boat->AddScriptRef();
    UpdateBoatSpawner(0);
    EXPECT_EQ(Boat(), nullptr);
    EXPECT_TRUE(BoatSpawner().boat.Target() == nullptr);
    UpdateBoatSpawner(0);
    EXPECT_NE(Boat(), nullptr);
    EXPECT_NE(Boat(), boat);

    // The reset leaves the script's boat alone.
    cBoat* ambient = Boat();
    ResetBoatSpawner();
    EXPECT_TRUE(ambient->IsDying());
    EXPECT_FALSE(boat->IsDying());
    boat->ReleaseScriptRef();
}

TEST_F(BoatSpawnerTest, ResetQueuesTheBoatOnceAndWaits) {
    AddSwimmer(0, 200, 100);
    UpdateBoatSpawner(0);
    cBoat* boat = Boat();
    ASSERT_NE(boat, nullptr);

    // Already queued by someone else: not queued a second time.
    boat->Delete(false);
    ASSERT_EQ(DyingCount(), 1);
    ResetBoatSpawner();
    EXPECT_EQ(DyingCount(), 1);
    EXPECT_EQ(BoatSpawner().cooldown, 600);
    EXPECT_EQ(Boat(), nullptr);
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(FreeVehicles(), EntityPool(kVehiclePool).Capacity());

    // A live boat is queued by the reset itself.
    BoatSpawner().cooldown = 0;
    UpdateBoatSpawner(0);
    ASSERT_NE(Boat(), nullptr);
    ResetBoatSpawner();
    EXPECT_EQ(DyingCount(), 1);
    ResetBoatSpawner();
    EXPECT_EQ(DyingCount(), 1);
}

TEST_F(BoatSpawnerTest, FreeVehicleElementGivesTheElementBack) {
    void* element = AllocEntity(kVehiclePool, sizeof(cBoat));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(FreeVehicles(), EntityPool(kVehiclePool).Capacity() - 1);
    FreeVehicleElement(element);
    EXPECT_EQ(FreeVehicles(), EntityPool(kVehiclePool).Capacity());
}

}  // namespace
