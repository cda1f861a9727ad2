// ZHO_B01's dragon, crowd and barriers on the sample city, driven by a
// stand-in of their owner: the steering and turning rules by table, the
// costume made at the tutorial square and removed with everything it
// changed on the player, the stuck turn of 90 degrees, the spins at 5
// degrees a frame with one done call, a move toward an odd heading that
// snaps once its budget is spent; the step marker's arrow and ring and the
// camera easing down during a move; a watcher set on fire alerting its
// owner once unless it had reacted, the police car driving up when the
// player nears and alerting within five units; the tutorial's step texts,
// a spin asked of the dance element and danced once the element reports it
// made, a watcher on fire failing the tutorial 60 frames later, the
// barriers made once; the carnival's boo meter ticking while slow and
// falling at a stop, its single warning and its fail when full, a move
// stop without input failing in time, the last stop's sway passing it;
// the dance manager's failed tutorial torn down and reported once on a
// black screen, and its passed tutorial leading into the carnival; eight
// spectators on the spots nearest the
// player as he goes up the carnival street, and the barriers moving with
// the route segments.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/PlayerInput.h"
#include "gui/pda/Pda.h"
#include "missions/zho/ZhoB01Carnival.h"
#include "missions/zho/ZhoB01Crowd.h"
#include "missions/zho/ZhoB01Dance.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "missions/zho/ZhoB01Dragon.h"
#include "missions/zho/ZhoB01Moves.h"
#include "missions/zho/ZhoB01Tutorial.h"
#include "missions/zho/ZhoB01Watchers.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhob01;

constexpr uint32_t kSeed = 31;
// SetUpTestSuite requests this model once and holds it for the whole suite. The police car,
// tutorial, carnival and dance manager tests all pass that same request on, so they need no
// loading frames of their own.
constexpr int32_t kCarModel = 18;
// The tutorial square's start.
constexpr sFixedVector kTutorialStart{-5422776, -4466769, 0};
// The carnival street's start and its far end.
constexpr sFixedVector kCarnivalStart{-5118484, -4389068, 0};
// Positions are fixed point with 4096 to a unit, so this point lies about 97.3 units in x (398484
// / 4096) and 81.6 in y from the street's start. That is far enough for the crowd test to need a
// different set of nearest spots.
constexpr sFixedVector kCarnivalEnd{-4720000, -4055000, 0};

// --- the rules --------------------------------------------------------------------------

TEST(ZhoB01DragonRules, SteeringTurnsFiveAFrameAndTheLeftButtonWins) {
    struct Case {
        int32_t heading;
        bool left;
        bool right;
        int32_t expected;
    };
    // The last four rows trace the wrap. Going left, 0 gives -5 and the next step gives 355, the
    // same direction again; going right, 355 gives 360 and then 0. Crossing north therefore costs
    // one step that does not turn the dragon, and the spin test counts on it.
    const std::array<Case, 8> cases{{
        {90, true, false, 85},
        {90, false, true, 95},
        {90, true, true, 85},
        {90, false, false, 90},
        // The stored heading may leave the circle for one frame.
        {0, true, false, -5},
        {-5, true, false, 355},
        {355, false, true, 360},
        {360, false, true, 0},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(sDragonTurns::Steer(c.heading, c.left, c.right), c.expected);
    }
}

// A quarter's first half is 1 to 44 degrees past a right angle. The right angle itself and the
// exact middle, such as 90 and 135, turn left instead, so both bounds are listed here.
TEST(ZhoB01DragonRules, AStuckDragonTurnsRightInTheFirstHalfOfEachQuarter) {
    for (const int32_t heading : {1, 44, 91, 134, 181, 224, 271, 314}) EXPECT_TRUE(sDragonTurns::TurnsRight(heading)) << heading;
    for (const int32_t heading : {0, 45, 90, 135, 180, 225, 270, 315, 359}) EXPECT_FALSE(sDragonTurns::TurnsRight(heading)) << heading;
    EXPECT_EQ(sDragonTurns::AutoTurnRight(350), 368) << "wrapped on the next step";
    // The wrap drops what lies beyond the circle: 368 becomes 0 and not 8, and going left -8
    // becomes 342, which is 360 - 18, and not 352. Five steps add up to exactly 90 degrees only
    // when the turn does not cross north.
    EXPECT_EQ(sDragonTurns::AutoTurnRight(368), 0);
    EXPECT_EQ(sDragonTurns::AutoTurnLeft(10), -8);
    EXPECT_EQ(sDragonTurns::AutoTurnLeft(-8), 342);
}

TEST(ZhoB01DragonRules, AMoveTurnsTowardRightAnglesOnlyTheShortWay) {
    struct Case {
        int32_t heading;
        int32_t target;
        int32_t expected;
    };
    // The short way may lead across north: from 200 to 0 the heading rises to 205, and from 300 to
    // 90 it rises to 305. The last two rows have targets that are no right angle and leave the
    // heading alone, so a move toward such a heading needs the snap tested further down.
    const std::array<Case, 10> cases{{
        {200, 0, 205},
        {100, 0, 95},
        {100, 90, 95},
        {300, 90, 305},
        {200, 180, 195},
        {100, 180, 105},
        {100, 270, 105},
        {300, 270, 295},
        {100, 45, 100},
        {100, 200, 100},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " to " << c.target);
        EXPECT_EQ(sDragonTurns::TurnToward(c.heading, c.target), c.expected);
    }
}

TEST(ZhoB01DragonRules, TheSwayLeansBackOnTwoStretchesOfItsNinetyFrames) {
    for (int32_t frame = 0; frame < sDragonTurns::kSwayFrames; ++frame) {
        // The lean runs back for 15 frames, forward for 31, back for 29 and forward for the rest.
        // Summed up, the deltas reach -30 after frame 14, +32 after frame 45 and -26 after frame
        // 74.
        const bool back = frame <= 14 || (frame >= 46 && frame <= 74);
        EXPECT_EQ(sDragonTurns::SwayDelta(frame), back ? -2 : 2) << frame;
    }
}

TEST(ZhoB01DragonRules, TheBobClimbsToThreeAndFallsToOne) {
    // The bob starts at its lower bound, one unit, and climbing. Twenty steps of 409 bring it to
    // 12276, just short of three units, so it takes one more to 12685 before it turns. Falling, it
    // lands on 4096 again after another 21 steps.
    sBob bob{4096, true};
    int32_t highest = 0;
    int32_t lowest = 1 << 30;
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t before = bob.offset;
        bob.Step();
        EXPECT_EQ(std::abs(bob.offset - before), 409);
        highest = std::max(highest, bob.offset);
        // The first 21 steps are the climb, so the lowest value is gathered only from the fall
        // onward.
        if (i > 20) lowest = std::min(lowest, bob.offset);
    }
    EXPECT_GE(highest, 12288);
    EXPECT_LT(highest, 12288 + 409);
    // Offsets can only be 4096 plus or minus multiples of 409, so this bound and the next leave
    // 4096 as the single possible lowest value: the bob has to turn on reaching it, not a step
    // below.
    EXPECT_LE(lowest, 4096);
    EXPECT_GT(lowest, 4096 - 409);
}

TEST(ZhoB01CrowdRules, SpotsSortNearestFirstWithTheirPeds) {
    // The last two fields are the distance and the slot of the ped on the spot, with -1 for a spot
    // without one. Two spots share the distance 30; the order between them is left open, as only
    // their distances are compared.
    std::array<sCrowdSpot, 6> spots{{
        {0, 0, 0, 50, 3}, {0, 0, 0, 10, -1}, {0, 0, 0, 30, 1}, {0, 0, 0, 0, -1}, {0, 0, 0, 30, 2}, {0, 0, 0, 70, -1},
    }};
    cCrowdMonitor::SortByDistance(spots);
    const std::array<int32_t, 6> distances{0, 10, 30, 30, 50, 70};
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_EQ(spots[i].distance, distances[i]) << i;
    EXPECT_EQ(spots[4].slot, 3) << "a spot keeps its ped when it moves";
    EXPECT_EQ(spots[0].slot, -1);
    // An empty range has to be accepted as well; there is nothing to compare afterwards, the call
    // only has to return.
    cCrowdMonitor::SortByDistance(std::span<sCrowdSpot>{});
}

// --- the dragon in the game -------------------------------------------------------------

class cOwner : public cScriptProcess<cOwner, 10> {
public:
    void MoveDone() {
        ++done;
        // The heading is taken inside the callback because the tests run a few frames past the end
        // of a move, and a later reading could differ from the one the move ended on.
        headingAtDone = dragon.player.heading;
    }
    sCallbackHandle DoneHandle() { return MakeCallback(MVK_SCRIPT_FN(cOwner::MoveDone)); }
    void Alerted() { ++alerts; }
    sCallbackHandle AlertHandle() { return MakeCallback(MVK_SCRIPT_FN(cOwner::Alerted)); }
    int32_t alerts = 0;
    void TutorialDone() {
        ++tutorialDone;
        // Copied at the moment of the call, so the test sees the result the tutorial held when it
        // reported, whatever happens to the tutorial afterwards.
        tutorialPassed = tutorial.passed;
    }
    sCallbackHandle TutorialHandle() { return MakeCallback(MVK_SCRIPT_FN(cOwner::TutorialDone)); }
    int32_t tutorialDone = 0;
    bool tutorialPassed = false;
    cTutorial tutorial;
    void CarnivalDone() {
        ++carnivalDone;
        carnivalPassed = carnival.passed;
    }
    sCallbackHandle CarnivalHandle() { return MakeCallback(MVK_SCRIPT_FN(cOwner::CarnivalDone)); }
    int32_t carnivalDone = 0;
    bool carnivalPassed = false;
    cCarnival carnival;
    cAIPed watcher;
    cCopEvent copEvent;

    int32_t done = 0;
    int32_t headingAtDone = -1;
    // StartTutorial and StartCarnival hand out a plain pointer to this member, so the owner must
    // stay where it is for as long as either part runs.
    cDragon dragon;
    cCrowdMonitor crowd;
    cCollision barriers;
    cMoveBlip blip;
    cMoveCam cam;
};

// One game is started for the whole suite and shared by these tests, while the owner is made anew
// for each. Whatever a test changes in the game itself, such as a fade, the HUD mode or an
// objective text, stays for the next test unless it is undone.
class ZhoB01PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sCarModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sCarModel->Request(kCarModel));
        // Loading needs frames to pass, so they are run one at a time until the model is there.
        // The limit of 120 turns a model that never arrives into a failed assertion instead of an
        // endless loop.
        for (int32_t i = 0; i < 120 && !sCarModel->IsLoaded(); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(sCarModel->IsLoaded());
        // ObjectiveShown looks texts up by id and answers false when it finds none, so the step
        // and warning checks depend on this load.
        ASSERT_TRUE(LoadMissionText("ZHO_B01"));
    }
    static void TearDownTestSuite() {
        // The request is dropped while the runner still exists; the other way round its destructor
        // would run after the game was gone.
        sCarModel.reset();
        sRunner.reset();
    }
    void SetUp() override {
        owner = std::make_unique<cOwner>();
        // Each fixture test therefore begins with the player already in costume at the square,
        // heading 90. Tests of the dance manager, which brings its own dragon, release this one
        // first.
        owner->dragon.Setup(kTutorialStart, 90);
        sRunner->RunFrames(1);
    }
    // This runs after each test, including those that released a part themselves or never started
    // it. Release, Clear, Remove and End must therefore put up with a second call and with a part
    // that was never set up.
    void TearDown() override {
        if (owner) {
            owner->dragon.Release();
            owner->crowd.Release();
            owner->barriers.Release();
            owner->blip.Clear();
            owner->cam.Reset();
            owner->watcher.Remove();
            owner->copEvent.Remove();
            // The callbacks go first, so that no tutorial step is still waiting to run while the
            // police, watchers and barriers it works with are taken away.
            owner->tutorial.ClearCallbacks();
            owner->tutorial.SetupPolice(false);
            owner->tutorial.SetupBystanders(false);
            owner->tutorial.SetupBarriers(false);
            owner->tutorial.blip.Clear();
            owner->tutorial.cam.Reset();
            owner->carnival.End();
        }
        // The HUD mode and the objectives belong to the shared game and not to the owner, so
        // destroying the owner would not be enough to reset them.
        EndDanceHudMode();
        ClearAllObjectives();
        owner.reset();
        // Removed entities are expected to be gone only after a frame has run, so the world gets
        // two before the next test begins.
        sRunner->RunFrames(2);
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // The eight table spots nearest the point, worked out from the table.
    static std::array<sFixedVector, cCrowdMonitor::kPeds> NearestSpots(const sFixedVector& at) {
        // A copy is sorted, as the table itself must keep its order. Sorting it here with the
        // standard library keeps the expected spots independent of the monitor's own
        // SortByDistance.
        std::array<sFixedVector, cCrowdMonitor::kSpots> table = cCrowdMonitor::kSpotTable;
        std::sort(table.begin(), table.end(), [&](const sFixedVector& a, const sFixedVector& b) {
            return DistanceSquared(a, at) < DistanceSquared(b, at);
        });
        std::array<sFixedVector, cCrowdMonitor::kPeds> nearest{};
        std::copy_n(table.begin(), nearest.size(), nearest.begin());
        return nearest;
    }

    // Three things have to agree: the number of peds that exist, the monitor's own count, and a
    // slot on each of the eight spots worked out by NearestSpots. A failed assertion in here
    // leaves only this helper, not the calling test.
    void ExpectCrowdAt(const sFixedVector& at) {
        int32_t alive = 0;
        for (const cCrowdPed& ped : owner->crowd.peds) alive += ped.ped.IsValid() ? 1 : 0;
        EXPECT_EQ(alive, cCrowdMonitor::kPeds) << "near " << at.x << ", " << at.y;
        EXPECT_EQ(owner->crowd.inUse, cCrowdMonitor::kPeds);
        for (const sFixedVector& spot : NearestSpots(at)) {
            // The monitor reorders its spots by distance, so a spot is found by its coordinates
            // and not by its index in the table.
            const auto held = std::find_if(owner->crowd.spots.begin(), owner->crowd.spots.end(), [&](const sCrowdSpot& s) {
                return s.x == spot.x && s.y == spot.y;
            });
            ASSERT_NE(held, owner->crowd.spots.end());
            EXPECT_GE(held->slot, 0) << spot.x << ", " << spot.y;
        }
    }

    cDragonPlayer& Head() { return owner->dragon.player; }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sCarModel;
    std::unique_ptr<cOwner> owner;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB01PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoB01PartsTest::sCarModel;

TEST_F(ZhoB01PartsTest, TheCostumeIsMadeAtTheStartAndRemovedWithEverythingItChanged) {
    EXPECT_EQ(Head().heading, 90);
    ASSERT_TRUE(Head().head.IsValid());
    ASSERT_TRUE(Head().partner.IsValid());
    EXPECT_TRUE(Head().partner.IsAttached());
    EXPECT_TRUE(Head().head.IsAttached());
    // The loop walks down the line: the first dancer must follow the player, and each later one
    // the dancer checked just before it.
    const Ped* ahead = &Player();
    for (const cDragonBuddy& dancer : owner->dragon.dancers) {
        ASSERT_TRUE(dancer.dancer.IsValid());
        EXPECT_TRUE(dancer.body.IsValid());
        EXPECT_TRUE(dancer.leader.Equals(*ahead));
        EXPECT_LT(dancer.dancer.GetPosition().x, ahead->GetPosition().x) << "in a line behind, facing east";
        ahead = &dancer.dancer;
    }
    // The first and last dancers start 3276 apart, about 0.8 of a unit, so they do not rise and
    // fall together.
    EXPECT_EQ(owner->dragon.dancers[0].bob.offset, 7372);
    EXPECT_EQ(owner->dragon.dancers[4].bob.offset, 4096);

    // Release empties the handles, so afterwards they could not tell whether the entities are
    // gone. These weak references are taken beforehand and turn null only when the entity itself
    // is destroyed.
    cWeakRef head;
    cWeakRef partner;
    head.Assign(Head().head.GetEntity());
    partner.Assign(Head().partner.GetEntity());
    std::array<cWeakRef, cDragon::kDancers> dancers;
    std::array<cWeakRef, cDragon::kDancers> bodies;
    for (size_t i = 0; i < dancers.size(); ++i) {
        dancers[i].Assign(owner->dragon.dancers[i].dancer.GetEntity());
        bodies[i].Assign(owner->dragon.dancers[i].body.GetEntity());
    }
    owner->dragon.Release();
    sRunner->RunFrames(1);
    EXPECT_EQ(head.Target(), nullptr);
    EXPECT_EQ(partner.Target(), nullptr);
    for (size_t i = 0; i < dancers.size(); ++i) {
        EXPECT_EQ(dancers[i].Target(), nullptr) << i;
        EXPECT_EQ(bodies[i].Target(), nullptr) << i;
    }
    for (const cDragonBuddy& dancer : owner->dragon.dancers) EXPECT_FALSE(dancer.leader.IsValid());
}

TEST_F(ZhoB01PartsTest, BothSteeringButtonsTurnTheWalkingDragonLeft) {
    owner->dragon.Walk();
    const int32_t before = Head().heading;
    for (int32_t i = 0; i < 3; ++i) {
        // The buttons are injected again before each frame, so that both are down on all three.
        PadInput().InjectButtons(0, static_cast<uint16_t>(sDragonTurns::kLeftButton | sDragonTurns::kRightButton));
        sRunner->RunFrames(1);
    }
    // At most three steps are possible, from 90 down to 75. That stays clear of north, so a plain
    // comparison works without wrapping the heading.
    EXPECT_LT(Head().heading, before);
    EXPECT_EQ((before - Head().heading) % 5, 0);
}

TEST_F(ZhoB01PartsTest, AStuckDragonTurnsNinetyDegreesInFiveSteps) {
    struct Case {
        int32_t heading;
        int32_t expected;
    };
    for (const Case c : {Case{20, 110}, Case{90, 0}}) {
        SCOPED_TRACE(c.heading);
        // This ends what the earlier case left scheduled, so that the steps of two turns cannot
        // add up.
        Head().ClearCallbacks();
        Head().heading = c.heading;
        // Remembering the spot where the player stands right now makes the check find that he has
        // not moved, which is what counts as stuck.
        Head().remembered = Player().GetPosition();
        Head().CheckCollision();
        sRunner->RunFrames(5);
        // The remainder of a negative number is negative in C++, so 360 is added before the second
        // remainder: -5 becomes 355. Here 20 turns right through five steps of 18 to 110, and 90
        // turns left down to 0.
        EXPECT_EQ(((Head().heading % 360) + 360) % 360, c.expected);
    }
}

TEST_F(ZhoB01PartsTest, SpinsTurnFiveAFrameAndCallTheOwnerOnce) {
    struct Case {
        int32_t move;
        int32_t frames;
        int32_t expected;
    };
    // A spin across north loses the one step on which -5 or 360 wraps to
    // the same direction.
    for (const Case c : {Case{kMoveHalfSpinRight, 36, 270}, Case{kMoveFullSpinLeft, 72, 95},
                         Case{kMoveFullSpinRight, 72, 85}}) {
        SCOPED_TRACE(c.move);
        // Only the count is reset. The recorded heading still holds the last case's value until
        // the new call arrives, so the count of one also shows that the heading is fresh.
        owner->done = 0;
        Head().heading = 90;
        Head().StartMove(c.move, 90, owner->DoneHandle());
        // A full left spin from 90 takes 19 steps to -5, one to wrap to 355 and 52 more down to
        // 95. The half spin ends at 270 without crossing north. The three extra frames would
        // reveal a second done call.
        sRunner->RunFrames(c.frames + 3);
        EXPECT_EQ(owner->done, 1);
        EXPECT_EQ(((owner->headingAtDone % 360) + 360) % 360, c.expected);
    }
}

TEST_F(ZhoB01PartsTest, AMoveTowardAnOddHeadingSnapsOnceItsBudgetIsSpent) {
    Head().heading = 90;
    Head().StartMove(kMoveNone, 120, owner->DoneHandle());
    // The budget is the distance to the target, 120 - 90. At five degrees a frame it lasts six
    // frames, so the heading is still 90 after three and has snapped by the ninth.
    EXPECT_EQ(Head().turnBudget, 30);
    sRunner->RunFrames(3);
    EXPECT_EQ(Head().heading, 90) << "no turning toward 120";
    sRunner->RunFrames(6);
    EXPECT_EQ(owner->done, 1) << "snapped to 120, then the empty move ends at once";
    EXPECT_EQ(owner->headingAtDone, 120);
}

// --- the step marker and the move camera ------------------------------------------------

TEST_F(ZhoB01PartsTest, TheStepMarkerIsAnArrowSpinningTheMovesWayOrARing) {
    struct Case {
        int32_t move;
        bool arrow;
        int32_t angleAfterThreeFrames;
    };
    const sFixedVector target{kTutorialStart.x + 8 * 4096, kTutorialStart.y, 0};
    cWeakRef previous;
    // The angle starts at 180 and moves 8 at a time, up for a right spin and down for a left one.
    // After three frames four steps have been made, one more than the frames run. The ring of the
    // other moves keeps 180.
    for (const Case c : {Case{kMoveNone, false, 180}, Case{kMoveHalfSpinRight, true, 180 + 4 * 8},
                         Case{kMoveFullSpinLeft, true, 180 - 4 * 8}, Case{kMoveSway, false, 180}}) {
        SCOPED_TRACE(c.move);
        cMoveBlip& blip = owner->blip;
        // Show is called without a Clear between the cases, so it has to remove the earlier marker
        // itself, also when an arrow gives way to a ring.
        blip.Show(target, c.move);
        sRunner->RunFrames(1);
        EXPECT_EQ(previous.Target(), nullptr) << "the last arrow is gone";
        EXPECT_EQ(blip.arrow.IsValid(), c.arrow);
        EXPECT_EQ(blip.marker.IsValid(), !c.arrow);
        if (c.arrow) {
            EXPECT_EQ(blip.arrow.GetPosition().z, target.z + 4096) << "an arrow floats a unit up";
            previous.Assign(blip.arrow.GetEntity());
        }
        sRunner->RunFrames(2);
        EXPECT_EQ(blip.spinAngle, c.angleAfterThreeFrames);
    }
    owner->blip.Clear();
    EXPECT_FALSE(owner->blip.marker.IsValid());
}

TEST_F(ZhoB01PartsTest, TheMoveCameraEasesFromThirtyToTwentyDegrees) {
    owner->cam.Reset();
    // Update is called by hand just once; the later frames must lower the angle by themselves, one
    // degree each. From 25 five frames reach 20, and the other fifteen check that it goes no
    // lower.
    owner->cam.Update();
    EXPECT_EQ(owner->cam.angle, 29 * 4096);
    sRunner->RunFrames(4);
    EXPECT_EQ(owner->cam.angle, 25 * 4096);
    sRunner->RunFrames(20);
    EXPECT_EQ(owner->cam.angle, 20 * 4096) << "and stays there";
    owner->cam.Reset();
    EXPECT_EQ(owner->cam.angle, 30 * 4096);
}

// --- the watchers -----------------------------------------------------------------------

bool ObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    // A false answer can mean another text, no objective at all or an unknown id, so a check that
    // a text is absent says more once the same id has been seen on screen.
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    // Both strings must end at the same place. If one is merely the beginning of the other, a
    // terminator meets a letter here and the answer is false.
    return *shown == *text;
}

TEST_F(ZhoB01PartsTest, AWatcherSetOnFireAlertsOnceUnlessItHadReacted) {
    struct Case {
        int32_t model;
        bool reactFirst;
        int32_t alerts;
    };
    // A bystander and an officer a little way off the square's start.
    const sFixedVector at{kTutorialStart.x - 20 * 4096, kTutorialStart.y, 0};
    for (const Case c : {Case{1, false, 1}, Case{10, false, 1}, Case{1, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.model << (c.reactFirst ? " reacting" : " watching"));
        owner->alerts = 0;
        cAIPed& watcher = owner->watcher;
        watcher.Remove();
        watcher.Place(c.model, at, 90);
        ASSERT_TRUE(watcher.ped.IsValid());
        watcher.doneHandle = owner->AlertHandle();
        if (c.reactFirst) {
            // The state takes effect at once, without a frame: the watcher counts as having
            // reacted before the fire starts, and so the fire brings no alert.
            watcher.SetState(MVK_SCRIPT_FN(cAIPed::State_React));
            EXPECT_TRUE(watcher.reacted);
        }
        cWeakRef burning;
        burning.Assign(watcher.ped.GetEntity());
        watcher.ped.GetEntity()->SetOnFire(nullptr);
        sRunner->RunFrames(3);
        EXPECT_EQ(owner->alerts, c.alerts);
        // An empty handle means only that the script no longer holds the ped, not that the ped has
        // left the world.
        EXPECT_FALSE(watcher.ped.IsValid()) << "let go of, fleeing";
    }
}

TEST_F(ZhoB01PartsTest, ThePoliceCarDrivesUpNearItAndAlertsAtFiveUnits) {
    owner->copEvent.Setup(*sCarModel);
    cCopEvent& cops = owner->copEvent;
    ASSERT_TRUE(cops.car.IsValid());
    EXPECT_TRUE(cops.driver.IsValid());
    EXPECT_TRUE(cops.officer1.IsValid());
    EXPECT_TRUE(cops.officer2.IsValid());
    cops.doneHandle = owner->AlertHandle();

    // Twelve units are near enough for the text and too far for the alert. The second position,
    // four units away, lies inside the limit of five.
    Player().SetPosition({cCopEvent::kWatchPoint.x, cCopEvent::kWatchPoint.y + 12 * 4096, 0}, 1);
    sRunner->RunFrames(3);
    EXPECT_TRUE(ObjectiveShown(cCopEvent::kNearbyText));
    EXPECT_EQ(owner->alerts, 0) << "twelve units off";

    Player().SetPosition({cCopEvent::kWatchPoint.x, cCopEvent::kWatchPoint.y + 4 * 4096, 0}, 1);
    sRunner->RunFrames(3);
    EXPECT_EQ(owner->alerts, 1);
    sRunner->RunFrames(10);
    EXPECT_EQ(owner->alerts, 1) << "once";
}

// --- the tutorial ----------------------------------------------------------------------

void StartTutorial(cOwner& owner, const ModelRequest& model) {
    cTutorial& tutorial = owner.tutorial;
    tutorial.Reset(model);
    tutorial.SetupPolice(true);
    tutorial.SetupBystanders(true);
    tutorial.SetupBarriers(true);
    // The dragon has to be set before the state, which runs on entry: the first step's text is up
    // before any frame has passed. The done handle can follow, as entering the state does not end
    // the tutorial.
    tutorial.dragon = &owner.dragon;
    tutorial.SetState(MVK_SCRIPT_FN(cTutorial::State_Tutorial));
    tutorial.doneHandle = owner.TutorialHandle();
}

TEST(ZhoB01TutorialRules, TheElementIsAskedOneMoveForEachPairOfDragonMoves) {
    // The mapping is (move + 1) / 2 in whole numbers: moves 1 and 2 give 1, moves 3 and 4 give 2,
    // and 5 gives 3. The element's move alone does not tell which of a pair is meant, so the
    // dragon's own move must be kept beside it.
    const std::array<int32_t, 6> expected{0, 1, 1, 2, 2, 3};
    for (int32_t move = 0; move < 6; ++move) EXPECT_EQ(ElementMove(move), expected[static_cast<size_t>(move)]) << move;
}

TEST_F(ZhoB01PartsTest, TheTutorialsStepsShowTheirTextsAndAMoveIsMadeThroughTheElement) {
    StartTutorial(*owner, *sCarModel);
    cTutorial& tutorial = owner->tutorial;
    SetDanceHudMode();
    EXPECT_TRUE(ObjectiveShown(cTutorial::kFirstStepText));
    for (const uint16_t text : {cTutorial::kStepText, cTutorial::kMoveText}) {
        // The target changes with each step, so it is read again every time. Reaching the first
        // two targets leads to step 2, the one that asks for a move.
        Player().SetPosition(tutorial.target, 1);
        sRunner->RunFrames(2);
        EXPECT_TRUE(ObjectiveShown(text)) << text;
    }
    ASSERT_EQ(tutorial.step, 2);
    Player().SetPosition(tutorial.target, 1);
    sRunner->RunFrames(2);
    EXPECT_EQ(GetDanceMove(), 1) << "a right spin asks the element's move 1";
    EXPECT_EQ(tutorial.step, 2) << "waiting for the move";
    // The element's call on a completed move: the state it leaves, then the
    // handle the command stored.
    Pda().SetDragonDanceState(Gui::cPda::kDanceMoveDone);
    Pda().FireDragonDanceCallback();
    sRunner->RunFrames(1);
    EXPECT_EQ(tutorial.blip.arrow.IsValid(), false);
    // Heading 90 already: the half spin takes 36 frames, then step 3.
    sRunner->RunFrames(40);
    EXPECT_EQ(tutorial.step, 3);
    EXPECT_TRUE(ObjectiveShown(cTutorial::kStepText));
    EXPECT_EQ(owner->tutorialDone, 0);
}

TEST_F(ZhoB01PartsTest, AWatcherOnFireFailsTheTutorialSixtySecondsLaterAndBarriersAreMadeOnce) {
    StartTutorial(*owner, *sCarModel);
    cTutorial& tutorial = owner->tutorial;
    std::array<cEntity*, cTutorial::kBarriers> made{};
    // StartTutorial has already made the barriers, so the addresses are noted here and must be the
    // same after the second SetupBarriers.
    for (size_t i = 0; i < made.size(); ++i) made[i] = tutorial.barriers[i].GetEntity();
    tutorial.SetupBarriers(true);
    for (size_t i = 0; i < made.size(); ++i) {
        ASSERT_NE(made[i], nullptr) << i;
        EXPECT_EQ(tutorial.barriers[i].GetEntity(), made[i]) << "not made twice";
    }
    ASSERT_TRUE(tutorial.bystanders[0].ped.IsValid());
    tutorial.bystanders[0].ped.GetEntity()->SetOnFire(nullptr);
    // The wait is counted in frames. Looking five frames before its end and five after leaves a
    // little room for the frames the alert itself takes.
    sRunner->RunFrames(cTutorial::kFailFrames - 5);
    EXPECT_EQ(owner->tutorialDone, 0);
    sRunner->RunFrames(10);
    EXPECT_EQ(owner->tutorialDone, 1);
    EXPECT_FALSE(owner->tutorialPassed);
    EXPECT_TRUE(tutorial.bystanders[1].reacted) << "the others react";
}

// --- the carnival ----------------------------------------------------------------------

void StartCarnival(cOwner& owner, const ModelRequest& model, int32_t stop, int32_t boo) {
    cCarnival& carnival = owner.carnival;
    carnival.Reset(model);
    carnival.dragon = &owner.dragon;
    carnival.SetStreetProps(true);
    // The stop and the boo level are set between Reset and Start, so a test can begin at any stop
    // with a partly filled meter.
    carnival.stop = stop;
    carnival.boo = boo;
    carnival.Start();
    carnival.doneHandle = owner.CarnivalHandle();
}

TEST_F(ZhoB01PartsTest, TheBooMeterTicksWhileSlowAndFallsByEightAtAStop) {
    Player().SetPosition(kCarnivalStart, 1);
    sRunner->RunFrames(1);
    StartCarnival(*owner, *sCarModel, 0, 0);
    cCarnival& carnival = owner->carnival;
    ASSERT_TRUE(carnival.meter.IsValid());
    sRunner->RunFrames(cCarnival::kSlowFirst - 1);
    EXPECT_EQ(carnival.boo, 0) << "not before 15 frames";
    // Fourteen frames have passed without a tick. These 21 make it 35, with ticks at frames 15,
    // 20, 25, 30 and 35, which gives the five expected below.
    sRunner->RunFrames(1 + 4 * cCarnival::kSlowEvery);
    EXPECT_EQ(carnival.boo, 5) << "then one every 5 frames";
    Player().SetPosition(carnival.target, 1);
    sRunner->RunFrames(2);
    EXPECT_EQ(carnival.stop, 1);
    // The meter stood at 5, so the bonus for the stop would take it to -3; it is held at zero
    // instead.
    EXPECT_EQ(carnival.boo, 0) << "-8, kept at 0";
    for (const DynamicProp& prop : carnival.props) EXPECT_TRUE(prop.IsValid());
}

TEST_F(ZhoB01PartsTest, AFullBooMeterFailsTheCarnivalAfterOneWarning) {
    Player().SetPosition(kCarnivalStart, 1);
    sRunner->RunFrames(1);
    StartCarnival(*owner, *sCarModel, 0, 270);
    cCarnival& carnival = owner->carnival;
    // These 45 frames bring seven ticks, at 15 and then at every fifth frame up to 45. That lifts
    // the meter from 270 to 277, just far enough for the warning.
    sRunner->RunFrames(cCarnival::kSlowFirst + 6 * cCarnival::kSlowEvery);
    EXPECT_TRUE(carnival.warned);
    EXPECT_TRUE(ObjectiveShown(cCarnival::kWarnText));
    ClearAllObjectives();
    // Falling under 276 and rising again shows no second warning.
    carnival.ChangeBoo(cCarnival::kStopBonus, false, false);
    sRunner->RunFrames(3 * cCarnival::kSlowEvery);
    EXPECT_FALSE(ObjectiveShown(cCarnival::kWarnText));
    // The full level of 300 serves as a number of frames here. At one tick every five frames that
    // is enough for 60 ticks, more than the meter still needs.
    sRunner->RunFrames(cCarnival::kFullBoo);
    EXPECT_EQ(owner->carnivalDone, 1);
    EXPECT_FALSE(owner->carnivalPassed);
    EXPECT_EQ(carnival.boo, cCarnival::kFullBoo) << "never above 300";
    EXPECT_FALSE(carnival.meter.IsValid());
    // The meter is gone as soon as the carnival reports, while the street props are checked one
    // frame later.
    sRunner->RunFrames(1);
    for (const DynamicProp& prop : carnival.props) EXPECT_FALSE(prop.IsValid());
    sRunner->RunFrames(30);
    EXPECT_EQ(owner->carnivalDone, 1) << "once";
}

TEST_F(ZhoB01PartsTest, AMoveStopWithoutInputFailsWithinItsWaitAndThreeHundredTicks) {
    StartCarnival(*owner, *sCarModel, 2, 0);
    cCarnival& carnival = owner->carnival;
    Player().SetPosition(carnival.target, 1);
    sRunner->RunFrames(2);
    EXPECT_EQ(GetDanceMove(), 1) << "move 2 asks the element's move 1";
    // This is an upper bound: the wait for the move, then the 300 ticks an empty meter needs at
    // most, five frames apiece, or 1500 frames.
    sRunner->RunFrames(cCarnival::kMoveWait + cCarnival::kFullBoo * cCarnival::kSlowEvery);
    EXPECT_EQ(owner->carnivalDone, 1);
    EXPECT_FALSE(owner->carnivalPassed);
}

TEST_F(ZhoB01PartsTest, TheLastStopsSwayStartsWithoutInputAndPassesTheCarnival) {
    StartCarnival(*owner, *sCarModel, cCarnival::kStops - 1, 0);
    cCarnival& carnival = owner->carnival;
    EXPECT_EQ(carnival.meter.IsValid(), true);
    Player().SetPosition(carnival.target, 1);
    sRunner->RunFrames(2);
    // The element calls on opening without a move made: the sway starts
    // at once all the same.
    Pda().FireDragonDanceCallback();
    sRunner->RunFrames(5);
    EXPECT_GT(Head().swayFrame, 0) << "swaying";
    sRunner->RunFrames(sDragonTurns::kSwayFrames + 2);
    // The stops count from zero, so a value equal to their number means that the last one has been
    // passed. The report follows only after a further pause.
    EXPECT_EQ(carnival.stop, cCarnival::kStops);
    EXPECT_EQ(owner->carnivalDone, 0) << "15 frames after the last stop";
    sRunner->RunFrames(16);
    EXPECT_EQ(owner->carnivalDone, 1);
    EXPECT_TRUE(owner->carnivalPassed);
}

// --- the dance manager -----------------------------------------------------------------

// As the mission's dragon-dance state: the three handles, how often each
// came and whether the screen was black then.
class cDanceOwner : public cScriptProcess<cDanceOwner, 10> {
public:
    void Started() { ++fired[0]; }
    void Failed() {
        // The index gives the outcome: 0 for the carnival starting, 1 for failed and 2 for passed.
        // The screen is looked at inside the callback, since the tests fade it in again later.
        ++fired[1];
        blackAtEnd = IsFadedOut(GetPlayer(0), true, false);
    }
    void Passed() {
        ++fired[2];
        blackAtEnd = IsFadedOut(GetPlayer(0), true, false);
    }
    void Begin(const ModelRequest& model) {
        manager.carModel.Request(model.GetIndex());
        manager.carnivalStartedHandle = MakeCallback(MVK_SCRIPT_FN(cDanceOwner::Started));
        manager.failedHandle = MakeCallback(MVK_SCRIPT_FN(cDanceOwner::Failed));
        manager.passedHandle = MakeCallback(MVK_SCRIPT_FN(cDanceOwner::Passed));
        // Start comes last, as it sets up the tutorial at once: a test finds the bystanders in
        // place before any frame has run. The car model and the three handles must be ready by
        // then.
        manager.Start();
    }
    std::array<int32_t, 3> fired{};
    bool blackAtEnd = false;
    cDanceManager manager;
};

// The fade, the teardown wait and a little more.
constexpr int32_t kToTheEnd = cDanceManager::kFadeFrames + cDanceManager::kTeardownFrames + 5;

TEST_F(ZhoB01PartsTest, AFailedTutorialTearsDownEverythingAndReportsFailedOnABlackScreen) {
    // The manager dresses the player in a dragon of its own, so the fixture's costume has to come
    // off first.
    owner->dragon.Release();
    auto dance = std::make_unique<cDanceOwner>();
    dance->Begin(*sCarModel);
    cDanceManager& manager = dance->manager;
    ASSERT_TRUE(manager.tutorial.bystanders[0].ped.IsValid());
    cWeakRef bystander;
    // The second bystander is watched because the first is set on fire. A burning watcher is let
    // go of, so the script no longer holds it at the teardown and its end would prove nothing.
    bystander.Assign(manager.tutorial.bystanders[1].ped.GetEntity());
    manager.tutorial.bystanders[0].ped.GetEntity()->SetOnFire(nullptr);
    sRunner->RunFrames(cTutorial::kFailFrames + kToTheEnd);
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(dance->fired, (std::array<int32_t, 3>{0, 1, 0}));
    EXPECT_TRUE(dance->blackAtEnd);
    EXPECT_EQ(manager.ambience, -1);
    EXPECT_EQ(bystander.Target(), nullptr) << "the watchers are removed";
    EXPECT_FALSE(manager.dragon.player.head.IsValid());
    sRunner->RunFrames(60);
    EXPECT_EQ(dance->fired, (std::array<int32_t, 3>{0, 1, 0})) << "one report";
    // TearDown does not undo the fade, so without this the next test would begin on a black
    // screen. The manager itself goes when the test body ends, before TearDown.
    FadeIn(GetPlayer(0), 0, {}, true, true);
}

TEST_F(ZhoB01PartsTest, APassedTutorialLeadsIntoTheCarnivalWithItsCrowdBarriersAndAmbience) {
    owner->dragon.Release();
    auto dance = std::make_unique<cDanceOwner>();
    dance->Begin(*sCarModel);
    cDanceManager& manager = dance->manager;
    sRunner->RunFrames(2);
    // Going straight to the finished state stands in for dancing all the steps; only what the
    // manager does with a passed tutorial matters here.
    manager.tutorial.SetState(MVK_SCRIPT_FN(cTutorial::State_Finished));
    sRunner->RunFrames(kToTheEnd + cDanceManager::kCarnivalWait);
    EXPECT_EQ(dance->fired, (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_TRUE(manager.carnivalPhase);
    EXPECT_NE(manager.ambience, -1) << "the carnival's ambience from the passed tutorial on";
    const cScriptSwapManager& swaps = gScriptMain.SwapManager();
    for (uint32_t n = 0; n < swaps.EntryCount(); ++n) {
        const sSwapEntry& entry = swaps.Entry(n);
        // The first entry of the group speaks for it, and its state is compared only if it is a
        // group swap.
        if (entry.group != cDanceManager::kSwapGroup) continue;
        if (entry.kind == sSwapEntry::kGroupSwap) {
            EXPECT_EQ(entry.state, cDanceManager::kSwapState);
        }
        break;
    }
    EXPECT_GT(manager.crowd.inUse, 0);
    EXPECT_TRUE(manager.barriers.gates[0].IsValid());
    EXPECT_TRUE(manager.dragon.player.head.IsValid());
    // The carnival's meter is looked for only after the time of another fade, though the carnival
    // has already been reported as started.
    sRunner->RunFrames(cDanceManager::kFadeFrames + 3);
    EXPECT_TRUE(manager.carnival.meter.IsValid());

    // A full boo meter: everything down, the point removed, failed once.
    manager.carnival.ChangeBoo(cCarnival::kFullBoo, true, false);
    sRunner->RunFrames(kToTheEnd);
    // The counts add up over the manager's life: the start reported earlier stays at one, and the
    // failure is added to it.
    EXPECT_EQ(dance->fired, (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_TRUE(dance->blackAtEnd);
    EXPECT_EQ(manager.ambience, -1);
    EXPECT_EQ(manager.crowd.inUse, 0);
    EXPECT_FALSE(manager.barriers.gates[0].IsValid());
    FadeIn(GetPlayer(0), 0, {}, true, true);
}

// --- the crowd and the barriers ----------------------------------------------------------


TEST_F(ZhoB01PartsTest, EightPedsStandOnTheNearestSpotsAndFollowThePlayer) {
    Player().SetPosition(kCarnivalStart, 1);
    sRunner->RunFrames(1);
    owner->crowd.Start();
    sRunner->RunFrames(1);
    ExpectCrowdAt(Player().GetPosition());

    // The far peds go before the near ones are made; a spot the pool had no
    // room for yet is filled on a later pass.
    Player().SetPosition(kCarnivalEnd, 1);
    // Three periods leave time for spots that could not be filled on the first pass. Running frame
    // by frame also catches a moment with too many peds or a wrong count, which a single look at
    // the end would miss.
    for (int32_t i = 0; i < 3 * cCrowdMonitor::kPeriod + 2; ++i) {
        sRunner->RunFrames(1);
        int32_t alive = 0;
        for (const cCrowdPed& ped : owner->crowd.peds) alive += ped.ped.IsValid() ? 1 : 0;
        ASSERT_LE(alive, cCrowdMonitor::kPeds) << "frame " << i;
        ASSERT_EQ(alive, owner->crowd.inUse) << "frame " << i << ": only peds that exist are counted";
    }
    ExpectCrowdAt(Player().GetPosition());

    owner->crowd.Release();
    for (const cCrowdPed& ped : owner->crowd.peds) EXPECT_FALSE(ped.ped.IsValid());
    // The crowd is already empty here, and TearDown will release it yet again, so a repeated call
    // must do no harm.
    owner->crowd.Release();
}

TEST_F(ZhoB01PartsTest, TheBarriersFollowTheSegmentsAndSegmentZeroLeavesGatesCAndDAlone) {
    Player().SetPosition(kCarnivalStart, 1);
    sRunner->RunFrames(1);
    owner->barriers.Setup();
    EXPECT_EQ(owner->barriers.segment, 1);
    for (size_t i = 0; i < owner->barriers.gates.size(); ++i) ASSERT_TRUE(owner->barriers.gates[i].IsValid()) << i;
    sRunner->RunFrames(2);
    const int32_t playerY = Player().GetPosition().y;
    EXPECT_EQ(owner->barriers.gates[cCollision::kGateA].GetPosition().y, playerY) << "A slides with the player in segment 1";
    EXPECT_EQ(owner->barriers.gates[cCollision::kGateB].GetPosition().y, playerY);
    // The gate slides along one axis only: its y follows the player while its x stays at its place
    // in the table.
    EXPECT_EQ(owner->barriers.gates[cCollision::kGateA].GetPosition().x, cCollision::kGatePlaces[cCollision::kGateA].at.x);

    // Back into A0: segment 0 puts A and B back and moves nothing after.
    const sFixedVector c = owner->barriers.gates[cCollision::kGateC].GetPosition();
    const sFixedVector d = owner->barriers.gates[cCollision::kGateD].GetPosition();
    Player().SetPosition(cCollision::kAreaBoxes[0].centre, 1);
    // The change of segment may take some frames, so the loop waits for it, ten at most, and the
    // assertion after it reports if it never came.
    for (int32_t i = 0; i < 10 && owner->barriers.segment != 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(owner->barriers.segment, 0);
    // The player moves two units on each axis (8192 / 4096) within segment 0. A gate that still
    // followed him would move along and miss its table place below.
    Player().SetPosition({cCollision::kAreaBoxes[0].centre.x + 8192, cCollision::kAreaBoxes[0].centre.y - 8192, 0}, 1);
    sRunner->RunFrames(3);
    for (const size_t gate : {cCollision::kGateA, cCollision::kGateB}) {
        const sFixedVector at = owner->barriers.gates[gate].GetPosition();
        EXPECT_EQ(at.x, cCollision::kGatePlaces[gate].at.x) << gate;
        EXPECT_EQ(at.y, cCollision::kGatePlaces[gate].at.y) << gate;
    }
    // Only x is compared for C and D. It is the axis on which C follows the player in segment 2,
    // so a gate that moved too early would show there.
    EXPECT_EQ(owner->barriers.gates[cCollision::kGateC].GetPosition().x, c.x);
    EXPECT_EQ(owner->barriers.gates[cCollision::kGateD].GetPosition().x, d.x);

    // Into A3 and on up the street: segment 1 again, then 2 past A4.
    Player().SetPosition(cCollision::kAreaBoxes[3].centre, 1);
    for (int32_t i = 0; i < 10 && owner->barriers.segment != 1; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(owner->barriers.segment, 1);
    Player().SetPosition(cCollision::kAreaBoxes[4].centre, 1);
    for (int32_t i = 0; i < 10 && owner->barriers.segment != 2; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(owner->barriers.segment, 2);
    sRunner->RunFrames(2);
    // In segment 2 the roles change: gate A rests at a fixed y of its own while gate C now follows
    // the player's x.
    EXPECT_EQ(owner->barriers.gates[cCollision::kGateA].GetPosition().y, cCollision::kGateAInSegment2.y);
    EXPECT_EQ(owner->barriers.gates[cCollision::kGateC].GetPosition().x, Player().GetPosition().x);

    owner->barriers.Release();
    for (const DynamicProp& gate : owner->barriers.gates) EXPECT_FALSE(gate.IsValid());
    owner->barriers.Release();
}

}  // namespace
