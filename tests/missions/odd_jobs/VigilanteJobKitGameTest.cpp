// The mission kit over the vigilante job: launched with the player in a
// police car at the plan's vigilante start, the first offer chosen on the
// police computer, the give-up countdown run out at once, every criminal
// gone (the player is beyond their reach) and the job's pass 75 frames
// later; from that pass the player's death and arrest after every state
// entered, and the armed waits fired at random (criminals killed, vehicles
// hit, the countdown and the computer answered).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/missions/MissionKit.h"
#include "tests/missions/odd_jobs/VigilanteJobTestWorld.h"

namespace {

class VigilanteJobKitGameTest : public cVigilanteJobTestWorld {
protected:
    void SetUp() override {
        cVigilanteJobTestWorld::SetUp();
        ASSERT_TRUE(Seat("vigilante-start"));
        mRunner.RunFrames(2);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {}

    // From the police car at the start; on foot, a police car is made
    // beside the player as the job is asked for, before it starts.
    sKitMission Mission(bool onFoot) {
        size_t n = 0;
        if (onFoot) mSteps[n++] = {.kind = eKitStep::kVehicleIn, .value = kPoliceModel};
        mSteps[n++] = {.kind = eKitStep::kAwaitApp, .value = sVigilanteComputer::kAppId, .limit = 120};
        // The screen's opening transition over first.
        mSteps[n++] = {.kind = eKitStep::kFrames, .value = 30};
        mSteps[n++] = {.kind = eKitStep::kVigilanteChoice, .value = 0};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "vigilante::cEncounter::Begin", .limit = 200};
        mSteps[n++] = {.kind = eKitStep::kFireWait, .state = "vigilante::cGiveUpTimer::DisplayWarning"};
        mSteps[n++] = {.kind = eKitStep::kFrames, .value = 2};
        mSteps[n++] = {.kind = eKitStep::kFireWait, .state = "vigilante::cGiveUpTimer::Finished"};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "vigilante::cEncounter::Finished", .limit = 300};
        sKitMission mission;
        mission.missionId = vigilante::kMissionId;
        mission.pass = std::span<const sKitStep>(mSteps.data(), n);
        mission.passReport = {true, 4, 0};
        mission.deathReport = sKitReport{false, 4, 0};
        mission.arrestReport = sKitReport{false, 4, 0};
        mission.seed = 5;
        mission.randomRuns = 4;
        return mission;
    }
    void RunDerived(std::initializer_list<cMissionKit::eRun> kinds, bool onFoot = false) {
        if (onFoot) {
            Player().WarpOutOfVehicleTo(mCar.GetOffsetPosition({Fixed(-4.0), 0, 0}), 1, 1);
            mRunner.RunFrames(5);
        }
        std::vector<std::string> runs;
        const std::vector<std::string> failures = cMissionKit(mRunner).RunAll(Mission(onFoot), kinds, &runs);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        // The encounter's states and its criminals' are among those the
        // deaths and arrests follow.
        std::string names;
        for (const std::string& name : runs) names += name + "\n";
        EXPECT_GE(runs.size(), 2u) << names;
        if (std::getenv("MVK_VIGILANTE_KIT_RUNS") != nullptr) std::printf("%s", names.c_str());
    }

    std::array<sKitStep, 10> mSteps{};
};

TEST_F(VigilanteJobKitGameTest, ThePassAndTheRunsWithWaitsFiredAtRandom) { RunDerived({cMissionKit::eRun::kRandom}); }

// A death in a car gives the world's car a new driver: the player starts on
// foot beside it, so that the world he comes back to is the one the launch
// found.
TEST_F(VigilanteJobKitGameTest, DeathAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kDeath}, true); }

TEST_F(VigilanteJobKitGameTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

}  // namespace
