// MOB_B02 through the mission kit on the sample world: the intro at the
// contact's door, the drive to the compound, the steal car hot-wired and
// driven back under the pretend police chase, and the outro at the
// drop-off; the runs derived from it; the fail rows; the hot-wiring's
// failure, the trip skip, the gate car and the outro's fade decision. One
// game serves the program (or its shard).

#include "missions/mob/MOBB02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "shell/GlView.h"
#include "shell/TouchEntry.h"
#include "platform/base/Clock.h"
#include "script/library/Gate.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using mobb02::cGateCar;
using mobb02::cMOB_B02;
using mobb02::At;

constexpr uint32_t kSeed = 43;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr std::array<uint32_t, 1> kPrerequisites{985};
constexpr int32_t kHotWiringApp = 62;

// On foot by the mission's walk-in point at the contact's.
constexpr sFixedVector kLaunchSpot = At(-1370.0, 325.0);
// South of the compound on the trial road: within 100 of the compound's
// trigger, beyond 30 of its gate.
constexpr sFixedVector kNearCompound = At(-810.77, 1529.71);
// Inside the compound, a few units beside the steal car.
constexpr sFixedVector kBesideStealCar = At(-848.0, 1560.95);
// On the trial road east of the compound, beyond 150 of its trigger.
constexpr sFixedVector kChaseStart = At(-608.90, 1526.31);
// North way, due north of the drop-off.
constexpr sFixedVector kAboveDropOff = At(-1531.86, 1300.0);

cMOB_B02* Mission() { return mobb02::RunningMission(); }

// The program's one game, for the act that plays the hot-wiring by hand.
cHeadlessScriptRunner* gRunner = nullptr;

// The runner's frames are the shell's: a finger's touches go in before
// the game's steps and move on after them.
void RunTouchFrames(int32_t frames) { gRunner->RunFrames(frames); }

cMiniGameHands Hands() {
    return cMiniGameHands(
        [](cMiniGameHands::ePhase phase, float x, float y) {
            float sx = 0.0f;
            float sy = 0.0f;
            LayoutPointOnScreen(x, y, sx, sy);
            const int32_t touch = phase == cMiniGameHands::ePhase::kDown   ? kTouchPhaseBegan
                                  : phase == cMiniGameHands::ePhase::kMove ? kTouchPhaseMoved
                                                                           : kTouchPhaseEnded;
            HandleTouch(touch, sx, sy, GetSystemUptime(), 0.0f);
        },
        RunTouchFrames);
}

// The steal car's hot-wiring screen played through by a finger.
bool HotWireByHand() { return gRunner != nullptr && Hands().HotWire(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep Teleport(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

const cGate* CompoundGate() {
    if (!gScriptMain.HasGateManager()) return nullptr;
    cGateManager& gates = gScriptMain.GateManager();
    return gates.Gate(gates.FindGate(mobb02::kGatePoint));
}
int32_t GateMode() {
    const cGate* gate = CompoundGate();
    return gate != nullptr ? gate->mode : -1;
}

bool ExplodeStealCar() {
    cMOB_B02* mission = Mission();
    return mission != nullptr && mission->stealCar.car.IsValid() && mission->stealCar.car.Explode();
}

std::vector<sKitStep> ToGotoCompound() { return {Await("cMOB_B02::State_GotoCompound", kLaunchFrames)}; }

std::vector<sKitStep> ToCompound() {
    std::vector<sKitStep> steps = ToGotoCompound();
    steps.insert(steps.end(), {Teleport(kNearCompound), Await("cMOB_B02::State_SetupCompound")});
    return steps;
}

std::vector<sKitStep> ToGetCar() {
    std::vector<sKitStep> steps = ToCompound();
    steps.insert(steps.end(), {Teleport(mobb02::kEntryPoint), Await("cMOB_B02::State_EnterCompound"),
                               Teleport(kBesideStealCar), Await("cMOB_B02::State_GetCar")});
    return steps;
}

std::vector<sKitStep> ToHotWiring() {
    std::vector<sKitStep> steps = ToGetCar();
    steps.insert(steps.end(), {{.kind = eKitStep::kWalkInto, .point = mobb02::kStealCarStart},
                               Await("cMOB_B02::State_HotWiring"),
                               {.kind = eKitStep::kAwaitApp, .value = kHotWiringApp, .limit = 60}});
    return steps;
}

std::vector<sKitStep> ToReturnCar() {
    std::vector<sKitStep> steps = ToHotWiring();
    steps.insert(steps.end(), {Act(HotWireByHand),
                               Await("cMOB_B02::State_ReturnCar")});
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToReturnCar();
    steps.insert(steps.end(), {DriveTo(kChaseStart), Frames(5), DriveTo(kAboveDropOff), Frames(5),
                               DriveTo(mobb02::kDropOffPoint), Await("cMOB_B02::SetupOutro"),
                               Await("cOutro::Sequence_End", kLaunchFrames)});
    return steps;
}

class MobB02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        gRunner = sRunner.get();
        for (uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() {
        gRunner = nullptr;
        sRunner.reset();
    }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot, no restart offered.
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
        sKitMission mission = StoryKitMission(mobb02::kMissionId, sSteps, report);
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report));
    }

    static cMOB_B02* LaunchTo(std::string_view state) {
        sRunner->RequestMission(mobb02::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cMOB_B02* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    // The player in the vehicle as a player gets in, the entry heard.
    static bool GetIn(const Vehicle& vehicle) {
        auto* car = dynamic_cast<cVehicle*>(vehicle.GetEntity());
        if (car == nullptr || !EnterAsAPlayerGetsIn(car)) return false;
        sRunner->RunFrames(3);
        return true;
    }
    // The gate car's driver put beside it first, as a player who pulls him
    // out leaves him.
    static bool TakeGateCar(cMOB_B02& mission) {
        const Ped& driver = mission.gateCar.driver;
        if (driver.IsValid() && driver.GetVehicle().IsValid()) {
            const sFixedVector at = mission.gateCar.car.GetPosition();
            driver.WarpOutOfVehicleTo({at.x, at.y - 4 * kFixedOne, 0}, 1, 0);
        }
        return GetIn(mission.gateCar.car);
    }
    static void GetOut(const sFixedVector& at) {
        Player().WarpOutOfVehicleTo(at, 1, 0);
        sRunner->RunFrames(3);
    }
    // Launched and walked to the steal car's state of the main line.
    static cMOB_B02* LaunchToGetCar() {
        cMOB_B02* mission = LaunchTo("cMOB_B02::State_GotoCompound");
        if (mission == nullptr) return nullptr;
        RestPlayerAt(*sRunner, kNearCompound, 3);
        if (!AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_SetupCompound", 30)) return nullptr;
        RestPlayerAt(*sRunner, mobb02::kEntryPoint, 3);
        if (!AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_EnterCompound", 30)) return nullptr;
        RestPlayerAt(*sRunner, kBesideStealCar, 3);
        if (!AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_GetCar", 30)) return nullptr;
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> MobB02Test::sRunner;
std::vector<sKitStep> MobB02Test::sSteps;
cMissionKit::sPassTrace MobB02Test::sTrace;

// The pass: one report (1, 0, 0) and no reward, both scenes played, the
// chase started once, the first return objective once, the car left where
// the outro's end puts it.
TEST_F(MobB02Test, ThePassDeliversTheCar) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cMOB_B02::State_ReturnCar"), 1) << ::testing::PrintToString(trace.states);
    EXPECT_EQ(count("cMOB_B02::State_SetupCompound"), 1);
    EXPECT_EQ(count("cOutro::Sequence_End"), 1);
    for (const char* scene : {mobb02::kIntroScene, mobb02::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The way there: the intro walks the player out of the door, then the
// centred text and objective with the route to the compound; near it the
// compound is set up with its gate closed, and the gate car sets off as he
// comes within 30 of the gate, opening it.
TEST_F(MobB02Test, TheCompoundIsSetUpAndTheGateCarSetsOff) {
    cMOB_B02* mission = LaunchTo("cMOB_B02::State_GotoCompound");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(IsObjectiveShown(1333));
    EXPECT_TRUE(mission->objectiveMarker.IsValid());
    EXPECT_EQ(mission->phase, cMOB_B02::kToCompound);
    RestPlayerAt(*sRunner, kNearCompound, 3);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_SetupCompound", 30));
    EXPECT_TRUE(mission->stealCar.car.IsValid());
    EXPECT_TRUE(mission->gateCar.car.IsValid());
    EXPECT_EQ(GateMode(), cGate::kHeldClosed);
    EXPECT_EQ(StateEntries(mission->gateCar, "cGateCar::State_StartMoving"), 0u) << "beyond 30 of the gate";
    RestPlayerAt(*sRunner, mobb02::kEntryPoint, 3);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->gateCar, "cGateCar::State_StartMoving", 30));
    EXPECT_EQ(GateMode(), cGate::kHeldOpen);
    EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_EnterCompound", 30));
    EXPECT_TRUE(IsObjectiveShown(1334));
    EndByHand();
}

// A failed hot-wiring, or leaving the car during it, raises a wanted level
// of 0 or 1 to 2 and sends him back to the car; getting back in goes
// straight to the drive back. There, any other vehicle enters the return
// to the car anew, and the first return objective is 1338, later ones 1337.
TEST_F(MobB02Test, AFailedHotWiringRaisesTheWantedLevelAndSkipsTheSecondGame) {
    struct sCase {
        const char* name;
        int32_t wantedBefore;
        bool leave;
        int32_t wantedAfter;
    };
    for (const sCase& c : {sCase{"failed at 0", 0, false, 2}, sCase{"left at 1", 1, true, 2},
                           sCase{"failed at 3", 3, false, 3}}) {
        SCOPED_TRACE(c.name);
        cMOB_B02* mission = LaunchToGetCar();
        ASSERT_NE(mission, nullptr);
        Player().SetWantedLevel(c.wantedBefore, false, false, true);
        ASSERT_TRUE(GetIn(mission->stealCar.car));
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_HotWiring", 10));
        const int32_t spawnTimeBefore = mission->compoundGuards.nextSpawnTime;
        sRunner->RunFrames(2);
        if (c.leave) {
            GetOut(kBesideStealCar);
        } else {
            mission->Event_HotWiringFailed();
            sRunner->RunFrames(2);
        }
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_ReturnToCar", 10));
        EXPECT_EQ(mission->phase, cMOB_B02::kHotWiringFailed);
        EXPECT_EQ(Player().GetWantedLevel(), c.wantedAfter);
        EXPECT_TRUE(IsObjectiveShown(1339));
        // The alarm went off as he entered: the guards are sent again and
        // the spawner started anew all the same.
        EXPECT_GT(mission->compoundGuards.nextSpawnTime, spawnTimeBefore);
        for (const mobb02::cCompoundPed& guard : mission->compoundGuards.guards) {
            if (guard.ped.IsValid() && guard.ped.IsAlive()) {
                EXPECT_EQ(guard.alerted, 1);
            }
        }
        if (Player().GetVehicle().IsValid()) GetOut(kBesideStealCar);
        ASSERT_TRUE(GetIn(mission->stealCar.car));
        EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_ReturnCar", 10));
        EXPECT_EQ(StateEntries(*mission, "cMOB_B02::State_HotWiring"), 1u) << "no second game";
        EXPECT_TRUE(IsObjectiveShown(1338));
        GetOut(kBesideStealCar);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_ReturnToCar", 10, 2));
        ASSERT_TRUE(TakeGateCar(*mission));
        EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_ReturnToCar", 10, 3))
            << "another vehicle: the return to the car anew";
        GetOut(kBesideStealCar);
        ASSERT_TRUE(GetIn(mission->stealCar.car));
        EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_ReturnCar", 10, 2));
        EXPECT_TRUE(IsObjectiveShown(1337));
        EndByHand();
    }
}

// The steal car reported raises a wanted level of 0 or 1 to 2 and leaves a
// higher one; a respray restores its colour and full health and, in the
// chase, restarts the force without the garage stop.
TEST_F(MobB02Test, TheStealCarsReportAndRespray) {
    cMOB_B02* mission = LaunchToGetCar();
    ASSERT_NE(mission, nullptr);
    for (const auto& [before, after] : {std::pair{0, 2}, std::pair{1, 2}, std::pair{4, 4}}) {
        Player().SetWantedLevel(before, false, false, true);
        mission->stealCar.Event_Wanted();
        EXPECT_EQ(Player().GetWantedLevel(), after) << before;
    }
    ASSERT_TRUE(GetIn(mission->stealCar.car));
    mission->Event_HotWiringComplete();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_ReturnCar", 10));
    mission->Event_StartChase();
    EXPECT_EQ(mission->chaseStarted, 1);
    EXPECT_EQ(mission->copForce.standDownAtGarage, 1);
    EXPECT_EQ(mission->copForce.standDownAtPoint, 1);
    EXPECT_EQ(mission->copForce.standDownRadius, mobb02::Units(90.0));
    EXPECT_FALSE(mission->gateCar.car.IsValid()) << "the chase removes the compound";
    mission->stealCar.car.SetHealth(100);
    mission->stealCar.Event_Resprayed();
    EXPECT_EQ(mission->stealCar.car.GetHealth(), mobb02::kFullHealth);
    EXPECT_EQ(mission->copForce.standDownAtGarage, 0) << "the restarted chase stops only near the drop-off";
    EXPECT_EQ(mission->copForce.standDownAtPoint, 1);
    EXPECT_EQ(mission->copForce.standDownPoint.x, mobb02::kDropOffPoint.x);
    EXPECT_EQ(mission->copForce.standDownPoint.y, mobb02::kDropOffPoint.y);
    EndByHand();
}

// The gate car: with the player at its wheel the gate opens within 10 of it
// and closes beyond 20, and the compound raises no alarm; damage that
// leaves it above 191 changes nothing, at 191 its occupants get out and the
// route ends without wandering.
TEST_F(MobB02Test, TheGateFollowsThePlayerInTheGateCar) {
    cMOB_B02* mission = LaunchToGetCar();
    ASSERT_NE(mission, nullptr);
    mission->alarmRaised = 0;
    ASSERT_TRUE(TakeGateCar(*mission));
    EXPECT_EQ(StateEntries(mission->gateCar, "cGateCar::State_PlayerInCar"), 1u);
    mission->Event_AlarmTriggered();
    EXPECT_EQ(mission->alarmRaised, 0) << "no alarm from the gate car's driver";
    const Vehicle car = Player().GetVehicle();
    car.SetPosition(At(-780.0, 1595.0), 0, 0);
    sRunner->RunFrames(10);
    EXPECT_EQ(GateMode(), cGate::kHeldClosed);
    car.SetPosition(At(-815.0, 1595.0), 0, 0);
    sRunner->RunFrames(10);
    EXPECT_EQ(GateMode(), cGate::kHeldOpen);
    GetOut(kBesideStealCar);
    mission->Event_AlarmTriggered();
    EXPECT_EQ(mission->alarmRaised, 1) << "on foot the alarm goes off";
    EndByHand();
}

TEST_F(MobB02Test, TheGateCarGivesUpAt191) {
    cMOB_B02* mission = LaunchToGetCar();
    ASSERT_NE(mission, nullptr);
    RestPlayerAt(*sRunner, mobb02::kEntryPoint, 3);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, mission->gateCar, "cGateCar::State_StartMoving", 30));
    cGateCar& gateCar = mission->gateCar;
    gateCar.car.SetHealth(192);
    gateCar.Event_Damaged();
    EXPECT_EQ(gateCar.route.ended, 0) << "above 191 nothing changes";
    gateCar.car.SetHealth(191);
    gateCar.Event_Damaged();
    EXPECT_EQ(gateCar.route.ended, 1);
    sRunner->RunFrames(120);
    EXPECT_EQ(StateEntries(gateCar, "cGateCar::State_Wandering"), 0u) << "no wandering off";
    EXPECT_FALSE(gateCar.driver.GetVehicle().IsValid()) << "the driver got out";
    EndByHand();
}

// A retry after reaching the compound offers the trip skip; taking it puts
// the player at the skip point facing 270, clears the wanted level and sets
// the compound up; the point is listed once.
TEST_F(MobB02Test, ARetryOffersTheTripSkip) {
    cMOB_B02* mission = LaunchToGetCar();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(TripSkip().SkipState(), 0);
    EndByHand();
    mission = LaunchTo("cMOB_B02::PlayIntro");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(TripSkip().IsSkipAvailable()) << "at the launch";
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_GotoCompound", kLaunchFrames));
    EXPECT_TRUE(TripSkip().IsSkipAvailable()) << "after the intro";
    EXPECT_EQ(TripSkip().SkipPointCount(), 1u);
    Player().SetWantedLevel(2, false, false, true);
    mission->Event_TripSkipStart();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_TripSkipActive", 30));
    const sFixedVector at = Player().GetPosition();
    EXPECT_NEAR(at.x, mobb02::kTripSkipPoint.x, kFixedOne);
    EXPECT_NEAR(at.y, mobb02::kTripSkipPoint.y, kFixedOne);
    EXPECT_EQ(Player().GetWantedLevel(), 0);
    EXPECT_EQ(StateEntries(*mission, "cMOB_B02::State_SetupCompound"), 0u) << "not before the wait";
    EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_SetupCompound", 60 + 40));
    EndByHand();
}

// The outro's fade: none only with the player in the car along the street.
TEST_F(MobB02Test, TheOutroFadesUnlessTheCarLiesAlongTheStreet) {
    cMOB_B02* mission = LaunchToGetCar();
    ASSERT_NE(mission, nullptr);
    const Vehicle& car = mission->stealCar.car;
    EXPECT_TRUE(mobb02::cOutro::NeedsFade(car)) << "on foot";
    ASSERT_TRUE(GetIn(car));
    struct sCase {
        int32_t heading;
        bool fade;
    };
    for (const sCase& c : {sCase{0, false}, sCase{45, false}, sCase{46, true}, sCase{134, true}, sCase{135, false},
                           sCase{225, false}, sCase{226, true}, sCase{314, true}, sCase{315, false},
                           sCase{359, false}}) {
        car.SetHeading(c.heading);
        EXPECT_EQ(mobb02::cOutro::NeedsFade(car), c.fade) << c.heading;
    }
    EXPECT_TRUE(mobb02::cOutro::NeedsFade(Vehicle{})) << "no car";
    EndByHand();
}

// --- the compound ---------------------------------------------------------------------

using mobb02::cBlockadeCar;
using mobb02::cCompoundPed;
using mobb02::cCompoundPedHandler;

bool Near(const sFixedVector& a, const sFixedVector& b, int32_t within) {
    return std::abs(a.x - b.x) <= within && std::abs(a.y - b.y) <= within;
}

// Shots and blasts leave the player standing while the compound fights.
void Shielded(bool on) { Player().SetProofs(on, on, on, on, on, false, on, on, false); }

// Launched and walked near the compound, outside its box: set up, no alarm.
cMOB_B02* LaunchToSetUpCompound(cHeadlessScriptRunner& runner) {
    runner.RequestMission(mobb02::kMissionId);
    cMOB_B02* mission = nullptr;
    for (int32_t i = 0; i < kLaunchFrames && mission == nullptr; ++i) {
        runner.RunFrames(1);
        cMOB_B02* running = Mission();
        if (running != nullptr && StateEntries(*running, "cMOB_B02::State_GotoCompound") > 0) mission = running;
    }
    if (mission == nullptr) return nullptr;
    RestPlayerAt(runner, kNearCompound, 3);
    return AwaitStateEntries(runner, *mission, "cMOB_B02::State_SetupCompound", 30) ? mission : nullptr;
}

// The compound as set up: five guards at posts 0 to 4 with slot 5 empty,
// the four parked cars and the five cover points; entering it on foot
// raises the alarm once, every guard alerted and the spawner started.
TEST_F(MobB02Test, TheCompoundHoldsItsGuardsAndEnteringItRaisesTheAlarm) {
    cMOB_B02* mission = LaunchToSetUpCompound(*sRunner);
    ASSERT_NE(mission, nullptr);
    const cCompoundPedHandler& handler = mission->compoundGuards;
    for (size_t slot = 0; slot < 5; ++slot) {
        const cCompoundPed& guard = handler.guards[slot];
        ASSERT_TRUE(guard.ped.IsValid() && guard.ped.IsAlive()) << slot;
        EXPECT_TRUE(Near(guard.ped.GetPosition(), mobb02::kGuardPosts[slot].position, 2 * kFixedOne)) << slot;
        EXPECT_EQ(guard.free, 0) << slot;
        EXPECT_EQ(guard.alerted, 0) << slot;
    }
    EXPECT_FALSE(handler.guards[5].ped.IsValid());
    EXPECT_EQ(handler.guards[5].free, 1);
    EXPECT_EQ(handler.liveCount, 5);
    EXPECT_EQ(handler.spawnedCount, 5);
    for (const Vehicle& car : handler.parkedCars) EXPECT_TRUE(car.IsValid());
    EXPECT_EQ(handler.cover.pointCount, 5);
    EXPECT_EQ(mission->alarmRaised, 0);
    Shielded(true);
    RestPlayerAt(*sRunner, mobb02::kEntryPoint, 3);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_EnterCompound", 30));
    RestPlayerAt(*sRunner, kBesideStealCar, 3);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B02::State_GetCar", 30));
    EXPECT_EQ(mission->alarmRaised, 1);
    for (size_t slot = 0; slot < 5; ++slot) {
        const cCompoundPed& guard = handler.guards[slot];
        if (guard.ped.IsValid() && guard.ped.IsAlive()) {
            EXPECT_EQ(guard.alerted, 1) << slot;
        }
    }
    EXPECT_GT(handler.nextSpawnTime, 0) << "the spawner started";
    Shielded(false);
    EndByHand();
}

// In the gate car a guard the player hurts alerts the guards, yet the
// mission's alarm does not go off; the handler raises it only once.
TEST_F(MobB02Test, AGuardHurtFromTheGateCarAlertsTheGuardsWithoutTheAlarm) {
    cMOB_B02* mission = LaunchToSetUpCompound(*sRunner);
    ASSERT_NE(mission, nullptr);
    Shielded(true);
    ASSERT_TRUE(TakeGateCar(*mission));
    cCompoundPedHandler& handler = mission->compoundGuards;
    handler.guards[0].alert.Fire();
    EXPECT_EQ(mission->alarmRaised, 0);
    EXPECT_EQ(handler.alarmed, 1);
    for (size_t slot = 0; slot < 5; ++slot) EXPECT_EQ(handler.guards[slot].alerted, 1) << slot;
    GetOut(kNearCompound);
    handler.guards[1].alert.Fire();
    EXPECT_EQ(mission->alarmRaised, 0) << "the handler raised it once already";
    Shielded(false);
    EndByHand();
}

// Reinforcements after the alarm: six live at most, eleven in all, and a
// dead guard's slot free for the next one 5 frames after the death.
TEST_F(MobB02Test, ReinforcementsKeepSixLiveAndStopAtEleven) {
    cMOB_B02* mission = LaunchToGetCar();
    ASSERT_NE(mission, nullptr);
    Shielded(true);
    cCompoundPedHandler& handler = mission->compoundGuards;
    ASSERT_EQ(mission->alarmRaised, 1);
    for (int32_t i = 0; i < 900 && handler.liveCount < 6; ++i) {
        sRunner->RunFrames(1);
        ASSERT_LE(handler.LiveTotal(), 6);
    }
    ASSERT_EQ(handler.liveCount, 6);
    EXPECT_EQ(handler.spawnedCount, 6);
    EXPECT_EQ(handler.guards[5].free, 0);
    while (handler.spawnedCount < 11) {
        cCompoundPed* victim = nullptr;
        for (cCompoundPed& guard : handler.guards) {
            if (guard.ped.IsValid() && guard.ped.IsAlive()) victim = &guard;
        }
        ASSERT_NE(victim, nullptr);
        const int32_t spawned = handler.spawnedCount;
        victim->ped.Kill(false);
        sRunner->RunFrames(2);
        EXPECT_EQ(handler.liveCount, 5);
        EXPECT_EQ(victim->free, 0) << "not yet";
        sRunner->RunFrames(4);
        EXPECT_EQ(victim->free, 1) << "5 frames after the death";
        for (int32_t i = 0; i < 600 && handler.spawnedCount == spawned; ++i) sRunner->RunFrames(1);
        ASSERT_EQ(handler.spawnedCount, spawned + 1);
        EXPECT_LE(handler.LiveTotal(), 6);
    }
    for (cCompoundPed& guard : handler.guards) {
        if (guard.ped.IsValid() && guard.ped.IsAlive()) guard.ped.Kill(false);
    }
    sRunner->RunFrames(200);
    EXPECT_EQ(handler.spawnedCount, 11) << "no twelfth";
    EXPECT_EQ(handler.liveCount, 0);
    Shielded(false);
    EndByHand();
}

// With the cover manager holding its twelve peds, an alerted guard fights
// in the open with AI flag 13 instead of taking cover.
TEST_F(MobB02Test, AGuardFightsInTheOpenWhenTheCoverIsFull) {
    cMOB_B02* mission = LaunchToSetUpCompound(*sRunner);
    ASSERT_NE(mission, nullptr);
    cCompoundPedHandler& handler = mission->compoundGuards;
    std::vector<Ped> crowd;
    while (handler.cover.pedCount < cCoverManager::kMaxPeds) {
        Ped ped = creation::CreatePedDefault(1, 0);
        ASSERT_TRUE(ped.IsValid());
        ped.SetPosition(At(-1400.0, 320.0), 1);
        ASSERT_TRUE(handler.cover.AddPed(ped, 2, true));
        crowd.push_back(ped);
    }
    cCompoundPed& guard = handler.guards[0];
    ASSERT_TRUE(guard.ped.IsValid());
    guard.TakeCover(handler.cover, 65);
    EXPECT_EQ(guard.inCover, 0);
    const auto* ped = dynamic_cast<const cPed*>(guard.ped.GetEntity());
    ASSERT_NE(ped, nullptr);
    EXPECT_TRUE(ped->TestAIFlag(13));
    for (Ped& member : crowd) handler.cover.RemovePed(member);
    for (Ped& member : crowd) member.Delete(0);
    EndByHand();
}

bool IsSetOnFire(const Vehicle& vehicle) {
    auto* car = dynamic_cast<cVehicle*>(vehicle.GetEntity());
    if (car == nullptr) return false;
    car->SetOnFire(nullptr);
    return true;
}

// The tanker set on fire blows up 90 frames later: the white flash once,
// the main process told once; the gate is taken out, the alarm goes off,
// the guards leave their area and both blockade cars come, made out of
// view and turned to their destinations, without a passenger while the
// compound is crowded; at the destination they stop and the gunmen attack.
TEST_F(MobB02Test, TheBurningTankerBlowsUpAfterNinetyFramesAndSendsTheBlockade) {
    cMOB_B02* mission = LaunchToSetUpCompound(*sRunner);
    ASSERT_NE(mission, nullptr);
    Shielded(true);
    mobb02::cBombTanker& tanker = mission->bombTanker;
    ASSERT_TRUE(IsSetOnFire(tanker.tanker));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, tanker, "cBombTanker::State_OnFire", 5));
    sRunner->RunFrames(88);
    EXPECT_TRUE(tanker.tanker.IsValid()) << "not before 90 frames";
    EXPECT_EQ(StateEntries(tanker.whiteOut, "cWhiteOut::FadeWhite"), 0u);
    sRunner->RunFrames(3);
    EXPECT_FALSE(tanker.tanker.IsValid());
    EXPECT_EQ(StateEntries(tanker.whiteOut, "cWhiteOut::FadeWhite"), 1u);
    EXPECT_EQ(GateMode(), cGate::kRemoved) << "gate 11 taken out";
    EXPECT_EQ(mission->alarmRaised, 1);
    EXPECT_EQ(mission->compoundGuards.guardAreaFlag, 0);
    EXPECT_TRUE(AwaitStateEntries(*sRunner, tanker.whiteOut, "cWhiteOut::FadeBackIn", 10));
    RestPlayerAt(*sRunner, kChaseStart, 3);
    for (cBlockadeCar& blockade : mission->blockadeCars) {
        ASSERT_TRUE(AwaitStateEntries(*sRunner, blockade, "cBlockadeCar::State_DriveToDest", 300));
        ASSERT_TRUE(blockade.car.IsValid());
        EXPECT_TRUE(blockade.IsDriverAlive());
        EXPECT_FALSE(blockade.passenger.ped.IsValid()) << "the compound holds five";
    }
    EXPECT_EQ(StateEntries(tanker.whiteOut, "cWhiteOut::FadeWhite"), 1u) << "once";
    cBlockadeCar& first = mission->blockadeCars[0];
    first.car.SetPosition(first.destination, 0, 0);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, first, "cBlockadeCar::State_ExitCar", 10));
    sRunner->RunFrames(8);
    EXPECT_EQ(StateEntries(first, "cBlockadeCar::State_PedsAttackPlayer"), 0u) << "not before 10 frames";
    EXPECT_TRUE(AwaitStateEntries(*sRunner, first, "cBlockadeCar::State_PedsAttackPlayer", 5));
    cBlockadeCar& second = mission->blockadeCars[1];
    ASSERT_TRUE(second.IsDriverAlive());
    second.driver.ped.Kill(false);
    sRunner->RunFrames(2);
    EXPECT_FALSE(second.driver.ped.IsValid()) << "a killed gunman is let go";
    Shielded(false);
    EndByHand();
}

// The grenades: a pickup of 3 lies at its place while the tanker stands;
// the first blast inside the compound box raises the alarm once, one
// outside it nothing; once the tanker is gone the lying pickup goes and no
// more come.
TEST_F(MobB02Test, GrenadesLieWhileTheTankerStandsAndABlastInsideRaisesTheAlarm) {
    cMOB_B02* mission = LaunchToSetUpCompound(*sRunner);
    ASSERT_NE(mission, nullptr);
    Shielded(true);
    sRunner->RunFrames(5);
    const mobb02::cGrenadePickupMonitor& grenades = mission->grenadePickupMonitor;
    ASSERT_TRUE(grenades.pickup.IsValid());
    EXPECT_TRUE(Near(grenades.pickup.GetPosition(), mobb02::kGrenadePickupPoint, kFixedOne / 4));
    creation::TriggerExplosion(At(-800.0, 1500.0), 0, kFixedOne, false, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(mission->grenadeAreaMonitor.fired, 0) << "outside the box";
    EXPECT_EQ(mission->alarmRaised, 0);
    creation::TriggerExplosion(At(-852.0, 1625.0), 0, kFixedOne, false, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(mission->grenadeAreaMonitor.fired, 1);
    EXPECT_EQ(mission->grenadeAreaMonitor.armed, 0);
    EXPECT_EQ(mission->alarmRaised, 1);
    ASSERT_TRUE(mission->bombTanker.tanker.IsValid());
    ASSERT_TRUE(mission->bombTanker.tanker.Explode());
    sRunner->RunFrames(3);
    EXPECT_FALSE(grenades.pickup.IsValid()) << "removed with the tanker gone";
    sRunner->RunFrames(30);
    EXPECT_FALSE(grenades.pickup.IsValid()) << "no more";
    Shielded(false);
    EndByHand();
}

// A grenade pickup that cannot be made (the pickup pool full) is tried again
// 5 frames later, not within the frame; it lies there once a pickup is
// free. A guard that cannot be made (the ped pool full) leaves the counts
// as they were.
TEST_F(MobB02Test, APickupOrAGuardNotMadeIsTriedAgainAndNotCounted) {
    cMOB_B02* mission = LaunchToSetUpCompound(*sRunner);
    ASSERT_NE(mission, nullptr);
    mobb02::cGrenadePickupMonitor& grenades = mission->grenadePickupMonitor;
    ASSERT_TRUE(grenades.pickup.IsValid());
    grenades.pickup.Remove();
    std::vector<Pickup> filling;
    for (int32_t i = 0; i < 4096; ++i) {
        Pickup pickup = creation::CreatePickup(1, At(-1400.0, 300.0), 1, -1, 0);
        if (!pickup.IsValid()) break;
        filling.push_back(pickup);
    }
    grenades.SetState(MVK_SCRIPT_FN(mobb02::cGrenadePickupMonitor::State_GeneratePickup));
    const uint32_t tries = StateEntries(grenades, "cGrenadePickupMonitor::State_GeneratePickup");
    EXPECT_FALSE(grenades.pickup.IsValid());
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(grenades, "cGrenadePickupMonitor::State_GeneratePickup"), tries);
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(grenades, "cGrenadePickupMonitor::State_GeneratePickup"), tries + 1);
    ASSERT_FALSE(filling.empty());
    filling.back().Remove();
    filling.pop_back();
    sRunner->RunFrames(6);
    EXPECT_TRUE(grenades.pickup.IsValid());
    for (Pickup& pickup : filling) pickup.Remove();

    cCompoundPedHandler& handler = mission->compoundGuards;
    std::vector<Ped> crowd;
    for (int32_t i = 0; i < 4096; ++i) {
        Ped ped = creation::CreatePedDefault(1, 0);
        if (!ped.IsValid()) break;
        ped.SetPosition(At(-1400.0, 320.0), 1);
        crowd.push_back(ped);
    }
    const int32_t spawned = handler.spawnedCount;
    const int32_t live = handler.liveCount;
    EXPECT_FALSE(handler.SpawnPed(mobb02::kReinforcementPoints[0], mobb02::kReinforcementHeading, 8));
    EXPECT_EQ(handler.spawnedCount, spawned);
    EXPECT_EQ(handler.liveCount, live);
    EXPECT_EQ(handler.guards[5].free, 1);
    for (Ped& ped : crowd) ped.Delete(0);
    EndByHand();
}

// The fail rows, each its own run to its one report.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

std::vector<sKitStep> StealCarDestroyed() {
    std::vector<sKitStep> steps = ToGetCar();
    steps.insert(steps.end(), {Teleport(mobb02::kEntryPoint), Frames(2), Act(ExplodeStealCar), Frames(5)});
    return steps;
}
std::vector<sKitStep> StealCarDestroyedOnTheWayBack() {
    std::vector<sKitStep> steps = ToReturnCar();
    steps.insert(steps.end(), {DriveTo(kChaseStart), {.kind = eKitStep::kVehicleOut}, Teleport(kChaseStart),
                               Frames(2), Act(ExplodeStealCar), Frames(5)});
    return steps;
}
// The steal car lost while the outro's fade covers the screen: the fade
// goes with the scene, and nothing of its set-up takes the player's control
// or the HUD after the mission is over.
bool TurnStealCarAcross() {
    cMOB_B02* mission = Mission();
    if (mission == nullptr || !mission->stealCar.car.IsValid()) return false;
    mission->stealCar.car.SetHeading(90);
    return true;
}
bool OutroUnderItsFade() {
    const cMOB_B02* mission = Mission();
    return mission != nullptr && mission->outro.needsFade != 0 && IsFading(GetPlayer(0), true, false);
}
std::vector<sKitStep> StealCarDestroyedInTheOutroFade() {
    std::vector<sKitStep> steps = ToReturnCar();
    steps.insert(steps.end(), {DriveTo(kChaseStart), Frames(5), DriveTo(kAboveDropOff), Frames(5),
                               Act(TurnStealCarAcross), DriveTo(mobb02::kDropOffPoint),
                               Await("cMOB_B02::SetupOutro"), Frames(4), Act(OutroUnderItsFade),
                               Act(ExplodeStealCar), Frames(5)});
    return steps;
}
// After a fail the gate stands open and the three areas are back.
bool GateOpenAfterTheFail() { return GateMode() == cGate::kHeldOpen; }
std::vector<sKitStep> DeathInTheCompound() {
    std::vector<sKitStep> steps = ToGetCar();
    steps.insert(steps.end(), {{.kind = eKitStep::kKill}, Frames(10), Act(GateOpenAfterTheFail)});
    return steps;
}

class MobB02FailTest : public MobB02Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(MobB02FailTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MobB02FailTest,
    ::testing::Values(sFailRow{"StealCarDestroyed", StealCarDestroyed, {false, 3, mobb02::kFailText}},
                      sFailRow{"StealCarDestroyedOnTheWayBack", StealCarDestroyedOnTheWayBack,
                               {false, 3, mobb02::kFailText}},
                      sFailRow{"StealCarDestroyedInTheOutroFade", StealCarDestroyedInTheOutroFade,
                               {false, 3, mobb02::kFailText}},
                      sFailRow{"DeathInTheCompound", DeathInTheCompound, {false, 0, 0}}),
    [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// Every run the pass gives, in chunks that the shards share.
class MobB02RunsTest : public MobB02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 12;

TEST_P(MobB02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, MobB02RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
