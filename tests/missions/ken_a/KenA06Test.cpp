// KEN_A06 through the mission kit on the sample city: the intro, three
// encounters opened in turn, their gunmen killed and their good guys
// joined (the first with his scene), the drive chased by the two fake
// police cars, the men running into the parlour and the player at its door
// for the outro and the tattooing game; the runs derived from that pass;
// and the mission's own turns (the choice of encounter, the good guy's
// bar, the counts and their texts, the losses, the door test and the
// seats).

#include "missions/ken_a/kena06.h"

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

#include "engine/ai/Follow.h"
#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/hud/HudBar.h"
#include "gui/minigames/TattooingApp.h"
#include "missions/main/MainScript.h"
#include "missions/main/PlayerCarPreserver.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace kena06;

constexpr uint32_t kSeed = 6;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 3000;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kSceneFrames = 2400;

sFixedVector PlanPoint(const cCityPlan& plan, const std::string& name, int32_t* heading = nullptr) {
    const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    if (heading != nullptr) *heading = place->degrees;
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

struct sPlaces {
    sFixedVector neutral{};
    sFixedVector parlourMarker{};
    sFixedVector parlourGps{};
    sFixedVector introCar{};
    int32_t introCarHeading = 0;
    std::array<sFixedVector, kEncounters> guys{};
    std::array<sFixedVector, 3> keptCars{};
    std::array<int32_t, 3> keptCarHeadings{};
    std::array<sFixedVector, 3> fProps{};
};
sPlaces sPlaces_;

cKEN_A06* Mission() { return RunningProcess(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

sFixedVector Offset(const sFixedVector& p, int32_t dx, int32_t dy) {
    return {p.x + dx * kFixedOne, p.y + dy * kFixedOne, p.z};
}

// The encounter opened and not yet fought; null when none.
cEncounter* Waiting() {
    if (Mission() == nullptr) return nullptr;
    for (cEncounter& encounter : Mission()->encounters) {
        if (encounter.active != 0 && encounter.fightStarted == 0 && encounter.lost == 0) return &encounter;
    }
    return nullptr;
}
// The encounter whose good guy is won and not yet with the player.
cEncounter* Won() {
    if (Mission() == nullptr) return nullptr;
    for (cEncounter& encounter : Mission()->encounters) {
        if (encounter.active != 0 && encounter.fightStarted != 0 && encounter.recruited == 0 &&
            encounter.lost == 0 && encounter.goodGuy.hasJoined == 0) {
            return &encounter;
        }
    }
    return nullptr;
}

// The player onto the point on foot, his recruits beside him: a jump that
// leaves them behind would count them as left.
void MovePlayerWithRecruits(const sFixedVector& at) {
    if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(at, 1, 0);
    Player().SetPosition(at);
    if (Mission() == nullptr) return;
    int32_t side = 2;
    for (cEncounter& encounter : Mission()->encounters) {
        if (encounter.recruited == 0 || !IsUp(encounter.goodGuy.guy)) continue;
        encounter.goodGuy.guy.SetPosition(Offset(at, side, 2), 1);
        side += 2;
    }
}

// --- the kit's acts of the pass ---
// Into the waiting encounter's box, 10 units from its good guy.
bool IntoBox() {
    cEncounter* encounter = Waiting();
    if (encounter == nullptr) return false;
    MovePlayerWithRecruits(Offset(encounter->goodGuy.spawnPos, 0, -10));
    return true;
}
bool KillGunmen() {
    if (Mission() == nullptr) return false;
    bool any = false;
    for (cEncounter& encounter : Mission()->encounters) {
        if (encounter.fightStarted == 0 || encounter.recruited != 0 || encounter.lost != 0) continue;
        for (int32_t i = 0; i < encounter.badGuyCount; ++i) {
            const Ped& ped = encounter.badGuys[static_cast<size_t>(i)].combatPed.ped;
            if (IsUp(ped)) {
                ped.GetEntity()->Kill();
                any = true;
            }
        }
    }
    return any;
}
// Beside the won good guy, where he joins.
// A scene's marks put the player beside him already: he has joined.
bool ToGoodGuy() {
    if (Mission() == nullptr) return false;
    cEncounter* encounter = Won();
    if (encounter == nullptr) return true;
    if (!IsUp(encounter->goodGuy.guy)) return false;
    MovePlayerWithRecruits(Offset(encounter->goodGuy.guy.GetPosition(), 3, 0));
    return true;
}
// 60 units on from where the drive began: the chase comes.
bool AwayFromStart() {
    MovePlayerWithRecruits(Offset(Player().GetPosition(), 60, 0));
    return true;
}
bool ToParlourMarker() {
    MovePlayerWithRecruits(sPlaces_.parlourMarker);
    return true;
}
bool IntoChevronFacing(int32_t heading) {
    if (Mission() == nullptr) return false;
    Player().SetPosition(kParlourChevron);
    Player().SetHeading(heading);
    return true;
}
bool IntoChevronFacingDoor() { return IntoChevronFacing(300); }

class KenA06Test : public ::testing::Test {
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
        sPlaces_.parlourMarker = PlanPoint(plan, "kena06-parlour-marker");
        sPlaces_.parlourGps = PlanPoint(plan, "kena06-parlour-gps");
        sPlaces_.introCar = PlanPoint(plan, "kena06-intro-car", &sPlaces_.introCarHeading);
        for (size_t i = 0; i < sPlaces_.guys.size(); ++i) {
            sPlaces_.guys[i] = PlanPoint(plan, std::string("kena06-guy-") + static_cast<char>('a' + i));
        }
        for (size_t i = 0; i < sPlaces_.keptCars.size(); ++i) {
            sPlaces_.keptCars[i] = PlanPoint(plan, std::string("kena06-kept-car-") + static_cast<char>('b' + i),
                                             &sPlaces_.keptCarHeadings[i]);
            sPlaces_.fProps[i] = PlanPoint(plan, "kena06-f-prop-" + std::to_string(4 + i));
        }
        const sCityPlace* door = plan.Places().Find(eCityPlaceRole::kContact, "931-0-door");
        ASSERT_NE(door, nullptr);
        sPlaces_.neutral = {static_cast<int32_t>(std::lround(door->x * kFixedOne)),
                            static_cast<int32_t>(std::lround(door->y * kFixedOne)) - 3 * kFixedOne, 0};

        MissionDirector().Titler();
        CutsceneBookend().Reset();
        CutsceneBookend().SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        sRunner->RunFrames(120);
        Neutral();
        // The first launch on a new game completes the missions before this
        // one: a first pass, not judged, brings the world to where a player
        // who has reached KEN_A06 has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    // A test that stopped half-way leaves its mission running.
    void SetUp() override {
        if (Mission() != nullptr) EndByHand();
        Neutral();
    }

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sPlaces_.neutral, 1, 0);
        player.SetWantedLevel(0, false, true, false);
        player.SetPosition(sPlaces_.neutral);
        sRunner->RunFrames(kNeutralFrames);
    }

    // One encounter from its opening to its good guy joining as the
    // recruit numbered n; the first plays its scene.
    static void AddEncounter(std::vector<sKitStep>& steps, int32_t n) {
        steps.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A06::CreateEncounter", .value = n, .limit = 400});
        steps.push_back({.kind = eKitStep::kFrames, .value = 2});
        steps.push_back({.kind = eKitStep::kAct, .act = IntoBox});
        steps.push_back({.kind = eKitStep::kAwaitState, .state = "cEncounter::SaveGuy", .value = n, .limit = 60});
        steps.push_back({.kind = eKitStep::kFrames, .value = 5});
        steps.push_back({.kind = eKitStep::kAct, .act = KillGunmen});
        steps.push_back(
            {.kind = eKitStep::kAwaitState, .state = "cEncounter::GuyCanBeRecruited", .value = n, .limit = 120});
        if (n == 1) {
            steps.push_back({.kind = eKitStep::kAwaitState, .state = "cMidtro::MidtroOutEnd", .limit = kSceneFrames});
        }
        steps.push_back({.kind = eKitStep::kFrames, .value = 5});
        steps.push_back({.kind = eKitStep::kAct, .act = ToGoodGuy});
        steps.push_back({.kind = eKitStep::kAwaitState, .state = "cGoodGuy::Joined", .value = n, .limit = 120});
    }

    static sKitMission Steps() {
        static const std::vector<sKitStep> steps = [] {
            std::vector<sKitStep> list;
            for (int32_t n = 1; n <= 3; ++n) AddEncounter(list, n);
            list.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A06::DriveToTattoo", .limit = 60});
            list.push_back({.kind = eKitStep::kFrames, .value = 5});
            list.push_back({.kind = eKitStep::kAct, .act = AwayFromStart});
            list.push_back({.kind = eKitStep::kAwaitState, .state = "cAttackingCars::Create", .limit = 60});
            list.push_back({.kind = eKitStep::kFrames, .value = 30});
            list.push_back({.kind = eKitStep::kAct, .act = ToParlourMarker});
            list.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A06::OutroArrived", .limit = 60});
            list.push_back(
                {.kind = eKitStep::kAwaitState, .state = "cKEN_A06::CheckPlayerInsideChevron", .limit = 200});
            list.push_back({.kind = eKitStep::kAct, .act = IntoChevronFacingDoor});
            list.push_back({.kind = eKitStep::kAwaitState, .state = "cOutro::Begin", .limit = 900});
            list.push_back(
                {.kind = eKitStep::kAwaitApp, .value = Gui::cTattooingApp::kAppId, .limit = kSceneFrames});
            list.push_back({.kind = eKitStep::kMiniGameResult, .value = 1});
            list.push_back({.kind = eKitStep::kAwaitState, .state = "cKEN_A06::Passed", .limit = kSceneFrames});
            return list;
        }();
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

    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    static bool AwaitState(const cScriptProcessBase& process, std::string_view state, int32_t frames,
                           uint32_t count = 1) {
        return AwaitStateEntries(*sRunner, process, state, frames, count);
    }
    template <class F>
    static bool RunUntil(int32_t limit, F holds) {
        for (int32_t f = 0; f < limit; ++f) {
            if (holds()) return true;
            sRunner->RunFrames(1);
        }
        return holds();
    }
    static bool HasWaitOf(std::string_view member) { return WaitsOf(member) > 0; }
    static int32_t WaitsOf(std::string_view member) {
        int32_t count = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback == nullptr) continue;
            const std::string_view name = wait.callback;
            if (name.size() >= member.size() && name.substr(name.size() - member.size()) == member) ++count;
        }
        return count;
    }
    // Launched and on until the state (the intro played through).
    static cKEN_A06* LaunchTo(std::string_view state) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKEN_A06* process = Mission();
            if (process != nullptr && Entries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    static int32_t Opened(const cKEN_A06& mission) {
        return static_cast<int32_t>(std::count_if(mission.encounters.begin(), mission.encounters.end(),
                                                  [](const cEncounter& e) { return e.active != 0; }));
    }
    // The waiting encounter fought and won, its good guy joined.
    static bool Recruit(cKEN_A06& mission) {
        if (!RunUntil(60, [] { return Waiting() != nullptr; })) return false;
        cEncounter& encounter = *Waiting();
        IntoBox();
        if (!AwaitState(encounter, "cEncounter::SaveGuy", 30)) return false;
        sRunner->RunFrames(3);
        KillGunmen();
        if (!AwaitState(encounter, "cEncounter::GuyCanBeRecruited", 60)) return false;
        if (encounter.HasCutscene() && mission.anyRecruited == 0 &&
            !AwaitState(encounter.midtro, "cMidtro::MidtroOutEnd", kSceneFrames)) {
            return false;
        }
        sRunner->RunFrames(3);
        ToGoodGuy();
        return RunUntil(120, [&] { return encounter.recruited != 0; });
    }
    // The waiting encounter's good guy lost to his bar.
    static bool LoseWaiting() {
        if (!RunUntil(60, [] { return Waiting() != nullptr; })) return false;
        cEncounter& encounter = *Waiting();
        encounter.health = cEncounter::kTickDown;
        return RunUntil(cEncounter::kTickFrames + 5, [&] { return encounter.lost != 0; });
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    // The mission ended (by a report sent in its place if it did not), the
    // restart offer turned down, the world left to settle.
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 2);
        MissionRestarter().Cancel();
        Neutral();
    }
    // A car of the model beside the player, he warped in and heard.
    static Vehicle SeatPlayerInCar(int32_t model) {
        ModelRequest request;
        request.Request(model);
        Vehicle vehicle = creation::CreateVehicle(request, 0, 0, 0);
        if (!vehicle.IsValid()) return vehicle;
        const sFixedVector at = Player().GetPosition();
        vehicle.SetPosition({at.x + 3 * kFixedOne, at.y, at.z});
        EnterAsAPlayerGetsIn(vehicle.GetEntity());
        return vehicle;
    }
    static void OutOfCar() {
        const sFixedVector at = Player().GetPosition();
        Player().WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA06Test::sRunner;
cMissionKit::sPassTrace KenA06Test::sTrace;

TEST_F(KenA06Test, ThePassRecruitsThreeAndIsPaid) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 50u);
    // One scene of A to D for the first recruit, none for the others.
    ASSERT_EQ(trace.scenes.size(), 3u);
    EXPECT_EQ(trace.scenes.front(), cIntro::kScene);
    EXPECT_EQ(trace.scenes.back(), cOutro::kScene);
    EXPECT_EQ(trace.scenes[1].rfind("CSS_KEN_A06_MIDTRO_", 0), 0u) << trace.scenes[1];
    for (const std::string_view state :
         {"cKEN_A06::SetupMission", "cEncounter::Activate", "cEncounter::SaveGuy", "cEncounter::GuyCanBeRecruited",
          "cKEN_A06::DriveToTattoo", "cAttackingCars::Create", "cKEN_A06::OutroArrived",
          "cGoodGuy::RunIntoSafeHouse2", "cKEN_A06::CheckPlayerInsideChevron", "cOutro::Begin", "cKEN_A06::Passed"}) {
        EXPECT_NE(std::find(trace.states.begin(), trace.states.end(), state), trace.states.end()) << state;
    }
    EXPECT_EQ(std::find(trace.states.begin(), trace.states.end(), "cKEN_A06::RemoveHomeBlip"), trace.states.end());
}

// Played again from the mission list: the same pass, nothing paid.
TEST_F(KenA06Test, AReplayPassesUnpaid) {
    sKitMission mission = Steps();
    mission.replay = true;
    cMissionKit kit(*sRunner);
    const std::vector<std::string> failures = kit.RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Every run the pass gives (a death and an arrest after each state, each
// scene tapped, held and missing, the mission's waits fired at random), in
// chunks that the shards share: each ends with one report and the world
// given back.
class KenA06RunsTest : public KenA06Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 32;

TEST_P(KenA06RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA06RunsTest, ::testing::Range(0, kRunChunks));

// --- rules without the game's turns ---

TEST(KenA06RulesTest, TheHitsCostFollowsTheBarLeftAtTheFightsStart) {
    struct sCase {
        int32_t left;
        int32_t perHit;
    };
    for (const sCase c : {sCase{350, 7}, sCase{260, 7}, sCase{255, 7}, sCase{254, 7}, sCase{200, 5}, sCase{40, 1},
                          sCase{10, 1}}) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(cEncounter::DamagePerHit(c.left), c.perHit);
    }
}

TEST(KenA06RulesTest, TheDoorIsFacedWithinSixtyDegreesOf270) {
    struct sCase {
        int32_t heading;
        bool faces;
    };
    for (const sCase c : {sCase{300, true}, sCase{270, true}, sCase{211, true}, sCase{210, false},
                          sCase{200, false}, sCase{329, true}, sCase{330, false}, sCase{-60, true},
                          sCase{-90, true}, sCase{90, false}}) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(cKEN_A06::FacesDoor(c.heading), c.faces);
    }
}

TEST(KenA06RulesTest, TheTriggerBoxLiesBetweenItsCornersInEitherOrder) {
    const sBoxShape shape = BoxShapeOf({{361922, 1884938, 0}, {-166993, 1388789, 0}});
    EXPECT_EQ(shape.centre.x, 361922 + (-166993 - 361922) / 2);
    EXPECT_EQ(shape.centre.y, 1884938 + (1388789 - 1884938) / 2);
    EXPECT_EQ(shape.halfSizes.x, (361922 + 166993) / 2);
    EXPECT_EQ(shape.halfSizes.y, (1884938 - 1388789) / 2);
    EXPECT_EQ(shape.halfSizes.z, 0);
}

// --- the mission's own turns ---

bool Near(const sFixedVector& a, const sFixedVector& b) {
    return std::abs(a.x - b.x) <= kFixedOne / 50 && std::abs(a.y - b.y) <= kFixedOne / 50;
}

// The plan holds the places the mission names, where it names them: the
// intro car, the parlour's marker and GPS point, the good guys' spawns, the
// kept cars of B to D with their headings and F's props 4 to 6.
TEST_F(KenA06Test, ThePlanHoldsTheMissionsPlaces) {
    EXPECT_TRUE(Near(sPlaces_.introCar, kIntroCarPoint));
    EXPECT_EQ(sPlaces_.introCarHeading, kIntroCarHeading);
    EXPECT_TRUE(Near(sPlaces_.parlourMarker, kParlourMarker));
    EXPECT_TRUE(Near(sPlaces_.parlourGps, kParlourGps));
    cKEN_A06 probe;
    probe.SetupEncounterA();
    probe.SetupEncounterB();
    probe.SetupEncounterC();
    probe.SetupEncounterD();
    probe.SetupEncounterE();
    probe.SetupEncounterF();
    for (size_t i = 0; i < probe.encounters.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(sPlaces_.guys[i], probe.encounters[i].goodGuy.spawnPos));
    }
    for (size_t i = 0; i < sPlaces_.keptCars.size(); ++i) {
        SCOPED_TRACE(i);
        const cEncounter& e = probe.encounters[i + 1];
        ASSERT_NE(e.staging, nullptr);
        EXPECT_TRUE(Near(sPlaces_.keptCars[i], e.staging->carPoint));
        EXPECT_EQ(sPlaces_.keptCarHeadings[i], e.carHeading);
        EXPECT_TRUE(Near(sPlaces_.fProps[i], probe.encounters[5].props.props[i + 3].position));
    }
}

// The tables as written: counts, the first and last rows, the cut-scenes
// of A to D only and the routes B and E fight from.
TEST_F(KenA06Test, TheSetupWritesTheSixEncountersTables) {
    cKEN_A06* mission = LaunchTo("cKEN_A06::SetupMission");
    ASSERT_NE(mission, nullptr);
    const std::array<int32_t, kEncounters> gunmen{2, 3, 4, 3, 3, 3};
    const std::array<int32_t, kEncounters> props{5, 0, 6, 9, 0, 6};
    const std::array<int32_t, kEncounters> cars{1, 2, 3, 2, 1, 1};
    const std::array<int32_t, kEncounters> runs{6, 0, 11, 8, 0, 7};
    const std::array<int32_t, kEncounters> covers{0, 2, 0, 0, 2, 0};
    for (size_t i = 0; i < mission->encounters.size(); ++i) {
        SCOPED_TRACE(i);
        const cEncounter& e = mission->encounters[i];
        EXPECT_EQ(e.badGuyCount, gunmen[i]);
        EXPECT_EQ(e.props.count, props[i]);
        EXPECT_EQ(e.cars.count, cars[i]);
        EXPECT_EQ(e.runRoute.count, runs[i]);
        EXPECT_EQ(e.coverRoute.count, covers[i]);
        EXPECT_EQ(e.HasCutscene(), i < 4);
        EXPECT_EQ(e.used, 0);
        ASSERT_NE(e.triggerBox, nullptr);
        EXPECT_EQ(e.badGuys[0].combatPed.pedType, 17);
        EXPECT_EQ(e.badGuys[0].combatPed.flags & 0x1FFF00u, 0x75500u);
        EXPECT_EQ(e.badGuys[0].combatPed.killWord, 0x3040000u);
    }
    const cEncounter& a = mission->encounters[0];
    EXPECT_EQ(a.goodGuy.spawnPos.x, -379944);
    EXPECT_EQ(a.goodGuy.spawnHeading, 15);
    EXPECT_EQ(a.hasPickup, 1);
    EXPECT_EQ(a.pickupIsType1, 1);
    EXPECT_EQ(a.runRoute.crouch[5], 1);
    EXPECT_EQ(a.runRoute.coverGroup[5], kNoCoverGroup);
    EXPECT_EQ(a.carHeading, 70);
    EXPECT_EQ(a.props.groupSize[0], 3);
    EXPECT_EQ(mission->encounters[1].coverRoute.neverDives, 1);
    EXPECT_EQ(mission->encounters[4].coverRoute.neverDives, 0);
    EXPECT_EQ(mission->encounters[4].guyWeapon, 10);
    EXPECT_EQ(mission->encounters[3].pickupIsType1, 0);
    const cEncounter& c = mission->encounters[2];
    EXPECT_EQ(c.props.props[0].reportsDamage, 1);
    EXPECT_EQ(c.props.props[0].needed, 1);
    EXPECT_EQ(c.cars.cars[2].group, 0);
    EXPECT_EQ(c.cars.cars[2].reportsFire, 1);
    const cEncounter& f = mission->encounters[5];
    EXPECT_EQ(f.runRoute.headings[4], 260);
    EXPECT_EQ(f.props.props[5].kind, 5);
    EXPECT_EQ(f.props.props[5].needed, 3);
    for (int32_t i = 3; i < 6; ++i) {
        const sFixedVector& p = f.props.props[static_cast<size_t>(i)].position;
        const double dx = (p.x - f.runRoute.points[4].x) / 4096.0;
        const double dy = (p.y - f.runRoute.points[4].y) / 4096.0;
        EXPECT_LT(std::sqrt(dx * dx + dy * dy), 3.0) << "prop " << i + 1 << " by run point 5";
    }
    EndByHand();
}

// The first opened is one of A to D; with the player in the random one's
// box the first available of A to F is taken; a used one never again.
TEST_F(KenA06Test, TheFirstEncounterIsOneOfAToDAndABoxHoldingThePlayerIsPassedOver) {
    cKEN_A06* mission = LaunchTo("cKEN_A06::CreateEncounter");
    ASSERT_NE(mission, nullptr);
    int32_t first = -1;
    for (int32_t i = 0; i < kEncounters; ++i) {
        if (mission->encounters[static_cast<size_t>(i)].active != 0) first = i;
    }
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 4);
    EXPECT_EQ(Opened(*mission), 1);
    EXPECT_TRUE(IsObjectiveShown(kTextFirstEncounter));
    EXPECT_FALSE(mission->encounters[static_cast<size_t>(first)].IsAvailable()) << "used";
    // In each box of A to D in turn, with the other three used: whichever
    // of A to D is drawn, E is taken.
    cKEN_A06 probe;
    probe.SetupEncounterA();
    probe.SetupEncounterB();
    probe.SetupEncounterC();
    probe.SetupEncounterD();
    probe.SetupEncounterE();
    probe.SetupEncounterF();
    for (int32_t inBox = 0; inBox < 4; ++inBox) {
        SCOPED_TRACE(inBox);
        for (int32_t i = 0; i < 4; ++i) probe.encounters[static_cast<size_t>(i)].used = i != inBox ? 1 : 0;
        const sBoxShape box = BoxShapeOf(*probe.encounters[static_cast<size_t>(inBox)].triggerBox);
        Player().SetPosition(box.centre);
        sRunner->RunFrames(1);
        EXPECT_FALSE(probe.encounters[static_cast<size_t>(inBox)].IsAvailable());
        for (int32_t draw = 0; draw < 8; ++draw) {
            probe.firstEncounter = 1;
            EXPECT_EQ(probe.ChooseEncounter(), 4);
        }
    }
    Neutral();
    for (cEncounter& e : probe.encounters) e.used = 0;
    for (int32_t draw = 0; draw < 12; ++draw) {
        probe.firstEncounter = 1;
        const int32_t chosen = probe.ChooseEncounter();
        EXPECT_GE(chosen, 0);
        EXPECT_LT(chosen, 4);
    }
    EXPECT_EQ(probe.ChooseEncounter(), 0) << "after the first, the first available";
    EndByHand();
}

// The bar loses 10 every 60 frames until the box is entered; the box's
// entry fixes the cost of a hit from what is left, and the gunmen's shots
// at the good guy take it off.
TEST_F(KenA06Test, TheBarCountsDownUntilTheFightAndAHitCostsWhatWasLeft) {
    // The gunmen open fire on him as the fight starts.
    constexpr int32_t kHitWithin = 600;
    for (const int32_t left : {260, 200, 40}) {
        SCOPED_TRACE(left);
        cKEN_A06* mission = LaunchTo("cKEN_A06::CreateEncounter");
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(RunUntil(10, [] { return Waiting() != nullptr; }));
        cEncounter& encounter = *Waiting();
        EXPECT_EQ(encounter.health, cEncounter::kFullHealth);
        EXPECT_TRUE(encounter.healthBar.IsValid());
        const auto* bar = dynamic_cast<const Gui::cHudBar*>(encounter.healthBar.Get());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->X(), MissionHudLeftX()) << "its HUD left edge";
        sRunner->RunFrames(cEncounter::kTickFrames + 1);
        EXPECT_EQ(encounter.health, cEncounter::kFullHealth - 10);
        encounter.health = left;
        IntoBox();
        ASSERT_TRUE(AwaitState(encounter, "cEncounter::SaveGuy", 10));
        const int32_t hit = encounter.damagePerHit;
        EXPECT_EQ(hit, cEncounter::DamagePerHit(left));
        // With a hit worth nothing for a while, only a countdown could move
        // the bar.
        encounter.damagePerHit = 0;
        sRunner->RunFrames(cEncounter::kTickFrames * 2);
        EXPECT_EQ(encounter.health, left) << "no countdown once the fight is on";
        encounter.damagePerHit = hit;
        ASSERT_TRUE(RunUntil(kHitWithin, [&] { return encounter.health < left; })) << "no gunman hit him";
        EXPECT_EQ((left - encounter.health) % hit, 0) << "whole hits only: " << encounter.health;
        EndByHand();
    }
}

// With both routes emptied the good guy stays at his spawn through the
// fight.
TEST_F(KenA06Test, WithBothRoutesEmptyTheGoodGuyStaysPut) {
    cKEN_A06* mission = LaunchTo("cKEN_A06::CreateEncounter");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(RunUntil(10, [] { return Waiting() != nullptr; }));
    cEncounter& encounter = *Waiting();
    encounter.runRoute.count = 0;
    encounter.coverRoute.count = 0;
    sRunner->RunFrames(5);
    const sFixedVector before = encounter.goodGuy.guy.GetPosition();
    IntoBox();
    ASSERT_TRUE(AwaitState(encounter, "cEncounter::SaveGuy", 10));
    sRunner->RunFrames(90);
    ASSERT_TRUE(IsUp(encounter.goodGuy.guy));
    const sFixedVector after = encounter.goodGuy.guy.GetPosition();
    EXPECT_LT(std::abs(after.x - before.x) + std::abs(after.y - before.y), kFixedOne);
    EndByHand();
}

// Three lost: (0, 3, 1344) once, the loss texts shown on the way; the
// third lost with the player wasted in the same frame gives (0, 0, 0),
// one report either way.
TEST_F(KenA06Test, ThreeLostFailWithTheirTextUnlessThePlayerIsDown) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed);
        cKEN_A06* mission = LaunchTo("cKEN_A06::CreateEncounter");
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(LoseWaiting());
        ASSERT_TRUE(RunUntil(5, [&] { return mission->lastDeadCount == 1; }));
        EXPECT_TRUE(RunUntil(5, [] { return IsObjectiveShown(kTextFirstLoss); }));
        ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::CreateEncounter", cKEN_A06::kLossFrames + 10, 2));
        ASSERT_TRUE(LoseWaiting());
        ASSERT_TRUE(RunUntil(5, [&] { return mission->lastDeadCount == 2; }));
        EXPECT_TRUE(RunUntil(5, [] { return IsObjectiveShown(kTextSecondLoss); }));
        ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::CreateEncounter", cKEN_A06::kLossFrames + 10, 3));
        const size_t before = ScriptProbe().MissionEnds().size();
        ASSERT_TRUE(RunUntil(60, [] { return Waiting() != nullptr; }));
        cEncounter& third = *Waiting();
        if (killed) {
            Player().GetEntity()->Kill();
            third.goodGuy.Dead();
        } else {
            third.health = cEncounter::kTickDown;
        }
        const std::optional<sKitReport> report = AwaitReport(120);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, killed ? (sKitReport{false, 0, 0}) : (sKitReport{false, 3, kTextTooManyLost}));
        sRunner->RunFrames(30);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1) << "one report";
        EndByHand();
    }
}

// A player in the last unused box when it is due: nothing opens until he
// has left it, then it does.
TEST_F(KenA06Test, TheLastUnusedBoxOpensOnceThePlayerHasLeftIt) {
    cKEN_A06* mission = LaunchTo("cKEN_A06::SetupMission");
    ASSERT_NE(mission, nullptr);
    for (int32_t i = 0; i < 5; ++i) mission->encounters[static_cast<size_t>(i)].used = 1;
    const sBoxShape box = BoxShapeOf(*mission->encounters[5].triggerBox);
    Player().SetPosition(mission->encounters[5].goodGuy.spawnPos);
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::CreateEncounter", 60));
    sRunner->RunFrames(100);
    EXPECT_EQ(mission->encounters[5].active, 0);
    EXPECT_EQ(mission->encountersOpened, 0);
    Player().SetPosition(Offset(box.centre, 0, box.halfSizes.y / kFixedOne + 20));
    ASSERT_TRUE(RunUntil(cKEN_A06::kRetryFrames + 5, [&] { return mission->encounters[5].active != 0; }));
    EXPECT_EQ(mission->encountersOpened, 1);
    EndByHand();
}

// Two recruits in, one of them left behind: the third recruit gives no
// drive, text 1332 instead, until the one left behind rejoins. Owner
// handles fired together schedule one count.
TEST_F(KenA06Test, ThreeRecruitedWithOneLeftBehindDriveOnlyOnceHeRejoins) {
    cKEN_A06* mission = LaunchTo("cKEN_A06::CreateEncounter");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(Recruit(*mission));
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::CreateEncounter", 30, 2));
    ASSERT_TRUE(Recruit(*mission));
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::CreateEncounter", 30, 3));
    // The first recruit left 60 units back, on his own.
    cEncounter* left = nullptr;
    for (cEncounter& e : mission->encounters) {
        if (e.recruited != 0 && left == nullptr) left = &e;
    }
    ASSERT_NE(left, nullptr);
    const sFixedVector leftAt = left->goodGuy.guy.GetPosition();
    Player().SetPosition(Offset(leftAt, 60, 0));
    for (cEncounter& e : mission->encounters) {
        if (e.recruited != 0 && &e != left) e.goodGuy.guy.SetPosition(Offset(leftAt, 62, 0), 1);
    }
    ASSERT_TRUE(RunUntil(30, [&] { return left->recruited == 0; }));
    sRunner->RunFrames(3);
    EXPECT_EQ(mission->recruitedCount, 1);
    ASSERT_TRUE(Recruit(*mission));
    sRunner->RunFrames(3);
    EXPECT_EQ(mission->recruitedCount, 2);
    // Only the first recruit had his scene; the later ones got 1331 once.
    int32_t scenes = 0;
    for (const cEncounter& e : mission->encounters) {
        if (e.active == 0 || e.lost != 0) continue;
        scenes += static_cast<int32_t>(Entries(e.midtro, "cMidtro::MidtroOutEnd"));
        EXPECT_EQ(e.recruitTextShown, 1);
    }
    EXPECT_EQ(scenes, 1);
    EXPECT_EQ(Entries(*mission, "cKEN_A06::DriveToTattoo"), 0u);
    // Queued behind the recruit's own text.
    EXPECT_TRUE(RunUntil(2 * 210 + 10, [] { return IsObjectiveShown(kTextGetBack); }));
    EXPECT_EQ(Entries(*mission, "cKEN_A06::DriveToTattoo"), 0u);

    // Two owner handles in one frame: one count scheduled.
    std::array<cEncounter*, 2> two{};
    size_t n = 0;
    for (cEncounter& e : mission->encounters) {
        if (e.recruited != 0 && n < two.size()) two[n++] = &e;
    }
    ASSERT_EQ(n, 2u);
    two[0]->ownerHandle.Fire();
    two[1]->ownerHandle.Fire();
    EXPECT_EQ(WaitsOf("cKEN_A06::GetTotals"), 1);
    sRunner->RunFrames(2);

    // Back to the one left behind, the others with the player.
    MovePlayerWithRecruits(Offset(left->goodGuy.guy.GetPosition(), 3, 0));
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::DriveToTattoo", 60));
    EXPECT_EQ(mission->recruitedCount, 3);
    EXPECT_TRUE(mission->homeBlip.IsValid());
    EndByHand();
}

// A recruit lost on the drive: the marker, route and chase go, the loss
// text shows, and the next encounter opens when none is open.
TEST_F(KenA06Test, ARecruitLostOnTheDriveCallsItOffAndOpensTheNextEncounter) {
    cKEN_A06* mission = LaunchTo("cKEN_A06::CreateEncounter");
    ASSERT_NE(mission, nullptr);
    for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(Recruit(*mission)) << i;
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::DriveToTattoo", 30));
    AwayFromStart();
    ASSERT_TRUE(AwaitState(mission->attackingCars, "cAttackingCars::Create", 30));
    const uint32_t opened = Entries(*mission, "cKEN_A06::CreateEncounter");
    cEncounter* victim = nullptr;
    for (cEncounter& e : mission->encounters) {
        if (e.recruited != 0) victim = &e;
    }
    ASSERT_NE(victim, nullptr);
    victim->goodGuy.guy.GetEntity()->Kill();
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::RemoveHomeBlip", 10));
    EXPECT_FALSE(mission->homeBlip.IsValid());
    EXPECT_EQ(mission->attackingCars.started, 0);
    EXPECT_TRUE(RunUntil(5, [] { return IsObjectiveShown(kTextFirstLoss); }));
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::CreateEncounter", cKEN_A06::kLossFrames + 10, opened + 1));
    EXPECT_EQ(Opened(*mission), 4);
    EndByHand();
}

// A man won joins the player's group and follows him from there: the
// release of his fight, which comes with his joining, leaves his follow
// task to him. And the car the player came in, got out of for the first
// man's scene, is the car kept for him after it.
TEST_F(KenA06Test, TheFirstManWonFollowsThePlayerWhoseCarIsKeptThroughTheScene) {
    cKEN_A06* mission = LaunchTo("cKEN_A06::CreateEncounter");
    ASSERT_NE(mission, nullptr);
    // The mission's own car, left for him at its spot.
    cVehicle* car = nullptr;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr && car == nullptr; entity = walk.Next()) {
        auto* vehicle = dynamic_cast<cVehicle*>(entity);
        if (vehicle != nullptr && vehicle->GetModelIndex(false) == cKEN_A06::kIntroCarModel) car = vehicle;
    }
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car));
    sRunner->RunFrames(5);
    OutOfCar();
    sRunner->RunFrames(5);
    ASSERT_EQ(PreservedCar().GetEntity(), car) << "kept while he is on foot";

    ASSERT_TRUE(Recruit(*mission));
    cEncounter* won = nullptr;
    for (cEncounter& e : mission->encounters) {
        if (e.recruited != 0) won = &e;
    }
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(Entries(won->midtro, "cMidtro::MidtroOutEnd"), 1u) << "the first man's scene played";
    EXPECT_EQ(PreservedCar().GetEntity(), car) << "the car is kept after the scene";
    sRunner->RunFrames(3);
    auto* guy = dynamic_cast<cPed*>(won->goodGuy.guy.GetEntity());
    ASSERT_NE(guy, nullptr);
    const iAITask* task = guy->GetActiveTask();
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(task->IsType(&cFollow::kTypeTag)) << "he follows the player";
    EndByHand();
}

// At the door: facing 200 keeps the test going every 2 frames, in a car
// never, facing 300 on foot starts the outro. More recruits than free
// seats shows 1343 on getting in.
TEST_F(KenA06Test, TheDoorTestWantsThePlayerOnFootFacingTheDoor) {
    cKEN_A06* mission = LaunchTo("cKEN_A06::CreateEncounter");
    ASSERT_NE(mission, nullptr);
    for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(Recruit(*mission)) << i;
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::DriveToTattoo", 30));
    // A two-seater for three men.
    int32_t twoSeater = -1;
    for (int32_t model = 0; model < 80 && twoSeater < 0; ++model) {
        ModelRequest request;
        if (request.Request(model) && request.GetCategory() == 0 && request.GetSeatCount() == 2) twoSeater = model;
        request.Release();
    }
    ASSERT_GE(twoSeater, 0);
    ClearAllObjectives();
    ASSERT_TRUE(SeatPlayerInCar(twoSeater).IsValid());
    EXPECT_TRUE(RunUntil(10, [] { return IsObjectiveShown(kTextTooFewSeats); }));
    OutOfCar();
    sRunner->RunFrames(5);

    ToParlourMarker();
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A06::CheckPlayerInsideChevron", 200));
    IntoChevronFacing(200);
    sRunner->RunFrames(4);
    const uint32_t tests = Entries(*mission, "cKEN_A06::CheckPlayerInsideChevron");
    sRunner->RunFrames(20);
    EXPECT_GE(Entries(*mission, "cKEN_A06::CheckPlayerInsideChevron"), tests + 8);
    EXPECT_EQ(Entries(mission->outro, "cOutro::Begin"), 0u);
    ASSERT_TRUE(SeatPlayerInCar(twoSeater).IsValid());
    Player().GetVehicle().SetPosition(kParlourChevron);
    Player().GetVehicle().SetHeading(300);
    sRunner->RunFrames(20);
    EXPECT_EQ(Entries(mission->outro, "cOutro::Begin"), 0u) << "never in a car";
    OutOfCar();
    IntoChevronFacing(300);
    ASSERT_TRUE(AwaitState(mission->outro, "cOutro::Begin", 20));
    EndByHand();
}

}  // namespace
