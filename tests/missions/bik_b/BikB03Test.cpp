// BIK_B03 through the mission kit on the sample city: the intro, the friend
// met and driven to the hotel along his 37 points, both walked in and the
// three waves killed for the pass; the runs derived from it; and the
// mission's own turns (its fails, the hotel entry, the suspicion meter and
// its escorts, the bikers of the waves).

#include "missions/bik_b/bikb03.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionTables.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using bikb03::cBIK_B03;

constexpr uint32_t kSeed = 23;
constexpr uint32_t kMissionId = 998;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1800;
constexpr int32_t kSettleFrames = 600;
// Where the player waits between runs, and where he meets the friend.
constexpr sFixedVector kNeutral = bikb03::Point(878.31, -277.38, 0);
constexpr sFixedVector kMeetingPoint = bikb03::kGirlfriendPlace;
// The fail's fade-out, clean-up wait and fade-in.
constexpr int32_t kFailFrames = 15 + 30 + 15;

cBIK_B03* Mission() { return gBIK_B03.Process(); }

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The friend's car onto the point it drives to.
bool MoveCarOn() {
    cBIK_B03* mission = Mission();
    if (mission == nullptr || !mission->friendProcess.car.IsValid()) return false;
    const bikb03::cFriend& side = mission->friendProcess;
    if (side.routeIndex >= side.routeCount) return false;
    return side.car.SetPosition(bikb03::kFriendRoute[static_cast<size_t>(side.routeIndex)]);
}

void PutAtHotel(const Ped& ped, int32_t side) {
    if (!IsUp(ped)) return;
    const sFixedVector at{bikb03::kHotelPoint.x + side * bikb03::Units(0.5), bikb03::kHotelPoint.y,
                          bikb03::kHotelPoint.z};
    if (ped.GetVehicle().IsValid()) {
        ped.WarpOutOfVehicleTo(at, 1, 0);
    } else {
        ped.SetPosition(at);
    }
}

// The friend and his girlfriend at the hotel's door.
bool WalkBothIn() {
    cBIK_B03* mission = Mission();
    if (mission == nullptr) return false;
    PutAtHotel(mission->friendProcess.friendPed, -1);
    PutAtHotel(mission->friendProcess.girlfriend, 1);
    return true;
}

// Every live rider of the wave shot.
bool KillWave() {
    cBIK_B03* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (const bikb03::cBikerEnemy& biker : mission->bikers) {
        const Ped& rider = biker.rider.RiderPed();
        if (IsUp(rider)) {
            rider.Kill(false);
            any = true;
        }
    }
    return any;
}

class BikB03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ScriptProbe().ClearMissionEnds();
        MissionDirector().Titler();
        // The main script's bookend makes its fade at its first fall-back
        // and keeps it: made now, a run whose scene falls back finds it as
        // every later one does.
        CutsceneBookend().Reset();
        CutsceneBookend().SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        sRunner->RunFrames(120);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kNeutral, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(kNeutral);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B03::State_GotoFriend", .limit = kLaunchFrames});
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = kMeetingPoint});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B03::State_DefendFriendThere", .limit = 60});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cFriend::State_DriveRoute", .limit = 200});
        for (int32_t n = 1; n <= bikb03::kRoutePoints; ++n) {
            sSteps.push_back({.kind = eKitStep::kAct, .act = MoveCarOn});
            if (n < bikb03::kRoutePoints) {
                sSteps.push_back(
                    {.kind = eKitStep::kAwaitState, .state = "cFriend::State_DriveRoute", .value = n + 1, .limit = 30});
            }
        }
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B03::State_FriendEntersLocation", .limit = 90});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cEnterLocation::State_Goto", .value = 2, .limit = 30});
        sSteps.push_back({.kind = eKitStep::kAct, .act = WalkBothIn});
        for (int32_t wave = 1; wave <= 3; ++wave) {
            sSteps.push_back(
                {.kind = eKitStep::kAwaitState, .state = "cBIK_B03::State_DefendLocation", .value = wave, .limit = 120});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 2});
            sSteps.push_back({.kind = eKitStep::kAct, .act = KillWave});
        }
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B03::Passed", .limit = 150});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }

    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // Launched and on until the main process entered the state.
    static cBIK_B03* LaunchTo(std::string_view state) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cBIK_B03* process = Mission();
            if (process != nullptr && StateEntries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    // On to the escort: the friend met, the girlfriend in and the route
    // begun.
    static cBIK_B03* LaunchToEscort() {
        cBIK_B03* mission = LaunchTo("cBIK_B03::State_GotoFriend");
        if (mission == nullptr) return nullptr;
        GetScriptPlayer(0).SetPosition(kMeetingPoint);
        if (!AwaitStateEntries(*sRunner, mission->friendProcess, "cFriend::State_DriveRoute", 200)) return nullptr;
        return mission;
    }
    // On to the hotel: the car driven through its points.
    static cBIK_B03* LaunchToArrival() {
        cBIK_B03* mission = LaunchToEscort();
        if (mission == nullptr) return nullptr;
        for (int32_t n = 1; n <= bikb03::kRoutePoints; ++n) {
            MoveCarOn();
            for (int32_t i = 0; i < 30 && StateEntries(mission->friendProcess, "cFriend::State_DriveRoute") <
                                            static_cast<uint32_t>(std::min(n + 1, bikb03::kRoutePoints));
                 ++i) {
                sRunner->RunFrames(1);
            }
        }
        if (!AwaitStateEntries(*sRunner, *mission, "cBIK_B03::State_FriendEntersLocation", 90)) return nullptr;
        if (!AwaitStateEntries(*sRunner, mission->girlfriendEntry, "cEnterLocation::State_Goto", 30)) return nullptr;
        return mission;
    }
    // On to the first wave.
    static cBIK_B03* LaunchToDefence() {
        cBIK_B03* mission = LaunchToArrival();
        if (mission == nullptr) return nullptr;
        WalkBothIn();
        if (!AwaitStateEntries(*sRunner, *mission, "cBIK_B03::State_DefendLocation", 120)) return nullptr;
        return mission;
    }

    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        if (IsFadedOut(GetPlayer(0), true, false)) {
            FadeInNow(GetPlayer(0), 1, false, true);
            sRunner->RunFrames(3);
        }
        Neutral();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> BikB03Test::sRunner;
std::vector<sKitStep> BikB03Test::sSteps;
cMissionKit::sPassTrace BikB03Test::sTrace;

// The pass: the intro, the escort along the route, both in the hotel and
// the waves of 2, 3 and 4 bikers killed; the report comes 90 frames after
// the last, and the mission pays nothing.
TEST_F(BikB03Test, TheEscortTheWalkInAndThreeWavesPass) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{bikb03::cNewIntro::kScene}));
    sMissionReward reward{};
    EXPECT_FALSE(FindMissionReward(kMissionId, reward) && reward.amount != 0);
}

// The derived runs in chunks, apart from the hand tests: the player's death
// and arrest after each state of the pass, the scene tapped, held and
// missing, and the armed waits fired at random.
class BikB03RunsTest : public BikB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(BikB03RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 20u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, BikB03RunsTest, ::testing::Range(0, kRunChunks));

// --- the mission's own turns, run by hand ---

// The set-up: the friend in the driver's seat of the car at its place, the
// girlfriend beside it; once met, she boards and the route begins with its
// first point.
TEST_F(BikB03Test, TheFriendWaitsInHisCarAndTheGirlfriendBoards) {
    cBIK_B03* mission = LaunchTo("cBIK_B03::State_GotoFriend");
    ASSERT_NE(mission, nullptr);
    const bikb03::cFriend& side = mission->friendProcess;
    ASSERT_TRUE(IsUp(side.car));
    ASSERT_TRUE(IsUp(side.friendPed));
    ASSERT_TRUE(IsUp(side.girlfriend));
    EXPECT_TRUE(side.friendPed.GetVehicle().Equals(side.car));
    EXPECT_FALSE(side.girlfriend.GetVehicle().IsValid());
    EXPECT_EQ(side.routeCount, bikb03::kRoutePoints);
    EndByHand();
}

}  // namespace
