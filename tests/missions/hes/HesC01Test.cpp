// HES_C01's first module through the mission kit on the sample city: the
// drive to the plant, the reveal, the yard, the pipes, the rocket man, the
// lurkers and the breach to the hand-over to the second module, which ends
// the pass without a report; the runs derived from it; and the module's own
// turns (its fail rows, the trip skip of a retry, Vedezo's route, the
// lurkers' respawn, the breach's hold, the shoot-out).

#include "missions/hes/hesc01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/library/MoveStep.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/missions/hes/HesC01Steps.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesc01::cHES_C01;
using hesc01::cVedezo;

constexpr uint32_t kSeed = 36;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1200;
constexpr int32_t kSettleFrames = 600;

// Far from the plant and the start: where every run starts.
constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};
constexpr sFixedVector kInHolding{-1771622, 1351659, 0};
constexpr sFixedVector kBesideStart{-727777 + 3 * kFixedOne, 1998602, 0};

// The player's part: the steps the chain's test takes too.
using namespace hesc01steps;

class HesC01Test : public ::testing::Test {
public:
    static cHES_C01* Launch(std::string_view state) { return LaunchTo(state); }
    static void EndRun() { EndByHand(); }
    static cHeadlessScriptRunner& Runner() { return *sRunner; }

protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot at the launch spot, the follow camera behind him.
    static void Neutral() {
        sRunner->ReleaseView();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Steps() {
        sSteps = FirstModuleSteps();
        sKitMission mission;
        mission.missionId = hesc01::kMissionId;
        mission.handOverTo = hesc01::kNextPartId;
        mission.pass = sSteps;
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // The escort through the plant goes on through Vedezo's walk and
        // the areas.
        mission.stretchRuns = 4;
        return mission;
    }

    // Launched and on to the state, the player taken along the pass's way.
    static cHES_C01* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesc01::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_C01* mission = FirstModule();
            if (mission == nullptr) continue;
            if (StateEntries(*mission, state) > 0) return mission;
            const auto entered = [&](std::string_view s) { return StateEntries(*mission, s) > 0; };
            if (!entered("cHES_C01::GOTOPLANT")) {
                // Beside Vedezo, who waits at the start: not left behind.
                GetScriptPlayer(0).SetPosition(kBesideStart);
                continue;
            }
            if (state == "cHES_C01::GOTOPLANT") continue;
            if (entered("cHES_C01::COMBATD") && state != "cHES_C01::COMBATD") {
                GetScriptPlayer(0).SetPosition(BesideVedezo());
            } else if (entered("cHES_C01::LURKERS") && state != "cHES_C01::LURKERS" && !entered("cHES_C01::COMBATD")) {
                GetScriptPlayer(0).SetPosition(kPastLurkers);
                KillLurkers();
                VedezoAtFront();
            } else if (entered("cHES_C01::ROCKET") && !entered("cHES_C01::LURKERS") && state != "cHES_C01::ROCKET") {
                KillRocketMan();
            } else if (entered("cHES_C01::PIPES") && !entered("cHES_C01::ROCKETSCENE") && state != "cHES_C01::PIPES") {
                GetScriptPlayer(0).SetPosition(kPipesNextStage);
            } else if (entered("cHES_C01::SHOOTOUT") && !entered("cHES_C01::SPLITSCENE")) {
                if (state != "cHES_C01::SHOOTOUT") GetScriptPlayer(0).SetPosition(kOutOfHolding);
            } else if (entered("cHES_C01::REVEALSCENE") && state == "cHES_C01::SHOOTOUT") {
                // In the holding area as the shoot-out begins, to stay in it.
                GetScriptPlayer(0).SetPosition(kInHolding);
            } else if (entered("cHES_C01::GOTOPLANT") && !entered("cHES_C01::REVEALSCENE")) {
                ShieldPlayer();
                VedezoToPlant();
                GetScriptPlayer(0).SetPosition(hesc01::kPlant);
            }
        }
        return nullptr;
    }
    static void EndByHand() {
        if (FirstModule() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && FirstModule() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    // The second module's stand-in ended in its place after a hand-over.
    static void EndNextPart() {
        sRunner->RunFrames(2);
        if (MissionDirector().IsMissionRunning()) EndMission(false, 0, 0);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        Neutral();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesC01Test::sRunner;
std::vector<sKitStep> HesC01Test::sSteps;
cMissionKit::sPassTrace HesC01Test::sTrace;

bool RestrictionsOn() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr && player->GetScriptFlag17() && player->ScriptSettings().canEnterVehicles != 0;
}

// The pass: the flow from the intro to the hand-over, which queues 991 and
// reports nothing of its own.
TEST_F(HesC01Test, ThePassRunsFromTheIntroToTheHandOverWithoutAReport) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) { return std::ranges::find(trace.states, state) - trace.states.begin(); };
    EXPECT_LT(at("cHES_C01::INTRO"), at("cHES_C01::GOTOPLANT"));
    EXPECT_LT(at("cHES_C01::SHOOTOUT"), at("cHES_C01::SPLITSCENE"));
    EXPECT_LT(at("cHES_C01::BREACH"), at("cHES_C01::CLEANUP_FadedOut"));
    EXPECT_EQ(std::ranges::count(trace.states, "cHES_C01::MISSION_FAILED"), 0);
}

class HesC01RunsTest : public HesC01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 40;

// The fighters' own states after their first come as their dice fall, not
// as the pass's steps lead: a death or an arrest waits for them only at
// the states every pass enters.
bool DeterministicSubject(const cMissionKit::sRun& run) {
    if (run.kind != cMissionKit::eRun::kDeath && run.kind != cMissionKit::eRun::kArrest) return true;
    static constexpr std::string_view kFighters[] = {"cGrunt::", "cRocketMan::", "cLurker::", "cBreacher::",
                                                     "cMoveStep::", "cShootOutPed::", "cCutsceneBookend::"};
    static constexpr std::string_view kFirstStates[] = {"cGrunt::WAIT", "cRocketMan::WAIT", "cLurker::COVER",
                                                        "cBreacher::CHARGE"};
    const std::string_view state = run.subject;
    if (std::ranges::find(kFirstStates, state) != std::end(kFirstStates)) return true;
    return std::ranges::none_of(kFighters, [&](std::string_view prefix) { return state.starts_with(prefix); });
}

TEST_P(HesC01RunsTest, TheDerivedRunsEndCleanly) {
    std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    std::erase_if(all, [](const cMissionKit::sRun& run) { return !DeterministicSubject(run); });
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesC01RunsTest, ::testing::Range(0, kRunChunks));

// The start closes both gates, stores the two trip-skip points once,
// asks for models 11, 44, 2 and 0, and enters the intro once they are in.
TEST_F(HesC01Test, TheStartClosesTheGatesStoresTheSkipPointsAndAsksForTheModels) {
    cHES_C01* mission = LaunchTo("cHES_C01::INTRO");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(GateMode(hesc01::kGate1), 2);
    EXPECT_EQ(GateMode(hesc01::kGate2), 2);
    EXPECT_EQ(TripSkip().SkipPointCount(), 2u) << "a relaunch stores no second copy";
    EXPECT_EQ(mission->heldModels[0].GetIndex(), 11);
    EXPECT_EQ(mission->heldModels[1].GetIndex(), 44);
    EXPECT_EQ(mission->carModels[0].GetIndex(), 2);
    EXPECT_EQ(mission->carModels[1].GetIndex(), 0);
    EndByHand();
}

// Each fail row: one report with its triple; the gates open again and the
// player's restrictions back.
struct sFailRow {
    const char* state;
    void (cHES_C01::*fire)();
    sKitReport report;
};

void CheckFailRows(std::span<const sFailRow> rows);

// The fail rows on the road and in the yard.
TEST_F(HesC01Test, EachFailRowOnTheRoadAndInTheYardSendsItsOneReport) {
    const sFailRow rows[] = {
        {"cHES_C01::GOTOPLANT", &cHES_C01::GLOBAL_PlayerDead, {false, 0, 0}},
        {"cHES_C01::GOTOPLANT", &cHES_C01::GLOBAL_PlayerBusted, {false, 0, 0}},
        {"cHES_C01::GOTOPLANT", &cHES_C01::GOTOPLANT_VedezoLost, {false, 3, 1359}},
        {"cHES_C01::GOTOPLANT", &cHES_C01::GOTOPLANT_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::SHOOTOUT", &cHES_C01::SHOOTOUT_VedezoDead, {false, 3, 1356}},
    };
    CheckFailRows(rows);
}

// The fail rows in the plant.
TEST_F(HesC01Test, EachFailRowInThePlantSendsItsOneReport) {
    const sFailRow rows[] = {
        {"cHES_C01::PIPES", &cHES_C01::PIPES_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::ROCKET", &cHES_C01::ROCKET_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::LURKERS", &cHES_C01::LURKERS_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::COMBATD", &cHES_C01::COMBATD_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::BREACH", &cHES_C01::BREACH_VedezoDead, {false, 3, 1356}},
    };
    CheckFailRows(rows);
}

void CheckFailRows(std::span<const sFailRow> rows) {
    for (const sFailRow& c : rows) {
        SCOPED_TRACE(c.state);
        const size_t before = ScriptProbe().MissionEnds().size();
        cHES_C01* mission = HesC01Test::Launch(c.state);
        ASSERT_NE(mission, nullptr);
        (mission->*c.fire)();
        for (int32_t i = 0; i < 120 && ScriptProbe().MissionEnds().size() == before; ++i) HesC01Test::Runner().RunFrames(1);
        ASSERT_GT(ScriptProbe().MissionEnds().size(), before);
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[before];
        EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), c.report);
        HesC01Test::Runner().RunFrames(30);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1) << "one report";
        EXPECT_EQ(GateMode(hesc01::kGate1), 0);
        EXPECT_EQ(GateMode(hesc01::kGate2), 0);
        EXPECT_TRUE(RestrictionsOn());
        HesC01Test::EndRun();
    }
}

// A fail state entered again sends nothing.
TEST_F(HesC01Test, AFailStateEnteredAgainSendsNothing) {
    const size_t before = ScriptProbe().MissionEnds().size();
    cHES_C01* mission = LaunchTo("cHES_C01::GOTOPLANT");
    ASSERT_NE(mission, nullptr);
    mission->FAILED_VEDEZOLOST();
    mission->FAILED_VEDEZOLOST();
    mission->MISSION_FAILED();
    sRunner->RunFrames(30);
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1);
    EndByHand();
}

// The retry's trip skip (selected index 1) goes to SKIPTOPART2: a 15-frame
// fade, 30 frames, then 991 queued, no report, the module out of its slot.
TEST_F(HesC01Test, TheRetrysTripSkipHandsOverAfterTheFadeAndTheWait) {
    cHES_C01* mission = LaunchTo("cHES_C01::GOTOPLANT");
    ASSERT_NE(mission, nullptr);
    const size_t before = ScriptProbe().MissionEnds().size();
    const uint32_t replaced = MissionFrame().ReplacedCount();
    // The screen lit, so that the fade runs its 15 frames.
    FadeIn(GetPlayer(0), 1, sCallbackHandle{}, true, true);
    sRunner->RunFrames(5);
    TripSkip().SetSkipState(1);
    const uint32_t start = ScriptFrameCounter();
    mission->GOTOPLANT_TripSkip();
    EXPECT_GT(StateEntries(*mission, "cHES_C01::SKIPTOPART2"), 0u);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_C01::SKIPTOPART2_FadedOut", 60));
    EXPECT_GE(ScriptFrameCounter() - start, 15u);
    const uint32_t faded = ScriptFrameCounter();
    for (int32_t i = 0; i < 60 && FirstModule() != nullptr; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(FirstModule(), nullptr) << "the module left its slot";
    EXPECT_GE(ScriptFrameCounter() - faded, 30u);
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), before) << "no report";
    EXPECT_EQ(MissionFrame().ReplacedCount(), replaced + 1) << "991 queued in its place";
    EndNextPart();
}

// On a first attempt (selected index 0) the trip skip starts the reveal.
TEST_F(HesC01Test, TheFirstAttemptsTripSkipStartsTheReveal) {
    cHES_C01* mission = LaunchTo("cHES_C01::GOTOPLANT");
    ASSERT_NE(mission, nullptr);
    TripSkip().SetSkipState(0);
    mission->GOTOPLANT_TripSkip();
    EXPECT_GT(StateEntries(*mission, "cHES_C01::REVEALSCENE"), 0u);
    EndByHand();
}

// Already inside the plant marker: the reveal at once, no trigger; the
// clean-up of GOTOPLANT still armed in it.
TEST_F(HesC01Test, APlayerAlreadyInsideThePlantMarkerGoesStraightToTheReveal) {
    cHES_C01* mission = LaunchTo("cHES_C01::GOTOPLANT");
    ASSERT_NE(mission, nullptr);
    GetScriptPlayer(0).SetPosition(hesc01::kPlant);
    const uint32_t entries = StateEntries(*mission, "cHES_C01::REVEALSCENE");
    mission->SetState(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT));
    EXPECT_EQ(StateEntries(*mission, "cHES_C01::REVEALSCENE"), entries + 1) << "entered from GOTOPLANT's body";
    EXPECT_TRUE(mission->CleanupHandle().IsLive()) << "GOTOPLANT's clean-up stays armed";
    EndByHand();
}

// The shoot-out: damage multiplier 10 for 180 frames, 100 after, and 100
// too when the state is left early.
TEST_F(HesC01Test, TheShootOutsDamageMultiplierComesBackAfter180FramesOrOnLeaving) {
    for (const bool leaveEarly : {false, true}) {
        SCOPED_TRACE(leaveEarly);
        cHES_C01* mission = LaunchTo("cHES_C01::SHOOTOUT");
        ASSERT_NE(mission, nullptr);
        const cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetDamageMultiplier(), 10u);
        if (leaveEarly) {
            sRunner->RunFrames(20);
            mission->SHOOTOUT_LeftHoldingArea();
        } else {
            sRunner->RunFrames(185);
        }
        EXPECT_EQ(player->GetDamageMultiplier(), 100u);
        EndByHand();
    }
}

// Vedezo's route: with target action 4 he runs past nodes 1, 4 and 5 and
// stops at node 7; at node 16 he stays.
TEST_F(HesC01Test, VedezoRunsPastTheActionsBelowHisTargetAndNeverPassesTheLastNode) {
    cHES_C01* mission = LaunchTo("cHES_C01::PIPES");
    ASSERT_NE(mission, nullptr);
    cVedezo& vedezo = mission->vedezo;
    ASSERT_TRUE(vedezo.vedezo.IsValid());
    vedezo.targetAction = 4;
    for (int32_t node = 1; node <= 7; ++node) {
        vedezo.vedezo.SetPosition(cVedezo::kRoute[static_cast<size_t>(node)].point);
        vedezo.routeIndex = node - 1;
        vedezo.SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
        if (node < 7) {
            EXPECT_EQ(vedezo.currentAction, 0) << node;
        }
    }
    EXPECT_EQ(vedezo.currentAction, 4);
    EXPECT_EQ(vedezo.targetAction, 0);
    vedezo.routeIndex = cVedezo::kLastNode;
    vedezo.SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
    EXPECT_EQ(vedezo.routeIndex, cVedezo::kLastNode);
    EndByHand();
}

int64_t FlatApart(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

// Stuck on his run (the time-out), Vedezo is put on his node only while
// neither he nor the node is in view: seen, he is left where he stands and
// looked at again every 10 frames; with the camera looking away, the next
// look puts him there.
TEST_F(HesC01Test, StuckVedezoIsPutOnHisNodeOnlyOutOfView) {
    cHES_C01* mission = LaunchTo("cHES_C01::PIPES");
    ASSERT_NE(mission, nullptr);
    cVedezo& vedezo = mission->vedezo;
    ASSERT_TRUE(vedezo.vedezo.IsValid());
    vedezo.SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
    const sFixedVector node = cVedezo::kRoute[static_cast<size_t>(vedezo.routeIndex)].point;
    // Stuck well short of it.
    const sFixedVector stuck{node.x + 3 * hesc01::kNodeRadius, node.y, node.z};
    vedezo.vedezo.SetPosition(stuck);
    vedezo.vedezo.SetIdle(0, false);
    sRunner->ViewEntity(vedezo.vedezo, true);
    ASSERT_TRUE(vedezo.vedezo.IsOnScreen());
    vedezo.SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE_TimeOut));
    sRunner->RunFrames(cVedezo::kRetryFrames + 1);
    EXPECT_GT(FlatApart(vedezo.vedezo.GetPosition(), node), 2 * hesc01::kNodeRadius) << "left where he stands";

    sRunner->ViewPoint(node, false);
    ASSERT_FALSE(vedezo.vedezo.IsOnScreen());
    ASSERT_FALSE(IsPointVisible(node, cVedezo::kUnstickRadius, 0));
    sRunner->RunFrames(cVedezo::kRetryFrames);
    EXPECT_LT(FlatApart(vedezo.vedezo.GetPosition(), node), kFixedOne) << "put on the node";
    EndByHand();
}

// On the way to the plant, Vedezo fallen into the pool is put at its edge
// only while neither he nor that edge is in view.
TEST_F(HesC01Test, VedezoInThePoolIsPutAtItsEdgeOnlyOutOfView) {
    cHES_C01* mission = LaunchTo("cHES_C01::GOTOPLANT");
    ASSERT_NE(mission, nullptr);
    Ped buddy = mission->buddy.actor.ped;
    ASSERT_TRUE(buddy.IsValid());
    GetScriptPlayer(0).SetPosition({hesc01::kPoolCentre.x + 2 * hesc01::kPoolHalf.x, hesc01::kPoolCentre.y, 0});
    buddy.SetPosition(hesc01::kPoolCentre);
    sRunner->ViewEntity(buddy, true);
    ASSERT_TRUE(buddy.IsOnScreen());
    sRunner->RunFrames(5);
    EXPECT_TRUE(mission->poolArea.ContainsEntity(buddy.GetEntity(), kFixedOne)) << "left in the pool in view";

    sRunner->ViewPoint(hesc01::kPoolCentre, false);
    sRunner->RunFrames(2);
    EXPECT_LT(FlatApart(buddy.GetPosition(), hesc01::kPoolRescue), kFixedOne) << "at the edge, out of view";
    buddy.Reset();
    EndByHand();
}

// In cover Vedezo loses 1 health every 20 frames.
TEST_F(HesC01Test, VedezoInCoverBleedsOneHealthEveryTwentyFrames) {
    cHES_C01* mission = LaunchTo("cHES_C01::PIPES");
    ASSERT_NE(mission, nullptr);
    cVedezo& vedezo = mission->vedezo;
    ASSERT_TRUE(vedezo.vedezo.IsValid());
    mission->grunts[1].ped.Assign(creation::CreatePedDefault(1, 0));
    mission->grunts[1].ped.SetPosition({-1892802, 1640000, 0});
    mission->grunts[1].engaged = 0;
    vedezo.SetState(MVK_SCRIPT_FN(cVedezo::TAKECOVER));
    const int32_t health = vedezo.vedezo.GetHealth();
    sRunner->RunFrames(41);
    EXPECT_EQ(vedezo.vedezo.GetHealth(), health - 2);
    if (mission->grunts[1].ped.IsValid()) mission->grunts[1].ped.Delete(0);
    EndByHand();
}

// Dead lurkers come back at row 5, columns 0, 2 or 4, approaching, only
// while the player is short of y 2503802.
TEST_F(HesC01Test, DeadLurkersComeBackAtTheBackRowOnlyWhileThePlayerIsShortOfIt) {
    for (const bool pastIt : {false, true}) {
        SCOPED_TRACE(pastIt);
        cHES_C01* mission = LaunchTo("cHES_C01::LURKERS");
        ASSERT_NE(mission, nullptr);
        GetScriptPlayer(0).SetPosition({-1796956, pastIt ? 2510000 : 2300000, 0});
        for (hesc01::cLurker& lurker : mission->lurkers) lurker.Remove(true);
        mission->LURKERS_LurkerDead();
        sRunner->RunFrames(3);
        for (const hesc01::cLurker& lurker : mission->lurkers) {
            if (pastIt) {
                EXPECT_FALSE(lurker.ped.IsValid()) << "not brought back";
            } else {
                ASSERT_TRUE(lurker.ped.IsValid());
                EXPECT_GT(StateEntries(lurker, "cLurker::APPROACH"), 0u);
                EXPECT_GE(lurker.row, 4) << "made at row 5";
                EXPECT_EQ(lurker.column % 2, 0);
            }
        }
        EndByHand();
    }
}

// BREACH holds the player at y 2261073 or more and pulls the camera
// target by (gap x 1351) >> 12.
TEST_F(HesC01Test, TheBreachHoldsThePlayerNorthAndPullsTheCameraTarget) {
    cHES_C01* mission = LaunchTo("cHES_C01::BREACH");
    ASSERT_NE(mission, nullptr);
    GetScriptPlayer(0).SetPosition({-1836441, 2200000, 0});
    mission->breachCameraTarget = {-1836441 + 40960, 2500000, 0};
    const sFixedVector before = mission->breachCameraTarget;
    sRunner->RunFrames(1);
    // Held at the floor by the script; his own step after it may move him
    // a little.
    EXPECT_GE(GetScriptPlayer(0).GetPosition().y, hesc01::kBreachFloorY - kFixedOne / 4);
    const sFixedVector player = GetScriptPlayer(0).GetPosition();
    const int32_t gap = player.x - before.x;
    EXPECT_NEAR(mission->breachCameraTarget.x - before.x, (gap * 1351) >> 12, 4096);
    EndByHand();
}

// The shoot-out holds ten fighters; an eleventh is refused.
TEST_F(HesC01Test, AnEleventhShootOutFighterIsRefused) {
    cHES_C01* mission = LaunchTo("cHES_C01::GOTOPLANT");
    ASSERT_NE(mission, nullptr);
    mission->shootOut.count = hesc01::cShootOut::kFighters;
    EXPECT_FALSE(mission->shootOut.AddPed(Ped()));
    EXPECT_EQ(mission->shootOut.count, hesc01::cShootOut::kFighters);
    mission->shootOut.count = 0;
    EndByHand();
}

// The body ring keeps the last three: the fourth kept body lets the first go.
TEST_F(HesC01Test, TheFourthKeptBodyLetsTheFirstGo) {
    cHES_C01* mission = LaunchTo("cHES_C01::GOTOPLANT");
    ASSERT_NE(mission, nullptr);
    std::vector<Ped> bodies(4);
    for (Ped& body : bodies) {
        body.Assign(creation::CreatePedDefault(1, 0));
        body.SetPosition({kLaunchSpot.x + 4 * kFixedOne, kLaunchSpot.y, 0});
        ASSERT_TRUE(body.IsValid());
    }
    for (int32_t i = 0; i < 3; ++i) mission->KeepBody(bodies[static_cast<size_t>(i)]);
    EXPECT_EQ(mission->bodyRing[0].GetEntity(), bodies[0].GetEntity());
    mission->KeepBody(bodies[3]);
    EXPECT_EQ(mission->bodyRing[0].GetEntity(), bodies[3].GetEntity()) << "the first let go for the fourth";
    EXPECT_EQ(mission->bodyRingCounter, 4);
    for (Ped& body : bodies) {
        if (body.IsValid()) body.Delete(0);
    }
    EndByHand();
}

// Vevar runs his twelve nodes and stops after node 11; a fighter that finds
// nobody in the search area takes the player after 15 frames.
TEST_F(HesC01Test, VevarStopsAfterHisLastNodeAndALoneFighterTakesThePlayer) {
    cHES_C01* mission = LaunchTo("cHES_C01::SHOOTOUT");
    ASSERT_NE(mission, nullptr);
    hesc01::cShootOutVevar& vevar = mission->vevar;
    ASSERT_TRUE(vevar.vevar.IsValid());
    vevar.nodeIndex = hesc01::cShootOutVevar::kNodes - 1;
    vevar.RUN_AtNode();
    EXPECT_EQ(vevar.nodeIndex, hesc01::cShootOutVevar::kNodes);
    EXPECT_EQ(vevar.CallbackCount(), 0u) << "he stays where he is";

    Ped fighter;
    fighter.Assign(creation::CreatePedDefault(1, 0));
    ASSERT_TRUE(fighter.IsValid());
    fighter.SetPosition({hesc01::kFightCentre.x, hesc01::kFightCentre.y + 40 * kFixedOne, 0});
    Area empty;
    empty.SetCentreSize({kLaunchSpot.x + 400 * kFixedOne, kLaunchSpot.y, 0}, {kFixedOne, kFixedOne, 0});
    hesc01::cShootOutPed& ped = mission->shootOut.fighters[0];
    ped.Start(fighter, mission->shootOut.fightArea, empty);
    ped.SetState(MVK_SCRIPT_FN(hesc01::cShootOutPed::GETTARGET));
    sRunner->RunFrames(14);
    EXPECT_EQ(StateEntries(ped, "cShootOutPed::ATTACK"), 0u);
    sRunner->RunFrames(3);
    EXPECT_GT(StateEntries(ped, "cShootOutPed::ATTACK"), 0u);
    ped.Remove(false);
    if (fighter.IsValid()) fighter.Delete(0);
    EndByHand();
}

// Entering T3 after T0 alarms group 0 again: its waiting grunts wake at
// each alarm.
TEST_F(HesC01Test, EnteringT3AfterT0AlarmsGroupZeroAgain) {
    cHES_C01* mission = LaunchTo("cHES_C01::PIPES");
    ASSERT_NE(mission, nullptr);
    hesc01::cGrunt& grunt = mission->grunts[0];
    ASSERT_EQ(grunt.group, 0);
    for (const sFixedVector& box : {sFixedVector{-1714770, 1572270, 0}, sFixedVector{-1773629, 1570918, 0}}) {
        grunt.engaged = 0;
        grunt.SetState(MVK_SCRIPT_FN(hesc01::cGrunt::WAIT));
        GetScriptPlayer(0).SetPosition(box);
        sRunner->RunFrames(5);
        EXPECT_EQ(mission->alarmGroup, 0);
        EXPECT_EQ(grunt.engaged, 1) << "the alarm heard";
        EXPECT_GT(StateEntries(grunt, "cGrunt::GROUPTRIGGER"), 0u);
        GetScriptPlayer(0).SetPosition(kOutOfHolding);
        sRunner->RunFrames(2);
    }
    EndByHand();
}

// --- the grunts ---------------------------------------------------------------------

// A grunt's death and the wanted level: group 1 raises 0 to 1, group 2
// raises it while below 2, group 3 leaves it.
TEST_F(HesC01Test, AGruntsDeathRaisesTheWantedLevelByItsGroup) {
    struct sCase {
        int32_t grunt;
        int32_t group;
        int32_t before;
        int32_t after;
    };
    const sCase cases[] = {{3, 1, 0, 1}, {4, 1, 1, 1}, {6, 2, 1, 2}, {8, 2, 2, 2}, {7, 3, 0, 0}};
    cHES_C01* mission = LaunchTo("cHES_C01::PIPES");
    ASSERT_NE(mission, nullptr);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.grunt);
        hesc01::cGrunt& grunt = mission->grunts[static_cast<size_t>(c.grunt)];
        ASSERT_EQ(grunt.group, c.group);
        ASSERT_TRUE(grunt.ped.IsValid());
        GetScriptPlayer(0).SetWantedLevel(c.before, false, false, false);
        grunt.ped.Kill(true);
        for (int32_t i = 0; i < 10 && StateEntries(grunt, "cGrunt::INVALID") == 0; ++i) sRunner->RunFrames(1);
        EXPECT_GT(StateEntries(grunt, "cGrunt::INVALID"), 0u);
        EXPECT_FALSE(grunt.ped.IsValid()) << "let go to the world";
        EXPECT_EQ(GetScriptPlayer(0).GetWantedLevel(), c.after);
    }
    GetScriptPlayer(0).SetWantedLevel(0, false, false, false);
    EndByHand();
}

// A hurt grunt goes for its mark and wakes its group at once; the others
// of the group follow after 10 to 24 frames.
TEST_F(HesC01Test, AHurtGruntWakesItsGroupWhoFollowAfterTenToTwentyFourFrames) {
    cHES_C01* mission = LaunchTo("cHES_C01::PIPES");
    ASSERT_NE(mission, nullptr);
    hesc01::cGrunt& hurt = mission->grunts[3];
    ASSERT_EQ(StateEntries(hurt, "cGrunt::FINDMARK"), 0u);
    hurt.WAIT_Trigger();
    EXPECT_GT(StateEntries(hurt, "cGrunt::FINDMARK"), 0u);
    EXPECT_EQ(mission->alarmGroup, 1);
    // The alarm is heard as the frame's events are sent.
    sRunner->RunFrames(1);
    for (const size_t other : {size_t{4}, size_t{5}}) {
        EXPECT_GT(StateEntries(mission->grunts[other], "cGrunt::GROUPTRIGGER"), 0u) << other;
        EXPECT_EQ(mission->grunts[other].engaged, 1);
    }
    EXPECT_EQ(StateEntries(mission->grunts[6], "cGrunt::GROUPTRIGGER"), 0u) << "group 2 sleeps on";
    sRunner->RunFrames(8);
    EXPECT_EQ(StateEntries(mission->grunts[4], "cGrunt::FINDMARK"), 0u);
    sRunner->RunFrames(17);
    EXPECT_GT(StateEntries(mission->grunts[4], "cGrunt::FINDMARK"), 0u);
    EXPECT_GT(StateEntries(mission->grunts[5], "cGrunt::FINDMARK"), 0u);
    EndByHand();
}

// A grunt whose move flag is clear holds its mark: only KILL and IDLE,
// even inside the crates.
TEST_F(HesC01Test, AGruntWithItsMoveFlagClearNeverStrafes) {
    cHES_C01* mission = LaunchTo("cHES_C01::PIPES");
    ASSERT_NE(mission, nullptr);
    hesc01::cGrunt& grunt = mission->grunts[0];
    ASSERT_EQ(grunt.move, 0);
    ASSERT_EQ(grunt.strafe, 1);
    ASSERT_TRUE(grunt.ped.IsValid());
    grunt.ped.SetProofs(true, true, true, true, true, true, true, true, false);
    grunt.ped.SetPosition(hesc01::kCrates);
    grunt.mark = hesc01::kCrates;
    GetScriptPlayer(0).SetPosition({hesc01::kCrates.x, hesc01::kCrates.y + 30 * kFixedOne, 0});
    grunt.SetState(MVK_SCRIPT_FN(hesc01::cGrunt::FINDMARK));
    sRunner->RunFrames(400);
    EXPECT_GT(StateEntries(grunt, "cGrunt::KILL"), 2u);
    EXPECT_GT(StateEntries(grunt, "cGrunt::IDLE"), 2u);
    for (const char* state : {"cGrunt::STRAFE", "cGrunt::EDGEFORWARD", "cGrunt::INCRATES"}) {
        EXPECT_EQ(StateEntries(grunt, state), 0u) << state;
    }
    EndByHand();
}

// A sidestep whose first point lies over a drop (ground outside +-8191,
// here a roof 8 units up) flips side and steps the other way.
TEST_F(HesC01Test, ASidestepOverGroundOutsideTheBandFlipsSide) {
    cHES_C01* mission = LaunchTo("cHES_C01::PIPES");
    ASSERT_NE(mission, nullptr);
    // The roof of rampage 9's restart spans x -1102 to -1091.5, y 872 to
    // 883.5; the target lies east, so side 1 steps north.
    const auto at = [](double x, double y) {
        return sFixedVector{static_cast<int32_t>(x * kFixedOne), static_cast<int32_t>(y * kFixedOne), 0};
    };
    GetScriptPlayer(0).SetPosition(at(-1096, 850));
    sRunner->RunFrames(30);
    ASSERT_GT(GetGroundHeight({at(-1096, 878).x, at(-1096, 878).y, 81920}), 8191) << "the roof is there";
    cMoveStep& step = mission->grunts[2].step;
    struct sCase {
        double y;
        bool flips;
    };
    for (const sCase c : {sCase{870, true}, sCase{860, false}}) {
        SCOPED_TRACE(c.y);
        const sFixedVector from = at(-1096, c.y);
        step.side = 1;
        step.ComputeDestination(from, at(-1080, c.y), cMoveStep::kSidestep);
        EXPECT_EQ(step.side, c.flips ? 0 : 1);
        if (c.flips) {
            EXPECT_LT(step.destination.y, from.y) << "south, away from the roof";
        } else {
            EXPECT_GT(step.destination.y, from.y + 5 * kFixedOne);
        }
    }
    EndByHand();
}

// --- the rocket man -----------------------------------------------------------------

// The player already in the hail area: he is fired at at once.
TEST_F(HesC01Test, TheRocketManFiresAtOnceAtAPlayerAlreadyInTheHailArea) {
    cHES_C01* mission = LaunchTo("cHES_C01::ROCKET");
    ASSERT_NE(mission, nullptr);
    hesc01::cRocketMan& rocketMan = mission->rocketMan;
    ASSERT_TRUE(rocketMan.ped.IsValid());
    GetScriptPlayer(0).SetPosition(hesc01::cRocketMan::kHailCentre);
    const uint32_t hails = StateEntries(rocketMan, "cRocketMan::HAIL");
    rocketMan.SetState(MVK_SCRIPT_FN(hesc01::cRocketMan::WAIT));
    EXPECT_EQ(StateEntries(rocketMan, "cRocketMan::HAIL"), hails + 1) << "from WAIT's own body";
    EndByHand();
}

// At post 1: a player between x -1768161 and -1713355 is fired at, one
// west or east of that band draws the fire onto a decoy there.
TEST_F(HesC01Test, TheRocketManFiresAtThePlayerInTheBandElseAtADecoy) {
    struct sCase {
        int32_t x;
        bool decoy;
        sFixedVector decoyAt;
    };
    const sCase cases[] = {
        {-1780000, true, hesc01::cRocketMan::kWestDecoy},
        {-1740000, false, {}},
        {-1700000, true, hesc01::cRocketMan::kEastDecoy},
    };
    cHES_C01* mission = LaunchTo("cHES_C01::ROCKET");
    ASSERT_NE(mission, nullptr);
    hesc01::cRocketMan& rocketMan = mission->rocketMan;
    ASSERT_TRUE(rocketMan.ped.IsValid());
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.x);
        GetScriptPlayer(0).SetPosition({c.x, 2040000, 0});
        rocketMan.SetState(MVK_SCRIPT_FN(hesc01::cRocketMan::SHOOT));
        rocketMan.SHOOT_Timeout1();
        EXPECT_EQ(rocketMan.decoy.IsValid(), c.decoy);
        if (c.decoy) {
            const sFixedVector at = rocketMan.decoy.GetPosition();
            EXPECT_NEAR(at.x, c.decoyAt.x, kFixedOne);
            EXPECT_NEAR(at.y, c.decoyAt.y, kFixedOne);
        }
        rocketMan.SetState(MVK_SCRIPT_FN(hesc01::cRocketMan::WAIT));
        EXPECT_FALSE(rocketMan.decoy.IsValid()) << "let go as SHOOT is left";
    }
    EndByHand();
}

// --- the lurkers --------------------------------------------------------------------

// A lurker made at row 5 steps a row down while its row plus k (by the
// player's y) stays 4 or more, then attacks.
TEST_F(HesC01Test, ALurkerMadeAtRowFiveStepsDownUntilNearThePlayersRowThenAttacks) {
    cHES_C01* mission = LaunchTo("cHES_C01::LURKERS");
    ASSERT_NE(mission, nullptr);
    // k = -1: row 5 steps to row 4, where 4 - 1 is short of 4.
    GetScriptPlayer(0).SetPosition({-1745592, 2420000, 0});
    hesc01::cLurker& lurker = mission->lurkers[0];
    lurker.Remove(true);
    lurker.Create(5, 2, 1);
    ASSERT_TRUE(lurker.ped.IsValid());
    EXPECT_EQ(lurker.row, 4) << "inside its row 5 spot at once, one row down";
    EXPECT_EQ(mission->lurkerFrontRow, std::min(4, mission->lurkers[1].row));
    lurker.ped.SetPosition(lurker.Spot());
    for (int32_t i = 0; i < 10 && StateEntries(lurker, "cLurker::ATTACK") == 0; ++i) sRunner->RunFrames(1);
    EXPECT_GT(StateEntries(lurker, "cLurker::ATTACK"), 0u);
    EXPECT_EQ(lurker.row, 4);
    EndByHand();
}

// Both lurkers dead: the front row is 6, and Vedezo at the front tells the
// flow, which goes on to COMBATD; the lurker-dead slot heard each death.
TEST_F(HesC01Test, BothLurkersDeadGiveFrontRowSixAndVedezosReport) {
    cHES_C01* mission = LaunchTo("cHES_C01::LURKERS");
    ASSERT_NE(mission, nullptr);
    GetScriptPlayer(0).SetPosition(kPastLurkers);
    const uint32_t kept = static_cast<uint32_t>(mission->bodyRingCounter);
    ASSERT_TRUE(KillLurkers());
    for (int32_t i = 0; i < 10 && (mission->lurkers[0].ped.IsValid() || mission->lurkers[1].ped.IsValid()); ++i) {
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(mission->lurkerFrontRow, hesc01::cLurker::kNoFrontRow);
    EXPECT_EQ(static_cast<uint32_t>(mission->bodyRingCounter), kept + 2) << "both bodies kept";
    EXPECT_NE(mission->lurkerRespawnTime, 0) << "the flow heard the deaths";
    ASSERT_TRUE(VedezoAtFront());
    sRunner->RunFrames(2);
    EXPECT_GT(StateEntries(*mission, "cHES_C01::COMBATD"), 0u);
    EndByHand();
}

// --- the breach ---------------------------------------------------------------------

// Twelve breachers in all; a slot is refilled only when empty; the done
// callback waits for the twelfth and for the last one alive.
TEST_F(HesC01Test, TheBreachSendsTwelveRefillsOnlyEmptySlotsAndIsDoneWhenNoneIsLeft) {
    cHES_C01* mission = LaunchTo("cHES_C01::BREACH");
    ASSERT_NE(mission, nullptr);
    hesc01::cBreach& breach = mission->breach;
    ASSERT_TRUE(AwaitStateEntries(*sRunner, breach, "cBreach::BREACH", 200));
    // All four slots busy: a due wave sends nobody.
    for (int32_t i = 0; i < 200 && breach.sent < 4; ++i) {
        breach.nextWave = 0;
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(breach.sent, 4);
    for (const hesc01::cBreacher& breacher : breach.breachers) ASSERT_TRUE(breacher.ped.IsValid());
    breach.nextWave = 0;
    sRunner->RunFrames(5);
    EXPECT_EQ(breach.sent, 4) << "no slot free";
    // One slot emptied: it is the one refilled.
    hesc01::cBreacher& freed = breach.breachers[2];
    freed.Remove(true);
    breach.nextWave = 0;
    for (int32_t i = 0; i < 20 && breach.sent == 4; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(breach.sent, 5);
    EXPECT_TRUE(freed.ped.IsValid());
    // The twelfth sent: no more come.
    breach.sent = hesc01::cBreach::kTotal;
    for (hesc01::cBreacher& breacher : breach.breachers) {
        if (breacher.ped.IsValid()) breacher.ped.SetProofs(true, true, true, true, true, true, true, true, false);
    }
    freed.Remove(true);
    breach.nextWave = 0;
    sRunner->RunFrames(5);
    EXPECT_FALSE(freed.ped.IsValid()) << "none after the twelfth";
    EXPECT_EQ(breach.done, 0) << "three still up";
    for (size_t i = 0; i < 3; ++i) breach.breachers[i == 2 ? 3 : i].Remove(true);
    sRunner->RunFrames(2);
    EXPECT_EQ(breach.done, 1);
    EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_C01::CLEANUP", 90)) << "60 frames after the done";
    EndNextPart();
}

// An odd lane makes nothing; a breacher removed while attacking Vedezo
// clears the Vedezo-in-trouble flag.
TEST_F(HesC01Test, AnOddLaneMakesNoBreacherAndOneRemovedWhileAttackingEndsTheTrouble) {
    cHES_C01* mission = LaunchTo("cHES_C01::BREACH");
    ASSERT_NE(mission, nullptr);
    hesc01::cBreach& breach = mission->breach;
    ASSERT_TRUE(AwaitStateEntries(*sRunner, breach, "cBreach::BREACH", 200));
    hesc01::cBreacher& spare = breach.breachers[3];
    if (spare.ped.IsValid()) spare.Remove(true);
    breach.sent = hesc01::cBreach::kTotal;
    for (const int32_t lane : {1, 3}) {
        EXPECT_FALSE(spare.Create(lane, false)) << lane;
        EXPECT_FALSE(spare.ped.IsValid());
    }
    hesc01::cBreacher& attacker = breach.breachers[0];
    ASSERT_TRUE(attacker.ped.IsValid());
    attacker.SetState(MVK_SCRIPT_FN(hesc01::cBreacher::KILLVEDEZO));
    EXPECT_EQ(breach.vedezoInTrouble, 1);
    attacker.Remove(true);
    EXPECT_EQ(breach.vedezoInTrouble, 0);
    EXPECT_EQ(attacker.attackingVedezo, 0);
    EndByHand();
}

// --- the scenes ---------------------------------------------------------------------

// Without a rocket man the scene still shows both shots and ends after
// 75 + 30 frames.
TEST_F(HesC01Test, TheRocketManSceneWithoutARocketManStillEndsAfter105Frames) {
    cHES_C01* mission = LaunchTo("cHES_C01::ROCKETSCENE");
    ASSERT_NE(mission, nullptr);
    hesc01::cRocketManScene& scene = mission->rocketScene;
    if (scene.rocketMan.IsValid()) scene.rocketMan.Delete(0);
    const uint32_t start = ScriptFrameCounter();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_C01::ROCKET", 200));
    const uint32_t frames = ScriptFrameCounter() - start;
    EXPECT_GE(frames, 105u);
    EXPECT_LE(frames, 108u);
    EXPECT_GT(StateEntries(scene, "cRocketManScene::PLAYERJUMP"), 0u);
    EndByHand();
}

// The pad's skip button, pressed again and again as the kit does.
constexpr int32_t kPressEvery = 4;
void TapSkip() { PadInput().InjectButtons(0, 1); }

bool Near(const sFixedVector& a, const sFixedVector& b, int32_t within) {
    return std::abs(a.x - b.x) <= within && std::abs(a.y - b.y) <= within;
}

// The reveal hands its cast to the shoot-out, played or ended down its skip
// path (here a file that lacks its cues); skipped, it issues the whole
// gunfight at once and puts casts 1 to 7, the player and Vedezo at their
// end points.
TEST_F(HesC01Test, TheRevealHandsOverItsCastAndSkippedPlacesEveryone) {
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        const std::string_view missing[] = {"CSS_HES_C01_Midtro1.seq"};
        if (skip) SetSequenceFilesMissing(missing);
        cHES_C01* mission = LaunchTo("cHES_C01::REVEALSCENE");
        ASSERT_NE(mission, nullptr);
        hesc01::cMidtro1& scene = mission->revealScene;
        for (int32_t i = 0; i < 600 && StateEntries(scene, "cMidtro1::FINISH") == 0; ++i) sRunner->RunFrames(1);
        ClearSequenceFilesMissing();
        ASSERT_GT(StateEntries(scene, "cMidtro1::FINISH"), 0u);
        EXPECT_EQ(StateEntries(scene, "cMidtro1::ENDFADE") > 0, skip);
        EXPECT_GT(StateEntries(*mission, "cHES_C01::SHOOTOUT"), 0u) << "the cast handed to the shoot-out";
        const ScriptPlayer& player = GetScriptPlayer(0);
        // The headings set at the end are not checked: the player's turn to
        // face the agents' car (cue 3) goes on turning him afterwards.
        if (skip) {
            EXPECT_TRUE(Near(player.GetPosition(), hesc01::cMidtro1::kPlayerSkip, kFixedOne));
            const Ped& vedezo = mission->buddy.actor.ped;
            ASSERT_TRUE(vedezo.IsValid()) << "Vedezo is there";
            EXPECT_TRUE(Near(vedezo.GetPosition(), hesc01::cMidtro1::kVedezoSkip, kFixedOne));
            for (int32_t cast = 1; cast < hesc01::cMidtro1::kCastCount; ++cast) {
                const Ped& ped = mission->shootOut.fighters[static_cast<size_t>(cast)].fighter;
                if (!ped.IsValid()) continue;
                EXPECT_TRUE(Near(ped.GetPosition(), hesc01::cMidtro1::kCastEnd[static_cast<size_t>(cast)], kFixedOne))
                    << cast;
                EXPECT_TRUE(ped.HasAnyTask()) << "cast " << cast << " in the gunfight";
            }
        }
        EndByHand();
    }
}

// The breach scene skipped (down its skip path: its file lacks its cues)
// puts the player at the end of his run, facing 180.
TEST_F(HesC01Test, TheBreachSceneSkippedPutsThePlayerAtTheEndOfHisRun) {
    const std::string_view missing[] = {"CSS_HES_C01_Midtro3.seq"};
    SetSequenceFilesMissing(missing);
    cHES_C01* mission = LaunchTo("cHES_C01::BREACHSCENE");
    ClearSequenceFilesMissing();
    ASSERT_NE(mission, nullptr);
    hesc01::cNewMidtro3& scene = mission->breachScene;
    for (int32_t i = 0; i < 300 && StateEntries(scene, "cNewMidtro3::FINISH") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_GT(StateEntries(scene, "cNewMidtro3::ENDFADE"), 0u);
    ASSERT_GT(StateEntries(scene, "cNewMidtro3::FINISH"), 0u);
    EXPECT_TRUE(Near(GetScriptPlayer(0).GetPosition(), hesc01::cNewMidtro3::kPlayerRun[1], kFixedOne));
    EXPECT_EQ(GetScriptPlayer(0).GetHeading(), 180);
    EXPECT_GT(StateEntries(*mission, "cHES_C01::BREACH"), 0u);
    EndByHand();
}

// The split scene cannot be skipped: it ends at 27 or 28 only, and Vedezo
// goes with it.
TEST_F(HesC01Test, TheSplitSceneEndsOnlyAtItsEndAndDeletesVedezo) {
    cHES_C01* mission = LaunchTo("cHES_C01::SPLITSCENE");
    ASSERT_NE(mission, nullptr);
    hesc01::cMidtro2& scene = mission->splitScene;
    ASSERT_TRUE(scene.vedezo.IsValid());
    const cEntity* vedezo = scene.vedezo.GetEntity();
    for (int32_t i = 0; i < 600 && StateEntries(scene, "cMidtro2::FINISH") == 0; ++i) {
        if (i % kPressEvery == 0) TapSkip();
        sRunner->RunFrames(1);
    }
    ASSERT_GT(StateEntries(scene, "cMidtro2::FINISH"), 0u);
    EXPECT_FALSE(scene.vedezo.IsValid());
    EXPECT_NE(mission->buddy.actor.ped.GetEntity(), vedezo);
    EXPECT_GT(StateEntries(*mission, "cHES_C01::PIPES"), 0u);
    EndByHand();
}

// Vevar's path has twelve nodes; the walk-on mask names nodes 0, 2, 3, 6,
// 10, 12, 13, 14 and 15.
TEST(HesC01Parts, TheRoutesTablesHoldTheirNodes) {
    EXPECT_EQ(hesc01::cShootOutVevar::kPath.size(), 12u);
    uint32_t mask = 0;
    for (const int32_t node : {0, 2, 3, 6, 10, 12, 13, 14, 15}) mask |= 1u << node;
    EXPECT_EQ(mask, cVedezo::kWalkOnMask);
    for (int32_t node = 0; node < cVedezo::kNodes; ++node) {
        const bool walkOn = node < 16 && (mask & (1u << node)) != 0;
        EXPECT_EQ(walkOn, cVedezo::kRoute[static_cast<size_t>(node)].action == 0) << node;
    }
}

// The lurkers' k by the player's y, their pop-out column kept on the grid,
// and their drop chance; the breachers' dive lanes and next lines.
TEST(HesC01Parts, TheLurkerAndBreacherTablesKeepToTheGrid) {
    using hesc01::cBreacher;
    using hesc01::cLurker;
    const std::pair<int32_t, int32_t> steps[] = {{2350160, 1},  {2350161, 0},  {2401157, -1}, {2452807, -2},
                                                 {2503802, -3}, {2555125, -4}, {2605833, -4}, {2605834, -5}};
    for (const auto& [y, k] : steps) EXPECT_EQ(cLurker::ApproachStep(y), k) << y;
    EXPECT_EQ(cLurker::PopOutColumn(0, 1), 1) << "off the west edge it turns back";
    EXPECT_EQ(cLurker::PopOutColumn(4, 0), 3) << "off the east edge it turns back";
    EXPECT_EQ(cLurker::PopOutColumn(2, 0), 3);
    EXPECT_EQ(cLurker::PopOutColumn(2, 1), 1);
    EXPECT_TRUE(cLurker::DropsPickup(0));
    EXPECT_TRUE(cLurker::DropsPickup(14));
    EXPECT_FALSE(cLurker::DropsPickup(15));
    EXPECT_FALSE(cLurker::DropsPickup(99));
    EXPECT_EQ(cBreacher::DiveLane(0, -1), 1);
    EXPECT_EQ(cBreacher::DiveLane(4, 1), 3);
    EXPECT_EQ(cBreacher::DiveLane(2, 1), 3);
    EXPECT_EQ(cBreacher::NextLine(2319440), 2319441);
    EXPECT_EQ(cBreacher::NextLine(2319441), 2370437);
    EXPECT_EQ(cBreacher::NextLine(2524405), 0) << "past the last line";
}

// The grunts' wanted rule, and the pickup three units off the body.
TEST(HesC01Parts, TheGruntsWantedRuleAndThePickupOffset) {
    struct sCase {
        int32_t group, before, after;
    };
    for (const sCase c : {sCase{0, 0, 0}, sCase{1, 0, 1}, sCase{1, 1, 1}, sCase{2, 0, 1}, sCase{2, 1, 2},
                          sCase{2, 2, 2}, sCase{3, 0, 0}, sCase{5, 1, 1}}) {
        EXPECT_EQ(hesc01::WantedAfterGruntDeath(c.group, c.before), c.after) << c.group << " " << c.before;
    }
    const sFixedVector east = hesc01::ThreeUnitsFrom({0, 0, 7}, 0);
    EXPECT_EQ(east.x, 3 * kFixedOne);
    EXPECT_EQ(east.y, 0);
    EXPECT_EQ(east.z, 7);
    const sFixedVector north = hesc01::ThreeUnitsFrom({0, 0, 0}, 16384);
    EXPECT_NEAR(north.y, 3 * kFixedOne, 3);
}

// A step back or forward is six units along the line with a sideways
// scatter of up to three; an unknown mode leaves the destination.
TEST(HesC01Parts, AStepBackOrForwardIsSixUnitsAlongTheLine) {
    cMoveStep step;
    const sFixedVector from{0, 0, 0};
    const sFixedVector target{0, 40 * kFixedOne, 0};
    step.ComputeDestination(from, target, cMoveStep::kStepForward);
    EXPECT_EQ(step.destination.y, 6 * kFixedOne);
    EXPECT_LE(std::abs(step.destination.x), 3 * kFixedOne);
    step.ComputeDestination(from, target, cMoveStep::kStepBack);
    EXPECT_EQ(step.destination.y, -6 * kFixedOne);
    const sFixedVector kept = step.destination;
    step.ComputeDestination(from, target, 7);
    EXPECT_EQ(step.destination.x, kept.x);
    EXPECT_EQ(step.destination.y, kept.y);
}

}  // namespace
