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
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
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
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(kLaunchSpot);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        return MissionOf(sSteps, {true, 0, 0});
    }
    static sKitMission MissionOf(const std::vector<sKitStep>& steps, const sKitReport& report) {
        sKitMission mission;
        mission.missionId = hesb02::kMissionId;
        mission.pass = steps;
        mission.passReport = report;
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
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
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesB02RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace

