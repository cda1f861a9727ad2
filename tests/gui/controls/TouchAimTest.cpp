/*
 * Feeds cTouchAim made-up touches, drags and controller input and checks the aim's vector and
 * strength and the requests that come out. A touch aim begins with a first press, follows the held
 * finger and asks for a throw when it lifts; a controller aim does the same with the stick and the
 * fire button. RequestsAfterOutput comes after the update in each frame and hands out at most two
 * requests, with the angle in the low 16 bits of the value and the strength in the high 16. The
 * situation passed to each call chooses between the rules for walking, ordinary vehicles and
 * special vehicles.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "engine/foundation/FixedMath.h"
#include "gui/controls/TouchAim.h"

namespace {

constexpr int32_t kGrenade = 23;
constexpr int32_t kPistol = 2;
constexpr int32_t kItem = 7;

// The base situation of a player who can aim; the tests change only the fields they are about.
sAimSituation OnFoot(int32_t kind = kPistol, int32_t count = 30) {
    sAimSituation at;
    at.hasSecondWeapon = true;
    at.secondKind = kind;
    at.secondCount = count;
    return at;
}

sAimSituation InSpecialVehicle() {
    sAimSituation at = OnFoot();
    at.inVehicle = true;
    at.specialVehicle = true;
    // State 4 would fire at once and state 0 would fire on release, so 1 keeps to the path that
    // aims and then throws.
    at.weaponButtonState = 1;
    return at;
}

// The drag always starts at 100, 100, so a touch at x = 170, y = 100 is a drag of 70 pixels to the
// right.
sAimTouch Held(int16_t x, int16_t y, bool first) {
    sAimTouch touch;
    touch.control = kItem;
    touch.hasTouch = true;
    touch.held = true;
    touch.firstPress = first;
    touch.currentX = touch.latestX = x;
    touch.currentY = touch.latestY = y;
    touch.startX = 100;
    touch.startY = 100;
    return touch;
}

sAimTouch Lifted(int16_t x, int16_t y) {
    sAimTouch touch = Held(x, y, false);
    touch.held = false;
    touch.releasedOn = true;
    return touch;
}

// The relative angle d of a vehicle aim: vehicle angle + camera heading - A.
int32_t RelativeAngle(const cTouchAim& aim, const sAimSituation& at) {
    // The cast wraps the sum into one signed turn, so 40000 becomes -25536 and angles on both
    // sides of the wrap can be compared.
    return static_cast<int16_t>(at.vehicleAngle + at.cameraHeading - FixedAtan2(-aim.VectorX(), aim.VectorY()));
}

}  // namespace

TEST(TouchAimDragTest, OnFootTheStrengthFollowsTheDragLengthBeyondEightPixels) {
    struct sCase {
        int32_t pixels;
        int32_t strength;
        bool unit;
    };
    // Seven and exactly eight pixels keep the raw drag; 140 pixels and more
    // give the full strength.
    constexpr std::array<sCase, 6> kCases = {{
        {7, 0, false}, {8, 0, false}, {9, 8, true}, {70, 64, true}, {140, 128, true}, {300, 128, true},
    }};
    // Strength is the length times 128 / 140, rounded down and limited to 128: 9 pixels give 8.2,
    // so 8, and 70 give 64. Beyond 8 pixels the vector is brought to length one, which is 4096. Up
    // to 8 it stays the raw drag in fixed point, so 7 pixels are 28672, and readers cannot count
    // on a unit vector.
    for (const sCase& c : kCases) {
        cTouchAim aim;
        aim.SetAimFromDrag(100 + c.pixels, 200, 100, 200, 0, OnFoot());
        EXPECT_EQ(aim.Strength(), c.strength) << c.pixels;
        if (c.unit) {
            EXPECT_NEAR(aim.VectorX(), 4096, 2) << c.pixels;
            EXPECT_EQ(aim.VectorY(), 0) << c.pixels;
        } else {
            EXPECT_EQ(aim.VectorX(), c.pixels * 4096) << c.pixels;
            EXPECT_EQ(aim.VectorY(), 0) << c.pixels;
        }
        EXPECT_EQ(aim.PointX(), 100 + c.pixels);
        EXPECT_EQ(aim.PointY(), 200);
    }
}

TEST(TouchAimDragTest, UpOnTheScreenIsPositiveAndTheStickDoublesTheLength) {
    cTouchAim aim;
    aim.SetAimFromDrag(100, 80, 100, 100, 0, OnFoot());
    EXPECT_EQ(aim.VectorX(), 0);
    EXPECT_NEAR(aim.VectorY(), 4096, 2);
    // Five pixels through the stick count as ten.
    aim.SetAimFromDrag(100, 100, 100, 105, 1, OnFoot());
    // The 8 pixel limit is tested before the doubling, so ten counted pixels are not enough. The
    // 20 pixel drag before left a strength above 0, so a short drag also clears the old value.
    EXPECT_EQ(aim.Strength(), 0) << "under 8 pixels on the screen no step is taken";
    aim.SetAimFromDrag(100, 100, 100, 120, 1, OnFoot());
    // Twenty pixels count as forty, and 40 * 4096 / 4480 is 36 in integers, the same scale as 128
    // per 140 pixels.
    EXPECT_EQ(aim.Strength(), 40 * 4096 / 4480);
}

TEST(TouchAimDragTest, InASpecialVehicleTheStrengthStepsOncePerThreePixelsUpTo15) {
    // The strength is (pixels - 8) / 3 rounded down: 13 pixels give 5 / 3 = 1, 14 give 2 and 53
    // give 45 / 3 = 15, where it stops.
    constexpr std::array<std::array<int32_t, 2>, 7> kCases = {{
        {8, 0}, {9, 0}, {11, 1}, {13, 1}, {14, 2}, {53, 15}, {200, 15},
    }};
    for (const auto& [pixels, strength] : kCases) {
        cTouchAim aim;
        aim.SetAimFromDrag(100 + pixels, 100, 100, 100, 0, InSpecialVehicle());
        EXPECT_EQ(aim.Strength(), strength) << pixels;
    }
}

TEST(TouchAimDragTest, InAnOrdinaryVehicleTheAimKeepsToTheSideWindows) {
    struct sCase {
        int32_t heading;
        int32_t dx;
        int32_t dy;
        // The size of d is held between 8192 and 24576, 45 to 135 degrees off, on the side it is
        // already on. Straight ahead, 0, goes to the positive side as 8192, and -32768 comes back
        // to -24576. In the last row the heading of 16384 cancels the drag's own 16384, so d is 0
        // again.
        int32_t relative;  // d before the hold
        int32_t expected;
    };
    // A drag up is A = 0, down 32768, right -16384, left 16384.
    ASSERT_EQ(FixedAtan2(0, 4096), 0);
    ASSERT_EQ(FixedAtan2(-4096, 0), -16384);
    constexpr std::array<sCase, 5> kCases = {{
        {0, 0, -20, 0, 8192},
        {0, 0, 20, -32768, -24576},
        {0, 20, 0, 16384, 16384},
        {0, -20, 0, -16384, -16384},
        {16384, -20, 0, 0, 8192},
    }};
    for (const sCase& c : kCases) {
        sAimSituation at = OnFoot();
        at.inVehicle = true;
        at.cameraHeading = c.heading;
        cTouchAim aim;
        aim.SetAimFromDrag(100 + c.dx, 100 + c.dy, 100, 100, 0, at);
        // The difference is wrapped as well, so two angles next to each other across the turn's
        // end count as close.
        EXPECT_NEAR(static_cast<int16_t>(RelativeAngle(aim, at) - c.expected), 0, 8)
            << c.dx << "," << c.dy << " from " << c.relative;
        // A vehicle whose weapon turns all round aims where the finger says.
        at.modelFlag4 = true;
        cTouchAim free;
        free.SetAimFromDrag(100 + c.dx, 100 + c.dy, 100, 100, 0, at);
        const int32_t aimed = FixedAtan2(-free.VectorX(), free.VectorY());
        // With the vehicle's angle at 0, the finger's angle is the heading minus d, which is 16384
        // - 0 for the last row.
        EXPECT_NEAR(static_cast<int16_t>(aimed - (c.heading - c.relative)), 0, 8);
    }
}

TEST(TouchAimThrowTest, AReleasedDragThrowsAsRequest4WithTheAngleAndStrengthPacked) {
    cTouchAim aim;
    sAimEvents events;
    const sAimSituation at = OnFoot();
    aim.UpdateTouch(Held(100, 100, true), false, false, at, events);
    ASSERT_TRUE(aim.IsAiming());
    EXPECT_EQ(aim.AimingControl(), kItem);
    EXPECT_EQ(events.sounds, 1);
    aim.UpdateTouch(Held(170, 100, false), false, false, at, events);
    EXPECT_EQ(aim.Strength(), 64);
    EXPECT_EQ(aim.RequestsAfterOutput(false, true, at)[0].kind, 0) << "no request while the finger is down";
    aim.UpdateTouch(Lifted(240, 100), false, false, at, events);
    ASSERT_TRUE(aim.IsThrowRequested());
    // Handing out the throw also ends the aim: the control is given up and the strength goes back
    // to its rest value, as checked below. The strength has to be read from the request.
    const auto requests = aim.RequestsAfterOutput(false, true, at);
    EXPECT_EQ(requests[0].kind, cTouchAim::kThrowRequest);
    // Right on the screen: angle -FixedAtan2 (-4096, 0) = 16384; 140 pixels
    // give 128.
    EXPECT_EQ(requests[0].value & 0xFFFFu, 16384u);
    // The whole value is 128 * 65536 + 16384, or 0x00804000.
    EXPECT_EQ(requests[0].value >> 16, 128u);
    EXPECT_EQ(requests[1].kind, 0);
    EXPECT_FALSE(aim.IsAiming());
    EXPECT_EQ(aim.AimingControl(), cTouchAim::kNoControl);
    EXPECT_EQ(aim.Strength(), cTouchAim::kRestStrength);
}

TEST(TouchAimThrowTest, AThrowableAlwaysCarriesStrength1) {
    const sAimSituation at = OnFoot(kGrenade, 3);
    // Drags of 10 and 300 pixels would give strengths of 9 and 128 with another weapon, and both
    // must come out as 1 here.
    for (const int16_t x : {int16_t{110}, int16_t{400}}) {
        cTouchAim aim;
        sAimEvents events;
        aim.UpdateTouch(Held(100, 100, true), false, false, at, events);
        ASSERT_TRUE(aim.IsAiming());
        aim.UpdateTouch(Held(x, 100, false), false, false, at, events);
        aim.UpdateTouch(Lifted(x, 100), false, false, at, events);
        const auto requests = aim.RequestsAfterOutput(false, true, at);
        EXPECT_EQ(requests[0].kind, cTouchAim::kThrowRequest) << x;
        EXPECT_EQ(requests[0].value >> 16, 1u) << x;
    }
    // A tap throws too, with strength 1; none left gives nothing.
    cTouchAim aim;
    sAimEvents events;
    aim.OnAimTap(at, events);
    EXPECT_EQ(aim.RequestsAfterOutput(false, true, at)[0].value >> 16, 1u);
    // This holds only if the first tap's request is no longer pending after it was handed out and
    // the tap with a count of 0 adds no new one.
    aim.OnAimTap(OnFoot(kGrenade, 0), events);
    EXPECT_FALSE(aim.IsThrowRequested());
}

TEST(TouchAimThrowTest, TheAimDoesNotStartWhenThePlayerCannotActOrHasNothingToAimWith) {
    // In order: a HUD mode other than the normal one, a player who cannot act, no second weapon, a
    // second weapon of kind 0, and a throwable with none left. Each must refuse without a sound.
    std::array<sAimSituation, 5> refused{OnFoot(), OnFoot(), OnFoot(), OnFoot(0, 0), OnFoot(kGrenade, 0)};
    refused[0].hudMode = 1;
    refused[1].canAct = false;
    refused[2].hasSecondWeapon = false;
    for (size_t i = 0; i < refused.size(); ++i) {
        cTouchAim aim;
        sAimEvents events;
        EXPECT_FALSE(aim.BeginAim(refused[i], events)) << i;
        EXPECT_FALSE(aim.IsAiming()) << i;
        EXPECT_EQ(events.sounds, 0) << i;
    }
}

TEST(TouchAimThrowTest, ACancelPressEndsAnAimButNotAThrowablesAndAHeldAimStaysSilent) {
    cTouchAim aim;
    sAimEvents events;
    ASSERT_TRUE(aim.BeginAim(OnFoot(), events));
    // The first argument is the cancel press and the second whether the player may aim. Either one
    // ends an ordinary aim without a request.
    EXPECT_EQ(aim.RequestsAfterOutput(true, true, OnFoot())[0].kind, 0);
    EXPECT_FALSE(aim.IsAiming());
    ASSERT_TRUE(aim.BeginAim(OnFoot(), events));
    aim.RequestsAfterOutput(false, false, OnFoot());
    EXPECT_FALSE(aim.IsAiming()) << "a player that may not aim loses the aim";
    const sAimSituation grenade = OnFoot(kGrenade, 2);
    ASSERT_TRUE(aim.BeginAim(grenade, events));
    // Both reasons to stop are given at once, and the throwable's aim still goes on.
    aim.RequestsAfterOutput(true, false, grenade);
    EXPECT_TRUE(aim.IsAiming());
}

TEST(TouchAimVehicleTest, AimingInASpecialVehicleSendsRequest5EveryFrame) {
    cTouchAim aim;
    sAimEvents events;
    const sAimSituation at = InSpecialVehicle();
    aim.UpdateTouch(Held(100, 100, true), false, false, at, events);
    ASSERT_TRUE(aim.IsAiming());
    for (int16_t x = 110; x < 150; x += 10) {
        aim.UpdateTouch(Held(x, 100, false), false, false, at, events);
        // The cancel press is set in every frame and does not end the aim here, unlike on foot.
        // The strengths sent are 0, 4, 7 and 10 for drags of 10 to 40 pixels.
        const auto requests = aim.RequestsAfterOutput(true, true, at);
        EXPECT_EQ(requests[0].kind, cTouchAim::kKeepAimingRequest) << x;
        EXPECT_EQ(requests[0].value >> 16, static_cast<uint32_t>(aim.Strength()));
    }
    // Lifting throws in the same frame as the last request 5.
    aim.UpdateTouch(Lifted(150, 100), false, false, at, events);
    const auto last = aim.RequestsAfterOutput(false, true, at);
    // The keep-aiming request takes the first place and the throw the second, while on foot the
    // throw comes first. A reader has to look at both. The last drag is 50 pixels, so the strength
    // is 42 / 3 = 14.
    EXPECT_EQ(last[0].kind, cTouchAim::kKeepAimingRequest);
    EXPECT_EQ(last[1].kind, cTouchAim::kThrowRequest);
    EXPECT_EQ(last[1].value >> 16, 14u);
}

TEST(TouchAimVehicleTest, WeaponButtonState4FiresAtOnceAndADirectFireReleaseFiresInsteadOfThrowing) {
    sAimSituation at = InSpecialVehicle();
    at.weaponButtonState = 4;
    cTouchAim aim;
    sAimEvents events;
    // BeginAim answers true because the press was used, although it fired and no aim was started.
    EXPECT_TRUE(aim.BeginAim(at, events));
    EXPECT_TRUE(events.fireNow);
    EXPECT_FALSE(aim.IsAiming());

    at.weaponButtonState = 0;
    cTouchAim direct;
    sAimEvents fired;
    direct.UpdateTouch(Held(100, 100, true), false, false, at, fired);
    direct.UpdateTouch(Held(150, 100, false), false, false, at, fired);
    EXPECT_FALSE(fired.fireNow);
    direct.UpdateTouch(Lifted(150, 100), false, false, at, fired);
    // With state 0 nothing fires while the finger is down. The lift sets fireNow and ends the aim
    // by itself, before any call to RequestsAfterOutput.
    EXPECT_TRUE(fired.fireNow);
    EXPECT_FALSE(direct.IsThrowRequested());
    EXPECT_FALSE(direct.IsAiming());
}

TEST(TouchAimControllerTest, HoldingFireGrowsTheStrengthByTheHeldFramesAndTheReleaseThrows) {
    cTouchAim aim;
    const sAimSituation at = OnFoot();
    sAimController pad;
    pad.aiming = true;
    pad.weaponReady = true;
    pad.fireHeld = true;
    pad.stickX = 4096;
    // The stick's y grows downwards and the aim's upwards, so -2048 comes out as +2048.
    pad.stickY = -2048;
    // 64, then + 0, + 1, + 2, + 3.
    constexpr std::array<int32_t, 4> kStrengths = {64, 65, 67, 70};
    for (const int32_t strength : kStrengths) {
        // Each update adds the number of frames held so far, so the strength grows faster the
        // longer fire is held.
        aim.UpdateController(pad, at);
        EXPECT_EQ(aim.Strength(), strength);
        EXPECT_TRUE(aim.IsAiming());
    }
    EXPECT_EQ(aim.VectorX(), 4096);
    EXPECT_EQ(aim.VectorY(), 2048);
    pad.fireHeld = false;
    aim.UpdateController(pad, at);
    EXPECT_FALSE(aim.IsAiming());
    ASSERT_TRUE(aim.IsThrowRequested());
    const auto requests = aim.RequestsAfterOutput(false, true, at);
    EXPECT_EQ(requests[0].kind, cTouchAim::kThrowRequest);
    // The throw carries the 70 reached in the last held frame, and the aim then returns to 64 for
    // the next one.
    EXPECT_EQ(requests[0].value >> 16, 70u);
    EXPECT_EQ(aim.Strength(), 64);
    // Letting go of the aim forgets the held fire button.
    pad.fireHeld = true;
    aim.UpdateController(pad, at);
    pad.aiming = false;
    // Clearing the latch and the counter matters for the next aim, which would otherwise start
    // with an old hold or take a missing button as a release.
    aim.UpdateController(pad, at);
    EXPECT_FALSE(aim.IsFireLatched());
    EXPECT_EQ(aim.HoldCounter(), 0u);
}

TEST(TouchAimWeaponTest, ThrowablesAreKinds23And25AndKind24WithACount) {
    // The second argument is the count. Kinds 23 and 25 are throwable even at -1, while 24 needs a
    // real count. A null weapon is simply not one.
    EXPECT_TRUE(cTouchAim::IsThrowable(23, -1));
    EXPECT_TRUE(cTouchAim::IsThrowable(25, -1));
    EXPECT_TRUE(cTouchAim::IsThrowable(24, 3));
    EXPECT_FALSE(cTouchAim::IsThrowable(24, -1));
    EXPECT_FALSE(cTouchAim::IsThrowable(2, 30));
    EXPECT_FALSE(IsAimedThrowWeapon(nullptr));
}
