// MOB_B01 through the mission kit on the sample world: the ambush, the six
// waves along Rocco's route, his walk to the car and the outro; the runs
// derived from it; the fail rows (Rocco dead with and without the fade,
// Rocco never made); the waves' spawning and the body ring; the skipped
// intro's replacements and the reward. One game serves the program (or its
// shard).

#include "missions/mob/MOBB01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using mobb01::cMOB_B01;

constexpr uint32_t kSeed = 43;
// The player rests this long at the launch spot after each refresh before
// the next run. The road past the spot is the one the gunmen's car comes
// along, and a chase the emergency director starts there (a criminal's car
// and the police car after it) is script-held, so the intro's clearing
// spares it: a car of the chase that stands on the parking spot as the
// skipped intro puts the gunmen's car there blows that car up, and the blast
// collects hidden package 25 beside it for good. Resting this long, the
// player takes every run's mission with no chase of the world's running
// into the gunmen's car.
constexpr int32_t kNeutralFrames = 36;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kWalkFrames = 9000;
constexpr std::array<uint32_t, 2> kPrerequisites{967, 1000};
constexpr int32_t kWaves = 6;
// The task kind of an attack on a target.
constexpr int32_t kKillTask = 0;

// On foot by the gunmen's car's parking spot, clear of the staging boxes.
constexpr sFixedVector kLaunchSpot = mobb01::kRoccoFailPlayerSpot;

cMOB_B01* Mission() { return mobb01::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Await(std::string_view state, int32_t limit = 120, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

// Every live gunman of the wave being fought dies.
bool KillCurrentWave() {
    cMOB_B01* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (mobb01::cEnemy& slot : mission->gunmen) {
        if (slot.gunman.IsValid() && slot.wave == mission->currentWave) any = slot.gunman.Kill(false) || any;
    }
    return any;
}
bool KillRocco() {
    cMOB_B01* mission = Mission();
    return mission != nullptr && mission->buddy.rocco.IsValid() && mission->buddy.rocco.Kill(false);
}
sFixedVector BesideRocco() {
    cMOB_B01* mission = Mission();
    const sFixedVector at = mission != nullptr && mission->buddy.rocco.IsValid() ? mission->buddy.rocco.GetPosition()
                                                                                  : mobb01::kRoute[mobb01::kRouteEnd];
    return {at.x + 2 * kFixedOne, at.y, 0};
}
// Far east of the battlefield, outside both clearing boxes, nothing of the
// mission in view.
sFixedVector FarFromTheFight() { return mobb01::At(60.0, 714.0); }

std::vector<sKitStep> ToWave() { return {Await("cMOB_B01::WAVE", kLaunchFrames)}; }

std::vector<sKitStep> ToWaitEnd() {
    std::vector<sKitStep> steps = ToWave();
    for (int32_t wave = 0; wave < kWaves; ++wave) {
        steps.push_back(Act(KillCurrentWave));
        steps.push_back(wave + 1 < kWaves ? Await("cMOB_B01::WAVE", 60, wave + 2) : Await("cMOB_B01::WAITEND"));
    }
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToWaitEnd();
    steps.insert(steps.end(), {
                                  Await("cMOB_B01::WAITEND_BuddyReady", kWalkFrames),
                                  {.kind = eKitStep::kTeleport, .pointOf = BesideRocco},
                                  Await("cMOB_B01::OUTRO", 60),
                                  Await("cNewOutro::Finish", kLaunchFrames),
                              });
    return steps;
}

class MobB01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        for (uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() { return MissionOf(PassSteps(), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(mobb01::kMissionId, sSteps, report);
        mission.stretchRuns = 2;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report));
    }

    static cMOB_B01* LaunchTo(std::string_view state, int32_t frames = kLaunchFrames) {
        sRunner->RequestMission(mobb01::kMissionId);
        for (int32_t i = 0; i < frames; ++i) {
            sRunner->RunFrames(1);
            cMOB_B01* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    // The full clean-up first: a plain failure leaves the gunmen's car and
    // the prop in the intro's staging box, which the next launch's staging
    // would then have to clear under a fade.
    static void EndByHand() {
        if (cMOB_B01* mission = Mission(); mission != nullptr) {
            mission->CleanUp(true);
            EndMission(false, 0, 0);
        }
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        Neutral();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> MobB01Test::sRunner;
std::vector<sKitStep> MobB01Test::sSteps;
cMissionKit::sPassTrace MobB01Test::sTrace;

// The pass: one report (1, 0, 0), both scenes played, the outro begun once.
TEST_F(MobB01Test, ThePassWalksRoccoToTheCar) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    for (const char* state : {"cMOB_B01::WAITEND_BuddyReady", "cMOB_B01::OUTRO", "cMOB_B01::PASSED"}) {
        EXPECT_EQ(count(state), 1) << state << ::testing::PrintToString(trace.states);
    }
    for (const char* scene : {mobb01::kIntroScene, mobb01::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// At the intro's end the fight's world stands: the prop, both cars, Rocco
// with his bar and marker, the intro's gunman in slot 0 for wave 0, the
// pickup; and wave 1 made ahead at spawn point 1.
TEST_F(MobB01Test, TheFightStartsWithItsWorld) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->prop.IsValid());
    EXPECT_TRUE(mission->gunmenCar.IsValid());
    EXPECT_TRUE(mission->getawayCar.IsValid());
    EXPECT_TRUE(mission->driver.IsValid());
    EXPECT_TRUE(mission->pickup.IsValid());
    ASSERT_TRUE(mission->buddy.rocco.IsValid());
    EXPECT_TRUE(mission->buddy.healthBar.IsValid());
    EXPECT_TRUE(mission->roccoMarker.IsValid());
    EXPECT_EQ(mission->buddy.rocco.GetHealth(), 127);
    ASSERT_TRUE(mission->gunmen[0].gunman.IsValid());
    EXPECT_EQ(mission->gunmen[0].wave, 0);
    EXPECT_EQ(mission->gunmen[0].spawnPoint, 0);
    EXPECT_EQ(mission->gunmen[0].flags, 7);
    ASSERT_TRUE(mission->gunmen[1].gunman.IsValid()) << "wave 1 is made one ahead";
    EXPECT_EQ(mission->gunmen[1].wave, 1);
    EXPECT_EQ(mission->gunmen[1].spawnPoint, 1);
    EXPECT_FALSE(mission->gunmen[2].gunman.IsValid());
    EXPECT_EQ(mission->wavesSpawned, 2);
    EXPECT_EQ(mission->nextSpawnPoint, 2);
    EndByHand();
}

// The gunmen's car is made only once the player and Rocco stand at their
// marks: not at the intro's start, and staged when it comes.
TEST_F(MobB01Test, TheGunmensCarComesOnceStagingIsDone) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::INTRO");
    ASSERT_NE(mission, nullptr);
    EXPECT_FALSE(mission->gunmenCar.IsValid());
    for (int32_t i = 0; i < 900 && !mission->gunmenCar.IsValid(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(mission->gunmenCar.IsValid());
    const sFixedVector at = Player().GetPosition();
    EXPECT_LE(std::abs(at.x - mobb01::kPlayerStaged.x), 2 * kFixedOne);
    EXPECT_LE(std::abs(at.y - mobb01::kPlayerStaged.y), 2 * kFixedOne);
    EXPECT_TRUE(mission->intro.car.Equals(mission->gunmenCar)) << "handed to the intro";
    EXPECT_TRUE(mission->intro.driver.IsValid());
    EndByHand();
}

// In cover Rocco fights back at a ped that hurt him, never at the player;
// run dry he gets 10 rounds.
TEST_F(MobB01Test, RoccoFightsBackAndIsReloaded) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->buddy, "cBuddy::INCOVER", 600));
    const Ped& rocco = mission->buddy.rocco;
    cEntity* body = rocco.GetEntity();
    ASSERT_NE(body, nullptr);
    body->OnDamaged({.attacker = Player().GetEntity(), .amount = 1, .damageKind = kDamageBullet});
    sRunner->RunFrames(2);
    EXPECT_FALSE(rocco.HasTask(kKillTask, true)) << "the player's shot";
    const Ped& gunman = mission->gunmen[1].gunman;
    ASSERT_TRUE(gunman.IsValid());
    body->OnDamaged({.attacker = gunman.GetEntity(), .amount = 1, .damageKind = kDamageBullet});
    sRunner->RunFrames(2);
    EXPECT_TRUE(rocco.HasTask(kKillTask, true));

    rocco.RemoveAllWeapons();
    mission->buddy.GLOBAL_OutOfAmmo();
    EXPECT_TRUE(rocco.HasWeapon(5));
    EXPECT_EQ(rocco.GetWeaponAmmo(GetWeaponSlot(5)), 10);
    EndByHand();
}

// The wave lines give the waves their spawn points: 1, 2-4, 5-7, 8-11,
// 12-14; at most three bodies stay in the world, the oldest removed first.
TEST_F(MobB01Test, WavesSpawnOneAheadAndTheBodyRingHoldsThree) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    constexpr std::array<std::array<int32_t, 2>, kWaves> kSpawnsOfWave{
        {{0, 0}, {1, 1}, {2, 4}, {5, 7}, {8, 11}, {12, 14}}};
    std::vector<Ped> dead;
    for (int32_t wave = 0; wave < kWaves; ++wave) {
        ASSERT_EQ(mission->currentWave, wave);
        std::vector<int32_t> points;
        for (const mobb01::cEnemy& slot : mission->gunmen) {
            if (slot.gunman.IsValid() && slot.wave == wave) points.push_back(slot.spawnPoint);
            if (slot.gunman.IsValid() && slot.wave == wave) dead.push_back(slot.gunman);
        }
        std::ranges::sort(points);
        std::vector<int32_t> expected;
        for (int32_t p = kSpawnsOfWave[static_cast<size_t>(wave)][0]; p <= kSpawnsOfWave[static_cast<size_t>(wave)][1];
             ++p) {
            expected.push_back(p);
        }
        EXPECT_EQ(points, expected) << "wave " << wave;
        ASSERT_TRUE(KillCurrentWave());
        sRunner->RunFrames(2);
        int32_t ring = 0;
        for (const Ped& body : mission->bodies) ring += body.IsValid() ? 1 : 0;
        EXPECT_LE(ring, 3);
        EXPECT_EQ(ring, std::min<int32_t>(3, static_cast<int32_t>(dead.size()))) << "wave " << wave;
    }
    EXPECT_GE(StateEntries(*mission, "cMOB_B01::WAITEND"), 1u);
    EndByHand();
}

// Rocco settles at the cover point of each wave; a wave cleared while he
// walks raises his limit without a restart, so he walks on past the next
// cover point to the one after.
TEST_F(MobB01Test, RoccoSettlesAtTheWavesCoverPoint) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->buddy, "cBuddy::INCOVER", 600));
    EXPECT_EQ(mission->buddy.routeIndex, 0) << "wave 0 keeps him at cover point 0";
    ASSERT_TRUE(KillCurrentWave());
    sRunner->RunFrames(2);
    ASSERT_EQ(mission->currentWave, 1);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->buddy, "cBuddy::INCOVER", 2400, 2));
    EXPECT_EQ(mission->buddy.routeIndex, 2) << "wave 1 at cover point 2";
    EXPECT_EQ(mission->buddy.walking, 0);
    ASSERT_TRUE(KillCurrentWave());
    sRunner->RunFrames(2);
    ASSERT_EQ(mission->currentWave, 2);
    ASSERT_EQ(mission->buddy.walking, 1);
    const uint32_t restarts = StateEntries(mission->buddy, "cBuddy::GOTOCOVER");
    ASSERT_TRUE(KillCurrentWave()) << "wave 2 falls while he walks";
    sRunner->RunFrames(2);
    ASSERT_EQ(mission->currentWave, 3);
    EXPECT_EQ(StateEntries(mission->buddy, "cBuddy::GOTOCOVER"), restarts) << "not restarted";
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->buddy, "cBuddy::INCOVER", 2400, 3));
    EXPECT_EQ(mission->buddy.routeIndex, 9) << "on past cover point 5 to 9";
    EndByHand();
}

// Stuck on his way, Rocco is put on his point once the stretch to it is out
// of view; while the player looks on he keeps walking.
TEST_F(MobB01Test, AStuckRoccoIsMovedOnlyUnseen) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(KillCurrentWave());
    sRunner->RunFrames(2);
    ASSERT_EQ(mission->buddy.walking, 1);
    const int32_t heading = mission->buddy.routeIndex;
    const sFixedVector point = mobb01::kRoute[static_cast<size_t>(heading)];
    const sFixedVector rocco = mission->buddy.rocco.GetPosition();
    RestPlayerAt(*sRunner, {rocco.x + 3 * kFixedOne, rocco.y, 0}, 5);
    mission->buddy.GOTOCOVER_TimeOut();
    EXPECT_EQ(mission->buddy.routeIndex, heading) << "in view: he walks on";
    EXPECT_GT(FrameTimersOf(mission->buddy), 0u) << "the check comes again";
    RestPlayerAt(*sRunner, FarFromTheFight(), 5);
    const sFixedVector before = mission->buddy.rocco.GetPosition();
    ASSERT_FALSE(IsPointVisible(before, 3 * kFixedOne, 0));
    mission->buddy.GOTOCOVER_TimeOut();
    const sFixedVector at = mission->buddy.rocco.GetPosition();
    EXPECT_LE(std::abs(at.x - point.x), kFixedOne / 4);
    EXPECT_LE(std::abs(at.y - point.y), kFixedOne / 4);
    EXPECT_GT(mission->buddy.routeIndex, heading) << "and takes his next step";
    EndByHand();
}

// An attack on Rocco by the player shows nothing; by another ped it shows
// objective 1331 once, and not again for the same attacker.
TEST_F(MobB01Test, OnlyANewAttackerIsReported) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->gunmen[1].gunman.IsValid());
    ClearAllObjectives();
    mission->lastAttacker.Reset();
    const auto damageBy = [&](const Entity& by) {
        cEntity* rocco = mission->buddy.rocco.GetEntity();
        ASSERT_NE(rocco, nullptr);
        rocco->OnDamaged({.attacker = by.GetEntity(), .amount = 1, .damageKind = kDamageBullet});
        sRunner->RunFrames(2);
    };
    damageBy(Player());
    EXPECT_EQ(GetCurrentObjectiveText(), nullptr) << "the player's shot";
    damageBy(mission->gunmen[1].gunman);
    EXPECT_NE(GetCurrentObjectiveText(), nullptr);
    EXPECT_TRUE(mission->lastAttacker.Equals(mission->gunmen[1].gunman));
    ClearAllObjectives();
    damageBy(mission->gunmen[1].gunman);
    EXPECT_EQ(GetCurrentObjectiveText(), nullptr) << "the same attacker again";
    EndByHand();
}

// The player's death ends the run (0, 0, 0) without the full clean-up:
// Rocco, the live gunmen, the cars and the prop stay in the world.
TEST_F(MobB01Test, ThePlayersDeathLeavesTheFightStanding) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    std::array<Entity, 5> kept{mission->buddy.rocco, mission->gunmen[1].gunman, mission->gunmenCar,
                                     mission->getawayCar, mission->prop};
    for (const Entity& entity : kept) ASSERT_TRUE(entity.IsValid());
    ASSERT_TRUE(Player().Kill(false));
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 120);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 0, 0}));
    for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
    for (Entity& entity : kept) {
        EXPECT_TRUE(entity.IsValid() && entity.IsAlive());
        entity.Delete(0);
    }
    for (int32_t i = 0; i < 900 && !cMissionFrame::IsPlayerInPlay(); ++i) sRunner->RunFrames(1);
    EndByHand();
}

// The player beyond the wave's line sends that wave at Rocco, once; the
// timed surge sends one gunman and draws the next deadline 150 to 299
// frames on; in wave 4 it sends nobody.
TEST_F(MobB01Test, TheWaveGoesForRoccoWhenThePlayerRunsAheadOrItDragsOn) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(mission->currentWave, 0);
    RestPlayerAt(*sRunner, mobb01::kRoute[3], 2);
    EXPECT_EQ(mission->playerZone, 1);
    EXPECT_EQ(mission->surgeSent, 1);
    EXPECT_EQ(mission->gunmen[0].goingForRocco, 1);
    EXPECT_TRUE(mission->gunmen[0].target.Equals(mission->buddy.rocco));
    EXPECT_EQ(mission->gunmen[1].goingForRocco, 0) << "only the wave being fought";
    RestPlayerAt(*sRunner, kLaunchSpot, 2);
    EXPECT_EQ(mission->playerZone, 0);

    ASSERT_TRUE(KillCurrentWave());
    sRunner->RunFrames(2);
    ASSERT_EQ(mission->currentWave, 1);
    ASSERT_EQ(mission->gunmen[1].goingForRocco, 0);
    mission->surgeDeadline = static_cast<int32_t>(ScriptFrameCounter()) - 1;
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->gunmen[1].goingForRocco, 1);
    const int32_t ahead = mission->surgeDeadline - static_cast<int32_t>(ScriptFrameCounter());
    EXPECT_GE(ahead, 150 - 2);
    EXPECT_LT(ahead, 300);

    while (mission->currentWave < 4) {
        ASSERT_TRUE(KillCurrentWave());
        sRunner->RunFrames(2);
    }
    const int32_t deadline = static_cast<int32_t>(ScriptFrameCounter()) - 1;
    mission->surgeDeadline = deadline;
    sRunner->RunFrames(3);
    for (const mobb01::cEnemy& slot : mission->gunmen) {
        if (slot.gunman.IsValid() && slot.wave == 4) {
            EXPECT_EQ(slot.goingForRocco, 0) << slot.spawnPoint;
        }
    }
    EXPECT_EQ(mission->surgeDeadline, deadline);
    EndByHand();
}

mobb01::cEnemy* SlotOfSpawnPoint(cMOB_B01& mission, int32_t point) {
    for (mobb01::cEnemy& slot : mission.gunmen) {
        if (slot.gunman.IsValid() && slot.spawnPoint == point) return &slot;
    }
    return nullptr;
}

// Bursts: spawn point 11 falls back after every one, a point of the
// retreat set after two, the others never; a target close brings close
// combat except with flag 2; a gunman in water dies, and one with flag 1
// leaves a pickup a unit away.
TEST_F(MobB01Test, TheGunmenFightByTheirSpawnPoints) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    for (int32_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(KillCurrentWave());
        sRunner->RunFrames(2);
    }
    ASSERT_EQ(mission->currentWave, 2);
    struct sBurstRow {
        int32_t point;
        bool afterOne;
        bool afterTwo;
    };
    for (const sBurstRow& row : {sBurstRow{2, false, false}, sBurstRow{3, false, true}}) {
        mobb01::cEnemy* slot = SlotOfSpawnPoint(*mission, row.point);
        ASSERT_NE(slot, nullptr) << row.point;
        // A gunman made at his hide point is there already: his retreat
        // counts as an entry of MOVETOHIDE.
        const uint32_t retreats = StateEntries(*slot, "cEnemy::MOVETOHIDE");
        slot->ATTACK_FireOff();
        EXPECT_EQ(StateEntries(*slot, "cEnemy::MOVETOHIDE") > retreats, row.afterOne) << row.point;
        if (StateEntries(*slot, "cEnemy::MOVETOHIDE") == retreats) slot->ATTACK_FireOff();
        EXPECT_EQ(StateEntries(*slot, "cEnemy::MOVETOHIDE") > retreats, row.afterTwo) << row.point;
    }
    mobb01::cEnemy* close = SlotOfSpawnPoint(*mission, 4);
    ASSERT_NE(close, nullptr);
    close->MOVETOHIDE_TargetClose();
    EXPECT_EQ(close->stateCode, mobb01::cEnemy::kHail) << "no flag 2: close combat";

    mobb01::cEnemy* dropper = SlotOfSpawnPoint(*mission, 3);
    ASSERT_NE(dropper, nullptr);
    const Ped body = dropper->gunman;
    dropper->GLOBAL_InWater();
    sRunner->RunFrames(2);
    EXPECT_FALSE(dropper->gunman.IsValid()) << "dead and let go";
    ASSERT_TRUE(dropper->droppedPickup.IsValid());
    const sFixedVector at = body.GetPosition();
    const sFixedVector drop = dropper->droppedPickup.GetPosition();
    const double dx = static_cast<double>(drop.x - at.x) / kFixedOne;
    const double dy = static_cast<double>(drop.y - at.y) / kFixedOne;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 0.3);

    while (mission->currentWave < 4) {
        ASSERT_TRUE(KillCurrentWave());
        sRunner->RunFrames(2);
    }
    mobb01::cEnemy* every = SlotOfSpawnPoint(*mission, 11);
    ASSERT_NE(every, nullptr);
    const uint32_t retreats = StateEntries(*every, "cEnemy::MOVETOHIDE");
    every->ATTACK_FireOff();
    EXPECT_GT(StateEntries(*every, "cEnemy::MOVETOHIDE"), retreats) << "spawn point 11 after one burst";
    EndByHand();

    cMOB_B01* again = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(again, nullptr);
    for (int32_t point : {0, 1}) {
        mobb01::cEnemy* flagTwo = SlotOfSpawnPoint(*again, point);
        ASSERT_NE(flagTwo, nullptr);
        const int32_t code = flagTwo->stateCode;
        flagTwo->MOVETOATTACK_TargetClose();
        flagTwo->HIDE_TargetClose();
        EXPECT_EQ(flagTwo->stateCode, code) << "flag 2 never closes in: " << point;
    }
    EndByHand();
}

// The outro's end is followed by the pass 30 frames later, and by nothing
// else.
TEST_F(MobB01Test, ThePassComes30FramesAfterTheOutro) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    const size_t before = ScriptProbe().MissionEnds().size();
    mission->OUTRO_Done();
    EXPECT_FALSE(AwaitEndReport(*sRunner, 29).has_value());
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 3);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    sRunner->RunFrames(10);
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1);
    EndByHand();
}

// The fail rows, each its own run to its one report.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

// Rocco killed with the player by the fight: the fade path, which puts the
// player by the gunmen's car facing -30 under the black screen.
bool PlacedAwayFromTheFight() {
    const sFixedVector at = Player().GetPosition();
    const int32_t heading = Player().GetHeading();
    return std::abs(at.x - mobb01::kRoccoFailPlayerSpot.x) <= kFixedOne &&
           std::abs(at.y - mobb01::kRoccoFailPlayerSpot.y) <= kFixedOne && (heading == -30 || heading == 330);
}
std::vector<sKitStep> RoccoDiesInView() {
    std::vector<sKitStep> steps = ToWave();
    steps.insert(steps.end(), {Act(KillRocco),
                               Await("cMOB_B01::FAILED_ROCCODIED", 10),
                               Frames(30),
                               Act(PlacedAwayFromTheFight),
                               Await("cMOB_B01::FAILED_ROCCODIED_BlackScreen", 200)});
    return steps;
}
// Rocco killed with the player far off and nothing in view: at once.
std::vector<sKitStep> RoccoDiesUnseen() {
    std::vector<sKitStep> steps = ToWave();
    steps.insert(steps.end(), {{.kind = eKitStep::kTeleport, .pointOf = FarFromTheFight},
                               Frames(5),
                               Act(KillRocco),
                               Frames(5)});
    return steps;
}
std::vector<sKitStep> RoccoDiesWalkingToTheEnd() {
    std::vector<sKitStep> steps = ToWaitEnd();
    steps.insert(steps.end(), {Act(KillRocco), Frames(200)});
    return steps;
}

class MobB01FailTest : public MobB01Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(MobB01FailTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Rows, MobB01FailTest,
                         ::testing::Values(sFailRow{"RoccoDiesInView", RoccoDiesInView, {false, 3, 1335}},
                                           sFailRow{"RoccoDiesUnseen", RoccoDiesUnseen, {false, 3, 1335}},
                                           sFailRow{"RoccoDiesWalkingToTheEnd", RoccoDiesWalkingToTheEnd,
                                                    {false, 3, 1335}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// Rocco killed far from the fight fails without the fade: no black-screen
// state, the report in the same frames.
TEST_F(MobB01Test, RoccoDeadUnseenFailsWithoutTheFade) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    RestPlayerAt(*sRunner, FarFromTheFight(), 5);
    ASSERT_FALSE(mission->IsAnythingVisible());
    ASSERT_TRUE(KillRocco());
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 3);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 3, 1335}));
    EndByHand();
}

// A Rocco who was never made (the intro's gone and no room for a new one)
// has no death to wait for: the fight ends as for his death.
TEST_F(MobB01Test, ARoccoNeverMadeFailsTheFight) {
    cMOB_B01* mission = LaunchTo("cMOB_B01::WAVE");
    ASSERT_NE(mission, nullptr);
    mission->buddy.rocco.Delete(0);
    ASSERT_FALSE(mission->buddy.rocco.IsValid());
    mission->currentWave = 0;
    mission->SetState(MVK_SCRIPT_FN(cMOB_B01::WAVE));
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 200);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 3, 1335}));
    EndByHand();
}

// A tapped intro takes the skip path: Rocco and the foot gunman are made
// anew at route point 0 and hide point 0, and the player stands where the
// run for cover ends, facing -110.
bool Near(const sFixedVector& at, const sFixedVector& point) {
    return std::abs(at.x - point.x) <= 2 * kFixedOne && std::abs(at.y - point.y) <= 2 * kFixedOne;
}
bool RemadeAfterTheSkip() {
    cMOB_B01* mission = Mission();
    if (mission == nullptr || !mission->buddy.rocco.IsValid() || !mission->gunmen[0].gunman.IsValid()) return false;
    const int32_t heading = Player().GetHeading();
    return Near(mission->buddy.rocco.GetPosition(), mobb01::kRoute[0]) &&
           Near(mission->gunmen[0].gunman.GetPosition(), mobb01::kSpawns[0].hide) &&
           Near(Player().GetPosition(), mobb01::kPlayerRunTo) && (heading == 250 || heading == -110);
}

TEST_F(MobB01Test, ASkippedIntroRemakesRoccoAndTheGunman) {
    const std::vector<std::string> failures = RunSteps(
        {
            Await("cMOB_B01::INTRO", kLaunchFrames),
            {.kind = eKitStep::kAwaitSceneEvent, .value = 29, .limit = 900},
            {.kind = eKitStep::kTap},
            Await("cNewIntro::SKIPFADE", 60),
            Await("cMOB_B01::WAVE", 600),
            Act(RemadeAfterTheSkip),
            {.kind = eKitStep::kKill},
        },
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Every run the pass gives, in chunks that the shards share.
class MobB01RunsTest : public MobB01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(MobB01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, MobB01RunsTest, ::testing::Range(0, kRunChunks));

// The pass pays its reward of 250 once; in replay it pays nothing.
class MobB01ReplayTest : public MobB01Test {};

TEST_F(MobB01ReplayTest, ThePassPays250AndNothingInReplay) {
    EXPECT_EQ(MissionRewardCash(mobb01::kMissionId), 250u);
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
