// The population spawner: its targets, its job periods, the creation of
// population peds, and random peds spawned on the sample city's pavements
// around a player on foot, by the zone's mix, with and without a spawn door.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/PopulationMix.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/world/ModelEntityFixture.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/PedInfoWriter.h"
#include "tools/sampledata/PopulationInfoWriter.h"
#include "tools/sampledata/ZoneFileWriter.h"

namespace {

// Turns units into fixed point with 12 fraction bits, 4096 to the unit: U(25) is 102400. The cast
// cuts off what is finer than that.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// A zone record with the mix's counts, civilian row 0 and the densities.
sPopulationRecord Zone(std::initializer_list<std::pair<int32_t, int32_t>> counts, uint8_t pedDensity = 100,
                       uint8_t vehicleDensity = 100) {
    sPopulationRecord zone = sPopulationRecord::Default();
    // The default record brings weights of its own; they are cleared so that the mix holds the
    // listed categories and nothing else.
    std::fill(std::begin(zone.weights), std::end(zone.weights), 0u);
    for (const auto& [category, count] : counts) zone.SetWeight(category, static_cast<uint8_t>(count));
    zone.value = 0;
    zone.pedDensity = pedDensity;
    zone.vehicleDensity = vehicleDensity;
    return zone;
}

// Each test starts from seed 0 with a living player at (25, 25), and the player is destroyed
// afterwards, so spawner settings do not reach the next test.
class PopulationSpawnerTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        InitPopulationLists();
        ResetPopulationPointers();
        SeedRandomStreams(0);
        mPlayer = &PlacePlayer(0, {U(25), U(25), 0});
        mPlayer->SetAlive();
    }
    void TearDown() override {
        // mPlayer is no longer valid after this. Entities still queued are deleted before the
        // population lists are reset, while their list nodes are still in place.
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
        ProcessLists().RunDeferredDeletes();
        ResetPopulationPointers();
        cEntityWorldTest::TearDown();
    }

    cPlayer* mPlayer = nullptr;
};

TEST_F(PopulationSpawnerTest, TargetsFollowTheDensitiesAndAreFourWhileInputIsSuppressed) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    const sPopulationRecord full = Zone({{1, 10}}, 100, 100);
    // The plain sum would be 20 * 100 * 100 / 7500 = 26 for peds and 16 * 100 * 100 / 7500 = 21
    // for vehicles, so 16 and 14 are the upper limits at work.
    EXPECT_EQ(PedTarget(spawner, *mPlayer, full, 0), 16);
    EXPECT_EQ(VehicleTarget(spawner, *mPlayer, full, 0), 14);
    const sPopulationRecord quarter = Zone({{1, 10}}, 25, 25);
    // Below the limit the division cuts off: 50000 / 7500 gives 6 peds, and 40000 / 7500 gives 5
    // vehicles.
    EXPECT_EQ(PedTarget(spawner, *mPlayer, quarter, 0), 20 * 25 * 100 / 7500);
    EXPECT_EQ(VehicleTarget(spawner, *mPlayer, quarter, 0), 16 * 25 * 100 / 7500);
    spawner.extraVehicles = 3;
    // The extra vehicles are added after the division: 5 + 3 = 8.
    EXPECT_EQ(VehicleTarget(spawner, *mPlayer, quarter, 0), 16 * 25 * 100 / 7500 + 3);
    EXPECT_EQ(PedTarget(spawner, *mPlayer, Zone({{1, 10}}, 0, 100), 0), 0) << "ped density 0";

    mPlayer->SetInputLocked(true);
    sProcessContext context(3);
    // The lock alone is not what the target looks at; the controls have to be processed once
    // before the player reports suppressed input, which the next line makes sure of.
    mPlayer->ProcessControls(context, 0);
    ASSERT_TRUE(mPlayer->IsInputSuppressed());
    EXPECT_EQ(PedTarget(spawner, *mPlayer, full, 0), 4);
    // The three extra vehicles are still set, so the fixed 4 replaces the whole sum and is not
    // added to.
    EXPECT_EQ(VehicleTarget(spawner, *mPlayer, full, 0), 4);
    mPlayer->SetInputLocked(false);
    spawner.extraVehicles = 0;
}

TEST_F(PopulationSpawnerTest, AtHighEffectiveWantedLevelsFewerPedsAreAimedFor) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    const sPopulationRecord full = Zone({{1, 10}}, 100, 100);
    mPlayer->Wanted().SetLevel(4, false, false);
    // At level 4 the factor is 10 instead of 20, which gives 13 and stays under the limit of 16.
    EXPECT_EQ(PedTarget(spawner, *mPlayer, full, 0), 10 * 100 * 100 / 7500);
    mPlayer->Wanted().SetLevel(6, false, false);
    EXPECT_EQ(PedTarget(spawner, *mPlayer, full, 0), 2);
}

TEST_F(PopulationSpawnerTest, AFasterPlayerAndALargerTargetGiveShorterJobPeriods) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    EXPECT_EQ(spawner.pedJob.period, 64);
    EXPECT_EQ(spawner.vehicleJob.period, 32);
    // The override gives every place the same record, so the player's position does not matter for
    // the periods.
    PopulationZones().SetOverride(1);  // densities 100
    spawner.Update(false, false);
    // The first update replaces the starting period by one worked out from speed and target. The
    // later checks compare periods with each other and do not fix exact values.
    const uint8_t standing = spawner.pedJob.period;
    mPlayer->SetVelocity({U(30), 0, 0});
    spawner.Update(false, false);
    EXPECT_LT(spawner.pedJob.period, standing);
    spawner.pedDensityPercent = 25;
    // Read before the next update, with the player still moving, so that only the density percent
    // differs between the two periods.
    const uint8_t fullTarget = spawner.pedJob.period;
    spawner.Update(false, false);
    EXPECT_GT(spawner.pedJob.period, fullTarget) << "a smaller target waits longer";
    // The zones are global, and the override would otherwise apply to later tests.
    PopulationZones().ClearOverride();
    spawner.pedDensityPercent = 100;
    mPlayer->SetVelocity({0, 0, 0});
}

TEST_F(PopulationSpawnerTest, ResetRestoresThePercentsButKeepsTheDensitiesAndJobs) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    // Every field gets a value other than its default first, so that a field Reset restores can be
    // told from one it leaves alone.
    spawner.categoryPercents[4].ped = 0;
    spawner.policePercent = 7;
    spawner.trafficBackOff = 4;
    spawner.helicopterCooldown = 60;
    spawner.pedDensityPercent = 30;
    spawner.extraVehicles = 2;
    spawner.dropsMoney = 0;
    // A copy, because the comparison after Reset needs the phase and period as they were.
    const sFrameSlotClient job = spawner.pedJob;
    spawner.Reset();
    EXPECT_EQ(spawner.categoryPercents[4].ped, 100);
    EXPECT_EQ(spawner.policePercent, 100);
    EXPECT_EQ(spawner.trafficBackOff, 0);
    EXPECT_EQ(spawner.helicopterCooldown, 0u);
    EXPECT_EQ(spawner.dropsMoney, 1);
    EXPECT_EQ(spawner.pedDensityPercent, 30);
    EXPECT_EQ(spawner.extraVehicles, 2);
    EXPECT_EQ(spawner.pedJob.phase, job.phase);
    EXPECT_EQ(spawner.pedJob.period, job.period);
    spawner.pedDensityPercent = 100;
    spawner.extraVehicles = 0;
}

// The traffic only sets the cooldown; the spawner's own update is what
// brings the helicopter back into the police choices.
TEST_F(PopulationSpawnerTest, EachUpdateCountsTheHelicopterCooldownDownToZero) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    // Nothing to spawn: only the cooldown moves.
    spawner.pedDensityPercent = 0;
    // With both densities at 0 the targets are 0, so however often the update runs, no ped or
    // vehicle is made.
    spawner.vehicleDensityPercent = 0;
    spawner.helicopterCooldown = sPopulationSpawner::kHelicopterCooldown;
    for (uint32_t update = 1; update <= sPopulationSpawner::kHelicopterCooldown; ++update) {
        spawner.Update(false, false);
        EXPECT_EQ(spawner.helicopterCooldown, sPopulationSpawner::kHelicopterCooldown - update);
    }
    // One update more than the cooldown is long. An unsigned count taken below 0 would wrap to a
    // huge number and keep the helicopter away.
    spawner.Update(false, false);
    EXPECT_EQ(spawner.helicopterCooldown, 0u) << "no further than 0";
    EXPECT_EQ(RandomPedList().Count(), 0);
    spawner.pedDensityPercent = 100;
    spawner.vehicleDensityPercent = 100;
}

TEST_F(PopulationSpawnerTest, AFullPedPoolWithNothingRemovableCreatesNothing) {
    sPopulationSpawner& spawner = mPlayer->Spawner();
    // Peds a script holds are not the population's to remove.
    std::vector<cPed*> held;
    // Fills the pool until creation fails. The script reference takes each new ped off the random
    // list; without it the full pool would make room by removing an earlier ped, and the loop
    // would not end.
    while (cPed* ped = CreatePopulationPed(spawner, 1, 0)) {
        ped->AddScriptRef();
        held.push_back(ped);
    }
    ASSERT_EQ(EntityPool(kPedPool).FreeCount(), 0);
    EXPECT_EQ(CreatePopulationPed(spawner, 1, 0), nullptr);
    EXPECT_FALSE(CanCreatePed());
    EXPECT_EQ(RandomPedList().Count(), 0);

    // One random ped among them: the newcomer takes its place.
    held.back()->ReleaseScriptRef();
    // The released ped is no longer held, and the queued deletes run before the next attempt, so
    // one more ped can be made although the others stay held.
    held.pop_back();
    ProcessLists().RunDeferredDeletes();
    cPed* first = CreatePopulationPed(spawner, 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPlayerIndex(), 0);
    EXPECT_TRUE(first->IsWorldOwned()) << "counted in the population";
    // The pool is full again, but now exactly one ped in it may be removed.
    ASSERT_EQ(EntityPool(kPedPool).FreeCount(), 0);
    cPed* second = CreatePopulationPed(spawner, 1, 0);
    ASSERT_NE(second, nullptr);
    // The count stays at 1 because the first ped was deleted to free its place. The pointer first
    // must not be used from here on.
    EXPECT_EQ(RandomPedList().Count(), 1) << "the first made room";
    // The second ped is deleted directly; the held ones lose their references and go with the
    // queued deletes.
    second->Delete(true);
    for (cPed* ped : held) ped->ReleaseScriptRef();
    ProcessLists().RunDeferredDeletes();
}

TEST_F(PopulationSpawnerTest, ModelsByCategory) {
    const sPopulationRecord zone = Zone({{1, 1}});
    sPopulationSpawner& spawner = mPlayer->Spawner();
    // These categories lead to the same model as a zone's civilians. Categories 1 and 10 are
    // missing from both lists because they depend on the zone's row and on the wanted level, and
    // are checked on their own below.
    for (const int32_t category : {0, 3, 5, 7, 8, 11, 12, 15, 18, 19}) {
        EXPECT_EQ(ModelForCategory(spawner, category, zone), 1) << category;
    }
    // 20 and 40 lie beyond the twenty weights of a zone record and give model 0 instead of
    // failing.
    for (const int32_t category : {2, 4, 6, 9, 13, 14, 16, 17, 20, 40}) {
        EXPECT_EQ(ModelForCategory(spawner, category, zone), 0) << category;
    }
    mPlayer->Wanted().SetLevel(1, false, false);
    EXPECT_EQ(ModelForCategory(spawner, 10, zone), 0) << "the police model below level 3";
    sPopulationRecord otherRow = zone;
    otherRow.value = 2;
    // -1 stands for no model, and CreateRandomPed then returns null without making a ped.
    EXPECT_EQ(ModelForCategory(spawner, 1, otherRow), -1) << "only civilian rows 0 and 1";
    EXPECT_EQ(CreateRandomPed(spawner, 1, otherRow), nullptr);
}

// --- on the sample city ---

class SampleCitySpawnerTest : public PopulationSpawnerTest {
protected:
    // Encoding the city is done once for the suite. The results stay in static members, and each
    // test's SetUp loads the global world, node, ped and population tables from them.
    static void SetUpTestSuite() {
        std::string plan, source, error, peds, population;
        // Everything is built into locals and moved to the static members only when all steps
        // succeeded. After a failure sCity stays null, and the check in SetUp stops each test.
        auto city = std::make_unique<cCityPlan>();
        auto world = std::make_unique<std::vector<uint8_t>>();
        auto nodes = std::make_unique<std::vector<uint8_t>>();
        auto pedInfo = std::make_unique<std::vector<uint8_t>>();
        auto popInfo = std::make_unique<std::vector<uint8_t>>();
        const std::string sample = MVK_SAMPLE_SOURCE;
        // The chain ends at the first step that fails, so error holds that step's message.
        const bool built = ReadTextFile(sample + "/city/plan.txt", plan, &error) && ParseCityPlan(plan, *city, &error) &&
                           ReadTextFile(sample + "/world/world.txt", source, &error) &&
                           EncodeCityWorld(*city, BuildCityScene(*city), source, *world, &error) &&
                           EncodeCityAINodes(*city, *nodes, &error) &&
                           ReadTextFile(sample + "/peds/pedinfo.txt", peds, &error) &&
                           ConvertPedInfoText(peds, *pedInfo, &error) &&
                           ReadTextFile(sample + "/peds/popinfo.txt", population, &error) &&
                           ConvertPopulationInfoText(population, *popInfo, &error);
        ASSERT_TRUE(built) << error;
        sCity = std::move(city);
        sWorld = std::move(world);
        sNodes = std::move(nodes);
        sPedInfo = std::move(pedInfo);
        sPopInfo = std::move(popInfo);
    }
    static void TearDownTestSuite() {
        sCity.reset();
        sWorld.reset();
        sNodes.reset();
        sPedInfo.reset();
        sPopInfo.reset();
    }

    void SetUp() override {
        // The base fixture comes first, as it makes the pools and the player that StandAt moves.
        PopulationSpawnerTest::SetUp();
        ASSERT_NE(sCity, nullptr);
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(*sPedInfo, &reason)) << reason;
        ASSERT_TRUE(PopulationInfo().Build(*sPopInfo, &reason)) << reason;
        ASSERT_NO_FATAL_FAILURE(mModels.Open());
        // The grid takes over the buffer it is given, so every test hands it a fresh copy and the
        // suite's own bytes remain for the next one.
        auto image = std::make_unique<uint8_t[]>(sWorld->size());
        std::memcpy(image.get(), sWorld->data(), sWorld->size());
        ASSERT_TRUE(SectorGrid().SetWorldData(std::move(image), static_cast<uint32_t>(sWorld->size())));
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(*sNodes, "ai.bin"));
        // An assertion inside StandAt returns from StandAt only; the wrapper makes its failure end
        // SetUp too.
        ASSERT_NO_FATAL_FAILURE(StandAt(World(420, 375.25)));
    }
    void TearDown() override {
        // Player and peds go before the sectors, models and nodes they stand on and refer to. The
        // base TearDown runs last and repeats the first three calls, which then find nothing left
        // to do.
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
        ProcessLists().RunDeferredDeletes();
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        mModels.Close();
        StaticAINodes().Clear();
        PopulationInfo().Drop();
        PedInfo().Drop();
        PopulationZones().Clear();
        PopulationSpawnerTest::TearDown();
    }

    // A point of the old town, from its south-west corner.
    static sFixedVector World(double x, double y) {
        // The first district of the plan counts as the old town. x and y are units from its
        // corner, and the height is 0.
        const sPlanRect& oldTown = sCity->Districts().front().area;
        return {U(sCity->WorldX(oldTown.minX + x)), U(sCity->WorldY(oldTown.minY + y)), 0};
    }

    // The sectors within reach streamed in, the player on foot there, and
    // its road context's two passes made.
    void StandAt(const sFixedVector& at) {
        const sSectorCell home = WorldToSector(at.x, at.y);
        // Two sectors to each side of the player's own, 25 in all, are loaded at once instead of
        // being streamed over several frames.
        for (int32_t column = home.column - 2; column <= home.column + 2; ++column) {
            for (int32_t row = home.row - 2; row <= home.row + 2; ++row) {
                ASSERT_TRUE(SectorGrid().LoadSectorNow(column, row).loaded) << column << ", " << row;
            }
        }
        mPlayer->SetPosition(at);
        cPlayerRoadContext& context = mPlayer->RoadContext();
        // What the context gathered at an earlier position is dropped before the new passes begin.
        context.Reset();
        // A pass counts as done when the phase changes. Update acts by the frame counter, so the
        // counter is moved on each time, for at most kPeriod frames; if the phase has not changed
        // by then, the assertion below fails.
        for (int32_t pass = 0; pass < 2; ++pass) {
            const uint8_t phase = context.Phase();
            for (int32_t frame = 0; frame < cPlayerRoadContext::kPeriod && context.Phase() == phase; ++frame) {
                SetFrameCounter(FrameCounter() + 1);
                context.Update(*mPlayer);
            }
            ASSERT_NE(context.Phase(), phase);
        }
        // Peds are spawned from this list, so with an empty one every spawn test would get nobody
        // for the wrong reason.
        ASSERT_GT(context.List(cPlayerRoadContext::kPedList).count, 0u);
    }

    // One spawn attempt with the zone; the ped made, or null.
    cPed* Spawn(const sPopulationRecord& zone, const sCategoryMix& existing = {}, int32_t target = 8) {
        // Whether a ped was made is read from the pool's free places before and after. The pool
        // must therefore have room: a ped that replaced another one would leave the count
        // unchanged and look like none.
        const uint16_t before = EntityPool(kPedPool).FreeCount();
        SpawnRandomPed(mPlayer->Spawner(), mPlayer->RoadContext(), mPlayer->GetPosition(), existing, zone, target);
        if (EntityPool(kPedPool).FreeCount() == before) return nullptr;
        cPed* made = nullptr;
        // The walk goes through the whole list and keeps the last entry. New peds are appended at
        // the tail, so that is the one just made.
        RandomPedList().ForEach([&](cEntity& e) {
            made = static_cast<cPed*>(&e);
            return true;
        });
        return made;
    }

    static inline std::unique_ptr<cCityPlan> sCity;
    static inline std::unique_ptr<std::vector<uint8_t>> sWorld;
    static inline std::unique_ptr<std::vector<uint8_t>> sNodes;
    static inline std::unique_ptr<std::vector<uint8_t>> sPedInfo;
    static inline std::unique_ptr<std::vector<uint8_t>> sPopInfo;
    cModelPackageStandIn mModels;
};

TEST_F(SampleCitySpawnerTest, AZoneCivilianComesOutOnThePedNetworkOutOfReachAndWanders) {
    cPed* ped = Spawn(Zone({{1, 10}}));
    ASSERT_NE(ped, nullptr);
    EXPECT_EQ(ped->GetPedType(), 1);
    EXPECT_GE(ped->GetPedModel(), 0);
    EXPECT_LE(ped->GetPedModel(), 4);
    // The root of a squared fixed-point distance is in the same 4096 to the unit scale as a
    // position, so it can be compared with U(50) directly.
    const int64_t distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(
        DistanceSquared(ped->GetPosition(), mPlayer->GetPosition()))));
    EXPECT_GT(distance, U(50)) << "on the spawn circle, not beside the player";
    const cTaskManager* tasks = ped->GetActiveTaskList();
    // A new task may still be waiting to start when the spawn returns, so a pending root counts as
    // well as a running one.
    EXPECT_TRUE(tasks->PendingRoot(0) != nullptr || tasks->RunningRoot(0) != nullptr) << "given its wander task";
    EXPECT_TRUE(ped->IsWorldOwned());
}

TEST_F(SampleCitySpawnerTest, AMixHoldingNothingSpawnsNobody) {
    // All weights are 0, so the category pick finds nothing and the attempt ends without a ped.
    EXPECT_EQ(Spawn(Zone({})), nullptr);
    EXPECT_EQ(RandomPedList().Count(), 0);
}

TEST_F(SampleCitySpawnerTest, AnEmptyCivilianRowGivesNoPed) {
    sPopulationRecord zone = Zone({{1, 10}});
    // The mix still picks category 1; it is the missing row that leaves the category without a
    // model.
    zone.value = 7;  // no such civilian row
    EXPECT_EQ(Spawn(zone), nullptr);
}

TEST_F(SampleCitySpawnerTest, ADoorThatTakesThePedIsDroppedAndTheNextPedUsesTheRoadAgain) {
    auto* door = new cDoorAttractor();
    door->SetPosition({Units(-600), Units(-460), 0});
    mPlayer->Spawner().SetSpawnDoor(door);
    cPed* first = Spawn(Zone({{1, 10}}));
    ASSERT_NE(first, nullptr);
    // It comes out: placed at the inner point, 2 units behind a door that
    // faces north, and the door stands open for it.
    EXPECT_EQ(first->GetPosition().x, Units(-600));
    // The door is at y = -460 and north is the way y grows, so 2 units behind it is -462.
    EXPECT_EQ(first->GetPosition().y, Units(-462));
    EXPECT_EQ(door->GetState(), cDoorAttractor::kInside);
    // The spawner lets go of a door once a ped has come out, which is why the second spawn, made
    // without setting anything, comes from the road.
    EXPECT_EQ(mPlayer->Spawner().SpawnDoor(), nullptr);
    cPed* second = Spawn(Zone({{1, 10}}));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetPosition().x, door->GetPosition().x);

    // A door whose only place is still reserved for a ped that is gone
    // has nobody in front but no room: the new ped goes again at once.
    auto* refusing = new cDoorAttractor();
    // No door is set at this point, so this ped comes from the road; it is needed only to reserve
    // the place.
    cPed* gone = Spawn(Zone({{1, 10}}));
    ASSERT_NE(gone, nullptr);
    refusing->ReservePlace(*gone);
    // The reservation outlives the ped. The door then counts no leading users and passes for free,
    // but it cannot take anyone in.
    gone->Delete(true);
    ASSERT_EQ(refusing->CountLeadingUsers(), 0);
    mPlayer->Spawner().SetSpawnDoor(refusing);
    const int32_t peds = RandomPedList().Count();
    // Spawn answers null here because the ped was made and deleted within the attempt, so the
    // pool's free count is the same before and after.
    EXPECT_EQ(Spawn(Zone({{1, 10}})), nullptr);
    EXPECT_EQ(RandomPedList().Count(), peds) << "the new ped went again at once";
    EXPECT_EQ(mPlayer->Spawner().SpawnDoor(), refusing) << "kept for the next ped";
    // The spawner must not keep pointing at a door that is deleted in the next lines.
    mPlayer->Spawner().SetSpawnDoor(nullptr);
    delete door;
    delete refusing;
}

TEST_F(SampleCitySpawnerTest, TheUpdateSpawnsAPedWhenTheJobIsForcedAndNoneAtPedDensityZero) {
    std::vector<uint8_t> zones;
    std::string error;
    // The shift turns fixed point into whole units, and zone cells are 5 units wide: a player at
    // 400 units is in cell 80. The zone reaches 40 cells, or 200 units, to each side and so surely
    // holds the player.
    const int16_t cellX = static_cast<int16_t>((mPlayer->GetPosition().x >> 12) / 5);
    const int16_t cellY = static_cast<int16_t>((mPlayer->GetPosition().y >> 12) / 5);
    const std::vector<sZoneSource> here = {{"HERE", static_cast<int16_t>(cellX - 40), static_cast<int16_t>(cellY - 40),
                                            static_cast<int16_t>(cellX + 40), static_cast<int16_t>(cellY + 40)}};
    ASSERT_TRUE(EncodeZoneFile(here, zones, &error)) << error;
    ASSERT_TRUE(PopulationZones().LoadFromBytes(zones));
    const sPopulationRecord none = Zone({{1, 10}}, 0, 0);
    const sPopulationRecord busy = Zone({{1, 10}}, 100, 0);
    const auto setZone = [](const sPopulationRecord& zone) {
        // The zone's weights are stored as words, while the setup wants them as 20 single bytes,
        // so the same memory is viewed as bytes.
        const auto* bytes = reinterpret_cast<const uint8_t*>(zone.weights);
        const sPopulationSetup setup{std::span<const uint8_t, 20>(bytes, 20), zone.value, zone.group,
                                     zone.pedDensity, zone.vehicleDensity, zone.firstFlag, zone.secondFlag};
        // Day and night get the same values, so the result does not depend on the time of day.
        PopulationZones().SetByName("HERE", ZONE_PERIOD_DAY, setup);
        PopulationZones().SetByName("HERE", ZONE_PERIOD_NIGHT, setup);
    };
    // Frames on which the vehicle job is not due, so the forced ped job runs.
    const auto pedFrame = [&] {
        // Always moves on by at least one frame, so two calls never leave the spawner on the same
        // frame.
        do {
            SetFrameCounter(FrameCounter() + 1);
        } while (IsFrameSlotDue(mPlayer->Spawner().vehicleJob));
    };
    setZone(none);
    // Eight forced attempts with a target of 0, so that the empty list is not just one attempt
    // that happened to fail.
    for (int32_t i = 0; i < 8; ++i) {
        pedFrame();
        mPlayer->Spawner().Update(true, false);
    }
    EXPECT_EQ(RandomPedList().Count(), 0);
    setZone(busy);
    // The vehicle density is 0 in this zone as well, so the one forced ped job is the only thing
    // that can add to the population.
    pedFrame();
    mPlayer->Spawner().Update(true, false);
    EXPECT_EQ(RandomPedList().Count(), 1);
}

}  // namespace
