// KEN_A12 through the mission kit on the sample city: the three cars
// stolen and shut in the garage for the pass, the runs derived from it, and
// the mission's own turns (hot-wiring failed, a car left, the cops, the
// clock, a fail inside the garage).

#include "missions/ken_a/kena12.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/map/Radar.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 12;
constexpr uint32_t kMissionId = 956;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 600;
constexpr int32_t kSettleFrames = 600;
// Past the intro's objectives, which the warnings queue behind.
constexpr int32_t kObjectiveWait = 600;
// Enough for a distance trigger to be tested again.
constexpr int32_t kTriggerFrames = 20;
// The door's turn, opening and walk through, with a margin.
constexpr int32_t kWalkToFirstCarFrames = cDoorHandler::kWalkThroughLimit + 60;

// The member the process's first wait calls; empty for none.
std::string WaitOf(const cScriptProcessBase& process) {
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.receiver == &process && wait.callback != nullptr) return wait.callback;
    }
    return {};
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The plan's place of the name, in world units.
sFixedVector PlanPoint(const cCityPlan& plan, eCityPlaceRole role, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(role, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

struct sPlaces {
    std::array<sFixedVector, kena12::kTargetCars> cars{};
    sFixedVector approach{};
    sFixedVector walkOut{};
    sFixedVector garage{};
    sFixedVector copDoor{};
    sFixedVector introDoor{};
    std::array<sFixedVector, 2> copSpawns{};
};

class KenA12Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        // The garages' blips look again at every launch: made to look now,
        // the first launch finds them as every later one does.
        ResetGarageMarkers(0, 0, 0);
        ScriptProbe().ClearMissionEnds();

        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        for (int32_t i = 0; i < kena12::kTargetCars; ++i) {
            sPlaces_.cars[static_cast<size_t>(i)] =
                PlanPoint(plan, eCityPlaceRole::kSpot, "kena12-car-" + std::to_string(i));
        }
        sPlaces_.approach = PlanPoint(plan, eCityPlaceRole::kSpot, "kena12-garage-approach");
        sPlaces_.walkOut = PlanPoint(plan, eCityPlaceRole::kSpot, "kena12-walk-out");
        sPlaces_.garage = PlanPoint(plan, eCityPlaceRole::kGarage, "mission-18");
        sPlaces_.copDoor = PlanPoint(plan, eCityPlaceRole::kSpot, "kena12-cop-door");
        sPlaces_.copSpawns = {PlanPoint(plan, eCityPlaceRole::kSpot, "kena12-cop-0"),
                              PlanPoint(plan, eCityPlaceRole::kSpot, "kena12-cop-1")};
        sPlaces_.introDoor = PlanPoint(plan, eCityPlaceRole::kContact, "931-0-door");

        // The first launch on a new game completes the missions before
        // KEN_A12, and the refresh after it opens the garages' services
        // (their blips): a first pass, not judged, brings the world to where
        // a player who has reached KEN_A12 has it.
        // The director's titler is made at the first restart offer and kept:
        // made now, the first failure finds it as every later one does.
        MissionDirector().Titler();
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }

    // Every run launches with the player at the intro's door, where the
    // mission puts him, and comes back there: no garage's trigger reaches
    // it, so the garages' markers are the same at both ends.
    // On foot and not wanted, as a player who comes to the mission's door:
    // a garage serves no wanted player, and a car left under him would
    // stay his.
    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sPlaces_.introDoor, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sPlaces_.introDoor);
        sRunner->RunFrames(kNeutralFrames);
    }
    void SetUp() override { Neutral(); }
    static void TearDownTestSuite() { sRunner.reset(); }

    // One car stolen and shut in: in, hot-wired when it needs it, driven
    // to the garage, walked out; n counts the garage visits so far.
    static void AddDelivery(int32_t car, int32_t n, bool hotwire) {
        sSteps.push_back({.kind = eKitStep::kEnterVehicleAt, .point = sPlaces_.cars[static_cast<size_t>(car)]});
        if (hotwire) {
            sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A12::HotwireCar", .value = n - 1, .limit = 10});
            sSteps.push_back({.kind = eKitStep::kFireWait, .state = "cKEN_A12::HotwiringPassed"});
        }
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A12::GetCloseToGarage", .value = n, .limit = 60});
        sSteps.push_back({.kind = eKitStep::kDriveTo, .point = sPlaces_.approach});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A12::WalkPlayerOut", .value = n, .limit = 600});
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = sPlaces_.walkOut});
    }

    static sKitMission Steps() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A12::StealCar", .limit = 600});
        // The walk from the intro's door to the first car: a skipped intro
        // hands the player back while the door still walks him out, and a
        // warp into the car before that walk is given would be undone by it.
        sSteps.push_back({.kind = eKitStep::kFrames, .value = kWalkToFirstCarFrames});
        AddDelivery(1, 1, false);
        sSteps.push_back({.kind = eKitStep::kAwaitObjective, .value = kena12::kTextFirstCar, .limit = 60});
        AddDelivery(0, 2, true);
        sSteps.push_back({.kind = eKitStep::kAwaitObjective, .value = kena12::kTextSecondCar, .limit = 60});
        AddDelivery(2, 3, true);
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A12::Passed", .limit = 120});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sPlaces sPlaces_;
    // The runs the pass gives whose name holds part.
    static std::vector<cMissionKit::sRun> Runs(std::string_view part) {
        return cMissionKit::DeriveMatching(Steps(), sTrace, {part});
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    // Launched, and on to the theft of the first car.
    static kena12::cKEN_A12* Launch() {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            kena12::cKEN_A12* process = gKEN_A12.Process();
            if (process != nullptr && process->clockRunning) return process;
        }
        return nullptr;
    }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    // The mission ended (by a report sent in its place if it did not), the
    // restart offer turned down, the world left to settle.
    static void EndByHand() {
        if (gKEN_A12.Process() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && gKEN_A12.Process() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    // Into the target car as a player gets in.
    static void EnterCar(kena12::cKEN_A12& mission, int32_t car) {
        const Vehicle& vehicle = mission.cars[static_cast<size_t>(car)];
        ASSERT_TRUE(EnterAsAPlayerGetsIn(vehicle.GetEntity()));
        sRunner->RunFrames(2);
    }
    static void LeaveCar() {
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        GetScriptPlayer(0).WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
        sRunner->RunFrames(2);
    }

    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
cMissionKit::sPassTrace KenA12Test::sTrace;
std::vector<sKitStep> KenA12Test::sSteps;



std::unique_ptr<cHeadlessScriptRunner> KenA12Test::sRunner;
sPlaces KenA12Test::sPlaces_;

// The kit's pass: car 1 taken as it stands, cars 0 and 2 hot-wired, each
// shut in the garage and walked out of; the deadline's objective after the
// intro; the mission passes 60 frames after the third car and is paid 50.
TEST_F(KenA12Test, ThePassStealsThreeCarsAndIsPaid) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 50u);
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{kena12::cIntro::kScene}));
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    // Car 1 needs no hot-wiring: its theft goes straight on to the garage.
    EXPECT_LT(at("cKEN_A12::HotwiringPassed"), at("cKEN_A12::HotwireCar"));
    EXPECT_LT(at("cKEN_A12::WaitBeforeOutro"), at("cKEN_A12::Passed"));
}

// The intro tapped, held and missing (a scene that raises no event 0 still
// ends), and the mission's waits fired at random.
TEST_F(KenA12Test, TheIntroSkippedOrMissingAndRandomWaitsEndCleanly) {
    std::vector<cMissionKit::sRun> runs = Runs("scene ");
    ASSERT_EQ(runs.size(), 3u);
    for (const cMissionKit::sRun& run : Runs("waits fired")) runs.push_back(run);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The player's death and arrest after each state of the intro and of the
// first theft each end the mission with (0, 0, 0) and give the world back.
TEST_F(KenA12Test, DeathAndArrestInTheIntroAndTheFirstTheftFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cIntro::", "cDoorHandler::DoTurn", "cDoorHandler::OpenDoor", "cKEN_A12::StealCar",
                              "cKEN_A12::HotwiringPassed", "cKEN_A12::GetCloseToGarage"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 12u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA12Test, DeathAndArrestAtTheGarageFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cKEN_A12::ParkInGarage", "cKEN_A12::WalkPlayerOut", "cKEN_A12::CountStolenCars",
                              "cGarageMonitor::"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 8u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA12Test, DeathAndArrestInTheLaterTheftsAndBeforeThePassFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cKEN_A12::HotwireCar", "cKEN_A12::WaitBeforeOutro", "cKEN_A12::Passed"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_EQ(runs.size(), 6u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The deadline: six hours from the next quarter hour, warned at 5:00 and at
// 5:30 of elapsed time, its end shown as hours, tens and units of minutes.
// Out of time fails with 1335, a lost car with 1336; the clock expiring
// once the third car is counted does nothing.
TEST_F(KenA12Test, TheClockAndTheLostCarFailWithTheirTexts) {
    kena12::cKEN_A12* mission = Launch();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->clock.duration, 6 * 4096);
    EXPECT_EQ(mission->clock.warningTimes, (std::array<int32_t, 2>{5 * 4096, 5 * 4096 + 2048}));
    EXPECT_EQ(mission->clock.warningTexts, (std::array<int32_t, 2>{1340, 1341}));

    // The clock's own time passing: the warnings, then the end.
    const auto passTo = [&](int32_t elapsed) {
        int32_t time = (mission->clock.start + elapsed) % cScriptClock::kDay;
        SetTimeOfDay(time);
    };
    const auto awaitObjective = [&](uint16_t textId) {
        for (int32_t i = 0; i < kObjectiveWait && !IsObjectiveShown(textId); ++i) sRunner->RunFrames(1);
        return IsObjectiveShown(textId);
    };
    // Counting first (from the next quarter hour), then the hours go by.
    passTo(8);
    sRunner->RunFrames(2 * cScriptClock::kCheckFrames);
    passTo(5 * 4096 + 8);
    EXPECT_TRUE(awaitObjective(kena12::kTextFirstWarning));
    passTo(5 * 4096 + 2048 + 8);
    EXPECT_TRUE(awaitObjective(kena12::kTextSecondWarning));

    // At three counted the clock's end does nothing.
    mission->stolenCount = 3;
    mission->OutOfTimeFailed();
    EXPECT_FALSE(AwaitReport(30).has_value());
    mission->stolenCount = 0;
    passTo(6 * 4096 + 8);
    EXPECT_EQ(AwaitReport(2 * cScriptClock::kCheckFrames), (sKitReport{false, 3, 1335}));
    EndByHand();

    mission = Launch();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->cars[0].Explode());
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1336}));
    EndByHand();
}

// A failed hot-wiring counts as done (the car is then taken as it stands);
// on the third car it calls both cops once and opens their door. Leaving
// the third car calls them too, without the door; 1330 shows for a car
// left that can still be driven.
TEST_F(KenA12Test, TheThirdCarCallsTheCopsOnce) {
    kena12::cKEN_A12* mission = Launch();
    ASSERT_NE(mission, nullptr);
    // Near the third car: the cops' spawn points are within reach.
    GetScriptPlayer(0).SetPosition(sPlaces_.cars[2]);
    sRunner->RunFrames(2);
    EnterCar(*mission, 2);
    EXPECT_EQ(Entries(*mission, "cKEN_A12::HotwireCar"), 1u);
    mission->HotwiringFailed();
    EXPECT_TRUE(mission->hotwired[2]);
    EXPECT_TRUE(mission->copsCalled);
    EXPECT_TRUE(mission->cops[0].cop.IsValid());
    EXPECT_TRUE(mission->cops[1].cop.IsValid());
    EXPECT_TRUE(mission->copDoor.door.IsValid());
    const Ped first = mission->cops[0].cop;
    LeaveCar();
    EXPECT_TRUE(IsObjectiveShown(kena12::kTextBackToCar));
    EXPECT_TRUE(mission->cops[0].cop.Equals(first)) << "the cops are called once";
    // Back in: no hot-wiring awaited now.
    EnterCar(*mission, 2);
    EXPECT_EQ(Entries(*mission, "cKEN_A12::HotwireCar"), 1u);
    EXPECT_GE(Entries(*mission, "cKEN_A12::HotwiringPassed"), 1u);
    EndByHand();

    mission = Launch();
    ASSERT_NE(mission, nullptr);
    GetScriptPlayer(0).SetPosition(sPlaces_.cars[2]);
    sRunner->RunFrames(2);
    EnterCar(*mission, 2);
    LeaveCar();
    EXPECT_TRUE(mission->copsCalled);
    EXPECT_TRUE(mission->cops[0].cop.IsValid());
    EXPECT_FALSE(mission->copDoor.door.IsValid()) << "leaving opens no door";
    EndByHand();
}

// A car left on its roof is no longer drivable: it gets no blip back and
// the player is not sent back to it.
TEST_F(KenA12Test, OnlyADrivableCarLeftCallsThePlayerBack) {
    kena12::cKEN_A12* mission = Launch();
    ASSERT_NE(mission, nullptr);
    EnterCar(*mission, 0);
    ClearObjective();
    ASSERT_TRUE(mission->cars[0].SetRotation(180, 0, 0));
    ASSERT_FALSE(mission->cars[0].IsDrivable());
    LeaveCar();
    EXPECT_FALSE(mission->carBlips[0].IsValid());
    EXPECT_TRUE(mission->carBlips[1].IsValid());
    EXPECT_FALSE(IsObjectiveShown(kena12::kTextBackToCar));
    EndByHand();
}

// With two cars counted, the blips lead a route to the last car at once;
// with fewer the cars are only listed as targets.
TEST_F(KenA12Test, TheRouteToTheLastCarStartsAtTwoCounted) {
    for (const int32_t counted : {1, 2}) {
        SCOPED_TRACE(counted);
        kena12::cKEN_A12* mission = Launch();
        ASSERT_NE(mission, nullptr);
        EnterCar(*mission, 0);
        ClearGpsRouteNow();
        mission->stolenCount = counted;
        LeaveCar();
        EXPECT_EQ(Radar().Route().IsActive(), counted == 2);
        EndByHand();
    }
}

// A garage that refuses the watch (locked, no handler serves it) is asked
// again every 10 frames.
TEST_F(KenA12Test, ARefusedGarageWatchIsRetriedEveryTenFrames) {
    kena12::cKEN_A12* mission = Launch();
    ASSERT_NE(mission, nullptr);
    EnterCar(*mission, 1);
    SetMissionGarageLockedNear(kena12::kGaragePoint, true);
    sRunner->RunFrames(kTriggerFrames);
    mission->SetState(MVK_SCRIPT_FN(kena12::cKEN_A12::ParkInGarage));
    const auto retryDue = [&]() -> int32_t {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.receiver == mission && wait.callback != nullptr &&
                std::string_view(wait.callback) == "cKEN_A12::RetryGarage") {
                return wait.dueFrame;
            }
        }
        return -1;
    };
    EXPECT_EQ(retryDue(), static_cast<int32_t>(ScriptFrameCounter()) + kena12::cKEN_A12::kRetryFrames);
    sRunner->RunFrames(kena12::cKEN_A12::kRetryFrames + 1);
    // The car stands still: the retry opens the garage, which takes the
    // watch this time.
    EXPECT_EQ(retryDue(), -1);
    EndByHand();
}

// A fail inside the garage box fades out, puts the player at the walk-out
// point, waits 60 frames, fades in and only then reports.
TEST_F(KenA12Test, AFailInsideTheGarageFadesAndPutsThePlayerOutside) {
    kena12::cKEN_A12* mission = Launch();
    ASSERT_NE(mission, nullptr);
    GetScriptPlayer(0).SetPosition(kena12::kGarageBoxCentre);
    sRunner->RunFrames(2);
    mission->CarDead();
    EXPECT_EQ(Entries(*mission, "cKEN_A12::FadeBeforeFail"), 1u);
    EXPECT_FALSE(AwaitReport(15 + 60).has_value()) << "the report waits for the fade and the 60 frames";
    const std::optional<sKitReport> report = AwaitReport(120);
    EXPECT_EQ(report, (sKitReport{false, 3, 1336}));
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    EXPECT_LT(std::abs(at.x - sPlaces_.walkOut.x), kFixedOne);
    EXPECT_LT(std::abs(at.y - sPlaces_.walkOut.y), kFixedOne);
    EndByHand();
}

// A cop spawn 200 units or more from the player makes no cop; a near one
// comes out, runs and is left to the police.
TEST_F(KenA12Test, ACopSpawnTooFarAwayMakesNoCop) {
    kena12::cKenA12MissionCop cop;
    GetScriptPlayer(0).SetPosition({sPlaces_.copSpawns[0].x + 200 * kFixedOne, sPlaces_.copSpawns[0].y, 0});
    cop.Spawn(0);
    EXPECT_FALSE(cop.cop.IsValid());
    GetScriptPlayer(0).SetPosition({sPlaces_.copSpawns[0].x + 199 * kFixedOne, sPlaces_.copSpawns[0].y, 0});
    cop.Spawn(0);
    ASSERT_TRUE(cop.cop.IsValid());
    EXPECT_EQ(cop.copIndex, 0);
    // Killed on the way: released, no attack.
    sRunner->RunFrames(kena12::cKenA12MissionCop::kRunDelay + 2);
    cop.cop.GetEntity()->Kill();
    sRunner->RunFrames(3);
    EXPECT_FALSE(cop.cop.IsValid());
    EXPECT_EQ(WaitOf(cop), "") << "a dead cop attacks no one";
    Neutral();
}

// The world ignores the player from 35 units of the garage in until he is
// beyond 38 again.
TEST_F(KenA12Test, TheGarageMonitorTogglesAt35InAnd38Out) {
    kena12::cGarageMonitor monitor;
    const auto place = [&](double units) {
        GetScriptPlayer(0).SetPosition(
            {sPlaces_.approach.x, sPlaces_.approach.y - static_cast<int32_t>(units * kFixedOne), 0});
        sRunner->RunFrames(kTriggerFrames);
    };
    place(50);
    monitor.SetState(MVK_SCRIPT_FN(kena12::cGarageMonitor::PlayerFarFromGarage));
    const char* in = "cGarageMonitor::MakeIgnorePlayer";
    const char* out = "cGarageMonitor::MakeNotIgnorePlayer";
    place(36);
    EXPECT_EQ(WaitOf(monitor), in);
    place(34);
    EXPECT_EQ(WaitOf(monitor), out);
    place(37);
    EXPECT_EQ(WaitOf(monitor), out);
    place(39);
    EXPECT_EQ(WaitOf(monitor), in);
    GetScriptPlayer(0).SetControlState(false, false);
    Neutral();
}

}  // namespace

namespace {

// The setters the story missions add each set and clear their own bit or
// byte and leave every other one as it was.
TEST_F(KenA12Test, TheAddedSettersChangeOnlyTheirOwnBitOrByte) {
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    Ped ped = creation::CreatePedDefault(1, 0);
    ModelRequest model;
    ASSERT_TRUE(model.Request(2));
    for (int32_t i = 0; i < 60 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
    Vehicle car = creation::CreateVehicle(model, 0, 1, 0);
    ASSERT_TRUE(ped.IsValid());
    ASSERT_TRUE(car.IsValid());
    auto* pedEntity = dynamic_cast<cPed*>(ped.GetEntity());
    auto* carEntity = dynamic_cast<cVehicle*>(car.GetEntity());
    ASSERT_NE(pedEntity, nullptr);
    ASSERT_NE(carEntity, nullptr);

    // What a setter changes, read as one word: the ped's flags, the
    // player's flags, the vehicle's two bytes side by side.
    const auto carBytes = [&] { return uint64_t{carEntity->GetByteSetting()} | uint64_t{carEntity->GetDriveOffset()} << 8; };
    struct sCase {
        const char* name;
        std::function<bool(bool)> set;
        std::function<uint64_t()> read;
        uint64_t bits;
    };
    const std::array<sCase, 4> cases = {{
        {"Ped::SetFlagBit4", [&](bool on) { return ped.SetFlagBit4(on); }, [&] { return pedEntity->PedFlags(); },
         uint64_t{1} << 4},
        {"ScriptPlayer::SetPlayerFlagB (state bit 16)", [&](bool on) { return GetScriptPlayer(0).SetPlayerFlagB(on); },
         [&] { return uint64_t{player->Flags()}; }, uint64_t{1} << 16},
        {"Vehicle::SetByteSetting", [&](bool on) { return car.SetByteSetting(on ? 0xa5 : 0); }, carBytes, 0xa5},
        {"Vehicle::SetDriveOffset", [&](bool on) { return car.SetDriveOffset(on ? 0x5a : 0); }, carBytes,
         uint64_t{0x5a} << 8},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.set(false));
        const uint64_t before = c.read();
        ASSERT_TRUE(c.set(true));
        EXPECT_EQ(c.read(), before | c.bits);
        ASSERT_TRUE(c.set(false));
        EXPECT_EQ(c.read(), before);
    }
    // A byte setter takes bytes only.
    EXPECT_FALSE(car.SetByteSetting(256));
    EXPECT_FALSE(car.SetDriveOffset(-1));
    EXPECT_FALSE(Vehicle().SetByteSetting(1));
    EXPECT_FALSE(Ped().SetFlagBit4(true));
    ped.Delete(0);
    car.Delete(0);
    model.Release();
}

// The player's death and arrest inside the pass's longest stretches
// without a state entry: each heard, with one report.
TEST_F(KenA12Test, DeathAndArrestBetweenStatesFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : cMissionKit::Derive(Steps(), sTrace)) {
        if (run.frame >= 0) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
