// ZHO_B01 through the mission director and the mission kit on the sample
// city: the costume truck stopped, its crew bailed and the truck driven to
// the heist, the dance played through its element, both outros and the
// pass; the fails by the truck destroyed or sunk, the clock, the dance, and
// a reason kept against a later expiry; the truck's hits and the flow's
// vehicle entries and exits; the trip skip of a relaunch; the runs the kit
// derives from the pass.

#include "missions/zho/ZhoB01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/NewGetInVehicle.h"
#include "engine/core/Entity.h"
#include "engine/renderer/TextTable.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/peds/Ped.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhob01::cZHO_B01;

constexpr uint32_t kSeed = 86;
// A heavy weapon's damage kind.
constexpr int32_t kHeavyDamage = 6;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kSceneFrames = 2400;
// Where every run starts: the first outro's place, on the way from the
// truck's area to Dada's, far enough from the dealer site by Dada's place
// that the dealers' world is the same at the launch and after the run.
constexpr sFixedVector kLaunchSpot{-4661370, -4018667, 0};

cZHO_B01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhob01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_B01*>(script->MainProcess());
}

const Vehicle* Truck() {
    cZHO_B01* mission = Mission();
    return mission != nullptr && mission->truck.truck.IsValid() ? &mission->truck.truck : nullptr;
}

sFixedVector TruckPoint() {
    const Vehicle* truck = Truck();
    return truck != nullptr ? truck->GetPosition() : sFixedVector{};
}

// A hit on the truck that leaves it the health given, as the player's
// shot does.
bool HitTruckTo(int32_t health) {
    const Vehicle* truck = Truck();
    if (truck == nullptr) return false;
    truck->SetHealth(health + 1);
    sDamageInfo damage;
    damage.amount = 1;
    damage.damageKind = kHeavyDamage;
    damage.attacker = GetScriptPlayer(0).GetEntity();
    truck->GetEntity()->OnDamaged(damage);
    return true;
}
bool FirstHit() { return HitTruckTo(240); }
bool BailingHit() { return HitTruckTo(100); }
bool LightHit() { return HitTruckTo(130); }

// The crew, out of the truck, shot.
bool KillTheCrew() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    for (Ped* ped : {&mission->truck.driver, &mission->truck.gunner}) {
        if (!ped->IsValid() || !ped->IsAlive()) continue;
        if (ped->GetVehicle().IsValid()) return false;
        ped->GetEntity()->Kill();
    }
    return true;
}

bool DestroyTheTruck() {
    const Vehicle* truck = Truck();
    return truck != nullptr && truck->GetEntity()->Kill();
}

bool SinkTheTruck() {
    const Vehicle* truck = Truck();
    if (truck == nullptr) return false;
    truck->GetEntity()->SetInWater(true);
    return true;
}

// The mission clock at the elapsed game time given, as the clock's next
// look finds it.
bool ClockAt(int32_t elapsed) {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    int32_t time = (mission->clock.start + elapsed) % cScriptClock::kDay;
    SetTimeOfDay(time);
    return true;
}
bool ClockAtWarning() { return ClockAt(zhob01::kClockWarning); }
bool ClockRunsOut() { return ClockAt(zhob01::kClockAllowed + 1); }

// The clock running out after the truck was lost.
bool ExpiryAfterTheTruck() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    mission->failReason = zhob01::kFailTruckDestroyed;
    mission->OutOfTime();
    return true;
}

// The fail report asked for with no reason on record.
bool FailWithoutAReason() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    mission->failReason = zhob01::kFailNone;
    mission->ShowFailReason();
    return true;
}

// The truck gone from the world without a word to the mission.
bool TruckGoneQuietly() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr || !mission->truck.truck.IsValid()) return false;
    mission->truck.ClearCallbacks();
    return mission->truck.truck.Delete(0);
}

std::u16string Shown() {
    const uint16_t* text = GetCurrentObjectiveText();
    std::u16string out;
    while (text != nullptr && *text != 0) out.push_back(static_cast<char16_t>(*text++));
    return out;
}

// The deadline objective names the clock's deadline as hour, tens and
// units of its minutes.
bool DeadlineShown() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    const int32_t deadline = mission->clock.deadline;
    const int32_t minutes = ((deadline & 4095) * 60) >> 12;
    const std::string expected = "Stop the parade truck before " + std::to_string(deadline >> 12) + ":" +
                                 std::to_string(minutes / 10) + std::to_string(minutes % 10) + ".";
    const std::u16string wanted(expected.begin(), expected.end());
    return Shown() == wanted;
}

// --- the dance --------------------------------------------------------------------------

bool Dancing() {
    cZHO_B01* mission = Mission();
    return mission != nullptr && mission->phase == zhob01::kPhaseDance;
}

// The player onto the mark of the step or stop the dance waits at.
bool ToTheMark() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    const zhob01::cDanceManager& dance = mission->dance;
    const sFixedVector& mark = dance.carnivalPhase ? dance.carnival.target : dance.tutorial.target;
    return GetScriptPlayer(0).SetPosition(mark, 1);
}

// The move the dance element asks for, made on its drum.
bool MakeTheMove() {
    if (GetDanceMove() == 0 && !IsDanceBeatActive()) return false;
    FinishDanceMove();
    return true;
}

bool SetAWatcherOnFire() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    Ped& watcher = mission->dance.tutorial.bystanders[0].ped;
    if (!watcher.IsValid()) return false;
    watcher.GetEntity()->SetOnFire(nullptr);
    return true;
}

// The state world swap 9 holds, as its first entry keeps it.
uint32_t SwapNineState() {
    const cScriptSwapManager& swaps = gScriptMain.SwapManager();
    for (uint32_t n = 0; n < swaps.EntryCount(); ++n) {
        const sSwapEntry& entry = swaps.Entry(n);
        if (entry.group == zhob01::kSwapGroup) return entry.state;
    }
    return ~0u;
}

// --- what the runs look at ----------------------------------------------------------------

bool HasWait(const cScriptProcessBase& process, std::string_view callback) {
    for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
        if (wait.callback != nullptr && std::string_view(wait.callback) == callback) return true;
    }
    return false;
}

bool CruisesAt(int32_t mph) {
    const Vehicle* truck = Truck();
    const auto* vehicle = truck != nullptr ? dynamic_cast<const cVehicle*>(truck->GetEntity()) : nullptr;
    return vehicle != nullptr && vehicle->GetCruiseSpeed() == static_cast<uint8_t>(MphToSpeed(mph));
}
bool CalmCruise() { return CruisesAt(zhob01::cAITruck::kCalmMph); }

// The first hit only sends the truck off on the fast wander: no bail.
bool OnlyFleeing() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    const zhob01::cAITruck& truck = mission->truck;
    return truck.damagedOnce == 1 && truck.bailed == 0 && mission->phase == zhob01::kPhaseStopTruck &&
           !HasWait(truck, "cAITruck::BailOut") && StateEntries(truck, "cAITruck::State_Wander") == 2 &&
           CruisesAt(zhob01::cAITruck::kFleeMph);
}
bool NotBailed() {
    cZHO_B01* mission = Mission();
    return mission != nullptr && mission->truck.bailed == 0 && !HasWait(mission->truck, "cAITruck::BailOut");
}
// The bail's 15 frames running, the crew still in.
bool BailOnComing() {
    cZHO_B01* mission = Mission();
    return mission != nullptr && mission->truck.bailed == 0 && HasWait(mission->truck, "cAITruck::BailOut");
}
bool BailedOnce() {
    cZHO_B01* mission = Mission();
    return mission != nullptr && StateEntries(mission->truck, "cAITruck::State_BailOut") == 1;
}

// With the player at the wheel the truck's own drives are refused: the
// attack's wait for his exit stays, no drive's trigger is armed.
bool DrivesRefused() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr || !mission->truck.IsPlayerDriving()) return false;
    zhob01::cAITruck& truck = mission->truck;
    truck.State_Wander();
    truck.State_Origin();
    return HasWait(truck, "cAITruck::State_Attack") && !HasWait(truck, "cAITruck::State_Origin") &&
           !HasWait(truck, "cAITruck::State_Wander");
}

// The driver, out of the truck, shot.
bool KillTheDriver() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr || !mission->truck.driver.IsValid()) return false;
    const Ped& driver = mission->truck.driver;
    return !driver.GetVehicle().IsValid() && driver.GetEntity()->Kill();
}

// The gunner left alone goes for the truck the player drives off in.
bool GunnerGoesForTheTruck() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr || !mission->truck.gunner.IsValid()) return false;
    auto* gunner = dynamic_cast<cPed*>(mission->truck.gunner.GetEntity());
    return gunner != nullptr && dynamic_cast<cNewGetInVehicle*>(gunner->GetCurrentTask()) != nullptr;
}

bool InPhase(int32_t phase) {
    cZHO_B01* mission = Mission();
    return mission != nullptr && mission->phase == phase;
}
bool LosingCops() { return InPhase(zhob01::kPhaseLoseCops); }
// Out of the truck while losing the cops: phase 2 kept, the small marker.
bool LosingCopsWithTheSmallMarker() {
    cZHO_B01* mission = Mission();
    return LosingCops() && mission->truck.truckMarker.IsValid();
}
bool StoppingTheTruck() { return InPhase(zhob01::kPhaseStopTruck); }

sFixedVector NearTheTruck() {
    const sFixedVector at = TruckPoint();
    return {at.x + 8 * kFixedOne, at.y, 0};
}
bool ClearTheObjectives() {
    ClearAllObjectives();
    return true;
}
bool NearTruckTextNotShown() { return Shown().empty(); }

// The intro's end: 16:45 on the clock (the frames since move it on a
// little) and swap 9 at 1.
bool AfterTheIntro() {
    const int32_t now = GetTimeOfDay();
    return now >= zhob01::kIntroEndTime && now < zhob01::kIntroEndTime + cScriptClock::kQuarterHour &&
           SwapNineState() == 1;
}

// The heist scene on: the truck stood at the bank, heading 90.
bool TruckAtTheBank() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr || !mission->heist.truck.IsValid()) return false;
    const sFixedVector at = mission->heist.truck.GetPosition();
    return at.x == zhob01::kHeistTruckPoint.x && at.y == zhob01::kHeistTruckPoint.y &&
           mission->heist.truck.GetHeading() == zhob01::kHeistTruckHeading;
}

// The dance begun: the clock stopped, not wanted, 21:00, the prop stands.
bool AtTheDance() {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    const int32_t now = GetTimeOfDay();
    return ScriptProbe().ListWaits(mission->clock).empty() && GetScriptPlayer(0).GetWantedLevel() == 0 &&
           now >= zhob01::kHeistTime && now < zhob01::kHeistTime + cScriptClock::kQuarterHour &&
           mission->postHeistProp.IsValid();
}

// The intro's sequence plays, the player at the heading the start gave.
bool IntroPlaying(int32_t heading) {
    cZHO_B01* mission = Mission();
    if (mission == nullptr) return false;
    const sSequence* slot = mission->intro.Slot(mission->intro.slot);
    return slot != nullptr && slot->playing != 0 && GetScriptPlayer(0).GetHeading() == heading;
}
bool IntroPlayingAtOnce() { return IntroPlaying(0); }
bool TakeTheSkip() {
    if (!TripSkip().IsSkipAvailable()) return false;
    TripSkip().DoSkip();
    return true;
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep Step(eKitStep kind, int32_t value = 0) { return sKitStep{.kind = kind, .value = value}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep IntoTheTruck() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = TruckPoint}; }
sKitStep AwaitObjective(int32_t text, int32_t limit = 30) {
    return sKitStep{.kind = eKitStep::kAwaitObjective, .value = text, .limit = limit};
}

std::vector<sKitStep> With(std::vector<sKitStep> steps, std::initializer_list<sKitStep> rest) {
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// From the launch to the truck stopped: the intro, the first hit, the hit
// that bails the crew, the crew shot.
std::vector<sKitStep> StopTheTruckSteps() {
    return {
        Await("cZHO_B01::State_StopTruck", kLaunchFrames),
        Act(AfterTheIntro),
        Frames(10),
        Act(FirstHit),
        Frames(10),
        Act(BailingHit),
        Await("cZHO_B01::State_StealCostume", 60),
        Await("cAITruck::State_BailOut", 30),
        Frames(90),
        Act(KillTheCrew),
        Step(eKitStep::kWantedLevel, 0),
    };
}

// Into the truck and to the heist point, on to the dance.
std::vector<sKitStep> ToTheDanceSteps() {
    return With(StopTheTruckSteps(), {
        IntoTheTruck(),
        Await("cZHO_B01::State_GoToHeist", 60),
        DriveTo(zhob01::kHeistPoint),
        Step(eKitStep::kAwaitSceneEvent, 0),
        Act(TruckAtTheBank),
        Await("cZHO_B01::State_DragonDance", kSceneFrames),
        Act(Dancing),
        Act(AtTheDance),
    });
}

// Every step of the tutorial and stop of the carnival reached in turn, each
// move made on the element's drum, and the outros.
std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToTheDanceSteps();
    steps.push_back(Await("cTutorial::State_Tutorial", 120));
    // The dance element comes up on the HUD a little after the tutorial.
    steps.push_back(Frames(60));
    for (int32_t step = 0; step < zhob01::cTutorial::kSteps; ++step) {
        steps.push_back(Frames(2));
        steps.push_back(Act(ToTheMark));
        steps.push_back(Frames(3));
        if (zhob01::cTutorial::kStepTable[static_cast<size_t>(step)].move != 0) steps.push_back(Act(MakeTheMove));
        if (step + 1 < zhob01::cTutorial::kSteps) {
            steps.push_back(Await("cTutorial::State_Tutorial", 150, step + 2));
        } else {
            steps.push_back(Await("cCarnival::State_Mission", 600));
        }
    }
    for (int32_t stop = 0; stop < zhob01::cCarnival::kStops; ++stop) {
        steps.push_back(Frames(2));
        steps.push_back(Act(ToTheMark));
        steps.push_back(Frames(3));
        if (zhob01::cCarnival::kStopTable[static_cast<size_t>(stop)].move != 0) steps.push_back(Act(MakeTheMove));
        steps.push_back(Await("cCarnival::State_Mission", 150, stop + 2));
    }
    steps.push_back(Await("cZHO_B01::State_Passed", kSceneFrames * 2));
    return steps;
}

// The world difference a run brings about by design, a line of the kit's
// "not back" failure; a failure left with no other line goes. The walk-in
// marker at the contact's place goes with a pass and comes back with the
// next run once the mission is offered again.
std::vector<std::string> WithoutDesignedDifferences(std::vector<std::string> failures) {
    static constexpr std::string_view kWalkIn = "  markers, sMarkerChevron at (-1080, -937): ";
    static constexpr std::string_view kWalkInRef = "  script references, on markers and areas: ";
    return WithoutWorldLines(std::move(failures), [](std::string& failure, size_t lines) {
        if (EraseWorldLine(failure, lines, kWalkIn)) EraseWorldLine(failure, lines, kWalkInRef);
    });
}

class ZhoB01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*sRunner);
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    static sKitMission Steps(std::vector<sKitStep> steps = PassSteps(), sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhob01::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }

    static std::vector<std::string> Run(std::vector<sKitStep> steps, sKitReport report) {
        MissionDirector().SetMissionStatus(zhob01::kMissionId, 0);
        cMissionKit kit(*sRunner);
        return WithoutDesignedDifferences(kit.RunPass(Steps(std::move(steps), report)));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB01Test::sRunner;
std::vector<sKitStep> ZhoB01Test::sSteps;
cMissionKit::sPassTrace ZhoB01Test::sTrace;

// The pass, the first after the warm-up in a program of its own: the truck
// stolen and driven to the heist, the dance, both outros, 30 frames, (1, 0,
// 0) once, 976 done and its reward paid, swap 9 left at 3.
class ZhoB01PassTest : public ZhoB01Test {};

TEST_F(ZhoB01PassTest, TheTruckTheHeistAndTheDancePassAndPay) {
    ASSERT_TRUE(MissionDirector().IsComplete(979));
    MissionDirector().SetMissionStatus(zhob01::kMissionId, 0);
    ASSERT_EQ(MissionRewardCash(zhob01::kMissionId), 1000u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhob01::kMissionId));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney() - cashBefore, 1000);
    EXPECT_EQ(SwapNineState(), zhob01::kSwapPassed);
    for (const char* state : {"cZHO_B01::State_GoToHeist", "cZHO_B01::State_DragonDance", "cCarnival::State_Finished",
                              "cZHO_B01::State_Passed"}) {
        EXPECT_NE(std::ranges::find(trace.states, state), trace.states.end()) << state;
    }
    for (const char* scene : {zhob01::kIntroScene, zhob01::kHeistScene, zhob01::kOutroScene, zhob01::kOutro2Scene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

TEST_F(ZhoB01Test, TheFailsReportTheirReasons) {
    struct sCase {
        const char* name;
        std::vector<sKitStep> steps;
        sKitReport report;
    };
    const sCase cases[] = {
        {"the truck destroyed", {Await("cZHO_B01::State_StopTruck", kLaunchFrames), Frames(5), Act(DestroyTheTruck)},
         {false, 3, 1354}},
        {"the truck sunk, lost once the player is out",
         With(StopTheTruckSteps(), {IntoTheTruck(), Await("cZHO_B01::State_GoToHeist", 60), Act(SinkTheTruck),
                                    Frames(10), Step(eKitStep::kVehicleOut), Frames(5)}),
         {false, 3, 1354}},
        {"the clock, its warning at three hours",
         {Await("cZHO_B01::State_StopTruck", kLaunchFrames), Act(ClockAtWarning), AwaitObjective(1351, 300),
          Act(ClockRunsOut), Frames(60)},
         {false, 3, 1355}},
        {"the clock after the truck was lost",
         {Await("cZHO_B01::State_StopTruck", kLaunchFrames), Frames(5), Act(ExpiryAfterTheTruck)},
         {false, 3, 1354}},
        {"the dance failed", With(ToTheDanceSteps(), {Await("cTutorial::State_Tutorial", 120), Frames(5),
                                                      Act(SetAWatcherOnFire), Frames(200)}),
         {false, 3, 1356}},
        {"the player killed", {Await("cZHO_B01::State_StopTruck", kLaunchFrames), Frames(5), Step(eKitStep::kKill)},
         {false, 0, 0}},
        {"a fail report without a reason",
         {Await("cZHO_B01::State_StopTruck", kLaunchFrames), Frames(5), Act(FailWithoutAReason)},
         {false, 0, 0}},
    };
    for (const sCase& c : cases) {
        Neutral();
        const std::vector<std::string> failures = Run(c.steps, c.report);
        EXPECT_TRUE(failures.empty()) << c.name << "\n" << JoinedFailures(failures);
        EXPECT_FALSE(MissionDirector().IsComplete(zhob01::kMissionId)) << c.name;
        EXPECT_EQ(SwapNineState(), zhob01::kSwapFailed) << c.name;
    }
}

// The first hit only sends the truck off faster; a later one leaving 130
// does not bail the crew, one leaving 1 to 129 does, after 15 frames and
// once.
TEST_F(ZhoB01Test, OnlyALaterHardHitBailsTheCrewOnce) {
    const std::vector<std::string> failures = Run(
        {
            Await("cZHO_B01::State_StopTruck", kLaunchFrames),
            Frames(10),
            Act(CalmCruise),
            Act(FirstHit),
            Frames(2),
            Act(OnlyFleeing),
            Act(LightHit),
            Frames(20),
            Act(NotBailed),
            Act(BailingHit),
            Frames(2),
            Act(BailOnComing),
            Frames(8),
            Act(BailOnComing),
            Await("cAITruck::State_BailOut", 10),
            Await("cZHO_B01::State_StealCostume", 5),
            Act(BailingHit),
            Frames(20),
            Act(BailedOnce),
            Step(eKitStep::kBust),
            Frames(5),
        },
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// At the wheel the player gets no wander or return order for the truck; with
// only the gunner left, the gunner goes for the truck he drives.
TEST_F(ZhoB01Test, ThePlayerAtTheWheelKeepsTheTruckAndTheLastGunnerGoesForIt) {
    const std::vector<std::string> failures = Run(
        {
            Await("cZHO_B01::State_StopTruck", kLaunchFrames),
            Frames(10),
            Act(FirstHit),
            Frames(10),
            Act(BailingHit),
            Await("cAITruck::State_BailOut", 30),
            Frames(90),
            Act(KillTheDriver),
            Step(eKitStep::kWantedLevel, 0),
            IntoTheTruck(),
            Await("cZHO_B01::State_GoToHeist", 60),
            Frames(2),
            Act(GunnerGoesForTheTruck),
            Act(DrivesRefused),
            Step(eKitStep::kBust),
            Frames(5),
        },
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Into the truck while wanted: losing the cops, kept when he leaves it
// (the small marker) and when he takes another car.
TEST_F(ZhoB01Test, WantedInTheTruckLosesTheCopsAndLeavingItKeepsThatPhase) {
    const std::vector<std::string> failures = Run(
        With(StopTheTruckSteps(),
             {
                 Step(eKitStep::kWantedLevel, 2),
                 IntoTheTruck(),
                 Await("cZHO_B01::State_LoseCops", 30),
                 Step(eKitStep::kVehicleOut),
                 Frames(5),
                 Act(LosingCopsWithTheSmallMarker),
                 Step(eKitStep::kVehicleIn, 18),
                 Frames(5),
                 Act(LosingCops),
                 Step(eKitStep::kBust),
                 Frames(5),
             }),
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The deadline objective's time; 1340 once near the truck, however often
// the player comes back; another car changes nothing.
TEST_F(ZhoB01Test, TheDeadlineAndTheNearTruckTextShowOnce) {
    const std::vector<std::string> failures = Run(
        {
            Await("cZHO_B01::State_StopTruck", kLaunchFrames),
            Frames(2),
            Act(DeadlineShown),
            sKitStep{.kind = eKitStep::kTeleport, .pointOf = NearTheTruck},
            AwaitObjective(1340),
            Act(ClearTheObjectives),
            sKitStep{.kind = eKitStep::kTeleport, .point = kLaunchSpot},
            Frames(10),
            sKitStep{.kind = eKitStep::kTeleport, .pointOf = NearTheTruck},
            Frames(20),
            Act(NearTruckTextNotShown),
            Step(eKitStep::kVehicleIn, 18),
            Frames(5),
            Act(StoppingTheTruck),
            Step(eKitStep::kBust),
            Frames(5),
        },
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The intro plays at once on a screen that shows (its run through the
// director); on a black one it waits for its 15-frame fade in, the player
// facing 180. Its end leaves 16:45 and swap 9 at 1.
TEST_F(ZhoB01Test, TheIntroWaitsForItsFadeOnlyOnABlackScreen) {
    const std::vector<std::string> failures = Run(
        {Await("cCutscene_Intro::Begin", kLaunchFrames), Act(IntroPlayingAtOnce), Step(eKitStep::kBust), Frames(5)},
        {false, 0, 0});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);

    Neutral();
    const uint32_t swapBefore = SwapNineState();
    ASSERT_TRUE(LoadMissionText("ZHO_B01"));
    FadeOutNow(GetPlayer(0), 0, true, true);
    sRunner->RunFrames(2);
    ASSERT_TRUE(IsFadedOut(GetPlayer(0), true, false));
    auto intro = std::make_unique<zhob01::cCutscene_Intro>();
    intro->SetState(MVK_SCRIPT_FN(zhob01::cCutscene_Intro::Begin));
    const auto playing = [&] {
        const sSequence* slot = intro->Slot(intro->slot);
        return slot != nullptr && slot->playing != 0;
    };
    sRunner->RunFrames(1);
    EXPECT_FALSE(playing());
    EXPECT_EQ(GetScriptPlayer(0).GetHeading(), 180);
    sRunner->RunFrames(10);
    EXPECT_FALSE(playing()) << "still fading in";
    sRunner->RunFrames(8);
    EXPECT_TRUE(playing());
    for (int32_t frame = 0; frame < kSceneFrames && playing(); ++frame) sRunner->RunFrames(1);
    sRunner->RunFrames(40);
    const int32_t now = GetTimeOfDay();
    EXPECT_GE(now, zhob01::kIntroEndTime);
    EXPECT_LT(now, zhob01::kIntroEndTime + cScriptClock::kQuarterHour);
    EXPECT_EQ(SwapNineState(), 1u);
    intro.reset();
    gScriptMain.SwapManager().SetObjectGroupState(zhob01::kSwapGroup, swapBefore);
    FadeIn(GetPlayer(0), 0, {}, true, true);
    sRunner->RunFrames(5);
}

// The heist point goes into the trip skip once, and not into a full list.
TEST_F(ZhoB01Test, TheHeistPointIsAddedToTheTripSkipOnce) {
    cTripSkip& skip = TripSkip();
    skip.OnMissionLaunched(zhob01::kMissionId + 100);
    cZHO_B01::RegisterTripSkipPoint();
    cZHO_B01::RegisterTripSkipPoint();
    EXPECT_EQ(skip.SkipPointCount(), 1u);
    skip.OnMissionLaunched(zhob01::kMissionId + 101);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(skip.AddSkipPoint({zhob01::kHeistPoint.x + (i + 1) * 10 * kFixedOne, zhob01::kHeistPoint.y, 0}, 0));
    }
    cZHO_B01::RegisterTripSkipPoint();
    EXPECT_EQ(skip.SkipPointCount(), 3u);
    skip.OnMissionLaunched(zhob01::kMissionId + 102);
}

// A relaunch after a fail that had reached the heist offers the skip: the
// heist scene plays without the drive, and the dance follows.
TEST_F(ZhoB01Test, ARelaunchAfterTheHeistSkipsTheDrive) {
    std::vector<std::string> failures = Run(With(ToTheDanceSteps(), {Step(eKitStep::kKill), Frames(5)}), {false, 0, 0});
    ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
    ASSERT_EQ(TripSkip().SkipState(), 0);
    Neutral();
    MissionDirector().SetMissionStatus(zhob01::kMissionId, 0);
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<sKitStep> steps = {
        Await("cZHO_B01::State_StopTruck", kLaunchFrames),
        Frames(5),
        Act(TakeTheSkip),
        Await("cZHO_B01::TripSkipFadeDown", 5),
        Step(eKitStep::kAwaitSceneEvent, 0),
        Act(TruckAtTheBank),
        Await("cZHO_B01::State_DragonDance", kSceneFrames),
        Act(AtTheDance),
        Step(eKitStep::kBust),
        Frames(5),
    };
    failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0}), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::ranges::find(trace.states, "cZHO_B01::State_GoToHeist"), trace.states.end());
    EXPECT_NE(std::ranges::find(trace.scenes, zhob01::kHeistScene), trace.scenes.end());

    // A skip with the truck gone ends as a lost truck does, rather than
    // leave the screen black.
    Neutral();
    failures = Run({Await("cZHO_B01::State_StopTruck", kLaunchFrames), Frames(5), Act(TruckGoneQuietly), Frames(2),
                    Act(TakeTheSkip), Frames(40)},
                   {false, 3, 1354});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The runs derived from the pass's trace: death and arrest after each
// state, each scene tapped, held and missing, the waits fired at random.
class ZhoB01RunsTest : public ZhoB01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 32;

TEST_P(ZhoB01RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps();
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam())));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoB01RunsTest, ::testing::Range(0, kChunks));

}  // namespace
