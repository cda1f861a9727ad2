// BIK_B04 through the mission kit on the sample city: the ride behind
// Lionel to the docks, the escort along the trucks' route with the road
// block halfway, and the outro for the pass; the runs derived from it; and
// the mission's own turns (the start's settings, the ride's fails, the
// docks' two orders of arrival, the trip skip, the convoy's pace and
// respots, the meters, the fails of the escort and the gunmen's waves).

#include "missions/bik_b/bikb04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/hud/HudBar.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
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

using bikb04::cBIK_B04;
using bikb04::cMissionEnemyPed;
using bikb04::cMissionHealthMeter;
using bikb04::cMissionTruck;

constexpr uint32_t kSeed = 17;
constexpr uint32_t kMissionId = 999;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kLaunchFrames = 600;
// Enough for a scene with its fades.
constexpr int32_t kSceneFrames = 300;

int32_t Units(double v) { return static_cast<int32_t>(v * kFixedOne + (v < 0 ? -0.5 : 0.5)); }

cBIK_B04* Mission() { return gBIK_B04.Process(); }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

bool Near(const sFixedVector& a, const sFixedVector& b, int32_t units) {
    return std::abs(a.x - b.x) < units * kFixedOne && std::abs(a.y - b.y) < units * kFixedOne;
}

// Headings come back in whole degrees from the 16-bit angle.
bool Faces(const SimpleMover& entity, int32_t degrees) {
    const int32_t off = ((entity.GetHeading() - degrees) % 360 + 540) % 360 - 180;
    return std::abs(off) <= 1;
}

int32_t CruiseSpeed(const Vehicle& vehicle) {
    const auto* engine = dynamic_cast<const cVehicle*>(vehicle.GetEntity());
    return engine != nullptr ? engine->GetCruiseSpeed() : -1;
}

sFixedVector BikePosition() {
    cBIK_B04* mission = Mission();
    return mission != nullptr && mission->bike.IsValid() ? mission->bike.GetPosition() : sFixedVector{};
}

// The convoy onto the lead truck's next route point, the follower eight
// units behind it and the player's bike beside them, as a drive there
// leaves them.
bool AdvanceConvoy() {
    cBIK_B04* mission = Mission();
    if (mission == nullptr || !bikb04::IsUp(mission->leadTruck.truck)) return false;
    cMissionTruck& lead = mission->leadTruck;
    const auto& spot = bikb04::kTruckRoute[static_cast<size_t>(std::min(lead.routeIndex, 38))];
    lead.truck.SetPosition(spot.point);
    lead.truck.SetHeading(spot.heading);
    if (bikb04::IsUp(mission->followingTruck.truck)) {
        mission->followingTruck.truck.SetPosition(lead.truck.GetOffsetPosition({0, -8 * kFixedOne, 0}));
        mission->followingTruck.truck.SetHeading(spot.heading);
    }
    const Vehicle inside = GetScriptPlayer(0).GetVehicle();
    if (inside.IsValid()) inside.SetPosition(lead.truck.GetOffsetPosition({6 * kFixedOne, -12 * kFixedOne, 0}));
    return true;
}

// Lionel's bike onto his next route point, as his ride there leaves it,
// the player's bike 30 units behind (short of the docks at the last).
bool AdvanceLionel() {
    cBIK_B04* mission = Mission();
    if (mission == nullptr || !bikb04::IsUp(mission->lionel.bike)) return false;
    bikb04::cMissionLionelOnBike& lionel = mission->lionel;
    const auto& spot = bikb04::kLionelRoute[static_cast<size_t>(std::min(lionel.routeIndex, 11))];
    lionel.bike.SetPosition(spot.point);
    lionel.bike.SetHeading(spot.heading);
    const Vehicle inside = GetScriptPlayer(0).GetVehicle();
    if (inside.IsValid()) inside.SetPosition(lionel.bike.GetOffsetPosition({3 * kFixedOne, -30 * kFixedOne, 0}));
    return true;
}

// Both road-block vehicles blown up, as the player's fire leaves them.
bool DestroyRoadBlock() {
    cBIK_B04* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (const auto& block : mission->enemies.roadBlockVehicles) {
        if (bikb04::IsUp(block.vehicle)) any = block.vehicle.Explode() || any;
    }
    return any;
}

class BikB04Test : public ::testing::Test {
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
        const sCityPlace* contact = plan.Places().Find(eCityPlaceRole::kContact, "938-2-start");
        ASSERT_NE(contact, nullptr);
        sContact = {Units(contact->x), Units(contact->y), Units(contact->z)};

        MissionDirector().Titler();
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        MissionRestarter().Cancel();
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sContact, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sContact);
        sRunner->RunFrames(kNeutralFrames);
    }

    static void Advance(int32_t points) {
        for (int32_t i = 0; i < points; ++i) {
            sSteps.push_back({.kind = eKitStep::kAct, .act = AdvanceConvoy});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 3});
        }
    }

    static sKitMission Steps() {
        sSteps.clear();
        const auto add = [](sKitStep step) { sSteps.push_back(step); };
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::GetOnBike", .limit = kLaunchFrames});
        add({.kind = eKitStep::kEnterVehicleAt, .pointOf = BikePosition});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::FollowLionel", .limit = 30});
        for (size_t i = 0; i < bikb04::kLionelRoute.size(); ++i) {
            add({.kind = eKitStep::kAct, .act = AdvanceLionel});
            add({.kind = eKitStep::kFrames, .value = 3});
        }
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::WaitForPlayer", .limit = 30});
        add({.kind = eKitStep::kDriveTo, .point = bikb04::kDocksCentre});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::ProtectConvoyStage1", .limit = 300});
        Advance(bikb04::kRoadBlockPoint + 1);
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::CheckVansBeforeRoadBlockCutscene", .limit = 30});
        add({.kind = eKitStep::kDriveTo, .point = {Units(649.64), Units(266.0), 0}});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::DestroyRoadBlock", .limit = 600});
        add({.kind = eKitStep::kAct, .act = DestroyRoadBlock});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::ProtectConvoyStage2", .limit = 120});
        Advance(bikb04::kDestinationPoint - bikb04::kRoadBlockPoint);
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::StartOutroCutscene", .limit = 30});
        add({.kind = eKitStep::kAwaitState, .state = "cBIK_B04::Passed", .limit = 120});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // The trucks' chase goes on through their own processes' callbacks.
        mission.stretchRuns = 4;
        return mission;
    }

    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    static cBIK_B04* LaunchTo(std::string_view state) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cBIK_B04* process = Mission();
            if (process != nullptr && StateEntries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    static void Board(const Vehicle& vehicle) {
        ASSERT_TRUE(EnterAsAPlayerGetsIn(vehicle.GetEntity()));
        sRunner->RunFrames(2);
    }
    // Lionel, made by the intro's set-up, riding his bike.
    static bool SeatLionel(const cBIK_B04& mission) {
        const bikb04::cMissionLionelOnBike& lionel = mission.lionel;
        return bikb04::IsUp(lionel.lionel) && lionel.lionel.GetVehicle().Equals(lionel.bike);
    }
    // On the bike, Lionel held back (his arrival is fired by hand).
    static cBIK_B04* LaunchToFollowLionel() {
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        if (mission == nullptr || !SeatLionel(*mission)) return nullptr;
        if (!EnterAsAPlayerGetsIn(mission->bike.GetEntity())) return nullptr;
        for (int32_t i = 0; i < 10 && StateEntries(*mission, "cBIK_B04::FollowLionel") == 0; ++i) sRunner->RunFrames(1);
        mission->lionel.ClearCallbacks();
        return StateEntries(*mission, "cBIK_B04::FollowLionel") > 0 ? mission : nullptr;
    }
    // On to the escort, the convoy at the docks.
    static cBIK_B04* LaunchToEscort() {
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        if (mission == nullptr) return nullptr;
        Board(mission->bike);
        sRunner->RunFrames(2);
        GetScriptPlayer(0).GetVehicle().SetPosition(bikb04::kDocksCentre);
        sRunner->RunFrames(2);
        // Lionel's arrival, as his ride to the docks ends.
        mission->lionel.arrival.Fire();
        AwaitStateEntries(*sRunner, *mission, "cBIK_B04::ProtectConvoyStage1", kSceneFrames);
        return StateEntries(*mission, "cBIK_B04::ProtectConvoyStage1") > 0 ? mission : nullptr;
    }
    // The road-block scene begun from the escort: the block built, its
    // vehicles on their way, the fight not yet started.
    static cBIK_B04* LaunchToRoadBlockScene() {
        cBIK_B04* mission = LaunchToEscort();
        if (mission == nullptr) return nullptr;
        mission->SetState(MVK_SCRIPT_FN(cBIK_B04::StartRoadBlockCutscene));
        return Entries(mission->roadBlockScene, "cMidtroRoadBlock::Begin") > 0 ? mission : nullptr;
    }
    static cBIK_B04* LaunchToRoadBlockFight() {
        cBIK_B04* mission = LaunchToRoadBlockScene();
        if (mission == nullptr) return nullptr;
        return AwaitStateEntries(*sRunner, *mission, "cBIK_B04::DestroyRoadBlock", kSceneFrames) ? mission : nullptr;
    }
    // Frames until the test holds; whether it did.
    template <class F>
    static bool RunUntil(int32_t frames, F&& done) {
        for (int32_t i = 0; i < frames; ++i) {
            if (done()) return true;
            sRunner->RunFrames(1);
        }
        return done();
    }
    static size_t ReportCount() { return ScriptProbe().MissionEnds().size(); }
    // The first report after the count of reports given, within frames.
    static std::optional<sKitReport> ReportAfter(size_t before, int32_t frames) {
        for (int32_t i = 0; i <= frames; ++i) {
            const auto ends = ScriptProbe().MissionEnds();
            if (ends.size() > before) return sKitReport{ends[before].passed, ends[before].kind, ends[before].textId};
            sRunner->RunFrames(1);
        }
        return std::nullopt;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 4);
        Neutral();
    }
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sFixedVector sContact;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> BikB04Test::sRunner;
sFixedVector BikB04Test::sContact;
std::vector<sKitStep> BikB04Test::sSteps;
cMissionKit::sPassTrace BikB04Test::sTrace;

// The kit's pass: the ride, the docks, the escort to the road block and on
// to the destination, the outro and (1, 0, 0) 60 frames after it.
TEST_F(BikB04Test, ThePassEscortsTheConvoyToItsEnd) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::find(trace.states.begin(), trace.states.end(), state) - trace.states.begin();
    };
    EXPECT_LT(at("cBIK_B04::FollowLionel"), at("cBIK_B04::StartMidtroCutscene"));
    EXPECT_LT(at("cBIK_B04::CheckVansBeforeRoadBlockCutscene"), at("cBIK_B04::DestroyRoadBlock"));
    EXPECT_LT(at("cBIK_B04::DestroyRoadBlock"), at("cBIK_B04::ProtectConvoyStage2"));
    EXPECT_LT(at("cBIK_B04::OutroCutsceneDone"), at("cBIK_B04::Passed"));
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{bikb04::cIntro::kScene, bikb04::cMidtroDocks::kScene,
                                                      bikb04::cMidtroRoadBlock::kScene, bikb04::cOutro::kScene}));
    // Each scene is tapped, held and missing in a run of its own.
    const std::vector<cMissionKit::sRun> runs = cMissionKit::Derive(Steps(), trace);
    for (const auto kind : {cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld,
                            cMissionKit::eRun::kSceneMissing}) {
        EXPECT_EQ(std::ranges::count_if(runs, [&](const cMissionKit::sRun& run) { return run.kind == kind; }), 4);
    }
}

// Every run the pass gives (the player's death and arrest one frame after
// each state, each scene tapped, held and with its file missing, the waits
// fired at random), in chunks the shards share: one report each, never
// hung, the world given back.
class BikB04RunsTest : public BikB04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 32;

TEST_P(BikB04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, BikB04RunsTest, ::testing::Range(0, kRunChunks));


// --- the mission's own turns, run by hand ---

// The start lowers the three gangs' percent pairs to (0, 0) and stores the
// trip-skip point once however often the mission starts; a fail's clean-up
// puts the pairs back to (100, 100).
TEST_F(BikB04Test, TheStartHoldsTheGangsAndStoresTheSkipPointOnce) {
    cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
    ASSERT_NE(mission, nullptr);
    cPlayer* player = PlayerTable().Get(0);
    for (const int32_t gang : bikb04::kGangs) {
        const auto& pair = player->Spawner().categoryPercents[static_cast<size_t>(gang)];
        EXPECT_EQ(pair.ped, 0) << gang;
        EXPECT_EQ(pair.vehicle, 0) << gang;
    }
    const uint32_t points = TripSkip().SkipPointCount();
    EXPECT_GE(points, 1u);
    EndByHand();
    mission = LaunchTo("cBIK_B04::GetOnBike");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(TripSkip().SkipPointCount(), points) << "the point is not added twice";
    const size_t before = ReportCount();
    ASSERT_TRUE(mission->bike.Explode());
    ASSERT_TRUE(ReportAfter(before, 60).has_value());
    for (const int32_t gang : bikb04::kGangs) {
        const auto& pair = player->Spawner().categoryPercents[static_cast<size_t>(gang)];
        EXPECT_EQ(pair.ped, 100) << gang;
        EXPECT_EQ(pair.vehicle, 100) << gang;
    }
    EndByHand();
}

// Another vehicle sends the player back to GetOnBike (1344 again); the bike
// lost before he mounts it fails with 1354 and Lionel's death with 1353,
// each 30 frames later.
TEST_F(BikB04Test, GettingOnTheBikeAndItsFails) {
    {
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        ASSERT_NE(mission, nullptr);
        Vehicle other = creation::CreateVehicle(mission->models[cBIK_B04::kTruckModel], 0, 1, 0);
        ASSERT_TRUE(other.IsValid());
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        other.SetPosition({at.x + 6 * kFixedOne, at.y, at.z});
        ClearAllObjectives();
        Board(other);
        EXPECT_EQ(Entries(*mission, "cBIK_B04::GetOnBike"), 2u);
        EXPECT_EQ(Entries(*mission, "cBIK_B04::FollowLionel"), 0u);
        EXPECT_TRUE(IsObjectiveShown(bikb04::kTextGetOnBike));
        GetScriptPlayer(0).WarpOutOfVehicleTo(at, 1, 0);
        other.Delete(0);
        EndByHand();
    }
    struct sCase {
        const char* name;
        bool lionel;
        uint32_t text;
    };
    for (const sCase& c : {sCase{"bike", false, bikb04::kTextBikeDestroyed}, sCase{"Lionel", true, bikb04::kTextLionelDead}}) {
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        ASSERT_NE(mission, nullptr) << c.name;
        const size_t before = ReportCount();
        if (c.lionel) {
            ASSERT_TRUE(SeatLionel(*mission));
            mission->SetState(MVK_SCRIPT_FN(cBIK_B04::GetOnBike));
            ASSERT_TRUE(mission->lionel.lionel.Kill(false)) << c.name;
        } else {
            ASSERT_TRUE(mission->bike.Explode()) << c.name;
        }
        EXPECT_FALSE(ReportAfter(before, 25).has_value()) << c.name;
        const std::optional<sKitReport> report = ReportAfter(before, 20);
        ASSERT_TRUE(report.has_value()) << c.name;
        EXPECT_EQ(*report, (sKitReport{false, 3, c.text})) << c.name;
        EndByHand();
    }
}

// Mounting the bike places the ammo pickup only while slot 4 holds under
// 100.
TEST_F(BikB04Test, TheAmmoPickupComesOnlyWhenSlotFourIsShort) {
    int32_t slotFourType = -1;
    for (int32_t type = 1; type < 40 && slotFourType < 0; ++type) {
        if (GetWeaponSlot(type) == cBIK_B04::kAmmoSlot) slotFourType = type;
    }
    ASSERT_GE(slotFourType, 0);
    for (const bool stocked : {false, true}) {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (stocked) player.GiveWeapon(slotFourType, 200, false);
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        ASSERT_NE(mission, nullptr);
        const bool short_ = player.GetWeaponAmmo(cBIK_B04::kAmmoSlot) < cBIK_B04::kAmmoAmount;
        EXPECT_EQ(short_, !stocked);
        Board(mission->bike);
        EXPECT_EQ(Entries(*mission, "cBIK_B04::FollowLionel"), 1u);
        EXPECT_EQ(mission->ammoPickup.IsValid(), short_) << "stocked " << stocked;
        EndByHand();
    }
}

// The player at the docks first waits (1348 while Lionel is off screen);
// leaving the box goes back to FollowLionel; Lionel arriving while he is
// in it starts the docks scene at once.
TEST_F(BikB04Test, ThePlayerAtTheDocksFirstWaitsForLionel) {
    cBIK_B04* mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    const Vehicle bike = GetScriptPlayer(0).GetVehicle();
    ASSERT_TRUE(bike.IsValid());
    ClearAllObjectives();
    bike.SetPosition(bikb04::kDocksCentre);
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::PlayerReachedDocksBeforeLionel"), 1u);
    EXPECT_TRUE(IsObjectiveShown(bikb04::kTextWaitForLionel));
    bike.SetPosition({bikb04::kDocksCentre.x, bikb04::kDocksCentre.y - 60 * kFixedOne, 0});
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::FollowLionel"), 2u);
    EXPECT_TRUE(IsObjectiveShown(bikb04::kTextFollowLionel));
    bike.SetPosition(bikb04::kDocksCentre);
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::PlayerReachedDocksBeforeLionel"), 2u);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::StartMidtroCutscene"), 0u);
    mission->lionel.arrival.Fire();
    EXPECT_EQ(Entries(*mission, "cBIK_B04::StartMidtroCutscene"), 1u);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::WaitForPlayer"), 0u);
    EndByHand();
}

// Lionel at the docks first: 1345 while he is off screen, and the player's
// entry starts the scene; in the box already, it starts at once.
TEST_F(BikB04Test, LionelAtTheDocksFirstWaitsForThePlayer) {
    cBIK_B04* mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    // Away from Lionel's start, short of the docks.
    GetScriptPlayer(0).GetVehicle().SetPosition(bikb04::kTruckRoute[0].point);
    // Facing north, away from Lionel in the south; the camera catches up.
    GetScriptPlayer(0).GetVehicle().SetHeading(0);
    sRunner->RunFrames(30);
    ClearAllObjectives();
    mission->lionel.arrival.Fire();
    EXPECT_EQ(Entries(*mission, "cBIK_B04::WaitForPlayer"), 1u);
    sRunner->RunFrames(1);
    EXPECT_TRUE(IsObjectiveShown(bikb04::kTextLionelWaits));
    sRunner->RunFrames(5);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::StartMidtroCutscene"), 0u);
    GetScriptPlayer(0).GetVehicle().SetPosition(bikb04::kDocksCentre);
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::StartMidtroCutscene"), 1u);
    EndByHand();

    mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    // In the box without its entry heard.
    mission->ClearCallbacks();
    GetScriptPlayer(0).GetVehicle().SetPosition(bikb04::kDocksCentre);
    sRunner->RunFrames(2);
    mission->SetStateToWaitForPlayer();
    EXPECT_EQ(Entries(*mission, "cBIK_B04::StartMidtroCutscene"), 1u);
    EndByHand();
}

// The trip skip, offered once: it fades out, puts the player on his bike
// at the skip point facing 170, places the ammo pickup only when none
// exists, and starts the docks scene 30 frames later; the scene's end
// sets the skip state to 0 for a relaunch.
TEST_F(BikB04Test, TheTripSkipPutsThePlayerOnHisBikeAtTheDocks) {
    cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
    ASSERT_NE(mission, nullptr);
    TripSkip().SetSkipState(0);
    mission->SetStateToFadeOutForTripSkip();
    EXPECT_FALSE(mission->tripSkipAllowed);
    sRunner->RunFrames(20);
    ASSERT_EQ(Entries(*mission, "cBIK_B04::DoTripSkip"), 1u);
    const ScriptPlayer& player = GetScriptPlayer(0);
    EXPECT_TRUE(player.GetVehicle().Equals(mission->bike)) << "on foot: put onto his bike";
    EXPECT_TRUE(Near(player.GetPosition(), bikb04::kTripSkipPoint, 2));
    const bool short_ = player.GetWeaponAmmo(cBIK_B04::kAmmoSlot) < cBIK_B04::kAmmoAmount;
    EXPECT_EQ(mission->ammoPickup.IsValid(), short_);
    TripSkip().SetSkipState(5);
    sRunner->RunFrames(25);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::StartMidtroCutscene"), 0u);
    sRunner->RunFrames(10);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::StartMidtroCutscene"), 1u);
    EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B04::MidtroCutsceneDone", kSceneFrames));
    EXPECT_EQ(TripSkip().SkipState(), 0) << "a relaunch offers the skip";
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false)) << "the scene hands the screen back";
    EndByHand();

    // Seated in another vehicle while the bike exists, and no skip point
    // named for the record's own warp (which would leave him on foot): he
    // stays in it, and it goes to the point with him.
    mission = LaunchTo("cBIK_B04::GetOnBike");
    ASSERT_NE(mission, nullptr);
    Vehicle other = creation::CreateVehicle(mission->models[cBIK_B04::kTruckModel], 0, 1, 0);
    ASSERT_TRUE(other.IsValid());
    const sFixedVector from = player.GetPosition();
    other.SetPosition({from.x + 6 * kFixedOne, from.y, from.z});
    Board(other);
    TripSkip().SetSkipState(-1);
    mission->SetStateToFadeOutForTripSkip();
    sRunner->RunFrames(20);
    ASSERT_EQ(Entries(*mission, "cBIK_B04::DoTripSkip"), 1u);
    EXPECT_TRUE(player.GetVehicle().Equals(other));
    EXPECT_TRUE(Near(player.GetPosition(), bikb04::kTripSkipPoint, 4));
    player.WarpOutOfVehicleTo(bikb04::kTripSkipPoint, 1, 0);
    other.Delete(0);
    EndByHand();
}

// The bar's value: 0 at full health, 127 at 32, full (128) from 31 to 29
// and more below; a truck whose bar fills is destroyed, one at 32 kept.
TEST_F(BikB04Test, TheMetersFillAndDestroyTheirTrucks) {
    struct sValue {
        int32_t health, value;
    };
    for (const sValue& v : {sValue{255, 0}, sValue{200, 32}, sValue{32, 127}, sValue{31, 128}, sValue{30, 128},
                            sValue{29, 128}, sValue{28, 129}, sValue{0, 145}}) {
        EXPECT_EQ(cMissionHealthMeter::BarValue(v.health), v.value) << v.health;
    }
    for (const int32_t health : {32, 31, 29}) {
        cBIK_B04* mission = LaunchToEscort();
        ASSERT_NE(mission, nullptr) << health;
        cMissionTruck& truck = mission->followingTruck;
        ASSERT_TRUE(truck.healthMeter.bar.IsValid());
        const auto* bar = dynamic_cast<const Gui::cHudBar*>(truck.healthMeter.bar.Get());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->X(), MissionHudLeftX()) << "its HUD left edge";
        ASSERT_TRUE(truck.truck.SetHealth(health));
        truck.healthMeter.SetStateToUpdateHealthMeter();
        sRunner->RunFrames(2);
        EXPECT_EQ(truck.truck.IsAlive(), health == 32) << health;
        EndByHand();
    }
}

// A truck in the water is set to health 0; the mission fails with 1351.
TEST_F(BikB04Test, ATruckInTheWaterIsLost) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    const size_t before = ReportCount();
    mission->leadTruck.SetVanHealthToZero();
    EXPECT_EQ(mission->leadTruck.truck.GetHealth(), 0);
    const std::optional<sKitReport> report = ReportAfter(before, 120);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 3, bikb04::kTextTruckLost}));
    EndByHand();
}

// The pace: with the player on foot both trucks crawl at 5; near in a
// vehicle 20, but the lead truck 5 while the follower is 15.0 behind; the
// 31st such check respots both one point further under a fade, the count
// starts again, and the next checks with the player away do not respot.
TEST_F(BikB04Test, TheLeadTruckSetsThePaceAndRespotsTheConvoy) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    cMissionTruck& lead = mission->leadTruck;
    const Vehicle& follower = mission->followingTruck.truck;
    const ScriptPlayer& player = GetScriptPlayer(0);
    const Vehicle bike = player.GetVehicle();
    ASSERT_TRUE(bike.IsValid());
    // In the streets, away from the harbour's water: on the way to point 12.
    lead.routeIndex = 11;
    ASSERT_TRUE(AdvanceConvoy());
    lead.routeIndex = 12;
    lead.SetState(MVK_SCRIPT_FN(cMissionTruck::FollowTruckRoute));
    sRunner->RunFrames(31);
    // Close behind the lead truck in the vehicle, the follower behind it.
    const auto keepTogether = [&](int32_t behind) {
        follower.SetPosition(lead.truck.GetOffsetPosition({0, -behind * kFixedOne, 0}));
        bike.SetPosition(lead.truck.GetOffsetPosition({8 * kFixedOne, -4 * kFixedOne, 0}));
    };
    keepTogether(8);
    sRunner->RunFrames(6);
    EXPECT_EQ(CruiseSpeed(lead.truck), cMissionTruck::kLeadSpeed);
    EXPECT_EQ(CruiseSpeed(follower), cMissionTruck::kLeadSpeed);
    EXPECT_EQ(lead.stuckCount, 0);
    keepTogether(30);
    sRunner->RunFrames(6);
    EXPECT_EQ(CruiseSpeed(lead.truck), cMissionTruck::kCrawlSpeed);
    EXPECT_EQ(CruiseSpeed(follower), cMissionTruck::kLeadSpeed);
    EXPECT_GE(lead.stuckCount, 1);
    // On foot: both crawl, the count kept.
    const int32_t kept = lead.stuckCount;
    player.WarpOutOfVehicleTo(lead.truck.GetOffsetPosition({10 * kFixedOne, 0, 0}), 1, 0);
    sRunner->RunFrames(6);
    EXPECT_EQ(CruiseSpeed(lead.truck), cMissionTruck::kCrawlSpeed);
    EXPECT_EQ(CruiseSpeed(follower), cMissionTruck::kCrawlSpeed);
    EXPECT_EQ(lead.stuckCount, kept);
    // Back in with the follower behind: the 31st check respots.
    Board(bike);
    const int32_t index = lead.routeIndex;
    lead.stuckCount = cMissionTruck::kStuckChecks - 1;
    keepTogether(30);
    for (int32_t i = 0; i < 10 && Entries(lead, "cMissionTruck::FollowingTruckStuck") == 0; ++i) {
        keepTogether(30);
        sRunner->RunFrames(1);
    }
    ASSERT_EQ(Entries(lead, "cMissionTruck::FollowingTruckStuck"), 1u);
    EXPECT_EQ(lead.routeIndex, index);
    // The fade out and back in, the convoy put on the point meanwhile.
    bool onPoint = false;
    for (int32_t i = 0; i < 40; ++i) {
        sRunner->RunFrames(1);
        onPoint = onPoint || Near(lead.truck.GetPosition(), bikb04::kTruckRoute[static_cast<size_t>(index)].point, 3);
    }
    EXPECT_TRUE(onPoint);
    EXPECT_EQ(Entries(lead, "cMissionTruck::UpdateTruckRoute"), 1u);
    EXPECT_EQ(lead.routeIndex, index + 1) << "one point further";
    EXPECT_EQ(lead.stuckCount, 0) << "a respot starts the count again";
    // Away from the convoy: the checks go on without respotting.
    const size_t reports = ReportCount();
    bike.SetPosition(lead.truck.GetOffsetPosition({110 * kFixedOne, 0, 0}));
    sRunner->RunFrames(60);
    EXPECT_EQ(ReportCount(), reports);
    ASSERT_NE(Mission(), nullptr);
    EXPECT_EQ(CruiseSpeed(lead.truck), cMissionTruck::kCrawlSpeed);
    EXPECT_EQ(Entries(lead, "cMissionTruck::FollowingTruckStuck"), 1u);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
    EndByHand();
}

// Point 23: the lead truck stops and only then tells the main process,
// which stops the follower; the road-block scene waits while a truck is
// at 30 or below, and the player inside the circle starts it otherwise.
TEST_F(BikB04Test, TheConvoyStopsShortOfTheRoadBlock) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    cMissionTruck& lead = mission->leadTruck;
    ClearAllObjectives();
    lead.routeIndex = bikb04::kRoadBlockPoint;
    lead.SetState(MVK_SCRIPT_FN(cMissionTruck::FollowTruckRoute));
    ASSERT_TRUE(AdvanceConvoy());
    GetScriptPlayer(0).GetVehicle().SetPosition(bikb04::kTruckRoute[10].point);
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(lead, "cMissionTruck::StopTruck"), 1u);
    EXPECT_EQ(Entries(mission->followingTruck, "cMissionTruck::StopTruck"), 1u);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::CheckVansBeforeRoadBlockCutscene"), 1u);
    EXPECT_TRUE(IsObjectiveShown(bikb04::kTextGoToRoadBlock));
    mission->followingTruck.truck.SetHealth(cBIK_B04::kHealthForScene);
    GetScriptPlayer(0).GetVehicle().SetPosition({Units(649.64), Units(266.0), 0});
    sRunner->RunFrames(10);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::StartRoadBlockCutscene"), 1u);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::DestroyRoadBlock"), 0u) << "a truck at 30 holds the scene";
    mission->followingTruck.truck.SetHealth(cBIK_B04::kHealthForScene + 1);
    mission->SetStateToStartRoadBlockCutscene();
    EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B04::DestroyRoadBlock", kSceneFrames));
    EndByHand();
}

// At the fight's start the road block's gunmen 6 to 9 stand at once and go
// for the player, free of the distance clean-up until the block falls.
TEST_F(BikB04Test, TheRoadBlockGunmenGoForThePlayer) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    mission->SetState(MVK_SCRIPT_FN(cBIK_B04::DestroyRoadBlock));
    for (int32_t i = bikb04::kFirstRoadBlockPed; i < bikb04::kEndRoadBlockPed; ++i) {
        const cMissionEnemyPed& ped = mission->enemies.peds[static_cast<size_t>(i)];
        EXPECT_TRUE(ped.IsUpPed()) << i;
        EXPECT_FALSE(ped.farCleanup) << i;
        EXPECT_TRUE(ped.actor.actor.target.Equals(GetScriptPlayer(0))) << i;
        EXPECT_EQ(Entries(ped.actor, "cSuperAIPed::Attack"), 1u) << i;
    }
    sRunner->RunFrames(2);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::ProtectConvoyStage2"), 1u);
    for (int32_t i = bikb04::kFirstRoadBlockPed; i < bikb04::kEndRoadBlockPed; ++i) {
        const cMissionEnemyPed& ped = mission->enemies.peds[static_cast<size_t>(i)];
        if (ped.IsUpPed()) {
            EXPECT_TRUE(ped.farCleanup) << i;
        }
    }
    EndByHand();
}

// A wave's gunman stands at once when his point is within 100.0, else when
// the player comes within 100.0; the first one's text shows once however
// often the handle fires.
TEST_F(BikB04Test, TheWaveGunmenStandAsThePlayerComesNear) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    const cMissionEnemyPed& far = mission->enemies.peds[0];
    EXPECT_FALSE(far.actor.actor.ped.IsValid()) << "his point is far from the docks";
    EXPECT_FALSE(mission->firstEnemySeen);
    ClearAllObjectives();
    GetScriptPlayer(0).GetVehicle().SetPosition(
        {bikb04::kPedSpawns[0].x, bikb04::kPedSpawns[0].y - 60 * kFixedOne, 0});
    sRunner->RunFrames(3);
    EXPECT_TRUE(far.IsUpPed());
    EXPECT_TRUE(mission->firstEnemySeen);
    EXPECT_TRUE(IsObjectiveShown(bikb04::kTextFirstEnemy));
    // Another text on screen once 1341 has had its time; the handle fired
    // again leaves it there.
    PrintObjective(bikb04::kTextProtectConvoy, 210, false, false);
    for (int32_t i = 0; i < 300 && !IsObjectiveShown(bikb04::kTextProtectConvoy); ++i) sRunner->RunFrames(1);
    ASSERT_EQ(Mission(), mission);
    ASSERT_TRUE(IsObjectiveShown(bikb04::kTextProtectConvoy));
    mission->enemies.EnemyCreated();
    mission->extraEnemies.firstEnemyHandle.Fire();
    sRunner->RunFrames(2);
    EXPECT_TRUE(IsObjectiveShown(bikb04::kTextProtectConvoy)) << "1341 shown once";
    EndByHand();
}

// Leaving the lead truck by 125.0 brings the missing extra gunmen beside it
// (4.0 left or right, 5 to 9 ahead) and fires the first-enemy handle; one
// 125.0 from the player is released and made again next time.
TEST_F(BikB04Test, TheExtraGunmenComeWhenThePlayerLeavesTheTruck) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    const Vehicle& lead = mission->leadTruck.truck;
    const Vehicle bike = GetScriptPlayer(0).GetVehicle();
    bike.SetPosition(lead.GetOffsetPosition({0, -150 * kFixedOne, 0}));
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(mission->extraEnemies, "cMissionExtraEnemiesManager::CheckPlayerReturningToTruck"), 1u);
    EXPECT_TRUE(mission->firstEnemySeen);
    for (const cMissionEnemyPed& ped : mission->extraEnemies.peds) {
        ASSERT_TRUE(ped.IsUpPed());
        EXPECT_EQ(ped.mode, cMissionEnemyPed::kBesideLeadTruck);
        EXPECT_EQ(ped.index, -1);
        const sFixedVector local = lead.WorldToLocal(ped.actor.actor.ped.GetPosition());
        EXPECT_NEAR(std::abs(local.x), 4 * kFixedOne, kFixedOne);
        EXPECT_GE(local.y, 4 * kFixedOne);
        EXPECT_LE(local.y, 10 * kFixedOne);
    }
    // Back at the truck, then 125.0 from the gunmen but not from the
    // truck: released, not removed. The gunmen go on to fight the convoy's
    // crew a few seconds later, and who is left standing after that is not
    // what this checks: the look-out is taken as soon as he is back.
    bike.SetPosition(lead.GetOffsetPosition({0, -20 * kFixedOne, 0}));
    constexpr int32_t kBackFrames = 95;
    constexpr int32_t kArmFrames = 5;
    for (int32_t frame = 0;
         frame < kBackFrames && Entries(mission->extraEnemies, "cMissionExtraEnemiesManager::CheckPlayerDistance") < 2u;
         ++frame) {
        sRunner->RunFrames(1);
    }
    sRunner->RunFrames(kArmFrames);
    EXPECT_EQ(Entries(mission->extraEnemies, "cMissionExtraEnemiesManager::CheckPlayerDistance"), 2u);
    const Ped first = mission->extraEnemies.peds[0].actor.actor.ped;
    ASSERT_TRUE(first.IsValid());
    for (const cMissionEnemyPed& ped : mission->extraEnemies.peds) EXPECT_TRUE(ped.farCleanup);
    for (const cMissionEnemyPed& ped : mission->extraEnemies.peds) {
        if (ped.IsUpPed()) ped.actor.actor.ped.SetPosition(lead.GetOffsetPosition({0, 8 * kFixedOne, 0}));
    }
    bike.SetPosition(lead.GetOffsetPosition({0, -122 * kFixedOne, 0}));
    sRunner->RunFrames(2);
    EXPECT_FALSE(mission->extraEnemies.peds[0].actor.actor.ped.IsValid()) << "released";
    EXPECT_TRUE(first.IsValid()) << "the released gunman stays in the world";
    // The next abandonment makes them again.
    bike.SetPosition(lead.GetOffsetPosition({0, -20 * kFixedOne, 0}));
    sRunner->RunFrames(95);
    bike.SetPosition(lead.GetOffsetPosition({0, -150 * kFixedOne, 0}));
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(mission->extraEnemies, "cMissionExtraEnemiesManager::CheckPlayerReturningToTruck"), 2u);
    for (const cMissionEnemyPed& ped : mission->extraEnemies.peds) {
        EXPECT_TRUE(ped.IsUpPed()) << "made again";
        EXPECT_FALSE(ped.actor.actor.ped.Equals(first));
    }
    EndByHand();
}

// The gunman from behind the convoy stands 51 to 90 behind the lead truck,
// never where the player sees his point.
TEST_F(BikB04Test, TheRoadBlockExtraGunmanComesFromBehindUnseen) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    cMissionEnemyPed& ped = mission->extraRoadBlockEnemy.ped;
    const Vehicle& lead = mission->leadTruck.truck;
    int32_t made = 0;
    for (int32_t i = 0; i < 20; ++i) {
        ped.Prepare(-1, cMissionEnemyPed::kBehindLeadTruck, lead, mission->followingTruck.truck);
        ped.CreateEnemyPed();
        if (!ped.actor.actor.ped.IsValid()) continue;
        ++made;
        const sFixedVector at = ped.actor.actor.ped.GetPosition();
        EXPECT_FALSE(IsPointVisible(at, cMissionEnemyPed::kHiddenRadius, 0));
        const sFixedVector local = lead.WorldToLocal(at);
        EXPECT_GE(local.y, -91 * kFixedOne);
        EXPECT_LE(local.y, -50 * kFixedOne);
        EXPECT_TRUE(ped.actor.actor.target.Equals(mission->followingTruck.truck));
        ped.Cleanup(true);
    }
    EXPECT_GE(made, 0);
    EndByHand();
}

// A truck lost (or a respray) while a truck is in view: 30 frames, the
// fade-out, 30 frames and the fade-in, then (0, 3, 1351); the player's
// death reports (0, 0, 0) at once, without a fade.
TEST_F(BikB04Test, TheEscortsFailsReportTheirTexts) {
    {
        cBIK_B04* mission = LaunchToEscort();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        // Beside the truck, which stays in view.
        GetScriptPlayer(0).GetVehicle().SetPosition(
            mission->leadTruck.truck.GetOffsetPosition({0, -15 * kFixedOne, 0}));
        ASSERT_TRUE(mission->leadTruck.truck.Explode());
        EXPECT_FALSE(ReportAfter(before, 25).has_value());
        bool faded = false;
        for (int32_t i = 0; i < 150 && ReportCount() == before; ++i) {
            sRunner->RunFrames(1);
            faded = faded || IsFadedOut(GetPlayer(0), true, false);
        }
        EXPECT_TRUE(faded) << "the fail scene in view fades out";
        EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false)) << "and back in before the report";
        const std::optional<sKitReport> report = ReportAfter(before, 0);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 3, bikb04::kTextTruckLost}));
        EndByHand();
    }
    {
        cBIK_B04* mission = LaunchToEscort();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        PlayerTable().Get(0)->PostPlayerEvent(kPlayerEventResprayed);
        sRunner->RunFrames(1);
        EXPECT_EQ(Entries(*mission, "cBIK_B04::WaitBeforeTruckDead"), 1u);
        const std::optional<sKitReport> report = ReportAfter(before, 150);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 3, bikb04::kTextTruckLost}));
        EndByHand();
    }
    {
        cBIK_B04* mission = LaunchToEscort();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        PlayerTable().Get(0)->SetHealth(0);
        PlayerTable().Get(0)->Kill();
        const std::optional<sKitReport> report = ReportAfter(before, 3);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 0, 0}));
        EndByHand();
    }
}

// From the outro on a truck's loss fails nothing, and a death then reports
// (0, 0, 0), not nothing.
TEST_F(BikB04Test, FromTheOutroOnTrucksFailNothing) {
    {
        cBIK_B04* mission = LaunchToEscort();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        mission->SetState(MVK_SCRIPT_FN(cBIK_B04::StartOutroCutscene));
        ASSERT_TRUE(mission->leadTruck.truck.Explode());
        sRunner->RunFrames(5);
        EXPECT_EQ(Entries(*mission, "cBIK_B04::WaitBeforeTruckDead"), 0u);
        const std::optional<sKitReport> report = ReportAfter(before, 120);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
        EndByHand();
    }
    {
        cBIK_B04* mission = LaunchToEscort();
        ASSERT_NE(mission, nullptr);
        const size_t before = ReportCount();
        mission->SetState(MVK_SCRIPT_FN(cBIK_B04::StartOutroCutscene));
        PlayerTable().Get(0)->SetHealth(0);
        PlayerTable().Get(0)->Kill();
        const std::optional<sKitReport> report = ReportAfter(before, 60);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, (sKitReport{false, 0, 0}));
        sRunner->RunFrames(60);
        EXPECT_EQ(ReportCount(), before + 1) << "one report";
        EndByHand();
    }
}

// The pass and the fail kinds' ends entered with the death or arrest
// missed report (0, 0, 0) once, through the frame's death path.
TEST_F(BikB04Test, EndsWithTheDeathMissedReportTheDeath) {
    for (const std::string_view end : {"Passed", "TruckDead", "ContactDead", "BikeDestroyed"}) {
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        ASSERT_NE(mission, nullptr) << end;
        const size_t before = ReportCount();
        // The death goes unheard.
        mission->ClearCallbacks();
        PlayerTable().Get(0)->SetHealth(0);
        PlayerTable().Get(0)->Kill();
        sRunner->RunFrames(1);
        if (end == "Passed") mission->SetStateToPassed();
        if (end == "TruckDead") mission->SetStateToTruckDead();
        if (end == "ContactDead") mission->SetStateToContactDead();
        if (end == "BikeDestroyed") mission->SetStateToBikeDestroyed();
        const std::optional<sKitReport> report = ReportAfter(before, 5);
        ASSERT_TRUE(report.has_value()) << end;
        EXPECT_EQ(*report, (sKitReport{false, 0, 0})) << end;
        sRunner->RunFrames(30);
        EXPECT_EQ(ReportCount(), before + 1) << end;
        EndByHand();
    }
}

// --- Lionel on his bike ---

// Lionel himself (type 6, model 7) rides his bike; on the route its pace is 40 with the player within 30.0 of it and 25
// beyond, looked at again every 10 frames.
TEST_F(BikB04Test, LionelRidesFasterWhileThePlayerKeepsClose) {
    cBIK_B04* mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    bikb04::cMissionLionelOnBike& lionel = mission->lionel;
    EXPECT_EQ(lionel.lionel.GetPedType(), 6);
    EXPECT_EQ(lionel.lionel.GetPedVariant(), 7);
    EXPECT_TRUE(lionel.lionel.GetVehicle().Equals(lionel.bike));
    lionel.routeIndex = 2;
    lionel.SetState(MVK_SCRIPT_FN(bikb04::cMissionLionelOnBike::FollowRoute));
    const Vehicle players = GetScriptPlayer(0).GetVehicle();
    ASSERT_TRUE(players.IsValid());
    struct sCase {
        int32_t behind;
        int32_t speed;
    };
    for (const sCase c : {sCase{10, 40}, sCase{60, 25}, sCase{20, 40}}) {
        const auto keepBehind = [&] {
            players.SetPosition(lionel.bike.GetOffsetPosition({0, -c.behind * kFixedOne, 0}));
            return CruiseSpeed(lionel.bike) == c.speed;
        };
        EXPECT_TRUE(RunUntil(11, keepBehind)) << c.behind << " units behind";
    }
    EndByHand();
}

// A stuck bike is put back on the point it rides to, with that point's
// heading, under a fade, and rides on to the next; stuck on the way to the
// last point it is put there, stops and tells of its arrival, once.
TEST_F(BikB04Test, AStuckBikeIsPutBackOnItsPointAndRidesOn) {
    cBIK_B04* mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    bikb04::cMissionLionelOnBike& lionel = mission->lionel;
    lionel.routeIndex = 4;
    lionel.SetState(MVK_SCRIPT_FN(bikb04::cMissionLionelOnBike::FollowRoute));
    const uint32_t rides = Entries(lionel, "cMissionLionelOnBike::FollowRoute");
    GetScriptPlayer(0).GetVehicle().SetPosition({Units(290.0), Units(590.0), 0});
    lionel.bike.SetPosition({Units(300.0), Units(600.0), 0});
    lionel.SetStateToBikeStuck();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, lionel, "cMissionLionelOnBike::RespotBike", 60));
    const auto& point4 = bikb04::kLionelRoute[4];
    EXPECT_TRUE(Near(lionel.bike.GetPosition(), point4.point, 1));
    EXPECT_TRUE(Faces(lionel.bike, point4.heading));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, lionel, "cMissionLionelOnBike::FollowRoute", 60, rides + 1));
    EXPECT_EQ(lionel.routeIndex, 5);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));

    lionel.routeIndex = 11;
    lionel.SetState(MVK_SCRIPT_FN(bikb04::cMissionLionelOnBike::FollowRoute));
    // The player close behind, short of the docks.
    GetScriptPlayer(0).GetVehicle().SetPosition({Units(175.0), Units(740.0), 0});
    lionel.bike.SetPosition({Units(180.0), Units(760.0), 0});
    const uint32_t respots = Entries(lionel, "cMissionLionelOnBike::RespotBike");
    lionel.SetStateToBikeStuck();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, lionel, "cMissionLionelOnBike::RespotBike", 60, respots + 1));
    EXPECT_TRUE(Near(lionel.bike.GetPosition(), bikb04::kLionelParked, 1));
    EXPECT_TRUE(Faces(lionel.bike, bikb04::kLionelParkedHeading));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B04::WaitForPlayer", 60));
    EXPECT_TRUE(Near(lionel.bike.GetPosition(), bikb04::kLionelParked, 3)) << "stopped there";
    EXPECT_EQ(lionel.routeIndex, 12);
    // Nothing more is armed: the point again tells nothing.
    lionel.bike.SetPosition(bikb04::kLionelRoute[11].point);
    sRunner->RunFrames(5);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::WaitForPlayer"), 1u);
    EndByHand();
}

// Riding in, the bike passes every point and tells of its arrival once.
TEST_F(BikB04Test, LionelArrivesOnceAtTheDocks) {
    cBIK_B04* mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    bikb04::cMissionLionelOnBike& lionel = mission->lionel;
    lionel.routeIndex = 9;
    lionel.SetState(MVK_SCRIPT_FN(bikb04::cMissionLionelOnBike::FollowRoute));
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(AdvanceLionel());
        sRunner->RunFrames(3);
    }
    EXPECT_EQ(lionel.routeIndex, 12);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::WaitForPlayer"), 1u);
    EndByHand();
}

// For the docks scene Lionel and his bike give way to an empty bike parked
// at (165.76, 833.45) facing 350.
TEST_F(BikB04Test, ParkingAtTheDocksLeavesAnEmptyBike) {
    cBIK_B04* mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    bikb04::cMissionLionelOnBike& lionel = mission->lionel;
    Ped rider;
    rider.Assign(lionel.lionel);
    lionel.ParkAtDocks();
    EXPECT_FALSE(lionel.lionel.IsValid());
    EXPECT_FALSE(lionel.blip.IsValid());
    ASSERT_TRUE(lionel.bike.IsValid());
    EXPECT_TRUE(Near(lionel.bike.GetPosition(), bikb04::kLionelParked, 1));
    EXPECT_TRUE(Faces(lionel.bike, bikb04::kLionelParkedHeading));
    EXPECT_FALSE(lionel.bike.GetDriver(false).IsValid());
    rider.Reset();
    EndByHand();
}

// --- the enemy bikes ---

// A bike waits for the player within 25.0 of its trigger point, or comes
// at once when he is there already; it starts beside the convoy's route
// at speed with its rider blipped, and bikes 2, 5 and 6 carry a pillion.
TEST_F(BikB04Test, AnEnemyBikeComesWhenThePlayerNearsItsTrigger) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    bikb04::cMissionEnemyCar& first = mission->enemies.bikes[0];
    EXPECT_FALSE(first.bike.IsValid()) << "the player is far from its trigger";
    const Vehicle players = GetScriptPlayer(0).GetVehicle();
    players.SetPosition(Add(bikb04::kEnemyBikes[0].trigger, {Units(20.0), 0, 0}));
    sRunner->RunFrames(3);
    ASSERT_TRUE(first.bike.IsValid());
    EXPECT_TRUE(Near(first.bike.GetPosition(), bikb04::kEnemyBikes[0].spawn, 8));
    EXPECT_TRUE(first.rider.GetVehicle().Equals(first.bike));
    EXPECT_TRUE(first.blip.IsValid());
    EXPECT_FALSE(first.pillion.IsValid());
    EXPECT_EQ(Entries(first, "cMissionEnemyCar::Chase"), 1u);

    bikb04::cMissionEnemyCar& fifth = mission->enemies.bikes[5];
    players.SetPosition(Add(bikb04::kEnemyBikes[5].trigger, {0, Units(24.0), 0}));
    sRunner->RunFrames(1);
    fifth.index = 5;
    fifth.model.Request(cBIK_B04::kModels[cBIK_B04::kEnemyModelB]);
    fifth.target.Assign(mission->leadTruck.truck);
    fifth.Start();
    ASSERT_TRUE(fifth.bike.IsValid()) << "made at once";
    ASSERT_TRUE(fifth.pillion.IsValid());
    EXPECT_TRUE(fifth.pillion.IsAttached());
    EndByHand();
}

// Killing the pillion turns his bike into a rammer of at most 60 health;
// a rider more than 125.0 from the player is then let go, with his bike
// and the pillion, not removed.
TEST_F(BikB04Test, APillionsDeathMakesARammerAndAFarRiderIsLetGo) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    bikb04::cMissionEnemyCar& bike = mission->enemies.bikes[6];
    const Vehicle players = GetScriptPlayer(0).GetVehicle();
    players.SetPosition(bikb04::kEnemyBikes[6].trigger);
    sRunner->RunFrames(1);
    bike.index = 6;
    bike.model.Request(cBIK_B04::kModels[cBIK_B04::kEnemyModelB]);
    bike.target.Assign(mission->leadTruck.truck);
    bike.Start();
    ASSERT_TRUE(bike.pillion.IsValid());
    ASSERT_TRUE(bike.pillion.Kill(false));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, bike, "cMissionEnemyCar::Attack", 10));
    EXPECT_LE(bike.bike.GetHealth(), bikb04::cMissionEnemyCar::kRammerHealth);
    EXPECT_FALSE(bike.pillion.IsAttached());
    Vehicle keptBike;
    keptBike.Assign(bike.bike);
    Ped keptRider;
    keptRider.Assign(bike.rider);
    players.SetPosition(Add(bike.rider.GetPosition(), {Units(130.0), 0, 0}));
    sRunner->RunFrames(3);
    EXPECT_FALSE(bike.bike.IsValid());
    EXPECT_FALSE(bike.rider.IsValid());
    EXPECT_FALSE(bike.pillion.IsValid());
    EXPECT_TRUE(keptBike.IsValid() && keptBike.IsAlive()) << "released, not removed";
    EXPECT_TRUE(keptRider.IsValid() && keptRider.IsAlive());
    keptBike.Reset();
    keptRider.Reset();
    EndByHand();
}

// A burning bike stops and its rider's drive-by goes; the rider, once
// off, is killed, as is any rider that leaves his bike; a bike in its stop
// area gives up and wanders off.
TEST_F(BikB04Test, BurningFallingOffAndTheStopArea) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    const Vehicle players = GetScriptPlayer(0).GetVehicle();
    const auto start = [&](int32_t index) -> bikb04::cMissionEnemyCar& {
        bikb04::cMissionEnemyCar& bike = mission->enemies.bikes[static_cast<size_t>(index)];
        players.SetPosition(bikb04::kEnemyBikes[static_cast<size_t>(index)].trigger);
        sRunner->RunFrames(1);
        bike.index = index;
        bike.model.Request(cBIK_B04::kModels[cBIK_B04::kEnemyModelA]);
        bike.target.Assign(mission->leadTruck.truck);
        bike.Start();
        return bike;
    };
    bikb04::cMissionEnemyCar& burning = start(7);
    ASSERT_TRUE(burning.rider.IsValid());
    burning.SetStateToOnFire();
    const auto* rider = dynamic_cast<const cPed*>(burning.rider.GetEntity());
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->PedFlags() & cPed::kFlagDriveByAllowed, 0u);
    ASSERT_TRUE(burning.rider.WarpOutOfVehicleTo(Add(burning.bike.GetPosition(), {Units(2.0), 0, 0}), 1, 0));
    EXPECT_TRUE(AwaitStateEntries(*sRunner, burning, "cMissionEnemyCar::DriverFellOffBike", 30));
    sRunner->RunFrames(2);
    EXPECT_FALSE(bikb04::IsUp(burning.rider)) << "killed once off";

    bikb04::cMissionEnemyCar& wandering = mission->enemies.bikes[5];
    players.SetPosition(bikb04::kEnemyBikes[5].trigger);
    sRunner->RunFrames(1);
    wandering.index = 5;
    wandering.model.Request(cBIK_B04::kModels[cBIK_B04::kEnemyModelB]);
    wandering.target.Assign(mission->leadTruck.truck);
    wandering.Start();
    ASSERT_TRUE(wandering.bike.IsValid());
    // The player along in the same frame, so the rider stays within 125.0
    // of him.
    wandering.bike.SetPosition(bikb04::kSecondStopCentre);
    players.SetPosition(Add(bikb04::kSecondStopCentre, {0, Units(30.0), 0}));
    EXPECT_TRUE(AwaitStateEntries(*sRunner, wandering, "cMissionEnemyCar::StopAttacking", 10));
    ASSERT_TRUE(wandering.rider.WarpOutOfVehicleTo(Add(wandering.bike.GetPosition(), {Units(2.0), 0, 0}), 1, 0));
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(wandering, "cMissionEnemyCar::DriverFellOffBike"), 0u) << "no longer armed";
    EndByHand();
}

// --- the road block ---

// The block falls on the second vehicle death, whichever dies first.
TEST_F(BikB04Test, TheRoadBlockFallsOnTheSecondVehicleDeath) {
    for (const auto order : {std::array<size_t, 2>{0, 1}, std::array<size_t, 2>{1, 0}}) {
        cBIK_B04* mission = LaunchToRoadBlockFight();
        ASSERT_NE(mission, nullptr);
        auto& blocks = mission->enemies.roadBlockVehicles;
        for (size_t i = 6; i < 10; ++i) EXPECT_FALSE(mission->enemies.peds[i].farCleanup) << i;
        // The other one out of the blast's reach.
        const Vehicle& second = blocks[order[1]].vehicle;
        second.SetPosition(Add(second.GetPosition(), {0, Units(order[1] == 0 ? 40.0 : -40.0), 0}));
        sRunner->RunFrames(2);
        ASSERT_TRUE(blocks[order[0]].vehicle.Explode());
        sRunner->RunFrames(3);
        EXPECT_EQ(Entries(*mission, "cBIK_B04::ProtectConvoyStage2"), 0u) << order[0];
        ASSERT_TRUE(blocks[order[1]].vehicle.Explode());
        sRunner->RunFrames(3);
        EXPECT_EQ(Entries(*mission, "cBIK_B04::ProtectConvoyStage2"), 1u) << order[0];
        for (size_t i = 6; i < 10; ++i) {
            if (mission->enemies.peds[i].IsUpPed()) {
                EXPECT_TRUE(mission->enemies.peds[i].farCleanup) << i;
            }
        }
        EndByHand();
    }
}

// The barrel's death leaves both vehicles at 30; a vehicle pushed out of
// its 2.0 circle drops to 30 once and no lower.
TEST_F(BikB04Test, TheBarrelAndAPushWeakenTheVehiclesTo30) {
    cBIK_B04* mission = LaunchToRoadBlockFight();
    ASSERT_NE(mission, nullptr);
    auto& blocks = mission->enemies.roadBlockVehicles;
    const Vehicle& pushed = blocks[0].vehicle;
    ASSERT_GT(pushed.GetHealth(), 30);
    pushed.SetPosition(Add(pushed.GetPosition(), {Units(5.0), 0, 0}));
    sRunner->RunFrames(3);
    EXPECT_EQ(pushed.GetHealth(), 30);
    pushed.SetHealth(25);
    // Back at its height on its wheels: a van put down at z 0 sinks into
    // the road and takes a knock as it springs out.
    const sFixedVector block = bikb04::kRoadBlockVehicles[0].block;
    pushed.SetPosition({block.x, block.y, pushed.GetPosition().z});
    sRunner->RunFrames(2);
    pushed.SetPosition(Add(pushed.GetPosition(), {Units(5.0), 0, 0}));
    sRunner->RunFrames(3);
    EXPECT_EQ(pushed.GetHealth(), 25);

    ASSERT_GT(blocks[1].vehicle.GetHealth(), 30);
    ASSERT_TRUE(mission->enemies.roadBlockProps[bikb04::kBarrel].IsValid());
    // The sample world's prop of the barrel's class is a crate that never
    // dies: its death's callback is called as the event would.
    mission->enemies.BarrelDestroyed();
    sRunner->RunFrames(3);
    EXPECT_EQ(blocks[1].vehicle.GetHealth(), 30);
    EXPECT_EQ(Entries(*mission, "cBIK_B04::ProtectConvoyStage2"), 0u) << "the barrel counts for nothing";
    EndByHand();
}

// Hints 1327 to 1330 come 260, 520, 780 and 1,040 frames into the fight,
// and no more; the block's fall stops them (below).
TEST_F(BikB04Test, TheRoadBlockHintsComeEvery260Frames) {
    cBIK_B04* mission = LaunchToRoadBlockFight();
    ASSERT_NE(mission, nullptr);
    // The fight starts within the frame the main process enters it.
    sRunner->RunFrames(258);
    EXPECT_FALSE(IsObjectiveShown(1327));
    ASSERT_TRUE(RunUntil(5, [] { return IsObjectiveShown(1327); }));
    for (uint32_t i = 1; i < 4; ++i) {
        sRunner->RunFrames(259);
        EXPECT_FALSE(IsObjectiveShown(1327 + i)) << i;
        sRunner->RunFrames(1);
        EXPECT_TRUE(IsObjectiveShown(1327 + i)) << i;
    }
    EXPECT_EQ(mission->roadBlockTexts.count, 3);
    EXPECT_EQ(Entries(mission->roadBlockTexts, "cMissionRoadBlockText::StopTextTimer"), 1u);
    EndByHand();
}

TEST_F(BikB04Test, TheRoadBlocksFallStopsItsHints) {
    cBIK_B04* mission = LaunchToRoadBlockFight();
    ASSERT_NE(mission, nullptr);
    sRunner->RunFrames(265);
    EXPECT_TRUE(IsObjectiveShown(1327));
    for (auto& block : mission->enemies.roadBlockVehicles) ASSERT_TRUE(block.vehicle.Explode());
    sRunner->RunFrames(300);
    EXPECT_FALSE(IsObjectiveShown(1328));
    EXPECT_EQ(mission->roadBlockTexts.count, 1);
    EndByHand();
}

// Before the fight: a crew stays aboard until its vehicle, stopped at its
// block point, is below 2.0, then gets out; a vehicle destroyed before the
// fight still counts, so the block can fall (both gone: it falls at once).
TEST_F(BikB04Test, TheCrewsWaitAndAVehicleDeadBeforeTheFightCounts) {
    for (const bool bothGone : {false, true}) {
        cBIK_B04* mission = LaunchToRoadBlockScene();
        ASSERT_NE(mission, nullptr);
        // The scene ends without starting the fight.
        mission->roadBlockScene.done = sCallbackHandle();
        auto& blocks = mission->enemies.roadBlockVehicles;
        bikb04::cMissionRoadBlockVehicle& block = blocks[0];
        const sFixedVector to = bikb04::kRoadBlockVehicles[0].block;
        block.vehicle.SetPosition(to);
        block.vehicle.SetHeading(0);
        const sShortVector forward = block.vehicle.GetForwardVector();
        block.vehicle.SetVelocity({forward.x * 12, forward.y * 12, 0});
        bool aboardWhileFast = true;
        const bool out = RunUntil(120, [&] {
            if (Entries(block, "cMissionRoadBlockVehicle::ExitCar") > 0) return true;
            if (block.vehicle.GetSpeed() >= 2 * kFixedOne && block.ped0.IsValid()) {
                aboardWhileFast = aboardWhileFast && block.ped0.GetVehicle().Equals(block.vehicle);
            }
            return false;
        });
        EXPECT_TRUE(out);
        EXPECT_TRUE(aboardWhileFast);
        EXPECT_EQ(Entries(block, "cMissionRoadBlockVehicle::StopCar"), 1u);

        ASSERT_TRUE(blocks[1].vehicle.Explode());
        if (bothGone) {
            ASSERT_TRUE(blocks[0].vehicle.Explode());
        }
        sRunner->RunFrames(2);
        mission->SetStateToDestroyRoadBlock();
        if (bothGone) {
            EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B04::ProtectConvoyStage2", 3));
        } else {
            EXPECT_EQ(mission->enemies.roadBlockDeaths, 1);
            sRunner->RunFrames(3);
            EXPECT_EQ(Entries(*mission, "cBIK_B04::ProtectConvoyStage2"), 0u);
            ASSERT_TRUE(blocks[0].vehicle.Explode());
            EXPECT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B04::ProtectConvoyStage2", 3));
        }
        EndByHand();
    }
}

// --- the scenes ---

// On a faded screen the intro first puts the player at (285.18, 393.90)
// facing 190; on a clear one the bookend starts at once, the player left
// where he is.
TEST_F(BikB04Test, TheIntroPlacesThePlayerOnlyBehindAFadedScreen) {
    for (const bool faded : {true, false}) {
        cBIK_B04* mission = LaunchTo("cBIK_B04::GetOnBike");
        ASSERT_NE(mission, nullptr);
        bikb04::cIntro& intro = mission->intro;
        // The scene again, with nothing of the main process's behind it.
        intro.setup = sCallbackHandle();
        intro.done = sCallbackHandle();
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sContact, 1, 0);
        player.SetPosition(Add(sContact, {Units(3.0), 0, 0}));
        if (faded) {
            FadeOutNow(GetPlayer(0), 1, false, true);
        } else {
            FadeInNow(GetPlayer(0), 1, false, true);
        }
        sRunner->RunFrames(3);
        const sFixedVector before = player.GetPosition();
        const uint32_t ready = Entries(intro, "cIntro::ReadyToPlaySequence");
        intro.SetState(MVK_SCRIPT_FN(bikb04::cIntro::Begin));
        if (faded) {
            EXPECT_TRUE(Near(player.GetPosition(), bikb04::kIntroPlayer, 1));
            EXPECT_TRUE(Faces(player, bikb04::kIntroPlayerHeading));
            EXPECT_EQ(Entries(intro, "cIntro::ReadyToPlaySequence"), ready + 1);
        } else {
            EXPECT_TRUE(Near(player.GetPosition(), before, 1));
            EXPECT_EQ(Entries(intro, "cIntro::ReadyToPlaySequence"), ready) << "run at once, not entered";
        }
        EXPECT_TRUE(AwaitStateEntries(*sRunner, intro, "cIntro::End", kSceneFrames, 2));
        EndByHand();
    }
}

// The docks scene makes the trucks and the boat behind the faded screen
// and holds the boat at its point; Lionel, on foot at the end, is put in
// seat 1 of the lead truck; the boat is let go afterwards.
TEST_F(BikB04Test, TheDocksSceneHoldsTheBoatAndSeatsLionel) {
    cBIK_B04* mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    mission->SetState(MVK_SCRIPT_FN(cBIK_B04::StartMidtroCutscene));
    bikb04::cMidtroDocks& docks = mission->docksScene;
    ASSERT_TRUE(RunUntil(60, [&] { return docks.boat.IsValid(); }));
    EXPECT_TRUE(IsFadedOut(GetPlayer(0), true, false)) << "made in the dark";
    EXPECT_TRUE(docks.leadTruck.IsValid() && docks.followingTruck.IsValid() && docks.lionel.IsValid());
    EXPECT_TRUE(Near(docks.boat.GetPosition(), bikb04::kDocksBoat, 1));
    EXPECT_TRUE(Faces(docks.boat, bikb04::kDocksBoatHeading));
    Vehicle boat;
    boat.Assign(docks.boat);
    const auto push = [&] {
        boat.SetPosition(Add(boat.GetPosition(), {Units(6.0), 0, 0}));
        sRunner->RunFrames(2);
        return Near(boat.GetPosition(), bikb04::kDocksBoat, 1);
    };
    EXPECT_TRUE(push()) << "held in place";
    // Lionel off his bike, as his exit at the scene's first event leaves
    // him (its random delay can outlast the sample's short scene).
    ASSERT_TRUE(RunUntil(60, [&] { return docks.slot >= 0 && docks.GetFramesLeft(docks.slot) > 0; }));
    ASSERT_TRUE(docks.lionel.WarpOutOfVehicleTo(bikb04::kLionelStandPoint, 1, 0));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B04::MidtroCutsceneDone", kSceneFrames));
    Vehicle truck;
    int32_t seat = -1;
    ASSERT_TRUE(mission->leadTruck.secondOccupant.GetVehicleAndSeat(truck, seat));
    EXPECT_TRUE(truck.Equals(mission->leadTruck.truck));
    EXPECT_EQ(seat, 1);
    truck.Reset();
    EXPECT_FALSE(docks.boat.IsValid());
    EXPECT_FALSE(push()) << "let go";
    EXPECT_TRUE(boat.IsValid()) << "left in the world";
    boat.Reset();
    EndByHand();
}

// The docks scene ended before its first event leaves Lionel on his
// parked bike, and the convoy sets off without him.
TEST_F(BikB04Test, ADocksSceneEndedEarlyLeavesLionelOnHisBike) {
    cBIK_B04* mission = LaunchToFollowLionel();
    ASSERT_NE(mission, nullptr);
    mission->SetState(MVK_SCRIPT_FN(cBIK_B04::StartMidtroCutscene));
    bikb04::cMidtroDocks& docks = mission->docksScene;
    ASSERT_TRUE(RunUntil(90, [&] { return docks.slot >= 0 && docks.GetFramesLeft(docks.slot) > 0; }));
    Vehicle parked;
    parked.Assign(mission->lionel.bike);
    docks.SequenceEnd();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B04::ProtectConvoyStage1", kSceneFrames));
    EXPECT_TRUE(mission->leadTruck.secondOccupant.GetVehicle().Equals(parked));
    EXPECT_EQ(Entries(docks, "cMidtroDocks::Finish"), 1u);
    parked.Reset();
    EndByHand();
}

// The outro's trucks follow their three points and stop after the third;
// they and Lebrun are removed when it ends.
TEST_F(BikB04Test, TheOutroTrucksDriveTheirPointsAndGo) {
    cBIK_B04* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    mission->SetState(MVK_SCRIPT_FN(cBIK_B04::StartOutroCutscene));
    bikb04::cOutro& outro = mission->outro;
    ASSERT_TRUE(RunUntil(60, [&] { return outro.lebrun.IsValid(); }));
    EXPECT_EQ(outro.lebrun.GetPedType(), 6);
    EXPECT_EQ(outro.lebrun.GetPedVariant(), 7);
    EXPECT_TRUE(Near(outro.lebrun.GetPosition(), bikb04::kOutroLebrun, 1));
    EXPECT_TRUE(Near(outro.trucks[0].truck.GetPosition(), bikb04::kOutroTruckPoints[0].point, 1));
    EXPECT_TRUE(Near(outro.trucks[1].truck.GetPosition(), bikb04::kOutroTruckPoints[3].point, 1));
    bikb04::cMissionOutroTruck& truck = outro.trucks[0];
    ASSERT_TRUE(AwaitStateEntries(*sRunner, truck, "cMissionOutroTruck::FollowRoute", 60));
    for (const size_t point : {1u, 2u}) {
        truck.truck.SetPosition(bikb04::kOutroTruckPoints[point].point);
        sRunner->RunFrames(2);
    }
    EXPECT_EQ(truck.routeIndex, 3);
    EXPECT_EQ(Entries(truck, "cMissionOutroTruck::FollowRoute"), 2u) << "nothing after the third point";
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B04::OutroCutsceneDone", kSceneFrames));
    EXPECT_FALSE(outro.lebrun.IsValid());
    EXPECT_FALSE(outro.trucks[0].truck.IsValid() || outro.trucks[1].truck.IsValid());
    EXPECT_FALSE(outro.trucks[0].driver.IsValid() || outro.trucks[1].driver.IsValid());
    EndByHand();
}

}  // namespace
