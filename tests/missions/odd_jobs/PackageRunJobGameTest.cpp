// The package run job in the game on the sample city, launched through the
// director with the player in a van at the plan's van start (or on foot
// there): the intro, the countdown and the timer; a run delivered by the
// player with the courier's pay; a rival's pick-up, its carrier killed and
// the package dropped; the runs lost (rival delivery, time-out, respray,
// a pick-up no crew holds); the van too damaged for a run; the results by
// deliveries with the outro tapped through; the fails by their reports.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/PdaSettings.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/PopulationSpawner.h"
#include "gui/controls/TouchLayer.h"
#include "missions/odd_jobs/PackageRunTeam.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PadCommands.h"
#include "tests/missions/odd_jobs/PackageRunTestWorld.h"

namespace {

using namespace packagerun;

class PackageRunJobGameTest : public cPackageRunTestWorld {
protected:
    // The frames at which the job entered its countdown, from now.
    std::vector<int32_t> CountdownFrames(int32_t limit) {
        std::vector<int32_t> frames;
        uint32_t seen = Visits(Job(), "packagerun::cPackageRun::State_Countdown");
        for (int32_t i = 0; i < limit && frames.size() < 4 && IsJobRunning(); ++i) {
            Runner().RunFrames(1);
            const uint32_t now = Visits(Job(), "packagerun::cPackageRun::State_Countdown");
            if (now > seen) frames.push_back(i);
            seen = now;
        }
        return frames;
    }
    // The player off the van on foot beside it, then onto the package: the
    // pick-up collected as the engine collects it.
    void CollectOnFoot() {
        cOddjobManager& manager = Manager();
        ASSERT_TRUE(manager.package.pickup.IsValid());
        const sFixedVector at = manager.package.pickup.GetPosition();
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 1);
        Player().SetPosition(at, 1);
        for (int32_t i = 0; i < 30 && manager.stage == kStageCollect; ++i) Runner().RunFrames(1);
        // A pick-up the engine does not give to the player here is given
        // as its collected event would.
        if (manager.stage == kStageCollect) manager.package.Collected();
        Runner().RunFrames(2);
    }
    // Back into the van, his entry heard.
    void EnterVan() {
        ASSERT_TRUE(mVan.IsValid());
        ASSERT_TRUE(SeatPlayerIn(mVan.GetEntity()));
        PlayerTable().Get(0)->OnEnterVehicle(*mVan.GetEntity());
        Runner().RunFrames(1);
    }
    void DriveVanTo(const sFixedVector& point) {
        mVan.SetPosition(point, 0, 1);
        Runner().RunFrames(2);
    }
    // The run delivered by the player, through the courier's scene to the
    // next run's wait.
    void DeliverRun() {
        CollectOnFoot();
        ASSERT_EQ(Manager().stage, kStageDeliver);
        EnterVan();
        Mark();
        DriveVanTo(Manager().deliveryPoint);
        ASSERT_TRUE(RunUntilEntered(Manager(), "packagerun::cOddjobManager::State_ShowDelivery", 30));
    }
    // The team as its crew spawned (far away from the player): the manager
    // spawned all four.
    cAITeam& SpawnedTeam(size_t t) {
        cAITeam& team = Manager().teams[t];
        for (int32_t i = 0; i < 120 && team.spawned == 0; ++i) Runner().RunFrames(1);
        EXPECT_EQ(team.spawned, 1) << t;
        return team;
    }
    // The team takes the package, as its crew's pick-up tells the manager.
    void RivalTakes(cAITeam& team) {
        ClearAllObjectives();
        team.hasPackage = 1;
        team.onObtained.Fire();
        Runner().RunFrames(1);
    }
    void TapThroughOutro() {
        for (int32_t i = 0; i < 30 && IsJobRunning(); ++i) {
            for (const char* step : {"packagerun::cCutscene_Outro::State_ShowTime",
                                     "packagerun::cCutscene_Outro::State_ShowMedal",
                                     "packagerun::cCutscene_Outro::State_EndCutscene"}) {
                FireWait(Job().outro, step);
            }
            Runner().RunFrames(1);
        }
    }
};

TEST_F(PackageRunJobGameTest, TheIntroSendsThePartnerThenTheCountdownAndTheTimerCountingUp) {
    ASSERT_TRUE(Launch(kOtherActivity));
    EXPECT_EQ(Job().activity, 32);
    EXPECT_TRUE(Job().van.Equals(mVan)) << "a player already driving keeps his vehicle as the van";
    EXPECT_EQ(Job().intro.activity, 32);
    const std::vector<int32_t> frames = CountdownFrames(400);
    ASSERT_EQ(frames.size(), 4u) << Listing();
    // The first step comes in the frame of the scene's end, before the
    // frame's timers: its wait counts from there.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i] - frames[i - 1], 30, 1) << i;
    // The fourth step (text 134) goes on at once.
    ASSERT_EQ(Visits(Job(), "packagerun::cPackageRun::State_StartMission"), 1u);
    ASSERT_TRUE(Job().timer.Exists());
    EXPECT_EQ(Job().timerLimit, 108000);
    const int32_t before = Job().timer.GetValue();
    Runner().RunFrames(30);
    EXPECT_EQ(Job().timer.GetValue() - before, 30);
    EXPECT_TRUE(Manager().partner.ped.IsValid()) << "the partner rides in the van";
    EXPECT_EQ(Manager().activity, 32);
    EXPECT_EQ(Manager().stage, kStageCollect);
    EXPECT_TRUE(IsObjective(kTextCollect));
    sPopulationSpawner& spawner = PlayerTable().Get(0)->Spawner();
    EXPECT_EQ(spawner.pedDensityPercent, 30);
    EXPECT_EQ(spawner.vehicleDensityPercent, 30);
    EXPECT_EQ(spawner.categoryPercents[7].ped, 0);
    EXPECT_EQ(spawner.categoryPercents[15].vehicle, 0);
    EXPECT_FALSE(Job().intro.buddy.IsValid()) << "the scene's partner goes 30 frames after its end";
}

TEST_F(PackageRunJobGameTest, OnFootAtTheDaroradarStartAVanIsMadeAndTheMapStepIsFour) {
    PdaSettings().SetMapHintState(0);
    ASSERT_TRUE(Launch(kDaroradarActivity, true));
    EXPECT_EQ(Job().activity, 31) << "the Daroradar start lies on island 2";
    const Vehicle van = Player().GetVehicle();
    ASSERT_TRUE(van.IsValid());
    EXPECT_TRUE(van.Equals(Job().van));
    EXPECT_EQ(van.GetModelIndex(), kVanModel);
    EXPECT_LE(Distance(van.GetPosition(), kDaroradarVanStart), 2 * kUnit);
    EXPECT_EQ(PdaSettings().MapHintState(), 4);
    mVan = van;
}

TEST_F(PackageRunJobGameTest, ThePlayersDeliveryEndsWithTheCourierPayingTwenty) {
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    cOddjobManager& manager = Manager();
    const sRunPlaces& places = RunPlaces(kOtherActivity, 0);
    EXPECT_LE(Distance(manager.package.pickup.GetPosition(), places.pickup), kUnit);
    EXPECT_EQ(Distance(manager.deliveryPoint, places.delivery), 0);
    CollectOnFoot();
    EXPECT_EQ(manager.stage, kStageDeliver);
    EXPECT_TRUE(IsObjective(kTextBackToVan)) << "the package taken on foot, away from the goal";
    for (const cAITeam& team : manager.teams) {
        if (team.driver.IsValid() && team.driver.IsAlive()) {
            EXPECT_EQ(team.useFirstTarget, 0);
        }
    }
    EnterVan();
    EXPECT_TRUE(IsObjective(kTextDeliver));
    const int32_t money = Player().GetMoney();
    Mark();
    DriveVanTo(manager.deliveryPoint);
    ASSERT_TRUE(RunUntilEntered(manager, "packagerun::cOddjobManager::State_ShowDelivery", 30));
    ASSERT_TRUE(manager.courier.IsValid());
    ASSERT_TRUE(manager.door.IsValid());
    // The courier walks out of the door, up to the van, and signs.
    ClearAllObjectives();
    for (int32_t i = 0; i < 900 && manager.delivered == 0 && IsJobRunning(); ++i) Runner().RunFrames(1);
    EXPECT_EQ(Player().GetMoney() - money, kDeliveryPay);
    EXPECT_EQ(manager.delivered, 1);
    EXPECT_EQ(manager.run, 1);
    EXPECT_FALSE(manager.courier.IsValid());
    EXPECT_TRUE(IsShown(kTextDelivered));
    // The next run starts 150 frames on, with its own first text.
    Mark();
    ASSERT_TRUE(RunUntilEntered(manager, "packagerun::cOddjobManager::State_CollectPackage", 200));
    EXPECT_TRUE(IsObjective(kTextCollectNextRun));
    EXPECT_TRUE(Player().HasControl()) << "the scene gives the player his control back";
    EXPECT_EQ(Distance(manager.deliveryPoint, RunPlaces(kOtherActivity, 1).delivery), 0);
}

TEST_F(PackageRunJobGameTest, ARivalsPickUpThenItsCarrierKilledDropsThePackageWhereHeDied) {
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    cOddjobManager& manager = Manager();
    for (int32_t kill = 1; kill <= 2; ++kill) {
        cAITeam& team = SpawnedTeam(static_cast<size_t>(kill));
        ASSERT_TRUE(team.driver.IsValid());
        RivalTakes(team);
        ASSERT_EQ(manager.stage, kStageRival);
        EXPECT_EQ(manager.holder, kill);
        EXPECT_EQ(manager.retook, 1);
        EXPECT_FALSE(manager.package.pickup.IsValid());
        EXPECT_TRUE(IsShown(kTextRivalHasIt));
        // Every other crew hunts the carrier.
        for (size_t t = 0; t < manager.teams.size(); ++t) {
            const cAITeam& other = manager.teams[t];
            if (static_cast<int32_t>(t) == kill || !other.driver.IsValid() || !other.driver.IsAlive()) continue;
            EXPECT_TRUE(other.target.Equals(team.driver)) << t;
        }
        const sFixedVector died = team.driver.GetPosition();
        team.driver.SetHealth(0);
        team.driver.Kill(false);
        for (int32_t i = 0; i < 10 && manager.stage == kStageRival; ++i) Runner().RunFrames(1);
        ASSERT_EQ(manager.stage, kStageCollect);
        EXPECT_EQ(manager.kills, kill);
        EXPECT_EQ(manager.holder, -1);
        ASSERT_TRUE(manager.package.pickup.IsValid());
        EXPECT_LE(Distance(manager.package.pickup.GetPosition(), died), 2 * kUnit);
        EXPECT_TRUE(IsObjective(kTextCollectAgain));
    }
    EXPECT_EQ(Player().GetWantedLevel(), 2) << "the second carrier killed";
}

TEST_F(PackageRunJobGameTest, RunsAreLostByARivalsDeliveryATimeOutARespray) {
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    cOddjobManager& manager = Manager();
    // A rival's delivery.
    cAITeam& team = SpawnedTeam(0);
    RivalTakes(team);
    ClearAllObjectives();
    team.onDelivered.Fire();
    Runner().RunFrames(1);
    EXPECT_TRUE(IsShown(kTextRivalDelivered));
    EXPECT_EQ(manager.run, 1);
    Mark();
    ASSERT_TRUE(RunUntilEntered(manager, "packagerun::cOddjobManager::State_CollectPackage", 400));
    // 18,000 frames without a delivery.
    ClearAllObjectives();
    manager.DeliveryTimeOut();
    Runner().RunFrames(1);
    EXPECT_TRUE(IsShown(kTextTimedOut));
    EXPECT_EQ(manager.run, 2);
    Mark();
    ASSERT_TRUE(RunUntilEntered(manager, "packagerun::cOddjobManager::State_CollectPackage", 400));
    // A respray in stage 1 loses the run as a time-out, the timer hidden
    // meanwhile.
    manager.HandleRespray();
    Runner().RunFrames(1);
    EXPECT_TRUE(FireWait(manager, "packagerun::cOddjobManager::WaitForRespray"));
    Runner().RunFrames(1);
    EXPECT_TRUE(IsShown(kTextTimedOut));
    EXPECT_EQ(manager.run, 3);
    Mark();
    ASSERT_TRUE(RunUntilEntered(manager, "packagerun::cOddjobManager::State_CollectPackage", 400));
    // A respray in stage 3 loses it as the rival's delivery.
    RivalTakes(SpawnedTeam(3));
    ASSERT_EQ(manager.stage, kStageRival);
    manager.HandleRespray();
    Runner().RunFrames(1);
    EXPECT_TRUE(FireWait(manager, "packagerun::cOddjobManager::WaitForRespray"));
    Runner().RunFrames(1);
    EXPECT_TRUE(IsShown(kTextRivalDelivered));
    EXPECT_EQ(manager.run, 4);
}

// Mended: a pick-up that no crew turns out to hold loses the run as the
// time-out does, instead of leaving it without an end.
TEST_F(PackageRunJobGameTest, APickUpNoCrewHoldsLosesTheRunAsATimeOut) {
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    cAITeam& team = SpawnedTeam(0);
    team.hasPackage = 0;
    ClearAllObjectives();
    team.onObtained.Fire();
    Runner().RunFrames(1);
    EXPECT_TRUE(IsShown(kTextTimedOut));
    EXPECT_EQ(Manager().run, 1);
    Mark();
    ASSERT_TRUE(RunUntilEntered(Manager(), "packagerun::cOddjobManager::State_CollectPackage", 400));
}

TEST_F(PackageRunJobGameTest, ADamagedVanWaitsForAResprayThenTheRunRestarts) {
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    cOddjobManager& manager = Manager();
    manager.DeliveryTimeOut();
    Runner().RunFrames(1);
    mVan.SetHealth(79);
    ClearAllObjectives();
    Mark();
    for (int32_t i = 0; i < 300 && manager.resprayAction != kResprayRestart; ++i) Runner().RunFrames(1);
    ASSERT_EQ(manager.resprayAction, kResprayRestart);
    EXPECT_TRUE(IsShown(kTextRespray));
    EXPECT_FALSE(EnteredSinceMark(manager, "packagerun::cOddjobManager::State_InitRun"));
    // The van resprayed: 150 frames with the timer hidden, then 180 more.
    mVan.SetHealth(1000);
    manager.HandleRespray();
    int32_t frames = 0;
    for (; frames < 400 && !EnteredSinceMark(manager, "packagerun::cOddjobManager::State_InitRun"); ++frames) {
        Runner().RunFrames(1);
    }
    EXPECT_GE(frames, 329);
    EXPECT_LE(frames, 332);
}

TEST_F(PackageRunJobGameTest, LeavingTheVanNearTheGoalKeepsTheStageFartherAwayAsksForTheVan) {
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    cOddjobManager& manager = Manager();
    const sFixedVector pickup = manager.package.pickup.GetPosition();
    DriveVanTo({pickup.x + 30 * kUnit, pickup.y, 0});
    Mark();
    Player().WarpOutOfVehicleTo(Player().GetOffsetPosition({-4 * kUnit, 0, 0}), 1, 1);
    PlayerTable().Get(0)->OnExitVehicle(*mVan.GetEntity(), true);
    Runner().RunFrames(2);
    EXPECT_FALSE(EnteredSinceMark(manager, "packagerun::cOddjobManager::State_EnterVan"));
    EnterVan();
    DriveVanTo({pickup.x + 200 * kUnit, pickup.y, 0});
    Mark();
    Player().WarpOutOfVehicleTo(Player().GetOffsetPosition({-4 * kUnit, 0, 0}), 1, 1);
    PlayerTable().Get(0)->OnExitVehicle(*mVan.GetEntity(), true);
    Runner().RunFrames(2);
    EXPECT_TRUE(EnteredSinceMark(manager, "packagerun::cOddjobManager::State_EnterVan"));
    EXPECT_TRUE(IsObjective(kTextBackToVan));
}

// The results by deliveries: the runs' end with so many delivered.
class PackageRunResultsTest : public PackageRunJobGameTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PackageRunResultsTest, DeliveriesGiveTheMedalAndTheBestTimeThenThePass) {
    const int32_t delivered = GetParam();
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    const int32_t levelBefore = GetActivityMedalLevel(32);
    // The timer's first seconds.
    Runner().RunFrames(90);
    Manager().delivered = delivered;
    Manager().run = kRunCount;
    Manager().Reset();
    Runner().RunFrames(1);
    ASSERT_TRUE(EnteredSinceMark(Job(), "packagerun::cPackageRun::State_Passed")) << Listing();
    EXPECT_EQ(TouchControlLayer::Mode(), TouchControlLayer::kScriptMode);
    EXPECT_EQ(Job().outro.newMedalLevel, MedalForDeliveries(delivered));
    TapThroughOutro();
    Runner().RunUntilMissionEnd(100);
    EXPECT_TRUE(ReportIs(true, 0, 0)) << Ends();
    EXPECT_NE(TouchControlLayer::Mode(), TouchControlLayer::kScriptMode);
    EXPECT_EQ(GetActivityMedalLevel(32), std::max(levelBefore, MedalForDeliveries(delivered)));
    EXPECT_GT(GetActivityBestTime(1), 0);
}

INSTANTIATE_TEST_SUITE_P(OneToFive, PackageRunResultsTest, ::testing::Values(1, 3, 5));

// Three packages delivered with runs left earn the medal at once, but the
// time then is no best: the job's best is the time it was finished in.
// The job quit while a delivery's scene holds the screen dark: in the
// wait after the last run's delivery (whose scene has let go of its
// courier and door already), and in the courier's walk. The end gives the
// screen and the control back.
TEST_F(PackageRunJobGameTest, AnEndUnderTheDeliverySceneGivesTheScreenBack) {
    for (const bool lastRun : {true, false}) {
        SCOPED_TRACE(lastRun ? "after the last run's delivery" : "in the courier's walk");
        ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
        if (lastRun) {
            // The runs before it lost: the last one set up afresh.
            Mark();
            Manager().run = kRunCount - 1;
            Manager().Reset();
            ASSERT_TRUE(RunUntilEntered(Manager(), "packagerun::cOddjobManager::State_CollectPackage", 200));
        }
        DeliverRun();
        if (lastRun) {
            for (int32_t i = 0; i < 900 && Manager().delivered == 0 && IsJobRunning(); ++i) Runner().RunFrames(1);
            ASSERT_EQ(Manager().run, kRunCount);
            ASSERT_FALSE(Manager().courier.IsValid());
        } else {
            Runner().RunFrames(20);
            ASSERT_TRUE(Manager().courier.IsValid());
        }
        ASSERT_TRUE(IsFadedOut(GetPlayer(0), false, true)) << "the scene's fade covers the screen";
        Quit();
        Runner().RunUntilMissionEnd(200);
        EXPECT_TRUE(ReportIs(false, 1, 0)) << Ends();
        Settle();
        EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, true));
        EXPECT_FALSE(IsFading(GetPlayer(0), true, true));
        EXPECT_TRUE(Player().HasControl());
        if (mVan.IsValid()) mVan.Delete(0);
        mVan.Reset();
    }
}

TEST_F(PackageRunJobGameTest, TheBestTimeIsTheFinishedJobsNotTheThirdDeliverysTime) {
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    SetActivityBestTime(1, 0);
    Runner().RunFrames(90);
    Manager().delivered = 3;
    Job().UpdateStats();
    EXPECT_GE(GetActivityMedalLevel(32), 1) << "the medal comes with the delivery";
    EXPECT_EQ(GetActivityBestTime(1), 0) << "a time the job was not finished in";
    // Two runs lost later, the job ends.
    Runner().RunFrames(90);
    Manager().run = kRunCount;
    Manager().Reset();
    Runner().RunFrames(1);
    ASSERT_TRUE(EnteredSinceMark(Job(), "packagerun::cPackageRun::State_Passed")) << Listing();
    const int32_t finished = Job().outro.totalSeconds;
    TapThroughOutro();
    Runner().RunUntilMissionEnd(100);
    EXPECT_EQ(GetActivityBestTime(1), finished);
    EXPECT_GE(finished, 5);
}

// The fails by their reports; every end gives back what the job set.
struct sFailCase {
    const char* name;
    void (*make)(PackageRunJobGameTest&);
    bool passed;
    uint32_t kind;
    uint32_t text;
};

class PackageRunFailsTest : public PackageRunJobGameTest, public ::testing::WithParamInterface<sFailCase> {
public:
    static void NoDelivery(PackageRunJobGameTest&) {
        Manager().delivered = 0;
        Manager().run = kRunCount;
        Manager().Reset();
    }
    // The player well away from it, alive.
    static void VanDestroyed(PackageRunJobGameTest& t) {
        const Vehicle& van = static_cast<PackageRunFailsTest&>(t).mVan;
        Player().WarpOutOfVehicleTo(van.GetOffsetPosition({-40 * kUnit, 0, 0}), 1, 1);
        Runner().RunFrames(2);
        van.Explode();
    }
    static void Death(PackageRunJobGameTest& t) { static_cast<PackageRunFailsTest&>(t).KillPlayer(); }
    static void Arrest(PackageRunJobGameTest& t) { static_cast<PackageRunFailsTest&>(t).BustPlayer(); }
    static void QuitJob(PackageRunJobGameTest& t) { static_cast<PackageRunFailsTest&>(t).Quit(); }
};

TEST_P(PackageRunFailsTest, TheReportAndWhatTheEndGivesBack) {
    const sFailCase& c = GetParam();
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    c.make(*this);
    Runner().RunUntilMissionEnd(200);
    EXPECT_TRUE(ReportIs(c.passed, c.kind, c.text)) << Ends();
    sPopulationSpawner& spawner = PlayerTable().Get(0)->Spawner();
    EXPECT_EQ(spawner.pedDensityPercent, 100);
    EXPECT_EQ(spawner.vehicleDensityPercent, 100);
    for (const int32_t gang : kGangIds) {
        EXPECT_EQ(spawner.categoryPercents[static_cast<size_t>(gang)].vehicle, 100) << gang;
        EXPECT_EQ(spawner.categoryPercents[static_cast<size_t>(gang)].ped, 100) << gang;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PackageRunFailsTest,
    ::testing::Values(sFailCase{"NoDelivery", &PackageRunFailsTest::NoDelivery, false, 3, 1353},
                      sFailCase{"VanDestroyed", &PackageRunFailsTest::VanDestroyed, false, 3, 1354},
                      sFailCase{"Death", &PackageRunFailsTest::Death, false, 0, 0},
                      sFailCase{"Arrest", &PackageRunFailsTest::Arrest, false, 0, 0},
                      sFailCase{"Quit", &PackageRunFailsTest::QuitJob, false, 1, 0}),
    [](const ::testing::TestParamInfo<sFailCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(PackageRunJobGameTest, AnArrestAfterTheVanIsBoardedAgainEndsAndThePlayerComesBack) {
    ASSERT_TRUE(LaunchIntoRuns(kOtherActivity));
    CollectOnFoot();
    EnterVan();
    BustPlayer();
    Runner().RunUntilMissionEnd(200);
    EXPECT_TRUE(ReportIs(false, 0, 0)) << Ends();
    Settle();
    EXPECT_FALSE(Player().IsWastedOrBusted());
    EXPECT_FALSE(PlayerTable().Get(0)->IsRespawnSequenceRunning());
}

}  // namespace

namespace {

// A process of the test's that holds every slot of the active sequence
// table.
class cTableFiller : public cScriptSequence<cTableFiller, kActiveSequenceCount, 10u> {
public:
    void Fill() {
        for (int32_t i = 0; i < kActiveSequenceCount; ++i) slots[static_cast<size_t>(i)] = LoadSequence("CSS_PackageRun_Other.seq", 0);
    }
    void Empty() {
        for (int32_t& slot : slots) {
            if (slot != kRefusedSlot) UnloadSequence(slot);
            slot = kRefusedSlot;
        }
    }
    std::array<int32_t, kActiveSequenceCount> slots{};
};

// With no slot free the intro's sequence cannot load: its end comes in
// the next frame, and the countdown with it.
TEST_F(PackageRunJobGameTest, WithTheSequenceTableFullTheIntroEndsInTheNextFrame) {
    cTableFiller filler;
    filler.Fill();
    size_t held = 0;
    for (const sSequence* s : ActiveSequenceTable()) held += s != nullptr ? 1 : 0;
    ASSERT_EQ(held, static_cast<size_t>(kActiveSequenceCount));
    ASSERT_TRUE(Launch(kOtherActivity));
    EXPECT_EQ(Job().intro.slot, cScriptSequenceBase::kRefusedSlot);
    Runner().RunFrames(2);
    EXPECT_EQ(Visits(Job(), "packagerun::cPackageRun::State_Countdown"), 1u);
    filler.Empty();
    EndJob();
}

}  // namespace
