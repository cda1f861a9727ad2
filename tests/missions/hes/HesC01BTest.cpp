// HES_C01's second module through the mission kit on the sample world's
// river, jetty, road and Vuze's place: the gate, the decoy, the found boat,
// the boat chase, the jetty, the car chase, Vuze's place, the showdown and
// the pass (1, 4, 0); the runs derived from it; the hand-over from the
// first module; and the module's own turns (its fail rows, the boat marker,
// the ski spawns and checkpoints, the car chase's rebuilds and arrivals,
// the showdown camera, Vevar's two escapes).
//
// The steps stand in for the player where the kit cannot steer: the
// decoy's leave, the boat's route nodes reported one after another, and
// the walk to Vuze's place.

#include "missions/hes/hesc01b.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/MissionReplay.h"
#include "engine/peds/Player.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/TimeCycle.h"
#include "missions/ambient/GateManager.h"
#include "missions/hes/hesc01.h"
#include "missions/main/EndGame.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Location.h"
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
using hesc01::cHES_C01B;
using hesc01::cVevarEscape;
using hesc01::cVevarEscapeFake;

constexpr uint32_t kSeed = 38;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1200;
constexpr int32_t kSettleFrames = 600;

// By the second module's start, near the gate: where every run starts.
constexpr sFixedVector kLaunchSpot{-1799249 + 20 * kFixedOne, 2590187, 0};
// On the bank by the boat marker: above z -20480.
constexpr sFixedVector kBankByMarker{-1392353 - 2 * kFixedOne, 2117713, 0};

bool Entered(const cScriptProcessBase& process, std::string_view state) { return StateEntries(process, state) > 0; }

// --- the player's part -------------------------------------------------------------

// The steps the chain's test takes too.
using namespace hesc01steps;

const std::vector<sKitStep>& PassSteps() {
    static const std::vector<sKitStep> steps = SecondModuleSteps();
    return steps;
}

sKitMission Steps() {
    sKitMission mission = StoryKitMission(cHES_C01B::kMissionId, PassSteps(), sKitReport{true, 4, 0});
    mission.deathReport = sKitReport{false, 4, 0};
    mission.arrestReport = sKitReport{false, 4, 0};
    // A run that leaves the steps at its report still has the credits cut.
    mission.whileSettling = CutTheCreditsShort;
    // A death and an arrest inside the longest stretches between states too.
    mission.stretchRuns = 4;
    return mission;
}

class HesC01BTest : public ::testing::Test {
public:
    static cHeadlessScriptRunner& Runner() { return *sRunner; }

    // Launched and on to the state, the player taken along the pass's way.
    static cHES_C01B* LaunchTo(std::string_view state) { return LaunchSecondModuleTo(*sRunner, state, kLaunchFrames); }
    static void EndRun() {
        EndSecondModuleByHand(*sRunner, kSettleFrames, kNeutralFrames);
        Neutral();
    }
    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // A first pass, not judged, brings the world to where a player who
        // has reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesC01BTest::sRunner;
cMissionKit::sPassTrace HesC01BTest::sTrace;

// --- the kit ------------------------------------------------------------------------

TEST_F(HesC01BTest, ThePassRunsFromTheGateToTheShowdownAndReportsOnce) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) { return std::ranges::find(trace.states, state) - trace.states.begin(); };
    EXPECT_LT(at("cHES_C01B::GATESCENE"), at("cHES_C01B::BOATCHASE"));
    EXPECT_LT(at("cHES_C01B::BOATCHASE"), at("cHES_C01B::CARCHASE"));
    EXPECT_LT(at("cHES_C01B::CARCHASE"), at("cHES_C01B::SHOWDOWN"));
    EXPECT_EQ(std::ranges::count(trace.states, "cHES_C01B::MISSION_FAILED"), 0);
}

class HesC01BRunsTest : public HesC01BTest, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 28;

TEST_P(HesC01BRunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesC01BRunsTest, ::testing::Range(0, kRunChunks));

// --- the start ----------------------------------------------------------------------

// The first module's hand-over: 990 leaves its slot without a report and
// 991 runs from the next frame on.
TEST_F(HesC01BTest, TheFirstModulesHandOverStartsThisModuleTheNextFrame) {
    const size_t before = ScriptProbe().MissionEnds().size();
    sRunner->RequestMission(hesc01::kMissionId);
    cHES_C01* first = nullptr;
    for (int32_t i = 0; i < kLaunchFrames; ++i) {
        sRunner->RunFrames(1);
        first = FirstModule();
        if (first != nullptr && StateEntries(*first, "cHES_C01::GOTOPLANT") > 0) break;
        // Beside Vedezo at the first module's start: not left behind.
        GetScriptPlayer(0).SetPosition({hesc01::kStart.x + 3 * kFixedOne, hesc01::kStart.y, 0});
    }
    ASSERT_NE(first, nullptr);
    TripSkip().SetSkipState(1);
    first->GOTOPLANT_TripSkip();
    int32_t gone = -1;
    int32_t started = -1;
    for (int32_t i = 0; i < 300 && started < 0; ++i) {
        sRunner->RunFrames(1);
        if (gone < 0 && FirstModule() == nullptr) gone = i;
        if (SecondModule() != nullptr) started = i;
    }
    ASSERT_GE(gone, 0);
    ASSERT_GE(started, 0);
    EXPECT_LE(started - gone, 1) << "991 runs the frame after 990 left";
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), before) << "no report from 990";
    EndRun();
}

// Farther than 75 units from the start the player is put there, heading
// 75; within them he keeps his place. The gate scene keeps where the
// start left him.
TEST_F(HesC01BTest, APlayerFarFromTheStartIsPutThereAndOneWithin75UnitsStays) {
    struct sCase {
        sFixedVector spot;
        bool moved;
    };
    const sCase cases[] = {
        {{cHES_C01B::kStart.x + 70 * kFixedOne, cHES_C01B::kStart.y, 0}, false},
        {{cHES_C01B::kStart.x + 80 * kFixedOne, cHES_C01B::kStart.y, 0}, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.moved);
        RestPlayerAt(*sRunner, c.spot, kNeutralFrames, true);
        const sFixedVector rested = GetScriptPlayer(0).GetPosition();
        cHES_C01B* mission = LaunchTo("cHES_C01B::GATESCENE");
        ASSERT_NE(mission, nullptr);
        const sFixedVector kept = mission->gateScene.savedPosition;
        if (c.moved) {
            EXPECT_EQ(kept.x, cHES_C01B::kStart.x);
            EXPECT_EQ(kept.y, cHES_C01B::kStart.y);
        } else {
            EXPECT_NEAR(kept.x, rested.x, kFixedOne);
            EXPECT_NEAR(kept.y, rested.y, kFixedOne);
        }
        EXPECT_EQ(mission->models[0].GetIndex(), 11);
        EXPECT_EQ(mission->models[5].GetIndex(), 17);
        EndRun();
    }
}

// --- the fail rows ------------------------------------------------------------------

struct sFailRow {
    const char* state;
    // What brings the fail about; the mission as the state left it.
    void (*fire)(cHES_C01B&);
    sKitReport report;
};

void CheckFailRows(std::span<const sFailRow> rows) {
    for (const sFailRow& c : rows) {
        SCOPED_TRACE(c.state);
        const size_t before = ScriptProbe().MissionEnds().size();
        cHES_C01B* mission = HesC01BTest::LaunchTo(c.state);
        ASSERT_NE(mission, nullptr);
        c.fire(*mission);
        for (int32_t i = 0; i < 120 && ScriptProbe().MissionEnds().size() == before; ++i) {
            HesC01BTest::Runner().RunFrames(1);
        }
        ASSERT_GT(ScriptProbe().MissionEnds().size(), before);
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[before];
        EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), c.report);
        HesC01BTest::Runner().RunFrames(30);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1) << "one report";
        EXPECT_EQ(GateMode(hesc01::kGate1), 0);
        EXPECT_EQ(GateMode(hesc01::kGate2), 0);
        HesC01BTest::EndRun();
    }
}

void BlowUpFoundBoat(cHES_C01B& m) { m.KENZOESCAPE_BoatDead(); }
void FoundBoatGoneAtFindBoat(cHES_C01B& m) {
    m.foundBoat.Delete(0);
    m.SetState(MVK_SCRIPT_FN(cHES_C01B::FINDBOAT));
}
void KenzoRespray(cHES_C01B& m) { m.KENZOESCAPE_Respray(); }
void FindRespray(cHES_C01B& m) { m.FINDBOAT_Respray(); }
void ChaseRespray(cHES_C01B& m) { m.CARCHASE_Respray(); }
void HengRespray(cHES_C01B& m) { m.GOTOHENG_Respray(); }
void RunnerDies(cHES_C01B& m) { m.vedezoChase.onDeath.Fire(); }
void BuddyDiesInChase(cHES_C01B& m) { m.buddy.actor.onDeath.Fire(); }
void BuddyDiesOnTheWay(cHES_C01B& m) { m.GOTOHENG_VedezoDead(); }
void LostInChase(cHES_C01B& m) { m.CARCHASE_VedezoLost(); }
void LostOnTheWay(cHES_C01B& m) { m.GOTOHENG_VedezoLost(); }

TEST_F(HesC01BTest, EachFailRowSendsItsOneReportAndResetsTheGates) {
    const sFailRow rows[] = {
        {"cHES_C01B::KENZOESCAPE", BlowUpFoundBoat, {false, 3, 1357}},
        {"cHES_C01B::FINDBOAT", FoundBoatGoneAtFindBoat, {false, 3, 1357}},
        {"cHES_C01B::KENZOESCAPE", KenzoRespray, {false, 3, 1358}},
        {"cHES_C01B::FINDBOAT", FindRespray, {false, 3, 1358}},
        {"cHES_C01B::CARCHASE", ChaseRespray, {false, 3, 1358}},
        {"cHES_C01B::GOTOHENG", HengRespray, {false, 3, 1358}},
        {"cHES_C01B::FINDBOAT", RunnerDies, {false, 3, 1356}},
        {"cHES_C01B::CARCHASE", BuddyDiesInChase, {false, 3, 1356}},
        {"cHES_C01B::GOTOHENG", BuddyDiesOnTheWay, {false, 3, 1356}},
        {"cHES_C01B::CARCHASE", LostInChase, {false, 3, 1359}},
        {"cHES_C01B::GOTOHENG", LostOnTheWay, {false, 3, 1359}},
    };
    CheckFailRows(rows);
}

// Vedezo's death reports only after the 15-frame fade.
TEST_F(HesC01BTest, VedezosDeathReportsAfterTheFade) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::CARCHASE");
    ASSERT_NE(mission, nullptr);
    FadeIn(GetPlayer(0), 1, sCallbackHandle{}, true, true);
    sRunner->RunFrames(5);
    const uint32_t start = ScriptFrameCounter();
    mission->CARCHASE_VedezoDead();
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 60);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 3, 1356}));
    EXPECT_GE(ScriptFrameCounter() - start, 15u);
    EndRun();
}

// Death or arrest: message 92, then (0, 4, 0) 180 frames later, object
// group 10 off, the clock's lock gone; a second death in the wait sends
// nothing more and keeps the time.
TEST_F(HesC01BTest, DeathAndArrestShowMessage92AndReportAfter180Frames) {
    struct sCase {
        const char* state;
        void (cHES_C01B::*fire)();
        bool again;
    };
    const sCase cases[] = {
        {"cHES_C01B::BOATCHASE", &cHES_C01B::GLOBAL_PlayerDead, false},
        {"cHES_C01B::CARCHASE", &cHES_C01B::GLOBAL_PlayerBusted, true},
        {"cHES_C01B::SHOWDOWN", &cHES_C01B::GLOBAL_PlayerDead, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.state);
        cHES_C01B* mission = LaunchTo(c.state);
        ASSERT_NE(mission, nullptr);
        const size_t before = ScriptProbe().MissionEnds().size();
        const uint32_t messages = BigMessageCount();
        const uint32_t start = ScriptFrameCounter();
        (mission->*c.fire)();
        EXPECT_EQ(BigMessageCount(), messages + 1);
        EXPECT_EQ(LastBigMessage().textId, 92);
        int32_t waited = 0;
        if (c.again) {
            sRunner->RunFrames(40);
            waited = 40;
            mission->GLOBAL_PlayerDead();
            EXPECT_EQ(BigMessageCount(), messages + 1) << "no second message";
        }
        sRunner->RunFrames(170 - waited);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), before) << "not yet at 170 frames";
        const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 30);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 4, 0}));
        EXPECT_GE(ScriptFrameCounter() - start, 180u);
        EXPECT_LE(ScriptFrameCounter() - start, 183u);
        EXPECT_EQ(ObjectGroups().RowState(cHES_C01B::kObjectGroup), 0);
        EXPECT_FALSE(TimeCycle().IsTimeLocked());
        EXPECT_EQ(GateMode(hesc01::kGate1), 0);
        EXPECT_EQ(GateMode(hesc01::kGate2), 0);
        sRunner->RunFrames(30);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1) << "one report";
        EndRun();
    }
}

// In a replay the death waits 30 frames, then fades over 15 before its
// report. (Replay mode is left before the report: a replay's end would
// start the world again from a game this test never kept.)
TEST_F(HesC01BTest, InAReplayTheDeathWaits30FramesAndAFadeBeforeItsReport) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::CARCHASE");
    ASSERT_NE(mission, nullptr);
    FadeIn(GetPlayer(0), 1, sCallbackHandle{}, true, true);
    sRunner->RunFrames(5);
    const size_t before = ScriptProbe().MissionEnds().size();
    ReplayMgr().SetReplayMode(true);
    mission->GLOBAL_PlayerDead();
    sRunner->RunFrames(29);
    EXPECT_FALSE(IsFading(GetPlayer(0), true, true)) << "no fade before 30 frames";
    sRunner->RunFrames(3);
    EXPECT_TRUE(IsFading(GetPlayer(0), true, true) || IsFadedOut(GetPlayer(0), true, false));
    ReplayMgr().SetReplayMode(false);
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), before) << "the fade first";
    for (int32_t i = 0; i < 30 && ScriptProbe().MissionEnds().size() == before; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), before + 1);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[before];
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 4, 0}));
    FadeIn(GetPlayer(0), 1, sCallbackHandle{}, true, true);
    EndRun();
}

// --- the found boat -----------------------------------------------------------------

// The boat marker entered on the bank does nothing; from the water, or
// boarding the found boat, starts the boat scene; boarding another
// vehicle does nothing.
TEST_F(HesC01BTest, OnlyTheWaterOrTheFoundBoatStartsTheBoatScene) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::FINDBOAT");
    ASSERT_NE(mission, nullptr);
    GetScriptPlayer(0).SetPosition(kBankByMarker);
    ASSERT_GE(GetScriptPlayer(0).GetPosition().z, cHES_C01B::kBoatMarkerMaxZ);
    mission->FINDBOAT_AtBoat();
    EXPECT_FALSE(Entered(*mission, "cHES_C01B::BOATSCENE"));
    mission->FINDBOAT_PlayerEntersVehicle();
    EXPECT_FALSE(Entered(*mission, "cHES_C01B::BOATSCENE")) << "on foot";
    ASSERT_TRUE(mission->foundBoat.IsValid());
    GetScriptPlayer(0).WarpIntoVehicle(mission->foundBoat, 0, 0);
    mission->FINDBOAT_PlayerEntersVehicle();
    EXPECT_TRUE(Entered(*mission, "cHES_C01B::BOATSCENE"));
    EndRun();

    mission = LaunchTo("cHES_C01B::FINDBOAT");
    ASSERT_NE(mission, nullptr);
    GetScriptPlayer(0).SetPosition({cHES_C01B::kBoatMarker.x, cHES_C01B::kBoatMarker.y, -28672});
    ASSERT_LT(GetScriptPlayer(0).GetPosition().z, cHES_C01B::kBoatMarkerMaxZ);
    mission->FINDBOAT_AtBoat();
    EXPECT_TRUE(Entered(*mission, "cHES_C01B::BOATSCENE")) << "from the water";
    EndRun();
}

// --- the boat chase -----------------------------------------------------------------

// With the three ski slots full nothing spawns and the time stays; with
// every spawn point in view each empty slot is tried and refused.
TEST_F(HesC01BTest, FullSkiSlotsSpawnNothingAndPointsInViewAreRefusedSlotBySlot) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->playerBoat.boat.IsValid());
    const sFixedVector at = mission->playerBoat.boat.GetPosition();
    std::vector<Vehicle> made;
    for (hesc01::cEnemySki& ski : mission->skis) {
        ski.ski.Assign(creation::CreateVehicle(mission->models[2], 0, 0, 0));
        ASSERT_TRUE(ski.ski.IsValid());
        ski.ski.SetPosition({at.x + 30 * kFixedOne, at.y, at.z});
        made.emplace_back();
        made.back().Assign(ski.ski);
    }
    const int32_t due = static_cast<int32_t>(ScriptFrameCounter());
    mission->skiSpawnTime = due;
    sRunner->RunFrames(3);
    EXPECT_EQ(mission->skiSpawnTime, due) << "the time kept";
    for (size_t i = 0; i < made.size(); ++i) EXPECT_TRUE(mission->skis[i].ski.Equals(made[i]));
    for (hesc01::cEnemySki& ski : mission->skis) {
        ski.ski.Delete(0);
        ski.station = {};
    }
    // A camera high over the boat looking down sees every point of the
    // spawn ring.
    SetStaticCamera(GetPlayer(0), {at.x, at.y + kFixedOne, at.z + 400 * kFixedOne}, at, 0, 0);
    sRunner->RunFrames(1);
    mission->skiSpawnTime = static_cast<int32_t>(ScriptFrameCounter());
    const int32_t kept = mission->skiSpawnTime;
    ASSERT_TRUE(IsPointVisible({at.x + 50 * kFixedOne, at.y, -30720}, 20480, 0));
    ASSERT_TRUE(IsPointVisible({at.x - 50 * kFixedOne, at.y + 50 * kFixedOne, -30720}, 20480, 0));
    sRunner->RunFrames(1);
    for (const hesc01::cEnemySki& ski : mission->skis) {
        EXPECT_FALSE(ski.ski.IsValid());
        EXPECT_NE(ski.station.y, 0) << "tried";
    }
    EXPECT_EQ(mission->skiSpawnTime, kept);
    EndScriptCameraShot(GetPlayer(0), 0, 1);
    EndRun();
}

// Node 2 times the helicopter; node 3 stops the skis, sends it to RETREAT
// and spawns the gunboat once; node 4 brings it back with health 100;
// past node 7 the chase ends 60 frames later and lets go of models 0 to 4.
TEST_F(HesC01BTest, TheCheckpointsSteerTheCraftAndPastNode7TheChaseEnds) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(BoatAtNode2());
    EXPECT_NE(mission->heliSpawnTime, 0);
    EXPECT_NE(mission->skiSpawnTime, 0);
    sRunner->RunFrames(65);
    ASSERT_TRUE(mission->heli.heli.IsValid()) << "spawned after 60 frames";
    EXPECT_EQ(mission->heliSpawnTime, 0);
    ASSERT_TRUE(BoatAtNode3());
    EXPECT_EQ(StateEntries(mission->heli, "cEnemyHeli::RETREAT"), 1u);
    EXPECT_EQ(mission->heli.stopFlag, 1);
    EXPECT_EQ(mission->skiSpawnTime, 0);
    ASSERT_TRUE(mission->gunboat.boat.IsValid());
    EXPECT_EQ(mission->gunboat.nodeIndex, 1);
    Vehicle gunboat;
    gunboat.Assign(mission->gunboat.boat);
    ASSERT_TRUE(BoatAtNode3());
    EXPECT_TRUE(mission->gunboat.boat.Equals(gunboat)) << "spawned once";
    mission->heli.heli.SetHealth(20);
    ASSERT_TRUE(BoatAtNode4());
    EXPECT_EQ(mission->heli.heli.GetHealth(), 100);
    EXPECT_EQ(mission->heli.stopFlag, 0);
    EXPECT_EQ(mission->heli.finalFlag, 1);
    EXPECT_GT(StateEntries(mission->heli, "cEnemyHeli::WAIT"), 0u);
    ASSERT_TRUE(BoatPastNode7());
    sRunner->RunFrames(55);
    EXPECT_FALSE(Entered(*mission, "cHES_C01B::JETTYSCENE"));
    sRunner->RunFrames(10);
    EXPECT_TRUE(Entered(*mission, "cHES_C01B::JETTYSCENE"));
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mission->models[i].GetIndex(), 0) << i;
        EXPECT_EQ(mission->models[i].GetResourceId(), ModelRequest().GetResourceId()) << i;
    }
    EXPECT_EQ(mission->models[5].GetIndex(), 17);
    EndRun();
}

// --- the car chase ------------------------------------------------------------------

// Vedezo left behind, then back: the state is built again each time, for
// the new situation.
TEST_F(HesC01BTest, AJoinOrALeftBehindRebuildsTheCarChase) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::CARCHASE");
    ASSERT_NE(mission, nullptr);
    const uint32_t entries = StateEntries(*mission, "cHES_C01B::CARCHASE");
    mission->buddy.leftBehind = 1;
    mission->buddy.onLeftBehind.Fire();
    EXPECT_EQ(StateEntries(*mission, "cHES_C01B::CARCHASE"), entries + 1);
    EXPECT_TRUE(mission->buddy.onRejoined.IsLive());
    EXPECT_FALSE(mission->vevarEscape.marker.IsValid()) << "Vevar's blip off while Vedezo is behind";
    EXPECT_FALSE(mission->vevarEscape.arrivalHandle.IsLive());
    mission->buddy.leftBehind = 0;
    mission->buddy.onRejoined.Fire();
    EXPECT_EQ(StateEntries(*mission, "cHES_C01B::CARCHASE"), entries + 2);
    EXPECT_TRUE(mission->buddy.onLeftBehind.IsLive());
    EXPECT_TRUE(mission->vevarEscape.arrivalHandle.IsLive());
    EndRun();
}

// Vevar already at the end of his road, or his escape ended on the river:
// CARCHASE takes the arrival at once, GOTOHENG when the player is there.
TEST_F(HesC01BTest, AnArrivedOrEndedEscapeStartsTheArrivalTestAtOnce) {
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended);
        cHES_C01B* mission = LaunchTo("cHES_C01B::CARCHASE");
        ASSERT_NE(mission, nullptr);
        if (ended) {
            mission->vevarEscape.index = 3;
            mission->vevarEscape.EndEscape(false);
        } else {
            mission->vevarEscape.index = cVevarEscape::kCarPoints;
        }
        mission->hengsArea.Clear();
        mission->SetState(MVK_SCRIPT_FN(cHES_C01B::CARCHASE));
        EXPECT_TRUE(mission->hengsArea.IsValid()) << "the arrival test ran";
        EXPECT_FALSE(mission->vevarEscape.arrivalHandle.IsLive());
        EXPECT_FALSE(Entered(*mission, "cHES_C01B::GOTOHENG")) << "the player is not there";
        ASSERT_TRUE(BothNearHengs());
        mission->SetState(MVK_SCRIPT_FN(cHES_C01B::CARCHASE));
        EXPECT_TRUE(Entered(*mission, "cHES_C01B::GOTOHENG"));
        EndRun();
    }
}

// Leaving the jetty area lets go of the four parked vehicles, once; they
// stay in the world.
TEST_F(HesC01BTest, LeavingTheJettyReleasesTheParkedVehiclesOnce) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::CARCHASE");
    ASSERT_NE(mission, nullptr);
    std::vector<Vehicle> parked;
    for (const Vehicle& vehicle : mission->jettyVehicles) {
        if (!vehicle.IsValid()) continue;
        parked.emplace_back();
        parked.back().Assign(vehicle);
    }
    ASSERT_FALSE(parked.empty());
    mission->CARCHASE_LeftJetty();
    for (const Vehicle& vehicle : mission->jettyVehicles) EXPECT_FALSE(vehicle.IsValid());
    for (const Vehicle& vehicle : parked) EXPECT_TRUE(vehicle.IsAlive()) << "not deleted";
    mission->GOTOHENG_LeftJetty();
    for (const Vehicle& vehicle : parked) EXPECT_TRUE(vehicle.IsAlive());
    for (Vehicle& vehicle : parked) vehicle.Reset();
    EndRun();
}

// Vedezo at x -2612018 or more at the end of the jetty scene is put at his
// mark with heading -90; west of it he stays.
TEST_F(HesC01BTest, VedezoEastOfTheJettyLineIsPutAtHisMark) {
    for (const int32_t x : {-2612018, -2612019}) {
        SCOPED_TRACE(x);
        cHES_C01B* mission = LaunchTo("cHES_C01B::JETTYSCENE");
        ASSERT_NE(mission, nullptr);
        // The scene's cues given by hand.
        mission->jettyScene.ClearCallbacks();
        mission->jettyScene.playerRunHandle.Fire();
        mission->jettyScene.vedezoRunHandle.Fire();
        const Ped vedezo = mission->buddy.actor.ped;
        ASSERT_TRUE(vedezo.IsValid());
        vedezo.SetPosition({x, -2440000, 0});
        const sFixedVector before = vedezo.GetPosition();
        mission->jettyScene.doneHandle.Fire();
        ASSERT_TRUE(Entered(*mission, "cHES_C01B::SETUPCARCHASE"));
        const sFixedVector after = vedezo.GetPosition();
        if (before.x >= cHES_C01B::kVedezoJettyMaxX) {
            EXPECT_EQ(after.x, cHES_C01B::kVedezoJettyPoint.x);
            EXPECT_EQ(after.y, cHES_C01B::kVedezoJettyPoint.y);
        } else {
            EXPECT_EQ(after.x, before.x);
            EXPECT_EQ(after.y, before.y);
        }
        EndRun();
    }
}

// --- the showdown -------------------------------------------------------------------

// The camera angle moves by d >> 4 a frame: at rest for d from 0 to 15, a
// negative rest always moves it on by at least 1; the bearing is taken
// down to a whole multiple of 182.
TEST(HesC01BCamera, TheShowdownAngleMovesBy1_16OfTheRemainingTurn) {
    struct sCase {
        int32_t angle;
        int32_t bearing;
        int32_t expected;
    };
    // With bearing 0, d = -angle - 32768.
    const sCase cases[] = {
        {-32768, 0, -32768},              // d 0
        {-32768 - 15, 0, -32768 - 15},    // d 15
        {-32768 - 16, 0, -32768 - 15},    // d 16
        {-32768 + 1, 0, -32768},          // d -1
        {-32768 - 320, 0, -32768 - 300},  // d 320
        {-32768, 181, -32768},            // 181 taken as 0
        {-32768, 182, -32768 - 12},       // d -182 (>> 4 is -12)
        {100000, 0, 100000 - 106},        // never wrapped: d = int16(-132768) = -1696
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.angle);
        SCOPED_TRACE(c.bearing);
        EXPECT_EQ(cHES_C01B::StepCameraAngle(c.angle, c.bearing), c.expected);
    }
}

// With the player standing still the showdown camera comes to rest.
// Vevar downs a player who only stands there; this one is proof against
// his blows, so that he stays where he stands.
TEST_F(HesC01BTest, TheShowdownCameraComesToRestForAStillPlayer) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::SHOWDOWN");
    ASSERT_NE(mission, nullptr);
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetProofs(true, true, true, true, true, false, true, true, false);
    player.SetPosition({cHES_C01B::kArenaCentre.x + 20 * kFixedOne, cHES_C01B::kArenaCentre.y, 0});
    sRunner->RunFrames(200);
    const int32_t rested = mission->cameraAngle;
    sRunner->RunFrames(5);
    EXPECT_EQ(mission->cameraAngle, rested);
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    const int32_t bearing = FixedAtan2(at.x - cHES_C01B::kArenaCentre.x, cHES_C01B::kArenaCentre.y - at.y);
    EXPECT_EQ(cHES_C01B::StepCameraAngle(rested, bearing), rested);
    player.SetProofs(false, false, false, false, false, false, false, false, false);
    EndRun();
}

// The pass state resets both gates and reports (1, 4, 0) once.
TEST_F(HesC01BTest, ThePassResetsBothGatesAndReportsOnce) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::OUTRO");
    ASSERT_NE(mission, nullptr);
    gScriptMain.GateManager().SetGateModeAt(hesc01::kGate2, 1);
    const size_t before = ScriptProbe().MissionEnds().size();
    mission->OUTRO_Passed();
    mission->OUTRO_Passed();
    EXPECT_EQ(GateMode(hesc01::kGate1), 0);
    EXPECT_EQ(GateMode(hesc01::kGate2), 0);
    sRunner->RunFrames(5);
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), before + 1);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[before];
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{true, 4, 0}));
    // The end game the pass starts, over before the next launch.
    bool cut = false;
    for (int32_t i = 0; i < 3000 && (!cut || gEndGame.Process() != nullptr || MissionDirector().IsMissionRunning()); ++i) {
        if (!cut) cut = CutTheCreditsShort();
        sRunner->RunFrames(1);
    }
    EXPECT_TRUE(cut);
    EXPECT_EQ(gEndGame.Process(), nullptr);
    EndRun();
}

// --- Vevar's escapes ----------------------------------------------------------------

// The decoy waits unseen and leaves once seen, at once when seen already,
// and tells the flow 90 frames later; it is removed only once off screen.
TEST_F(HesC01BTest, TheDecoyLeavesOnceSeenAndGoesOnlyOffScreen) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::KENZOESCAPE");
    ASSERT_NE(mission, nullptr);
    cVevarEscapeFake& fake = mission->fakeEscape;
    ASSERT_TRUE(fake.boat.IsValid());
    sRunner->ViewPoint(fake.boat.GetPosition(), false);
    ASSERT_FALSE(fake.boat.IsOnScreen());
    fake.SetState(MVK_SCRIPT_FN(cVevarEscapeFake::WAIT));
    sRunner->RunFrames(10);
    EXPECT_EQ(StateEntries(fake, "cVevarEscapeFake::ESCAPE"), 0u) << "unseen: it waits";
    sRunner->ViewEntity(fake.boat, true);
    ASSERT_TRUE(fake.boat.IsOnScreen());
    EXPECT_EQ(StateEntries(fake, "cVevarEscapeFake::ESCAPE"), 1u) << "seen: it leaves";
    fake.SetState(MVK_SCRIPT_FN(cVevarEscapeFake::WAIT));
    EXPECT_EQ(StateEntries(fake, "cVevarEscapeFake::ESCAPE"), 2u) << "on screen: at once";
    sRunner->RunFrames(80);
    EXPECT_FALSE(Entered(*mission, "cHES_C01B::FINDBOAT"));
    sRunner->RunFrames(15);
    EXPECT_TRUE(Entered(*mission, "cHES_C01B::FINDBOAT")) << "told after 90 frames";
    Vehicle boat;
    boat.Assign(fake.boat);
    ASSERT_TRUE(fake.boat.IsOnScreen());
    fake.SetState(MVK_SCRIPT_FN(cVevarEscapeFake::DONE));
    sRunner->RunFrames(cVevarEscapeFake::kRemoveRetryFrames + 1);
    EXPECT_TRUE(fake.boat.IsValid()) << "kept while seen, however often it tries";
    sRunner->ViewPoint(fake.boat.GetPosition(), false);
    ASSERT_FALSE(fake.boat.IsOnScreen());
    sRunner->RunFrames(cVevarEscapeFake::kRemoveRetryFrames);
    EXPECT_FALSE(fake.boat.IsValid()) << "removed at its next try unseen";
    EXPECT_FALSE(fake.vevar.IsValid());
    boat.Reset();
    sRunner->ReleaseView();
    EndRun();
}

// The real escape's boat inside the circle of its next node skips it and
// reports it; its destruction ends the escape.
TEST_F(HesC01BTest, TheEscapeBoatSkipsANodeItIsInsideAndReportsIt) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::BOATCHASE");
    ASSERT_NE(mission, nullptr);
    cVevarEscape& escape = mission->vevarEscape;
    ASSERT_TRUE(escape.boat.IsValid());
    // The node report, into a step of the flow that shows it: the damage bar.
    mission->playerBoat.damageBar.Destroy();
    escape.nodeHandle = mission->MakeCallback(MVK_SCRIPT_FN(cHES_C01B::BOATCHASE_CreateDamageBar));
    escape.index = 2;
    escape.boat.SetPosition(cVevarEscape::kRiver[2], 0, 0);
    escape.SetState(MVK_SCRIPT_FN(cVevarEscape::BOATDRIVE));
    EXPECT_EQ(escape.index, 3) << "node 2 skipped";
    EXPECT_TRUE(mission->playerBoat.damageBar.IsValid()) << "and reported";
    escape.nodeHandle.Clear();
    escape.BOATDRIVE_BoatDead();
    EXPECT_FALSE(escape.vevar.IsValid());
    EXPECT_FALSE(escape.boat.IsValid()) << "let go";
    EXPECT_TRUE(escape.EndedShort());
    EndRun();
}

// Vevar runs along the jetty only once the player is within 172032; his car
// waits for the player within 471040 or being seen; at the showdown place
// the player's state flags follow him at 225280 and 245760.
TEST_F(HesC01BTest, TheEscapeWaitsForThePlayerAtTheJettyTheCarAndThePlace) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::CARCHASE");
    ASSERT_NE(mission, nullptr);
    // The flow stood down: the player's walks away from Vedezo would fail it.
    mission->ClearCallbacks();
    cVevarEscape& escape = mission->vevarEscape;
    escape.ClearCallbacks();
    ASSERT_TRUE(escape.vevar.IsValid()) << "Vevar is there";
    escape.carModel.Request(17);
    sRunner->RunFrames(2);
    GetScriptPlayer(0).SetPosition({cVevarEscape::kJetty[0].x, cVevarEscape::kJetty[0].y - 60 * kFixedOne, 0});
    escape.SetState(MVK_SCRIPT_FN(cVevarEscape::JETTYIDLE));
    sRunner->RunFrames(10);
    EXPECT_FALSE(Entered(escape, "cVevarEscape::JETTYRUN")) << "60 units away";
    GetScriptPlayer(0).SetPosition({cVevarEscape::kJetty[0].x, cVevarEscape::kJetty[0].y - 38 * kFixedOne, 0});
    sRunner->RunFrames(10);
    EXPECT_TRUE(Entered(escape, "cVevarEscape::JETTYRUN")) << "within 42 units";

    ASSERT_TRUE(escape.car.IsValid());
    const sFixedVector end = cVevarEscape::kCarRoute[8];
    escape.car.SetPosition(end, 0, 1);
    escape.vevar.WarpIntoVehicle(escape.car, 0, 0);
    GetScriptPlayer(0).SetPosition({end.x + 130 * kFixedOne, end.y, 0});
    escape.index = cVevarEscape::kCarPoints;
    sRunner->ViewPoint(end, false);
    escape.SetState(MVK_SCRIPT_FN(cVevarEscape::IDLECAR));
    sRunner->RunFrames(2);
    ASSERT_FALSE(escape.car.IsOnScreen());
    EXPECT_EQ(StateEntries(escape, "cVevarEscape::COPSON"), 0u) << "130 units away, unseen";
    GetScriptPlayer(0).SetPosition({end.x + 100 * kFixedOne, end.y, 0});
    for (int32_t i = 0; i < 120 && !Entered(escape, "cVevarEscape::COPSON"); ++i) sRunner->RunFrames(1);
    EXPECT_TRUE(Entered(escape, "cVevarEscape::COPSON")) << "within 115 units: Vevar gets out";
    // Far off but seeing the car: Vevar gets out as well.
    const uint32_t seen = StateEntries(escape, "cVevarEscape::COPSON");
    escape.vevar.WarpIntoVehicle(escape.car, 0, 0);
    GetScriptPlayer(0).SetPosition({end.x + 130 * kFixedOne, end.y, 0});
    sRunner->ViewEntity(escape.car, true);
    ASSERT_TRUE(escape.car.IsOnScreen());
    escape.SetState(MVK_SCRIPT_FN(cVevarEscape::IDLECAR));
    for (int32_t i = 0; i < 120 && StateEntries(escape, "cVevarEscape::COPSON") == seen; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(StateEntries(escape, "cVevarEscape::COPSON"), seen + 1) << "the car seen: Vevar gets out";
    sRunner->ReleaseView();

    // The state flags (0, 0) and (0, 1) as the player record keeps them.
    const auto flags = [] {
        const cPlayer* player = PlayerTable().Get(0);
        return player != nullptr ? (player->PedFlags2() & 3) : -1;
    };
    EXPECT_EQ(flags(), 3);
    const uint32_t on = StateEntries(escape, "cVevarEscape::COPSOFF");
    GetScriptPlayer(0).SetPosition({cVevarEscape::kPlace.x + 50 * kFixedOne, cVevarEscape::kPlace.y, 0});
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(escape, "cVevarEscape::COPSOFF"), on + 1) << "inside 55 units";
    EXPECT_EQ(flags(), 1);
    const uint32_t off = StateEntries(escape, "cVevarEscape::COPSON");
    GetScriptPlayer(0).SetPosition({cVevarEscape::kPlace.x + 58 * kFixedOne, cVevarEscape::kPlace.y, 0});
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(escape, "cVevarEscape::COPSON"), off) << "still inside 60 units";
    GetScriptPlayer(0).SetPosition({cVevarEscape::kPlace.x + 61 * kFixedOne, cVevarEscape::kPlace.y, 0});
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(escape, "cVevarEscape::COPSON"), off + 1) << "out past 60 units";
    EXPECT_EQ(flags(), 3);
    EndRun();
}

}  // namespace
