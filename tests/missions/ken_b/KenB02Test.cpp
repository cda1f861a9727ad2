// KEN_B02 through the mission kit on the sample city: stage one ridden to
// its end (Vevar's three routes run point by point) and on through the
// scenes, stage two's drive and walk-in to the pass, the runs derived from
// it (deaths, arrests, the scenes tapped, held and missing, the waits fired
// at random), stage two's own turns, the intro's timed steps, the midtro's
// set-up, skip path, jump and burning truck, the outro's end, the enemy ped
// slots and the screen checker, and the mission's own turns: its start and
// set-up, the road block's test, the trip skip, the failures, the player
// car's damage and drains, Vevar's routes and the velocity buffer, and the
// copter's guns and Vevar's death under it.

#include "missions/ken_b/kenb02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "engine/renderer/TextTable.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using kenb02::cKEN_B02;

constexpr uint32_t kSeed = 15;
constexpr uint32_t kMissionId = 958;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 600;
constexpr int32_t kSettleFrames = 600;

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The plan's place of the name, in world units.
sFixedVector PlanPoint(const cCityPlan& plan, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

bool Near(const sFixedVector& a, const sFixedVector& b, int32_t within = kFixedOne) {
    return std::abs(a.x - b.x) < within && std::abs(a.y - b.y) < within;
}

struct sPlaces {
    sFixedVector vehicleStart{};
    sFixedVector skipPoint{};
    sFixedVector roadBlock{};
    sFixedVector stopPoint{};
    sFixedVector rocketWarning{};
    sFixedVector midtroPoint{};
    sFixedVector route2Start{};
    sFixedVector route2End{};
    sFixedVector route3Start{};
    sFixedVector destination{};
    sFixedVector door{};
    sFixedVector pointInside{};
    // Where each run starts: beside the truck's start, on foot.
    sFixedVector home{};
};

class KenB02Test : public ::testing::Test {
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
        sPlaces_.vehicleStart = PlanPoint(plan, "kenb02-vehicle-start");
        sPlaces_.skipPoint = PlanPoint(plan, "kenb02-skip-point");
        sPlaces_.roadBlock = PlanPoint(plan, "kenb02-road-block");
        sPlaces_.stopPoint = PlanPoint(plan, "kenb02-stop-point");
        sPlaces_.rocketWarning = PlanPoint(plan, "kenb02-rocket-warning");
        sPlaces_.midtroPoint = PlanPoint(plan, "kenb02-midtro-point");
        sPlaces_.route2Start = PlanPoint(plan, "kenb02-route-2-start");
        sPlaces_.route2End = PlanPoint(plan, "kenb02-route-2-end");
        sPlaces_.route3Start = PlanPoint(plan, "kenb02-route-3-start");
        sPlaces_.destination = PlanPoint(plan, "kenb02-destination");
        sPlaces_.door = PlanPoint(plan, "kenb02-door");
        sPlaces_.pointInside = PlanPoint(plan, "kenb02-point-inside");
        sPlaces_.home = {sPlaces_.vehicleStart.x - 12 * kFixedOne, sPlaces_.vehicleStart.y, 0};

        // The director's titler is made at the first restart offer and kept:
        // made now, the first failure finds it as every later one does.
        MissionDirector().Titler();
        Neutral();
        // The first launch on a new game brings the world to where a player
        // who has reached the mission has it: a pass, not judged.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.IsAttached()) player.Detach();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sPlaces_.home, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sPlaces_.home);
        sRunner->RunFrames(kNeutralFrames);
    }

    // The route's arrivals at count points: the truck put into each
    // point's circle, and the arrival awaited (arrivals counts them all).
    static void AddArrivals(int32_t count, int32_t& arrivals) {
        for (int32_t i = 0; i < count; ++i) {
            sSteps.push_back({.kind = eKitStep::kFireWait, .state = "cRoute::NextPt"});
            AwaitArrival(arrivals);
        }
    }
    static void AwaitArrival(int32_t& arrivals) {
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cRoute::NextPt", .value = ++arrivals, .limit = 30});
    }

    // Route 1's first point is the truck's start, and route 2a's first lies
    // within reach of route 1's last: both are reached at once. The others
    // are arrived at by hand.
    static sKitMission Steps() {
        sSteps.clear();
        int32_t arrivals = 0;
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_B02::State_Stage1A", .limit = 600});
        AwaitArrival(arrivals);
        AddArrivals(static_cast<int32_t>(kenb02::kRoute1.size()) - 1, arrivals);
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_B02::State_Stage1C", .limit = 30});
        AwaitArrival(arrivals);
        AddArrivals(static_cast<int32_t>(kenb02::kRoute2.size()) - 1, arrivals);
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cVevarRoute::State_Route3", .limit = 30});
        AddArrivals(static_cast<int32_t>(kenb02::kRoute3.size()), arrivals);
        // Stage two: the car driven out of the midtro's area, near the
        // destination and onto it; the walk-in and the outro follow.
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_B02::State_Stage2", .limit = 200});
        sSteps.push_back({.kind = eKitStep::kDriveTo, .pointOf = &StageTwoAPoint});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_B02::State_Stage2A", .limit = 30});
        sSteps.push_back({.kind = eKitStep::kDriveTo, .pointOf = &StageTwoBPoint});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_B02::State_Stage2B", .limit = 30});
        sSteps.push_back({.kind = eKitStep::kDriveTo, .point = sPlaces_.destination});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_B02::MakePedsLeaveCar", .limit = 30});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_B02::PlayOutro", .limit = 1500});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_B02::Passed", .limit = 200});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // The truck's drive and the arrival go on through areas and timers.
        mission.stretchRuns = 4;
        return mission;
    }

    // Halfway from the destination to the midtro point: far from the one,
    // not yet near the other.
    static sFixedVector StageTwoAPoint() {
        return {(sPlaces_.midtroPoint.x + sPlaces_.destination.x) / 2,
                (sPlaces_.midtroPoint.y + sPlaces_.destination.y) / 2, 0};
    }
    // 40 units short of the destination, towards the midtro point.
    static sFixedVector StageTwoBPoint() {
        const double dx = sPlaces_.midtroPoint.x - sPlaces_.destination.x;
        const double dy = sPlaces_.midtroPoint.y - sPlaces_.destination.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        return {sPlaces_.destination.x + static_cast<int32_t>(dx / length * 40 * kFixedOne),
                sPlaces_.destination.y + static_cast<int32_t>(dy / length * 40 * kFixedOne), 0};
    }

    // The runs the pass gives whose name holds part.
    static std::vector<cMissionKit::sRun> Runs(std::string_view part) {
        return cMissionKit::DeriveMatching(Steps(), sTrace, {part});
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    // Launched, and on into stage one A.
    static cKEN_B02* Launch() {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKEN_B02* process = gKEN_B02.Process();
            if (process != nullptr && Entries(*process, "cKEN_B02::State_Stage1A") > 0) return process;
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    static void EndByHand() {
        if (gKEN_B02.Process() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && gKEN_B02.Process() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    // The mission's own Vevar, made at the set-up, is there and alive.
    static bool HasVevar(const cKEN_B02& mission) {
        return mission.playerCar.vevar.IsValid() && mission.playerCar.vevar.IsAlive();
    }
    static void KillPlayer() {
        cPlayer* player = PlayerTable().Get(0);
        player->SetHealth(0);
        player->Kill();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sPlaces sPlaces_;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenB02Test::sRunner;
sPlaces KenB02Test::sPlaces_;
std::vector<sKitStep> KenB02Test::sSteps;
cMissionKit::sPassTrace KenB02Test::sTrace;

// --- the kit ---------------------------------------------------------------

TEST_F(KenB02Test, ThePassRidesTheThreeRoutesOnToTheOutro) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cKEN_B02::PlayIntro"), at("cKEN_B02::State_Stage1A"));
    EXPECT_LT(at("cKEN_B02::State_Stage1B"), at("cKEN_B02::State_Stage1C"));
    EXPECT_LT(at("cKEN_B02::PlayMidtro"), at("cKEN_B02::Setup_Stage2"));
    EXPECT_LT(at("cKEN_B02::PlayOutro"), at("cKEN_B02::OutroDone"));
}

// The mission's waits fired at random (the truck's and Vevar's deaths
// among them) each end in one report and give the world back.
TEST_F(KenB02Test, RandomWaitsEndCleanly) {
    const std::vector<cMissionKit::sRun> runs = Runs("waits fired");
    ASSERT_FALSE(runs.empty());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The intro and the midtro tapped, held and with their files missing: the
// intro down its one end, the midtro down its skip path; each ends in the
// one report.
TEST_F(KenB02Test, TheIntroTappedHeldOrMissingEndsCleanly) {
    const std::vector<cMissionKit::sRun> runs = Runs("scene CSS_KEN_B02_Intro");
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenB02Test, TheMidtroTappedHeldOrMissingEndsCleanly) {
    const std::vector<cMissionKit::sRun> runs = Runs("scene CSS_KEN_B02_Midtro");
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The main process's runs in two shards: stage two's states (from its
// set-up on) and the rest.
bool IsStageTwoRun(const cMissionKit::sRun& run) {
    for (std::string_view part : {"Stage2", "MissionComplete", "PedsLeaveCar", "TheDoor", "EveryoneInside",
                                  "PlayOutro", "OutroDone", "Passed"}) {
        if (run.subject.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST_F(KenB02Test, DeathAndArrestInTheStartAndTheMainProcessFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : Runs("cKEN_B02::")) {
        if (!IsStageTwoRun(run)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 10u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

bool IsOutroRun(const cMissionKit::sRun& run) {
    for (std::string_view part : {"PlayOutro", "OutroDone", "Passed"}) {
        if (run.subject.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST_F(KenB02Test, DeathAndArrestInStageTwoFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : Runs("cKEN_B02::")) {
        if (IsStageTwoRun(run) && !IsOutroRun(run)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 8u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenB02Test, DeathAndArrestAfterTheWalkInFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : Runs("cKEN_B02::")) {
        if (IsOutroRun(run)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenB02Test, DeathAndArrestInTheOutroFail) {
    const std::vector<cMissionKit::sRun> runs = Runs("cOutro::");
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The player's death and arrest inside the pass's longest stretches
// without a state entry: each heard, with one report.
TEST_F(KenB02Test, DeathAndArrestBetweenStatesFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : cMissionKit::Derive(Steps(), sTrace)) {
        if (run.frame >= 0) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenB02Test, DeathAndArrestInTheIntroAndMidtroFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cIntro::", "cMidtro::"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenB02Test, DeathAndArrestOnTheRoutesFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cVevarRoute::", "cRoute::", "cPlayerCar::", "cPretend"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 8u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// --- the start and the set-up ----------------------------------------------

// The skip point is registered once however often the mission starts, and
// a full list is left alone. The models are in and the texts loaded by
// the time the ride starts; a second truck creation keeps the first truck.
TEST_F(KenB02Test, TheStartRegistersTheSkipPointOnceAndSetsUpTheRide) {
    cPlayer* engine = PlayerTable().Get(0);
    ASSERT_NE(engine, nullptr);
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.GiveWeapon(3, 40, false);
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(TripSkip().SkipPointCount(), 1u);
    for (const ModelRequest& model : mission->models) EXPECT_TRUE(model.IsLoaded());
    EXPECT_NE(ScriptTextById(kenb02::kTextStageOne), nullptr);

    // The set-up: the weapons kept, weapon 15 alone and unlimited, the
    // wanted level capped at 3, the camera locked.
    bool kept = false;
    for (int32_t type : mission->storedWeapons.types) kept = kept || type == 3;
    EXPECT_TRUE(kept);
    EXPECT_TRUE(player.HasWeapon(15));
    EXPECT_FALSE(player.HasWeapon(3));
    EXPECT_EQ(engine->Wanted().Limit(), 3);
    EXPECT_EQ(engine->CameraSwitch(), 0);
    ASSERT_TRUE(HasVevar(*mission));
    // Vevar drives, the player rides on the back.
    const Vehicle truck = mission->playerCar.vehicle;
    ASSERT_TRUE(truck.IsValid());
    EXPECT_TRUE(Near(truck.GetPosition(), sPlaces_.vehicleStart, 3 * kFixedOne));
    EXPECT_TRUE(truck.GetDriver(false).Equals(mission->playerCar.vevar));
    EXPECT_TRUE(player.IsAttached());
    // The truck takes 60 percent of every hit and is out of the player's aim.
    auto* body = static_cast<cVehicle*>(truck.GetEntity());
    EXPECT_EQ(body->GetDamagePercent(), 60);
    EXPECT_FALSE(truck.IsTargetable());
    const int32_t before = truck.GetHealth();
    body->TakeDamage({.amount = 40, .damageKind = kDamageHeavy});
    EXPECT_EQ(before - truck.GetHealth(), 24);
    EXPECT_EQ(Entries(mission->vevarRoute, "cVevarRoute::State_Route1"), 1u);
    // One pretend-police car, its crew of one accuracy from 40 to 69, told
    // to stand down 80 from the stop point.
    const auto& police = mission->pretendPolice;
    EXPECT_EQ(police.cars[0].pedType, 18);
    EXPECT_EQ(police.cars[1].pedType, 0);
    const int32_t accuracy = police.cars[0].driverCop.accuracy;
    EXPECT_GE(accuracy, 40);
    EXPECT_LT(accuracy, 70);
    for (const auto& car : police.cars) {
        EXPECT_EQ(car.driverCop.accuracy, accuracy);
        EXPECT_EQ(car.secondCop.accuracy, accuracy);
    }
    EXPECT_EQ(police.standDownAtPoint, 1);
    EXPECT_EQ(police.standDownRadius, 80 * kFixedOne);
    EXPECT_TRUE(Near(police.standDownPoint, sPlaces_.stopPoint));

    mission->Setup_CreateVehicle();
    EXPECT_TRUE(mission->playerCar.vehicle.Equals(truck)) << "one truck";
    // Vevar's death gives the weapons back before the report.
    ASSERT_TRUE(mission->playerCar.vevar.Kill(true));
    EXPECT_EQ(AwaitReport(30), (sKitReport{false, 3, 1339}));
    EXPECT_TRUE(player.HasWeapon(3));
    EXPECT_FALSE(player.HasWeapon(15));
    EndByHand();

    // Started again: the same point is not added; a full list stays full.
    ASSERT_NE(Launch(), nullptr);
    EXPECT_EQ(TripSkip().SkipPointCount(), 1u);
    EndByHand();
    TripSkip().AddSkipPoint({kFixedOne, 0, 0}, 0);
    TripSkip().AddSkipPoint({2 * kFixedOne, 0, 0}, 0);
    ASSERT_NE(Launch(), nullptr);
    EXPECT_EQ(TripSkip().SkipPointCount(), 3u);
    EndByHand();
    TripSkip().SetSkipState(cTripSkip::kUnused);
}

// --- stage one B ------------------------------------------------------------

// Squads not built or finished, dead members and members outside the
// circle do not hold the road block.
TEST_F(KenB02Test, OnlyALiveMemberOfAReadySquadInsideTheCircleHoldsTheBlock) {
    Area circle;
    circle.SetCentreRadius(sPlaces_.roadBlock, kenb02::kRoadBlockRadius);
    Ped inside = creation::CreatePedDefault(1, 0);
    Ped outside = creation::CreatePedDefault(1, 0);
    Ped dead = creation::CreatePedDefault(1, 0);
    ASSERT_TRUE(inside.IsValid() && outside.IsValid() && dead.IsValid());
    inside.SetPosition({sPlaces_.roadBlock.x + 39 * kFixedOne, sPlaces_.roadBlock.y, 0});
    outside.SetPosition({sPlaces_.roadBlock.x + 42 * kFixedOne, sPlaces_.roadBlock.y, 0});
    dead.SetPosition(sPlaces_.roadBlock);
    dead.Kill(true);
    sRunner->RunFrames(2);
    struct sCase {
        const char* name;
        uint8_t free, active;
        const Ped* member;
        bool present;
    };
    const std::array<sCase, 6> cases = {{
        {"built, inside", 0, 1, &inside, true},
        {"given a block, not built", 0, 0, &inside, false},
        {"free, never given one", 1, 0, &inside, false},
        {"free with the built flag", 1, 1, &inside, false},
        {"outside the circle", 0, 1, &outside, false},
        {"dead member", 0, 1, &dead, false},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        kenb02::cBlockSquad squad;
        squad.free = c.free;
        squad.active = c.active;
        squad.gunmen[1].ped = *c.member;
        EXPECT_EQ(cKEN_B02::IsSquadPresent(squad, circle), c.present);
        squad.gunmen[1].ped.Reset();
    }
    inside.Delete(0);
    outside.Delete(0);
    dead.Delete(0);
    circle.Clear();
}

// A held block is tested again every 5 frames; a clear one at the first
// test goes on to 1C at once, with weapon 15 and route 2a. Route 3's end
// sends the truck on and starts the midtro.
TEST_F(KenB02Test, StageOneBTestsEveryFiveFramesAndRouteThreeEndsIt) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    Ped guard = creation::CreatePedDefault(1, 0);
    guard.SetPosition(sPlaces_.roadBlock);
    kenb02::cBlockSquad& squad = mission->blockGenerator.squads[2];
    squad.free = 0;
    squad.active = 1;
    squad.gunmen[0].ped = guard;
    mission->Event_Stage1AClear();
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage1B"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage1C"), 0u);
    const auto due = [&] {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(*mission)) {
            if (wait.callback != nullptr && std::string_view(wait.callback) == "cKEN_B02::Update_Stage1B") {
                return static_cast<int32_t>(wait.dueFrame);
            }
        }
        return -1;
    };
    EXPECT_EQ(due(), static_cast<int32_t>(ScriptFrameCounter()) + 5);
    guard.Kill(true);
    sRunner->RunFrames(7);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage1C"), 1u);
    EXPECT_EQ(Entries(mission->vevarRoute, "cVevarRoute::State_Route2a"), 1u);
    EXPECT_TRUE(GetScriptPlayer(0).HasWeapon(15));
    guard.Reset();

    // On to route 3 and its end.
    mission->vevarRoute.Event_Route2aFinished();
    EXPECT_EQ(Entries(mission->vevarRoute, "cVevarRoute::State_Route3"), 1u);
    mission->vevarRoute.Event_Route3Finished();
    EXPECT_EQ(Entries(mission->vevarRoute, "cVevarRoute::State_Null"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::PlayMidtro"), 1u);
    EXPECT_FALSE(mission->midtro.openWithFade);
    EndByHand();

    // Clear at the first test: 1C in the same frame.
    mission = Launch();
    ASSERT_NE(mission, nullptr);
    mission->Event_Stage1AClear();
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage1C"), 1u);
    EndByHand();
}

// --- the trip skip ----------------------------------------------------------

// Offered only when the service has the skip at stage 1A. Taken, it fades
// (unless already dark), lets the truck and Vevar go, makes a truck at the
// skip point that nobody boards, clears the wanted level and starts the
// midtro 15 frames on with its fade.
TEST_F(KenB02Test, TheTripSkipMakesANewTruckAtTheSkipPoint) {
    TripSkip().SetSkipState(cTripSkip::kUnused);
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    EXPECT_FALSE(TripSkip().IsSkipAvailable()) << "a first attempt has no skip";
    EndByHand();

    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "lit");
        TripSkip().SetSkipState(0);
        mission = Launch();
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(TripSkip().IsSkipAvailable());
        ASSERT_TRUE(HasVevar(*mission));
        const Ped oldVevar = mission->playerCar.vevar;
        const Vehicle oldTruck = mission->playerCar.vehicle;
        GetScriptPlayer(0).SetWantedLevel(2, false, true, true);
        if (dark) FadeOutNow(GetPlayer(0), 0, false, true);
        sRunner->RunFrames(dark ? 2 : 0);
        TripSkip().DoSkip();
        EXPECT_TRUE(mission->tripSkipUsed);
        if (dark) {
            EXPECT_EQ(Entries(*mission, "cKEN_B02::State_TripSkipActive"), 1u) << "no fade-out first";
        } else {
            EXPECT_EQ(Entries(*mission, "cKEN_B02::State_TripSkipActive"), 0u);
            sRunner->RunFrames(17);
            EXPECT_EQ(Entries(*mission, "cKEN_B02::State_TripSkipActive"), 1u);
        }
        const Vehicle truck = mission->playerCar.vehicle;
        ASSERT_TRUE(truck.IsValid());
        EXPECT_FALSE(truck.Equals(oldTruck));
        EXPECT_TRUE(Near(truck.GetPosition(), sPlaces_.skipPoint));
        EXPECT_EQ(truck.GetHeading(), 270);
        EXPECT_EQ(truck.GetColour(), 3);
        EXPECT_FALSE(mission->playerCar.vevar.IsValid()) << "no Vevar boards";
        EXPECT_TRUE(oldVevar.IsAlive()) << "Vevar let go, not killed";
        EXPECT_FALSE(truck.GetDriver(false).IsValid());
        EXPECT_EQ(GetScriptPlayer(0).GetWantedLevel(), 0);
        EXPECT_EQ(Entries(*mission, "cKEN_B02::PlayMidtro"), 0u);
        sRunner->RunFrames(16);
        EXPECT_EQ(Entries(*mission, "cKEN_B02::PlayMidtro"), 1u);
        EXPECT_TRUE(mission->midtro.openWithFade);
        // Through the midtro into stage two, which takes the skip back.
        for (int32_t i = 0; i < 300 && Entries(*mission, "cKEN_B02::State_Stage2") == 0; ++i) sRunner->RunFrames(1);
        EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage2"), 1u);
        EXPECT_EQ(TripSkip().SkipState(), 0);
        EndByHand();
    }
    TripSkip().SetSkipState(cTripSkip::kUnused);
}

// --- failures ---------------------------------------------------------------

// Vevar's death fails with 1339, after the clean-up and the weapons given
// back; the player's death with (0, 0, 0). A second failure in the same
// frame reports nothing more; the clean-up run twice is harmless.
TEST_F(KenB02Test, FailuresReportOnceAfterTheCleanUp) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    const size_t before = ReportCount();
    ASSERT_TRUE(HasVevar(*mission));
    // Vevar's loss and the player's heard in the same frame.
    mission->Event_VevarDead();
    mission->Event_PlayerDead();
    ASSERT_EQ(ReportCount(), before + 1);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 3, 1339}));
    sRunner->RunFrames(30);
    EXPECT_EQ(ReportCount(), before + 1) << "one report";
    EndByHand();

    mission = Launch();
    ASSERT_NE(mission, nullptr);
    mission->MissionCleanup();
    mission->MissionCleanup();
    EXPECT_FALSE(mission->playerCar.vehicle.IsValid());
    EXPECT_FALSE(GetScriptPlayer(0).IsAttached());
    KillPlayer();
    EXPECT_EQ(AwaitReport(30), (sKitReport{false, 0, 0}));
    EndByHand();
}

// While a game screen (an app above 51) is open the report waits, frame by
// frame; it goes once the screen is closed.
TEST_F(KenB02Test, TheFailReportWaitsForAGameScreen) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(HasVevar(*mission));
    CurrentScreen().OpenApp(iMiniGameResults::kBombPlantingApp);
    for (int32_t i = 0; i < 30 && !IsPdaHighAppOpen(CurrentScreen().GetCurrentAppId()); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(IsPdaHighAppOpen(CurrentScreen().GetCurrentAppId()));
    const size_t before = ReportCount();
    mission->Event_VevarDead();
    sRunner->RunFrames(10);
    EXPECT_EQ(ReportCount(), before) << "held while the screen is open";
    CurrentScreen().OpenApp(iCurrentScreen::kHudAppId);
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1339}));
    EndByHand();
}

// The player killed, or busted, once the outro has begun and before it
// calls its handle: (0, 0, 0) once, never the pass.
TEST_F(KenB02Test, ALossInTheOutroFailsAndNeverPasses) {
    for (const bool busted : {false, true}) {
        SCOPED_TRACE(busted ? "busted" : "killed");
        cKEN_B02* mission = Launch();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        mission->SetState(MVK_SCRIPT_FN(cKEN_B02::PlayOutro));
        if (busted) {
            PlayerTable().Get(0)->Bust();
        } else {
            KillPlayer();
        }
        EXPECT_EQ(AwaitReport(200), (sKitReport{false, 0, 0}));
        sRunner->RunFrames(100);
        EXPECT_EQ(ReportCount(), before + 1);
        EndByHand();
    }
}

// --- the player car ---------------------------------------------------------

TEST(KenB02PlayerCar, TheMeterShowsTheDamageAboveThirty) {
    struct sCase {
        int32_t health;
        bool alive;
        int32_t value;
    };
    // Maximum 225: a car created at 255.
    const std::array<sCase, 6> cases = {{
        {255, true, 0}, {200, true, 55}, {41, true, 214}, {40, true, 225}, {10, true, 225}, {255, false, 225},
    }};
    for (const sCase& c : cases) {
        EXPECT_EQ(kenb02::MeterValue(c.health, 225, c.alive), c.value) << c.health;
    }
}

TEST(KenB02PlayerCar, RidingAndDrivingHitsCostTheirExtraHealth) {
    struct sCase {
        int32_t type;
        int32_t rider;
        int32_t driverSmall;  // draw 40
        int32_t driverLarge;  // draw 39
    };
    const std::array<sCase, 6> cases = {{
        {1, 200, 199, 199}, {2, 200, 199, 199}, {7, 178, 197, 192},
        {10, 155, 190, 180}, {3, 200, 200, 200}, {0, 200, 200, 200},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(kenb02::RiderDamage(200, 225, c.type), c.rider);
        EXPECT_EQ(kenb02::DriverDamage(200, c.type, 40), c.driverSmall);
        EXPECT_EQ(kenb02::DriverDamage(200, c.type, 39), c.driverLarge);
    }
}

// Extra damage never takes the car below 31; health 29 or less enters the
// drain once, and the drain takes 5 a frame. The car dying with the player
// by it blows up at him and kills Vevar, which fails the mission.
TEST_F(KenB02Test, TheCarDrainsBelowThirtyAndItsLossKillsVevar) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    kenb02::cPlayerCar& car = mission->playerCar;
    ASSERT_TRUE(HasVevar(*mission));
    ASSERT_TRUE(car.vehicle.SetHealth(35));
    car.ApplyRiderDamage();
    EXPECT_EQ(car.vehicle.GetHealth(), 35) << "never below 31 by extra damage";
    // From 40 down the meter is full and the player's proofs go.
    ASSERT_TRUE(car.vehicle.SetHealth(40));
    car.UpdateHealthMeter();
    EXPECT_EQ(PlayerTable().Get(0)->ProofFlags(), 0u);

    ASSERT_TRUE(car.vehicle.SetHealth(29));
    car.Event_VehicleDamaged();
    EXPECT_EQ(car.critical, 1);
    EXPECT_EQ(Entries(car, "cPlayerCar::State_VehicleCritical"), 1u);
    const int32_t drained = car.vehicle.GetHealth();
    sRunner->RunFrames(1);
    EXPECT_EQ(car.vehicle.GetHealth(), drained - 5);
    car.Event_VehicleDamaged();
    EXPECT_EQ(Entries(car, "cPlayerCar::State_VehicleCritical"), 1u) << "once";

    // The car lost with the player on its back.
    ASSERT_TRUE(car.vehicle.Explode());
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1339}));
    EndByHand();
}

TEST_F(KenB02Test, TheTargetIsTheCarWhileThereIsOne) {
    EXPECT_TRUE(kenb02::GetPlayerTarget().Equals(GetScriptPlayer(0)));
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(kenb02::GetPlayerTarget().Equals(mission->playerCar.vehicle));
    EndByHand();
}

// --- Vevar's routes and the velocity buffer ---------------------------------

TEST(KenB02Routes, TheNearestPointIsTheFirstOfTheClosest) {
    const std::array<sFixedVector, 3> points{{{0, 0, 0}, {10 * kFixedOne, 0, 0}, {-10 * kFixedOne, 0, 0}}};
    EXPECT_EQ(kenb02::NearestPoint(points, {9 * kFixedOne, 0, 0}), 1);
    EXPECT_EQ(kenb02::NearestPoint(points, {-5 * kFixedOne, 0, 0}), 0) << "ties: the first";
    EXPECT_EQ(kenb02::NearestPoint({}, {0, 0, 0}), -1);
}

TEST(KenB02Routes, TheAverageIsFourFifthsOfTheMean) {
    // Ten samples of 1.0: 0.8.
    EXPECT_EQ(kenb02::AverageComponent(10 * 4096), 3276);
    EXPECT_EQ(kenb02::AverageComponent(0), 0);
    EXPECT_EQ(kenb02::AverageComponent(-10 * 4096), -3277);
    EXPECT_EQ(kenb02::AverageComponent(25 * 4096), 8192);
}

// Route 2 loops; 2a goes on from the current point, or the nearest when
// that lies past the last. Near the warning point the truck slows to 10 and
// 1334 shows.
TEST_F(KenB02Test, RouteTwoLoopsAndTwoAContinues) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    kenb02::cVevarRoute& route = mission->vevarRoute;
    route.SetState(MVK_SCRIPT_FN(kenb02::cVevarRoute::State_Route2));
    EXPECT_EQ(route.route.loop, 1);
    route.route.currentPoint = 5;
    route.route.SetNextPt();
    EXPECT_EQ(route.route.currentPoint, 0) << "wraps";
    EXPECT_EQ(route.route.ended, 0);

    route.route.currentPoint = 3;
    route.SetState(MVK_SCRIPT_FN(kenb02::cVevarRoute::State_Route2a));
    EXPECT_EQ(route.route.currentPoint, 3);
    EXPECT_EQ(route.route.loop, 0);

    // Past the last point: the nearest to the truck.
    route.car.SetPosition(sPlaces_.route2End, 0, 1);
    route.route.currentPoint = 9;
    route.SetState(MVK_SCRIPT_FN(kenb02::cVevarRoute::State_Route2a));
    EXPECT_EQ(route.route.currentPoint, 5);

    route.SetState(MVK_SCRIPT_FN(kenb02::cVevarRoute::State_Route1));
    route.car.SetPosition(sPlaces_.rocketWarning, 0, 1);
    sRunner->RunFrames(20);
    EXPECT_EQ(route.route.driveSpeed, 10);
    EXPECT_TRUE(IsObjectiveShown(kenb02::kTextRockets));
    EndByHand();
}

// The buffer starts at zero and averages the last ten samples taken every
// 2 frames, at 0.8 of their mean.
TEST_F(KenB02Test, TheVelocityBufferAveragesTenSamples) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    kenb02::cVelocityBuffer& buffer = mission->velocityBuffer;
    const Vehicle truck = mission->playerCar.vehicle;
    buffer.Start(truck);
    EXPECT_EQ(buffer.next, 1);
    sRunner->RunFrames(40);
    int64_t sum = 0;
    for (const sFixedVector& sample : buffer.samples) sum += sample.x;
    EXPECT_EQ(buffer.result.x, kenb02::AverageComponent(sum));
    buffer.samples = {};
    buffer.next = 0;
    buffer.Cleanup();
    buffer.Start(truck);
    EXPECT_FALSE(ScriptProbe().ListWaits(buffer).empty());
    EndByHand();
}

}  // namespace

// --- stage two --------------------------------------------------------------

TEST(KenB02StageTwo, TheNearerPointWeighsAllThreeAxes) {
    struct sCase {
        sFixedVector at;
        bool nearer;
    };
    const sFixedVector a{0, 0, 0};
    const sFixedVector b{10 * kFixedOne, 0, 0};
    const sCase cases[] = {
        {{2 * kFixedOne, 0, 0}, true},
        {{8 * kFixedOne, 0, 0}, false},
        // Halfway is not nearer: the other point wins a tie.
        {{5 * kFixedOne, 0, 0}, false},
        {{4 * kFixedOne, 0, 30 * kFixedOne}, true},
    };
    for (const sCase& c : cases) EXPECT_EQ(kenb02::IsNearerTo(c.at, a, b), c.nearer) << c.at.x;
}

class KenB02StageTwoTest : public KenB02Test {
protected:
    // Launched, and on through the midtro into stage two; without Vevar
    // when asked (the midtro's taken out of the world).
    static cKEN_B02* LaunchStageTwo(bool withVevar) {
        cKEN_B02* mission = Launch();
        if (mission == nullptr) return nullptr;
        mission->SetState(MVK_SCRIPT_FN(cKEN_B02::PlayMidtro));
        for (int32_t i = 0; i < 300 && Entries(*mission, "cKEN_B02::State_Stage2") == 0; ++i) sRunner->RunFrames(1);
        if (Entries(*mission, "cKEN_B02::State_Stage2") == 0) return nullptr;
        if (!withVevar) {
            Ped& vevar = mission->playerCar.vevar;
            if (vevar.IsAttached()) vevar.Detach();
            if (vevar.IsValid()) vevar.Delete(0);
        }
        sRunner->RunFrames(2);
        return mission;
    }
    static void MoveCar(const cKEN_B02& mission, const sFixedVector& point) {
        mission.playerCar.vehicle.SetPosition(point, 0, 1);
        sRunner->RunFrames(3);
    }
    static void StepOut(const sFixedVector& point) {
        GetScriptPlayer(0).WarpOutOfVehicleTo(point, 1, 0);
        sRunner->RunFrames(3);
    }
    // Warped in, and the entry heard as the game's own.
    static void StepInto(const Vehicle& vehicle) {
        EnterAsAPlayerGetsIn(vehicle.GetEntity());
        sRunner->RunFrames(3);
    }
    static sFixedVector Beside(const Vehicle& car) { return car.GetOffsetPosition({4 * kFixedOne, 0, 0}); }
};

// The midtro's car and Vevar taken: the player at the wheel, Vevar on the
// back, the skip's state back to 0, text 1336 and the route. Only the
// car's distance runs the stages; out of the car the mission waits for
// that car, and back in it the stage's own triggers return.
TEST_F(KenB02StageTwoTest, TheCarRunsTheStagesAndTheWaitOutOfItEndsOnlyInIt) {
    cKEN_B02* mission = LaunchStageTwo(true);
    ASSERT_NE(mission, nullptr);
    const ScriptPlayer& player = GetScriptPlayer(0);
    const Vehicle car = mission->playerCar.vehicle;
    ASSERT_TRUE(car.IsValid());
    EXPECT_FALSE(mission->midtro.car.IsValid());
    EXPECT_EQ(car.GetColour(), 4);
    EXPECT_TRUE(player.GetVehicle().Equals(car));
    EXPECT_TRUE(mission->playerCar.vevar.IsAttached());
    EXPECT_TRUE(mission->playerCar.vevar.HasWeapon(14));
    // Stage two's truck: a hit costs it 1 percent, the least a hit costs.
    auto* body = static_cast<cVehicle*>(car.GetEntity());
    EXPECT_EQ(body->GetDamagePercent(), 1);
    const int32_t before = car.GetHealth();
    body->TakeDamage({.amount = 40, .damageKind = kDamageHeavy});
    EXPECT_EQ(before - car.GetHealth(), 1);
    EXPECT_EQ(TripSkip().SkipState(), 0);
    EXPECT_EQ(mission->stage, 2);
    EXPECT_TRUE(IsObjectiveShown(1336));
    EXPECT_TRUE(mission->destinationMarker.IsValid());

    // The player far from the midtro point on foot starts nothing: he is
    // out of the car, and the car is watched for him.
    StepOut(StageTwoAPoint());
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage2PlayerNotInCar"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::Start_Stage2A"), 0u);
    EXPECT_TRUE(IsObjectiveShown(1335));
    EXPECT_TRUE(mission->destinationMarker.IsValid());

    // Another vehicle: the wait again.
    const Vehicle other = creation::CreateVehicle(mission->models[1], 0, 6, 0);
    ASSERT_TRUE(other.IsValid());
    other.SetPosition(StageTwoAPoint(), 0, 1);
    StepInto(other);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage2PlayerNotInCar"), 2u);
    // Leaving it is not watched while he is out of the car.
    StepOut(Beside(other));
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage2PlayerNotInCar"), 2u);

    // Back in the car: stage two's triggers, 1336 and the marker again.
    StepInto(car);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage2CallBacks"), 1u);
    EXPECT_TRUE(IsObjectiveShown(1336));
    EXPECT_EQ(Entries(*mission, "cKEN_B02::Start_Stage2A"), 0u);

    // The car beyond 60 of the midtro point: two A, with two pretend
    // police cars told to stop 80 from the destination.
    MoveCar(*mission, StageTwoAPoint());
    EXPECT_EQ(mission->stage, 3);
    EXPECT_TRUE(IsObjectiveShown(1340));
    EXPECT_EQ(mission->pretendPolice.cars[1].pedType, 18);
    EXPECT_EQ(mission->pretendPolice.standDownRadius, 80 * kFixedOne);
    EXPECT_TRUE(Near(mission->pretendPolice.standDownPoint, kenb02::kDestination));

    // Out and back in during two A: two A's triggers, not stage two's.
    StepOut(Beside(car));
    StepInto(car);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage2ACallBacks"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage2CallBacks"), 1u);

    // A wreck of a car gets no marker and no trigger to come back to.
    car.SetHealth(20);
    StepOut(Beside(car));
    EXPECT_FALSE(mission->destinationMarker.IsValid());
    EXPECT_FALSE(IsObjectiveShown(1335));
    StepInto(car);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::State_Stage2ACallBacks"), 1u);
    EXPECT_EQ(mission->stage, 3);
    EndByHand();
}

// Near the destination two B; on it the arrival mends a low car's health
// and unlocks it. Vevar and the player walk in through the door, which
// opens for the first of them within 6.0; then the outro and the pass.
TEST_F(KenB02StageTwoTest, TheArrivalWalksBothInThroughTheDoorToThePass) {
    cKEN_B02* mission = LaunchStageTwo(true);
    ASSERT_NE(mission, nullptr);
    const Vehicle car = mission->playerCar.vehicle;
    MoveCar(*mission, StageTwoAPoint());
    ASSERT_EQ(mission->stage, 3);
    MoveCar(*mission, StageTwoBPoint());
    EXPECT_EQ(mission->stage, 4);
    car.SetHealth(30);
    car.SetDoorsLocked(true);
    MoveCar(*mission, sPlaces_.destination);
    EXPECT_EQ(mission->stage, 5);
    EXPECT_EQ(car.GetHealth(), 35);
    EXPECT_FALSE(mission->destinationMarker.IsValid());
    EXPECT_EQ(Entries(*mission, "cKEN_B02::MakePedsLeaveCar"), 1u);
    EXPECT_FALSE(mission->vevarLeaveCar.inside);
    EXPECT_FALSE(mission->playerLeaveCar.inside);

    for (int32_t i = 0; i < 1500 && Entries(*mission, "cKEN_B02::PlayOutro") == 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::CheckEveryoneInside"), 1u);
    ASSERT_EQ(Entries(*mission, "cKEN_B02::PlayOutro"), 1u);
    EXPECT_TRUE(mission->vevarLeaveCar.inside);
    EXPECT_TRUE(mission->playerLeaveCar.inside);
    EXPECT_FALSE(mission->door.IsValid());
    const std::optional<sKitReport> report = AwaitReport(300);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    EndByHand();
}

// With no Vevar to walk (an empty handle starts no walk) the walk-in does
// not hold the mission: at the limit the one not inside is put at the
// point inside, and the outro follows.
TEST_F(KenB02StageTwoTest, AWalkerHeldOutsideIsPutInsideAtTheLimit) {
    cKEN_B02* mission = LaunchStageTwo(false);
    ASSERT_NE(mission, nullptr);
    EXPECT_FALSE(mission->playerCar.vevar.IsValid());
    MoveCar(*mission, StageTwoAPoint());
    MoveCar(*mission, StageTwoBPoint());
    MoveCar(*mission, sPlaces_.destination);
    ASSERT_EQ(mission->stage, 5);
    // Well before the limit nobody is counted in for Vevar.
    sRunner->RunFrames(300);
    EXPECT_FALSE(mission->vevarLeaveCar.inside);
    EXPECT_EQ(Entries(*mission, "cKEN_B02::PlayOutro"), 0u);
    for (int32_t i = 0; i < 900 && Entries(*mission, "cKEN_B02::PlayOutro") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(Entries(*mission, "cKEN_B02::PlayOutro"), 1u);
    EXPECT_TRUE(mission->vevarLeaveCar.inside);
    EXPECT_TRUE(mission->playerLeaveCar.inside);
    EXPECT_TRUE(Near(GetScriptPlayer(0).GetPosition(), sPlaces_.pointInside, 4 * kFixedOne));
    AwaitReport(300);
    EndByHand();
}

// --- the outro --------------------------------------------------------------

// The outro tapped, held and missing: each ends in the one pass report.
TEST_F(KenB02Test, TheOutroTappedHeldOrMissingPasses) {
    const std::vector<cMissionKit::sRun> runs = Runs("scene CSS_KEN_B02_Outro");
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// An outro ended before its cue 0 (tapped early, or no scene file) never
// walks the player out: its end puts him outside the door, facing away
// from it, not behind it. The sample scene sends its cue at once, so the
// end is sent by hand before the first frame.
TEST_F(KenB02StageTwoTest, AnOutroEndedBeforeTheWalkOutLeavesThePlayerOutsideTheDoor) {
    cKEN_B02* mission = LaunchStageTwo(false);
    ASSERT_NE(mission, nullptr);
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.WarpOutOfVehicleTo(sPlaces_.pointInside, 1, 0);
    sRunner->RunFrames(2);
    mission->SetState(MVK_SCRIPT_FN(cKEN_B02::PlayOutro));
    ASSERT_FALSE(mission->outro.walkedOut);
    mission->outro.SequenceEnd();
    for (int32_t i = 0; i < 30 && Entries(*mission, "cKEN_B02::OutroDone") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(Entries(*mission, "cKEN_B02::OutroDone"), 1u);
    EXPECT_FALSE(mission->outro.walkedOut);
    const sFixedVector at = player.GetPosition();
    const auto distance = [](const sFixedVector& a, const sFixedVector& b) {
        return std::hypot(double(a.x - b.x), double(a.y - b.y)) / kFixedOne;
    };
    EXPECT_NEAR(distance(at, sPlaces_.door), 3.0, 0.5);
    EXPECT_GT(distance(at, sPlaces_.pointInside), distance(sPlaces_.door, sPlaces_.pointInside));
    AwaitReport(300);
    EndByHand();
}

// --- the midtro's jump and burning truck -------------------------------------

TEST(KenB02Scenes, TheJumpMovesInWholeEqualSteps) {
    struct sCase {
        int32_t start, target, frames, step, expected;
    };
    const sCase cases[] = {
        {0, 160, 16, 0, 0},
        {0, 160, 16, 5, 50},
        {0, 170, 16, 16, 160},   // 170 / 16 is 10 a step: the rest is left
        {100, -60, 16, 8, 20},   // towards a smaller target
        {0, -17, 16, 16, -16},   // the division rounds towards zero
        {5, 40, 0, 0, 40},       // no frames: the target at once
        {5, 40, -3, 0, 40},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(kenb02::JumpCoordinate(c.start, c.target, c.frames, c.step), c.expected)
            << c.start << " " << c.target << " " << c.frames << " " << c.step;
    }
}

// The jump reaches its last step after 16 frames and attaches the ped to
// the car; with no frames it attaches at once. The burning truck is held
// at 10 every frame.
TEST_F(KenB02Test, TheJumpAttachesAfterItsStepsAndTheTruckBurnsAtTen) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    kenb02::cMidtro& midtro = mission->midtro;
    const Vehicle car = creation::CreateVehicle(mission->models[1], 0, 6, 0);
    ASSERT_TRUE(car.IsValid());
    car.SetPosition({sPlaces_.home.x, sPlaces_.home.y + 10 * kFixedOne, 0}, 0, 1);
    const sFixedVector offset{0, -2 * kFixedOne, 7 * kFixedOne / 4};
    for (int32_t frames : {16, 0}) {
        const Ped ped = creation::CreatePedDefault(1, 0);
        ASSERT_TRUE(ped.IsValid());
        ped.SetPosition({sPlaces_.home.x + 6 * kFixedOne, sPlaces_.home.y, 0}, 1);
        sRunner->RunFrames(1);
        midtro.jumpPed.Start(ped, car, offset, frames);
        if (frames > 0) {
            EXPECT_FALSE(ped.IsAttached());
            sRunner->RunFrames(frames - 2);
            EXPECT_FALSE(ped.IsAttached()) << frames;
            sRunner->RunFrames(4);
        }
        EXPECT_TRUE(ped.IsAttached()) << frames;
        sRunner->RunFrames(kenb02::cJumpPed::kDoneFrames + 2);
        EXPECT_TRUE(midtro.jumpPed.done);
        EXPECT_FALSE(midtro.jumpPed.ped.IsValid());
        ped.Detach();
    }

    midtro.burnHandler.Start(car);
    EXPECT_EQ(car.GetHealth(), 10);
    for (int32_t i = 0; i < 3; ++i) {
        car.SetHealth(200);
        sRunner->RunFrames(1);
        EXPECT_EQ(car.GetHealth(), 10);
    }
    midtro.burnHandler.Cleanup();
    EndByHand();
}

// --- the intro and the midtro -----------------------------------------------

namespace {

// Counts the calls of its one handle: an owner for the slots and the
// checker.
class cHeard : public cScriptProcess<cHeard, 2> {
public:
    cHeard() = default;
    void Heard() { ++count; }
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cHeard::Heard)); }
    int32_t count = 0;
};

bool IsScenePlaying(std::string_view file) {
    for (const sSequence* scene : ActiveSequenceTable()) {
        if (scene != nullptr && scene->playing != 0 && scene->fileName == file) return true;
    }
    return false;
}

}  // namespace

// After its end the intro calls its five steps at 100, 150, 170, 180 and
// 188 frames: its Vevar made and sent to the truck, gone again with the
// player shown at the door, the door shut, the player on the truck's back,
// the finish. The truck its cue 0 had made is the mission's one truck.
TEST_F(KenB02Test, TheIntroCallsItsStepsOnTimeAfterItsEnd) {
    sRunner->RequestMission(kMissionId);
    cKEN_B02* mission = nullptr;
    for (int32_t i = 0; i < kLaunchFrames; ++i) {
        sRunner->RunFrames(1);
        mission = gKEN_B02.Process();
        if (mission != nullptr && Entries(mission->intro, "cIntro::WaitBeforeFinish") > 0) break;
    }
    ASSERT_NE(mission, nullptr);
    kenb02::cIntro& intro = mission->intro;
    ASSERT_EQ(Entries(intro, "cIntro::WaitBeforeFinish"), 1u);
    const Vehicle truck = intro.truck;
    ASSERT_TRUE(truck.IsValid()) << "made at cue 0";
    EXPECT_TRUE(truck.Equals(mission->playerCar.vehicle));
    ASSERT_TRUE(intro.door.IsValid());
    const ScriptPlayer& player = GetScriptPlayer(0);
    EXPECT_FALSE(player.IsAttached());
    int32_t made = -1, removed = -1, shut = -1, attached = -1, finished = -1;
    for (int32_t frame = 1; frame <= 220 && finished < 0; ++frame) {
        sRunner->RunFrames(1);
        if (made < 0 && intro.vevar.IsValid()) made = frame;
        if (made >= 0 && removed < 0 && !intro.vevar.IsValid()) removed = frame;
        if (shut < 0 && !intro.door.IsValid()) shut = frame;
        if (attached < 0 && player.IsAttached()) attached = frame;
        if (Entries(intro, "cIntro::Finish") > 0) finished = frame;
    }
    EXPECT_NEAR(made, 100, 1);
    EXPECT_EQ(removed - made, 50);
    EXPECT_EQ(shut - made, 70);
    EXPECT_EQ(attached - made, 80);
    EXPECT_EQ(finished - made, 88);
    for (int32_t i = 0; i < 30 && Entries(*mission, "cKEN_B02::State_Stage1A") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(Entries(*mission, "cKEN_B02::State_Stage1A"), 1u);
    EXPECT_TRUE(mission->playerCar.vehicle.Equals(truck)) << "one truck";
    EXPECT_FALSE(intro.truck.IsValid());
    EndByHand();
}

// Without the trip skip the midtro sets up and plays in the frame it
// starts; after one, its set-up waits for the fade's dark point and its
// play for the fade back in. The burning truck is held at 10 until the
// scene explodes it, and the played midtro leaves the player in the car.
TEST_F(KenB02Test, TheMidtroSetsUpAtOnceOrAtTheFadesDarkPoint) {
    for (const bool afterSkip : {false, true}) {
        SCOPED_TRACE(afterSkip ? "after the trip skip" : "without it");
        cKEN_B02* mission = Launch();
        ASSERT_NE(mission, nullptr);
        mission->tripSkipUsed = afterSkip;
        mission->SetState(MVK_SCRIPT_FN(cKEN_B02::PlayMidtro));
        kenb02::cMidtro& midtro = mission->midtro;
        if (afterSkip) {
            EXPECT_FALSE(midtro.car.IsValid());
            int32_t i = 0;
            for (; i < 60 && !midtro.car.IsValid(); ++i) sRunner->RunFrames(1);
            ASSERT_TRUE(midtro.car.IsValid()) << "set up at the dark point";
            EXPECT_FALSE(IsScenePlaying(kenb02::cMidtro::kScene));
            for (i = 0; i < 60 && !IsScenePlaying(kenb02::cMidtro::kScene); ++i) sRunner->RunFrames(1);
            EXPECT_GT(i, 5) << "played at the fade back in";
        } else {
            EXPECT_TRUE(midtro.car.IsValid());
        }
        ASSERT_TRUE(IsScenePlaying(kenb02::cMidtro::kScene));
        const Vehicle burning = midtro.burningTruck;
        ASSERT_TRUE(burning.IsValid());
        EXPECT_FALSE(mission->playerCar.vehicle.IsValid()) << "stage one cleaned up";
        EXPECT_TRUE(GetScriptPlayer(0).IsAttached());
        bool heldAtTen = true;
        for (int32_t i = 0; i < 20 && burning.IsAlive(); ++i) {
            heldAtTen = heldAtTen && burning.GetHealth() == 10;
            sRunner->RunFrames(1);
        }
        EXPECT_TRUE(heldAtTen);
        for (int32_t i = 0; i < 300 && Entries(*mission, "cKEN_B02::State_Stage2") == 0; ++i) sRunner->RunFrames(1);
        ASSERT_EQ(Entries(*mission, "cKEN_B02::State_Stage2"), 1u);
        EXPECT_FALSE(burning.IsAlive()) << "exploded by the scene";
        EXPECT_EQ(Entries(midtro, "cMidtro::ENDFADE"), 0u) << "played through";
        EXPECT_TRUE(GetScriptPlayer(0).GetVehicle().Equals(mission->playerCar.vehicle));
        EndByHand();
    }
}

// A midtro tapped or held away seats the player at the wheel of the car
// and clears what no script holds within 100 of the midtro point.
TEST_F(KenB02Test, ASkippedMidtroSeatsThePlayerAndClearsTheArea) {
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "held" : "tapped");
        cKEN_B02* mission = Launch();
        ASSERT_NE(mission, nullptr);
        // A ped and a car left in the area, held by nobody.
        Ped bystander = creation::CreatePedDefault(1, 0);
        ASSERT_TRUE(bystander.IsValid());
        bystander.SetPosition({sPlaces_.midtroPoint.x + 30 * kFixedOne, sPlaces_.midtroPoint.y, 0}, 1);
        bystander.Reset();
        Vehicle parked = creation::CreateVehicle(mission->models[1], 0, 6, 0);
        ASSERT_TRUE(parked.IsValid());
        parked.SetPosition({sPlaces_.midtroPoint.x, sPlaces_.midtroPoint.y + 40 * kFixedOne, 0}, 0, 1);
        parked.Reset();
        mission->SetState(MVK_SCRIPT_FN(cKEN_B02::PlayMidtro));
        ASSERT_TRUE(IsScenePlaying(kenb02::cMidtro::kScene));
        // Pressed every few frames while the scene plays (a hold is taken
        // only from the first skip point on), and looked at in the frame the
        // skip path's release runs, before the world fills the area again.
        const ScriptPlayer& player = GetScriptPlayer(0);
        kenb02::cMidtro& midtro = mission->midtro;
        for (int32_t i = 0; i < 120 && !(midtro.car.IsValid() && player.GetVehicle().Equals(midtro.car)); ++i) {
            if (i % 4 == 3 && IsScenePlaying(kenb02::cMidtro::kScene)) PadInput().InjectButtons(0, hold ? 8 : 1);
            sRunner->RunFrames(1);
        }
        ASSERT_TRUE(player.GetVehicle().Equals(midtro.car)) << "seated in the car";
        EXPECT_EQ(Entries(midtro, "cMidtro::ENDFADE"), 1u) << "the skip path";
        Area area;
        area.SetCentreRadius(sPlaces_.midtroPoint, 100 * kFixedOne);
        EXPECT_FALSE(search::FindPedInLocation(area, false, false, false, false).IsValid()) << "no ped left";
        EXPECT_FALSE(search::FindOtherVehicleInLocation(area, midtro.car, false, false).IsValid())
            << "no other vehicle left";
        for (int32_t i = 0; i < 300 && Entries(*mission, "cKEN_B02::State_Stage2") == 0; ++i) sRunner->RunFrames(1);
        ASSERT_EQ(Entries(*mission, "cKEN_B02::State_Stage2"), 1u);
        EXPECT_TRUE(player.GetVehicle().Equals(mission->playerCar.vehicle));
        EXPECT_TRUE(mission->playerCar.vehicle.GetDriver(false).Equals(player));
        EndByHand();
    }
}

// --- the enemy ped slots ----------------------------------------------------

// A slot's ped that dies is let go at once (blip gone, the owner told), and
// the slot is free 5 frames later.
TEST_F(KenB02Test, ADeadSlotPedIsLetGoAtOnceAndItsSlotFreedFiveFramesOn) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    auto slot = std::make_unique<kenb02::cSimplePed>();
    EXPECT_TRUE(slot->IsFree());
    const sFixedVector near{sPlaces_.home.x + 8 * kFixedOne, sPlaces_.home.y, 0};
    ASSERT_TRUE(slot->CreatePed(kenb02::cSimplePedBase::kEnemyType, near, kenb02::cSimplePedBase::kFacePlayer));
    EXPECT_FALSE(slot->IsFree());
    EXPECT_TRUE(slot->blip.IsValid());
    cHeard owner;
    slot->owner = owner.Handle();
    slot->Start();
    const Ped ped = slot->ped;
    ASSERT_TRUE(ped.Kill(true));
    sRunner->RunFrames(1);
    EXPECT_EQ(owner.count, 1) << "the owner told once";
    EXPECT_FALSE(slot->ped.IsValid());
    EXPECT_FALSE(slot->blip.IsValid());
    EXPECT_FALSE(slot->IsFree());
    sRunner->RunFrames(3);
    EXPECT_FALSE(slot->IsFree());
    sRunner->RunFrames(3);
    EXPECT_TRUE(slot->IsFree());
    slot.reset();
    EndByHand();
}

// A gunner on a car's back bails sideways and starts its attack on foot 30
// frames later; one seated in the car attacks once it is out.
TEST_F(KenB02Test, ABailingGunnerAttacksOnFootOnceDown) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    const Vehicle car = creation::CreateVehicle(mission->models[1], 0, 6, 0);
    ASSERT_TRUE(car.IsValid());
    car.SetPosition({sPlaces_.home.x, sPlaces_.home.y + 15 * kFixedOne, 0}, 0, 1);
    sRunner->RunFrames(1);

    auto gunner = std::make_unique<kenb02::cSimplePed>();
    const sFixedVector back{0, -2 * kFixedOne, 7 * kFixedOne / 4};
    ASSERT_TRUE(gunner->CreatePed(kenb02::cSimplePedBase::kEnemyType, car.GetOffsetPosition({6 * kFixedOne, 0, 0}), 0));
    ASSERT_TRUE(gunner->MountOnVehicle(car, back));
    gunner->Start();
    ASSERT_TRUE(gunner->ped.IsAttached());
    gunner->Bail();
    EXPECT_FALSE(gunner->ped.IsAttached()) << "off the back at once";
    sRunner->RunFrames(kenb02::cSimplePed::kLandFrames - 2);
    EXPECT_EQ(Entries(*gunner, "cSimplePed::State_AttackOnFoot"), 0u);
    sRunner->RunFrames(4);
    EXPECT_EQ(Entries(*gunner, "cSimplePed::State_AttackOnFoot"), 1u);
    EXPECT_FALSE(gunner->ped.IsAttached());

    auto seated = std::make_unique<kenb02::cSimplePed>();
    ASSERT_TRUE(seated->CreatePedInVehicle(kenb02::cSimplePedBase::kEnemyType, car, 1));
    seated->Start();
    seated->Bail();
    EXPECT_EQ(Entries(*seated, "cSimplePed::State_AttackOnFoot"), 0u);
    for (int32_t i = 0; i < 200 && Entries(*seated, "cSimplePed::State_AttackOnFoot") == 0; ++i) {
        sRunner->RunFrames(1);
    }
    EXPECT_FALSE(seated->ped.GetVehicle().IsValid());
    EXPECT_EQ(Entries(*seated, "cSimplePed::State_AttackOnFoot"), 1u) << "on foot once out";
    gunner->Cleanup();
    seated->Cleanup();
    gunner.reset();
    seated.reset();
    EndByHand();
}

// The checker fires once its entity has been off screen for 60 frames; a
// return to the screen before then starts the count again.
TEST_F(KenB02Test, TheScreenCheckerFiresAfterSixtyFramesOffScreen) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    Ped watched = creation::CreatePedDefault(1, 0);
    ASSERT_TRUE(watched.IsValid());
    const sFixedVector far{sPlaces_.home.x + 600 * kFixedOne, sPlaces_.home.y, 0};
    const sFixedVector near = GetScriptPlayer(0).GetPosition();
    watched.SetPosition(near, 1);
    sRunner->RunFrames(2);
    ASSERT_TRUE(watched.IsOnScreen());
    auto checker = std::make_unique<kenb02::cScnChecker>();
    cHeard heard;
    const auto fired = [&] { return heard.count; };
    checker->Watch(watched, heard.Handle());
    EXPECT_EQ(Entries(*checker, "cScnChecker::State_OnScreen"), 1u);
    watched.SetPosition(far, 1);
    sRunner->RunFrames(40);
    EXPECT_EQ(Entries(*checker, "cScnChecker::State_OffScreen"), 1u);
    // Back in sight before the 60: the count starts over when it leaves.
    watched.SetPosition(near, 1);
    sRunner->RunFrames(5);
    EXPECT_EQ(Entries(*checker, "cScnChecker::State_OnScreen"), 2u);
    watched.SetPosition(far, 1);
    sRunner->RunFrames(40);
    EXPECT_EQ(fired(), 0) << "40 frames since it left again";
    sRunner->RunFrames(30);
    EXPECT_EQ(fired(), 1);
    EXPECT_FALSE(checker->entity.IsValid());
    sRunner->RunFrames(70);
    EXPECT_EQ(fired(), 1) << "once";
    checker.reset();
    watched.Delete(0);
    EndByHand();
}

// The attack order: an attached ped holds its place on the car; a dead or
// empty one takes no order.
TEST_F(KenB02Test, TheAttackOrderKillsOnFootAndHoldsWhenAttached) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    const ScriptPlayer& player = GetScriptPlayer(0);
    const sFixedVector spot{sPlaces_.home.x + 8 * kFixedOne, sPlaces_.home.y, 0};
    Ped onFoot = creation::CreatePedDefault(18, 0);
    ASSERT_TRUE(onFoot.IsValid());
    onFoot.SetPosition(spot, 1);
    const Vehicle car = creation::CreateVehicle(mission->models[1], 0, 6, 0);
    ASSERT_TRUE(car.IsValid());
    car.SetPosition({spot.x, spot.y + 12 * kFixedOne, 0}, 0, 1);
    Ped mounted = creation::CreatePedDefault(18, 0);
    ASSERT_TRUE(mounted.IsValid());
    ASSERT_TRUE(mounted.AttachTo(car, {0, -2 * kFixedOne, 7 * kFixedOne / 4}, 1));
    kenb02::AttackTarget(onFoot, player, 0, 1);
    kenb02::AttackTarget(mounted, player, 0, 0);
    sRunner->RunFrames(30);
    EXPECT_TRUE(mounted.IsAttached()) << "attached: holds its place";
    // A dead ped takes no order.
    ASSERT_TRUE(onFoot.Kill(true));
    kenb02::AttackTarget(onFoot, player, 0, 0);
    kenb02::AttackTarget(Ped(), player, 0, 0);
    mounted.Detach();
    mounted.Delete(0);
    onFoot.Reset();
    EndByHand();
}

// --- the copter's guns ------------------------------------------------------

// While what the enemies attack is the escort car, the copter's gunner
// takes weapon 15 once that car can no longer be driven, and only once.
TEST_F(KenB02Test, TheCopterGunnerSwitchesOnceToGunsWhenTheCarCannotBeDriven) {
    cKEN_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    auto copter = std::make_unique<kenb02::cLockOnCopter>();
    ASSERT_TRUE(copter->model.Request(45));
    copter->target.Assign(mission->playerCar.vehicle);
    // The player off the truck's back, on foot along route 1's straight
    // road: the copter is built ahead of him.
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (player.IsAttached()) player.Detach();
    bool ahead = false;
    for (const int32_t heading : {90, 270, 0, 180}) {
        player.SetPosition({kenb02::Units(-1440.0), kenb02::Units(612.8), 0}, 1);
        player.SetHeading(heading);
        sRunner->RunFrames(2);
        sFixedVector point{};
        int32_t facing = 0;
        ahead = kenb02::FindSpawnPointAhead(player, point, facing);
        if (ahead) break;
    }
    ASSERT_TRUE(ahead);
    copter->SetState(MVK_SCRIPT_FN(kenb02::cLockOnCopter::State_AutoCreate));
    for (int32_t i = 0; i < 120 && !copter->copter.IsValid(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(copter->copter.IsValid()) << "built ahead of the truck";
    ASSERT_TRUE(copter->gunner.IsValid());
    sRunner->RunFrames(3);
    EXPECT_FALSE(copter->gunner.HasWeapon(kenb02::cLockOnCopter::kGunsWeapon)) << "the car still drives";

    // The car the enemies attack becomes a wreck.
    const Vehicle truck = mission->playerCar.vehicle;
    Vehicle wreck = creation::CreateVehicle(mission->models[1], 0, 6, 0);
    ASSERT_TRUE(wreck.IsValid());
    wreck.SetPosition({sPlaces_.home.x, sPlaces_.home.y - 20 * kFixedOne, 0}, 0, 1);
    mission->playerCar.vehicle = wreck;
    ASSERT_TRUE(wreck.SetHealth(0));
    sRunner->RunFrames(2);
    EXPECT_EQ(copter->switchedToGuns, 1);
    EXPECT_TRUE(copter->gunner.HasWeapon(kenb02::cLockOnCopter::kGunsWeapon));
    copter->gunner.RemoveAllWeapons();
    sRunner->RunFrames(5);
    EXPECT_FALSE(copter->gunner.HasWeapon(kenb02::cLockOnCopter::kGunsWeapon)) << "once only";
    EXPECT_EQ(Entries(copter->lockOn, "cLockOnTarget::Start_ChaseTargetting"), 1u) << "the rockets go on";

    mission->playerCar.vehicle = truck;
    copter->Cleanup();
    copter.reset();
    wreck.Delete(0);
    EndByHand();
}

// Once the car is away from the midtro's place the copter hunts it;
// Vevar's death then fails with 1339, as in stage one.
TEST_F(KenB02StageTwoTest, VevarsDeathUnderTheCopterFails) {
    cKEN_B02* mission = LaunchStageTwo(true);
    ASSERT_NE(mission, nullptr);
    MoveCar(*mission, StageTwoAPoint());
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cKEN_B02::State_Stage2A", 30, 1));
    EXPECT_GE(Entries(mission->copter, "cLockOnCopter::State_AutoCreate"), 1u);
    EXPECT_TRUE(mission->copter.target.Equals(mission->playerCar.vehicle));
    ASSERT_TRUE(HasVevar(*mission));
    ASSERT_TRUE(mission->playerCar.vevar.Kill(true));
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1339}));
    EndByHand();
}
