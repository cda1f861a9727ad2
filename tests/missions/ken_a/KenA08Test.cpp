// KEN_A08 through the mission kit on the sample city: the intro, armed on
// the way to the dumpster, the drive into the store's circle, the scene
// there, four barricades and the player out of his car, four waves killed
// for the pass; the runs derived from it; and the mission's own turns (the
// time-outs near and far, the respray, the store lost with and without its
// scene, the barricade phase's length, the trip skip, the forced camera,
// the slots that count as armed and the fail scene's burning man).

#include "missions/ken_a/kena08.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/WorldReports.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Car.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using namespace kena08;

constexpr uint32_t kSeed = 8;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kSceneFrames = 1500;
constexpr int32_t kPistol = 5;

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
    sFixedVector store{};
    sFixedVector dumpster{};
    std::array<sFixedVector, 3> pickups{};
    sFixedVector cameraStreet{};
    sFixedVector introStart{};
    sFixedVector introMark{};
    sFixedVector burnRunEnd{};
    sFixedVector door{};
    sFixedVector neutral{};
};
sPlaces sPlaces_;

cKEN_A08* Mission() { return KenA08Process(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }
sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kFixedOne, at.y + dy * kFixedOne, at.z};
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The first weapon type the table keeps in the slot; -1 for none.
int32_t WeaponOfSlot(int32_t slot) {
    for (int32_t type = 1; type < kWeaponTypeCount; ++type) {
        if ((GetWeaponInfo(type).inventorySlot & 0xFF) == slot) return type;
    }
    return -1;
}

// --- the kit's acts of the pass ---
bool NoWeapons() {
    Player().RemoveAllWeapons();
    return true;
}
bool GiveWeapon(int32_t type) {
    cPlayer* player = Player().GetPlayer();
    if (player == nullptr || type < 0) return false;
    player->GiveWeapon(type, 17, true);
    return true;
}
bool GivePistol() { return GiveWeapon(kPistol); }
// Cars of the barricades' model in the four spots, the player in the last;
// the cars are left to the world.
bool FillBarricades() {
    if (Mission() == nullptr) return false;
    const ScriptPlayer& player = Player();
    if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(player.GetPosition(), 1, 0);
    std::array<Vehicle, kBarricadeSpots> cars;
    for (size_t k = 0; k < cars.size(); ++k) {
        cCar* car = cCar::Create(2);
        if (car == nullptr) return false;
        car->SetPosition(Offset(cMissionUpdateBarricades::kSpots[k], 1, 0));
        cars[k] = Vehicle::Delivered(car);
    }
    const Vehicle last = cars.back();
    EnterAsAPlayerGetsIn(last.GetEntity());
    for (Vehicle& car : cars) car.Reset();
    return true;
}
// The three men of the running wave dead in their car.
bool KillWave() {
    cKEN_A08* mission = Mission();
    if (mission == nullptr || mission->waveIndex < 0 || mission->waveIndex >= kWaves) return false;
    for (cMissionEnemy& man : mission->waveCars[static_cast<size_t>(mission->waveIndex)].men) {
        if (man.IsUp()) man.actor.actor.ped.Kill(false);
    }
    return true;
}

// The report a molotov's burst gives the scripts.
void MolotovInStore() {
    sExplosionReport report;
    report.position = cMissionStoreHealthMeter::kStoreCentre;
    report.kind = cMissionStoreHealthMeter::kMolotovExplosion;
    cScriptProcessBase::BroadcastExplosion(report);
}

class KenA08Test : public ::testing::Test {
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
        sPlaces_.store = PlanPoint(plan, "kena08-store");
        sPlaces_.dumpster = PlanPoint(plan, "kena08-dumpster");
        for (size_t i = 0; i < sPlaces_.pickups.size(); ++i) {
            sPlaces_.pickups[i] = PlanPoint(plan, "kena08-pickup-" + std::to_string(i));
        }
        sPlaces_.cameraStreet = PlanPoint(plan, "kena08-camera-street");
        sPlaces_.introStart = PlanPoint(plan, "kena08-intro-start");
        sPlaces_.introMark = PlanPoint(plan, "kena08-intro-mark");
        sPlaces_.burnRunEnd = PlanPoint(plan, "kena08-burn-run-end");
        const sCityPlace* door = plan.Places().Find(eCityPlaceRole::kContact, "931-1-door");
        ASSERT_NE(door, nullptr);
        sPlaces_.door = {static_cast<int32_t>(std::lround(door->x * kFixedOne)),
                         static_cast<int32_t>(std::lround(door->y * kFixedOne)), 0};
        sPlaces_.neutral = Offset(sPlaces_.door, 0, -3);

        MissionDirector().Titler();
        CutsceneBookend().Reset();
        CutsceneBookend().SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        sRunner->RunFrames(120);
        Neutral();
        // The first launch on a new game completes the missions before this
        // one: a first pass, not judged, brings the world to where a player
        // who has reached KEN_A08 has it.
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
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sPlaces_.neutral, 1, 0);
        player.SetWantedLevel(0, false, true, false);
        player.SetPosition(sPlaces_.neutral);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAct, .act = NoWeapons},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::CollectGunFromDumpster", .limit = kLaunchFrames},
            {.kind = eKitStep::kFrames, .value = 5},
            {.kind = eKitStep::kAct, .act = GivePistol},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::ReachStore", .limit = 30},
            {.kind = eKitStep::kTeleport, .pointOf = [] { return Offset(sPlaces_.store, 0, 30); }},
            {.kind = eKitStep::kFrames, .value = 5},
            {.kind = eKitStep::kTeleport, .pointOf = [] { return sPlaces_.store; }},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::StartBarricadeCutscene", .limit = 30},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::CreateBarricades", .limit = kSceneFrames},
            {.kind = eKitStep::kAct, .act = FillBarricades},
            {.kind = eKitStep::kAwaitState, .state = "cMissionUpdateBarricades::PlayerNeedsToExitVehicle", .limit = 60},
            {.kind = eKitStep::kVehicleOut},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::SetupAttackWaves", .limit = 120},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::DoAttackWaves", .value = 1, .limit = 60},
            {.kind = eKitStep::kFrames, .value = 2},
            {.kind = eKitStep::kAct, .act = KillWave},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::DoAttackWaves", .value = 2, .limit = 60},
            {.kind = eKitStep::kFrames, .value = 2},
            {.kind = eKitStep::kAct, .act = KillWave},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::DoAttackWaves", .value = 3, .limit = 60},
            {.kind = eKitStep::kFrames, .value = 2},
            {.kind = eKitStep::kAct, .act = KillWave},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::DoAttackWaves", .value = 4, .limit = 60},
            {.kind = eKitStep::kFrames, .value = 2},
            {.kind = eKitStep::kAct, .act = KillWave},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A08::Passed", .limit = 120},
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
    // Launched armed or not, and on until the state.
    static cKEN_A08* LaunchTo(std::string_view state, bool armed) {
        NoWeapons();
        if (armed) GivePistol();
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKEN_A08* process = Mission();
            if (process != nullptr && Entries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    // Into the store's circle and through its scene to the barricades.
    static bool IntoDefence(cKEN_A08& mission) {
        Player().SetPosition(Offset(sPlaces_.store, 0, 30));
        sRunner->RunFrames(5);
        Player().SetPosition(sPlaces_.store);
        return AwaitState(mission, "cKEN_A08::CreateBarricades", kSceneFrames);
    }
    static cKEN_A08* LaunchToBarricades() {
        cKEN_A08* mission = LaunchTo("cKEN_A08::ReachStore", true);
        return mission != nullptr && IntoDefence(*mission) ? mission : nullptr;
    }
    // The barricade time run out by its wait, and the first wave on.
    static cKEN_A08* LaunchToFirstWave() {
        cKEN_A08* mission = LaunchToBarricades();
        if (mission == nullptr) return nullptr;
        // The phase's end as its wait would bring it.
        mission->SetStateToSetupAttackWaves();
        return AwaitState(*mission, "cKEN_A08::DoAttackWaves", 60) ? mission : nullptr;
    }
    // The process's armed wait that calls the member fires (the frames it
    // takes are run).
    static bool FireWait(const cScriptProcessBase& process, std::string_view callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.callback == nullptr || wait.callback != callback || !ScriptProbe().IsInjectable(wait)) continue;
            // The injector answers the frames to run until the wait fires.
            const int32_t frames = ScriptProbe().Inject(wait);
            if (frames < 0) return false;
            sRunner->RunFrames(frames);
            return true;
        }
        return false;
    }
    static bool HasWait(const cScriptProcessBase& process, std::string_view callback) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
            if (wait.callback != nullptr && wait.callback == callback) return true;
        }
        return false;
    }
    // Frames until the next end report; the report, or none.
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    // The next end report (none: an empty one), and whether the mission
    // entered the state while it lived.
    static std::optional<sKitReport> AwaitReportWatching(const cKEN_A08* mission, std::string_view state,
                                                         bool& entered, int32_t frames) {
        const size_t before = ScriptProbe().MissionEnds().size();
        for (int32_t i = 0; i < frames && ScriptProbe().MissionEnds().size() == before; ++i) {
            if (Mission() == mission && mission != nullptr) entered = entered || Entries(*mission, state) > 0;
            sRunner->RunFrames(1);
        }
        if (Mission() == mission && mission != nullptr) entered = entered || Entries(*mission, state) > 0;
        if (ScriptProbe().MissionEnds().size() == before) return std::nullopt;
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        return sKitReport{end.passed, end.kind, end.textId};
    }
    // Frames until the next end report, counted; -1 for none.
    static int32_t FramesToReport(int32_t frames, sKitReport& report) {
        const size_t before = ScriptProbe().MissionEnds().size();
        for (int32_t i = 0; i < frames; ++i) {
            sRunner->RunFrames(1);
            if (ScriptProbe().MissionEnds().size() > before) {
                const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
                report = {end.passed, end.kind, end.textId};
                return i + 1;
            }
        }
        return -1;
    }
    // The mission ended (by a report sent in its place if it did not), the
    // restart offer turned down, the world left to settle.
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 2);
        MissionRestarter().Cancel();
        Neutral();
    }
    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA08Test::sRunner;
cMissionKit::sPassTrace KenA08Test::sTrace;

TEST_F(KenA08Test, ThePlanHoldsTheMissionsPlaces) {
    const auto near = [](const sFixedVector& plan, const sFixedVector& code, const char* what) {
        EXPECT_LE(Length(Sub(plan, code)), kFixedOne / 50) << what;
    };
    near(sPlaces_.store, kStorePoint, "store");
    near(sPlaces_.dumpster, kDumpsterPoint, "dumpster");
    for (size_t i = 0; i < kPickups.size(); ++i) near(sPlaces_.pickups[i], kPickups[i].point, "pickup");
    near(sPlaces_.cameraStreet, cForceCamera::kStreetCentre, "forced camera's street");
    near(sPlaces_.introStart, cIntro::kPlayerStart, "intro start");
    near(sPlaces_.introMark, cIntro::kPlayerMark, "intro mark");
    near(sPlaces_.burnRunEnd, cFailOutro::kRunTarget, "burning man's run");
    near(sPlaces_.door, cIntro::kDoor, "contact's door");
}

TEST_F(KenA08Test, ThePassDefendsTheStoreAndIsPaid) {
    const sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 50u);
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{cIntro::kScene, cMidtro::kScene}));
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cIntro::Begin"), at("cKEN_A08::IntroCutsceneDone"));
    EXPECT_LT(at("cKEN_A08::CollectGunFromDumpster"), at("cKEN_A08::ReachStore"));
    EXPECT_LT(at("cMidtro::Begin"), at("cKEN_A08::BarricadeCutsceneFinished"));
    EXPECT_LT(at("cKEN_A08::CreateBarricades"), at("cKEN_A08::SetupAttackWaves"));
    EXPECT_LT(at("cKEN_A08::WaitBeforeNextAttackWave"), at("cKEN_A08::Passed"));
    EXPECT_EQ(std::find(trace.states.begin(), trace.states.end(), "cKEN_A08::Failed"), trace.states.end());
}

// Every run the pass gives (each scene tapped, held and missing; the
// player's death and arrest one frame after each state; the mission's waits
// fired at random), in chunks that the shards share: each ends with one
// report and the world given back.
class KenA08RunsTest : public KenA08Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(KenA08RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA08RunsTest, ::testing::Range(0, kRunChunks));

// --- arming and the journey's time ---

// Unarmed, the dumpster gun comes first with 3600 frames; a slot-2 weapon
// found elsewhere moves on within 15 frames; armed, the store comes at once
// with 3000.
TEST_F(KenA08Test, TheDumpsterGunComesFirstOnlyForAnUnarmedPlayer) {
    for (const bool armed : {false, true}) {
        SCOPED_TRACE(armed);
        cKEN_A08* mission =
            LaunchTo(armed ? "cKEN_A08::ReachStore" : "cKEN_A08::CollectGunFromDumpster", armed);
        ASSERT_NE(mission, nullptr);
        // The limit is fixed at the opening's end; the store's wait takes
        // what is left of it.
        if (armed) {
            EXPECT_LE(mission->timeLimit, 3000);
            EXPECT_GE(mission->timeLimit, 2995);
        } else {
            EXPECT_EQ(mission->timeLimit, 3600);
        }
        for (size_t i = 0; i < mission->pickups.size(); ++i) {
            ASSERT_TRUE(mission->pickups[i].IsValid()) << i;
            EXPECT_LE(Length(Sub(mission->pickups[i].GetPosition(), kPickups[i].point)), 2 * kFixedOne) << i;
        }
        if (armed) {
            EXPECT_EQ(Entries(*mission, "cKEN_A08::CollectGunFromDumpster"), 0u);
            EXPECT_FALSE(mission->dumpsterGun.IsValid());
            EXPECT_FALSE(mission->dumpsterBlip.IsValid());
            EXPECT_TRUE(mission->storeBlip.IsValid());
            EXPECT_TRUE(IsObjectiveShown(kTextGoToStore) || IsObjectiveShown(kTextGoToStoreSecond));
        } else {
            EXPECT_EQ(mission->timeLimit, 3600);
            ASSERT_TRUE(mission->dumpsterGun.IsValid());
            EXPECT_LE(Length(Sub(mission->dumpsterGun.GetPosition(), sPlaces_.dumpster)), 2 * kFixedOne);
            EXPECT_TRUE(mission->dumpsterBlip.IsValid());
            EXPECT_TRUE(IsObjectiveShown(kTextDumpster));
            sRunner->RunFrames(20);
            EXPECT_EQ(Entries(*mission, "cKEN_A08::ReachStore"), 0u);
            GivePistol();
            ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::ReachStore", 16));
            EXPECT_FALSE(mission->dumpsterBlip.IsValid());
            EXPECT_TRUE(mission->storeBlip.IsValid());
            EndByHand();
            mission = LaunchTo("cKEN_A08::CollectGunFromDumpster", false);
            ASSERT_NE(mission, nullptr);
            // The gun taken from the dumpster (its container opened) moves on
            // too: the collection is watched on the gun itself.
            bool onTheGun = false;
            for (const sScriptWait& wait : ScriptProbe().ListWaits(*mission)) {
                if (wait.callback == nullptr || std::string_view(wait.callback) != "cKEN_A08::SetStateToReachStore") {
                    continue;
                }
                onTheGun = onTheGun || wait.owner.Get<cEntity>() == mission->dumpsterGun.GetEntity();
            }
            EXPECT_TRUE(onTheGun);
        }
        EndByHand();
    }
}

// A weapon only in slot 1 or in slot 5 and up leaves the player unarmed.
TEST_F(KenA08Test, OnlySlotsTwoToFourCountAsArmed) {
    struct sCase {
        int32_t slot;
        bool armed;
    };
    const sCase cases[] = {{1, false}, {2, true}, {3, true}, {4, true}, {5, false}, {6, false}, {8, false}};
    for (const sCase& c : cases) {
        const int32_t type = WeaponOfSlot(c.slot);
        if (type < 0) continue;
        SCOPED_TRACE(c.slot);
        NoWeapons();
        ASSERT_TRUE(GiveWeapon(type));
        sRunner->RunFrames(1);
        ASSERT_EQ(Player().GetWeaponAmmo(c.slot) != 0 || !c.armed, true) << "given into its slot";
        EXPECT_EQ(cMissionAmmoChecker::IsPlayerArmed(), c.armed);
    }
    NoWeapons();
}

// The journey's time run out: at 74.9 units the defence starts at once,
// without the scene or the barricades; at 75.0 the mission fails with 1352
// 30 frames later.
TEST_F(KenA08Test, TheTimeOutNearTheStoreStartsTheDefenceAndFarFromItFails) {
    for (const int32_t distance : {306790, 307200}) {
        SCOPED_TRACE(distance);
        cKEN_A08* mission = LaunchTo("cKEN_A08::ReachStore", true);
        ASSERT_NE(mission, nullptr);
        Player().SetPosition({kStorePoint.x, kStorePoint.y + distance, 0});
        sRunner->RunFrames(1);
        // The journey's time run out, as its wait would call it.
        ASSERT_TRUE(HasWait(*mission, "cKEN_A08::CheckIfPlayerIsFarAway"));
        mission->CheckIfPlayerIsFarAway();
        sRunner->RunFrames(1);
        if (distance < kStoreRange) {
            EXPECT_EQ(mission->arrivedLate, 1);
            ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::SetupAttackWaves", 2));
            EXPECT_EQ(Entries(*mission, "cKEN_A08::StartBarricadeCutscene"), 0u);
            EXPECT_EQ(Entries(*mission, "cKEN_A08::CreateBarricades"), 0u);
            EXPECT_EQ(Entries(mission->midtro, "cMidtro::Begin"), 0u);
            EXPECT_EQ(mission->defenceStarted, 1);
            EXPECT_FALSE(mission->storeBlip.IsValid());
            EndByHand();
            continue;
        }
        ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::WaitBeforeDidntReachStore", 2));
        sKitReport report;
        const int32_t frames = FramesToReport(40, report);
        EXPECT_GE(frames, 29);
        EXPECT_LE(frames, 32);
        EXPECT_EQ(report, (sKitReport{false, 3, kTextTooLate}));
        EndByHand();
    }
}

// A respray on the way fails with 1352; one in the barricade phase with
// 1351, without the fail scene (no hit yet).
TEST_F(KenA08Test, ARespraysOnTheWayAndAtTheBarricadesFail) {
    {
        cKEN_A08* mission = LaunchTo("cKEN_A08::ReachStore", true);
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(FireWait(*mission, "cKEN_A08::SetStateToWaitBeforeDidntReachStore"));
        EXPECT_EQ(AwaitReport(40), (sKitReport{false, 3, kTextTooLate}));
        EndByHand();
    }
    {
        cKEN_A08* mission = LaunchToBarricades();
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(FireWait(*mission, "cKEN_A08::SetStateToWaitBeforeStoreFirebombed"));
        bool outro = false;
        EXPECT_EQ(AwaitReportWatching(mission, "cKEN_A08::FailedStartOutro", outro, 40),
                  (sKitReport{false, 3, kTextStoreLost}));
        EXPECT_FALSE(outro);
        EndByHand();
    }
}

// The store circle starts the scene with time to spare; the journey's
// time-outs die with the change.
TEST_F(KenA08Test, TheStoreCircleStartsTheSceneWithTimeToSpare) {
    cKEN_A08* mission = LaunchTo("cKEN_A08::ReachStore", true);
    ASSERT_NE(mission, nullptr);
    Player().SetPosition(Offset(sPlaces_.store, 0, 8));
    sRunner->RunFrames(5);
    EXPECT_EQ(Entries(*mission, "cKEN_A08::StartBarricadeCutscene"), 0u) << "outside the 5 units";
    Player().SetPosition(Offset(sPlaces_.store, 0, 4));
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::StartBarricadeCutscene", 5));
    EXPECT_GT(mission->deadline - static_cast<int32_t>(ScriptFrameCounter()), 2000);
    EXPECT_FALSE(HasWait(*mission, "cKEN_A08::CheckIfPlayerIsFarAway"));
    EXPECT_FALSE(mission->storeBlip.IsValid());
    EXPECT_EQ(Entries(mission->midtro, "cMidtro::Begin"), 1u);
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::CreateBarricades", kSceneFrames));
    EndByHand();
}

// The barricade phase lasts the time left, but at least 900 frames; the
// hurry-up comes 600 frames before its end.
TEST_F(KenA08Test, TheBarricadePhaseLastsTheTimeLeftButAtLeast900Frames) {
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late);
        cKEN_A08* mission = LaunchTo("cKEN_A08::ReachStore", true);
        ASSERT_NE(mission, nullptr);
        // Ten seconds left at the arrival.
        if (late) mission->deadline = static_cast<int32_t>(ScriptFrameCounter()) + 300;
        ASSERT_TRUE(IntoDefence(*mission));
        const int32_t expected =
            late ? 900 : std::max(mission->deadline - static_cast<int32_t>(ScriptFrameCounter()), 900);
        EXPECT_LE(std::abs(mission->timeLimit - expected), 2) << mission->timeLimit;
        if (late) {
            EXPECT_EQ(mission->timeLimit, 900);
            sRunner->RunFrames(295);
            EXPECT_FALSE(IsObjectiveShown(kTextBarricadeHurry));
            sRunner->RunFrames(10);
            EXPECT_TRUE(IsObjectiveShown(kTextBarricadeHurry));
            sRunner->RunFrames(590);
            EXPECT_EQ(Entries(*mission, "cKEN_A08::SetupAttackWaves"), 0u);
            ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::SetupAttackWaves", 10));
        }
        EndByHand();
    }
}

// A retry offers the trip skip: taken in the dumpster step it fades, puts
// the player at the store and plays the store's scene; the barricade phase
// then lasts exactly 2400 frames.
TEST_F(KenA08Test, ATripSkipInTheDumpsterStepGoesToTheStoresScene) {
    ASSERT_NE(LaunchToBarricades(), nullptr);
    EndByHand();
    cKEN_A08* mission = LaunchTo("cKEN_A08::CollectGunFromDumpster", false);
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(TripSkip().IsSkipAvailable());
    TripSkip().DoSkip();
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::TripSkipFadeDown", 2));
    EXPECT_EQ(mission->tripSkipUsed, 1);
    EXPECT_FALSE(mission->dumpsterBlip.IsValid());
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::TripSkipWait", 30));
    EXPECT_LE(Length(Sub(Player().GetPosition(), kStorePoint)), 3 * kFixedOne);
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::StartBarricadeCutscene", 90));
    EXPECT_EQ(Entries(*mission, "cKEN_A08::ReachStore"), 0u);
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::CreateBarricades", kSceneFrames));
    EXPECT_EQ(mission->timeLimit, 2400);
    EndByHand();
}

// The street's camera is forced the first time he enters it and given back
// when he leaves; a second entry finds no trigger. Starting the defence
// while it is forced gives it back too.
TEST_F(KenA08Test, TheForcedCameraComesOncePerMission) {
    const sFixedVector street = sPlaces_.cameraStreet;
    {
        cKEN_A08* mission = LaunchTo("cKEN_A08::ReachStore", true);
        ASSERT_NE(mission, nullptr);
        Player().SetPosition(street);
        ASSERT_TRUE(AwaitState(mission->forceCamera, "cForceCamera::PlayerInArea", 5));
        EXPECT_EQ(mission->forceCamera.cameraForced, 1);
        Player().SetPosition(Offset(street, 0, 30));
        sRunner->RunFrames(5);
        EXPECT_EQ(mission->forceCamera.cameraForced, 0);
        EXPECT_TRUE(ScriptProbe().ListWaits(mission->forceCamera).empty()) << "no trigger left";
        Player().SetPosition(street);
        sRunner->RunFrames(5);
        EXPECT_EQ(Entries(mission->forceCamera, "cForceCamera::PlayerInArea"), 1u);
        EXPECT_EQ(mission->forceCamera.cameraForced, 0);
        EndByHand();
    }
    {
        cKEN_A08* mission = LaunchTo("cKEN_A08::ReachStore", true);
        ASSERT_NE(mission, nullptr);
        Player().SetPosition(street);
        ASSERT_TRUE(AwaitState(mission->forceCamera, "cForceCamera::PlayerInArea", 5));
        mission->CheckIfPlayerIsFarAway();
        ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::SetupAttackWaves", 2));
        EXPECT_EQ(mission->forceCamera.cameraForced, 0);
        EXPECT_TRUE(ScriptProbe().ListWaits(mission->forceCamera).empty());
        EndByHand();
    }
}

// --- the defence ---

// Eight molotovs in the store: 30 frames, then 1351; the wave's men let go
// to flee and its car left to drive off as traffic. Eight reached in the
// pause between two waves still fail.
TEST_F(KenA08Test, EightMolotovsFailTheDefenceEvenInThePauseBetweenWaves) {
    for (const bool inPause : {false, true}) {
        SCOPED_TRACE(inPause);
        cKEN_A08* mission = LaunchToFirstWave();
        ASSERT_NE(mission, nullptr);
        if (inPause) {
            KillWave();
            ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::WaitBeforeNextAttackWave", 5));
        }
        cMissionEnemyCar& wave = mission->waveCars[0];
        const Vehicle car = wave.vehicle;
        for (int32_t i = 0; i < 8; ++i) MolotovInStore();
        ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::WaitBeforeStoreFirebombed", 5));
        EXPECT_EQ(mission->storeMeter.hitCount, 8);
        EXPECT_FALSE(wave.vehicle.IsValid()) << "the car is left to the world";
        for (const cMissionEnemy& man : wave.men) EXPECT_FALSE(man.actor.actor.ped.IsValid()) << "let go";
        bool outro = false;
        sKitReport report;
        EXPECT_GE(FramesToReport(29, report), -1);
        EXPECT_EQ(Mission(), mission) << "30 frames first";
        EXPECT_EQ(AwaitReportWatching(mission, "cKEN_A08::FailedStartOutro", outro, kSceneFrames),
                  (sKitReport{false, 3, kTextStoreLost}));
        EndByHand();
    }
}

// Away from the store for 210 frames during the defence: the store is lost
// as when fire-bombed, with no scene (no hit).
TEST_F(KenA08Test, StayingAwayDuringTheDefenceLosesTheStore) {
    cKEN_A08* mission = LaunchToBarricades();
    ASSERT_NE(mission, nullptr);
    Player().SetPosition(Offset(sPlaces_.store, 0, 90));
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::WaitBeforeStoreFirebombed", 260));
    bool outro = false;
    EXPECT_EQ(AwaitReportWatching(mission, "cKEN_A08::FailedStartOutro", outro, 40),
              (sKitReport{false, 3, kTextStoreLost}));
    EXPECT_FALSE(outro) << "no hit, no scene";
    EndByHand();
}

// A hit store out of view plays the fail scene: the man runs and burns,
// dies at the latest 60 frames after the cue, and the report comes while
// the screen is still black; in view it fails at once.
TEST_F(KenA08Test, AHitStoreOutOfViewPlaysTheFailSceneBeforeTheReport) {
    cKEN_A08* mission = LaunchToFirstWave();
    ASSERT_NE(mission, nullptr);
    MolotovInStore();
    sRunner->RunFrames(2);
    ASSERT_EQ(mission->storeMeter.hitCount, 1);
    // Turned away from the store, 40 units off, the camera behind him: the
    // store goes out of view.
    bool away = false;
    for (const int32_t heading : {0, 90, 270, 180}) {
        Player().SetPosition(Offset(sPlaces_.store, 0, 40));
        Player().SetHeading(heading);
        sRunner->RunFrames(20);
        away = !IsPointVisible(kStorePoint, cKEN_A08::kFailOutroViewRadius, 0);
        if (away) break;
    }
    EXPECT_TRUE(away) << "the store out of view";
    // The store lost as the distance check would report it.
    mission->SetStateToWaitBeforeStoreFirebombed();
    // The store's view as the scene's choice finds it, a frame before.
    bool visible = false;
    for (int32_t i = 0; i < 40 && Mission() == mission && Entries(*mission, "cKEN_A08::FailedStartOutro") == 0; ++i) {
        visible = IsPointVisible(kStorePoint, cKEN_A08::kFailOutroViewRadius, 0);
        sRunner->RunFrames(1);
    }
    if (Mission() != mission) {
        EXPECT_TRUE(visible) << "only a store in view fails at once";
        const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
        EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 3, kTextStoreLost}));
        EndByHand();
        GTEST_SKIP() << "the store was in view: no scene";
    }
    ASSERT_EQ(Entries(*mission, "cKEN_A08::FailedStartOutro"), 1u);
    EXPECT_FALSE(visible);
    cFailOutro& outro = mission->failOutro;
    // The man comes at full black; the cue lights him (his fire) and sends
    // him running.
    bool made = false;
    bool burnt = false;
    bool blackAtReport = false;
    int32_t cueAt = -1;
    const size_t before = ScriptProbe().MissionEnds().size();
    for (int32_t i = 0; i < kSceneFrames && ScriptProbe().MissionEnds().size() == before; ++i) {
        made = made || outro.man.IsValid();
        if (cueAt < 0 && outro.fire.IsValid()) cueAt = i;
        if (cueAt >= 0 && !burnt) {
            burnt = !outro.man.IsValid() || !outro.man.IsAlive();
            if (!burnt) {
                EXPECT_LE(i - cueAt, 62) << "dead 60 frames after the cue at the latest";
            }
        }
        blackAtReport = IsFadedOut(GetPlayer(0), true, false);
        sRunner->RunFrames(1);
        if (Mission() != mission) break;
    }
    ASSERT_GT(ScriptProbe().MissionEnds().size(), before);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 3, kTextStoreLost}));
    EXPECT_TRUE(blackAtReport) << "the done handle fires before the fade-in";
    if (made) {
        EXPECT_TRUE(burnt);
    }
    EndByHand();
}

// The last wave killed and the player dead in the 60 frames before the
// pass: the death's report, and no pass.
TEST_F(KenA08Test, ADeathBeforeThePassReportsTheDeath) {
    cKEN_A08* mission = LaunchToFirstWave();
    ASSERT_NE(mission, nullptr);
    for (int32_t wave = 1; wave <= kWaves; ++wave) {
        ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::DoAttackWaves", 60, static_cast<uint32_t>(wave)));
        sRunner->RunFrames(2);
        KillWave();
    }
    ASSERT_TRUE(AwaitState(*mission, "cKEN_A08::WaitBeforeNextAttackWave", 5, 4));
    sRunner->RunFrames(20);
    Player().GetEntity()->Kill();
    bool passed = false;
    EXPECT_EQ(AwaitReportWatching(mission, "cKEN_A08::Passed", passed, 120), (sKitReport{false, 0, 0}));
    EndByHand();
}

// The player killed in the 30 frames before a mission reason would be
// recorded: the death's report, never the reason's, for the store lost and
// for the journey's time run out alike.
TEST_F(KenA08Test, ADeathInTheWaitBeforeAFailReportsTheDeath) {
    for (const bool store : {true, false}) {
        SCOPED_TRACE(store);
        cKEN_A08* mission = store ? LaunchToBarricades() : LaunchTo("cKEN_A08::ReachStore", true);
        ASSERT_NE(mission, nullptr);
        if (store) {
            mission->SetStateToWaitBeforeStoreFirebombed();
        } else {
            mission->SetStateToWaitBeforeDidntReachStore();
        }
        sRunner->RunFrames(10);
        Player().GetEntity()->Kill();
        bool reason = false;
        EXPECT_EQ(AwaitReportWatching(mission, store ? "cKEN_A08::FailedStartOutro" : "cKEN_A08::Passed", reason, 120),
                  (sKitReport{false, 0, 0}));
        EndByHand();
    }
}

}  // namespace
