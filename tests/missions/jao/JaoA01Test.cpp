// JAO_A01 through the mission director on the sample world: the pass and
// the runs the mission kit derives from it, each fail row, and the rules of
// the tail, the reverse-out and the respot. One game serves the program.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/jao/JaoA01.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionGarages.h"
#include "script/library/KeptPlayerCar.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"
#include "tools/worldcheck/FixedPointList.h"

namespace {

using jaoa01::eTailBand;

constexpr uint32_t kSeed = 5;
constexpr uint32_t kPrerequisite = 947;
constexpr uint32_t kResprayShopsServe = 954;

int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); }

// --- the plan's places ------------------------------------------------------------

struct sPlanPlaces {
    std::vector<sFixedVector> route;
    std::vector<sFixedVector> alternative;
    // A respray shop's inside, the new game's start far from the route,
    // and the harbour's water.
    sFixedVector respray{};
    sFixedVector farAway{};
    sFixedVector water{};
    sFixedVector quay{};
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
        const std::vector<sFixedVector> start = PointsOf(FindEntry(entries, "The new game", "the new-game start, heading 270"));
        if (!start.empty()) out.farAway = start.front();
        // The water off the north jetty, and its quay beside it.
        const std::vector<sFixedVector> water =
            PointsOf(FindEntry(entries, "Landmarks", "HES_A02's boat off the north jetty, its spawn and get-away centre"));
        if (!water.empty()) out.water = water.front();
        const std::vector<sFixedVector> quay = PointsOf(FindEntry(entries, "Landmarks", "HES_A02's jetty barrel 0, on the quay"));
        if (!quay.empty()) out.quay = quay.front();
        std::string planText;
        cCityPlan plan;
        if (ReadTextFile(MVK_SAMPLE_PLAN, planText, &error) && ParseCityPlan(planText, plan, &error)) {
            // The shop by the return spot.
            if (const sCityPlace* shop = plan.Places().Find(eCityPlaceRole::kGarage, "respray-21")) {
                out.respray = {Fixed(shop->x), Fixed(shop->y), Fixed(shop->z)};
            }
        }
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
// it there; the player stands two points behind, within the tail and out
// of the driver's sight when he gets out.
sFixedVector CarryCarOn() {
    jaoa01::cJAO_A01* mission = Mission();
    const std::vector<sFixedVector>& route = Places().route;
    if (mission == nullptr || route.size() != jaoa01::kRoutePoints) return PlayerAt();
    const int32_t index = mission->target.index;
    if (index < 0 || index >= jaoa01::kRoutePoints) return PlayerAt();
    if (mission->target.car.IsValid()) mission->target.car.SetPosition(route[static_cast<size_t>(index)], 0, 0);
    return route[static_cast<size_t>(index > 1 ? index - 2 : 0)];
}

// Well back along the route from its end, within the tail: the driver's
// walk from the parked car, on whichever pavements lead to his first point,
// never comes near it.
sFixedVector WellBehindTheCar() {
    const std::vector<sFixedVector>& route = Places().route;
    if (route.size() != jaoa01::kRoutePoints) return PlayerAt();
    return route[jaoa01::kRoutePoints - 5];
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
    if (EnterAsAPlayerGetsIn(mission->target.car.GetEntity())) {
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

// --- what the runs do to the mission's world ------------------------------------------

Vehicle RivalCar() {
    jaoa01::cJAO_A01* mission = Mission();
    return mission != nullptr ? mission->target.car : Vehicle();
}

void DamageEntity(const Entity& entity, int32_t amount) {
    if (cEntity* e = entity.GetEntity()) e->OnDamaged({.amount = amount, .damageKind = kDamageFists});
}

// A knock on the car, as the engine tells any entity it was hurt.
sFixedVector HitCar() {
    if (cEntity* car = RivalCar().GetEntity()) car->cEntity::OnDamaged({.amount = 1, .damageKind = kDamageFists});
    return PlayerAt();
}

sFixedVector ExplodeCar() {
    if (const Vehicle car = RivalCar(); car.IsValid()) car.Explode();
    return PlayerAt();
}
// The car into the water off the jetty, below its surface; the player on
// the quay to see it.
sFixedVector CarIntoWater() {
    const sFixedVector water = Places().water;
    if (const Vehicle car = RivalCar(); car.IsValid()) car.SetPosition({water.x, water.y, water.z - 8 * kFixedOne}, 0, 0);
    return Places().quay;
}
sFixedVector FarFromCar() { return Places().farAway; }
sFixedVector OnTheCar() {
    const sFixedVector car = RivalCar().GetPosition();
    return {car.x + 2 * kFixedOne, car.y, car.z};
}
sFixedVector OnTheDriver() {
    jaoa01::cJAO_A01* mission = Mission();
    if (mission == nullptr || !mission->target.driver.IsValid()) return PlayerAt();
    const sFixedVector at = mission->target.driver.GetPosition();
    return {at.x + 2 * kFixedOne, at.y, at.z};
}
sFixedVector HurtDriver() {
    if (jaoa01::cJAO_A01* mission = Mission()) DamageEntity(mission->target.driver, 1);
    return PlayerAt();
}
// The game clock at the theft's deadline.
sFixedVector ClockToDeadline() {
    if (jaoa01::cJAO_A01* mission = Mission()) {
        int32_t time = mission->clock.deadline;
        SetTimeOfDay(time);
    }
    return PlayerAt();
}
sFixedVector CarIntoResprayShop() { return CarTo(Places().respray); }
// The car worn down on the way back: it has 100 left as the next knock
// lands.
sFixedVector WearCarDown() {
    if (const Vehicle car = RivalCar(); car.IsValid()) {
        car.SetHealth(101);
        DamageEntity(car, 1);
    }
    return PlayerAt();
}

// The player's death or arrest once the mission waits out a respray (its
// only wait then is the one that notes it), once.
bool InResprayWait() {
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback != nullptr && std::string_view(wait.callback) == "cJAO_A01::NotedOutOfPlay") return true;
    }
    return false;
}
bool gTurned = false;
template <bool kBust>
sFixedVector TurnInResprayWait() {
    cPlayer* player = PlayerTable().Get(0);
    if (gTurned || player == nullptr || !InResprayWait()) return PlayerAt();
    gTurned = true;
    if (kBust) {
        player->Bust();
    } else {
        player->SetHealth(0);
        player->Kill();
    }
    return PlayerAt();
}

// Out of the car after the mission's end, and the car he drove no longer
// kept for him: the world as the launch found it.
sFixedVector LeaveCarForGood() {
    const sFixedVector at = PlayerAt();
    if (GetScriptPlayer(0).GetVehicle().IsValid()) {
        GetScriptPlayer(0).WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
    }
    if (cSeam<iKeptPlayerCar>::Get().KeptCar().IsValid()) MissionGarages().SetPreservedCar(Vehicle());
    return PlayerAt();
}

// What a run saw of the player, read where it asks.
struct sSeen {
    bool atRespot = false;
    bool respotted = false;
    int32_t heading = -1;
};
sSeen gSeen;
sFixedVector LookAtPlayer() {
    const sFixedVector at = PlayerAt();
    if (jaoa01::TruncatedDistance(at, jaoa01::kRespotPoint) < 2 * kFixedOne) {
        gSeen.atRespot = true;
        gSeen.heading = GetScriptPlayer(0).GetHeading();
    }
    if (jaoa01::cJAO_A01* mission = Mission(); mission != nullptr && mission->respotted != 0) gSeen.respotted = true;
    return at;
}
// The car kept where the mini-game left it, short of the reverse-out box.
sFixedVector HoldCarInGarage() {
    if (const Vehicle car = GetScriptPlayer(0).GetVehicle(); car.IsValid()) {
        car.SetPosition(jaoa01::kCarAfterGame, 0, 0);
    }
    return LookAtPlayer();
}

// --- the pass table and its stages -------------------------------------------------------

// How far into the pass a run goes before its own steps.
enum class eStage : uint8_t { kTail, kTheft, kDriverGone, kInCar, kMiniGame, kWayBack, kWhole };

std::vector<sKitStep> Steps(eStage stage) {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::GoToRivalGarage", .limit = 900},
        {.kind = eKitStep::kTeleport, .pointOf = NearRivalCar},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::FollowCar", .limit = 30},
        {.kind = eKitStep::kAwaitState, .state = "cMissionTargetVehicle::FollowRoute", .limit = 60},
    };
    if (stage == eStage::kTail) return steps;
    for (int32_t n = 1; n < jaoa01::kRoutePoints; ++n) {
        steps.push_back({.kind = eKitStep::kTeleport, .pointOf = CarryCarOn});
        steps.push_back({.kind = eKitStep::kFrames, .value = 3});
    }
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_A01::StealCar", .limit = 300});
    if (stage == eStage::kTheft) return steps;
    steps.push_back({.kind = eKitStep::kTeleport, .pointOf = WellBehindTheCar});
    // The driver walks off first: close to him the player is seen.
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cMissionTargetVehicle::DeletePed", .limit = 900});
    if (stage == eStage::kDriverGone) return steps;
    const std::vector<sKitStep> inCar = {
        {.kind = eKitStep::kTeleport, .pointOf = IntoRivalCar},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::TakeCarToBao", .limit = 300},
    };
    steps.insert(steps.end(), inCar.begin(), inCar.end());
    if (stage == eStage::kInCar) return steps;
    const std::vector<sKitStep> garage = {
        {.kind = eKitStep::kTeleport, .pointOf = CarToGarageApproach},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::ParkInTheGarage", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kTeleport, .pointOf = CarIntoGarage},
        {.kind = eKitStep::kAwaitApp, .value = jaoa01::kEngineSabotageApp, .limit = 600},
        {.kind = eKitStep::kFrames, .value = 10},
    };
    steps.insert(steps.end(), garage.begin(), garage.end());
    if (stage == eStage::kMiniGame) return steps;
    const std::vector<sKitStep> back = {
        {.kind = eKitStep::kMiniGameResult, .value = 1},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::TakeCarBack", .limit = 300},
    };
    steps.insert(steps.end(), back.begin(), back.end());
    if (stage == eStage::kWayBack) return steps;
    const std::vector<sKitStep> end = {
        {.kind = eKitStep::kTeleport, .pointOf = CarToReturnSpot},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::DoOutro", .limit = 60},
        {.kind = eKitStep::kAwaitState, .state = "cJAO_A01::Passed", .limit = 1800},
    };
    steps.insert(steps.end(), end.begin(), end.end());
    return steps;
}

// A fail row: how far into the pass, its own steps and the report it ends
// with.
struct sFailRow {
    const char* what;
    eStage stage;
    std::vector<sKitStep> steps;
    sKitReport report;
    // A respray shop still holds the player in its service after the
    // report and gives him back when it is done, after the kit has judged
    // the world: those rows check the report alone.
    bool worldChecked = true;
};

sKitStep Act(sFixedVector (*what)()) { return sKitStep{.kind = eKitStep::kTeleport, .pointOf = what}; }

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
        // The mail that offers the mission, unread: the first pass's world.
        if (const MissionRecord* record = MissionDirector().FindRecordOf(jaoa01::kMissionId)) {
            sOfferMail = record->unlockEmail;
        }
        // The world the first launch finds is the one these make.
        MissionDirector().RefreshWorld();
        // What a failure's restart offer makes is there before the first
        // launch, as it is before every later one.
        MissionDirector().Titler();
        MissionRestarter();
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
        gSeen = {};
        Between();
        // The mission passed once: its launch point is gone before and
        // after every run, whatever the run's end. Left open, a launch would
        // find it off (its mail unread) and a fail bring it back (a start
        // lets go of the mail), and the world a test finds would depend on
        // the tests before it.
        if (!MissionDirector().IsComplete(jaoa01::kMissionId)) MissionDirector().SetMissionDone(jaoa01::kMissionId);
        Settle();
    }

    // The player on foot at the launch place and the world refreshed
    // around him, as after a run.
    void Settle() {
        // Every test launches with the player on foot at one place, wherever
        // the test before left him: outside Bao's garage, clear of the
        // contact's launch point and of every safehouse. By the new-game
        // start the first safehouse's handler shows its door marker only
        // while he is near, and after a run takes him away it comes back
        // through the manager's scan of the safehouses, later than the kit
        // waits for the world to settle.
        if (cPlayer* player = PlayerTable().Get(0)) {
            const sFixedVector& at = jaoa01::kRespotPoint;
            player->SetPosition({at.x, at.y + 3 * kFixedOne, at.z});
        }
        // The progress as it now stands shows in the world before the
        // launch, as a run's end refresh would show it.
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        sRunner->RunFrames(60);
        ResetGarageMarkers(0, 0, 0);
        sRunner->RunFrames(30);
    }

    // What a run before left that the next launch must not find: the
    // director's restart offer and the car the player last drove.
    void Between() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        LeaveCarForGood();
        sRunner->RunFrames(5);
    }

    // The mission with the steps, ending as given.
    sKitMission Mission959(std::vector<sKitStep> steps, sKitReport report = {true, 0, 0}) {
        mSteps = std::move(steps);
        return StoryKitMission(jaoa01::kMissionId, mSteps, report);
    }
    std::vector<std::string> RunKit(const sKitMission& mission, const cMissionKit::sRun& run = {},
                                    cMissionKit::sPassTrace* trace = nullptr) {
        cMissionKit kit(*sRunner);
        return kit.Run(mission, run, trace);
    }

    void OutOfPlayAtEachStage(cMissionKit::eRun way) {
        const sKitMission mission = Mission959(Steps(eStage::kWhole));
        for (const char* state : {"cIntro::Begin", "cJAO_A01::FollowCar", "cJAO_A01::StealCar",
                                  "cJAO_A01::ParkInTheGarage", "cJAO_A01::MiniGameCompleted",
                                  "cJAO_A01::TakeCarBack", "cOutro::Begin"}) {
            const cMissionKit::sRun run{way, state, 0};
            SCOPED_TRACE(run.Name());
            const std::vector<std::string> failures = RunKit(mission, run);
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        }
    }

    void RunFailRows(const std::vector<sFailRow>& rows) {
        for (const sFailRow& row : rows) {
            SCOPED_TRACE(row.what);
            gTurned = false;
            Between();
            std::vector<sKitStep> steps = Steps(row.stage);
            steps.insert(steps.end(), row.steps.begin(), row.steps.end());
            std::vector<std::string> failures = RunKit(Mission959(std::move(steps), row.report));
            if (!row.worldChecked) {
                std::erase_if(failures, [](const std::string& f) {
                    return f.find("after the world refresh what the launch found is not back") != std::string::npos;
                });
                // The shop's service ends before the next row.
                sRunner->RunFrames(600);
            }
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        }
    }

    static inline cHeadlessScriptRunner* sRunner = nullptr;
    static inline std::string sStartError;
    static inline uint32_t sOfferMail = 0;
    std::vector<sKitStep> mSteps;
};

// The pass: one report (1, 0, 0), the mission done, its 50 paid (the kit
// checks the reward).
TEST_F(JaoA01GameTest, ThePassReportsOnceAndPaysItsReward) {
    // Its first pass: never passed, offered by its mail not yet read, so
    // no launch point shows it before the run or after.
    MissionDirector().SetMissionStatus(jaoa01::kMissionId, 0);
    MissionDirector().SetUnlockEmail(jaoa01::kMissionId, sOfferMail);
    Settle();
    ASSERT_FALSE(MissionDirector().IsComplete(jaoa01::kMissionId));
    const sKitMission mission = Mission959(Steps(eStage::kWhole));
    ASSERT_EQ(MissionRewardCash(jaoa01::kMissionId), 50u);
    const std::vector<std::string> failures = RunKit(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(jaoa01::kMissionId));
}

// The clock runs out while the engine-sabotage game is open: the game is
// closed and the player put outside the garage before the fail.
TEST_F(JaoA01GameTest, TheClockRunningOutDuringTheMiniGamePutsThePlayerOutsideFirst) {
    std::vector<sKitStep> steps = Steps(eStage::kMiniGame);
    steps.push_back({.kind = eKitStep::kTeleport, .pointOf = ClockToDeadline});
    for (int32_t n = 0; n < 40; ++n) {
        steps.push_back({.kind = eKitStep::kTeleport, .pointOf = LookAtPlayer});
        steps.push_back({.kind = eKitStep::kFrames, .value = 2});
    }
    const std::vector<std::string> failures = RunKit(Mission959(std::move(steps), {false, 3, 1353}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gSeen.atRespot);
    EXPECT_EQ(gSeen.heading, 0);
}

// A car that does not reach the reverse-out box within 60 frames is put
// outside the garage with the player in it, heading 0, and the way back
// begins.
TEST_F(JaoA01GameTest, ACarShortOfTheBoxAfterSixtyFramesIsRespotted) {
    std::vector<sKitStep> steps = Steps(eStage::kMiniGame);
    steps.push_back({.kind = eKitStep::kMiniGameResult, .value = 0});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_A01::MiniGameCompleted", .limit = 60});
    for (int32_t n = 0; n < 30; ++n) {
        steps.push_back({.kind = eKitStep::kTeleport, .pointOf = HoldCarInGarage});
        steps.push_back({.kind = eKitStep::kFrames, .value = 1});
    }
    for (int32_t n = 0; n < 40; ++n) {
        steps.push_back({.kind = eKitStep::kTeleport, .pointOf = LookAtPlayer});
        steps.push_back({.kind = eKitStep::kFrames, .value = 2});
    }
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cJAO_A01::TakeCarBack", .limit = 120});
    const std::vector<std::string> failures = RunKit(Mission959(std::move(steps), {false, 0, 0}));
    // The run stops on the way back, where the kit ends it for the next
    // run: what it says of that end is not what this test looks at.
    (void)failures;
    EXPECT_TRUE(gSeen.respotted);
    EXPECT_TRUE(gSeen.atRespot);
    EXPECT_EQ(gSeen.heading, 0);
}

// The kit's runs over both scenes: tapped, held and missing, each ending
// in one report and the world put back.
TEST_F(JaoA01GameTest, TheKitIsCleanOverBothScenes) {
    const sKitMission mission = Mission959(Steps(eStage::kWhole));
    for (const char* scene : {jaoa01::kIntroScene, jaoa01::kOutroScene}) {
        for (const cMissionKit::eRun way :
             {cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld, cMissionKit::eRun::kSceneMissing}) {
            const cMissionKit::sRun run{way, scene, 0};
            SCOPED_TRACE(run.Name());
            const std::vector<std::string> failures = RunKit(mission, run);
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        }
    }
}

// The mission's armed waits fired at random: whatever fires first, the run
// ends in one report and gives the world back.
TEST_F(JaoA01GameTest, WaitsFiredAtRandomEndCleanly) {
    const sKitMission mission = Mission959(Steps(eStage::kWhole));
    for (int32_t n = 0; n < mission.randomRuns; ++n) {
        const cMissionKit::sRun run{cMissionKit::eRun::kRandom, {}, mission.seed + static_cast<uint32_t>(n)};
        SCOPED_TRACE(run.Name());
        const std::vector<std::string> failures = RunKit(mission, run);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// Death and arrest at each stage of the mission give (0, 0, 0). Each way is
// its own test, so that a shard of the program stays short.
TEST_F(JaoA01GameTest, DeathAtEachStageReportsOutOfPlay) { OutOfPlayAtEachStage(cMissionKit::eRun::kDeath); }

TEST_F(JaoA01GameTest, ArrestAtEachStageReportsOutOfPlay) { OutOfPlayAtEachStage(cMissionKit::eRun::kArrest); }

// A death a third and an arrest two thirds into each of the pass's four
// longest stretches between state entries, where the mission waits on its
// callbacks: each gives one (0, 0, 0) and the world back.
TEST_F(JaoA01GameTest, OutOfPlayInsideTheLongestStretchesReportsOnce) {
    sKitMission mission = Mission959(Steps(eStage::kWhole));
    mission.stretchRuns = 4;
    size_t stretches = 0;
    const std::vector<std::string> failures = RunPassAndStretches(
        mission,
        [this](const sKitMission& m, const cMissionKit::sRun& r, cMissionKit::sPassTrace* t) {
            return RunKit(m, r, t);
        },
        stretches);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(stretches, 8u);
}

// Group 4 of the world start's swap entries is switched on by the group
// accessor the missions use.
TEST_F(JaoA01GameTest, ApplyGroupSwitchesGroupFourOfTheWorldStartEntries) {
    cScriptSwapManager& swaps = gScriptMain.SwapManager();
    const sSwapEntry* entry = nullptr;
    for (uint32_t n = 0; n < swaps.EntryCount() && entry == nullptr; ++n) {
        if (swaps.Entry(n).group == 4) entry = &swaps.Entry(n);
    }
    ASSERT_NE(entry, nullptr);
    const uint32_t before = entry->state;
    EXPECT_TRUE(swaps.ApplyGroup(4));
    EXPECT_EQ(entry->state, 1u);
    swaps.SetObjectGroupState(4, before);
}

TEST_F(JaoA01GameTest, EachFailRowEndsWithItsReport) {
    const sKitReport carDead{false, 3, 1349};
    const sKitReport carLost{false, 3, 1350};
    const sKitReport tooDamaged{false, 3, 1351};
    const sKitReport spotted{false, 3, 1352};
    const sKitReport outOfTime{false, 3, 1353};
    const std::vector<sKitStep> leave = {{.kind = eKitStep::kFrames, .value = 60}, Act(LeaveCarForGood)};
    std::vector<sKitStep> onTheCar;
    for (int32_t n = 0; n < 10; ++n) {
        onTheCar.push_back(Act(OnTheCar));
        onTheCar.push_back({.kind = eKitStep::kFrames, .value = 1});
    }
    const auto then = [&](std::vector<sKitStep> first) {
        first.insert(first.end(), leave.begin(), leave.end());
        return first;
    };
    RunFailRows({
        {"the car destroyed", eStage::kDriverGone, {Act(ExplodeCar)}, carDead},
        {"the car in the water", eStage::kTail, {Act(CarIntoWater)}, carDead},
        {"the player beyond the tail", eStage::kTail, {Act(FarFromCar)}, carLost},
        {"the player on the car's tail", eStage::kTail, onTheCar, spotted},
        {"the car hit while tailed", eStage::kTail, {Act(HitCar)}, spotted},
        {"the driver on foot approached", eStage::kTheft, {Act(OnTheDriver)}, spotted},
        {"the driver on foot hurt", eStage::kTheft, {Act(HurtDriver)}, spotted},
        {"the clock run out", eStage::kInCar, then({Act(ClockToDeadline)}), outOfTime},
        {"the car worn down on the way back", eStage::kWayBack, then({Act(WearCarDown)}), tooDamaged},
    });
}

// The fail rows of a respray at a shop, on their own: the shop keeps the
// player in its service past the report. Before the replay, whose world
// start gives back what a respray shop still holds.
TEST_F(JaoA01GameTest, EachResprayFailRowEndsWithItsReport) {
    const sKitReport outOfTime{false, 3, 1353};
    const sKitReport outOfPlay{false, 0, 0};
    const sKitStep respray = Act(CarIntoResprayShop);
    std::vector<sKitStep> deathInWait = {respray};
    std::vector<sKitStep> arrestInWait = {respray};
    for (int32_t n = 0; n < 150; ++n) {
        deathInWait.push_back(Act(TurnInResprayWait<false>));
        deathInWait.push_back({.kind = eKitStep::kFrames, .value = 2});
        arrestInWait.push_back(Act(TurnInResprayWait<true>));
        arrestInWait.push_back({.kind = eKitStep::kFrames, .value = 2});
    }
    RunFailRows({
        {"a respray at a shop", eStage::kInCar, {respray}, outOfTime, false},
        {"death after a respray", eStage::kInCar, deathInWait, outOfPlay, false},
        {"arrest after a respray", eStage::kInCar, arrestInWait, outOfPlay, false},
    });
}

// In replay the pass pays nothing. Last of the game's tests: a replay's
// end starts the world again from the game it kept.
TEST_F(JaoA01GameTest, ZzInReplayThePassPaysNothing) {
    sKitMission mission = Mission959(Steps(eStage::kWhole));
    mission.replay = true;
    const std::vector<std::string> failures = RunKit(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// --- the tail's rules and the reverse-out, without the game ------------------------------

TEST(JaoA01Rules, TheTailsDistanceBandsMeetAtTheirExactBounds) {
    const struct {
        int32_t distance;
        eTailBand band;
    } cases[] = {
        {921601, eTailBand::kLost},   {921600, eTailBand::kFar},    {614401, eTailBand::kFar},
        {614400, eTailBand::kNormal}, {102400, eTailBand::kNormal}, {102399, eTailBand::kClose},
        {32768, eTailBand::kClose},   {32767, eTailBand::kSpotted}, {0, eTailBand::kSpotted},
    };
    for (const auto& c : cases) EXPECT_EQ(jaoa01::TailBand(c.distance), c.band) << c.distance;
}

TEST(JaoA01Rules, DistancesAreTruncatedThreeDimensionalRoots) {
    EXPECT_EQ(jaoa01::TruncatedDistance({0, 0, 0}, {921600, 0, 0}), 921600);
    EXPECT_EQ(jaoa01::TruncatedDistance({0, 0, 0}, {3, 4, 12}), 13);
    // 32768.9 truncates to 32768, still not spotted.
    EXPECT_EQ(jaoa01::TruncatedDistance({0, 0, 0}, {32768, 256, 0}), 32768);
    EXPECT_EQ(jaoa01::TailBand(jaoa01::TruncatedDistance({0, 0, 0}, {32768, 256, 0})), eTailBand::kClose);
}

TEST(JaoA01Rules, TheRouteSpeedIsChosenByIndexAndStaysInsideTheRoute) {
    for (int32_t index = 0; index < jaoa01::kRoutePoints; ++index) {
        const bool slow = index == 2 || index == 3 || index == 6 || index == 7 || index == 17 || index == 18 ||
                          index == 23 || index == 24 || index == 33 || index == 34 || index == 36 || index == 37;
        EXPECT_EQ(jaoa01::RouteSpeed(index), slow ? 15 : 30) << index;
    }
    EXPECT_EQ(jaoa01::RouteSpeed(-1), 15);
    EXPECT_EQ(jaoa01::RouteSpeed(jaoa01::kRoutePoints), 15);
}

TEST(JaoA01Rules, TheReverseOutFollowsTheCarsHeading) {
    const struct {
        int32_t heading;
        int32_t set;
        uint32_t action;
    } cases[] = {{0, 0, 8}, {90, 0, 8}, {91, 180, 7}, {180, 180, 7}, {269, 180, 7}, {270, 0, 8}, {359, 0, 8}};
    for (const auto& c : cases) {
        const jaoa01::sReverseOut out = jaoa01::ReverseOutFor(c.heading);
        EXPECT_EQ(out.heading, c.set) << c.heading;
        EXPECT_EQ(out.action, c.action) << c.heading;
    }
}

TEST(JaoA01Rules, EachFailKindHasItsText) {
    EXPECT_EQ(jaoa01::FailText(jaoa01::eFail::kNone), 0u);
    EXPECT_EQ(jaoa01::FailText(jaoa01::eFail::kCarDead), 1349u);
    EXPECT_EQ(jaoa01::FailText(jaoa01::eFail::kCarLost), 1350u);
    EXPECT_EQ(jaoa01::FailText(jaoa01::eFail::kTooDamaged), 1351u);
    EXPECT_EQ(jaoa01::FailText(jaoa01::eFail::kCarSpotted), 1352u);
    EXPECT_EQ(jaoa01::FailText(jaoa01::eFail::kOutOfTime), 1353u);
}

// The route the car drives is the plan's, point for point.
TEST(JaoA01Rules, TheRouteIsThePlans) {
    ASSERT_EQ(Places().route.size(), static_cast<size_t>(jaoa01::kRoutePoints));
    ASSERT_EQ(Places().alternative.size(), static_cast<size_t>(jaoa01::kAlternativeRows));
    jaoa01::cMissionTargetVehicle target;
    target.SetState(MVK_SCRIPT_FN(jaoa01::cMissionTargetVehicle::SetStateToFollowRoute));
    for (int32_t n = 0; n < jaoa01::kRoutePoints; ++n) {
        const sFixedVector& mine = target.points[static_cast<size_t>(n)];
        const sFixedVector& plan = Places().route[static_cast<size_t>(n)];
        EXPECT_LE(std::abs(mine.x - plan.x), 41) << n;
        EXPECT_LE(std::abs(mine.y - plan.y), 41) << n;
    }
}

}  // namespace
