// The mission kit on its own test mission: clean, every derived run clean,
// and each of three common mission faults found and told in words that name
// the run, the frame and what went wrong; the world it leaves is the same
// whether its frames were drawn or not.

#include "tests/missions/MissionKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Pickups.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/FrameDrawing.h"
#include "tests/game/WorldState.h"
#include "tests/missions/KitTestMission.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 7;
// A random character's id, which pays 20 on a pass and has no restart
// point: its failures arm no restart offer.
constexpr uint32_t kMissionId = 893;
constexpr int32_t kReward = 20;
constexpr int32_t kSceneFrames = 400;
// The PDA app of the cut-scene screen, the scene's played end, a car model
// the game's reset keeps loaded, and an app id no screen has.
constexpr int32_t kSceneScreenApp = 58;
constexpr int32_t kScenePlayedEvent = 27;
constexpr int32_t kCarModel = 2;
constexpr int32_t kNoSuchApp = 250;
// The HUD and the hot-wiring screen.
constexpr int32_t kHudApp = 16;
constexpr int32_t kHotwiringApp = 62;

class MissionKitTest : public ::testing::Test {
protected:
    void SetUp() override { StartWorld(); }
    // The game (re)started and its world with it, the test mission in the
    // director's table.
    void StartWorld() {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(kSeed, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        RegisterKitMission(kMissionId);
        // The garages' blips follow the services the world start left on
        // only once something makes them look again: a launch does. Made to
        // look now, the first launch finds them as every later one does.
        ResetGarageMarkers(0, 0, 0);
        ScriptProbe().ClearMissionEnds();
    }
    void TearDown() override {
        ReleaseKeptKitMarker();
        SetKitMissionFault(eKitMissionFault::kNone);
    }

    // The test mission's pass: the scene, the drive to its point, the pass.
    sKitMission Mission(eKitMissionFault fault) {
        SetKitMissionFault(fault);
        mRunner.RunFrames(2);
        mSteps = {{
            {.kind = eKitStep::kAwaitState, .state = kKitMissionIntro, .limit = 30},
            {.kind = eKitStep::kAwaitState, .state = kKitMissionDrive, .limit = kSceneFrames},
            {.kind = eKitStep::kFrames, .value = 3},
            {.kind = eKitStep::kTeleport, .pointOf = KitMissionDestination},
            {.kind = eKitStep::kAwaitState, .state = kKitMissionPassed, .limit = 30},
        }};
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = mSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }

    cHeadlessScriptRunner mRunner;
    std::array<sKitStep, 5> mSteps{};
};

TEST_F(MissionKitTest, TheTestMissionsPassIsClean) {
    const sKitMission mission = Mission(eKitMissionFault::kNone);
    cMissionKit kit(mRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    // The state that moved straight on is recorded with the others.
    EXPECT_EQ(trace.states, (std::vector<std::string>{kKitMissionIntro, kKitMissionBriefed, kKitMissionDrive,
                                                      kKitMissionPassed}));
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{kKitMissionScene}));
}

// The kit's runs are undrawn for speed; they stand for drawn play only if
// the frames that rasterise change nothing in the world. The pass played
// undrawn and then, from the game started again, drawn leaves the same
// world after the same frames. A drawn frame takes longer, and the world
// takes in what the streaming thread has read by then: both runs settle
// the streaming before every frame, from their game's start, so that only
// the drawing differs.
TEST_F(MissionKitTest, ThePassLeavesTheSameWorldUndrawnAndDrawn) {
    struct sEnd {
        cWorldState world;
        uint32_t frames = 0;
    };
    const auto pass = [this] {
        const uint32_t start = ScriptFrameCounter();
        const sKitMission mission = Mission(eKitMissionFault::kNone);
        cMissionKit kit(mRunner);
        const std::vector<std::string> failures = kit.RunPass(mission);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        return sEnd{cWorldState::Capture(), ScriptFrameCounter() - start};
    };
    ASSERT_EQ(mRunner.Session().Drawing(), eDrawing::kUndrawn) << "the runner's own choice";
    StartWorld();
    const sEnd undrawn = pass();
    mRunner.Session().SetDrawing(eDrawing::kDrawn);
    StartWorld();
    const sEnd drawn = pass();
    EXPECT_FALSE(mRunner.Session().ReadPixels().empty()) << "the second run drew";
    EXPECT_EQ(drawn.frames, undrawn.frames);
    EXPECT_GT(undrawn.world.Fields().size(), 100u) << "a world with its entities and scripts";
    EXPECT_EQ(cWorldState::FirstDifference(undrawn.world, drawn.world), "");
}

// The pass again with the awaits and actions a mission's table uses most
// on the way: the scene's screen and its armed end, damage, a car got into
// and out of.
TEST_F(MissionKitTest, TheStepsAwaitAndActOnTheGame) {
    sKitMission mission = Mission(eKitMissionFault::kNone);
    const std::array<sKitStep, 10> steps = {{
        {.kind = eKitStep::kAwaitState, .state = kKitMissionIntro, .limit = 30},
        {.kind = eKitStep::kAwaitApp, .value = kSceneScreenApp, .limit = 30},
        {.kind = eKitStep::kAwaitSceneEvent, .value = kScenePlayedEvent, .limit = 30},
        {.kind = eKitStep::kAwaitState, .state = kKitMissionDrive, .limit = kSceneFrames},
        {.kind = eKitStep::kDamage, .value = 1},
        {.kind = eKitStep::kVehicleIn, .value = kCarModel},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kVehicleOut},
        {.kind = eKitStep::kTeleport, .pointOf = KitMissionDestination},
        {.kind = eKitStep::kAwaitState, .state = kKitMissionPassed, .limit = 30},
    }};
    mission.pass = steps;
    cMissionKit kit(mRunner);
    const std::vector<std::string> failures = kit.RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);

    // An await that is never met is told with its step and limit.
    const std::array<sKitStep, 2> never = {{
        {.kind = eKitStep::kAwaitState, .state = kKitMissionIntro, .limit = 30},
        {.kind = eKitStep::kAwaitApp, .value = kNoSuchApp, .limit = 10},
    }};
    mission.pass = never;
    // The mission left to run on: the kit waits for its end no longer.
    mission.endLimit = 60;
    const std::vector<std::string> told = kit.RunPass(mission);
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.front().find("run 'pass', frame "), std::string::npos) << told.front();
    EXPECT_NE(told.front().find("step 2 (await app " + std::to_string(kNoSuchApp) + ") not reached in 10 frames"),
              std::string::npos)
        << told.front();
}

// A car that must be hot-wired: the player's own, got into again, puts
// the hot-wiring screen up.
bool MarkHisCarForHotwiring() {
    cPlayer* player = PlayerTable().Get(0);
    auto* car = player != nullptr ? dynamic_cast<cVehicle*>(player->GetVehicle()) : nullptr;
    if (car == nullptr) return false;
    car->SetAlarmKind(1);
    car->Mark();
    return car->NeedsHotwire();
}
sFixedVector PlayerPoint() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

// A pass that ends with the player at the wheel of a car he is hot-wiring:
// put back on foot where the launch found him, he loses the hot-wiring
// screen, and the world is judged only once the HUD is back. A screen that
// is up slides off for longer than the kit's quiet frames; one still coming
// in goes too.
TEST_F(MissionKitTest, TheWorldIsJudgedOnceTheScreenHasSwitchedBack) {
    struct sCase {
        const char* name;
        int32_t framesOnScreen;
    };
    const std::array<sCase, 2> cases = {{
        {"the hot-wiring screen is up", 40},
        {"the hot-wiring screen is still coming in", 0},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sKitMission mission = Mission(eKitMissionFault::kNone);
        const std::array<sKitStep, 9> steps = {{
            {.kind = eKitStep::kAwaitState, .state = kKitMissionDrive, .limit = kSceneFrames},
            {.kind = eKitStep::kVehicleIn, .value = kCarModel},
            {.kind = eKitStep::kAct, .act = MarkHisCarForHotwiring},
            {.kind = eKitStep::kVehicleOut},
            {.kind = eKitStep::kEnterVehicleAt, .pointOf = PlayerPoint},
            {.kind = eKitStep::kAwaitApp, .value = kHotwiringApp, .limit = 30},
            {.kind = eKitStep::kFrames, .value = c.framesOnScreen},
            {.kind = eKitStep::kTeleport, .pointOf = KitMissionDestination},
            {.kind = eKitStep::kAwaitState, .state = kKitMissionPassed, .limit = 30},
        }};
        mission.pass = steps;
        cMissionKit kit(mRunner);
        const std::vector<std::string> failures = kit.RunPass(mission);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(CurrentScreen().GetCurrentAppId(), kHudApp);
        EXPECT_FALSE(CurrentScreen().IsAppSwitching());
    }
}

// The restart offer's step holds only after one failure whose offer comes
// up: a pass, or a failure of a mission without a restart point, is told
// with the step.
TEST_F(MissionKitTest, TakingARestartOfferIsToldWhereThereIsNone) {
    struct sCase {
        const char* what;
        bool killed;
        const char* told;
    };
    const std::array<sCase, 2> cases = {{
        {"after the pass", false, "step 6 (take the restart offer) found the mission passed, not failed"},
        // Killed on his way to the point: the run's one report is his death's.
        {"after a death", true, "step 5 (take the restart offer) found no restart offer of mission 893 shown in 600 frames"},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        sKitMission mission = Mission(eKitMissionFault::kNone);
        // The pass's steps whole, or up to the drive and the death.
        std::vector<sKitStep> steps(mSteps.begin(), c.killed ? mSteps.begin() + 3 : mSteps.end());
        if (c.killed) steps.push_back({.kind = eKitStep::kKill});
        steps.push_back({.kind = eKitStep::kTakeRestartOffer, .limit = 600});
        mission.pass = steps;
        if (c.killed) mission.passReport = *mission.deathReport;
        cMissionKit kit(mRunner);
        const std::vector<std::string> failures = kit.RunPass(mission);
        ASSERT_EQ(failures.size(), 1u) << JoinedFailures(failures);
        EXPECT_NE(failures.front().find(c.told), std::string::npos) << failures.front();
    }
}

TEST_F(MissionKitTest, EveryRunDerivedFromThePassIsClean) {
    const sKitMission mission = Mission(eKitMissionFault::kNone);
    cMissionKit kit(mRunner);
    cMissionKit::sPassTrace trace;
    std::vector<std::string> failures = kit.RunPass(mission, &trace);
    ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::Derive(mission, trace);
    // Death and arrest after each of the four states (the one that moved
    // straight on among them: they come in the state it led to, the frame
    // after its entry), the scene three ways, two seeds.
    ASSERT_EQ(runs.size(), 4u * 2u + 3u + 2u);
    const auto after = [&](cMissionKit::eRun kind) {
        return std::ranges::any_of(runs, [&](const cMissionKit::sRun& run) {
            return run.kind == kind && run.subject == kKitMissionBriefed;
        });
    };
    EXPECT_TRUE(after(cMissionKit::eRun::kDeath));
    EXPECT_TRUE(after(cMissionKit::eRun::kArrest));
    for (const cMissionKit::sRun& run : runs) {
        const std::vector<std::string> more = kit.Run(mission, run);
        failures.insert(failures.end(), more.begin(), more.end());
    }
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The stretch runs alone: a death a third and an arrest two thirds into
// each of the longest stretches between state entries, those shorter than
// a state's own few frames left out, in the pass's order.
TEST(MissionKitStretchesTest, TheLongestStretchesGiveADeathAndAnArrestEach) {
    cMissionKit::sPassTrace trace;
    trace.states = {"A", "B", "C", "D", "E"};
    trace.entryFrames = {0, 5, 40, 100, 130, 140};
    trace.entryStates = {"A", "B", "C", "D", "E", "F"};
    sKitMission mission;
    mission.stretchRuns = 2;
    const std::vector<cMissionKit::sRun> runs = cMissionKit::DeriveStretches(mission, trace);
    const struct {
        cMissionKit::eRun kind;
        const char* state;
        int32_t frame;
    } expected[] = {
        {cMissionKit::eRun::kDeath, "B", 5 + 35 / 3},
        {cMissionKit::eRun::kArrest, "B", 5 + 70 / 3},
        {cMissionKit::eRun::kDeath, "C", 40 + 20},
        {cMissionKit::eRun::kArrest, "C", 40 + 40},
    };
    ASSERT_EQ(runs.size(), std::size(expected));
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].kind, expected[i].kind);
        EXPECT_EQ(runs[i].subject, expected[i].state);
        EXPECT_EQ(runs[i].frame, expected[i].frame);
    }
    mission.stretchRuns = 0;
    EXPECT_TRUE(cMissionKit::DeriveStretches(mission, trace).empty());
}

// A mission that fails through the player's death or arrest while its
// scene holds him (cut-scene mode, letterbox) has the scene's hold given
// back once it is reaped, though the scene went with its process.
TEST_F(MissionKitTest, ADeathOrArrestDuringTheSceneGivesTheWorldBack) {
    const sKitMission mission = Mission(eKitMissionFault::kNone);
    cMissionKit kit(mRunner);
    for (const cMissionKit::eRun kind : {cMissionKit::eRun::kDeath, cMissionKit::eRun::kArrest}) {
        SCOPED_TRACE(kind == cMissionKit::eRun::kDeath ? "death" : "arrest");
        const std::vector<std::string> failures = kit.Run(mission, {kind, kKitMissionIntro, 0});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// A wad the player picks up on the way (a shot ped's cash drop) is his own
// find, not the pass's pay.
constexpr int32_t kWad = 60;

bool DropAWadAtThePlayersFeet() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr && CreateMoneyPickup(kWad, player->GetPosition(), 0) != nullptr;
}

// A pass pays the mission's reward once; in replay it pays nothing (the
// replay's end starts the world again, which the kit waits for). Money the
// player picked up during the pass is not counted as its pay.
TEST_F(MissionKitTest, APassIsPaidOnceAndNeverInReplay) {
    {
        SCOPED_TRACE("a wad picked up");
        sKitMission mission = Mission(eKitMissionFault::kNone);
        const std::array<sKitStep, 5> steps = {{
            {.kind = eKitStep::kAwaitState, .state = kKitMissionDrive, .limit = kSceneFrames},
            {.kind = eKitStep::kAct, .act = DropAWadAtThePlayersFeet},
            {.kind = eKitStep::kFrames, .value = 30},
            {.kind = eKitStep::kTeleport, .pointOf = KitMissionDestination},
            {.kind = eKitStep::kAwaitState, .state = kKitMissionPassed, .limit = 30},
        }};
        mission.pass = steps;
        const cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        const int32_t cash = player->Cash();
        cMissionKit kit(mRunner);
        const std::vector<std::string> failures = kit.RunPass(mission);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(player->Cash() - cash, kReward + kWad) << "the wad was not picked up";
    }
    {
        SCOPED_TRACE("story");
        const sKitMission mission = Mission(eKitMissionFault::kNone);
        const cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        const int32_t cash = player->Cash();
        cMissionKit kit(mRunner);
        const std::vector<std::string> failures = kit.RunPass(mission);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(player->Cash() - cash, kReward);
    }
    {
        // A replay is chosen on the replay screen, which lists the story
        // missions only (their own tests replay them): the kit says so and
        // launches nothing.
        SCOPED_TRACE("replay");
        sKitMission mission = Mission(eKitMissionFault::kNone);
        mission.replay = true;
        cMissionKit kit(mRunner);
        const std::vector<std::string> failures = kit.RunPass(mission);
        ASSERT_EQ(failures.size(), 1u) << JoinedFailures(failures);
        const std::string told = "the replay screen has no entry for mission " + std::to_string(kMissionId);
        EXPECT_NE(failures.front().find(told), std::string::npos) << failures.front();
        EXPECT_FALSE(MissionDirector().IsMissionRunning());
        EXPECT_FALSE(ReplayMgr().IsReplayMode());
    }
}

// The street's dealer of site 19, whose square lies east of the new game's
// start; the dealers come out once the story has reached 947.
constexpr int32_t kDealerSite = 19;
constexpr uint32_t kDealersMission = 947;
// Safehouse 0's yard car, parked there for good by the plan's generator.
constexpr int32_t kYardCarModel = 16;
constexpr sFixedVector kYardCar{365 * kFixedOne, 3 * kFixedOne, 0};
constexpr int32_t kYardCarReach = 3 * kFixedOne;

cEntity* AwaitYardCar(cHeadlessScriptRunner& runner) {
    for (int32_t frame = 0; frame < 300; runner.RunFrames(1), ++frame) {
        cProcessListIterator walk;
        for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
            const auto* car = dynamic_cast<const cVehicle*>(entity);
            if (car == nullptr || car->GetModelIndex(false) != kYardCarModel) continue;
            const sFixedVector at = car->GetPosition();
            if (std::abs(at.x - kYardCar.x) < kYardCarReach && std::abs(at.y - kYardCar.y) < kYardCarReach) {
                return entity;
            }
        }
    }
    return nullptr;
}

// The first frame in which a process the probe knows of entered the state;
// 0 when none did.
uint32_t FirstEntryFrame(std::string_view state) {
    uint32_t first = 0;
    for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
        for (const sScriptStateVisit& visit : record.visits) {
            if (visit.state == nullptr || std::string_view(visit.state) != state) continue;
            if (first == 0 || visit.firstFrame < first) first = visit.firstFrame;
        }
    }
    return first;
}

// The street's dealer comes out at a site once no mission runs and the
// player comes into its square (beyond 20 units of it), and goes when a
// mission starts. He, his car and his marker are the street's, not what a
// mission leaves behind: a run that finds him out at the launch and gone
// after, or gone at the launch and out after, is clean. His coming out
// still holds the kit back as any change of the world does: the launch
// waits its quiet frames after it. The player sits in the car he
// launched in, which the kit leaves him in, so a run ends where the pass
// drove him.
TEST_F(MissionKitTest, TheStreetsDealerIsWaitedForButNotCountedAsTheMissions) {
    // A record of 947 done beside the test mission's, as a game past it
    // holds.
    AddKitMission(kDealersMission);
    MissionDirector().SetMissionDone(kDealersMission);
    // Until then the network looked at the story only now and then.
    mRunner.RunFrames(cAmbDealerHandler::kLockedPollFrames);
    const cAmbDealerHandler* network = AmbDealerHandler();
    ASSERT_NE(network, nullptr);
    const cAmbDealer& dealer = network->Dealer();
    cEntity* car = AwaitYardCar(mRunner);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car));

    struct sCase {
        const char* name;
        // Where the car is parked before the launch: units west of the
        // square's west edge (less than 0: inside it). The drive goes 12
        // units east, into the square either way.
        int32_t westOfTheSquare;
        int32_t framesBeforeTheLaunch;
        // He comes out as the launch waits (and goes as the mission
        // starts), or only once the run is over.
        bool outAsTheLaunchWaits;
    };
    const std::array<sCase, 2> cases = {{
        {"parked in the square as the launch comes", -5, 0, true},
        {"launched outside the square", 7, 60, false},
    }};
    const sFixedVector site = DealerSitePoint(kDealerSite);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sKitMission mission = Mission(eKitMissionFault::kNone);
        const std::array<sKitStep, 4> steps = {{
            {.kind = eKitStep::kAwaitState, .state = kKitMissionDrive, .limit = kSceneFrames},
            {.kind = eKitStep::kFrames, .value = 3},
            {.kind = eKitStep::kDriveTo, .pointOf = KitMissionDestination},
            {.kind = eKitStep::kAwaitState, .state = kKitMissionPassed, .limit = 30},
        }};
        mission.pass = steps;
        const int32_t x = site.x - cAmbDealerHandler::kTriggerHalfSize - c.westOfTheSquare * kFixedOne;
        car->SetPosition({x, site.y, car->GetPosition().z});
        mRunner.RunFrames(c.framesBeforeTheLaunch);
        ASSERT_FALSE(dealer.IsActive()) << "none out yet";

        cMissionKit kit(mRunner);
        const std::vector<std::string> failures = kit.RunPass(mission);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        ASSERT_EQ(dealer.IsActive(), !c.outAsTheLaunchWaits) << "out after the run, unless the mission sent him off";
        if (dealer.IsActive()) {
            EXPECT_EQ(dealer.Site(), kDealerSite);
            EXPECT_TRUE(dealer.DealerMarker().IsValid());
        } else {
            // The kit's quiet frames; the first run of the test mission in
            // this game, and the dealer's first coming out.
            constexpr uint32_t kQuietFrames = 20;
            const uint32_t out = FirstEntryFrame("cAmbDealer::CreateCar");
            const uint32_t launched = FirstEntryFrame(kKitMissionIntro);
            ASSERT_GT(out, 0u) << "he came out before the launch";
            ASSERT_GT(launched, out);
            EXPECT_GE(launched - out, kQuietFrames);
        }
    }
}

// Each fault is named in the first failure, with its run and frame.
TEST_F(MissionKitTest, EachFaultIsToldInWordsThatNameItsRun) {
    struct sCase {
        eKitMissionFault fault;
        const char* what;
        const char* detail;
    };
    const std::array<sCase, 5> cases = {{
        {eKitMissionFault::kWaitsOnNothing, "the mission hangs", "cKitMission in cKitMission::State_Drive"},
        {eKitMissionFault::kKeepsMarker, "after the world refresh what the launch found is not back",
         "markers, sMarker3D at ("},
        {eKitMissionFault::kEndReportsNothing, "the mission stopped without a report",
         "its last state was cKitMission::State_Passed"},
        {eKitMissionFault::kHidesHandle, "a handle is held where no wait kind looks", "cKitMission has 1 unknown"},
        {eKitMissionFault::kRefusesCallback, "a callback was refused", "cKitMission::Callback_Spare refused"},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        const sKitMission mission = Mission(c.fault);
        cMissionKit kit(mRunner);
        const std::vector<std::string> failures = kit.RunPass(mission);
        ASSERT_FALSE(failures.empty());
        const std::string& first = failures.front();
        EXPECT_NE(first.find("run 'pass', frame "), std::string::npos) << first;
        EXPECT_NE(first.find(c.what), std::string::npos) << JoinedFailures(failures);
        EXPECT_NE(first.find(c.detail), std::string::npos) << first;
        EXPECT_NE(first.find("probe listing:"), std::string::npos) << first;
        ReleaseKeptKitMarker();
        // The kit puts the director back after a run that went wrong: the
        // same game takes the clean mission's pass at once.
        const std::vector<std::string> after = kit.RunPass(Mission(eKitMissionFault::kNone));
        EXPECT_TRUE(after.empty()) << JoinedFailures(after);
    }
}

}  // namespace
