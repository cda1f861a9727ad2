// MOB_B04 through the mission kit on the sample world: the intro, the three
// sites taken in either order (each target killed by the test), the runs
// derived from it; the sites' offers, the set-up by kill count, the kills'
// one count, the fail rows (a target out of range, a respray, death and
// arrest), the alarm hand-over and its radii, a target never made, the
// targets' and guards' noticing, the guards' withdrawal, the boat's speeds,
// the shop fronts, the player's jet-ski and the reward. One game serves the
// program (or its shard).

#include "missions/mob/MOBB04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/peds/PopulationSpawner.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using mobb04::cMOB_B04;

constexpr uint32_t kSeed = 47;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr std::array<uint32_t, 1> kPrerequisites{993};

// On foot west of the intro's parking spot, within the bookend's reach
// and outside the square of the dealer site east of it (whose dealer,
// once sent away by the mission, would not come back for the same stand).
constexpr sFixedVector kLaunchSpot = mobb04::At(-1372.00, 322.50);

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The spawner's ped density that the mission sets for the player.
int32_t PedDensity() {
    cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->Spawner().pedDensityPercent : -1;
}

// The contact's door far north of every site, well beyond the pursuit's
// 150 units.
constexpr sFixedVector kFarAway = mobb04::At(-1780.09, 1224.79);

cMOB_B04* Mission() { return mobb04::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Await(std::string_view state, int32_t limit = 120, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep TeleportTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }

Ped& TargetPed(cMOB_B04& mission) {
    switch (mission.currentEncounter) {
        case mobb04::kPark: return mission.parkTarget.pedActor.actor.ped;
        case mobb04::kWater: return mission.waterTarget.pedActor.actor.ped;
        default: return mission.shopTarget.pedActor.actor.ped;
    }
}
bool KillTarget() {
    cMOB_B04* mission = Mission();
    return mission != nullptr && TargetPed(*mission).IsValid() && TargetPed(*mission).Kill(false);
}

constexpr std::array<const char*, mobb04::kSites> kCreation{"cMOB_B04::CreatePark", "cMOB_B04::CreateWater",
                                                           "cMOB_B04::CreateShopping"};

using tOrder = std::array<int32_t, mobb04::kSites>;
constexpr tOrder kParkWaterShop{mobb04::kPark, mobb04::kWater, mobb04::kShop};
constexpr tOrder kShopWaterPark{mobb04::kShop, mobb04::kWater, mobb04::kPark};

// The sites in the order, each entered and its target killed; with fewer
// kills, the steps end once the next site's encounter is made.
std::vector<sKitStep> HuntSteps(const tOrder& order, int32_t kills = mobb04::kSites) {
    std::vector<sKitStep> steps{Await("cMOB_B04::LookForEnterArea", kLaunchFrames)};
    for (int32_t i = 0; i < mobb04::kSites; ++i) {
        const int32_t site = order[static_cast<size_t>(i)];
        steps.push_back(TeleportTo(mobb04::kSiteTable[static_cast<size_t>(site)].areaCentre));
        steps.push_back(Await(kCreation[static_cast<size_t>(site)], 60));
        if (i == kills) break;
        steps.push_back(Frames(5));
        steps.push_back(Act(KillTarget));
        if (i + 1 < mobb04::kSites) {
            steps.push_back(Await("cMOB_B04::DelayNewEncounter", 10, i + 1));
            steps.push_back(Await("cMOB_B04::LookForEnterArea", 60, i + 2));
        } else {
            steps.push_back(Await("cMOB_B04::PassedPause", 10));
            steps.push_back(Await("cMOB_B04::Passed", 60));
        }
    }
    return steps;
}

// The current target alarmed where it stands.
bool AlarmTarget() {
    cMOB_B04* mission = Mission();
    if (mission == nullptr || !TargetPed(*mission).IsValid()) return false;
    const sFixedVector at = TargetPed(*mission).GetPosition();
    switch (mission->currentEncounter) {
        case mobb04::kPark: mission->parkTarget.Alert(at); return mission->parkTarget.aware != 0;
        case mobb04::kWater: mission->waterTarget.Alert(at); return mission->waterTarget.aware != 0;
        default: mission->shopTarget.Alert(at); return mission->shopTarget.aware != 0;
    }
}

class MobB04Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        for (uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() { return MissionOf(HuntSteps(kParkWaterShop), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(mobb04::kMissionId, sSteps, report);
        mission.stretchRuns = 2;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report,
                                             cMissionKit::sPassTrace* trace = nullptr) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report), trace);
    }

    static cMOB_B04* LaunchTo(std::string_view state, int32_t frames = kLaunchFrames) {
        sRunner->RequestMission(mobb04::kMissionId);
        for (int32_t i = 0; i < frames; ++i) {
            sRunner->RunFrames(1);
            cMOB_B04* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    // The site entered; the mission once it made the site's encounter.
    static cMOB_B04* EnterSite(int32_t site) {
        RestPlayerAt(*sRunner, mobb04::kSiteTable[static_cast<size_t>(site)].areaCentre, 0);
        cMOB_B04* mission = Mission();
        if (mission == nullptr) return nullptr;
        const uint32_t before = StateEntries(*mission, kCreation[static_cast<size_t>(site)]);
        return AwaitStateEntries(*sRunner, *mission, kCreation[static_cast<size_t>(site)], 60, before + 1) ? mission
                                                                                                         : nullptr;
    }
    static bool KillAndAwaitOffers(cMOB_B04& mission) {
        const uint32_t before = StateEntries(mission, "cMOB_B04::LookForEnterArea");
        return KillTarget() &&
               AwaitStateEntries(*sRunner, mission, "cMOB_B04::LookForEnterArea", 90, before + 1);
    }
    static void EndByHand() {
        if (cMOB_B04* mission = Mission(); mission != nullptr) {
            mission->MissionCleanUp();
            EndMission(false, 0, 0);
        }
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        Neutral();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> MobB04Test::sRunner;
std::vector<sKitStep> MobB04Test::sSteps;
cMissionKit::sPassTrace MobB04Test::sTrace;

// The pass in either order: one report (1, 0, 0), the intro played, each
// site made, the encounters ended (the steps await the second end) and the
// third passed 30 frames on, never the lost target's fail.
TEST_F(MobB04Test, TheHuntPassesInEitherOrder) {
    for (const tOrder& order : {kParkWaterShop, kShopWaterPark}) {
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> failures = RunSteps(HuntSteps(order), {true, 0, 0}, &trace);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
        for (const char* state : kCreation) EXPECT_EQ(count(state), 1) << state;
        EXPECT_EQ(count("cMOB_B04::DelayNewEncounter"), 1);
        EXPECT_EQ(count("cMOB_B04::PassedPause"), 1);
        EXPECT_EQ(count("cMOB_B04::Passed"), 1);
        EXPECT_EQ(count("cMOB_B04::FailedTargetLost"), 0);
        EXPECT_NE(std::ranges::find(trace.scenes, mobb04::kIntroScene), trace.scenes.end());
    }
}

// The intro: staged from close by (no fade of the bookend's own), the
// player faces 35 as the scene starts; at its cue 0 the scene's ped walks
// off through the door; at the end it is deleted and the hunt begins.
TEST_F(MobB04Test, TheIntroSendsItsPedThroughTheDoor) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::StartCutScene");
    ASSERT_NE(mission, nullptr);
    mobb04::cIntro& intro = mission->intro;
    ASSERT_TRUE(intro.scenePed.IsValid());
    bool walked = false;
    bool faced = false;
    for (int32_t i = 0; i < kLaunchFrames && StateEntries(*mission, "cMOB_B04::EndCutScene") == 0; ++i) {
        sRunner->RunFrames(1);
        // Whole degrees read back from the stored angle: 35 may come back as 34.
        if (!CutsceneBookend().IsFaded() && Player().IsValid() && std::abs(Player().GetHeading() - 35) <= 1) {
            faced = true;
        }
        if (intro.doorHandler.ped.IsValid()) {
            walked = true;
            EXPECT_TRUE(intro.doorHandler.ped.Equals(intro.scenePed));
            EXPECT_TRUE(intro.doorHandler.door.IsValid());
        }
    }
    EXPECT_TRUE(walked) << "the ped never went for the door";
    EXPECT_TRUE(faced);
    ASSERT_GT(StateEntries(*mission, "cMOB_B04::EndCutScene"), 0u);
    EXPECT_FALSE(intro.scenePed.IsValid());
    EXPECT_FALSE(intro.doorHandler.ped.IsValid());
    EndByHand();
}

// The pending sites are offered together, with the objective of the kill
// count; entering one takes every offer away; a site already done is no
// longer offered and its area starts nothing; on the way to the last site
// the ped density is 50 until its creation sets it back to 100.
TEST_F(MobB04Test, TheSitesAreOfferedUntilTheirTargetsDie) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    EXPECT_FALSE(mission->intro.scenePed.IsValid()) << "the scene's ped outlived it";
    EXPECT_EQ(mobb04::gTargetsKilled, 0);
    for (const Marker& marker : mission->markers) EXPECT_TRUE(marker.IsValid());
    EXPECT_TRUE(IsObjectiveShown(1329));

    ASSERT_EQ(EnterSite(mobb04::kPark), mission);
    for (const Marker& marker : mission->markers) EXPECT_FALSE(marker.IsValid());
    EXPECT_TRUE(IsObjectiveShown(1330));
    EXPECT_EQ(mission->currentEncounter, mobb04::kPark);

    ASSERT_TRUE(KillAndAwaitOffers(*mission));
    EXPECT_EQ(mobb04::gTargetsKilled, 1);
    EXPECT_EQ(mission->pending, (std::array<uint8_t, 3>{0, 1, 1}));
    EXPECT_FALSE(mission->markers[mobb04::kPark].IsValid());
    EXPECT_TRUE(mission->markers[mobb04::kWater].IsValid());
    EXPECT_TRUE(mission->markers[mobb04::kShop].IsValid());
    EXPECT_TRUE(IsObjectiveShown(1333));

    // The park again: nothing starts.
    const uint32_t parks = StateEntries(*mission, "cMOB_B04::CreatePark");
    RestPlayerAt(*sRunner, mobb04::kSiteTable[mobb04::kPark].areaCentre, 30);
    EXPECT_EQ(StateEntries(*mission, "cMOB_B04::CreatePark"), parks);
    EXPECT_EQ(StateEntries(*mission, "cMOB_B04::CreateEnemies"), 1u);

    ASSERT_EQ(EnterSite(mobb04::kShop), mission);
    ASSERT_TRUE(KillAndAwaitOffers(*mission));
    EXPECT_EQ(mobb04::gTargetsKilled, 2);
    EXPECT_TRUE(mission->markers[mobb04::kWater].IsValid());
    EXPECT_TRUE(IsObjectiveShown(1334));
    EXPECT_EQ(PedDensity(), 50);
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    EXPECT_EQ(PedDensity(), 100);
    EndByHand();
}

// The set-up by kill count, site by site: guards, their modes and jet-skis,
// the getaway cars only at the third site, the water site's boat and the
// player's jet-ski always.
struct sSetUpRow {
    tOrder order;
    // Guards at the first, second and third site taken.
    std::array<int32_t, 3> guards;
};

// The park target's escape path's last waypoint by kill count.
constexpr std::array<int32_t, 3> kEscapeLast{7, 9, 3};

class MobB04SetUpTest : public MobB04Test, public ::testing::WithParamInterface<sSetUpRow> {};

TEST_P(MobB04SetUpTest, EachSiteIsStrongerTheLaterItIsTaken) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    for (int32_t i = 0; i < mobb04::kSites; ++i) {
        const int32_t site = GetParam().order[static_cast<size_t>(i)];
        SCOPED_TRACE(::testing::Message() << "site " << site << " taken as number " << i + 1);
        ASSERT_EQ(EnterSite(site), mission);
        EXPECT_EQ(mission->guardCount, GetParam().guards[static_cast<size_t>(i)]);
        ASSERT_TRUE(TargetPed(*mission).IsValid());
        const bool third = i == 2;
        switch (site) {
            case mobb04::kPark:
                EXPECT_EQ(mission->parkTarget.vehicle.IsValid(), third);
                ASSERT_TRUE(AlarmTarget());
                EXPECT_EQ(mission->parkTarget.escapePath.lastIndex, kEscapeLast[static_cast<size_t>(i)]);
                EXPECT_TRUE(mission->parkPickup.IsValid());
                for (int32_t g = 0; g < mission->guardCount; ++g) {
                    EXPECT_TRUE(mission->parkGuards[static_cast<size_t>(g)].combat.ped.IsValid()) << g;
                    EXPECT_EQ(mission->parkGuards[static_cast<size_t>(g)].mode, g >= 5 ? 1 : 0) << g;
                }
                break;
            case mobb04::kShop:
                EXPECT_EQ(mission->shopTarget.vehicle.IsValid(), third);
                EXPECT_TRUE(mission->shopPickup.IsValid());
                for (int32_t g = 0; g < mission->guardCount; ++g) {
                    EXPECT_TRUE(mission->shopGuards[static_cast<size_t>(g)].combat.ped.IsValid()) << g;
                    EXPECT_EQ(mission->shopGuards[static_cast<size_t>(g)].mode, g >= 5 ? 1 : 0) << g;
                }
                break;
            default:
                EXPECT_TRUE(mission->waterTarget.vehicle.IsValid());
                EXPECT_TRUE(mission->jetSki.IsValid());
                EXPECT_TRUE(mission->waterPickup.IsValid());
                EXPECT_TRUE(mission->waterExtraPickup.IsValid());
                for (int32_t g = 0; g < mission->guardCount; ++g) {
                    const mobb04::cWaterGuard& guard = mission->waterGuards[static_cast<size_t>(g)];
                    const bool onJetSki = g == 2 || g == 3 || g == 6;
                    EXPECT_EQ(guard.mode, onJetSki ? 1 : 0) << g;
                    EXPECT_EQ(guard.jetSki.IsValid(), onJetSki) << g;
                }
                break;
        }
        if (i < 2) {
            ASSERT_TRUE(KillAndAwaitOffers(*mission));
        }
    }
    EndByHand();
}

INSTANTIATE_TEST_SUITE_P(Orders, MobB04SetUpTest,
                         ::testing::Values(sSetUpRow{kParkWaterShop, {3, 6, 8}},
                                           sSetUpRow{kShopWaterPark, {3, 6, 10}},
                                           sSetUpRow{{mobb04::kWater, mobb04::kPark, mobb04::kShop}, {4, 5, 8}}));

// A target's death counts once whichever of its paths reports first: the
// target's own, the backup watcher's and the creation state's watch all
// fire for the one death.
TEST_F(MobB04Test, AKillCountsOnce) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    ASSERT_TRUE(KillTarget());
    sRunner->RunFrames(10);
    EXPECT_EQ(mobb04::gTargetsKilled, 1);
    EXPECT_EQ(StateEntries(*mission, "cMOB_B04::DelayNewEncounter"), 1u);
    // The encounter's objects are the world's again.
    EXPECT_FALSE(mission->jetSki.IsValid());
    EXPECT_FALSE(mission->waterPickup.IsValid());
    EXPECT_FALSE(mission->waterTarget.vehicle.IsValid());
    sRunner->RunFrames(60);
    EXPECT_EQ(mobb04::gTargetsKilled, 1);
    EndByHand();
}

// A target that could not be made still ends its encounter: the creation
// state's watch reports it killed at the next dispatch.
TEST_F(MobB04Test, ATargetNeverMadeStillEndsItsEncounter) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kPark), mission);
    mission->parkTarget.ClearCallbacks();
    mission->parkTarget.pedActor.actor.ped.Delete(0);
    mission->SetState(MVK_SCRIPT_FN(cMOB_B04::CreateEnemies));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B04::CreatePark", 5, 2));
    mission->parkTarget.ClearCallbacks();
    mission->parkTarget.pedActor.actor.ped.Delete(0);
    mission->backUp.ClearCallbacks();
    mission->WireTarget(Ped());
    EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cMOB_B04::DelayNewEncounter", 3));
    EXPECT_EQ(mobb04::gTargetsKilled, 1);
    EndByHand();
}

// The alarm hand-over: the first alarmed guard's position reaches every
// guard in range and then the target; a target's warning sets each guard
// on the player, or only clears a flag already set.
TEST_F(MobB04Test, TheAlarmIsHandedOverInIndexOrder) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kShop), mission);
    ASSERT_EQ(mission->guardCount, 3);
    mobb04::cShopGuard& first = mission->shopGuards[0];
    ASSERT_TRUE(first.combat.ped.IsValid());
    first.alarm = 1;
    first.alarmPosition = mission->shopTarget.pedActor.actor.ped.GetPosition();
    mission->GuardAware();
    EXPECT_EQ(first.alarm, 1) << "guard 0 in range became aware and raised its own alarm";
    EXPECT_EQ(mission->shopTarget.aware, 1);

    // Guard 1 carries an alarm already; guard 2 has none.
    for (mobb04::cShopGuard& guard : mission->shopGuards) guard.alarm = 0;
    mission->shopGuards[1].alarm = 1;
    const auto attacks = [&](size_t guard) {
        return StateEntries(mission->shopGuards[guard].combat, "cCombatPed::AttackPlayer");
    };
    const std::array<uint32_t, 3> before{attacks(0), attacks(1), attacks(2)};
    mission->TargetAware();
    EXPECT_EQ(mission->shopGuards[0].alarm, 1);
    EXPECT_EQ(mission->shopGuards[0].aware, 1);
    EXPECT_EQ(mission->shopGuards[1].alarm, 0);
    EXPECT_EQ(mission->shopGuards[2].alarm, 1);
    EXPECT_EQ(attacks(0), before[0] + 1);
    EXPECT_EQ(attacks(1), before[1]);
    EXPECT_EQ(attacks(2), before[2] + 1);
    EndByHand();
}

// At the first site a player with nothing stronger than a pistol may come
// close: the target only looks and goes back to watching. Armed, he is
// noticed: 1331, the site warned, the pursuit and the respray watch on,
// and the park target walks its escape path of the kill count.
TEST_F(MobB04Test, TheFirstTargetLetsAnUnarmedPlayerNear) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kPark), mission);
    mobb04::cKillParkTarget& target = mission->parkTarget;
    ASSERT_TRUE(target.TargetPed().IsValid());
    Player().RemoveAllWeapons();
    const sFixedVector at = target.TargetPed().GetPosition();
    RestPlayerAt(*sRunner, {at.x + 6 * kFixedOne, at.y, at.z}, 30);
    EXPECT_EQ(target.aware, 0);
    EXPECT_GE(StateEntries(target, "T::SeenPlayer"), 1u);
    EXPECT_FALSE(target.sprayWatch.onSprayed.IsLive());

    ASSERT_TRUE(Player().GiveWeapon(8, 60, false));
    RestPlayerAt(*sRunner, {at.x + 6 * kFixedOne, at.y, at.z}, 30);
    EXPECT_EQ(target.aware, 1);
    EXPECT_EQ(target.fleeWatch, 1);
    EXPECT_TRUE(IsObjectiveShown(1331) || IsObjectiveShown(1332));
    EXPECT_TRUE(target.pursuit.target.IsValid());
    EXPECT_EQ(target.pursuit.range, 150);
    EXPECT_EQ(target.pursuit.lostDelay, 300);
    EXPECT_EQ(target.escapePath.lastIndex, 7);
    for (int32_t g = 0; g < mission->guardCount; ++g) {
        EXPECT_EQ(mission->parkGuards[static_cast<size_t>(g)].aware, 1) << g;
    }
    Player().RemoveAllWeapons();
    EndByHand();
}

// After the target's death its guards fight on until the player is 40
// units away; then they run and are removed once out of sight.
TEST_F(MobB04Test, GuardsWithdrawOnceTheirTargetIsDead) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kShop), mission);
    ASSERT_EQ(mission->guardCount, 3);
    ASSERT_TRUE(KillAndAwaitOffers(*mission));
    for (const mobb04::cShopGuard& guard : mission->shopGuards) {
        if (&guard - mission->shopGuards.data() >= 3) break;
        EXPECT_TRUE(guard.combat.ped.IsValid()) << "the player stands among them";
    }
    RestPlayerAt(*sRunner, kFarAway, 120);
    for (int32_t g = 0; g < 3; ++g) {
        EXPECT_FALSE(mission->shopGuards[static_cast<size_t>(g)].combat.ped.IsValid()) << g;
    }
    EndByHand();
}

// A guard's jet-ski that the player took is left to him when the guard is
// removed; one he does not ride goes with the guard.
TEST_F(MobB04Test, AJetSkiThePlayerTookIsReleased) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    mobb04::cWaterGuard& ridden = mission->waterGuards[2];
    mobb04::cWaterGuard& other = mission->waterGuards[3];
    ASSERT_TRUE(ridden.jetSki.IsValid());
    ASSERT_TRUE(other.jetSki.IsValid());
    if (ridden.GuardPed().IsValid()) ridden.GuardPed().WarpOutOfVehicleTo(mobb04::kJetSkiSpot.position, 1, 0);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(ridden.jetSki.GetEntity()));
    const Vehicle taken = ridden.jetSki;
    ridden.Removed();
    other.Removed();
    EXPECT_FALSE(ridden.jetSki.IsValid());
    EXPECT_TRUE(taken.IsValid()) << "the player's jet-ski stays in the world";
    EXPECT_TRUE(Player().GetVehicle().Equals(taken));
    EXPECT_FALSE(other.jetSki.IsValid());
    Player().WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
    EndByHand();
}

// The alarm reaches a target or guard not yet aware within its radius: 21
// for the park and shop targets, 31 for the water target, 26 for the park
// and shop guards, 36 for the water guards.
TEST_F(MobB04Test, AnAlarmReachesAsFarAsEachRadius) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    const auto check = [](auto& actor, const Ped& ped, int32_t radius, const char* what) {
        ASSERT_TRUE(ped.IsValid()) << what;
        actor.aware = 0;
        const sFixedVector at = ped.GetPosition();
        actor.Alert({at.x + radius * kFixedOne + kFixedOne / 2, at.y, at.z});
        EXPECT_EQ(actor.aware, 0) << what << " alarmed from beyond " << radius;
        actor.Alert({at.x + radius * kFixedOne - kFixedOne / 2, at.y, at.z});
        EXPECT_EQ(actor.aware, 1) << what << " not alarmed within " << radius;
    };
    ASSERT_EQ(EnterSite(mobb04::kShop), mission);
    check(mission->shopGuards[0], mission->shopGuards[0].GuardPed(), 26, "shop guard");
    check(mission->shopTarget, mission->shopTarget.TargetPed(), 21, "shop target");
    ASSERT_TRUE(KillAndAwaitOffers(*mission));
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    check(mission->waterGuards[0], mission->waterGuards[0].GuardPed(), 36, "water guard");
    check(mission->waterTarget, mission->waterTarget.TargetPed(), 31, "water target");
    ASSERT_TRUE(KillAndAwaitOffers(*mission));
    ASSERT_EQ(EnterSite(mobb04::kPark), mission);
    check(mission->parkGuards[0], mission->parkGuards[0].GuardPed(), 26, "park guard");
    check(mission->parkTarget, mission->parkTarget.TargetPed(), 21, "park target");
    EndByHand();
}

// A guard that sees an armed player close by attacks him at once, but
// raises no alarm of its own: the rest of the site stays unaware.
TEST_F(MobB04Test, AGuardAttacksAnArmedPlayerWithoutAnAlarm) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kShop), mission);
    mobb04::cShopGuard& guard = mission->shopGuards[0];
    ASSERT_TRUE(guard.GuardPed().IsValid());
    const uint32_t attacks = StateEntries(guard.combat, "cCombatPed::AttackPlayer");
    ASSERT_TRUE(Player().GiveWeapon(8, 60, false));
    const sFixedVector at = guard.GuardPed().GetPosition();
    RestPlayerAt(*sRunner, {at.x + 6 * kFixedOne, at.y, at.z}, 20);
    EXPECT_GT(StateEntries(guard.combat, "cCombatPed::AttackPlayer"), attacks);
    EXPECT_EQ(guard.alarm, 0);
    EXPECT_EQ(guard.aware, 0);
    EXPECT_EQ(mission->shopTarget.aware, 0);
    Player().RemoveAllWeapons();
    EndByHand();
}

// At a later site the target notices the player at 20 units, whatever he
// holds.
TEST_F(MobB04Test, ALaterTargetNoticesAnyPlayerAt20) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    ASSERT_TRUE(KillAndAwaitOffers(*mission));
    ASSERT_EQ(EnterSite(mobb04::kPark), mission);
    Player().RemoveAllWeapons();
    mobb04::cKillParkTarget& target = mission->parkTarget;
    ASSERT_TRUE(target.TargetPed().IsValid());
    const sFixedVector at = target.TargetPed().GetPosition();
    RestPlayerAt(*sRunner, {at.x, at.y - 17 * kFixedOne, at.z}, 20);
    EXPECT_EQ(target.aware, 1);
    EXPECT_EQ(target.escapePath.lastIndex, 9);
    EndByHand();
}

// The water target's boat runs the loop at 22, slows to 6 while out of
// range and out of view, and speeds up again once seen.
TEST_F(MobB04Test, TheBoatSlowsOutOfRangeUntilSeen) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    mobb04::cKillWaterTarget& target = mission->waterTarget;
    ASSERT_TRUE(target.vehicle.IsValid());
    auto* boat = dynamic_cast<cVehicle*>(target.vehicle.GetEntity());
    ASSERT_NE(boat, nullptr);
    ASSERT_TRUE(AlarmTarget());
    EXPECT_TRUE(target.escapePath.boat.IsValid());
    EXPECT_EQ(boat->GetCruiseSpeed(), 22);
    RestPlayerAt(*sRunner, kFarAway, 2);
    ASSERT_FALSE(target.TargetPed().IsOnScreen());
    target.SetState(MVK_SCRIPT_FN(mobb04::cKillWaterTarget::DistanceWarning));
    EXPECT_EQ(boat->GetCruiseSpeed(), 6);
    EXPECT_TRUE(IsObjectiveShown(1332));
    target.SetState(MVK_SCRIPT_FN(mobb04::cKillWaterTarget::SpeedUp));
    EXPECT_EQ(boat->GetCruiseSpeed(), 22);
    EndByHand();
}

// The last target makes for its car and drives off in it at full speed.
TEST_F(MobB04Test, TheLastTargetDrivesOffInItsCar) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kPark), mission);
    ASSERT_TRUE(KillAndAwaitOffers(*mission));
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    ASSERT_TRUE(KillAndAwaitOffers(*mission));
    ASSERT_EQ(EnterSite(mobb04::kShop), mission);
    mobb04::cKillShopTarget& target = mission->shopTarget;
    ASSERT_TRUE(target.vehicle.IsValid());
    auto* car = dynamic_cast<cVehicle*>(target.vehicle.GetEntity());
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(AlarmTarget());
    EXPECT_FALSE(target.path.ped.IsValid()) << "the stroll stops once it has noticed the player";
    // On its way to the car: seated, it drives off.
    EXPECT_EQ(StateEntries(target, "cKillShopTarget::FleePlayer"), 1u);
    target.SetState(MVK_SCRIPT_FN(mobb04::cKillShopTarget::FleeByCar));
    EXPECT_EQ(car->GetCruiseSpeed(), SpeedToMph(70));
    EndByHand();
}

// The water target: the boat runs the loop once it is aware; a target
// already in the water flees on foot at once and never starts it.
TEST_F(MobB04Test, AWaterTargetInTheWaterFleesOnFoot) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    mobb04::cKillWaterTarget& target = mission->waterTarget;
    ASSERT_TRUE(target.TargetPed().IsValid());
    // Put in the water unheard: leaving the boat would alarm it at once.
    target.ClearCallbacks();
    target.TargetPed().WarpOutOfVehicleTo(mobb04::At(-2280.00, 560.00, -7.50), 1, 0);
    sRunner->RunFrames(5);
    ASSERT_TRUE(target.TargetPed().IsInWater());
    const uint32_t flights = StateEntries(target, "cKillWaterTarget::FleePlayer");
    ASSERT_TRUE(AlarmTarget());
    EXPECT_EQ(StateEntries(target, "cKillWaterTarget::FleePlayer"), flights + 1);
    EXPECT_FALSE(target.escapePath.boat.IsValid());
    EndByHand();
}

// A guard on a jet-ski chases the player on the water at 120 and waits
// while he is ashore, taking up the chase when he is back on the water.
TEST_F(MobB04Test, AJetSkiGuardWaitsWhileThePlayerIsAshore) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kWater), mission);
    mobb04::cWaterGuard& guard = mission->waterGuards[2];
    ASSERT_EQ(guard.mode, 1);
    ASSERT_TRUE(guard.jetSki.IsValid());
    auto* jetSki = dynamic_cast<cVehicle*>(guard.jetSki.GetEntity());
    ASSERT_NE(jetSki, nullptr);
    const sFixedVector onWater = mobb04::At(-2235.00, 545.00, -7.50);
    RestPlayerAt(*sRunner, onWater, 30);
    ASSERT_LT(Player().GetPosition().z, mobb04::Units(-5.00)) << "the player swims";
    guard.Alert(guard.GuardPed().GetPosition());
    ASSERT_EQ(guard.aware, 1);
    EXPECT_EQ(jetSki->GetCruiseSpeed(), 120);
    EXPECT_EQ(guard.waiting, 0);
    RestPlayerAt(*sRunner, mobb04::kParkPickup, 10);
    EXPECT_EQ(guard.waiting, 1);
    const uint32_t attacks = StateEntries(guard, "cWaterGuard::AttackPlayer");
    RestPlayerAt(*sRunner, onWater, 10);
    EXPECT_EQ(guard.waiting, 0);
    EXPECT_EQ(StateEntries(guard, "cWaterGuard::AttackPlayer"), attacks + 1);
    EndByHand();
}

// The shop target walks the fronts: it always stops to look at the two
// at the ends, never at the two across the street.
TEST_F(MobB04Test, TheShopTargetLooksOnlyAtSomeFronts) {
    cMOB_B04* mission = LaunchTo("cMOB_B04::LookForEnterArea");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(EnterSite(mobb04::kShop), mission);
    mobb04::cShopTargetPath& path = mission->shopTarget.path;
    ASSERT_TRUE(path.ped.IsValid());
    struct sFront {
        int32_t index;
        uint8_t backward;
        int32_t nextAtOnce;
    };
    // -1: it stops to look and stays at the front for now.
    constexpr std::array<sFront, 4> kFronts{{{3, 0, 4}, {4, 1, 3}, {0, 1, -1}, {6, 0, -1}}};
    for (const sFront& front : kFronts) {
        path.index = front.index;
        path.backward = front.backward;
        path.SetState(MVK_SCRIPT_FN(mobb04::cShopTargetPath::LookAtShop));
        EXPECT_EQ(path.index, front.nextAtOnce < 0 ? front.index : front.nextAtOnce) << front.index;
    }
    // From the far end it turns back.
    path.index = 6;
    path.backward = 0;
    path.SetState(MVK_SCRIPT_FN(mobb04::cShopTargetPath::AtShop));
    EXPECT_EQ(path.index, 5);
    EXPECT_EQ(path.backward, 1);
    EndByHand();
}

// A target that flees more than 150 units from the player for 300 frames
// gets away: (0, 3, 1335), the mission clean-up first.
std::vector<sKitStep> ATargetOutOfRangeGetsAway() {
    std::vector<sKitStep> steps = HuntSteps(kParkWaterShop, 0);
    steps.insert(steps.end(), {Act(AlarmTarget), TeleportTo(kFarAway), Await("cMOB_B04::FailedTargetLost", 400)});
    return steps;
}
// A respray while the target flees loses it too.
std::vector<sKitStep> ARespraysWhileItFlees() {
    std::vector<sKitStep> steps = HuntSteps(kShopWaterPark, 0);
    steps.insert(steps.end(), {Act(AlarmTarget),
                               Frames(2),
                               {.kind = eKitStep::kFireWait, .state = "cPayAndSprayFail::SetupMissionFailed"},
                               Await("cMOB_B04::FailedTargetLost", 10)});
    return steps;
}
std::vector<sKitStep> DeathInTheIntro() {
    return {Await("cIntro::ReadyToPlaySequence", kLaunchFrames), Frames(20), {.kind = eKitStep::kKill}};
}
std::vector<sKitStep> ArrestAtTheThirdSite() {
    std::vector<sKitStep> steps = HuntSteps(kShopWaterPark, 2);
    steps.push_back({.kind = eKitStep::kBust});
    return steps;
}

struct sFailRow {
    std::string_view name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

class MobB04FailTest : public MobB04Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(MobB04FailTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Rows, MobB04FailTest,
                         ::testing::Values(sFailRow{"ATargetOutOfRangeGetsAway", ATargetOutOfRangeGetsAway,
                                                    {false, 3, 1335}},
                                           sFailRow{"ARespraysWhileItFlees", ARespraysWhileItFlees, {false, 3, 1335}},
                                           sFailRow{"DeathInTheIntro", DeathInTheIntro, {false, 0, 0}},
                                           sFailRow{"ArrestAtTheThirdSite", ArrestAtTheThirdSite, {false, 0, 0}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// Every run the pass gives, in chunks that the shards share.
class MobB04RunsTest : public MobB04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(MobB04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, MobB04RunsTest, ::testing::Range(0, kRunChunks));

// The pass pays its reward of 1500 once; in replay it pays nothing.
class MobB04ReplayTest : public MobB04Test {};

TEST_F(MobB04ReplayTest, ThePassPays1500AndNothingInReplay) {
    EXPECT_EQ(MissionRewardCash(mobb04::kMissionId), 1500u);
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
