// The mission kit over the package run job: launched through the director
// with the player on foot at the other districts' start (the job makes
// the van), the first run
// delivered (the package taken on foot, the van boarded again, the courier's
// scene), the other four lost through resprays, the pass with one delivery
// and its result sequence. From the pass the kit runs the player's death
// and arrest after every state entered, the intro tapped, held and with its
// file missing, and waits fired at random (the van hit and resprayed, the
// carriers killed among them); the derived runs are dealt out over a few
// tests so that each stays short.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "missions/odd_jobs/PackageRun.h"
#include "script/runtime/MissionControlCommands.h"
#include "tests/missions/MissionKit.h"
#include "tests/missions/odd_jobs/PackageRunTestWorld.h"

namespace {

using namespace packagerun;

constexpr int32_t kSlices = 8;

class PackageRunKitGameTest : public cPackageRunTestWorld, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        cPackageRunTestWorld::SetUp();
        // On foot at the start: the job makes the van there. (A death in a
        // van of the test's would give the world's car a new driver, and
        // the world the launch found would not come back.)
        const sFixedVector start = Place("packagerun-start-32");
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(start, 1, 1);
        Player().SetPosition({start.x - 6 * kUnit, start.y, start.z}, 1);
        // The garages' blips follow the services once something makes them
        // look again; the job's end does.
        ResetGarageMarkers(0, 0, 0);
        Runner().RunFrames(2);
        ScriptProbe().ClearMissionEnds();
    }

    static sFixedVector DeliveryPoint() { return IsJobRunning() ? Manager().deliveryPoint : sFixedVector{}; }

    sKitMission Mission() {
        size_t n = 0;
        const auto await = [&](const char* state, int32_t limit, int32_t times = 1) {
            mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
        };
        await("packagerun::cOddjobManager::State_CollectPackage", 700);
        mSteps[n++] = {.kind = eKitStep::kVehicleOut};
        mSteps[n++] = {.kind = eKitStep::kCollect};
        await("packagerun::cOddjobManager::State_EnterVan", 60);
        mSteps[n++] = {.kind = eKitStep::kEnterVehicleAt, .point = Place("packagerun-start-32")};
        await("packagerun::cOddjobManager::State_DeliverPackage", 30);
        mSteps[n++] = {.kind = eKitStep::kDriveTo, .pointOf = &DeliveryPoint};
        await("packagerun::cOddjobManager::State_ShowDelivery", 30);
        for (int32_t run = 2; run <= kRunCount; ++run) {
            await("packagerun::cOddjobManager::State_CollectPackage", 1200, run);
            mSteps[n++] = {.kind = eKitStep::kFireWait, .state = "packagerun::cOddjobManager::HandleRespray"};
        }
        await("packagerun::cCutscene_Outro::State_CheckRecord", 1800);
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = std::span<const sKitStep>(mSteps.data(), n);
        mission.passReport = {true, 0, 0};
        mission.earnings = kDeliveryPay;
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.seed = 7;
        mission.randomRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }

    // The pass, then the derived runs of the slice.
    void RunSlice(int32_t slice) {
        const sKitMission mission = Mission();
        cMissionKit kit(Runner());
        cMissionKit::sPassTrace trace;
        std::vector<std::string> failures = kit.RunPass(mission, &trace);
        ASSERT_TRUE(failures.empty()) << JoinedFailures(failures) << Ends();
        const std::vector<cMissionKit::sRun> runs = cMissionKit::Derive(mission, trace);
        for (size_t i = 0; i < runs.size(); ++i) {
            if (static_cast<int32_t>(i % kSlices) != slice) continue;
            std::vector<std::string> more = kit.Run(mission, runs[i]);
            failures.insert(failures.end(), more.begin(), more.end());
        }
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    std::array<sKitStep, 20> mSteps{};
};

TEST_P(PackageRunKitGameTest, ThePassAndItsDerivedRuns) { RunSlice(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Slices, PackageRunKitGameTest, ::testing::Range(0, kSlices));

}  // namespace
