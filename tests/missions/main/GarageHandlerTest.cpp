// The garage handler's scenes on one engine garage near the origin: who is
// refused where and with which text, the respray that clears the wanted
// level and what it costs, the drive in that repairs a wreck and the drive
// out that lasts longer for a bike, and the lock-up fetch with the stored
// model in memory, still to come, or no room for the car.

#include "missions/main/GarageHandler.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <cstdint>
#include <vector>

#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "script/runtime/LocationSearches.h"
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

}  // namespace
