// ZHO_A01's actors and scenes on the sample city, each driven by a stand-in
// of the main process that hands them its vehicles, peds and callbacks as
// the mission's flow will: the van's speed by its distance behind the
// truck and its one critical hit, the cargo truck's depot and route end and
// its quiet removal when the player is left behind, the throw's animation
// and force and the crate a second throw lets go, and each scene played,
// tapped, held and with its file missing.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/zho/ZhoA01Parts.h"
#include "missions/zho/ZhoA01Scenes.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleCast.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhoa01;

// The seed handed to StartGame, fixed so that each run of the suite starts the game from the same
// number.
constexpr uint32_t kSeed = 11;
// Upper bound in frames on waiting for a scene's end. A scene that fails to call back stops the
// loop here, and the count check after it reports the failure instead of the suite hanging.
constexpr int32_t kSceneLimit = 900;
constexpr int32_t kTruckModel = 10;
constexpr int32_t kVanModel = 25;
// The truck stop, where the ride starts.
constexpr sFixedVector kTruckStop{839680, -622592, 0};
// Positions are fixed point with 4096 to the unit, so this is (206, -166). The truck stop above is
// (205, -152), which puts the truck one unit across and fourteen along from where the player
// stands.
constexpr sFixedVector kCargoStart{843776, -679936, 0};

// The main process's part: the handles it gives, and how often each fired.
class cHost : public cScriptProcess<cHost, 12> {
public:
    void Count0() { ++fired[0]; }
    void Count1() { ++fired[1]; }
    void Count2() { ++fired[2]; }
    void Count3() { ++fired[3]; }
    std::array<int32_t, 4> fired{};

    // Gives the callback that adds to fired[i], so a test hands out Handle(2) and later reads
    // fired[2]. The switch is there because each callback is made from a named member function. An
    // index outside 0 to 2 lands on Count3.
    sCallbackHandle Handle(int32_t i) {
        switch (i) {
            case 0: return MakeCallback(MVK_SCRIPT_FN(cHost::Count0));
            case 1: return MakeCallback(MVK_SCRIPT_FN(cHost::Count1));
            case 2: return MakeCallback(MVK_SCRIPT_FN(cHost::Count2));
            default: return MakeCallback(MVK_SCRIPT_FN(cHost::Count3));
        }
    }

    // The actors and scenes belong to the host, so a new host brings fresh ones with their flags
    // unset. On assignment the new host is built before the old one is destroyed, which is why the
    // loops clean up vehicles before they come round again.
    cDadaTruck van;
    cAITruck truck;
    cTruckCam camera;
    cCrateThrow crates;
    cIntro intro;
    cMidtro midtro;
    cOutro outro;
    cBuyInFailCutscene refusal;
};

// Compares the objective on screen with a text of the mission, both zero-terminated 16-bit
// strings. Either one being null counts as not shown.
bool ObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    // Equal here means that both strings ended together. With "AB" shown against "ABC" the loop
    // stops at the zero of the first and the C of the second, so a mere prefix does not match.
    return *shown == *text;
}

// A null pointer and an empty string both count as nothing shown.
bool AnyObjectiveShown() {
    const uint16_t* shown = GetCurrentObjectiveText();
    return shown != nullptr && *shown != 0;
}

// Entries of the process into the state (its member's name) so far.
uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    // The counts add up over the process's whole life, so a test compares them with an expected
    // total. A process with no record yet gives 0, which lets callers poll before the first state
    // is entered.
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        // Matching by ending lets the caller leave out whatever stands before the member's name. A
        // state whose name ends in another's would be counted with it, so pass the full member
        // name.
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

// One running game and two loaded models are shared by all the tests of this fixture, while the
// host is made anew for each. World state such as the fade, the player and the objectives
// therefore carries over unless SetUp or TearDown resets it.
class ZhoA01PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sTruckModel = std::make_unique<ModelRequest>();
        sVanModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sTruckModel->Request(kTruckModel));
        ASSERT_TRUE(sVanModel->Request(kVanModel));
        // Loading needs frames to pass, so both requests are polled for up to 120 frames. The
        // asserts after the loop tell a finished load from a timeout.
        for (int32_t i = 0; i < 120 && !(sTruckModel->IsLoaded() && sVanModel->IsLoaded()); ++i) {
            sRunner->RunFrames(1);
        }
        ASSERT_TRUE(sTruckModel->IsLoaded());
        ASSERT_TRUE(sVanModel->IsLoaded());
        // The text checks look messages up by id through ScriptTextById, so the mission's text is
        // loaded once here for the whole suite.
        ASSERT_TRUE(LoadMissionText("ZHO_A01"));
    }
    // The model requests are given up while the runner they were made under still exists, so the
    // runner goes last.
    static void TearDownTestSuite() {
        sTruckModel.reset();
        sVanModel.reset();
        sRunner.reset();
    }
    // Puts the shared player and screen back to a known start, then runs two frames so that the
    // move has passed through the game before the test begins.
    void SetUp() override {
        host = std::make_unique<cHost>();
        FadeBackIn();
        Player().SetVisible(true);
        Player().SetPosition(kTruckStop, 1);
        sRunner->RunFrames(2);
    }
    // A failed ASSERT leaves a test at once and skips the tidying at the end of its loop. Whatever
    // those loops undo, such as a missing file, an attachment or a dark screen, is therefore
    // undone here as well.
    void TearDown() override {
        if (host) {
            host->van.Cleanup(true);
            host->truck.Cleanup(true);
            host->camera.Stop();
        }
        // The host goes after its vehicles and camera have been cleaned up, because those calls
        // are made through it.
        host.reset();
        if (Player().IsAttached()) Player().Detach();
        Player().SetVisible(true);
        ClearSequenceFilesMissing();
        ClearAllObjectives();
        RestorePlayerControl(0, 0);
        FadeBackIn();
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // Asks for a fade in when the screen is dark, and runs three frames in either case.
    static void FadeBackIn() {
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(3);
    }

    // Marks a sequence file as missing for the game as a whole, not for one host. It has to be
    // called before the scene starts and undone with ClearSequenceFilesMissing before the next way
    // is tried.
    static void MissingFile(std::string_view name) {
        const std::string_view names[] = {name};
        SetSequenceFilesMissing(names);
    }

    // Raises the damage event directly on the engine's entity. With an amount of 0 the health set
    // just before stays the value under test, so a threshold can be tried to the exact point.
    static void Hit(const Entity& entity, int32_t amount) {
        sDamageInfo damage;
        damage.amount = amount;
        entity.GetEntity()->OnDamaged(damage);
    }

    // Reads the speed from the engine's own vehicle, not from the script's wrapper. An entity that
    // is not a vehicle gives -1, which matches none of the expected speeds.
    static int32_t CruiseSpeed(const Vehicle& vehicle) {
        const cVehicle* engine = AsVehicle(vehicle.GetEntity());
        return engine != nullptr ? engine->GetCruiseSpeed() : -1;
    }

    // The cargo truck made at its start, beside the player, and its
    // callbacks handed over: depot 0, route finished 1, destroyed 2.
    void MakeCargoTruck() {
        // The truck is created first and its callbacks are set on it afterwards. Their order fixes
        // what the tests read: fired[0] is the depot, fired[1] the route's end and fired[2] the
        // destruction.
        host->truck.Create(*sTruckModel, kCargoStart, 180);
        ASSERT_TRUE(host->truck.truck.IsValid());
        host->truck.depot = host->Handle(0);
        host->truck.routeFinished = host->Handle(1);
        host->truck.destroyed = host->Handle(2);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sTruckModel;
    static std::unique_ptr<ModelRequest> sVanModel;
    std::unique_ptr<cHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA01PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoA01PartsTest::sTruckModel;
std::unique_ptr<ModelRequest> ZhoA01PartsTest::sVanModel;

// --- the sums ---------------------------------------------------------------------

TEST(ZhoA01Sums, TheVanSpeedsUpTheFurtherItFallsBehind) {
    struct sCase {
        int32_t distance;
        int32_t mph;
    };
    // The bands change at 8, 12 and 16 units (32768, 49152 and 65536), and each limit belongs to
    // the faster band: 32767 still gives 20 mph and 32768 gives 40. The largest int checks that
    // the top band has no upper end.
    const sCase cases[] = {{0, 20},     {32767, 20}, {32768, 40}, {49151, 40},
                           {49152, 50}, {65535, 50}, {65536, 80}, {INT32_MAX, 80}};
    for (const sCase& c : cases) EXPECT_EQ(VanSpeedMph(c.distance), c.mph) << c.distance;
}

TEST(ZhoA01Sums, TheTouchDirectionPicksTheThrowingAnimation) {
    struct sCase {
        int32_t x;
        int32_t animation;
    };
    // The middle animation, 254, covers -2048 to 2048 with both ends included, which is half of a
    // full direction of 4096 to either side. One step beyond gives 253 on the negative side and
    // 252 on the positive.
    const sCase cases[] = {{-4096, 253}, {-2049, 253}, {-2048, 254}, {0, 254},
                           {2048, 254},  {2049, 252},  {4096, 252}};
    for (const sCase& c : cases) EXPECT_EQ(ThrowAnimation(c.x), c.animation) << c.x;
}

// strength x 32 x 550 x direction runs past 32 bits long before its shift
// brings it back: the force is taken in 64 bits.
TEST(ZhoA01Sums, TheThrowsForceIsTakenInSixtyFourBits) {
    // 128 x 32 x 550 is 2252800, and times the direction 4096 it is 9227468800, past what 32 bits
    // hold. Shifted down by 12 it is 2252800 again, so a full direction leaves the strength's
    // product unchanged.
    const sFixedVector full = CrateForce(4096, 0, 128);
    EXPECT_EQ(full.x, 128 * 32 * 550);
    EXPECT_EQ(full.y, 0);
    // The upward part has its own factor of 14 and comes to 57344 here.
    EXPECT_EQ(full.z, 128 * 32 * 14);
    const int64_t horizontal = int64_t{128} * 32 * 550;
    const sFixedVector slanted = CrateForce(-2896, 2896, 128);
    // 2252800 x -2896 shifted down by 12 is -1592800, so the sign of the direction has to survive
    // the shift.
    EXPECT_EQ(slanted.x, (horizontal * -2896) >> 12);
    EXPECT_EQ(slanted.y, (horizontal * 2896) >> 12);
    // A 32-bit product would wrap at this strength.
    const sFixedVector strong = CrateForce(4096, 4096, 1000);
    EXPECT_EQ(strong.x, 1000 * 32 * 550);
    EXPECT_EQ(strong.y, 1000 * 32 * 550);
}

// Spot checks at both ends of the tables: a point dropped or added in the middle would move the
// last entry away from kLastWaypoint.
TEST(ZhoA01Sums, BothRoutesHaveTheirFortyFourPoints) {
    EXPECT_EQ(RoutePoint(kCargoRoute, 0).x, 790855);
    EXPECT_EQ(RoutePoint(kCargoRoute, 0).y, -722575);
    EXPECT_EQ(RoutePoint(kCargoRoute, kLastWaypoint).x, 2099486);
    EXPECT_EQ(RoutePoint(kCargoRoute, kLastWaypoint).y, -2022318);
    EXPECT_EQ(RoutePoint(kVanRoute, 0).x, 826408);
    EXPECT_EQ(RoutePoint(kVanRoute, kLastWaypoint).y, -1704099);
    EXPECT_EQ(kCargoSpeedMph[0], 40);
    EXPECT_EQ(kCargoSpeedMph[29], 45);
    EXPECT_EQ(kCargoSpeedMph[kLastWaypoint], 20);
}

// --- the van --------------------------------------------------------------------------

TEST_F(ZhoA01PartsTest, TheVansSpeedFollowsItsDistanceBehindTheTruck) {
    host->van.Create(*sVanModel);
    ASSERT_TRUE(host->van.van.IsValid());
    ASSERT_TRUE(host->van.dada.IsValid());
    EXPECT_EQ(host->van.van.GetPosition().x, cDadaTruck::kStartPoint.x);
    MakeCargoTruck();
    host->van.PlaceAtStation();
    // The van measures its distance to followTarget, so the truck has to exist before this is
    // assigned.
    host->van.followTarget.Assign(host->truck.truck);
    struct sCase {
        int32_t behind;
        int32_t mph;
    };
    // These lie at 5, 8, 13 and 20 units, one for each speed band, with 32768 exactly on a limit.
    const sCase cases[] = {{20480, 20}, {32768, 40}, {53248, 50}, {81920, 80}};
    host->van.State_Activated();
    for (const sCase& c : cases) {
        // The truck's position is read afresh each time and the van is moved along x alone, so the
        // distance between them is the case's number.
        const sFixedVector at = host->truck.truck.GetPosition();
        host->van.van.SetPosition({at.x + c.behind, at.y, at.z}, 0, 0);
        // Called directly with no frame run since the move, so neither vehicle has had time to
        // change the distance.
        host->van.MonitorSpeed();
        EXPECT_EQ(CruiseSpeed(host->van.van), MphToSpeed(c.mph)) << c.behind;
    }
    // It keeps looking every nine frames while it drives its route.
    const sFixedVector at = host->truck.truck.GetPosition();
    // The last case left the van at 80 mph, so reading 20 below shows that its own timer took a
    // new look. At 20480 there are 12288 to spare before the next band, room for both to roll
    // during the frames.
    host->van.van.SetPosition({at.x + 20480, at.y, at.z}, 0, 0);
    sRunner->RunFrames(cDadaTruck::kMonitorFrames + 1);
    EXPECT_EQ(CruiseSpeed(host->van.van), MphToSpeed(20));
}

TEST_F(ZhoA01PartsTest, TheVansCriticalHitIsReportedOnce) {
    host->van.Create(*sVanModel);
    ASSERT_TRUE(host->van.van.IsValid());
    host->van.criticalHit = host->Handle(0);
    host->van.destroyed = host->Handle(1);
    // Puts the van straight into its driving state, so the test needs neither the intro nor a
    // route.
    host->van.SetState(MVK_SCRIPT_FN(cDadaTruck::InCar));
    host->van.van.SetHealth(31);
    Hit(host->van.van, 0);
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fired[0], 0) << "above 30 nothing is said";
    host->van.van.SetHealth(30);
    Hit(host->van.van, 0);
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fired[0], 1);
    // 10 is well under the limit of 30, so a count that stays at 1 comes from the report having
    // been made already and not from the health.
    host->van.van.SetHealth(10);
    Hit(host->van.van, 0);
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fired[0], 1) << "once per run";
    EXPECT_EQ(host->fired[1], 0);
}

// --- the cargo truck ------------------------------------------------------------------

TEST_F(ZhoA01PartsTest, TheDepotIsCalledAsTheTruckHeadsForItsLastPointAndTheRouteEndsAfterIt) {
    MakeCargoTruck();
    // The first point of the route, reached by driving there.
    host->truck.truck.SetPosition(RoutePoint(kCargoRoute, 0), 0, 0);
    // The player is moved along with the truck because the truck removes itself when he is too far
    // away at a waypoint.
    Player().SetPosition(RoutePoint(kCargoRoute, 0), 1);
    host->truck.SetState(MVK_SCRIPT_FN(cAITruck::State_Running));
    for (int32_t f = 0; f < 30 && host->truck.waypointIndex == 0; ++f) sRunner->RunFrames(1);
    EXPECT_EQ(host->truck.waypointIndex, 1);

    // The index is set by hand and the arrival called directly, which spares driving the forty
    // points between. Arriving at 41 moves the index to 42 and reports nothing, 42 moves it to 43
    // and calls the depot, and 43 moves it to 44 and ends the route.
    for (const int32_t reached : {41, 42, 43}) {
        SCOPED_TRACE(reached);
        host->truck.waypointIndex = reached;
        host->truck.Callback_AtWaypoint();
        EXPECT_EQ(host->truck.waypointIndex, reached + 1);
        // Read with no frame run in between, so the callback has to arrive within the call itself.
        // The count staying at 1 for 43 shows that the depot is not called a second time.
        EXPECT_EQ(host->fired[0], reached >= 42 ? 1 : 0) << "depot when the index becomes 43";
        EXPECT_EQ(host->fired[1], reached >= 43 ? 1 : 0) << "route finished after 43";
    }
    EXPECT_TRUE(host->truck.truck.IsValid()) << "released, still there";
    EXPECT_EQ(host->fired[2], 0);
}

TEST_F(ZhoA01PartsTest, TheRidesTwoMessagesComeAfterPointsThirtyOneAndThirtySeven) {
    MakeCargoTruck();
    // The player stands at the truck's start, which keeps him within the distance at which the
    // truck stays.
    Player().SetPosition(kCargoStart, 1);
    struct sCase {
        int32_t reached;
        uint8_t messages;
        int32_t text;  // -1: none
    };
    // The last two cases are the silent ones: 30 is a point without a message even with messages
    // on, and 37 has one that must stay unsaid when they are off.
    const sCase cases[] = {{31, 1, cAITruck::kHalfwayText}, {37, 1, cAITruck::kNearlyThereText},
                           {30, 1, -1},                     {37, 0, -1}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.reached);
        // Cleared for each case, or the text of the case before could pass for this one's or break
        // a silent case.
        ClearAllObjectives();
        host->truck.messages = c.messages;
        host->truck.waypointIndex = c.reached;
        host->truck.Callback_AtWaypoint();
        if (c.text < 0) {
            EXPECT_FALSE(AnyObjectiveShown());
        } else {
            EXPECT_TRUE(ObjectiveShown(static_cast<uint32_t>(c.text)));
        }
    }
}

TEST_F(ZhoA01PartsTest, ATruckThePlayerIsLeftBehindByGoesWithoutAWord) {
    MakeCargoTruck();
    // Checked at the start so that the driver being gone at the end means he went with the truck,
    // not that there was none.
    const Ped driver = host->truck.driver;
    ASSERT_TRUE(driver.IsValid());
    const sFixedVector at = host->truck.truck.GetPosition();
    // 163840 is 40 units, the furthest at which the truck still carries on. The second distance is
    // 172033, two units and a step past it, so a little movement in the frame between does not
    // bring the player back within the limit.
    for (const int32_t away : {163840, 163841 + 8192}) {
        SCOPED_TRACE(away);
        Player().SetPosition({at.x + away, at.y, 0}, 1);
        host->truck.truck.SetPosition(at, 0, 0);
        sRunner->RunFrames(1);
        // Arriving at 42 would call the depot, as the first turn does. In the second the truck
        // goes instead, so the count stays at 1.
        host->truck.waypointIndex = 42;
        host->truck.Callback_AtWaypoint();
        sRunner->RunFrames(2);
    }
    EXPECT_FALSE(host->truck.truck.IsValid());
    EXPECT_FALSE(host->truck.driver.IsValid());
    EXPECT_EQ(host->fired[0], 1) << "the depot once, at 163840 away";
    EXPECT_EQ(host->fired[1] + host->fired[2], 0);
}

// --- the crates -----------------------------------------------------------------------

TEST_F(ZhoA01PartsTest, ASecondThrowLetsTheFirstCrateGo) {
    MakeCargoTruck();
    host->van.Create(*sVanModel);
    ASSERT_TRUE(host->van.van.IsValid());
    host->van.PlaceAtStation();
    const Vehicle& van = host->van.van;
    // The player throws from open ground, clear of both vehicles.
    Player().SetPosition({kTruckStop.x + 16 * 4096, kTruckStop.y - 16 * 4096, 0}, 1);
    // Thrown gently: the sample's crate class breaks under a full throw's
    // push at once.
    host->crates.Throw(0, 4096, 0, host->truck.truck, van, host->Handle(3));
    ASSERT_TRUE(host->crates.crate.IsValid());
    // A second handle on the first crate, taken before the next throw because crates.crate then
    // refers to the new one.
    DynamicProp first;
    first.Assign(host->crates.crate);
    host->crates.Throw(4096, 0, 0, host->truck.truck, van, host->Handle(3));
    ASSERT_TRUE(host->crates.crate.IsValid());
    EXPECT_FALSE(host->crates.crate.Equals(first));
    // The first crate is let go and not deleted: it is still there to be moved about below, but no
    // longer a target.
    EXPECT_FALSE(first.IsTargetable());

    // The first one over the van counts for nothing; the second is caught.
    const sFixedVector vanTop = van.GetOffsetPosition({0, 0, 4 * 4096});
    ASSERT_TRUE(host->crates.crate.IsValid());
    first.SetPosition(vanTop, 0, 0);
    sRunner->RunFrames(3);
    ASSERT_TRUE(host->crates.crate.IsValid()) << "the second still in the air";
    EXPECT_EQ(host->fired[3], 0);
    host->crates.crate.SetPosition(vanTop, 0, 0);
    for (int32_t f = 0; f < 10 && host->fired[3] == 0; ++f) sRunner->RunFrames(1);
    EXPECT_EQ(host->fired[3], 1);
    EXPECT_FALSE(host->crates.crate.IsValid()) << "a caught crate goes";
    // Nothing in the host refers to this crate any more, so the test deletes it itself.
    first.Delete(0);
}

// --- the scenes -----------------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };
// The scene tests walk this list, so a new way has to be added here and given a name in WayName,
// whose default would otherwise call it "missing".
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

// The slot is negative while the scene has no sequence, so it is tested before it is used to look
// one up. A slot without a sequence counts as not playing.
template <class S>
bool Playing(S& scene) {
    const sSequence* s = scene.slot >= 0 ? scene.Slot(scene.slot) : nullptr;
    return s != nullptr && s->playing != 0;
}

// One frame of a scene's run, skipping as the way asks.
template <class S>
void SceneFrame(cHeadlessScriptRunner& runner, S& scene, eWay way, int32_t frame) {
    // Frames 0, 4, 8 and so on send a press and the three after each send none. Nothing is sent
    // unless a sequence is playing, so the waits before and after it run untouched.
    if ((way == eWay::kTapped || way == eWay::kHeld) && frame % 4 == 0 && Playing(scene)) {
        PadInput().InjectButtons(0, way == eWay::kHeld ? kHoldButton : kTapButton);
    }
    runner.RunFrames(1);
}

// Runs until done fired (or the limit); then a second's frames more, in
// which nothing may fire again.
template <class S>
void RunScene(cHeadlessScriptRunner& runner, S& scene, eWay way, const int32_t& done) {
    // done is a reference to the host's counter, so the loop sees it change while frames run; a
    // copy would stay at 0 until the limit.
    for (int32_t f = 0; f < kSceneLimit && done == 0; ++f) SceneFrame(runner, scene, way, f);
    runner.RunFrames(30);
}

// Two handles are the same when both the receiving process and the function's index agree.
// Callbacks of one scene share the receiver, so the index is what tells its end from its skip.
bool Same(const sCallbackHandle& a, const sCallbackHandle& b) {
    return a.receiver.Proxy() == b.receiver.Proxy() && a.Index() == b.Index();
}

// Needs a scene whose sequence is already playing, since it uses the slot unchecked. The callers
// assert Playing first.
template <class S>
void ExpectEndsBound(S& scene) {
    const sSequence* s = scene.Slot(scene.slot);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsArmedLive(27));
    EXPECT_TRUE(s->IsArmedLive(28));
    EXPECT_TRUE(s->IsArmedLive(29));
    EXPECT_TRUE(Same(s->events[27].handle, s->events[28].handle)) << "27 and 28 end the scene alike";
    EXPECT_FALSE(Same(s->events[29].handle, s->events[27].handle)) << "29 is the skip";
}

// slack: how far the van may have rolled on from its place (a van stopped
// mid-drive rolls on a little within the frame it is put down in).
void ExpectPlacedAfterIntro(const Vehicle& van, int32_t slack = 0, int32_t playerSlack = 0) {
    ASSERT_TRUE(van.IsValid());
    EXPECT_LE(std::abs(van.GetPosition().x - kVanAfterIntro.x), slack);
    EXPECT_LE(std::abs(van.GetPosition().y - kVanAfterIntro.y), slack);
    EXPECT_NEAR(van.GetHeading(), kVanAfterIntroHeading, 1) << "whole degrees through the 16-bit angle";
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    EXPECT_LE(std::abs(at.x - kPlayerAfterIntro.x), playerSlack);
    EXPECT_LE(std::abs(at.y - kPlayerAfterIntro.y), playerSlack);
    EXPECT_TRUE(GetScriptPlayer(0).GetEntity()->IsEnabled());
}

TEST_F(ZhoA01PartsTest, TheIntroEndsOnceEveryWayAndASkipLeavesEveryoneInPlace) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        // A fresh host for each way, so that the counters and the scene's skipped flag start from
        // zero.
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kIntroScene);
        host->van.Create(*sVanModel);
        ASSERT_TRUE(host->van.van.IsValid());
        // The test keeps its own handle on the van for checking its place after the scene has
        // given its handles back.
        Vehicle van;
        van.Assign(host->van.van);
        host->intro.Start(host->van.van, host->van.dada, host->Handle(0));
        EXPECT_TRUE(IsPlayerControlTaken());
        if (way != eWay::kMissing) {
            // The intro does not play in the frame it is started, so up to 400 frames are allowed
            // for it. Its bindings can be looked at once it plays.
            for (int32_t f = 0; f < 400 && !Playing(host->intro); ++f) sRunner->RunFrames(1);
            ASSERT_TRUE(Playing(host->intro));
            ExpectEndsBound(host->intro);
        }
        RunScene(*sRunner, host->intro, way, host->fired[0]);
        EXPECT_EQ(host->fired[0], 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_FALSE(host->intro.van.IsValid()) << "the handles go back";
        EXPECT_FALSE(host->intro.vanDriver.IsValid());
        // A missing file takes the skip state; a tap or a hold does
        // wherever the player's scene rule sends them down 29.
        if (way == eWay::kMissing) {
            EXPECT_EQ(host->intro.skipped, 1);
        }
        // A scene skipped while it plays still moves him through the fade's
        // frames, by about half a unit; an unplayed one leaves him exactly.
        if (host->intro.skipped != 0) ExpectPlacedAfterIntro(van, 0, way == eWay::kMissing ? 0 : kFixedOne);
        EXPECT_TRUE(Player().GetEntity()->IsEnabled()) << "the player is seen again";
        // The test's handle is let go before the van it refers to is cleaned up.
        van.Reset();
        host->van.Cleanup(true);
        ClearSequenceFilesMissing();
        FadeBackIn();
    }
}

TEST_F(ZhoA01PartsTest, TheTruckStopSceneAlwaysLeavesThePlayerAboardAndTheTruckSetOffOnce) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kMidtroScene);
        MakeCargoTruck();
        Vehicle truck;
        truck.Assign(host->truck.truck);
        Player().SetPosition(kTruckStop, 1);
        sRunner->RunFrames(1);
        // drive-off 0, done 1, pre-call 2.
        host->midtro.Start(truck, host->Handle(0), host->Handle(1), host->Handle(2));
        if (way != eWay::kMissing) {
            ASSERT_TRUE(Playing(host->midtro));
            ExpectEndsBound(host->midtro);
        }
        // The frame numbers at which the two callbacks were first seen, with -1 for not yet. They
        // are why this test has its own loop and does not use RunScene.
        int32_t doneAt = -1;
        int32_t preCallAt = -1;
        for (int32_t f = 0; f < kSceneLimit && host->fired[1] == 0; ++f) {
            SceneFrame(*sRunner, host->midtro, way, f);
            if (preCallAt < 0 && host->fired[2] > 0) preCallAt = f;
            if (host->fired[1] > 0) doneAt = f;
        }
        // Sixty frames outlast the 45-frame wait, so a second finish armed by mistake would still
        // show in the counts.
        sRunner->RunFrames(60);
        EXPECT_EQ(host->fired[0], 1) << "the truck set off once";
        EXPECT_EQ(host->fired[1], 1);
        EXPECT_EQ(host->fired[2], 1);
        // Without this, a scene that called nothing back would leave both numbers at -1 and pass
        // the equality check below.
        ASSERT_GE(doneAt, 0);
        // A missing file takes the skip state; a tap or a hold does
        // wherever the player's scene rule sends them down 29.
        if (way == eWay::kMissing) {
            EXPECT_EQ(host->midtro.skipped, 1);
        }
        if (way == eWay::kPlayed) {
            EXPECT_EQ(host->midtro.skipped, 0);
        }
        if (host->midtro.skipped != 0) {
            EXPECT_EQ(doneAt, preCallAt) << "no 45-frame wait when skipped";
        } else {
            // The wait is armed in the frame the pre-call fires.
            EXPECT_GE(doneAt - preCallAt, cMidtro::kFinishFrames - 1);
        }
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_FALSE(host->midtro.truck.IsValid());
        ASSERT_TRUE(Player().IsAttached());
        // The load bed is worked out from where the truck is now, because it has been driving
        // since it set off. The 64 allowed below is a sixty-fourth of a unit.
        const sFixedVector onBed = truck.GetOffsetPosition(kLoadBedOffset);
        EXPECT_LE(TruncatedDistance(Player().GetPosition(), onBed), 64) << "on the load bed";
        // The player comes off before the truck he is attached to is cleaned up.
        Player().Detach();
        truck.Reset();
        host->truck.Cleanup(true);
        ClearSequenceFilesMissing();
        FadeBackIn();
    }
}

// The skip (29) in the middle of the scene, after the van has started out:
// everyone is put where the played scene leaves them behind the fade.
TEST_F(ZhoA01PartsTest, TheIntrosSkipPlacesTheVanDadaAndThePlayerBehindTheFade) {
    host->van.Create(*sVanModel);
    Vehicle van;
    van.Assign(host->van.van);
    host->intro.Start(host->van.van, host->van.dada, host->Handle(0));
    // Waits for the state in which the van is under way, so that the skip has to undo a scene in
    // progress.
    for (int32_t f = 0; f < 400 && Visits(host->intro, "State_DriveOut") == 0; ++f) sRunner->RunFrames(1);
    ASSERT_EQ(Visits(host->intro, "State_DriveOut"), 1u);
    // The hold ends the sequence through 29.
    host->intro.UnloadSequence(host->intro.slot);
    // The sequence is unloaded first and the skip called after it, and no frame runs between the
    // two.
    host->intro.Callback_SkipCutscene();
    bool placed = false;
    for (int32_t f = 0; f < 200 && host->fired[0] == 0; ++f) {
        sRunner->RunFrames(1);
        // The move is recognised by the player's x becoming exactly the final one, and the flag
        // keeps the checks to that first frame, when the screen must still be dark.
        if (!placed && Player().GetPosition().x == kPlayerAfterIntro.x) {
            placed = true;
            EXPECT_TRUE(IsFadedOut(GetPlayer(0), true, false)) << "placed while the screen is dark";
            // The van was driving when it was put down, so it may be up to 1024, a quarter of a
            // unit, from its place.
            ExpectPlacedAfterIntro(van, 1024);
        }
    }
    sRunner->RunFrames(30);
    // Shows that the checks inside the loop did run; without it a scene that moved nobody would
    // pass them by.
    EXPECT_TRUE(placed);
    EXPECT_EQ(host->fired[0], 1);
    EXPECT_FALSE(IsPlayerControlTaken());
    van.Reset();
}

// A skip after cue 1 finds the truck set off already: it goes once.
TEST_F(ZhoA01PartsTest, ASkipAfterTheTruckWentDoesNotSetItOffAgain) {
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "before cue 1" : "after cue 1");
        host = std::make_unique<cHost>();
        MakeCargoTruck();
        Vehicle truck;
        truck.Assign(host->truck.truck);
        host->midtro.Start(truck, host->Handle(0), host->Handle(1), host->Handle(2));
        // The entries of the two states are added together: a total of one stops the early run
        // before the truck has gone, and a total of two stops the late run just after.
        const uint32_t cues = early ? 1u : 2u;
        const auto cuesSeen = [&] {
            return Visits(host->midtro, "State_ExitTruck") + Visits(host->midtro, "State_DriveOff");
        };
        for (int32_t f = 0; f < 200 && cuesSeen() < cues; ++f) sRunner->RunFrames(1);
        // Fixes the starting point of each run. The same count is 1 for both at the end, so the
        // skip sends the truck off in the early run and leaves it alone in the late one.
        EXPECT_EQ(host->fired[0], early ? 0 : 1);
        // The hold ends the sequence through 29.
        host->midtro.UnloadSequence(host->midtro.slot);
        host->midtro.Callback_SkipCutscene();
        for (int32_t f = 0; f < 200 && host->fired[1] == 0; ++f) sRunner->RunFrames(1);
        sRunner->RunFrames(60);
        EXPECT_EQ(host->fired[0], 1);
        EXPECT_EQ(host->fired[1], 1);
        EXPECT_EQ(host->fired[2], 1);
        EXPECT_EQ(host->midtro.skipped, 1);
        EXPECT_EQ(Visits(host->midtro, "State_EndCutscene"), 0u) << "the skip's own way";
        EXPECT_TRUE(Player().IsAttached());
        EXPECT_FALSE(IsPlayerControlTaken());
        if (Player().IsAttached()) Player().Detach();
        truck.Reset();
        host->truck.Cleanup(true);
        FadeBackIn();
    }
}

TEST_F(ZhoA01PartsTest, TheClosingSceneGoesOnAtItsCueEveryWay) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kOutroScene);
        host->outro.Start(host->Handle(0));
        // Checked straight after Start and for the missing file too, so Dada's making does not
        // depend on the sequence.
        EXPECT_TRUE(host->outro.dada.IsValid()) << "Dada made for the scene";
        RunScene(*sRunner, host->outro, way, host->fired[0]);
        EXPECT_EQ(host->fired[0], 1);
        // The same closing state is entered once whichever way the scene ends, the missing file
        // included.
        EXPECT_EQ(Visits(host->outro, "State_EndFadeChecks"), 1u);
        EXPECT_FALSE(host->outro.dada.IsValid()) << "Dada went home";
        EXPECT_FALSE(IsPlayerControlTaken());
        ClearSequenceFilesMissing();
        FadeBackIn();
    }
}

TEST_F(ZhoA01PartsTest, TheRefusalEndsOnceEveryWay) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        if (way == eWay::kMissing) MissingFile(kRefusalScene);
        // Begin takes no arguments, so the callback has to be in place before it is called.
        host->refusal.done = host->Handle(0);
        host->refusal.Begin();
        RunScene(*sRunner, host->refusal, way, host->fired[0]);
        EXPECT_EQ(host->fired[0], 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        ClearSequenceFilesMissing();
        FadeBackIn();
    }
}

}  // namespace
