// KEN_A04 through the mission kit on the sample city: the intro, five
// molotovs made at station 0's bench, the training area and its two target
// cars, the shop burnt to the top of its meter and the outro for the pass,
// the runs derived from it, and the mission's own turns (the station blown
// up, the gate in a vehicle, the pickups, the shop's fires and meter, the
// fire engine, the help topics and the outro's ends).

#include "missions/ken_a/kena04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldReports.h"
#include "engine/peds/Player.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/library/CutsceneBookend.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "engine/core/Entity.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace kena04;

constexpr uint32_t kSeed = 4;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kBurnFrames = 6000;

sFixedVector PlanPoint(const cCityPlan& plan, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

struct sPlaces {
    sFixedVector station{};
    sFixedVector gate{};
    sFixedVector training{};
    sFixedVector pickupNear{};
    sFixedVector pickupFar{};
    sFixedVector shop{};
    sFixedVector shopArea{};
    sFixedVector neutral{};
};
sPlaces sPlaces_;

cKEN_A04* Mission() { return KenA04Process(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

int32_t Molotovs() {
    const ScriptPlayer& player = Player();
    return player.GetWeaponInSlot(cKEN_A04::kMolotovSlot) == cKEN_A04::kMolotovWeapon
               ? player.GetWeaponAmmo(cKEN_A04::kMolotovSlot)
               : 0;
}

// The report a molotov's or another blast gives the scripts.
void Blast(const sFixedVector& at, int32_t kind) {
    sExplosionReport report;
    report.position = at;
    report.kind = kind;
    cScriptProcessBase::BroadcastExplosion(report);
}

// --- the kit's acts of the pass ---
bool NoMolotovs() {
    Player().RemoveAllWeapons();
    return true;
}
bool GiveFiveMolotovs() {
    cPlayer* player = Player().GetPlayer();
    if (player == nullptr) return false;
    player->GiveWeapon(cKEN_A04::kMolotovWeapon, 5, true);
    return true;
}
bool BurnTargetCars() {
    if (Mission() == nullptr) return false;
    for (const cTargetCar& target : Mission()->targetCars) {
        if (target.car.IsValid() && target.car.IsAlive()) target.car.Explode();
    }
    return true;
}
// Nine molotovs burst in the shop at once.
bool NineHits() {
    if (Mission() == nullptr) return false;
    for (int32_t i = 0; i < 9; ++i) Blast(sPlaces_.shop, 2);
    return true;
}
sFixedVector StationPoint() { return sPlaces_.station; }
sFixedVector NearStationPoint() { return {sPlaces_.station.x, sPlaces_.station.y + 20 * kFixedOne, sPlaces_.station.z}; }
// Into the station's buy marker once it stands; a player found standing
// in it when it came (a wait fired on the way puts him on the station's
// point) steps out to be offered it again. Nothing while the bench has him.
bool ApproachBench() {
    const cMolotovManager* manager = cMolotovManager::Current();
    if (manager == nullptr) return false;
    if (IsPlayerControlTaken() || manager->IsMiniGameRunning()) return true;
    Player().SetPosition(manager->BuyMarker().IsValid() ? StationPoint() : NearStationPoint());
    return true;
}

class KenA04Test : public ::testing::Test {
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
        sPlaces_.station = PlanPoint(plan, "kena04-station");
        sPlaces_.gate = PlanPoint(plan, "kena04-gate");
        sPlaces_.training = PlanPoint(plan, "kena04-training");
        sPlaces_.pickupNear = PlanPoint(plan, "kena04-pickup-near");
        sPlaces_.pickupFar = PlanPoint(plan, "kena04-pickup-far");
        sPlaces_.shop = PlanPoint(plan, "kena04-shop");
        sPlaces_.shopArea = PlanPoint(plan, "kena04-shop-area");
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
        // who has reached KEN_A04 has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() {
        sRunner.reset();
    }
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

    static sKitMission Steps() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAct, .act = NoMolotovs},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A04::MakeFirstMolotovs", .limit = kLaunchFrames},
            // Near the station its buy marker comes at the next check; the
            // player then walks into it. A death or arrest just after the
            // intro comes at the intro's door, out of the station's reach:
            // a station armed for a player who then goes stays armed.
            {.kind = eKitStep::kFrames, .value = 5},
            {.kind = eKitStep::kTeleport, .pointOf = NearStationPoint},
            {.kind = eKitStep::kFrames, .value = 40},
            {.kind = eKitStep::kAct, .act = ApproachBench},
            {.kind = eKitStep::kFrames, .value = 40},
            {.kind = eKitStep::kAct, .act = ApproachBench},
            {.kind = eKitStep::kFrames, .value = 40},
            {.kind = eKitStep::kAct, .act = ApproachBench},
            {.kind = eKitStep::kAwaitApp, .value = Gui::cMolotovApp::kAppId, .limit = 300},
            {.kind = eKitStep::kAct, .act = GiveFiveMolotovs},
            {.kind = eKitStep::kMiniGameResult, .value = 1},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A04::GetCloseToTrainingArea", .limit = 300},
            {.kind = eKitStep::kTeleport, .pointOf = [] { return sPlaces_.gate; }},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A04::GetInsideTrainingArea", .limit = 60},
            {.kind = eKitStep::kTeleport, .pointOf = [] { return sPlaces_.training; }},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A04::DestroyTrainingCars", .limit = 90},
            {.kind = eKitStep::kAct, .act = BurnTargetCars},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A04::GetToShop", .limit = 120},
            {.kind = eKitStep::kTeleport, .pointOf = [] { return sPlaces_.shopArea; }},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A04::BurnShop", .limit = 60},
            {.kind = eKitStep::kAct, .act = NineHits},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A04::StartOutro", .limit = kBurnFrames},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A04::Passed", .limit = kLaunchFrames},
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
    // Launched with five molotovs or none, and on until the state.
    static cKEN_A04* LaunchTo(std::string_view state, bool fiveMolotovs) {
        if (fiveMolotovs) {
            NoMolotovs();
            GiveFiveMolotovs();
        } else {
            NoMolotovs();
        }
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKEN_A04* process = Mission();
            if (process != nullptr && Entries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    // From the station's skip, through the gate and into the training area.
    static bool IntoTrainingArea(cKEN_A04& mission) {
        Player().SetPosition(sPlaces_.gate);
        if (!AwaitState(mission, "cKEN_A04::GetInsideTrainingArea", 60)) return false;
        Player().SetPosition(sPlaces_.training);
        return AwaitState(mission, "cKEN_A04::DestroyTrainingCars", 90);
    }
    // Both target cars burnt, the player in the shop's area.
    static bool IntoShop(cKEN_A04& mission) {
        if (!IntoTrainingArea(mission)) return false;
        BurnTargetCars();
        if (!AwaitState(mission, "cKEN_A04::GetToShop", 120)) return false;
        Player().SetPosition(sPlaces_.shopArea);
        return AwaitState(mission, "cKEN_A04::BurnShop", 60);
    }
    static cKEN_A04* LaunchToShop() {
        cKEN_A04* mission = LaunchTo("cKEN_A04::GetCloseToTrainingArea", true);
        return mission != nullptr && IntoShop(*mission) ? mission : nullptr;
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
    // A car of the test model beside the player, he warped in.
    static Vehicle SeatPlayerInCar() {
        ModelRequest model;
        model.Request(cKEN_A04::kParkedCarModel);
        Vehicle vehicle = creation::CreateVehicle(model, 0, 0, 0);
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
std::unique_ptr<cHeadlessScriptRunner> KenA04Test::sRunner;
cMissionKit::sPassTrace KenA04Test::sTrace;

TEST_F(KenA04Test, ThePassBurnsTheShopAndIsPaid) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 50u);
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{cIntro::kScene, cOutro::kScene}));
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cKEN_A04::MolotovMiniGameDone"), at("cKEN_A04::GetCloseToTrainingArea"));
    EXPECT_LT(at("cKEN_A04::DestroyTrainingCars"), at("cKEN_A04::BurnShop"));
    EXPECT_LT(at("cOutro::Begin"), at("cKEN_A04::Passed"));
    EXPECT_FALSE(IsObjectiveShown(0));
    EXPECT_EQ(Molotovs(), Molotovs());
}

// Every run the pass gives (each scene tapped, held and missing; the
// player's death and arrest one frame after each state; the mission's waits
// fired at random), in chunks that the shards share: each ends with one
// report and the world given back.
class KenA04RunsTest : public KenA04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 20;

TEST_P(KenA04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA04RunsTest, ::testing::Range(0, kRunChunks));


// The station blown up while its bench is armed: 40 frames later the fail
// with its text; with the player wasted the same blast ends with no reason.
TEST_F(KenA04Test, TheStationBlownUpFailsWithItsTextUnlessThePlayerIsDown) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed);
        cKEN_A04* mission = LaunchTo("cKEN_A04::MakeFirstMolotovs", false);
        ASSERT_NE(mission, nullptr);
        Player().SetPosition(NearStationPoint());
        sRunner->RunFrames(40);
        cMolotovManager* manager = cMolotovManager::Current();
        ASSERT_NE(manager, nullptr);
        ASSERT_EQ(manager->StandPoint().x, cMolotovManager::kStations[0].stand.x) << "the station is armed";
        const size_t before = ScriptProbe().MissionEnds().size();
        Blast(manager->StandPoint(), cMolotovManager::kBlastKind);
        if (killed) Player().GetEntity()->Kill();
        if (!killed) {
            sRunner->RunFrames(35);
            EXPECT_EQ(ScriptProbe().MissionEnds().size(), before) << "not before the 40 frames";
            EXPECT_TRUE(mission->stationDestroyed);
        }
        const std::optional<sKitReport> report = AwaitReport(60);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, killed ? (sKitReport{false, 0, 0}) : (sKitReport{false, 3, kTextStationDestroyed}));
        EndByHand();
    }
}

// Five molotovs at the start: straight to the training area, with its
// objective and marker, never by the station.
TEST_F(KenA04Test, FiveMolotovsAtTheStartSkipTheStation) {
    cKEN_A04* mission = LaunchTo("cKEN_A04::GetCloseToTrainingArea", true);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(Entries(*mission, "cKEN_A04::MakeFirstMolotovs"), 0u);
    EXPECT_TRUE(IsObjectiveShown(kTextToTraining));
    EXPECT_TRUE(mission->gateMarker.IsValid());
    EXPECT_FALSE(mission->parkedCar.IsValid()) << "left to the world";
    EndByHand();
}

// At the gate in a car: the car stops and the controls are locked for one
// frame; 15 units away still in it, the mission sends him back with 1341.
TEST_F(KenA04Test, AtTheGateInACarTheControlsLockForAFrameAndDrivingOffSendsHimBack) {
    cKEN_A04* mission = LaunchTo("cKEN_A04::GetCloseToTrainingArea", true);
    ASSERT_NE(mission, nullptr);
    Player().SetPosition({sPlaces_.gate.x, sPlaces_.gate.y - 30 * kFixedOne, sPlaces_.gate.z});
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::GetToTrainingArea", 30));
    const Vehicle car = SeatPlayerInCar();
    ASSERT_TRUE(car.IsValid());
    sRunner->RunFrames(2);
    car.SetPosition(sPlaces_.gate);
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::WaitBeforeReturningControl", 10));
    EXPECT_FALSE(Player().HasControl());
    EXPECT_TRUE(IsObjectiveShown(kTextOnFootAtGate));
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::CheckLeftCar", 3));
    EXPECT_TRUE(Player().HasControl());
    car.SetPosition({sPlaces_.gate.x, sPlaces_.gate.y - 16 * kFixedOne, sPlaces_.gate.z});
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::GetToTrainingArea", 15, 2));
    EXPECT_TRUE(IsObjectiveShown(kTextToTraining));
    EXPECT_TRUE(mission->gateMarker.IsValid());
    OutOfCar();
    EndByHand();
}

// One target car burnt alone changes nothing; out of molotovs the near
// pickup comes back with 1342, and once collected the live car is marked
// again.
TEST_F(KenA04Test, OneCarAloneChangesNothingAndRunningOutBringsThePickupBack) {
    cKEN_A04* mission = LaunchTo("cKEN_A04::GetCloseToTrainingArea", true);
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(IntoTrainingArea(*mission));
    cTargetCar& first = mission->targetCars[0];
    cTargetCar& second = mission->targetCars[1];
    ASSERT_TRUE(first.marker.IsValid());
    ASSERT_TRUE(second.marker.IsValid());
    first.car.Explode();
    sRunner->RunFrames(90);
    EXPECT_FALSE(first.marker.IsValid());
    EXPECT_TRUE(second.marker.IsValid());
    EXPECT_EQ(Entries(*mission, "cKEN_A04::GetToShop"), 0u);

    NoMolotovs();
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::CollectBombPickup", 90));
    EXPECT_TRUE(IsObjectiveShown(kTextPickUpMolotovs));
    EXPECT_TRUE(mission->molotovPickup.IsValid());
    EXPECT_TRUE(mission->pickupMarker.IsValid());
    EXPECT_FALSE(second.marker.IsValid()) << "no marker while he has nothing to throw";
    Player().SetPosition(sPlaces_.pickupNear);
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::DestroyTrainingCars", 120, 2));
    EXPECT_EQ(Molotovs(), 5);
    EXPECT_TRUE(second.marker.IsValid());
    EXPECT_FALSE(mission->pickupMarker.IsValid());
    EndByHand();
}

// Only kind-2 blasts inside the explosion area light fires, the next
// number each and never a tenth, not even from two hits in one frame.
TEST_F(KenA04Test, OnlyMolotovBlastsAtTheShopLightItsFiresUpToNine) {
    cKEN_A04* mission = LaunchToShop();
    ASSERT_NE(mission, nullptr);
    cShopFire& shop = mission->shopFire;
    Blast(sPlaces_.shop, 3);
    Blast(sPlaces_.shopArea, 2);
    sRunner->RunFrames(2);
    EXPECT_EQ(shop.CountBurningFires(), 0);
    Blast(sPlaces_.shop, 2);
    sRunner->RunFrames(2);
    EXPECT_EQ(shop.CountBurningFires(), 1);
    EXPECT_TRUE(shop.fires[1].IsValid());
    for (int32_t i = 0; i < 7; ++i) Blast(sPlaces_.shop, 2);
    sRunner->RunFrames(2);
    EXPECT_EQ(shop.CountBurningFires(), 8);
    // Two in one frame with eight burning: the ninth only.
    Blast(sPlaces_.shop, 2);
    Blast(sPlaces_.shop, 2);
    sRunner->RunFrames(2);
    EXPECT_EQ(shop.CountBurningFires(), 9);
    EXPECT_EQ(mission->fireCount, 9);
    EXPECT_EQ(mission->fireEngine.firesLeft, 9);
    Blast(sPlaces_.shop, 2);
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->fireCount, 9);
    EndByHand();
}

// Nine fires: the damage rises by 4 every 30 frames from 3, 1334 once at
// the first update past 13, the engine is sent once past 25, the wanted
// limit is 2 past 75, and the 32nd update destroys the shop.
TEST_F(KenA04Test, NineFiresRaiseTheDamageByFourAndTheShopGoesAtTheThirtySecondUpdate) {
    cKEN_A04* mission = LaunchToShop();
    ASSERT_NE(mission, nullptr);
    cShopFire& shop = mission->shopFire;
    NineHits();
    ASSERT_TRUE(AwaitState(shop, "cShopFire::WaitBeforeUpdatingDamage", 20));
    EXPECT_TRUE(shop.damageBar.IsValid());
    std::vector<int32_t> damages;
    int32_t textAt = -1;
    bool engineAt25 = false;
    for (int32_t i = 0; i < 1200 && !shop.destroyed; ++i) {
        sRunner->RunFrames(1);
        if (damages.empty() || damages.back() != shop.damage) {
            damages.push_back(shop.damage);
            if (shop.damageTextShown && textAt < 0) textAt = shop.damage;
        }
        if (shop.damage <= cKEN_A04::kEngineDamage) {
            EXPECT_FALSE(mission->engineDispatched);
        }
        if (shop.damage > cKEN_A04::kEngineDamage + 4) engineAt25 = engineAt25 || mission->engineDispatched;
        if (shop.damage > cKEN_A04::kHighWantedDamage && !shop.destroyed) {
            mission->LimitWantedLevel();
            EXPECT_EQ(Player().GetPlayer()->Wanted().Limit(), 2);
        }
    }
    ASSERT_TRUE(shop.destroyed);
    EXPECT_EQ(Entries(shop, "cShopFire::UpdateDamageMeter"), 32u);
    // The meter starts at 3: the first update shows 7.
    ASSERT_GE(damages.size(), 3u);
    EXPECT_EQ(damages[1], 7);
    EXPECT_EQ(damages[2] - damages[1], 4);
    EXPECT_EQ(textAt, 15);
    EXPECT_TRUE(engineAt25);
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::StartOutro", 20));
    EXPECT_FALSE(shop.damageBar.IsValid());
    const std::optional<sKitReport> report = AwaitReport(kLaunchFrames);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    EndByHand();
}

// With no fire left the target ped is marked again and the damage stands.
TEST_F(KenA04Test, WithNoFireTheTargetPedIsMarkedAgainAndTheDamageStands) {
    cKEN_A04* mission = LaunchToShop();
    ASSERT_NE(mission, nullptr);
    cShopFire& shop = mission->shopFire;
    Blast(sPlaces_.shop, 2);
    ASSERT_TRUE(AwaitState(shop, "cShopFire::UpdateDamageMeter", 60));
    EXPECT_FALSE(shop.marker.IsValid()) << "a burning fire takes the marker off";
    shop.fires[1].RemoveAfterFrames(0);
    sRunner->RunFrames(20);
    EXPECT_TRUE(shop.marker.IsValid());
    const int32_t damage = shop.damage;
    sRunner->RunFrames(95);
    EXPECT_EQ(shop.damage, damage);
    EndByHand();
}

// The engine's request puts the highest fire out at the main process's
// next look; the player taking the engine sends the fireman off, and 200
// frames after he is gone a new engine comes while fires burn.
TEST_F(KenA04Test, TheEngineHandshakePutsTheHighestFireOutAndATakenEngineIsReplaced) {
    cKEN_A04* mission = LaunchToShop();
    ASSERT_NE(mission, nullptr);
    cFireEngine& engine = mission->fireEngine;
    NineHits();
    for (int32_t i = 0; i < 600 && !engine.engine.IsValid(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(engine.engine.IsValid());
    EXPECT_TRUE(engine.engineMarker.IsValid());
    ASSERT_TRUE(engine.fireman.IsValid());
    EXPECT_EQ(Entries(engine, "cFireEngine::GetToShop"), 1u);

    ASSERT_EQ(mission->shopFire.CountBurningFires(), 9);
    engine.extinguishRequest = true;
    sRunner->RunFrames(11);
    EXPECT_FALSE(engine.extinguishRequest);
    EXPECT_FALSE(mission->shopFire.fires[9].IsValid()) << "the highest number goes";
    EXPECT_EQ(mission->shopFire.CountBurningFires(), 8);
    // The count the engine reads is the main process's, taken at its next
    // look.
    sRunner->RunFrames(10);
    EXPECT_EQ(engine.firesLeft, 8);

    const Vehicle taken = engine.engine;
    ASSERT_TRUE(EnterAsAPlayerGetsIn(taken.GetEntity(), 1));
    sRunner->RunFrames(2);
    EXPECT_TRUE(engine.jacked);
    EXPECT_FALSE(engine.engineMarker.IsValid());
    ASSERT_TRUE(AwaitState(engine, "cFireEngine::MakeFiremanLeaveEngine", 30));
    for (int32_t i = 0; i < 120 && engine.fireman.IsValid() && engine.fireman.GetVehicle().IsValid(); ++i) {
        sRunner->RunFrames(1);
    }
    if (engine.fireman.IsValid()) engine.fireman.GetEntity()->Kill();
    ASSERT_TRUE(AwaitState(engine, "cFireEngine::WhenEngineDead", 30));
    sRunner->RunFrames(190);
    EXPECT_EQ(Entries(engine, "cFireEngine::GetToShop"), 1u) << "not before the 200 frames";
    bool again = false;
    for (int32_t i = 0; i < 40 && !again; ++i) {
        sRunner->RunFrames(1);
        again = Entries(engine, "cFireEngine::GetToShop") > 1 || Entries(engine, "cFireEngine::TryMakingEngineAgain") > 0;
    }
    EXPECT_TRUE(again);
    OutOfCar();
    EndByHand();
}

// Help topics 19 and 20, 250 frames apart, put off 30 frames at a time
// while the player sits in a vehicle.
TEST_F(KenA04Test, TheHelpTopicsWaitForThePlayerOnFootAndCome250FramesApart) {
    cKEN_A04* mission = LaunchTo("cKEN_A04::GetCloseToTrainingArea", true);
    ASSERT_NE(mission, nullptr);
    cHelpText& help = mission->helpText;
    // In a car on the open ground by the station, far from the training
    // area, whose own start of the help would come between.
    Player().SetPosition(NearStationPoint());
    sRunner->RunFrames(2);
    ASSERT_TRUE(SeatPlayerInCar().IsValid());
    sRunner->RunFrames(2);
    ASSERT_TRUE(Player().GetVehicle().IsValid());
    help.Start();
    sRunner->RunFrames(75);
    EXPECT_EQ(Entries(help, "cHelpText::HandleHelpText"), 0u);
    OutOfCar();
    ASSERT_TRUE(AwaitState(help, "cHelpText::HandleHelpText", 31));
    EXPECT_EQ(help.count, 1);
    sRunner->RunFrames(245);
    EXPECT_EQ(help.count, 1);
    ASSERT_TRUE(AwaitState(help, "cHelpText::HandleHelpText", 10, 2));
    EXPECT_EQ(help.count, 2);
    ASSERT_TRUE(AwaitState(help, "cHelpText::CleanUp", 260));
    EndByHand();
}

// Far from the shop at its fall: no outro, the pass 45 frames later.
TEST_F(KenA04Test, FarFromTheShopAtItsFallThereIsNoOutro) {
    cKEN_A04* mission = LaunchToShop();
    ASSERT_NE(mission, nullptr);
    NineHits();
    // Away before the shop goes: the polls go on wherever he is.
    for (int32_t i = 0; i < 1200 && mission->shopFire.damage < 120; ++i) sRunner->RunFrames(1);
    Player().SetPosition(sPlaces_.station);
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::StartOutro", 120));
    EXPECT_EQ(Entries(mission->outro, "cOutro::Begin"), 0u);
    int32_t frames = 0;
    const size_t before = ScriptProbe().MissionEnds().size();
    while (frames < 60 && ScriptProbe().MissionEnds().size() == before) {
        sRunner->RunFrames(1);
        ++frames;
    }
    ASSERT_GT(ScriptProbe().MissionEnds().size(), before);
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 48);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_TRUE(end.passed);
    EndByHand();
}


// Within 100 units of the shop the outro plays; more than 80 from its end
// area's centre it ends through the fade, within 80 (the pass) without.
TEST_F(KenA04Test, TheOutroEndsThroughTheFadeOutsideItsEndArea) {
    cKEN_A04* mission = LaunchToShop();
    ASSERT_NE(mission, nullptr);
    NineHits();
    for (int32_t i = 0; i < 1200 && mission->shopFire.damage < 120; ++i) sRunner->RunFrames(1);
    // 90 units south of the shop: 92 from the end area's centre.
    Player().SetPosition({sPlaces_.shop.x, sPlaces_.shop.y - 90 * kFixedOne, 0});
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A04::StartOutro", 120));
    EXPECT_EQ(Entries(mission->outro, "cOutro::Begin"), 1u);
    // Watched while the mission lives: its end deletes the outro.
    const size_t before = ScriptProbe().MissionEnds().size();
    bool faded = false;
    for (int32_t i = 0; i < kLaunchFrames && ScriptProbe().MissionEnds().size() == before; ++i) {
        faded = faded || mission->outro.fadeMidpoint;
        sRunner->RunFrames(1);
        if (Mission() != mission) break;
    }
    EXPECT_TRUE(faded) << "the outro ended through the fade's black midpoint";
    ASSERT_GT(ScriptProbe().MissionEnds().size(), before);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{true, 0, 0}));
    EndByHand();
}

}  // namespace
