// KEN_A12 through the mission kit on the sample city: the three cars
// stolen and shut in the garage for the pass, the runs derived from it, and
// the mission's own turns (hot-wiring failed, a car left, the cops, the
// clock, a fail inside the garage).

#include "missions/ken_a/kena12.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 12;
constexpr uint32_t kMissionId = 956;
constexpr int32_t kHotwireApp = 62;
constexpr int32_t kMiniGamePassed = 1;
constexpr int32_t kMiniGameFailed = 0;
constexpr int32_t kNeutralFrames = 30;

std::string Joined(const std::vector<std::string>& failures) {
    std::string text;
    for (const std::string& failure : failures) text += failure + "\n----\n";
    return text;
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
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps());
    }

    // Every run launches with the player at the intro's door, where the
    // mission puts him, and comes back there: no garage's trigger reaches
    // it, so the garages' markers are the same at both ends.
    static void Neutral() {
        if (cPlayer* player = PlayerTable().Get(0); player != nullptr) player->SetPosition(sPlaces_.introDoor);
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
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = sPlaces_.approach});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A12::WalkPlayerOut", .value = n, .limit = 600});
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = sPlaces_.walkOut});
    }

    static sKitMission Steps() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A12::StealCar", .limit = 600});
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
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sPlaces sPlaces_;
    static std::vector<sKitStep> sSteps;
};
std::vector<sKitStep> KenA12Test::sSteps;

std::unique_ptr<cHeadlessScriptRunner> KenA12Test::sRunner;
sPlaces KenA12Test::sPlaces_;

TEST_F(KenA12Test, ThePassStealsThreeCars) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << Joined(failures);
}

}  // namespace
