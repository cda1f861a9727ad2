// The garage manager over engine garages written from the file layout: the
// table bound only where a garage stands, the empty slots of a new game and
// the distrust of saved slots, the third garage that takes a handler only
// from a farther one, the lock-up store with and without a car inside, the
// services switched off and on, the mission garages kept shut until a
// mission opens one, a mission's watch that waits for the handler, and the
// commands that look garages up near a point.

#include "missions/main/GarageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <cstdint>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/foundation/WeakRef.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/missions/main/GarageTestWorld.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using garage_test::kUnit;
using garage_test::RecordColour;
using garage_test::ScriptByte;
using garage_test::U;

constexpr uint32_t kL = GarageHandler::kLockup;
constexpr uint32_t kB = GarageHandler::kBombShop;
constexpr uint32_t kR = GarageHandler::kResprayShop;
constexpr uint32_t kM = GarageHandler::kMissionGarage;

constexpr int32_t kKenA12Garage = 18;
// (-280.18, -230.37), as the plan gives it.
constexpr sFixedVector kKenA12GarageInside{-1147617, -943596, 0};

sFixedVector TablePoint(int32_t index) { return GarageManager::CityGarages()[static_cast<size_t>(index)].point; }

class GarageManagerTest : public cGarageWorldTest {
protected:
    // Three lock-ups near the origin, a respray shop, the bomb shop and a
    // mission garage further out; each engine garage stands on its point.
    void BeginNearOrigin() {
        mPlaces = {{{{U(10), 0, 0}, kL},
                    {{U(-10), 0, 0}, kL},
                    {{0, U(30), 0}, kL},
                    {{U(400), 0, 0}, kR},
                    {{U(-400), 0, 0}, kB},
                    {{0, U(-400), 0}, kM}}};
        std::vector<garage_test::sEngineGarage> engine;
        for (const sGaragePlace& place : mPlaces) engine.push_back({place.point, 0});
        LoadEngineGarages(engine);
        Manager().Begin(mPlaces);
    }
    int32_t Served(int32_t garage) const { return Manager().Garage(garage)->handler; }
    // From far away back to the first lock-up, a step a few frames, so that
    // the garages near the player take their handlers again.
    void WalkBackToTheLockup() {
        PlacePlayer({U(200), U(200), 0});
        for (int32_t y = 200; y >= 0; y -= 2) {
            PlacePlayer({U(8), U(y), 0});
            Frames(3);
        }
        Frames(25);
    }
    static Vehicle MakeCar(int32_t model, const sFixedVector& at) {
        ModelRequest request;
        EXPECT_TRUE(request.Request(model));
        Vehicle car = creation::CreateVehicle(request, 0, -1, 0);
        car.SetPosition(at);
        return car;
    }

    std::array<sGaragePlace, 6> mPlaces{};
};

TEST_F(GarageManagerTest, TheTableBindsOnlyGaragesStandingAtTheirPoints) {
    // Lock-up 6, respray shop 22, the bomb shop 26 and mission garage 17
    // have their engine garages; one stands 50 units off lock-up 2.
    const sFixedVector off{TablePoint(2).x + U(50), TablePoint(2).y, 0};
    LoadEngineGarages({{TablePoint(6), 0}, {TablePoint(22), 0}, {TablePoint(26), 0}, {TablePoint(17), 0}, {off, 0}});
    GarageManager& manager = Manager();
    manager.Begin();
    ASSERT_EQ(manager.GarageCount(), 27);
    const std::array<int32_t, 4> bound = {6, 22, 26, 17};
    for (int32_t i = 0; i < 27; ++i) {
        const sGarageEntry& entry = *manager.Garage(i);
        const bool isBound = i == 6 || i == 22 || i == 26 || i == 17;
        EXPECT_EQ(entry.bound != 0, isBound) << i;
        EXPECT_EQ(entry.kind, GarageManager::CityGarages()[static_cast<size_t>(i)].kind) << i;
        if (!isBound) {
            EXPECT_EQ(entry.disabled, 1) << "never served: " << i;
        }
    }
    for (size_t n = 0; n < bound.size(); ++n) {
        EXPECT_EQ(manager.Garage(bound[n])->position.x, Interior(static_cast<uint32_t>(n)).x);
        EXPECT_EQ(manager.Garage(bound[n])->position.y, Interior(static_cast<uint32_t>(n)).y);
    }
    EXPECT_EQ(manager.Garage(17)->disabled, 1) << "a mission garage starts shut";
    EXPECT_EQ(manager.Triggers().ActiveCount(), 3);
    EXPECT_EQ(manager.Garage(22)->state, sGarageEntry::kStateGarageList);
    EXPECT_EQ(manager.Garage(26)->state, sGarageEntry::kStateLocation);
    EXPECT_EQ(manager.FindNearestLockup({0, 0, 0}), 6) << "the only lock-up with a garage";
    EXPECT_EQ(manager.AddGarage({0, 0, 0}, kL), -1) << "a 28th is refused";
    EXPECT_EQ(GarageManager::GetBlipIcon(0), 116);
    EXPECT_EQ(GarageManager::GetBlipIcon(1), 5);
    EXPECT_EQ(GarageManager::GetBlipIcon(2), 95);
    EXPECT_EQ(GarageManager::GetBlipIcon(3), -1);
}

// The sample city's plan stands a garage at each point of the table, so
// the manager binds all 27, each to the engine garage at its own point.
TEST_F(GarageManagerTest, TheSampleCityBindsEveryGarageOfTheTableAtItsPoint) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeCityGarages(plan, bytes, &error)) << error;
    ASSERT_TRUE(LoadGaragesFromBytes(bytes));
    // Only the 27 of the table: the car yard opens garage 18, whose doorway
    // is nearest its garage point, and has none of its own.
    ASSERT_EQ(GarageMgr()->Count(), 27u);
    PlacePlayer({U(3000), U(3000), 0});
    Manager().Begin();
    Frames(10);
    ASSERT_EQ(Manager().GarageCount(), 27);
    for (int32_t i = 0; i < 27; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Manager().Garage(i)->bound, 1);
        // Garage 18's inside lies 4.34 units in from its point, where
        // KEN_A12 counts the cars shut in it; it is found from its point.
        const sFixedVector inside = i == kKenA12Garage ? kKenA12GarageInside : TablePoint(i);
        EXPECT_EQ(Manager().Garage(i)->position.x, inside.x);
        EXPECT_EQ(Manager().Garage(i)->position.y, inside.y);
    }
    // The six mission garages start shut; a mission opens one at its point.
    EXPECT_EQ(Manager().Triggers().ActiveCount(), 21);
    EXPECT_TRUE(Manager().GetMissionGarageMarker({0, 0, 0}).IsValid());
    EXPECT_EQ(Manager().SetMissionGarageLocked(TablePoint(17), false), 1);
    EXPECT_EQ(Manager().Triggers().ActiveCount(), 22);
    constexpr int32_t kSampleLockup = 9;  // in the plan's first district
    EXPECT_EQ(Manager().FindNearestLockup(TablePoint(kSampleLockup)), kSampleLockup);
    EXPECT_EQ(Manager().HandlersInUse(), 0);
    PlacePlayer(Manager().Garage(kSampleLockup)->position);
    Frames(10);
    EXPECT_GE(Served(kSampleLockup), 0);
    EXPECT_EQ(Manager().HandlersInUse(), 1);
}

TEST_F(GarageManagerTest, ANewGameLeavesEverySlotEmptyInTheRecord) {
    for (uint32_t s = 0; s < 21; ++s) {
        ScriptByte(garage_test::kSlotGarage + s) = 3;
        ScriptByte(garage_test::kSlotModel + s) = 12;
        garage_test::SetRecordColour(s, 7);
        ScriptByte(garage_test::kSlotFacing + s) = 1;
        ScriptByte(garage_test::kSlotProof + s) = 1;
    }
    BeginNearOrigin();
    for (uint32_t s = 0; s < 21; ++s) {
        EXPECT_EQ(ScriptByte(garage_test::kSlotGarage + s), 255) << s;
        EXPECT_EQ(ScriptByte(garage_test::kSlotModel + s), 127) << s;
        EXPECT_EQ(RecordColour(s), 26u) << s;
        EXPECT_EQ(ScriptByte(garage_test::kSlotFacing + s), 0) << s;
        EXPECT_EQ(ScriptByte(garage_test::kSlotProof + s), 0) << s;
        EXPECT_EQ(Manager().Slot(static_cast<int32_t>(s)).garage, -1) << s;
    }
}

TEST_F(GarageManagerTest, RestoreTakesValidSlotsAndReadsBadOnesAsEmpty) {
    BeginNearOrigin();
    struct sCase {
        uint8_t garage, model, colour, facing, proof;
        bool kept;
    };
    const std::array<sCase, 5> cases = {{
        {0, 12, 9, 1, 1, true},
        {26, 100, 31, 0, 1, true},
        {27, 12, 9, 1, 1, false},   // no such garage
        {2, 103, 9, 1, 1, false},   // beyond the vehicle-info table
        {255, 12, 9, 1, 1, false},  // empty
    }};
    for (uint32_t s = 0; s < cases.size(); ++s) {
        ScriptByte(garage_test::kSlotGarage + s) = cases[s].garage;
        ScriptByte(garage_test::kSlotModel + s) = cases[s].model;
        garage_test::SetRecordColour(s, cases[s].colour);
        ScriptByte(garage_test::kSlotFacing + s) = cases[s].facing;
        ScriptByte(garage_test::kSlotProof + s) = cases[s].proof;
    }
    Manager().Restore();
    for (uint32_t s = 0; s < cases.size(); ++s) {
        SCOPED_TRACE(s);
        const sStoredCar& slot = Manager().Slot(static_cast<int32_t>(s));
        if (cases[s].kept) {
            EXPECT_EQ(slot.garage, cases[s].garage);
            EXPECT_EQ(slot.model, cases[s].model);
            EXPECT_EQ(slot.colour, cases[s].colour);
            EXPECT_EQ(slot.facingIn, cases[s].facing);
            EXPECT_EQ(slot.proof, cases[s].proof);
            EXPECT_EQ(ScriptByte(garage_test::kSlotGarage + s), cases[s].garage);
        } else {
            EXPECT_EQ(slot.garage, -1);
            EXPECT_EQ(ScriptByte(garage_test::kSlotGarage + s), 255) << "written back empty";
            EXPECT_EQ(ScriptByte(garage_test::kSlotModel + s), 127);
            EXPECT_EQ(RecordColour(s), 26u);
            EXPECT_EQ(ScriptByte(garage_test::kSlotFacing + s), 0);
            EXPECT_EQ(ScriptByte(garage_test::kSlotProof + s), 0);
        }
    }
    EXPECT_EQ(Manager().GetStoredModel(0), 12);
    EXPECT_EQ(Manager().GetStoredModel(2), 127);
    EXPECT_EQ(Manager().GetStoredColour(26), 31);
    EXPECT_FALSE(Manager().GetStoredFacingIn(26));
    EXPECT_TRUE(Manager().GetStoredProof(26));
}

TEST_F(GarageManagerTest, AThirdGarageTakesAHandlerOnlyFromAFartherOne) {
    PlacePlayer({0, 0, 0});
    BeginNearOrigin();
    Frames(8);
    // Garages 0 and 1 are 10 units off, garage 2 is 30: it waits.
    EXPECT_GE(Served(0), 0);
    EXPECT_GE(Served(1), 0);
    EXPECT_EQ(Served(2), -1);
    EXPECT_EQ(Manager().HandlersInUse(), 2);
    Frames(25);
    EXPECT_EQ(Served(2), -1) << "it keeps retrying while farther";

    // Now garage 2 is the nearest: one of the farther two gives way.
    PlacePlayer({0, U(26), 0});
    Frames(25);
    EXPECT_GE(Served(2), 0);
    EXPECT_EQ((Served(0) >= 0 ? 1 : 0) + (Served(1) >= 0 ? 1 : 0), 1);
    EXPECT_EQ(Manager().HandlersInUse(), 2);

    // Back by garages 0 and 1, the one that gave way takes the handler
    // back from garage 2, now the farthest.
    PlacePlayer({0, U(-20), 0});
    Frames(25);
    EXPECT_EQ(Served(2), -1);
    EXPECT_GE(Served(0), 0);
    EXPECT_GE(Served(1), 0);
}

TEST_F(GarageManagerTest, AStoreKeepsADriverlessCarInsideAndNothingWithoutOne) {
    PlacePlayer({0, U(5), 0});
    BeginNearOrigin();
    Manager().StoreCar(0, 12, 3, 1, 1);
    ASSERT_EQ(Manager().GetStoredModel(0), 12);
    // The nearest garage to the player is lock-up 0; its interior is empty.
    PlacePlayer({U(8), 0, 0});
    Frames(8);
    Manager().OnCarStored();
    EXPECT_EQ(Manager().GetStoredModel(0), 127) << "nothing inside: the slot is emptied";
    EXPECT_EQ(ScriptByte(garage_test::kSlotModel + 0), 127);

    // A driverless car on the interior centre is kept, and leaves the world.
    Vehicle car = MakeCar(12, Manager().Garage(0)->position);
    ASSERT_TRUE(car.IsValid());
    car.SetColour(5);
    car.SetProofs(true, false, false, false, false, true, false, false, false);
    cWeakRef made;
    made.Assign(car.GetEntity());
    car.Reset();
    Frames(8);
    Manager().OnCarStored();
    const sStoredCar& slot = Manager().Slot(0);
    EXPECT_EQ(slot.garage, 0);
    EXPECT_EQ(slot.model, 12);
    EXPECT_EQ(slot.colour, 5);
    EXPECT_EQ(slot.proof, 1);
    EXPECT_EQ(ScriptByte(garage_test::kSlotGarage + 0), 0);
    EXPECT_EQ(ScriptByte(garage_test::kSlotModel + 0), 12);
    EXPECT_EQ(RecordColour(0), 5u);
    EXPECT_EQ(ScriptByte(garage_test::kSlotProof + 0), 1);
    EXPECT_EQ(ScriptByte(garage_test::kSlotFacing + 0), slot.facingIn);
    ProcessLists().FlushDeferredDeletes();
    EXPECT_EQ(made.Get<cEntity>() == nullptr || made.Get<cEntity>()->ScriptRefs() == 0u, true);
}

// A car with someone at the wheel is not a car left in the lock-up: the
// slot stays empty and the car stays in the world.
TEST_F(GarageManagerTest, ACarWithADriverInsideIsNotStored) {
    PlacePlayer({U(8), 0, 0});
    BeginNearOrigin();
    Manager().StoreCar(0, 12, 3, 1, 1);
    cLibraryCar car;
    Drive(car, 12, Manager().Garage(0)->position);
    // The seat's door point is no figure of the test's car models: the
    // player is put where his car stands.
    PlacePlayer(Manager().Garage(0)->position);
    Frames(8);
    Manager().OnCarStored();
    EXPECT_EQ(Manager().GetStoredModel(0), 127);
    EXPECT_EQ(ScriptByte(garage_test::kSlotGarage + 0), 0) << "the lock-up's slot, emptied";
    EXPECT_EQ(ScriptByte(garage_test::kSlotModel + 0), 127);
    EXPECT_EQ(RecordColour(0), 0u);
    EXPECT_EQ(ScriptByte(garage_test::kSlotFacing + 0), 0);
    EXPECT_EQ(ScriptByte(garage_test::kSlotProof + 0), 0);
    ProcessLists().FlushDeferredDeletes();
    EXPECT_TRUE(car.IsAlive()) << "the driven car is not taken away";
    EXPECT_EQ(car.Seats().GetOccupant(0), mPlayer);
    Leave(car);
}

TEST_F(GarageManagerTest, AStoredCarGoesThroughTheRecordAndIsFetchedOnce) {
    PlacePlayer({U(8), 0, 0});
    BeginNearOrigin();
    Vehicle car = MakeCar(12, Manager().Garage(0)->position);
    ASSERT_TRUE(car.IsValid());
    car.SetColour(6);
    car.Reset();
    Frames(8);
    Manager().OnCarStored();
    ASSERT_EQ(ScriptByte(garage_test::kSlotModel + 0), 12);
    ProcessLists().FlushDeferredDeletes();

    // A load: the slots come back from the record, and the lock-up's handler
    // is lent the stored car.
    Manager().Reset();
    ScriptByte(garage_test::kSlotGarage + 0) = 0;
    ScriptByte(garage_test::kSlotModel + 0) = 12;
    garage_test::SetRecordColour(0, 6);
    Manager().Restore();
    WalkBackToTheLockup();
    ASSERT_GE(Served(0), 0);
    GarageHandler& handler = Manager().Handler(Served(0));
    EXPECT_EQ(handler.storedModel, 12u);
    EXPECT_EQ(handler.storedColour, 6);

    // The model is in memory already: the car is made at once.
    ASSERT_TRUE(models->MakeResident(12));
    handler.OnStoredCarApproach();
    ASSERT_TRUE(handler.createdCar.IsValid());
    EXPECT_EQ(handler.createdCar.GetColour(), 6);
    // Driven out, the car is no longer in the lock-up when the scene ends.
    handler.createdCar.SetPosition({U(8), U(40), 0});
    handler.Finish();
    EXPECT_EQ(Manager().GetStoredModel(0), 127) << "fetched: the slot holds no car";
    EXPECT_EQ(ScriptByte(garage_test::kSlotModel + 0), 127);
    EXPECT_EQ(Served(0), -1) << "the handler is taken back after the scene";
}

TEST_F(GarageManagerTest, HandlersKeepTheirHandlesInHeldFields) {
    BeginNearOrigin();
    for (int32_t i = 0; i < GarageManager::kHandlerCount; ++i) {
        int32_t held = 0;
        const auto& list = Manager().Handler(i).HeldHandles();
        for (const auto* link = list.mNext; link != &list; link = link->mNext) ++held;
        EXPECT_EQ(held, 3) << "handle 1, the parked and the entering handles";
    }
}

TEST_F(GarageManagerTest, AStoreIntoAFullTableIsDropped) {
    BeginNearOrigin();
    for (int32_t g = 0; g < 21; ++g) Manager().StoreCar(g + 3, 12, 0, 0, 0);
    Manager().StoreCar(0, 14, 0, 0, 0);
    EXPECT_EQ(Manager().GetStoredModel(0), 127);
    Manager().StoreCar(5, 14, 2, 1, 0);
    EXPECT_EQ(Manager().GetStoredModel(5), 14) << "a garage's own slot is reused";
}

TEST_F(GarageManagerTest, SwitchedOffServicesLoseBlipsAndTriggersTheBombShopApart) {
    // Away from the lock-ups, so the manager updates every 5 frames.
    PlacePlayer({U(200), U(-200), 0});
    BeginNearOrigin();
    Frames(6);
    const int32_t respray = 3;
    const int32_t bomb = 4;
    EXPECT_TRUE(Manager().Garage(respray)->marker.IsValid());
    EXPECT_TRUE(Manager().Garage(bomb)->marker.IsValid());
    const int32_t active = Manager().Triggers().ActiveCount();

    Manager().SetServicesDisabled(true, false);
    EXPECT_EQ(Manager().Triggers().ActiveCount(), active - 1);
    Frames(6);
    EXPECT_FALSE(Manager().Garage(respray)->marker.IsValid());
    EXPECT_TRUE(Manager().Garage(bomb)->marker.IsValid());
    // A player at the respray shop is not served.
    PlacePlayer(Manager().Garage(respray)->position);
    Frames(10);
    EXPECT_EQ(Served(respray), -1);

    Manager().SetServicesDisabled(false, true);
    Frames(10);
    EXPECT_TRUE(Manager().Garage(respray)->marker.IsValid());
    EXPECT_FALSE(Manager().Garage(bomb)->marker.IsValid());
    EXPECT_GE(Served(respray), 0) << "the restored trigger fires";
}

TEST_F(GarageManagerTest, MissionGaragesStayShutUntilOneIsOpenedNearItsPoint) {
    BeginNearOrigin();
    const int32_t mission = 5;
    const sFixedVector at = Manager().Garage(mission)->position;
    PlacePlayer(at);
    Frames(10);
    EXPECT_EQ(Served(mission), -1);
    EXPECT_EQ(Manager().SetMissionGarageLocked({at.x + U(7), at.y, 0}, false), 0) << "7 units off";
    EXPECT_EQ(Manager().Garage(mission)->disabled, 1);
    EXPECT_EQ(Manager().SetMissionGarageLocked({at.x + U(5), at.y, 0}, false), 1);
    EXPECT_EQ(Manager().Garage(mission)->disabled, 0);
    Frames(10);
    EXPECT_GE(Served(mission), 0);

    Manager().LockMissionGarages();
    EXPECT_EQ(Manager().Garage(mission)->disabled, 1);
    EXPECT_EQ(Served(mission), -1);
    EXPECT_EQ(Manager().HandlersInUse(), 0);
    Frames(10);
    EXPECT_EQ(Served(mission), -1);
}

// A mission's stand-in for the garage watch's callbacks.
class cWatchReceiver final : public cEventHandler {
public:
    void HandleEvent(uint32_t /*index*/) override {}
    sCallbackHandle Handle(uint32_t index) const { return sCallbackHandle(WeakProxy(), index); }
};

// A mission that unlocks its garage with the player already beside it
// watches it in the same frame, before the trigger lends the garage a
// handler: the watch waits for that handler, unless the garage is locked
// again first.
TEST_F(GarageManagerTest, AWatchSetBeforeTheHandlerWaitsForIt) {
    struct sCase {
        const char* name;
        // Between the watch and the frames that lend the handler.
        void (*between)(GarageManager&, const sFixedVector&);
        bool handedOver;
    };
    const sCase cases[] = {
        {"nothing in between", [](GarageManager&, const sFixedVector&) {}, true},
        {"that garage locked and opened again",
         [](GarageManager& manager, const sFixedVector& at) {
             manager.SetMissionGarageLocked(at, true);
             manager.SetMissionGarageLocked(at, false);
         },
         false},
        {"every mission garage locked, that one opened again",
         [](GarageManager& manager, const sFixedVector& at) {
             manager.LockMissionGarages();
             manager.SetMissionGarageLocked(at, false);
         },
         false},
    };
    const cWatchReceiver mission;
    for (const sCase& c : cases) {
        BeginNearOrigin();
        GarageManager& manager = Manager();
        const int32_t garage = 5;
        const sFixedVector at = manager.Garage(garage)->position;
        PlacePlayer(at);
        Frames(10);
        Vehicle car = MakeCar(0, {at.x + U(20), at.y, 0});
        ASSERT_TRUE(car.IsValid()) << c.name;
        ASSERT_EQ(manager.SetMissionGarageLocked(at, false), 1) << c.name;
        EXPECT_EQ(manager.WatchMissionGarage(at, mission.Handle(11), car, mission.Handle(22)), 0)
            << c.name << ": no handler yet";
        EXPECT_EQ(manager.PendingWatchGarage(), garage) << c.name;
        c.between(manager, at);
        Frames(10);
        ASSERT_GE(Served(garage), 0) << c.name;
        const GarageHandler& handler = manager.Handler(Served(garage));
        EXPECT_EQ(manager.PendingWatchGarage(), -1) << c.name;
        EXPECT_EQ(handler.parkedHandle.IsLive(), c.handedOver) << c.name;
        EXPECT_EQ(handler.enteringHandle.IsLive(), c.handedOver) << c.name;
        EXPECT_EQ(handler.expectedVehicle.IsValid(), c.handedOver) << c.name;
        if (c.handedOver) {
            EXPECT_EQ(handler.parkedHandle.Handle().Index(), 11u) << c.name;
            EXPECT_EQ(handler.enteringHandle.Handle().Index(), 22u) << c.name;
            EXPECT_TRUE(handler.expectedVehicle.Equals(car)) << c.name;
        }
        manager.LockMissionGarages();
        car.Delete(0);
    }
}

TEST_F(GarageManagerTest, CommandsFindGaragesNearAPoint) {
    BeginNearOrigin();
    GarageManager& manager = Manager();
    const sFixedVector respray = manager.Garage(3)->position;
    const sFixedVector bomb = manager.Garage(4)->position;
    sFixedVector s{};
    EXPECT_TRUE(manager.GetNearestServicePoint({0, 0, 0}, true, true, s));
    EXPECT_EQ(s.x, respray.x);
    EXPECT_TRUE(manager.GetNearestServicePoint({0, 0, 0}, false, true, s));
    EXPECT_EQ(s.x, bomb.x);
    sFixedVector none{1, 2, 3};
    EXPECT_FALSE(manager.GetNearestServicePoint({0, 0, 0}, false, false, none));
    EXPECT_EQ(none.x | none.y | none.z, 0);

    EXPECT_TRUE(manager.GetMissionGarageMarker({0, 0, 0}).IsValid()) << "no range limit";

    manager.SetDoorNear({U(10), U(3), 0}, true);
    EXPECT_EQ(manager.Garage(0)->garage.GetDoorState(), 3) << "opening";
    manager.SetDoorNear({U(10), U(7), 0}, false);
    EXPECT_EQ(manager.Garage(0)->garage.GetDoorState(), 3) << "7 units off: nothing";

    manager.SetLockupDisabled({U(-10), 0, 0}, true);
    EXPECT_EQ(manager.Garage(1)->disabled, 1);
    EXPECT_EQ(manager.FindNearestLockup({U(-10), 0, 0}), 0) << "a disabled lock-up is not found";
    manager.SetLockupDisabled({U(-10), 0, 0}, false);
    EXPECT_EQ(manager.FindNearestLockup({U(-10), 0, 0}), 1);
    manager.DisableLockups();
    for (int32_t g = 0; g < 3; ++g) EXPECT_EQ(manager.Garage(g)->disabled, 1) << g;
    EXPECT_EQ(manager.FindNearestLockup({0, 0, 0}), -1);
}

TEST_F(GarageManagerTest, TheNearestBlipFollowsThePlayer) {
    BeginNearOrigin();
    Manager().SetNearestBlips(true, false, false);
    // Both lock-ups near the origin are served: the loop runs every 20 frames.
    PlacePlayer({U(9), 0, 0});
    Frames(25);
    EXPECT_EQ(Manager().NearestBlipIndex(0), 0);
    EXPECT_TRUE(Manager().Garage(0)->marker.IsValid());
    PlacePlayer({U(-9), 0, 0});
    Frames(25);
    EXPECT_EQ(Manager().NearestBlipIndex(0), 1);
    EXPECT_FALSE(Manager().Garage(0)->marker.IsValid());
    EXPECT_TRUE(Manager().Garage(1)->marker.IsValid());
}

TEST_F(GarageManagerTest, TheGarageCommandsReachTheManagerOnceItExists) {
    ReleaseGarageManager();
    ::LockMissionGarages();
    ::ResetGarageMarkers(1, 1, 1);
    EXPECT_EQ(FindGarageManager(), nullptr) << "the commands make no manager";

    BeginNearOrigin();
    ASSERT_EQ(FindGarageManager(), &Manager());
    const int32_t mission = 5;
    const sFixedVector at = Manager().Garage(mission)->position;
    ASSERT_EQ(Manager().SetMissionGarageLocked(at, false), 1);
    PlacePlayer(at);
    Frames(10);
    ASSERT_GE(Served(mission), 0);
    ::LockMissionGarages();
    EXPECT_EQ(Manager().Garage(mission)->disabled, 1);
    EXPECT_EQ(Served(mission), -1);
    EXPECT_EQ(Manager().Garage(mission)->garage.GetDoorState(), sGarage::kDoorClosing) << "shut on the way out";
    Frames(10);
    EXPECT_EQ(Served(mission), -1);

    // The switches run lock-up, respray shop, bomb shop.
    PlacePlayer({U(9), 0, 0});
    ::ResetGarageMarkers(1, 0, 0);
    Frames(25);
    EXPECT_EQ(Manager().NearestBlipIndex(0), 0);
    EXPECT_EQ(Manager().NearestBlipIndex(2), -1);
    EXPECT_TRUE(Manager().Garage(0)->marker.IsValid());
    ::ResetGarageMarkers(0, 1, 0);
    EXPECT_FALSE(Manager().Garage(0)->marker.IsValid()) << "the markers are cleared at once";
    Frames(25);
    EXPECT_EQ(Manager().NearestBlipIndex(0), -1);
    EXPECT_EQ(Manager().NearestBlipIndex(2), 3);
    EXPECT_FALSE(Manager().Garage(0)->marker.IsValid());
}

TEST_F(GarageManagerTest, DisablingALockupShutsTheDoorOfItsServedGarage) {
    PlacePlayer({U(9), 0, 0});
    BeginNearOrigin();
    Frames(8);
    ASSERT_GE(Served(0), 0);
    const sFixedVector lockup = Manager().Garage(0)->position;
    Manager().SetDoorNear(lockup, true);
    ASSERT_EQ(Manager().Garage(0)->garage.GetDoorState(), sGarage::kDoorOpening);
    Manager().DisableLockups();
    EXPECT_EQ(Manager().Garage(0)->garage.GetDoorState(), sGarage::kDoorClosing);
    EXPECT_EQ(Served(0), -1);
    EXPECT_EQ(Manager().HandlersInUse(), 0);

    Manager().SetLockupDisabled(lockup, false);
    // The loop ran last with both handlers busy: its next update is 20
    // frames on.
    Frames(25);
    ASSERT_GE(Served(0), 0) << "enabled again while the player stands there";
    Manager().SetDoorNear(lockup, true);
    Manager().SetLockupDisabled(lockup, true);
    EXPECT_EQ(Manager().Garage(0)->garage.GetDoorState(), sGarage::kDoorClosing);
    EXPECT_EQ(Served(0), -1);
}

TEST_F(GarageManagerTest, ALongStepAwayGivesBothHandlersBack) {
    PlacePlayer({0, 0, 0});
    BeginNearOrigin();
    Frames(8);
    ASSERT_EQ(Manager().HandlersInUse(), 2);
    // Far beyond the trigger squares in one step, several cells away.
    PlacePlayer({U(3000), U(3000), 0});
    Frames(25);
    EXPECT_EQ(Manager().HandlersInUse(), 0);
    EXPECT_EQ(Served(0), -1);
    EXPECT_EQ(Served(1), -1);
    for (const ProximityTriggerList::sPoint& point : Manager().Triggers().Points()) {
        EXPECT_EQ(point.inside, 0) << int{point.id};
    }
}

// The player stands still; the nearest lock-up is switched off and on
// again, and the blip follows without his moving.
TEST_F(GarageManagerTest, TheNearestBlipFollowsAGarageSwitchedOffWhileThePlayerStandsStill) {
    PlacePlayer({U(200), 0, 0});
    BeginNearOrigin();
    Manager().SetNearestBlips(true, false, false);
    Frames(10);
    ASSERT_EQ(Manager().NearestBlipIndex(0), 0);
    const sFixedVector lockup = Manager().Garage(0)->position;
    Manager().SetLockupDisabled(lockup, true);
    Frames(10);
    EXPECT_EQ(Manager().NearestBlipIndex(0), 2);
    EXPECT_FALSE(Manager().Garage(0)->marker.IsValid());
    EXPECT_TRUE(Manager().Garage(2)->marker.IsValid());
    Manager().SetLockupDisabled(lockup, false);
    Frames(10);
    EXPECT_EQ(Manager().NearestBlipIndex(0), 0);
    EXPECT_TRUE(Manager().Garage(0)->marker.IsValid());
}

TEST_F(GarageManagerTest, TheOtherGarageCommandsForwardToTheManager) {
    ReleaseGarageManager();
    EXPECT_FALSE(::SetMissionGarageLockedNear({0, 0, 0}, false));
    EXPECT_FALSE(::WatchGarage({0, 0, 0}, sCallbackHandle(), Vehicle(), sCallbackHandle()));
    EXPECT_FALSE(::GetGarageMarkerNear({0, 0, 0}).IsValid());
    sFixedVector zero{1, 2, 3};
    EXPECT_FALSE(::FindNearestGarage({0, 0, 0}, true, true, zero));
    EXPECT_EQ(zero.x | zero.y | zero.z, 0);
    EXPECT_FALSE(::IsGarageControllingPlayer());
    EXPECT_FALSE(::IsResprayRunning());
    ::SetGarageServicesDisabled(true, true);
    ::SetGarageServicesFree(1, 1);
    ::SetGarageDoorNear({0, 0, 0}, true);
    EXPECT_EQ(FindGarageManager(), nullptr);

    BeginNearOrigin();
    GarageManager& manager = Manager();
    const int32_t mission = 5;
    const sFixedVector at = manager.Garage(mission)->position;
    EXPECT_FALSE(::SetMissionGarageLockedNear({at.x + U(7), at.y, 0}, false));
    EXPECT_TRUE(::SetMissionGarageLockedNear(at, false));
    EXPECT_EQ(manager.Garage(mission)->disabled, 0);
    EXPECT_FALSE(::WatchGarage(at, sCallbackHandle(), Vehicle(), sCallbackHandle())) << "not served yet";
    PlacePlayer(at);
    Frames(10);
    ASSERT_GE(Served(mission), 0);
    EXPECT_TRUE(::WatchGarage(at, sCallbackHandle(), Vehicle(), sCallbackHandle()));
    EXPECT_TRUE(::GetGarageMarkerNear({0, 0, 0}).IsValid());
    sFixedVector shop{};
    EXPECT_TRUE(::FindNearestGarage({0, 0, 0}, true, false, shop));
    EXPECT_EQ(shop.x, manager.Garage(3)->position.x);
    EXPECT_TRUE(::FindNearestGarage({0, 0, 0}, false, true, shop));
    EXPECT_EQ(shop.x, manager.Garage(4)->position.x);
    EXPECT_FALSE(::IsGarageControllingPlayer());
    EXPECT_FALSE(::IsResprayRunning());

    ::SetGarageServicesDisabled(true, false);
    EXPECT_TRUE(manager.AreResprayShopsDisabled());
    EXPECT_FALSE(manager.IsBombShopDisabled());
    ::SetGarageDoorNear(manager.Garage(0)->position, true);
    EXPECT_EQ(manager.Garage(0)->garage.GetDoorState(), sGarage::kDoorOpening);
    // The free bytes go to a handler when it is lent.
    ::SetGarageServicesFree(0, 1);
    PlacePlayer(manager.Garage(4)->position);
    Frames(25);
    ASSERT_GE(Served(4), 0);
    EXPECT_EQ(manager.Handler(Served(4)).bombFree, 1);
    EXPECT_EQ(manager.Handler(Served(4)).resprayFree, 0);
}

// A car left in a lock-up goes into the progress record, the record outlives
// the game's reset as a save does, and after the load the lock-up's handler
// makes the same car again: model, colour, facing byte and proof, whether
// its model is still in memory or streams in once more. The garages here
// stand at heading 0 with their door towards +y: a car at heading 180 has
// its nose in, and a car made facing in gets the garage's heading, else
// the heading turned by 180.
class GarageRoundTripTest : public GarageManagerTest {
protected:
    struct sCase {
        int32_t heading;  // the car's when it is left
        bool proof;
        bool resident;
    };
    void RoundTrip(const sCase& c) {
        PlacePlayer({U(8), 0, 0});
        BeginNearOrigin();
        Vehicle car = MakeCar(14, Manager().Garage(0)->position);
        ASSERT_TRUE(car.IsValid());
        car.SetColour(19);
        car.SetHeading(c.heading);
        if (c.proof) car.SetProofs(true, false, false, false, false, true, false, false, false);
        car.Reset();
        Frames(8);
        Manager().OnCarStored();
        ProcessLists().FlushDeferredDeletes();
        const uint8_t facing = c.heading == 180 ? 1 : 0;
        ASSERT_EQ(ScriptByte(garage_test::kSlotGarage + 0), 0);
        ASSERT_EQ(ScriptByte(garage_test::kSlotModel + 0), 14);
        EXPECT_EQ(RecordColour(0), 19u) << "bits 0-4 of the word at 28";
        EXPECT_EQ(ScriptByte(garage_test::kSlotFacing + 0), facing);
        EXPECT_EQ(ScriptByte(garage_test::kSlotProof + 0), c.proof ? 1 : 0);

        // The save, a reset that empties the record, and the load.
        const std::vector<uint8_t> saved(std::begin(SaveGameRecord().bytes), std::end(SaveGameRecord().bytes));
        Manager().Reset();
        ASSERT_EQ(ScriptByte(garage_test::kSlotModel + 0), 127);
        std::copy(saved.begin(), saved.end(), std::begin(SaveGameRecord().bytes));
        Manager().Restore();
        if (!c.resident) models->Evict();
        WalkBackToTheLockup();
        ASSERT_GE(Served(0), 0);
        GarageHandler& handler = Manager().Handler(Served(0));
        EXPECT_EQ(handler.storedModel, 14u);
        EXPECT_EQ(handler.storedColour, 19);
        EXPECT_EQ(handler.storedFacingIn, facing);
        EXPECT_EQ(handler.storedProof, c.proof ? 1 : 0);

        if (c.resident) {
            ASSERT_TRUE(models->MakeResident(14));
        }
        EXPECT_EQ(VehicleInfoManager().IsModelResident(14), c.resident);
        handler.OnStoredCarApproach();
        EXPECT_EQ(handler.createdCar.IsValid(), c.resident) << "made at once only when in memory";
        models->Flush();
        for (int32_t frame = 0; frame < 5 && !handler.createdCar.IsValid(); ++frame) {
            VehicleInfoManager().Update();
            Frame();
        }
        ASSERT_TRUE(handler.createdCar.IsValid());
        const Vehicle made = handler.createdCar;
        EXPECT_EQ(made.GetModelIndex(), 14);
        EXPECT_EQ(made.GetColour(), 19);
        EXPECT_EQ(made.GetFirstProof(), c.proof);
        EXPECT_EQ((made.GetHeading() + 360) % 360, c.heading) << "back as it was left: the way in is against the "
                                                                 "garage's heading, which points out of the door";
    }
};

TEST_F(GarageRoundTripTest, AFacingInProofCarWithItsModelInMemory) {
    RoundTrip({.heading = 180, .proof = true, .resident = true});
}

TEST_F(GarageRoundTripTest, AFacingOutCarWithoutProofWhoseModelStreamsIn) {
    RoundTrip({.heading = 0, .proof = false, .resident = false});
}

}  // namespace
