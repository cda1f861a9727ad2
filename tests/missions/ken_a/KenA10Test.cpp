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
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/CameraCommands.h"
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
        Neutral();
        // The first launch on a new game completes the missions before this
        // one: a first pass, not judged, brings the world to where a player
        // who has reached KEN_A10 has it.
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

    static sFixedVector VevarsCar() {
        const cKEN_A10* mission = gKEN_A10.Process();
        return mission != nullptr && mission->car.IsValid() ? mission->car.GetPosition() : sFixedVector{};
    }
    static sKitMission Steps() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::EnterCar", .limit = kLaunchFrames});
        // A skipped intro hands the player back while the door still walks
        // him out: the warp into the car waits for that walk.
        sSteps.push_back({.kind = eKitStep::kFrames, .value = kWalkOutFrames});
        sSteps.push_back({.kind = eKitStep::kEnterVehicleAt, .point = sPlaces_.carStart});
        // The GPS tutorial, while the player has not done it: he sets his
        // route to Ling on the map (its end marks it done).
        if (GetMapTutorialStep() != 3) {
            sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::CheckGPSTutorialDone", .limit = 60});
            sSteps.push_back({.kind = eKitStep::kGpsRouteTo, .point = sPlaces_.lingPoint});
        }
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::DriveToLing", .limit = 120});
        sSteps.push_back({.kind = eKitStep::kDriveTo, .point = sPlaces_.lingStop});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::WaitForWantedLevelChange",
                          .limit = kSceneFrames});
        // The police lose him: the stars flash, then lapse.
        sSteps.push_back({.kind = eKitStep::kWantedLevel, .value = 0});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::WantedStarsFlashing", .limit = 60});
        // Ling never sat in (the sample's shot is shorter than her walk):
        // the player left in the takedown's car goes back to Vevar's once
        // the stars have lapsed.
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::GetBackIntoCar", .limit = 900});
        sSteps.push_back({.kind = eKitStep::kEnterVehicleAt, .pointOf = &VevarsCar});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::GoToApartment", .limit = 60});
        sSteps.push_back({.kind = eKitStep::kDriveTo, .point = sPlaces_.apartment});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A10::Passed", .limit = kSceneFrames});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.endLimit = 2400;
        return mission;
    }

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
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return 0;
        uint32_t entries = 0;
        for (const sScriptStateVisit& visit : record->visits) {
            if (visit.state != nullptr && visit.state == state) entries += visit.count;
        }
        return entries;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) {
        const size_t before = ScriptProbe().MissionEnds().size();
        for (int32_t i = 0; i < frames && ScriptProbe().MissionEnds().size() == before; ++i) sRunner->RunFrames(1);
        if (ScriptProbe().MissionEnds().size() == before) return std::nullopt;
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        return sKitReport{end.passed, end.kind, end.textId};
    }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    static void EndByHand() {
        if (gKEN_A10.Process() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && gKEN_A10.Process() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    static void IntoCar(const Vehicle& vehicle) {
        ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(vehicle, 0, 0));
        PlayerTable().Get(0)->OnEnterVehicle(*vehicle.GetEntity());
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

}  // namespace

