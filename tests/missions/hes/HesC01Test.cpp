// HES_C01's first module through the mission kit on the sample city: the
// drive to the plant, the reveal, the yard, the pipes, the rocket man, the
// lurkers and the breach to the hand-over to the second module, which ends
// the pass without a report; the runs derived from it; and the module's own
// turns (its fail rows, the trip skip of a retry, Vedezo's route, the
// lurkers' respawn, the breach's hold, the shoot-out).
//
// The scenes, grunts, rocket man, lurkers and breach are in their least
// form: the tests fire the handles they would fire.

#include "missions/hes/hesc01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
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
// Outside the pipes' boxes, north of the yard.
constexpr sFixedVector kPipesNextStage{-1739571, 1827962, 0};
constexpr sFixedVector kRocketNextStage{-1798533, 2298142, 0};
constexpr sFixedVector kInHolding{-1771622, 1351659, 0};
// North of the holding area, at the split scene's mark.
constexpr sFixedVector kOutOfHolding{-1749893, 1499627, 0};
// Past the lurkers' respawn row, so that none comes back.
constexpr sFixedVector kPastLurkers{-1796956, 2540000, 0};
constexpr sFixedVector kBesideStart{-727777 + 3 * kFixedOne, 1998602, 0};

cHES_C01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesc01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_C01*>(script->MainProcess());
}

// Vedezo taken along to the plant, as he rides there with the player.
bool VedezoToPlant() {
    cHES_C01* mission = Mission();
    if (mission == nullptr || !mission->buddy.actor.ped.IsValid()) return false;
    mission->buddy.actor.ped.SetPosition({hesc01::kPlant.x + 3 * kFixedOne, hesc01::kPlant.y, 0});
    return true;
}

bool ShieldPlayer() { return GetScriptPlayer(0).SetProofs(true, true, true, true, true, false, true, false, false); }

// The rocket man shot down by the player.
bool KillRocketMan() {
    cHES_C01* mission = Mission();
    if (mission == nullptr || !mission->rocketMan.ped.IsValid()) return false;
    return mission->rocketMan.ped.Kill(true);
}

// Both lurkers shot down by the player, who stands past their respawn row.
bool KillLurkers() {
    cHES_C01* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (hesc01::cLurker& lurker : mission->lurkers) {
        if (lurker.ped.IsValid() && lurker.ped.IsAlive()) any = lurker.ped.Kill(true) || any;
    }
    return any;
}

// Vedezo at the front row's cover with no lurker left: his LURKERGO finds
// him there and his LURKERKILL tells the flow.
bool VedezoAtFront() {
    cHES_C01* mission = Mission();
    if (mission == nullptr || !mission->vedezo.vedezo.IsValid()) return false;
    mission->vedezo.vedezo.SetPosition(
        {cVedezo::kLurkerColumnX, hesc01::cLurker::RowY(hesc01::kLurkerRespawnRow), cVedezo::kLurkerZ});
    mission->vedezo.SetState(MVK_SCRIPT_FN(cVedezo::LURKERGO));
    return true;
}

sFixedVector BesideVedezo() {
    const cHES_C01* mission = Mission();
    if (mission == nullptr || !mission->vedezo.vedezo.IsValid()) return {};
    const sFixedVector at = mission->vedezo.vedezo.GetPosition();
    return {at.x + 2 * kFixedOne, at.y, at.z};
}

// The breachers that are up shot down, and the next wave due at once.
bool BreachWave() {
    cHES_C01* mission = Mission();
    if (mission == nullptr) return false;
    for (hesc01::cBreacher& breacher : mission->breach.breachers) {
        if (breacher.ped.IsValid() && breacher.ped.IsAlive()) breacher.ped.Kill(true);
    }
    mission->breach.nextWave = 0;
    return true;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps{
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::GOTOPLANT", .limit = 900},
        {.kind = eKitStep::kAct, .act = ShieldPlayer},
        {.kind = eKitStep::kAct, .act = VedezoToPlant},
        {.kind = eKitStep::kTeleport, .point = hesc01::kPlant},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::SHOOTOUT", .limit = 900},
        {.kind = eKitStep::kTeleport, .point = kOutOfHolding},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::PIPES", .limit = 900},
        {.kind = eKitStep::kTeleport, .point = kPipesNextStage},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::ROCKET", .limit = 300},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = KillRocketMan},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::LURKERS", .limit = 60},
        {.kind = eKitStep::kTeleport, .point = kPastLurkers},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = KillLurkers},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = VedezoAtFront},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::COMBATD", .limit = 60},
        {.kind = eKitStep::kTeleport, .pointOf = BesideVedezo},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::BREACH", .limit = 900},
        {.kind = eKitStep::kAwaitState, .state = "cBreach::BREACH", .limit = 200},
    };
    // Twelve breachers in all: each wave shot down as it comes.
    for (int32_t wave = 0; wave < hesc01::cBreach::kTotal; ++wave) {
        steps.push_back({.kind = eKitStep::kAct, .act = BreachWave});
        steps.push_back({.kind = eKitStep::kFrames, .value = 10});
    }
    steps.push_back({.kind = eKitStep::kAct, .act = BreachWave});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_C01::CLEANUP_FadedOut", .limit = 300});
    return steps;
}

class HesC01Test : public ::testing::Test {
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

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetProofs(false, false, false, false, false, false, false, false, false);
        player.SetPosition(kLaunchSpot);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission;
        mission.missionId = hesc01::kMissionId;
        mission.handOverTo = hesc01::kNextPartId;
        mission.pass = sSteps;
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }

    // Launched and on to the state, the player taken along the pass's way.
    static cHES_C01* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesc01::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_C01* mission = Mission();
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
            } else if (entered("cHES_C01::GOTOPLANT") && !entered("cHES_C01::REVEALSCENE")) {
                ShieldPlayer();
                VedezoToPlant();
                GetScriptPlayer(0).SetPosition(hesc01::kPlant);
            }
        }
        return nullptr;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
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

int32_t GateMode(const sFixedVector& point) {
    cGateManager& gates = gScriptMain.GateManager();
    const int32_t gate = gates.FindGate(point);
    return gate == cGateManager::kNoGate ? -1 : gates.Gate(gate)->mode;
}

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

constexpr int32_t kRunChunks = 16;

TEST_P(HesC01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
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
TEST_F(HesC01Test, EachFailRowSendsItsOneReportAndGivesTheGatesAndRestrictionsBack) {
    struct sCase {
        const char* state;
        void (cHES_C01::*fire)();
        sKitReport report;
    };
    const sCase cases[] = {
        {"cHES_C01::GOTOPLANT", &cHES_C01::GLOBAL_PlayerDead, {false, 0, 0}},
        {"cHES_C01::GOTOPLANT", &cHES_C01::GLOBAL_PlayerBusted, {false, 0, 0}},
        {"cHES_C01::GOTOPLANT", &cHES_C01::GOTOPLANT_VedezoLost, {false, 3, 1359}},
        {"cHES_C01::GOTOPLANT", &cHES_C01::GOTOPLANT_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::SHOOTOUT", &cHES_C01::SHOOTOUT_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::PIPES", &cHES_C01::PIPES_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::ROCKET", &cHES_C01::ROCKET_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::LURKERS", &cHES_C01::LURKERS_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::COMBATD", &cHES_C01::COMBATD_VedezoDead, {false, 3, 1356}},
        {"cHES_C01::BREACH", &cHES_C01::BREACH_VedezoDead, {false, 3, 1356}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.state);
        const size_t before = ScriptProbe().MissionEnds().size();
        cHES_C01* mission = LaunchTo(c.state);
        ASSERT_NE(mission, nullptr);
        (mission->*c.fire)();
        for (int32_t i = 0; i < 120 && ScriptProbe().MissionEnds().size() == before; ++i) sRunner->RunFrames(1);
        ASSERT_GT(ScriptProbe().MissionEnds().size(), before);
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[before];
        EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), c.report);
        sRunner->RunFrames(30);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1) << "one report";
        EXPECT_EQ(GateMode(hesc01::kGate1), 0);
        EXPECT_EQ(GateMode(hesc01::kGate2), 0);
        EXPECT_TRUE(RestrictionsOn());
        EndByHand();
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
    for (int32_t i = 0; i < 60 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(Mission(), nullptr) << "the module left its slot";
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

// Dead lurkers come back at row 5, columns 0, 2 or 4, only while the
// player is short of y 2503802.
TEST_F(HesC01Test, DeadLurkersComeBackAtTheBackRowOnlyWhileThePlayerIsShortOfIt) {
    for (const bool pastIt : {false, true}) {
        SCOPED_TRACE(pastIt);
        cHES_C01* mission = LaunchTo("cHES_C01::LURKERS");
        ASSERT_NE(mission, nullptr);
        GetScriptPlayer(0).SetPosition({-1796956, pastIt ? 2510000 : 2300000, 0});
        for (hesc01::cLurker& lurker : mission->lurkers) lurker.row = 1;
        mission->LURKERS_LurkerDead();
        sRunner->RunFrames(3);
        for (const hesc01::cLurker& lurker : mission->lurkers) {
            if (pastIt) {
                EXPECT_EQ(lurker.row, 1) << "not brought back";
            } else {
                EXPECT_EQ(lurker.row, hesc01::kLurkerRespawnRow);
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
    EXPECT_GE(GetScriptPlayer(0).GetPosition().y, hesc01::kBreachFloorY);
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

// The health bar's left edge for the screen's shape.
TEST(HesC01Parts, TheHealthBarSitsByTheScreensShape) {
    EXPECT_EQ(cVedezo::HealthBarX(1024, 768, false), 20);
    EXPECT_EQ(cVedezo::HealthBarX(2048, 768, true), 20 - (2048 - 1024) / 2 + 70);
    EXPECT_EQ(cVedezo::HealthBarX(1024, 0, false), 20) << "a height of 0 counts as 1";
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

}  // namespace
