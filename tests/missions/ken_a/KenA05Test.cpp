// KEN_A05 through the mission kit on the sample city: the paid opening, the
// van caught, hurt until the crew leave it, taken home past the police
// switch, parked in the lock-up and cut into, and the refusal when the
// buy-in was not paid; the runs derived from both, and the mission's own
// turns (the fails, the van's route, the switch, the pretend police car and
// the warning about the van's damage).

#include "missions/ken_a/kena05.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionLauncher.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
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

using namespace kena05;

constexpr uint32_t kSeed = 5;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 3000;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kSlashApp = 73;

struct sPlaces {
    sFixedVector contactStart{};
    sFixedVector vanStart{};
    sFixedVector approach{};
    sFixedVector lockup{};
    sFixedVector outside{};
    sFixedVector garage{};
};
sPlaces gPlaces;

sFixedVector Fixed(const sCityPlace& place) {
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place.x), fixed(place.y), fixed(place.z)};
}
sFixedVector PlanPoint(const cCityPlan& plan, eCityPlaceRole role, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(role, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    return Fixed(*place);
}

cKEN_A05* Mission() { return RunningProcess(); }
bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// --- the kit's acts and moving points ---
sFixedVector BesideVan() {
    const cKEN_A05* mission = Mission();
    if (mission == nullptr || !mission->enemy.van.IsValid()) return {};
    const sFixedVector at = mission->enemy.van.GetPosition();
    return {at.x + 6 * kFixedOne, at.y, at.z};
}
sFixedVector VanPoint() {
    const cKEN_A05* mission = Mission();
    return mission != nullptr && mission->enemy.van.IsValid() ? mission->enemy.van.GetPosition() : sFixedVector{};
}
// The player's hit on the van, of the amount.
bool HitVan(int32_t amount) {
    cKEN_A05* mission = Mission();
    cPlayer* player = PlayerTable().Get(0);
    if (mission == nullptr || player == nullptr || !mission->enemy.IsVanUp()) return false;
    sDamageInfo damage;
    damage.attacker = player;
    damage.amount = amount;
    damage.damageKind = kDamageFists;
    mission->enemy.van.GetEntity()->OnDamaged(damage);
    return true;
}
bool GrazeVan() { return HitVan(5); }
bool WreckVan() { return HitVan(120); }
bool KillCrew() {
    cKEN_A05* mission = Mission();
    if (mission == nullptr) return false;
    for (cSuperAIPed* man : {&mission->enemy.driver, &mission->enemy.gunner}) {
        if (man->actor.ped.IsValid() && man->actor.ped.IsAlive()) man->actor.ped.GetEntity()->Kill();
    }
    return true;
}
sFixedVector Approach() { return gPlaces.approach; }

class KenA05Test : public ::testing::Test {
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
        gPlaces.contactStart = PlanPoint(plan, eCityPlaceRole::kContact, "931-1-start");
        gPlaces.vanStart = PlanPoint(plan, eCityPlaceRole::kSpot, "kena05-van-start");
        gPlaces.approach = PlanPoint(plan, eCityPlaceRole::kSpot, "kena05-approach");
        gPlaces.lockup = PlanPoint(plan, eCityPlaceRole::kSpot, "kena05-lockup");
        gPlaces.outside = PlanPoint(plan, eCityPlaceRole::kSpot, "kena05-outside");
        gPlaces.garage = PlanPoint(plan, eCityPlaceRole::kGarage, "mission-14");

        MissionDirector().Titler();
        // The main script's bookend makes its fade at its first fall-back
        // and keeps it: made now, a run whose scene falls back finds it as
        // every later one does.
        CutsceneBookend().Reset();
        CutsceneBookend().SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        sRunner->RunFrames(120);
        Neutral();
        // The first launch on a new game completes the missions before this
        // one: the passes, not judged here, bring the world to where a player
        // who has reached KEN_A05 has it, and give the runs derived later.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Paid(), &sPaidTrace);
        warmUp.RunPass(Refused(), &sRefusedTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the contact's door.
    static void Neutral() {
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(gPlaces.contactStart, 1, 0);
        player.SetWantedLevel(0, false, true, false);
        player.SetPosition(gPlaces.contactStart);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Paid() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A05::State_StartVan", .limit = kLaunchFrames},
            {.kind = eKitStep::kTeleport, .pointOf = Approach},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A05::State_InterceptVan", .limit = 30},
            {.kind = eKitStep::kTeleport, .pointOf = BesideVan},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A05::State_AttackVan", .limit = 30},
            {.kind = eKitStep::kAct, .act = GrazeVan},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A05::State_VanFlees", .limit = 10},
            {.kind = eKitStep::kAct, .act = WreckVan},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A05::State_GetInVan", .limit = 10},
            {.kind = eKitStep::kFrames, .value = 60},
            {.kind = eKitStep::kAct, .act = KillCrew},
            {.kind = eKitStep::kFrames, .value = 10},
            {.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A05::State_TakeVanHome", .limit = 10},
            {.kind = eKitStep::kDriveTo, .point = gPlaces.outside},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A05::State_ParkVanInLockup", .limit = 30},
            {.kind = eKitStep::kFrames, .value = 15},
            {.kind = eKitStep::kDriveTo, .point = gPlaces.garage},
            {.kind = eKitStep::kAwaitApp, .value = kSlashApp, .limit = 900},
            {.kind = eKitStep::kMiniGameResult, .value = 1},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A05::Passed", .limit = 600},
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
    static sKitMission Refused() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitObjective, .value = kTextMoneyShort, .limit = kLaunchFrames},
        };
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.launchParam = 1;
        mission.pass = steps;
        mission.passReport = {false, kKindRefused, 0};
        mission.deathReport = sKitReport{false, kKindRefused, 0};
        mission.arrestReport = sKitReport{false, kKindRefused, 0};
        mission.endLimit = 2400;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    // Launched (unpaid with refused), and on until the state is entered.
    static cKEN_A05* LaunchTo(std::string_view state, bool refused = false) {
        SetLaunchParam(refused ? 1 : 0);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cKEN_A05* process = Mission();
            if (process != nullptr && (Entries(*process, state) > 0 || Entries(process->intro, state) > 0)) {
                return process;
            }
        }
        return nullptr;
    }
    // On until the process entered the state, at most frames.
    static bool RunUntil(const cScriptProcessBase& process, std::string_view state, int32_t frames) {
        for (int32_t i = 0; i < frames && Entries(process, state) == 0; ++i) sRunner->RunFrames(1);
        return Entries(process, state) > 0;
    }
    // Launched and brought up to the van: the attack begins.
    static cKEN_A05* LaunchToAttack() {
        cKEN_A05* mission = LaunchTo("cKEN_A05::State_StartVan");
        if (mission == nullptr) return nullptr;
        Player().SetPosition(gPlaces.approach);
        if (!RunUntil(*mission, "cKEN_A05::State_InterceptVan", 30)) return nullptr;
        Player().SetPosition(BesideVan());
        return RunUntil(*mission, "cKEN_A05::State_AttackVan", 30) ? mission : nullptr;
    }
    // On to the van left by its crew, the crew then shot: the player on
    // foot beside it.
    static cKEN_A05* LaunchToGetInVan() {
        cKEN_A05* mission = LaunchToAttack();
        if (mission == nullptr || !GrazeVan() || !RunUntil(*mission, "cKEN_A05::State_VanFlees", 10)) return nullptr;
        if (!WreckVan() || !RunUntil(*mission, "cKEN_A05::State_GetInVan", 10)) return nullptr;
        sRunner->RunFrames(60);
        KillCrew();
        sRunner->RunFrames(10);
        return mission;
    }
    static bool IntoVan(cKEN_A05& mission, int32_t seat = 0) {
        cPlayer* player = PlayerTable().Get(0);
        if (player == nullptr || !EnterAsAPlayerGetsIn(mission.enemy.van.GetEntity(), seat)) return false;
        sRunner->RunFrames(2);
        return true;
    }
    static bool ObjectiveShown(uint16_t id) {
        const uint16_t* shown = GetCurrentObjectiveText();
        const uint16_t* text = ScriptTextById(id);
        if (shown == nullptr || text == nullptr) return false;
        for (; *shown != 0 || *text != 0; ++shown, ++text) {
            if (*shown != *text) return false;
        }
        return true;
    }
    // Frames (at most frames) on which the objective came up anew.
    static int32_t CountObjective(uint16_t id, int32_t frames) {
        int32_t count = 0;
        bool was = ObjectiveShown(id);
        for (int32_t i = 0; i < frames; ++i) {
            sRunner->RunFrames(1);
            const bool is = ObjectiveShown(id);
            if (is && !was) ++count;
            was = is;
        }
        return count;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    // The mission ended (by a report sent in its place if it did not), the
    // restart offer turned down, the world left to settle.
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 2);
        MissionRestarter().Cancel();
        SetLaunchParam(0);
        Neutral();
    }
    static uint8_t PoliceMode() {
        const cPlayer* player = PlayerTable().Get(0);
        return player != nullptr ? (player->PedFlags2() & 3) : 0xff;
    }
    static sFixedVector FromLockup(int32_t units) {
        return {gPlaces.lockup.x + units * kFixedOne, gPlaces.lockup.y, gPlaces.lockup.z};
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sPaidTrace;
    static cMissionKit::sPassTrace sRefusedTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA05Test::sRunner;
cMissionKit::sPassTrace KenA05Test::sPaidTrace;
cMissionKit::sPassTrace KenA05Test::sRefusedTrace;

uint32_t GarageHandlerEntries(std::string_view state) {
    const GarageManager& garages = GetGarageManager();
    uint32_t entries = 0;
    for (int32_t i = 0; i < GarageManager::kHandlerCount; ++i) entries += StateEntries(garages.Handler(i), state);
    return entries;
}

// The kit's paid pass: the opening played, the van hurt until its crew
// leave it, taken, driven home and parked by the lock-up (once, nothing
// refused), the cutting done and the walk out: one pass (1, 0, 0), the
// director's reward alone.
TEST_F(KenA05Test, ThePaidPassParksTheVanAndCutsIntoIt) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const uint32_t parkedBefore = GarageHandlerEntries("GarageHandler::MissionCarParked");
    const uint32_t refusedBefore = GarageHandlerEntries("GarageHandler::Refuse");
    const std::vector<std::string> failures = kit.RunPass(Paid(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(GarageHandlerEntries("GarageHandler::MissionCarParked") - parkedBefore, 1u);
    EXPECT_EQ(GarageHandlerEntries("GarageHandler::Refuse") - refusedBefore, 0u);
    EXPECT_EQ(trace.scenes, std::vector<std::string>{cNewIntro::kPaidScene});
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cKEN_A05::State_TakeVanHome"), at("cKEN_A05::State_ParkVanInLockup"));
    EXPECT_LT(at("cKEN_A05::State_ParkVanInLockup"), at("cKEN_A05::Passed"));
    EXPECT_NE(at("cAIEnemy::State_Cleanup"), static_cast<std::ptrdiff_t>(trace.states.size()));
}

// Unpaid: the refusal scene, the missing amount, and (0, 5, 0).
TEST_F(KenA05Test, TheRefusalShowsTheMissingMoneyAndEnds) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Refused(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(trace.scenes, std::vector<std::string>{cNewIntro::kRefusedScene});
}

// Every run both passes give (the scene tapped, held and missing; the
// player's death and arrest one frame after each state; the waits fired at
// random), in chunks the shards share: each ends with one report and the
// world given back.
class KenA05RunsTest : public KenA05Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 12;

TEST_P(KenA05RunsTest, TheDerivedRunsEndCleanly) {
    for (const bool paid : {true, false}) {
        SCOPED_TRACE(paid ? "paid" : "refused");
        const sKitMission mission = paid ? Paid() : Refused();
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, paid ? sPaidTrace : sRefusedTrace);
        ASSERT_GE(all.size(), paid ? 30u : 5u);
        const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA05RunsTest, ::testing::Range(0, kRunChunks));

// The opening: the player to his mark and Vevar's man out of the contact's
// door before the scene, the man back in through it at the scene's cue 26,
// and gone with the bookend let go once the opening is over.
TEST_F(KenA05Test, TheOpeningWalksTheManOutOfTheDoorAndBackIn) {
    cKEN_A05* mission = LaunchTo("cNewIntro::Begin");
    ASSERT_NE(mission, nullptr);
    const cCutsceneBookend& bookend = CutsceneBookend();
    const auto runUntil = [&](auto&& holds) {
        for (int32_t i = 0; i < kLaunchFrames && !holds(); ++i) sRunner->RunFrames(1);
        return holds();
    };
    // The man's records are judged by their marks and door, which hold
    // whether or not he could be made.
    ASSERT_TRUE(runUntil([&] { return bookend.RecordCount() == 2; }));
    EXPECT_TRUE(bookend.Record(0).entity.Equals(Player()));
    EXPECT_TRUE(Same(bookend.Record(0).place, cNewIntro::kPlayerMark));
    EXPECT_TRUE(bookend.Record(1).entity.Equals(mission->intro.extra));
    EXPECT_TRUE(Same(bookend.Record(1).place, cNewIntro::kExtraMark));
    EXPECT_TRUE(Same(bookend.Record(1).doorPosition, cNewIntro::kDoor));
    EXPECT_EQ(bookend.Record(1).doorDirection, cDoorHandler::kLeave);
    ASSERT_TRUE(runUntil([&] { return bookend.RecordCount() == 1; })) << "the walk back after cue 26";
    EXPECT_TRUE(bookend.Record(0).entity.Equals(mission->intro.extra));
    EXPECT_TRUE(Same(bookend.Record(0).place, cNewIntro::kExtraStart));
    EXPECT_EQ(bookend.Record(0).doorDirection, cDoorHandler::kEnter);
    ASSERT_TRUE(RunUntil(*mission, "cKEN_A05::State_StartVan", kLaunchFrames));
    EXPECT_FALSE(mission->intro.extra.IsValid());
    EXPECT_EQ(bookend.RecordCount(), 0);
    EndByHand();
}

// The van destroyed: 60 frames, then (0, 3, 1341); with the player killed
// in those frames (0, 0, 0); one report either way.
TEST_F(KenA05Test, TheVanDestroyedFailsSixtyFramesLater) {
    for (const bool playerDies : {false, true}) {
        SCOPED_TRACE(playerDies);
        cKEN_A05* mission = LaunchToGetInVan();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        ASSERT_TRUE(mission->enemy.van.Explode());
        sRunner->RunFrames(10);
        if (playerDies) PlayerTable().Get(0)->Kill();
        sRunner->RunFrames(45);
        EXPECT_EQ(ReportCount(), before) << "the report waits 60 frames";
        const std::optional<sKitReport> report = AwaitReport(30);
        EXPECT_EQ(report, playerDies ? (sKitReport{false, 0, 0}) : (sKitReport{false, 3, kTextVanDestroyed}));
        sRunner->RunFrames(120);
        EXPECT_EQ(ReportCount(), before + 1);
        EndByHand();
    }
}

// The fleeing van left beyond 150: the escape warning, and after 300
// frames out of range (0, 3, 1342).
TEST_F(KenA05Test, TheVanOutOfRangeForThreeHundredFramesIsLost) {
    cKEN_A05* mission = LaunchToAttack();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(GrazeVan());
    ASSERT_TRUE(RunUntil(*mission, "cKEN_A05::State_VanFlees", 10));
    const size_t before = ReportCount();
    Player().SetPosition(gPlaces.contactStart);
    EXPECT_EQ(CountObjective(kTextVanEscaping, 30), 1);
    sRunner->RunFrames(240);
    EXPECT_EQ(ReportCount(), before);
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, kTextVanLost}));
    EndByHand();
}

// Only the player's hits (his own or his car's) make the van flee.
TEST_F(KenA05Test, DamageByOthersDoesNotMakeTheVanFlee) {
    cKEN_A05* mission = LaunchToAttack();
    ASSERT_NE(mission, nullptr);
    sDamageInfo damage;
    damage.amount = 5;
    damage.damageKind = kDamageFists;
    mission->enemy.van.GetEntity()->OnDamaged(damage);
    damage.attacker = mission->enemy.driver.actor.ped.GetEntity();
    mission->enemy.van.GetEntity()->OnDamaged(damage);
    sRunner->RunFrames(5);
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_VanFlees"), 0u);
    ASSERT_TRUE(GrazeVan());
    sRunner->RunFrames(2);
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_VanFlees"), 1u);
    EXPECT_EQ(mission->pursuit.range, cKEN_A05::kFleeRange);
    EndByHand();
}

// The van taken with its driver still in it: jacked, the crew still get
// out to attack, the pursuit at 100, no word to get in, and the way home.
TEST_F(KenA05Test, TakingTheVanWithTheCrewInsideStillSendsThemOut) {
    cKEN_A05* mission = LaunchToAttack();
    ASSERT_NE(mission, nullptr);
    // The gunner's seat for the player.
    cSuperAIPed& gunner = mission->enemy.gunner;
    ASSERT_TRUE(gunner.actor.ped.WarpOutOfVehicleTo(BesideVan(), 1, 0));
    ASSERT_TRUE(IntoVan(*mission, 1));
    EXPECT_EQ(mission->jacked, 1);
    EXPECT_EQ(mission->pursuit.range, cKEN_A05::kJackedRange);
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_GoonsLeaveVan"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_TakeVanHome"), 1u);
    EXPECT_GE(Entries(mission->enemy.driver, "cSuperAIPed::Attack"), 1u);
    EXPECT_FALSE(ObjectiveShown(kTextGetInVan));
    EndByHand();
}

// Home already when the way home begins: straight to the parking, where
// the van's death watch and the pretend police car of the way home hold.
TEST_F(KenA05Test, AlreadyHomeTheWayHomeGoesStraightToTheParking) {
    cKEN_A05* mission = LaunchToGetInVan();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->enemy.van.SetPosition(gPlaces.outside, 0, 0));
    sRunner->RunFrames(2);
    ASSERT_TRUE(IntoVan(*mission));
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_TakeVanHome"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_ParkVanInLockup"), 1u);
    EXPECT_EQ(mission->attackerStarted, 1);
    EXPECT_TRUE(mission->lockupMarker.IsValid()) << "made again by the parking";
    const size_t before = ReportCount();
    // Wrecked without a blast that would kill the player in it.
    mission->enemy.van.GetEntity()->Kill();
    EXPECT_EQ(AwaitReport(90), (sKitReport{false, 3, kTextVanDestroyed}));
    EXPECT_EQ(ReportCount(), before + 1);
    EndByHand();
}

// The warning about hurting the van: not in the first 60 frames of the
// wait for the player, then at most once every 60 frames.
TEST_F(KenA05Test, TheDamageWarningWaitsAndRepeatsAtMostEverySixtyFrames) {
    cKEN_A05* mission = LaunchToAttack();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(GrazeVan());
    ASSERT_TRUE(RunUntil(*mission, "cKEN_A05::State_VanFlees", 10));
    ASSERT_TRUE(WreckVan());
    ASSERT_TRUE(RunUntil(*mission, "cKEN_A05::State_GetInVan", 10));
    KillCrew();
    sRunner->RunFrames(10);
    ClearAllObjectives();
    ASSERT_TRUE(HitVan(1));
    EXPECT_EQ(CountObjective(kTextDontDamage, 2), 0) << "within the first 60 frames";
    sRunner->RunFrames(60);
    ASSERT_TRUE(HitVan(1));
    EXPECT_EQ(CountObjective(kTextDontDamage, 2), 1);
    ClearAllObjectives();
    sRunner->RunFrames(20);
    ASSERT_TRUE(HitVan(1));
    EXPECT_EQ(CountObjective(kTextDontDamage, 2), 0) << "within 60 frames of the last";
    sRunner->RunFrames(45);
    ASSERT_TRUE(HitVan(1));
    EXPECT_EQ(CountObjective(kTextDontDamage, 2), 1);
    EndByHand();
}

// A route point is reached within 10 units on the open road (points 1 to
// 4) and within 5 at the last two; after point 6 the van stops and the
// flow hears of it once, and the crew leave the van.
TEST_F(KenA05Test, TheRouteReachesItsPointsWithinTheirRadiiAndEndsOnce) {
    for (int32_t point = 0; point < kRoutePoints; ++point) {
        EXPECT_EQ(WaypointRadius(point), point >= 1 && point <= 4 ? 10 * kFixedOne : 5 * kFixedOne) << point;
    }
    cKEN_A05* mission = LaunchToAttack();
    ASSERT_NE(mission, nullptr);
    cAIEnemy& enemy = mission->enemy;
    for (int32_t point = enemy.waypoint; point < kRoutePoints; ++point) {
        SCOPED_TRACE(point);
        const sFixedVector at = kVanRoute[static_cast<size_t>(point)];
        const int32_t radius = WaypointRadius(point);
        ASSERT_TRUE(enemy.van.SetPosition({at.x + radius + kFixedOne, at.y, 0}, 0, 0));
        sRunner->RunFrames(2);
        EXPECT_EQ(enemy.waypoint, point) << "outside the circle";
        ASSERT_TRUE(enemy.van.SetPosition({at.x + radius - kFixedOne, at.y, 0}, 0, 0));
        sRunner->RunFrames(2);
        EXPECT_EQ(enemy.waypoint, point + 1);
    }
    EXPECT_EQ(Entries(enemy, "cAIEnemy::State_LeaveVanEndRoute"), 1u);
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_GoonsLeaveVan"), 1u);
    sRunner->RunFrames(10);
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_GoonsLeaveVan"), 1u);
    EndByHand();
}

// The police switch: ignore within 80 of the lock-up, chase beyond 90, the
// mode kept in between.
TEST_F(KenA05Test, ThePoliceSwitchKeepsItsModeBetweenEightyAndNinety) {
    cKEN_A05* mission = LaunchTo("cKEN_A05::State_StartVan");
    ASSERT_NE(mission, nullptr);
    constexpr uint8_t kChase = 3;
    constexpr uint8_t kIgnore = 1;
    Player().SetPosition(FromLockup(85));
    sRunner->RunFrames(2);
    mission->copsIgnore.Callback_CopsChasePlayer();
    const struct {
        int32_t units;
        uint8_t mode;
    } steps[] = {{85, kChase}, {79, kIgnore}, {85, kIgnore}, {89, kIgnore}, {91, kChase}, {85, kChase}, {70, kIgnore}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.units);
        Player().SetPosition(FromLockup(step.units));
        sRunner->RunFrames(3);
        EXPECT_EQ(PoliceMode(), step.mode);
    }
    EndByHand();
}

// The pretend police car: set up 210 frames into the first way home, sent
// off once when the player comes within 50 of the lock-up, never started
// again on a later way home.
TEST_F(KenA05Test, ThePretendPoliceCarComesOnceAndIsDismissedOnce) {
    cKEN_A05* mission = LaunchToGetInVan();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(IntoVan(*mission));
    ASSERT_EQ(Entries(*mission, "cKEN_A05::State_TakeVanHome"), 1u);
    cAIAttacker& attacker = mission->attacker;
    sRunner->RunFrames(cAIAttacker::kStartDelay - 5);
    EXPECT_EQ(attacker.carModel.GetIndex(), cKEN_A05::kAttackerModel);
    EXPECT_NE(attacker.car.model.GetIndex(), cKEN_A05::kAttackerModel) << "not yet";
    sRunner->RunFrames(10);
    EXPECT_EQ(attacker.car.model.GetIndex(), cKEN_A05::kAttackerModel);
    EXPECT_EQ(attacker.dismissed, 0);
    Player().WarpOutOfVehicleTo(FromLockup(40), 1, 0);
    sRunner->RunFrames(3);
    EXPECT_EQ(attacker.dismissed, 1);
    attacker.Cleanup();
    EXPECT_EQ(attacker.dismissed, 1);
    // Back in the van: a later way home starts no second car.
    ASSERT_TRUE(IntoVan(*mission));
    EXPECT_EQ(Entries(*mission, "cKEN_A05::State_TakeVanHome"), 2u);
    EXPECT_EQ(attacker.dismissed, 1);
    EndByHand();
}

// Through the contact's point with its price of 5000: short of it nothing
// is taken and the refusal plays; with the money the launcher takes it and
// the paid scene plays (a paid mission asks no price again: the short case
// comes first).
TEST_F(KenA05Test, TheContactsPointTakesTheBuyInOrLeadsToTheRefusal) {
    // What a payment records, given back afterwards for the tests after.
    const int16_t pendingEvent = cProgressRecord::GetPendingEmailEvent();
    const MissionRecord* record = MissionDirector().FindRecordOf(kMissionId);
    ASSERT_NE(record, nullptr);
    const uint32_t status = record->status;
    for (const bool enough : {false, true}) {
        SCOPED_TRACE(enough);
        const ScriptPlayer& player = Player();
        player.AddMoney((enough ? kBuyIn + 250 : kBuyIn - 1200) - player.GetMoney());
        const int32_t before = player.GetMoney();
        // A point of the test's own, away from the contact's.
        player.SetPosition(gPlaces.approach);
        sRunner->RunFrames(2);
        const sFixedVector at = player.GetPosition();
        cMissionLauncher point;
        point.SetUp(at, 0, kMissionId, 931, &MissionDirector().Titler(), {at.x, at.y + 2 * kFixedOne, at.z}, 0,
                    false);
        point.SetCost(cMissionLauncher::kCash, kBuyIn);
        point.SwitchOn(true);
        cKEN_A05* mission = nullptr;
        for (int32_t i = 0; i < kLaunchFrames && mission == nullptr; ++i) {
            sRunner->RunFrames(1);
            if (Mission() != nullptr && Entries(Mission()->intro, "cNewIntro::Begin") > 0) mission = Mission();
        }
        ASSERT_NE(mission, nullptr);
        EXPECT_EQ(mission->intro.buyInPaid, enough ? 1 : 0);
        EXPECT_EQ(player.GetMoney(), enough ? before - kBuyIn : before);
        point.SwitchOff();
        EndByHand();
    }
    cProgressRecord::SetPendingEmailEvent(pendingEvent);
    MissionDirector().SetMissionStatus(kMissionId, status);
}

// Unpaid: the missing amount as the objective; (0, 5, 0) 210 frames later,
// or at once when the player dies or is arrested first.
TEST_F(KenA05Test, TheRefusalEndsAfterItsObjectiveOrAtOnceOnDeathOrArrest) {
    for (const int32_t turn : {0, 1, 2}) {
        SCOPED_TRACE(turn);
        cKEN_A05* mission = LaunchTo("cNewIntro::Begin", true);
        ASSERT_NE(mission, nullptr);
        EXPECT_EQ(mission->intro.buyInPaid, 0);
        ASSERT_TRUE(RunUntil(mission->intro, "cNewIntro::End", kLaunchFrames));
        sRunner->RunFrames(1);
        ASSERT_NE(GetCurrentObjectiveText(), nullptr);
        const size_t before = ReportCount();
        if (turn == 1) PlayerTable().Get(0)->Kill();
        if (turn == 2) PlayerTable().Get(0)->Bust();
        if (turn == 0) {
            sRunner->RunFrames(200);
            EXPECT_EQ(ReportCount(), before);
        }
        EXPECT_EQ(AwaitReport(turn == 0 ? 20 : 2), (sKitReport{false, kKindRefused, 0}));
        EndByHand();
    }
}

}  // namespace
