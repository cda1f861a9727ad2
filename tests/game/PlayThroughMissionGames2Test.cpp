// Mini-games reached as a player reaches them, through the story mission
// that opens each: from a game with the missions before it passed (a save
// of the game's own stands for them), he walks into the mission's marker,
// does what it asks until its screen opens, plays the screen with his
// fingers and the mission goes on past it. Drives stand in for themselves.
// Nothing here is made in the world: the cars and the locks are the
// missions' own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/LotechGateSmashApp.h"
#include "gui/pda/Pda.h"
#include "missions/zho/ZhoB04.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;

class PlayThroughMissionGames2Test : public PlayThroughMissionTest {
protected:
    template <class tMain>
    bool AwaitState(int32_t descriptor, std::string_view state, int32_t frames) {
        return mPlay.Until(frames, [descriptor, state] { return StateOf(SlotMissionMain<tMain>(descriptor)) == state; });
    }
};

// The padlock of a gate-smash screen hit by a finger swiped fast across
// it, one way and back, until it breaks; whether it did.
bool SwipeThePadlockOff(cPlayThrough& play, const cPadlockSmash& lock) {
    constexpr int32_t kSwipes = 30;
    constexpr float kReach = 160.0f;
    constexpr float kStep = 40.0f;
    const float y = static_cast<float>(lock.Y() + cPadlockSmash::kDepth / 2);
    for (int32_t swipe = 0; swipe < kSwipes && !lock.IsBroken(); ++swipe) {
        const float sign = swipe % 2 == 0 ? 1.0f : -1.0f;
        const float from = static_cast<float>(lock.X()) - sign * kReach;
        const float to = static_cast<float>(lock.X()) + sign * kReach;
        play.LayoutTouchDown(from, y);
        play.Frame();
        for (float x = from + sign * kStep; sign * (to - x) >= 0.0f; x += sign * kStep) {
            play.LayoutTouchMove(x, y);
            play.Frame();
        }
        play.LayoutTouchUp(to, y);
        play.Frames(10);
    }
    return lock.IsBroken();
}

// ZHO_B04 hands him a car for the construction site: he gets in, drives
// to the site's marker by its gate (the drive stands in for itself), gets
// out as he is told, walks to the gate's lock and turns to it; the lock's
// screen opens, he swipes its padlock off with his finger, and the midtro
// follows.
TEST_F(PlayThroughMissionGames2Test, ZhoB04sGateLockIsSwipedOffOnItsScreenAndTheMidtroFollows) {
    using namespace zhob04;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::GetInCar", kIntroFrames))
        << StateOf(SlotMissionMain<cZHO_B04>(kDescriptor));
    cZHO_B04* mission = SlotMissionMain<cZHO_B04>(kDescriptor);
    ASSERT_NE(mission, nullptr);
    auto* car = dynamic_cast<cVehicle*>(mission->car.GetEntity());
    ASSERT_NE(car, nullptr) << "the mission's car";
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 5 * kUnit, 900));
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::GoToConstructionSite", 120));

    mPlay.PutVehicleAt(*car, kSiteMarkerPoint, 0);
    ASSERT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::CheckPlayerNotInVehicle", 300)) << "at the site's marker";
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::GoToGateLock", 120));
    ASSERT_TRUE(mPlay.WalkTo(kLockAreaCentre, kUnit / 2, 900)) << "at the lock";
    mPlay.TurnTowards(cPlayThrough::HeadingFrom(mPlay.PlayerPosition(), kLockFacingPoint), 60);
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cLotechGateSmashApp::kAppId); }))
        << "the lock's screen: " << StateOf(SlotMissionMain<cZHO_B04>(kDescriptor));
    auto* screen = dynamic_cast<Gui::cLotechGateSmashApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(mPlay.Until(60, [screen] { return screen->State() == Gui::cPdaApp::kRunning; }));
    ASSERT_NE(screen->Padlock(), nullptr);
    EXPECT_TRUE(SwipeThePadlockOff(mPlay, *screen->Padlock())) << "the padlock broke";
    EXPECT_TRUE(mPlay.Until(600, [] { return !IsScreenUp(Gui::cLotechGateSmashApp::kAppId); })) << "the screen went";
    EXPECT_TRUE(AwaitState<cZHO_B04>(kDescriptor, "cZHO_B04::StartMidtro", 600))
        << StateOf(SlotMissionMain<cZHO_B04>(kDescriptor));
}

}  // namespace
