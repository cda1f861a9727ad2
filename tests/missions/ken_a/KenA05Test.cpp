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
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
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
        // one: a first pass, not judged, brings the world to where a player
        // who has reached KEN_A05 has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Paid());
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

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sPaidTrace;
    static cMissionKit::sPassTrace sRefusedTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA05Test::sRunner;
cMissionKit::sPassTrace KenA05Test::sPaidTrace;
cMissionKit::sPassTrace KenA05Test::sRefusedTrace;

// The kit's paid pass: the opening played, the van hurt until its crew
// leave it, taken, driven home and parked, the cutting done and the walk
// out: one pass (1, 0, 0), the director's reward alone.
TEST_F(KenA05Test, ThePaidPassParksTheVanAndCutsIntoIt) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Paid(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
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
        std::vector<cMissionKit::sRun> runs;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
                runs.push_back(all[i]);
            }
        }
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, KenA05RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
