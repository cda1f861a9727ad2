// BIK_B01 through the mission kit on the sample city: the whole chain on
// the bike for the pass (hangout, burnout, the three legs, both jumps, the
// compound, the rivals, Lebrun's bomb, the monument and the planting game,
// every scene played), the runs derived from it, the buy-in refusal, the
// mission's own turns, and its set pieces by hand: the rolling globe, the
// onlookers, the rival gang, the hangout set, the compound and the scenes.

#include "missions/bik_b/bikb01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/EventWord.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "gui/minigames/BombPlantingApp.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"
#include "tools/worldcheck/FixedPointList.h"

namespace {

using bikb01::cAICar;
using bikb01::cAICrowd;
using bikb01::cBIK_B01;
using bikb01::cGlobe;
using bikb01::cMissionArea2;

constexpr uint32_t kSeed = 17;
constexpr uint32_t kMissionId = 996;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kLaunchFrames = 600;

int32_t Units(double v) { return static_cast<int32_t>(v * kFixedOne + (v < 0 ? -0.5 : 0.5)); }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

cBIK_B01* Mission() { return gBIK_B01.Process(); }

// The mission waits with a callback of that name.
bool Waits(std::string_view callback) {
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback != nullptr && wait.callback == callback) return true;
    }
    return false;
}

// The mission's places, from the fixed points' list (the jumps' landings
// are their zones' centres).
struct sPlaces {
    sFixedVector hangout{};
    sFixedVector lebrun{};
    sFixedVector bomb{};
    sFixedVector plant{};
    sFixedVector jumpOneTakeOff{};
    sFixedVector jumpOneZone{};
    sFixedVector jumpTwoTakeOff{};
    sFixedVector jumpTwoZone{};
};
sPlaces gPlaces;

// The failures but the one a pass brings about by design: the contact's
// next mission waits at his other place, so the walk-in chevron of this
// one's place goes with the pass (and its reference).
std::vector<std::string> WithoutContactMove(const std::vector<std::string>& failures) {
    std::vector<std::string> kept;
    for (const std::string& failure : failures) {
        const bool worldOnly = failure.find("after the world refresh what the launch found is not back") != std::string::npos;
        const size_t chevron = failure.find("markers, sMarkerChevron at (928, -272): 1 at the launch, 0 after");
        size_t lines = 0;
        for (size_t at = failure.find("\n  "); at != std::string::npos; at = failure.find("\n  ", at + 1)) {
            if (failure.compare(at + 3, 8, "markers,") == 0 || failure.compare(at + 3, 18, "script references,") == 0) {
                ++lines;
            }
        }
        const bool refsOnly = failure.find("on markers and areas") != std::string::npos;
        if (worldOnly && chevron != std::string::npos && lines == (refsOnly ? 2u : 1u)) continue;
        kept.push_back(failure);
    }
    return kept;
}

sFixedVector BikePosition() {
    cBIK_B01* mission = Mission();
    return mission != nullptr && mission->bike.IsValid() ? mission->bike.GetPosition() : sFixedVector{};
}

// The bike (the player on it) put at a point.
bool PutBike(const sFixedVector& at) {
    cBIK_B01* mission = Mission();
    if (mission == nullptr || !mission->bike.IsValid()) return false;
    return mission->bike.SetPosition(at);
}
// 20 units up in the air above a point.
sFixedVector Above(const sFixedVector& p) { return {p.x, p.y, p.z + 20 * kFixedOne}; }
// In the air above the ramp's take-off point, and over the zone.
bool JumpOneTakeOff() { return PutBike(Above(gPlaces.jumpOneTakeOff)); }
// The landing: low over the zone for the rider to come along, then down
// in it (a slow ridden bike without throttle does not fall by itself).
bool JumpOneLow() { return PutBike({gPlaces.jumpOneZone.x, gPlaces.jumpOneZone.y, 3 * kFixedOne}); }
bool JumpOneLanding() { return PutBike({gPlaces.jumpOneZone.x, gPlaces.jumpOneZone.y, kFixedOne / 2}); }
bool JumpTwoTakeOff() { return PutBike(Above(gPlaces.jumpTwoTakeOff)); }
bool JumpTwoLow() { return PutBike({gPlaces.jumpTwoZone.x, gPlaces.jumpTwoZone.y, 3 * kFixedOne}); }
bool JumpTwoLanding() { return PutBike({gPlaces.jumpTwoZone.x, gPlaces.jumpTwoZone.y, kFixedOne / 2}); }
// On foot by the bomb.
bool ToTheBomb() {
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(gPlaces.bomb, 1, 0);
    return player.SetPosition(gPlaces.bomb);
}
// The bomb armed on the pad, as the keys tapped in order leave it, and
// the game's report.
bool ArmBomb() {
    auto* app = dynamic_cast<Gui::cBombPlantingApp*>(CurrentScreen().GetCurrentApp());
    if (app == nullptr || app->Task() == nullptr) return false;
    app->SetGameState(Gui::cBombPlantingApp::kArmed);
    app->Finish(1);
    return true;
}
// The compound's goons shot down, and two of the three rivals.
bool KillGoons() {
    for (bikb01::cAIGoon& goon : Mission()->area2.goons) {
        if (goon.IsUp()) goon.goon.Kill(false);
    }
    return true;
}
bool KillTwoRivals() {
    int32_t killed = 0;
    for (bikb01::cAIBiker& biker : Mission()->gang.bikers) {
        if (killed < 2 && biker.rider.IsValid() && biker.rider.IsAlive()) {
            biker.rider.Kill(false);
            ++killed;
        }
    }
    return killed == 2;
}
bool Throw() {
    cScriptProcessBase::BroadcastObjectThrown(sObjectThrownReport{});
    return true;
}

class BikB01Test : public ::testing::Test {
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
        const sCityPlace* contact = plan.Places().Find(eCityPlaceRole::kContact, "938-0-start");
        ASSERT_NE(contact, nullptr);
        sContact = {Units(contact->x), Units(contact->y), Units(contact->z)};

        ASSERT_TRUE(ReadTextFile(MVK_FIXED_POINTS, text, &error)) << error;
        std::vector<sFixedEntry> entries;
        ASSERT_TRUE(ParseFixedPointList(text, entries, &error)) << error;
        const auto point = [&](std::string_view group, std::string_view name) {
            for (const sFixedEntry& entry : entries) {
                if (entry.group == group && entry.name == name && !entry.points.empty()) {
                    const sFixedPoint& p = entry.points.front();
                    return sFixedVector{Units(p.x), Units(p.y), Units(p.z)};
                }
            }
            ADD_FAILURE() << "no fixed point " << name;
            return sFixedVector{};
        };
        constexpr std::string_view kFlow = "BIK_B01 mission flow";
        constexpr std::string_view kJumps = "BIK_B01 ramp jumps";
        gPlaces.hangout = point(kFlow, "the meeting at the hangout");
        gPlaces.lebrun = point(kFlow, "the meeting at Lebrun's");
        gPlaces.bomb = point(kFlow, "the bomb dropped at Lebrun's yard for the player to collect");
        gPlaces.plant = point(kFlow, "where the bomb is planted, by the monument");
        gPlaces.jumpOneTakeOff = point(kJumps, "ramp jump 1's take-off");
        gPlaces.jumpOneZone = point(kJumps, "the middle of ramp jump 1's landing zone (a thing's own height)");
        gPlaces.jumpTwoTakeOff = point(kJumps, "ramp jump 2's take-off");
        gPlaces.jumpTwoZone = point(kJumps, "the middle of ramp jump 2's landing zone (a thing's own height)");

        MissionDirector().Titler();
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        // A failure's restart offer turned down, as the player walks away.
        MissionRestarter().Cancel();
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sContact, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sContact);
        sRunner->RunFrames(kNeutralFrames);
    }

    static void Leg(const sFixedVector* points, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            sSteps.push_back({.kind = eKitStep::kDriveTo, .point = points[i]});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 3});
        }
    }

    static sKitMission Steps() {
        sSteps.clear();
        const auto add = [](sKitStep step) { sSteps.push_back(step); };
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_GetMissionBike", .limit = 600});
        add({.kind = eKitStep::kEnterVehicleAt, .pointOf = BikePosition});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_MeetBikers", .limit = 30});
        add({.kind = eKitStep::kDriveTo, .point = gPlaces.hangout});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_Burnout", .limit = 300});
        add({.kind = eKitStep::kFireWait, .state = "cBIK_B01::BurnoutActive"});
        add({.kind = eKitStep::kFrames, .value = 2});
        add({.kind = eKitStep::kFireWait, .state = "cBIK_B01::ReleaseAccel"});
        add({.kind = eKitStep::kFrames, .value = 2});
        add({.kind = eKitStep::kFireWait, .state = "cBIK_B01::DoneBurnout"});
        add({.kind = eKitStep::kFrames, .value = 2});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_FollowRoute", .limit = 30});
        Leg(bikb01::kLegA.data(), bikb01::kLegA.size());
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_PerformStunt", .limit = 30});
        add({.kind = eKitStep::kAct, .act = JumpOneTakeOff});
        add({.kind = eKitStep::kFrames, .value = 3});
        add({.kind = eKitStep::kAct, .act = JumpOneLow});
        add({.kind = eKitStep::kFrames, .value = 2});
        add({.kind = eKitStep::kAct, .act = JumpOneLanding});
        add({.kind = eKitStep::kAwaitState, .state = "cMissionStunt::State_Passed", .limit = 200});
        Leg(bikb01::kLegB.data(), bikb01::kLegB.size());
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_ClearCompound", .limit = 30});
        add({.kind = eKitStep::kFrames, .value = 5});
        add({.kind = eKitStep::kAct, .act = KillGoons});
        add({.kind = eKitStep::kFrames, .value = 5});
        Leg(bikb01::kLegC.data(), bikb01::kLegC.size());
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_RivalTakedown", .limit = 60});
        add({.kind = eKitStep::kFrames, .value = 5});
        add({.kind = eKitStep::kAct, .act = KillTwoRivals});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_MeetLebrun", .limit = 60});
        // Into the meeting marker from the north, the bike clear of the
        // scene's boxes to the south.
        add({.kind = eKitStep::kDriveTo, .point = {gPlaces.lebrun.x, gPlaces.lebrun.y + 10240, 0}});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_CollectBomb", .limit = 600});
        add({.kind = eKitStep::kFrames, .value = 30});
        add({.kind = eKitStep::kAct, .act = ToTheBomb});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_GetMissionBike", .value = 2, .limit = 60});
        add({.kind = eKitStep::kEnterVehicleAt, .pointOf = BikePosition});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_PerformStunt", .value = 2, .limit = 30});
        add({.kind = eKitStep::kAct, .act = JumpTwoTakeOff});
        add({.kind = eKitStep::kFrames, .value = 3});
        add({.kind = eKitStep::kAct, .act = JumpTwoLow});
        add({.kind = eKitStep::kFrames, .value = 2});
        add({.kind = eKitStep::kAct, .act = JumpTwoLanding});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_GoToMonument", .limit = 200});
        // 16 units short of the plant spot, within the monument's reach.
        add({.kind = eKitStep::kDriveTo, .point = {gPlaces.plant.x, gPlaces.plant.y - 16 * kFixedOne, 0}});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_PlantBomb", .limit = 30});
        add({.kind = eKitStep::kVehicleOut});
        add({.kind = eKitStep::kTeleport, .point = gPlaces.plant});
        add({.kind = eKitStep::kAwaitState, .state = "cMissionBomb::State_CanPlantBomb", .limit = 30});
        add({.kind = eKitStep::kAct, .act = Throw});
        add({.kind = eKitStep::kAwaitApp, .value = bikb01::kBombPlantingApp, .limit = 120});
        add({.kind = eKitStep::kAct, .act = ArmBomb});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B01::State_Passed", .limit = 900});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }

    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    static cBIK_B01* LaunchTo(std::string_view state) {
        SetLaunchParam(0);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cBIK_B01* process = Mission();
            if (process != nullptr && StateEntries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    // The first report after the count of reports given, within frames.
    static std::optional<sKitReport> ReportAfter(size_t before, int32_t frames) {
        for (int32_t i = 0; i <= frames; ++i) {
            const auto ends = ScriptProbe().MissionEnds();
            if (ends.size() > before) return sKitReport{ends[before].passed, ends[before].kind, ends[before].textId};
            sRunner->RunFrames(1);
        }
        return std::nullopt;
    }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 4);
        MissionRestarter().Cancel();
        Neutral();
    }
    static void Board(const Vehicle& vehicle) {
        ASSERT_TRUE(EnterAsAPlayerGetsIn(vehicle.GetEntity()));
        sRunner->RunFrames(2);
    }
    static void LeaveVehicle() {
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        GetScriptPlayer(0).WarpOutOfVehicleTo({at.x, at.y + 3 * kFixedOne, at.z}, 1, 0);
        sRunner->RunFrames(2);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sFixedVector sContact;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> BikB01Test::sRunner;
sFixedVector BikB01Test::sContact;
std::vector<sKitStep> BikB01Test::sSteps;
cMissionKit::sPassTrace BikB01Test::sTrace;

// The kit's pass: every stage in its order to the report.
TEST_F(BikB01Test, ThePassRidesTheWholeChain) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = WithoutContactMove(kit.RunPass(Steps(), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cBIK_B01::State_Burnout"), at("cBIK_B01::State_PerformStunt"));
    EXPECT_LT(at("cBIK_B01::State_ClearCompound"), at("cBIK_B01::State_RivalTakedown"));
    EXPECT_LT(at("cBIK_B01::State_CollectBomb"), at("cBIK_B01::State_PlantBomb"));
    EXPECT_LT(at("cMissionBomb::State_BombPlanted"), at("cBIK_B01::State_Passed"));
}

// Every run the pass gives (the player's death and arrest one frame after
// each state, the waits fired at random), in chunks the shards share: one
// report each, never hung, the world given back; each scene the pass
// played, tapped, held and with its file missing.
class BikB01RunsTest : public BikB01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 36;

TEST_P(BikB01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (static_cast<int32_t>(i % kRunChunks) == GetParam()) runs.push_back(all[i]);
    }
    const std::vector<std::string> failures = WithoutContactMove(RunEach(runs));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, BikB01RunsTest, ::testing::Range(0, kRunChunks));

// Short of the buy-in: the refusal, 1014 after 15 frames, then (0, 5, 0)
// 150 frames later, or at once on the player's death or arrest. Its derived
// runs go in a few chunks, each after a pass of its own for the trace, so
// the hand tests' shards stay short.
constexpr int32_t kRefusalChunks = 3;

sKitMission RefusalMission() {
    static const sKitStep kSteps[] = {{.kind = eKitStep::kAwaitObjective, .value = bikb01::kTextBuyInShort, .limit = 60}};
    sKitMission refusal;
    refusal.missionId = kMissionId;
    refusal.launchParam = 1;
    refusal.pass = kSteps;
    refusal.passReport = {false, 5, 0};
    refusal.deathReport = sKitReport{false, 5, 0};
    refusal.arrestReport = sKitReport{false, 5, 0};
    refusal.randomRuns = 1;
    return refusal;
}

class BikB01RefusalTest : public BikB01Test, public ::testing::WithParamInterface<int32_t> {};

TEST_P(BikB01RefusalTest, TheBuyInShortEndsWithTheRefusal) {
    const sKitMission refusal = RefusalMission();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    std::vector<std::string> failures = kit.RunPass(refusal, &trace);
    ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(refusal, trace);
    ASSERT_FALSE(all.empty());
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (static_cast<int32_t>(i % kRefusalChunks) == GetParam()) runs.push_back(all[i]);
    }
    failures = kit.RunEach(refusal, runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(RefusalChunks, BikB01RefusalTest, ::testing::Range(0, kRefusalChunks));

// The clock runs out: (0, 3, 1368); a respray fails the same way only
// after 150 frames; the bike lost: (0, 3, 1369). A fail puts the player's
// palettes to (4, 5).
TEST_F(BikB01Test, TheFailsReportTheirTexts) {
    {
        cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        mission->OutOfTime();
        const std::optional<sKitReport> report = ReportAfter(before, 5);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 3, bikb01::kTextOutOfTime}));
        EndByHand();
    }
    {
        cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        PlayerTable().Get(0)->PostPlayerEvent(kPlayerEventResprayed);
        EXPECT_FALSE(ReportAfter(before, 140).has_value());
        const std::optional<sKitReport> report = ReportAfter(before, 20);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 3, bikb01::kTextOutOfTime}));
        EndByHand();
    }
    {
        cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        ASSERT_TRUE(mission->bike.Explode());
        const std::optional<sKitReport> report = ReportAfter(before, 10);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 3, bikb01::kTextBikeLost}));
        EXPECT_EQ(ReportCount(), before + 1);
        EndByHand();
    }
    {
        cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        mission->Detected();
        const std::optional<sKitReport> report = ReportAfter(before, 5);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 3, bikb01::kTextDetected}));
        EndByHand();
    }
}

// Leaving the bike in stage 10 keeps the stage and only blips the bike;
// taking it again drops the blip.
TEST_F(BikB01Test, LeavingTheBikeInAFootStageOnlyBlipsIt) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    Board(mission->bike);
    mission->stage = 10;
    mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_CollectBomb));
    EXPECT_FALSE(mission->bikeBlip.IsValid());
    const uint32_t waits = StateEntries(*mission, "cBIK_B01::State_GetMissionBike");
    LeaveVehicle();
    EXPECT_TRUE(mission->bikeBlip.IsValid());
    EXPECT_EQ(StateEntries(*mission, "cBIK_B01::State_GetMissionBike"), waits);
    Board(mission->bike);
    EXPECT_FALSE(mission->bikeBlip.IsValid());
    EXPECT_EQ(mission->stage, 10);
    EndByHand();
}

// Another vehicle changes nothing; the bike leads on to the hangout, and
// leaving it there sends the player back with the stage's text; damage
// texts each once.
TEST_F(BikB01Test, TheBikeWatchTogglesStatesAndTexts) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    const uint32_t waits = StateEntries(*mission, "cBIK_B01::State_GetMissionBike");
    ModelRequest model;
    model.Request(90);
    sRunner->RunFrames(5);
    Vehicle other = creation::CreateVehicle(model, 0, 0, 0);
    ASSERT_TRUE(other.IsValid());
    Board(other);
    EXPECT_EQ(StateEntries(*mission, "cBIK_B01::State_MeetBikers"), 0u);
    LeaveVehicle();
    other.Delete(0);
    model.Release();
    Board(mission->bike);
    EXPECT_EQ(StateEntries(*mission, "cBIK_B01::State_MeetBikers"), 1u);
    EXPECT_EQ(mission->stage, 1);
    LeaveVehicle();
    EXPECT_EQ(StateEntries(*mission, "cBIK_B01::State_GetMissionBike"), waits + 1);
    EXPECT_TRUE(IsObjectiveShown(bikb01::kTextGetBike));
    mission->bike.SetHealth(120);
    mission->BikeDamaged();
    EXPECT_EQ(mission->bikeDamagedOnce, 1);
    EXPECT_EQ(mission->bikeDamagedTwice, 0);
    mission->bike.SetHealth(70);
    mission->BikeDamaged();
    EXPECT_EQ(mission->bikeDamagedTwice, 1);
    EndByHand();
}

// The legs: 6, 5 and 6 waypoints, the set pieces changed on the way, the
// index back to 0 at each leg's end.
TEST_F(BikB01Test, TheLegsCountTheirWaypointsAndChangeTheSetPieces) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    struct sCase {
        int32_t stage;
        int32_t waypoints;
    };
    for (const sCase& leg : {sCase{3, 6}, sCase{5, 5}, sCase{7, 6}}) {
        SCOPED_TRACE(leg.stage);
        mission->stage = leg.stage;
        mission->waypointIndex = 0;
        for (int32_t i = 1; i < leg.waypoints; ++i) {
            EXPECT_FALSE(mission->AdvanceWaypoint());
            if (leg.stage == 5 && i == 3) {
                EXPECT_FALSE(mission->area1.parked[0].IsValid());
                EXPECT_TRUE(mission->area2.HasLiveGoon());
            }
            if (leg.stage == 7 && i == 2) {
                EXPECT_FALSE(mission->area2.HasLiveGoon());
            }
            if (leg.stage == 7 && i == 5) {
                EXPECT_TRUE(mission->gang.HasLiveRider());
            }
        }
        EXPECT_TRUE(mission->AdvanceWaypoint());
        EXPECT_EQ(mission->waypointIndex, 0);
    }
    EndByHand();
}

// The jumps: coming within the take-off's reach at ground level (beside
// the ramp) does nothing; a landing outside the zone re-arms the trigger (jump 2 also its GPS route);
// a remount in stage 4 or 11 after a landing skips the jump.
TEST_F(BikB01Test, TheJumpsTakeOffOnlyInTheAirAndLandInTheZone) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    Board(mission->bike);
    mission->stage = 11;
    mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_PerformStunt));
    sRunner->RunFrames(2);
    bikb01::cMissionStunt& stunt = mission->stunt;
    const uint32_t monitors = StateEntries(stunt, "cMissionStunt::State_Monitor");
    // On the ground beside its ramp, within the trigger's reach: nothing.
    constexpr int32_t kBesideTheRamp = 19 * kFixedOne / 4;
    ASSERT_TRUE(PutBike({gPlaces.jumpTwoTakeOff.x, gPlaces.jumpTwoTakeOff.y + kBesideTheRamp, 0}));
    sRunner->RunFrames(5);
    EXPECT_EQ(StateEntries(stunt, "cMissionStunt::State_Monitor"), monitors);
    EXPECT_FALSE(stunt.jumpVehicle.IsValid());
    // In the air, down outside the zone: tried again.
    ASSERT_TRUE(JumpTwoTakeOff());
    sRunner->RunFrames(1);
    // Down beyond the zone's east edge (x 740).
    ASSERT_TRUE(PutBike({gPlaces.jumpTwoTakeOff.x + 37 * kFixedOne, gPlaces.jumpTwoTakeOff.y, 0}));
    sRunner->RunFrames(5);
    EXPECT_EQ(StateEntries(stunt, "cMissionStunt::State_Monitor"), monitors + 1);
    EXPECT_EQ(StateEntries(stunt, "cMissionStunt::State_Passed"), 0u);
    // The landing made, the bike left and taken again: on to the monument.
    stunt.landed = 1;
    LeaveVehicle();
    ASSERT_GE(StateEntries(*mission, "cBIK_B01::State_GetMissionBike"), 2u);
    Board(mission->bike);
    EXPECT_EQ(mission->stage, 12);
    EXPECT_EQ(StateEntries(*mission, "cBIK_B01::State_GoToMonument"), 1u);
    EndByHand();
}

// The bomb: riding into the spot hands nothing over; on foot inside, the
// bomb; leaving takes it back; a throw starts the game, first with 30 as
// its third value; a failed game is retried.
TEST_F(BikB01Test, TheBombIsHandedOverOnFootAndRetriedAfterAFailure) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    Board(mission->bike);
    mission->stage = 13;
    mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_PlantBomb));
    bikb01::cMissionBomb& bomb = mission->bomb;
    ASSERT_TRUE(PutBike(gPlaces.plant));
    sRunner->RunFrames(5);
    EXPECT_EQ(bomb.mayPlant, 0);
    EXPECT_EQ(StateEntries(bomb, "cMissionBomb::State_CanPlantBomb"), 0u);
    LeaveVehicle();
    GetScriptPlayer(0).SetPosition(gPlaces.plant);
    sRunner->RunFrames(5);
    EXPECT_EQ(bomb.mayPlant, 1);
    // Away and back.
    GetScriptPlayer(0).SetPosition({gPlaces.plant.x, gPlaces.plant.y + 14 * kFixedOne, 0});
    sRunner->RunFrames(5);
    EXPECT_EQ(bomb.mayPlant, 0);
    GetScriptPlayer(0).SetPosition(gPlaces.plant);
    sRunner->RunFrames(5);
    ASSERT_EQ(bomb.mayPlant, 1);
    ASSERT_TRUE(Throw());
    for (int32_t i = 0; i < 120 && CurrentScreen().GetCurrentAppId() != bikb01::kBombPlantingApp; ++i) {
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(bomb.firstAttempt, 0);
    EXPECT_EQ(bomb.miniGameRunning, 1);
    // A failed game: back to the spot after 15 frames.
    auto* app = dynamic_cast<Gui::cBombPlantingApp*>(CurrentScreen().GetCurrentApp());
    ASSERT_NE(app, nullptr);
    app->Finish(0);
    sRunner->RunFrames(25);
    EXPECT_EQ(bomb.miniGameRunning, 0);
    EXPECT_GE(StateEntries(bomb, "cMissionBomb::State_GetInside"), 3u);
    EXPECT_EQ(bomb.mayPlant, 1);
    EndByHand();
}

// A gang with no live rider and a compound with no live goon hold the
// mission no longer: each stage goes on at once.
TEST_F(BikB01Test, AStageWithNobodyLeftToFightGoesOnAtOnce) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    Board(mission->bike);
    mission->stage = 6;
    ASSERT_FALSE(mission->area2.HasLiveGoon());
    mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_ClearCompound));
    EXPECT_EQ(mission->stage, 7);
    mission->stage = 8;
    ASSERT_FALSE(mission->gang.HasLiveRider());
    mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_RivalTakedown));
    EXPECT_EQ(mission->stage, 9);
    EXPECT_GE(StateEntries(*mission, "cBIK_B01::State_MeetLebrun"), 1u);
    EndByHand();
}

// The monument's groups: put back to state 0 at the start and by a fail.
TEST_F(BikB01Test, AFailPutsTheMonumentGroupsBack) {
    cScriptSwapManager& swaps = gScriptMain.SwapManager();
    const auto state = [&](uint32_t group) {
        for (const sSwapEntry& entry : swaps.Entries()) {
            if (entry.group == group) return static_cast<int32_t>(entry.state);
        }
        return -1;
    };
    ASSERT_TRUE(swaps.SetObjectGroupState(3, 1));
    ASSERT_TRUE(swaps.SetObjectGroupState(2, 1));
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(state(3), 0);
    EXPECT_EQ(state(2), 0);
    ASSERT_TRUE(swaps.SetObjectGroupState(3, 1));
    ASSERT_TRUE(swaps.SetObjectGroupState(2, 1));
    const size_t before = ReportCount();
    mission->OutOfTime();
    ASSERT_TRUE(ReportAfter(before, 5).has_value());
    EXPECT_EQ(state(3), 0);
    EXPECT_EQ(state(2), 0);
    EndByHand();
}

// The burnout counts only when the accelerator is pressed again within 90
// frames of its release; else the wait starts over, help delay and all.
TEST_F(BikB01Test, TheBurnoutStartsOverWhenTheAcceleratorStaysUp) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    Board(mission->bike);
    mission->stage = 2;
    mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_Burnout));
    EXPECT_TRUE(Waits("cBIK_B01::BurnHelp"));
    mission->bike.GetEntity()->PostBurnout();
    sRunner->RunFrames(2);
    ASSERT_TRUE(Waits("cBIK_B01::ReleaseAccel"));
    EXPECT_FALSE(Waits("cBIK_B01::BurnoutActive"));
    mission->ReleaseAccel();
    EXPECT_TRUE(Waits("cBIK_B01::DoneBurnout"));
    sRunner->RunFrames(92);
    EXPECT_FALSE(Waits("cBIK_B01::DoneBurnout"));
    EXPECT_TRUE(Waits("cBIK_B01::BurnoutActive"));
    EXPECT_TRUE(Waits("cBIK_B01::BurnHelp"));
    EXPECT_EQ(mission->stage, 2);
    // Released and pressed again in time: on to the first leg.
    mission->bike.GetEntity()->PostBurnout();
    sRunner->RunFrames(2);
    mission->ReleaseAccel();
    mission->DoneBurnout();
    EXPECT_EQ(mission->stage, 3);
    EXPECT_GE(StateEntries(*mission, "cBIK_B01::State_FollowRoute"), 1u);
    EndByHand();
}

// The last marker of a leg looks at the final point, which shows no marker;
// a remount inside the current waypoint counts it at once.
TEST_F(BikB01Test, TheLastMarkerLooksAtTheFinalPointAndARemountInsideCounts) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    Board(mission->bike);
    mission->stage = 3;
    mission->waypointIndex = 5;
    mission->routeRestart = 1;
    mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_FollowRoute));
    ASSERT_TRUE(mission->nextWaypointMarker.IsValid());
    const sFixedVector final = mission->nextWaypointMarker.GetCentre();
    EXPECT_EQ(final.x, bikb01::kLegAFinal.x);
    EXPECT_EQ(final.y, bikb01::kLegAFinal.y);
    EXPECT_EQ(mission->waypointIndex, 5);
    // Off the bike, onto the waypoint, and on again.
    LeaveVehicle();
    ASSERT_TRUE(PutBike(bikb01::kLegA[5]));
    GetScriptPlayer(0).SetPosition(bikb01::kLegA[5]);
    sRunner->RunFrames(2);
    Board(mission->bike);
    EXPECT_EQ(mission->stage, 4);
    EXPECT_EQ(mission->waypointIndex, 0);
    EXPECT_GE(StateEntries(*mission, "cBIK_B01::State_PerformStunt"), 1u);
    EndByHand();
}

// --- the set pieces and scenes -------------------------------------------------

int32_t Heading360(int32_t degrees) { return ((degrees % 360) + 360) % 360; }

// The globe: each landing takes 1.0 off its speed and 0.2 off its bounce;
// with no bounce left it lands every frame and slides to a stop.
TEST_F(BikB01Test, TheGlobeBouncesLessEachTimeAndSlidesToAStop) {
    bikb01::cGlobe globe;
    globe.startX = bikb01::kGlobeStart.x;
    globe.travelY = bikb01::kGlobeStart.y;
    globe.height = bikb01::cGlobe::kGround;
    globe.forwardSpeed = bikb01::cGlobe::kStartSpeed;
    globe.verticalSpeed = bikb01::cGlobe::kStartLift;
    globe.bounceFactor = kFixedOne;
    int32_t landings = 0;
    int32_t flatLandings = 0;
    int32_t frames = 0;
    while (frames < 5000) {
        const int32_t speed = globe.forwardSpeed;
        const int32_t bounce = globe.bounceFactor;
        const bool going = globe.Step();
        ++frames;
        if (globe.forwardSpeed != speed) {
            ++landings;
            EXPECT_EQ(globe.forwardSpeed, speed - kFixedOne);
            EXPECT_EQ(globe.bounceFactor, bounce - 819);
            EXPECT_EQ(globe.height, bikb01::cGlobe::kGround);
            if (bounce <= 0) ++flatLandings;
        } else {
            // Between landings only while it still bounces.
            EXPECT_GT(bounce, 0);
        }
        if (!going) break;
    }
    EXPECT_EQ(landings, 21);
    EXPECT_EQ(globe.forwardSpeed, 0);
    EXPECT_GT(flatLandings, 10);
    EXPECT_FALSE(globe.Step());
}

// The impact's fade stops the globe wherever it is and lays it at the
// bikes; a fade already complete goes on at once; the root leaves the
// broken monument and the fallen globe in the world.
TEST_F(BikB01Test, TheImpactStopsTheGlobeAndTheRootLeavesItFallen) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    bikb01::cCutscene_Globe& scene = mission->globeScene;
    scene.globe.Setup();
    ASSERT_TRUE(scene.globe.prop.IsValid());
    scene.globe.SetState(MVK_SCRIPT_FN(cGlobe::State_Monitor));
    sRunner->RunFrames(5);
    EXPECT_GT(scene.globe.travelY, bikb01::kGlobeStart.y);
    scene.FadeOut_Impact();
    const sFixedVector rest = scene.globe.prop.GetPosition();
    EXPECT_EQ(rest.x, bikb01::kGlobeRest.x);
    EXPECT_EQ(rest.y, bikb01::kGlobeRest.y);
    EXPECT_EQ(rest.z, bikb01::kGlobeRest.z);
    const int32_t travel = scene.globe.travelY;
    sRunner->RunFrames(5);
    EXPECT_EQ(scene.globe.travelY, travel);
    EXPECT_EQ(scene.globe.prop.GetPosition().y, bikb01::kGlobeRest.y);
    // On a black screen the detonation's fade is complete: part two at once.
    FadeOutNow(GetPlayer(0), 0, false, true);
    sRunner->RunFrames(2);
    scene.State_Detonate();
    const sFixedVector partTwo = GetScriptPlayer(0).GetPosition();
    EXPECT_EQ(partTwo.x, Units(670.00));
    EXPECT_EQ(partTwo.y, Units(45.00));
    FadeInNow(GetPlayer(0), 0, false, true);
    scene.running = 1;
    scene.Cleanup();
    EXPECT_FALSE(scene.globe.prop.IsValid());
    mission->Callback_DoneGlobe();
    cScriptSwapManager& swaps = gScriptMain.SwapManager();
    const auto state = [&](uint32_t group) {
        for (const sSwapEntry& entry : swaps.Entries()) {
            if (entry.group == group) return static_cast<int32_t>(entry.state);
        }
        return -1;
    };
    EXPECT_EQ(state(bikb01::kGlobeGroup), 2);
    EXPECT_EQ(state(bikb01::kPlinthGroup), 1);
    ASSERT_TRUE(mission->globeProp.IsValid());
    const sFixedVector fallen = mission->globeProp.GetPosition();
    EXPECT_EQ(fallen.x, bikb01::kGlobeRest.x);
    EXPECT_EQ(fallen.y, bikb01::kGlobeRest.y);
    EXPECT_EQ(fallen.z, bikb01::kGlobeRest.z);
    EndByHand();
    // A retry starts with the monument standing again: the fallen globe's
    // state 2 goes back to 0 too.
    mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(state(bikb01::kGlobeGroup), 0);
    EXPECT_EQ(state(bikb01::kPlinthGroup), 0);
    EndByHand();
}

// The onlookers: none beyond 80.0; close on foot warns, stepping back to
// 7.5 resets, 150 frames close after the warning give the player away; a
// bike at 10.0 or faster never warns; the crowd's warning text at most once
// in 210 frames.
TEST_F(BikB01Test, TheOnlookersWarnResetAndGiveThePlayerAway) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    mission->crowd.Place();
    mission->crowd.owner = mission->MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Detected));
    bikb01::cAICrowd& onlooker = mission->crowd.onlookers[0];
    const sFixedVector at = onlooker.point;
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetPosition({at.x + 81 * kFixedOne, at.y, 0});
    onlooker.Watch();
    EXPECT_EQ(onlooker.present, 0);
    EXPECT_FALSE(onlooker.ped.IsValid());
    player.SetPosition({at.x + 79 * kFixedOne, at.y, 0});
    onlooker.Watch();
    EXPECT_EQ(onlooker.present, 1);
    EXPECT_TRUE(onlooker.ped.IsValid());
    // Close on foot: the warning, once for the crowd.
    player.SetPosition({at.x + 5 * kFixedOne, at.y, 0});
    onlooker.Watch();
    EXPECT_EQ(onlooker.warned, 1);
    EXPECT_EQ(mission->crowd.warningShown, 1);
    EXPECT_TRUE(IsObjectiveShown(bikb01::cCrowdManager::kTextWarning));
    ClearAllObjectives();
    mission->crowd.State_Warning();
    EXPECT_FALSE(IsObjectiveShown(bikb01::cCrowdManager::kTextWarning));
    for (int32_t i = 0; i < 20; ++i) onlooker.Watch();
    EXPECT_EQ(onlooker.closeCounter, 20);
    // Back to 7.5: reset.
    player.SetPosition({at.x + Units(7.5), at.y, 0});
    onlooker.Watch();
    EXPECT_EQ(onlooker.warned, 0);
    EXPECT_EQ(onlooker.closeCounter, 0);
    // On a bike at 10.0 or more, however close: nothing.
    ASSERT_TRUE(mission->bike.IsValid());
    Board(mission->bike);
    ASSERT_TRUE(mission->bike.SetPosition({at.x + 3 * kFixedOne, at.y, 0}));
    for (int32_t i = 0; i < 5; ++i) {
        mission->bike.SetVelocity({0, 11 * kFixedOne, 0});
        ASSERT_GE(mission->bike.GetSpeed(), bikb01::cAICrowd::kPassingSpeed);
        onlooker.Watch();
    }
    EXPECT_EQ(onlooker.warned, 0);
    LeaveVehicle();
    // The crowd's text comes back after 210 frames.
    sRunner->RunFrames(bikb01::cCrowdManager::kWarningFrames + 2);
    EXPECT_EQ(mission->crowd.warningShown, 0);
    // 150 frames close after the warning: given away.
    player.SetPosition({at.x + 5 * kFixedOne, at.y, 0});
    const size_t before = ReportCount();
    for (int32_t i = 0; i <= bikb01::cAICrowd::kCloseFrames && ReportCount() == before; ++i) onlooker.Watch();
    const std::optional<sKitReport> report = ReportAfter(before, 5);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 3, bikb01::kTextDetected}));
    EndByHand();
}

// Killing an onlooker gives the player away, also while it dives.
TEST_F(BikB01Test, KillingAnOnlookerGivesThePlayerAwayEvenInADive) {
    for (const bool diving : {false, true}) {
        SCOPED_TRACE(diving);
        cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
        ASSERT_NE(mission, nullptr);
        mission->crowd.Place();
        mission->crowd.owner = mission->MakeCallback(MVK_SCRIPT_FN(cBIK_B01::Detected));
        bikb01::cAICrowd& onlooker = mission->crowd.onlookers[3];
        GetScriptPlayer(0).SetPosition({onlooker.point.x + 20 * kFixedOne, onlooker.point.y, 0});
        sRunner->RunFrames(2);
        ASSERT_TRUE(onlooker.ped.IsValid());
        if (diving) {
            onlooker.SetState(MVK_SCRIPT_FN(cAICrowd::State_Dive));
            EXPECT_EQ(StateEntries(onlooker, "cAICrowd::State_Dive"), 1u);
        }
        const size_t before = ReportCount();
        ASSERT_TRUE(onlooker.ped.Kill(false));
        const std::optional<sKitReport> report = ReportAfter(before, 10);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 3, bikb01::kTextDetected}));
        EndByHand();
    }
}

// The rivals: one down in stage 8 speeds the others up, the second ends
// the takedown; one killed before stage 8 stops the gang, and stage 8 then
// goes on at once; a bike at 79 health lets its rider fall, once.
TEST_F(BikB01Test, TheRivalsReportTheirDeathsToTheTakedown) {
    {
        cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
        ASSERT_NE(mission, nullptr);
        Board(mission->bike);
        mission->stage = 7;
        mission->waypointIndex = 4;
        mission->AdvanceWaypoint();
        ASSERT_TRUE(mission->gang.HasLiveRider());
        mission->stage = 8;
        mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_RivalTakedown));
        EXPECT_EQ(mission->gang.requiredDeaths, 2);
        EXPECT_TRUE(mission->gang.bikers[0].blip.IsValid());
        ASSERT_TRUE(mission->gang.bikers[0].rider.Kill(false));
        sRunner->RunFrames(3);
        EXPECT_EQ(mission->gang.deathCount, 1);
        EXPECT_EQ(mission->stage, 8);
        EXPECT_EQ(StateEntries(mission->gang, "cAIGang::State_Running"), 2u);
        EXPECT_FALSE(mission->gang.bikers[0].rider.IsValid());
        // Falling off: once the bike is down to 79.
        bikb01::cAIBiker& biker = mission->gang.bikers[1];
        ASSERT_TRUE(biker.bike.SetHealth(79));
        biker.CheckFall();
        EXPECT_EQ(biker.mayFall, 1);
        ASSERT_TRUE(biker.bike.SetHealth(60));
        biker.CheckFall();
        EXPECT_EQ(biker.mayFall, 1);
        ASSERT_TRUE(mission->gang.bikers[2].rider.Kill(false));
        sRunner->RunFrames(3);
        EXPECT_EQ(mission->stage, 9);
        EXPECT_FALSE(mission->gang.HasLiveRider());
        EndByHand();
    }
    {
        cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
        ASSERT_NE(mission, nullptr);
        Board(mission->bike);
        mission->stage = 7;
        mission->waypointIndex = 4;
        mission->AdvanceWaypoint();
        ASSERT_TRUE(mission->gang.bikers[1].rider.Kill(false));
        sRunner->RunFrames(3);
        EXPECT_EQ(StateEntries(mission->gang, "cAIGang::State_Stopped"), 1u);
        EXPECT_FALSE(mission->gang.HasLiveRider());
        mission->stage = 8;
        mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_RivalTakedown));
        EXPECT_EQ(mission->stage, 9);
        EndByHand();
    }
}

// The hangout: a second entry builds nothing again, the meeting repairs
// the parked vehicles; car 1 stops after its third waypoint, car 2 wanders.
TEST_F(BikB01Test, TheHangoutIsBuiltOnceAndItsCarsDriveOff) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    Board(mission->bike);
    sRunner->RunFrames(2);
    ASSERT_EQ(mission->stage, 1);
    ASSERT_TRUE(mission->area1.parked[0].IsValid());
    ASSERT_TRUE(mission->area1.hangout.IsValid());
    const cEntity* first = mission->area1.parked[0].GetEntity();
    LeaveVehicle();
    Board(mission->bike);
    EXPECT_EQ(mission->area1.parked[0].GetEntity(), first);
    ASSERT_TRUE(mission->area1.parked[0].SetHealth(100));
    mission->area1.Setup(1);
    EXPECT_EQ(mission->area1.parked[0].GetEntity(), first);
    EXPECT_EQ(mission->area1.parked[0].GetHealth(), 255);
    bikb01::cAICar& car1 = mission->area1.cars[0];
    bikb01::cAICar& car2 = mission->area1.cars[1];
    EXPECT_EQ(car1.waypointCount, 3);
    EXPECT_EQ(car1.wanderAtEnd, 0);
    EXPECT_EQ(car2.wanderAtEnd, 1);
    EXPECT_FALSE(car1.AddWaypoint({}, 0));
    car1.SetState(MVK_SCRIPT_FN(cAICar::State_Monitor));
    car1.Callback_AtWaypoint();
    car1.Callback_AtWaypoint();
    EXPECT_EQ(car1.waypointIndex, 2);
    EXPECT_EQ(StateEntries(car1, "cAICar::State_Monitor"), 3u);
    car1.Callback_AtWaypoint();
    EXPECT_EQ(car1.waypointIndex, 2);
    EXPECT_EQ(StateEntries(car1, "cAICar::State_Monitor"), 3u);
    EndByHand();
}

// The compound: dead goons get no cover slot; vehicles 6 and 7 below 30
// each take their cover point once; the first prop destroyed takes the
// cover of all three; the last goon's death clears the compound.
TEST_F(BikB01Test, TheCompoundLosesCoverAndReportsItsLastGoon) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    Board(mission->bike);
    // The hangout's set goes first, as at the second leg's third waypoint.
    mission->area1.Finish();
    bikb01::cMissionArea2& compound = mission->area2;
    compound.Setup();
    EXPECT_EQ(compound.cover.pointCount, 11);
    ASSERT_TRUE(compound.goons[0].goon.IsValid());
    ASSERT_TRUE(compound.goons[0].goon.Kill(false));
    sRunner->RunFrames(2);
    mission->stage = 6;
    compound.SetState(MVK_SCRIPT_FN(cMissionArea2::State_Monitor));
    mission->SetState(MVK_SCRIPT_FN(cBIK_B01::State_ClearCompound));
    EXPECT_FALSE(compound.cover.HasPed(compound.goons[0].goon));
    EXPECT_FALSE(compound.goons[0].blip.IsValid());
    EXPECT_TRUE(compound.cover.HasPed(compound.goons[1].goon));
    EXPECT_TRUE(compound.goons[1].blip.IsValid());
    // Hit after hit on the two cars still standing as cover (a burning car
    // is hit every frame) takes no more of the event pool than the first.
    const auto hit = [&](size_t vehicle) {
        sDamageInfo damage;
        damage.attacker = mission->bike.GetEntity();
        damage.amount = 1;
        compound.vehicles[vehicle].GetEntity()->OnDamaged(damage);
        sRunner->RunFrames(1);
    };
    hit(5);
    hit(6);
    const uint16_t freeNodes = CallbackPool().FreeCount();
    for (int32_t round = 0; round < 20; ++round) hit(round % 2 == 0 ? 5 : 6);
    // (A few nodes of slack for the rest of the world's frames.)
    constexpr uint16_t kSlack = 8;
    EXPECT_GE(CallbackPool().FreeCount() + kSlack, freeNodes) << "listeners added on every hit";
    EXPECT_EQ(compound.cover.pointCount, 11) << "both still above 30";
    ASSERT_TRUE(compound.vehicles[5].SetHealth(20));
    compound.Callback_HitCar();
    EXPECT_EQ(compound.cover.pointCount, 10);
    compound.Callback_HitCar();
    EXPECT_EQ(compound.cover.pointCount, 10);
    ASSERT_TRUE(compound.vehicles[6].SetHealth(29));
    compound.Callback_HitCar();
    EXPECT_EQ(compound.cover.pointCount, 9);
    compound.Callback_HitProp();
    EXPECT_EQ(compound.cover.pointCount, 6);
    compound.Callback_HitProp();
    EXPECT_EQ(compound.cover.pointCount, 6);
    for (size_t i = 1; i < compound.goons.size(); ++i) {
        if (compound.goons[i].IsUp()) compound.goons[i].goon.Kill(false);
    }
    sRunner->RunFrames(3);
    EXPECT_EQ(mission->stage, 7);
    EndByHand();
}

// The intro on a faded screen turns the player to -90 and plays after 15
// frames of fade-in; on a clear one to 90 at once. Its door is a unit
// taller than the refusal's.
TEST_F(BikB01Test, TheIntroFacesByTheFadeAndItsDoorIsTaller) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    bikb01::cCutscene_Intro& intro = mission->intro;
    const auto playing = [&] {
        const sSequence* shown = intro.slot >= 0 ? intro.Slot(intro.slot) : nullptr;
        return shown != nullptr && shown->playing != 0;
    };
    FadeOutNow(GetPlayer(0), 0, false, true);
    sRunner->RunFrames(2);
    intro.Setup(sCallbackHandle(), sCallbackHandle());
    EXPECT_EQ(Heading360(GetScriptPlayer(0).GetHeading()), 270);
    EXPECT_FALSE(playing());
    sRunner->RunFrames(17);
    EXPECT_TRUE(playing());
    intro.SequenceEnd();
    sRunner->RunFrames(2);
    intro.Setup(sCallbackHandle(), sCallbackHandle());
    EXPECT_EQ(Heading360(GetScriptPlayer(0).GetHeading()), 90);
    EXPECT_TRUE(playing());
    intro.WalkOut();
    EXPECT_EQ(intro.door.doorSize[0], Units(2.50));
    EXPECT_EQ(intro.door.doorSize[1], Units(5.00));
    intro.SequenceEnd();
    EXPECT_EQ(intro.bikeEventCame, 1);
    mission->buyInScene.WalkOut();
    EXPECT_EQ(mission->buyInScene.door.doorSize[0], Units(2.50));
    EXPECT_EQ(mission->buyInScene.door.doorSize[1], Units(4.00));
    sRunner->RunFrames(5);
    EndByHand();
}

// A Lebrun scene skipped before the drop still makes the bomb; after the
// outro the bike stands back at the hangout, facing 240, proof against the
// player's aim and let go.
TEST_F(BikB01Test, SkippedScenesStillMakeTheBombAndTheOutroReturnsTheBike) {
    cBIK_B01* mission = LaunchTo("cBIK_B01::State_GetMissionBike");
    ASSERT_NE(mission, nullptr);
    bikb01::cCutscene_Lebrun& lebrun = mission->lebrunScene;
    lebrun.bombHandle = mission->MakeCallback(MVK_SCRIPT_FN(cBIK_B01::SetupBomb));
    lebrun.bombDropped = 0;
    lebrun.skipped = 1;
    ASSERT_FALSE(mission->bombProp.IsValid());
    lebrun.OutroCleanup();
    EXPECT_TRUE(mission->bombProp.IsValid());
    EXPECT_EQ(lebrun.bombDropped, 1);
    const sFixedVector placed = GetScriptPlayer(0).GetPosition();
    EXPECT_EQ(placed.x, bikb01::kBookendPlayer.x);
    EXPECT_EQ(placed.y, bikb01::kBookendPlayer.y);
    // The outro's clean-up.
    Vehicle bike;
    bike.Assign(mission->bike);
    ASSERT_TRUE(bike.IsValid());
    mission->outroScene.bike.Assign(bike);
    mission->outroScene.OutroCleanup();
    EXPECT_FALSE(mission->outroScene.bike.IsValid());
    const sFixedVector back = bike.GetPosition();
    EXPECT_EQ(back.x, bikb01::kBikeReturned.x);
    EXPECT_EQ(back.y, bikb01::kBikeReturned.y);
    EXPECT_EQ(Heading360(bike.GetHeading()), 240);
    // The proofs make it untargetable, the clean-up's last word targetable again.
    EXPECT_TRUE(bike.IsTargetable());
    bike.Reset();
    EndByHand();
}

}  // namespace
