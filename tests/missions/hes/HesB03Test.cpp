// HES_B03 through the mission kit on the sample city: Vedezo's car taken
// from the agents, resprayed, the evidence dropped behind it (the search's
// verdict and the mini-game's answers fired by the test, their full forms
// still to come) and the car brought home for the outro; the runs derived
// from it; and the car, the agents and the attack car by hand.

#include "missions/hes/hesb03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesb03::cHES_B03;

constexpr uint32_t kSeed = 37;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr int32_t kSettleFrames = 600;

// Beside the base, where the intro brings the player anyway.
constexpr sFixedVector kLaunchSpot = hesb03::At(-1180.31, 278.27, 0.00);

cHES_B03* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesb03::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_B03*>(script->MainProcess());
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector CarPosition() {
    cHES_B03* mission = Mission();
    return mission != nullptr && mission->Car().IsValid() ? mission->Car().GetPosition() : kLaunchSpot;
}

// The agents pulled out of the car, as the player's jack leaves them.
bool JackCar() {
    cHES_B03* mission = Mission();
    if (mission == nullptr || !mission->Car().IsValid()) return false;
    int32_t side = -3;
    for (hesb03::cSimplePed* agent : {&mission->iadTeam.pedA, &mission->iadTeam.pedB}) {
        if (agent->IsUp()) agent->ped.WarpOutOfVehicleTo(mission->Car().GetOffsetPosition({side * kFixedOne, 0, 0}), 1, 0);
        side = -side;
    }
    return true;
}

// The garage's answer to the car driven in: its respray.
bool ResprayCar() {
    cHES_B03* mission = Mission();
    return mission != nullptr && mission->Car().Respray();
}

// The search's verdict, which its full form gives once the car stands in
// a quiet place.
bool FindArea() {
    cHES_B03* mission = Mission();
    if (mission == nullptr || !mission->areaChecker.foundSlot.IsLive()) return false;
    mission->areaChecker.foundSlot.Fire();
    return true;
}

// On foot behind the boot, facing the way the car faces.
bool StandBehindCar() {
    cHES_B03* mission = Mission();
    if (mission == nullptr || !mission->Car().IsValid() || Player().GetVehicle().IsValid()) return false;
    sFixedVector behind = mission->Car().GetOffsetPosition({0, -3 * kFixedOne, 0});
    behind.z = 0;
    Player().SetPosition(behind);
    Player().SetHeading(mission->Car().GetHeading());
    return true;
}

// The boot emptied: two pieces dropped, the rest burnt, the screen done.
bool EmptyTheBoot() {
    DumpsterStash::FireHandle(kBootItemDroppedHandle);
    DumpsterStash::FireHandle(kBootItemDroppedHandle);
    DumpsterStash::FireHandle(kBootBurnHandle);
    DumpsterStash::FireHandle(kBootCompletionHandle);
    return true;
}

std::vector<sKitStep> PassSteps() {
    return {
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_GetCar", .limit = kLaunchFrames},
        {.kind = eKitStep::kFrames, .value = 20},
        {.kind = eKitStep::kAct, .act = JackCar},
        {.kind = eKitStep::kAwaitState, .state = "cIADTeam::State_TeamBail", .limit = 10},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPosition},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_ResprayCar", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 20},
        {.kind = eKitStep::kAct, .act = ResprayCar},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_FindSecureArea", .limit = 200},
        {.kind = eKitStep::kAct, .act = FindArea},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_DropEvidencePreStart", .limit = 5},
        {.kind = eKitStep::kFrames, .value = 30},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_DropEvidenceStart", .limit = 300},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = StandBehindCar},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_EvidenceDropMiniGame", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = EmptyTheBoot},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_ReturnToCar", .limit = 30},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPosition},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::State_ReturnCarToBase", .limit = 30},
        {.kind = eKitStep::kDriveTo, .point = hesb03::kBase},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::PlayOutro", .limit = 30},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B03::Passed", .limit = 1500},
    };
}

class HesB03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ResetGarageMarkers(0, 0, 0);
        ScriptProbe().ClearMissionEnds();
        MissionDirector().Titler();
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        if (std::getenv("NOWARM") == nullptr) for (const std::string& f : warmUp.RunPass(Steps(), &sTrace)) fprintf(stderr, "WARMUP %s\n", f.substr(0, 300).c_str());
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(kLaunchSpot);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission;
        mission.missionId = hesb03::kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        return mission;
    }

    static cHES_B03* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesb03::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_B03* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static void Teleport(const sFixedVector& point, int32_t frames = 3) {
        Player().SetPosition(point);
        sRunner->RunFrames(frames);
    }
    // Into Vedezo's car, the entry heard as the game's own.
    static void EnterCar(cHES_B03& mission) {
        ASSERT_TRUE(Player().WarpIntoVehicle(mission.Car(), 0, 0));
        AsPed(Player().GetEntity())->OnEnterVehicle(*AsVehicle(mission.Car().GetEntity()));
        sRunner->RunFrames(2);
    }
    static cPed* AsPed(cEntity* entity) { return dynamic_cast<cPed*>(entity); }
    static cVehicle* AsVehicle(cEntity* entity) { return dynamic_cast<cVehicle*>(entity); }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesB03Test::sRunner;
std::vector<sKitStep> HesB03Test::sSteps;
cMissionKit::sPassTrace HesB03Test::sTrace;

// The pass: the car taken, resprayed, the evidence dropped and the car at
// the base; one report (1, 0, 0) after both scenes.
TEST_F(HesB03Test, ThePassBringsTheCarHome) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cHES_B03::State_ResprayCar"), 1);
    EXPECT_EQ(count("cHES_B03::State_EvidenceDropMiniGame"), 1);
    EXPECT_EQ(count("cHES_B03::Passed"), 1);
    EXPECT_EQ(count("cHES_B03::Failed"), 0);
    EXPECT_NE(std::ranges::find(trace.scenes, hesb03::cIntro::kScene), trace.scenes.end());
    EXPECT_NE(std::ranges::find(trace.scenes, hesb03::cHESB03_Outro::kScene), trace.scenes.end());
}

// Every run the pass gives, in chunks that the shards share: death and
// arrest after each state any process of the mission entered, both scenes
// tapped, held and missing (each ends on its cue 26), and the waits fired
// at random. Each ends with one report and the world given back.
class HesB03RunsTest : public HesB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 40;

TEST_P(HesB03RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesB03RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
namespace {
TEST_F(HesB03Test, DebugSetUp) {
    cHES_B03* mission = LaunchTo("cHES_B03::State_GetCar");
    ASSERT_NE(mission, nullptr);
    for (int i = 0; i < 6; ++i) {
        const Vehicle& car = mission->Car();
        fprintf(stderr, "DBG car valid %d alive %d pos %d %d heading %d health %d driver %d iad %s\n", car.IsValid(),
                car.IsValid() && car.IsAlive(), car.GetPosition().x / 4096, car.GetPosition().y / 4096,
                car.GetHeading(), car.GetHealth(), car.GetDriver(false).IsValid(), "");
        sRunner->RunFrames(10);
    }
    EndByHand();
}
}  // namespace
