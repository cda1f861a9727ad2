// HES_B01 through the mission kit on the sample city: the car scrambler
// blown up, the prop destroyed (its guards all sent at the player), the van
// approached at ground level (it speeds up), left behind (it slows) and
// blown up for the pass; the runs derived from it; and the hunt's own turns
// by hand (the rings, the meter, the GPS checker, the van's help, the
// guards, scramblers that vanish without their death).

#include "missions/hes/hesb01.h"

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

#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/map/Radar.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesb01::cHES_B01;

constexpr uint32_t kSeed = 31;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr int32_t kSettleFrames = 600;

// Far from all three scramblers' rings: where every run starts.
constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};
// Inside the first site's circle, outside every guard's box.
constexpr sFixedVector kFirstSiteSpot = hesb01::At(-1705.00, -395.00, 0.00);
// Inside the second site's circle, next to its standard guard.
constexpr sFixedVector kSecondSiteSpot = hesb01::At(-1870.00, -560.00, 0.00);
// More than 150 units from any point of the van's loop.
constexpr sFixedVector kFarSpot = hesb01::At(-1260.00, -377.50, 0.00);

cHES_B01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesb01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_B01*>(script->MainProcess());
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

bool IsNoRoute(const sFixedVector& point) { return point.x == 0 && point.y == 0 && point.z == 0; }

bool RadarIsQuiet() {
    const auto offsets = Radar().InterferenceOffsets();
    return std::ranges::all_of(offsets, [](int8_t offset) { return offset == 0; });
}

// The scrambler car blown up, as the player's fire would leave it.
bool BlowUpCar() {
    cHES_B01* mission = Mission();
    return mission != nullptr && mission->scramblerCar.vehicle.Explode();
}

// The prop destroyed. The sample's prop class 8 takes no weapon hits, so
// the test breaks it as the player's blast would.
bool DestroyProp() {
    cHES_B01* mission = Mission();
    if (mission == nullptr || !mission->scramblerProp.IsValid()) return false;
    cEntity* prop = mission->scramblerProp.GetEntity();
    return prop != nullptr && prop->Kill();
}

bool BlowUpVan() {
    cHES_B01* mission = Mission();
    return mission != nullptr && mission->van.vehicle.Explode();
}

// Beside the van, on its road.
sFixedVector BesideVan() {
    cHES_B01* mission = Mission();
    if (mission == nullptr || !mission->van.vehicle.IsValid()) return kFarSpot;
    sFixedVector at = mission->van.vehicle.GetOffsetPosition({-7 * kFixedOne, 0, 0});
    at.z = 0;
    return at;
}

std::vector<sKitStep> PassSteps() {
    return {
        {.kind = eKitStep::kAwaitState, .state = "cHES_B01::FindScrambler", .limit = kLaunchFrames},
        {.kind = eKitStep::kTeleport, .point = kFirstSiteSpot},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B01::SCEnemyPedsAttack", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = BlowUpCar},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B01::FindScrambler", .value = 2, .limit = 60},
        {.kind = eKitStep::kTeleport, .point = kSecondSiteSpot},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B01::SDEnemyPedsAttack", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = DestroyProp},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B01::FindScrambler", .value = 3, .limit = 60},
        {.kind = eKitStep::kFrames, .value = 30},
        {.kind = eKitStep::kTeleport, .pointOf = BesideVan},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B01::SpeedUp", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 30},
        {.kind = eKitStep::kTeleport, .point = kFarSpot},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B01::SlowDown", .limit = 60},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = BlowUpVan},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B01::Passed", .limit = 120},
    };
}

class HesB01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission = StoryKitMission(hesb01::kMissionId, sSteps, {true, 0, 0});
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    static cHES_B01* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesb01::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_B01* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static void Teleport(const sFixedVector& point, int32_t frames = 3) {
        GetScriptPlayer(0).SetPosition(point);
        sRunner->RunFrames(frames);
    }
    // A point on the line from the scrambler towards the centre point, the
    // given number of whole units away from it.
    static sFixedVector TowardsCentre(const sFixedVector& from, int32_t units) {
        const double dx = static_cast<double>(hesb01::kCentrePoint.x) - from.x;
        const double dy = static_cast<double>(hesb01::kCentrePoint.y) - from.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        const double step = units * static_cast<double>(kFixedOne) / length;
        return {from.x + static_cast<int32_t>(dx * step), from.y + static_cast<int32_t>(dy * step), 0};
    }

    // The car gone from the world without its death: every handle on it
    // empty.
    static void Vanish(cHES_B01& mission) {
        mission.scramblerCar.vehicle.Delete(0);
        mission.scrambler.entity.Delete(0);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesB01Test::sRunner;
std::vector<sKitStep> HesB01Test::sSteps;
cMissionKit::sPassTrace HesB01Test::sTrace;

// The pass: one report (1, 0, 0) 30 frames after the third scrambler; each
// site's attack once, the van sped up and slowed; the radar quiet again.
TEST_F(HesB01Test, ThePassDestroysTheThreeScramblersInTurn) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cHES_B01::SCEnemyPedsAttack"), 1);
    EXPECT_EQ(count("cHES_B01::SDEnemyPedsAttack"), 1);
    EXPECT_GE(count("cHES_B01::SpeedUp"), 1);
    EXPECT_GE(count("cHES_B01::SlowDown"), 1);
    EXPECT_EQ(count("cHES_B01::Passed"), 1);
    EXPECT_EQ(count("cHES_B01::Failed"), 0);
    EXPECT_NE(std::ranges::find(trace.scenes, hesb01::cIntro::kScene), trace.scenes.end());
    EXPECT_TRUE(RadarIsQuiet());
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered (the intro's included), the intro tapped, held and with its file
// missing (each delivers cue 26, on which alone it ends), and the waits
// fired at random. Each ends with one report and the world given back.
class HesB01RunsTest : public HesB01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 56;

TEST_P(HesB01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(RadarIsQuiet());
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesB01RunsTest, ::testing::Range(0, kRunChunks));

// The rings' radii, the meter and the interference by cases; the bar's x
// signed on screens narrower than 4:3.
TEST(HesB01ScramblerTest, RingsMeterAndInterferenceFollowTheirRules) {
    using hesb01::RingRadii;
    EXPECT_EQ(RingRadii(87, 200), (std::array<int32_t, 5>{287, 143, 71, 41, 28}));
    EXPECT_EQ(RingRadii(0, 9), (std::array<int32_t, 5>{9, 4, 2, 1, 0}));
    struct sMeter {
        int32_t distance;
        int32_t maximum;
        int32_t meter;
        int32_t level;
    };
    for (const sMeter& c : {sMeter{0, 287, 100, 10}, sMeter{273, 287, 5, 1}, sMeter{287, 287, 0, 0},
                            sMeter{400, 287, 0, 0}, sMeter{10, 0, 100, 10}, sMeter{143, 287, 51, 5},
                            sMeter{260, 287, 10, 1}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(hesb01::MeterValue(c.distance, c.maximum), c.meter);
        EXPECT_EQ(hesb01::InterferenceLevel(c.meter), c.level);
    }
    EXPECT_EQ(hesb01::InterferenceLevel(9), 1);
    EXPECT_EQ(hesb01::WholeDistance(hesb01::kCentrePoint, hesb01::kScramblerCarPoint), 87);
    EXPECT_EQ(hesb01::WholeDistance(hesb01::kCentrePoint, hesb01::kScramblerPropPoint), 172);
}

// Ring by ring on the car: into ring 0 nothing is said; into ring 1 the GPS
// route goes and 1331 is printed, into ring 4 1332; back out of ring 0 1330
// and a route to the centre point.
TEST_F(HesB01Test, TheRingsTellThePlayerHowDeepHeIs) {
    cHES_B01* mission = LaunchTo("cHES_B01::FindScrambler");
    ASSERT_NE(mission, nullptr);
    // The intro gave control back and took its man away before the hunt.
    EXPECT_EQ(StateEntries(mission->intro, "cIntro::End"), 1u);
    EXPECT_FALSE(mission->intro.introPed.IsValid());
    hesb01::cScrambler& scrambler = mission->scrambler;
    EXPECT_EQ(scrambler.currentRing, 0);
    EXPECT_EQ(GetGpsTarget().x, hesb01::kCentrePoint.x) << "outside the rings: routed to the centre";
    const sFixedVector car = hesb01::kScramblerCarPoint;
    const std::array<int32_t, 5> radii = hesb01::RingRadii(87, 200);
    Teleport(TowardsCentre(car, radii[0] - 5));
    EXPECT_EQ(scrambler.currentRing, 1);
    EXPECT_TRUE(IsNoRoute(GetGpsTarget())) << "into ring 1 the route goes";
    EXPECT_TRUE(IsObjectiveShown(1331));
    Teleport(TowardsCentre(car, radii[4] - 5));
    EXPECT_EQ(scrambler.currentRing, 5);
    EXPECT_TRUE(IsObjectiveShown(1332));
    sRunner->RunFrames(2);
    EXPECT_GE(scrambler.meter.lastMeter, 80);
    EXPECT_FALSE(RadarIsQuiet());
    Teleport(TowardsCentre(car, radii[0] + 20));
    EXPECT_EQ(scrambler.currentRing, 0);
    EXPECT_TRUE(IsObjectiveShown(1330));
    EXPECT_EQ(GetGpsTarget().x, hesb01::kCentrePoint.x);
    EXPECT_TRUE(RadarIsQuiet());
    EndByHand();
}

// In reach of the car a route the player sets is cancelled 60 frames later
// with 1334; one he removes before then is not, and the checker is free
// again: his next route is cancelled too.
TEST_F(HesB01Test, TheGpsCheckerCancelsRoutesSetInReach) {
    cHES_B01* mission = LaunchTo("cHES_B01::FindScrambler");
    ASSERT_NE(mission, nullptr);
    Teleport(TowardsCentre(hesb01::kScramblerCarPoint, 60));
    ASSERT_EQ(mission->scrambler.currentRing, 3);
    const sFixedVector away = kFirstSiteSpot;
    ClearAllObjectives();
    SetGpsRouteToLocationDefault(away, false);
    sRunner->RunFrames(50);
    EXPECT_FALSE(IsNoRoute(GetGpsTarget())) << "not yet";
    sRunner->RunFrames(15);
    EXPECT_TRUE(IsNoRoute(GetGpsTarget()));
    EXPECT_TRUE(IsObjectiveShown(hesb01::cGPSChecker::kCancelledText));

    ClearAllObjectives();
    SetGpsRouteToLocationDefault(away, false);
    sRunner->RunFrames(30);
    ClearGpsRouteNow();
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->scrambler.meter.gps.pending, 0) << "the cancelled schedule frees the checker";
    sRunner->RunFrames(40);
    EXPECT_FALSE(IsObjectiveShown(hesb01::cGPSChecker::kCancelledText));

    SetGpsRouteToLocationDefault(away, false);
    sRunner->RunFrames(65);
    EXPECT_TRUE(IsNoRoute(GetGpsTarget())) << "the next route is cancelled again";
    EXPECT_TRUE(IsObjectiveShown(hesb01::cGPSChecker::kCancelledText));
    EndByHand();
}

// The car burnt: still drivable, the fire watch is armed again; no longer
// drivable, it is blown up and counts. A car gone without its death counts
// as destroyed whether the fire check or the rings' re-arming finds it.
TEST_F(HesB01Test, TheCarCountsOnceBurntOutOrGone) {
    cHES_B01* mission = LaunchTo("cHES_B01::FindScrambler");
    ASSERT_NE(mission, nullptr);
    Teleport(kFirstSiteSpot);
    ASSERT_EQ(StateEntries(*mission, "cHES_B01::SCEnemyPedsAttack"), 1u);
    const Vehicle car = mission->scramblerCar.vehicle;
    car.SetHealth(200);
    mission->SetState(MVK_SCRIPT_FN(cHES_B01::SetupCheckFireDamage));
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->scramblersDestroyed, 0);
    car.SetHealth(30);
    mission->SetState(MVK_SCRIPT_FN(cHES_B01::SetupCheckFireDamage));
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->scramblersDestroyed, 1);
    EXPECT_FALSE(car.IsValid() && car.IsAlive()) << "blown up";
    EXPECT_EQ(StateEntries(*mission, "cHES_B01::FindScrambler"), 2u);
    EndByHand();

    mission = LaunchTo("cHES_B01::FindScrambler");
    ASSERT_NE(mission, nullptr);
    Teleport(kFirstSiteSpot);
    Vanish(*mission);
    mission->SetState(MVK_SCRIPT_FN(cHES_B01::SetupCheckFireDamage));
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->scramblersDestroyed, 1) << "the fire check";
    EndByHand();

    mission = LaunchTo("cHES_B01::FindScrambler");
    ASSERT_NE(mission, nullptr);
    Vanish(*mission);
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->scramblersDestroyed, 0) << "no death came";
    Teleport(TowardsCentre(hesb01::kScramblerCarPoint, 200), 4);
    EXPECT_EQ(mission->scramblersDestroyed, 1) << "the rings' re-arming";
    EXPECT_EQ(StateEntries(*mission, "cHES_B01::FindScrambler"), 2u);
    EndByHand();
}

// The first site's guards: a two-box guard takes cover once the player is
// in box A and attacks once he is in box B; the car gone, the guards still
// there leave, and once off screen for 60 frames are deleted.
TEST_F(HesB01Test, TheFirstSitesGuardsTakeCoverAttackAndLeave) {
    cHES_B01* mission = LaunchTo("cHES_B01::FindScrambler");
    ASSERT_NE(mission, nullptr);
    Teleport(kFirstSiteSpot);
    ASSERT_EQ(StateEntries(*mission, "cHES_B01::SCEnemyPedsAttack"), 1u);
    hesb01::cGoon& twoBox = mission->firstSiteGuards[0];
    Teleport(hesb01::At(-1705.00, -492.00, 0.00));
    EXPECT_EQ(StateEntries(twoBox, "cGoon::StartCover"), 1u);
    EXPECT_EQ(StateEntries(twoBox, "cGoon::AttackTarget"), 0u);
    Teleport(hesb01::At(-1745.00, -436.00, 0.00));
    EXPECT_EQ(StateEntries(twoBox, "cGoon::AttackTarget"), 1u);
    EXPECT_EQ(twoBox.attackFlag, 1);

    Teleport(kFirstSiteSpot);
    ASSERT_TRUE(BlowUpCar());
    sRunner->RunFrames(3);
    ASSERT_EQ(StateEntries(*mission, "cHES_B01::FindScrambler"), 2u);
    // Those the blast spared leave.
    std::vector<hesb01::cGoon*> leaving;
    for (hesb01::cGoon& guard : mission->firstSiteGuards) {
        const Ped& ped = guard.actor.actor.ped;
        if (!ped.IsValid() || !ped.IsAlive()) continue;
        EXPECT_EQ(StateEntries(guard, "cGoon::StartCleanUp"), 1u);
        leaving.push_back(&guard);
    }
    ASSERT_FALSE(leaving.empty());
    Teleport(kFarSpot, 30);
    for (hesb01::cGoon* guard : leaving) {
        EXPECT_GE(StateEntries(*guard, "cGoon::FleePlayer"), 1u);
        EXPECT_TRUE(guard->actor.actor.ped.IsValid()) << "not yet";
    }
    sRunner->RunFrames(60);
    for (hesb01::cGoon* guard : leaving) {
        EXPECT_FALSE(guard->actor.actor.ped.IsValid()) << "deleted out of sight";
    }
    EndByHand();
}

// The car and prop destroyed by hand, straight to the scrambler the test
// wants.
cHES_B01* PastTheCar(cHeadlessScriptRunner& runner, cHES_B01* mission) {
    if (mission == nullptr || !BlowUpCar()) return nullptr;
    return AwaitStateEntries(runner, *mission, "cHES_B01::FindScrambler", 30, 2) ? mission : nullptr;
}

// At the second site the patrol guard turns every 150 frames until the
// player comes within 15 units; then both callers attack, the cover guards
// stay. The prop destroyed sends all five.
TEST_F(HesB01Test, TheSecondSitesPatrolTurnsUntilApproachedAndTheBlastSendsAll) {
    cHES_B01* mission = PastTheCar(*sRunner, LaunchTo("cHES_B01::FindScrambler"));
    ASSERT_NE(mission, nullptr);
    Teleport(hesb01::At(-1916.00, -610.00, 0.00));
    ASSERT_EQ(StateEntries(*mission, "cHES_B01::SDEnemyPedsAttack"), 1u);
    hesb01::cGoon& patrol = mission->secondSiteGuards[4];
    const uint32_t turns = StateEntries(patrol, "cGoon::NextPatrolPoint");
    sRunner->RunFrames(151);
    EXPECT_EQ(StateEntries(patrol, "cGoon::NextPatrolPoint"), turns + 1);
    sRunner->RunFrames(150);
    EXPECT_GE(StateEntries(patrol, "cGoon::AttackPatrol"), 2u);
    ASSERT_TRUE(patrol.actor.actor.ped.IsValid());
    const sFixedVector guardAt = patrol.actor.actor.ped.GetPosition();
    Teleport({guardAt.x + 10 * kFixedOne, guardAt.y, 0});
    EXPECT_EQ(StateEntries(patrol, "cGoon::AttackCallBack"), 1u);
    EXPECT_EQ(StateEntries(mission->secondSiteGuards[2], "cGoon::AttackTarget"), 1u);
    EXPECT_EQ(StateEntries(patrol, "cGoon::AttackTarget"), 1u);
    EXPECT_EQ(StateEntries(mission->secondSiteGuards[0], "cGoon::AttackTarget"), 0u);

    Teleport(kFarSpot);
    ASSERT_TRUE(DestroyProp());
    sRunner->RunFrames(3);
    for (hesb01::cGoon& guard : mission->secondSiteGuards) {
        EXPECT_GE(StateEntries(guard, "cGoon::AttackTarget"), 1u);
        EXPECT_EQ(guard.attackFlag, 1);
    }
    EXPECT_EQ(StateEntries(*mission, "cHES_B01::FindScrambler"), 3u);
    EndByHand();
}

// The van's help comes 1,350 frames after it was armed, once.
TEST_F(HesB01Test, TheVansHelpComesOnce) {
    cHES_B01* mission = PastTheCar(*sRunner, LaunchTo("cHES_B01::FindScrambler"));
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(DestroyProp());
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B01::FindScrambler", 30, 3));
    ASSERT_EQ(mission->scrambler.helpArmed, 1);
    const hesb01::cMovingScramblerHelp& help = mission->scrambler.help;
    sRunner->RunFrames(1340);
    EXPECT_EQ(StateEntries(help, "cMovingScramblerHelp::DisplayScramblerHelp"), 0u);
    sRunner->RunFrames(15);
    EXPECT_EQ(StateEntries(help, "cMovingScramblerHelp::DisplayScramblerHelp"), 1u);
    EXPECT_TRUE(IsObjectiveShown(hesb01::cMovingScramblerHelp::kHelpText));
    sRunner->RunFrames(300);
    EXPECT_EQ(StateEntries(help, "cMovingScramblerHelp::DisplayScramblerHelp"), 1u);
    EndByHand();
}

// Reaching the van's innermost ring before the 1,350 frames are over
// cancels its help: 1332, and no 1338 later.
TEST_F(HesB01Test, ReachingTheVanCancelsItsHelp) {
    cHES_B01* mission = PastTheCar(*sRunner, LaunchTo("cHES_B01::FindScrambler"));
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(DestroyProp());
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B01::FindScrambler", 30, 3));
    Teleport(BesideVan(), 4);
    EXPECT_EQ(mission->scrambler.currentRing, 5);
    EXPECT_EQ(mission->scrambler.helpArmed, 0);
    EXPECT_TRUE(IsObjectiveShown(1332));
    // Away from the crew's fire.
    Teleport(kFarSpot);
    sRunner->RunFrames(1360);
    ASSERT_EQ(Mission(), mission);
    EXPECT_EQ(StateEntries(mission->scrambler.help, "cMovingScramblerHelp::DisplayScramblerHelp"), 0u);
    EndByHand();
}

int32_t VanCruiseSpeed(const cHES_B01& mission) {
    const auto* van = dynamic_cast<const cVehicle*>(mission.van.vehicle.GetEntity());
    return van != nullptr ? van->GetCruiseSpeed() : -1;
}

// The van crawls at 6; a player near it but up high does not speed it up,
// a hit on it does (89, the crew's drive-by on); more than 150 units away
// it slows to 6 again.
TEST_F(HesB01Test, TheVanSpeedsUpWhenHitAndSlowsWhenLeftBehind) {
    cHES_B01* mission = PastTheCar(*sRunner, LaunchTo("cHES_B01::FindScrambler"));
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(DestroyProp());
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B01::FindScrambler", 30, 3));
    Teleport(kFarSpot);
    EXPECT_EQ(VanCruiseSpeed(*mission), hesb01::kVanSlowSpeed);
    sFixedVector above = BesideVan();
    above.z = 6 * kFixedOne;
    GetScriptPlayer(0).SetPosition(above);
    sRunner->RunFrames(1);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B01::CheckPlayerHeight", 5));
    EXPECT_EQ(StateEntries(*mission, "cHES_B01::SpeedUp"), 0u) << "up high";
    // Out of the crew's reach and within 150 units.
    sFixedVector near = mission->van.vehicle.GetOffsetPosition({-60 * kFixedOne, 0, 0});
    near.z = 0;
    Teleport(near);
    sDamageInfo damage;
    damage.amount = 10;
    mission->van.vehicle.GetEntity()->OnDamaged(damage);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B01::SpeedUp", 5));
    EXPECT_EQ(VanCruiseSpeed(*mission), 89);
    EXPECT_EQ(mission->vanRoute.driveFlags, hesb01::kVanFastFlags);
    Teleport(kFarSpot, 1);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cHES_B01::SlowDown", 5)) << "150 units away";
    EXPECT_EQ(VanCruiseSpeed(*mission), hesb01::kVanSlowSpeed);
    EXPECT_EQ(mission->vanRoute.driveFlags, hesb01::kVanSlowFlags);
    EndByHand();
}

// Killed inside the rings, the meter running: (0, 0, 0), the bar gone and
// the radar quiet.
TEST_F(HesB01Test, ADeathInReachEndsTheMeterToo) {
    cHES_B01* mission = LaunchTo("cHES_B01::FindScrambler");
    ASSERT_NE(mission, nullptr);
    Teleport(TowardsCentre(hesb01::kScramblerCarPoint, 30));
    ASSERT_FALSE(RadarIsQuiet());
    GetScriptPlayer(0).Kill(false);
    EXPECT_EQ(AwaitReport(120), (sKitReport{false, 0, 0}));
    EXPECT_TRUE(RadarIsQuiet());
    EndByHand();
}

}  // namespace
