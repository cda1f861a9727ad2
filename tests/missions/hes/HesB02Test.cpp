// HES_B02 through the mission kit on the sample city: the intro, the jetty
// reached clear of the guards' area, the torpedo boat taken, the target
// boat met and crippled, the explosion shot and the e-mail, the second
// jetty and its midtro, the van and both men dealt with for the pass; the
// fail rows and the runs derived from the pass; and the target boat, its
// mines, the meter, the launcher, the van, the guards and the help line by
// hand.

#include "missions/hes/hesb02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Explosions.h"
#include "engine/world/Projectiles.h"
#include "gui/hud/HudBar.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesb02::cHES_B02;

constexpr uint32_t kSeed = 41;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr int32_t kSceneFrames = 1500;

constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};
// Within 50 units of the jetty centre, outside the guards' area.
constexpr sFixedVector kNearJetty = hesb02::At(-1149.89, 1040.10);
// Inside the second jetty's area, on its quay.
constexpr sFixedVector kVanJettySpot = hesb02::At(-670.08, -424.76);

cHES_B02* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesb02::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_B02*>(script->MainProcess());
}

// A torpedo's blast: heavy weapon damage, the one kind the target boat is
// not proof against.
constexpr int32_t kHeavyDamage = 6;

void Damage(const Entity& entity, int32_t amount) {
    cEntity* target = entity.GetEntity();
    if (target == nullptr) return;
    sDamageInfo damage;
    damage.amount = amount;
    damage.damageKind = kHeavyDamage;
    damage.attacker = GetScriptPlayer(0).GetEntity();
    target->OnDamaged(damage);
}

// 25 units to the target boat's side, on its water.
sFixedVector BesideTargetBoat() {
    cHES_B02* mission = Mission();
    if (mission == nullptr || !mission->targetBoat.boat.IsValid()) return hesb02::kTargetBoatStart;
    return mission->targetBoat.boat.GetOffsetPosition({25 * kFixedOne, 0, 0});
}

// The boat's health brought to the crippling point, as torpedo hits would.
bool CrippleTargetBoat() {
    cHES_B02* mission = Mission();
    if (mission == nullptr || !mission->targetBoat.boat.IsValid()) return false;
    // One point more, and a hit that takes one (its damage percent is 5).
    mission->targetBoat.boat.SetHealth(hesb02::kCrippleHealth + 1);
    Damage(mission->targetBoat.boat, 20);
    return true;
}

bool DestroyTargetBoat() {
    cHES_B02* mission = Mission();
    return mission != nullptr && mission->targetBoat.boat.Explode();
}

bool DestroyTorpedoBoat() {
    cHES_B02* mission = Mission();
    return mission != nullptr && mission->torpedoBoat.Explode();
}

bool TargetBoatToDocks() {
    cHES_B02* mission = Mission();
    return mission != nullptr && mission->targetBoat.boat.SetPosition(hesb02::kDocks, 0, 0);
}

// The van blown up and both men killed: all three released.
bool DealWithVan() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    hesb02::cTargetVan& van = mission->van;
    for (const Ped* man : {&van.driver, &van.shooter}) {
        if (man->IsValid()) man->Kill(false);
    }
    if (van.van.IsValid()) van.van.Explode();
    return true;
}

// Far enough from the van to lose it at once.
sFixedVector FarFromVan() {
    cHES_B02* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return kLaunchSpot;
    const sFixedVector at = mission->van.van.GetPosition();
    return {at.x, at.y + 400 * kFixedOne, 0};
}

// --- what the by-hand runs look at ------------------------------------------------------------

template <class T>
int32_t CountInList(uint8_t list) {
    int32_t count = 0;
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(1u << list); entity != nullptr; entity = entities.Next()) {
        if (dynamic_cast<T*>(entity) != nullptr) ++count;
    }
    return count;
}
int32_t Explosions() { return CountInList<cBaseExplosion>(cBaseExplosion::kExplosionList); }

std::vector<cTorpedo*> Torpedoes() {
    std::vector<cTorpedo*> found;
    cProcessListIterator entities;
    for (cEntity* entity = entities.Begin(1u << cBaseProjectile::kProjectileList); entity != nullptr;
         entity = entities.Next()) {
        if (auto* torpedo = dynamic_cast<cTorpedo*>(entity)) found.push_back(torpedo);
    }
    return found;
}

const Gui::cHudBar* MeterBar(const cHES_B02& mission) {
    return dynamic_cast<const Gui::cHudBar*>(mission.healthMeter.bar.Get());
}

// A point the given whole units due north of the van.
sFixedVector FromVan(int32_t units) {
    cHES_B02* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return kLaunchSpot;
    const sFixedVector at = mission->van.van.GetPosition();
    return {at.x, at.y + units * kFixedOne, at.z};
}
sFixedVector At190FromVan() { return FromVan(190); }
sFixedVector At170FromVan() { return FromVan(170); }

std::vector<sKitStep> ToSinkTheBoat() {
    return {
        {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_GetToJetty", .limit = kLaunchFrames},
        {.kind = eKitStep::kTeleport, .point = kNearJetty},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_StealTheBoat", .limit = 60},
        {.kind = eKitStep::kEnterVehicleAt, .point = hesb02::kTorpedoBoatPoint},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_GetToTargetBoat", .limit = 60},
        {.kind = eKitStep::kDriveTo, .pointOf = BesideTargetBoat},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_SinkTheBoat", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 10},
    };
}

std::vector<sKitStep> ToVanChase() {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kAct, .act = CrippleTargetBoat},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_SetUpCameraExplosion",
                                   .limit = 30},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_WaitBeforeJettyObjective",
                                   .limit = 600},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::SailToJetty", .limit = 120},
                                  {.kind = eKitStep::kVehicleOut},
                                  {.kind = eKitStep::kTeleport, .point = kVanJettySpot},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_Midtro", .limit = 60},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::StopVan", .limit = kSceneFrames},
                              });
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToVanChase();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kAct, .act = DealWithVan},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::CanPass", .limit = 90},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::WaitBeforePassed", .limit = 5},
                              });
    return steps;
}

class HesB02Test : public ::testing::Test {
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
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        return MissionOf(sSteps, {true, 0, 0});
    }
    static sKitMission MissionOf(const std::vector<sKitStep>& steps, const sKitReport& report) {
        sKitMission mission = StoryKitMission(hesb02::kMissionId, steps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    static cHES_B02* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesb02::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_B02* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static void Teleport(const sFixedVector& point, int32_t frames = 3) {
        GetScriptPlayer(0).SetPosition(point);
        sRunner->RunFrames(frames);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesB02Test::sRunner;
std::vector<sKitStep> HesB02Test::sSteps;
cMissionKit::sPassTrace HesB02Test::sTrace;

// The pass: one report (1, 0, 0); both scenes played; the e-mail sent.
TEST_F(HesB02Test, ThePassSinksTheBoatAndStopsTheVan) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cHES_B02::CanPass"), 1) << ::testing::PrintToString(trace.states);
    EXPECT_EQ(count("cHES_B02::WaitFailed"), 0);
    EXPECT_EQ(count("cIntro::End"), 1);
    EXPECT_EQ(count("cMidtro::Finish"), 1);
    for (const char* scene : {hesb02::cIntro::kScene, hesb02::cMidtro::kScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The pass again in replay mode: the same end, nothing paid. Its own suite:
// a replay's end starts the world again from the game it kept, which the
// other tests' launches do not expect.
class HesB02ReplayTest : public HesB02Test {};

TEST_F(HesB02ReplayTest, InReplayThePassPaysNothing) {
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The fail rows, each its own run to its one report.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

std::vector<sKitStep> TorpedoBoatLost() {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.resize(3);
    steps.push_back({.kind = eKitStep::kAct, .act = DestroyTorpedoBoat});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B02::WaitFailed", .limit = 30});
    return steps;
}
std::vector<sKitStep> TargetBoatAtTheDocks() {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.resize(3);
    steps.push_back({.kind = eKitStep::kAct, .act = TargetBoatToDocks});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_FadeOutFailed", .limit = 30});
    return steps;
}
std::vector<sKitStep> VanLost() {
    std::vector<sKitStep> steps = ToVanChase();
    steps.push_back({.kind = eKitStep::kTeleport, .pointOf = FarFromVan});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B02::StopVan", .limit = 10});
    return steps;
}
// A target boat destroyed before it is crippled: the e-mail 60 frames
// later, and the rest of the pass.
std::vector<sKitStep> TargetBoatDestroyedEarly() {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.push_back({.kind = eKitStep::kAct, .act = DestroyTargetBoat});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_WaitBeforeJettyObjective", .limit = 70});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B02::SailToJetty", .limit = 120});
    steps.push_back({.kind = eKitStep::kVehicleOut});
    steps.push_back({.kind = eKitStep::kTeleport, .point = kVanJettySpot});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B02::StopVan", .limit = kSceneFrames});
    steps.push_back({.kind = eKitStep::kAct, .act = DealWithVan});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B02::WaitBeforePassed", .limit = 90});
    return steps;
}
// Dead with a fail flag already set: still (0, 0, 0).
std::vector<sKitStep> DeadAfterTheTorpedoBoat() {
    std::vector<sKitStep> steps = TorpedoBoatLost();
    steps.push_back({.kind = eKitStep::kKill});
    return steps;
}
// Killed inside the explosion shot: (0, 0, 0), and the kit finds control
// and the game camera back after the reap.
std::vector<sKitStep> DeadInTheShot() {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.push_back({.kind = eKitStep::kAct, .act = CrippleTargetBoat});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_SetUpCameraExplosion", .limit = 30});
    steps.push_back({.kind = eKitStep::kFrames, .value = 40});
    steps.push_back({.kind = eKitStep::kKill});
    return steps;
}
std::vector<sKitStep> ArrestedInTheShot() {
    std::vector<sKitStep> steps = DeadInTheShot();
    steps.back().kind = eKitStep::kBust;
    return steps;
}

class HesB02FailTest : public HesB02Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(HesB02FailTest, EndsWithItsOneReport) {
    const std::vector<sKitStep> steps = GetParam().steps();
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, GetParam().report));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HesB02FailTest,
    ::testing::Values(sFailRow{"TorpedoBoatLost", TorpedoBoatLost, {false, 3, 1342}},
                      sFailRow{"TargetBoatAtTheDocks", TargetBoatAtTheDocks, {false, 3, 1341}},
                      sFailRow{"VanLost", VanLost, {false, 3, 1343}},
                      sFailRow{"TargetBoatDestroyedEarly", TargetBoatDestroyedEarly, {true, 0, 0}},
                      sFailRow{"DeadAfterTheTorpedoBoat", DeadAfterTheTorpedoBoat, {false, 0, 0}},
                      sFailRow{"DeadInTheShot", DeadInTheShot, {false, 0, 0}},
                      sFailRow{"ArrestedInTheShot", ArrestedInTheShot, {false, 0, 0}}),
    [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// --- the pieces by hand ------------------------------------------------------------------------

// The launcher's speed, the meter's place and its maximum, by cases.
TEST(HesB02RulesTest, TorpedoSpeedMeterPlaceAndMaximum) {
    EXPECT_EQ(hesb02::TorpedoSpeed(0), 4915);
    EXPECT_EQ(hesb02::TorpedoSpeed(29), 4915);
    EXPECT_EQ(hesb02::TorpedoSpeed(300), 4918);
    EXPECT_EQ(hesb02::TorpedoSpeed(3000), 4954);
    EXPECT_EQ(MissionHudLeftX(1136, 640, false), -149);
    EXPECT_EQ(MissionHudLeftX(2436, 1125, true), -229);
    EXPECT_EQ(MissionHudLeftX(1024, 768, false), 20) << "4:3";
    EXPECT_EQ(hesb02::MeterMaximum(255), 225);
    EXPECT_EQ(hesb02::MeterMaximum(31), 1);
    EXPECT_EQ(hesb02::MeterMaximum(30), 0) << "an empty bar, never a negative one";
    EXPECT_EQ(hesb02::MeterMaximum(5), 0);
}

bool RouteSwitchesCircuits() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    hesb02::cTargetBoat& boat = mission->targetBoat;
    EXPECT_EQ(boat.circuit, &hesb02::kCircuits[0]);
    boat.routeIndex = 8;
    boat.ReachedNormalWaypoint();
    EXPECT_EQ(boat.circuit, &hesb02::kCircuits[0]) << "point 8 passed";
    boat.ReachedNormalWaypoint();
    EXPECT_EQ(boat.routeIndex, 10);
    EXPECT_EQ(boat.circuit, &hesb02::kCircuits[1]) << "point 9 passed";
    boat.routeIndex = 17;
    boat.ReachedNormalWaypoint();
    EXPECT_EQ(boat.circuit, &hesb02::kCircuits[1]);
    boat.ReachedNormalWaypoint();
    EXPECT_EQ(boat.routeIndex, 19);
    EXPECT_EQ(boat.circuit, &hesb02::kCircuits[2]) << "the index became 19";
    EXPECT_EQ(boat.circuitIndex, 0) << "kept over the change";
    EXPECT_EQ(boat.minesEnabled, 0);
    return true;
}

bool MinesOnlyAfterCircuitPointOneOrTwo() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    hesb02::cTargetBoat& boat = mission->targetBoat;
    EXPECT_EQ(StateEntries(boat, "cTargetBoat::STATE_Circle"), 1u);
    EXPECT_EQ(boat.minesEnabled, 0);
    EXPECT_EQ(boat.mineSpawner.nextSlot, 0) << "no mine before";
    boat.circuitIndex = 15;
    boat.ReachedWaypoint();
    EXPECT_EQ(boat.circuitIndex, 0);
    EXPECT_EQ(boat.minesEnabled, 0) << "index 0";
    boat.ReachedWaypoint();
    EXPECT_EQ(boat.circuitIndex, 1);
    EXPECT_EQ(boat.minesEnabled, 1);
    EXPECT_EQ(boat.circlingObjectiveShown, 1);
    // The help line came once, near the boat.
    EXPECT_EQ(mission->helpText.done, 1);
    EXPECT_EQ(StateEntries(mission->helpText, "cHelpText::End"), 1u);
    return true;
}

// Health 60 does not cripple and fills the meter by the damage; 59 does.
bool SixtyDoesNotCripple() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    const Vehicle& boat = mission->targetBoat.boat;
    const int32_t start = mission->healthMeter.startingHealth;
    const Gui::cHudBar* bar = MeterBar(*mission);
    EXPECT_NE(bar, nullptr);
    if (bar == nullptr) return false;
    EXPECT_EQ(bar->X(), MissionHudLeftX()) << "its HUD left edge";
    EXPECT_EQ(bar->Maximum(), hesb02::MeterMaximum(start));
    boat.SetHealth(hesb02::kCrippleHealth + 2);
    Damage(boat, 20);
    EXPECT_EQ(boat.GetHealth(), hesb02::kCrippleHealth + 1);
    return true;
}
bool SixtyStillSails() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    EXPECT_EQ(StateEntries(*mission, "cHES_B02::STATE_SetUpCameraExplosion"), 0u);
    EXPECT_EQ(mission->targetBoat.crippled, 0);
    const Gui::cHudBar* bar = MeterBar(*mission);
    if (bar != nullptr) {
        EXPECT_EQ(bar->TargetValue(), mission->healthMeter.startingHealth - (hesb02::kCrippleHealth + 1));
    }
    return bar != nullptr;
}
bool BarGoneInTheShot() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    EXPECT_FALSE(mission->healthMeter.bar.IsValid());
    EXPECT_EQ(mission->targetBoat.mineSpawner.mines[0].active, 0);
    return true;
}

// The route's circuit switches and the first circling's mines, the meter
// and the crippling point; a death in the shot then ends it.
TEST_F(HesB02Test, TheTargetBoatCirclesDropsMinesOnlyOnceEnabledAndIsCrippledAt59) {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.erase(steps.begin() + 5, steps.end());
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kAct, .act = RouteSwitchesCircuits},
                                  {.kind = eKitStep::kDriveTo, .pointOf = BesideTargetBoat},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_SinkTheBoat", .limit = 60},
                                  {.kind = eKitStep::kFrames, .value = 2},
                                  {.kind = eKitStep::kAct, .act = MinesOnlyAfterCircuitPointOneOrTwo},
                                  {.kind = eKitStep::kAct, .act = SixtyDoesNotCripple},
                                  {.kind = eKitStep::kFrames, .value = 3},
                                  {.kind = eKitStep::kAct, .act = SixtyStillSails},
                                  {.kind = eKitStep::kAct, .act = CrippleTargetBoat},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_SetUpCameraExplosion",
                                   .limit = 5},
                                  {.kind = eKitStep::kAct, .act = BarGoneInTheShot},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_WaitBeforeJettyObjective",
                                   .limit = 600},
                                  {.kind = eKitStep::kKill},
                              });
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {false, 0, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Damage that reaches the start less 30 removes the meter's bar and lets
// go of the boat (the boat's own crippling watch out of the way).
bool MeterGoesAtItsEnd() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    mission->targetBoat.ClearCallbacks();
    hesb02::cDadaBoatHealthMeter& meter = mission->healthMeter;
    const Vehicle boat = mission->targetBoat.boat;
    meter.startingHealth = 100;
    boat.SetHealth(32);
    Damage(boat, 20);
    EXPECT_TRUE(meter.bar.IsValid()) << "69 of 70";
    boat.SetHealth(31);
    Damage(boat, 20);
    return true;
}
bool MeterGone() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    EXPECT_FALSE(mission->healthMeter.bar.IsValid());
    EXPECT_FALSE(mission->healthMeter.boat.IsValid());
    return true;
}

TEST_F(HesB02Test, TheMetersBarGoesWhenTheDamageReachesItsMaximum) {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kAct, .act = MeterGoesAtItsEnd},
                                  {.kind = eKitStep::kFrames, .value = 3},
                                  {.kind = eKitStep::kAct, .act = MeterGone},
                                  {.kind = eKitStep::kKill},
                              });
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {false, 0, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Four drops fill the pool; the fifth sets slot 0's mine off and places
// the new one there; the removal makes them vanish without a blast; an
// untouched mine goes off by itself 300 frames after it was placed.
int32_t gExplosionsBefore = 0;
bool FiveDrops() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    hesb02::cMineSpawner& spawner = mission->targetBoat.mineSpawner;
    const Vehicle& boat = mission->targetBoat.boat;
    for (int32_t i = 0; i < 4; ++i) spawner.DropMine(boat);
    for (const hesb02::cMine& mine : spawner.mines) EXPECT_EQ(mine.active, 1);
    gExplosionsBefore = Explosions();
    spawner.DropMine(boat);
    EXPECT_EQ(Explosions(), gExplosionsBefore + 1) << "slot 0's mine went off";
    EXPECT_EQ(spawner.nextSlot, 1);
    EXPECT_EQ(StateEntries(spawner.mines[0], "cMine::STATE_CheckStatus"), 2u);
    gExplosionsBefore = Explosions();
    spawner.RemoveAll();
    EXPECT_EQ(Explosions(), gExplosionsBefore) << "no blast";
    for (const hesb02::cMine& mine : spawner.mines) {
        EXPECT_EQ(mine.active, 0);
        EXPECT_FALSE(mine.prop.IsValid());
    }
    return true;
}
// One mine, once the blasts by the boat are over.
bool DropOne() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    hesb02::cMineSpawner& spawner = mission->targetBoat.mineSpawner;
    spawner.DropMine(mission->targetBoat.boat);
    EXPECT_EQ(spawner.mines[1].active, 1);
    return true;
}
bool MineStillFloats() {
    cHES_B02* mission = Mission();
    return mission != nullptr && mission->targetBoat.mineSpawner.mines[1].active == 1;
}
bool MineWentOff() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    EXPECT_EQ(mission->targetBoat.mineSpawner.mines[1].active, 0);
    EXPECT_EQ(StateEntries(mission->targetBoat.mineSpawner.mines[1], "cMine::STATE_CheckStatus"), 2u);
    return true;
}

TEST_F(HesB02Test, TheMinePoolIsUsedInTurnAndMinesGoOffByThemselves) {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kAct, .act = FiveDrops},
                                  // Well away from the mine, whose trigger watches this boat.
                                  {.kind = eKitStep::kDriveTo, .point = hesb02::kRoute[5]},
                                  {.kind = eKitStep::kFrames, .value = 60},
                                  {.kind = eKitStep::kAct, .act = DropOne},
                                  {.kind = eKitStep::kFrames, .value = 297},
                                  {.kind = eKitStep::kAct, .act = MineStillFloats},
                                  {.kind = eKitStep::kFrames, .value = 3},
                                  {.kind = eKitStep::kAct, .act = MineWentOff},
                                  {.kind = eKitStep::kKill},
                              });
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {false, 0, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A press in the torpedo boat launches one torpedo of the player's,
// straight ahead at the target boat's height; the next press is heard only
// 75 frames on; on foot a press fires nothing.
size_t gTorpedoes = 0;
bool Shoot() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    gTorpedoes = Torpedoes().size();
    mission->shooter.ShootTorpedo();
    return true;
}
bool OneStraightTorpedoOfThePlayers() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    const std::vector<cTorpedo*> torpedoes = Torpedoes();
    EXPECT_EQ(torpedoes.size(), gTorpedoes + 1);
    if (torpedoes.empty()) return false;
    const cTorpedo& torpedo = *torpedoes.back();
    EXPECT_EQ(torpedo.GetOwner(), GetScriptPlayer(0).GetEntity());
    const Vehicle& boat = mission->torpedoBoat;
    const sFixedVector ahead = boat.GetOffsetPosition({0, 70 * kFixedOne, 0});
    const sFixedVector from = boat.GetPosition();
    const double ax = static_cast<double>(ahead.x) - from.x;
    const double ay = static_cast<double>(ahead.y) - from.y;
    const sFixedVector v = torpedo.GetVelocity();
    const double cross = (ax * v.y - ay * v.x) / (std::hypot(ax, ay) * std::hypot(v.x, v.y));
    EXPECT_LT(std::abs(cross), 0.05) << "along the boat's heading";
    EXPECT_EQ(v.z, 0) << "level, at the target boat's height";
    EXPECT_EQ(mission->shooter.torpedoSpeed, hesb02::TorpedoSpeed(boat.GetSpeed()));
    EXPECT_EQ(StateEntries(mission->shooter, "cShooter::STATE_WaitReloadSound"), 1u);
    return true;
}
bool StillReloading() {
    cHES_B02* mission = Mission();
    return mission != nullptr && StateEntries(mission->shooter, "cShooter::STATE_CheckShoot") == 1u;
}
bool Reloaded() {
    cHES_B02* mission = Mission();
    return mission != nullptr && StateEntries(mission->shooter, "cShooter::STATE_CheckShoot") == 2u;
}
bool NothingFiredOnFoot() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    EXPECT_FALSE(GetScriptPlayer(0).GetVehicle().IsValid());
    const size_t before = Torpedoes().size();
    mission->shooter.ShootTorpedo();
    EXPECT_EQ(Torpedoes().size(), before);
    EXPECT_EQ(StateEntries(mission->shooter, "cShooter::STATE_CheckShoot"), 3u) << "armed again at once";
    return true;
}

TEST_F(HesB02Test, TheLauncherFiresOneStraightTorpedoPerReload) {
    std::vector<sKitStep> steps = ToSinkTheBoat();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kAct, .act = Shoot},
                                  {.kind = eKitStep::kAct, .act = OneStraightTorpedoOfThePlayers},
                                  {.kind = eKitStep::kFrames, .value = 73},
                                  {.kind = eKitStep::kAct, .act = StillReloading},
                                  {.kind = eKitStep::kFrames, .value = 4},
                                  {.kind = eKitStep::kAct, .act = Reloaded},
                                  {.kind = eKitStep::kVehicleOut},
                                  {.kind = eKitStep::kFrames, .value = 2},
                                  {.kind = eKitStep::kAct, .act = NothingFiredOnFoot},
                                  {.kind = eKitStep::kKill},
                              });
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {false, 0, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The van: losing beyond 180, caught up within 175; health 160 keeps the
// men in (their drive-by on), 159 sends both out to attack, 1339 once.
bool VanHitAt160() {
    cHES_B02* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    mission->van.van.SetHealth(161);
    Damage(mission->van.van, 1);
    return true;
}
bool MenStayIn() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    EXPECT_EQ(StateEntries(mission->van, "cTargetVan::MakeBlokesLeaveVan"), 0u);
    EXPECT_EQ(mission->van.damageWatch, 1);
    return true;
}
bool VanHitAt159() {
    cHES_B02* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    mission->van.van.SetHealth(160);
    Damage(mission->van.van, 1);
    return true;
}
bool MenOutOnce() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    EXPECT_EQ(mission->van.getOutShown, 1);
    EXPECT_EQ(mission->van.damageWatch, 0);
    mission->van.SetState(MVK_SCRIPT_FN(hesb02::cTargetVan::MakeBlokesLeaveVan));
    EXPECT_EQ(mission->van.getOutShown, 1) << "1339 only once";
    return true;
}

TEST_F(HesB02Test, TheVanIsLostAndCaughtUpByDistanceAndItsMenGetOutWhenItIsBadlyHit) {
    std::vector<sKitStep> steps = ToVanChase();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kTeleport, .pointOf = At190FromVan},
                                  {.kind = eKitStep::kAwaitState, .state = "cTargetVan::FarFromPlayer", .limit = 5},
                                  {.kind = eKitStep::kAwaitObjective, .value = 1338, .limit = 5},
                                  {.kind = eKitStep::kTeleport, .pointOf = At170FromVan},
                                  {.kind = eKitStep::kAwaitState, .state = "cTargetVan::CloseToPlayer", .value = 2,
                                   .limit = 5},
                                  {.kind = eKitStep::kAct, .act = VanHitAt160},
                                  {.kind = eKitStep::kFrames, .value = 3},
                                  {.kind = eKitStep::kAct, .act = MenStayIn},
                                  {.kind = eKitStep::kAct, .act = VanHitAt159},
                                  {.kind = eKitStep::kAwaitState, .state = "cTargetVan::MakeBlokesLeaveVan", .limit = 5},
                                  {.kind = eKitStep::kAwaitObjective, .value = 1339, .limit = 5},
                                  {.kind = eKitStep::kAct, .act = MenOutOnce},
                                  {.kind = eKitStep::kAct, .act = DealWithVan},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::WaitBeforePassed", .limit = 90},
                              });
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {true, 0, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

bool GetOutShown() {
    cHES_B02* mission = Mission();
    return mission != nullptr && mission->van.getOutShown == 1;
}

// The player takes the van as a jacking does: its driver pulled out beside
// it (both men ride in it), the player in his seat, his entry heard.
bool TakeTheVan() {
    cHES_B02* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    auto* van = dynamic_cast<cVehicle*>(mission->van.van.GetEntity());
    if (van == nullptr) return false;
    int32_t seat = van->Seats().FindFreeSeat();
    if (seat < 0 || seat >= van->Seats().Count()) {
        if (!mission->van.driver.IsValid() || !van->IsDriver(*mission->van.driver.GetEntity())) return false;
        const sFixedVector at = van->GetPosition();
        if (!mission->van.driver.WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, at.z}, 1, 0)) return false;
        seat = 0;
    }
    return EnterAsAPlayerGetsIn(van, seat);
}

// The player taking the van sends both men out to attack too.
TEST_F(HesB02Test, TakingTheVanSendsTheMenOut) {
    std::vector<sKitStep> steps = ToVanChase();
    steps.insert(steps.end(), {
                                  // Both men climb in as the van stops.
                                  {.kind = eKitStep::kFrames, .value = 60},
                                  {.kind = eKitStep::kAct, .act = TakeTheVan},
                                  {.kind = eKitStep::kAwaitState, .state = "cTargetVan::MakeBlokesLeaveVan", .limit = 5},
                                  {.kind = eKitStep::kAct, .act = GetOutShown},
                                  {.kind = eKitStep::kVehicleOut},
                                  // Clear of the van's blast.
                                  {.kind = eKitStep::kTeleport, .pointOf = At170FromVan},
                                  {.kind = eKitStep::kAct, .act = DealWithVan},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B02::WaitBeforePassed", .limit = 90},
                              });
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {true, 0, 0}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The guards wait; a wanted level above 0 sends all three at the player,
// and more than 40 units from the jetty centre they give up and are let
// go. Walking into their area does the same.
bool GuardsWait() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    for (const hesb02::cScriptCop& guard : mission->guards) {
        EXPECT_EQ(StateEntries(guard, "cScriptCop::WaitForPlayer"), 1u);
        EXPECT_EQ(StateEntries(guard, "cScriptCop::STATE_Attack"), 0u);
        EXPECT_TRUE(guard.guard.IsValid());
    }
    return true;
}
bool GuardsLetGo() {
    cHES_B02* mission = Mission();
    if (mission == nullptr) return false;
    for (const hesb02::cScriptCop& guard : mission->guards) EXPECT_FALSE(guard.guard.IsValid());
    return true;
}
// 41 units west of the jetty centre, on its quay road.
constexpr sFixedVector kBeyondJetty = hesb02::At(-1155.40, 1044.66);
// 39 units from the centre: still in reach.
constexpr sFixedVector kWithinJetty = hesb02::At(-1149.89, 1040.10);

TEST_F(HesB02Test, TheGuardsAttackWhenWantedOrEnteredAndGiveUpFortyUnitsOut) {
    const std::vector<sKitStep> steps{
        {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_GetToJetty", .limit = kLaunchFrames},
        {.kind = eKitStep::kAct, .act = GuardsWait},
        {.kind = eKitStep::kWantedLevel, .value = 1},
        {.kind = eKitStep::kAwaitState, .state = "cScriptCop::STATE_Attack", .value = 3, .limit = 5},
        {.kind = eKitStep::kWantedLevel, .value = 0},
        {.kind = eKitStep::kTeleport, .point = kWithinJetty},
        {.kind = eKitStep::kFrames, .value = 3},
        {.kind = eKitStep::kTeleport, .point = kBeyondJetty},
        {.kind = eKitStep::kAwaitState, .state = "cScriptCop::CleanUp", .value = 3, .limit = 5},
        {.kind = eKitStep::kAct, .act = GuardsLetGo},
        {.kind = eKitStep::kKill},
    };
    const std::vector<sKitStep> entered{
        {.kind = eKitStep::kAwaitState, .state = "cHES_B02::STATE_GetToJetty", .limit = kLaunchFrames},
        {.kind = eKitStep::kTeleport, .point = hesb02::kJettyCentre},
        {.kind = eKitStep::kAwaitState, .state = "cScriptCop::STATE_Attack", .value = 3, .limit = 5},
        {.kind = eKitStep::kKill},
    };
    for (const std::vector<sKitStep>* run : std::initializer_list<const std::vector<sKitStep>*>{&steps, &entered}) {
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(*run, {false, 0, 0}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered, both scenes tapped, held and with their files missing (the
// intro ends on cue 26 alone, delivered on every path), and the waits fired
// at random.
class HesB02RunsTest : public HesB02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 40;

TEST_P(HesB02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesB02RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace

