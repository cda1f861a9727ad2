#include "engine/peds/TrafficVehicles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AggressiveDriving.h"
#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/WanderRoads.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/core/SpawnerTestSupport.h"

namespace {

constexpr int32_t kRoadModel = 10;
constexpr int32_t kBoatModel = 40;

// A world whose ground and sweeps answer as the test says, counting what
// was asked.
class cTrafficWorld : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        ++groundProbes;
        sContact out;
        out.point = {position.x, position.y, groundHeight};
        out.surface = surface;
        return out;
    }
    bool SweepAgainstWorld(sCollisionQuery& query, const sFixedVector&, const sFixedVector&, int32_t, uint32_t,
                           cCollisionTestPredicate*, bool) override {
        query.Clear();
        ++sweeps;
        return sweepBlocked;
    }
    bool TestSphereAgainstEntities(sCollisionQuery& query, const sFixedVector&, int32_t, uint32_t flags,
                                   cCollisionTestPredicate*, cCollisionCallBack*) override {
        query.Clear();
        sphereFlags = flags;
        return placeTaken;
    }

    int32_t groundHeight = 0;
    uint16_t surface = 0;
    bool sweepBlocked = false;
    bool placeTaken = false;
    int32_t groundProbes = 0;
    int32_t sweeps = 0;
    uint32_t sphereFlags = 0;
};

class TrafficTest : public cSpawnerTest {
protected:
    void SetUp() override {
        cSpawnerTest::SetUp();
        TaskMemory().Init();
        SetCollisionWorld(&traffic);
        TaxiPassengerSetting() = 0;
        sVehicleModelInfo boat;
        boat.category = 2;
        VehicleInfoManager().SetModelInfo(kBoatModel, boat);
        VehicleInfoManager().SetModelInfo(kPoliceBoat, boat);
        sVehicleModelInfo heli;
        heli.category = 4;
        VehicleInfoManager().SetModelInfo(kPoliceHelicopter, heli);
    }

    void TearDown() override {
        TaxiPassengerSetting() = 0;
        cSpawnerTest::TearDown();
    }

    cPlayer& WantedPlayer(int32_t level) {
        cPlayer& player = AddPlayer(0, 100, 100);
        player.Wanted().SetLevel(level, false, false);
        return player;
    }

    static sPopulationRecord ZoneWithRow(uint16_t row) {
        sPopulationRecord zone = sPopulationRecord::Default();
        zone.group = row;
        return zone;
    }

    static void Resident(std::initializer_list<int32_t> models) {
        for (const int32_t model : models) VehicleInfoManager().SetModelResident(model, true);
    }

    cTrafficWorld traffic;
};

// ===== The vehicle classes =====

TEST_F(TrafficTest, EachModelIsBuiltAsTheClassOfItsCategory) {
    struct sCase {
        int32_t model;
        uint16_t category;
        int32_t typeId;
    };
    const sCase cases[] = {
        {6, 0, cFireTruck::kTypeId},  {15, 0, cTanker::kTypeId}, {19, 0, cHauler::kTypeId},
        {33, 0, cBulldozer::kTypeId}, {21, 0, cCar::kTypeId},    {22, 1, cBike::kTypeId},
        {37, 2, cPoliceBoat::kTypeId}, {23, 2, cBoat::kTypeId},  {24, 3, cJetSki::kTypeId},
        {25, 4, cHeli::kTypeId},      {26, 5, cTank::kTypeId},   {27, 9, cCar::kTypeId},
    };
    for (const sCase& c : cases) {
        sVehicleModelInfo info;
        info.category = c.category;
        VehicleInfoManager().SetModelInfo(c.model, info);
        cVehicle* vehicle = CreateVehicleOfModel(1, c.model);
        ASSERT_NE(vehicle, nullptr) << c.model;
        EXPECT_EQ(vehicle->GetTypeId(), c.typeId) << c.model;
        EXPECT_EQ(vehicle->GetModel(), c.model);
        EXPECT_EQ(vehicle->GetPlayerIndex(), 1);
        EXPECT_EQ(vehicle->GetVehicleCategory(), c.category);
        EXPECT_FALSE(vehicle->IsWorldOwned()) << "only the room-making creation counts it";
        vehicle->Delete(true);
    }
    const sPoolFiller full;
    EXPECT_EQ(CreateVehicleOfModel(0, kRoadModel), nullptr);
}

// ===== Police choices =====

TEST_F(TrafficTest, AtLevelThreeAboutHalfThePoliceChoicesAreTheHelicopterThenNoneForSixtyUpdates) {
    cPlayer& player = WantedPlayer(3);
    Resident({kPoliceHelicopter});
    sPopulationSpawner& spawner = player.Spawner();
    int32_t helicopters = 0;
    constexpr int32_t kChoices = 400;
    for (int32_t i = 0; i < kChoices; ++i) {
        spawner.helicopterCooldown = 0;
        const int32_t model = ChoosePoliceVehicle(spawner, 0, kTrafficLand);
        ASSERT_TRUE(model == kPoliceHelicopter || model == kBasicPoliceCar) << model;
        EXPECT_EQ(spawner.helicopterCooldown, 60u);
        helicopters += model == kPoliceHelicopter ? 1 : 0;
    }
    EXPECT_GT(helicopters, kChoices * 4 / 10);
    EXPECT_LT(helicopters, kChoices * 6 / 10);

    // The cooldown counts down once per spawner update.
    for (uint32_t update = 0; update < 60; ++update) {
        EXPECT_EQ(ChoosePoliceVehicle(spawner, 0, kTrafficLand), kBasicPoliceCar) << update;
        EXPECT_EQ(spawner.helicopterCooldown, 60u - update);
        --spawner.helicopterCooldown;
    }
    int32_t afterwards = 0;
    for (int32_t i = 0; i < 20 && afterwards == 0; ++i) {
        spawner.helicopterCooldown = 0;
        afterwards += ChoosePoliceVehicle(spawner, 0, kTrafficLand) == kPoliceHelicopter ? 1 : 0;
    }
    EXPECT_EQ(afterwards, 1);
}

TEST_F(TrafficTest, TheHelicopterNotYetResidentIsAskedForAndTheBasicCarGoes) {
    cPlayer& player = WantedPlayer(4);
    EXPECT_EQ(ChoosePoliceVehicle(player.Spawner(), 0, kTrafficLand), kBasicPoliceCar);
    EXPECT_TRUE(VehicleInfoManager().IsModelRequested(kPoliceHelicopter));
    EXPECT_EQ(player.Spawner().helicopterCooldown, 0u);
}

TEST_F(TrafficTest, BelowLevelThreeTheDriverModelPicksTheCar) {
    cPlayer& player = WantedPlayer(2);
    Resident({kPoliceHelicopter, kPoliceCarB});
    struct sCase {
        int32_t driver;
        int32_t model;
    };
    // Cars 34 and 4 are not resident: asked for, the basic car meanwhile.
    const sCase cases[] = {{1, kPoliceCarB}, {2, kBasicPoliceCar}, {3, kBasicPoliceCar}, {0, kBasicPoliceCar},
                           {5, kBasicPoliceCar}};
    for (const sCase& c : cases) EXPECT_EQ(ChoosePoliceVehicle(player.Spawner(), c.driver, kTrafficLand), c.model);
    EXPECT_TRUE(VehicleInfoManager().IsModelRequested(kPoliceCarC));
    EXPECT_TRUE(VehicleInfoManager().IsModelRequested(kPoliceCarA));
    EXPECT_EQ(ChoosePoliceVehicle(player.Spawner(), 1, kTrafficWater), kPoliceBoat);
}

TEST_F(TrafficTest, TheFurtherPoliceCarsAreAskedForByWantedLevel) {
    struct sCase {
        int32_t level;
        bool a, c, b;
    };
    const sCase cases[] = {{2, false, false, false}, {3, true, false, false}, {5, true, true, false},
                           {6, true, true, true}};
    for (const sCase& c : cases) {
        VehicleInfoManager() = cVehicleInfoManager{};
        cPlayer& player = WantedPlayer(c.level);
        RequestPoliceModels(player.Spawner());
        EXPECT_EQ(VehicleInfoManager().IsModelRequested(kPoliceCarA), c.a) << c.level;
        EXPECT_EQ(VehicleInfoManager().IsModelRequested(kPoliceCarC), c.c) << c.level;
        EXPECT_EQ(VehicleInfoManager().IsModelRequested(kPoliceCarB), c.b) << c.level;
    }
}

TEST_F(TrafficTest, ASwimmingWantedPlayerGetsThePoliceBoat) {
    cPlayer& player = WantedPlayer(2);
    player.SetInWater(true);
    Resident({kPoliceBoat, kRoadModel});
    const sPopulationRecord zone = ZoneWithRow(0);
    int32_t kind = kTrafficAny;
    int32_t driver = 0;
    EXPECT_EQ(ChooseTrafficModel(player.Spawner(), cPed::kPoliceType, driver, zone, kind), kNoVehiclePreference);
    EXPECT_EQ(kind, kTrafficWater);
    EXPECT_EQ(PickModelForCategory(player.Spawner(), cPed::kPoliceType, zone, driver, kind, false), kPoliceBoat);

    // On land the police take the road.
    player.SetInWater(false);
    EXPECT_EQ(ChooseTrafficModel(player.Spawner(), cPed::kPoliceType, driver, zone, kind), kNoVehiclePreference);
    EXPECT_EQ(kind, kTrafficLand);
}

TEST_F(TrafficTest, AZoneWithoutAVehicleRowTakesTheResidentMix) {
    cPlayer& player = AddPlayer(0, 100, 100);
    int32_t kind = -1;
    Resident({kBoatModel});
    // Rows above 7 count as none.
    for (const uint16_t row : {uint16_t{0xFFFF}, uint16_t{8}}) {
        ChooseTrafficModel(player.Spawner(), 1, 0, ZoneWithRow(row), kind);
        EXPECT_EQ(kind, kTrafficWater) << row;
    }
    Resident({kRoadModel});
    ChooseTrafficModel(player.Spawner(), 1, 0, ZoneWithRow(0xFFFF), kind);
    EXPECT_EQ(kind, kTrafficAny);
}

TEST_F(TrafficTest, AModelNotResidentIsAskedForAndReplacedOnlyWhenAnyMayServe) {
    cPlayer& player = AddPlayer(0, 100, 100);
    int32_t driver = 0;
    const sPopulationRecord noRow = ZoneWithRow(0xFFFF);
    // No model resident: the civilians' random choice finds nothing.
    EXPECT_EQ(PickModelForCategory(player.Spawner(), 4, noRow, driver, kTrafficLand, true), kNoVehicleModel);
    // The police's choice for driver 2 is car 34, not resident: asked for,
    // and the basic car goes with its own crew.
    Resident({kBasicPoliceCar, kRoadModel, kBoatModel});
    driver = 2;
    EXPECT_EQ(PickModelForCategory(player.Spawner(), 10, noRow, driver, kTrafficLand, false), kBasicPoliceCar);
    EXPECT_EQ(driver, 0) << "the basic car's crew";
    EXPECT_TRUE(VehicleInfoManager().IsModelRequested(kPoliceCarC));
    // The basic car not resident: with allowAny another resident model of the
    // kind, else none.
    VehicleInfoManager().SetModelResident(kBasicPoliceCar, false);
    driver = 0;
    EXPECT_EQ(PickModelForCategory(player.Spawner(), 10, noRow, driver, kTrafficLand, false), kNoVehicleModel);
    EXPECT_EQ(PickModelForCategory(player.Spawner(), 10, noRow, driver, kTrafficLand, true), kRoadModel);
    EXPECT_EQ(PickModelForCategory(player.Spawner(), 10, noRow, driver, kTrafficWater, true), kBoatModel)
        << "the police boat is not resident: the one resident boat";
}

// ===== Off-road places =====

TEST_F(TrafficTest, TheOffRoadSearchAroundAPlayerOnOpenWaterEndsAndAnswersFalse) {
    cPlayer& player = AddPlayer(0, 100, 100);
    traffic.groundHeight = kGroundWaterSurface;
    traffic.surface = sContact::kSurfaceWater;
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    query.heightFilter = sRoadQuery::kWaterOnly;
    sFixedVector point{};
    EXPECT_FALSE(FindOffRoadSpawnPoint(player.GetPosition(), query, player, point, 10240));
    EXPECT_EQ(traffic.groundProbes, kMaxOffRoadTries);
    EXPECT_EQ(traffic.sweeps, 0);
}

TEST_F(TrafficTest, TheOffRoadSearchTakesAPlaceAtTheQueryDistanceOnFittingGround) {
    cPlayer& player = AddPlayer(0, 100, 100);
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    query.heightFilter = sRoadQuery::kLandOnly;
    traffic.groundHeight = Units(1);
    sFixedVector point{};
    ASSERT_TRUE(FindOffRoadSpawnPoint(player.GetPosition(), query, player, point, 10240));
    EXPECT_EQ(point.z, Units(1) + 10240);
    const int64_t dx = point.x - player.GetPosition().x;
    const int64_t dy = point.y - player.GetPosition().y;
    const int64_t reach = query.minimumDistance;
    EXPECT_NEAR(static_cast<double>(dx * dx + dy * dy), static_cast<double>(reach * reach),
                static_cast<double>(reach * reach) / 100);
    EXPECT_EQ(traffic.sweeps, 2) << "from the player and from above";

    // Refused places count: two of them end the search.
    traffic.groundProbes = 0;
    traffic.sweepBlocked = true;
    EXPECT_FALSE(FindOffRoadSpawnPoint(player.GetPosition(), query, player, point, 10240));
    EXPECT_EQ(traffic.groundProbes, 2);
    traffic.sweepBlocked = false;
    traffic.groundProbes = 0;
    traffic.surface = sContact::kSurfaceWater;
    EXPECT_FALSE(FindOffRoadSpawnPoint(player.GetPosition(), query, player, point, 10240)) << "water for a land query";
    EXPECT_EQ(traffic.groundProbes, 2);
}

// ===== Seats =====

TEST_F(TrafficTest, TheTaxiObeysThePassengerSetting) {
    struct sCase {
        uint8_t setting;
        uint8_t mask;
        bool noPassengers;
    };
    const sCase cases[] = {{1, 1, true}, {2, 9, false}};
    for (const sCase& c : cases) {
        TaxiPassengerSetting() = c.setting;
        for (int32_t i = 0; i < 10; ++i) {
            cVehicle* taxi = CreateVehicleOfModel(0, kTaxiModel);
            ASSERT_TRUE(FillSeats(*taxi, kTaxiModel, false));
            EXPECT_EQ(taxi->Seats().SeatMask(), c.mask) << int{c.setting};
            EXPECT_EQ(taxi->HasNoPassengers(), c.noPassengers);
            taxi->Delete(true);
        }
    }
    TaxiPassengerSetting() = 0;
    int32_t alone = 0;
    for (int32_t i = 0; i < 100; ++i) {
        cVehicle* taxi = CreateVehicleOfModel(0, kTaxiModel);
        ASSERT_TRUE(FillSeats(*taxi, kTaxiModel, false));
        alone += taxi->Seats().SeatMask() == 1 ? 1 : 0;
        EXPECT_EQ(taxi->HasNoPassengers(), taxi->Seats().SeatMask() == 1);
        taxi->Delete(true);
    }
    EXPECT_GT(alone, 30);
    EXPECT_LT(alone, 70);
    // A taxi in a chase takes no passenger whatever the setting.
    TaxiPassengerSetting() = 2;
    cVehicle* taxi = CreateVehicleOfModel(0, kTaxiModel);
    ASSERT_TRUE(FillSeats(*taxi, kTaxiModel, true));
    EXPECT_EQ(taxi->Seats().SeatMask(), 1);
    taxi->Delete(true);
}

TEST_F(TrafficTest, TheSeatsOfThePoliceAndOfOtherTraffic) {
    struct sCase {
        int32_t model;
        bool chase;
        uint8_t mask;
    };
    const sCase cases[] = {{kPoliceCarA, false, 3}, {kPoliceCarB, false, 3}, {kPoliceCarC, false, 3},
                           {kBasicPoliceCar, false, 1}, {kPoliceCarA, true, 1}};
    for (const sCase& c : cases) {
        cVehicle* car = CreateVehicleOfModel(0, c.model);
        ASSERT_TRUE(FillSeats(*car, c.model, c.chase));
        EXPECT_EQ(car->Seats().SeatMask(), c.mask) << c.model;
        car->Delete(true);
    }
    // Any other model takes a front passenger half the time, never beside an
    // excluded second seat.
    sVehicleModelInfo excluded;
    excluded.secondSeatExcluded = true;
    VehicleInfoManager().SetModelInfo(kRoadModel + 1, excluded);
    int32_t withPassenger = 0;
    for (int32_t i = 0; i < 100; ++i) {
        cVehicle* car = CreateVehicleOfModel(0, kRoadModel);
        cVehicle* other = CreateVehicleOfModel(0, kRoadModel + 1);
        ASSERT_TRUE(FillSeats(*car, kRoadModel, false));
        ASSERT_TRUE(FillSeats(*other, kRoadModel + 1, false));
        withPassenger += car->Seats().SeatMask() == 3 ? 1 : 0;
        EXPECT_EQ(other->Seats().SeatMask(), 1);
        car->Delete(true);
        other->Delete(true);
    }
    EXPECT_GT(withPassenger, 30);
    EXPECT_LT(withPassenger, 70);

    // The police boat and helicopter get their police driver now.
    for (const int32_t model : {kPoliceBoat, kPoliceHelicopter}) {
        cVehicle* vehicle = CreateVehicleOfModel(0, model);
        ASSERT_TRUE(FillSeats(*vehicle, model, false));
        EXPECT_EQ(vehicle->Seats().SeatMask(), 1);
        auto* driver = dynamic_cast<cPed*>(vehicle->Seats().GetOccupant(0));
        ASSERT_NE(driver, nullptr) << model;
        EXPECT_EQ(driver->GetPedType(), cPed::kPoliceType);
        EXPECT_EQ(driver->PedFlags() & cPed::kFlagDropsWeapons, 0u);
        driver->Delete(true);
        vehicle->Delete(true);
    }
}

// ===== Tasks =====

TEST_F(TrafficTest, AVehicleMadeWhereAnotherEntityStandsGetsNoTask) {
    cPlayer& player = AddPlayer(0, 100, 100);
    cVehicle* car = CreateVehicleMakingRoom(player.Spawner(), kRoadModel);
    ASSERT_NE(car, nullptr);
    car->SetPosition({Units(110), Units(100), 0});
    traffic.placeTaken = true;
    EXPECT_FALSE(GiveTrafficTask(player.Spawner(), *car, kNoNodeRef, kNoNodeRef, 0, 0, kRoadModel, false));
    EXPECT_EQ(traffic.sphereFlags, 0x80000001u);
    EXPECT_FALSE(car->Tasks().HasAnyTask());

    // A boat made for a swimming player is its chase vehicle only while the
    // task is given.
    player.SetInWater(true);
    cVehicle* boat = CreateVehicleMakingRoom(player.Spawner(), kBoatModel);
    ASSERT_NE(boat, nullptr);
    EXPECT_FALSE(GiveTrafficTask(player.Spawner(), *boat, kNoNodeRef, kNoNodeRef, 0, 0, kBoatModel, false));
    EXPECT_FALSE(player.HasChaseVehicle());
    traffic.placeTaken = false;
    EXPECT_TRUE(GiveTrafficTask(player.Spawner(), *boat, kNoNodeRef, kNoNodeRef, 0, 0, kBoatModel, false));
    EXPECT_EQ(player.GetChaseVehicle(), boat);
    EXPECT_TRUE(boat->Tasks().HasAnyTask());
}

TEST_F(TrafficTest, EachVehicleGetsTheDrivingTaskOfItsKind) {
    cPlayer& player = WantedPlayer(1);
    const AINodeRef a = MakeNodeRef(kNodeSourceStatic, 0);
    const AINodeRef b = MakeNodeRef(kNodeSourceStatic, 1);
    const auto taskOf = [&](int32_t model, AINodeRef from, AINodeRef to) -> iAITask* {
        cVehicle* vehicle = CreateVehicleOfModel(0, model);
        if (vehicle == nullptr || !GiveTrafficTask(player.Spawner(), *vehicle, from, to, 4, 777, model, false)) {
            return nullptr;
        }
        return vehicle->Tasks().PendingRoot(0);
    };

    auto* traffic = dynamic_cast<cWanderRoads*>(taskOf(kRoadModel, a, b));
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->From(), a);
    EXPECT_EQ(traffic->To(), b);
    EXPECT_EQ(traffic->Lane(), 4);
    EXPECT_EQ(traffic->SpeedClass(), 6);
    EXPECT_EQ(traffic->Distance(), 777);
    EXPECT_EQ(traffic->Options(), kTaskOptionsCommon);

    auto* patrol = dynamic_cast<cEnforcerWanderRoads*>(taskOf(kBasicPoliceCar, a, b));
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->From(), a);
    ASSERT_NE(dynamic_cast<cEnforcerWanderRoads*>(taskOf(kBasicPoliceCar, kNoNodeRef, kNoNodeRef)), nullptr);

    auto* boat = dynamic_cast<cBoatEnforcerWanderRoads*>(taskOf(kPoliceBoat, a, b));
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->To(), b);
    EXPECT_EQ(boat->SpeedClass(), 6);

    cVehicle* heli = CreateVehicleOfModel(0, kPoliceHelicopter);
    ASSERT_TRUE(GiveTrafficTask(player.Spawner(), *heli, kNoNodeRef, kNoNodeRef, 0, 0, kPoliceHelicopter, false));
    EXPECT_NE(dynamic_cast<cHeliEnforcerWanderRoads*>(heli->Tasks().PendingRoot(0)), nullptr);
    EXPECT_EQ(heli->ProofFlags() & 0x410, 0x410);

    // Above level 1 the police road vehicles pursue the player.
    player.Wanted().SetLevel(2, false, false);
    auto* pursuit = dynamic_cast<cAggressiveDriving*>(taskOf(kPoliceCarA, a, b));
    ASSERT_NE(pursuit, nullptr);
    EXPECT_EQ(pursuit->Target(), &player);
    EXPECT_TRUE(pursuit->IsOrdinaryPolice());
}

}  // namespace
