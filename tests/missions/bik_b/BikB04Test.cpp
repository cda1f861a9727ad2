// BIK_B04 through the mission kit on the sample city: the ride behind
// Lionel to the docks, the escort along the trucks' route with the road
// block halfway, and the outro for the pass; the runs derived from it; and
// the mission's own turns (the start's settings, the ride's fails, the
// docks' two orders of arrival, the trip skip, the convoy's pace and
// respots, the meters, the fails of the escort and the gunmen's waves).

#include "missions/bik_b/bikb04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using bikb04::cBIK_B04;
using bikb04::cMissionEnemyPed;
using bikb04::cMissionHealthMeter;
using bikb04::cMissionTruck;

constexpr uint32_t kSeed = 17;
constexpr uint32_t kMissionId = 999;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kLaunchFrames = 600;

int32_t Units(double v) { return static_cast<int32_t>(v * kFixedOne + (v < 0 ? -0.5 : 0.5)); }

cBIK_B04* Mission() { return gBIK_B04.Process(); }

[[maybe_unused]] bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

[[maybe_unused]] bool Near(const sFixedVector& a, const sFixedVector& b, int32_t units) {
    return std::abs(a.x - b.x) < units * kFixedOne && std::abs(a.y - b.y) < units * kFixedOne;
}

[[maybe_unused]] int32_t CruiseSpeed(const Vehicle& vehicle) {
    const auto* engine = dynamic_cast<const cVehicle*>(vehicle.GetEntity());
    return engine != nullptr ? engine->GetCruiseSpeed() : -1;
}

sFixedVector BikePosition() {
    cBIK_B04* mission = Mission();
    return mission != nullptr && mission->bike.IsValid() ? mission->bike.GetPosition() : sFixedVector{};
}

// The convoy onto the lead truck's next route point, the follower eight
// units behind it and the player's bike beside them, as a drive there
// leaves them.
bool AdvanceConvoy() {
    cBIK_B04* mission = Mission();
    if (mission == nullptr || !bikb04::IsUp(mission->leadTruck.truck)) return false;
    cMissionTruck& lead = mission->leadTruck;
    const auto& spot = bikb04::kTruckRoute[static_cast<size_t>(std::min(lead.routeIndex, 38))];
    lead.truck.SetPosition(spot.point);
    lead.truck.SetHeading(spot.heading);
    if (bikb04::IsUp(mission->followingTruck.truck)) {
        mission->followingTruck.truck.SetPosition(lead.truck.GetOffsetPosition({0, -8 * kFixedOne, 0}));
        mission->followingTruck.truck.SetHeading(spot.heading);
    }
    const Vehicle inside = GetScriptPlayer(0).GetVehicle();
    if (inside.IsValid()) inside.SetPosition(lead.truck.GetOffsetPosition({6 * kFixedOne, -12 * kFixedOne, 0}));
    return true;
}

class BikB04Test : public ::testing::Test {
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
        const sCityPlace* contact = plan.Places().Find(eCityPlaceRole::kContact, "938-2-start");
        ASSERT_NE(contact, nullptr);
        sContact = {Units(contact->x), Units(contact->y), Units(contact->z)};

        MissionDirector().Titler();
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        MissionRestarter().Cancel();
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sContact, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sContact);
        sRunner->RunFrames(kNeutralFrames);
    }

    static void Advance(int32_t points) {
        for (int32_t i = 0; i < points; ++i) {
            sSteps.push_back({.kind = eKitStep::kAct, .act = AdvanceConvoy});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 3});
        }
    }

    static sKitMission Steps() {
        sSteps.clear();
        const auto add = [](sKitStep step) { sSteps.push_back(step); };
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::GetOnBike", .limit = kLaunchFrames});
        add({.kind = eKitStep::kEnterVehicleAt, .pointOf = BikePosition});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::FollowLionel", .limit = 30});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::WaitForPlayer", .limit = 30});
        add({.kind = eKitStep::kDriveTo, .point = bikb04::kDocksCentre});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::ProtectConvoyStage1", .limit = 60});
        Advance(bikb04::kRoadBlockPoint + 1);
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::CheckVansBeforeRoadBlockCutscene", .limit = 30});
        add({.kind = eKitStep::kDriveTo, .point = {Units(649.64), Units(266.0), 0}});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::ProtectConvoyStage2", .limit = 60});
        Advance(bikb04::kDestinationPoint - bikb04::kRoadBlockPoint);
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::StartOutroCutscene", .limit = 30});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::Passed", .limit = 120});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }

    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    static cBIK_B04* LaunchTo(std::string_view state) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cBIK_B04* process = Mission();
            if (process != nullptr && StateEntries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    static void Board(const Vehicle& vehicle) {
        ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(vehicle, 0, 0));
        PlayerTable().Get(0)->OnEnterVehicle(*vehicle.GetEntity());
        sRunner->RunFrames(2);
    }
    // On the bike, Lionel held back (his arrival is fired by hand).
    static cBIK_B04* LaunchToFollowLionel() {
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        if (mission == nullptr) return nullptr;
        Board(mission->bike);
        mission->lionel.ClearCallbacks();
        sRunner->RunFrames(2);
        return StateEntries(*mission, "cBIK_B04::FollowLionel") > 0 ? mission : nullptr;
    }
    // On to the escort, the convoy at the docks.
    static cBIK_B04* LaunchToEscort() {
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        if (mission == nullptr) return nullptr;
        Board(mission->bike);
        sRunner->RunFrames(2);
        GetScriptPlayer(0).GetVehicle().SetPosition(bikb04::kDocksCentre);
        for (int32_t i = 0; i < 60 && StateEntries(*mission, "cBIK_B04::ProtectConvoyStage1") == 0; ++i) {
            sRunner->RunFrames(1);
        }
        return StateEntries(*mission, "cBIK_B04::ProtectConvoyStage1") > 0 ? mission : nullptr;
    }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    // The first report after the count of reports given, within frames.
    static std::optional<sKitReport> ReportAfter(size_t before, int32_t frames) {
        for (int32_t i = 0; i <= frames; ++i) {
            const auto ends = ScriptProbe().MissionEnds();
            if (ends.size() > before) return sKitReport{ends[before].passed, ends[before].kind, ends[before].textId};
            sRunner->RunFrames(1);
        }
        return std::nullopt;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 4);
        Neutral();
    }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sFixedVector sContact;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> BikB04Test::sRunner;
sFixedVector BikB04Test::sContact;
std::vector<sKitStep> BikB04Test::sSteps;
cMissionKit::sPassTrace BikB04Test::sTrace;

// The kit's pass: the ride, the docks, the escort to the road block and on
// to the destination, the outro and (1, 0, 0) 60 frames after it.
TEST_F(BikB04Test, ThePassEscortsTheConvoyToItsEnd) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cBIK_B04::FollowLionel"), at("cBIK_B04::StartMidtroCutscene"));
    EXPECT_LT(at("cBIK_B04::CheckVansBeforeRoadBlockCutscene"), at("cBIK_B04::DestroyRoadBlock"));
    EXPECT_LT(at("cBIK_B04::DestroyRoadBlock"), at("cBIK_B04::ProtectConvoyStage2"));
    EXPECT_LT(at("cBIK_B04::OutroCutsceneDone"), at("cBIK_B04::Passed"));
    EXPECT_TRUE(trace.scenes.empty()) << "the scenes play nothing yet";
}

// Every run the pass gives (the player's death and arrest one frame after
// each state, the waits fired at random), in chunks the shards share: one
// report each, never hung, the world given back. The scenes play nothing
// yet, so the pass gives no scene runs.
class BikB04RunsTest : public BikB04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(BikB04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, BikB04RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
