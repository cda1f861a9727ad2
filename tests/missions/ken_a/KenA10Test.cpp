// KEN_A10 through the mission kit on the sample city: Vevar's car taken,
// the drive to Ling, the takedown, the police shaken off and the apartment
// for the pass, the runs derived from it, and the mission's own turns (the
// GPS tutorial, the help retries, the trip skip, the car lost, the scenes'
// own cases and the convoy).

#include "missions/ken_a/kena10.h"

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
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "missions/main/TripSkip.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace kena10;

constexpr uint32_t kSeed = 10;
constexpr uint32_t kMissionId = 954;
// KEN_A02, and a mission record's status once done.
constexpr uint32_t kKenA02 = 946;
constexpr uint32_t kDoneStatus = 3;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kSceneFrames = 3000;
constexpr int32_t kWalkOutFrames = cDoorHandler::kWalkThroughLimit + 60;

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
    sFixedVector introDoor{};
    sFixedVector carStart{};
    sFixedVector lingPoint{};
    sFixedVector lingStop{};
    sFixedVector apartment{};
    sFixedVector takedown{};
    sFixedVector convoyStart{};
};

class KenA10Test : public ::testing::Test {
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
        sPlaces_.introDoor = PlanPoint(plan, eCityPlaceRole::kContact, "931-0-door");
        sPlaces_.carStart = PlanPoint(plan, eCityPlaceRole::kSpot, "kena10-car-start");
        sPlaces_.lingPoint = PlanPoint(plan, eCityPlaceRole::kSpot, "kena10-ling-point");
        sPlaces_.lingStop = PlanPoint(plan, eCityPlaceRole::kSpot, "kena10-ling-stop");
        sPlaces_.apartment = PlanPoint(plan, eCityPlaceRole::kSpot, "kena10-apartment");
        sPlaces_.takedown = PlanPoint(plan, eCityPlaceRole::kSpot, "kena10-takedown");
        sPlaces_.convoyStart = PlanPoint(plan, eCityPlaceRole::kSpot, "kena10-convoy-start");

        MissionDirector().Titler();
        // The main script's bookend makes its fade at its first fall-back
        // and keeps it: made now, a run whose scene falls back finds it as
        // every later one does.
        CutsceneBookend().Reset();
        CutsceneBookend().SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        sRunner->RunFrames(120);
        Neutral();
        // The first launch on a new game completes the missions before this
        // one: a first pass, not judged, brings the world to where a player
        // who has reached KEN_A10 has it.
        // KEN_A02 done too: it is no step on the way here, and left open
        // its launcher stands at the same door, where a run's end puts the
        // player back and so launches it.
        MissionDirector().SetMissionStatus(kKenA02, kDoneStatus);
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps());
        // The runs derived later start as this one, with the tutorial done.
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sPlaces_.introDoor, 1, 0);
        player.SetWantedLevel(0, false, true, false);
        player.SetPosition(sPlaces_.introDoor);
        sRunner->RunFrames(kNeutralFrames);
    }
    void SetUp() override { Neutral(); }

    // Once the stars have lapsed he is sent to the apartment: at once when
    // the scene handed him Vevar's car back, else once he has gone back to
    // it (when the bookend's sweep falls back to its fade, the car is moved
    // off to its car point and Ling never gets in: he is left in the
    // takedown's car).
    static bool AtTheWheelForTheApartment() {
        const cKEN_A10* mission = gKEN_A10.Process();
        if (mission == nullptr) return false;
        if (Entries(*mission, "cKEN_A10::GoToApartment") > 0) return true;
        if (Entries(*mission, "cKEN_A10::GetBackIntoCar") > 0 &&
            GetScriptPlayer(0).GetVehicle().GetEntity() != mission->car.GetEntity()) {
            EnterAsAPlayerGetsIn(mission->car.GetEntity());
        }
        return false;
    }
    // The GPS tutorial, while the player has not done it (a replay gives
    // him a game where he has not): he sets his route to Ling on the map
    // (its end marks it done). Met once the mission has looked.
    static bool RouteToLingInTheTutorial() {
        const cKEN_A10* mission = gKEN_A10.Process();
        if (mission == nullptr) return false;
        if (mission->gpsTutorialActive) {
            SetGpsRouteToLocationDefault(sPlaces_.lingPoint, false);
            return true;
        }
        return Entries(*mission, "cKEN_A10::StartGPSTutorial") > 0;
    }
    static sKitMission Steps() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::EnterCar", .limit = kLaunchFrames});
        // A skipped intro hands the player back while the door still walks
        // him out: the warp into the car waits for that walk.
        sSteps.push_back({.kind = eKitStep::kFrames, .value = kWalkOutFrames});
        sSteps.push_back({.kind = eKitStep::kEnterVehicleAt, .point = sPlaces_.carStart});
        sSteps.push_back({.kind = eKitStep::kAwaitAct, .limit = 60, .act = RouteToLingInTheTutorial});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::DriveToLing", .limit = 120});
        sSteps.push_back({.kind = eKitStep::kDriveTo, .point = sPlaces_.lingStop});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::WaitForWantedLevelChange",
                          .limit = kSceneFrames});
        // The police lose him: the stars flash, then lapse.
        sSteps.push_back({.kind = eKitStep::kWantedLevel, .value = 0});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::WantedStarsFlashing", .limit = 60});
        sSteps.push_back({.kind = eKitStep::kAwaitAct, .limit = 900, .act = AtTheWheelForTheApartment});
        sSteps.push_back({.kind = eKitStep::kDriveTo, .point = sPlaces_.apartment});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::Passed", .limit = kSceneFrames});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.endLimit = 2400;
        // The drives and the convoy go on through areas and timers.
        mission.stretchRuns = 4;
        return mission;
    }

    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    // Launched, and on until the state is entered.
    static cKEN_A10* LaunchTo(std::string_view state, int32_t frames = kLaunchFrames) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < frames; ++i) {
            sRunner->RunFrames(1);
            cKEN_A10* process = gKEN_A10.Process();
            if (process != nullptr && Entries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    static void EndByHand() {
        if (gKEN_A10.Process() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && gKEN_A10.Process() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    static void IntoCar(const Vehicle& vehicle) {
        ASSERT_TRUE(EnterAsAPlayerGetsIn(vehicle.GetEntity()));
        sRunner->RunFrames(2);
    }
    static void OutOfCar() {
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        GetScriptPlayer(0).WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
        sRunner->RunFrames(2);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sPlaces sPlaces_;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA10Test::sRunner;
sPlaces KenA10Test::sPlaces_;
std::vector<sKitStep> KenA10Test::sSteps;
cMissionKit::sPassTrace KenA10Test::sTrace;

// The kit's pass: the car taken, Ling reached, the takedown watched, the
// police lost and the apartment reached; the outro and the respray play, 60
// frames later the mission passes, is paid 50 and sets flags 12 and 13.
TEST_F(KenA10Test, ThePassDrivesLingAndReachesTheApartment) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 50u);
    for (const char* scene : {cIntro::kScene, cMidtro::kShot1Scene, cMidtro::kShot2Scene, cMidtro::kShot3Scene,
                              cOutro::kScene, cOutro::kResprayScene}) {
        EXPECT_NE(std::find(trace.scenes.begin(), trace.scenes.end(), scene), trace.scenes.end()) << scene;
    }
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cKEN_A10::MidtroCutsceneDone"), at("cKEN_A10::OutroCutsceneDone"));
    EXPECT_LT(at("cKEN_A10::OutroCutsceneDone"), at("cKEN_A10::Passed"));
    EXPECT_TRUE(GetProgressFlag(12));
    EXPECT_TRUE(GetProgressFlag(13));
}


// Every run the pass gives (each scene tapped, held and missing; the
// player's death and arrest one frame after each state; the mission's waits
// fired at random), in chunks that the shards share: each ends with one
// report and the world given back. A tap before the intro's event 1 or no
// intro file leaves the car to the scene's end.
class KenA10RunsTest : public KenA10Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(KenA10RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA10RunsTest, ::testing::Range(0, kRunChunks));

// Vevar's car lost: 30 frames, then 1351 before the midtro has ended and
// 1352 after it; a second loss changes nothing.
TEST_F(KenA10Test, TheCarLostFailsWithTheTextOfTheMidtrosEnd) {
    for (const bool afterMidtro : {false, true}) {
        SCOPED_TRACE(afterMidtro);
        cKEN_A10* mission = LaunchTo("cKEN_A10::EnterCar");
        ASSERT_NE(mission, nullptr);
        mission->midtroDone = afterMidtro;
        const size_t before = ReportCount();
        ASSERT_TRUE(mission->car.Explode());
        sRunner->RunFrames(5);
        EXPECT_EQ(Entries(*mission, "cKEN_A10::WaitBeforeCarDestroyed"), 1u);
        sRunner->RunFrames(20);
        EXPECT_EQ(ReportCount(), before) << "the report waits 30 frames";
        const std::optional<sKitReport> report = AwaitReport(30);
        EXPECT_EQ(report, (sKitReport{false, 3, afterMidtro ? 1352u : 1351u}));
        EndByHand();
    }
    // A second loss while the first one's fail is chosen is ignored.
    cKEN_A10* mission = LaunchTo("cKEN_A10::EnterCar");
    ASSERT_NE(mission, nullptr);
    mission->failKind = 1;
    mission->CarDestroyed();
    EXPECT_EQ(Entries(*mission, "cKEN_A10::Failed"), 0u);
    mission->failKind = 0;
    EndByHand();
}

// With the death or arrest event missed (the handles cleared), the pass,
// a state entry and the car's loss go down the frame's death path: one
// (0, 0, 0) report, never a pass or a car fail.
TEST_F(KenA10Test, AMissedDeathReportsThroughTheDeathPathOnce) {
    for (const std::string_view state : {"Passed", "EnterCar", "CarDestroyed"}) {
        SCOPED_TRACE(state);
        cKEN_A10* mission = LaunchTo("cKEN_A10::EnterCar");
        ASSERT_NE(mission, nullptr);
        mission->ClearCallbacks();
        const size_t before = ReportCount();
        PlayerTable().Get(0)->SetHealth(0);
        PlayerTable().Get(0)->Kill();
        if (state == "Passed") mission->SetState(MVK_SCRIPT_FN(cKEN_A10::Passed));
        if (state == "EnterCar") mission->SetState(MVK_SCRIPT_FN(cKEN_A10::EnterCar));
        if (state == "CarDestroyed") mission->SetState(MVK_SCRIPT_FN(cKEN_A10::CarDestroyed));
        sRunner->RunFrames(30);
        ASSERT_EQ(ReportCount(), before + 1);
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 0, 0}));
        EndByHand();
    }
}

// Another vehicle entered at the start shows the objective again; with the
// tutorial not done, the tutorial polls the route's destination every frame
// until it lies within 204,799 raw units of Ling's point.
TEST_F(KenA10Test, TheGpsTutorialPollsUntilTheRouteLeadsToLing) {
    SetMapTutorialStep(0);
    cKEN_A10* mission = LaunchTo("cKEN_A10::EnterCar");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(kWalkOutFrames);
    const Vehicle other = creation::CreateVehicle(mission->models[6], 0, 1, 0);
    ASSERT_TRUE(other.IsValid());
    IntoCar(other);
    EXPECT_EQ(Entries(*mission, "cKEN_A10::EnterCar"), 2u) << "another car: the objective again";
    OutOfCar();
    IntoCar(mission->car);
    EXPECT_EQ(Entries(*mission, "cKEN_A10::StartGPSTutorial"), 1u);
    EXPECT_TRUE(mission->gpsTutorialActive);
    ClearGpsRouteNow();
    const uint32_t polls = Entries(*mission, "cKEN_A10::CheckGPSTutorialDone");
    sRunner->RunFrames(10);
    EXPECT_GE(Entries(*mission, "cKEN_A10::CheckGPSTutorialDone"), polls + 9) << "polled every frame";
    EXPECT_EQ(Entries(*mission, "cKEN_A10::WaitUntilFadedUp"), 0u);
    // A route to a point just beyond the range keeps it polling; one inside
    // ends the tutorial.
    EXPECT_GT(RawDistance({kLingPoint.x + 204800, kLingPoint.y, 0}, kLingPoint), kGpsTutorialRange);
    EXPECT_EQ(RawDistance({kLingPoint.x + 204799, kLingPoint.y, 0}, kLingPoint), kGpsTutorialRange);
    SetGpsRouteToLocationDefault(sPlaces_.lingPoint, false);
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(*mission, "cKEN_A10::WaitUntilFadedUp"), 1u);
    EXPECT_FALSE(mission->gpsTutorialActive);
    EndByHand();
}

// Help 1328 waits 210 frames and is retried every 10 until it shows, once.
TEST_F(KenA10Test, TheSteeringHelpIsRetriedEveryTenFramesAndShownOnce) {
    cKEN_A10* mission = LaunchTo("cKEN_A10::DriveToLing", 1200);
    if (mission == nullptr) {
        mission = gKEN_A10.Process();
        ASSERT_NE(mission, nullptr);
        sRunner->RunFrames(kWalkOutFrames);
        IntoCar(mission->car);
        sRunner->RunFrames(2);
    }
    ASSERT_EQ(Entries(*mission, "cKEN_A10::DriveToLing"), 1u);
    const auto due = [&]() -> int32_t {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.receiver == mission && wait.callback != nullptr &&
                std::string_view(wait.callback) == "cKEN_A10::DisplaySteeringAssistHelp") {
                return wait.dueFrame;
            }
        }
        return -1;
    };
    EXPECT_GT(due(), static_cast<int32_t>(ScriptFrameCounter()) + 200);
    // Refused (the help held back by the context help): retried in 10.
    mission->steeringHelpShown = false;
    mission->ClearCallbacks();
    ContextHelp().SetHold(true);
    mission->DisplaySteeringAssistHelp();
    if (!mission->steeringHelpShown) {
        EXPECT_EQ(due(), static_cast<int32_t>(ScriptFrameCounter()) + cKEN_A10::kHelpRetryFrames);
    }
    mission->steeringHelpShown = true;
    mission->ClearCallbacks();
    mission->DisplaySteeringAssistHelp();
    EXPECT_EQ(due(), -1) << "shown once";
    EndByHand();
}

// The trip skip's point is stored once however often the mission starts;
// taken, the skip fades out, puts the player at Ling's point facing 180 in
// Vevar's car and starts the midtro 30 frames later.
TEST_F(KenA10Test, TheTripSkipGoesToLingAndStartsTheMidtro) {
    cKEN_A10* mission = LaunchTo("cKEN_A10::EnterCar");
    ASSERT_NE(mission, nullptr);
    const uint32_t points = TripSkip().SkipPointCount();
    EXPECT_GE(points, 1u);
    EndByHand();
    mission = LaunchTo("cKEN_A10::EnterCar");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(TripSkip().SkipPointCount(), points) << "the point is not added twice";
    sRunner->RunFrames(kWalkOutFrames);
    TripSkip().SetSkipState(0);
    mission->SetStateToFadeOutForTripSkip();
    EXPECT_FALSE(mission->tripSkipArmed);
    sRunner->RunFrames(20);
    EXPECT_EQ(Entries(*mission, "cKEN_A10::DoTripSkip"), 1u);
    const ScriptPlayer& player = GetScriptPlayer(0);
    EXPECT_TRUE(player.GetVehicle().Equals(mission->car)) << "on foot: put into the car";
    const sFixedVector at = player.GetPosition();
    EXPECT_LT(std::abs(at.x - sPlaces_.lingPoint.x), 2 * kFixedOne);
    EXPECT_LT(std::abs(at.y - sPlaces_.lingPoint.y), 2 * kFixedOne);
    sRunner->RunFrames(25);
    EXPECT_EQ(Entries(*mission, "cKEN_A10::DoMidtroCutscene"), 0u);
    sRunner->RunFrames(10);
    EXPECT_EQ(Entries(*mission, "cKEN_A10::DoMidtroCutscene"), 1u);
    EndByHand();
}

// Back in the car: stage 2 without a wanted level goes on to the apartment,
// stage 3 with one to losing the police again; standing in the apartment's
// circle starts the outro at once.
TEST_F(KenA10Test, BackInTheCarTheStageFollowsTheWantedLevel) {
    struct sCase {
        int32_t stage;
        int32_t wanted;
        const char* state;
        int32_t stageAfter;
    };
    for (const sCase& c : {sCase{2, 0, "cKEN_A10::GoToApartment", 3}, sCase{3, 2, "cKEN_A10::LoseCopsAgain", 4},
                           sCase{1, 0, "cKEN_A10::DriveToLing", 1}}) {
        SCOPED_TRACE(c.state);
        cKEN_A10* mission = LaunchTo("cKEN_A10::EnterCar");
        ASSERT_NE(mission, nullptr);
        sRunner->RunFrames(kWalkOutFrames);
        GetScriptPlayer(0).SetPosition(sPlaces_.carStart);
        IntoCar(mission->car);
        mission->stage = c.stage;
        GetScriptPlayer(0).SetWantedLevel(c.wanted, false, true, true);
        const uint32_t before = Entries(*mission, c.state);
        mission->CheckIfProperCar2();
        sRunner->RunFrames(1);
        EXPECT_EQ(Entries(*mission, c.state), before + 1);
        EXPECT_EQ(mission->stage, c.stageAfter);
        GetScriptPlayer(0).SetWantedLevel(0, false, true, false);
        EndByHand();
    }
    cKEN_A10* mission = LaunchTo("cKEN_A10::EnterCar");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(kWalkOutFrames);
    GetScriptPlayer(0).SetPosition(sPlaces_.carStart);
    IntoCar(mission->car);
    mission->car.SetPosition(sPlaces_.apartment);
    sRunner->RunFrames(2);
    mission->SetState(MVK_SCRIPT_FN(cKEN_A10::GoToApartment));
    EXPECT_EQ(Entries(*mission, "cKEN_A10::StartOutroCutscene"), 1u) << "inside: the outro at once";
    EXPECT_FALSE(mission->apartmentBlip.IsValid());
    EndByHand();
}

// The outro's start by the car's heading: sideways (61..119, 241..299) or
// another vehicle or on foot fades and puts the car at the kerb.
TEST(KenA10OutroTest, TheSidewaysHeadingsAreTheBandsGiven) {
    for (const int32_t h : {61, 90, 119, 241, 270, 299, -90, 450}) EXPECT_TRUE(IsSidewaysHeading(h)) << h;
    for (const int32_t h : {0, 60, 120, 180, 240, 300, 359, -1}) EXPECT_FALSE(IsSidewaysHeading(h)) << h;
}

// The pass's midtro: the scene holds neither cars nor officers once it is
// over; the car he is left sitting in is released, not deleted;
// the respray scene is loaded once.
TEST_F(KenA10Test, AfterTheScenesNothingIsHeldAndTheResprayLoadsOnce) {
    EXPECT_EQ(std::count(sTrace.scenes.begin(), sTrace.scenes.end(), std::string(cOutro::kResprayScene)), 1);
    EXPECT_EQ(std::count(sTrace.states.begin(), sTrace.states.end(), std::string("cOutro::PlayRespray")), 1);
    cKEN_A10* mission = LaunchTo("cKEN_A10::EnterCar");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(kWalkOutFrames);
    GetScriptPlayer(0).SetPosition(sPlaces_.carStart);
    IntoCar(mission->car);
    for (int32_t i = 0; i < 300 && Entries(*mission, "cKEN_A10::DriveToLing") == 0; ++i) {
        if (Entries(*mission, "cKEN_A10::CheckGPSTutorialDone") > 0) SetGpsRouteToLocationDefault(kLingPoint, false);
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(Entries(*mission, "cKEN_A10::DriveToLing"), 1u);
    mission->car.SetPosition(sPlaces_.lingStop);
    for (int32_t i = 0; i < kSceneFrames && Entries(*mission, "cKEN_A10::MidtroCutsceneDone") == 0; ++i) {
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(Entries(*mission, "cKEN_A10::MidtroCutsceneDone"), 1u);
    const cMidtro& midtro = mission->midtro;
    for (const Entity* held : std::initializer_list<const Entity*>{
             &midtro.policeCar, &midtro.copDriver, &midtro.copPassenger, &midtro.playerCar, &midtro.ling,
             &midtro.takedownCar, &midtro.takedownCopA, &midtro.takedownCopB, &midtro.chaseCar, &midtro.copCarA,
             &midtro.copCarB}) {
        EXPECT_FALSE(held->IsValid());
    }
    EXPECT_TRUE(GetScriptPlayer(0).GetVehicle().IsValid()) << "the car he sat in was released, not deleted";
    EXPECT_TRUE(mission->midtroDone);
    EXPECT_EQ(TripSkip().SkipState(), 0) << "a relaunch offers the skip";
    EndByHand();
}

// The convoy: nothing before the player is within 150 units of its start;
// then four cars; damage to one sends them all wandering; Release before
// the trigger only cancels it.
TEST_F(KenA10Test, TheConvoyStartsWithin150AndBreaksUpOnDamage) {
    cMissionIncidentalEvent convoy;
    const sFixedVector start = sPlaces_.convoyStart;
    GetScriptPlayer(0).SetPosition({start.x + 151 * kFixedOne, start.y, 0});
    sRunner->RunFrames(2);
    convoy.Setup({65, 66, 82, 84});
    for (int32_t i = 0; i < 120 && !std::all_of(convoy.models.begin(), convoy.models.end(),
                                                 [](const ModelRequest& m) { return m.IsLoaded(); });
         ++i) {
        sRunner->RunFrames(1);
    }
    sRunner->RunFrames(5);
    EXPECT_FALSE(convoy.cars[0].IsValid()) << "beyond 150: nothing made";
    GetScriptPlayer(0).SetPosition({start.x + 149 * kFixedOne, start.y, 0});
    sRunner->RunFrames(5);
    for (const Vehicle& car : convoy.cars) EXPECT_TRUE(car.IsValid());
    EXPECT_EQ(convoy.waypointIndex, 1);
    convoy.cars[2].GetEntity()->OnDamaged({.damageKind = 1});
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(convoy, "cMissionIncidentalEvent::StartWandering"), 1u);
    convoy.Release();
    for (const Vehicle& car : convoy.cars) EXPECT_FALSE(car.IsValid()) << "given back as traffic";
    for (const Ped& driver : convoy.drivers) EXPECT_FALSE(driver.IsValid());

    cMissionIncidentalEvent early;
    GetScriptPlayer(0).SetPosition({start.x + 200 * kFixedOne, start.y, 0});
    sRunner->RunFrames(2);
    early.Setup({65, 66, 82, 84});
    early.Release();
    GetScriptPlayer(0).SetPosition(start);
    sRunner->RunFrames(5);
    EXPECT_FALSE(early.cars[0].IsValid()) << "released before the trigger: never made";
    Neutral();
}

}  // namespace

