// KEN_A07 through the mission kit on the sample city: the drive to the
// compound, the lock smashed, the truck hot-wired, the lock-in and the
// fight, the block car's man at the gate, the drive to the garage, the
// slashing and the walk out for the pass; the runs derived from it; and the
// mission's own turns (the fail rows, the lock game's refusals and retries,
// the yard left and re-entered, the compound's exits after the lock-in, the
// garage's distances and watch, the chase warning, the trip skip and the
// time cycle).

#include "missions/ken_a/kena07.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/GpsRouteCommands.h"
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

using namespace kena07;

constexpr uint32_t kSeed = 7;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 3000;
constexpr int32_t kSceneFrames = 3000;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kLockApp = 76;
constexpr int32_t kSlashApp = 73;

struct sPlaces {
    sFixedVector contactDoor{};
    sFixedVector warehouse{};
    sFixedVector warehouseScene{};
    sFixedVector lock{};
    sFixedVector truck{};
    sFixedVector tripSkip{};
    sFixedVector walkOut{};
    sFixedVector offYard{};
    sFixedVector offChase{};
    sFixedVector garage{};
    sFixedVector gate{};
};
sPlaces gPlaces;

sFixedVector Fixed(double x, double y, double z) {
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(x), fixed(y), fixed(z)};
}
sFixedVector PlanPoint(const cCityPlan& plan, eCityPlaceRole role, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(role, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    return Fixed(place->x, place->y, place->z);
}
int64_t FlatDistance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

cKEN_A07* Mission() { return KenA07Process(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsObjective(uint16_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* wanted = ScriptTextById(textId);
    if (shown == nullptr || wanted == nullptr) return false;
    for (; *shown != 0 && *shown == *wanted; ++shown, ++wanted) {
    }
    return *shown == *wanted;
}

// --- the kit's acts and moving points ---
// On foot at the lock, facing it.
bool FaceLock() {
    const ScriptPlayer& player = Player();
    if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(gPlaces.lock, 1, 0);
    player.SetPosition(gPlaces.lock, 1);
    player.SetHeading(180);
    return true;
}
// The lock as its game leaves it once smashed.
bool SmashLock() {
    auto* app = dynamic_cast<Gui::cSmashElectronicLockApp*>(CurrentScreen().GetCurrentApp());
    if (app == nullptr) return false;
    app->SetDoneByte(1);
    app->Finish(Gui::cMiniGameApp::kResultPass);
    return true;
}
sFixedVector TruckPoint() {
    const cKEN_A07* mission = Mission();
    return mission != nullptr && mission->truck.IsValid() ? mission->truck.GetPosition() : sFixedVector{};
}
bool KillGuards() {
    cKEN_A07* mission = Mission();
    if (mission == nullptr) return false;
    for (cGuardPed& guard : mission->guardManager.guards) {
        if (guard.ped.IsValid() && guard.ped.IsAlive()) guard.ped.GetEntity()->Kill();
    }
    for (cGateGuard& guard : mission->gateGuards) {
        if (guard.ped.IsValid() && guard.ped.IsAlive()) guard.ped.GetEntity()->Kill();
    }
    return true;
}
// Before the garage's door, 12 units out of it.
sFixedVector BeforeGarage() { return {kGaragePoint.x, kGaragePoint.y - 12 * kFixedOne, 0}; }
sFixedVector InGarage() { return gPlaces.garage; }

class KenA07Test : public ::testing::Test {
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
        gPlaces.contactDoor = PlanPoint(plan, eCityPlaceRole::kContact, "931-1-door");
        gPlaces.warehouse = PlanPoint(plan, eCityPlaceRole::kSpot, "kena07-warehouse");
        gPlaces.warehouseScene = PlanPoint(plan, eCityPlaceRole::kSpot, "kena07-warehouse-scene");
        gPlaces.lock = PlanPoint(plan, eCityPlaceRole::kSpot, "kena07-lock");
        gPlaces.truck = PlanPoint(plan, eCityPlaceRole::kSpot, "kena07-truck");
        gPlaces.tripSkip = PlanPoint(plan, eCityPlaceRole::kSpot, "kena07-trip-skip");
        gPlaces.walkOut = PlanPoint(plan, eCityPlaceRole::kSpot, "kena07-walk-out");
        gPlaces.offYard = PlanPoint(plan, eCityPlaceRole::kSpot, "kena07-off-yard");
        gPlaces.offChase = PlanPoint(plan, eCityPlaceRole::kSpot, "kena07-off-chase");
        gPlaces.garage = PlanPoint(plan, eCityPlaceRole::kGarage, "mission-14");
        gPlaces.gate = PlanPoint(plan, eCityPlaceRole::kGate, "gate-0");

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
        // who has reached KEN_A07 has it; the second gives the runs derived
        // later.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps());
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the contact's door.
    static void Neutral() {
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(gPlaces.contactDoor, 1, 0);
        player.SetWantedLevel(0, false, true, false);
        player.SetPosition(gPlaces.contactDoor, 1);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::GetToWarehouse", .limit = kLaunchFrames},
            // Into the approach: the compound is set up.
            {.kind = eKitStep::kTeleport, .point = gPlaces.warehouse},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::GetToWarehouse", .value = 2, .limit = 60},
            {.kind = eKitStep::kTeleport, .point = gPlaces.warehouseScene},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::TriggerWarehouseCutscene", .limit = 60},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::GetToGate", .limit = kSceneFrames},
            {.kind = eKitStep::kAct, .act = FaceLock},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::TriggerMiniGame", .limit = 60},
            {.kind = eKitStep::kAwaitApp, .value = kLockApp, .limit = 60},
            {.kind = eKitStep::kAct, .act = SmashLock},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::GetToTruck", .limit = 60},
            {.kind = eKitStep::kEnterVehicleAt, .pointOf = TruckPoint},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::TriggerHotwiring", .limit = 30},
            {.kind = eKitStep::kFireWait, .state = "cKEN_A07::HotwiringComplete"},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::KillAllGuards", .limit = kSceneFrames},
            {.kind = eKitStep::kAct, .act = KillGuards},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::WaitForGateToOpen", .limit = 120},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::PlayerFarFromGarage", .limit = 1800},
            {.kind = eKitStep::kDriveTo, .pointOf = BeforeGarage},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::PlayerCloseToGarage", .limit = 60},
            {.kind = eKitStep::kFrames, .value = 15},
            {.kind = eKitStep::kDriveTo, .pointOf = InGarage},
            {.kind = eKitStep::kAwaitApp, .value = kSlashApp, .limit = kSceneFrames},
            {.kind = eKitStep::kMiniGameResult, .value = 1},
            {.kind = eKitStep::kAwaitState, .state = "cOutro::Finish", .limit = kSceneFrames},
            {.kind = eKitStep::kTeleport, .point = gPlaces.walkOut},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A07::Passed", .limit = 120},
        };
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = steps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.endLimit = 2400;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    static cKEN_A07* LaunchTo(std::string_view state, int32_t frames = kLaunchFrames) {
        sRunner->RequestMission(kMissionId);
        return RunUntilEntered(state, 1, frames);
    }
    static cKEN_A07* RunUntilEntered(std::string_view state, uint32_t times, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            cKEN_A07* process = Mission();
            if (process != nullptr && Entries(*process, state) >= times) return process;
            sRunner->RunFrames(1);
        }
        cKEN_A07* process = Mission();
        return process != nullptr && Entries(*process, state) >= times ? process : nullptr;
    }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    static void IntoVehicle(const Vehicle& vehicle) {
        ASSERT_TRUE(Player().WarpIntoVehicle(vehicle, 0, 0));
        PlayerTable().Get(0)->OnEnterVehicle(*vehicle.GetEntity());
        sRunner->RunFrames(2);
    }
    static void OutOfVehicle() {
        const Vehicle from = Player().GetVehicle();
        const sFixedVector at = Player().GetPosition();
        Player().WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, at.z}, 1, 0);
        if (from.IsValid()) PlayerTable().Get(0)->OnExitVehicle(*from.GetEntity(), true);
        sRunner->RunFrames(2);
    }
    // Launched, the compound set up and the lock in front of him.
    static cKEN_A07* ToGate() {
        cKEN_A07* mission = LaunchTo("cKEN_A07::GetToWarehouse");
        if (mission == nullptr) return nullptr;
        Player().SetPosition(gPlaces.warehouse, 1);
        if (RunUntilEntered("cKEN_A07::GetToWarehouse", 2, 60) == nullptr) return nullptr;
        Player().SetPosition(gPlaces.warehouseScene, 1);
        return RunUntilEntered("cKEN_A07::GetToGate", 1, kSceneFrames);
    }
    // On through the lock game to the truck search.
    static cKEN_A07* ToTruck() {
        cKEN_A07* mission = ToGate();
        if (mission == nullptr) return nullptr;
        FaceLock();
        if (RunUntilEntered("cKEN_A07::TriggerMiniGame", 1, 60) == nullptr) return nullptr;
        for (int32_t i = 0; i < 60 && CurrentScreen().GetCurrentAppId() != kLockApp; ++i) sRunner->RunFrames(1);
        if (!SmashLock()) return nullptr;
        return RunUntilEntered("cKEN_A07::GetToTruck", 1, 60);
    }
    // On through the hot-wiring and the lock-in to the fight.
    static cKEN_A07* ToFight() {
        cKEN_A07* mission = ToTruck();
        if (mission == nullptr) return nullptr;
        Player().WarpIntoVehicle(mission->truck, 0, 0);
        PlayerTable().Get(0)->OnEnterVehicle(*mission->truck.GetEntity());
        if (RunUntilEntered("cKEN_A07::TriggerHotwiring", 1, 30) == nullptr) return nullptr;
        mission->HotwiringComplete();
        return RunUntilEntered("cKEN_A07::KillAllGuards", 1, kSceneFrames);
    }
    // On to the drive to the garage, in the truck.
    static cKEN_A07* ToGarageDrive() {
        cKEN_A07* mission = ToFight();
        if (mission == nullptr) return nullptr;
        KillGuards();
        mission->blockCar.gateOpened = 1;
        return RunUntilEntered("cKEN_A07::PlayerFarFromGarage", 1, 120);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA07Test::sRunner;
cMissionKit::sPassTrace KenA07Test::sTrace;

// The kit's pass: every scene plays, the lock is smashed and the gate
// opened, the guards die, the block car's man opens the gate, the truck is
// parked and slashed, the walk out passes: (1, 0, 0) once, no reward.
TEST_F(KenA07Test, ThePassTakesTheTruckToTheGarage) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 0u);
    for (const char* scene : {cIntro::kScene, cMidtro1::kScene, cMidtro2::kScene, cOutroCamera::kScene,
                              cOutro::kScene}) {
        EXPECT_NE(std::find(trace.scenes.begin(), trace.scenes.end(), scene), trace.scenes.end()) << scene;
    }
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cKEN_A07::TriggerMiniGame"), at("cKEN_A07::GetToTruck"));
    EXPECT_LT(at("cKEN_A07::KillAllGuards"), at("cKEN_A07::WaitForGateToOpen"));
    EXPECT_LT(at("cKEN_A07::WaitForGateToOpen"), at("cKEN_A07::StartSlashing"));
    EXPECT_LT(at("cKEN_A07::StartSlashing"), at("cKEN_A07::Passed"));
    EXPECT_EQ(std::count(trace.states.begin(), trace.states.end(), "cKEN_A07::Failed"), 0);
}

// Every run the pass gives (each scene tapped, held and missing; the
// player's death and arrest one frame after each state; the mission's waits
// fired at random), in chunks that the shards share: each ends with one
// report and the world given back.
class KenA07RunsTest : public KenA07Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(KenA07RunsTest, TheDerivedRunsEndCleanly) {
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

INSTANTIATE_TEST_SUITE_P(Chunks, KenA07RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
