// JAO_A04 through the mission director on the sample world: the pass and
// the kit's runs over the intro, the fail rows, and the flow's watch on Bao.
// The ambush, the battle and the outro are fired by the test where their
// scenes and monitors would fire them. One game serves the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/RandomInt.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/core/ProcessLists.h"
#include "engine/vehicles/Car.h"
#include "missions/ambient/AmbientTruckHandler.h"
#include "missions/ambient/EmergService.h"
#include "missions/jao/JaoA04.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/VehicleCast.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 5;
constexpr uint32_t kPrerequisite = 961;
// Bao, and his guards' ped model, as the ambush makes them; the enemies'.
constexpr int32_t kBaoPed = 6;
constexpr int32_t kBaoVariant = 1;
constexpr int32_t kGuardPed = 19;
constexpr int32_t kEnemyPed = 8;

// Where the launch and the runs start: the mission's start marker.
constexpr sFixedVector kLaunchPlace{-1929 * kFixedOne, -1190 * kFixedOne, 0};
// Where the intro leaves the player, on foot.
constexpr sFixedVector kAfterIntro{-6752542, 4248453, 0};

jaoa04::cJAO_A04* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaoa04::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<jaoa04::cJAO_A04*>(script->MainProcess());
}

sFixedVector PlayerAt() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

// What the ambush's set-up would hand over: Bao beside the player, this far
// from him.
Ped gBao;
int32_t gBaoOffset = 2 * kFixedOne;
bool PlaceBao() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    const sFixedVector player = PlayerAt();
    // The set-up took him over from the ambush: he is only moved.
    if (mission->bao.bao.IsValid()) {
        mission->bao.bao.SetPosition({player.x + gBaoOffset, player.y, player.z}, 1);
        mission->bao.bao.SetProofs(true, true, true, true, true, false, true, true, false);
        return true;
    }
    gBao.Assign(creation::CreatePed(kBaoPed, kBaoVariant, 0));
    if (!gBao.IsValid()) return false;
    const sFixedVector at = PlayerAt();
    gBao.SetPosition({at.x + gBaoOffset, at.y, at.z}, 1);
    mission->bao.bao = gBao;
    // The mission's handle is the only one: its clean-up lets him go.
    gBao.Reset();
    return true;
}


bool Escaped() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    mission->missionManager.areaMonitor.escapedReport.Fire();
    return true;
}


bool BaoKilled() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    mission->bao.deathReport.Fire();
    return true;
}

bool DeleteBao() {
    if (gBao.IsValid()) gBao.Delete(0);
    return true;
}

// What the flow's own turns did, read where the run asks.
struct sSeen {
    bool introGone = false;
    int32_t afterIntroDistance = -1;
    int32_t afterIntroHeading = -1;
    bool afterIntroOnFoot = false;
    bool betweenKept = false;
    bool farLeftBehind = false;
    bool nearFound = false;
    int32_t areaCopied = -1;
    bool secondEscapeKept = false;
};
sSeen gSeen;

int32_t DistanceTo(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
}

bool NoteIntroEnd() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    const jaoa04::cCutscene_Intro& intro = mission->intro;
    gSeen.introGone = !intro.bao.IsValid() && !intro.cars[0].IsValid() && !intro.cars[1].IsValid() &&
                      !intro.cars[2].IsValid() && !intro.drivers[0].IsValid() && !intro.drivers[1].IsValid() &&
                      !intro.drivers[2].IsValid();
    gSeen.afterIntroDistance = DistanceTo(PlayerAt(), kAfterIntro);
    gSeen.afterIntroHeading = GetScriptPlayer(0).GetHeading();
    gSeen.afterIntroOnFoot = !GetScriptPlayer(0).GetVehicle().IsValid();
    return true;
}

// Bao put at the distance from the player, then the watch run as a state
// entry runs it.
void BaoAt(jaoa04::cJAO_A04& mission, int32_t distance) {
    const sFixedVector at = PlayerAt();
    mission.bao.bao.SetPosition({at.x + distance, at.y, at.z}, 1);
}

bool WatchTheDistances() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    // Between the two distances nothing changes.
    BaoAt(*mission, 120000);
    mission->WatchBao(true);
    gSeen.betweenKept = mission->baoLeftBehind == 0;
    // Beyond the far one he is left behind.
    BaoAt(*mission, 190000);
    mission->WatchBao(true);
    gSeen.farLeftBehind = mission->baoLeftBehind == 1;
    // Back within the near one he is found again at once.
    BaoAt(*mission, 40000);
    mission->WatchBao(true);
    gSeen.nearFound = mission->baoLeftBehind == 0;
    BaoAt(*mission, 2 * kFixedOne);
    return true;
}

bool NewAreaThree() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    mission->missionManager.areaMonitor.currentArea = 3;
    mission->missionManager.areaMonitor.newAreaReport.Fire();
    gSeen.areaCopied = mission->bao.currentArea == 3 && mission->firstGuard.currentArea == 3 &&
                               mission->secondGuard.currentArea == 3
                           ? 3
                           : mission->bao.currentArea;
    return true;
}

// After the escape a second report changes no area and no state.
bool EscapeAgain() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    mission->missionManager.areaMonitor.currentArea = 5;
    mission->missionManager.areaMonitor.escapedReport.Fire();
    gSeen.secondEscapeKept = mission->escaped == 1 && mission->bao.currentArea == 3;
    return true;
}


// Bao left behind off screen bleeds: his health over 100 frames of hiding.
struct sBleed {
    int32_t before = -1;
    int32_t after = -1;
    int32_t modeAfterClearance = -1;
    int32_t modeAfterSecond = -1;
    bool deadGuardSkipped = false;
    // The most frame timers the first guard held at a look while he kept
    // his spot.
    int32_t guardTimers = -1;
    // The same of Bao crouched at his cover.
    int32_t baoTimers = -1;
};
sBleed gBleed;
Ped gGuard;

bool LeaveBaoBehind() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    const sFixedVector at = PlayerAt();
    mission->bao.bao.SetPosition({at.x, at.y - 190000, at.z}, 1);
    return true;
}
// Bao sent to his cover from 30 units off, then put there: he crouches
// with the watch still posting.
bool BaoToCover() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    jaoa04::cAIBao& bao = mission->bao;
    bao.HeadForCover();
    const sFixedVector spot = bao.coverSpot;
    bao.bao.SetPosition({spot.x + 30 * kFixedOne, spot.y, spot.z}, 1);
    bao.HeadForCover();
    bao.bao.SetPosition(spot, 1);
    return true;
}
bool NoteBaoTimers() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    gBleed.baoTimers = static_cast<int32_t>(FrameTimersOf(mission->bao));
    return true;
}
bool NoteBaoHealth() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    gBleed.guardTimers = std::max(gBleed.guardTimers, static_cast<int32_t>(FrameTimersOf(mission->firstGuard)));
    (gBleed.before < 0 ? gBleed.before : gBleed.after) = mission->bao.bao.GetHealth();
    return true;
}
bool BaoBack() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    const sFixedVector at = PlayerAt();
    mission->bao.bao.SetPosition({at.x + 2 * kFixedOne, at.y, at.z}, 1);
    return true;
}
// A guard done with the rocket man holds spots: mode 1 becomes 2 once.
bool GuardClearance() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    gGuard.Assign(creation::CreatePedDefault(kGuardPed, 0));
    if (!gGuard.IsValid()) return false;
    const sFixedVector at = PlayerAt();
    gGuard.SetPosition({at.x - 2 * kFixedOne, at.y, at.z}, 1);
    jaoa04::cAIGuard& guard = mission->firstGuard;
    // The set-up's guard makes way for the test's.
    guard.ClearCallbacks();
    guard.marker.Clear();
    guard.guard.Delete(0);
    guard.guard = gGuard;
    gGuard.Reset();
    guard.mode = 1;
    guard.WaitForThreatClearance();
    gBleed.modeAfterClearance = guard.mode;
    guard.WaitForThreatClearance();
    gBleed.modeAfterSecond = guard.mode;
    // The second guard, dead or missing, is left alone by a new area.
    mission->secondGuard.ClearCallbacks();
    mission->secondGuard.marker.Clear();
    mission->secondGuard.guard.Delete(0);
    // Gone with whatever he was fighting: the fight may have given him a
    // target by now.
    mission->secondGuard.target.Reset();
    mission->missionManager.areaMonitor.currentArea = 0;
    mission->missionManager.areaMonitor.newAreaReport.Fire();
    gBleed.deadGuardSkipped = !mission->secondGuard.guard.IsValid() && !mission->secondGuard.target.IsValid();
    // The test's guard stays through the fight and holds his spot.
    return true;
}

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
// The sample ambush's cues come ten frames apart, sooner than the player's
// way out of the convoy car: he may still sit in it when the fight begins.
// No gunman of the fight takes him down: the runs are about the flow.
// Nobody of the fight's start drops cash that the player would pick up
// (the guards fall beside him): a run's pay is the director's alone.
void NoCashDrops() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return;
    jaoa04::cAreaMonitor& monitor = mission->missionManager.areaMonitor;
    monitor.area0.rocket.rocketMan.SetCashDrop(0);
    for (const jaoa04::cAISpawner& spawner : monitor.area0.spawners) spawner.ped.SetCashDrop(0);
    monitor.area1.kamikaze.passenger.SetCashDrop(0);
    monitor.area1.kamikaze.driver.SetCashDrop(0);
    mission->firstGuard.guard.SetCashDrop(0);
    mission->secondGuard.guard.SetCashDrop(0);
}
bool OnFoot() {
    NoCashDrops();
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetProofs(true, true, true, true, true, false, true, true, false);
    // Bao and the guards as well.
    std::vector<const Ped*> peds{&player};
    if (auto* mission = Mission()) peds.insert(peds.end(), {&mission->bao.bao, &mission->firstGuard.guard, &mission->secondGuard.guard});
    for (const Ped* ped : peds) {
        if (!ped->IsValid() || !ped->GetVehicle().IsValid()) continue;
        const sFixedVector at = ped->GetPosition();
        ped->WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, at.z}, 1, 0);
    }
    return true;
}

enum class eStage : uint8_t { kIntro, kFight, kToClub, kWhole };

std::vector<sKitStep> Steps(eStage stage) {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cCutscene_Intro::State_EndCutscene", .limit = 3600},
    };
    if (stage == eStage::kIntro) return steps;
    const std::vector<sKitStep> fight = {
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_InitialAttack", .limit = 300},
        Act(OnFoot),
        Act(PlaceBao),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_EscapeAlley", .limit = 240},
    };
    steps.insert(steps.end(), fight.begin(), fight.end());
    if (stage == eStage::kFight) return steps;
    const std::vector<sKitStep> toClub = {
        // The player takes a while to leave the district.
        {.kind = eKitStep::kFrames, .value = 30},
        Act(Escaped),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_GoToClub", .limit = 30},
    };
    steps.insert(steps.end(), toClub.begin(), toClub.end());
    if (stage == eStage::kToClub) return steps;
    const std::vector<sKitStep> club = {
        {.kind = eKitStep::kTeleport, .point = jaoa04::kClub},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900},
        Act(DeleteBao),
    };
    steps.insert(steps.end(), club.begin(), club.end());
    return steps;
}

class JaoA04GameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = new cHeadlessScriptRunner();
        std::string error;
        if (!sRunner->StartGame(kSeed, error)) {
            sStartError = error.empty() ? "the game did not start" : error;
            return;
        }
        if (sRunner->RunUntilWorldStart(60) <= 0) sStartError = "the world did not start";
        MissionDirector().SetMissionDone(kPrerequisite);
        MissionDirector().RefreshWorld();
        MissionDirector().Titler();
        MissionRestarter();
        sRunner->RunFrames(60);
        ScriptProbe().ClearMissionEnds();
    }
    static void TearDownTestSuite() {
        delete sRunner;
        sRunner = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sStartError.empty()) << sStartError;
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        DeleteBao();
        sRunner->RunFrames(5);
        if (!MissionDirector().IsComplete(jaoa04::kMissionId)) MissionDirector().SetMissionDone(jaoa04::kMissionId);
        if (cPlayer* player = PlayerTable().Get(0)) player->SetPosition(kLaunchPlace);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        sRunner->RunFrames(90);
    }

    sKitMission Mission962(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        mSteps = std::move(steps);
        return StoryKitMission(jaoa04::kMissionId, mSteps, report);
    }
    std::vector<std::string> RunKit(const sKitMission& mission, const cMissionKit::sRun& run = {},
                                    cMissionKit::sPassTrace* trace = nullptr) {
        cMissionKit kit(*sRunner);
        std::vector<std::string> failures = kit.Run(mission, run, trace);
        DeleteBao();
        return failures;
    }

    void OutOfPlay(cMissionKit::eRun way, std::initializer_list<const char*> states) {
        const sKitMission mission = Mission962(Steps(eStage::kWhole));
        for (const char* state : states) {
            const cMissionKit::sRun run{way, state, 0};
            SCOPED_TRACE(run.Name());
            const std::vector<std::string> failures = RunKit(mission, run);
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        }
    }

    void SceneRun(cMissionKit::eRun way) {
        const cMissionKit::sRun run{way, jaoa04::kIntroScene, 0};
        const std::vector<std::string> failures = RunKit(Mission962(Steps(eStage::kWhole)), run);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }

    static inline cHeadlessScriptRunner* sRunner = nullptr;
    static inline std::string sStartError;
    std::vector<sKitStep> mSteps;
};

TEST_F(JaoA04GameTest, ThePassReportsOnce) {
    const std::vector<std::string> failures = RunKit(Mission962(Steps(eStage::kWhole)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Bao's death report fails the run with its own text, after the clean-up.
TEST_F(JaoA04GameTest, BaoKilledFailsWithItsText) {
    for (const eStage stage : {eStage::kFight, eStage::kToClub}) {
        std::vector<sKitStep> steps = Steps(stage);
        steps.push_back(Act(BaoKilled));
        steps.push_back({.kind = eKitStep::kFrames, .value = 30});
        const std::vector<std::string> failures = RunKit(Mission962(std::move(steps), {false, 3, 1338}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// The intro tapped, held or missing ends as the played end does.
TEST_F(JaoA04GameTest, TheIntroTappedEndsAsPlayed) { SceneRun(cMissionKit::eRun::kSceneTapped); }
TEST_F(JaoA04GameTest, TheIntroHeldEndsAsPlayed) { SceneRun(cMissionKit::eRun::kSceneHeld); }
TEST_F(JaoA04GameTest, TheIntroMissingEndsAsPlayed) { SceneRun(cMissionKit::eRun::kSceneMissing); }

// Death or arrest in the intro, the ambush, the fight and on the way to the
// club: (0, 0, 0) once.
TEST_F(JaoA04GameTest, DeathInTheIntroAndTheAmbushReportsOutOfPlay) {
    OutOfPlay(cMissionKit::eRun::kDeath, {"cCutscene_Intro::State_DriveIn", "cJAO_A04::State_InitialAttack"});
}
TEST_F(JaoA04GameTest, DeathInTheFightReportsOutOfPlay) {
    OutOfPlay(cMissionKit::eRun::kDeath, {"cJAO_A04::State_EscapeAlley", "cJAO_A04::State_GoToClub"});
}
TEST_F(JaoA04GameTest, ArrestInTheIntroAndTheAmbushReportsOutOfPlay) {
    OutOfPlay(cMissionKit::eRun::kArrest, {"cCutscene_Intro::State_DriveIn", "cJAO_A04::State_InitialAttack"});
}
TEST_F(JaoA04GameTest, ArrestInTheFightReportsOutOfPlay) {
    OutOfPlay(cMissionKit::eRun::kArrest, {"cJAO_A04::State_EscapeAlley", "cJAO_A04::State_GoToClub"});
}

// A death a third and an arrest two thirds into each of the pass's four
// longest stretches between state entries, where the mission waits on its
// callbacks: each gives one (0, 0, 0) and the world back. The pass has two
// stretches long enough, the intro's end and the one after the mission
// manager's stop: the bookend's fade under the intro is the world's process,
// not the mission's, so its states split no stretch of the mission's.
TEST_F(JaoA04GameTest, OutOfPlayInsideTheLongestStretchesReportsOnce) {
    sKitMission mission = Mission962(Steps(eStage::kWhole));
    mission.stretchRuns = 4;
    size_t stretches = 0;
    const std::vector<std::string> failures = RunPassAndStretches(
        mission,
        [this](const sKitMission& m, const cMissionKit::sRun& r, cMissionKit::sPassTrace* t) {
            return RunKit(m, r, t);
        },
        stretches);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(stretches, 4u);
}


// The flow's own turns on the way: the intro leaves the player on foot where
// the ambush begins with its actors gone; the watch on Bao keeps still
// between 81920 and 184320, loses him beyond and finds him within; a new
// area reaches Bao and both guards; a second escape report only does the
// new-area step, which after the escape copies nothing.
TEST_F(JaoA04GameTest, TheFlowsTurnsOnTheWay) {
    gSeen = {};
    std::vector<sKitStep> steps = Steps(eStage::kFight);
    steps.insert(steps.begin() + 1, Act(NoteIntroEnd));
    steps.insert(steps.begin() + 1, {.kind = eKitStep::kFrames, .value = 20});
    steps.push_back(Act(WatchTheDistances));
    steps.push_back(Act(NewAreaThree));
    steps.push_back({.kind = eKitStep::kFrames, .value = 30});
    steps.push_back(Act(Escaped));
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_GoToClub", .limit = 30});
    steps.push_back(Act(EscapeAgain));
    const std::vector<sKitStep> club = {
        {.kind = eKitStep::kTeleport, .point = jaoa04::kClub},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900},
        Act(DeleteBao),
    };
    steps.insert(steps.end(), club.begin(), club.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.introGone);
    EXPECT_GE(gSeen.afterIntroDistance, 0);
    EXPECT_LT(gSeen.afterIntroDistance, 2 * kFixedOne);
    EXPECT_TRUE(gSeen.betweenKept);
    EXPECT_TRUE(gSeen.farLeftBehind);
    EXPECT_TRUE(gSeen.nearFound);
    EXPECT_EQ(gSeen.areaCopied, 3);
    EXPECT_TRUE(gSeen.secondEscapeKept);
}


// Left behind off screen with his bleed set, Bao loses 1 health per 10
// frames while he hides; a guard's clearance after the rocket man turns
// mode 1 into mode 2 once; a missing guard is skipped. The guard kept
// beside the player reaches his spot and holds it for the 100 frames with
// one repetition pending, as Bao does at his cover, so the world's own
// timers are never crowded out and the district's blips and holds come
// back after the pass.
TEST_F(JaoA04GameTest, BaoBleedsHiddenAndTheGuardsHoldSpots) {
    gBleed = {};
    std::vector<sKitStep> steps = Steps(eStage::kFight);
    const std::vector<sKitStep> more = {
        Act(GuardClearance),
        Act(BaoToCover),
        {.kind = eKitStep::kFrames, .value = 60},
        Act(NoteBaoTimers),
        Act(LeaveBaoBehind),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_SaveBao", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 31},
        Act(NoteBaoHealth),
        {.kind = eKitStep::kFrames, .value = 100},
        Act(NoteBaoHealth),
        Act(BaoBack),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_EscapeAlley", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 30},
        Act(Escaped),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_GoToClub", .limit = 30},
        {.kind = eKitStep::kTeleport, .point = jaoa04::kClub},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900},
        Act(DeleteBao),
    };
    steps.insert(steps.end(), more.begin(), more.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gBleed.modeAfterClearance, 2);
    EXPECT_EQ(gBleed.modeAfterSecond, 2);
    EXPECT_TRUE(gBleed.deadGuardSkipped);
    EXPECT_EQ(gBleed.guardTimers, 1);
    EXPECT_EQ(gBleed.baoTimers, 1);
    ASSERT_GT(gBleed.before, 10);
    EXPECT_GE(gBleed.before - gBleed.after, 9);
    EXPECT_LE(gBleed.before - gBleed.after, 11);
}


// --- the flow's timings and the world it gives back --------------------------------

// The script frame of the newest entry into the state (0 when none).
uint32_t StateFrame(std::string_view state) {
    const auto records = ScriptProbe().Records();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        for (const sScriptStateVisit& visit : record->visits) {
            if (visit.state != nullptr && std::string_view(visit.state).ends_with(state)) return visit.lastFrame;
        }
    }
    return 0;
}

const sScriptProcessRecord* RecordOf(const cScriptProcessBase* process) {
    const auto records = ScriptProbe().Records();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (record->process == process) return &*record;
    }
    return nullptr;
}

std::string_view StateOf(const cScriptProcessBase* process) {
    const sScriptProcessRecord* record = RecordOf(process);
    return record != nullptr && record->state != nullptr ? std::string_view(record->state) : std::string_view();
}

// The switches the mission turns off for the fight and back at its end.
struct sWorldSwitches {
    int32_t wantedLimit = -1;
    int32_t percents[3] = {-1, -1, -1};
    uint32_t emergOptions = 0;
    bool trucks = false;
};

sWorldSwitches ReadSwitches() {
    sWorldSwitches out;
    cPlayer* player = PlayerTable().Get(0);
    if (player != nullptr) {
        out.wantedLimit = player->Wanted().Limit();
        const sPopulationSpawner& spawner = player->Spawner();
        out.percents[0] = spawner.pedDensityPercent;
        out.percents[1] = spawner.vehicleDensityPercent;
        out.percents[2] = spawner.policePercent;
    }
    if (gScriptMain.HasEmergService()) out.emergOptions = gScriptMain.EmergService().Options();
    out.trucks = gScriptMain.AmbientTrucks().IsEnabled();
    return out;
}

uint32_t gPassedFrame = 0;
sWorldSwitches gInFight;
sWorldSwitches gAfterPass;
bool NoteFightSwitches() {
    gInFight = ReadSwitches();
    return true;
}
bool NotePassSwitches() {
    gAfterPass = ReadSwitches();
    gPassedFrame = StateFrame("cJAO_A04::State_Passed");
    return true;
}

// Two state frames of the run, read while it runs.
std::pair<uint32_t, uint32_t> gGap;
bool NoteEscapeGap() {
    gGap = {StateFrame("cJAO_A04::State_InitialAttack"), StateFrame("cJAO_A04::State_EscapeAlley")};
    return true;
}
// The rocket man's wait starts the escape when the player is within 20480
// of Bao, else 150 frames later: the frames from the initial attack to the
// escape state.
TEST_F(JaoA04GameTest, TheEscapeStartsNearBaoOrAfterItsWait) {
    struct sCase {
        int32_t baoOffset;
        uint32_t lowest;
        uint32_t highest;
    };
    for (const sCase& c : {sCase{2 * kFixedOne, 30, 33}, sCase{30000, 180, 183}}) {
        SCOPED_TRACE(c.baoOffset);
        gBaoOffset = c.baoOffset;
        gGap = {};
        std::vector<sKitStep> steps = Steps(eStage::kWhole);
        steps.insert(steps.begin() + 5, Act(NoteEscapeGap));
        const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
        gBaoOffset = 2 * kFixedOne;
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        ASSERT_GT(gGap.first, 0u);
        ASSERT_GT(gGap.second, gGap.first);
        EXPECT_GE(gGap.second - gGap.first, c.lowest);
        EXPECT_LE(gGap.second - gGap.first, c.highest);
    }
}

// The pass reports 30 frames after its state; the end puts back the wanted
// level 6, the three player values 100 and the ambient events the fight
// switched off.
TEST_F(JaoA04GameTest, ThePassComesThirtyFramesOnWithTheWorldsSwitchesBack) {
    gInFight = {};
    gAfterPass = {};
    std::vector<sKitStep> steps = Steps(eStage::kFight);
    steps.push_back(Act(NoteFightSwitches));
    const std::vector<sKitStep> more = {
        {.kind = eKitStep::kFrames, .value = 30},
        Act(Escaped),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_GoToClub", .limit = 30},
        {.kind = eKitStep::kTeleport, .point = jaoa04::kClub},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900},
        Act(NotePassSwitches),
        Act(DeleteBao),
    };
    steps.insert(steps.end(), more.begin(), more.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto ends = ScriptProbe().MissionEnds();
    ASSERT_FALSE(ends.empty());
    EXPECT_TRUE(ends.back().passed);
    ASSERT_GT(gPassedFrame, 0u);
    EXPECT_EQ(ends.back().frame - gPassedFrame, 30u);

    EXPECT_EQ(gInFight.wantedLimit, 0);
    for (const int32_t percent : gInFight.percents) EXPECT_EQ(percent, 0);
    constexpr uint32_t kEvents = cEmergService::kTaxiEvent | cEmergService::kParamedicEvent |
                                 cEmergService::kOption4 | cEmergService::kOption8 |
                                 cEmergService::kCriminalEvent | cEmergService::kAccidentEvent;
    EXPECT_EQ(gInFight.emergOptions & kEvents, 0u);
    EXPECT_FALSE(gInFight.trucks);

    EXPECT_EQ(gAfterPass.wantedLimit, 6);
    for (const int32_t percent : gAfterPass.percents) EXPECT_EQ(percent, 100);
    EXPECT_EQ(gAfterPass.emergOptions & kEvents, kEvents);
    EXPECT_TRUE(gAfterPass.trucks);
}

// --- the intro ------------------------------------------------------------------------

// The intro's stop points, from its layout.
constexpr sFixedVector kFirstStop{-6061056, 4069376, 0};
constexpr sFixedVector kSecondStop{-6029967, 4069580, 0};

struct sIntroSeen {
    int32_t stoppedSecondFirst = -1;
    int32_t stoppedBoth = -1;
    bool dark = false;
};
sIntroSeen gIntro;

bool SecondCarAtItsStop() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->intro.cars[1].IsValid() || !mission->intro.cars[0].IsValid()) return false;
    mission->intro.cars[1].SetPosition(kSecondStop, 1, 0);
    return true;
}
bool NoteSecondCarAlone() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    gIntro.stoppedSecondFirst = mission->intro.stoppedCars;
    mission->intro.cars[0].SetPosition(kFirstStop, 1, 0);
    return true;
}
bool NoteBothCars() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    gIntro.stoppedBoth = mission->intro.stoppedCars;
    return true;
}

// The second car at its stop before the first is not stopped; once the
// first is there both stop, the first before the second.
TEST_F(JaoA04GameTest, TheIntrosCarsStopInTheirOrder) {
    gIntro = {};
    gSeen = {};
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cCutscene_Intro::State_DriveIn", .limit = 3600},
        Act(SecondCarAtItsStop),
        {.kind = eKitStep::kFrames, .value = 5},
        Act(NoteSecondCarAlone),
        {.kind = eKitStep::kFrames, .value = 5},
        Act(NoteBothCars),
    };
    std::vector<sKitStep> rest = Steps(eStage::kWhole);
    steps.insert(steps.end(), rest.begin(), rest.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gIntro.stoppedSecondFirst, 0);
    EXPECT_EQ(gIntro.stoppedBoth, 2);
}

bool DarkenTheScreen() {
    FadeOutNow(GetPlayer(0), 1, true, true);
    return true;
}
bool NoteDark() {
    gIntro.dark = IsFadedOut(GetPlayer(0), true, false);
    return true;
}

// A skip on a screen already dark ends as the played end does: the player
// on foot at his mark, heading 0, the actors gone.
TEST_F(JaoA04GameTest, ASkipOnADarkScreenEndsAsPlayed) {
    gIntro = {};
    gSeen = {};
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cCutscene_Intro::State_DriveIn", .limit = 3600},
        {.kind = eKitStep::kFrames, .value = 10},
        Act(DarkenTheScreen),
        {.kind = eKitStep::kFrames, .value = 5},
        Act(NoteDark),
        {.kind = eKitStep::kTap},
        {.kind = eKitStep::kAwaitState, .state = "cCutscene_Intro::State_EndCutscene", .limit = 300},
        {.kind = eKitStep::kFrames, .value = 20},
        Act(NoteIntroEnd),
    };
    std::vector<sKitStep> rest = Steps(eStage::kWhole);
    steps.insert(steps.end(), rest.begin() + 1, rest.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gIntro.dark);
    EXPECT_TRUE(gSeen.introGone);
    EXPECT_TRUE(gSeen.afterIntroOnFoot);
    EXPECT_GE(gSeen.afterIntroDistance, 0);
    EXPECT_LT(gSeen.afterIntroDistance, 2 * kFixedOne);
    EXPECT_EQ(gSeen.afterIntroHeading % 360, 0);
}

// --- Bao and his guards -----------------------------------------------------------------

constexpr int32_t kCarModel = 2;

// The guards the set-up would hand over, beside Bao, walking with him, in
// the player's group as the set-up puts them.
bool MakeGuards() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    const sFixedVector at = mission->bao.bao.GetPosition();
    int32_t number = 0;
    for (jaoa04::cAIGuard* guard : {&mission->firstGuard, &mission->secondGuard}) {
        Ped ped;
        ped.Assign(creation::CreatePedDefault(kGuardPed, 0));
        if (!ped.IsValid()) return false;
        ped.SetPosition({at.x, at.y + (number == 0 ? 2 : -2) * kFixedOne, at.z}, 1);
        if (mission->playerGroup.IsValid()) mission->playerGroup.AddMember(ped);
        guard->guard = ped;
        ped.Reset();
        guard->number = number++;
        guard->leader = mission->bao.bao;
        guard->mode = 3;
        guard->SetState(MVK_SCRIPT_FN(jaoa04::cAIGuard::State_Protect));
    }
    return true;
}

// The ambush's street is crowded with its wrecks and the fight: the player
// is taken down the road the convoy came by, and the ambush's Bao, as the
// set-up leaves him (in the player's group, armed, drive-by on), with him.
bool ToOpenRoad() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    if (cPlayer* player = PlayerTable().Get(0)) player->SetPosition(kAfterIntro);
    const Ped& bao = mission->bao.bao;
    if (!bao.IsValid()) return false;
    bao.SetPosition({kAfterIntro.x + 2 * kFixedOne, kAfterIntro.y, kAfterIntro.z}, 1);
    bao.SetProofs(true, true, true, true, true, false, true, true, false);
    mission->bao.SetState(MVK_SCRIPT_FN(jaoa04::cAIBao::State_Follow));
    return true;
}

int32_t gSeats = 4;
sFixedVector gCarAt{};
bool MakeCar() {
    cCar* car = cCar::Create(kCarModel);
    if (car == nullptr) return false;
    const sFixedVector at = PlayerAt();
    gCarAt = {at.x, at.y - 4 * kFixedOne, at.z};
    car->SetPosition(gCarAt);
    car->Seats().SetCount(gSeats);
    return true;
}
sFixedVector CarAt() { return gCarAt; }

// Who holds a seat of the player's car: seated, or on his way in.
struct sBoarded {
    bool bao = false;
    // Still in his seat once the guards have had their turn.
    bool baoStays = false;
    int32_t guards = 0;
};
sBoarded gBoarded;
bool HoldsSeat(const cVehicle& car, const Ped& ped) {
    return ped.IsValid() && car.Seats().GetSeatOf(ped.GetEntity()) != cSeats::kNoSeat;
}
bool NoteBao() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    const Vehicle car = GetScriptPlayer(0).GetVehicle();
    const cVehicle* vehicle = AsVehicle(car.GetEntity());
    if (vehicle == nullptr) return false;
    gBoarded.bao = HoldsSeat(*vehicle, mission->bao.bao);
    // The guards go by where Bao sits: he is put into his seat at once.
    if (gBoarded.bao) mission->bao.bao.WarpIntoVehicle(car, vehicle->Seats().GetSeatOf(mission->bao.bao.GetEntity()), 0);
    return true;
}
bool NoteGuards() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    const cVehicle* vehicle = AsVehicle(GetScriptPlayer(0).GetVehicle().GetEntity());
    if (vehicle == nullptr) return false;
    gBoarded.baoStays = HoldsSeat(*vehicle, mission->bao.bao) && mission->bao.bao.GetVehicle().IsValid();
    gBoarded.guards = 0;
    for (const jaoa04::cAIGuard* guard : {&mission->firstGuard, &mission->secondGuard}) {
        if (HoldsSeat(*vehicle, guard->guard)) ++gBoarded.guards;
    }
    return true;
}

struct sAttack {
    bool ownCarAttacks = true;
    bool pedAttacks = false;
    bool attacksAt32 = false;
    bool attacksAt33 = true;
};
sAttack gAttack;

// The seed whose next draw of (0, 101) is the value.
uint32_t SeedDrawing(int32_t value) {
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        SeedRandomStreams(seed);
        if (RandomInt(0, 101) == value) return seed;
    }
    return 0;
}

// Bao hit by the player's own car, then by a gunman: only the gunman is
// fought back; a hit fights back on a draw of 32 or less.
bool HitBao() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    jaoa04::cAIBao& bao = mission->bao;
    cEntity* baoEntity = bao.bao.GetEntity();
    const Vehicle car = GetScriptPlayer(0).GetVehicle();
    if (!car.IsValid()) return false;
    baoEntity->SetLastDamage(car.GetEntity(), 0);
    bao.SetState(MVK_SCRIPT_FN(jaoa04::cAIBao::State_Attack));
    gAttack.ownCarAttacks = StateOf(&bao) .ends_with("cAIBao::State_Attack");

    Ped gunman;
    gunman.Assign(creation::CreatePedDefault(kEnemyPed, 0));
    if (!gunman.IsValid()) return false;
    const sFixedVector at = bao.bao.GetPosition();
    gunman.SetPosition({at.x + 6 * kFixedOne, at.y, at.z}, 1);
    baoEntity->SetLastDamage(gunman.GetEntity(), 0);
    bao.SetState(MVK_SCRIPT_FN(jaoa04::cAIBao::State_Attack));
    gAttack.pedAttacks = StateOf(&bao) .ends_with("cAIBao::State_Attack");


    for (const int32_t draw : {32, 33}) {
        bao.ResumeState();
        const uint32_t seed = SeedDrawing(draw);
        if (seed == 0) return false;
        SeedRandomStreams(seed);
        bao.Callback_WhenDamaged();
        (draw == 32 ? gAttack.attacksAt32 : gAttack.attacksAt33) = StateOf(&bao) .ends_with("cAIBao::State_Attack");
    }
    bao.ResumeState();
    gunman.Delete(0);
    return true;
}

TEST_F(JaoA04GameTest, BaoFightsBackOnlyAtGunmenAndOnAThirdOfHits) {
    gAttack = {};
    std::vector<sKitStep> steps = Steps(eStage::kToClub);
    const std::vector<sKitStep> more = {
        {.kind = eKitStep::kVehicleIn, .value = kCarModel},
        Act(HitBao),
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kTeleport, .point = jaoa04::kClub},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900},
        Act(DeleteBao),
    };
    steps.insert(steps.end(), more.begin(), more.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gAttack.ownCarAttacks);
    EXPECT_TRUE(gAttack.pedAttacks);
    EXPECT_TRUE(gAttack.attacksAt32);
    EXPECT_FALSE(gAttack.attacksAt33);
}

// A guard of mode 1 whose target dies takes 5460 / 40 / 40 and mode 2,
// once: a later clearance leaves his values alone.
struct sClearance {
    int32_t aim = -1;
    int32_t fireDelay = -1;
    int32_t accuracy = -1;
    int32_t mode = -1;
    int32_t accuracyAfterSecond = -1;
    int32_t modeAfterSecond = -1;
};
sClearance gClearance;
Ped gTarget;

cPed* EnginePed(const Ped& ped) { return dynamic_cast<cPed*>(ped.GetEntity()); }

bool GuardOnTarget() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    Ped ped;
    ped.Assign(creation::CreatePedDefault(kGuardPed, 0));
    gTarget.Assign(creation::CreatePedDefault(kEnemyPed, 0));
    if (!ped.IsValid() || !gTarget.IsValid()) return false;
    const sFixedVector at = PlayerAt();
    ped.SetPosition({at.x - 2 * kFixedOne, at.y, at.z}, 1);
    gTarget.SetPosition({at.x - 12 * kFixedOne, at.y, at.z}, 1);
    jaoa04::cAIGuard& guard = mission->firstGuard;
    guard.guard = ped;
    ped.Reset();
    guard.target = gTarget;
    guard.mode = 1;
    guard.SetState(MVK_SCRIPT_FN(jaoa04::cAIGuard::State_Attack));
    gTarget.Kill(false);
    return true;
}
bool NoteClearance() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    jaoa04::cAIGuard& guard = mission->firstGuard;
    const cPed* ped = EnginePed(guard.guard);
    if (ped == nullptr) return false;
    gClearance.aim = ped->GetWeaponInventory().GetAccuracyModifier();
    gClearance.fireDelay = ped->GetFireDelay();
    gClearance.accuracy = ped->GetHitChance();
    gClearance.mode = guard.mode;
    guard.guard.SetAccuracy(77);
    guard.WaitForThreatClearance();
    gClearance.accuracyAfterSecond = ped->GetHitChance();
    gClearance.modeAfterSecond = guard.mode;
    guard.Release(false);
    if (gTarget.IsValid()) gTarget.Delete(0);
    gTarget.Reset();
    return true;
}

TEST_F(JaoA04GameTest, AGuardDoneWithHisTargetTakesTheHoldValuesOnce) {
    gClearance = {};
    std::vector<sKitStep> steps = Steps(eStage::kFight);
    const std::vector<sKitStep> more = {
        Act(GuardOnTarget),
        {.kind = eKitStep::kFrames, .value = 10},
        Act(NoteClearance),
        {.kind = eKitStep::kFrames, .value = 30},
        Act(Escaped),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_GoToClub", .limit = 30},
        {.kind = eKitStep::kTeleport, .point = jaoa04::kClub},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900},
        Act(DeleteBao),
    };
    steps.insert(steps.end(), more.begin(), more.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gClearance.aim, 5460);
    EXPECT_EQ(gClearance.fireDelay, 40);
    EXPECT_EQ(gClearance.accuracy, 40);
    EXPECT_EQ(gClearance.mode, 2);
    EXPECT_EQ(gClearance.accuracyAfterSecond, 77);
    EXPECT_EQ(gClearance.modeAfterSecond, 2);
}

// --- the ambush, the battle's set-up and the outro ----------------------------------------

// Whether the entity is still in the world (a pointer kept without a hold).
bool InWorld(const cEntity* entity) {
    if (entity == nullptr) return false;
    cProcessListIterator all;
    for (cEntity* e = all.Begin(~0u); e != nullptr; e = all.Next()) {
        if (e == entity) return true;
    }
    return false;
}

constexpr std::array<const char*, 7> kAmbushStates{
    "cCutscene_Ambush::State_Ambush",     "cCutscene_Ambush::State_Respot",      "cCutscene_Ambush::State_HitFrontCar",
    "cCutscene_Ambush::State_HitBaoCar",  "cCutscene_Ambush::State_MoveTankers", "cCutscene_Ambush::State_MoveCar",
    "cCutscene_Ambush::State_SwapEntities",
};

// The whole pass with steps before the fight begins.
std::vector<sKitStep> WithAmbushSteps(std::initializer_list<sKitStep> ambush) {
    std::vector<sKitStep> steps = Steps(eStage::kWhole);
    steps.insert(steps.begin() + 1, ambush.begin(), ambush.end());
    return steps;
}

// What the fight starts with, read as the flow enters its first state.
struct sFightStart {
    bool swapped = false;
    bool baoTaken = false;
    bool guardsTaken = false;
    bool carTaken = false;
    bool tankersTaken = false;
    int32_t guardHealth[2] = {-1, -1};
    bool healthBar = false;
    int32_t groupSize = -1;
};
sFightStart gFight;
// The actors of the ambush, without a hold on them.
std::array<const cEntity*, 6> gAmbushActors{};

bool NoteAmbushActors() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    const jaoa04::cCutscene_Ambush& ambush = mission->ambush;
    gAmbushActors = {ambush.bao.GetEntity(),        ambush.firstGuard.GetEntity(), ambush.secondGuard.GetEntity(),
                     ambush.convoy[2].GetEntity(), ambush.tankers[0].GetEntity(), ambush.tankers[1].GetEntity()};
    return true;
}

bool NoteFightStart() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    gFight.swapped = mission->ambush.Swapped();
    gFight.baoTaken = mission->bao.bao.IsValid() && mission->bao.bao.GetEntity() == gAmbushActors[0];
    gFight.guardsTaken = mission->firstGuard.guard.GetEntity() == gAmbushActors[1] &&
                         mission->secondGuard.guard.GetEntity() == gAmbushActors[2] && gAmbushActors[1] != nullptr;
    gFight.carTaken = mission->convoyCar.IsValid() && mission->convoyCar.GetEntity() == gAmbushActors[3];
    const auto& pair = mission->missionManager.tankers.firstPair;
    // A skip before the tankers' event makes them at the swap.
    const auto same = [](const Vehicle& tanker, const cEntity* seen) {
        return tanker.IsValid() && (seen == nullptr || tanker.GetEntity() == seen);
    };
    gFight.tankersTaken = same(pair[0], gAmbushActors[4]) && same(pair[1], gAmbushActors[5]);
    int32_t n = 0;
    for (const jaoa04::cAIGuard* guard : {&mission->firstGuard, &mission->secondGuard}) {
        gFight.guardHealth[n++] = guard->guard.IsValid() ? guard->guard.GetHealth() : -1;
    }
    gFight.healthBar = mission->bao.healthBar.IsValid();
    return true;
}

// Bao never boards a one-seat vehicle, the guards only a four-seat one.
// Bao is the ambush's, handed over by the scene played or skipped: seated in
// the player's stopped car he stays (a group without a leader once left him
// only an idle, which got him out again at once).
struct sSeatsCase {
    int32_t seats;
    bool ambushSkipped;
};
class JaoA04SeatsTest : public JaoA04GameTest, public ::testing::WithParamInterface<sSeatsCase> {};

TEST_P(JaoA04SeatsTest, BaoAndTheGuardsBoardByTheSeats) {
    gSeats = GetParam().seats;
    gBoarded = {};
    gAmbushActors = {};
    gFight = {};
    std::vector<sKitStep> steps = Steps(eStage::kToClub);
    std::vector<sKitStep> ambush = {
        {.kind = eKitStep::kAwaitState, .state = "cCutscene_Ambush::State_HitFrontCar", .limit = 600},
        Act(NoteAmbushActors),
    };
    if (GetParam().ambushSkipped) ambush.push_back({.kind = eKitStep::kTap});
    steps.insert(steps.begin() + 1, ambush.begin(), ambush.end());
    const std::vector<sKitStep> more = {
        Act(NoteFightStart),
        Act(ToOpenRoad),
        Act(MakeGuards),
        {.kind = eKitStep::kFrames, .value = 30},
        Act(MakeCar),
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CarAt},
        {.kind = eKitStep::kFrames, .value = 60},
        Act(NoteBao),
        {.kind = eKitStep::kFrames, .value = 60},
        Act(NoteGuards),
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kTeleport, .point = jaoa04::kClub},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900},
        Act(DeleteBao),
    };
    steps.insert(steps.end(), more.begin(), more.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gFight.baoTaken);
    EXPECT_EQ(gBoarded.bao, gSeats > 1);
    EXPECT_EQ(gBoarded.baoStays, gSeats > 1);
    // Both guards go for the door nearest to them, which the first to come
    // takes: beside a four-seat car at least one holds a seat.
    if (gSeats == 4) {
        EXPECT_GE(gBoarded.guards, 1);
    } else {
        EXPECT_EQ(gBoarded.guards, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, JaoA04SeatsTest,
                         ::testing::Values(sSeatsCase{1, false}, sSeatsCase{2, false}, sSeatsCase{4, false},
                                           sSeatsCase{2, true}, sSeatsCase{4, true}));

// The ambush tapped away after each of its events: the fight gets its
// actors (the swap before the hand-back) and the pass goes on.
class JaoA04AmbushEndTest : public JaoA04GameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(JaoA04AmbushEndTest, TheAmbushEndedAtTheEventHandsTheFightItsActors) {
    gFight = {};
    gAmbushActors = {};
    std::vector<sKitStep> steps = WithAmbushSteps({
        {.kind = eKitStep::kAwaitState, .state = GetParam(), .limit = 600},
        Act(NoteAmbushActors),
        {.kind = eKitStep::kTap},
    });
    // Read as the fight begins, before the test moves anybody.
    steps.insert(steps.begin() + 5, Act(NoteFightStart));
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gFight.swapped);
    EXPECT_TRUE(gFight.baoTaken);
    EXPECT_TRUE(gFight.guardsTaken);
    EXPECT_TRUE(gFight.carTaken);
    EXPECT_TRUE(gFight.tankersTaken);
}

INSTANTIATE_TEST_SUITE_P(Events, JaoA04AmbushEndTest, ::testing::ValuesIn(kAmbushStates));

// The ambush played, tapped, held and with its file missing; the outro
// tapped, held and missing (the pass plays both).
TEST_F(JaoA04GameTest, TheAmbushTappedHeldAndMissingPasses) {
    for (const cMissionKit::eRun way : {cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld,
                                        cMissionKit::eRun::kSceneMissing}) {
        const cMissionKit::sRun run{way, jaoa04::kAmbushScene, 0};
        SCOPED_TRACE(run.Name());
        const std::vector<std::string> failures = RunKit(Mission962(Steps(eStage::kWhole)), run);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}
TEST_F(JaoA04GameTest, TheOutroTappedHeldAndMissingPasses) {
    for (const cMissionKit::eRun way : {cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld,
                                        cMissionKit::eRun::kSceneMissing}) {
        const cMissionKit::sRun run{way, jaoa04::kOutroScene, 0};
        SCOPED_TRACE(run.Name());
        const std::vector<std::string> failures = RunKit(Mission962(Steps(eStage::kWhole)), run);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// A played pass: the set-up's values as the fight begins.
struct sSetUpSeen {
    sFixedVector kamikazeAt{};
    int32_t kamikazeHeading = -1;
    std::array<int32_t, 4> areaZeroDelays{};
    std::vector<int32_t> delays;
    int32_t parkedRecords = -1;
    int32_t parkedLive = -1;
    int32_t coverPoints = -1;
};
sSetUpSeen gSetUp;

bool NoteSetUp() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    jaoa04::cAreaMonitor& monitor = mission->missionManager.areaMonitor;
    const Vehicle& car = monitor.area1.kamikaze.car;
    if (car.IsValid()) {
        gSetUp.kamikazeAt = car.GetPosition();
        gSetUp.kamikazeHeading = car.GetHeading();
    }
    for (size_t i = 0; i < 4; ++i) gSetUp.areaZeroDelays[i] = monitor.area0.spawners[i].respawnDelay;
    gSetUp.delays.clear();
    const auto add = [](std::span<const jaoa04::cAISpawner> spawners) {
        for (const jaoa04::cAISpawner& spawner : spawners) gSetUp.delays.push_back(spawner.respawnDelay);
    };
    add(monitor.area1.spawners);
    add(monitor.area2.spawners);
    add(monitor.area3.spawners);
    add(monitor.area4.spawners);
    add(monitor.area5.spawners);
    add(monitor.area6.spawners);
    gSetUp.parkedRecords = mission->missionManager.carMonitor.recordCount;
    gSetUp.parkedLive = mission->missionManager.carMonitor.liveCount;
    return true;
}

// The player sits in the convoy car as the set-up runs.
bool SeatPlayer() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->ambush.convoy[2].IsValid()) return false;
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (!player.GetVehicle().IsValid()) player.WarpIntoVehicle(mission->ambush.convoy[2], 0, 0);
    return true;
}
bool UnseatPlayer() {
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (!player.GetVehicle().IsValid()) return true;
    const sFixedVector at = PlayerAt();
    player.WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, at.z}, 1, 0);
    return true;
}

// Guards at the command's 127; the kamikaze car's start by where the player
// sat at the set-up; the delays drawn once, in their ranges; twelve parked
// cars of which six live.
TEST_F(JaoA04GameTest, TheSetUpLoadsTheFightByTheTables) {
    for (const bool seated : {true, false}) {
        SCOPED_TRACE(seated);
        gSetUp = {};
        gFight = {};
        std::vector<sKitStep> steps = WithAmbushSteps({
            {.kind = eKitStep::kAwaitState, .state = "cCutscene_Ambush::State_SwapEntities", .limit = 600},
            Act(seated ? SeatPlayer : UnseatPlayer),
        });
        steps.insert(steps.begin() + 4, Act(NoteFightStart));
        steps.insert(steps.begin() + 5, Act(NoteSetUp));
        const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gFight.guardHealth[0], 127);
        EXPECT_EQ(gFight.guardHealth[1], 127);
        EXPECT_TRUE(gFight.healthBar);
        const sFixedVector start = seated ? sFixedVector{-6858833, 4939857, 0} : sFixedVector{-6864896, 4943872, 0};
        EXPECT_LT(DistanceTo(gSetUp.kamikazeAt, start), kFixedOne);
        EXPECT_EQ(gSetUp.kamikazeHeading, seated ? 80 : 90);
        EXPECT_EQ(gSetUp.areaZeroDelays, (std::array<int32_t, 4>{0, 0, 0, 150}));
        // Areas 1 to 6 in their order: (low, high) per spawner, 150 fixed.
        const std::vector<std::pair<int32_t, int32_t>> ranges = {
            {0, 30},  {30, 60}, {0, 30},  {30, 60},                                  // area 1
            {30, 60}, {30, 60}, {30, 60}, {30, 60}, {30, 60}, {30, 60},              // area 2
            {30, 60}, {30, 60}, {30, 60}, {30, 60},                                  // area 3
            {30, 60}, {30, 60}, {30, 60}, {15, 30}, {15, 30}, {15, 30},              // area 4
            {30, 60}, {30, 60}, {30, 60},                                            // area 5
            {150, 151}, {150, 151}, {150, 151},                                      // area 6
        };
        ASSERT_EQ(gSetUp.delays.size(), ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_GE(gSetUp.delays[i], ranges[i].first) << i;
            EXPECT_LT(gSetUp.delays[i], ranges[i].second) << i;
        }
        EXPECT_EQ(gSetUp.parkedRecords, 12);
        EXPECT_EQ(gSetUp.parkedLive, 6);
    }
}

// A skip before the tankers' event: the front car and Bao's car are left
// wrecked at their places and the tankers stand at their stands as the
// fight begins.
struct sSkipSeen {
    std::array<const cEntity*, 2> wrecks{};
    std::array<int32_t, 2> wreckHealth{-1, -1};
    std::array<int32_t, 2> wreckDistance{-1, -1};
    std::array<int32_t, 2> standDistance{-1, -1};
    bool onFoot = false;
};
sSkipSeen gSkip;

bool NoteConvoy() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    for (size_t i = 0; i < 2; ++i) gSkip.wrecks[i] = mission->ambush.convoy[i].GetEntity();
    return NoteAmbushActors();
}
bool NoteSkipPlacements() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    constexpr std::array<sFixedVector, 2> kWrecks{{{-6732021, 4723097, 0}, {-6778101, 4697251, 0}}};
    constexpr std::array<sFixedVector, 2> kStands{{{-6787850, 4578140, 0}, {-6740418, 4592967, 0}}};
    for (size_t i = 0; i < 2; ++i) {
        const auto* car = dynamic_cast<const cVehicle*>(gSkip.wrecks[i]);
        if (InWorld(gSkip.wrecks[i]) && car != nullptr) {
            gSkip.wreckHealth[i] = car->GetHealth();
            gSkip.wreckDistance[i] = DistanceTo(car->GetPosition(), kWrecks[i]);
        }
        const Vehicle& tanker = mission->missionManager.tankers.firstPair[i];
        if (tanker.IsValid()) gSkip.standDistance[i] = DistanceTo(tanker.GetPosition(), kStands[i]);
    }
    gSkip.onFoot = !GetScriptPlayer(0).GetVehicle().IsValid();
    return true;
}

TEST_F(JaoA04GameTest, TheAmbushSkippedBeforeTheTankersLeavesWrecksAndTankersInPlace) {
    gSkip = {};
    gFight = {};
    std::vector<sKitStep> steps = WithAmbushSteps({
        {.kind = eKitStep::kAwaitState, .state = "cCutscene_Ambush::State_HitFrontCar", .limit = 600},
        Act(NoteConvoy),
        {.kind = eKitStep::kTap},
    });
    steps.insert(steps.begin() + 5, Act(NoteFightStart));
    steps.insert(steps.begin() + 6, Act(NoteSkipPlacements));
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gSkip.wreckHealth, (std::array<int32_t, 2>{0, 0}));
    for (const int32_t d : gSkip.wreckDistance) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, kFixedOne);
    }
    for (const int32_t d : gSkip.standDistance) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, kFixedOne);
    }
    EXPECT_TRUE(gSkip.onFoot);
    EXPECT_TRUE(gFight.swapped);
    EXPECT_TRUE(gFight.baoTaken);
    EXPECT_TRUE(gFight.guardsTaken);
    EXPECT_TRUE(gFight.carTaken);
    EXPECT_TRUE(gFight.tankersTaken);
}

// The road block: nothing at its points before the escape; after it, the
// first point reached places its block, and a second point none.
struct sBlockSeen {
    bool beforeEscape = true;
    int32_t afterFirst = -1;
    bool secondSame = false;
    const cEntity* vehicle = nullptr;
};
sBlockSeen gBlock;
constexpr sFixedVector kBlockPointB{-7475200, 4956160, 0};
constexpr sFixedVector kBlockPointA{-7475200, 4546560, 0};
// Where variant B's vehicle stands.
constexpr sFixedVector kBlockBVehicle{-7680696, 4957553, 0};

bool NoteNoBlock() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    gBlock.beforeEscape = mission->roadBlock.vehicle.IsValid() || mission->roadBlock.firstGunman.gunman.IsValid();
    return true;
}
bool NoteFirstBlock() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    const Vehicle& vehicle = mission->roadBlock.vehicle;
    gBlock.vehicle = vehicle.GetEntity();
    gBlock.afterFirst = vehicle.IsValid() ? DistanceTo(vehicle.GetPosition(), kBlockBVehicle) : -1;
    return true;
}
bool NoteSecondBlock() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    gBlock.secondSame = mission->roadBlock.vehicle.GetEntity() == gBlock.vehicle && gBlock.vehicle != nullptr;
    return true;
}
bool BaoToPlayer() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    const sFixedVector at = PlayerAt();
    mission->bao.bao.SetPosition({at.x + 2 * kFixedOne, at.y, at.z}, 1);
    return true;
}

TEST_F(JaoA04GameTest, TheRoadBlockComesAtTheFirstPointReachedAfterTheEscape) {
    gBlock = {};
    std::vector<sKitStep> steps = Steps(eStage::kFight);
    const std::vector<sKitStep> more = {
        {.kind = eKitStep::kTeleport, .point = kBlockPointB},
        Act(BaoToPlayer),
        {.kind = eKitStep::kFrames, .value = 10},
        Act(NoteNoBlock),
        Act(Escaped),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_GoToClub", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 10},
        Act(NoteFirstBlock),
        {.kind = eKitStep::kTeleport, .point = kBlockPointA},
        Act(BaoToPlayer),
        {.kind = eKitStep::kFrames, .value = 10},
        Act(NoteSecondBlock),
        {.kind = eKitStep::kTeleport, .point = jaoa04::kClub},
        Act(BaoToPlayer),
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900},
        Act(DeleteBao),
    };
    steps.insert(steps.end(), more.begin(), more.end());
    const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_FALSE(gBlock.beforeEscape);
    EXPECT_GE(gBlock.afterFirst, 0);
    EXPECT_LT(gBlock.afterFirst, 2 * kFixedOne);
    EXPECT_TRUE(gBlock.secondSame);
}

// The outro: its actors noted while it plays; after a played end the first
// police car drives off with its roof prop and the rest are gone; after a
// skip all are gone and the player stands at his point facing 90. Bao and
// the guards are taken away either way; the clean-up runs once.
struct sOutroSeen {
    std::array<const cEntity*, 3> cars{};
    std::array<const cEntity*, 3> props{};
    std::array<const cEntity*, 3> escorts{};
    std::array<bool, 3> carsLeft{};
    std::array<bool, 3> propsLeft{};
    bool propOnCar = false;
    int32_t escortsAway = 0;
    int32_t cleanups = -1;
    int32_t playerDistance = -1;
    int32_t playerHeading = -1;
};
sOutroSeen gOutro;

bool NoteOutroActors() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    const jaoa04::cCutscene_Outro& outro = mission->outro;
    for (size_t i = 0; i < 3; ++i) {
        gOutro.cars[i] = outro.cars[i].GetEntity();
        gOutro.props[i] = outro.roofProps[i].GetEntity();
        gOutro.escorts[i] = outro.actors[i].GetEntity();
    }
    return gOutro.cars[0] != nullptr;
}
bool NoteOutroEnd() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr) return false;
    constexpr sFixedVector kAway{-6019235, 4091985, 0};
    for (size_t i = 0; i < 3; ++i) {
        gOutro.carsLeft[i] = InWorld(gOutro.cars[i]);
        gOutro.propsLeft[i] = InWorld(gOutro.props[i]);
        // Released far from the player, the world may take them at once.
        if (!InWorld(gOutro.escorts[i]) || DistanceTo(gOutro.escorts[i]->GetPosition(), kAway) < 4 * kFixedOne) {
            ++gOutro.escortsAway;
        }
        if (mission->outro.actors[i].IsValid()) --gOutro.escortsAway;
    }
    if (gOutro.propsLeft[0] && gOutro.carsLeft[0]) gOutro.propOnCar = gOutro.props[0]->IsAttachedTo(*gOutro.cars[0]);
    gOutro.cleanups = mission->outro.CleanupCount();
    gOutro.playerDistance = DistanceTo(PlayerAt(), {-8120975, 4984791, 0});
    gOutro.playerHeading = GetScriptPlayer(0).GetHeading();
    return true;
}

TEST_F(JaoA04GameTest, TheOutroLeavesOnlyTheDepartingPoliceCarAndTakesBaoAway) {
    for (const bool skipped : {false, true}) {
        SCOPED_TRACE(skipped);
        gOutro = {};
        std::vector<sKitStep> steps = Steps(eStage::kWhole);
        // Before the club: the outro's actors noted once its scene plays.
        std::vector<sKitStep> outro = {
            {.kind = eKitStep::kAwaitSceneEvent, .value = 21, .limit = 600},
            Act(NoteOutroActors),
        };
        if (skipped) outro.push_back({.kind = eKitStep::kTap});
        outro.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_A04::State_Passed", .limit = 900});
        outro.push_back(Act(NoteOutroEnd));
        const auto club = std::find_if(steps.begin(), steps.end(), [](const sKitStep& step) {
            return step.kind == eKitStep::kAwaitState && step.state == "cJAO_A04::State_Passed";
        });
        ASSERT_NE(club, steps.end());
        const auto at = steps.erase(club);
        steps.insert(at, outro.begin(), outro.end());
        const std::vector<std::string> failures = RunKit(Mission962(std::move(steps)));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(gOutro.carsLeft, (std::array<bool, 3>{!skipped, false, false}));
        EXPECT_EQ(gOutro.propsLeft, (std::array<bool, 3>{!skipped, false, false}));
        EXPECT_EQ(gOutro.propOnCar, !skipped);
        EXPECT_EQ(gOutro.escortsAway, 3);
        EXPECT_EQ(gOutro.cleanups, 1);
        if (skipped) {
            EXPECT_LT(gOutro.playerDistance, kFixedOne);
            EXPECT_EQ(gOutro.playerHeading, 90);
        }
    }
}

// Bao killed in the fight, hiding in cover or bleeding after the escape:
// (0, 3, 1338) once, after the clean-up (the road block's nodes back on by
// the kit's world check).
bool KillBao() {
    jaoa04::cJAO_A04* mission = Mission();
    if (mission == nullptr || !mission->bao.bao.IsValid()) return false;
    mission->bao.bao.SetProofs(false, false, false, false, false, false, false, false, false);
    return mission->bao.bao.Kill(false);
}
TEST_F(JaoA04GameTest, BaosDeathInTheFightFailsWithItsText) {
    for (const eStage stage : {eStage::kFight, eStage::kToClub}) {
        std::vector<sKitStep> steps = Steps(stage);
        steps.push_back(Act(KillBao));
        steps.push_back({.kind = eKitStep::kFrames, .value = 30});
        const std::vector<std::string> failures = RunKit(Mission962(std::move(steps), {false, 3, 1338}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

}  // namespace
