// HES_C01 as the player plays it: launched as 990 through the director,
// the first module hands over to the second (991), whose pass ends the
// finale with (1, 4, 0). The mission kit runs the pass over both modules on
// the sample world's places and the runs derived from it (the deaths and
// arrests at every state, the ten scenes played, tapped, held and missing,
// the random waits); and the second module's five scenes are checked by
// hand: the gate's fade and the player's place, the walk-ins at Vuze's,
// the officers' draws and the skipped end.
//
// The steps stand in for the player where the kit cannot steer: the
// decoy's leave, the boat's route nodes reported one after another, and
// the walk to Vuze's place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/peds/PlayerInput.h"
#include "missions/ambient/GateManager.h"
#include "missions/hes/hesc01.h"
#include "missions/hes/hesc01b.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/Location.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/missions/MissionKit.h"
#include "tests/missions/hes/HesC01Steps.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesc01::cHES_C01;
using hesc01::cHES_C01B;
using hesc01::cVedezo;
using hesc01::cVevarEscape;

constexpr uint32_t kSeed = 39;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1200;
constexpr int32_t kSettleFrames = 600;
constexpr uint32_t kDone = 3;

// Far from the plant and the start: where every run starts.
constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};

// The player's part: the steps both modules' own tests take.
using namespace hesc01steps;

// The first module to its hand-over, and the second on from its gate.
std::vector<sKitStep> ChainSteps() {
    std::vector<sKitStep> steps = FirstModuleSteps();
    const std::vector<sKitStep> second = SecondModuleSteps();
    steps.insert(steps.end(), second.begin(), second.end());
    return steps;
}

// One mission over its chain: 990's death and arrest report (0, 0, 0),
// 991's (0, 4, 0) after its own big message.
sKitMission ChainMission(const std::vector<sKitStep>& steps) {
    sKitMission mission = StoryKitMission(hesc01::kMissionId, steps, sKitReport{true, 4, 0});
    mission.handOverTo = hesc01::kNextPartId;
    mission.followHandOver = true;
    mission.nextDeathReport = sKitReport{false, 4, 0};
    mission.nextArrestReport = sKitReport{false, 4, 0};
    mission.endLimit = 1500;
    mission.whileSettling = CutTheCreditsShort;
    return mission;
}

bool Near(const sFixedVector& a, const sFixedVector& b, int32_t within) {
    return std::abs(a.x - b.x) <= within && std::abs(a.y - b.y) <= within;
}

uint32_t Status(uint32_t id) {
    const MissionRecord* record = MissionDirector().FindRecordOf(id);
    return record != nullptr ? record->status : 0;
}

class HesC01ChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        sSteps = ChainSteps();
        // A first pass, not judged, brings the world to where a player who
        // has reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(ChainMission(sSteps), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    // The second module launched by itself and on to the state.
    static cHES_C01B* LaunchTo(std::string_view state) { return LaunchSecondModuleTo(*sRunner, state, kLaunchFrames); }
    static void EndRun() {
        EndSecondModuleByHand(*sRunner, kSettleFrames, kNeutralFrames);
        FadeIn(GetPlayer(0), 1, sCallbackHandle{}, true, true);
        Neutral();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesC01ChainTest::sRunner;
std::vector<sKitStep> HesC01ChainTest::sSteps;
cMissionKit::sPassTrace HesC01ChainTest::sTrace;

// --- the chain through the director -------------------------------------------------

// Launched as 990 with its forerunners done, the pass runs through both
// modules and reports (1, 4, 0) once, from 991 (the kit counts one report
// and the reward of 990 paid); both are done, the gates back at mode 0 and
// the end game started.
TEST_F(HesC01ChainTest, ThePassRunsThroughBothModulesAndReportsOnceFrom991) {
    EXPECT_EQ(Status(971), kDone);
    EXPECT_EQ(Status(980), kDone);
    CreditsStarted() = false;
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(ChainMission(sSteps), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) { return std::ranges::find(trace.states, state) - trace.states.begin(); };
    EXPECT_LT(at("cHES_C01::INTRO"), at("cHES_C01::CLEANUP_FadedOut"));
    EXPECT_LT(at("cHES_C01::CLEANUP_FadedOut"), at("cHES_C01B::GATESCENE"));
    EXPECT_LT(at("cHES_C01B::GATESCENE"), at("cHES_C01B::OUTRO"));
    EXPECT_EQ(std::ranges::count(trace.states, "cHES_C01::MISSION_FAILED"), 0);
    EXPECT_EQ(std::ranges::count(trace.states, "cHES_C01B::MISSION_FAILED"), 0);
    const std::vector<std::string> scenes{
        "CSS_HES_C01_Intro.seq",   "CSS_HES_C01_Midtro1.seq",  "CSS_HES_C01_Midtro2.seq",
        "CSS_HES_C01_Midtro3.seq", "CSS_HES_C01_Midtro4.seq",  "CSS_HES_C01_Midtro5.seq",
        "CSS_HES_C01_Midtro5b.seq", "CSS_HES_C01_Midtro6.seq", "CSS_HES_C01_Outro.seq"};
    for (const std::string& scene : scenes) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    EXPECT_EQ(Status(hesc01::kNextPartId), kDone);
    EXPECT_EQ(Status(hesc01::kMissionId), kDone);
    EXPECT_TRUE(CreditsStarted()) << "the end game follows 991's pass";
    EXPECT_EQ(GateMode(hesc01::kGate1), 0);
    EXPECT_EQ(GateMode(hesc01::kGate2), 0);
}

// What only the whole chain shows: each scene of both modules tapped, held
// and missing still leads on to 991's pass, and a death and an arrest at
// the seam of the hand-over report as the module the player is in. The
// deaths, arrests and random waits at every other state are the two
// modules' own kits' (HesC01Test, HesC01BTest), each launched where its
// module starts: over the chain each would replay the first module first.
std::vector<cMissionKit::sRun> ChainRuns() {
    static constexpr std::string_view kScenes[] = {
        "CSS_HES_C01_Intro.seq",   "CSS_HES_C01_Midtro1.seq",  "CSS_HES_C01_Midtro2.seq",
        "CSS_HES_C01_Midtro3.seq", "CSS_HES_C01_Midtro4.seq",  "CSS_HES_C01_Midtro5.seq",
        "CSS_HES_C01_Midtro5b.seq", "CSS_HES_C01_Midtro6.seq", "CSS_HES_C01_Outro.seq"};
    static constexpr std::string_view kSeam[] = {"cHES_C01::CLEANUP_FadedOut", "cHES_C01B::GATESCENE"};
    using eRun = cMissionKit::eRun;
    std::vector<cMissionKit::sRun> runs;
    for (const std::string_view scene : kScenes) {
        for (const eRun way : {eRun::kSceneTapped, eRun::kSceneHeld, eRun::kSceneMissing}) {
            runs.push_back({way, std::string(scene), 0});
        }
    }
    for (const std::string_view state : kSeam) {
        runs.push_back({eRun::kDeath, std::string(state), 0});
        runs.push_back({eRun::kArrest, std::string(state), 0});
    }
    return runs;
}

constexpr int32_t kRunChunks = 31;

// A run a shard: each replays the chain from the launch, after the
// suite's own first pass.
class HesC01ChainRunsTest : public HesC01ChainTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(HesC01ChainRunsTest, TheChainsOwnRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = ChainRuns();
    ASSERT_EQ(static_cast<int32_t>(all.size()), kRunChunks);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(ChainMission(sSteps), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesC01ChainRunsTest, ::testing::Range(0, kRunChunks));

// A failure of 991 offers the restart of 990, the finale's start.
TEST_F(HesC01ChainTest, AFailureOf991ArmsTheRestartOf990) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::KENZOESCAPE");
    ASSERT_NE(mission, nullptr);
    const size_t before = ScriptProbe().MissionEnds().size();
    mission->KENZOESCAPE_Respray();
    for (int32_t i = 0; i < 120 && ScriptProbe().MissionEnds().size() == before; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), before + 1);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[before];
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 3, 1358}));
    sRunner->RunFrames(5);
    ASSERT_TRUE(MissionRestarter().IsOffered());
    EXPECT_EQ(MissionRestarter().MissionId(), hesc01::kMissionId);
    EndRun();
}

// --- the scenes ---------------------------------------------------------------------

// The gate scene starts from the dark screen and lights it only after its
// 30 frames; a player farther than 20 units from the gate watches from the
// view point and ends where he was.
TEST_F(HesC01ChainTest, TheGateSceneFadesInAfterItsDelayAndPutsAFarPlayerBack) {
    FadeOutNow(GetPlayer(0), 1, true, true);
    sRunner->RunFrames(2);
    sRunner->RequestMission(cHES_C01B::kMissionId);
    cHES_C01B* mission = nullptr;
    for (int32_t i = 0; i < kLaunchFrames && mission == nullptr; ++i) {
        sRunner->RunFrames(1);
        cHES_C01B* m = SecondModule();
        if (m != nullptr && StateEntries(*m, "cHES_C01B::GATESCENE") > 0) mission = m;
    }
    ASSERT_NE(mission, nullptr);
    const sFixedVector kept = mission->gateScene.savedPosition;
    ASSERT_FALSE(Near(kept, hesc01::kGate2, hesc01::cMidtro4::kNearGate)) << "the start is far from the gate";
    EXPECT_TRUE(Near(GetScriptPlayer(0).GetPosition(), hesc01::cMidtro4::kViewPoint, kFixedOne));
    sRunner->RunFrames(hesc01::cMidtro4::kStartDelay - 2);
    EXPECT_TRUE(IsFadedOut(GetPlayer(0), true, false)) << "still dark within the delay";
    EXPECT_FALSE(IsFading(GetPlayer(0), true, false));
    sRunner->RunFrames(4);
    EXPECT_TRUE(IsFading(GetPlayer(0), true, false) || !IsFadedOut(GetPlayer(0), true, false)) << "lit after it";
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_C01B::KENZOESCAPE", 300));
    EXPECT_TRUE(Near(GetScriptPlayer(0).GetPosition(), kept, kFixedOne)) << "back where he was";
    EXPECT_EQ(GateMode(hesc01::kGate2), 1) << "the gate opened";
    EXPECT_TRUE(mission->vedezoChase.runner.IsValid()) << "Vedezo set running";
    EndRun();
}

// The walk-ins at Vuze's turn the player and Vedezo once each, 10 frames
// after they first come within 3 units of their marks.
TEST_F(HesC01ChainTest, TheWalkInsTurnOnceTenFramesAfterTheMark) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::HENGSCENE");
    ASSERT_NE(mission, nullptr);
    hesc01::cMidtro6& scene = mission->hengScene;
    for (int32_t i = 0; i < 200 && !scene.vedezo.IsValid(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(scene.vedezo.IsValid());
    // Held before the cues: the marks are reached by hand.
    for (int32_t i = 0; i < 200 && StateEntries(scene, "cMidtro6::End") == 0; ++i) {
        sSequence* s = scene.Slot(scene.slot);
        if (s != nullptr && s->playing != 0 && s->currentFrame > 25) break;
        sRunner->RunFrames(1);
    }
    const ScriptPlayer& player = GetScriptPlayer(0);
    const auto waitsOn = [](const char* member) {
        int32_t count = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback != nullptr && std::string_view(wait.callback) == member) ++count;
        }
        return count;
    };
    ASSERT_EQ(waitsOn("cMidtro6::PlayerWalkedIn"), 1) << "the walk-in armed at cue 2";
    player.SetPosition({hesc01::cMidtro6::kPlayerMark.x + 2 * kFixedOne, hesc01::cMidtro6::kPlayerMark.y, 0});
    sRunner->RunFrames(2);
    EXPECT_EQ(scene.playerWalkedIn, 1);
    EXPECT_EQ(waitsOn("cMidtro6::TurnPlayer"), 1);
    scene.PlayerWalkedIn();
    EXPECT_EQ(waitsOn("cMidtro6::TurnPlayer"), 1) << "once";
    const uint32_t start = ScriptFrameCounter();
    for (int32_t i = 0; i < 20 && waitsOn("cMidtro6::TurnPlayer") > 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(waitsOn("cMidtro6::TurnPlayer"), 0);
    EXPECT_LE(ScriptFrameCounter() - start, static_cast<uint32_t>(hesc01::cMidtro6::kTurnFrames));
    scene.vedezo.SetPosition({hesc01::cMidtro6::kVedezoMark.x + 2 * kFixedOne, hesc01::cMidtro6::kVedezoMark.y, 0});
    sRunner->RunFrames(2);
    EXPECT_EQ(scene.vedezoWalkedIn, 1);
    EXPECT_EQ(waitsOn("cMidtro6::TurnVedezo"), 1);
    scene.VedezoWalkedIn();
    EXPECT_EQ(waitsOn("cMidtro6::TurnVedezo"), 1) << "once";
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_C01B::SHOWDOWN", 300));
    EndRun();
}

// In the outro the second officer draws 30 frames after cue 0, the first
// 35; played through it ends through Finished.
TEST_F(HesC01ChainTest, TheSecondOfficerDrawsFiveFramesBeforeTheFirst) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::OUTRO");
    ASSERT_NE(mission, nullptr);
    hesc01::cOutro& outro = mission->outro;
    const auto waitsOn = [](const char* member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback != nullptr && std::string_view(wait.callback) == member) return true;
        }
        return false;
    };
    for (int32_t i = 0; i < 200 && !waitsOn("cOutro::GunCop1"); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(waitsOn("cOutro::GunCop1") && waitsOn("cOutro::GunCop2"));
    int32_t cop1 = -1;
    int32_t cop2 = -1;
    for (int32_t i = 0; i < 60 && (cop1 < 0 || cop2 < 0); ++i) {
        sRunner->RunFrames(1);
        if (cop2 < 0 && !waitsOn("cOutro::GunCop2")) cop2 = i;
        if (cop1 < 0 && !waitsOn("cOutro::GunCop1")) cop1 = i;
    }
    ASSERT_GE(cop1, 0);
    ASSERT_GE(cop2, 0);
    EXPECT_EQ(cop1 - cop2, hesc01::cOutro::kCop1Draw - hesc01::cOutro::kCop2Draw);
    EXPECT_TRUE(outro.cast[hesc01::cOutro::kFirstCop].IsValid());
    for (int32_t i = 0; i < 200 && outro.cast[hesc01::cOutro::kFirstCop].IsValid(); ++i) sRunner->RunFrames(1);
    EXPECT_FALSE(outro.cast[hesc01::cOutro::kFirstCop].IsValid()) << "Finished deleted the cast";
    for (const Ped& ped : outro.cast) EXPECT_FALSE(ped.IsValid());
    EndRun();
}

// The outro's skip end: a 15-frame fade, then Finished (the kit's runs tap
// and hold it through the sequence player).
TEST_F(HesC01ChainTest, ASkippedOutroEndsThroughFinishedAfterAFade) {
    cHES_C01B* mission = LaunchTo("cHES_C01B::OUTRO");
    ASSERT_NE(mission, nullptr);
    hesc01::cOutro& outro = mission->outro;
    // Tapped once the screen is lit again, before the slow fade's cue.
    sSequence* scene = nullptr;
    for (int32_t i = 0; i < 300 && scene == nullptr; ++i) {
        sRunner->RunFrames(1);
        sSequence* s = outro.Slot(outro.slot);
        if (s != nullptr && s->playing != 0 && !IsFadedOut(GetPlayer(0), true, false) &&
            !IsFading(GetPlayer(0), true, false)) {
            scene = s;
        }
    }
    ASSERT_NE(scene, nullptr);
    ASSERT_LT(scene->currentFrame, 50) << "before cue 6";
    ASSERT_TRUE(outro.cast[hesc01::cOutro::kVedezo].IsValid());
    // The skip end (29, where a tap or a hold sends this scene) with the
    // screen lit: a 15-frame fade, then Finished.
    outro.SequenceSkipEnd();
    int32_t finished = -1;
    for (int32_t i = 0; i < 60 && finished < 0; ++i) {
        sRunner->RunFrames(1);
        if (!outro.cast[hesc01::cOutro::kVedezo].IsValid()) finished = i + 1;
    }
    ASSERT_GE(finished, 0) << "ended through Finished";
    EXPECT_GE(finished, hesc01::cOutro::kSkipFadeFrames) << "after the fade";
    EXPECT_TRUE(IsFadedOut(GetPlayer(0), true, false));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_C01B::OUTRO", 1));
    EXPECT_TRUE(mission->outro.doneHandle.IsLive());
    EXPECT_GT(StateEntries(*mission, "cHES_C01B::OUTRO"), 0u);
    EndRun();
}

}  // namespace
