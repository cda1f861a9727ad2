// BIK_B03 through the mission kit on the sample city: the intro, the friend
// met and driven to the hotel along his 37 points, both walked in and the
// three waves killed for the pass; the runs derived from it; and the
// mission's own turns (its fails, the hotel entry, the suspicion meter and
// its escorts, the bikers of the waves).

#include "missions/bik_b/bikb03.h"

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

#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Entity.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionTables.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using bikb03::cBIK_B03;

constexpr uint32_t kSeed = 23;
constexpr uint32_t kMissionId = 998;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1800;
constexpr int32_t kSettleFrames = 600;
// Where the player waits between runs, and where he meets the friend.
constexpr sFixedVector kNeutral = bikb03::Point(878.31, -277.38, 0);
constexpr sFixedVector kMeetingPoint = bikb03::kGirlfriendPlace;
// The fail's fade-out, clean-up wait and fade-in.
constexpr int32_t kFailFrames = 15 + 30 + 15;

cBIK_B03* Mission() { return gBIK_B03.Process(); }

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The friend's car onto the point it drives to.
bool MoveCarOn() {
    cBIK_B03* mission = Mission();
    if (mission == nullptr || !mission->friendProcess.car.IsValid()) return false;
    const bikb03::cFriend& side = mission->friendProcess;
    if (side.routeIndex >= side.routeCount) return false;
    return side.car.SetPosition(bikb03::kFriendRoute[static_cast<size_t>(side.routeIndex)]);
}

void PutAtHotel(const Ped& ped, int32_t side) {
    if (!IsUp(ped)) return;
    const sFixedVector at{bikb03::kHotelPoint.x + side * bikb03::Units(0.5), bikb03::kHotelPoint.y,
                          bikb03::kHotelPoint.z};
    if (ped.GetVehicle().IsValid()) {
        ped.WarpOutOfVehicleTo(at, 1, 0);
    } else {
        ped.SetPosition(at);
    }
}

// The friend and his girlfriend at the hotel's door.
bool WalkBothIn() {
    cBIK_B03* mission = Mission();
    if (mission == nullptr) return false;
    PutAtHotel(mission->friendProcess.friendPed, -1);
    PutAtHotel(mission->friendProcess.girlfriend, 1);
    return true;
}

// Every live rider of the wave shot.
bool KillWave() {
    cBIK_B03* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (const bikb03::cBikerEnemy& biker : mission->bikers) {
        const Ped& rider = biker.rider.RiderPed();
        if (IsUp(rider)) {
            rider.Kill(false);
            any = true;
        }
    }
    return any;
}

bool IsCarLocked(const Vehicle& car) {
    const auto* vehicle = dynamic_cast<const cVehicle*>(car.GetEntity());
    return vehicle != nullptr && vehicle->Seats().IsLocked();
}

sFixedVector Offset(const sFixedVector& at, double dx, double dy) {
    return {at.x + bikb03::Units(dx), at.y + bikb03::Units(dy), at.z};
}

int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

class BikB03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ScriptProbe().ClearMissionEnds();
        MissionDirector().Titler();
        // The main script's bookend makes its fade at its first fall-back
        // and keeps it: made now, a run whose scene falls back finds it as
        // every later one does.
        CutsceneBookend().Reset();
        CutsceneBookend().SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        sRunner->RunFrames(120);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kNeutral, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(kNeutral);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B03::State_GotoFriend", .limit = kLaunchFrames});
        sSteps.push_back({.kind = eKitStep::kTeleport, .point = kMeetingPoint});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B03::State_DefendFriendThere", .limit = 60});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cFriend::State_DriveRoute", .limit = 200});
        for (int32_t n = 1; n <= bikb03::kRoutePoints; ++n) {
            sSteps.push_back({.kind = eKitStep::kAct, .act = MoveCarOn});
            if (n < bikb03::kRoutePoints) {
                sSteps.push_back(
                    {.kind = eKitStep::kAwaitState, .state = "cFriend::State_DriveRoute", .value = n + 1, .limit = 30});
            }
        }
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B03::State_FriendEntersLocation", .limit = 90});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cEnterLocation::State_Goto", .value = 2, .limit = 30});
        sSteps.push_back({.kind = eKitStep::kAct, .act = WalkBothIn});
        for (int32_t wave = 1; wave <= 3; ++wave) {
            sSteps.push_back(
                {.kind = eKitStep::kAwaitState, .state = "cBIK_B03::State_DefendLocation", .value = wave, .limit = 120});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 2});
            sSteps.push_back({.kind = eKitStep::kAct, .act = KillWave});
        }
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B03::Passed", .limit = 150});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // Launched and on until the main process entered the state.
    static cBIK_B03* LaunchTo(std::string_view state) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cBIK_B03* process = Mission();
            if (process != nullptr && StateEntries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    // On to the escort: the friend met, the girlfriend in and the route
    // begun.
    static cBIK_B03* LaunchToEscort() {
        cBIK_B03* mission = LaunchTo("cBIK_B03::State_GotoFriend");
        if (mission == nullptr) return nullptr;
        GetScriptPlayer(0).SetPosition(kMeetingPoint);
        if (!AwaitStateEntries(*sRunner, mission->friendProcess, "cFriend::State_DriveRoute", 200)) return nullptr;
        return mission;
    }
    // On to the hotel: the car driven through its points.
    static cBIK_B03* LaunchToArrival() {
        cBIK_B03* mission = LaunchToEscort();
        if (mission == nullptr) return nullptr;
        for (int32_t n = 1; n <= bikb03::kRoutePoints; ++n) {
            if (Mission() != mission) return nullptr;
            MoveCarOn();
            for (int32_t i = 0; i < 30 && Mission() == mission &&
                                StateEntries(mission->friendProcess, "cFriend::State_DriveRoute") <
                                            static_cast<uint32_t>(std::min(n + 1, bikb03::kRoutePoints));
                 ++i) {
                sRunner->RunFrames(1);
            }
        }
        if (Mission() != mission) return nullptr;
        if (!AwaitStateEntries(*sRunner, *mission, "cBIK_B03::State_FriendEntersLocation", 90)) return nullptr;
        if (!AwaitStateEntries(*sRunner, mission->girlfriendEntry, "cEnterLocation::State_Goto", 30)) return nullptr;
        return mission;
    }
    // On to the first wave.
    static cBIK_B03* LaunchToDefence() {
        cBIK_B03* mission = LaunchToArrival();
        if (mission == nullptr) return nullptr;
        WalkBothIn();
        if (!AwaitStateEntries(*sRunner, *mission, "cBIK_B03::State_DefendLocation", 120)) return nullptr;
        return mission;
    }

    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        if (IsFadedOut(GetPlayer(0), true, false)) {
            FadeInNow(GetPlayer(0), 1, false, true);
            sRunner->RunFrames(3);
        }
        Neutral();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> BikB03Test::sRunner;
std::vector<sKitStep> BikB03Test::sSteps;
cMissionKit::sPassTrace BikB03Test::sTrace;

// The pass: the intro, the escort along the route, both in the hotel and
// the waves of 2, 3 and 4 bikers killed; the report comes 90 frames after
// the last, and the mission pays nothing.
TEST_F(BikB03Test, TheEscortTheWalkInAndThreeWavesPass) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{bikb03::cNewIntro::kScene}));
    sMissionReward reward{};
    EXPECT_FALSE(FindMissionReward(kMissionId, reward) && reward.amount != 0);
}

// The derived runs in chunks, apart from the hand tests: the player's death
// and arrest after each state of the pass, the scene tapped, held and
// missing, and the armed waits fired at random.
class BikB03RunsTest : public BikB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 24;

TEST_P(BikB03RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 20u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, BikB03RunsTest, ::testing::Range(0, kRunChunks));

// --- the mission's own turns, run by hand ---

// The set-up: the friend in the driver's seat of the car at its place, the
// girlfriend beside it; once met, she boards and the route begins with its
// first point.
TEST_F(BikB03Test, TheFriendWaitsInHisCarAndTheGirlfriendBoards) {
    cBIK_B03* mission = LaunchTo("cBIK_B03::State_GotoFriend");
    ASSERT_NE(mission, nullptr);
    const bikb03::cFriend& side = mission->friendProcess;
    ASSERT_TRUE(IsUp(side.car));
    ASSERT_TRUE(IsUp(side.friendPed));
    ASSERT_TRUE(IsUp(side.girlfriend));
    EXPECT_TRUE(side.friendPed.GetVehicle().Equals(side.car));
    EXPECT_FALSE(side.girlfriend.GetVehicle().IsValid());
    EXPECT_EQ(side.routeCount, bikb03::kRoutePoints);
    EndByHand();
}

// Each fail's report and how it comes: the player's death and arrest
// (0, 0, 0) at once; the friend, the girlfriend and the car lost at the
// hotel, the friend leaving the car on the way and the car lost before the
// hotel after the fade-out, the clean-up, 30 frames and the fade-in; every
// fail but the player's own takes the mission's e-mail back.
struct sFailCase {
    const char* name;
    bool atHotel;
    void (*act)(cBIK_B03&);
    sKitReport report;
    bool faded;
};

void OutOfCarNearHotel(const Ped& ped, double dy) {
    if (IsUp(ped) && ped.GetVehicle().IsValid()) ped.WarpOutOfVehicleTo(Offset(bikb03::kHotelPoint, 0, dy), 1, 0);
}

const std::array<sFailCase, 7> kFailCases{{
    {"death", false,
     [](cBIK_B03&) {
         PlayerTable().Get(0)->SetHealth(0);
         PlayerTable().Get(0)->Kill();
     },
     {false, 0, 0}, false},
    {"arrest", false, [](cBIK_B03&) { PlayerTable().Get(0)->Bust(); }, {false, 0, 0}, false},
    {"friend", true, [](cBIK_B03& m) { m.friendProcess.friendPed.Kill(false); }, {false, 3, 1341}, true},
    {"girlfriend", true, [](cBIK_B03& m) { m.friendProcess.girlfriend.Kill(false); }, {false, 3, 1342}, true},
    {"carAtTheHotel", true,
     [](cBIK_B03& m) {
         m.friendProcess.car.SetPosition(Offset(bikb03::kHotelPoint, 60.0, 40.0));
         m.friendProcess.car.Explode();
     },
     {false, 3, 1343}, true},
    {"leavingTheCar", false, [](cBIK_B03& m) { m.friendProcess.friendPed.ExitVehicle(false, true, 0); },
     {false, 3, 1344}, true},
    {"carOnTheWay", false, [](cBIK_B03& m) { m.friendProcess.car.Explode(); }, {false, 3, 1358}, true},
}};

class BikB03FailTest : public BikB03Test, public ::testing::WithParamInterface<sFailCase> {};

TEST_P(BikB03FailTest, ReportsItsTextAfterTheFailFade) {
    const sFailCase& c = GetParam();
    cBIK_B03* mission = c.atHotel ? LaunchToArrival() : LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    // The hotel's stage: the two stay clear of the door.
    if (c.atHotel) {
        OutOfCarNearHotel(mission->friendProcess.friendPed, 25.0);
        OutOfCarNearHotel(mission->friendProcess.girlfriend, 27.0);
        sRunner->RunFrames(2);
    }
    ASSERT_TRUE(SendEmail(939, 1388, 1329, 0, false, false, false));
    const uint32_t start = ScriptFrameCounter();
    c.act(*mission);
    const std::optional<sKitReport> report = AwaitReport(300);
    EXPECT_EQ(report, c.report);
    const uint32_t waited = ScriptFrameCounter() - start;
    if (c.faded) {
        EXPECT_GE(waited, static_cast<uint32_t>(kFailFrames));
        EXPECT_FALSE(IsEmailPresent(1388)) << "the e-mail taken back";
    } else {
        EXPECT_LT(waited, 15u);
        EXPECT_TRUE(IsEmailPresent(1388)) << "the player's own end keeps it";
        RemoveEmail(939, 1388, 1329);
    }
    EndByHand();
}

INSTANTIATE_TEST_SUITE_P(Fails, BikB03FailTest, ::testing::ValuesIn(kFailCases),
                         [](const ::testing::TestParamInfo<sFailCase>& info) { return std::string(info.param.name); });

// A biker who walks into the hotel fails the mission at once with 1345: he
// is gone, and nothing fades.
TEST_F(BikB03Test, ABikerInsideTheHotelFailsAtOnce) {
    cBIK_B03* mission = LaunchToDefence();
    ASSERT_NE(mission, nullptr);
    bikb03::cBikerEnemy& walker = mission->bikers[0];
    EXPECT_EQ(walker.kind, bikb03::cBikerEnemy::kFirstKind);
    ASSERT_TRUE(IsUp(walker.rider.RiderPed()));
    cWeakRef rider;
    rider.Assign(walker.rider.RiderPed().GetEntity());
    // He is set loose at the stop and starts in; the test puts him off his
    // bike three units from the door.
    walker.SetState(MVK_SCRIPT_FN(bikb03::cBikerEnemy::State_Attack));
    ASSERT_TRUE(AwaitStateEntries(*sRunner, walker.rider, "cEnemyPed::State_EnterHotel", 25));
    walker.rider.RiderPed().WarpOutOfVehicleTo(Offset(bikb03::kHotelPoint, 0, 3.0), 1, 0);
    EXPECT_EQ(AwaitReport(300), (sKitReport{false, 3, 1345}));
    EXPECT_EQ(rider.Target(), nullptr) << "he went in";
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
    EndByHand();
}

// The escorts' distance watches post every frame their side of the range
// holds: however often they post, the world's small pool of watch records
// stays as it was.
TEST_F(BikB03Test, TheEscortsDistanceWatchesDoNotPileUp) {
    cBIK_B03* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    bikb03::cEnemy& escort = mission->monitor.enemies[0];
    ASSERT_TRUE(AwaitStateEntries(*sRunner, escort, "cEnemy::State_Attack", 300));
    ASSERT_TRUE(IsUp(escort.bike));
    const uint16_t freeBefore = VicinityCallbackPool().FreeCount();
    // A second's posts of each, as riding beside the car and the player.
    for (int32_t post = 0; post < 30; ++post) {
        escort.Callback_Attack_Speedup();
        escort.Callback_Attack_Slowdown();
        escort.Callback_CanFallOff();
        escort.Callback_StayOn();
    }
    EXPECT_EQ(VicinityCallbackPool().FreeCount(), freeBefore);
    EndByHand();
}

// A biker at his stop draws one wait before he gets off, however many
// frames the stop's watch posts meanwhile.
TEST_F(BikB03Test, ABikerAtHisStopWaitsOnce) {
    cBIK_B03* mission = LaunchToDefence();
    ASSERT_NE(mission, nullptr);
    bikb03::cBikerEnemy& biker = mission->bikers[0];
    ASSERT_TRUE(AwaitStateEntries(*sRunner, biker, "cBikerEnemy::State_Approach", 300));
    ASSERT_TRUE(IsUp(biker.bike));
    biker.bike.SetPosition(biker.stop);
    sRunner->RunFrames(1);
    for (int32_t frame = 0; frame < 6 && StateEntries(biker, "cBikerEnemy::State_BikeStops") == 0; ++frame) {
        EXPECT_LE(FrameTimersOf(biker), 1u) << frame;
        sRunner->RunFrames(1);
    }
    EndByHand();
}

// A fail on a faded screen skips the fade-out: the clean-up runs at once.
TEST_F(BikB03Test, AFailOnAFadedScreenCleansUpAtOnce) {
    cBIK_B03* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    FadeOutNow(GetPlayer(0), 1, false, true);
    sRunner->RunFrames(3);
    ASSERT_TRUE(IsFadedOut(GetPlayer(0), true, false));
    mission->Fail_FriendDead();
    EXPECT_FALSE(mission->friendProcess.friendPed.IsValid()) << "cleaned up in the same call";
    EXPECT_FALSE(mission->monitor.bar.IsValid());
    const uint32_t start = ScriptFrameCounter();
    EXPECT_EQ(AwaitReport(120), (sKitReport{false, 3, 1341}));
    const uint32_t waited = ScriptFrameCounter() - start;
    EXPECT_GE(waited, 30u + 15u);
    EXPECT_LT(waited, 30u + 15u + 10u);
    EndByHand();
}

// The defence starts, and the car's doors open, only when the second of
// the two has gone in, in either order.
TEST_F(BikB03Test, TheDefenceStartsWhenTheSecondIsInside) {
    for (const bool friendFirst : {true, false}) {
        SCOPED_TRACE(friendFirst);
        cBIK_B03* mission = LaunchToArrival();
        ASSERT_NE(mission, nullptr);
        EXPECT_TRUE(IsCarLocked(mission->friendProcess.car));
        if (friendFirst) {
            mission->Callback_FriendEntersLocation_ReachedEntrance();
        } else {
            mission->Callback_PassengerEntersLocation();
        }
        EXPECT_EQ(mission->entered, 1);
        EXPECT_EQ(StateEntries(*mission, "cBIK_B03::State_DefendLocation"), 0u);
        EXPECT_TRUE(IsCarLocked(mission->friendProcess.car));
        if (friendFirst) {
            mission->Callback_PassengerEntersLocation();
        } else {
            mission->Callback_FriendEntersLocation_ReachedEntrance();
        }
        EXPECT_EQ(StateEntries(*mission, "cBIK_B03::State_DefendLocation"), 1u);
        EXPECT_FALSE(IsCarLocked(mission->friendProcess.car));
        EXPECT_FALSE(mission->friendProcess.friendMarker.IsValid());
        EXPECT_FALSE(mission->friendProcess.girlfriendMarker.IsValid());
        EndByHand();
    }
}

// The escorts flee and the monitor stops when the car comes within 60.0 of
// the hotel; once stopped, a second approach changes nothing.
TEST_F(BikB03Test, TheEscortsFleeNearTheHotelOnlyWhileTheMonitorRuns) {
    cBIK_B03* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    bikb03::cEnemyMonitor& monitor = mission->monitor;
    ASSERT_TRUE(AwaitStateEntries(*sRunner, monitor, "cEnemyMonitor::State_SpawnCars", 150));
    mission->friendProcess.car.SetPosition(Offset(bikb03::kHotelPoint, 0, 70.0));
    sRunner->RunFrames(3);
    EXPECT_EQ(monitor.stopped, 0);
    mission->friendProcess.car.SetPosition(Offset(bikb03::kHotelPoint, 0, 55.0));
    sRunner->RunFrames(3);
    EXPECT_EQ(monitor.stopped, 1);
    EXPECT_EQ(StateEntries(monitor, "cEnemyMonitor::State_Idle"), 1u);
    for (int32_t i = 0; i < mission->kEscorts; ++i) {
        EXPECT_EQ(StateEntries(monitor.enemies[static_cast<size_t>(i)], "cEnemy::State_Flee"), 1u) << i;
    }
    mission->Callback_EnemyFlees();
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(monitor, "cEnemyMonitor::State_Idle"), 1u);
    for (int32_t i = 0; i < mission->kEscorts; ++i) {
        EXPECT_EQ(StateEntries(monitor.enemies[static_cast<size_t>(i)], "cEnemy::State_Flee"), 1u) << i;
    }
    EndByHand();
}

// After a fail's clean-up the wave's riders are gone and their bikes stay
// as the world's; the escorts' bikes go unless the player sits on one; the
// friend's car goes out of the way unless he sits in it.
TEST_F(BikB03Test, TheFailCleanUpKeepsWhatThePlayerSitsIn) {
    cBIK_B03* mission = LaunchToDefence();
    ASSERT_NE(mission, nullptr);
    std::array<cWeakRef, 2> bikes;
    std::array<cWeakRef, 2> riders;
    for (size_t i = 0; i < 2; ++i) {
        const bikb03::cBikerEnemy& biker = mission->bikers[i];
        ASSERT_TRUE(biker.bike.IsValid());
        bikes[i].Assign(biker.bike.GetEntity());
        riders[i].Assign(biker.rider.RiderPed().GetEntity());
        ASSERT_NE(riders[i].Target(), nullptr);
    }
    // On a faded screen the clean-up runs within the fail.
    FadeOutNow(GetPlayer(0), 1, false, true);
    sRunner->RunFrames(2);
    mission->Fail(cBIK_B03::kCarDead);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(bikes[i].Target(), nullptr) << "the bike stays " << i;
        EXPECT_FALSE(mission->bikers[i].bike.IsValid()) << "the world's now " << i;
    }
    sRunner->RunFrames(1);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(riders[i].Target(), nullptr) << i;
    EXPECT_EQ(AwaitReport(200), (sKitReport{false, 3, 1343}));
    EndByHand();

    for (const bool seated : {false, true}) {
        SCOPED_TRACE(seated);
        mission = LaunchToEscort();
        ASSERT_NE(mission, nullptr);
        bikb03::cEnemyMonitor& monitor = mission->monitor;
        for (int32_t i = 0; i < 300 && !IsUp(monitor.enemies[0].bike); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(IsUp(monitor.enemies[0].bike));
        cWeakRef escortBike;
        escortBike.Assign(monitor.enemies[0].bike.GetEntity());
        Vehicle car = mission->friendProcess.car;
        ASSERT_NE(escortBike.Target(), nullptr);
        const sFixedVector carAt = car.GetPosition();
        if (seated) {
            // The player takes the escort's bike; the car's place is his too.
            monitor.enemies[0].rider.WarpOutOfVehicleTo(Offset(carAt, 30, 0), 1, 0);
            ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(monitor.enemies[0].bike, 0, 0));
        }
        FadeOutNow(GetPlayer(0), 1, false, true);
        sRunner->RunFrames(2);
        mission->Fail(cBIK_B03::kSuspicion);
        // A bike deleted with its rider on it goes with him in the next
        // frame's removals.
        sRunner->RunFrames(1);
        EXPECT_EQ(escortBike.Target() != nullptr, seated);
        ASSERT_TRUE(car.IsValid());
        EXPECT_LT(Distance(car.GetPosition(), bikb03::kOutOfTheWay), 3 * kFixedOne);
        EXPECT_EQ(AwaitReport(200), (sKitReport{false, 3, 1344}));
        car.Reset();
        EndByHand();
    }
}

// The intro on a clear screen leaves the player where he is; on a faded one
// it puts him at the scene's start.
TEST_F(BikB03Test, TheIntroPlacesThePlayerOnlyOnAFadedScreen) {
    for (const bool faded : {false, true}) {
        SCOPED_TRACE(faded);
        if (faded) {
            FadeOutNow(GetPlayer(0), 1, false, true);
            sRunner->RunFrames(3);
        }
        cBIK_B03* mission = LaunchTo("cBIK_B03::State_PlayIntro");
        ASSERT_NE(mission, nullptr);
        ASSERT_EQ(StateEntries(mission->intro, "cNewIntro::Begin"), 1u);
        const int64_t away = Distance(GetScriptPlayer(0).GetPosition(), bikb03::cNewIntro::kPlayerStart);
        if (faded) {
            EXPECT_LT(away, 2 * kFixedOne);
        } else {
            EXPECT_GT(away, 20 * kFixedOne);
        }
        EndByHand();
        FadeInNow(GetPlayer(0), 1, false, true);
        sRunner->RunFrames(3);
    }
}

// Lebrun dead when he should get back in: only the player turns, and the
// scene's end deletes Lebrun and his car and hands back to the mission.
TEST_F(BikB03Test, ADeadLebrunLeavesOnlyThePlayersTurn) {
    cBIK_B03* mission = LaunchTo("cBIK_B03::State_GotoFriend");
    ASSERT_NE(mission, nullptr);
    bikb03::cNewIntro& intro = mission->intro;
    // The scene's cues over again, once its end has handed on: Lebrun
    // drives up.
    intro.LebrunDriveOn();
    ASSERT_TRUE(intro.car.IsValid());
    ASSERT_TRUE(IsUp(intro.lebrun));
    cWeakRef lebrun;
    cWeakRef car;
    lebrun.Assign(intro.lebrun.GetEntity());
    car.Assign(intro.car.GetEntity());
    intro.lebrun.Kill(false);
    sRunner->RunFrames(2);
    intro.LebrunGetInCar();
    bool armed = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.receiver == &intro && wait.callback != nullptr) armed = true;
    }
    EXPECT_FALSE(armed) << "nothing waits on Lebrun's boarding";
    intro.SequenceEnd();
    EXPECT_FALSE(intro.lebrun.IsValid());
    EXPECT_FALSE(intro.car.IsValid());
    sRunner->RunFrames(2);
    EXPECT_EQ(lebrun.Target(), nullptr) << "deleted";
    EXPECT_EQ(car.Target(), nullptr) << "deleted";
    EXPECT_EQ(StateEntries(*mission, "cBIK_B03::State_GotoFriend"), 1u) << "a spent done handle";
    EndByHand();
}

// A girlfriend who is not aboard after 90 frames is put into seat 1; the
// doors are locked behind her.
TEST_F(BikB03Test, AGirlfriendNotAboardAfterNinetyFramesIsSeated) {
    cBIK_B03* mission = LaunchTo("cBIK_B03::State_GotoFriend");
    ASSERT_NE(mission, nullptr);
    const bikb03::cFriend& side = mission->friendProcess;
    side.girlfriend.SetPosition(Offset(kMeetingPoint, 0, 150.0));
    GetScriptPlayer(0).SetPosition(kMeetingPoint);
    ASSERT_TRUE(AwaitStateEntries(*sRunner, side, "cFriend::State_GetInCar", 10));
    sRunner->RunFrames(80);
    EXPECT_FALSE(side.girlfriend.GetVehicle().IsValid());
    ASSERT_TRUE(AwaitStateEntries(*sRunner, side, "cFriend::State_DriveRoute", 15));
    Vehicle in;
    int32_t seat = -1;
    ASSERT_TRUE(side.girlfriend.GetVehicleAndSeat(in, seat));
    EXPECT_TRUE(in.Equals(side.car));
    EXPECT_EQ(seat, 1);
    EXPECT_TRUE(IsCarLocked(side.car));
    EndByHand();
}

// The car takes a route point within 15.0, the last three within 5.0.
TEST_F(BikB03Test, TheLastThreeRoutePointsAreTakenClose) {
    cBIK_B03* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    bikb03::cFriend& side = mission->friendProcess;
    for (int32_t i = 0; i < bikb03::kRoutePoints; ++i) {
        EXPECT_EQ(bikb03::cFriend::WaypointRadius(bikb03::kFriendRouteFlags[static_cast<size_t>(i)]),
                  i >= 34 ? 5 * kFixedOne : 15 * kFixedOne)
            << i;
    }
    const auto takenAt = [&](int32_t index, double away) {
        const uint32_t before = StateEntries(side, "cFriend::State_DriveRoute");
        side.car.SetPosition(Offset(bikb03::kFriendRoute[static_cast<size_t>(index)], away, 0));
        sRunner->RunFrames(3);
        return StateEntries(side, "cFriend::State_DriveRoute") > before;
    };
    EXPECT_FALSE(takenAt(0, 18.0));
    EXPECT_TRUE(takenAt(0, 12.0));
    while (side.routeIndex < 34) MoveCarOn(), sRunner->RunFrames(2);
    ASSERT_EQ(side.routeIndex, 34);
    EXPECT_FALSE(takenAt(34, 8.0));
    EXPECT_TRUE(takenAt(34, 3.0));
    EndByHand();
}

// --- the suspicion meter ---

// Ticks: down 8 every 5 frames to 0 with no rider near; up 6 with one or
// more riders within 20.0, however many; at 1000 the fail.
TEST_F(BikB03Test, SuspicionFallsAloneAndRisesWithARiderNear) {
    cBIK_B03* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    bikb03::cEnemyMonitor& monitor = mission->monitor;
    // The escorts held back, so that only the test's riders count.
    for (bikb03::cEnemy& enemy : monitor.enemies) enemy.ClearCallbacks();
    monitor.ClearCallbacks();
    monitor.enemyCount = 2;
    for (bikb03::cEnemy& enemy : monitor.enemies) {
        enemy.DropHandles();
        enemy.active = 0;
    }
    monitor.suspicion = 100;
    monitor.Callback_SusMonitor();
    EXPECT_EQ(monitor.suspicion, 92);
    sRunner->RunFrames(10);
    EXPECT_EQ(monitor.suspicion, 76);
    monitor.suspicion = 4;
    sRunner->RunFrames(5);
    EXPECT_EQ(monitor.suspicion, 0);

    const sFixedVector carAt = mission->friendProcess.car.GetPosition();
    for (size_t i = 0; i < 2; ++i) {
        bikb03::cEnemy& enemy = monitor.enemies[i];
        enemy.bike = creation::CreateVehicle(mission->escortBikeModel, 0, 0, 0);
        ASSERT_TRUE(enemy.bike.IsValid());
        enemy.bike.SetPosition(Offset(carAt, 10.0 + static_cast<double>(i), 0));
        enemy.active = 1;
    }
    monitor.suspicion = 100;
    sRunner->RunFrames(5);
    EXPECT_EQ(monitor.suspicion, 106) << "two riders near rise as one";
    EXPECT_EQ(monitor.seenShown, 1);
    EXPECT_EQ(monitor.nearShown, 1);
    monitor.enemies[0].bike.SetPosition(Offset(carAt, 40.0, 0));
    monitor.enemies[1].bike.SetPosition(Offset(carAt, 19.0, 0));
    sRunner->RunFrames(5);
    EXPECT_EQ(monitor.suspicion, 112);
    monitor.enemies[1].bike.SetPosition(Offset(carAt, 21.0, 0));
    sRunner->RunFrames(5);
    EXPECT_EQ(monitor.suspicion, 104);

    monitor.enemies[1].bike.SetPosition(Offset(carAt, 10.0, 0));
    monitor.suspicion = 996;
    for (size_t i = 0; i < 2; ++i) monitor.enemies[i].bike.Delete(0);
    monitor.enemies[0].bike = creation::CreateVehicle(mission->escortBikeModel, 0, 0, 0);
    monitor.enemies[0].bike.SetPosition(Offset(carAt, 10.0, 0));
    EXPECT_EQ(AwaitReport(120), (sKitReport{false, 3, 1344}));
    EndByHand();
}

// Damage to the car: the player's vehicle ramming it adds 60, another
// vehicle nothing; damage that lowers its health adds 100, other damage
// 20; a shot within 20.0 while aiming adds 20 and shows 1337 once.
TEST_F(BikB03Test, RammingDamageAndShotsRaiseSuspicion) {
    cBIK_B03* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    bikb03::cEnemyMonitor& monitor = mission->monitor;
    const Vehicle& car = mission->friendProcess.car;
    auto* carEntity = car.GetEntity();
    ASSERT_NE(carEntity, nullptr);
    const sFixedVector carAt = car.GetPosition();
    Vehicle mine = creation::CreateVehicle(mission->carModel, 0, 0, 0);
    Vehicle other = creation::CreateVehicle(mission->carModel, 0, 0, 0);
    ASSERT_TRUE(mine.IsValid());
    ASSERT_TRUE(other.IsValid());
    mine.SetPosition(Offset(carAt, 8.0, 0));
    other.SetPosition(Offset(carAt, -8.0, 0));
    ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(mine, 0, 0));

    monitor.suspicion = 0;
    carEntity->SetLastDamage(other.GetEntity(), 8);
    monitor.Callback_Damaged();
    EXPECT_EQ(monitor.suspicion, 0) << "another vehicle";
    carEntity->SetLastDamage(mine.GetEntity(), 8);
    monitor.Callback_Damaged();
    EXPECT_EQ(monitor.suspicion, 60) << "the player's vehicle";
    carEntity->SetLastDamage(nullptr, 3);
    car.SetHealth(car.GetHealth() - 50);
    monitor.Callback_Damaged();
    EXPECT_EQ(monitor.suspicion, 160) << "the health dropped";
    monitor.Callback_Damaged();
    EXPECT_EQ(monitor.suspicion, 180) << "the health as it was";

    GetScriptPlayer(0).WarpOutOfVehicleTo(Offset(carAt, 12.0, 0), 1, 0);
    sRunner->RunFrames(1);
    cPed* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    const uint64_t flags = player->PedFlags();
    monitor.Callback_Shooting();
    EXPECT_EQ(monitor.suspicion, 180) << "not aiming";
    player->SetPedFlags(flags | cPed::kFlagAiming);
    monitor.Callback_Shooting();
    monitor.Callback_Shooting();
    EXPECT_EQ(monitor.suspicion, 220);
    EXPECT_EQ(monitor.shootingShown, 1);
    GetScriptPlayer(0).SetPosition(Offset(carAt, 25.0, 0));
    monitor.Callback_Shooting();
    EXPECT_EQ(monitor.suspicion, 220) << "too far";
    // A shot at the top waits for the next tick's fail.
    monitor.suspicion = 995;
    GetScriptPlayer(0).SetPosition(Offset(carAt, 12.0, 0));
    monitor.Callback_Shooting();
    EXPECT_EQ(monitor.suspicion, 1000);
    EXPECT_EQ(StateEntries(*mission, "cBIK_B03::Failed"), 0u);
    player->SetPedFlags(flags);
    mine.Delete(0);
    other.Delete(0);
    EndByHand();
}

// The bar comes once with the monitor, is only hidden at the hotel and
// goes with a fail.
TEST_F(BikB03Test, TheBarIsHiddenAtTheHotelAndGoesWithAFail) {
    cBIK_B03* mission = LaunchToArrival();
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->monitor.bar.IsValid());
    iHudBar* bar = mission->monitor.bar.Get();
    mission->monitor.HideBar();
    EXPECT_EQ(mission->monitor.bar.Get(), bar) << "the same bar";
    mission->Fail(cBIK_B03::kFriendDead);
    EXPECT_FALSE(mission->monitor.bar.IsValid());
    EXPECT_EQ(AwaitReport(200), (sKitReport{false, 3, 1341}));
    EndByHand();
}

// The escorts ride at their formation offsets from their first spawn, and
// one lost is made again by the next spawn round, 120 frames on.
TEST_F(BikB03Test, LostEscortsComeBackAtTheirOffsets) {
    cBIK_B03* mission = LaunchToEscort();
    ASSERT_NE(mission, nullptr);
    bikb03::cEnemyMonitor& monitor = mission->monitor;
    ASSERT_TRUE(AwaitStateEntries(*sRunner, monitor, "cEnemyMonitor::State_SpawnCars", 150));
    for (int32_t i = 0; i < mission->kEscorts; ++i) {
        const bikb03::cEnemy& enemy = monitor.enemies[static_cast<size_t>(i)];
        EXPECT_EQ(enemy.active, 1);
        EXPECT_EQ(enemy.offset.x, bikb03::cEnemyMonitor::kFormation[static_cast<size_t>(i)].x);
        EXPECT_EQ(enemy.offset.y, bikb03::cEnemyMonitor::kFormation[static_cast<size_t>(i)].y);
    }
    bikb03::cEnemy& lost = monitor.enemies[0];
    lost.SetState(MVK_SCRIPT_FN(bikb03::cEnemy::State_Dead));
    EXPECT_EQ(lost.active, 0);
    EXPECT_FALSE(lost.bike.IsValid());
    const uint32_t rounds = StateEntries(monitor, "cEnemyMonitor::State_SpawnCars");
    int32_t waited = 0;
    while (waited < 125 && lost.active == 0) sRunner->RunFrames(1), ++waited;
    EXPECT_EQ(lost.active, 1);
    EXPECT_GT(waited, 0);
    EXPECT_EQ(StateEntries(monitor, "cEnemyMonitor::State_SpawnCars"), rounds + 1) << "the next round made it";
    EXPECT_EQ(lost.offset.y, bikb03::cEnemyMonitor::kFormation[0].y);
    EndByHand();
}

// --- the biker waves ---

// One spawn point per wave; each follower 8.0 ahead in its leader's axes.
TEST_F(BikB03Test, AWaveRidesFromOneSpawnPointInALine) {
    cBIK_B03* mission = LaunchToDefence();
    ASSERT_NE(mission, nullptr);
    const auto& bikers = mission->bikers;
    EXPECT_EQ(mission->bikersAlive, 2);
    EXPECT_EQ(bikers[0].spawnIndex, bikers[1].spawnIndex);
    EXPECT_EQ(bikers[0].kind, bikb03::cBikerEnemy::kFirstKind);
    EXPECT_EQ(bikers[1].kind, bikb03::cBikerEnemy::kAttackKind);
    EXPECT_TRUE(bikers[1].leader.Equals(bikers[0].bike));
    KillWave();
    ASSERT_TRUE(AwaitStateEntries(*sRunner, *mission, "cBIK_B03::State_DefendLocation", 10, 2));
    EXPECT_EQ(mission->wave, 1);
    EXPECT_EQ(mission->bikersAlive, 3);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(bikers[i].spawnIndex, bikers[0].spawnIndex);
        EXPECT_TRUE(bikers[i].leader.Equals(bikers[i - 1].bike));
        const sFixedVector ahead = bikers[i - 1].bike.GetOffsetPosition(bikb03::cBikerEnemy::kFollowOffset);
        EXPECT_LT(Distance(bikers[i].bike.GetPosition(), ahead), 2 * kFixedOne) << i;
    }
    EndByHand();
}

// A spawn point in the player's view gives the next one.
TEST_F(BikB03Test, ASpawnPointInViewGivesTheNext) {
    const ScriptPlayer& player = GetScriptPlayer(0);
    for (int32_t s = 0; s < bikb03::kSpawnPointCount; ++s) {
        SCOPED_TRACE(s);
        player.SetPosition(bikb03::kBikerSpawns[static_cast<size_t>(s)].point);
        sRunner->RunFrames(3);
        if (!IsPointVisible(bikb03::kBikerSpawns[static_cast<size_t>(s)].point, 5 * kFixedOne, 0)) continue;
        EXPECT_EQ(cBIK_B03::WaveSpawnIndex(s), (s + 1) % bikb03::kSpawnPointCount);
    }
    player.SetPosition(kNeutral);
    sRunner->RunFrames(3);
    bool hidden = false;
    for (int32_t s = 0; s < bikb03::kSpawnPointCount; ++s) {
        if (IsPointVisible(bikb03::kBikerSpawns[static_cast<size_t>(s)].point, 5 * kFixedOne, 0)) continue;
        hidden = true;
        EXPECT_EQ(cBIK_B03::WaveSpawnIndex(s), s);
    }
    EXPECT_TRUE(hidden);
}

// A rider killed before his activation counts once, also when he is
// activated dead; a biker that could not be made counts in the next frame.
TEST_F(BikB03Test, RidersKilledEarlyAndBikersNotMadeCountTowardsTheWave) {
    cBIK_B03* mission = LaunchToDefence();
    ASSERT_NE(mission, nullptr);
    bikb03::cBikerEnemy& first = mission->bikers[0];
    first.rider.RiderPed().Kill(false);
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->bikersAlive, 1);
    first.rider.Activate(bikb03::cEnemyPed::kAttack);
    sRunner->RunFrames(25);
    EXPECT_EQ(mission->bikersAlive, 1) << "reported once";

    // A trailer has no seat for a rider.
    ModelRequest trailer;
    ASSERT_TRUE(trailer.Request(48));
    sRunner->RunFrames(10);
    bikb03::cBikerEnemy& second = mission->bikers[1];
    second.ClearCallbacks();
    second.rider.ClearCallbacks();
    second.rider.ai.actor.ped.Delete(0);
    second.dead = mission->MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_BikerDead));
    second.Setup(trailer, 0, bikb03::cBikerEnemy::kAttackKind, 0, Vehicle());
    EXPECT_FALSE(second.rider.RiderPed().IsValid());
    EXPECT_EQ(mission->bikersAlive, 1) << "in the next frame";
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->wave, 1) << "the wave ended";
    EXPECT_EQ(StateEntries(*mission, "cBIK_B03::State_DefendLocation"), 2u);
    EndByHand();
    trailer.Release();
}

}  // namespace
