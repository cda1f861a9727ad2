// The car yard in the game on the sample city, launched through the
// director at its door: the first page of a player short of the price and
// the refused select, the flip left from the first car to the last, buying
// the car on show (also in the frames after it left the garage, while the
// shot still holds it) with the player driving it after, the cancel, and
// the car table by the progress it depends on.

#include "missions/rampages/CarYard.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/audio/SoundEffects.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/Garages.h"
#include "script/runtime/GarageCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr int32_t kLaunchFrames = 300;
constexpr int32_t kInputFrames = 900;
constexpr int32_t kEndFrames = 900;
const sKitReport kEndReport{false, 5, 0};
// The yard's starter point, where the director starts the yard.
constexpr sFixedVector kAtYard{-1101046, -979558, 0};
// Where the preview car is made: inside the mission garage north of the
// showroom (KEN_A12's), whose door the yard opens.
constexpr sFixedVector kCarMade{-1147822, -940442, 0};

caryard::cCarYard* Yard() { return static_cast<caryard::cCarYard*>(caryard::CarYardModule().MainProcess()); }

struct sProgressCase {
    bool levels[11];
};
const sProgressCase* gCase = nullptr;

caryard::sYardProgress Progress(const sProgressCase& c) {
    gCase = &c;
    caryard::sYardProgress progress;
    progress.missionDone = [](uint32_t) { return false; };
    progress.medal = [](uint32_t) { return 0; };
    progress.level = [](uint32_t n) { return n < 11 && gCase->levels[n]; };
    return progress;
}

TEST(CarYardTable, TheExtraCarsComeWithTheirLevels) {
    struct sCase {
        sProgressCase progress;
        int32_t count;
    };
    const std::array<sCase, 4> cases{{
        {{{}}, 21},
        {{{false, false, false, false, false, false, false, false, true, false, false}}, 22},
        {{{false, false, false, false, false, false, false, false, false, true, true}}, 23},
        {{{true, false, false, false, false, false, false, false, true, true, true}}, 24},
    }};
    for (const sCase& c : cases) {
        std::array<caryard::sCar, caryard::kMaxCars> cars{};
        EXPECT_EQ(caryard::FillCarTable(Progress(c.progress), cars), c.count);
        // Car 20 is for sale once level 0 is set.
        EXPECT_EQ(cars[20].locked, !c.progress.levels[0]);
        EXPECT_EQ(cars[0].price, 300);
        EXPECT_FALSE(cars[0].locked);
        EXPECT_TRUE(cars[4].locked);
    }
    std::array<caryard::sCar, caryard::kMaxCars> cars{};
    const sProgressCase eight{{false, false, false, false, false, false, false, false, true, false, false}};
    ASSERT_EQ(caryard::FillCarTable(Progress(eight), cars), 22);
    EXPECT_EQ(cars[21].price, 1200);
    EXPECT_EQ(cars[21].nameText, 1250);
    EXPECT_EQ(cars[21].colour, 23);
    EXPECT_TRUE(cars[21].proof);
}

class CarYardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, 17)); }
    static void TearDownTestSuite() { sRunner.reset(); }

    static void SetMoney(int32_t money) {
        const ScriptPlayer& player = GetScriptPlayer(0);
        player.AddMoney(money - player.GetMoney());
    }
    static caryard::cCarYard* Launch() {
        RestPlayerAt(*sRunner, kAtYard, 30, true);
        sRunner->RequestMission(caryard::kMissionId);
        for (int32_t frame = 0; frame < kLaunchFrames && Yard() == nullptr; ++frame) sRunner->RunFrames(1);
        return Yard();
    }
    // The page of the selected car is built and its car is on show.
    static bool AwaitCarOnShow(caryard::cCarYard& yard) {
        for (int32_t frame = 0; frame < kInputFrames; ++frame) {
            if (yard.shownCar == yard.selectedCar && !yard.inputToggle && yard.menu.CurrentCount() > 0 &&
                StateEntries(yard, "caryard::cCarYard::Input") > 0) {
                return true;
            }
            sRunner->RunFrames(1);
        }
        return false;
    }
    static bool AwaitCarOut(caryard::cCarYard& yard) {
        for (int32_t frame = 0; frame < kInputFrames && yard.camera.busy; ++frame) sRunner->RunFrames(1);
        return !yard.camera.busy;
    }
    static void Cancel(caryard::cCarYard& yard) {
        yard.Input_Cancel();
        EXPECT_EQ(AwaitEndReport(*sRunner, kEndFrames), kEndReport);
        sRunner->RunFrames(5);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> CarYardTest::sRunner;

TEST_F(CarYardTest, APlayerShortOfThePriceSeesItAndCannotBuy) {
    SetMoney(299);
    caryard::cCarYard* yard = Launch();
    ASSERT_NE(yard, nullptr);
    ASSERT_TRUE(AwaitCarOnShow(*yard));
    const cScrollMenu& menu = yard->menu;
    ASSERT_EQ(menu.CurrentCount(), 3);
    EXPECT_EQ(menu.CurrentPage()[1].textId, 1328u);
    EXPECT_EQ(menu.CurrentPage()[1].value, 300);
    EXPECT_EQ(menu.CurrentPage()[2].textId, 1332u);
    EXPECT_EQ(menu.CurrentPage()[2].value, 300);
    // The shot of the car is the sample data's.
    EXPECT_NE(yard->camera.slot, cScriptSequenceBase::kRefusedSlot);
    // The garage the yard found and opened is the one the car is made in.
    const sGarage& garage = yard->garage.Get();
    ASSERT_NE(garage.inside, nullptr);
    EXPECT_TRUE(garage.inside->ContainsPoint(kCarMade, kFixedOne));
    EXPECT_NE(garage.doorState, sGarage::kDoorClosed);
    ASSERT_TRUE(AwaitCarOut(*yard));
    yard->Input_Select();
    EXPECT_EQ(LastSoundEffect().soundId, 461);
    sRunner->RunFrames(5);
    EXPECT_EQ(GetScriptPlayer(0).GetMoney(), 299);
    EXPECT_FALSE(yard->bought);
    Cancel(*yard);
}

TEST_F(CarYardTest, FlippingLeftFromTheFirstCarSelectsTheLast) {
    SetMoney(0);
    caryard::cCarYard* yard = Launch();
    ASSERT_NE(yard, nullptr);
    ASSERT_TRUE(AwaitCarOnShow(*yard));
    ASSERT_EQ(yard->selectedCar, 0);
    yard->Input_Left();
    sRunner->RunFrames(12);
    EXPECT_EQ(yard->selectedCar, yard->carCount - 1);
    EXPECT_EQ(yard->carCount, 21);
    Cancel(*yard);
}

// Bought once the car stands, and bought in the frames after it left the
// garage while the shot still holds it: either way the price goes once and
// the player drives the car away.
TEST_F(CarYardTest, BuyingTakesThePriceAndLeavesThePlayerDrivingTheCar) {
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "right after the car left the garage" : "once the shot let the car go");
        SetMoney(1000);
        caryard::cCarYard* yard = Launch();
        ASSERT_NE(yard, nullptr);
        ASSERT_TRUE(AwaitCarOnShow(*yard));
        ASSERT_TRUE(AwaitCarOut(*yard));
        if (!early) sRunner->RunFrames(25);
        EXPECT_EQ(yard->camera.car.IsValid(), early);
        const Vehicle car = yard->previewCar;
        yard->Input_Select();
        EXPECT_EQ(LastSoundEffect().soundId, 852);
        EXPECT_TRUE(yard->bought);
        EXPECT_EQ(GetScriptPlayer(0).GetMoney(), 700);
        EXPECT_EQ(AwaitEndReport(*sRunner, kEndFrames), kEndReport);
        sRunner->RunFrames(5);
        EXPECT_EQ(GetScriptPlayer(0).GetMoney(), 700);
        ASSERT_TRUE(car.IsValid());
        Vehicle in;
        int32_t seat = -1;
        ASSERT_TRUE(GetScriptPlayer(0).GetVehicleAndSeat(in, seat));
        EXPECT_TRUE(in.Equals(car));
        EXPECT_EQ(seat, 0);
        GetScriptPlayer(0).WarpOutOfVehicleTo(kAtYard, 0, 0);
        sRunner->RunFrames(5);
    }
}

}  // namespace
