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
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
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
        // who has reached KEN_A07 has it and gives the runs derived later
        // (the mission goes the same way on every pass).
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }
    // A hand test stopped short leaves no mission for the next.
    void TearDown() override {
        if (Mission() != nullptr) EndByHand();
    }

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
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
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
        // Away from the compound first: the world's refresh after the end
        // then finds him where the next launch does.
        Neutral();
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
        EXPECT_EQ(Mission(), nullptr) << "the mission ended";
    }
    static void IntoVehicle(const Vehicle& vehicle) {
        ASSERT_TRUE(EnterAsAPlayerGetsIn(vehicle.GetEntity()));
        sRunner->RunFrames(2);
    }
    static void OutOfVehicle() {
        const sFixedVector at = Player().GetPosition();
        Player().WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, at.z}, 1, 0);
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
        EnterAsAPlayerGetsIn(mission->truck.GetEntity());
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

uint32_t GarageHandlerEntries(std::string_view state) {
    const GarageManager& garages = GetGarageManager();
    uint32_t entries = 0;
    for (int32_t i = 0; i < GarageManager::kHandlerCount; ++i) entries += StateEntries(garages.Handler(i), state);
    return entries;
}

// The kit's pass: every scene plays, the lock is smashed and the gate
// opened, the guards die, the block car's man opens the gate, the truck is
// parked by the garage (neither refused nor left half driven in) and
// slashed, the walk out passes: (1, 0, 0) once, no reward.
TEST_F(KenA07Test, ThePassTakesTheTruckToTheGarage) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const uint32_t parkedBefore = GarageHandlerEntries("GarageHandler::MissionCarParked");
    const uint32_t refusedBefore = GarageHandlerEntries("GarageHandler::Refuse");
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(GarageHandlerEntries("GarageHandler::MissionCarParked") - parkedBefore, 1u);
    EXPECT_EQ(GarageHandlerEntries("GarageHandler::Refuse") - refusedBefore, 0u);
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
    // The warp's byte is set only around the warp into the truck.
    EXPECT_EQ(PlayerTable().Get(0)->GetWarpScriptParam(), 0);
}

// Every run the pass gives (each scene tapped, held and missing; the
// player's death and arrest one frame after each state; the mission's waits
// fired at random), in chunks that the shards share: each ends with one
// report and the world given back.
class KenA07RunsTest : public KenA07Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 32;

TEST_P(KenA07RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    std::vector<cMissionKit::sRun> runs;
    // Still open: this random run fails the mission inside the warehouse
    // district after the warm-up's pass has done 951, so the warehouse
    // manager loads its raid into the environment module's slot, and
    // nothing loads that module again once the raid has gone.
    const auto open = [](const cMissionKit::sRun& run) { return run.Name() == "waits fired at random, seed 1"; };
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && !open(all[i]) &&
            static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA07RunsTest, ::testing::Range(0, kRunChunks));


// On foot within 3 units of the lock (straight distance) and facing within
// 60 degrees of 180; a vehicle or a heading further off starts no game.
TEST(KenA07LockTest, TheLockIsFacedOnFootWithin3UnitsAndWithin60DegreesOf180) {
    struct sCase {
        bool onFoot;
        sFixedVector offset;
        int32_t heading;
        bool faced;
    };
    constexpr int32_t kUnit = kFixedOne;
    for (const sCase& c : {sCase{true, {0, 0, 0}, 180, true}, sCase{true, {0, 0, 0}, 121, true},
                           sCase{true, {0, 0, 0}, 239, true}, sCase{true, {0, 0, 0}, 120, false},
                           sCase{true, {0, 0, 0}, 240, false}, sCase{true, {0, 0, 0}, -180, true},
                           sCase{true, {0, 0, 0}, 540, true}, sCase{true, {0, 0, 0}, 0, false},
                           sCase{true, {3 * kUnit - 1, 0, 0}, 180, true}, sCase{true, {3 * kUnit, 0, 0}, 180, false},
                           sCase{true, {2 * kUnit, 0, 3 * kUnit}, 180, false},
                           sCase{false, {0, 0, 0}, 180, false}}) {
        SCOPED_TRACE(testing::Message() << c.onFoot << " " << c.offset.x << " " << c.offset.z << " " << c.heading);
        const sFixedVector at{kLockPoint.x + c.offset.x, kLockPoint.y + c.offset.y, kLockPoint.z + c.offset.z};
        EXPECT_EQ(IsFacingLock(c.onFoot, at, c.heading), c.faced);
    }
}

// The mission's places are the plan's: the lock by the gate, the gate as
// the gate manager's gate 0, the walk-out and trip-skip points.
TEST_F(KenA07Test, TheMissionsPointsAreThePlansPlaces) {
    EXPECT_LT(FlatDistance(kLockPoint, gPlaces.lock), kFixedOne / 8);
    EXPECT_LT(FlatDistance(kGatePoint, gPlaces.gate), kFixedOne / 8);
    EXPECT_LT(FlatDistance(kGarageWalkOut, gPlaces.walkOut), kFixedOne / 8);
    EXPECT_LT(FlatDistance(kTripSkipPoint, gPlaces.tripSkip), kFixedOne / 8);
    EXPECT_LT(FlatDistance(kTruckPoint, gPlaces.truck), kFixedOne / 8);
    EXPECT_LT(FlatDistance(kWarehousePoint, gPlaces.warehouse), kFixedOne / 8);
    ASSERT_TRUE(gScriptMain.HasGateManager());
    EXPECT_EQ(gScriptMain.GateManager().FindGate(kGatePoint), 0);
}

// Set 6 at the start becomes the pending set 0; any other is left alone.
TEST_F(KenA07Test, TimeCycleSet6AtTheStartIsMovedTo0) {
    for (const int32_t set : {6, 3}) {
        SCOPED_TRACE(set);
        TimeCycle().SetWeather(set, true);
        ASSERT_EQ(TimeCycle().GetCurrentWeather(), set);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < 120 && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        ASSERT_NE(Mission(), nullptr);
        EXPECT_EQ(TimeCycle().GetWeatherMode(), set == 6 ? 0 : set);
        EXPECT_EQ(TimeCycle().GetCurrentWeather(), set) << "not applied at once";
        EndByHand();
    }
}

// The truck wrecked or sunk: 60 frames later (0, 3, 1348); with the player
// being wasted meanwhile, (0, 0, 0).
TEST_F(KenA07Test, TheTruckLostFailsAfter60FramesWith1348) {
    for (const bool sunk : {false, true}) {
        SCOPED_TRACE(sunk);
        cKEN_A07* mission = ToTruck();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        if (sunk) {
            bool fired = false;
            for (const sScriptWait& wait : ScriptProbe().ListWaits(*mission)) {
                if (wait.callback == nullptr || std::string_view(wait.callback) != "cKEN_A07::WaitTruckDestroyed") {
                    continue;
                }
                std::string subject = wait.subject;
                std::transform(subject.begin(), subject.end(), subject.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                if (subject.find("water") == std::string::npos) continue;
                fired = sRunner->Fire(wait);
                break;
            }
            ASSERT_TRUE(fired) << "the truck's sinking is watched";
        } else {
            ASSERT_TRUE(mission->truck.Explode());
        }
        sRunner->RunFrames(50);
        EXPECT_EQ(ReportCount(), before) << "the report waits 60 frames";
        EXPECT_EQ(AwaitReport(30), (sKitReport{false, 3, 1348}));
        EndByHand();
    }
    cKEN_A07* mission = ToTruck();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->truck.Explode());
    sRunner->RunFrames(5);
    PlayerTable().Get(0)->Kill();
    EXPECT_EQ(AwaitReport(300), (sKitReport{false, 0, 0}));
    EndByHand();
}

// Out of the yard without the truck: 1347 and the guards back at their
// start points, no fail; back in the yard, 1337 and the search again; out
// of the chase's box meanwhile, (0, 3, 1349).
TEST_F(KenA07Test, LeavingTheYardWithoutTheTruckSendsHimBackAndRunningAwayFails) {
    cKEN_A07* mission = ToTruck();
    ASSERT_NE(mission, nullptr);
    cGuardPed& guard = mission->guardManager.guards[0];
    ASSERT_TRUE(guard.ped.IsValid());
    guard.ped.SetPosition(gPlaces.warehouse, 1);
    const size_t before = ReportCount();
    Player().SetPosition(gPlaces.offYard, 1);
    ASSERT_NE(RunUntilEntered("cKEN_A07::GetBackToWarehouse", 1, 30), nullptr);
    EXPECT_TRUE(IsObjective(kTextBackToWarehouse));
    EXPECT_TRUE(mission->destinationBlip.IsValid());
    EXPECT_FALSE(mission->truckBlip.IsValid());
    EXPECT_LT(FlatDistance(guard.ped.GetPosition(), kPatrolPoints[static_cast<size_t>(guard.startPoint)].position),
              2 * kFixedOne);
    sRunner->RunFrames(30);
    EXPECT_EQ(ReportCount(), before) << "no fail";
    // Back in the yard: the search again (the coming back is the area's
    // callback).
    const uint32_t searches = Entries(*mission, "cKEN_A07::GetToTruck");
    Player().SetPosition(gPlaces.truck, 1);
    ASSERT_NE(RunUntilEntered("cKEN_A07::GetToTruck", searches + 1, 30), nullptr);
    EXPECT_TRUE(IsObjective(kTextGetTruck));
    EXPECT_TRUE(mission->truckBlip.IsValid());
    sRunner->RunFrames(2);
    Player().SetPosition(gPlaces.offYard, 1);
    ASSERT_NE(RunUntilEntered("cKEN_A07::GetBackToWarehouse", 2, 30), nullptr);
    Player().SetPosition(gPlaces.offChase, 1);
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1349}));
    EndByHand();
}

// A lost lock game, or walking 3 units off during it, goes back to
// GetToGate with 1336 and the marker; a vehicle at the lock or a heading
// 61 degrees off starts none.
TEST_F(KenA07Test, TheLockGameIsOfferedAgainAfterALossOrAWalkAway) {
    cKEN_A07* mission = ToGate();
    ASSERT_NE(mission, nullptr);
    // Facing away: no game.
    FaceLock();
    Player().SetHeading(270);
    sRunner->RunFrames(20);
    EXPECT_EQ(Entries(*mission, "cKEN_A07::TriggerMiniGame"), 0u);
    // In a vehicle: no game.
    {
        const Vehicle car = mission->coverCars[1].vehicle;
        ASSERT_TRUE(car.IsValid());
        const sFixedVector parked = car.GetPosition();
        ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
        car.SetPosition(gPlaces.lock, 0, 1);
        car.SetHeading(180);
        sRunner->RunFrames(20);
        EXPECT_EQ(Entries(*mission, "cKEN_A07::TriggerMiniGame"), 0u) << "in a car";
        Player().WarpOutOfVehicleTo(gPlaces.warehouse, 1, 1);
        car.SetPosition(parked, 0, 1);
    }
    // Lost.
    FaceLock();
    ASSERT_NE(RunUntilEntered("cKEN_A07::TriggerMiniGame", 1, 30), nullptr);
    EXPECT_FALSE(mission->destinationBlip.IsValid());
    for (int32_t i = 0; i < 60 && CurrentScreen().GetCurrentAppId() != kLockApp; ++i) sRunner->RunFrames(1);
    auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    app->Finish(Gui::cMiniGameApp::kResultFail);
    ASSERT_NE(RunUntilEntered("cKEN_A07::MiniGameComplete", 1, 30), nullptr);
    // Standing at the lock: he steps away first, then the marker and 1336.
    EXPECT_FALSE(mission->destinationBlip.IsValid());
    const uint32_t atGate = Entries(*mission, "cKEN_A07::GetToGate");
    Player().SetPosition(gPlaces.warehouse, 1);
    ASSERT_NE(RunUntilEntered("cKEN_A07::GetToGate", atGate + 1, 30), nullptr);
    sRunner->RunFrames(2);
    EXPECT_TRUE(mission->destinationBlip.IsValid());
    EXPECT_TRUE(IsObjective(kTextGetToLock));
    // Walked away during the game.
    FaceLock();
    ASSERT_NE(RunUntilEntered("cKEN_A07::TriggerMiniGame", 2, 30), nullptr);
    for (int32_t i = 0; i < 60 && CurrentScreen().GetCurrentAppId() != kLockApp; ++i) sRunner->RunFrames(1);
    Player().SetPosition(gPlaces.warehouse, 1);
    ASSERT_NE(RunUntilEntered("cKEN_A07::MiniGameComplete", 2, 30), nullptr);
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->miniGameOn, 0) << "the game was ended";
    EXPECT_TRUE(mission->destinationBlip.IsValid());
    EXPECT_TRUE(IsObjective(kTextGetToLock));
    EXPECT_EQ(Entries(*mission, "cKEN_A07::GetToTruck"), 0u);
    // Passed: the gate opened.
    FaceLock();
    ASSERT_NE(RunUntilEntered("cKEN_A07::TriggerMiniGame", 3, 30), nullptr);
    for (int32_t i = 0; i < 60 && CurrentScreen().GetCurrentAppId() != kLockApp; ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(SmashLock());
    ASSERT_NE(RunUntilEntered("cKEN_A07::GetToTruck", 1, 30), nullptr);
    EXPECT_EQ(gScriptMain.GateManager().Gate(0)->mode, cGate::kHeldOpen);
    EXPECT_TRUE(mission->truckBlip.IsValid());
    EndByHand();
}

// The compound is set up once per attempt: a second way into the approach
// makes nothing anew.
TEST_F(KenA07Test, TheCompoundIsSetUpOncePerAttempt) {
    cKEN_A07* mission = LaunchTo("cKEN_A07::GetToWarehouse");
    ASSERT_NE(mission, nullptr);
    Player().SetPosition(gPlaces.warehouse, 1);
    ASSERT_NE(RunUntilEntered("cKEN_A07::GetToWarehouse", 2, 60), nullptr);
    EXPECT_EQ(mission->compoundSetUp, 1);
    const cEntity* truck = mission->truck.GetEntity();
    const cEntity* guard = mission->guardManager.guards[0].ped.GetEntity();
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(guard, nullptr);
    mission->SetState(MVK_SCRIPT_FN(cKEN_A07::GetToWarehouse));
    Player().SetPosition(gPlaces.contactDoor, 1);
    sRunner->RunFrames(10);
    Player().SetPosition(gPlaces.warehouse, 1);
    sRunner->RunFrames(10);
    EXPECT_EQ(Entries(*mission, "cKEN_A07::GetToWarehouse"), 3u) << "no second set-up";
    EXPECT_EQ(mission->truck.GetEntity(), truck);
    EXPECT_EQ(mission->guardManager.guards[0].ped.GetEntity(), guard);
    EndByHand();
}

// Out of the truck during the hot-wiring: it ends as passed, the lock-in
// plays and he stands where he got out.
TEST_F(KenA07Test, LeavingTheTruckDuringTheHotWiringStillLocksHimIn) {
    cKEN_A07* mission = ToTruck();
    ASSERT_NE(mission, nullptr);
    IntoVehicle(mission->truck);
    ASSERT_NE(RunUntilEntered("cKEN_A07::TriggerHotwiring", 1, 30), nullptr);
    ASSERT_EQ(mission->playerWasInVehicle, 0);
    ASSERT_TRUE(Player().GetVehicle().IsValid());
    const sFixedVector at = Player().GetPosition();
    Player().WarpOutOfVehicleTo({at.x + 3 * kFixedOne, at.y, at.z}, 1, 0);
    ASSERT_FALSE(Player().GetVehicle().IsValid());
    sRunner->RunFrames(2);
    const sFixedVector out = Player().GetPosition();
    EXPECT_EQ(mission->playerWasInVehicle, 0);
    EXPECT_TRUE(mission->gateCar.car.IsValid());
    EXPECT_TRUE(mission->blockCar.car.IsValid());
    ASSERT_NE(RunUntilEntered("cKEN_A07::KillAllGuards", 1, kSceneFrames), nullptr);
    EXPECT_EQ(Entries(mission->midtro2, "cMidtro2::Begin"), 1u);
    EXPECT_FALSE(Player().GetVehicle().IsValid());
    EXPECT_LT(FlatDistance(Player().GetPosition(), out), kFixedOne);
    EXPECT_EQ(mission->gateLocked, 1);
    EXPECT_EQ(gScriptMain.GateManager().Gate(0)->mode, cGate::kHeldClosed);
    EXPECT_TRUE(IsObjective(kTextKillGuards));
    EndByHand();
}

// After the lock-in each way out of the compound makes the contact's four
// men anew and lets the cover cars and props go.
TEST_F(KenA07Test, EachExitFromTheCompoundAfterTheLockInMakesTheContactsGuardsAnew) {
    cKEN_A07* mission = ToFight();
    ASSERT_NE(mission, nullptr);
    for (const cKenGuard& guard : mission->kenGuards) EXPECT_FALSE(guard.ped.IsValid());
    std::vector<const cEntity*> first;
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (Player().GetVehicle().IsValid()) OutOfVehicle();
        Player().SetPosition(gPlaces.warehouse, 1);
        sRunner->RunFrames(10);
        EXPECT_EQ(mission->playerInside, 1);
        Player().SetPosition(gPlaces.offYard, 1);
        sRunner->RunFrames(10);
        EXPECT_EQ(mission->playerInside, 0);
        std::vector<const cEntity*> made;
        for (const cKenGuard& guard : mission->kenGuards) {
            EXPECT_TRUE(guard.ped.IsValid());
            made.push_back(guard.ped.GetEntity());
        }
        for (const cCoverCar& car : mission->coverCars) EXPECT_FALSE(car.vehicle.IsValid());
        for (const DynamicProp& prop : mission->props) EXPECT_FALSE(prop.IsValid());
        if (pass == 0) {
            first = made;
        } else {
            for (size_t i = 0; i < made.size(); ++i) EXPECT_NE(made[i], first[i]) << i;
        }
    }
    EXPECT_EQ(mission->chaseTriggered, 0) << "still in the chase's box";
    Player().SetPosition(gPlaces.offChase, 1);
    sRunner->RunFrames(10);
    EXPECT_EQ(mission->chaseTriggered, 1);
    EndByHand();
}

// The fight is won with five compound guards and one gate guard gone.
TEST_F(KenA07Test, TheFightEndsWithOneCompoundGuardAndOneGateGuardLeft) {
    cKEN_A07* mission = ToFight();
    ASSERT_NE(mission, nullptr);
    for (size_t i = 0; i + 1 < mission->guardManager.guards.size(); ++i) {
        cGuardPed& guard = mission->guardManager.guards[i];
        if (guard.ped.IsValid()) guard.ped.GetEntity()->Kill();
    }
    sRunner->RunFrames(40);
    EXPECT_EQ(Entries(*mission, "cKEN_A07::WaitForGateToOpen"), 0u) << "both gate guards stand";
    ASSERT_TRUE(mission->gateGuards[0].ped.IsValid());
    mission->gateGuards[0].ped.GetEntity()->Kill();
    ASSERT_NE(RunUntilEntered("cKEN_A07::WaitForGateToOpen", 1, 40), nullptr);
    EXPECT_TRUE(mission->gateGuards[1].ped.IsValid());
    EXPECT_TRUE(mission->guardManager.guards[5].ped.IsValid());
    EndByHand();
}

// Back in the truck within 15 units of the garage: 1346 at once; within
// 30 units of its blip the blip shows without a route; leaving the truck
// there sends him back to it.
TEST_F(KenA07Test, BackInTheTruckNearTheGarageParksAtOnce) {
    cKEN_A07* mission = ToGarageDrive();
    ASSERT_NE(mission, nullptr);
    OutOfVehicle();
    ASSERT_NE(RunUntilEntered("cKEN_A07::GetBackInTruck", 1, 10), nullptr);
    EXPECT_TRUE(IsObjective(kTextBackInTruck));
    EXPECT_TRUE(mission->truckBlip.IsValid());
    mission->truck.SetPosition(BeforeGarage(), 0, 1);
    Player().SetPosition({BeforeGarage().x + 3 * kFixedOne, BeforeGarage().y, 0}, 1);
    sRunner->RunFrames(2);
    IntoVehicle(mission->truck);
    ASSERT_NE(RunUntilEntered("cKEN_A07::PlayerCloseToGarage", 1, 10), nullptr);
    EXPECT_EQ(Entries(*mission, "cKEN_A07::PlayerGotCloseToGarage"), 0u);
    EXPECT_TRUE(IsObjective(kTextParkTruck));
    EXPECT_FALSE(mission->truckBlip.IsValid());
    // Within 30 units of the blip point: the blip without a route.
    ClearGpsRouteNow();
    mission->MarkGarage();
    EXPECT_TRUE(mission->destinationBlip.IsValid());
    const sFixedVector destination = GetGpsDestination();
    EXPECT_FALSE(destination.x == kGarageBlipPoint.x && destination.y == kGarageBlipPoint.y);
    EndByHand();
}

// The chase warning shows once, and only for a far-from-garage state that
// begins in the yard.
TEST_F(KenA07Test, TheChaseWarningShowsOnceAndOnlyFromInsideTheYard) {
    cKEN_A07* mission = ToGarageDrive();
    ASSERT_NE(mission, nullptr);
    const auto warningArmed = [&] {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(*mission)) {
            if (wait.callback != nullptr && std::string_view(wait.callback) == "cKEN_A07::ShowChaseWarning") {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(warningArmed()) << "begun in the yard";
    mission->truck.SetPosition(gPlaces.offYard, 0, 1);
    ASSERT_NE(RunUntilEntered("cKEN_A07::PlayerFarFromGarage", 2, 30), nullptr);
    EXPECT_EQ(mission->chaseWarningShown, 1);
    EXPECT_TRUE(IsObjective(kTextChaseWarning));
    // In the yard again and a new far state: not again.
    mission->truck.SetPosition(gPlaces.truck, 0, 1);
    sRunner->RunFrames(2);
    mission->SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerFarFromGarage));
    EXPECT_FALSE(warningArmed());
    // Not shown yet, but begun outside the yard: none armed either.
    mission->chaseWarningShown = 0;
    mission->truck.SetPosition(gPlaces.offYard, 0, 1);
    sRunner->RunFrames(2);
    mission->SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerFarFromGarage));
    EXPECT_FALSE(warningArmed());
    EndByHand();
}

// Near the garage, in the truck, the watch is taken: no retry is armed.
TEST_F(KenA07Test, AGarageThatTakesTheWatchArmsNoRetry) {
    cKEN_A07* mission = ToGarageDrive();
    ASSERT_NE(mission, nullptr);
    mission->truck.SetPosition(BeforeGarage(), 0, 1);
    ASSERT_NE(RunUntilEntered("cKEN_A07::PlayerCloseToGarage", 1, 60), nullptr);
    sRunner->RunFrames(5);
    mission->SetState(MVK_SCRIPT_FN(cKEN_A07::PlayerCloseToGarage));
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mission)) {
        EXPECT_FALSE(wait.callback != nullptr && std::string_view(wait.callback) == "cKEN_A07::RetryGarage");
    }
    EndByHand();
}

// On a retry the trip skip warps him to the stored point, waits 60 frames,
// fades in and goes on at GetToWarehouse.
TEST_F(KenA07Test, TheTripSkipWarpsWaits60FramesAndResumesAtTheWarehouseDrive) {
    cKEN_A07* mission = LaunchTo("cKEN_A07::GetToWarehouse");
    ASSERT_NE(mission, nullptr);
    const uint32_t points = TripSkip().SkipPointCount();
    EXPECT_GE(points, 1u);
    TripSkip().SetSkipState(static_cast<int32_t>(points) - 1);
    mission->TripSkipTriggered();
    ASSERT_NE(RunUntilEntered("cKEN_A07::DoTripSkip", 1, 30), nullptr);
    EXPECT_LT(FlatDistance(Player().GetPosition(), kTripSkipPoint), 2 * kFixedOne);
    sRunner->RunFrames(55);
    EXPECT_EQ(Entries(*mission, "cKEN_A07::FadeInAfterTripSkip"), 0u);
    ASSERT_NE(RunUntilEntered("cKEN_A07::FadeInAfterTripSkip", 1, 10), nullptr);
    ASSERT_NE(RunUntilEntered("cKEN_A07::GetToWarehouse", 2, 30), nullptr);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
    EndByHand();
}

// The slashing game's result does not matter: a lost one passes too.
TEST_F(KenA07Test, ALostSlashingGamePassesToo) {
    static std::vector<sKitStep> steps;
    const sKitMission pass = Steps();
    steps.assign(pass.pass.begin(), pass.pass.end());
    for (sKitStep& step : steps) {
        if (step.kind == eKitStep::kMiniGameResult) step.value = 0;
    }
    sKitMission lost = pass;
    lost.pass = steps;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(lost);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
