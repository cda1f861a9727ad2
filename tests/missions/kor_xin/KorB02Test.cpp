// KOR_B02 through the mission kit on the sample world: the van taken at the
// garage, the crate collected, the drive to the warehouse district, the bomb
// planted and the blast, the van parked for the defence, the gate held
// against the four waves, the drive back through the chase, the garage, the
// safe game and the outro. The runs derived from it; the fail rows; the
// waves, the chase cars and the garage; the blast group's swap; the parking
// camera's place. One game serves the program (or its shard).

#include "missions/kor_xin/KORB02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "gui/minigames/BombPlantingApp.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/WorldReports.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/GpsRouteCommands.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/peds/Player.h"
#include "script/library/CoverPed.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/CameraCommands.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using korb02::cKOR_B02;

// Passed to StartKitGame whenever a suite on this fixture sets up, so its tests start from the
// same seed.
constexpr uint32_t kSeed = 43;
constexpr int32_t kNeutralFrames = 30;
// Bounds three kinds of wait: the first await of a run, the loop in LaunchTo, and the wait for
// objective 1340 after the blast. These are much longer than the 120 frames that Await gives by
// default.
constexpr int32_t kLaunchFrames = 1500;
// Mission ids marked done in SetUpTestSuite before the first Neutral call, whose launcher refresh
// then already sees them.
constexpr std::array<uint32_t, 1> kPrerequisites{1000};

// On foot north of the garage, clear of the intro's boxes.
constexpr sFixedVector kLaunchSpot = korb02::At(-232.0, 1560.0);

// Null when the mission is not running. The acts below fetch it afresh on each call and test it,
// because the mission can end on a frame between two steps, and a pointer kept from an earlier
// step would then dangle.
cKOR_B02* Mission() { return korb02::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Waits up to limit frames for the named state. The times argument travels in the step's value
// field: callers that expect a state to be entered again pass 2 or 3, so that an earlier entry in
// the same run does not satisfy the wait.
sKitStep Await(std::string_view state, int32_t limit = 120, int32_t times = 0) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
// Takes a plain function pointer, so an act cannot capture anything or receive an argument. That
// is why fixed values have small wrappers such as CheckedAt244, and why the ped shared by two acts
// is a global.
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

// The group's swap entry's state, or -1 when the table has none for it.
int32_t BlastEntryState() {
    // The first entry with the group decides. The -1 for a missing entry matches neither 0 nor 1,
    // so both predicates below are false when the table does not know the group.
    for (const sSwapEntry& entry : gScriptMain.SwapManager().Entries()) {
        if (entry.group == korb02::kBlastGroup) return static_cast<int32_t>(entry.state);
    }
    return -1;
}
bool BlastGroupUndone() { return BlastEntryState() == 0; }
bool BlastGroupBlown() { return BlastEntryState() == 1; }

// Steps hold this as a function rather than a fixed point, because the van stands somewhere else
// at each stage: its spawn, the crate, the warehouse, the parking spot. The spawn is the fallback
// when there is no mission or van to ask.
sFixedVector VanPoint() {
    cKOR_B02* mission = Mission();
    return mission != nullptr && mission->van.IsValid() ? mission->van.GetPosition() : korb02::kVanSpawn;
}
// A couple of units west of the crate, inside its circle.
constexpr sFixedVector kByTheCrate = korb02::At(19.15, 1513.78);

// Broadcasts a default report without any object being thrown. It returns true whether or not a
// script listened, so the step that follows has to show the effect, for example by awaiting the
// bomb app.
bool Throw() {
    cScriptProcessBase::BroadcastObjectThrown(sObjectThrownReport{});
    return true;
}
// The bomb armed on the pad, as the keys tapped in order leave it, and the
// game's report.
bool ArmBomb() {
    // The cast gives null when the open app is a different one or none is open, and the act then
    // reports false instead of finishing the wrong app.
    auto* app = dynamic_cast<Gui::cBombPlantingApp*>(CurrentScreen().GetCurrentApp());
    if (app == nullptr || app->Task() == nullptr) return false;
    // The state is set to armed before Finish, so the result 1 is reported from a game that
    // already stands as won. The bomb site test uses Finish(0) for a lost game.
    app->SetGameState(Gui::cBombPlantingApp::kArmed);
    app->Finish(1);
    return true;
}
bool ExplodeVan() {
    cKOR_B02* mission = Mission();
    return mission != nullptr && mission->van.IsValid() && mission->van.Explode();
}
bool KillFirstMan() {
    cKOR_B02* mission = Mission();
    return mission != nullptr && mission->vuzeMan1.IsValid() && mission->vuzeMan1.Kill(false);
}

// Start of a chain: each later To... builder calls the one before it and appends its own steps,
// from here through the crate, warehouse, planting, parking, guarding, loaded safe and garage to
// PassSteps. A change here therefore reaches the runs built on it. Each call returns a fresh
// vector, so appending to one never alters another.
std::vector<sKitStep> ToGetInVan() { return {Await("cKOR_B02::GetInVan", kLaunchFrames)}; }

std::vector<sKitStep> ToCrate() {
    std::vector<sKitStep> steps = ToGetInVan();
    // The blast group is checked as undone before the van is entered. Tests in a suite share one
    // game, so a group left blown by an earlier run shows up here, and the later check for the
    // blown state proves a change made in this run.
    steps.insert(steps.end(), {
                                  Act(BlastGroupUndone),
                                  {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
                                  Await("cKOR_B02::GetBomb"),
                              });
    return steps;
}

std::vector<sKitStep> ToWarehouse() {
    std::vector<sKitStep> steps = ToCrate();
    // The van is stopped inside the crate's circle and left there, so the walk to the crate is
    // short. It is entered again through VanPoint, which by then gives the place beside the crate
    // and not the spawn.
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kDriveTo, .point = kByTheCrate},
                                  Frames(2),
                                  {.kind = eKitStep::kVehicleOut},
                                  Await("cKOR_B02::SetGetVan"),
                                  {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
                                  Await("cKOR_B02::GoToWarehouse"),
                              });
    return steps;
}

std::vector<sKitStep> ToPlanting() {
    std::vector<sKitStep> steps = ToWarehouse();
    // PlantBombs gets 600 frames instead of the default 120, since it follows only after the
    // EveryOneOut state has been reached and played out.
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kDriveTo, .point = korb02::kWarehouseMarker},
                                  Await("cKOR_B02::EveryOneOut"),
                                  Await("cKOR_B02::PlantBombs", 600),
                              });
    return steps;
}

std::vector<sKitStep> ToParking() {
    std::vector<sKitStep> steps = ToPlanting();
    // The order matters: a throw while the site is not armed starts nothing, so CanPlantBomb is
    // awaited first, and ArmBomb needs the app to be open, so the app is awaited before it. The
    // blast group is checked once objective 1340 is up, before the player goes back to the van.
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kTeleport, .point = korb02::kBombSite},
                                  Await("cBombSite::CanPlantBomb"),
                                  Act(Throw),
                                  {.kind = eKitStep::kAwaitApp, .value = Gui::cBombPlantingApp::kAppId, .limit = 120},
                                  Act(ArmBomb),
                                  Await("cKOR_B02::ClearTheArea"),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1340, .limit = kLaunchFrames},
                                  Act(BlastGroupBlown),
                                  {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
                                  Await("cKOR_B02::ParkVan"),
                              });
    return steps;
}

// Declared ahead of its definition near the chase tests because StillParking uses it before that
// point.
bool IsObjectiveShown(uint32_t textId);

// The van on its spot at the heading, at rest, the player in it.
bool VanOnTheSpotAt(int32_t heading) {
    cKOR_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    const Vehicle& van = mission->van;
    // The velocity goes to zero before the move, otherwise the van would carry its speed onto the
    // spot and roll off it. A refusal of either call ends the act with false.
    if (!van.SetVelocity({0, 0, 0}) || !van.SetPosition(korb02::kParkingMarker, 0, 0)) return false;
    return van.SetHeading(heading);
}
bool ParkTheVan() { return VanOnTheSpotAt(korb02::kVanHeading); }

// Every attacker alive is killed; false when none was.
bool KillTheAttackers() {
    cKOR_B02* mission = Mission();
    if (mission == nullptr) return false;
    bool killed = false;
    for (korb02::cMyFootPed& man : mission->attackers.men) {
        // Kill stands on the left of the || on purpose: with the operands swapped, the first
        // success would short-circuit and leave the remaining men alive.
        if (man.IsUp()) killed = man.combat.ped.Kill(false) || killed;
    }
    // Men of waves that have not come yet are not up and are skipped, so a run calls this once per
    // wave. False means nobody was up, which fails a step that was placed too early.
    return killed;
}

// The van halted at the point: still rolling it would carry on from where
// it was.
bool VanHaltedAt(const sFixedVector& point) {
    cKOR_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    const Vehicle& van = mission->van;
    if (!van.SetVelocity({0, 0, 0}) || !van.SetPosition(point, 0, 0)) return false;
    // The result of SetHeading is not looked at here, unlike in VanOnTheSpotAt, where the heading
    // is what the parking check depends on.
    van.SetHeading(0);
    van.BringToStop(false);
    return true;
}
// The garage opens to the south: its doorway, then its inside.
constexpr sFixedVector kSouthOfTheGarage = korb02::At(-269.5, 1450.0);
// Shares its x with the point to the south, so the approach is a straight line: y 1450 outside,
// then 1464 in the doorway.
constexpr sFixedVector kGarageDoorway = korb02::At(-269.5, 1464.0);
// Two acts rather than one jump, since the mission has a state for the doorway, CloseToGarage, and
// another for the inside, InGarage.
bool VanIntoTheDoorway() { return VanHaltedAt(kGarageDoorway); }
bool VanIntoTheGarage() { return VanHaltedAt(korb02::kGaragePoint); }
// Out of the chase-start box on the road west of the district.
constexpr sFixedVector kOutOfTheDistrict = korb02::At(347.5, 1740.0);
// On the road past the garage, inside its circle of 100.
constexpr sFixedVector kInsideTheGarageCircle = korb02::At(-232.0, 1471.0);

std::vector<sKitStep> ToGuarding() {
    std::vector<sKitStep> steps = ToParking();
    // Parking is accepted first, which brings GuardGate. Getting out then leads to LockedVan, and
    // being at the gate on foot starts wave A.
    steps.insert(steps.end(), {
                                  Act(ParkTheVan),
                                  Await("cKOR_B02::GuardGate"),
                                  {.kind = eKitStep::kVehicleOut},
                                  Await("cKOR_B02::LockedVan"),
                                  {.kind = eKitStep::kTeleport, .point = korb02::kGateMarker},
                                  Await("cKOR_B02::WaveA"),
                              });
    return steps;
}

std::vector<sKitStep> ToSafeLoaded() {
    std::vector<sKitStep> steps = ToGuarding();
    // Each kill clears the men who are up and so brings the next wave. The first death sends wave
    // B; clearing B takes the count past three, which sends wave C with objective 1341; clearing C
    // sends D, and clearing D ends the defence. The frames between give a new wave time to stand
    // up, as a kill with nobody up returns false.
    steps.insert(steps.end(), {
                                  Frames(30),
                                  Act(KillTheAttackers),
                                  Await("cFootManager::WaveB"),
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1341, .limit = 30},
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  Await("cKOR_B02::SafeLoaded"),
                              });
    return steps;
}

std::vector<sKitStep> ToTheGarage() {
    std::vector<sKitStep> steps = ToSafeLoaded();
    // Leaving the district's box starts the chase cars, and 60 frames let them run before the van
    // moves on. The garage is then approached in two stages, first inside its circle for
    // FarFromGarage and then in the doorway for CloseToGarage, so both states are passed.
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
                                  Await("cKOR_B02::StartCarChase"),
                                  {.kind = eKitStep::kDriveTo, .point = kOutOfTheDistrict},
                                  Await("cKOR_B02::StartCars"),
                                  Await("cBadGuyCarManager::BeginCarnage"),
                                  Frames(60),
                                  {.kind = eKitStep::kDriveTo, .point = kInsideTheGarageCircle},
                                  Await("cKOR_B02::FarFromGarage"),
                                  {.kind = eKitStep::kDriveTo, .point = kSouthOfTheGarage},
                                  Frames(10),
                                  Act(VanIntoTheDoorway),
                                  Await("cKOR_B02::CloseToGarage"),
                              });
    return steps;
}

std::vector<sKitStep> ToTheSafe() {
    std::vector<sKitStep> steps = ToTheGarage();
    // The van is halted inside by an act instead of being driven there. The wait for the safe app
    // comes last, so builders that append to this one start with the game on the screen.
    steps.insert(steps.end(), {
                                  Frames(10),
                                  Act(VanIntoTheGarage),
                                  Await("cKOR_B02::InGarage", 600),
                                  {.kind = eKitStep::kAwaitApp, .value = korb02::kSafeCrackingApp, .limit = 120},
                              });
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToTheSafe();
    // Result 1 is a won game. SafeGameLost sends 0 from the same place and expects the same outro.
    steps.insert(steps.end(), {
                                  Frames(30),
                                  {.kind = eKitStep::kMiniGameResult, .value = 1},
                                  Await("cKOR_B02::OutroCutscene"),
                              });
    return steps;
}

// Fixture for the tests that need the running game. The game, the current steps and the trace of
// the warm-up pass are static, so tests of a suite share one world, and SetUp brings it back to a
// known state before each of them.
class KorB02Test : public ::testing::Test {
protected:
    // The derived fixtures inherit this, so googletest runs it once for each suite built on the
    // class. The prerequisites must be marked before Neutral refreshes the launchers, and the
    // warm-up pass must have filled sTrace before the derived runs read it.
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        for (uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        Neutral();
        cMissionKit warmUp(*sRunner);
        // This pass is run for its trace, and its failures are not looked at here.
        // ThePassRunsFromTheGarageToTheSafe runs the same steps and checks them.
        warmUp.RunPass(Steps(), &sTrace);
    }
    // Destroys the game, so the next suite starts a new one in its own set-up.
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // Brings the shared game back to a state in which the mission can be launched. A pending
    // restart offer is cancelled first, the player leaves any vehicle and loses his wanted level,
    // and the world and launchers are refreshed before he rests at the launch spot.
    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        // The warp is skipped when he is on foot; RestPlayerAt below handles his place in either
        // case.
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    // The one definition of a passing run. The warm-up, the pass test and the derived runs call
    // it, so they agree on the steps and on the report of a pass.
    static sKitMission Steps() { return MissionOf(PassSteps(), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        // The steps move into static storage before the kit mission is built from them, so they
        // outlive this call. The next call overwrites them, so finish with one mission before
        // building another.
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(korb02::kMissionId, sSteps, report);
        mission.stretchRuns = 4;
        return mission;
    }
    // Runs one list of steps to the given report and returns the failures as text; an empty list
    // means the run went as written.
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report));
    }

    // Requests the mission and steps one frame at a time, so the caller gets control on the first
    // frame after the state was entered. It counts entries instead of asking for the current
    // state, so a state already left again still matches. Null after 1500 frames without it.
    static cKOR_B02* LaunchTo(std::string_view state) {
        sRunner->RequestMission(korb02::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKOR_B02* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    // Ends a mission that a test launched with LaunchTo and did not play to a report. EndMission
    // is skipped when none is running, and up to 600 frames are given for the mission to go away.
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        // The restart offer can come up a little after the mission is gone, so these frames pass
        // before it is looked for. Without them an offer could stay open into the next test.
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static bool EnterTheVan(cKOR_B02& mission) {
        // The cast gives null when the van's entity is gone, and the test then stops at its own
        // assertion.
        auto* van = dynamic_cast<cVehicle*>(mission.van.GetEntity());
        if (van == nullptr || !EnterAsAPlayerGetsIn(van)) return false;
        // The mission notices that the player is in the van from its own frames, so a few pass
        // before the caller looks at the states.
        sRunner->RunFrames(3);
        return true;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    // States and scenes recorded by the warm-up pass; KorB02RunsTest derives its runs from it.
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> KorB02Test::sRunner;
std::vector<sKitStep> KorB02Test::sSteps;
cMissionKit::sPassTrace KorB02Test::sTrace;

// The mission runs through once: the crate collected, the warehouse
// reached, the bomb planted, the gate held, the chase begun and given up at
// the garage, the safe cracked and all three scenes played.
TEST_F(KorB02Test, ThePassRunsFromTheGarageToTheSafe) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
    // Counts entries over the whole pass. Exactly one is required below, so a state entered twice,
    // such as a wave sent again, fails just as a missing one does.
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    // The list also names states that no step awaits, such as GiveUp, CrackSafe and
    // cFootManager::Finished. A pass that skipped one of them would otherwise go unnoticed.
    for (const char* state : {"cKOR_B02::GoToWarehouse", "cKOR_B02::ClearTheArea", "cKOR_B02::GuardGate",
                              "cKOR_B02::WaveA", "cKOR_B02::SafeLoaded", "cKOR_B02::StartCars",
                              "cBadGuyCarManager::BeginCarnage", "cKOR_B02::GiveUp", "cKOR_B02::CloseToGarage",
                              "cKOR_B02::InGarage", "cKOR_B02::CrackSafe", "cKOR_B02::OutroCutscene",
                              "cFootManager::WaveB", "cFootManager::Finished"}) {
        EXPECT_EQ(count(state), 1) << state << ::testing::PrintToString(trace.states);
    }
    for (const char* scene : {korb02::kIntroScene, korb02::kMidtroScene, korb02::kOutroScene}) {
        // A scene needs to appear at least once; the order of the three is not checked here.
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The fail rows, each its own run to its one report.
struct sFailRow {
    const char* name;
    // A function rather than a ready list, so the steps are built when the test runs and not while
    // the rows are registered at program start.
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

std::vector<sKitStep> VanDestroyed() {
    std::vector<sKitStep> steps = ToCrate();
    // The player gets out and is moved to the launch spot before the explosion, so the blast
    // cannot kill him and bring the report for a death instead of 1347. The last frames let the
    // mission see the wreck and report.
    steps.insert(steps.end(), {{.kind = eKitStep::kVehicleOut}, Frames(2),
                               {.kind = eKitStep::kTeleport, .point = kLaunchSpot}, Act(ExplodeVan), Frames(10)});
    return steps;
}
std::vector<sKitStep> ManKilledWhilePlanting() {
    std::vector<sKitStep> steps = ToPlanting();
    // The death of one of the men gives text 1351, while the loss of the van gives 1347, so the
    // rows tell the two causes apart.
    steps.insert(steps.end(), {Act(KillFirstMan), Frames(10)});
    return steps;
}
std::vector<sKitStep> ManKilledInTheBombGame() {
    std::vector<sKitStep> steps = ToPlanting();
    // Follows ToParking up to the open app, then kills the man 30 frames into the game instead of
    // arming the bomb.
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kTeleport, .point = korb02::kBombSite},
                                  Await("cBombSite::CanPlantBomb"),
                                  Act(Throw),
                                  {.kind = eKitStep::kAwaitApp, .value = Gui::cBombPlantingApp::kAppId, .limit = 120},
                                  Frames(30),
                                  Act(KillFirstMan),
                                  Frames(10),
                              });
    return steps;
}

std::vector<sKitStep> VanDestroyedInTheDefence() {
    std::vector<sKitStep> steps = ToGuarding();
    // No move is needed first: the player already stands at the gate, while the van is on its
    // parking spot.
    steps.insert(steps.end(), {Frames(30), Act(ExplodeVan), Frames(10)});
    return steps;
}
std::vector<sKitStep> VanDestroyedInTheChase() {
    std::vector<sKitStep> steps = ToSafeLoaded();
    // Unlike in the defence, the player is inside the van when the chase begins, so he must get
    // out and away before it is blown up.
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
                                  Await("cKOR_B02::StartCarChase"),
                                  {.kind = eKitStep::kDriveTo, .point = kOutOfTheDistrict},
                                  Await("cBadGuyCarManager::BeginCarnage"),
                                  {.kind = eKitStep::kVehicleOut},
                                  Frames(2),
                                  {.kind = eKitStep::kTeleport, .point = kLaunchSpot},
                                  Act(ExplodeVan),
                                  Frames(10),
                              });
    return steps;
}
// The player set down away from the van, which then blows up: lost
// without a blast that would take him too.
bool LeaveTheVanAndBlowItUp() {
    // Both happen inside one act with no frame between them, so the mission cannot react to the
    // empty van before it is destroyed. If the warp fails, the van is left alone and the act
    // reports false.
    if (!Player().WarpOutOfVehicleTo(kLaunchSpot, 1, 0)) return false;
    return ExplodeVan();
}
std::vector<sKitStep> VanLostAtTheGarage() {
    std::vector<sKitStep> steps = ToTheGarage();
    steps.insert(steps.end(), {Frames(5), Act(LeaveTheVanAndBlowItUp), Frames(10)});
    return steps;
}
std::vector<sKitStep> VanLostInTheSafeGame() {
    std::vector<sKitStep> steps = ToTheSafe();
    steps.insert(steps.end(), {Frames(10), Act(LeaveTheVanAndBlowItUp), Frames(10)});
    return steps;
}
std::vector<sKitStep> DeadInTheDefence() {
    std::vector<sKitStep> steps = ToGuarding();
    // A death ends the mission with {false, 0, 0}, without the kind and text that the mission's
    // own failures carry.
    steps.insert(steps.end(), {Frames(30), {.kind = eKitStep::kKill}});
    return steps;
}
std::vector<sKitStep> BustedInTheChase() {
    std::vector<sKitStep> steps = ToSafeLoaded();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
                                  Await("cKOR_B02::StartCarChase"),
                                  {.kind = eKitStep::kDriveTo, .point = kOutOfTheDistrict},
                                  Await("cBadGuyCarManager::BeginCarnage"),
                                  {.kind = eKitStep::kBust},
                              });
    return steps;
}

// The intro tapped before the van drives out: the van is left at its
// spawn facing 270, out of the garage.
bool VanAtItsSpawn() {
    cKOR_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    const sFixedVector at = mission->van.GetPosition();
    // Within one unit of the spawn: squared distances in fixed point carry the scale twice, so one
    // unit is kFixedOne squared, and the product is taken in 64 bits to keep it from overflowing.
    return DistanceSquared(at, korb02::kVanSpawn) < int64_t{kFixedOne} * kFixedOne &&
           mission->van.GetHeading() == korb02::kVanHeading;
}
std::vector<sKitStep> IntroTappedEarly() {
    // Taps once the scene reaches event 4, then checks the van as soon as GetInVan comes. The kill
    // at the end has nothing to do with the intro; it ends the mission so that the run has a
    // report, here {false, 0, 0}.
    return {
        {.kind = eKitStep::kAwaitSceneEvent, .value = 4, .limit = kLaunchFrames},
        {.kind = eKitStep::kTap},
        Await("cKOR_B02::GetInVan", kLaunchFrames),
        Act(VanAtItsSpawn),
        {.kind = eKitStep::kKill},
    };
}

// Takes its rows as parameters and shares the set-up and helpers of KorB02Test.
class KorB02FailTest : public KorB02Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(KorB02FailTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The row's name becomes the last part of the test's name, so it has to be unique and use letters,
// digits or underscores. The report reads passed, kind, text id.
INSTANTIATE_TEST_SUITE_P(
    Rows, KorB02FailTest,
    ::testing::Values(sFailRow{"VanDestroyed", VanDestroyed, {false, 3, 1347}},
                      sFailRow{"ManKilledWhilePlanting", ManKilledWhilePlanting, {false, 3, 1351}},
                      sFailRow{"IntroTappedEarly", IntroTappedEarly, {false, 0, 0}},
                      sFailRow{"VanDestroyedInTheDefence", VanDestroyedInTheDefence, {false, 3, 1347}},
                      sFailRow{"VanDestroyedInTheChase", VanDestroyedInTheChase, {false, 3, 1347}},
                      sFailRow{"DeadInTheDefence", DeadInTheDefence, {false, 0, 0}},
                      sFailRow{"BustedInTheChase", BustedInTheChase, {false, 0, 0}}),
    [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// A man killed while the bomb game is up fails the mission, and once it
// is gone neither the game's app nor its hold on the controls is left.
TEST_F(KorB02Test, AFailOutOfTheBombGameClosesItAndGivesControlBack) {
    const std::vector<std::string> failures = RunSteps(ManKilledInTheBombGame(), {false, 3, 1351});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    // A run without failures shows that the report came; these lines look at what is left behind
    // after it.
    EXPECT_EQ(Mission(), nullptr);
    EXPECT_FALSE(IsPdaAppOpen(Gui::cBombPlantingApp::kAppId));
    EXPECT_TRUE(Player().HasControl());
}

// The van lost once the garage has the player (his input locked, or his
// control taken for the safe game): the report comes, and after it the
// input, the control and the PDA are his again.
TEST_F(KorB02Test, AVanLostAtTheGarageGivesEverythingBack) {
    struct sRow {
        const char* name;
        std::vector<sKitStep> (*steps)();
    };
    for (const sRow& row : {sRow{"at the garage", VanLostAtTheGarage},
                            sRow{"in the safe game", VanLostInTheSafeGame}}) {
        SCOPED_TRACE(row.name);
        // The checks are expectations rather than assertions, so a failure in the first row does
        // not keep the second from running.
        const std::vector<std::string> failures = RunSteps(row.steps(), {false, 3, 1347});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(Mission(), nullptr);
        EXPECT_TRUE(Player().HasControl());
        EXPECT_FALSE(IsPlayerInputLocked(GetPlayer(0)));
        EXPECT_FALSE(IsPdaAppOpen(korb02::kSafeCrackingApp));
        // SetUp runs once per test and not once per row, so the second row needs this to start
        // from the launch spot.
        Neutral();
    }
}

// The safe game leads to the outro and the pass whatever its result.
std::vector<sKitStep> SafeGameLost() {
    std::vector<sKitStep> steps = ToTheSafe();
    // The same steps as in PassSteps with result 0 in place of 1, and the test expects the report
    // of a pass for both.
    steps.insert(steps.end(), {
                                  Frames(30),
                                  {.kind = eKitStep::kMiniGameResult, .value = 0},
                                  Await("cKOR_B02::OutroCutscene"),
                              });
    return steps;
}
TEST_F(KorB02Test, ALostSafeGameStillLeadsToTheOutro) {
    const std::vector<std::string> failures = RunSteps(SafeGameLost(), {true, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Out of the garage box before the van is in: objective 1337, the input
// unlocked and the garage route again.
bool InputLocked() { return IsPlayerInputLocked(GetPlayer(0)); }
bool InputFree() { return !IsPlayerInputLocked(GetPlayer(0)); }
std::vector<sKitStep> LeftTheGarageBox() {
    std::vector<sKitStep> steps = ToTheGarage();
    // The lock is confirmed first, so finding the input free later shows that it was released.
    // ToTheGarage has already entered FarFromGarage once on the way in, hence the wait for the
    // second entry.
    steps.insert(steps.end(), {
                                  Act(InputLocked),
                                  {.kind = eKitStep::kDriveTo, .point = kSouthOfTheGarage},
                                  Await("cKOR_B02::FarFromGarage", 60, 2),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1337, .limit = 10},
                                  Act(InputFree),
                                  {.kind = eKitStep::kKill},
                              });
    return steps;
}
TEST_F(KorB02Test, LeavingTheGarageBoxTurnsBack) {
    const std::vector<std::string> failures = RunSteps(LeftTheGarageBox(), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The van on its spot at 245 to 295 degrees (whatever the turns) is parked;
// a degree outside is not.
TEST(KorB02ParkingTest, TheSpotTakesHeadings245To295) {
    struct sRow {
        int32_t heading;
        bool parked;
    };
    // Headings outside 0 to 359 are brought round by whole turns first: -90 and 630 both become
    // 270 and are taken, -116 becomes 244 and is refused, and -65 becomes 295 and is taken. 90
    // faces the opposite way and is refused.
    for (const sRow row : {sRow{244, false}, sRow{245, true}, sRow{270, true}, sRow{295, true}, sRow{296, false},
                           sRow{-90, true}, sRow{-116, false}, sRow{-65, true}, sRow{630, true}, sRow{90, false}}) {
        SCOPED_TRACE(row.heading);
        EXPECT_EQ(korb02::IsParkedHeading(row.heading), row.parked);
    }
}

// On the spot, the van's heading decides: below 245 and above 295 are
// refused with 1335 again, 245 takes the player to the gate (1336). (A van
// turned to 296 reads back a hair under it, as 295: the table above holds
// the exact edges.)
bool CheckedAt(int32_t heading) {
    cKOR_B02* mission = Mission();
    if (mission == nullptr || !VanOnTheSpotAt(heading)) return false;
    // Called directly and with no frame after the heading is set, so the van cannot settle or turn
    // before it is judged. The act returns true whatever the verdict; the following steps look for
    // that.
    mission->CheckParked();
    return true;
}
bool CheckedAt244() { return CheckedAt(244); }
bool CheckedAt297() { return CheckedAt(297); }
bool CheckedAt245() { return CheckedAt(245); }
// A refusal must leave GuardGate unentered and show the parking objective. Either one alone would
// not tell a refusal from a check that did nothing or went too far.
bool StillParking() {
    cKOR_B02* mission = Mission();
    return mission != nullptr && StateEntries(*mission, "cKOR_B02::GuardGate") == 0 && IsObjectiveShown(1335);
}
std::vector<sKitStep> ParkedAtTheEdges() {
    std::vector<sKitStep> steps = ToParking();
    // The refused headings come first, since accepting 245 moves the mission on to GuardGate and
    // no later refusal could be tested in the same run.
    steps.insert(steps.end(), {
                                  Frames(2),
                                  Act(CheckedAt244),
                                  Act(StillParking),
                                  Act(CheckedAt297),
                                  Act(StillParking),
                                  Act(CheckedAt245),
                                  Await("cKOR_B02::GuardGate", 5),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1336, .limit = 5},
                                  {.kind = eKitStep::kKill},
                              });
    return steps;
}
TEST_F(KorB02Test, TheVanParksOnlyAtHeadings245To295) {
    const std::vector<std::string> failures = RunSteps(ParkedAtTheEdges(), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The waves: B comes with the first death, once, whether or not the player
// steps into its box; C at the third with the gate text; cover points 2
// and 3, then 0 and 1, are retired unless held; the van is put back on its
// spot, facing 270, whenever it is pushed off it.
bool SamePoint(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Points into the running mission and is null without one, so the callers test it first.
korb02::cFootManager* Attackers() { return Mission() != nullptr ? &Mission()->attackers : nullptr; }
bool KillOne(int32_t index) {
    korb02::cFootManager* attackers = Attackers();
    return attackers != nullptr && attackers->men[static_cast<size_t>(index)].IsUp() &&
           attackers->men[static_cast<size_t>(index)].combat.ped.Kill(false);
}
bool KillA1() { return KillOne(0); }
// Slot 2 belongs to wave B, so nobody may be up in it while both wave A men live.
bool NoWaveBYet() {
    const korb02::cFootManager* attackers = Attackers();
    return attackers != nullptr && attackers->waveBSent == 0 && !attackers->men[2].IsUp() && attackers->stage == 0;
}
// Run twice: after the first death and again after the player has stood in wave B's box. The
// second run proves that the box does not send the wave a second time, because the counts must
// still be one.
bool WaveBOnce() {
    const korb02::cFootManager* attackers = Attackers();
    return attackers != nullptr && attackers->waveBSent == 1 && attackers->men[2].IsUp() &&
           StateEntries(*attackers, "cFootManager::WaveB") == 1 && attackers->deathCount == 1;
}
bool CoverPointInUse(const korb02::cFootManager& attackers, int32_t index) {
    for (const sCoverPoint& point : attackers.cover.points) {
        // Finds a point by its hiding place instead of by slot, so it does not depend on the order
        // in which the manager keeps its points. An empty slot counts as retired even if an old
        // position is still in it.
        if (point.status != sCoverPoint::kEmpty && SamePoint(point.hidePos, korb02::kCoverPoints[static_cast<size_t>(index)].hide)) {
            return true;
        }
    }
    return false;
}
// Point 3 held and point 0 held before their waves retire them.
bool HoldPoints3And0() {
    korb02::cFootManager* attackers = Attackers();
    if (attackers == nullptr) return false;
    int32_t held = 0;
    for (sCoverPoint& point : attackers->cover.points) {
        if (point.status == sCoverPoint::kEmpty) continue;
        if (SamePoint(point.hidePos, korb02::kCoverPoints[3].hide) || SamePoint(point.hidePos, korb02::kCoverPoints[0].hide)) {
            // Marked as if a man were using it, which is what should keep a point from being
            // retired. Wave C retires 2 and 3 and wave D retires 0 and 1, so holding 3 and 0
            // leaves one point to go and one to stay in each pair.
            point.status = sCoverPoint::kTaken;
            ++held;
        }
    }
    // Fewer than two means that a point was missing from the start, and the later checks would
    // then prove nothing.
    return held == 2;
}
bool AllEightPoints() {
    const korb02::cFootManager* attackers = Attackers();
    if (attackers == nullptr) return false;
    // Run before the first death, so that a point found missing later is known to have been there.
    for (int32_t i = 0; i < 8; ++i) {
        if (!CoverPointInUse(*attackers, i)) return false;
    }
    return true;
}
bool WaveCRetiredPoint2Only() {
    const korb02::cFootManager* attackers = Attackers();
    // Point 2 is gone, 3 stays because it is held, and 1 stays because its turn comes with wave D.
    return attackers != nullptr && attackers->stage == 2 && !CoverPointInUse(*attackers, 2) &&
           CoverPointInUse(*attackers, 3) && CoverPointInUse(*attackers, 1);
}
bool WaveDRetiredPoint1Only() {
    const korb02::cFootManager* attackers = Attackers();
    // Point 1 is gone, 0 stays because it is held, and 4 stays as one of the points that these
    // waves leave alone.
    return attackers != nullptr && attackers->stage == 3 && !CoverPointInUse(*attackers, 1) &&
           CoverPointInUse(*attackers, 0) && CoverPointInUse(*attackers, 4);
}
bool PushTheVanOff() {
    cKOR_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    // Wrong in place and in heading, so VanBackOnItsSpot can pass only if both are put right.
    return mission->van.SetPosition(korb02::At(491.0, 1794.79), 0, 0) && mission->van.SetHeading(180);
}
bool VanBackOnItsSpot() {
    cKOR_B02* mission = Mission();
    if (mission == nullptr || !mission->van.IsValid()) return false;
    const sFixedVector at = mission->van.GetPosition();
    const int64_t dx = at.x - korb02::kParkingMarker.x;
    const int64_t dy = at.y - korb02::kParkingMarker.y;
    // Measured in the plane, so the height at which the van settles does not matter: less than one
    // unit away, and the heading exactly 270.
    return dx * dx + dy * dy < int64_t{kFixedOne} * kFixedOne && mission->van.GetHeading() == korb02::kVanHeading;
}
std::vector<sKitStep> TheWaves() {
    std::vector<sKitStep> steps = ToGuarding();
    // Killing one man first keeps the count at 1, so wave B can be looked at before the third
    // death. The van is pushed off twice to show that it is put back whenever that happens and not
    // just once. The next kill takes out the rest of A and B, which brings wave C, and clearing C
    // brings D for the last cover check.
    steps.insert(steps.end(), {
                                  Frames(10),
                                  Act(NoWaveBYet),
                                  Act(AllEightPoints),
                                  Act(HoldPoints3And0),
                                  Act(KillA1),
                                  Frames(5),
                                  Act(WaveBOnce),
                                  {.kind = eKitStep::kTeleport, .point = korb02::kWaveBBoxCentre},
                                  Frames(5),
                                  Act(WaveBOnce),
                                  {.kind = eKitStep::kTeleport, .point = korb02::kGateMarker},
                                  Act(PushTheVanOff),
                                  Frames(10),
                                  Act(VanBackOnItsSpot),
                                  Act(PushTheVanOff),
                                  Frames(10),
                                  Act(VanBackOnItsSpot),
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1341, .limit = 30},
                                  Act(WaveCRetiredPoint2Only),
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  Frames(10),
                                  Act(WaveDRetiredPoint1Only),
                                  {.kind = eKitStep::kKill},
                              });
    return steps;
}
TEST_F(KorB02Test, TheWavesComeAtTheirDeathsAndTheVanStaysOnItsSpot) {
    const std::vector<std::string> failures = RunSteps(TheWaves(), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The cars of waves A and B go back to their spawns, once, when the player
// leaves the box round the gate after wave C has come and they are out of
// his sight.
bool WaveCWaitsForTheLeaving() {
    const korb02::cFootManager* attackers = Attackers();
    // While the player is still at the gate the cars must stay where they are, even though wave C
    // has already come.
    return attackers != nullptr && attackers->stage == 2 && attackers->carsReturned == 0;
}
bool NearPoint(const Vehicle& car, const sFixedVector& point, int32_t units) {
    if (!car.IsValid()) return false;
    const sFixedVector at = car.GetPosition();
    const int64_t dx = at.x - point.x;
    const int64_t dy = at.y - point.y;
    // The 64-bit value leads the product, so it is carried out in 64 bits throughout. With units 1
    // the limit is kFixedOne squared, the square of one unit. Height is ignored.
    return dx * dx + dy * dy < int64_t{units} * units * kFixedOne * kFixedOne;
}
bool CarsAAndBPutBack() {
    const korb02::cFootManager* attackers = Attackers();
    // carsReturned and the single entry of MoveTheCars together show that the move was made once;
    // the distances show that it put the cars in the right place.
    if (attackers == nullptr || attackers->carsReturned != 1) return false;
    for (const korb02::eAttackerCar index : {korb02::kCarA, korb02::kCarB}) {
        if (!NearPoint(attackers->cars[index].car, korb02::kEnemyCars[index].spawn, 1)) return false;
    }
    return StateEntries(*attackers, "cFootManager::MoveTheCars") == 1;
}
std::vector<sKitStep> CarsPutBack() {
    std::vector<sKitStep> steps = ToGuarding();
    // The jump to the launch spot does two things at once: it takes the player out of the box
    // round the gate and puts the cars out of his sight.
    steps.insert(steps.end(), {
                                  Frames(30),
                                  Act(KillTheAttackers),
                                  Await("cFootManager::WaveB"),
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1341, .limit = 30},
                                  Act(WaveCWaitsForTheLeaving),
                                  {.kind = eKitStep::kTeleport, .point = kLaunchSpot},
                                  Await("cFootManager::MoveTheCars", 30),
                                  Frames(2),
                                  Act(CarsAAndBPutBack),
                                  {.kind = eKitStep::kKill},
                              });
    return steps;
}
TEST_F(KorB02Test, TheFirstCarsGoBackOutOfSight) {
    const std::vector<std::string> failures = RunSteps(CarsPutBack(), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Car C, driven to the end of its route with the player far from it,
// backs off there and lets its men out, who take their own routes.
bool CarCDroveIn() {
    const korb02::cFootManager* attackers = Attackers();
    if (attackers == nullptr) return false;
    const korb02::cEnemyCar& car = attackers->cars[korb02::kCarC];
    // The route must have ended and the car must still exist; a car lost on the way would show
    // nothing about its men getting out.
    if (car.route.running != 0 || !car.car.IsValid()) return false;
    int32_t out = 0;
    // The first four slots of wave C are the men who ride in the car; the wave has more men than
    // that.
    for (int32_t i = korb02::kWaveFirstMan[2]; i < korb02::kWaveFirstMan[2] + 4; ++i) {
        const korb02::cMyFootPed& man = attackers->men[static_cast<size_t>(i)];
        if (!man.IsUp()) continue;
        // The pointer comparison tells whose route a man follows: it has to be the one stored in
        // his own slot. A man still seated fails as well.
        if (man.combat.ped.GetVehicle().IsValid() || man.combat.route != &man.route) return false;
        ++out;
    }
    // Men who have died are skipped, so at least one living man is needed, otherwise the check
    // would pass without having looked at anybody.
    return out > 0;
}
std::vector<sKitStep> CarCToItsRouteEnd() {
    std::vector<sKitStep> steps = ToGuarding();
    // The 300 frames give the car time to reach the end of its route before it is looked at.
    steps.insert(steps.end(), {
                                  Frames(30),
                                  Act(KillTheAttackers),
                                  Await("cFootManager::WaveB"),
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1341, .limit = 30},
                                  Frames(300),
                                  Act(CarCDroveIn),
                                  {.kind = eKitStep::kKill},
                              });
    return steps;
}
TEST_F(KorB02Test, CarCLetsItsMenOutAtItsRouteEnd) {
    const std::vector<std::string> failures = RunSteps(CarCToItsRouteEnd(), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// A man who cannot be made counts as dead (a seat of car C taken before
// its wave leaves its fourth man out: 17 made, the 18th death still comes),
// and the men of a car that is wrecked before they board are made on foot
// at its spawn, fighting at once.
Ped gSeatTaker;
bool TakeASeatOfCarC() {
    cKOR_B02* mission = Mission();
    if (mission == nullptr) return false;
    korb02::cEnemyCar& car = mission->attackers.cars[korb02::kCarC];
    // Sets the car up ahead of its wave, so seat 3 is already taken when the wave's men are put
    // into it.
    car.Setup(mission->carModel, korb02::kEnemyCars[korb02::kCarC]);
    if (!car.car.IsValid()) return false;
    gSeatTaker = creation::CreatePedInVehicle(korb02::kAttackerModel, car.car, 3, 0, 0);
    return gSeatTaker.IsValid();
}
bool WreckCarD() {
    cKOR_B02* mission = Mission();
    if (mission == nullptr) return false;
    korb02::cEnemyCar& car = mission->attackers.cars[korb02::kCarD];
    car.Setup(mission->carModel, korb02::kEnemyCars[korb02::kCarD]);
    // The explosion comes before wave D, so its men find a wreck and have to be made on foot.
    return car.car.IsValid() && car.car.Explode();
}
bool CarCLeftOneOut() {
    const korb02::cFootManager* attackers = Attackers();
    if (attackers == nullptr || attackers->stage != 2) return false;
    int32_t made = 0;
    for (int32_t i = korb02::kWaveFirstMan[2]; i < korb02::kWaveFirstMan[3]; ++i) {
        // Counts the men who exist, alive or not.
        if (attackers->men[static_cast<size_t>(i)].combat.ped.IsValid()) ++made;
    }
    // The four of waves A and B, and the one left out.
    return made == 5 && attackers->deathCount == 5;
}
bool CarDMenFightOnFootAtItsSpawn() {
    const korb02::cFootManager* attackers = Attackers();
    if (attackers == nullptr || attackers->stage != 3) return false;
    for (int32_t i = korb02::kWaveFirstMan[3]; i < korb02::kWaveFirstMan[3] + 4; ++i) {
        // The first four slots of wave D are the men meant for the car. Each must exist, be on
        // foot, have kReacted set already and have the car's spawn as his own spawn point.
        const cCombatPed& combat = attackers->men[static_cast<size_t>(i)].combat;
        if (!combat.ped.IsValid() || combat.ped.GetVehicle().IsValid() || !combat.Has(cCombatPed::kReacted)) return false;
        if (!SamePoint(combat.spawnPos, korb02::kEnemyCars[korb02::kCarD].spawn)) return false;
    }
    return true;
}
bool DoneAtEighteen() {
    cKOR_B02* mission = Mission();
    // The count alone is not enough: safeLoaded shows that the mission acted on it and ended the
    // defence.
    return mission != nullptr && mission->attackers.deathCount == korb02::kDoneDeaths && mission->safeLoaded == 1;
}
bool LetTheSeatTakerGo() {
    // Safe to call twice: after Reset the handle is no longer valid, so a second call deletes
    // nothing.
    if (gSeatTaker.IsValid()) gSeatTaker.Delete(0);
    gSeatTaker.Reset();
    return true;
}
std::vector<sKitStep> MenNotMade() {
    std::vector<sKitStep> steps = ToGuarding();
    // The deaths add up like this: waves A and B give 4, the man left out of car C makes 5, the
    // five men of wave C who were made bring it to 10, and the eight of wave D to 18. Both cars
    // are prepared before the first kill, so they are ready when their waves come.
    steps.insert(steps.end(), {
                                  Act(TakeASeatOfCarC),
                                  Act(WreckCarD),
                                  Frames(30),
                                  Act(KillTheAttackers),
                                  Await("cFootManager::WaveB"),
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1341, .limit = 30},
                                  Act(CarCLeftOneOut),
                                  Frames(10),
                                  Act(KillTheAttackers),
                                  Frames(5),
                                  Act(CarDMenFightOnFootAtItsSpawn),
                                  Frames(5),
                                  Act(KillTheAttackers),
                                  Await("cKOR_B02::SafeLoaded"),
                                  Act(DoneAtEighteen),
                                  Act(LetTheSeatTakerGo),
                                  {.kind = eKitStep::kKill},
                              });
    return steps;
}
TEST_F(KorB02Test, MenNotMadeStillLetTheDefenceEnd) {
    const std::vector<std::string> failures = RunSteps(MenNotMade(), {false, 0, 0});
    // Repeated here in case the run stopped before its own step; a ped left in the shared game
    // would reach the next test.
    LetTheSeatTakerGo();
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The chase: each car's officers get their own draws, weapon and burst;
// the gunman, armed, gets the police as enemies at wanted level 2 and up
// and loses them below.
bool InRange(int32_t value, int32_t low, int32_t end) { return value >= low && value < end; }
bool ChaseCarsSetUp() {
    cKOR_B02* mission = Mission();
    // Only a chase that is under way counts, since the officers' values are read from its cars.
    if (mission == nullptr || mission->chaseCars.started != 1) return false;
    for (size_t i = 0; i < korb02::kChaseCars.size(); ++i) {
        const korb02::sChaseCarEntry& entry = korb02::kChaseCars[i];
        const cPretendCopCar& car = mission->chaseCars.cars[i];
        for (const cPretendCop* cop : {&car.driverCop, &car.secondCop}) {
            if (!InRange(cop->accuracy, entry.accuracyLow, entry.accuracyEnd) || cop->weapon != entry.weapon ||
                !InRange(cop->burstLength, entry.burstLow, entry.burstEnd)) {
                return false;
            }
        }
        // One draw a car: both officers have the same.
        if (car.driverCop.accuracy != car.secondCop.accuracy || car.driverCop.burstLength != car.secondCop.burstLength) {
            return false;
        }
    }
    return true;
}
bool GunmanHostileToPolice(bool hostile) {
    cKOR_B02* mission = Mission();
    // A missing or dead gunman gives false whichever answer was asked for, so
    // GunmanLeavesThePolice cannot pass merely because he is gone.
    if (mission == nullptr || !mission->gunman.IsValid() || !mission->gunman.IsAlive()) return false;
    const auto* ped = dynamic_cast<const cPed*>(mission->gunman.GetEntity());
    return ped != nullptr && TestKindBit(ped->HostileKinds(), 10, 0) == hostile;
}
bool GunmanAfterThePolice() { return GunmanHostileToPolice(true); }
bool GunmanLeavesThePolice() { return GunmanHostileToPolice(false); }
bool GunmanArmed() {
    cKOR_B02* mission = Mission();
    // What is checked is that the gunman exists and sits in the mission's own van.
    return mission != nullptr && mission->gunman.IsValid() && mission->gunman.GetVehicle().Equals(mission->van);
}
std::vector<sKitStep> TheChase() {
    std::vector<sKitStep> steps = ToSafeLoaded();
    // The wanted level goes up to 2 and down to 1, so the gunman is seen both taking the police as
    // enemies and dropping them. The player then leaves the van and comes back, which enters
    // StartCars a second time, and the officers' values must still fit their entries.
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
                                  Await("cKOR_B02::StartCarChase"),
                                  {.kind = eKitStep::kDriveTo, .point = kOutOfTheDistrict},
                                  Await("cBadGuyCarManager::BeginCarnage"),
                                  {.kind = eKitStep::kAwaitObjective, .value = 1344, .limit = 10},
                                  Act(ChaseCarsSetUp),
                                  Act(GunmanArmed),
                                  {.kind = eKitStep::kWantedLevel, .value = 2},
                                  Frames(2),
                                  Act(GunmanAfterThePolice),
                                  {.kind = eKitStep::kWantedLevel, .value = 1},
                                  Frames(2),
                                  Act(GunmanLeavesThePolice),
                                  {.kind = eKitStep::kVehicleOut},
                                  Await("cKOR_B02::GetInVan", 10, 3),
                                  {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
                                  Await("cKOR_B02::StartCars", 10, 2),
                                  Act(ChaseCarsSetUp),
                                  {.kind = eKitStep::kKill},
                              });
    return steps;
}
TEST_F(KorB02Test, TheChaseCarsAndTheGunman) {
    const std::vector<std::string> failures = RunSteps(TheChase(), {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The chase cars' manager: a dismissal before its cars begin, or a second
// one, does nothing, and a dismissed chase never starts again.
TEST_F(KorB02Test, TheChaseIsDismissedOnceAndNeverRestarts) {
    cKOR_B02* mission = LaunchTo("cKOR_B02::GetInVan");
    ASSERT_NE(mission, nullptr);
    korb02::cBadGuyCarManager& chase = mission->chaseCars;
    // Nothing has started yet, so finished must stay 0; if this call set it, the Start below would
    // be refused.
    chase.Dismiss();
    EXPECT_EQ(chase.started, 0);
    EXPECT_EQ(chase.finished, 0) << "a dismissal before the cars begin";
    chase.Start();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, chase, "cBadGuyCarManager::BeginCarnage", 120));
    EXPECT_EQ(chase.started, 1);
    chase.Dismiss();
    EXPECT_EQ(chase.started, 0);
    EXPECT_EQ(chase.finished, 1);
    chase.Dismiss();
    EXPECT_EQ(chase.finished, 1);
    chase.Start();
    // Gives a wrongly accepted start a few frames to show itself before the entries are counted.
    sRunner->RunFrames(5);
    EXPECT_EQ(StateEntries(chase, "cBadGuyCarManager::BeginCarnage"), 1u) << "never again";
    EndByHand();
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    // Without an objective on screen, or without a text for the id, there is nothing to match.
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    // The loop stops at the first difference or at the end of the shown text, so equality here
    // means that both ended together. With "ab" shown and "abc" expected, the end mark meets "c"
    // and the result is false. A shorter expected text stops the loop at its own end, so neither
    // is read past it.
    return *shown == *text;
}

// Out of the van far from the crate, where it is not in view, sends the
// player back to the van with objective 1340.
TEST_F(KorB02Test, LeavingTheVanOutOfSightOfTheCrateSendsBackToIt) {
    cKOR_B02* mission = LaunchTo("cKOR_B02::GetInVan");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->vanMarker.IsValid()) << "the van is marked";
    ASSERT_TRUE(EnterTheVan(*mission));
    ASSERT_EQ(StateEntries(*mission, "cKOR_B02::GetBomb"), 1u);
    EXPECT_TRUE(IsObjectiveShown(1338));
    // Taken before the player leaves, because launching has already entered GetInVan and only the
    // increase shows that he was sent back.
    const uint32_t before = StateEntries(*mission, "cKOR_B02::GetInVan");
    Player().WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(*mission, "cKOR_B02::GetInVan"), before + 1);
    EXPECT_TRUE(IsObjectiveShown(1340));
    EXPECT_EQ(mission->bombsCollected, 0);
    EndByHand();
}

// On foot in the site the player gets help 354 and the bomb in slot 9; a
// throw starts app 80 with (1, 3, 30, 30); a failed game arms the site
// again; walking out empties slot 9, and a throw then starts nothing.
TEST_F(KorB02Test, TheBombSiteArmsOnFootAndDisarmsOnLeaving) {
    cKOR_B02* mission = LaunchTo("cKOR_B02::GetInVan");
    ASSERT_NE(mission, nullptr);
    korb02::cBombSite& site = mission->bombSite;
    // The site is started directly while the mission is still at GetInVan, which spares the test
    // the way to the warehouse. It gets an empty callback.
    site.Start(korb02::kBombSite, sCallbackHandle{});
    EXPECT_EQ(site.armed, 0) << "not before the player is there";
    ASSERT_TRUE(Player().SetPosition(korb02::kBombSite));
    sRunner->RunFrames(3);
    ASSERT_EQ(StateEntries(site, "cBombSite::CanPlantBomb"), 1u);
    EXPECT_EQ(site.armed, 1);
    EXPECT_EQ(ContextHelp().LastShownText(), korb02::cBombSite::kHelpText);
    EXPECT_EQ(Player().GetWeaponInSlot(korb02::kBombSlot), korb02::kBombWeapon);
    Throw();
    // Stops as soon as the app is open; the assertion below catches the case where 120 frames were
    // not enough.
    for (int32_t i = 0; i < 120 && !IsPdaAppOpen(Gui::cBombPlantingApp::kAppId); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(IsPdaAppOpen(Gui::cBombPlantingApp::kAppId));
    const cPlayer* player = PlayerTable().Current();
    ASSERT_NE(player, nullptr);
    const auto* task = dynamic_cast<const cGenericPlayerMiniGameTask*>(player->GetPrimaryAppTask());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ((std::array{task->Param(0), task->Param(1), task->Param(2), task->Param(3)}),
              (std::array{1, 3, 30, 30}));
    sRunner->RunFrames(30);
    auto* app = dynamic_cast<Gui::cBombPlantingApp*>(CurrentScreen().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    app->Finish(0);
    sRunner->RunFrames(5);
    EXPECT_EQ(StateEntries(site, "cBombSite::CanPlantBomb"), 2u) << "a failed game arms the site again";
    EXPECT_EQ(Player().GetWeaponInSlot(korb02::kBombSlot), korb02::kBombWeapon);
    // Eight units west and eight south of the site, which is outside it.
    const sFixedVector away{korb02::kBombSite.x - 8 * kFixedOne, korb02::kBombSite.y - 8 * kFixedOne, 0};
    ASSERT_TRUE(Player().SetPosition(away));
    sRunner->RunFrames(3);
    EXPECT_EQ(site.armed, 0);
    EXPECT_EQ(Player().GetWeaponInSlot(korb02::kBombSlot), korb02::kEmptyWeapon);
    // The count so far is kept, since the throw inside the site has already started one game.
    const uint32_t games = StateEntries(site, "cBombSite::StartPlantBombMiniGame");
    Throw();
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(site, "cBombSite::StartPlantBombMiniGame"), games) << "a throw from outside";
    EndByHand();
}

// Walking into the parking strip on foot starts the camera shot, which
// refreshes and follows him; walking out ends it.
TEST_F(KorB02Test, TheParkingCameraRunsWhileThePlayerIsInTheStrip) {
    cKOR_B02* mission = LaunchTo("cKOR_B02::GetInVan");
    ASSERT_NE(mission, nullptr);
    korb02::cCamManager& camera = mission->camManager;
    // Same x as the tests use for walking out later, but well south of the camera's line at y
    // 1794.79. The player has to be outside when the watch begins, so that the shot is started by
    // his walking in.
    ASSERT_TRUE(Player().SetPosition(korb02::At(477.68, 1770.0)));
    sRunner->RunFrames(2);
    camera.MonitorGoingIn();
    sRunner->RunFrames(2);
    EXPECT_EQ(camera.shotActive, 0) << "outside the strip";
    ASSERT_TRUE(Player().SetPosition(korb02::kParkingBoxCentre));
    sRunner->RunFrames(3);
    EXPECT_EQ(camera.shotActive, 1) << "walked in on foot";
    EXPECT_EQ(StateEntries(camera, "cCamManager::MonitorGoingOut"), 1u);
    // Twenty frames cover the first refresh after 15, which is when the delay changes to the
    // shorter one.
    sRunner->RunFrames(20);
    EXPECT_EQ(camera.refreshDelay, korb02::kLaterRefresh) << "refreshed after 15, then every 5";
    ASSERT_TRUE(Player().SetPosition(korb02::At(477.68, 1770.0)));
    sRunner->RunFrames(3);
    EXPECT_EQ(camera.shotActive, 0) << "walked out";
    EXPECT_EQ(StateEntries(camera, "cCamManager::MonitorGoingIn"), 2u) << "and it watches the strip again";
    // The test started this watch by hand, so it stops it before the mission is ended.
    camera.Stop();
    EndByHand();
}

// The fail latch: a second Failed after the report sends nothing.
TEST_F(KorB02Test, ASecondFailSendsNothing) {
    cKOR_B02* mission = LaunchTo("cKOR_B02::GetInVan");
    ASSERT_NE(mission, nullptr);
    const size_t before = ScriptProbe().MissionEnds().size();
    // Set by hand to choose the failure; with 1 the report carries kind 3 and text 1347, the same
    // as a destroyed van.
    mission->failKind = 1;
    mission->Failed();
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), before + 1);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 3, 1347}));
    EXPECT_TRUE(MissionFrame().HasReported());
    // Called again with no frame in between, while the mission still exists, so it is the latch
    // and not the mission's end that keeps the count from rising.
    mission->Failed();
    EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1);
    EndByHand();
}

// The parking camera stands 3.0 west of the player on the strip's line at
// height 24, never west of 453.44.
TEST(KorB02CameraTest, TheCameraFollowsThePlayerEastOfItsLimit) {
    struct sRow {
        double playerX;
        double cameraX;
    };
    // 480 less 3 gives 477, and 456.44 gives exactly the limit of 453.44. For 455 the result would
    // be 452, which is west of the limit, so the camera stays at 453.44, and 420 is held there
    // too. The player's y of 1790 and height of 1 do not enter the result.
    for (const sRow row : {sRow{480.0, 477.0}, sRow{456.44, 453.44}, sRow{455.0, 453.44}, sRow{420.0, 453.44}}) {
        SCOPED_TRACE(row.playerX);
        const sFixedVector camera = korb02::cCamManager::CameraPointFor(korb02::At(row.playerX, 1790.0, 1.0));
        EXPECT_EQ(camera.x, korb02::Units(row.cameraX));
        EXPECT_EQ(camera.y, korb02::Units(1794.79));
        EXPECT_EQ(camera.z, korb02::Units(24.0));
    }
}

// Every run the pass gives, in chunks that the shards share.
class KorB02RunsTest : public KorB02Test, public ::testing::WithParamInterface<int32_t> {};

// Used both to divide the runs and to make the tests, so the two always agree and no chunk is left
// without a test.
constexpr int32_t kRunChunks = 24;

TEST_P(KorB02RunsTest, TheDerivedRunsEndCleanly) {
    // Each chunk derives the whole list again from the same steps and trace, then keeps its own
    // share. The size check guards against a derivation that gives too few runs, in which case
    // some chunks would pass with nothing to do.
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KorB02RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
