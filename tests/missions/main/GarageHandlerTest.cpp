// The garage handler's scenes on one engine garage near the origin: who is
// refused where and with which text, the respray that clears the wanted
// level and what it costs, the drive in that repairs a wreck and the drive
// out that lasts longer for a bike, and the lock-up fetch with the stored
// model in memory, still to come, or no room for the car; and which way a
// car stands once inside: as it came in, nose to the back wall or to the
// door, whatever way the garage is turned, and driven out to match.

#include "missions/main/GarageHandler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/missions/main/GarageTestWorld.h"

namespace {

using garage_test::kUnit;
using garage_test::U;

class GarageHandlerTest : public cGarageWorldTest {
protected:
    void SetUp() override {
        cGarageWorldTest::SetUp();
        LoadEngineGarages({{{0, U(40), 0}, 0}});
        mHandler.emplace();
        mHandler->garage = Garage(GarageMgr()->Garage(0));
    }
    void TearDown() override {
        mHandler->Reset();
        mHandler.reset();
        for (void* element : mTaken) FreeVehicleElement(element);
        cGarageWorldTest::TearDown();
    }
    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }
    static void SetMoney(int32_t money) { Player().AddMoney(money - Player().GetMoney()); }
    void FillVehiclePool() {
        while (void* element = AllocEntity(kVehiclePool, 64)) mTaken.push_back(element);
    }

    std::optional<GarageHandler> mHandler;
    GarageHandler& handler() { return *mHandler; }
    std::vector<void*> mTaken;
};

TEST_F(GarageHandlerTest, ServicesRefuseWithTheirTexts) {
    struct sCase {
        const char* name;
        uint32_t kind;
        int32_t model;  // -1: on foot
        int32_t health;
        int32_t wanted;
        int32_t money;
        uint8_t free;
        bool copNear;
        bool inside;
        bool refused;
        uint16_t text;
    };
    constexpr uint32_t kR = GarageHandler::kResprayShop;
    constexpr uint32_t kB = GarageHandler::kBombShop;
    constexpr uint32_t kL = GarageHandler::kLockup;
    constexpr uint32_t kM = GarageHandler::kMissionGarage;
    const std::array<sCase, 19> cases = {{
        {"on foot", kR, -1, 100, 0, 500, 0, false, false, true, 0},
        {"respray paid", kR, 12, 100, 0, 200, 0, false, false, false, 0},
        {"respray one short", kR, 12, 100, 0, 199, 0, false, false, true, 105},
        {"undamaged goes free", kR, 12, 255, 0, 0, 0, false, false, false, 0},
        {"free respray", kR, 12, 100, 0, 0, 1, false, false, false, 0},
        {"not resprayable", kR, 4, 100, 0, 500, 0, false, false, true, 103},
        {"excluded at the respray", kR, 10, 100, 0, 500, 0, false, false, true, 114},
        {"police near outside", kR, 12, 100, 2, 500, 0, true, false, true, 108},
        {"police near but inside", kR, 12, 100, 2, 500, 0, true, true, false, 0},
        {"wanted, no police", kR, 12, 100, 2, 500, 0, false, false, false, 0},
        {"bomb paid", kB, 12, 100, 0, 500, 0, false, false, false, 0},
        {"bomb one short", kB, 12, 100, 0, 499, 0, false, false, true, 109},
        {"bomb free", kB, 12, 100, 0, 0, 1, false, false, false, 0},
        {"bike at the bomb shop", kB, 20, 100, 0, 500, 0, false, false, true, 103},
        {"wanted at the bomb shop", kB, 12, 100, 1, 500, 0, false, false, true, 112},
        {"excluded at the bomb shop", kB, 10, 100, 0, 500, 0, false, false, true, 114},
        {"excluded at a lock-up", kL, 100, 100, 0, 0, 0, false, false, true, 114},
        {"lock-up", kL, 12, 100, 0, 0, 0, false, false, false, 0},
        {"excluded at a mission garage", kM, 56, 100, 0, 0, 0, false, false, true, 114},
    }};
    const sFixedVector outside{0, U(-10), 0};
    const sFixedVector inside = Interior(0);
    // One car for every case: the player must never be left pointing at a
    // car that is gone.
    cLibraryCar car;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cLibraryPed cop;
        cop.SetPedType(c.copNear ? search::kPoliceType : 0, 0);
        cop.SetPosition({outside.x + U(10), outside.y, 0});
        if (c.copNear) {
            Area around;
            around.SetCentreRadius(outside, 20 * kUnit);
            ASSERT_EQ(cop.GetPedType(), search::kPoliceType);
            ASSERT_TRUE(search::FindCopInLocation(around, false, true, true, false).IsValid());
        }
        const sFixedVector at = c.inside ? inside : outside;
        mPlayer->SetPosition(at);
        if (c.model >= 0) {
            Drive(car, c.model, at);
            car.SetHealth(c.health);
        }
        Player().SetWantedLevel(c.wanted, false, false, true);
        ASSERT_EQ(Player().GetWantedLevel(), c.wanted);
        SetMoney(c.money);
        handler().kind = c.kind;
        handler().resprayFree = c.kind == kR ? c.free : 0;
        handler().bombFree = c.kind == kB ? c.free : 0;
        handler().undamaged = 0;
        EXPECT_EQ(handler().IsServiceRefused(), c.refused);
        EXPECT_EQ(handler().shownText, c.text);
        Leave(car);
        Player().SetWantedLevel(0, false, false, true);
    }
    EXPECT_TRUE(GarageHandler::IsGarageExcludedModel(100));
    EXPECT_FALSE(GarageHandler::IsGarageExcludedModel(12));
}

TEST_F(GarageHandlerTest, ABikeDrivesOutLongerThanACar) {
    EXPECT_EQ(GarageHandler::DriveOutFrames(1), 90);
    EXPECT_EQ(GarageHandler::DriveOutFrames(0), 35);
}

TEST_F(GarageHandlerTest, DrivingInRepairsAWreckToThirtyFive) {
    for (const int32_t health : {30, 10, 31}) {
        SCOPED_TRACE(health);
        cLibraryCar car;
        Drive(car, 12, {0, U(25), 0});
        car.SetHealth(health);
        handler().DriveInside();
        EXPECT_EQ(Vehicle(&car).GetHealth(), health <= 30 ? 35 : health);
        Leave(car);
    }
}

TEST_F(GarageHandlerTest, TheResprayClearsTheWantedLevelAndIsChargedUnlessFree) {
    cLibraryCar car;
    Drive(car, 12, Interior(0));
    handler().kind = GarageHandler::kResprayShop;
    Player().SetWantedLevel(3, false, false, true);
    const int32_t colour = Vehicle(&car).GetColour();
    int32_t clock = U(10);
    SetTimeOfDay(clock);
    handler().Respray();
    EXPECT_EQ(Player().GetWantedLevel(), 0);
    EXPECT_NE(Vehicle(&car).GetColour(), colour);
    EXPECT_EQ(GetTimeOfDay(), U(13)) << "three hours on";

    SetMoney(1000);
    handler().undamaged = 1;
    handler().ChargeRespray();
    EXPECT_EQ(Player().GetMoney(), 1000);
    EXPECT_EQ(handler().shownText, GarageHandler::kTextResprayFree);
    EXPECT_EQ(handler().undamaged, 0) << "cleared once charged";
    handler().ChargeRespray();
    EXPECT_EQ(Player().GetMoney(), 800);
    EXPECT_EQ(handler().shownText, GarageHandler::kTextResprayCharged);
    Leave(car);
}

// The free respray runs from the refusal check through the charge: a car
// at full health of a player not wanted goes free with 107 and costs
// nothing, also without the money; wanted, or damaged, it is paid.
TEST_F(GarageHandlerTest, AnUndamagedCarOfAPlayerNotWantedIsResprayedFreeWith107) {
    struct sCase {
        const char* name;
        int32_t health;
        int32_t wanted;
        int32_t money;
        bool refused;
        int32_t moneyAfter;
        uint16_t text;
    };
    const std::array<sCase, 4> cases = {{
        {"undamaged, not wanted, no money", 255, 0, 0, false, 0, GarageHandler::kTextResprayFree},
        {"undamaged, not wanted, money kept", 255, 0, 500, false, 500, GarageHandler::kTextResprayFree},
        {"undamaged but wanted, no money", 255, 1, 0, true, 0, 105},
        {"damaged, not wanted", 254, 0, 500, false, 300, GarageHandler::kTextResprayCharged},
    }};
    cLibraryCar car;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drive(car, 12, {0, U(-10), 0});
        car.SetHealth(c.health);
        Player().SetWantedLevel(c.wanted, false, false, true);
        SetMoney(c.money);
        handler().kind = GarageHandler::kResprayShop;
        handler().resprayFree = 0;
        handler().undamaged = 0;
        handler().shownText = 0;
        ASSERT_EQ(handler().IsServiceRefused(), c.refused);
        if (!c.refused) handler().ChargeRespray();
        EXPECT_EQ(Player().GetMoney(), c.moneyAfter);
        EXPECT_EQ(handler().shownText, c.text);
        EXPECT_EQ(handler().undamaged, 0) << "used up by the charge, or never set";
        Leave(car);
        Player().SetWantedLevel(0, false, false, true);
    }
}

// The bomb shop's dark step: a fitted bomb arms the car and is paid for
// unless fitting is free; a game that was quit fits and charges nothing.
TEST_F(GarageHandlerTest, OnlyAFittedBombIsPaidFor) {
    struct sCase {
        const char* name;
        uint8_t quit;
        uint8_t free;
        bool armed;
        int32_t money;
        uint16_t text;
    };
    const std::array<sCase, 3> cases = {{
        {"quit", 1, 0, false, 1000, 0},
        {"fitted free", 0, 1, true, 1000, 0},
        {"fitted", 0, 0, true, 500, GarageHandler::kTextBombFitted},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cLibraryCar car;
        Drive(car, 12, {0, U(-10), 0});
        SetMoney(1000);
        handler().kind = GarageHandler::kBombShop;
        handler().bombFree = c.free;
        handler().bombGameQuit = c.quit;
        handler().shownText = 0;
        handler().ServiceDark();
        EXPECT_EQ(Player().GetDetonatorVehicle().Equals(Vehicle(&car)), c.armed);
        EXPECT_EQ(Player().GetMoney(), c.money);
        EXPECT_EQ(handler().shownText, c.text);
        handler().ClearCallbacks();
        Leave(car);
    }
}

class GarageFetchTest : public GarageHandlerTest {
protected:
    void SetUp() override {
        GarageHandlerTest::SetUp();
        handler().kind = GarageHandler::kLockup;
        handler().storedColour = 4;
        handler().storedFacingIn = 1;
        // The player on foot at the marker in front of the door.
        mPlayer->SetPosition({0, U(30), 0});
    }
};

TEST_F(GarageFetchTest, AResidentModelIsMadeAtOnceAndTheStoredValuesClear) {
    ASSERT_TRUE(models->MakeResident(14));
    handler().storedModel = 14;
    handler().OnStoredCarApproach();
    ASSERT_TRUE(handler().createdCar.IsValid()) << "no load event is waited for";
    EXPECT_EQ(handler().createdCar.GetModelIndex(), 14);
    EXPECT_EQ(handler().createdCar.GetColour(), 4);
    const sFixedVector at = handler().createdCar.GetPosition();
    EXPECT_EQ(at.x, Interior(0).x);
    EXPECT_EQ(at.y, Interior(0).y);
    EXPECT_EQ(handler().storedModel, static_cast<uint32_t>(GarageHandler::kNoModel));
    EXPECT_EQ(handler().storedFacingIn, 0);
    // A second approach finds no car to fetch.
    handler().createdCar.Reset();
    handler().OnStoredCarApproach();
    EXPECT_FALSE(handler().createdCar.IsValid());
}

TEST_F(GarageFetchTest, AModelStillToComeIsWaitedFor) {
    handler().storedModel = 15;
    handler().OnStoredCarApproach();
    EXPECT_FALSE(handler().createdCar.IsValid());
    models->Flush();
    for (int32_t frame = 0; frame < 5 && !handler().createdCar.IsValid(); ++frame) {
        VehicleInfoManager().Update();
        Frame();
    }
    EXPECT_TRUE(handler().createdCar.IsValid()) << "made once the model is in";
}

TEST_F(GarageFetchTest, NoRoomForTheCarRefusesAndKeepsItStored) {
    ASSERT_TRUE(models->MakeResident(14));
    handler().storedModel = 14;
    FillVehiclePool();
    handler().OnStoredCarApproach();
    EXPECT_FALSE(handler().createdCar.IsValid());
    EXPECT_EQ(handler().storedModel, 14u) << "the car stays in the lock-up";
}

// Which way a car stands inside, over garages turned every way. The way in
// is read off the engine garage's own areas (from the entrance box to the
// inside box); the garage's heading points the other way, out of the door.
class GarageFacingTest : public GarageHandlerTest {
protected:
    static constexpr int32_t kCarModel = 12;
    static constexpr int32_t kBikeModel = 20;

    struct sTurn {
        const char* name;
        int16_t heading;
    };
    static constexpr std::array<sTurn, 5> kTurns = {{
        {"door north", 0},
        {"door east", 0x4000},
        {"door south", -0x8000},
        {"door south-east", 0x6000},
        {"door north-west", -0x2AAB},
    }};

    void Build(int16_t heading) {
        mHandler->Reset();
        LoadEngineGarages({{{U(20), U(40), 0}, heading}});
        mHandler->garage = Garage(GarageMgr()->Garage(0));
        const sGarage& engine = GarageMgr()->Garage(0);
        mInterior = engine.inside->centre;
        mDoorway = engine.entrance->centre;
        const double dx = static_cast<double>(mInterior.x) - mDoorway.x;
        const double dy = static_cast<double>(mInterior.y) - mDoorway.y;
        const double length = std::hypot(dx, dy);
        mInX = dx / length;
        mInY = dy / length;
    }
    // A point `along` units into the garage from the interior centre.
    sFixedVector Along(double along) const {
        return {mInterior.x + static_cast<int32_t>(std::lround(mInX * along * kUnit)),
                mInterior.y + static_cast<int32_t>(std::lround(mInY * along * kUnit)), 0};
    }
    // The 16-bit angle of a forward vector (sin, cos) along the way in, or
    // against it.
    int32_t Angle(bool in) const {
        const double x = in ? mInX : -mInX;
        const double y = in ? mInY : -mInY;
        return static_cast<int32_t>(std::lround(std::atan2(x, y) * 32768.0 / 3.14159265358979323846));
    }
    // The forward vector against the way in: 1 nose to the back wall, -1
    // nose to the door.
    double Facing(const cEntity& car) const {
        const sShortVector forward = car.GetForward();
        return (forward.x * mInX + forward.y * mInY) / 4096.0;
    }
    void OpenDoor() { mHandler->garage.Get().doorState = sGarage::kDoorOpen; }
    // The manoeuvre the scene gave the car, which goes to its driver.
    const cDirectVehicleControl* Manoeuvre() const {
        const iAITask* task = mPlayer->GetTaskList()->PendingRoot(cTaskManager::kOverrideSlot);
        return dynamic_cast<const cDirectVehicleControl*>(task);
    }

    sFixedVector mInterior{};
    sFixedVector mDoorway{};
    double mInX = 0;
    double mInY = 0;
};

// A service car stands on the interior centre as it came in and goes out
// the way it faces the street: nose to the back wall, it reverses out (a
// bike longer); backed in, it drives forward. A car that drove a little past
// the inside point still came in nose first.
TEST_F(GarageFacingTest, AServiceCarIsPlacedAsItCameInAndLeavesThroughTheDoor) {
    struct sCase {
        const char* name;
        bool noseFirst;
        double at;  // units into the garage from the interior centre
        int32_t model;
        uint32_t mode;
        uint32_t frames;
    };
    const std::array<sCase, 4> cases = {{
        {"nose first", true, -4.0, kCarModel, cDirectVehicleControl::kModeReverse, 35},
        {"nose first past the inside point", true, 6.0, kCarModel, cDirectVehicleControl::kModeReverse, 35},
        {"a bike nose first", true, -4.0, kBikeModel, cDirectVehicleControl::kModeReverse, 90},
        {"backed in", false, -4.0, kCarModel, cDirectVehicleControl::kModeForward, 35},
    }};
    for (const sTurn& turn : kTurns) {
        for (const sCase& c : cases) {
            SCOPED_TRACE(std::string(turn.name) + ", " + c.name);
            Build(turn.heading);
            handler().kind = GarageHandler::kResprayShop;
            cLibraryCar car;
            Drive(car, c.model, Along(c.at));
            car.SetHeading(Angle(c.noseFirst));
            // The door still up: the scene stops where it starts to shut it.
            OpenDoor();
            handler().PositionInside();
            handler().ClearCallbacks();
            EXPECT_EQ(car.GetPosition().x, mInterior.x);
            EXPECT_EQ(car.GetPosition().y, mInterior.y);
            if (c.noseFirst) {
                EXPECT_GT(Facing(car), 0.99) << "nose to the back wall";
            } else {
                EXPECT_LT(Facing(car), -0.99) << "nose to the door";
            }

            OpenDoor();
            handler().OpenAndDriveOut();
            handler().ClearCallbacks();
            const cDirectVehicleControl* out = Manoeuvre();
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->Mode(), c.mode);
            EXPECT_EQ(out->Frames(), c.frames);
            mPlayer->GetTaskList()->AbortAll();
            Leave(car);
        }
    }
}

// A lock-up car parked as it came in is stored with that facing, in the
// progress record too, and is made again standing the same way, then
// driven out through the door: reversed when it stands nose in.
TEST_F(GarageFacingTest, AStoredCarComesBackAsItWasParked) {
    ASSERT_TRUE(models->MakeResident(kCarModel));
    for (const sTurn& turn : kTurns) {
        for (const bool noseFirst : {true, false}) {
            SCOPED_TRACE(std::string(turn.name) + (noseFirst ? ", nose first" : ", backed in"));
            Build(turn.heading);
            handler().kind = GarageHandler::kLockup;
            const std::array<sGaragePlace, 1> places = {{{mInterior, GarageHandler::kLockup}}};
            Manager().Begin(places);

            ModelRequest request;
            ASSERT_TRUE(request.Request(kCarModel));
            Vehicle car = creation::CreateVehicle(request, 0, -1, 0);
            ASSERT_TRUE(car.IsValid());
            car.SetPosition(Along(-3.0));
            car.GetEntity()->SetHeading(Angle(noseFirst));
            ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
            handler().ParkAndLeave();
            handler().ClearCallbacks();
            EXPECT_EQ(car.GetPosition().x, mInterior.x);
            EXPECT_EQ(car.GetPosition().y, mInterior.y);
            const double parked = Facing(*car.GetEntity());
            EXPECT_GT(noseFirst ? parked : -parked, 0.99) << "parked as it came in";

            // The player outside, the car left to the world: the manager
            // keeps it.
            mPlayer->GetTaskList()->AbortAll();
            PlacePlayer(Along(-12.0));
            car.Reset();
            Manager().OnCarStored();
            ProcessLists().FlushDeferredDeletes();
            ASSERT_EQ(Manager().GetStoredModel(0), kCarModel);
            EXPECT_EQ(Manager().GetStoredFacingIn(0), noseFirst);
            EXPECT_EQ(garage_test::ScriptByte(garage_test::kSlotFacing + 0), noseFirst ? 1 : 0);

            handler().storedModel = kCarModel;
            handler().storedFacingIn = garage_test::ScriptByte(garage_test::kSlotFacing + 0);
            handler().OnStoredCarApproach();
            handler().ClearCallbacks();
            ASSERT_TRUE(handler().createdCar.IsValid());
            const double fetched = Facing(*handler().createdCar.GetEntity());
            EXPECT_GT(noseFirst ? fetched : -fetched, 0.99) << "made again as it was parked";

            handler().DriveStoredCarOut();
            handler().ClearCallbacks();
            const cDirectVehicleControl* out = Manoeuvre();
            ASSERT_NE(out, nullptr);
            const uint32_t way = noseFirst ? cDirectVehicleControl::kModeReverse : cDirectVehicleControl::kModeForward;
            EXPECT_EQ(out->Mode(), way);
            EXPECT_EQ(out->Frames(), 35u);
            mPlayer->GetTaskList()->AbortAll();
            ASSERT_TRUE(Player().WarpOutOfVehicleTo(Along(-12.0), 0, 0));
            handler().createdCar.Delete(0);
            handler().createdCar.Reset();
            ProcessLists().FlushDeferredDeletes();
            ReleaseGarageManager();
        }
    }
}

// A garage without its areas has no way in to read: its heading turned
// round stands in, in degrees as the point rotation takes them.
TEST_F(GarageFacingTest, AGarageWithoutAreasFallsBackToItsHeadingTurnedRound) {
    const Garage none;
    EXPECT_EQ(GarageInwardHeading(none), 180);
    const sFixedVector in = GarageInwardPoint(none, {U(1), U(2), U(3)}, 5 * kUnit);
    EXPECT_NEAR(in.x, U(1), 32);
    EXPECT_NEAR(in.y, U(-3), 32);
    EXPECT_EQ(in.z, U(3));
}

}  // namespace
