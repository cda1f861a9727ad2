// Mini-games reached as a player reaches them deep in the story missions
// that open them: from a game with the missions before it passed (a save of
// the game's own stands for them), he walks into the mission's marker, does
// what it asks until its screen opens and plays the screen with his
// fingers. Drives stand in for themselves. Nothing here is made in the
// world: the cars, the bikes and the bombs are the missions' own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/pda/Pda.h"
#include "missions/bik_b/bikb01.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;

std::string Where(const sFixedVector& at) {
    return std::to_string(at.x / 4096.0) + ", " + std::to_string(at.y / 4096.0) + ", " + std::to_string(at.z / 4096.0);
}

class PlayThroughMissionGames4Test : public PlayThroughMissionTest {};

// --- BIK_B01 -------------------------------------------------------------------

std::string_view BikB01State() { return StateOf(gBIK_B01.Process()); }

// BIK_B01, once he is on its bike, parks the hangout's cars round its
// street, the last six of them locked. He rides up the street (the ride
// stands in for itself), gets off beside the first locked one, walks up to
// it and gets in: the hot-wiring screen opens at the easy level, he
// hot-wires it with his finger and the car no longer needs it; the mission
// sends him back to its bike.
TEST_F(PlayThroughMissionGames4Test, BikB01sLockedParkedCarAtTheHangoutIsHotWiredByTouch) {
    using namespace bikb01;
    constexpr uint32_t kBikB01 = 996;
    ASSERT_TRUE(StartMission(kBikB01));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [this] {
        return BikB01State() == "cBIK_B01::State_GetMissionBike" && mPlay.HasControl();
    })) << BikB01State();
    cBIK_B01* mission = gBIK_B01.Process();
    ASSERT_NE(mission, nullptr);
    auto* bike = dynamic_cast<cVehicle*>(mission->bike.GetEntity());
    ASSERT_NE(bike, nullptr) << "the mission's bike";
    ASSERT_TRUE(mPlay.WalkTo(bike->GetPosition(), 3 * kUnit, 1500)) << "walked to the bike";
    ASSERT_TRUE(mPlay.GetIn(600)) << "got on the bike";
    ASSERT_TRUE(mPlay.Until(120, [] { return BikB01State() == "cBIK_B01::State_MeetBikers"; })) << BikB01State();

    // The first of the hangout's parked cars a player finds locked.
    constexpr size_t kFirstLocked = 5;
    auto* car = dynamic_cast<cVehicle*>(mission->area1.parked[kFirstLocked].GetEntity());
    ASSERT_NE(car, nullptr) << "the hangout's parked car";
    ASSERT_TRUE(car->NeedsHotwire()) << "the mission locked it";
    const sFixedVector carAt = car->GetPosition();

    // The ride ends in the street a few steps off the car's side.
    constexpr int32_t kStepsOff = 15;
    mPlay.PutVehicleAt(*bike, {carAt.x + kStepsOff * kUnit, carAt.y, 0}, 0);
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.GetOut(300)) << "off the bike";
    ASSERT_TRUE(mPlay.Until(120, [] { return BikB01State() == "cBIK_B01::State_GetMissionBike"; }))
        << "off the bike, sent back to it: " << BikB01State();
    // Up to its door, on the side he comes from, a step out from its body
    // (the mission parks a car or a van there).
    const sShortVector right = car->GetRight();
    const int32_t side = (mPlay.PlayerPosition().x - carAt.x) * right.x + (mPlay.PlayerPosition().y - carAt.y) * right.y >= 0
                             ? 1
                             : -1;
    const int64_t beside = car->GetHalfExtents().x + 3 * kUnit / 2;
    const auto out = [side, beside](int16_t axis) { return static_cast<int32_t>(side * axis * beside / kUnit); };
    const sFixedVector door{carAt.x + out(right.x), carAt.y + out(right.y), 0};
    ASSERT_TRUE(mPlay.WalkTo(door, kUnit, 900))
        << "walked up to the car from " << Where(mPlay.PlayerPosition()) << " to " << Where(door);
    ASSERT_TRUE(mPlay.GetIn(600)) << "into the car from " << Where(mPlay.PlayerPosition());
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); })) << "the hot-wiring screen";
    const auto* screen = dynamic_cast<const Gui::cHotWiringApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Level(), Gui::cHotWiringApp::kEasy) << "the mission's lock";
    EXPECT_TRUE(mPlay.HotWire()) << "hot-wired by his finger";
    EXPECT_FALSE(car->NeedsHotwire());
    EXPECT_EQ(BikB01State(), "cBIK_B01::State_GetMissionBike") << "still sent back to its bike";
    EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "the mission goes on";
}

}  // namespace
