// KOR_B04 through the mission kit on the sample world: the intro on the
// street, the briefcase, the drive to the compound, the three small bombs
// planted in the order the kit walks them, the last bomb, the final blast
// and the escape through the water by the gate. The runs derived from it;
// the sites, the staged damage, the escape car, the guards and the
// watcher by hand; the gate the director takes out once the mission is
// done. One game serves the program (or its shard).

#include "missions/kor_xin/KORB04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldReports.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "gui/minigames/BombPlantingApp.h"
#include "missions/ambient/GateManager.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using korb04::cKOR_B04;
using korb04::cKoreanHQ;

constexpr uint32_t kSeed = 47;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr int32_t kBlastFrames = 900;
constexpr std::array<uint32_t, 3> kPrerequisites{1000, 1001, 1002};

// On foot on the intro's street, a few steps from the player's mark, so that
// the bookend walks him in within its time.
constexpr sFixedVector kLaunchSpot = korb04::At(72.0, 1622.0);
// Inside the at-gate box, in front of the gate's stinger.
constexpr sFixedVector kAtGate = korb04::At(275.10, 1336.80);
constexpr std::array<sFixedVector, 4> kBombPoints{korb04::At(157.28, 1317.07), korb04::At(250.27, 1219.49),
                                                  korb04::At(196.05, 1190.07), korb04::At(203.21, 1262.71)};

cKOR_B04* Mission() { return korb04::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Await(std::string_view state, int32_t limit = 120, int32_t times = 0) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Teleport(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }

// The guards shoot and the charges go off next to the player: the pass
// walks him through proofed, as a player who survives it.
bool ProofPlayer() { return Player().SetProofs(true, true, true, true, true, false, true, true, true); }

bool Throw() {
    cScriptProcessBase::BroadcastObjectThrown(sObjectThrownReport{});
    return true;
}
// The bomb armed on the pad, as the keys tapped in order leave it, and the
// game's report.
bool ArmBomb() {
    auto* app = dynamic_cast<Gui::cBombPlantingApp*>(CurrentScreen().GetCurrentApp());
    if (app == nullptr || app->Task() == nullptr) return false;
    app->SetGameState(Gui::cBombPlantingApp::kArmed);
    app->Finish(1);
    return true;
}

// The group's swap entry's state, or -1 when the table has none for it.
int32_t GroupState(uint32_t group) {
    for (const sSwapEntry& entry : gScriptMain.SwapManager().Entries()) {
        if (entry.group == group) return static_cast<int32_t>(entry.state);
    }
    return -1;
}

int32_t GateThree() { return gScriptMain.GateManager().FindGate(korb04::kGatePoint); }

std::vector<sKitStep> PlantAt(int32_t site, int32_t blasts) {
    return {
        Teleport(kBombPoints[static_cast<size_t>(site)]),
        // Each site's offer counts with the others'.
        Await("cBombSite::CanPlantBomb", 120, blasts),
        Act(Throw),
        {.kind = eKitStep::kAwaitApp, .value = Gui::cBombPlantingApp::kAppId, .limit = 120},
        Act(ArmBomb),
        Await(blasts < 4 ? "cKoreanHQ::BlownUp" : "cKOR_B04::HQ_Escape", kBlastFrames, blasts < 4 ? blasts : 0),
    };
}

std::vector<sKitStep> ToCompound() {
    return {
        Await("cKOR_B04::GetBriefcase", kLaunchFrames),
        Act(ProofPlayer),
        {.kind = eKitStep::kCollect},
        Await("cKOR_B04::Instructions"),
        Await("cKoreanHQ::ReadyToGo", 300),
    };
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToCompound();
    steps.insert(steps.end(), {Teleport(kAtGate), Await("cKoreanHQ::AtTheGate"),
                               {.kind = eKitStep::kAwaitObjective, .value = 1331, .limit = 30}});
    // The kit plants the small bombs out of their table's order.
    const std::array<int32_t, 3> order{2, 0, 1};
    for (size_t n = 0; n < order.size(); ++n) {
        const std::vector<sKitStep> plant = PlantAt(order[n], static_cast<int32_t>(n) + 1);
        steps.insert(steps.end(), plant.begin(), plant.end());
    }
    steps.push_back(Await("cKoreanHQ::SmallBombsDone"));
    steps.push_back({.kind = eKitStep::kAwaitObjective, .value = 1332, .limit = 30});
    const std::vector<sKitStep> last = PlantAt(3, 4);
    steps.insert(steps.end(), last.begin(), last.end());
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kAwaitObjective, .value = 1333, .limit = 30},
                                  Teleport(korb04::kEscapeAreaCentre),
                                  Await("cKOR_B04::Pause_BeforePassed"),
                                  Await("cKOR_B04::Passed", 90),
                              });
    return steps;
}

class KorB04Test : public ::testing::Test {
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
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Steps() { return MissionOf(PassSteps(), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(korb04::kMissionId, sSteps, report);
        mission.stretchRuns = 4;
        return mission;
    }

    static cKOR_B04* LaunchTo(std::string_view state) {
        sRunner->RequestMission(korb04::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKOR_B04* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    // The mission in its compound phase, the headquarters ready and the
    // player proofed by the briefcase.
    static cKOR_B04* LaunchToCompound() {
        cKOR_B04* mission = LaunchTo("cKOR_B04::GetBriefcase");
        if (mission == nullptr) return nullptr;
        ProofPlayer();
        if (!mission->briefcase.IsValid() || !Player().SetPosition(mission->briefcase.GetPosition())) return nullptr;
        if (!AwaitStateEntries(*sRunner, mission->hq, "cKoreanHQ::ReadyToGo", 300)) return nullptr;
        return mission;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> KorB04Test::sRunner;
std::vector<sKitStep> KorB04Test::sSteps;
cMissionKit::sPassTrace KorB04Test::sTrace;

// The mission runs through once: the intro, the briefcase, the gate, the
// three small bombs in the kit's order, the last one and the escape; the
// director's done effect then takes gate 3 out of the gate manager, again
// harmlessly, and a reload with the mission done keeps it out.
TEST_F(KorB04Test, ThePassRunsFromTheBriefcaseToTheEscapeAndTakesTheGateOut) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cKoreanHQ::SmallBombsDone"), 1) << ::testing::PrintToString(trace.states);
    EXPECT_EQ(count("cKoreanHQ::BigBang"), 1);
    for (const char* scene : {korb04::kIntroScene, "CSS_KOR_B04_EXPLOSION_B1.seq", "CSS_KOR_B04_EXPLOSION_B2.seq",
                              "CSS_KOR_B04_EXPLOSION_B3.seq", "CSS_KOR_B04_EXPLOSION_B4.seq"}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }

    cGateManager& gates = gScriptMain.GateManager();
    const int32_t gate = GateThree();
    ASSERT_NE(gate, cGateManager::kNoGate);
    MissionDirector().ApplyMissionDoneEffects(korb04::kMissionId);
    EXPECT_TRUE(gates.IsTriggerSuspended(gate)) << "the done effect takes the gate out";
    EXPECT_EQ(gates.Gate(gate)->mode, cGate::kRemoved);
    MissionDirector().ApplyMissionDoneEffects(korb04::kMissionId);
    EXPECT_TRUE(gates.IsTriggerSuspended(gate)) << "and again, harmlessly";
    // A fresh game's gate manager stands the gate up; the saved mission
    // takes it out again.
    ASSERT_TRUE(gates.SetGateModeAt(korb04::kGatePoint, cGate::kAutomatic));
    ASSERT_FALSE(gates.IsTriggerSuspended(gate));
    MissionDirector().Effects().ApplySavedEffects(korb04::kMissionId);
    EXPECT_TRUE(gates.IsTriggerSuspended(gate)) << "a reload with the mission done";
    EXPECT_EQ(gates.Gate(gate)->mode, cGate::kRemoved);
}

// A briefcase that is not there is as good as collected: the mission goes
// on to the compound.
TEST_F(KorB04Test, NoBriefcaseStillReachesTheInstructions) {
    cKOR_B04* mission = LaunchTo("cKOR_B04::GetBriefcase");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->briefcase.IsValid());
    mission->briefcase.Remove();
    mission->SetState(MVK_SCRIPT_FN(cKOR_B04::GetBriefcase));
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(*mission, "cKOR_B04::Instructions"), 1u);
    EndByHand();
}

// On foot in the halo the player gets help 354 and the bomb in slot 9; in
// a car nothing until he leaves it; only the armed, unplanted site takes a
// throw, which starts its game with its own variant and presses; a lost
// game brings the halo back; leaving the halo empties slot 9.
TEST_F(KorB04Test, ASiteArmsOnFootAndStartsItsOwnGame) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(Player().SetPosition(kAtGate));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->hq, "cKoreanHQ::AtTheGate", 30));
    cKoreanHQ& hq = mission->hq;
    korb04::cBombSite& site = hq.sites[1];
    EXPECT_TRUE(site.halo.IsValid());
    EXPECT_EQ(site.armed, 0);

    // In a car the halo gives nothing.
    const Vehicle car = creation::CreateVehicle(hq.escapeCarModel, 0, 0, 0);
    ASSERT_TRUE(car.IsValid());
    ASSERT_TRUE(car.SetPosition(kBombPoints[1]));
    ASSERT_TRUE(Player().WarpIntoVehicle(car, -1, 0));
    sRunner->RunFrames(3);
    EXPECT_EQ(site.armed, 0) << "seated";
    ASSERT_TRUE(Player().WarpOutOfVehicleTo(kBombPoints[1], 1, 0));
    sRunner->RunFrames(3);
    ASSERT_EQ(StateEntries(site, "cBombSite::CanPlantBomb"), 1u);
    EXPECT_EQ(site.armed, 1);
    EXPECT_EQ(ContextHelp().LastShownText(), korb04::cBombSite::kHelpText);
    EXPECT_EQ(Player().GetWeaponInSlot(korb04::kBombSlot), korb04::kBombWeapon);
    EXPECT_EQ(hq.sites[0].armed, 0) << "the other sites wait for their halos";

    Throw();
    for (int32_t i = 0; i < 120 && !IsPdaAppOpen(Gui::cBombPlantingApp::kAppId); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(IsPdaAppOpen(Gui::cBombPlantingApp::kAppId));
    EXPECT_EQ(StateEntries(hq.sites[0], "cBombSite::StartPlantBombMiniGame"), 0u);
    const cPlayer* player = PlayerTable().Current();
    ASSERT_NE(player, nullptr);
    const auto* task = dynamic_cast<const cGenericPlayerMiniGameTask*>(player->GetPrimaryAppTask());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ((std::array{task->Param(0), task->Param(1), task->Param(2), task->Param(3)}),
              (std::array{0, 4, 30, 30}));
    EXPECT_FALSE(site.halo.IsValid()) << "the game takes the halo away";
    sRunner->RunFrames(30);
    auto* app = dynamic_cast<Gui::cBombPlantingApp*>(CurrentScreen().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    app->Finish(0);
    sRunner->RunFrames(5);
    EXPECT_TRUE(site.halo.IsValid()) << "a lost game brings the halo back";
    EXPECT_EQ(StateEntries(site, "cBombSite::CanPlantBomb"), 2u);

    ASSERT_TRUE(Player().SetPosition(korb04::At(250.27, 1209.49)));
    sRunner->RunFrames(3);
    EXPECT_EQ(site.armed, 0);
    EXPECT_EQ(Player().GetWeaponInSlot(korb04::kBombSlot), korb04::kEmptyWeapon);
    const uint32_t games = StateEntries(site, "cBombSite::StartPlantBombMiniGame");
    Throw();
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(site, "cBombSite::StartPlantBombMiniGame"), games) << "a throw from outside";
    EndByHand();
}

// Damage after the game's first 45 frames ends it and offers the site
// again; damage before does nothing.
TEST_F(KorB04Test, DamageAfterTheFirstFortyFiveFramesEndsTheGame) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(Player().SetPosition(kAtGate));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->hq, "cKoreanHQ::AtTheGate", 30));
    korb04::cBombSite& site = mission->hq.sites[0];
    ASSERT_TRUE(Player().SetPosition(kBombPoints[0]));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, site, "cBombSite::CanPlantBomb", 10));
    Throw();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, site, "cBombSite::StartPlantBombMiniGame", 10));
    Player().SetProofs(false, false, false, false, false, false, false, false, false);
    cPlayer* player = PlayerTable().Current();
    ASSERT_NE(player, nullptr);
    const uint32_t offers = StateEntries(site, "cBombSite::GetInside");
    sRunner->RunFrames(10);
    player->OnDamaged({.amount = 5, .damageKind = kDamageFists});
    sRunner->RunFrames(3);
    EXPECT_TRUE(IsPdaAppOpen(Gui::cBombPlantingApp::kAppId)) << "too early to end it";
    EXPECT_EQ(StateEntries(site, "cBombSite::GetInside"), offers);
    sRunner->RunFrames(korb04::cBombSite::kTransitionFrames);
    player->OnDamaged({.amount = 5, .damageKind = kDamageFists});
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(site, "cBombSite::GetInside"), offers + 1) << "the site is offered again";
    for (int32_t i = 0; i < 60 && IsPdaAppOpen(Gui::cBombPlantingApp::kAppId); ++i) sRunner->RunFrames(1);
    EXPECT_FALSE(IsPdaAppOpen(Gui::cBombPlantingApp::kAppId)) << "the game is over";
    EndByHand();
}

// Each stage applies once; the second stage of a group gives it state 3;
// stage 3 takes gate 3 out and ends the gate watch; the five class-46
// props give way to the five class-47.
TEST_F(KorB04Test, TheStagesApplyOnceAndCombine) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    cKoreanHQ& hq = mission->hq;
    ASSERT_TRUE(Player().SetPosition(kAtGate));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, hq, "cKoreanHQ::AtTheGate", 30));
    EXPECT_EQ(GroupState(korb04::kBuildingGroupA), 0);
    EXPECT_EQ(GroupState(korb04::kBuildingGroupB), 0);
    for (const DynamicProp& prop : hq.debris46) EXPECT_TRUE(prop.IsValid());

    struct sRow {
        void (cKoreanHQ::*stage)();
        int32_t groupA;
        int32_t groupB;
    };
    const std::array<sRow, 5> rows{{
        {&cKoreanHQ::Blowup1_Damage, 1, 0},
        {&cKoreanHQ::Blowup1_Damage, 1, 0},
        {&cKoreanHQ::Blowup4_Damage, 1, 1},
        {&cKoreanHQ::Blowup3_Damage, 3, 1},
        {&cKoreanHQ::Blowup2_Damage, 3, 3},
    }};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        (hq.*rows[i].stage)();
        EXPECT_EQ(GroupState(korb04::kBuildingGroupA), rows[i].groupA);
        EXPECT_EQ(GroupState(korb04::kBuildingGroupB), rows[i].groupB);
    }
    const int32_t gate = GateThree();
    ASSERT_NE(gate, cGateManager::kNoGate);
    EXPECT_TRUE(gScriptMain.GateManager().IsTriggerSuspended(gate));
    for (const DynamicProp& prop : hq.debris46) EXPECT_FALSE(prop.IsValid());
    for (const DynamicProp& prop : hq.debris47) EXPECT_TRUE(prop.IsValid());
    EXPECT_TRUE(hq.debris49.IsValid());

    // The gate watch is no longer armed: coming near the gate leaves it out.
    const uint32_t locks = StateEntries(hq, "cKoreanHQ::Set_LockGate");
    ASSERT_TRUE(Player().SetPosition(korb04::At(200.0, 1190.0)));
    sRunner->RunFrames(5);
    EXPECT_TRUE(gScriptMain.GateManager().IsTriggerSuspended(gate));
    EXPECT_EQ(StateEntries(hq, "cKoreanHQ::Set_LockGate"), locks);
    EndByHand();
}

// A blast zone kills every ped but the player, wrecks the vehicles and
// removes the compound pickups inside it.
TEST_F(KorB04Test, ABlastZoneClearsEverythingButThePlayer) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    cKoreanHQ& hq = mission->hq;
    const sFixedVector inside = korb04::At(240.0, 1220.0);
    ASSERT_TRUE(Player().SetPosition(inside));
    std::array<Ped, 3> peds;
    for (size_t i = 0; i < peds.size(); ++i) {
        peds[i] = creation::CreatePed(korb04::kGuardModel, 0, 0);
        ASSERT_TRUE(peds[i].IsValid());
        peds[i].SetPosition(korb04::At(236.0 + 3.0 * static_cast<double>(i), 1225.0));
    }
    const Vehicle car = creation::CreateVehicle(hq.escapeCarModel, 0, 0, 0);
    ASSERT_TRUE(car.IsValid());
    car.SetPosition(korb04::At(250.0, 1230.0));
    hq.pickups[2] = creation::CreatePickup(1, korb04::At(246.77, 1203.69), 1, -1, 0);
    hq.pickups[3] = creation::CreatePickup(1, korb04::At(143.04, 1288.86), 1, -1, 0);
    ASSERT_TRUE(hq.pickups[2].IsValid());
    hq.ClearZone(korb04::At(230.35, 1197.36), korb04::At(258.76, 1241.39));
    for (const Ped& ped : peds) EXPECT_FALSE(ped.IsAlive());
    EXPECT_FALSE(car.IsAlive());
    EXPECT_FALSE(hq.pickups[2].IsValid()) << "inside the zone";
    EXPECT_TRUE(hq.pickups[3].IsValid()) << "outside it";
    EXPECT_TRUE(Player().IsAlive());
    EndByHand();
}

// The escape car stands at its spot after each placing unless the player
// sits in it; a destroyed one is replaced.
TEST_F(KorB04Test, TheEscapeCarIsPlacedUnlessThePlayerDrivesIt) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    cKoreanHQ& hq = mission->hq;
    ASSERT_TRUE(hq.escapeCar.IsValid());
    const auto near = [](const sFixedVector& a, const sFixedVector& b) {
        return DistanceSquared({a.x, a.y, 0}, {b.x, b.y, 0}) < int64_t{kFixedOne} * kFixedOne;
    };
    EXPECT_TRUE(near(hq.escapeCar.GetPosition(), korb04::kEscapeCarPoint));
    const sFixedVector away = korb04::At(150.0, 1150.0);
    ASSERT_TRUE(hq.escapeCar.SetPosition(away));
    hq.PlaceEscapeCar();
    EXPECT_TRUE(near(hq.escapeCar.GetPosition(), korb04::kEscapeCarPoint));
    EXPECT_EQ(hq.escapeCar.GetHeading(), korb04::kEscapeCarHeading);

    ASSERT_TRUE(hq.escapeCar.SetPosition(away));
    ASSERT_TRUE(Player().WarpIntoVehicle(hq.escapeCar, -1, 0));
    sRunner->RunFrames(2);
    hq.PlaceEscapeCar();
    EXPECT_FALSE(near(hq.escapeCar.GetPosition(), korb04::kEscapeCarPoint)) << "he drives it";
    ASSERT_TRUE(Player().WarpOutOfVehicleTo(kLaunchSpot, 1, 0));
    sRunner->RunFrames(2);

    const Vehicle old = hq.escapeCar;
    ASSERT_TRUE(old.Explode());
    sRunner->RunFrames(2);
    hq.PlaceEscapeCar();
    ASSERT_TRUE(hq.escapeCar.IsValid());
    EXPECT_FALSE(hq.escapeCar.Equals(old)) << "a new one";
    EXPECT_TRUE(hq.escapeCar.IsAlive());
    EXPECT_TRUE(near(hq.escapeCar.GetPosition(), korb04::kEscapeCarPoint));
    EndByHand();
}

// A group spawns when the player enters its activation area and goes when
// he leaves it; its dead stay dead; with all dead it is switched off.
// Group 3 waits for the first small blast. The inside flag follows the
// player over the compound wall.
TEST_F(KorB04Test, GuardGroupsFollowThePlayerAndKeepTheirDeadDead) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    cKoreanHQ& hq = mission->hq;
    korb04::cEnemy_Guarding_Group& group = hq.groups[2];
    EXPECT_EQ(group.guardCount, 4);
    EXPECT_FALSE(korb04::IsPlayerInsideCompound());

    const sFixedVector inGroup = korb04::At(200.13, 1212.0);
    ASSERT_TRUE(Player().SetPosition(inGroup));
    sRunner->RunFrames(3);
    EXPECT_TRUE(korb04::IsPlayerInsideCompound());
    EXPECT_EQ(StateEntries(group, "cEnemy_Guarding_Group::Create"), 1u);
    for (int32_t i = 0; i < group.guardCount; ++i) {
        EXPECT_TRUE(group.guards[static_cast<size_t>(i)].combat.ped.IsValid()) << i;
    }
    EXPECT_EQ(StateEntries(hq.groups[3], "cEnemy_Guarding_Group::Create"), 0u) << "group 3 waits for a blast";

    ASSERT_TRUE(group.guards[1].combat.ped.Kill(false));
    sRunner->RunFrames(3);
    EXPECT_EQ(group.guards[1].dead, 1);
    EXPECT_EQ(group.deadCount, 1);

    ASSERT_TRUE(Player().SetPosition(korb04::At(200.13, 1120.0)));
    sRunner->RunFrames(3);
    EXPECT_FALSE(korb04::IsPlayerInsideCompound());
    EXPECT_EQ(StateEntries(group, "cEnemy_Guarding_Group::Remove"), 1u);
    EXPECT_FALSE(group.guards[0].combat.ped.IsValid()) << "the living go with the player";

    ASSERT_TRUE(Player().SetPosition(inGroup));
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(group, "cEnemy_Guarding_Group::Create"), 2u);
    EXPECT_TRUE(group.guards[0].combat.ped.IsValid());
    EXPECT_EQ(group.guards[1].spawned, 0) << "the dead stay dead";
    for (int32_t i = 0; i < group.guardCount; ++i) {
        const Ped& ped = group.guards[static_cast<size_t>(i)].combat.ped;
        if (ped.IsValid() && ped.IsAlive()) ped.Kill(false);
        sRunner->RunFrames(2);
    }
    EXPECT_EQ(group.deactivated, 1) << "all dead";
    EXPECT_EQ(StateEntries(group, "cEnemy_Guarding_Group::Deactivate"), 1u);
    EXPECT_FALSE(group.activation.IsValid());
    EndByHand();
}

// A guard that has not dived dives on a threat or on the out-of-range
// word, once: the dive's end restarts his behaviour.
TEST_F(KorB04Test, AGuardDivesOnAThreatOrOutOfRange) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    korb04::cEnemy_Guarding_Group& group = mission->hq.groups[4];
    ASSERT_TRUE(Player().SetPosition(korb04::At(300.0, 1300.0)));
    sRunner->RunFrames(3);
    ASSERT_EQ(StateEntries(group, "cEnemy_Guarding_Group::Create"), 1u);
    const std::array<uint8_t, 2> words{kPedEventThreatened, kPedEventOutOfRange};
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(static_cast<int32_t>(words[i]));
        korb04::cEnemy_Guard& guard = group.guards[i + 1];
        auto* ped = dynamic_cast<cPed*>(guard.combat.ped.GetEntity());
        ASSERT_NE(ped, nullptr);
        EXPECT_EQ(guard.dived, 0);
        ped->PostPedEvent(words[i]);
        sRunner->RunFrames(2);
        EXPECT_EQ(guard.dived, 1);
    }
    EXPECT_EQ(group.guards[3].dived, 0) << "the others stand";
    EndByHand();
}

// A set piece's peds come with its bomb wherever the player is; its
// trigger area starts their reaction once.
TEST_F(KorB04Test, ASetPieceSpawnsAtItsBombAndReactsOnce) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    korb04::cSetPiece& piece = mission->hq.setPieces[1];
    ASSERT_EQ(piece.pedCount, 4);
    piece.Spawn();
    for (int32_t i = 0; i < piece.pedCount; ++i) {
        EXPECT_TRUE(piece.peds[static_cast<size_t>(i)].ped.IsValid()) << i;
    }
    const sFixedVector trigger = korb04::At(243.43, 1248.35);
    ASSERT_TRUE(Player().SetPosition(trigger));
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(piece, "cSetPiece::Begin"), 1u);
    EXPECT_FALSE(piece.trigger.IsValid());
    EXPECT_NE(piece.peds[0].flags & korb04::Bit(3), 0u) << "the diver reacted";
    ASSERT_TRUE(Player().SetPosition(korb04::At(243.43, 1300.0)));
    sRunner->RunFrames(3);
    ASSERT_TRUE(Player().SetPosition(trigger));
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(piece, "cSetPiece::Begin"), 1u) << "once";
    EndByHand();
}

// Each final-blast explosion goes off when the player enters its circle,
// and again only after its 60 frames.
TEST_F(KorB04Test, AnExplosionGoesOffAtMostEverySixtyFrames) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    korb04::cMyExplosion& explosion = mission->hq.explosions[1];
    const sFixedVector point = korb04::At(143.42, 1228.63);
    explosion.Place(point);
    explosion.SetState(MVK_SCRIPT_FN(korb04::cMyExplosion::Start));
    ASSERT_TRUE(Player().SetPosition(point));
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(explosion, "cMyExplosion::Reset"), 1u);
    ASSERT_TRUE(Player().SetPosition(korb04::At(143.42, 1180.0)));
    sRunner->RunFrames(3);
    ASSERT_TRUE(Player().SetPosition(point));
    sRunner->RunFrames(20);
    EXPECT_EQ(StateEntries(explosion, "cMyExplosion::Reset"), 1u) << "not within its 60 frames";
    ASSERT_TRUE(Player().SetPosition(korb04::At(143.42, 1180.0)));
    sRunner->RunFrames(45);
    ASSERT_TRUE(Player().SetPosition(point));
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(explosion, "cMyExplosion::Reset"), 2u);
    EndByHand();
}

// A planted bomb's scene: the charges go off 5 frames apart, the flash
// applies the stage's damage and lights the fires before the scene's end
// reports the blast.
TEST_F(KorB04Test, TheBlowUpSceneSetsOffItsChargesAndDamagesAtTheFlash) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    cKoreanHQ& hq = mission->hq;
    ASSERT_TRUE(Player().SetPosition(kAtGate));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, hq, "cKoreanHQ::AtTheGate", 30));
    korb04::cBombSite& site = hq.sites[2];
    ASSERT_TRUE(Player().SetPosition(kBombPoints[2]));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, site, "cBombSite::CanPlantBomb", 10));
    Throw();
    for (int32_t i = 0; i < 120 && !IsPdaAppOpen(Gui::cBombPlantingApp::kAppId); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(ArmBomb());
    ASSERT_TRUE(AwaitStateEntries(*sRunner, site, "cBombSite::BombPlanted", 60));
    korb04::cBlowupScene& scene = site.scene;
    EXPECT_EQ(scene.explosionCount, 4);
    EXPECT_TRUE(scene.bombProp.IsValid());
    EXPECT_EQ(Player().GetWeaponInSlot(korb04::kBombSlot), korb04::kEmptyWeapon);

    // The frame of each charge, by the index it leaves.
    std::array<int32_t, 4> chargeFrames{-1, -1, -1, -1};
    for (int32_t frame = 0; frame < kBlastFrames && hq.stageDone[2] == 0; ++frame) {
        sRunner->RunFrames(1);
        const int32_t done = scene.currentExplosion;
        if (done >= 1 && done <= 4 && chargeFrames[static_cast<size_t>(done - 1)] < 0) {
            chargeFrames[static_cast<size_t>(done - 1)] = frame;
        }
    }
    ASSERT_EQ(hq.stageDone[2], 1) << "the flash applied stage 3";
    // The first charge goes off in the frame its cue arrives, before the
    // frame is counted: the wait to the second shows a frame shorter.
    EXPECT_GE(chargeFrames[1] - chargeFrames[0], 4);
    EXPECT_LE(chargeFrames[1] - chargeFrames[0], 5);
    for (size_t i = 2; i < chargeFrames.size(); ++i) EXPECT_EQ(chargeFrames[i] - chargeFrames[i - 1], 5) << i;
    EXPECT_EQ(StateEntries(hq, "cKoreanHQ::BlownUp"), 0u) << "the blast reports at the scene's end";
    EXPECT_FALSE(scene.bombProp.IsValid());
    for (int32_t i = 0; i < scene.fireCount; ++i) EXPECT_TRUE(scene.fireHandles[static_cast<size_t>(i)].IsValid()) << i;
    ASSERT_TRUE(AwaitStateEntries(*sRunner, hq, "cKoreanHQ::BlownUp", kBlastFrames));
    EXPECT_EQ(hq.smallBlasts, 1);
    EXPECT_EQ(StateEntries(hq.groups[2], "cEnemy_Guarding_Group::Deactivate"), 1u) << "its bomb's group";
    EXPECT_EQ(StateEntries(hq.setPieces[2], "cSetPiece::Begin"), 0u);
    EXPECT_TRUE(hq.setPieces[2].peds[0].ped.IsValid()) << "its set piece is placed";
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
    EndByHand();
}

// A scene's end that comes during the white flash fades the first screen
// back in; the stage damage still comes with the site's blast.
TEST_F(KorB04Test, ASceneEndInTheFlashLeavesTheScreenVisible) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    korb04::cBlowupScene& scene = mission->hq.sites[0].scene;
    scene.flashUp = 1;
    FadeOutToWhite(GetPlayer(0), 1, sCallbackHandle{}, false, true);
    sRunner->RunFrames(3);
    scene.Finished();
    sRunner->RunFrames(20);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
    EXPECT_EQ(scene.flashUp, 0);
    EndByHand();
}

// A death in the bomb game fails with (0, 0, 0) and takes the bomb from
// slot 9.
TEST_F(KorB04Test, ADeathInTheBombGameEmptiesSlotNine) {
    cKOR_B04* mission = LaunchToCompound();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(Player().SetPosition(kAtGate));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->hq, "cKoreanHQ::AtTheGate", 30));
    ASSERT_TRUE(Player().SetPosition(kBombPoints[2]));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->hq.sites[2], "cBombSite::CanPlantBomb", 10));
    ASSERT_EQ(Player().GetWeaponInSlot(korb04::kBombSlot), korb04::kBombWeapon);
    const size_t before = ScriptProbe().MissionEnds().size();
    Player().Kill(false);
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 60);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 0, 0}));
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1);
    EXPECT_EQ(Player().GetWeaponInSlot(korb04::kBombSlot), korb04::kEmptyWeapon);
    EndByHand();
}

// The pass pays 2500, and nothing when it is played again in replay.
class KorB04ReplayTest : public KorB04Test {};

TEST_F(KorB04ReplayTest, ThePassPays2500AndNothingInReplay) {
    EXPECT_EQ(MissionRewardCash(korb04::kMissionId), 2500u);
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Every run the pass gives, in chunks that the shards share.
class KorB04RunsTest : public KorB04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 48;

TEST_P(KorB04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KorB04RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
