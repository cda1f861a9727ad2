// The mission kit over the food delivery job: the job never passes, so its
// own end stands in for the pass: the first round waits, the clock runs
// out, and the end screen reports fail kind 2 150 frames later. An
// arrest after every state entered, the end screen's too (where it drops
// the pending report).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/peds/Collective.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/missions/odd_jobs/ChineseDeliveryTestWorld.h"

namespace {

// The acts of a shift with rivals: the round's rival settings, the gang
// car at a doorstep, then ramming mode.
bool BringRound() {
    chinese::cChineseDelivery* job = chinese::RunningJob();
    if (job == nullptr) return false;
    // What round 1 on island 0 sets, with time to play it.
    job->clockCounter.SetSeconds(2000);
    job->rivals.rivalCount = 2;
    job->rivals.rivalKind = 0;
    job->rivals.firstDoorstep = 1;
    return true;
}
bool BringDoorstep() {
    chinese::cChineseDelivery* job = chinese::RunningJob();
    if (job == nullptr) return false;
    job->rivals.mode = chinese::kRivalsDoorstep;
    job->rivals.firstDoorstep = 1;
    job->rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP));
    return true;
}
bool BringRamming() {
    chinese::cChineseDelivery* job = chinese::RunningJob();
    if (job == nullptr) return false;
    // The crew the doorstep brought.
    if (!job->rivals.gangCar.IsValid()) return false;
    job->rivals.mode = chinese::kRivalsRamming;
    job->rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::RAMMING));
    return true;
}
// The groups a script's handle holds, as the job's gang is held: the
// world's own friend groups come and go with the passers-by.
int32_t CollectivesInUse() {
    int32_t count = 0;
    for (uint32_t index = 0; index < kCollectivePoolCount; ++index) {
        const cCollective* group = CollectiveAt(index);
        count += group != nullptr && group->HandleReferences() != 0 ? 1 : 0;
    }
    return count;
}

class ChineseDeliveryKitGameTest : public cChineseDeliveryTestWorld {
protected:
    void SetUp() override {
        cChineseDeliveryTestWorld::SetUp();
        mVan = creation::CreateVehicle(mModel, 0, -1, 0);
        ASSERT_TRUE(mVan.IsValid());
        mVan.SetPosition(PlanPoint("deliver-start-0"), 0, 1);
        // On the van, not getting on: the kit launches the job itself.
        ASSERT_TRUE(SeatPlayerIn(mVan.GetEntity()));
        // A fail report offers the job's restart point, and the offer makes
        // the director's titler the first time: made now, it is part of
        // the world each run starts from.
        MissionDirector().Titler();
        mRunner.RunFrames(2);
        ScriptProbe().ClearMissionEnds();
    }
    // On the vehicle at the start point; on foot, the job makes it.
    sKitMission Mission(bool onFoot = false) {
        size_t n = 0;
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "chinese::cChineseDelivery::READY", .limit = 400};
        mSteps[n++] = {.kind = eKitStep::kFireWait, .state = "chinese::cChineseDelivery::GLOBAL_OutOfTime"};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "chinese::cChineseDelivery::TIMEUP", .limit = 5};
        // Off the vehicle the job made, as the launch found him.
        if (onFoot) mSteps[n++] = {.kind = eKitStep::kVehicleOut};
        sKitMission mission;
        mission.missionId = chinese::kMissionId;
        mission.pass = std::span<const sKitStep>(mSteps.data(), n);
        mission.passReport = {false, 2, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.seed = 5;
        return mission;
    }
    // A shift whose round brings the rivals: the gang car at a doorstep,
    // then ramming mode, before the clock runs out.
    sKitMission RivalsMission() {
        // The plain shift's settings; its steps are written over.
        sKitMission mission = Mission();
        size_t n = 0;
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "chinese::cChineseDelivery::READY", .limit = 400};
        mSteps[n++] = {.kind = eKitStep::kAct, .act = &BringRound};
        mSteps[n++] = {.kind = eKitStep::kAct, .act = &BringDoorstep};
        mSteps[n++] = {.kind = eKitStep::kFrames, .value = 30};
        mSteps[n++] = {.kind = eKitStep::kAct, .act = &BringRamming};
        mSteps[n++] = {.kind = eKitStep::kFrames, .value = 20};
        mSteps[n++] = {.kind = eKitStep::kFireWait, .state = "chinese::cChineseDelivery::GLOBAL_OutOfTime"};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "chinese::cChineseDelivery::TIMEUP", .limit = 5};
        mission.pass = std::span<const sKitStep>(mSteps.data(), n);
        return mission;
    }
    void RunDerived(std::initializer_list<cMissionKit::eRun> kinds, bool onFoot = false) {
        if (onFoot) {
            Player().WarpOutOfVehicleTo(PlanPoint("deliver-start-0"), 1, 1);
            mVan.Reset();
            mRunner.RunFrames(5);
        }
        const std::vector<std::string> failures = cMissionKit(mRunner).RunAll(Mission(onFoot), kinds);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    std::array<sKitStep, 10> mSteps{};
};

// The pass, and an arrest after every state it entered, the end screen's
// too: the report is kind 0, the end screen's pending one dropped.
TEST_F(ChineseDeliveryKitGameTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

}  // namespace

namespace {

// A shift with rivals: the pass, an arrest after every state entered (the
// rivals' too), and waits fired at random, among them rivals' deaths and
// stuck cars. The gang goes with the job.
TEST_F(ChineseDeliveryKitGameTest, AShiftWithRivalsUnderArrestsAndRandomWaits) {
    const int32_t gangsBefore = CollectivesInUse();
    const std::vector<std::string> failures =
        cMissionKit(mRunner).RunAll(RivalsMission(), {cMissionKit::eRun::kArrest, cMissionKit::eRun::kRandom});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(CollectivesInUse(), gangsBefore) << "the gang left behind";
}

}  // namespace
