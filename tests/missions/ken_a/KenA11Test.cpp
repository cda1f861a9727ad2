// KEN_A11 through the mission kit on the sample city: the drive to the
// house, the runner and the gang, the boss and the passenger for the pass,
// the runs derived from it, and the mission's own turns (the hint, the
// chase watch, the escaper, the trip skip, the fighters and the accident).

#include "missions/ken_a/kena11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AreaPrimitive.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 11;
constexpr uint32_t kMissionId = 955;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr int32_t kSettleFrames = 600;
// A model any test car is made of.
constexpr int32_t kTestCarModel = 2;

kena11::cKEN_A11* Mission() { return gKEN_A11.Process(); }
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// Kills the ped of the handle where he stands.
bool KillPed(const Ped& ped) {
    if (!IsAlive(ped)) return false;
    ped.GetEntity()->Kill();
    return true;
}

// The plan's place of the name, in world units.
sFixedVector PlanPoint(const cCityPlan& plan, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

struct sPlaces {
    sFixedVector house{};
    sFixedVector skip{};
    sFixedVector hintCentre{};
    sFixedVector hideOut{};
    std::array<sFixedVector, kena11::kRunnerRoutePoints> route{};
    sFixedVector cover1{};
    sFixedVector cover2{};
    sFixedVector accidentTrigger{};
    sFixedVector wreck1{};
    sFixedVector policeCar0{};
    sFixedVector introDoor{};
};
sPlaces sPlaces_;

// The kit's acts of the pass: the first gunman shot from afar sets the gang
// on; the runner and the other gunman shot open the boss's arrival; the
// boss shot at once leaves the passenger, still seated, who fights on from
// the car until he is shot too.
bool KillFirstGunman() { return Mission() != nullptr && KillPed(Mission()->gang.member1); }
bool KillRunnerAndGunman() {
    if (Mission() == nullptr) return false;
    KillPed(Mission()->runner.ped);
    KillPed(Mission()->gang.member2);
    return true;
}
bool KillBoss() { return Mission() != nullptr && KillPed(Mission()->boss.ped); }
bool KillPassenger() { return Mission() != nullptr && KillPed(Mission()->passenger.ped); }
sFixedVector HousePoint() { return sPlaces_.house; }
sFixedVector HideOutPoint() { return sPlaces_.hideOut; }

class KenA11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ScriptProbe().ClearMissionEnds();

        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        sPlaces_.house = PlanPoint(plan, "kena11-house");
        sPlaces_.skip = PlanPoint(plan, "kena11-skip");
        sPlaces_.hintCentre = PlanPoint(plan, "kena11-hint-centre");
        sPlaces_.hideOut = PlanPoint(plan, "kena11-hide-out");
        for (int32_t i = 0; i < kena11::kRunnerRoutePoints; ++i) {
            sPlaces_.route[static_cast<size_t>(i)] = PlanPoint(plan, "kena11-route-" + std::to_string(i));
        }
        sPlaces_.cover1 = PlanPoint(plan, "kena11-cover-1");
        sPlaces_.cover2 = PlanPoint(plan, "kena11-cover-2");
        sPlaces_.accidentTrigger = PlanPoint(plan, "kena11-accident-trigger");
        sPlaces_.wreck1 = PlanPoint(plan, "kena11-wreck-1");
        sPlaces_.policeCar0 = PlanPoint(plan, "kena11-police-car-0");
        const sCityPlace* door = plan.Places().Find(eCityPlaceRole::kContact, "931-0-door");
        ASSERT_NE(door, nullptr);
        sPlaces_.introDoor = {static_cast<int32_t>(std::lround(door->x * kFixedOne)),
                              static_cast<int32_t>(std::lround(door->y * kFixedOne)) - 3 * kFixedOne, 0};

        // A first pass, not judged, brings the world to where a player who
        // has reached KEN_A11 has it (the missions before it done, the
        // restart offer's titler made).
        MissionDirector().Titler();
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, behind the intro's door, where the mission puts
    // him: out of reach of the door's own trigger, where a pass of this
    // mission arms the next one of the contact.
    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sPlaces_.introDoor, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sPlaces_.introDoor);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A11::GOTOHOUSE", .limit = 900},
            // A skipped intro hands the player back while the door still
            // walks him out, and its end puts him outside the door: a trip
            // to the house before that would be undone by it.
            {.kind = eKitStep::kFrames, .value = cDoorHandler::kWalkThroughLimit + 60},
            {.kind = eKitStep::kTeleport, .pointOf = HousePoint},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A11::CHASE", .limit = 900},
            {.kind = eKitStep::kAct, .act = KillFirstGunman},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A11::GANGFIGHT", .limit = 30},
            {.kind = eKitStep::kTeleport, .pointOf = HideOutPoint},
            {.kind = eKitStep::kAct, .act = KillRunnerAndGunman},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A11::BOSS", .limit = 30},
            {.kind = eKitStep::kFrames, .value = 2},
            {.kind = eKitStep::kAct, .act = KillBoss},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A11::BOSSESCAPE", .limit = 30},
            {.kind = eKitStep::kFrames, .value = 5},
            {.kind = eKitStep::kAct, .act = KillPassenger},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A11::PASS", .limit = 30},
        };
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = steps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // The runs the pass gives whose name holds part.
    static std::vector<cMissionKit::sRun> Runs(std::string_view part) {
        return cMissionKit::DeriveMatching(Steps(), sTrace, {part});
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    // Launched, and on until the process entered the state.
    static kena11::cKEN_A11* LaunchTo(std::string_view state) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            kena11::cKEN_A11* process = Mission();
            if (process != nullptr && Entries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    // Launched and walked into the chase, at the house.
    static kena11::cKEN_A11* LaunchToChase(bool quietGang = false) {
        kena11::cKEN_A11* mission = LaunchTo("cKEN_A11::GOTOHOUSE");
        if (mission == nullptr) return nullptr;
        sRunner->RunFrames(cDoorHandler::kWalkThroughLimit + 60);
        GetScriptPlayer(0).SetPosition(sPlaces_.house);
        for (int32_t i = 0; i < kLaunchFrames && Entries(*mission, "cKEN_A11::CHASE") == 0; ++i) sRunner->RunFrames(1);
        // The gang seen at once would end the chase: the watch alone.
        if (quietGang) mission->gang.ClearCallbacks();
        return Entries(*mission, "cKEN_A11::CHASE") > 0 ? mission : nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    // The mission ended (by a report sent in its place if it did not), the
    // restart offer turned down, the world left to settle.
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 2);
        MissionRestarter().Cancel();
        Neutral();
    }
    // A car of the test model beside the player, he warped in.
    static Vehicle SeatPlayerInCar() {
        cCar* car = cCar::Create(kTestCarModel);
        if (car == nullptr) return Vehicle();
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        car->SetPosition({at.x + 3 * kFixedOne, at.y, at.z});
        const Vehicle vehicle = Vehicle::Delivered(car);
        GetScriptPlayer(0).WarpIntoVehicle(vehicle, 0, 0);
        return vehicle;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA11Test::sRunner;
cMissionKit::sPassTrace KenA11Test::sTrace;

// The kit's pass: the intro, the house, the midtro, the gang set on and
// shot, the boss shot, the passenger shot from his seat: the mission passes
// 30 frames after, with both cleaned up, and is paid 50.
TEST_F(KenA11Test, ThePassKillsTheEscaperAndIsPaid) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 50u);
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{kena11::cIntroCS::kScene, kena11::cMidtroCS::kScene}));
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cKEN_A11::BOSSESCAPE"), at("cKEN_A11::PASS"));
    // The passenger, seated when picked, fought on: no escape route, no chase.
    EXPECT_EQ(std::find(trace.states.begin(), trace.states.end(), "cKEN_A11::BOSSCHASE"), trace.states.end());
}

// The scenes tapped, held and missing (a midtro that raises no event 2
// still gives the chase its runner), and the mission's waits fired at
// random.
TEST_F(KenA11Test, TheScenesSkippedOrMissingAndRandomWaitsEndCleanly) {
    std::vector<cMissionKit::sRun> runs = Runs("scene ");
    ASSERT_EQ(runs.size(), 6u);
    for (const cMissionKit::sRun& run : Runs("waits fired")) runs.push_back(run);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA11Test, DeathAndArrestInTheIntroAndTheDriveFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cIntroCS::", "cDoorHandler::", "cKEN_A11::INTRO", "cKEN_A11::GOTOHOUSE",
                              "cAccidentScene::"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 6u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA11Test, DeathAndArrestInTheMidtroFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cMidtroCS::", "cKEN_A11::MIDTRO", "cKEN_A11::CHASE"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 6u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA11Test, DeathAndArrestInTheChaseFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cRunner::", "cRoute::", "cGang::"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 6u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA11Test, DeathAndArrestInTheGangFightFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cKEN_A11::GANGFIGHT", "cCoverManager::", "cCoverPed::"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA11Test, DeathAndArrestInTheBossFightFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cKEN_A11::BOSS", "cBoss::", "cKEN_A11::PASS"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 6u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace


namespace {

// A receiver that counts the calls of its handle.
class cCounter : public cScriptProcess<cCounter, 10> {
public:
    void Count() { ++calls; }
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cCounter::Count)); }
    int32_t calls = 0;
};

// The pending waits of the process that call the member.
int32_t WaitsOn(const cScriptProcessBase& process, std::string_view member) {
    int32_t count = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
        if (wait.callback != nullptr && wait.callback == member) ++count;
    }
    return count;
}

bool AwaitModel(ModelRequest& model, int32_t index, cHeadlessScriptRunner& runner) {
    if (!model.Request(index)) return false;
    for (int32_t i = 0; i < 120 && !model.IsLoaded(); ++i) runner.RunFrames(1);
    return model.IsLoaded();
}

sFixedVector Offset(const sFixedVector& at, double dx, double dy) {
    return {at.x + kena11::Units(dx), at.y + kena11::Units(dy), at.z};
}

// The point is added once, and not at all to a full record.
TEST_F(KenA11Test, TheTripSkipPointIsAddedOnceAndNeverToThree) {
    cTripSkip& skip = TripSkip();
    skip.OnMissionLaunched(kMissionId + 1);
    kena11::cKEN_A11::RegisterTripSkipPoint();
    kena11::cKEN_A11::RegisterTripSkipPoint();
    EXPECT_EQ(skip.SkipPointCount(), 1u);
    skip.OnMissionLaunched(kMissionId + 2);
    for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(skip.AddSkipPoint(Offset(sPlaces_.skip, 10 * (i + 1), 0), 0));
    kena11::cKEN_A11::RegisterTripSkipPoint();
    EXPECT_EQ(skip.SkipPointCount(), 3u);
    // The same point under another heading is another point.
    skip.OnMissionLaunched(kMissionId + 1);
    ASSERT_TRUE(skip.AddSkipPoint(sPlaces_.skip, 90));
    kena11::cKEN_A11::RegisterTripSkipPoint();
    EXPECT_EQ(skip.SkipPointCount(), 2u);
}

// Inside the hint area on foot: help 344 at once, touch control 2 pulsed,
// not again within 300 frames; seated: objective 1332 once and the timer
// -1, so the next on-foot hint comes at once.
TEST_F(KenA11Test, TheOnFootHintComesAtOnceAndNotAgainWithin300Frames) {
    kena11::cKEN_A11* mission = LaunchTo("cKEN_A11::GOTOHOUSE");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(cDoorHandler::kWalkThroughLimit + 60);
    GetScriptPlayer(0).SetPosition(sPlaces_.hintCentre);
    sRunner->RunFrames(2);
    ClearHelpById(kena11::kTextOnFootHelp);
    mission->SetState(MVK_SCRIPT_FN(kena11::cKEN_A11::GOTOHOUSE));
    EXPECT_EQ(GetCurrentHelpText(), kena11::kTextOnFootHelp);
    EXPECT_EQ(mission->hintTimer, static_cast<int32_t>(ScriptFrameCounter()) + 300);
    const int32_t shownUntil = mission->hintTimer;
    sRunner->RunFrames(10);
    mission->GOTOHOUSE_Hint();
    EXPECT_EQ(mission->hintTimer, shownUntil) << "not again within 300 frames";

    const Vehicle car = SeatPlayerInCar();
    ASSERT_TRUE(GetScriptPlayer(0).GetVehicle().IsValid());
    ClearAllObjectives();
    mission->GOTOHOUSE_Hint();
    sRunner->RunFrames(1);
    EXPECT_TRUE(IsObjectiveShown(kena11::kTextOnFoot));
    EXPECT_EQ(mission->hintTimer, -1);
    // Shown once: at -1 the seated hint prints nothing more.
    mission->GOTOHOUSE_Hint();
    EXPECT_EQ(mission->hintTimer, -1);
    // The timer at -1: on foot again, the hint comes at once.
    GetScriptPlayer(0).WarpOutOfVehicleTo(sPlaces_.hintCentre, 1, 0);
    mission->GOTOHOUSE_Hint();
    EXPECT_EQ(mission->hintTimer, static_cast<int32_t>(ScriptFrameCounter()) + 300);
    EndByHand();
}

// The midtro's ped walks; handed to the runner he runs the route with the
// run forced.
TEST_F(KenA11Test, TheMidtroPedWalksThenRunsTheRoute) {
    kena11::cKEN_A11* mission = LaunchTo("cKEN_A11::GOTOHOUSE");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(cDoorHandler::kWalkThroughLimit + 60);
    GetScriptPlayer(0).SetPosition(sPlaces_.house);
    for (int32_t i = 0; i < 60 && Entries(mission->midtro, "cMidtroCS::BEGIN") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(mission->midtro.ped.IsValid());
    const auto* walker = dynamic_cast<const cPed*>(mission->midtro.ped.GetEntity());
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->GetGaitOverride(), cPed::kGaitOverrideWalk);
    for (int32_t i = 0; i < kLaunchFrames && Entries(*mission, "cKEN_A11::CHASE") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(IsAlive(mission->runner.ped));
    EXPECT_EQ(Entries(mission->runner, "cRunner::ROUTE"), 1u);
    const auto* runner = dynamic_cast<const cPed*>(mission->runner.ped.GetEntity());
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->GetGaitOverride(), cPed::kGaitOverrideRun);
    EXPECT_EQ(mission->runner.route.pointCount, kena11::kRunnerRoutePoints);
    const sFixedVector& last = mission->runner.route.points[kena11::kRunnerRoutePoints - 1];
    EXPECT_LT(std::abs(last.x - sPlaces_.route.back().x), 2);
    EXPECT_LT(std::abs(last.y - sPlaces_.route.back().y), 2);
    EXPECT_FALSE(mission->midtro.ped.IsValid()) << "the scene let go of him";
    EndByHand();
}

// The chase: 1334 the first time the runner is out of view, once; his
// death fails with 1338 even out of view; out of the 125-unit circle with
// 1339.
TEST_F(KenA11Test, TheChaseFailsForTheRunnerDeadOrOutOfTheCircle) {
    kena11::cKEN_A11* mission = LaunchToChase(true);
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(10);
    ASSERT_TRUE(IsAlive(mission->runner.ped));
    if (!mission->runner.ped.IsOnScreen()) {
        EXPECT_EQ(mission->runnerOutOfViewShown, 1);
        ClearAllObjectives();
        sRunner->RunFrames(10);
        EXPECT_FALSE(IsObjectiveShown(kena11::kTextOutOfView)) << "1334 once";
    }
    // Killed out of view or not: 1338.
    const size_t before = ScriptProbe().MissionEnds().size();
    KillPed(mission->runner.ped);
    AwaitReport(10);
    ASSERT_GT(ScriptProbe().MissionEnds().size(), before);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds()[before];
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 3, kena11::kTextRunnerDead}));
    EndByHand();

    mission = LaunchToChase(true);
    ASSERT_NE(mission, nullptr);
    const size_t lostBefore = ScriptProbe().MissionEnds().size();
    GetScriptPlayer(0).SetPosition(Offset(mission->runner.ped.GetPosition(), 0, 130));
    AwaitReport(10);
    ASSERT_GT(ScriptProbe().MissionEnds().size(), lostBefore);
    const sProbeMissionEnd& lost = ScriptProbe().MissionEnds()[lostBefore];
    EXPECT_EQ((sKitReport{lost.passed, lost.kind, lost.textId}), (sKitReport{false, 3, kena11::kTextLost}));
    EndByHand();
}

// On to the boss's arrival as the pass goes, the player at the hide-out.
kena11::cKEN_A11* ToBoss(kena11::cKEN_A11* mission, cHeadlessScriptRunner& runner) {
    if (mission == nullptr) return nullptr;
    KillPed(mission->gang.member1);
    runner.RunFrames(2);
    GetScriptPlayer(0).SetPosition(sPlaces_.hideOut);
    KillPed(mission->runner.ped);
    KillPed(mission->gang.member2);
    runner.RunFrames(3);
    return IsAlive(mission->boss.ped) && IsAlive(mission->passenger.ped) ? mission : nullptr;
}

// Both dead on entry to the escape: a pass with no chase. The escaper
// beyond 200 units: 1339. BOSSFAR back within 100 chases again and takes
// 1337 off the queue.
TEST_F(KenA11Test, TheEscaperDeadFarAndNear) {
    kena11::cKEN_A11* mission = ToBoss(LaunchToChase(), *sRunner);
    ASSERT_NE(mission, nullptr);
    KillPed(mission->boss.ped);
    KillPed(mission->passenger.ped);
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(*mission, "cKEN_A11::PASS"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_A11::BOSSCHASE"), 0u);
    EXPECT_FALSE(mission->boss.ped.IsValid());
    EXPECT_FALSE(mission->passenger.ped.IsValid());
    EXPECT_EQ(AwaitReport(40), (sKitReport{true, 0, 0}));
    EndByHand();

    mission = ToBoss(LaunchToChase(), *sRunner);
    ASSERT_NE(mission, nullptr);
    KillPed(mission->boss.ped);
    sRunner->RunFrames(2);
    ASSERT_EQ(mission->escaping, 1);
    const sFixedVector at = mission->passenger.ped.GetPosition();
    mission->SetState(MVK_SCRIPT_FN(kena11::cKEN_A11::BOSSFAR));
    GetScriptPlayer(0).SetPosition(Offset(at, 0, 150));
    sRunner->RunFrames(3);
    EXPECT_TRUE(IsObjectiveShown(kena11::kTextGettingAway));
    GetScriptPlayer(0).SetPosition(Offset(at, 0, 50));
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(*mission, "cKEN_A11::BOSSCHASE"), 1u);
    EXPECT_FALSE(IsObjectiveShown(kena11::kTextGettingAway)) << "1337 removed";
    mission->SetState(MVK_SCRIPT_FN(kena11::cKEN_A11::BOSSESCAPE));
    GetScriptPlayer(0).SetPosition(Offset(mission->passenger.ped.GetPosition(), 0, 250));
    EXPECT_EQ(AwaitReport(10), (sKitReport{false, 3, kena11::kTextLost}));
    EndByHand();
}

// A relaunch offers the skip: taken, it fades out, warps to the skip
// point, waits 30 frames, fades in and drives to the house again.
TEST_F(KenA11Test, ARelaunchSkipsTheTripAndDrivesAgain) {
    ASSERT_NE(LaunchToChase(), nullptr);
    EndByHand();
    kena11::cKEN_A11* mission = LaunchTo("cKEN_A11::GOTOHOUSE");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(TripSkip().IsSkipAvailable());
    TripSkip().DoSkip();
    sRunner->RunFrames(1);
    EXPECT_EQ(Entries(*mission, "cKEN_A11::TRIPSKIP"), 1u);
    const auto atSkip = [] {
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        return std::abs(at.x - sPlaces_.skip.x) < kFixedOne && std::abs(at.y - sPlaces_.skip.y) < kFixedOne;
    };
    for (int32_t i = 0; i < 30 && !atSkip(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(atSkip()) << "warped once faded out";
    EXPECT_EQ(WaitsOn(*mission, "cKEN_A11::TRIPSKIP_Delay"), 1);
    sRunner->RunFrames(28);
    EXPECT_EQ(Entries(*mission, "cKEN_A11::GOTOHOUSE"), 1u) << "30 frames first";
    sRunner->RunFrames(4);
    EXPECT_EQ(Entries(*mission, "cKEN_A11::GOTOHOUSE"), 2u);
    EndByHand();
}

// The side-step: six units across the line to the player, either way; the
// boss's spawn point; the swerve's floor.
TEST_F(KenA11Test, TheSideStepSpawnAndSwerveRules) {
    struct sCase {
        sFixedVector player;
        int32_t offset;
        sFixedVector step;
    };
    const sFixedVector at = kena11::Point(10, 20, 0);
    const std::array<sCase, 4> cases = {{
        {kena11::Point(20, 20, 0), 6 * kFixedOne, kena11::Point(10, 14, 0)},
        {kena11::Point(20, 20, 0), -6 * kFixedOne, kena11::Point(10, 26, 0)},
        {kena11::Point(10, 0, 0), 6 * kFixedOne, kena11::Point(4, 20, 0)},
        {at, 6 * kFixedOne, at},
    }};
    for (const sCase& c : cases) {
        const sFixedVector step = kena11::SideStepPoint(at, c.player, c.offset);
        EXPECT_NEAR(step.x, c.step.x, 2);
        EXPECT_NEAR(step.y, c.step.y, 2);
        // Across: no part along the line.
        const int64_t along = static_cast<int64_t>(step.x - at.x) * (c.player.x - at.x) +
                              static_cast<int64_t>(step.y - at.y) * (c.player.y - at.y);
        EXPECT_LE(std::llabs(along), int64_t{2} * kFixedOne * 20);
    }
    // The boss's spawn: hidden with its approach in view first, then hidden,
    // and 0 when every spawn point is in view.
    struct sSpawnCase {
        std::array<bool, 4> spawnSeen;
        std::array<bool, 4> approachSeen;
        int32_t spawn;
    };
    const std::array<sSpawnCase, 5> spawns = {{
        {{true, true, true, true}, {true, true, true, true}, 0},
        {{true, false, false, true}, {true, false, true, true}, 2},
        {{true, false, false, true}, {false, false, false, false}, 1},
        {{false, false, false, false}, {false, false, false, true}, 3},
        {{true, true, true, false}, {true, true, true, false}, 3},
    }};
    for (const sSpawnCase& c : spawns) EXPECT_EQ(kena11::PickSpawn(c.spawnSeen, c.approachSeen), c.spawn);
    // The swerve takes 30, never below 115.
    for (const auto& [health, after] : std::array<std::pair<int32_t, int32_t>, 4>{{{200, 170}, {145, 115}, {140, 115}, {116, 115}}}) {
        EXPECT_EQ(kena11::SwervedHealth(health), after) << health;
    }
}

// With no wait the runner attacks as soon as the player is in the box.
TEST_F(KenA11Test, TheRunnerAttacksAtOnceInTheHideOut) {
    kena11::cRunner runner;
    Ped ped = creation::CreatePedDefault(kena11::kGunmanModel, 0);
    ASSERT_TRUE(ped.IsValid());
    ped.SetPosition(sPlaces_.route.back(), 1);
    GetScriptPlayer(0).SetPosition(Offset(sPlaces_.hideOut, 0, 60));
    sRunner->RunFrames(2);
    runner.Setup(ped, nullptr, 0, 0);
    runner.SetState(MVK_SCRIPT_FN(kena11::cRunner::WAIT));
    EXPECT_EQ(Entries(runner, "cRunner::ATTACK"), 0u);
    GetScriptPlayer(0).SetPosition(sPlaces_.hideOut);
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(runner, "cRunner::ATTACK"), 1u);
    // Already inside: at once.
    runner.SetState(MVK_SCRIPT_FN(kena11::cRunner::WAIT));
    EXPECT_EQ(Entries(runner, "cRunner::ATTACK"), 2u);
    runner.ClearCallbacks();
    runner.ped.Delete(0);
    ped.Delete(0);
    Neutral();
}

// The gang's cover points go once for the car below 50 and once for a
// death; a second removal changes nothing. An empty gun is refilled.
TEST_F(KenA11Test, TheGangLosesItsCoverOnceAndRefillsItsGuns) {
    cCounter owner;
    kena11::cGang gang;
    ASSERT_TRUE(AwaitModel(gang.carModel, kena11::cGang::kCarModel, *sRunner));
    GetScriptPlayer(0).SetPosition(Offset(sPlaces_.hideOut, 0, 60));
    gang.Setup(owner.Handle());
    ASSERT_TRUE(gang.car.IsValid());
    ASSERT_TRUE(IsAlive(gang.member1));
    ASSERT_TRUE(IsAlive(gang.member2));
    EXPECT_EQ(gang.cover.pointCount, 2);
    gang.SetState(MVK_SCRIPT_FN(kena11::cGang::ATTACK));
    EXPECT_EQ(owner.calls, 1) << "the attack handle";
    EXPECT_TRUE(gang.marker1.IsValid());
    gang.car.SetHealth(60);
    gang.ATTACK_CarDamaged();
    EXPECT_EQ(gang.cover.pointCount, 2);
    gang.car.SetHealth(40);
    gang.ATTACK_CarDamaged();
    EXPECT_EQ(gang.cover.pointCount, 0);
    EXPECT_EQ(gang.carCoverLost, 1);
    gang.RemoveCoverPoints();
    EXPECT_EQ(gang.cover.pointCount, 0) << "nothing left to remove";

    // The points again: the first death takes them, the same death heard
    // again takes nothing.
    gang.cover.AddCoverPoint(sPlaces_.cover1, sPlaces_.cover1, 30, 1, 5 * kFixedOne, 25 * kFixedOne);
    gang.cover.AddCoverPoint(sPlaces_.cover2, sPlaces_.cover2, 20, 1, 5 * kFixedOne, 25 * kFixedOne);
    KillPed(gang.member1);
    sRunner->RunFrames(2);
    EXPECT_EQ(gang.cover.pointCount, 0);
    EXPECT_FALSE(gang.marker1.IsValid());
    gang.cover.AddCoverPoint(sPlaces_.cover1, sPlaces_.cover1, 30, 1, 5 * kFixedOne, 25 * kFixedOne);
    gang.ATTACK_PedDead();
    EXPECT_EQ(gang.cover.pointCount, 1) << "a dead member's marker is gone: no second removal";

    const int32_t slot = GetWeaponSlot(kena11::kGunWeapon);
    ASSERT_EQ(slot, kena11::kGunSlot);
    gang.member2.RemoveAllWeapons();
    ASSERT_EQ(gang.member2.GetWeaponAmmo(slot), 0);
    gang.ATTACK_PedOtuOfAmmo();
    EXPECT_TRUE(gang.member2.HasWeapon(kena11::kGunWeapon));
    EXPECT_EQ(gang.member2.GetWeaponAmmo(slot), kena11::kGunAmmo);

    gang.ClearCallbacks();
    gang.cover.Finish();
    for (Ped* member : {&gang.member1, &gang.member2}) member->Delete(0);
    gang.car.Delete(0);
    gang.carModel.Release();
    Neutral();
}

// The escape: seated he fights on; on foot with only the player's car
// about he runs, and the owner hears of it once.
TEST_F(KenA11Test, TheEscaperRunsOnFootWithoutACarAndFightsOnSeated) {
    cCounter owner;
    kena11::cBoss boss;
    ASSERT_TRUE(AwaitModel(boss.model, kena11::cBoss::kCarModel, *sRunner));
    GetScriptPlayer(0).SetPosition(Offset(sPlaces_.hideOut, 0, 60));
    sRunner->RunFrames(2);
    boss.Setup(Vehicle());
    ASSERT_TRUE(IsAlive(boss.ped));
    ASSERT_TRUE(boss.vehicle.IsValid());
    EXPECT_GE(boss.spawnIndex, 0);
    EXPECT_LT(boss.spawnIndex, kena11::cBoss::kSpawnPoints);
    EXPECT_TRUE(boss.ped.GetVehicle().Equals(boss.vehicle));
    boss.Escape(owner.Handle());
    EXPECT_EQ(Entries(boss, "cBoss::ATTACK"), 1u) << "seated, he fights on";
    EXPECT_EQ(owner.calls, 0);

    // Out, with his car at the hide-out and the player in it.
    const Vehicle car = boss.vehicle;
    car.SetPosition(sPlaces_.hideOut);
    boss.ped.WarpOutOfVehicleTo(Offset(sPlaces_.hideOut, 3, 0), 1, 0);
    GetScriptPlayer(0).WarpIntoVehicle(car, 0, 0);
    sRunner->RunFrames(2);
    boss.Escape(owner.Handle());
    EXPECT_EQ(Entries(boss, "cBoss::ESCAPEONFOOT"), 1u);
    EXPECT_EQ(owner.calls, 1);
    ASSERT_NE(boss.escapeRoute, nullptr);
    boss.ped.SetPosition(boss.escapeRoute[0], 1);
    sRunner->RunFrames(3);
    EXPECT_GE(Entries(boss, "cBoss::ESCAPEONFOOT"), 2u);
    EXPECT_EQ(owner.calls, 1) << "the handle once";

    boss.Cleanup();
    EXPECT_FALSE(boss.ped.IsValid());
    EXPECT_FALSE(boss.vehicle.IsValid());
    GetScriptPlayer(0).WarpOutOfVehicleTo(sPlaces_.introDoor, 1, 0);
    Vehicle(car).Delete(0);
    boss.model.Release();
    Neutral();
}

// The accident: nothing before the models and the player within 120;
// wreck 1 destroyed sends the truck away 90 frames later, once; a cop
// makes only a player with no wanted level wanted; an off-screen cop at a
// look's end with a wanted player keeps his heading and his triggers;
// after Cleanup the vehicles are the world's.
TEST_F(KenA11Test, TheAccidentSceneStagesAndClearsItself) {
    auto scene = std::make_unique<kena11::cAccidentScene>();
    GetScriptPlayer(0).SetPosition(Offset(sPlaces_.accidentTrigger, 0, 110));
    sRunner->RunFrames(2);
    scene->Setup();
    EXPECT_FALSE(scene->ambulance.IsValid()) << "the models first";
    GetScriptPlayer(0).SetPosition(Offset(sPlaces_.accidentTrigger, 0, 130));
    for (int32_t i = 0; i < 120 && WaitsOn(*scene, "cAccidentScene::SetupAccident1") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(WaitsOn(*scene, "cAccidentScene::SetupAccident1"), 1) << "the models in, the trigger armed";
    sRunner->RunFrames(10);
    EXPECT_FALSE(scene->ambulance.IsValid()) << "the player beyond 120";
    GetScriptPlayer(0).SetPosition(Offset(sPlaces_.accidentTrigger, 0, 100));
    sRunner->RunFrames(3);
    ASSERT_TRUE(scene->ambulance.IsValid());
    ASSERT_TRUE(scene->fireTruck.IsValid());
    ASSERT_TRUE(scene->wrecks[1].IsValid());
    EXPECT_FALSE(scene->wrecks[0].IsValid());
    EXPECT_TRUE(scene->cops[0].cop.IsValid());
    EXPECT_LT(std::abs(scene->wrecks[1].GetPosition().x - sPlaces_.wreck1.x), kFixedOne);
    const auto nodesOff = [&] {
        const auto* box = dynamic_cast<const sAreaPrimitive*>(scene->sceneArea.GetPrimitive());
        return box != nullptr && (box->shape & sAreaPrimitive::kNodesOff) != 0;
    };
    EXPECT_TRUE(nodesOff()) << "the scene's roads closed";

    // The cops: 0 makes a player with none wanted; 1 leaves a wanted one.
    GetScriptPlayer(0).SetWantedLevel(0, false, false, false);
    scene->cops[0].AttackPlayer();
    EXPECT_EQ(GetScriptPlayer(0).GetWantedLevel(), 1);
    EXPECT_FALSE(scene->cops[0].cop.IsValid()) << "released";
    GetScriptPlayer(0).SetWantedLevel(3, false, false, false);
    scene->cops[1].AttackPlayer();
    EXPECT_EQ(GetScriptPlayer(0).GetWantedLevel(), 3);
    // Cop 2 off screen at a look's end, the player wanted.
    kena11::cAccidentCop& cop = scene->cops[2];
    ASSERT_TRUE(cop.cop.IsValid());
    if (!cop.cop.IsOnScreen()) {
        // The look's end comes from the watch's timer.
        for (int32_t i = 0; i < kena11::cAccidentCop::kLookFrames + 5 && cop.lookStep == 0; ++i) sRunner->RunFrames(1);
        EXPECT_EQ(cop.lookStep, 1);
        EXPECT_EQ(cop.cop.GetHeading(), (cop.baseHeading - kena11::cAccidentCop::kLookTurn + 360) % 360);
        EXPECT_EQ(WaitsOn(cop, "cAccidentCop::TurnAround"), 0) << "he stops turning";
        EXPECT_EQ(WaitsOn(cop, "cAccidentCop::AttackPlayer"), 2) << "still watching his car and himself";
        EXPECT_TRUE(cop.cop.IsValid()) << "not released";
    }
    GetScriptPlayer(0).SetWantedLevel(0, false, false, false);

    // Within 60: the truck hoses wreck 1; wreck 1 destroyed sends it away.
    GetScriptPlayer(0).SetPosition(Offset(sPlaces_.accidentTrigger, 0, 50));
    sRunner->RunFrames(3);
    EXPECT_EQ(WaitsOn(*scene, "cAccidentScene::AmbulanceLeaves"), 1);
    ASSERT_TRUE(scene->wrecks[1].Explode());
    sRunner->RunFrames(2);
    EXPECT_EQ(scene->fireTruckLeaving, 1);
    EXPECT_EQ(WaitsOn(*scene, "cAccidentScene::FireEngineLeaves"), 1);
    sRunner->RunFrames(180);
    EXPECT_EQ(WaitsOn(*scene, "cAccidentScene::FireEngineLeaves"), 0) << "the truck leaves once";

    const Vehicle ambulance = scene->ambulance;
    const Vehicle truck = scene->fireTruck;
    scene->Cleanup();
    EXPECT_EQ(scene->cleanedUp, 1);
    EXPECT_FALSE(nodesOff()) << "the scene's roads open again";
    EXPECT_FALSE(scene->ambulance.IsValid());
    EXPECT_FALSE(scene->fireTruck.IsValid());
    EXPECT_FALSE(scene->prop.IsValid());
    if (ambulance.IsValid()) {
        EXPECT_TRUE(ambulance.IsAlive()) << "the ambulance drives on as traffic";
    }
    EXPECT_EQ(ScriptProbe().ListWaits(*scene).size(), 0u);
    scene.reset();
    Neutral();
}

}  // namespace

namespace {

// A midtro that ends before its event 2 (skipped, or its file missing)
// still hands its ped to the runner before it lets go of him, so the chase
// has someone to follow.
TEST_F(KenA11Test, AMidtroEndedBeforeEventTwoStillMakesTheRunner) {
    kena11::cKEN_A11* mission = LaunchTo("cKEN_A11::GOTOHOUSE");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(cDoorHandler::kWalkThroughLimit + 60);
    GetScriptPlayer(0).SetPosition(sPlaces_.house);
    for (int32_t i = 0; i < 60 && Entries(mission->midtro, "cMidtroCS::BEGIN") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(mission->midtro.ped.IsValid());
    ASSERT_FALSE(mission->midtro.runnerMade);
    mission->midtro.SequenceEnd();
    EXPECT_TRUE(IsAlive(mission->runner.ped));
    EXPECT_EQ(Entries(mission->runner, "cRunner::ROUTE"), 1u);
    EXPECT_FALSE(mission->midtro.ped.IsValid());
    sRunner->RunFrames(10);
    EXPECT_EQ(Entries(*mission, "cKEN_A11::CHASE"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_A11::FAIL_GUYSDEAD"), 0u);
    EndByHand();
}

// The player's death and arrest inside the pass's longest stretches
// without a state entry: each heard, with one report.
TEST_F(KenA11Test, DeathAndArrestBetweenStatesFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : cMissionKit::Derive(Steps(), sTrace)) {
        if (run.frame >= 0) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
