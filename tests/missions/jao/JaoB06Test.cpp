// JAO_B06 through the mission director on the sample city: the pass from
// the helipad's intro over the base, both waves, the pier and its boats,
// the statue and the enemy helicopter to the outro; the fail rows with
// their reports; the runs the mission kit derives from the pass in their
// own shards. One game serves the program (or its shard).

#include "missions/jao/JaoB06.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "missions/main/ContextHelp.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob06::At;
using jaob06::cJAO_B06;

// Drives a whole mission without player input: lists of kit steps wait for a named mission state,
// then call small functions that reach into the live mission object to move helicopters, hit or
// kill targets and cap what is still to spawn. The suite set-up plays the complete list once and
// keeps its trace, failures and completion flag in statics. The tests check that flag first, and
// the parameterised runs are derived from that trace. Step functions take no arguments and return
// a bool, so what they observe reaches a test through the global gSeen.
constexpr uint32_t kSeed = 280;
constexpr int32_t kNeutralFrames = 30;
constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};

// Looks the mission up afresh on each call, so no pointer is kept across a restart or an unload.
// The slot comparison has to come before the static_cast: it proves that the module in the mission
// slot is this one. Otherwise the result is null, and the step functions turn that into false.
cJAO_B06* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaob06::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_B06*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Reports damage by the player without touching health here. An invalid victim is skipped
// silently, so callers that need a real hit test the handle first.
void Hit(const Entity& victim, int32_t kind) {
    if (!victim.IsValid()) return;
    sDamageInfo damage;
    damage.attacker = Player().GetEntity();
    damage.damageKind = kind;
    // The qualified name turns off virtual dispatch: the base class handler runs, and an override
    // in the entity's own class does not.
    victim.GetEntity()->cEntity::OnDamaged(damage);
}

// Takes a plain function pointer, so a lambda with captures will not do. Values for a step
// function have to come from template arguments or globals.
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
// The step stores a view of the name, not a copy. String literals, as used below, outlive the step
// lists; a temporary std::string would not.
sKitStep Await(std::string_view state, int32_t limit = 120) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

// --- what the pass does to the mission's world ----------------------------------------------

// The helicopter at the next point of its route, as its pilot would fly it.
bool FlyOn() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr || !mission->copter.helicopter.IsValid()) return false;
    const jaob06::cAICopter& copter = mission->copter;
    // Reads the current waypoint but does not advance it. Two calls with no frames between them
    // would put the helicopter on the same point twice, so the step lists run three frames after
    // each jump.
    copter.helicopter.SetPosition(jaob06::cAICopter::Waypoint(copter.route, copter.waypoint).point, 0, 0);
    return true;
}
bool FlyToApproach() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr || !mission->copter.helicopter.IsValid()) return false;
    mission->copter.helicopter.SetPosition(jaob06::cAICopter::kApproach, 0, 0);
    return true;
}
template <int32_t kX, int32_t kY>
bool FlyOver() {
    // The template arguments are whole units, scaled to fixed point below, and the height is
    // always 15 units. FlyOver<-2142, -1584> gives x = -2142 * kFixedOne and y = -1584 *
    // kFixedOne.
    cJAO_B06* mission = Mission();
    if (mission == nullptr || !mission->copter.helicopter.IsValid()) return false;
    mission->copter.helicopter.SetPosition({kX * kFixedOne, kY * kFixedOne, 15 * kFixedOne}, 0, 0);
    return true;
}
bool ShootTarget() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr || !mission->base.target.IsValid()) return false;
    Hit(mission->base.target, 1);
    return true;
}
// Each spawner's next gunman is its last, and those out are shot.
template <int32_t kWave>
bool ShootGunmen() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr) return false;
    // Only the argument 1 selects the first wave. Any other value selects the second, including
    // the 3 that UpToPier passes.
    jaob06::cAttackWave& wave = kWave == 1 ? mission->firstWave : mission->secondWave;
    // Bounded by the wave's own total, so spawners past it are left alone.
    for (int32_t i = 0; i < wave.total; ++i) {
        jaob06::cAISpawner& spawner = wave.spawners[static_cast<size_t>(i)];
        // A count of 6 becomes 1, while 1 or 0 stays as it is, so repeating the step never gives a
        // finished spawner another gunman.
        if (spawner.count > 1) spawner.count = 1;
        if (spawner.goon.gunman.IsValid() && spawner.goon.gunman.IsAlive()) spawner.goon.gunman.SetHealth(0);
    }
    // True even when nobody was out to be shot. The step lists therefore repeat this with frames
    // between, to catch gunmen who appear later.
    return true;
}
bool ShootPierGoons() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr) return false;
    for (jaob06::cPierGoon& goon : mission->pier.goons) {
        // The same cap as for the gunmen, on lives: 3 becomes 1, and 1 or 0 is unchanged. The pass
        // needs several rounds, because a goon not yet out has no valid handle to kill.
        if (goon.lives > 1) goon.lives = 1;
        if (goon.goon.IsValid() && goon.goon.IsAlive()) goon.goon.SetHealth(0);
    }
    return true;
}
bool ShootBoats() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr) return false;
    // Hit skips boats whose handle is invalid, so this step succeeds even if none is there. The
    // wait for the next state is what shows that the boats were dealt with.
    for (jaob06::cAIBoat& boat : mission->pier.boats) Hit(boat.boat, 1);
    return true;
}
bool ShootEnemy() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr || !mission->enemyCopter.helicopter.IsValid()) return false;
    Hit(mission->enemyCopter.helicopter, jaob06::cEnemyCopter::kRocketDamage);
    return true;
}
bool DestroyEnemy() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr || !mission->enemyCopter.helicopter.IsValid()) return false;
    // Sets health straight to zero, so the end of the fight does not depend on how much the
    // earlier rocket hits took off.
    mission->enemyCopter.helicopter.SetHealth(0);
    return true;
}

// The three boats get away one after the other.
bool BoatsEscape() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr) return false;
    for (jaob06::cAIBoat& boat : mission->pier.boats) {
        // BoatLive is read again just before each call, so a boat that an earlier escape has
        // already ended is not reported twice.
        if (boat.BoatLive()) boat.HasEscaped();
    }
    return true;
}
bool DestroyHelicopter() {
    cJAO_B06* mission = Mission();
    if (mission == nullptr || !mission->copter.helicopter.IsValid()) return false;
    mission->copter.helicopter.SetHealth(0);
    return true;
}

// What the fail fade and the clean-up left, read while the screen is dark.
struct sSeen {
    sFixedVector spot{};
    // The defaults from here on are values the escape test rejects: -1 where it wants 0 or 100,
    // true where it wants false, and dark false where it wants true. If the note is never taken,
    // the checks fail instead of passing on leftovers.
    int32_t heading = -1;
    int32_t group = -1;
    bool attached = true;
    bool doorGunner = true;
    int32_t pedPercent = -1;
    int32_t carPercent = -1;
    int32_t policePercent = -1;
    int32_t pitchOffset = -1;
    bool helpHeld = true;
    bool dark = false;
};
sSeen gSeen;
// Must run while the mission is still in its slot, since a null Mission() makes the step fail and
// leaves gSeen untouched.
bool NoteFailFade() {
    cJAO_B06* mission = Mission();
    cPlayer* player = Player().GetPlayer();
    if (mission == nullptr || player == nullptr) return false;
    gSeen.spot = Player().GetPosition();
    gSeen.heading = Player().GetHeading();
    for (const sSwapEntry& entry : gScriptMain.SwapManager().Entries()) {
        // With no entry for the group the value stays -1, so a missing entry is not mistaken for
        // state 0.
        if (entry.group == jaob06::kObjectGroup) gSeen.group = static_cast<int32_t>(entry.state);
    }
    gSeen.attached = Player().IsAttached();
    gSeen.doorGunner = player->ScriptSettings().doorGunner != 0;
    gSeen.pedPercent = player->Spawner().pedDensityPercent;
    gSeen.carPercent = player->Spawner().vehicleDensityPercent;
    gSeen.policePercent = player->Spawner().policePercent;
    gSeen.pitchOffset = SoundManager().ScriptSwitches().entityPitchOffset;
    gSeen.helpHeld = ContextHelp().IsHold();
    gSeen.dark = IsFadedOut(GetPlayer(0), true, false);
    return true;
}

// The stretch shared by the full pass and the escape test. Every wait names the state that the
// steps before it should have brought about, so a stall shows up at its own stage.
std::vector<sKitStep> UpToPier() {
    std::vector<sKitStep> steps{
        Await("cJAO_B06::State_AttackBase", 3600), Act(FlyToApproach), Frames(5), Act(ShootTarget),
        Await("cJAO_B06::State_WaveOne", 200)};
    // Five rounds 80 frames apart span 400 frames, leaving time for each spawner's last gunman to
    // come out and be shot in a later round.
    for (int32_t i = 0; i < 5; ++i) {
        steps.push_back(Act(ShootGunmen<1>));
        steps.push_back(Frames(80));
    }
    steps.push_back(Await("cJAO_B06::State_GoToCourtyard", 120));
    // Three jumps along the route, with three frames after each for the mission to notice the
    // arrival and choose the next point.
    for (int32_t i = 0; i < 3; ++i) {
        steps.push_back(Act(FlyOn));
        steps.push_back(Frames(3));
    }
    steps.push_back(Await("cJAO_B06::State_WaveTwo", 30));
    for (int32_t i = 0; i < 4; ++i) {
        steps.push_back(Act(ShootGunmen<3>));
        steps.push_back(Frames(80));
    }
    steps.push_back(Await("cJAO_B06::State_AttackPier", 120));
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = UpToPier();
    const std::vector<sKitStep> rest{
        Act(FlyOver<-2142, -1584>), Frames(3), Act(FlyOver<-2065, -1610>), Frames(5),
        Act(ShootPierGoons), Frames(70), Act(ShootPierGoons), Frames(70), Act(ShootPierGoons), Frames(5),
        Await("cJAO_B06::State_AttackBoats", 60), Frames(3), Act(ShootBoats), Frames(5),
        Await("cJAO_B06::State_GoToStatue", 60)};
    steps.insert(steps.end(), rest.begin(), rest.end());
    // Fifteen jumps of the same kind, 45 frames in all, carry the helicopter along the route to
    // the statue.
    for (int32_t i = 0; i < 15; ++i) {
        steps.push_back(Act(FlyOn));
        steps.push_back(Frames(3));
    }
    // Three separate rocket hits, five frames apart, come before the kill, so the enemy's reaction
    // to damage is played as well as its destruction.
    const std::vector<sKitStep> last{Await("cJAO_B06::State_FinalAssault", 30),
                                     Frames(10),
                                     Act(ShootEnemy),
                                     Frames(5),
                                     Act(ShootEnemy),
                                     Frames(5),
                                     Act(ShootEnemy),
                                     Frames(5),
                                     Act(DestroyEnemy),
                                     Await("cJAO_B06::State_ReturnHome", 30),
                                     Await("cJAO_B06::State_Passed", 2400)};
    steps.insert(steps.end(), last.begin(), last.end());
    return steps;
}

class JaoB06Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The game has to exist before anything else here, because Neutral and the kit both
        // dereference sRunner.
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*sRunner);
        MissionDirector().SetMissionStatus(jaob06::kMissionId, 0);
        // Kept in a static that is defined before sMission and so destroyed after it; the steps
        // therefore last as long as the mission description built from them.
        sSteps = PassSteps();
        sMission = Mission969(sSteps);
        // The failures are stored, not asserted, so that each test can print them when it finds
        // the warm-up incomplete.
        sWarmUpFailures = warmUp.RunPass(sMission, &sTrace);
        sWarmUpCompleted = MissionDirector().IsComplete(jaob06::kMissionId);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        // The runner is shared, so a restart offer left by an earlier failed run would carry over.
        // It is cancelled before the player is moved and left to settle.
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    // The default report describes a pass. Tests that expect a failure hand in their own, such as
    // false with 3 and the escape text.
    static sKitMission Mission969(const std::vector<sKitStep>& steps, sKitReport report = {true, 0, 0}) {
        sKitMission mission = StoryKitMission(jaob06::kMissionId, steps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static sKitMission sMission;
    static cMissionKit::sPassTrace sTrace;
    static std::vector<std::string> sWarmUpFailures;
    static bool sWarmUpCompleted;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB06Test::sRunner;
std::vector<sKitStep> JaoB06Test::sSteps;
sKitMission JaoB06Test::sMission;
cMissionKit::sPassTrace JaoB06Test::sTrace;
std::vector<std::string> JaoB06Test::sWarmUpFailures;
bool JaoB06Test::sWarmUpCompleted = false;

// The warm-up's pass was the first: it marked the mission done and
// unlocked what the story unlocks after it, so its world is not the one it
// was launched from. This one is played again, from a world that has
// nothing more to unlock.
TEST_F(JaoB06Test, ThePassRidesEveryStageToTheOutroAndLeavesTheBaseBurnt) {
    EXPECT_TRUE(sWarmUpCompleted) << JoinedFailures(sWarmUpFailures);
    // A local trace, so this second pass does not replace the warm-up's sTrace, from which the
    // derived runs come.
    cMissionKit::sPassTrace trace;
    std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(sMission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    for (const char* stage : {"cJAO_B06::State_AttackBase", "cJAO_B06::State_WaveOne", "cJAO_B06::State_GoToCourtyard",
                              "cJAO_B06::State_WaveTwo", "cJAO_B06::State_AttackPier", "cJAO_B06::State_AttackBoats",
                              "cJAO_B06::State_GoToStatue", "cJAO_B06::State_FinalAssault",
                              "cJAO_B06::State_ReturnHome", "cJAO_B06::State_Passed",
                              "cAIPier::State_StageTwo"}) {
        // Checks presence, not order; the order comes from the waits in the steps. The pier's
        // second stage is not among those waits, so the trace is its only evidence.
        EXPECT_NE(std::find(trace.states.begin(), trace.states.end(), stage), trace.states.end()) << stage;
    }
    for (const char* scene : {jaob06::kHelipadScene, jaob06::kHappinessScene, jaob06::kOutroScene}) {
        bool played = false;
        // A substring match, so a recorded name that holds more than the scene's own name still
        // counts.
        for (const std::string& name : trace.scenes) played = played || name.find(scene) != std::string::npos;
        EXPECT_TRUE(played) << scene;
    }
    bool burnt = false;
    for (const sSwapEntry& entry : gScriptMain.SwapManager().Entries()) {
        if (entry.group == jaob06::kObjectGroup) burnt = entry.state == 1;
    }
    EXPECT_TRUE(burnt) << "group 12 keeps its state after the pass";
    EXPECT_EQ(MissionRewardCash(jaob06::kMissionId), 250u) << "the pass's reward, which the kit sees paid once";
    EXPECT_FALSE(Player().IsAttached());
}

// The third boat's escape: the clean-up, the fade, the player put by the
// contact's, and (0, 3, 1344); the base goes back as it was.
TEST_F(JaoB06Test, TheThirdEscapeFailsAfterTheFadeWithThePlayerAtTheFailSpot) {
    ASSERT_TRUE(sWarmUpCompleted) << JoinedFailures(sWarmUpFailures);
    // The fixture's SetUp does not clear this, so values from an earlier run would otherwise
    // survive.
    gSeen = {};
    std::vector<sKitStep> steps = UpToPier();
    // Follows the pass as far as the boats, then lets them escape. The 40 frames before the note
    // matter: too early and the screen is not yet dark, too late and the mission is gone and the
    // step fails.
    const std::vector<sKitStep> rest{Act(FlyOver<-2142, -1584>), Frames(3), Act(FlyOver<-2065, -1610>), Frames(5),
                                     Act(ShootPierGoons), Frames(70), Act(ShootPierGoons), Frames(70),
                                     Act(ShootPierGoons), Frames(5), Await("cJAO_B06::State_AttackBoats", 60),
                                     Frames(3), Act(BoatsEscape), Await("cJAO_B06::State_FailEscaped", 10),
                                     Frames(40), Act(NoteFailFade)};
    steps.insert(steps.end(), rest.begin(), rest.end());
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).Run(Mission969(steps, {false, 3, jaob06::kEscapedText}), {});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.dark) << "behind the fade";
    // The x and y offsets together must stay under one unit: 0.5 and 0.4 pass, 0.6 and 0.5 do not.
    // Height is not compared.
    EXPECT_LT(std::abs(gSeen.spot.x - jaob06::kFailSpot.x) + std::abs(gSeen.spot.y - jaob06::kFailSpot.y), kFixedOne);
    EXPECT_NEAR(gSeen.heading, jaob06::kFailHeading, 2);
    EXPECT_EQ(gSeen.group, 0) << "the base's group back to 0";
    EXPECT_FALSE(gSeen.attached);
    EXPECT_FALSE(gSeen.doorGunner);
    EXPECT_EQ(gSeen.pedPercent, 100);
    EXPECT_EQ(gSeen.carPercent, 100);
    EXPECT_EQ(gSeen.policePercent, 100);
    EXPECT_EQ(gSeen.pitchOffset, 0);
    EXPECT_FALSE(gSeen.helpHeld);
}

TEST_F(JaoB06Test, TheHelicoptersDestructionKillsThePlayerAndFailsTheMission) {
    ASSERT_TRUE(sWarmUpCompleted) << JoinedFailures(sWarmUpFailures);
    // No fail state is awaited after the kill; the outcome is judged by the report alone, false
    // with 0 and 0.
    const std::vector<sKitStep> steps{Await("cJAO_B06::State_AttackBase", 3600), Act(FlyToApproach), Frames(5),
                                      Act(DestroyHelicopter), Frames(10)};
    const std::vector<std::string> failures = cMissionKit(*sRunner).Run(Mission969(steps, {false, 0, 0}), {});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Inherits the suite set-up, which therefore runs for this suite too and supplies its own warm-up
// trace.
class JaoB06RunsTest : public JaoB06Test, public ::testing::WithParamInterface<int32_t> {};

// Serves both as the number of shards and as the end of the parameter range. The two must agree,
// or some derived runs would belong to a shard that no test asks for.
constexpr int32_t kRunChunks = 24;

TEST_P(JaoB06RunsTest, TheDerivedRunsEndCleanly) {
    ASSERT_TRUE(sWarmUpCompleted) << JoinedFailures(sWarmUpFailures);
    // The full list is derived again for each parameter and then cut down to one shard, so the
    // shards fit together only while the same trace yields the same list.
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(sMission, sTrace);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(sMission, runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The end of the range is exclusive: 24 chunks give the parameters 0 to 23.
INSTANTIATE_TEST_SUITE_P(Chunks, JaoB06RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
