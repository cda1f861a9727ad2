/*
 * Drives the making of traffic and police vehicles against a fake collision world: choosing a
 * model, finding a place off the road, filling the seats and giving the driving task. The first
 * fixture calls those steps one at a time, setting residency, wanted level and ground by hand. The
 * derived fixture adds one road, resident sectors and the population lists, then runs the whole
 * spawn and looks at which vehicles exist afterwards. Models, zones, nodes and the taxi setting
 * are shared state outside the fixtures, so a test has to set them before the call it checks, and
 * the fixtures put back the taxi setting, zones and nodes.
 */
#include "engine/peds/TrafficVehicles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/ArrestInCar.h"
#include "engine/ai/BoatEnforcerWanderRoads.h"
#include "engine/ai/DailyRoutine.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/WanderRoads.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/Heli.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/peds/TrafficSpawner.h"
#include "tests/engine/ai/BelowHolderWrappers.h"
#include "tests/engine/core/SpawnerTestSupport.h"
#include "tests/engine/peds/AIFileBytes.h"

namespace {

constexpr int32_t kRoadModel = 10;
// Model 40 is a boat only because SetUp gives it category 2. Model 10 gets no category here and
// serves as the ordinary road vehicle.
constexpr int32_t kBoatModel = 40;

// A world whose ground and sweeps answer as the test says, counting what
// was asked.
class cTrafficWorld : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        ++groundProbes;
        // The answer echoes the probed x and y and takes only height and surface from the test, so
        // the ground is equally high and of one kind everywhere.
        sContact out;
        out.point = {position.x, position.y, groundHeight};
        out.surface = surface;
        return out;
    }
    bool SweepAgainstWorld(sCollisionQuery& query, const sFixedVector&, const sFixedVector&, int32_t, uint32_t,
                           cCollisionTestPredicate*, bool) override {
        // The query is cleared even when the sweep reports a hit, so a caller gets the yes or no
        // but no contact left from an earlier query.
        query.Clear();
        ++sweeps;
        return sweepBlocked;
    }
    bool TestSphereAgainstEntities(sCollisionQuery& query, const sFixedVector&, int32_t, uint32_t flags,
                                   cCollisionTestPredicate*, cCollisionCallBack*) override {
        query.Clear();
        // Only the flags of the latest sphere test are kept; an earlier call's are overwritten.
        sphereFlags = flags;
        return placeTaken;
    }

    // The defaults describe flat, open ground at height 0 with nothing in the way, so a test sets
    // only what differs. Nothing here resets the counters: a test that searches twice zeroes them
    // in between.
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
        AITaskPool().Init();
        SetCollisionWorld(&traffic);
        // The setting outlives a single test, so it is put back to 0 both here and in TearDown; a
        // leftover 1 or 2 would fix the taxi seats that later tests expect to vary.
        SetTaxiPassengerSetting(0);
        // Category 2 makes a boat and 4 a helicopter, the same numbers the class table below uses.
        cVehicleModelRig::SetCategory(kBoatModel, 2);
        cVehicleModelRig::SetCategory(kPoliceBoat, 2);
        cVehicleModelRig::SetCategory(kPoliceHelicopter, 4);
    }

    void TearDown() override {
        SetTaxiPassengerSetting(0);
        cSpawnerTest::TearDown();
    }

    cPlayer& WantedPlayer(int32_t level) {
        cPlayer& player = AddPlayer(0, 100, 100);
        player.Wanted().SetLevel(level, false, false);
        return player;
    }

    // Only the group differs from the default record. Groups above 7 count as no vehicle row, so
    // callers pass 0xFFFF when the choice should depend on the resident models alone.
    static sPopulationRecord ZoneWithRow(uint16_t row) {
        sPopulationRecord zone = sPopulationRecord::Default();
        zone.group = row;
        return zone;
    }

    // Calls add to what is already resident. A test that needs a model gone again calls
    // models->Evict() first and then lists what should remain.
    void Resident(std::initializer_list<int32_t> resident) { models->MakeResident(resident); }

    cTrafficWorld traffic;
};

// ===== The vehicle classes =====

TEST_F(TrafficTest, EachModelIsBuiltAsTheClassOfItsCategory) {
    struct sCase {
        int32_t model;
        uint16_t category;
        int32_t typeId;
    };
    // Category alone does not settle the class. Within category 0 the model number decides, so 6
    // is a fire truck and 21 a plain car; within category 2, 37 is the police boat and 23 a plain
    // boat. Category 9 still gives a cCar.
    const sCase cases[] = {
        {6, 0, cFireTruck::kTypeId},  {15, 0, cTanker::kTypeId}, {19, 0, cHauler::kTypeId},
        {33, 0, cBulldozer::kTypeId}, {21, 0, cCar::kTypeId},    {22, 1, cBike::kTypeId},
        {37, 2, cPoliceBoat::kTypeId}, {23, 2, cBoat::kTypeId},  {24, 3, cJetSki::kTypeId},
        {25, 4, cHeli::kTypeId},      {26, 5, cTank::kTypeId},   {27, 9, cCar::kTypeId},
    };
    for (const sCase& c : cases) {
        cVehicleModelRig::SetCategory(c.model, c.category);
        cVehicle* vehicle = CreateVehicleOfModel(1, c.model);
        ASSERT_NE(vehicle, nullptr) << c.model;
        EXPECT_EQ(vehicle->GetTypeId(), c.typeId) << c.model;
        EXPECT_EQ(vehicle->GetModelIndex(false), c.model);
        EXPECT_EQ(vehicle->GetPlayerIndex(), 1);
        EXPECT_EQ(vehicle->GetVehicleCategory(), c.category);
        EXPECT_FALSE(vehicle->IsWorldOwned()) << "only the room-making creation counts it";
        vehicle->Delete(true);
    }
    // The filler needs a name: an unnamed temporary would be destroyed at the end of its own
    // statement, before the creation below runs. With no free slot the plain creation answers null
    // instead of making room.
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
        // Without this reset the first draw would start the cooldown and the remaining choices
        // would all be the basic car.
        spawner.helicopterCooldown = 0;
        const int32_t model = ChoosePoliceVehicle(spawner, 0, kTrafficLand);
        ASSERT_TRUE(model == kPoliceHelicopter || model == kBasicPoliceCar) << model;
        // The cooldown starts on both outcomes, so a draw that falls on the basic car also rules
        // the helicopter out for 60 updates.
        EXPECT_EQ(spawner.helicopterCooldown, 60u);
        helicopters += model == kPoliceHelicopter ? 1 : 0;
    }
    // With even odds the 400 draws average 200 helicopters with a standard deviation of 10, so the
    // limits of 160 and 240 lie four deviations away on either side.
    EXPECT_GT(helicopters, kChoices * 4 / 10);
    EXPECT_LT(helicopters, kChoices * 6 / 10);

    // The cooldown counts down once per spawner update.
    for (uint32_t update = 0; update < 60; ++update) {
        // The last draw above left the cooldown at 60. Choosing does not lower it, as the next
        // line checks; the test does the spawner update's part itself, so the count runs from 60
        // down to 1 here and reaches 0 after the loop.
        EXPECT_EQ(ChoosePoliceVehicle(spawner, 0, kTrafficLand), kBasicPoliceCar) << update;
        EXPECT_EQ(spawner.helicopterCooldown, 60u - update);
        --spawner.helicopterCooldown;
    }
    int32_t afterwards = 0;
    // One helicopter is enough and ends the loop. At even odds, missing it 20 times in a row
    // happens about once in a million runs.
    for (int32_t i = 0; i < 20 && afterwards == 0; ++i) {
        spawner.helicopterCooldown = 0;
        afterwards += ChoosePoliceVehicle(spawner, 0, kTrafficLand) == kPoliceHelicopter ? 1 : 0;
    }
    EXPECT_EQ(afterwards, 1);
}

TEST_F(TrafficTest, TheHelicopterNotYetResidentIsAskedForAndTheBasicCarGoes) {
    cPlayer& player = WantedPlayer(4);
    // The basic car is the answer although this test made no model resident; whether it can really
    // be used is settled later, in PickModelForCategory.
    EXPECT_EQ(ChoosePoliceVehicle(player.Spawner(), 0, kTrafficLand), kBasicPoliceCar);
    EXPECT_TRUE(VehicleInfoManager().IsModelPending(kPoliceHelicopter));
    // A helicopter that could not go starts no cooldown, so the next choice may try it again at
    // once.
    EXPECT_EQ(player.Spawner().helicopterCooldown, 0u);
}

TEST_F(TrafficTest, BelowLevelThreeTheDriverModelPicksTheCar) {
    cPlayer& player = WantedPlayer(2);
    // The helicopter is resident on purpose: at level 2 it must stay out of the choice even though
    // it could be used.
    Resident({kPoliceHelicopter, kPoliceCarB});
    struct sCase {
        int32_t driver;
        int32_t model;
    };
    // Cars 34 and 4 are not resident: asked for, the basic car meanwhile.
    const sCase cases[] = {{1, kPoliceCarB}, {2, kBasicPoliceCar}, {3, kBasicPoliceCar}, {0, kBasicPoliceCar},
                           {5, kBasicPoliceCar}};
    // Driver 1 leads to car B, which is resident. Drivers 2 and 3 lead to cars that are not, so
    // the basic car stands in, while 0 and 5 have no car of their own and get the basic one
    // directly.
    for (const sCase& c : cases) EXPECT_EQ(ChoosePoliceVehicle(player.Spawner(), c.driver, kTrafficLand), c.model);
    EXPECT_TRUE(VehicleInfoManager().IsModelPending(kPoliceCarC));
    EXPECT_TRUE(VehicleInfoManager().IsModelPending(kPoliceCarA));
    // For water the driver model is ignored: driver 1, who gets car B on land, gets the police
    // boat here, resident or not.
    EXPECT_EQ(ChoosePoliceVehicle(player.Spawner(), 1, kTrafficWater), kPoliceBoat);
}

TEST_F(TrafficTest, TheFurtherPoliceCarsAreAskedForByWantedLevel) {
    struct sCase {
        int32_t level;
        // The fields stand in the order in which the cars join as the level rises: A at 3, C by 5,
        // B at 6.
        bool a, c, b;
    };
    const sCase cases[] = {{2, false, false, false}, {3, true, false, false}, {5, true, true, false},
                           {6, true, true, true}};
    for (const sCase& c : cases) {
        models->Evict();
        cPlayer& player = WantedPlayer(c.level);
        RequestPoliceModels(player.Spawner());
        EXPECT_EQ(VehicleInfoManager().IsModelPending(kPoliceCarA), c.a) << c.level;
        EXPECT_EQ(VehicleInfoManager().IsModelPending(kPoliceCarC), c.c) << c.level;
        EXPECT_EQ(VehicleInfoManager().IsModelPending(kPoliceCarB), c.b) << c.level;
    }
}

TEST_F(TrafficTest, ASwimmingWantedPlayerGetsThePoliceBoat) {
    cPlayer& player = WantedPlayer(2);
    player.SetInWater(true);
    // The road model is resident too, so the boat is not chosen merely for want of anything else.
    Resident({kPoliceBoat, kRoadModel});
    const sPopulationRecord zone = ZoneWithRow(0);
    int32_t kind = kTrafficAny;
    int32_t driver = 0;
    // The first call decides only the kind of traffic, written through its last argument, and
    // names no preferred model. That kind is then handed to PickModelForCategory, which turns it
    // into a model.
    EXPECT_EQ(ChooseTrafficModel(player.Spawner(), cPed::kPoliceType, driver, zone, kind), kNoVehiclePreference);
    EXPECT_EQ(kind, kTrafficWater);
    EXPECT_EQ(PickModelForCategory(player.Spawner(), cPed::kPoliceType, zone, driver, kind, false), kPoliceBoat);

    // On land the police take the road.
    player.SetInWater(false);
    // The kind still holds water from the first half, so this also shows that each call writes it
    // afresh.
    EXPECT_EQ(ChooseTrafficModel(player.Spawner(), cPed::kPoliceType, driver, zone, kind), kNoVehiclePreference);
    EXPECT_EQ(kind, kTrafficLand);
}

TEST_F(TrafficTest, AZoneWithoutAVehicleRowTakesTheResidentMix) {
    cPlayer& player = AddPlayer(0, 100, 100);
    int32_t kind = -1;
    Resident({kBoatModel});
    // Rows above 7 count as none.
    for (const uint16_t row : {uint16_t{0xFFFF}, uint16_t{8}}) {
        // With a boat as the only resident model the mix can only be water traffic. Row 8 is the
        // first one past the valid range and 0xFFFF the usual mark for none.
        ChooseTrafficModel(player.Spawner(), 1, 0, ZoneWithRow(row), kind);
        EXPECT_EQ(kind, kTrafficWater) << row;
    }
    Resident({kRoadModel});
    // The boat is still resident beside the road model, so both kinds can be served and neither is
    // singled out.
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
    // The driver is passed by reference: it goes in as the wish for car 34 and comes back as 0
    // once the basic car replaces it, so that the crew fits the car actually sent.
    driver = 2;
    EXPECT_EQ(PickModelForCategory(player.Spawner(), 10, noRow, driver, kTrafficLand, false), kBasicPoliceCar);
    EXPECT_EQ(driver, 0) << "the basic car's crew";
    EXPECT_TRUE(VehicleInfoManager().IsModelPending(kPoliceCarC));
    // The basic car not resident: with allowAny another resident model of the
    // kind, else none.
    models->Evict();
    // One land model and one boat are left, so the calls below show both whether a replacement is
    // allowed and that it keeps to the kind asked for.
    Resident({kRoadModel, kBoatModel});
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
    // The search ends only at its limit of tries. Two refused places would have ended it much
    // sooner, as the next test shows, so probes over open water are not counted as refusals.
    EXPECT_EQ(traffic.groundProbes, kMaxOffRoadTries);
    // The ground is judged before any sweep is made, so unusable ground costs one probe and no
    // sweeps.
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
    // The last argument is a lift added to the ground height. 10240 is 2.5 units at 4096 to the
    // unit, so ground at 1 unit gives 4096 + 10240 = 14336.
    EXPECT_EQ(point.z, Units(1) + 10240);
    // The squares need 64 bits: a distance of 60 units is 245760, and its square is about 60
    // billion.
    const int64_t dx = point.x - player.GetPosition().x;
    const int64_t dy = point.y - player.GetPosition().y;
    const int64_t reach = query.minimumDistance;
    // One percent of the squared distance is about half a percent of the distance itself, which
    // leaves room for fixed-point rounding but not for a place clearly nearer or farther.
    EXPECT_NEAR(static_cast<double>(dx * dx + dy * dy), static_cast<double>(reach * reach),
                static_cast<double>(reach * reach) / 100);
    // Two sweeps in all mean that the first place tried was accepted.
    EXPECT_EQ(traffic.sweeps, 2) << "from the player and from above";

    // Refused places count: two of them end the search.
    traffic.groundProbes = 0;
    traffic.sweepBlocked = true;
    EXPECT_FALSE(FindOffRoadSpawnPoint(player.GetPosition(), query, player, point, 10240));
    EXPECT_EQ(traffic.groundProbes, 2);
    // The sweeps are opened again so that the water surface is the only reason left for refusing a
    // place.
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
    // Bit n of the mask stands for seat n. Setting 1 gives mask 1, the driver alone; setting 2
    // gives 9, binary 1001, so seats 0 and 3 are taken.
    const sCase cases[] = {{1, 1, true}, {2, 9, false}};
    for (const sCase& c : cases) {
        SetTaxiPassengerSetting(c.setting);
        // Ten taxis for each setting show that the outcome is fixed, not drawn by chance.
        for (int32_t i = 0; i < 10; ++i) {
            cVehicle* taxi = CreateVehicleOfModel(0, kTaxiModel);
            ASSERT_TRUE(FillSeats(*taxi, kTaxiModel, false));
            EXPECT_EQ(taxi->Seats().SeatMask(), c.mask) << int{c.setting};
            EXPECT_EQ(taxi->HasNoPassengers(), c.noPassengers);
            taxi->Delete(true);
        }
    }
    // Setting 0 leaves the passenger to chance. At even odds 100 taxis give 50 without one and a
    // standard deviation of 5, so the limits of 30 and 70 are four deviations out.
    SetTaxiPassengerSetting(0);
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
    SetTaxiPassengerSetting(2);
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
    // Mask 3 fills seats 0 and 1. The three further police cars carry a second officer, the basic
    // car does not, and the last case shows that a chase leaves car A with its driver only.
    const sCase cases[] = {{kPoliceCarA, false, 3}, {kPoliceCarB, false, 3}, {kPoliceCarC, false, 3},
                           {kBasicPoliceCar, false, 1}, {kPoliceCarA, true, 1}};
    for (const sCase& c : cases) {
        cVehicle* car = CreateVehicleOfModel(0, c.model);
        ASSERT_TRUE(FillSeats(*car, c.model, c.chase));
        EXPECT_EQ(car->Seats().SeatMask(), c.mask) << c.model;
        // Those seats stand for peds that are made when needed.
        for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
            // The shift binds tighter than the mask operator, so this reads bit number seat. For
            // mask 3, seats 0 and 1 are virtual and the others are not.
            EXPECT_EQ(car->Seats().IsVirtual(seat), (c.mask >> seat & 1) != 0) << c.model << " seat " << seat;
        }
        // The seat counts as taken in the mask, yet there is no ped object in it, so asking for
        // the driver gives null.
        EXPECT_EQ(car->GetDriver(), nullptr);
        car->Delete(true);
    }
    // Any other model takes a front passenger half the time, never beside an
    // excluded second seat.
    sVehicleModelInfo excluded;
    // The info is registered for the neighbouring model number, so the two cars made in each round
    // differ only in this flag, and only the first may show mask 3.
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

    // A model that carries its own driver gets it now, of the seat's kind.
    sVehicleModelInfo carried;
    carried.carriesDriver = true;
    carried.seat0PedType = 4;
    VehicleInfoManager().SetModelInfo(kRoadModel + 2, carried);
    cVehicle* bus = CreateVehicleOfModel(0, kRoadModel + 2);
    ASSERT_TRUE(FillSeats(*bus, kRoadModel + 2, false));
    EXPECT_EQ(bus->Seats().SeatMask(), 1);
    // The mask alone cannot tell a real driver from a virtual one, since both set bit 0; the
    // occupant has to be a cPed object.
    auto* busDriver = dynamic_cast<cPed*>(bus->Seats().GetOccupant(0));
    ASSERT_NE(busDriver, nullptr);
    EXPECT_EQ(busDriver->GetPedType(), 4);
    EXPECT_FALSE(bus->Seats().IsVirtual(0));
    // The driver is an entity of its own, so the test deletes it separately, and does so while the
    // vehicle still exists.
    busDriver->Delete(true);
    bus->Delete(true);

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
    // The place is checked before the task is given, so a refusal leaves the car without one. It
    // is the caller's part to get rid of the vehicle.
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
    // The same boat is offered again with the place free. Its success shows that the refusal left
    // nothing behind on the boat or the player that blocks a second attempt.
    traffic.placeTaken = false;
    EXPECT_TRUE(GiveTrafficTask(player.Spawner(), *boat, kNoNodeRef, kNoNodeRef, 0, 0, kBoatModel, false));
    EXPECT_EQ(player.GetChaseVehicle(), boat);
    EXPECT_TRUE(boat->Tasks().HasAnyTask());
}

TEST_F(TrafficTest, EachVehicleGetsTheDrivingTaskOfItsKind) {
    cPlayer& player = WantedPlayer(1);
    const AINodeRef a = MakeNodeRef(kNodeSourceStatic, 0);
    const AINodeRef b = MakeNodeRef(kNodeSourceStatic, 1);
    // Makes a vehicle, gives it a task with lane 4 and distance 777, and returns the pending root
    // task with its holder wrappers removed. A failed creation or a refused task gives null, and
    // since a dynamic_cast of null is null too, the checks after each call catch both.
    const auto taskOf = [&](int32_t model, AINodeRef from, AINodeRef to) -> iAITask* {
        cVehicle* vehicle = CreateVehicleOfModel(0, model);
        if (vehicle == nullptr || !GiveTrafficTask(player.Spawner(), *vehicle, from, to, 4, 777, model, false)) {
            return nullptr;
        }
        // A real driver in seat 0 (the police boat's) holds the vehicle's
        // task; else the vehicle's own holder does.
        return BelowHolderWrappers(vehicle->GetTaskManager()->PendingRoot(0));
    };

    // From here to the end of the test this name hides the fixture's collision world. The values
    // read back below are the ones the lambda passed in.
    auto* traffic = dynamic_cast<cWanderRoads*>(taskOf(kRoadModel, a, b));
    ASSERT_NE(traffic, nullptr);
    EXPECT_EQ(traffic->From(), a);
    EXPECT_EQ(traffic->To(), b);
    EXPECT_EQ(traffic->Lane(), 4);
    EXPECT_EQ(traffic->LaneCount(), 6);
    EXPECT_EQ(traffic->Distance(), 777);
    EXPECT_EQ(traffic->Options(), kTaskOptionsCommon);

    // At level 1 a police car only patrols: the outer task is in its cruising state and an
    // ordinary wander task below it does the driving from a to b.
    auto* patrol = dynamic_cast<cEnforcerWanderRoads*>(taskOf(kBasicPoliceCar, a, b));
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->State(), cEnforcerWanderRoads::kStateCruise);
    const auto* cruise = dynamic_cast<const cWanderRoads*>(patrol->SubTask());
    ASSERT_NE(cruise, nullptr) << "the patrol cruises on from the spawn link";
    EXPECT_EQ(cruise->From(), a);
    // Without a road link the patrol task is still given; only the starting nodes are missing.
    ASSERT_NE(dynamic_cast<cEnforcerWanderRoads*>(taskOf(kBasicPoliceCar, kNoNodeRef, kNoNodeRef)), nullptr);

    auto* boat = dynamic_cast<cBoatEnforcerWanderRoads*>(taskOf(kPoliceBoat, a, b));
    ASSERT_NE(boat, nullptr);
    // Unlike the patrol car, the boat already has the player as its target at level 1.
    EXPECT_EQ(boat->Target().entity.Get<cEntity>(), &player);
    EXPECT_EQ(boat->Target().GetRadius(), cBoatEnforcerWanderRoads::kStandOff);

    // The helper returns only the task, so the helicopter is made by hand here to keep the vehicle
    // for the flag check. It is given no road nodes.
    cVehicle* heli = CreateVehicleOfModel(0, kPoliceHelicopter);
    ASSERT_TRUE(GiveTrafficTask(player.Spawner(), *heli, kNoNodeRef, kNoNodeRef, 0, 0, kPoliceHelicopter, false));
    EXPECT_NE(dynamic_cast<cHeliEnforcerWanderRoads*>(heli->GetTaskManager()->PendingRoot(0)), nullptr);
    // Comparing with the mask itself demands both bits; a plain test for nonzero would pass with
    // one.
    EXPECT_EQ(heli->ProofFlags() & 0x410, 0x410);

    // Above level 1 the police road vehicles start as a pursuit of the
    // player: a patrol already pursuing, its officers ordered out once it
    // has caught him.
    player.Wanted().SetLevel(2, false, false);
    // The raised level changes what the same kind of call gives: the outer task is still the
    // patrol class, but in its pursuing state and with an arrest below it in place of the wander
    // task.
    auto* pursuit = dynamic_cast<cEnforcerWanderRoads*>(taskOf(kPoliceCarA, a, b));
    ASSERT_NE(pursuit, nullptr);
    EXPECT_EQ(pursuit->State(), cEnforcerWanderRoads::kStatePursue);
    EXPECT_EQ(pursuit->Target().entity.Get<cEntity>(), &player);
    const auto* arrest = dynamic_cast<const cArrestInCar*>(pursuit->SubTask());
    ASSERT_NE(arrest, nullptr);
    EXPECT_EQ(arrest->Target().entity.Get<cEntity>(), &player);
    EXPECT_TRUE(arrest->OrdersOut());

    // A car with a scripted police level is no ordinary police car: it
    // chases but leaves the arrest to others.
    cVehicle* scripted = CreateVehicleOfModel(0, kRoadModel);
    ASSERT_NE(scripted, nullptr);
    // This has to come before the task is given, because the choice of task depends on it: the
    // model is still the road model, which got a plain wander task above.
    scripted->SetPretendCop(3);
    ASSERT_TRUE(GiveTrafficTask(player.Spawner(), *scripted, a, b, 4, 777, kRoadModel, false));
    auto* chase = dynamic_cast<cEnforcerWanderRoads*>(BelowHolderWrappers(scripted->GetTaskManager()->PendingRoot(0)));
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->OrderOut(), 0);
    const auto* chaseArrest = dynamic_cast<const cArrestInCar*>(chase->SubTask());
    ASSERT_NE(chaseArrest, nullptr);
    EXPECT_FALSE(chaseArrest->OrdersOut());
}

// ===== The traffic spawn =====

class TrafficSpawnTest : public TrafficTest {
protected:
    static constexpr int32_t kCategory = 2;  // its driver is model 0

    void SetUp() override {
        TrafficTest::SetUp();
        InitPopulationLists();
        Resident({kRoadModel});
        // A borrowed pointer to the player, kept for the helpers; ListRoad below already reads it,
        // so it has to be set first.
        mPlayer = &AddPlayer(0, 100, 100);
        // Every sector within 60 units of the player.
        for (int32_t dx = -60; dx <= 60; dx += 20) {
            // Steps of 20 from -60 to 60 give a grid of 7 by 7 points, from 40 to 160 on each
            // axis. The road's spawn point at x = 160 lies on the outermost column.
            for (int32_t dy = -60; dy <= 60; dy += 20) MakeSectorResidentAt(Units(100 + dx), Units(100 + dy));
        }
        ListRoad();
    }

    void TearDown() override {
        // Zones and nodes live outside the fixture, so they are emptied here; otherwise the next
        // test would start with this one's road and zones.
        PopulationZones().Clear();
        StaticAINodes().Clear();
        TrafficTest::TearDown();
    }

    // A road on the vehicle network along y = 100 from x = 130 to 200: it
    // crosses the 60-unit circle round the player at x = 160.
    void ListRoad() {
        // The node coordinates are in eighths of a unit, hence the factor 8. Each node links to
        // the other by index, so the road can be followed both ways.
        const std::vector<ai_file_bytes::sNode> nodes = {{.x = 130 * 8, .y = 100 * 8, .links = {1}},
                                                         {.x = 200 * 8, .y = 100 * 8, .links = {0}}};
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
        // The list is filled by hand instead of being gathered. Its entry refers to nodes 0 and 1
        // of the bytes just loaded and gives the length of the link, 200 - 130 = 70 units.
        sRoadLinkList& list = mPlayer->RoadContext().List(sRoadQuery::kVehicleNetwork);
        list.entries[0] = {MakeNodeRef(kNodeSourceStatic, 0), MakeNodeRef(kNodeSourceStatic, 1), Units(70), 0,
                           kFixedOne};
        list.count = 1;
    }

    // Population zones in cells of 5 units, minimum exclusive.
    static void Zones(std::initializer_list<std::pair<const char*, std::array<int16_t, 4>>> zones) {
        std::vector<uint8_t> bytes;
        for (const auto& [name, box] : zones) {
            const size_t at = bytes.size();
            // Each zone takes 16 bytes: the name in the first 8, padded with the zeros that resize
            // adds, then four 16-bit numbers. A name must therefore fit in 8 bytes.
            bytes.resize(at + 16, 0);
            std::memcpy(bytes.data() + at, name, std::strlen(name));
            for (size_t i = 0; i < 4; ++i) {
                // The numbers are stored low byte first. For the second one, i = 1, the two bytes
                // land at offsets 10 and 11 of the record.
                bytes[at + 8 + 2 * i] = static_cast<uint8_t>(box[i]);
                bytes[at + 9 + 2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(box[i]) >> 8);
            }
        }
        ASSERT_TRUE(PopulationZones().LoadFromBytes(bytes));
    }

    void Spawn() {
        const sPopulationRecord zone = ZoneWithRow(0xFFFF);
        // The zone is looked up afresh at each call, so a test may load other zones between two
        // spawns.
        const int32_t zoneIndex = PopulationZones().FindAtPoint(mPlayer->GetPosition());
        SpawnTrafficVehicle(mPlayer->Spawner(), mPlayer->RoadContext(), mPlayer->GetPosition(), kCategory, zone,
                            zoneIndex);
    }

    static std::vector<cVehicle*> Vehicles() {
        std::vector<cVehicle*> out;
        cProcessListIterator list;
        // The mask sets bits 4 and 5 to select the lists to walk; the cast then drops whatever in
        // them is not a vehicle.
        for (cEntity* e = list.Begin((1u << 4) | (1u << 5)); e != nullptr; e = list.Next()) {
            if (auto* vehicle = dynamic_cast<cVehicle*>(e)) out.push_back(vehicle);
        }
        return out;
    }

    cPlayer* mPlayer = nullptr;
};

TEST_F(TrafficSpawnTest, AVehicleIsMadeOnTheRoadOutOfViewWithItsTask) {
    Spawn();
    const std::vector<cVehicle*> made = Vehicles();
    ASSERT_EQ(made.size(), 1u);
    const cVehicle& vehicle = *made[0];
    EXPECT_EQ(vehicle.GetModelIndex(false), kRoadModel);
    // The player stands at x = 100 and the circle has a radius of 60, so it cuts the road at 160.
    // The road runs level along y = 100, which is why y must match exactly while x is given a
    // small tolerance.
    EXPECT_NEAR(vehicle.GetPosition().x, Units(160), Units(0.1));
    EXPECT_EQ(vehicle.GetPosition().y, Units(100));
    EXPECT_EQ(vehicle.GetPopulationCategory(), kCategory);
    EXPECT_TRUE(vehicle.IsWorldOwned());
    // The vehicle has also been entered in the list of random vehicles, which the refused spawn
    // further down must leave empty.
    EXPECT_NE(vehicle.PopulationSlot(), kNoRandomVehicleNode);
    // Facing away from node a: along the road towards b (east).
    EXPECT_GT(vehicle.GetForward().x, 4000);
    EXPECT_TRUE(vehicle.Tasks().HasAnyTask());
    EXPECT_EQ(mPlayer->Spawner().trafficBackOff, 0);
}

TEST_F(TrafficSpawnTest, ASpawnPointInAnotherZoneSetIsRefusedWithTheBackOff) {
    // HOME round the player, AWAY round the road's crossing.
    Zones({{"HOME", {10, 10, 30, 30}}, {"AWAY", {30, 10, 40, 30}}});
    // In cells of 5 units HOME runs from 50 to 150 in x and holds the player at 100, while AWAY
    // runs from 150 to 200 and holds the crossing at 160.
    Spawn();
    EXPECT_TRUE(Vehicles().empty());
    EXPECT_EQ(mPlayer->Spawner().trafficBackOff, sPopulationSpawner::kTrafficBackOff);
    // The back-off counts down with each attempt and relaxes the placement.
    Zones({{"HOME", {10, 10, 30, 30}}, {"HOME", {30, 10, 40, 30}}});
    Spawn();
    EXPECT_EQ(Vehicles().size(), 1u) << "another zone of the same name is the same set";
    EXPECT_EQ(mPlayer->Spawner().trafficBackOff, sPopulationSpawner::kTrafficBackOff - 1);
}

TEST_F(TrafficSpawnTest, AVehicleMadeWhereAnotherEntityStandsIsDestroyedAtOnce) {
    // Counted before the spawn, so that an equal count afterwards shows the slot has come back
    // within the same call.
    const int32_t free = FreeVehicles();
    traffic.placeTaken = true;
    Spawn();
    EXPECT_TRUE(Vehicles().empty());
    EXPECT_EQ(FreeVehicles(), free) << "destroyed at once, not deferred";
    EXPECT_EQ(DyingCount(), 0);
    EXPECT_EQ(RandomVehicleList().Count(), 0);
}

TEST_F(TrafficSpawnTest, WithoutARoadThePoliceOfAWantedPlayerComeFromOffTheRoad) {
    // Only the player's list of nearby links is emptied; the nodes stay loaded. An ordinary
    // category then finds no place and starts the back-off.
    mPlayer->RoadContext().List(sRoadQuery::kVehicleNetwork).count = 0;
    Spawn();
    EXPECT_TRUE(Vehicles().empty());
    EXPECT_EQ(mPlayer->Spawner().trafficBackOff, sPopulationSpawner::kTrafficBackOff);

    // Cleared so that the police spawn starts from the same state as the first attempt and not
    // from a relaxed one.
    mPlayer->Spawner().trafficBackOff = 0;
    mPlayer->Wanted().SetLevel(2, false, false);
    Resident({kBasicPoliceCar});
    traffic.groundHeight = 0;
    const sPopulationRecord zone = ZoneWithRow(0xFFFF);
    // Called directly because Spawn() always passes kCategory, and only the police category may
    // come from off the road here.
    SpawnTrafficVehicle(mPlayer->Spawner(), mPlayer->RoadContext(), mPlayer->GetPosition(), cPed::kPoliceType, zone,
                        PopulationZones().FindAtPoint(mPlayer->GetPosition()));
    const std::vector<cVehicle*> made = Vehicles();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetModelIndex(false), kBasicPoliceCar);
    EXPECT_EQ(made[0]->GetPosition().z, 10240) << "2.5 units above the ground";
    // Facing the player.
    const sFixedVector to{mPlayer->GetPosition().x - made[0]->GetPosition().x,
                          mPlayer->GetPosition().y - made[0]->GetPosition().y, 0};
    // This is the dot product of the direction to the player and the vehicle's forward vector. A
    // positive value means the player is somewhere in the half in front, not that the vehicle
    // points straight at him.
    const int64_t along = int64_t{to.x} * made[0]->GetForward().x + int64_t{to.y} * made[0]->GetForward().y;
    EXPECT_GT(along, 0);
}

TEST_F(TrafficSpawnTest, ScriptsGetTheirVehiclesHeldFromTheTrafficsChoice) {
    cVehicle* held = CreateVehicleForScript(mPlayer->Spawner(), kCategory, kTrafficLand);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetModelIndex(false), kRoadModel);
    EXPECT_TRUE(held->IsScriptOwned());
    // Only the road model is resident, so a request for water traffic gets null instead of a
    // vehicle of another kind.
    EXPECT_EQ(CreateVehicleForScript(mPlayer->Spawner(), kCategory, kTrafficWater), nullptr) << "no boat resident";
    // The script's hold is given up before the vehicle is deleted, as the creation handed it over
    // script-owned.
    held->ReleaseScriptRef();
    held->Delete(true);
}

}  // namespace
