// The shared game shut down and started again while a story mission gets
// under way (its module up in the mission slot waiting for the vehicle
// model it asked for, its intro playing, the first mission's credits on
// the real timer) starts as a fresh game does: the world, frame by frame,
// is that of a start after a game nobody played.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "missions/ken_a/kena01.h"
#include "missions/ken_a/kena02.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionLauncher.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"
#include "tests/game/WorldState.h"

namespace {

// The car the world parks by the new game's start.
constexpr int32_t kStartCarModel = 16;
constexpr sFixedVector kStartCar{365 * kFixedOne, 3 * kFixedOne, 0};
// The opening drive's credits start a couple of seconds into its movie.
constexpr int32_t kCreditsFrames = 75;

// The world at the start and then every 30 frames.
std::vector<cWorldState> SeeAFreshStart(cPlayThrough& play) {
    std::vector<cWorldState> seen;
    std::string error;
    EXPECT_TRUE(play.Start(error, cPlayThrough::eFirstMission::kStandIn)) << error;
    seen.push_back(cWorldState::Capture());
    for (int32_t i = 0; i < 4; ++i) {
        play.Frames(30);
        seen.push_back(cWorldState::Capture());
    }
    return seen;
}

std::string_view MissionState() { return StateOf(KenA02Process()); }
std::string_view IntroState() { return KenA02Process() != nullptr ? StateOf(&KenA02Process()->intro) : ""; }
std::string_view IntroDriveState() {
    return gKEN_A01.Process() != nullptr ? StateOf(&gKEN_A01.Process()->introDrive) : "";
}

// KEN_A02 offered after the first mission, and the player walking into its
// marker.
void WalkIntoKenA02(cPlayThrough& play) {
    std::string error;
    ASSERT_TRUE(play.StartAfterMissions(cPlayThrough::MissionsBefore(kena02::kMissionId), error)) << error;
    const cMissionLauncher* point = play.AwaitLaunchPoint(kena02::kMissionId, 300);
    ASSERT_NE(point, nullptr);
    play.WalkIntoLaunchPoint(*point);
}

void StartANewGame(cPlayThrough& play) {
    std::string error;
    ASSERT_TRUE(play.Start(error)) << error;
}

TEST(PlayThroughRestartTest, AGameRestartedAsAMissionGetsUnderWayStartsAsAFreshOne) {
    const struct {
        const char* when;
        void (*play)(cPlayThrough&);
        std::function<bool()> reached;
        int32_t thenFrames;
    } cases[] = {
        // Its start-up waits on the models-loaded event.
        {"KEN_A02 as its module starts", WalkIntoKenA02, [] { return KenA02Process() != nullptr; }, 0},
        {"KEN_A02 in its intro", WalkIntoKenA02, [] { return IntroState().starts_with("cKenA02Intro::"); }, 0},
        // Its credits run on the real timer.
        {"a new game in KEN_A01's opening drive", StartANewGame,
         [] { return IntroDriveState() == "cIntroDrive::StartMovie"; }, kCreditsFrames},
    };
    cPlayThrough play;
    const std::vector<cWorldState> fresh = SeeAFreshStart(play);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        c.play(play);
        ASSERT_TRUE(play.Until(900, c.reached)) << MissionState() << " / " << IntroState() << " / " << IntroDriveState();
        play.Frames(c.thenFrames);
        ASSERT_TRUE(c.reached()) << "still there";
        ASSERT_TRUE(MissionDirector().IsMissionRunning());

        const std::vector<cWorldState> again = SeeAFreshStart(play);
        ASSERT_EQ(fresh.size(), again.size());
        for (size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(cWorldState::FirstDifference(fresh[i], again[i]), "") << "record " << i;
            EXPECT_EQ(fresh[i].Hash(), again[i].Hash()) << "record " << i;
        }
        EXPECT_FALSE(MissionDirector().IsMissionRunning());
        // The world streams in its vehicles again: the car parked by the
        // new game's start.
        EXPECT_NE(play.AwaitVehicle(kStartCarModel, kStartCar, 6 * kFixedOne, 300), nullptr);
    }
}

}  // namespace
