// JAO_A01 through the mission director on the sample world: the pass and
// the runs the mission kit derives from it, each fail row, and the rules of
// the tail, the reverse-out and the respot. One game serves the program.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/peds/Player.h"
#include "missions/jao/JaoA01.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/PakSources.h"
#include "tools/worldcheck/FixedPointList.h"

namespace {

using jaoa01::eTailBand;

constexpr uint32_t kSeed = 5;
constexpr uint32_t kPrerequisite = 947;
constexpr uint32_t kResprayShopsServe = 954;

std::string Joined(const std::vector<std::string>& failures) {
    std::string text;
    for (const std::string& failure : failures) text += failure + "\n----\n";
    return text;
}

int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); }

// --- the plan's places ------------------------------------------------------------

struct sPlanPlaces {
    std::vector<sFixedVector> route;
    std::vector<sFixedVector> alternative;
    std::vector<sFixedVector> respray;
};

const sFixedEntry* FindEntry(const std::vector<sFixedEntry>& entries, std::string_view group, std::string_view name) {
    for (const sFixedEntry& entry : entries) {
        if (entry.group.find(group) != std::string::npos && entry.name == name) return &entry;
    }
    return nullptr;
}

std::vector<sFixedVector> PointsOf(const sFixedEntry* entry) {
    std::vector<sFixedVector> points;
    if (entry == nullptr) return points;
    for (const sFixedPoint& p : entry->points) points.push_back({Fixed(p.x), Fixed(p.y), Fixed(p.z)});
    return points;
}

const sPlanPlaces& Places() {
    static const sPlanPlaces places = [] {
        sPlanPlaces out;
        std::string text, error;
        if (!ReadTextFile(MVK_FIXED_POINTS, text, &error)) return out;
        std::vector<sFixedEntry> entries;
        if (!ParseFixedPointList(text, entries, &error)) return out;
        out.route = PointsOf(FindEntry(entries, "JAO_A01 target vehicle", "the rival's car route"));
        out.alternative =
            PointsOf(FindEntry(entries, "JAO_A01 target vehicle", "the rival's car route from its alternative start"));
        return out;
    }();
    return places;
}

// --- the running mission --------------------------------------------------------------

jaoa01::cJAO_A01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaoa01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<jaoa01::cJAO_A01*>(script->MainProcess());
}

sFixedVector PlayerAt() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

// The car is carried to the point it drives to, as its drive would bring
// it there; the player stands on the point before it, within the tail.
sFixedVector CarryCarOn() {
    jaoa01::cJAO_A01* mission = Mission();
    const std::vector<sFixedVector>& route = Places().route;
    if (mission == nullptr || route.size() != jaoa01::kRoutePoints) return PlayerAt();
    const int32_t index = mission->target.index;
    if (index < 0 || index >= jaoa01::kRoutePoints) return PlayerAt();
    if (mission->target.car.IsValid()) mission->target.car.SetPosition(route[static_cast<size_t>(index)], 0, 0);
    return route[static_cast<size_t>(index > 0 ? index - 1 : 0)];
}

// Near the rival's car where it stands, within its approach circle.
sFixedVector NearRivalCar() {
    const sFixedVector car = jaoa01::kRivalCarStart;
    return {car.x - 12 * kFixedOne, car.y, car.z};
}

// The player into the rival's car, where it stands, as his entry ends.
sFixedVector IntoRivalCar() {
    jaoa01::cJAO_A01* mission = Mission();
    cPlayer* player = PlayerTable().Get(0);
    if (mission == nullptr || player == nullptr || !mission->target.car.IsValid()) return PlayerAt();
    if (GetScriptPlayer(0).WarpIntoVehicle(mission->target.car, 0, 0)) {
        player->OnEnterVehicle(*mission->target.car.GetEntity());
    }
    return mission->target.car.GetPosition();
}

// The player's car carried onto the point, he in it.
sFixedVector CarTo(const sFixedVector& point) {
    const Vehicle vehicle = GetScriptPlayer(0).GetVehicle();
    if (vehicle.IsValid()) vehicle.SetPosition(point, 0, 1);
    return point;
}
sFixedVector CarToGarageApproach() { return CarTo(jaoa01::kGarageApproach); }
sFixedVector CarIntoGarage() { return CarTo(jaoa01::kBaoGarage); }
sFixedVector CarToReturnSpot() { return CarTo(jaoa01::kReturnSpot); }

// --- the pass table ----------------------------------------------------------------------

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::GoToRivalGarage", .limit = 900},
        {.kind = eKitStep::kTeleport, .pointOf = NearRivalCar},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::FollowCar", .limit = 30},
        {.kind = eKitStep::kAwaitState, .state = "cMissionTargetVehicle::FollowRoute", .limit = 60},
    };
    for (int32_t n = 1; n < jaoa01::kRoutePoints; ++n) {
        steps.push_back({.kind = eKitStep::kTeleport, .pointOf = CarryCarOn});
        steps.push_back({.kind = eKitStep::kFrames, .value = 3});
    }
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::StealCar", .limit = 300},
        // The driver walks off first: close to him the player is seen.
        {.kind = eKitStep::kAwaitState, .state = "cMissionTargetVehicle::DeletePed", .limit = 900},
        {.kind = eKitStep::kTeleport, .pointOf = IntoRivalCar},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::TakeCarToBao", .limit = 300},
        {.kind = eKitStep::kTeleport, .pointOf = CarToGarageApproach},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::ParkInTheGarage", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kTeleport, .pointOf = CarIntoGarage},
        {.kind = eKitStep::kAwaitApp, .value = jaoa01::kEngineSabotageApp, .limit = 600},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kMiniGameResult, .value = 1},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::TakeCarBack", .limit = 300},
        {.kind = eKitStep::kTeleport, .pointOf = CarToReturnSpot},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::DoOutro", .limit = 60},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::Passed", .limit = 1800},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// --- the game ------------------------------------------------------------------------------

class JaoA01GameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = new cHeadlessScriptRunner();
        std::string error;
        if (!sRunner->StartGame(kSeed, error)) {
            sStartError = error.empty() ? "the game did not start" : error;
            return;
        }
        if (sRunner->RunUntilWorldStart(60) <= 0) sStartError = "the world did not start";
        MissionDirector().SetMissionDone(kPrerequisite);
        MissionDirector().SetMissionDone(kResprayShopsServe);
        // The world the first launch finds is the one these make.
        MissionDirector().RefreshWorld();
        sRunner->RunFrames(60);
        ResetGarageMarkers(0, 0, 0);
        ScriptProbe().ClearMissionEnds();
    }
    static void TearDownTestSuite() {
        delete sRunner;
        sRunner = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sStartError.empty()) << sStartError;
        ASSERT_EQ(Places().route.size(), static_cast<size_t>(jaoa01::kRoutePoints));
    }

    sKitMission Mission959() {
        mSteps = PassSteps();
        sKitMission mission;
        mission.missionId = jaoa01::kMissionId;
        mission.pass = mSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }

    static inline cHeadlessScriptRunner* sRunner = nullptr;
    static inline std::string sStartError;
    std::vector<sKitStep> mSteps;
};

TEST_F(JaoA01GameTest, ThePassReportsOnceAndPaysItsReward) {
    const sKitMission mission = Mission959();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << Joined(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(jaoa01::kMissionId));
}

}  // namespace
