// KEN_A02 through the mission kit on the sample city: the intro, the dojo
// training to the weapon outro, the dumpster's gun, the walk to the
// restaurant, Ling shot, the ground fight, the roof and the owner for the
// pass; the runs derived from it; and the mission's own turns (the fail
// rows, the trip skip, the wanted area, the training's counts and the
// roof's rules).

#include "missions/ken_a/kena02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/world/ContainerController.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "missions/main/TripSkip.h"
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

using namespace kena02;

constexpr uint32_t kSeed = 46;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr int32_t kSceneFrames = 3000;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kWalkOutFrames = cDoorHandler::kWalkThroughLimit + 60;
// Where every test starts: the street at Vevar's door, which the intro
// takes the player from.
constexpr sFixedVector kNeutralSpot{kIntroPlayerStart.x, kIntroPlayerStart.y - 3 * kUnit, 0};
constexpr sFixedVector kWantedInside{1843158, -367984, 0};
constexpr sFixedVector kWantedOutside{1843158 - 130 * kUnit, -367984, 0};
constexpr sFixedVector kBesideOwner{kOwnerSpot.x - 2 * kUnit, kOwnerSpot.y, kOwnerSpot.z};
// On the ground by the restaurant's east wall, below the owner's spot.
constexpr sFixedVector kBelowOwnerSpot{kOwnerSpot.x + 5 * kUnit, kOwnerSpot.y, 0};
constexpr sFixedVector kPlayerOnFloor{1421639, -395960, 0};


// The plan's places of the mission, read at the suite's start.
struct sPlaces {
    sFixedVector dojo{};
    sFixedVector dumpsterSide{};
    sFixedVector restaurantDoor{};
    sFixedVector tripSkip{};
    sFixedVector lookOutCorner{};
    sFixedVector groundTrigger{};
};
sPlaces gPlaces;

sFixedVector PlanPoint(const cCityPlan& plan, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

// Within a few hundredths of a unit of the Part's point.
bool IsNear(const sFixedVector& a, const sFixedVector& b) {
    return std::abs(a.x - b.x) < kFixedOne / 20 && std::abs(a.y - b.y) < kFixedOne / 20 && a.z == b.z;
}

sFixedVector DojoPoint() { return gPlaces.dojo; }
sFixedVector DumpsterSide() { return gPlaces.dumpsterSide; }
sFixedVector RestaurantDoor() { return gPlaces.restaurantDoor; }
sFixedVector LookOutCorner() { return gPlaces.lookOutCorner; }
sFixedVector GroundTrigger() { return gPlaces.groundTrigger; }

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
cKEN_A02* Mission() { return KenA02Process(); }

sDamageInfo HitBy(const Entity& attacker, int32_t kind) {
    sDamageInfo damage;
    damage.attacker = attacker.GetEntity();
    damage.damageKind = kind;
    damage.amount = 1;
    return damage;
}

// The hit as the entity keeps it, whatever its own kind does with damage.
bool RecordHit(const Entity& victim, int32_t kind) {
    if (!victim.IsValid()) return false;
    victim.GetEntity()->cEntity::OnDamaged(HitBy(Player(), kind));
    return true;
}

bool KillPed(const Ped& ped) {
    if (!ped.IsValid() || !ped.IsAlive()) return false;
    ped.GetEntity()->Kill();
    return true;
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// --- the pass's acts ---
bool MeleeOnDummy() { return Mission() != nullptr && RecordHit(Mission()->dummy.prop, 0); }
bool ShotOnDummy() { return Mission() != nullptr && RecordHit(Mission()->dummy.prop, 1); }
bool HoldFists() { return Player().SelectWeaponSlot(kFistsSlot); }
bool HoldPistol() { return Player().SelectWeaponSlot(kPistolSlot); }
// The player at the crate opens it: the opening action, then the gun.
bool OpenStash() {
    const cKEN_A02* mission = Mission();
    if (mission == nullptr || !mission->dumpsterGun.IsValid()) return false;
    cEntity* player = PlayerTable().Get(0);
    return player != nullptr &&
           ContainerController::StartOpening(*player, *mission->dumpsterGun.GetEntity(), kDumpster);
}
bool KillGroundEnemies() {
    cKEN_A02* mission = Mission();
    if (mission == nullptr) return false;
    KillPed(mission->lookOut.lookOut);
    KillPed(mission->groundThug1.thug);
    KillPed(mission->groundThug2.thug);
    return true;
}
bool HitRoofThug() { return Mission() != nullptr && RecordHit(Mission()->roofThug.thug, 0); }
bool KillRoofThug() { return Mission() != nullptr && KillPed(Mission()->roofThug.thug); }

class KenA02Test : public ::testing::Test {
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
        gPlaces.dojo = PlanPoint(plan, "kena02-dojo");
        gPlaces.dumpsterSide = PlanPoint(plan, "kena02-dumpster-side");
        gPlaces.restaurantDoor = PlanPoint(plan, "kena02-restaurant-door");
        gPlaces.tripSkip = PlanPoint(plan, "kena02-trip-skip");
        gPlaces.lookOutCorner = PlanPoint(plan, "kena02-look-out-corner");
        gPlaces.groundTrigger = PlanPoint(plan, "kena02-ground-trigger");
        MissionDirector().Titler();
        CutsceneBookend().Reset();
        CutsceneBookend().SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        sRunner->RunFrames(120);
        Neutral();
        // The first launch on a new game completes the missions before this
        // one: a first pass, not judged, brings the world to where a player
        // who has reached KEN_A02 has it, and what it goes through is what
        // the derived runs take.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
        sRunner->RunFrames(kSettleFrames);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kNeutralSpot, 1, 0);
        player.SetWantedLevel(0, false, true, false);
        player.SetPosition(kNeutralSpot);
        HoldFists();
        sRunner->RunFrames(kNeutralFrames);
    }

    static void Punches(int32_t count, std::string_view member) {
        for (int32_t i = 0; i < count; ++i) {
            sSteps.push_back({.kind = eKitStep::kAct, .act = MeleeOnDummy});
            sSteps.push_back({.kind = eKitStep::kFireWait, .state = member});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 3});
        }
    }

    static sKitMission Steps() {
        sSteps.clear();
        const auto await = [](std::string_view state, int32_t limit) {
            sSteps.push_back({.kind = eKitStep::kAwaitState, .state = state, .limit = limit});
        };
        await("cKEN_A02::GetToDojo", kLaunchFrames);
        sSteps.push_back({.kind = eKitStep::kFrames, .value = kWalkOutFrames});
        sSteps.push_back({.kind = eKitStep::kAct, .act = HoldFists});
        sSteps.push_back({.kind = eKitStep::kTeleport, .pointOf = DojoPoint});
        await("cKEN_A02::CountPunches", kSceneFrames);
        Punches(kPunches, "cKEN_A02::PlayerHasPunched");
        await("cKEN_A02::CountRoundhouse", 300);
        Punches(kRoundhouses, "cKEN_A02::PlayerDoneRoundhouse");
        await("cKEN_A02::CountFlyKicks", 300);
        Punches(kFlyKicks, "cKEN_A02::PlayerDoneFlyingKick");
        await("cKEN_A02::ShowCollectPistolHelp", kSceneFrames);
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = kPistolSpot});
        await("cKEN_A02::WaitUntilPlayerSwitchedWeapons", 300);
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = kPlayerOnFloor});
        sSteps.push_back({.kind = eKitStep::kAct, .act = HoldPistol});
        await("cKEN_A02::CountShots", 300);
        for (int32_t i = 0; i <= kBreakingShot; ++i) {
            sSteps.push_back({.kind = eKitStep::kAct, .act = ShotOnDummy});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 3});
        }
        await("cKEN_A02::GetToDumpster", kSceneFrames);
        sSteps.push_back({.kind = eKitStep::kTeleport, .pointOf = DumpsterSide});
        await("cKEN_A02::CollectDumpsterGun", kSceneFrames);
        sSteps.push_back({.kind = eKitStep::kAct, .act = OpenStash});
        await("cKEN_A02::GetToRestaurant", 300);
        sSteps.push_back({.kind = eKitStep::kTeleport, .pointOf = RestaurantDoor});
        await("cKEN_A02::SpotLookout", kSceneFrames);
        sSteps.push_back({.kind = eKitStep::kAct, .act = KillGroundEnemies});
        sSteps.push_back({.kind = eKitStep::kTeleport, .pointOf = LookOutCorner});
        await("cKEN_A02::GetToGroundTriggerArea", 120);
        sSteps.push_back({.kind = eKitStep::kTeleport, .pointOf = GroundTrigger});
        await("cKEN_A02::GetToRoofTriggerArea", 120);
        sSteps.push_back({.kind = eKitStep::kAct, .act = HitRoofThug});
        await("cKEN_A02::KillRoofThugs", 120);
        sSteps.push_back({.kind = eKitStep::kAct, .act = KillRoofThug});
        await("cKEN_A02::GetToOwner", 120);
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = kBesideOwner});
        await("cKEN_A02::OwnerRunningOff", 60);
        await("cKEN_A02::Passed", kSceneFrames);
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.endLimit = 2400;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    static cKEN_A02* LaunchTo(std::string_view state, int32_t frames = kLaunchFrames) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < frames; ++i) {
            sRunner->RunFrames(1);
            cKEN_A02* process = Mission();
            if (process != nullptr && Entries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    static bool AwaitEntry(const cScriptProcessBase& process, std::string_view state, int32_t frames) {
        const uint32_t before = Entries(process, state);
        for (int32_t i = 0; i < frames; ++i) {
            if (Entries(process, state) > before) return true;
            sRunner->RunFrames(1);
        }
        return Entries(process, state) > before;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 2);
        MissionRestarter().Cancel();
        Neutral();
    }
    static bool FireWaitOf(std::string_view member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback != nullptr && std::string_view(wait.callback) == member) return sRunner->Fire(wait);
        }
        return false;
    }
    static void Punch(std::string_view member) {
        MeleeOnDummy();
        FireWaitOf(member);
        sRunner->RunFrames(1);
    }
    // Launched and on the dojo floor, counting punches.
    static cKEN_A02* LaunchToPunches() {
        cKEN_A02* mission = LaunchTo("cKEN_A02::GetToDojo");
        if (mission == nullptr) return nullptr;
        sRunner->RunFrames(kWalkOutFrames);
        HoldFists();
        Player().SetPosition(kDojoPoint);
        if (!AwaitEntry(*mission, "cKEN_A02::CountPunches", kSceneFrames)) return nullptr;
        // Ling, made by the teacher's set-up, watches the training.
        const Ped& ling = mission->teacher.ling;
        return ling.IsValid() && ling.IsAlive() ? mission : nullptr;
    }
    // Launched, the trip skip taken, Ling's scene played: the look-out runs.
    static cKEN_A02* LaunchToLookOut() {
        cKEN_A02* mission = LaunchTo("cKEN_A02::GetToDojo");
        if (mission == nullptr) return nullptr;
        sRunner->RunFrames(kWalkOutFrames);
        mission->FadeOutForTripSkip();
        return AwaitEntry(*mission, "cKEN_A02::SpotLookout", kSceneFrames) ? mission : nullptr;
    }
    // On to the roof's start: the ground fight over as the enemies named
    // are killed; the owner is beaten from now.
    static cKEN_A02* LaunchToRoof(bool killLookOut = true) {
        cKEN_A02* mission = LaunchToLookOut();
        if (mission == nullptr) return nullptr;
        if (killLookOut) KillPed(mission->lookOut.lookOut);
        KillPed(mission->groundThug1.thug);
        KillPed(mission->groundThug2.thug);
        sRunner->RunFrames(2);
        if (!killLookOut) Player().SetPosition(kGroundCoverBoxCentre());
        mission->SetState(MVK_SCRIPT_FN(cKEN_A02::GetToGroundCoverArea));
        return AwaitEntry(*mission, "cKEN_A02::GetToRoofTriggerArea", 30) ||
                       Entries(*mission, "cKEN_A02::GetToRoofTriggerArea") > 0
                   ? mission
                   : nullptr;
    }
    static sFixedVector kGroundCoverBoxCentre() { return {1858375, -348630, 0}; }
    static int32_t Percent() { return PlayerTable().Get(0)->ScriptSettings().percent; }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA02Test::sRunner;
std::vector<sKitStep> KenA02Test::sSteps;
cMissionKit::sPassTrace KenA02Test::sTrace;

// The kit's pass: the whole mission played, 60 frames after the outro one
// (1, 0, 0), paid 50.
TEST_F(KenA02Test, ThePassTrainsTakesTheGunAndReachesTheOwner) {
    EXPECT_TRUE(MissionDirector().IsComplete(954)) << "KEN_A02 follows KEN_A10";
    // The plan's places stand where the mission looks.
    EXPECT_TRUE(IsNear(gPlaces.dojo, kDojoPoint));
    EXPECT_TRUE(IsNear(gPlaces.restaurantDoor, kRestaurantDoor));
    EXPECT_TRUE(IsNear(gPlaces.tripSkip, kTripSkipPoint));
    EXPECT_TRUE(IsNear(gPlaces.lookOutCorner, kLookOutCorner));
    EXPECT_LT(std::abs(gPlaces.dumpsterSide.y - kDumpster.y), kDumpsterLeft) << "within the dumpster's reach";
    sKitMission mission = Steps();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(MissionRewardCash(kMissionId), 50u);
    for (const char* scene : {kIntroScene, kWeaponIntroScene, kFlirtScene, kWeaponOutroScene, kDumpsterScene,
                              kLingShotScene, kOutroScene}) {
        EXPECT_NE(std::find(trace.scenes.begin(), trace.scenes.end(), scene), trace.scenes.end()) << scene;
    }
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_EQ(std::count(trace.states.begin(), trace.states.end(), "cKEN_A02::ShowUnarmedHelp"), 0)
        << "fists skip the unarmed help";
    EXPECT_LT(at("cKEN_A02::DoWeaponOutro"), at("cKEN_A02::MakeDumpster"));
    EXPECT_LT(at("cKEN_A02::FadeOutForMidtro"), at("cKEN_A02::SpotLookout"));
    EXPECT_LT(at("cKEN_A02::OwnerRunningOff"), at("cKEN_A02::Passed"));
}

// The pass again in replay mode: the same end, nothing paid. Its own suite:
// a replay's end starts the world again from the game it kept, which the
// other tests' launches do not expect.
class KenA02ReplayTest : public KenA02Test {};

TEST_F(KenA02ReplayTest, InReplayThePassPaysNothing) {
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Every run the pass gives (each scene tapped, held and missing; the
// player's death and arrest one frame after each state), in chunks the
// shards share: each ends with one report and the world given back.
class KenA02RunsTest : public KenA02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 48;

TEST_P(KenA02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA02RunsTest, ::testing::Range(0, kRunChunks));

// The owner lost: beaten to death at the kill deadline, killed, or left by
// more than 60 units once the leash holds; 40 frames later (0, 3, 1372),
// also when the player dies during the wait.
TEST_F(KenA02Test, TheOwnerLostFailsWith1372After40Frames) {
    enum class eLoss : uint8_t { kDeadline, kKilled, kLeash, kKilledThenPlayerDies };
    for (const eLoss loss : {eLoss::kDeadline, eLoss::kKilled, eLoss::kLeash, eLoss::kKilledThenPlayerDies}) {
        SCOPED_TRACE(static_cast<int>(loss));
        cKEN_A02* mission = LaunchToRoof();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        if (loss == eLoss::kDeadline) {
            for (int32_t i = 0; i < kOwnerKill + 30 && Entries(*mission, "cKEN_A02::WaitBeforeFail") == 0; ++i) {
                sRunner->RunFrames(1);
            }
        } else if (loss == eLoss::kLeash) {
            HitRoofThug();
            ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::KillRoofThugs", 30));
            EXPECT_EQ(mission->ownerLeash, 1);
            Player().SetPosition({kOwnerSpot.x - 61 * kUnit, kOwnerSpot.y, 0});
            sRunner->RunFrames(3);
        } else {
            KillPed(mission->owner.owner);
            sRunner->RunFrames(3);
        }
        ASSERT_EQ(Entries(*mission, "cKEN_A02::WaitBeforeFail"), 1u);
        EXPECT_EQ(mission->ownerDead, 1);
        if (loss == eLoss::kKilledThenPlayerDies) {
            PlayerTable().Get(0)->Kill();
        } else {
            sRunner->RunFrames(35);
            EXPECT_EQ(ReportCount(), before) << "the report waits 40 frames";
        }
        EXPECT_EQ(AwaitReport(kSettleFrames), (sKitReport{false, 3, kTextOwnerDead}));
        EndByHand();
    }
}

// Ling attacked during the training flees through the door; 60 frames
// later (or at the door's far side) (0, 3, 1377). Attacked after the
// training: 40 frames, then (0, 3, 1377).
TEST_F(KenA02Test, LingAttackedFailsWith1377) {
    for (const bool after : {false, true}) {
        SCOPED_TRACE(after);
        cKEN_A02* mission = LaunchToPunches();
        ASSERT_NE(mission, nullptr);
        mission->teacher.afterTraining = after;
        ASSERT_TRUE(mission->teacher.ling.IsValid());
        const size_t before = ReportCount();
        ASSERT_TRUE(RecordHit(mission->teacher.ling, 0));
        sRunner->RunFrames(5);
        EXPECT_TRUE(mission->teacher.attacked);
        if (after) {
            EXPECT_EQ(Entries(*mission, "cKEN_A02::WaitBeforeFail"), 1u);
            sRunner->RunFrames(30);
            EXPECT_EQ(ReportCount(), before);
        } else {
            EXPECT_EQ(Entries(*mission, "cKEN_A02::WaitBeforeFail"), 0u);
            // Punches no longer count while she runs.
            const int32_t hits = mission->hitCounter;
            Punch("cKEN_A02::PlayerHasPunched");
            EXPECT_LE(mission->hitCounter, hits + 1);
        }
        EXPECT_EQ(AwaitReport(kSceneFrames), (sKitReport{false, 3, kTextLingAttacked}));
        EndByHand();
    }
}

// Failing in the pistol lesson: the endless training pistol becomes one of
// 17 rounds; the report is (0, 0, 0).
TEST_F(KenA02Test, FailingInThePistolLessonLeavesAPistolOf17Rounds) {
    cKEN_A02* mission = LaunchToPunches();
    ASSERT_NE(mission, nullptr);
    Player().RemoveWeapon(kPistolSlot);
    Player().GiveWeapon(kPistol, kUnlimited, false);
    ASSERT_EQ(Player().GetWeaponAmmo(kPistolSlot), kUnlimited);
    const size_t before = ReportCount();
    mission->SetState(MVK_SCRIPT_FN(cKEN_A02::Failed));
    EXPECT_EQ(Player().GetWeaponInSlot(kPistolSlot), kPistol);
    EXPECT_EQ(Player().GetWeaponAmmo(kPistolSlot), kPistolRounds);
    ASSERT_EQ(ReportCount(), before + 1);
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{false, 0, 0}));
    EndByHand();
}

// The trip skip from GetToDojo reaches the restaurant: a 17-round pistol
// unless weapon 5 with 34 rounds or more is carried; hint 1389 never shows.
TEST_F(KenA02Test, TheTripSkipReachesTheRestaurantWithAPistol) {
    struct sCase {
        int32_t rounds;  // 0: no pistol
        int32_t after;
    };
    for (const sCase c : {sCase{0, kPistolRounds}, sCase{33, kPistolRounds}, sCase{34, 34}, sCase{60, 60}}) {
        SCOPED_TRACE(c.rounds);
        cKEN_A02* mission = LaunchTo("cKEN_A02::GetToDojo");
        ASSERT_NE(mission, nullptr);
        sRunner->RunFrames(kWalkOutFrames);
        Player().RemoveWeapon(kPistolSlot);
        if (c.rounds > 0) Player().GiveWeapon(kPistol, c.rounds, false);
        // The skip's handle is the one the state stored.
        ASSERT_TRUE(FireWaitOf("cKEN_A02::FadeOutForTripSkip") || (mission->FadeOutForTripSkip(), true));
        ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::GotToRestaurant", 60));
        EXPECT_EQ(Player().GetWeaponInSlot(kPistolSlot), kPistol);
        EXPECT_EQ(Player().GetWeaponAmmo(kPistolSlot), c.after);
        EXPECT_EQ(TripSkip().SkipState(), 0);
        EXPECT_EQ(Entries(*mission, "cKEN_A02::GetToRestaurant"), 0u);
        EXPECT_FALSE(IsObjectiveShown(kTextRestaurantHint));
        EndByHand();
    }
}

// The wanted area: 15 inside, 100 outside, at every crossing and across
// state changes.
TEST_F(KenA02Test, TheWantedAreaSwitchesThePercentAtEveryCrossing) {
    cKEN_A02* mission = LaunchTo("cKEN_A02::GetToDojo");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(kWalkOutFrames);
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Player().SetPosition(kWantedInside);
        sRunner->RunFrames(3);
        EXPECT_EQ(Percent(), 15);
        EXPECT_EQ(mission->wantedLow, 1);
        if (round == 1) {
            mission->SetState(MVK_SCRIPT_FN(cKEN_A02::GetToDojo));
            sRunner->RunFrames(2);
        }
        Player().SetPosition(kWantedOutside);
        sRunner->RunFrames(3);
        EXPECT_EQ(Percent(), 100);
        EXPECT_EQ(mission->wantedLow, 0);
    }
    EndByHand();
}

// The restaurant hint 1389: shown at the first poll after the gun is taken
// (its flag set) and not again at the polls after; taken again, the flag
// starts afresh.
TEST_F(KenA02Test, TheRestaurantHintShowsOncePerCollection) {
    cKEN_A02* mission = LaunchTo("cKEN_A02::GetToDojo");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(kWalkOutFrames);
    for (int32_t collection = 0; collection < 2; ++collection) {
        SCOPED_TRACE(collection);
        ClearAllObjectives();
        mission->CollectedDumpsterGun();
        EXPECT_TRUE(IsRestaurantHintShown());
        EXPECT_TRUE(mission->restaurantBlip.IsValid());
        ClearAllObjectives();
        sRunner->RunFrames(2 * kPollFrames + 1);
        EXPECT_GE(Entries(*mission, "cKEN_A02::GetToRestaurant"), static_cast<uint32_t>(collection + 1));
        EXPECT_FALSE(IsObjectiveShown(kTextRestaurantHint)) << "once per collection";
        EXPECT_TRUE(IsRestaurantHintShown());
    }
    EndByHand();
}

// Punches: eight before the 150 frames do not end the step, which ends at
// the 150; seven by then need one more after. Hits that are not the
// player's melee do not count.
TEST_F(KenA02Test, PunchesPassOnlyAfterTheMinimumTime) {
    for (const int32_t early : {kPunches, kPunches - 1}) {
        SCOPED_TRACE(early);
        cKEN_A02* mission = LaunchToPunches();
        ASSERT_NE(mission, nullptr);
        int32_t due = -1;
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback != nullptr && std::string_view(wait.callback) == "cKEN_A02::PunchesCanBePassed") {
                due = wait.dueFrame;
            }
        }
        ASSERT_GT(due, static_cast<int32_t>(ScriptFrameCounter()) + kStepMinimum - 10);
        // The event without a landed hit is not counted.
        FireWaitOf("cKEN_A02::PlayerHasPunched");
        sRunner->RunFrames(1);
        EXPECT_EQ(mission->hitCounter, 0);
        for (int32_t i = 0; i < early; ++i) Punch("cKEN_A02::PlayerHasPunched");
        EXPECT_EQ(mission->hitCounter, early);
        EXPECT_EQ(Entries(*mission, "cKEN_A02::WaitBeforeRoundhouseText"), 0u);
        while (static_cast<int32_t>(ScriptFrameCounter()) < due - 2) sRunner->RunFrames(1);
        EXPECT_EQ(Entries(*mission, "cKEN_A02::WaitBeforeRoundhouseText"), 0u);
        sRunner->RunFrames(5);
        EXPECT_EQ(mission->passAllowed, 1);
        EXPECT_EQ(Entries(*mission, "cKEN_A02::WaitBeforeRoundhouseText"), early >= kPunches ? 1u : 0u);
        if (early < kPunches) {
            Punch("cKEN_A02::PlayerHasPunched");
            EXPECT_EQ(Entries(*mission, "cKEN_A02::WaitBeforeRoundhouseText"), 1u);
        }
        EndByHand();
    }
}

// Leaving the floor sends the player back (1374) with the count kept; on
// the floor again the step goes on.
TEST_F(KenA02Test, LeavingTheFloorSendsThePlayerBack) {
    cKEN_A02* mission = LaunchToPunches();
    ASSERT_NE(mission, nullptr);
    Punch("cKEN_A02::PlayerHasPunched");
    Punch("cKEN_A02::PlayerHasPunched");
    Player().SetPosition(kDojoPoint);
    sRunner->RunFrames(3);
    Player().SetPosition({kTrainingCentre.x, kTrainingCentre.y + 60 * kUnit, 0});
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::GoBackToPunching", 10));
    EXPECT_TRUE(IsObjectiveShown(kTextBackToTraining));
    EXPECT_TRUE(mission->teacher.blip.IsValid());
    Player().SetPosition(kReturnPoint);
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::ShowPunchingHelp", 10));
    EXPECT_EQ(mission->hitCounter, 2);
    EXPECT_GE(Entries(*mission, "cKEN_A02::CountPunches"), 2u);
    EndByHand();
}

// A weapon in hand at the lesson's start shows the unarmed help first.
TEST_F(KenA02Test, AWeaponInHandShowsTheUnarmedHelpFirst) {
    cKEN_A02* mission = LaunchTo("cKEN_A02::GetToDojo");
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(kWalkOutFrames);
    Player().GiveWeapon(kPistol, kPistolRounds, false);
    HoldPistol();
    Player().SetPosition(kDojoPoint);
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::WaitUntilPlayerUsingFists", kSceneFrames));
    EXPECT_EQ(Entries(*mission, "cKEN_A02::CountPunches"), 0u);
    HoldFists();
    EXPECT_TRUE(AwaitEntry(*mission, "cKEN_A02::CountPunches", 120));
    EndByHand();
}

// The shooting: the seventh bullet leaves the dummy breakable at health 1,
// the eighth ends the step; a hit that is no bullet restores its health.
TEST_F(KenA02Test, TheEighthBulletEndsTheShooting) {
    cKEN_A02* mission = LaunchToPunches();
    ASSERT_NE(mission, nullptr);
    mission->ClearCallbacks();
    Player().SetPosition(kPlayerOnFloor);
    mission->SetState(MVK_SCRIPT_FN(cKEN_A02::ShowShootingHelp));
    ASSERT_EQ(Entries(*mission, "cKEN_A02::CountShots"), 1u);
    mission->hitCounter = 0;
    RecordHit(mission->dummy.prop, 0);
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->hitCounter, 0) << "no bullet";
    for (int32_t shot = 1; shot <= kBreakingShot; ++shot) {
        RecordHit(mission->dummy.prop, 1);
        sRunner->RunFrames(2);
    }
    EXPECT_EQ(mission->hitCounter, kBreakingShot);
    ASSERT_TRUE(mission->dummy.prop.IsValid());
    EXPECT_EQ(mission->dummy.prop.GetHealth(), 1);
    EXPECT_FALSE(mission->dummy.keepHealthy);
    EXPECT_EQ(Entries(*mission, "cKEN_A02::DoWeaponOutro"), 0u);
    RecordHit(mission->dummy.prop, 1);
    sRunner->RunFrames(2);
    EXPECT_EQ(Entries(*mission, "cKEN_A02::DoWeaponOutro"), 1u);
    EndByHand();
}

// The roof thug stands on the restaurant's roof, 12 up, and is fought
// there: he stays up while the fight goes on, and killed there he leaves
// the way to the owner.
TEST_F(KenA02Test, TheRoofThugStandsOnTheRoofAndIsFoughtThere) {
    cKEN_A02* mission = LaunchToRoof();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->roofThug.thug.IsValid());
    HitRoofThug();
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::KillRoofThugs", 30));
    sRunner->RunFrames(90);
    ASSERT_TRUE(mission->roofThug.thug.IsValid()) << "he has not fallen";
    EXPECT_GT(mission->roofThug.thug.GetPosition().z, 11 * kUnit) << "on the roof";
    EXPECT_EQ(Entries(*mission, "cKEN_A02::FinishOffAllThugs"), 0u) << "not dealt with while he stands";
    KillRoofThug();
    EXPECT_TRUE(AwaitEntry(*mission, "cKEN_A02::GetToOwner", 120));
    EndByHand();
}

// The roof: the roof thug hit from the ground starts the fight; one below
// 8191 (fallen off the roof) counts as dealt with;
// ground enemies left give 1370 and the leash; the owner's spot from below
// does not count.
TEST_F(KenA02Test, TheRoofFightsRules) {
    cKEN_A02* mission = LaunchToRoof(false);
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mission->lookOut.lookOut.IsValid());
    HitRoofThug();
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::KillRoofThugs", 30));
    EXPECT_TRUE(mission->owner.onRoof);
    if (mission->roofThug.thug.IsValid()) mission->roofThug.thug.SetPosition(kBelowOwnerSpot);
    // Two of the roof's 30-frame polls: the fall seen, then the fight moved on.
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::FinishOffAllThugs", 70));
    EXPECT_FALSE(mission->roofThug.thug.IsValid()) << "fallen: released";
    EXPECT_FALSE(mission->roofThug.blip.IsValid());
    EXPECT_TRUE(IsObjectiveShown(kTextFinishThugs));
    EXPECT_EQ(mission->ownerLeash, 1);
    KillPed(mission->lookOut.lookOut);
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A02::GetToOwner", 40));
    const uint32_t waits = Entries(*mission, "cKEN_A02::GetToOwner");
    Player().SetPosition(kBelowOwnerSpot);
    sRunner->RunFrames(2);
    mission->GotToOwner();
    sRunner->RunFrames(2);
    EXPECT_EQ(Entries(*mission, "cKEN_A02::OwnerRunningOff"), 0u) << "from below it does not count";
    EXPECT_GT(Entries(*mission, "cKEN_A02::GetToOwner"), waits) << "waiting for him on the roof again";
    EndByHand();
}

}  // namespace
