// The taxi job's mended faults in the game, and the mission kit over it:
// - a quit through the vehicle starter's launch: one watcher listens, the
//   hint shows once, one report reaches the director;
// - the taxi lost while the job waits for it to stop gives the controls
//   and the control-state flags back and ends the fare;
// - the player gone without a wasted-or-busted sequence ends the fare a
//   frame later, once;
// - the kit's runs: the job never passes, so its own end (ten seconds out
//   of the taxi, 1430) stands in for the pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "missions/main/AmbientMissions.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/TaxiJob.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/missions/odd_jobs/TaxiJobTestWorld.h"

namespace {

using taxi::cTaxi;

class TaxiJobFaultsGameTest : public cTaxiJobTestWorld {
protected:
    // Frames, counting the quit hints that go up meanwhile.
    int32_t RunCountingHints(int32_t frames) {
        int32_t hints = 0;
        for (int32_t i = 0; i < frames; ++i) {
            const uint32_t before = HelpTextCount();
            mRunner.RunFrames(1);
            if (HelpTextCount() != before && LastHelpText().textId == cAmbientQuit::kQuitHint) ++hints;
        }
        return hints;
    }
};

TEST_F(TaxiJobFaultsGameTest, AJobStartedByTheVehicleStarterHasOneQuitWatcherOneHintAndOneReport) {
    cAmbientCarMission& starter = MissionDirector().AmbientCar();
    mTaxi = creation::CreateVehicle(mModel, 0, -1, 0);
    PlaceTaxi(PlanPoint("taxi-rank-0", &mRankDegrees));
    ASSERT_TRUE(Player().WarpIntoVehicle(mTaxi, 0, 0));
    // The player takes the starter's offer of the taxi job.
    starter.OnEnterCar();
    ASSERT_EQ(starter.MatchedMission(), taxi::kMissionId);
    starter.StartActivity();
    for (int32_t i = 0; i < 30 && !IsJobRunning(); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(IsJobRunning());
    EXPECT_FALSE(starter.QuitWatcher().IsWatching()) << "the job's own watcher took over";
    EXPECT_TRUE(Job().quitWatcher.IsWatching());
    EXPECT_EQ(RunCountingHints(90), 1) << "hint 870 once";

    const size_t reports = ScriptProbe().MissionEnds().size();
    // The radar's event (a wanted level turning it blue) is no quit; the
    // HUD's quit button, answered yes, is.
    PlayerTable().Get(0)->PostPlayerEvent(kPlayerEventRadar);
    mRunner.RunFrames(5);
    ASSERT_TRUE(IsJobRunning());
    ASSERT_TRUE(HasHudQuitCallback());
    FireHudQuitCallback();
    for (int32_t i = 0; i < 60 && IsJobRunning(); ++i) mRunner.RunFrames(1);
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_FALSE(end.passed);
    EXPECT_EQ(end.kind, 1u);
    EXPECT_EQ(end.textId, 0u);
    SettleAfterEnd();
    mRunner.RunFrames(30);
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), reports + 1) << "one report";
}

TEST_F(TaxiJobFaultsGameTest, ATaxiLostWhileStoppingGivesTheControlsBackAndEndsTheFare) {
    ASSERT_TRUE(Launch());
    cTaxi& job = Job();
    // The job's taxi a wreck beside the one the player sits in.
    Vehicle wreck = creation::CreateVehicle(mModel, 0, -1, 0);
    ASSERT_TRUE(wreck.IsValid());
    wreck.SetPosition(mTaxi.GetOffsetPosition({kFixedOne * 6, 0, 0}), 0, 1);
    wreck.SetHealth(0);
    ASSERT_FALSE(wreck.IsAlive());
    job.taxi = wreck;
    Mark();
    job.SetState(MVK_SCRIPT_FN(cTaxi::StopTaxi));
    EXPECT_TRUE(Entered("taxi::cTaxi::CheckTaxiHasStopped"));
    EXPECT_TRUE(Entered("taxi::cTaxi::FareTerminated"));
    const cPlayer* player = PlayerTable().Get(0);
    EXPECT_TRUE(player->IsControlsEnabled());
    EXPECT_EQ(player->PedFlags2() & 3, 3) << "both control-state flags on";
    // The next fare in the player's own taxi.
    EXPECT_TRUE(RunUntilEntered("taxi::cTaxi::DisplayFindFareText", 10, false));
    EXPECT_TRUE(job.taxi.Equals(mTaxi));
    wreck.Delete(0);
    EndJob();
}

TEST_F(TaxiJobFaultsGameTest, ThePlayerGoneWithoutHisSequenceEndsTheFareAFrameLaterOnce) {
    ASSERT_TRUE(Launch());
    cTaxi& job = Job();
    ScriptPlayer& player = const_cast<ScriptPlayer&>(GetScriptPlayer(0));
    const ScriptPlayer saved = player;
    player.Reset();
    Mark();
    job.SetState(MVK_SCRIPT_FN(cTaxi::SetMissionState));
    EXPECT_FALSE(Entered("taxi::cTaxi::FareTerminated")) << "not from the hook itself";
    EXPECT_TRUE(Entered("taxi::cTaxi::GetInTaxi"));
    mRunner.RunFrames(1);
    EXPECT_TRUE(Entered("taxi::cTaxi::FareTerminated")) << "a frame later";
    mRunner.RunFrames(40);
    EXPECT_EQ(VisitsSinceMark(job, "taxi::cTaxi::FareTerminated"), 1u);
    player.Assign(saved);
    // Back, but not in the taxi as far as the job knows: its countdown runs
    // out and the job ends with its one report.
    const size_t reports = ScriptProbe().MissionEnds().size();
    for (int32_t i = 0; i < 420 && IsJobRunning(); ++i) mRunner.RunFrames(1);
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), reports + 1);
    EXPECT_EQ(ScriptProbe().MissionEnds().back().kind, 2u);
    EXPECT_EQ(ScriptProbe().MissionEnds().back().textId, taxi::kTextOutOfTaxiTooLong);
    SettleAfterEnd();
}

// The kit: the job asked for with the player in a taxi at the rank, a fare
// sought, the taxi left, and the job's end ten seconds later.
class TaxiJobKitGameTest : public cTaxiJobTestWorld {
protected:
    void SetUp() override {
        cTaxiJobTestWorld::SetUp();
        mTaxi = creation::CreateVehicle(mModel, 0, -1, 0);
        ASSERT_TRUE(mTaxi.IsValid());
        PlaceTaxi(PlanPoint("taxi-rank-0", &mRankDegrees));
        ASSERT_TRUE(Player().WarpIntoVehicle(mTaxi, 0, 0));
        // The garages' blips follow the services the world start left on
        // once something makes them look again; the job's clean-up does.
        ResetGarageMarkers(0, 0, 0);
        mRunner.RunFrames(2);
        ScriptProbe().ClearMissionEnds();
    }
    // From the taxi at the rank; on foot, a taxi is made beside the player
    // as the job is asked for, before it starts.
    sKitMission Mission(bool onFoot) {
        size_t n = 0;
        if (onFoot) mSteps[n++] = {.kind = eKitStep::kVehicleIn, .value = taxi::kTaxiModel};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "taxi::cTaxi::DisplayFindFareText", .limit = 60};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "taxi::cTaxi::FindRandomPed", .limit = 80};
        mSteps[n++] = {.kind = eKitStep::kVehicleOut};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "taxi::cTaxi::GetInTaxi", .limit = 30};
        mSteps[n++] = {.kind = eKitStep::kAwaitState, .state = "taxi::cTaxi::Failed", .limit = 400};
        sKitMission mission;
        mission.missionId = taxi::kMissionId;
        mission.pass = std::span<const sKitStep>(mSteps.data(), n);
        mission.passReport = {false, 2, taxi::kTextOutOfTaxiTooLong};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.seed = 3;
        return mission;
    }
    // The derived runs of the pass whose kind is one of those given.
    void RunDerived(std::initializer_list<cMissionKit::eRun> kinds, bool onFoot = false) {
        if (onFoot) {
            LeaveTaxi();
            mRunner.RunFrames(5);
        }
        const std::vector<std::string> failures = cMissionKit(mRunner).RunAll(Mission(onFoot), kinds);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    std::array<sKitStep, 6> mSteps{};
};

// A quit fired at random leaves the player in his taxi, as the launch found
// him.
TEST_F(TaxiJobKitGameTest, ThePassAndTheRunsWithWaitsFiredAtRandom) { RunDerived({cMissionKit::eRun::kRandom}); }

// A death in a taxi gives the world's car a new driver: the player starts
// on foot beside the rank, so that the world he comes back to is the one
// the launch found.
TEST_F(TaxiJobKitGameTest, DeathAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kDeath}, true); }

TEST_F(TaxiJobKitGameTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

}  // namespace
