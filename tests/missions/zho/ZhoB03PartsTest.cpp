// ZHO_B03's actors on the sample city's sea, driven by a stand-in of
// the main process that hands them the player's boat as the mission will:
// the aim test's cone and reach at their edges, the boat made on its route,
// the round wrapping after the last point, the chase that fires one torpedo
// per reload, the give-up far from the player and the stop when the target
// is gone; the sonar's rings and what they light, the reach of a lit
// object, the meter filled by heard pings and by contact; the crane's turns
// to the surface by kind, the junk sinking to the sea bed, the explosive's
// fuse, and the raise scene's find texts and its ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "missions/zho/ZhoB03Boats.h"
#include "missions/zho/ZhoB03Raise.h"
#include "missions/zho/ZhoB03.h"
#include "missions/zho/ZhoB03Scenes.h"
#include "engine/peds/PlayerInput.h"
#include "script/runtime/ScriptSequences.h"
#include "missions/zho/ZhoB03Sonar.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/WorldProbes.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhob03;

constexpr uint32_t kSeed = 31;
// Positions are fixed point with 12 fraction bits, so one world unit is 4096 steps: 60 * kUnit is
// 245760, and adding 1 moves a target by 1/4096 of a unit, which the aim test uses for its edge.
constexpr int32_t kUnit = 4096;
constexpr int32_t kPatrolModel = 38;
constexpr int32_t kPlayerBoatModel = 35;

// Owns the processes under test and counts the callbacks they send. It counts instead of setting
// flags, so an end that fires twice shows as 2. Tests that need fresh counts and visit records
// replace the whole host; references into it, such as the boat from MakeBoat, die with the old
// one.
class cHost : public cScriptProcess<cHost, 12> {
public:
    void CargoFound() { ++reports[0]; }
    void EnemyAttack() { ++reports[1]; }
    void EnemyLost() { ++reports[2]; }
    // As the main process does at each entry of a searching state.
    void Arm() {
        // The slots of reports follow this order: 0 for cargo found, 1 for a boat attacking, 2 for
        // a boat lost.
        sonar.cargoFoundHandle = MakeCallback(MVK_SCRIPT_FN(cHost::CargoFound));
        sonar.enemyAttackHandle = MakeCallback(MVK_SCRIPT_FN(cHost::EnemyAttack));
        sonar.enemyLostHandle = MakeCallback(MVK_SCRIPT_FN(cHost::EnemyLost));
    }
    void Raised() { ++raised; }
    sCallbackHandle RaisedHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::Raised)); }
    int32_t raised = 0;
    void SceneDone() { ++sceneDone; }
    sCallbackHandle SceneDoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cHost::SceneDone)); }
    int32_t sceneDone = 0;
    cRaiseCargoCutscene raise;
    cSunkenObject sunken;
    std::array<int32_t, 3> reports{};
    std::array<cPatrolBoat, 2> boats;
    // Declared after boats because its patrolBoats may point into that array. Members are
    // destroyed in reverse order, so the sonar goes before the boats it points to.
    cSonarAndCargoHandler sonar;
};

// Compares the text on screen with the text of the id, character by character, so two ids with the
// same wording count as the same. It is false when no objective is up or the id has no text.
bool ObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    // The loop ends at the first difference or at the end of the shown text, so only two
    // terminators are equal here. A shown "AB" against a text "ABC" stops at 0 against C and gives
    // false.
    return *shown == *text;
}

// Sums the entries into the states whose recorded name ends with member, and gives 0 for a process
// without a record. Counts only grow over a process's life, so a caller after one new visit must
// compare with a count taken before. A bare "State_Wait" matches under whatever class name
// precedes it; a qualified name is stricter.
uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

// One running game serves the whole suite, while the host and the player's boat are made anew for
// each test. Whatever a test leaves in the world, on the screen or in the player's controls would
// reach the next one, so TearDown has to put it back.
class ZhoB03PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        // The two requests stay alive for the suite, so that a test can create boats at once
        // without waiting for a model. Loading takes frames, hence the loop below, which gives up
        // after 120 and lets the asserts report it.
        sPatrolModel = std::make_unique<ModelRequest>();
        sBoatModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sPatrolModel->Request(kPatrolModel));
        ASSERT_TRUE(sBoatModel->Request(kPlayerBoatModel));
        for (int32_t i = 0; i < 120 && !(sPatrolModel->IsLoaded() && sBoatModel->IsLoaded()); ++i)
            sRunner->RunFrames(1);
        ASSERT_TRUE(sPatrolModel->IsLoaded());
        ASSERT_TRUE(sBoatModel->IsLoaded());
        ASSERT_TRUE(LoadMissionText("ZHO_B03"));
    }
    static void TearDownTestSuite() {
        // The requests were made in the running game, so they are let go before the runner that
        // drives it.
        sPatrolModel.reset();
        sBoatModel.reset();
        sRunner.reset();
    }
    void SetUp() override {
        host = std::make_unique<cHost>();
        // The player's boat by the first point of route 0, out at sea.
        const sFixedVector sea = cPatrolBoat::Route(0)[0];
        target.Assign(creation::CreateVehicle(*sBoatModel, 0, 1, 0));
        ASSERT_TRUE(target.IsValid());
        target.SetPosition({sea.x + 20 * kUnit, sea.y, 0}, 0, 0);
        // Torpedoes must not end the chase under test.
        target.SetProofs(true, true, true, true, true, true, true, true, true);
        // The player stands 4 units from his boat and not in it. Tests that need him at the wheel
        // warp him in themselves.
        Player().SetPosition({sea.x + 20 * kUnit, sea.y + 4 * kUnit, 0}, 1);
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        if (host) {
            for (cPatrolBoat& boat : host->boats) {
                // The callbacks go first, so that no waiting state wakes up on a boat or crew that
                // has just been deleted. The crew then goes before the boat that carries it.
                boat.ClearCallbacks();
                if (boat.gunner.IsValid()) boat.gunner.Delete(0);
                if (boat.driver.IsValid()) boat.driver.Delete(0);
                if (boat.boat.IsValid()) boat.boat.Delete(0);
            }
        }
        if (host) {
            // The scene, its anchor and its sunken object are processes with callbacks of their
            // own, so each is cleared by its own call.
            host->raise.ClearCallbacks();
            host->raise.anchor.ClearCallbacks();
            host->raise.sunken.ClearCallbacks();
            host->raise.sunken.crane.Reset();
            if (host->raise.sunken.object.IsValid()) host->raise.sunken.object.Delete(0);
            host->sunken.ClearCallbacks();
            host->sunken.crane.Reset();
            if (host->sunken.object.IsValid()) host->sunken.object.Delete(0);
            // The crane props belong to the fixture and not to the host, so replacing the host
            // does not remove them. Tests that loop over cases delete them at the end of each
            // turn; this catches the last pair.
            for (DynamicProp* prop : {&arm, &hook}) {
                if (prop->IsValid()) prop->Delete(0);
            }
            host->sonar.ClearCallbacks();
            host->sonar.meter.ClearCallbacks();
            for (cSonarBlip& blip : host->sonar.blips) blip.ClearCallbacks();
        }
        host.reset();
        // The player leaves the vehicle before target is deleted below, since it may be the one he
        // sits in.
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(Player().GetPosition(), 1, 1);
        ClearAllObjectives();
        // A test may end behind a dark screen or with control taken, and the game goes on into the
        // next test, so both are undone here.
        if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), 0, true, true);
        RestorePlayerControl(0, 1);
        if (target.IsValid()) target.Delete(0);
        sRunner->RunFrames(3);
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // The target put distance (4.12) from the boat, degrees off its bow,
    // turned from the boat's forward row in world axes.
    static void PlaceAhead(const SimpleMover& boat, const SimpleMover& placed, double degrees, int32_t distance) {
        // The forward row is scaled to length 1 and turned by the angle. With a forward of (0, 1)
        // and 90 degrees, dx is -distance and dy is 0, so positive angles turn counterclockwise. A
        // boat pointing along an axis keeps a distance of 60 * kUnit + 1 exact through the
        // rounding, which the edge cases rely on.
        const double radians = degrees * 3.14159265358979323846 / 180.0;
        const sShortVector f = boat.GetForwardVector();
        const double length = std::hypot(static_cast<double>(f.x), static_cast<double>(f.y));
        const double fx = f.x / length;
        const double fy = f.y / length;
        const sFixedVector from = boat.GetPosition();
        const double dx = (fx * std::cos(radians) - fy * std::sin(radians)) * distance;
        const double dy = (fx * std::sin(radians) + fy * std::cos(radians)) * distance;
        // The target takes the boat's own height, so the distance asked for is the full distance
        // between them.
        placed.SetPosition({from.x + static_cast<int32_t>(std::lround(dx)), from.y + static_cast<int32_t>(std::lround(dy)),
                            from.z},
                           0, 0);
    }

    // Makes the boat in the host's array with the player's boat as its target. No frame runs here,
    // so a caller sees the state exactly as Create left it.
    cPatrolBoat& MakeBoat(int32_t index, int32_t route) {
        cPatrolBoat& boat = host->boats[static_cast<size_t>(index)];
        boat.Create(*sPatrolModel, route, target);
        return boat;
    }

    // The sonar waiting with the player at the wheel of his boat, which sits
    // at the given place; without boats unless asked.
    void WaitingSonar(const sFixedVector& at, bool withBoats = false) {
        // The player has to be in his boat before the sonar is asked to ping, as a ping from
        // outside it does nothing. Tests with patrol boats set their positions after this call,
        // since Create puts them on their routes.
        target.SetPosition(at, 0, 0);
        Player().WarpIntoVehicle(target, 0, 0);
        cSonarAndCargoHandler& sonar = host->sonar;
        if (withBoats) {
            for (int32_t n = 0; n < 2; ++n) {
                MakeBoat(n, n);
                host->boats[static_cast<size_t>(n)].Stop();
            }
            sonar.patrolBoats = host->boats.data();
        }
        sonar.playerBoat.Assign(target);
        sonar.active = true;
        sonar.SetupBlips();
        // The report handles are set before the first state is entered, so a report sent from the
        // very first frames is already counted.
        host->Arm();
        sonar.SetState(MVK_SCRIPT_FN(cSonarAndCargoHandler::State_Wait));
    }

    // One ping sent and run to its end; the radii it scanned at.
    std::vector<int32_t> Ping() {
        // Waits up to 60 frames for the lights of an earlier ping to go out, then ends the sonar's
        // wait by hand. The ping is over when State_Wait has been entered once more than before.
        // If that does not happen within 20 frames, the radii gathered so far are returned and the
        // caller's checks decide.
        std::vector<int32_t> radii;
        for (int32_t i = 0; i < 60 && std::any_of(host->sonar.blips.begin(), host->sonar.blips.end(),
                                                 [](const cSonarBlip& blip) { return blip.on; });
             ++i)
            sRunner->RunFrames(1);
        const uint32_t waits = Visits(host->sonar, "State_Wait");
        host->sonar.Callback_Wait_Done();
        for (int32_t i = 0; i < 20 && Visits(host->sonar, "State_Wait") < waits + 1; ++i) {
            sRunner->RunFrames(1);
            // Leaves out frames in which the radius stands at or past the end of the ping, so the
            // list holds only radii inside it.
            if (host->sonar.pingRadius < cSonarAndCargoHandler::kPingEnd) radii.push_back(host->sonar.pingRadius);
        }
        return radii;
    }

    // The crane on the player's boat at sea, its hook lowered to an object
    // of the kind and holding it.
    void LoweredCrane(int32_t kind) {
        const sFixedVector sea = cPatrolBoat::Route(0)[1];
        // The boat is moved before the props are attached. The arm hangs on the boat and the hook
        // on the arm, so the whole chain starts from this place.
        target.SetPosition(sea, 0, 0);
        arm.Assign(creation::CreateDynamicProp(207, 0));
        hook.Assign(creation::CreateDynamicProp(208, 0));
        // A failed assert in this helper leaves only the helper; the calling test goes on. Callers
        // therefore check afterwards for what they need, such as raised being 1.
        ASSERT_TRUE(arm.IsValid());
        ASSERT_TRUE(hook.IsValid());
        arm.AttachTo(target, kArmOnBoat, kCraneAttachMode);
        hook.AttachTo(arm, kHookOnArm, kCraneAttachMode);
        host->sunken.Setup(kind, arm, hook, target, 0);
        host->sunken.doneHandle = host->RaisedHandle();
        ASSERT_TRUE(host->sunken.object.IsValid());
        // The crane has no callback left once the hook is down, so a count of 0 is the sign that
        // lowering has ended. Sixty frames bound the wait.
        for (int32_t i = 0; i < 60 && host->sunken.crane.CallbackCount() != 0; ++i) sRunner->RunFrames(1);
        ASSERT_EQ(host->sunken.crane.CallbackCount(), 0) << "lowered";
        ASSERT_TRUE(host->sunken.object.IsAttached());
    }

    // The turn of the winch whose start or run surfaced the object, and
    // whether it came at the turn's very start; 0 when it never did.
    std::pair<int32_t, bool> TurnsToSurface() {
        // Turns the winch by hand and looks twice: right after the call, when no frame has passed,
        // and again after 12 frames of running. An object surfacing at once on the seventh call
        // gives {7, true}; one that comes up in the frames after it gives {7, false}. The host
        // must be fresh, as an older count in raised would end this at turn 1.
        for (int32_t turn = 1; turn <= 10; ++turn) {
            host->sunken.crane.Callback_Raise();
            if (host->raised != 0) return {turn, true};
            sRunner->RunFrames(12);
            if (host->raised != 0) return {turn, false};
        }
        return {0, false};
    }

    DynamicProp arm;
    DynamicProp hook;

    // A point at height 0, distance steps from a sunken object along negative y; a negative
    // distance lies on the other side. Two such points are as far apart as their distances differ:
    // 100 and 160 units give 60, and 20 and -900 give 920.
    static sFixedVector Away(int32_t object, int32_t distance) {
        const sFixedVector at = kSunkenObjects[static_cast<size_t>(object)].position;
        return {at.x, at.y - distance, 0};
    }

    // Static because the game and the loaded models outlive single tests; set up and released once
    // by the suite functions.
    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sPatrolModel;
    static std::unique_ptr<ModelRequest> sBoatModel;
    std::unique_ptr<cHost> host;
    Vehicle target;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB03PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoB03PartsTest::sPatrolModel;
std::unique_ptr<ModelRequest> ZhoB03PartsTest::sBoatModel;

TEST_F(ZhoB03PartsTest, TheAimTestFiresWithinTwentyTwoDegreesAndSixtyUnits) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    // The boat's own states are cleared and no frame runs in the loop, so the boat and the target
    // stay exactly where each case puts them.
    patrol.ClearCallbacks();
    // The pairs stand on either side of an edge: 60 units and 1/4096 more, 22 degrees and 23, to
    // the left and to the right. Heading 180 repeats them with the bow the other way, so a cone
    // measured from a fixed world direction would fail. The last case is close but straight
    // behind.
    const struct {
        int32_t heading;
        double degrees;
        int32_t distance;
        bool fires;
    } cases[] = {
        {0, 0.0, 60 * kUnit, true},     {0, 0.0, 60 * kUnit + 1, false}, {180, 0.0, 60 * kUnit, true},
        {180, 0.0, 60 * kUnit + 1, false}, {0, 22.0, 30 * kUnit, true},  {0, -22.0, 30 * kUnit, true},
        {0, 23.0, 30 * kUnit, false},   {0, -23.0, 30 * kUnit, false},   {180, 23.0, 30 * kUnit, false},
        {180, -23.0, 30 * kUnit, false}, {0, 180.0, 10 * kUnit, false},
    };
    for (const auto& c : cases) {
        patrol.boat.SetHeading(c.heading);
        PlaceAhead(patrol.boat, target, c.degrees, c.distance);
        EXPECT_EQ(cPatrolBoat::CanFireTorpedo(patrol.boat, target, cPatrolBoat::kFireAngle, cPatrolBoat::kFireRange),
                  c.fires)
            << "heading " << c.heading << ", " << c.degrees << " degrees off, at " << c.distance;
    }
    // A default SimpleMover holds no entity, so the answer has to be no whatever cone and reach
    // are passed.
    EXPECT_FALSE(cPatrolBoat::CanFireTorpedo(patrol.boat, SimpleMover(), 45, 60)) << "no target";
}

TEST_F(ZhoB03PartsTest, ABoatIsMadeAtItsRoutesStartWithItsCrewAndPatrols) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    const sFixedVector first = cPatrolBoat::Route(0)[0];
    EXPECT_EQ(patrol.boat.GetPosition().x, first.x);
    EXPECT_EQ(patrol.boat.GetPosition().y, first.y);
    EXPECT_TRUE(patrol.created);
    EXPECT_FALSE(patrol.attacking);
    EXPECT_EQ(patrol.waypointCount, 4);
    ASSERT_TRUE(patrol.driver.IsValid());
    EXPECT_TRUE(patrol.driver.GetVehicle().Equals(patrol.boat));
    EXPECT_TRUE(patrol.gunner.IsValid());
    // No frame has run since Create, so the patrol state was entered by Create itself.
    EXPECT_EQ(Visits(patrol, "cPatrolBoat::State_Patrol"), 1u);
    EXPECT_EQ(cPatrolBoat::Route(1).size(), 3u);
    EXPECT_EQ(cPatrolBoat::Route(2).size(), 4u);
    // A route number past the last one gives an empty list, so callers can ask without checking
    // the range first.
    EXPECT_TRUE(cPatrolBoat::Route(3).empty());

    // A target already gone: nothing is made.
    cPatrolBoat& none = host->boats[1];
    none.Create(*sPatrolModel, 1, SimpleMover());
    EXPECT_FALSE(none.boat.IsValid());
    EXPECT_FALSE(none.created);
}

TEST_F(ZhoB03PartsTest, TheRoundGoesOnAtEachPointAndWrapsAfterTheLast) {
    cPatrolBoat& patrol = MakeBoat(1, 1);
    ASSERT_TRUE(patrol.boat.IsValid());
    // Made on its first point, the boat is within that point's circle at
    // once; each circle reached moves the round on, the third back to 0.
    sRunner->RunFrames(2);
    EXPECT_EQ(patrol.waypointIndex, 1);
    // The index starts at 1 here, so the boat is set near point 1 and then near point 2, and the
    // round goes to 2 and back to 0. Setting it one unit off the point keeps the test free of how
    // the boat steers or how long it takes.
    for (const int32_t next : {2, 0}) {
        const sFixedVector point = cPatrolBoat::Route(1)[static_cast<size_t>(patrol.waypointIndex)];
        patrol.boat.SetPosition({point.x + kUnit, point.y, patrol.boat.GetPosition().z}, 0, 0);
        sRunner->RunFrames(2);
        EXPECT_EQ(patrol.waypointIndex, next);
    }
    const sFixedVector first = cPatrolBoat::Route(1)[0];
    // The circle has to move along with the index. After the wrap it must lie on the first point
    // again, or the second round would wait at the wrong place.
    EXPECT_EQ(patrol.waypointArea.GetCentre().x, first.x);
    EXPECT_EQ(patrol.waypointArea.GetCentre().y, first.y);
}

TEST_F(ZhoB03PartsTest, AnAttackingBoatFiresOneTorpedoPerReload) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    // The state runs at once when it is set, so the flag and both markers can be checked before a
    // frame has passed.
    patrol.SetState(MVK_SCRIPT_FN(cPatrolBoat::State_EnterAttackRange));
    EXPECT_TRUE(patrol.attacking);
    EXPECT_TRUE(patrol.attackMarker.IsValid());
    EXPECT_TRUE(patrol.secondMarker.IsValid());
    PlaceAhead(patrol.boat, target, 0.0, 30 * kUnit);
    sRunner->RunFrames(1);
    ASSERT_TRUE(patrol.torpedoTimer.reloading) << "fired at once";
    // Behind the boat while the tube reloads: free again after 150 frames.
    int32_t reloaded = 0;
    for (int32_t frame = 1; frame <= 160 && patrol.torpedoTimer.reloading; ++frame) {
        // Set again every frame because the boat may move or turn. With the target still ahead the
        // boat could fire as soon as the tube is free, and the end of the reload could pass
        // unseen.
        PlaceAhead(patrol.boat, target, 180.0, 30 * kUnit);
        sRunner->RunFrames(1);
        // Keeps the frame on which the tube came free, counted from 1 for the frame after the
        // shot. It stays 0 if the reload outlasts the 160 frames, which fails the check below.
        if (!patrol.torpedoTimer.reloading) reloaded = frame;
    }
    EXPECT_EQ(reloaded, cTorpedoTimer::kReloadFrames) << "the reload counts from the frame of the shot";
    PlaceAhead(patrol.boat, target, 0.0, 30 * kUnit);
    sRunner->RunFrames(1);
    EXPECT_TRUE(patrol.torpedoTimer.reloading) << "ahead again, it fires again";
    // The target only changed sides at 30 units and never left the range, so the state must not
    // have been entered again for the second shot.
    EXPECT_EQ(Visits(patrol, "cPatrolBoat::State_AttackInRange"), 1u) << "within 45 units";
}

TEST_F(ZhoB03PartsTest, AnAttackerBeyondOneFiftyPatrolsAgain) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    patrol.SetState(MVK_SCRIPT_FN(cPatrolBoat::State_EnterAttackRange));
    // Straight abeam the target is outside the firing cone, so only the distance matters: 140 and
    // then 160 units, on either side of the 150 at which the boat gives up.
    PlaceAhead(patrol.boat, target, 90.0, 140 * kUnit);
    sRunner->RunFrames(3);
    EXPECT_TRUE(patrol.attacking) << "140 units is not yet far";
    PlaceAhead(patrol.boat, target, 90.0, 160 * kUnit);
    sRunner->RunFrames(3);
    EXPECT_FALSE(patrol.attacking);
    EXPECT_FALSE(patrol.attackMarker.IsValid());
    EXPECT_FALSE(patrol.secondMarker.IsValid());
    // One visit comes from Create and at least one more from giving up the chase.
    EXPECT_GE(Visits(patrol, "cPatrolBoat::State_Patrol"), 2u);
}

TEST_F(ZhoB03PartsTest, ABoatStopsForGoodWhenItsTargetIsDestroyed) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    patrol.SetState(MVK_SCRIPT_FN(cPatrolBoat::State_EnterAttackRange));
    // SetUp made the boat proof against damage so that torpedoes could not end a chase; here the
    // target has to die, so the proofs are lifted first.
    target.SetProofs(false, false, false, false, false, false, false, false, false);
    target.GetEntity()->Kill();
    sRunner->RunFrames(3);
    EXPECT_EQ(Visits(patrol, "cPatrolBoat::State_Dead"), 1u);
    // The flag is compared with its value at this moment and not with false, so the check does not
    // depend on whether a shot was fired before the target died. The target is then put where a
    // living boat would fire.
    const bool reloading = patrol.torpedoTimer.reloading;
    PlaceAhead(patrol.boat, target, 0.0, 30 * kUnit);
    sRunner->RunFrames(3);
    EXPECT_EQ(patrol.torpedoTimer.reloading, reloading) << "no more torpedo checks";
}

// --- the sonar ---------------------------------------------------------------------------

TEST_F(ZhoB03PartsTest, APingGrowsByFifteenAndLightsWhatItReaches) {
    // Object 13 lies apart from the others.
    WaitingSonar(Away(13, 180 * kUnit));
    const std::vector<int32_t> radii = Ping();
    std::vector<int32_t> expected;
    // Twelve scans, at 16, 31, 46 and so on up to 181. The last one reaches an object 180 units
    // away and misses one at 182, which are the two distances tried here.
    for (int32_t r = 16; r <= 181; r += 15) expected.push_back(r);
    EXPECT_EQ(radii, expected);
    EXPECT_EQ(Visits(host->sonar.blips[13], "cSonarBlip::State_On"), 1u) << "180 units away";
    EXPECT_EQ(host->reports[0], 0) << "lit far off, not taken";

    host = std::make_unique<cHost>();
    WaitingSonar(Away(13, 182 * kUnit));
    Ping();
    EXPECT_EQ(Visits(host->sonar.blips[13], "cSonarBlip::State_On"), 0u) << "182 units away";
}

TEST_F(ZhoB03PartsTest, AnObjectIsTakenOnlyWhileLitAndWithinReach) {
    // Twenty units is within reach and 22 is not. The third case is near enough, but the alert
    // keeps the object from being taken and the attack text is shown in its place.
    const struct {
        int32_t distance;
        bool alerted;
        int32_t taken;
    } cases[] = {
        {20 * kUnit, false, 1},
        {22 * kUnit, false, 0},
        {20 * kUnit, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        host = std::make_unique<cHost>();
        WaitingSonar(Away(13, c.distance), true);
        // Puts both boats some 920 units from the player, on the far side of the object, so
        // neither comes into contact and disturbs the case.
        for (int32_t n = 0; n < 2; ++n) host->boats[static_cast<size_t>(n)].boat.SetPosition(Away(13, -900 * kUnit), 0, 0);
        // A boat on the attack, as the sonar sent it.
        host->sonar.alerted = c.alerted;
        // The alert and the attack have to agree. With the alert set and no boat attacking, the
        // sonar would take the boat as lost and drop the alert, as the meter test shows at its
        // end.
        host->boats[0].attacking = c.alerted;
        ClearAllObjectives();
        // Three frames beside an object that is not lit: being near it is not enough without a
        // ping.
        sRunner->RunFrames(3);
        EXPECT_EQ(host->reports[0], 0) << "not lit yet";
        Ping();
        EXPECT_EQ(host->reports[0], c.taken);
        EXPECT_EQ(host->sonar.taken[13], c.taken == 1);
        if (c.taken == 1) {
            EXPECT_EQ(host->sonar.foundIndex, 13);
        }
        EXPECT_EQ(ObjectiveShown(cSonarAndCargoHandler::kAttackedText), c.alerted);
    }
}

TEST_F(ZhoB03PartsTest, APingFromOutsideTheBoatDoesNothing) {
    WaitingSonar(Away(13, 20 * kUnit));
    Player().WarpOutOfVehicleTo(Player().GetPosition(), 1, 1);
    // Ends the wait directly, as Ping does, but without waiting for a new State_Wait, because no
    // ping is expected to start.
    host->sonar.Callback_Wait_Done();
    sRunner->RunFrames(3);
    EXPECT_EQ(Visits(host->sonar, "State_Ping"), 0u);
    EXPECT_EQ(host->reports[0], 0);
}

TEST_F(ZhoB03PartsTest, HeardPingsFillTheMeterWhichDrainsAndSendsABoatWhenFull) {
    WaitingSonar(Away(13, 100 * kUnit), true);
    cPatrolBoat& boat0 = host->boats[0];
    // The boat out of contact but within every ping.
    boat0.boat.SetPosition(Away(13, 160 * kUnit), 0, 0);
    // The player is at 100 and boat 0 at 160, so they are 60 units apart: beyond the 40 that mean
    // contact, but reached by the scan at 61. Boat 1 is 1000 units away and hears nothing.
    host->boats[1].boat.SetPosition(Away(13, -900 * kUnit), 0, 0);
    cDetectionMeter& meter = host->sonar.meter;
    Ping();
    EXPECT_TRUE(meter.bar.IsValid());
    EXPECT_EQ(meter.level, 0) << "the first ping heard starts the meter from nothing";
    sRunner->RunFrames(40);
    host->sonar.Callback_Wait_Done();
    // Stops on the frame in which the ping is heard, before the meter has begun to drain, so the
    // level is the full gain of one ping. The four frames after it then take off exactly four
    // drains.
    for (int32_t i = 0; i < 20 && !host->sonar.boatHeardPing; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(meter.level, cSonarAndCargoHandler::kPingHeard);
    sRunner->RunFrames(4);
    EXPECT_EQ(meter.level, cSonarAndCargoHandler::kPingHeard - 4 * cDetectionMeter::kDrain);
    // The waits lead the pings by one while the sonar is idle: 1 to 0 at first, 1 to 1 during a
    // ping, 2 to 1 after it. Equal counts mean that a ping is still out, so this lets it finish
    // before the next part.
    for (int32_t i = 0; i < 20 && Visits(host->sonar, "State_Ping") == Visits(host->sonar, "State_Wait"); ++i)
        sRunner->RunFrames(1);

    // The warning once, from 751.
    for (const bool shown : {true, false}) {
        // Without the clearing, the warning of the first turn would still be up and pass for a
        // second one. The first turn leaves warned set, and the second must then stay silent.
        ClearAllObjectives();
        sRunner->RunFrames(40);
        // The ten drains are an allowance for what the meter loses between this line and the frame
        // in which the boat hears the ping.
        meter.level = 351 + 10 * cDetectionMeter::kDrain;
        Ping();
        EXPECT_EQ(ObjectiveShown(cSonarAndCargoHandler::kWarningText), shown);
        EXPECT_TRUE(host->sonar.warned);
    }
    EXPECT_FALSE(boat0.attacking);

    sRunner->RunFrames(40);
    // High enough that one heard ping fills the meter. A full meter sends the boat, locks at its
    // top and reports the attack once.
    meter.level = 600 + 10 * cDetectionMeter::kDrain;
    ClearAllObjectives();
    Ping();
    EXPECT_TRUE(boat0.attacking);
    EXPECT_TRUE(host->sonar.alerted);
    EXPECT_TRUE(meter.locked);
    EXPECT_EQ(meter.level, cDetectionMeter::kFull);
    EXPECT_EQ(host->reports[1], 1);
    EXPECT_TRUE(ObjectiveShown(cSonarAndCargoHandler::kSpottedText));

    // Sent home again, the boat is lost and the meter empties.
    boat0.SetState(MVK_SCRIPT_FN(cPatrolBoat::State_Patrol));
    sRunner->RunFrames(2);
    EXPECT_EQ(host->reports[2], 1);
    EXPECT_FALSE(host->sonar.alerted);
    EXPECT_EQ(meter.level, 0);
}

TEST_F(ZhoB03PartsTest, ABoatWithinFortyUnitsAttacksAtOnce) {
    WaitingSonar(Away(13, 100 * kUnit), true);
    host->boats[1].boat.SetPosition(Away(13, -900 * kUnit), 0, 0);
    // The player is at 100, so the boat is 41 units away here and 39 after the move below. No ping
    // is sent: contact alone fills the meter and starts the attack.
    host->boats[0].boat.SetPosition(Away(13, 141 * kUnit), 0, 0);
    sRunner->RunFrames(3);
    EXPECT_FALSE(host->boats[0].attacking) << "41 units off";
    host->boats[0].boat.SetPosition(Away(13, 139 * kUnit), 0, 0);
    sRunner->RunFrames(3);
    EXPECT_TRUE(host->boats[0].attacking);
    EXPECT_EQ(host->reports[1], 1);
    EXPECT_EQ(host->sonar.meter.level, cDetectionMeter::kFull);
    EXPECT_TRUE(ObjectiveShown(cSonarAndCargoHandler::kContactText));
}

TEST_F(ZhoB03PartsTest, APingThatTakesAnObjectRaisesNoMeter) {
    WaitingSonar(Away(13, 20 * kUnit), true);
    host->boats[0].boat.SetPosition(Away(13, 120 * kUnit), 0, 0);
    host->boats[1].boat.SetPosition(Away(13, -900 * kUnit), 0, 0);
    // The first heard ping only starts the meter at 0 and would leave nothing to see. With the
    // meter already running, a heard ping would raise the level.
    host->sonar.meter.Start();
    // The object at 20 units is met by the scan at 31, long before the boat 100 units away would
    // be met at 106. Taking the object therefore comes first, and the boat must hear nothing.
    host->sonar.Callback_Wait_Done();
    for (int32_t i = 0; i < 20; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(host->reports[0], 1);
    EXPECT_EQ(host->sonar.meter.level, 0);
    EXPECT_FALSE(host->sonar.boatHeardPing);
}

// --- the raise -----------------------------------------------------------------------------

TEST_F(ZhoB03PartsTest, CargoSurfacesAtTheStartOfTheSeventhTurnAndTheRestDuringIt) {
    // In units the depths are 20 for kind 0 and 21 for the others. That one unit more moves the
    // surfacing from the start of the seventh turn into its run.
    const struct {
        int32_t kind;
        int32_t depth;
        bool atStart;
    } cases[] = {{0, -81920, true}, {1, -86016, false}, {2, -86016, false}, {3, -86016, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        host = std::make_unique<cHost>();
        LoweredCrane(c.kind);
        EXPECT_EQ(host->sunken.crane.workPoint.z, c.depth);
        const auto [turn, atStart] = TurnsToSurface();
        EXPECT_EQ(turn, 7);
        EXPECT_EQ(atStart, c.atStart);
        EXPECT_EQ(host->raised, 1);
        // The host is replaced in the next turn and would lose its hold on the object, and arm and
        // hook would be assigned anew, so what this case made is removed now.
        host->sunken.ClearCallbacks();
        host->sunken.crane.Reset();
        if (host->sunken.object.IsValid()) host->sunken.object.Delete(0);
        arm.Delete(0);
        hook.Delete(0);
    }
}

TEST_F(ZhoB03PartsTest, SunkJunkGoesDownWhileInViewAndStopsAtTheSeaBed) {
    LoweredCrane(1);
    TurnsToSurface();
    ASSERT_EQ(host->raised, 1);
    cSunkenObject& sunken = host->sunken;
    // A precondition of the test: the junk is to sink while it is in view, so the point has to be
    // visible before Finish is called.
    ASSERT_TRUE(IsPointVisible(sunken.object.GetPosition(), cSunkenObject::kSinkViewRadius, 0))
        << "the camera is on the player by the boat";
    // A second handle to the same object, taken before Finish, because sunken.object no longer
    // holds it afterwards. Without it the final depth could not be read, nor the junk deleted.
    Entity junk(sunken.object);
    sunken.Finish();
    for (int32_t i = 0; i < 60 && sunken.CallbackCount() != 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(sunken.CallbackCount(), 0) << "the sinking ends";
    EXPECT_FALSE(sunken.object.IsValid()) << "released to the world";
    ASSERT_TRUE(junk.IsValid());
    EXPECT_EQ(junk.GetPosition().z, cSunkenObject::kSinkDepth);
    junk.Delete(0);
}

TEST_F(ZhoB03PartsTest, AnExplosiveGoesOffAfterItsFuseOrWithThePlayerFifteenAway) {
    for (const bool driveOff : {false, true}) {
        SCOPED_TRACE(driveOff);
        host = std::make_unique<cHost>();
        LoweredCrane(3);
        TurnsToSurface();
        ASSERT_EQ(host->raised, 1);
        cSunkenObject& sunken = host->sunken;
        const sFixedVector at = sunken.object.GetPosition();
        // The player starts 5 units away, so that entering the state does not set the explosive
        // off at once. Only then is he moved to 20 units in the second case, past the 15 at which
        // it goes off.
        Player().SetPosition({at.x + 5 * kUnit, at.y, at.z}, 1);
        sunken.SetState(MVK_SCRIPT_FN(cSunkenObject::State_SetToExplode));
        ASSERT_TRUE(sunken.object.IsValid());
        if (driveOff) Player().SetPosition({at.x + 20 * kUnit, at.y, at.z}, 1);
        sRunner->RunFrames(3);
        EXPECT_EQ(sunken.object.IsValid(), !driveOff);
        if (!driveOff) {
            // With the three frames above this makes one frame less than the fuse, and the
            // explosive must still be there. Two frames more pass the end of the fuse by one.
            sRunner->RunFrames(cSunkenObject::kFuseFrames - 4);
            EXPECT_TRUE(sunken.object.IsValid());
            sRunner->RunFrames(2);
            EXPECT_FALSE(sunken.object.IsValid()) << "the fuse has burnt down";
        }
        arm.Delete(0);
        hook.Delete(0);
    }
}

TEST_F(ZhoB03PartsTest, TheFindTextsTakeTheirTurnsPerKind) {
    // Kind 0 has a round of four texts, so the fifth call gives 1360 again; kinds 1 and 2 come
    // round on the fourth call. The double 1348 at the end of kind 3 fits a round of three whose
    // last text is the first one again.
    const struct {
        int32_t kind;
        std::vector<uint16_t> texts;
        int32_t frames;
    } cases[] = {
        {0, {1360, 1345, 1361, 1362, 1360}, 210},
        {1, {1346, 1355, 1356, 1346}, 150},
        {2, {1347, 1357, 1358, 1347}, 150},
        {3, {1348, 1359, 1348, 1348}, 150},
    };
    cRaiseCargoCutscene& raise = host->raise;
    for (const auto& c : cases) {
        raise.kind = c.kind;
        for (const uint16_t text : c.texts) {
            const cRaiseCargoCutscene::sFindText shown = raise.NextFindText();
            EXPECT_EQ(shown.textId, text) << "kind " << c.kind;
            EXPECT_EQ(shown.frames, c.frames);
        }
    }
    // Kind 0 was asked five times in a round of four, which leaves its counter at 1. The calls for
    // the other kinds came later and must not have moved it.
    EXPECT_EQ(raise.foundTextCounters[0], 1) << "each kind keeps its own turn";
}

TEST_F(ZhoB03PartsTest, TheRaiseSceneEndsOnceTimedOrSkippedWithoutASecondFade) {
    enum class eEnd { Timed, Skipped, SkippedFaded };
    for (const eEnd end : {eEnd::Timed, eEnd::Skipped, eEnd::SkippedFaded}) {
        SCOPED_TRACE(static_cast<int>(end));
        host = std::make_unique<cHost>();
        const sFixedVector sea = cPatrolBoat::Route(0)[1];
        target.SetPosition(sea, 0, 0);
        Player().WarpIntoVehicle(target, 0, 0);
        arm.Assign(creation::CreateDynamicProp(207, 0));
        hook.Assign(creation::CreateDynamicProp(208, 0));
        arm.AttachTo(target, kArmOnBoat, kCraneAttachMode);
        hook.AttachTo(arm, kHookOnArm, kCraneAttachMode);
        cRaiseCargoCutscene& raise = host->raise;
        raise.Start(1, target, arm, hook, host->SceneDoneHandle(), 0);
        sRunner->RunFrames(cRaiseCargoCutscene::kCameraFrames + 30);
        // The done handle of the sunken object becoming live shows that the scene has passed its
        // camera part and is raising. Turning the winch before that would not test the scene's own
        // order.
        ASSERT_TRUE(raise.sunken.doneHandle.IsLive()) << "the winch is turning";
        // The winch is turned by hand until the object surfaces and the scene moves on by itself;
        // the limit of ten turns keeps a stuck scene from running on.
        for (int32_t turn = 0; turn < 10 && Visits(raise, "State_PlayIntro") == 0; ++turn) {
            raise.sunken.crane.Callback_Raise();
            sRunner->RunFrames(12);
        }
        ASSERT_EQ(Visits(raise, "State_PlayIntro"), 1u);
        EXPECT_TRUE(ObjectiveShown(1346));
        if (end == eEnd::Timed) {
            // The text of kind 1 is shown for 150 frames, so the scene must still be open after
            // 140 and be over after 20 more.
            sRunner->RunFrames(140);
            EXPECT_EQ(host->sceneDone, 0) << "still showing";
            sRunner->RunFrames(20);
            EXPECT_FALSE(raise.skipped);
        } else {
            if (end == eEnd::SkippedFaded) {
                FadeOutNow(GetPlayer(0), 0, true, true);
                sRunner->RunFrames(2);
                ASSERT_TRUE(IsFadedOut(GetPlayer(0), true, false));
            }
            raise.Callback_PlayCutscene_Fade();
            // Skipped with the picture up, the scene first fades and is done only after those
            // frames. Skipped behind a dark screen there is nothing to fade, so it is done within
            // the call.
            EXPECT_EQ(host->sceneDone, end == eEnd::SkippedFaded ? 1 : 0) << "at once only when already faded";
            sRunner->RunFrames(cRaiseCargoCutscene::kFadeFrames + 5);
            EXPECT_TRUE(raise.skipped);
        }
        EXPECT_EQ(host->sceneDone, 1);
        EXPECT_GE(Visits(raise.sunken, "State_Sink"), 1u) << "the junk goes back down";
        // Leaves time for a fade to run out before the props go and the next way begins.
        sRunner->RunFrames(cRaiseCargoCutscene::kFadeFrames + 5);
        arm.Delete(0);
        hook.Delete(0);
    }
}

// --- the scenes ----------------------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };
constexpr std::array<eWay, 4> kWays{eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing};
const char* WayName(eWay way) {
    switch (way) {
        case eWay::kPlayed: return "played";
        case eWay::kTapped: return "tapped";
        case eWay::kHeld: return "held";
        default: return "missing";
    }
}

// The pad's skip buttons: a tap and a hold.
constexpr uint16_t kTapButton = 1;
constexpr uint16_t kHoldButton = 8;
// A bound in frames for RunScene, so a scene that never ends fails on its done count instead of
// hanging the suite.
constexpr int32_t kSceneLimit = 1200;
constexpr int32_t kDadaCarModel = 87;

// Holds both scenes and counts their ends. Tests make a new one for each pass, so done starts from
// 0 and must come to exactly 1.
class cSceneHost : public cScriptProcess<cSceneHost, 10> {
public:
    void Done() { ++done; }
    sCallbackHandle DoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cSceneHost::Done)); }
    int32_t done = 0;
    cIntroCutscene intro;
    cOutroCutscene outro;
};

template <class S>
bool Playing(S& scene) {
    // A negative slot means that the scene has no sequence, and it must not be used as an index. A
    // null sequence also counts as not playing.
    const sSequence* s = scene.slot >= 0 ? scene.Slot(scene.slot) : nullptr;
    return s != nullptr && s->playing != 0;
}

// Runs until done fired (or the limit), skipping as the way asks; then a
// second's frames more, in which nothing may fire again.
template <class S>
void RunScene(cHeadlessScriptRunner& runner, S& scene, eWay way, const int32_t& done) {
    // The reference done is the host's own counter, so the loop sees the callback as soon as it
    // has fired. Buttons are pressed on every fourth frame and only while the sequence plays; the
    // played and missing ways press nothing.
    for (int32_t f = 0; f < kSceneLimit && done == 0; ++f) {
        if ((way == eWay::kTapped || way == eWay::kHeld) && f % 4 == 0 && Playing(scene)) {
            PadInput().InjectButtons(0, way == eWay::kHeld ? kHoldButton : kTapButton);
        }
        runner.RunFrames(1);
    }
    runner.RunFrames(30);
}

void MissingFile(std::string_view name) {
    // The setting holds beyond this call, so a test that uses it must call
    // ClearSequenceFilesMissing before the next scene is played.
    const std::string_view names[] = {name};
    SetSequenceFilesMissing(names);
}

// A square test on x and y that ignores height. The edge counts as near: with the default, 4096
// steps off in both x and y still passes.
bool Near(const sFixedVector& at, const sFixedVector& point, int32_t within = kUnit) {
    return std::abs(at.x - point.x) <= within && std::abs(at.y - point.y) <= within;
}

// Brought in to the anchor, the boat is taken away by its driver and the
// player set ashore; skipped with a hold, he stands at his first walk's
// end facing west. Every way ends once, with him on foot and the boat let
// go at its end.
TEST_F(ZhoB03PartsTest, TheOutroEndsOnceEveryWayWithThePlayerAshoreAndTheBoatAtItsEnd) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        auto scenes = std::make_unique<cSceneHost>();
        target.SetPosition(kAnchorPoint, 0, 1);
        Player().WarpIntoVehicle(target, 0, 0);
        sRunner->RunFrames(2);
        // The scene begins with the player in his boat, so a failed warp is reported here and not
        // as a wrong ending.
        ASSERT_TRUE(Player().GetVehicle().Equals(target));
        // Set before Start, so that the scene already finds its file missing when it begins.
        if (way == eWay::kMissing) MissingFile(kOutroScene);
        scenes->outro.Start(target, scenes->DoneHandle());
        RunScene(*sRunner, scenes->outro, way, scenes->done);
        EXPECT_EQ(scenes->done, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_FALSE(Player().GetVehicle().IsValid()) << "on foot";
        EXPECT_FALSE(scenes->outro.driver.IsValid()) << "the driver goes with the scene";
        EXPECT_FALSE(scenes->outro.boat.IsValid()) << "the boat is let go";
        // The scene has let go of its own handle, but target still holds the same boat, so its
        // place can be read here. The 8 units allow for where the boat comes to rest in the
        // different ways.
        EXPECT_TRUE(Near(target.GetPosition(), kOutroBoatEnd, 8 * kUnit)) << "left at its end";
        // Only the hold is checked for an exact place and heading; after the other ways it is
        // enough that he is on foot.
        if (way == eWay::kHeld) {
            EXPECT_TRUE(Near(Player().GetPosition(), kOutroPlayerWalk1));
            EXPECT_NEAR(Player().GetHeading(), kOutroSkippedHeading, 1);
        }
        ClearSequenceFilesMissing();
        sRunner->RunFrames(20);
    }
}

TEST_F(ZhoB03PartsTest, TheOutroSendsTheBoatOutByWhereItPoints) {
    // Headings up to 90 and from 270 go north and those between go south, with 90 and 270
    // themselves on the northern side. Only y is compared.
    EXPECT_EQ(cOutroCutscene::DriveTargetFor(0).y, kOutroBoatNorth.y);
    EXPECT_EQ(cOutroCutscene::DriveTargetFor(90).y, kOutroBoatNorth.y);
    EXPECT_EQ(cOutroCutscene::DriveTargetFor(91).y, kOutroBoatSouth.y);
    EXPECT_EQ(cOutroCutscene::DriveTargetFor(269).y, kOutroBoatSouth.y);
    EXPECT_EQ(cOutroCutscene::DriveTargetFor(270).y, kOutroBoatNorth.y);
}

// Begun behind a dark screen the intro brings the player to the jetty
// first; with the screen up it leaves him where he stands. Either way it
// ends once, its car and Dada gone.
TEST_F(ZhoB03PartsTest, TheIntroStartedFadedPlacesThePlayerAtTheJettyFirst) {
    for (const bool faded : {true, false}) {
        SCOPED_TRACE(faded ? "faded" : "visible");
        auto scenes = std::make_unique<cSceneHost>();
        // The test enters Begin directly, so it has to load the car's model itself before the
        // scene can make the car from it.
        ASSERT_TRUE(scenes->intro.carModel.Request(kDadaCarModel));
        for (int32_t i = 0; i < 120 && !scenes->intro.carModel.IsLoaded(); ++i) sRunner->RunFrames(1);
        // Thirty units from the jetty and far outside the one unit that Near allows, so standing
        // at the start point afterwards can only come from the scene's placing.
        Player().WarpOutOfVehicleTo({kIntroPlayerStart.x - 30 * kUnit, kIntroPlayerStart.y, 0}, 1, 1);
        sRunner->RunFrames(2);
        if (faded) {
            FadeOutNow(GetPlayer(0), 0, true, true);
        } else {
            FadeInNow(GetPlayer(0), 0, true, true);
        }
        sRunner->RunFrames(2);
        scenes->intro.doneHandle = scenes->DoneHandle();
        scenes->intro.SetState(MVK_SCRIPT_FN(cIntroCutscene::Begin));
        // Checked before any frame runs: Begin itself places the player when the screen is dark,
        // and otherwise leaves him 30 units off.
        EXPECT_EQ(Near(Player().GetPosition(), kIntroPlayerStart), faded);
        RunScene(*sRunner, scenes->intro, eWay::kPlayed, scenes->done);
        EXPECT_EQ(scenes->done, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_FALSE(scenes->intro.dada.IsValid());
        EXPECT_FALSE(scenes->intro.car.IsValid());
        FadeInNow(GetPlayer(0), 0, true, true);
        sRunner->RunFrames(20);
    }
}

// Dada already seated when the scene asks him into the car: the car
// drives off at once.
TEST_F(ZhoB03PartsTest, DadaAlreadyInTheCarDrivesOffAtTheCue) {
    auto scenes = std::make_unique<cSceneHost>();
    cIntroCutscene& intro = scenes->intro;
    ASSERT_TRUE(intro.carModel.Request(kDadaCarModel));
    for (int32_t i = 0; i < 120 && !intro.carModel.IsLoaded(); ++i) sRunner->RunFrames(1);
    // The scene is not started. Car and driver are put together by hand, so only the callback's
    // branch for a Dada who is already seated is tried.
    intro.car.Assign(creation::CreateVehicle(intro.carModel, 0, 1, 0));
    ASSERT_TRUE(intro.car.IsValid());
    intro.car.SetPosition(kIntroCarPoint2, 0, 1);
    intro.dada.Assign(creation::CreatePedInVehicle(6, intro.car, 0, 0, 13));
    ASSERT_TRUE(intro.dada.GetVehicle().IsValid());
    sRunner->RunFrames(5);
    // The distance to the drive-off point in world units, taken on x and y only.
    const auto gap = [&] {
        const sFixedVector at = intro.car.GetPosition();
        return std::hypot(double(at.x - kIntroDriveOff.x), double(at.y - kIntroDriveOff.y)) / kUnit;
    };
    const double before = gap();
    intro.Callback_DadaEnterCar();
    sRunner->RunFrames(60);
    // The car must come more than 2 units nearer within 60 frames; the margin keeps a slight drift
    // or settling from passing as driving off.
    EXPECT_LT(gap(), before - 2.0) << "on its way to the drive-off point";
    intro.dada.Delete(0);
    intro.car.Delete(0);
}

}  // namespace
