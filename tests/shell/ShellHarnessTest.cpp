// The game run through the shell's own headless frame: touches, keys and
// controllers in as the shell takes them, the game's reading of them, and
// the presented picture read back.

#include "tests/shell/ShellHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/Settings.h"
#include "gui/pda/Pda.h"

namespace {

class ShellHarnessTest : public ::testing::Test {
protected:
    // The game on a screen of this size, a frame after its start-up.
    void Start(int32_t width = 1366, int32_t height = 768) {
        std::string error;
        ASSERT_TRUE(mShell.Start(width, height, error)) << error;
        mShell.RunFrames(1);
    }

    // A controller connected and a button of it pressed and let go, so that
    // it drives the game rather than the touch controls.
    sControllerReading& TakeThePadWithAController() {
        sControllerReading& controller = mShell.Controllers().Connect(eControllerProfile::Extended);
        controller.buttons[kControllerB] = 1.0f;
        mShell.RunFrames(1);
        controller.buttons[kControllerB] = 0.0f;
        mShell.RunFrames(2);
        return controller;
    }

    // The player a step beside the parked car nearest the start; the car.
    const cVehicle* StepBesideTheNearestParkedCar() {
        // The car generators by the start have parked their cars.
        mShell.RunFrames(60);
        cPlayer& player = *PlayerTable().Current();
        const cVehicle* parked = nullptr;
        int64_t nearest = INT64_MAX;
        cProcessListIterator it;
        for (cEntity* entity = it.Begin(1u << cVehicle::kProcessList); entity != nullptr; entity = it.Next()) {
            const auto* vehicle = dynamic_cast<const cVehicle*>(entity);
            if (vehicle == nullptr || vehicle->GetDriver() != nullptr || !vehicle->IsAlarmArmed()) continue;
            const int64_t d = DistanceSquared(vehicle->GetPosition(), player.GetPosition());
            if (d < nearest) {
                nearest = d;
                parked = vehicle;
            }
        }
        EXPECT_NE(parked, nullptr) << "the sample city parks cars by the start";
        if (parked == nullptr) return nullptr;
        const sFixedVector beside{parked->GetPosition().x + 3 * 4096, parked->GetPosition().y, parked->GetPosition().z};
        player.SetPosition(beside);
        mShell.RunFrames(5);
        return parked;
    }

    // After the enter press: whether the player walks to the door and is
    // seated in the car within four seconds.
    bool IsSeatedSoonIn(const cVehicle& car) {
        const cPlayer& player = *PlayerTable().Current();
        for (int32_t frame = 0; frame < 120 && player.GetVehicle() == nullptr; ++frame) mShell.RunFrames(1);
        return player.GetVehicle() == &car;
    }

    // The player gets into the parked car nearest the start with the
    // controller's enter button; the car, or none when he is not seated.
    const cVehicle* SeatThePlayerInTheNearestParkedCar(sControllerReading& controller) {
        const cVehicle* parked = StepBesideTheNearestParkedCar();
        if (parked == nullptr) return nullptr;
        controller.buttons[kControllerY] = 1.0f;
        mShell.RunFrames(1);
        controller.buttons[kControllerY] = 0.0f;
        const bool seated = IsSeatedSoonIn(*parked);
        EXPECT_TRUE(seated);
        return seated ? parked : nullptr;
    }

    // The fastest the car goes over these frames, with whatever the pad
    // holds.
    int32_t FastestOver(const cVehicle& car, int32_t frames) {
        int32_t fastest = 0;
        for (int32_t frame = 0; frame < frames; ++frame) {
            mShell.RunFrames(1);
            fastest = std::max(fastest, car.GetSpeed());
        }
        return fastest;
    }

    cShellHarness mShell;
};

TEST_F(ShellHarnessTest, AClickInTheMiddleOfAWideScreenIsAFirstTapInTheMiddleOfTheGame) {
    Start(1366, 768);
    mShell.PointerDown(0, 683, 384);
    mShell.PointerUp(0, 683, 384);
    // The press is applied at the end of the frame, forwarded and seen down
    // by the next one, which applies the release; the third sees the tap.
    std::vector<bool> firstTap;
    for (int frame = 0; frame < 3; ++frame) {
        mShell.RunFrames(1);
        firstTap.push_back(TouchState().IsDownOnFirstTap());
    }
    EXPECT_EQ(firstTap, (std::vector<bool>{false, false, true}));
    const sTouchSlot& slot = TouchState().Slot(0);
    EXPECT_EQ(slot.id, 1u) << "pointer 0 is identifier 1";
    EXPECT_EQ(slot.startX, 512);
    EXPECT_EQ(slot.startY, 384);
    EXPECT_EQ(TouchState().FirstTapX(), 512);
    EXPECT_EQ(TouchState().FirstTapY(), 384);
}

TEST_F(ShellHarnessTest, KeysPostedTogetherChangeOnceAShellFrame) {
    Start();
    mShell.KeyDown(29);
    mShell.KeyUp(29);
    std::vector<int32_t> states;
    for (int frame = 0; frame < 3; ++frame) {
        mShell.RunFrames(1);
        states.push_back(GetKeyState(29));
    }
    EXPECT_EQ(states, (std::vector<int32_t>{kKeyStateJustPressed, kKeyStateJustReleased, kKeyStateUp}));
}

TEST_F(ShellHarnessTest, TheBackKeyOpensThePause) {
    Start();
    // The HUD takes the back key once its fade-in has run.
    mShell.RunFrames(12);
    ASSERT_FALSE(Game().IsPaused());
    mShell.KeyDown(0);
    mShell.KeyUp(0);
    mShell.RunFrames(2);
    EXPECT_TRUE(Game().IsPaused());
    EXPECT_EQ(Pda().RequestedAppId(), 0) << "the pause screen";
}

TEST_F(ShellHarnessTest, AControllerTakesThePadAndATouchHandsItBack) {
    Start();
    sControllerReading& controller = mShell.Controllers().Connect(eControllerProfile::Extended);
    controller.buttons[kControllerB] = 1.0f;
    mShell.RunFrames(1);
    EXPECT_EQ(GetGameControllerState().inUse, 1);

    controller.buttons[kControllerB] = 0.0f;
    mShell.PointerDown(0, 100, 100);
    mShell.RunFrames(2);
    EXPECT_EQ(GetGameControllerState().inUse, 0);
    EXPECT_EQ(TouchState().DownCount(), 1u);
}

TEST_F(ShellHarnessTest, TheControllersStickWalksThePlayerWhereverItPoints) {
    Start();
    sControllerReading& controller = TakeThePadWithAController();
    cPlayer& player = *PlayerTable().Current();
    ASSERT_EQ(player.GetVehicle(), nullptr);
    // The start faces north with the camera behind; the stick pulled back
    // turns him round and walks him south, towards the camera.
    const sFixedVector start = player.GetPosition();
    controller.axes[kControllerLeftY] = 1.0f;
    mShell.RunFrames(30);
    const sFixedVector walked = player.GetPosition();
    EXPECT_LT(walked.y - start.y, -2 * 4096) << "walked south";
    EXPECT_LT(std::abs(walked.x - start.x), 4096);
    EXPECT_GT(std::abs(static_cast<int16_t>(player.GetHeading())), 0x7000) << "faces south";
    // Let go, he stops.
    controller.axes[kControllerLeftY] = 0.0f;
    mShell.RunFrames(15);
    const sFixedVector stopped = player.GetPosition();
    mShell.RunFrames(5);
    EXPECT_EQ(player.GetPosition().y, stopped.y);
}

TEST_F(ShellHarnessTest, ThePlayerGetsIntoAParkedCarAndClimbsOutOntoTheRoad) {
    Start();
    sControllerReading& controller = TakeThePadWithAController();
    const cVehicle* parked = SeatThePlayerInTheNearestParkedCar(controller);
    ASSERT_NE(parked, nullptr);
    cPlayer& player = *PlayerTable().Current();

    // Pressed again, he climbs out and stands on the road beside the car.
    const int32_t road = parked->GetPosition().z;
    controller.buttons[kControllerY] = 1.0f;
    mShell.RunFrames(1);
    controller.buttons[kControllerY] = 0.0f;
    for (int32_t frame = 0; frame < 120 && player.GetVehicle() != nullptr; ++frame) mShell.RunFrames(1);
    ASSERT_EQ(player.GetVehicle(), nullptr);
    mShell.RunFrames(45);
    EXPECT_LT(std::abs(player.GetPosition().z - road), 4096) << "not below the road";
    EXPECT_TRUE(player.IsOnGround());
}

TEST_F(ShellHarnessTest, TheParkedCarPullsAwayAtSpeedOnTheCitysGround) {
    Start();
    sControllerReading& controller = TakeThePadWithAController();
    const cVehicle* car = SeatThePlayerInTheNearestParkedCar(controller);
    ASSERT_NE(car, nullptr);
    // Two seconds of throttle: the car runs on its wheels, its body clear of
    // the road, and gathers speed (a body dragging on the ground crawls at
    // about 2.5 units a second).
    const int32_t road = car->GetPosition().z;
    controller.buttons[kControllerA] = 1.0f;
    const int32_t fastest = FastestOver(*car, 60);
    controller.buttons[kControllerA] = 0.0f;
    EXPECT_GT(fastest, 6 * 4096);
    EXPECT_LT(std::abs(car->GetPosition().z - road), 4096) << "on the road";
    EXPECT_GT(car->GetUp().z, 3900) << "upright";
}

TEST_F(ShellHarnessTest, TheKeysGetThePlayerIntoTheParkedCarAndDriveAndSteerIt) {
    // The window's key codes: R, Space and the left arrow.
    constexpr int32_t kKeyR = 27;
    constexpr int32_t kKeySpace = 54;
    constexpr int32_t kKeyLeft = 81;
    Start();
    // The game's own default: the keys stand in for the pad.
    SetKeyboardPadSetting(true);
    const cVehicle* car = StepBesideTheNearestParkedCar();
    ASSERT_NE(car, nullptr);
    mShell.KeyDown(kKeyR);
    mShell.RunFrames(1);
    mShell.KeyUp(kKeyR);
    ASSERT_TRUE(IsSeatedSoonIn(*car));

    // A second and a half of Space with the wheel to the left.
    const int32_t heading = car->GetHeading();
    mShell.KeyDown(kKeySpace);
    mShell.KeyDown(kKeyLeft);
    const int32_t fastest = FastestOver(*car, 45);
    mShell.KeyUp(kKeySpace);
    mShell.KeyUp(kKeyLeft);
    EXPECT_GT(fastest, 4 * 4096);
    // Headings are 16-bit angles: 20 degrees is 3641.
    const int32_t turned = static_cast<int16_t>(car->GetHeading() - heading);
    EXPECT_GT(std::abs(turned), 3641);
}

TEST_F(ShellHarnessTest, ThePresentedFrameIsReadBack) {
    mShell.SetDrawing(eDrawing::kDrawn);
    Start(320, 240);
    // The city under the HUD: the picture is not one flat colour. Its blocks
    // stream in on the resource thread, which a loaded machine can hold back
    // for a few frames.
    bool varied = false;
    for (int32_t frame = 0; frame < 90 && !varied; ++frame) {
        mShell.RunFrames(1);
        const std::vector<uint8_t> rgba = mShell.ReadPixels();
        ASSERT_EQ(rgba.size(), size_t{320} * 240 * 4);
        const auto differs = [&](size_t at) { return !std::equal(rgba.begin(), rgba.begin() + 3, rgba.begin() + at); };
        for (size_t at = 4; at < rgba.size() && !varied; at += 4) varied = differs(at);
    }
    EXPECT_TRUE(varied);
}

}  // namespace
