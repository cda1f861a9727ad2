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

#include "engine/core/FrameCounters.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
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

[[maybe_unused]] bool IsObjectiveShown(uint32_t textId) {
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
        return mission;
    }

    // The runs the pass gives whose name holds part.
    static std::vector<cMissionKit::sRun> Runs(std::string_view part) {
        std::vector<cMissionKit::sRun> runs;
        for (const cMissionKit::sRun& run : cMissionKit::Derive(Steps(), sTrace)) {
            if (run.Name().find(part) != std::string::npos) runs.push_back(run);
        }
        return runs;
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        const sKitMission mission = Steps();
        cMissionKit kit(*sRunner);
        std::vector<std::string> failures;
        for (const cMissionKit::sRun& run : runs) {
            const std::vector<std::string> more = kit.Run(mission, run);
            failures.insert(failures.end(), more.begin(), more.end());
        }
        return failures;
    }

    // --- the mission's own turns, run by hand ---
    // The times a process entered the state.
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return 0;
        uint32_t entries = 0;
        for (const sScriptStateVisit& visit : record->visits) {
            if (visit.state != nullptr && visit.state == state) entries += visit.count;
        }
        return entries;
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
    static kena11::cKEN_A11* LaunchToChase() {
        kena11::cKEN_A11* mission = LaunchTo("cKEN_A11::GOTOHOUSE");
        if (mission == nullptr) return nullptr;
        GetScriptPlayer(0).SetPosition(sPlaces_.house);
        for (int32_t i = 0; i < kLaunchFrames && Entries(*mission, "cKEN_A11::CHASE") == 0; ++i) sRunner->RunFrames(1);
        return Entries(*mission, "cKEN_A11::CHASE") > 0 ? mission : nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) {
        const size_t before = ScriptProbe().MissionEnds().size();
        for (int32_t i = 0; i < frames && ScriptProbe().MissionEnds().size() == before; ++i) sRunner->RunFrames(1);
        if (ScriptProbe().MissionEnds().size() == before) return std::nullopt;
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        return sKitReport{end.passed, end.kind, end.textId};
    }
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

TEST_F(KenA11Test, DeathAndArrestInTheMidtroAndTheChaseFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cMidtroCS::", "cKEN_A11::MIDTRO", "cKEN_A11::CHASE", "cRunner::", "cRoute::",
                              "cGang::"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 6u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA11Test, DeathAndArrestInTheFightsFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cKEN_A11::GANGFIGHT", "cKEN_A11::BOSS", "cBoss::", "cCoverManager::",
                              "cKEN_A11::PASS"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 6u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace

