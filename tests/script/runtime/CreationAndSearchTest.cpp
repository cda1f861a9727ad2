// The script commands that make peds, search Locations, find spawn points
// and probe the world, the respawn lists and the script-wide switches:
// full pools and full vehicles answering empty handles with nothing made,
// held and dead entities skipped unless allowed, no road near answering
// the point, and every switch reaching what it steers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ai/ArrestOnFoot.h"
#include "engine/ai/Idle.h"
#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Pickups.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PedWorldTestSupport.h"

namespace {

constexpr int32_t kPolice = 10;
constexpr int32_t kCivilian = 1;

// Converts units to 4096ths and cuts the fraction towards zero.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// A two-seat car that draws nothing: seat 0 is the driver's and seat 1 the passenger's. Passing
// false leaves it not alive, which the searches treat as a wreck.
class cSearchCar : public cWheeledVehicle {
public:
    explicit cSearchCar(bool alive = true) : cWheeledVehicle(4, 0, 45) {
        if (alive) SetAlive();
        Seats().SetCount(2);
    }
    void Render(const cBaseCam&) override {}
};

// A living ped of a chosen type that is given no task, unlike one made by CreatePed, which starts
// out idle.
class cSearchPed : public cPed {
public:
    explicit cSearchPed(int32_t type = kCivilian) : cPed(0, 0) {
        SetAlive();
        SetPedType(type, 0);
    }
    void Render(const cBaseCam&) override {}
};

// Counts the peds in all entity lists, leaving out players, which are peds as well. Tests compare
// the count before and after a refused command to show that no half-made ped was left in the
// world.
int32_t CountPeds() {
    int32_t count = 0;
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(kAllEntityLists); entity != nullptr; entity = entities.Next()) {
        count += dynamic_cast<cPed*>(entity) != nullptr && dynamic_cast<cPlayer*>(entity) == nullptr ? 1 : 0;
    }
    return count;
}

class CreationAndSearchTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{kCivilian, 5}, {kPolice, 3}, {20, 45}}, 0), &reason))
            << reason;
        ClearRespawnPoints();
    }
    // The order matters. Pool places taken by hand go back first, then the entities are cleared
    // and their deferred deletes carried out while the ped info and the pools still exist, and the
    // base class comes last.
    void TearDown() override {
        ReturnAll();
        ClearRespawnPoints();
        ProcessLists().ClearProcessLists();
        ProcessLists().FlushDeferredDeletes();
        PedInfo().Drop();
        cPedWorldTest::TearDown();
    }

    // Takes raw elements until the pool answers null. No entity is built in them, so CountPeds
    // does not see them, and each is remembered with its pool because FreeEntityElement needs
    // both.
    void TakeAll(uint32_t pool) {
        while (void* element = AllocEntity(pool, 16)) mTaken.emplace_back(pool, element);
    }
    void ReturnAll() {
        for (const auto& [pool, element] : mTaken) FreeEntityElement(pool, element);
        mTaken.clear();
    }

    // A flat circle of radius 5 round the point.
    static Area CircleAt(const sFixedVector& centre) {
        Area area;
        area.MakeRound(centre, Units(5.0), 0, false);
        return area;
    }

    // Answers the type it was given rather than the base class, so a test can make an entity,
    // place it and keep its own pointer in one expression.
    template <typename T>
    static T* Place(T* entity, const sFixedVector& at) {
        entity->SetPosition(at);
        return entity;
    }

    std::vector<std::pair<uint32_t, void*>> mTaken;
};

// About 2.2 units from the origin, well within the circle of radius 5 that the tests search;
// kOutside lies 40 away.
const sFixedVector kInside{U(2.0), U(1.0), 0};
const sFixedVector kOutside{U(40.0), U(1.0), 0};

// --- creation ---

TEST_F(CreationAndSearchTest, CreatePedStandsTheNewPedAtThePlayerHeldOnlyByItsHandle) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition({Units(7.0), Units(-3.0), 0});
    cWeakRef made;
    {
        const Ped ped = creation::CreatePed(kPolice, 2, 0);
        ASSERT_TRUE(ped.IsValid());
        auto* engine = static_cast<cPed*>(ped.GetEntity());
        // The weak reference outlives the handle's scope, so the checks after it can tell a ped
        // handed back to the population from one that was destroyed.
        made.Assign(engine);
        EXPECT_EQ(engine->GetPedType(), kPolice);
        EXPECT_EQ(engine->GetPosition().x, Units(7.0));
        EXPECT_EQ(engine->GetPosition().y, Units(-3.0));
        EXPECT_EQ(engine->ScriptRefs(), 1u) << "the handle's reference only";
        const cTaskManager* tasks = engine->GetTaskList();
        ASSERT_NE(tasks, nullptr);
        EXPECT_TRUE(tasks->FindTask(cTaskManager::kPrimarySlot, &cIdle::kTypeTag, true));
        EXPECT_EQ(creation::CreatePedDefault(kCivilian, 0).IsValid(), true);
    }
    ASSERT_NE(made.Get<cEntity>(), nullptr) << "back to the population, not destroyed";
    EXPECT_EQ(made.Get<cEntity>()->ScriptRefs(), 0u);
    EXPECT_TRUE(made.Get<cEntity>()->IsWorldOwned());
}

TEST_F(CreationAndSearchTest, AFullPedPoolAnswersAnEmptyHandleAndMakesNothing) {
    const int32_t before = CountPeds();
    TakeAll(kPedPool);
    EXPECT_FALSE(creation::CreatePed(kCivilian, 0, 0).IsValid());
    auto* car = new cSearchCar;
    const Vehicle vehicle(car);
    // Seat -1 asks for any free seat. The car has two, so only the full ped pool can refuse here,
    // and the seats must be left empty.
    EXPECT_FALSE(creation::CreatePedInVehicle(kCivilian, vehicle, -1, 0, 0).IsValid());
    EXPECT_EQ(CountPeds(), before);
    EXPECT_EQ(car->Seats().CountOccupants(), 0);
}

TEST_F(CreationAndSearchTest, CreatePedInVehicleSeatsTheNewPedOrMakesNone) {
    auto* car = new cSearchCar;
    const Vehicle vehicle(car);
    // With both seats free, -1 picks the lowest, the driver's seat 0.
    const Ped driver = creation::CreatePedInVehicle(kCivilian, vehicle, -1, 0, 1);
    ASSERT_TRUE(driver.IsValid());
    EXPECT_EQ(car->Seats().GetSeatOf(driver.GetEntity()), 0);
    EXPECT_EQ(static_cast<cPed*>(driver.GetEntity())->GetVehicle(), car);

    // A taken seat, a seat the car does not have and no vehicle make no ped.
    const int32_t peds = CountPeds();
    EXPECT_FALSE(creation::CreatePedInVehicle(kCivilian, vehicle, 0, 0, 0).IsValid());
    // With two seats the valid numbers are 0 and 1, so 2 is the first past the end.
    EXPECT_FALSE(creation::CreatePedInVehicle(kCivilian, vehicle, 2, 0, 0).IsValid());
    EXPECT_FALSE(creation::CreatePedInVehicle(kCivilian, vehicle, 7, 0, 0).IsValid());
    EXPECT_FALSE(creation::CreatePedInVehicle(kCivilian, Vehicle(), -1, 0, 0).IsValid());
    EXPECT_EQ(CountPeds(), peds);

    const Ped passenger = creation::CreatePedInVehicle(kCivilian, vehicle, 1, 0, 0);
    ASSERT_TRUE(passenger.IsValid());
    EXPECT_EQ(car->Seats().GetSeatOf(passenger.GetEntity()), 1);

    // Seat -1 on the now full car.
    EXPECT_FALSE(creation::CreatePedInVehicle(kCivilian, vehicle, -1, 0, 0).IsValid());
    // Only the passenger was added since the count was taken; none of the five refused calls left
    // a ped behind.
    EXPECT_EQ(CountPeds(), peds + 1);
}

// --- searches ---

TEST_F(CreationAndSearchTest, FindVehicleInLocationSkipsHeldDeadOutsideAndHiddenUnlessAllowed) {
    const Area area = CircleAt({0, 0, 0});
    EXPECT_FALSE(search::FindVehicleInLocation(area, true, true).IsValid()) << "nothing there";

    cSearchCar* far = Place(new cSearchCar, kOutside);
    EXPECT_FALSE(search::FindVehicleInLocation(area, true, true).IsValid());

    cSearchCar* held = Place(new cSearchCar, kInside);
    // A handle adds a script reference to the car, and that is what the searches take as held by a
    // script. The first flag of the search allows dead vehicles, the second held ones.
    const Vehicle otherScript(held);
    EXPECT_FALSE(search::FindVehicleInLocation(area, false, false).IsValid()) << "another script holds it";
    EXPECT_EQ(search::FindVehicleInLocation(area, false, true).GetEntity(), held);

    cSearchCar* wreck = Place(new cSearchCar(false), kInside);
    EXPECT_FALSE(search::FindVehicleInLocation(area, false, false).IsValid());
    // The held car is still in the circle, but this call allows only dead ones, so the wreck is
    // the one possible answer.
    EXPECT_EQ(search::FindVehicleInLocation(area, true, false).GetEntity(), wreck);

    wreck->SetEnabled(false);
    EXPECT_FALSE(search::FindVehicleInLocation(area, true, false).IsValid()) << "hidden";
    wreck->SetEnabled(true);

    // The other-vehicle search skips the one it is given.
    const Vehicle found = search::FindVehicleInLocation(area, true, true);
    ASSERT_TRUE(found.IsValid());
    // Both cars fit the flags and either may have been found first, so the test compares them with
    // each other instead of expecting a certain one. Held vehicles must be allowed, since the
    // handle from the first search now holds its car.
    const Vehicle other = search::FindOtherVehicleInLocation(area, found, true, true);
    ASSERT_TRUE(other.IsValid());
    EXPECT_NE(other.GetEntity(), found.GetEntity());
    EXPECT_NE(other.GetEntity(), far);

    // One being deleted never counts.
    wreck->Delete(false);
    const Vehicle afterDelete = search::FindVehicleInLocation(area, true, false);
    EXPECT_FALSE(afterDelete.IsValid());
    // An empty Location finds nothing.
    EXPECT_FALSE(search::FindVehicleInLocation(Area(), true, true).IsValid());
}

TEST_F(CreationAndSearchTest, PedSearchesFilterByTypeAndSkipPlayersAndVehicleOccupants) {
    const Area area = CircleAt({0, 0, 0});
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->SetPosition(kInside);
    // All three permissions are given, so it is being a player, and not being held or seated, that
    // keeps this ped from being found.
    EXPECT_FALSE(search::FindPedInLocation(area, true, true, true, false).IsValid()) << "players are never found";

    cSearchPed* civilian = Place(new cSearchPed(kCivilian), kInside);
    EXPECT_EQ(search::FindPedInLocation(area, false, false, false, false).GetEntity(), civilian);
    EXPECT_FALSE(search::FindCopInLocation(area, false, false, false, false).IsValid());
    EXPECT_EQ(search::FindPedOfTypeInLocation(area, false, false, false, kCivilian, false).GetEntity(), civilian);
    // The idle-less ped runs no task of kind 1.
    EXPECT_FALSE(search::FindPedWithTaskInLocation(area, false, false, false, 1, kCivilian, false).IsValid());

    // A policeman seated in a car: found only through the vehicles, and
    // only when occupants are asked for.
    auto* car = Place(new cSearchCar, kInside);
    const Vehicle vehicle(car);
    // The cop's own handle makes him held, so the searches below pass true for held peds. What
    // differs between them is the next flag, which allows vehicle occupants.
    const Ped cop(Place(new cSearchPed(kPolice), kInside));
    ASSERT_TRUE(cop.WarpIntoVehicle(vehicle, 0, 0));
    EXPECT_FALSE(search::FindCopInLocation(area, false, true, false, false).IsValid());
    EXPECT_EQ(search::FindCopInLocation(area, false, true, true, false).GetEntity(), cop.GetEntity());
}

TEST_F(CreationAndSearchTest, AReservedDriverIsMadeWhenTheSearchTakesHim) {
    const Area area = CircleAt({0, 0, 0});
    auto* car = Place(new cSearchCar, kInside);
    car->SetDefaultPeds(kPolice, 1);
    car->Seats().SetVirtualSeats(1);
    ASSERT_EQ(car->GetOccupant(0), nullptr);
    // The type is compared with the car's default ped before anyone is made. A search that made
    // the driver first would leave a civilian search with a policeman in the seat.
    EXPECT_FALSE(search::FindPedOfTypeInLocation(area, false, true, true, kCivilian, false).IsValid())
        << "the reserved driver is of another type";
    EXPECT_FALSE(car->Seats().IsOccupied(0));

    // The search turns the reservation into a real ped: the seat that answered null above now
    // holds the very ped the handle points at.
    const Ped cop = search::FindCopInLocation(area, false, true, true, false);
    ASSERT_TRUE(cop.IsValid());
    EXPECT_EQ(car->GetOccupant(0), cop.GetEntity());
    EXPECT_EQ(cop.GetPedType(), kPolice);

    // A full ped pool leaves the seat reserved and finds nobody.
    const sFixedVector elsewhere{U(20.0), U(-20.0), 0};
    const Area otherArea = CircleAt(elsewhere);
    auto* other = Place(new cSearchCar, elsewhere);
    other->SetDefaultPeds(kPolice, 0);
    other->Seats().SetVirtualSeats(1);
    // Drained only after the first driver was made. With no place for a new ped the search has to
    // leave the reservation standing, so that a later search can still use it.
    TakeAll(kPedPool);
    EXPECT_FALSE(search::FindCopInLocation(otherArea, false, true, true, false).IsValid());
    EXPECT_TRUE(other->Seats().IsVirtual(0));
    EXPECT_EQ(other->GetOccupant(0), nullptr);
}

TEST_F(CreationAndSearchTest, FindDynamicPropInLocationSkipsHiddenAndHeldProps) {
    const Area area = CircleAt({0, 0, 0});
    auto* prop = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
    prop->SetAlive();
    prop->SetPosition(kInside);
    EXPECT_EQ(search::FindDynamicPropInLocation(area, false, false).GetEntity(), prop);
    {
        const DynamicProp held(prop);
        EXPECT_FALSE(search::FindDynamicPropInLocation(area, false, false).IsValid());
        // The held prop is found once the last flag allows it; outside this scope the handle is
        // gone and the prop counts as free again.
        EXPECT_TRUE(search::FindDynamicPropInLocation(area, false, true).IsValid());
    }
    prop->SetEnabled(false);
    EXPECT_FALSE(search::FindDynamicPropInLocation(area, true, true).IsValid()) << "hidden";
    prop->SetEnabled(true);
    prop->SetPosition(kOutside);
    EXPECT_FALSE(search::FindDynamicPropInLocation(area, true, true).IsValid());
}

// --- respawn lists ---

TEST_F(CreationAndSearchTest, ARespawnListTakesFifteenAndRefusesTheSixteenth) {
    // The two lists fill side by side to show that each has its own fifteen places. Values differ
    // by index, so the checks below can tell that points 0, 3 and 14 were stored where they
    // belong.
    for (int32_t i = 0; i < 15; ++i) {
        EXPECT_TRUE(AddHospital({Units(i), 0, 0}, 90)) << i;
        EXPECT_TRUE(AddPoliceStation({0, Units(i), 0}, -45)) << i;
    }
    EXPECT_FALSE(AddHospital({Units(99.0), 0, 0}, 0));
    EXPECT_FALSE(AddPoliceStation({Units(99.0), 0, 0}, 0));
    const sRespawnPointList& hospitals = RespawnPoints(RESPAWN_HOSPITALS);
    const sRespawnPointList& stations = RespawnPoints(RESPAWN_POLICE_STATIONS);
    EXPECT_EQ(hospitals.count, 15u);
    EXPECT_EQ(stations.count, 15u);
    EXPECT_EQ(hospitals.points[14].position.x, Units(14));
    // Headings are given in degrees and stored at 182 steps a degree: 90 becomes 16380 and -45
    // becomes -8190.
    EXPECT_EQ(hospitals.points[0].heading, static_cast<int16_t>(90 * 182));
    EXPECT_EQ(stations.points[3].heading, static_cast<int16_t>(-45 * 182));
    // 200 degrees wraps into the signed 16-bit angle.
    ClearRespawnPoints();
    AddHospital({}, 200);
    // 200 * 182 is 36400, past the largest signed 16-bit value of 32767, so it is stored as 36400
    // - 65536 = -29136, the same direction counted the other way round.
    EXPECT_EQ(RespawnPoints(RESPAWN_HOSPITALS).points[0].heading, static_cast<int16_t>(200 * 182));
}

// --- spawn points and probes ---

TEST_F(CreationAndSearchTest, WithNoRoadNearTheSearchesAnswerThePointAndTheFallback) {
    const sFixedVector point{Units(3.0), Units(4.0), Units(1.0)};
    using tSpawnSearch = bool (*)(const sFixedVector&, int32_t, sFixedVector&, int32_t&, int32_t, int32_t);
    // The three searches share one signature, so a table of function pointers puts them through
    // the same checks, with the name telling which one failed.
    const std::pair<const char*, tSpawnSearch> searches[] = {
        {"vehicle", FindVehicleSpawnPoint}, {"ped", FindPedSpawnPoint}, {"boat", FindBoatSpawnPoint}};
    for (const auto& [what, find] : searches) {
        // Starting values that differ from the expected ones show that the search writes its
        // outputs even when it answers false: the point itself and the fallback heading 77.
        sFixedVector out{1, 2, 3};
        int32_t heading = -1;
        EXPECT_FALSE(find(point, 77, out, heading, 0, 0)) << what;
        EXPECT_EQ(out.x, point.x) << what;
        EXPECT_EQ(out.y, point.y) << what;
        EXPECT_EQ(out.z, point.z) << what;
        EXPECT_EQ(heading, 77) << what;
    }
    sFixedVector out{};
    int32_t heading = 0;
    EXPECT_FALSE(FindRoadPositionNear(point, 12, out, heading, 0, 0, 0));
    EXPECT_EQ(out.x, point.x);
    EXPECT_EQ(heading, 12);
    out = {};
    FindNavPositionNear(point, out, 0);
    EXPECT_EQ(out.y, point.y);
    out = {};
    FindNodePositionNear(point, out, 0);
    EXPECT_EQ(out.z, point.z);
}

// A made-up world with four regions, so that the flag for being in water and the kind of surface
// can disagree. Both say water only over the open sea.
class cFlatWater : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = position;
        // West of x = 0 the sea, east of it land, and north of y = 10 a
        // bridge over the sea; the void's surface reads as water too.
        const bool sea = position.x < 0;
        const bool bridge = sea && position.y > U(10.0);
        // The bridge has water below it but a solid surface at height 2, while the open sea
        // answers the water level.
        contact.point.z = sea && !bridge ? kGroundWaterSurface : U(2.0);
        contact.inWater = sea ? 1 : 0;
        contact.surface = sea && !bridge ? sContact::kSurfaceWater : sContact::kSurfaceSolid;
        // Only the surface changes here, and inWater stays 0 as on land. A probe that read the
        // surface alone would take the void for water.
        if (position.x > U(100.0)) contact.surface = sContact::kSurfaceWater;
        return contact;
    }
};

TEST_F(CreationAndSearchTest, TheGroundProbesReadTheCollisionWorld) {
    cFlatWater world;
    // The engine keeps a pointer to this local object, so it has to be cleared before the test
    // ends. The checks in between are EXPECT and not ASSERT, so a failure does not skip the
    // clearing.
    SetCollisionWorld(&world);
    EXPECT_TRUE(IsPointInWater({-Units(5.0), 0, 0}));
    EXPECT_FALSE(IsPointInWater({Units(5.0), 0, 0}));
    EXPECT_FALSE(IsPointInWater({-Units(5.0), Units(20.0), Units(5.0)})) << "on the bridge";
    EXPECT_FALSE(IsPointInWater({Units(200.0), 0, 0})) << "the void";
    EXPECT_EQ(GetGroundHeight({Units(5.0), 0, Units(10.0)}), Units(2.0));
    EXPECT_EQ(GetGroundHeight({-Units(5.0), 0, Units(10.0)}), kGroundWaterSurface);
    SetCollisionWorld(nullptr);
}

TEST_F(CreationAndSearchTest, WithoutACameraNothingIsVisibleAndTheScreenPointIsTheCentre) {
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(WorldToScreen({Units(1.0), 0, 0}, x, y));
    // Half of 1024 by 768. The function answers false but still fills both coordinates, so a
    // caller that ignores the answer gets the middle of the screen.
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 384);
    EXPECT_FALSE(IsPointVisible({0, 0, 0}, Units(100.0), 0));
    EXPECT_FALSE(IsPointVisible({0, 0, 0}, Units(100.0), 5));
}

// --- switches ---

TEST_F(CreationAndSearchTest, IsPlayerVehicleSharedCountsTheVehiclesScriptReferences) {
    EXPECT_FALSE(IsPlayerVehicleShared(0)) << "no player";
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(IsPlayerVehicleShared(0)) << "on foot";
    auto* car = new cSearchCar;
    {
        // Both handles are needed to seat the player, and both end with this scope, so that only
        // the reference held by the seated player is left to count.
        const Vehicle seating(car);
        const Ped driver(player);
        ASSERT_TRUE(driver.WarpIntoVehicle(seating, 0, 0));
    }
    // The player is always held, and a held ped holds its vehicle: that
    // reference alone is not a share.
    ASSERT_EQ(car->ScriptRefs(), 1u);
    EXPECT_FALSE(IsPlayerVehicleShared(0));
    {
        const Vehicle script(car);
        // The second handle brings the count to 2, and sharing begins above the player's own
        // single reference. It ends as soon as this handle goes.
        EXPECT_TRUE(IsPlayerVehicleShared(0));
    }
    EXPECT_FALSE(IsPlayerVehicleShared(0));
    EXPECT_FALSE(IsPlayerVehicleShared(7));
}

TEST_F(CreationAndSearchTest, TheSwitchesStoreTheirValuesAndSteerTheirEngineSwitches) {
    // The switches are shared by the whole program, so each test that reads the defaults has to
    // reset them first or it would see what an earlier test set.
    ScriptSwitches().Reset();
    EXPECT_FALSE(ScriptSwitches().AlwaysArrest());
    EXPECT_TRUE(ScriptSwitches().PickupHelpDisabled()) << "set from program start";
    EXPECT_EQ(ScriptSwitches().PickupFlagB(), 1);
    EXPECT_EQ(ScriptSwitches().GlobalSetting(), 1) << "what the shooting range sets back";

    SetAlwaysArrest(true);
    SetPickupHelpDisabled(false);
    SetExcitementFlag(3);
    SetPickupFlagB(0);
    SetGlobalSetting(0);
    EXPECT_TRUE(ScriptSwitches().AlwaysArrest());
    EXPECT_FALSE(ScriptSwitches().PickupHelpDisabled());
    EXPECT_EQ(ScriptSwitches().ExcitementFlag(), 3);
    EXPECT_EQ(ScriptSwitches().PickupFlagB(), 0);
    EXPECT_EQ(ScriptSwitches().GlobalSetting(), 0);
    // Set back to 1 while the pickup flag stays 0, which would fail if the two shared one stored
    // value.
    SetGlobalSetting(1);
    EXPECT_EQ(ScriptSwitches().GlobalSetting(), 1);
    EXPECT_EQ(ScriptSwitches().PickupFlagB(), 0) << "each its own value";

    SetGlobalSetting(0);
    ScriptSwitches().Reset();
    EXPECT_EQ(ScriptSwitches().GlobalSetting(), 1);

    SetMeleePickupsEnabled(false);
    EXPECT_FALSE(PickupManager().AreMeleePickupsAllowed());
    SetMeleePickupsEnabled(true);
    EXPECT_TRUE(PickupManager().AreMeleePickupsAllowed());

    // Only modes 1 and 2 are passed on; others, including 3 and negative ones, turn the setting to
    // 0. The row {0, 0} follows {2, 2}, so the 0 there has to be written and is not just left
    // over.
    const struct {
        int32_t mode;
        uint8_t setting;
    } taxis[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
    for (const auto& c : taxis) {
        SetTaxiSpawnMode(c.mode);
        EXPECT_EQ(TaxiPassengerSetting(), c.setting) << c.mode;
    }
}

// The switch is the police's own: an officer on foot takes a wanted level 3
// player who cannot fight on only while it is set.
TEST_F(CreationAndSearchTest, AlwaysArrestLetsOfficersArrestAboveWantedLevelTwo) {
    cPlayer* player = CreatePlayer(0);
    ASSERT_NE(player, nullptr);
    player->Wanted().SetLevel(3, false, false);
    // The low health makes the player one who cannot fight on, which leaves the wanted level of 3
    // as the reason an arrest is refused while the switch is off.
    player->SetHealth(10);
    ScriptSwitches().Reset();
    EXPECT_FALSE(cArrestOnFoot::IsArrestable(*player)) << "off at program start";
    SetAlwaysArrest(true);
    EXPECT_TRUE(ScriptSwitches().AlwaysArrest());
    EXPECT_TRUE(cArrestOnFoot::IsArrestable(*player));
    SetAlwaysArrest(false);
    EXPECT_FALSE(cArrestOnFoot::IsArrestable(*player));
    SetAlwaysArrest(true);
    // Reset has to reach the police's own rule as well as the stored value, so the arrest is asked
    // about again and not only the switch.
    ScriptSwitches().Reset();
    EXPECT_FALSE(cArrestOnFoot::IsArrestable(*player));
}

// Cash drops are player 0's: the money-drop byte of its population
// spawner, which a dying ped reads before it leaves money.
TEST_F(CreationAndSearchTest, CashDropsAreTheFirstPlayersMoneyDropSwitch) {
    // The value lives in player 0's spawner and nowhere else. Without that player the call has
    // nowhere to keep it, and the switch reads as off.
    SetCashDropsEnabled(true);
    EXPECT_FALSE(ScriptSwitches().CashDropsEnabled()) << "no player 0 to hold it";
    cPlayer* first = CreatePlayer(0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Spawner().dropsMoney, 1) << "peds drop cash from the spawner's reset on";
    SetCashDropsEnabled(false);
    // Read from the spawner directly, to show that the command changes the byte itself and not
    // just a copy kept with the switches.
    EXPECT_EQ(first->Spawner().dropsMoney, 0);
    EXPECT_FALSE(ScriptSwitches().CashDropsEnabled());
    SetCashDropsEnabled(true);
    EXPECT_EQ(first->Spawner().dropsMoney, 1);
    EXPECT_TRUE(ScriptSwitches().CashDropsEnabled());
}

TEST_F(CreationAndSearchTest, SpareRandomVehiclesAreTheFreeNodesLessFour) {
    // The list has 16 nodes and four are held back, so an empty list leaves 12 to spare.
    EXPECT_EQ(GetSpareRandomVehicles(), 16 - 4);
    std::vector<cSearchCar*> cars;
    for (int32_t i = 0; i < 9; ++i) {
        cars.push_back(new cSearchCar);
        RandomVehicleList().Append(*cars.back());
    }
    EXPECT_EQ(GetSpareRandomVehicles(), 16 - 9 - 4);
    // Nine cars and seven more fill all 16 nodes. The answer is then 0 - 4 = -4: it is not held at
    // zero, so a script has to expect negative counts.
    for (int32_t i = 0; i < 7; ++i) {
        cars.push_back(new cSearchCar);
        RandomVehicleList().Append(*cars.back());
    }
    EXPECT_EQ(GetSpareRandomVehicles(), -4);
    // The list is shared and still points at this test's cars, so it is emptied before the fixture
    // clears the entities.
    ResetPopulationPointers();
}

}  // namespace
