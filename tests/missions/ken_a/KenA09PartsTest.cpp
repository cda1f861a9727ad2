// KEN_A09's fighters, helicopter, yard and scenes on the sample city, each
// driven by a stand-in of the main process that hands them its handles,
// targets and cars as the mission's flow will: the opening's cues and its
// two ends, the closing's descent, the defended cars' reports, the cover
// props and the yard rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/peds/PlayerInput.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "engine/renderer/TextTable.h"
#include "missions/ken_a/kena09goons.h"
#include "missions/ken_a/kena09heli.h"
#include "missions/ken_a/kena09scenes.h"
#include "missions/ken_a/kena09yard.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace kena09;

// The suite starts its one game with this seed, so the draws made by the scripts follow from the
// same start on each run.
constexpr uint32_t kSeed = 9;
// Upper bound in frames for the loops that wait for a scene to end or for the landing. A loop that
// reaches it falls through to the expectations, which then fail, so a scene that never ends can't
// hang the run.
constexpr int32_t kSceneLimit = 900;
// Any car of the sample tables stands in for the mission's models.
constexpr int32_t kCarModel = 19;

// The main process's part: the handles it gives, and how often each fired.
class cHost : public cScriptProcess<cHost, 12> {
public:
    // A callback names a member function and carries no index, so each handle needs a counter
    // function of its own. The number in the name is the index into fired that the tests read.
    void Count0() { ++fired[0]; }
    void Count1() { ++fired[1]; }
    void Count2() { ++fired[2]; }
    void Count3() { ++fired[3]; }
    void Count4() { ++fired[4]; }
    void Count5() { ++fired[5]; }
    void Count6() { ++fired[6]; }
    // An empty state. Entering it ends the host's earlier state and with it the handles made
    // there, which is how a test gets a dead parent handle without destroying the host.
    void Rest() {}
    std::array<int32_t, 7> fired{};

    // Makes a handle that raises fired[i] when it fires. Any index outside 0 to 5 ends up at
    // Count6, so 6 is the highest index with a counter of its own. The handle belongs to the
    // host's state at the time of the call: one made before a SetState no longer reports, one made
    // after it does.
    sCallbackHandle Handle(int32_t i) {
        switch (i) {
            case 0: return MakeCallback(MVK_SCRIPT_FN(cHost::Count0));
            case 1: return MakeCallback(MVK_SCRIPT_FN(cHost::Count1));
            case 2: return MakeCallback(MVK_SCRIPT_FN(cHost::Count2));
            case 3: return MakeCallback(MVK_SCRIPT_FN(cHost::Count3));
            case 4: return MakeCallback(MVK_SCRIPT_FN(cHost::Count4));
            case 5: return MakeCallback(MVK_SCRIPT_FN(cHost::Count5));
            default: return MakeCallback(MVK_SCRIPT_FN(cHost::Count6));
        }
    }

    // The host owns the mission's processes by value, so replacing the host gives a test a whole
    // fresh set. References into it, such as those MakeGoon returns, die with the old host and
    // have to be taken again.
    cIntro intro;
    cOutro outro;
    std::array<cAttackPoint, kDefendedCars> defendedCars;
    std::array<cRandomCover, kCoverProps> covers;
    cOutsideOfArea outside;
    std::array<cGoon, 3> goons;
    cBlockGoon blockGoon;
    cCoverManager cover;
    Collective gang;
    cHeliGoon heli;
};

class KenA09PartsTest : public ::testing::Test {
protected:
    // Starts one game and loads one car model for all tests of the fixture. World state therefore
    // carries over from test to test, and SetUp and TearDown have to bring back what a test
    // changes.
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sModel->Request(kCarModel));
        // The model is polled frame by frame for at most 120 frames; the assertion after the loop
        // tells a finished load from one that ran out of frames.
        for (int32_t i = 0; i < 120 && !sModel->IsLoaded(); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(sModel->IsLoaded());
        ASSERT_TRUE(LoadMissionText("KEN_A09"));
    }
    // The model request is released while the game it was made in still exists, so it has to go
    // before the runner.
    static void TearDownTestSuite() {
        sModel.reset();
        sRunner.reset();
    }
    // Gives each test a new host, a visible screen and the player at the yard's centre. The two
    // frames let the scripts see the new position before the test body starts.
    void SetUp() override {
        host = std::make_unique<cHost>();
        FadeBackIn();
        Player().SetPosition(kYardCentre, 1);
        sRunner->RunFrames(2);
    }
    // The host goes first, so its processes are gone before the shared state is put back. Missing
    // scene files, objectives, locked controls and a dark screen all live outside the host and
    // would otherwise reach the next test.
    void TearDown() override {
        host.reset();
        ClearSequenceFilesMissing();
        ClearAllObjectives();
        RestorePlayerControl(0, 0);
        FadeBackIn();
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // Asks for a fade in only if the screen is dark now, but runs its three frames either way, so
    // a call moves the game on even when there is nothing to fade.
    static void FadeBackIn() {
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, true, true);
        sRunner->RunFrames(3);
    }

    // Tells whether a pending script wait would run the given member. Only the end of the name is
    // compared, so "cOutro::BringDownCopter" also matches when a namespace stands in front of it.
    // Waits without a callback name are passed over.
    static bool HasWaitOf(std::string_view member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback == nullptr) continue;
            const std::string_view name = wait.callback;
            if (name.ends_with(member)) return true;
        }
        return false;
    }

    // Fires the first wait whose callback is the member; false when none is
    // listed.
    static bool FireWaitOf(std::string_view member) {
        for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
            if (wait.callback == nullptr) continue;
            // Runs the wait's callback without its event having happened, which lets a test skip a
            // flight or a death. The result is that of the first match alone; later waits with the
            // same ending are not tried.
            if (std::string_view(wait.callback).ends_with(member)) return sRunner->Fire(wait);
        }
        return false;
    }

    static void MissingFile(std::string_view name) {
        const std::string_view names[] = {name};
        SetSequenceFilesMissing(names);
    }

    // Creates a car from the suite's shared model and moves it to the point. The caller has to
    // delete it: the car is not part of the host, so it would stay in the world for later tests.
    static Vehicle MakeCar(const sFixedVector& at) {
        Vehicle car = creation::CreateVehicle(*sModel, 0, 1, 0);
        car.SetPosition(at, 0, 0);
        return car;
    }

    // Sends damage straight to the entity, with only the amount filled in and no weapon fired. The
    // entity behind the handle is used without a check, so it must exist when this is called.
    static void Hit(const Entity& entity, int32_t amount) {
        sDamageInfo damage;
        damage.amount = amount;
        entity.GetEntity()->OnDamaged(damage);
    }

    // Entries of the process into the state (its member's name) so far.
    static uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
        // A process the probe holds no record of counts as never having entered the state, so
        // callers can ask before it has run at all.
        const sScriptProcessRecord* record = ScriptProbe().Record(process);
        if (record == nullptr) return 0;
        uint32_t count = 0;
        for (const sScriptStateVisit& visit : record->visits) {
            // The counts of all matching entries are added up. The class name belongs in the text
            // passed in: with "AttackPlayer" alone, states of that name in other classes would
            // match as well.
            if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
        }
        return count;
    }
    // Frames until the process enters the state, -1 when not within limit.
    static int32_t FramesUntil(const cScriptProcessBase& process, std::string_view member, int32_t limit) {
        // Only entries after this call count, because the total so far is taken first. If the
        // state is entered during the third frame run here, the result is 3. Calls made one after
        // another therefore each measure from the end of the previous one, which the timing tests
        // use to check a chain of states.
        const uint32_t before = Visits(process, member);
        for (int32_t f = 1; f <= limit; ++f) {
            sRunner->RunFrames(1);
            if (Visits(process, member) > before) return f;
        }
        return -1;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sModel;
    std::unique_ptr<cHost> host;
};

std::unique_ptr<cHeadlessScriptRunner> KenA09PartsTest::sRunner;
std::unique_ptr<ModelRequest> KenA09PartsTest::sModel;

// --- the scenes ---------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };

// The pad's skip buttons: a tap and a hold.
constexpr uint16_t kTapButton = 1;
constexpr uint16_t kHoldButton = 8;

// True while the scene's sequence is running. A negative slot means that the scene holds none, so
// this is tested before the slot is looked up; a slot without a sequence also counts as not
// playing.
template <class S>
bool Playing(S& scene) {
    const sSequence* s = scene.slot >= 0 ? scene.Slot(scene.slot) : nullptr;
    return s != nullptr && s->playing != 0;
}

// Fixes the numbering that the opening's tests rely on: counter 0 is the end without a fade, 1 the
// end with one, and 2 to 6 are the five cues. The sum of the first two is thus the number of ends
// raised. The handles have to be in place before Begin, or early cues would have nobody to tell.
void GiveIntroHandles(cHost& host) {
    cIntro& intro = host.intro;
    intro.finishedNoFade = host.Handle(0);
    intro.finishedWithFade = host.Handle(1);
    intro.startHeli = host.Handle(2);
    intro.vevarLeave = host.Handle(3);
    intro.setupEnemies = host.Handle(4);
    intro.moveCam = host.Handle(5);
    intro.stopPlayer = host.Handle(6);
}

// Runs the opening once for each way it can go, with a new host each time. The frame loop stops as
// soon as either end is reported, and 60 further frames then give a second report the chance to
// show up.
TEST_F(KenA09PartsTest, TheOpeningRelaysItsCuesAndEndsOnceEveryWay) {
    for (const eWay way : {eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing}) {
        SCOPED_TRACE(static_cast<int>(way));
        host = std::make_unique<cHost>();
        // The file is marked missing before the scene begins, so its start already has to cope
        // with it. The owner must still hear of an end, or the mission would wait on the scene for
        // good.
        if (way == eWay::kMissing) MissingFile(cIntro::kScene);
        GiveIntroHandles(*host);
        host->intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
        for (int32_t f = 0; f < kSceneLimit && host->fired[0] + host->fired[1] == 0; ++f) {
            // The button goes in on frames 0, 4, 8 and so on, and only while the sequence plays,
            // so no press is spent before there is a scene to skip. Tap and hold differ only in
            // the button injected.
            if ((way == eWay::kTapped || way == eWay::kHeld) && f % 4 == 0 && Playing(host->intro)) {
                PadInput().InjectButtons(0, way == eWay::kHeld ? kHoldButton : kTapButton);
            }
            sRunner->RunFrames(1);
        }
        // Whichever end the scene raised, the owner hears of it once.
        sRunner->RunFrames(60);
        EXPECT_EQ(host->fired[0] + host->fired[1], 1);
        // Which of the two ends comes is checked only for the scene that plays through, and only
        // there must all five cues have fired: a scene that is cut short or never loads may leave
        // some out. The message counts cues from 0, so fired[2] is cue 0.
        if (way == eWay::kPlayed) {
            EXPECT_EQ(host->fired[0], 1) << "played through: the end without a fade";
            for (int32_t cue = 2; cue <= 6; ++cue) EXPECT_EQ(host->fired[cue], 1) << "cue " << cue - 2;
        }
        EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
        // The next way starts in the same world, so the missing file, the player's control and the
        // screen are put back inside the loop and not left to TearDown.
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        FadeBackIn();
    }
}

// The skipped end (28, and a hold's 29 that falls back to it) of a scene
// whose slot is over: the player is put in place while the screen is dark,
// and the owner hears of it 15 frames later, before the fade back in.
TEST_F(KenA09PartsTest, TheOpeningsSkippedEndWaitsFifteenFramesInTheDark) {
    GiveIntroHandles(*host);
    host->intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
    sRunner->RunFrames(3);
    // Unloading the slot by hand makes the sequence over, and the direct call then takes the place
    // of the skip. That leaves only the script's own fade and waits to be timed, without the
    // length of the scene.
    host->intro.UnloadSequence(host->intro.slot);
    host->intro.SequenceEndWithFade();
    int32_t setupFrame = -1;
    int32_t finishFrame = -1;
    bool darkAtFinish = false;
    int32_t headingAtFinish = 0;
    for (int32_t f = 0; f < 200 && finishFrame < 0; ++f) {
        sRunner->RunFrames(1);
        const sFixedVector at = Player().GetPosition();
        // Notes the first frame on which the player stands exactly at the end point. Only x and y
        // are compared, so a height that settles on the ground doesn't matter.
        if (setupFrame < 0 && at.x == kIntroPlayerEnd.x && at.y == kIntroPlayerEnd.y) setupFrame = f;
        if (host->fired[1] > 0) {
            finishFrame = f;
            // The fade and the heading are read on the very frame the report is first seen, since
            // the screen comes back soon after and a later look would miss the dark.
            darkAtFinish = IsFadedOut(GetPlayer(0), true, false);
            headingAtFinish = Player().GetHeading();
        }
    }
    ASSERT_GE(setupFrame, 0);
    ASSERT_GE(finishFrame, 0);
    // The wait is 15 frames, with up to two more allowed for the order in which scripts and the
    // test see a frame. With the player placed on frame 40, a report on frame 55, 56 or 57 passes.
    EXPECT_GE(finishFrame - setupFrame, 15);
    EXPECT_LE(finishFrame - setupFrame, 17);
    EXPECT_TRUE(darkAtFinish);
    EXPECT_EQ(headingAtFinish, kIntroPlayerHeading);
    sRunner->RunFrames(60);
    EXPECT_EQ(host->fired[1], 1);
    EXPECT_EQ(host->fired[0], 0);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false)) << "the screen comes back";
}

// Checks the descent as plain arithmetic, with no game running. Each step has to drop the height
// by one of three amounts, and the loop walks from the start height until the first height at or
// below the landing limit.
TEST(KenA09Scenes, TheDescentSinksInItsThreeStepsFromTwentyUnits) {
    int32_t height = cOutro::kStartHeight;
    int32_t steps = 0;
    int32_t last = height;
    while (true) {
        const int32_t next = NextDescentHeight(height);
        const int32_t drop = height - next;
        EXPECT_TRUE(drop == 490 || drop == 409 || drop == 328) << height;
        height = next;
        ++steps;
        // The loop leaves before last is updated, so last keeps the final height that was still
        // above the limit. No drop is larger than 490, which is why last must lie less than 490
        // over it.
        if (height <= cOutro::kLandedAbove) break;
        last = height;
    }
    EXPECT_GT(last, cOutro::kLandedAbove);
    EXPECT_LT(last, cOutro::kLandedAbove + 490);
    EXPECT_GT(steps, 150);
    // The remainder keeps the sign of t below 409.
    EXPECT_EQ(NextDescentHeight(409), 409 - 490);
    // The drop depends on the height and repeats every three steps of 4096. From 4505 the next
    // height is 4096, a drop of 409; from 8601 it is 8273, a drop of 328; from 12697 it is 12207,
    // and the drop is 490 again.
    EXPECT_EQ(NextDescentHeight(409 + 4096), 409 + 4096 + 81 - 490);
    EXPECT_EQ(NextDescentHeight(409 + 2 * 4096), 409 + 2 * 4096 + 162 - 490);
    EXPECT_EQ(NextDescentHeight(409 + 3 * 4096), 409 + 3 * 4096 - 490);
}

// Follows the closing's helicopter frame by frame down to its landing. The outro gets its own
// handle to the vehicle, while the test keeps another to read the position and to delete the
// vehicle at the end.
TEST_F(KenA09PartsTest, TheClosingLowersTheHelicopterAndLandsIt) {
    Vehicle heli = MakeCar(kLandingPoint);
    ASSERT_TRUE(heli.IsValid());
    host->outro.helicopter.Assign(heli);
    host->outro.finished = host->Handle(0);
    host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
    // No frame has run since SetState, so the first step has to come from Begin itself.
    EXPECT_EQ(host->outro.height, NextDescentHeight(cOutro::kStartHeight)) << "the first step at once";
    // The sample scene is short: unloaded, it raises no end, and the descent
    // runs its whole course.
    host->outro.UnloadSequence(host->outro.slot);
    // Heights are kept relative to the landing base, the same measure the outro's own height uses.
    // The first entry is the height after the step made in Begin.
    std::vector<int32_t> heights{heli.GetPosition().z - kLandingBase};
    for (int32_t f = 0; f < kSceneLimit && host->outro.landed == 0; ++f) {
        sRunner->RunFrames(1);
        heights.push_back(heli.GetPosition().z - kLandingBase);
    }
    ASSERT_EQ(host->outro.landed, 1);
    // The last entry is left out because the landing step sets the heading but doesn't move the
    // helicopter, so its drop is 0. With five entries the drops into entries 1 to 3 are checked
    // and the one into entry 4 is not.
    for (size_t i = 1; i + 1 < heights.size(); ++i) {
        const int32_t drop = heights[i - 1] - heights[i];
        EXPECT_TRUE(drop == 490 || drop == 409 || drop == 328) << i << ": " << drop;
    }
    EXPECT_EQ(heli.GetHeading(), cOutro::kLandedHeading);
    EXPECT_GT(heights.back(), cOutro::kLandedAbove) << "the landing step does not move it";
    EXPECT_LT(heights.back(), cOutro::kLandedAbove + 490);
    EXPECT_EQ(heli.GetPosition().x, kLandingPoint.x);
    EXPECT_EQ(heli.GetPosition().y, kLandingPoint.y);
    // The scene was unloaded, so its end is called by hand. After a landing this must report to
    // the owner and release the handle without a further step; when the helicopter is still in the
    // air, the same call does make one.
    const int32_t landedAt = host->outro.height;
    host->outro.SequenceEnd();
    sRunner->RunFrames(5);
    EXPECT_EQ(host->fired[0], 1);
    EXPECT_EQ(host->outro.height, landedAt) << "landed: no more step";
    EXPECT_FALSE(host->outro.helicopter.IsValid()) << "the copy is let go";
    heli.Delete(0);
}

// Three cases in blocks of their own, each with its own helicopter: the scene ends by itself in
// mid-air, the end is called after a few steps, and the handle becomes invalid on the way down.
TEST_F(KenA09PartsTest, AClosingThatEndsFirstMakesOneMoreStepAndAnInvalidHelicopterStops) {
    // The scene played out before the helicopter is down.
    {
        Vehicle heli = MakeCar(kLandingPoint);
        host->outro.helicopter.Assign(heli);
        host->outro.finished = host->Handle(0);
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        for (int32_t f = 0; f < kSceneLimit && host->fired[0] == 0; ++f) sRunner->RunFrames(1);
        sRunner->RunFrames(10);
        EXPECT_EQ(host->fired[0], 1);
        // Here the sequence is left loaded and ends by itself before the descent is through, so
        // the owner is told although landed was never set. The helicopter stays at the height it
        // had reached.
        EXPECT_EQ(host->outro.landed, 0);
        EXPECT_GT(heli.GetPosition().z, kLandingBase + cOutro::kLandedAbove) << "left in the air";
        heli.Delete(0);
    }
    // Exactly one more step at the end.
    {
        host = std::make_unique<cHost>();
        Vehicle heli = MakeCar(kLandingPoint);
        host->outro.helicopter.Assign(heli);
        host->outro.finished = host->Handle(0);
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        host->outro.UnloadSequence(host->outro.slot);
        sRunner->RunFrames(5);
        // The height is taken right before the end and compared right after it, with no frame
        // between, so the step seen can only be the one SequenceEnd makes. The ten frames that
        // follow show that the descent isn't armed again.
        const int32_t before = host->outro.height;
        host->outro.SequenceEnd();
        EXPECT_EQ(host->outro.height, NextDescentHeight(before));
        EXPECT_EQ(heli.GetPosition().z, kLandingBase + NextDescentHeight(before));
        sRunner->RunFrames(10);
        EXPECT_EQ(host->outro.height, NextDescentHeight(before)) << "and no more";
        EXPECT_EQ(host->fired[0], 1);
        heli.Delete(0);
    }
    // An invalid helicopter stops the descent; the scene still ends.
    {
        host = std::make_unique<cHost>();
        Vehicle heli = MakeCar(kLandingPoint);
        host->outro.helicopter.Assign(heli);
        host->outro.finished = host->Handle(0);
        host->outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
        sRunner->RunFrames(2);
        // Only the outro's handle is cleared; the vehicle still exists and the test deletes it
        // later. The next step finds no helicopter, leaves the height as it is and doesn't wait
        // for another frame.
        host->outro.helicopter.Reset();
        const int32_t before = host->outro.height;
        sRunner->RunFrames(2);
        EXPECT_EQ(host->outro.height, before);
        EXPECT_FALSE(HasWaitOf("cOutro::BringDownCopter"));
        for (int32_t f = 0; f < kSceneLimit && host->fired[0] == 0; ++f) sRunner->RunFrames(1);
        sRunner->RunFrames(10);
        EXPECT_EQ(host->fired[0], 1);
        EXPECT_EQ(host->outro.height, before);
        heli.Delete(0);
    }
}

// --- the yard ----------------------------------------------------------------

void CreateDefendedCar(cHost& host, int32_t i, const ModelRequest& model) {
    // Fills in one defended car and creates its parts. The size of the model's request, the place
    // and the report handle all have to be set before Create, since the car is made from them.
    cAttackPoint& point = host.defendedCars[static_cast<size_t>(i)];
    point.model.Request(model.GetIndex());
    // The cars stand in a row along x, 5 units apart, with number 2 at the yard's centre. Car 0 is
    // thus 10 units to one side and car 3 is 5 units to the other.
    point.position = {kYardCentre.x + (i - 2) * 5 * kFixedOne, kYardCentre.y, 0};
    point.health = 255;
    point.param2466 = 80;
    point.parentCallback = host.Handle(i);
    // The car comes first, because the driver is put into it and the marker shows it.
    point.Create();
    point.CreateDriver();
    point.ShowMarker();
}

TEST_F(KenA09PartsTest, EveryHitAndTheLossOfADefendedCarReachItsParent) {
    CreateDefendedCar(*host, 0, *sModel);
    cAttackPoint& point = host->defendedCars[0];
    ASSERT_TRUE(point.car.IsValid());
    EXPECT_TRUE(point.driver.IsValid());
    EXPECT_TRUE(point.marker.IsValid());
    EXPECT_EQ(point.car.GetHealth(), 255);
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fired[0], 0);
    for (int32_t hit = 1; hit <= 3; ++hit) {
        Hit(point.car, 10);
        // The report travels through the scripts, so the frames have to run before the counter is
        // read.
        sRunner->RunFrames(2);
        EXPECT_EQ(host->fired[0], hit);
    }
    ASSERT_TRUE(point.car.Explode());
    sRunner->RunFrames(3);
    // At least one more report is asked for, not exactly one, as the explosion may bring damage
    // reports along with that of the loss.
    EXPECT_GE(host->fired[0], 4) << "the loss too";
    EXPECT_FALSE(point.car.IsValid()) << "the wreck goes";
    EXPECT_FALSE(point.marker.IsValid());

    // A dead parent handle: the hits still land, only the report is lost.
    CreateDefendedCar(*host, 1, *sModel);
    cAttackPoint& second = host->defendedCars[1];
    // The host's change of state kills the handle that was given to the second car. The handle
    // made further down, in the new state, is live again, which shows that the car itself went on
    // listening for hits.
    host->SetState(MVK_SCRIPT_FN(cHost::Rest));
    const int32_t health = second.car.GetHealth();
    Hit(second.car, 10);
    sRunner->RunFrames(2);
    EXPECT_LT(second.car.GetHealth(), health);
    EXPECT_EQ(host->fired[1], 0);
    second.parentCallback = host->Handle(1);
    Hit(second.car, 10);
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fired[1], 1) << "the next armed one reports again";
    second.car.Delete(0);
    if (second.driver.IsValid()) second.driver.Delete(0);
    if (point.driver.IsValid()) point.driver.Delete(0);
}

// The man in each defended car sits at its wheel for as long as the yard
// stands: the cars are what the gunmen come for, so none drives off,
// however long the defence runs. A man left idle at a wheel takes his car
// for a drive once his idle runs out, on one update phase in eight, so the
// yard is made until one of its men stands on such a phase.
TEST_F(KenA09PartsTest, EachDefendedCarsDriverSitsAtItsWheelAndTheCarsStay) {
    constexpr uint32_t kPhases = 8;
    // Looks at the drivers' entities directly, so it may only be called while the yard is made,
    // and after a frame has run so that the phases are dealt.
    const auto onePhaseOpens = [this] {
        for (const cAttackPoint& point : host->defendedCars) {
            if ((point.driver.GetEntity()->UpdatePhase() % kPhases) == 0) return true;
        }
        return false;
    };
    const auto clearYard = [this] {
        for (cAttackPoint& point : host->defendedCars) {
            if (point.driver.IsValid()) point.driver.Delete(0);
            if (point.car.IsValid()) point.car.Delete(0);
        }
    };
    // Each made car shifts the phases the next ones take by one.
    std::vector<Vehicle> shifts;
    // Eight rounds are enough to pass through all eight phases, as each failed round leaves one
    // more car in the world and so moves the next drivers on by one. The extra car stands 40 units
    // off, clear of the row.
    for (uint32_t round = 0; round < kPhases; ++round) {
        for (int32_t i = 0; i < kDefendedCars; ++i) CreateDefendedCar(*host, i, *sModel);
        // The phases are dealt as the men join the frame.
        sRunner->RunFrames(1);
        if (onePhaseOpens()) break;
        clearYard();
        shifts.push_back(MakeCar({kYardCentre.x, kYardCentre.y + 40 * kFixedOne, 0}));
    }
    ASSERT_TRUE(onePhaseOpens());
    std::array<sFixedVector, kDefendedCars> at{};
    for (size_t i = 0; i < at.size(); ++i) at[i] = host->defendedCars[i].car.GetPosition();

    // Past several runs of the men's idles.
    constexpr int32_t kDefenceFrames = 1800;
    // The 1800 frames are checked in 60 slices of 30, so a car that drives off is caught near the
    // moment it happens, and the trace names the car and the frame.
    for (int32_t frame = 0; frame < kDefenceFrames; frame += 30) {
        sRunner->RunFrames(30);
        for (size_t i = 0; i < at.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "car " << i << ", frame " << frame);
            const cAttackPoint& point = host->defendedCars[i];
            const sFixedVector now = point.car.GetPosition();
            // The distance is the sum of the x and y offsets and may reach just under half a unit.
            // That leaves room for a car settling on its wheels, while a real drive soon goes past
            // it.
            ASSERT_LT(std::abs(now.x - at[i].x) + std::abs(now.y - at[i].y), kFixedOne / 2) << "the car stays";
            Vehicle seat;
            int32_t index = -1;
            // This has to stop the test when it fails, because seat and index say nothing unless
            // the driver is in a vehicle.
            ASSERT_TRUE(point.driver.GetVehicleAndSeat(seat, index)) << "its man in it";
            EXPECT_EQ(seat.GetEntity(), point.car.GetEntity());
            EXPECT_EQ(index, 0) << "at the wheel";
        }
    }
    clearYard();
    for (Vehicle& car : shifts) car.Delete(0);
}

TEST_F(KenA09PartsTest, ADestroyedCoverPropIsRemoved) {
    cRandomCover& cover = host->covers[0];
    cover.position = {kYardCentre.x, kYardCentre.y + 4 * kFixedOne, 0};
    cover.Create();
    ASSERT_TRUE(cover.prop.IsValid());
    sRunner->RunFrames(2);
    // The prop's death is what removes it: the death watch is armed, and
    // what it runs deletes the prop (once; a second run finds it gone).
    ASSERT_TRUE(HasWaitOf("cRandomCover::Delete"));
    // The callback is run by hand while the prop is still whole, so the removal is tested without
    // having to destroy it.
    ASSERT_TRUE(FireWaitOf("cRandomCover::Delete"));
    EXPECT_FALSE(cover.prop.IsValid());
    cover.Delete();
    EXPECT_FALSE(cover.prop.IsValid());
}

// Takes the yard rule through a full cycle: inside, out, back in the yard but not in the return
// box, in the return box, out again, and stopped. Two boxes are in play, so crossing the yard's
// edge starts the damage but coming back over it doesn't end it.
TEST_F(KenA09PartsTest, TheYardRuleTakesHealthInTurnUntilThePlayerIsBackInTheReturnBox) {
    cOutsideOfArea& rule = host->outside;
    std::array<Vehicle, kDefendedCars> cars;
    for (int32_t i = 0; i < kDefendedCars; ++i) {
        cars[static_cast<size_t>(i)] = MakeCar({kYardCentre.x + (i - 2) * 5 * kFixedOne, kYardCentre.y, 0});
        cars[static_cast<size_t>(i)].SetHealth(200);
        // The rule gets handles of its own. After Stop they must be invalid, while the test's
        // handles still work and are used to delete the cars.
        rule.cars[static_cast<size_t>(i)].Assign(cars[static_cast<size_t>(i)]);
    }
    // Car 2 is already gone: its turn passes without damage.
    cars[2].SetHealth(0);
    sRunner->RunFrames(2);
    rule.parentCallback = host->Handle(0);
    // The turn starts at car 1 and not at 0, so the rule has to go on from the index it is given.
    rule.carIndex = 1;
    rule.SetState(MVK_SCRIPT_FN(cOutsideOfArea::StartExitArea));
    ASSERT_TRUE(rule.leaveArea.IsValid());
    // The address of the yard's box is kept so that the second round can show that the box was
    // reused and not made anew.
    const iPosition* yard = rule.leaveArea.GetPrimitive();
    sRunner->RunFrames(10);
    EXPECT_EQ(host->fired[0], 0) << "nothing while inside";

    // Out of the yard: one car every 5 frames, in turn from car 1.
    const sFixedVector outside{kYardCentre.x, kYardCentre.y + kYardHalfSizes.y + 20 * kFixedOne, 0};
    Player().SetPosition(outside, 1);
    std::array<int32_t, kDefendedCars> before{};
    for (int32_t i = 0; i < kDefendedCars; ++i) before[static_cast<size_t>(i)] = cars[static_cast<size_t>(i)].GetHealth();
    sRunner->RunFrames(2);
    ASSERT_GE(host->fired[0], 1);
    EXPECT_TRUE(rule.returnArea.IsValid());
    const iPosition* back = rule.returnArea.GetPrimitive();
    // With the two frames above, this makes 40 frames outside. One round every 5 frames gives 8,
    // or 9 if one falls on the first frame. The destroyed car's turn counts as a round too,
    // although it costs no health.
    sRunner->RunFrames(5 * 8 - 2);
    const int32_t rounds = host->fired[0];
    EXPECT_GE(rounds, 8);
    EXPECT_LE(rounds, 9);
    for (int32_t i : {0, 1, 3}) {
        const int32_t lost = before[static_cast<size_t>(i)] - cars[static_cast<size_t>(i)].GetHealth();
        // The loss is checked as a range, 2 to 15, because a car may have had two or three turns
        // by now.
        EXPECT_GE(lost, 2) << i;
        EXPECT_LE(lost, 3 * 5) << i;
    }
    EXPECT_EQ(cars[2].GetHealth(), 0) << "a destroyed car is skipped";

    // In the yard but outside the return box: the damage goes on.
    Player().SetPosition({kReturnCentre.x - kReturnHalfSizes.x - 10 * kFixedOne, kReturnCentre.y, 0}, 1);
    // Makes sure that the chosen point really lies inside the yard, or the damage seen next would
    // prove nothing about the return box.
    ASSERT_TRUE(rule.leaveArea.IsPointInside(Player().GetPosition(), kFixedOne));
    const int32_t atYard = host->fired[0];
    sRunner->RunFrames(20);
    // Twenty frames hold four rounds; three are asked for, so it doesn't matter where in its 5
    // frames the rule stood.
    EXPECT_GE(host->fired[0], atYard + 3);

    // Back in the return box: the rule waits again with the same two boxes.
    Player().SetPosition(kReturnCentre, 1);
    sRunner->RunFrames(3);
    const int32_t stopped = host->fired[0];
    sRunner->RunFrames(20);
    EXPECT_EQ(host->fired[0], stopped);
    Player().SetPosition(outside, 1);
    sRunner->RunFrames(3);
    EXPECT_GT(host->fired[0], stopped) << "a second round";
    EXPECT_EQ(rule.leaveArea.GetPrimitive(), yard) << "the boxes are set once";
    EXPECT_EQ(rule.returnArea.GetPrimitive(), back);

    // Stop has to release both areas and the rule's car handles and end the rounds. The player is
    // in the open at this moment, so a rule that still ran would go on counting.
    rule.Stop();
    EXPECT_FALSE(rule.leaveArea.IsValid());
    EXPECT_FALSE(rule.returnArea.IsValid());
    for (const Vehicle& car : rule.cars) EXPECT_FALSE(car.IsValid());
    const int32_t atStop = host->fired[0];
    sRunner->RunFrames(20);
    EXPECT_EQ(host->fired[0], atStop);
    for (Vehicle& car : cars) car.Delete(0);
    Player().SetPosition(kYardCentre, 1);
}

// --- the gunmen -------------------------------------------------------------

TEST(KenA09Goons, DrawsFromFortyPickTheCarAndBelowThePlayer) {
    struct sDraw {
        int32_t draw;
        bool car;
    };
    // The draws 39 and 40 lie on either side of the limit, so a limit moved by one in either
    // direction fails here; 0 and 100 cover the far ends.
    for (const sDraw d : {sDraw{0, false}, sDraw{39, false}, sDraw{40, true}, sDraw{100, true}}) {
        EXPECT_EQ(DrawPicksCar(d.draw), d.car) << d.draw;
    }
}

// A gunman set up as the main process does, standing at the point.
cGoon& MakeGoon(cHost& host, size_t i, const sFixedVector& at, int32_t mode, const sCallbackHandle& dead) {
    // Fills in the gunman before Create, since the fighter is made from these values. The gang and
    // the cover manager are only pointed to, so they must belong to the same living host, and the
    // gang has to be created first. The reference returned is valid as long as that host is.
    cGoon& goon = host.goons[i];
    goon.spawn = at;
    goon.weapon = 5;
    goon.accuracyAngle = 5;
    goon.param867 = 10;
    goon.param854 = 50;
    goon.damageMultiplier = 150;
    goon.gang = &host.gang;
    goon.coverManager = &host.cover;
    goon.parentCallback = dead;
    goon.mode = mode;
    EXPECT_TRUE(goon.Create());
    return goon;
}

// Compares two texts of 16-bit characters ended by zero. A null on either side counts as
// different, even when both are null, so a missing text can't pass as a match. For "AB" and "ABC"
// the loop stops at the end of the first, and zero against C gives false.
bool SameText(const uint16_t* a, const uint16_t* b) {
    if (a == nullptr || b == nullptr) return false;
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

// Moves a point by whole units along y and keeps x and z. A negative number goes the other way,
// which the tests use to keep gunmen apart.
sFixedVector Ahead(const sFixedVector& at, int32_t units) { return {at.x, at.y + units * kFixedOne, at.z}; }

TEST_F(KenA09PartsTest, AGunmanIsArmedActiveAndRecordsItsTwoAIFlags) {
    ASSERT_TRUE(host->gang.Create());
    cGoon& goon = MakeGoon(*host, 0, kYardCentre, cGoon::kFootPath, host->Handle(0));
    EXPECT_EQ(goon.active, 1);
    const sSuperAIActor& actor = goon.fighter.actor;
    ASSERT_TRUE(actor.ped.IsValid());
    EXPECT_EQ(actor.enemyTypeCount, 2);
    EXPECT_EQ(actor.enemyTypes[0], 13);
    EXPECT_EQ(actor.enemyTypes[1], 14);
    EXPECT_EQ(actor.restockWeapon, 5);
    // The mask picks four flags out of the field, so the check demands three of them set and
    // kUsesCars clear, while any other flag is left open.
    EXPECT_EQ(goon.fighter.flags & (cSuperAIPed::kUsesCars | cSuperAIPed::kNeverFlees | cSuperAIPed::kRestocks |
                                    cSuperAIPed::kHunter),
              cSuperAIPed::kNeverFlees | cSuperAIPed::kRestocks | cSuperAIPed::kHunter);
    EXPECT_TRUE(actor.ped.HasWeapon(5));
    EXPECT_EQ(host->gang.GetMemberCount(), 1);
    goon.CleanUp();
    EXPECT_FALSE(goon.fighter.actor.ped.IsValid());
}

TEST_F(KenA09PartsTest, ADriverStopsTwoHundredTenFramesAfterEachDriveOrder) {
    ASSERT_TRUE(host->gang.Create());
    cGoon& goon = MakeGoon(*host, 0, kYardCentre, cGoon::kDriver, host->Handle(0));
    goon.carModel.Request(sModel->GetIndex());
    goon.carSpawn = Ahead(kYardCentre, 4);
    goon.carHealth = 200;
    goon.carParam2466 = 50;
    // Drive points far off, never reached within the limit.
    goon.carPath1 = Ahead(kYardCentre, 400);
    goon.carPath2 = Ahead(kYardCentre, 420);
    goon.CreateCar();
    ASSERT_TRUE(goon.car.IsValid());
    EXPECT_EQ(goon.car.GetHealth(), 200);
    goon.Start();
    // Start has put the driver at the wheel by the time it returns; no frame has run in between.
    EXPECT_TRUE(goon.fighter.actor.ped.GetVehicle().Equals(goon.car));
    // The limit of 260 leaves room above the 210 frames. If the state never comes the result is
    // -1, which fails the lower bound.
    const int32_t stop = FramesUntil(goon, "cGoon::StopCar", 260);
    EXPECT_GE(stop, cGoon::kStopFrames - 1);
    EXPECT_LE(stop, cGoon::kStopFrames + 1);
    // Both states are already counted on the frame that entered StopCar, so stopping, getting out
    // and attacking follow one another without a wait for a further frame.
    EXPECT_EQ(Visits(goon, "cGoon::ExitAndAttack"), 1u);
    EXPECT_EQ(Visits(goon, "cGoon::AttackTarget"), 1u) << "no cover: straight at the fight";
    // The second order has its own 210 frames.
    goon.SetState(MVK_SCRIPT_FN(cGoon::SetCarOnPath2));
    const int32_t second = FramesUntil(goon, "cGoon::StopCar", 260);
    EXPECT_GE(second, cGoon::kStopFrames - 1);
    EXPECT_LE(second, cGoon::kStopFrames + 1);
    goon.CleanUp();
}

TEST_F(KenA09PartsTest, APassengerGetsOutAtTheLatestAfterFourHundredFiftyFrames) {
    ASSERT_TRUE(host->gang.Create());
    cGoon& driver = MakeGoon(*host, 0, kYardCentre, cGoon::kDriver, host->Handle(0));
    driver.carModel.Request(sModel->GetIndex());
    driver.carSpawn = Ahead(kYardCentre, 4);
    driver.carHealth = 200;
    driver.CreateCar();
    // The driver is put into the seat directly and not through Start, so he gets no drive order
    // and the car stays where it is while the passenger's time runs.
    driver.fighter.actor.ped.WarpIntoVehicle(driver.car, 0, 0);
    cGoon& passenger = MakeGoon(*host, 1, Ahead(kYardCentre, 2), cGoon::kPassenger, host->Handle(1));
    // The drive's goal is 400 units off, so arriving can't get the passenger out early and only
    // the time limit is left to do it.
    passenger.carPath2 = Ahead(kYardCentre, 400);
    cGoon::BoardPassenger(driver, passenger, 1);
    ASSERT_TRUE(passenger.fighter.actor.ped.GetVehicle().Equals(driver.car));
    passenger.Start();
    const int32_t out = FramesUntil(passenger, "cGoon::GetOut", 500);
    EXPECT_GE(out, cGoon::kGetOutFrames - 1);
    EXPECT_LE(out, cGoon::kGetOutFrames + 1);
    EXPECT_EQ(Visits(passenger, "cGoon::AttackTarget"), 1u);

    // On foot already: the exit order is skipped, the fight still starts.
    cGoon& walker = MakeGoon(*host, 2, Ahead(kYardCentre, -4), cGoon::kPassenger, host->Handle(2));
    // Enters the state directly for a gunman who never sat in a car. With no vehicle to leave, the
    // state has to go on to the attack within the same call.
    walker.SetState(MVK_SCRIPT_FN(cGoon::GetOut));
    EXPECT_FALSE(walker.fighter.actor.ped.GetVehicle().IsValid());
    EXPECT_EQ(Visits(walker, "cGoon::AttackTarget"), 1u);
    for (cGoon& goon : host->goons) goon.CleanUp();
    driver.car.Delete(0);
}

TEST_F(KenA09PartsTest, AGunmanHurtOnItsPathAttacksAtOnceOrReportsItsDeath) {
    ASSERT_TRUE(host->gang.Create());
    for (const bool fatal : {false, true}) {
        SCOPED_TRACE(fatal);
        // Each round needs a fresh host, as the counters and the state visits are checked from
        // zero.
        host = std::make_unique<cHost>();
        ASSERT_TRUE(host->gang.Create());
        cGoon& goon = MakeGoon(*host, 0, kYardCentre, cGoon::kFootPath, host->Handle(0));
        goon.footPath1 = Ahead(kYardCentre, 60);
        goon.footPath2 = Ahead(kYardCentre, 70);
        goon.Start();
        // By now the gunman is on his way to the first path point, 60 units off and out of reach
        // in this time, so the hit meets him while he walks.
        sRunner->RunFrames(70);
        ASSERT_EQ(Visits(goon, "cGoon::GoToFootPath1"), 1u);
        // A damage of 1000 kills and 5 only hurts. The two take different ways out of the walk: to
        // the report and removal, or straight to the attack with no report.
        Hit(goon.fighter.actor.ped, fatal ? 1000 : 5);
        sRunner->RunFrames(3);
        if (fatal) {
            EXPECT_EQ(Visits(goon, "cGoon::CallGoonDead"), 1u);
            EXPECT_EQ(host->fired[0], 1) << "the death reported once";
            EXPECT_FALSE(goon.fighter.actor.ped.IsValid());
        } else {
            EXPECT_EQ(Visits(goon, "cGoon::AttackTarget"), 1u);
            EXPECT_EQ(host->fired[0], 0);
            goon.CleanUp();
        }
        sRunner->RunFrames(10);
        EXPECT_EQ(host->fired[0], fatal ? 1 : 0);
    }
}

TEST_F(KenA09PartsTest, TheTargetCarsDeathTurnsAnActiveGunmanOnThePlayer) {
    ASSERT_TRUE(host->gang.Create());
    Vehicle car = MakeCar(Ahead(kYardCentre, 10));
    cGoon& goon = MakeGoon(*host, 0, kYardCentre, cGoon::kFootPath, host->Handle(0));
    goon.target.Assign(car);
    goon.footPath1 = Ahead(kYardCentre, 60);
    goon.footPath2 = Ahead(kYardCentre, 70);
    goon.Start();
    sRunner->RunFrames(2);
    // The gunman is still on his path when his target blows up, so the change must come from a
    // watch on the car and not from the attack state.
    ASSERT_TRUE(car.Explode());
    sRunner->RunFrames(3);
    EXPECT_EQ(Visits(goon, "cGoon::TargetDead"), 1u) << "whatever state it was in";
    EXPECT_TRUE(goon.fighter.actor.target.Equals(Player()));
    goon.CleanUp();
    car.Delete(0);
}

TEST_F(KenA09PartsTest, ADeathIsReportedWhileActiveOnlyAndABlockGunmanReportsNothing) {
    ASSERT_TRUE(host->gang.Create());
    cGoon& walking = MakeGoon(*host, 0, kYardCentre, cGoon::kFootPath, host->Handle(0));
    walking.footPath1 = Ahead(kYardCentre, 60);
    walking.footPath2 = Ahead(kYardCentre, 70);
    walking.Start();
    cGoon& fleeing = MakeGoon(*host, 1, Ahead(kYardCentre, 3), cGoon::kFootPath, host->Handle(1));
    // The retreat freezes it and clears active before it runs.
    fleeing.fighter.Reset(true);
    // This flag decides whether a death is reported. It is cleared here in the order the retreat
    // uses, before the state is entered; the other gunman keeps his, so the two deaths that follow
    // differ only in that.
    fleeing.active = 0;
    fleeing.SetState(MVK_SCRIPT_FN(cGoon::GoToFleePath1));
    sRunner->RunFrames(2);
    walking.fighter.actor.ped.Kill(false);
    fleeing.fighter.actor.ped.Kill(false);
    sRunner->RunFrames(5);
    EXPECT_EQ(host->fired[0], 1);
    EXPECT_EQ(host->fired[1], 0) << "cleared by the retreat";

    // The block gunman gets no report handle at all. His death is checked against counters 2 to 6,
    // which nothing else in this test touches.
    cBlockGoon& block = host->blockGoon;
    block.spawn = Ahead(kYardCentre, -5);
    block.weapon = 5;
    block.accuracyAngle = 5;
    block.showBlip = 1;
    block.gang = &host->gang;
    ASSERT_TRUE(block.Create());
    block.AttackPlayer();
    EXPECT_TRUE(block.fighter.actor.blip.IsValid());
    block.fighter.actor.ped.Kill(false);
    sRunner->RunFrames(5);
    for (int32_t i = 2; i < 7; ++i) EXPECT_EQ(host->fired[static_cast<size_t>(i)], 0);
    block.CleanUp();
    for (cGoon& goon : host->goons) goon.CleanUp();
}

TEST_F(KenA09PartsTest, InCoverAGunmansSlotKeepsItsOwnRhythmAndALostCoverSendsItAtThePlayer) {
    ASSERT_TRUE(host->gang.Create());
    cCoverManager& cover = host->cover;
    const sFixedVector point = Ahead(kYardCentre, 6);
    ASSERT_TRUE(cover.AddCoverPoint(point, Ahead(kYardCentre, 7), 0, 0, kFixedOne, 25 * kFixedOne));
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    // Another managed ped keeps the manager's rhythm.
    cGoon& other = MakeGoon(*host, 1, Ahead(kYardCentre, -6), cGoon::kFootPath, host->Handle(1));
    ASSERT_TRUE(cover.AddPed(other.fighter.actor.ped, 2, true));
    const int32_t otherSlot = cover.FindPedSlot(other.fighter.actor.ped);
    // A copy, taken before the gunman joins the manager, so that a change to the other slot's
    // rhythm would show up afterwards.
    const std::array<int32_t, 2> defaults = cover.peds[static_cast<size_t>(otherSlot)].waitInCoverFrames;

    cGoon& goon = MakeGoon(*host, 0, kYardCentre, cGoon::kCoverPath, host->Handle(0));
    goon.coverPoint = point;
    goon.SetState(MVK_SCRIPT_FN(cGoon::UseCover));
    const int32_t slot = cover.FindPedSlot(goon.fighter.actor.ped);
    ASSERT_GE(slot, 0);
    const cCoverPed& coverPed = cover.peds[static_cast<size_t>(slot)];
    EXPECT_EQ(coverPed.waitInCoverFrames, cGoon::kCoverFrames);
    EXPECT_EQ(coverPed.outInOpenFrames, cGoon::kCoverFrames);
    EXPECT_EQ(cover.peds[static_cast<size_t>(otherSlot)].waitInCoverFrames, defaults) << "that slot only";
    // The handle has to be live before it is fired below; a dead one would do nothing, and the
    // checks on the lost cover would fail for the wrong reason.
    ASSERT_TRUE(coverPed.onLostCover.IsLive());
    // An unknown ped changes nothing.
    EXPECT_FALSE(cover.SetPedRhythm(Player(), {1, 2}, {3, 4}));
    EXPECT_FALSE(cover.SetPedLostCoverHandle(Player(), host->Handle(6)));

    coverPed.onLostCover.Fire();
    sRunner->RunFrames(2);
    EXPECT_FALSE(cover.HasPed(goon.fighter.actor.ped));
    EXPECT_TRUE(goon.fighter.actor.target.Equals(Player()));
    // The manager is ended before the gunmen are removed, so it doesn't run on over peds that are
    // gone.
    cover.Finish();
    for (cGoon& g : host->goons) g.CleanUp();
}

// --- the helicopter ----------------------------------------------------------

TEST(KenA09Heli, ALaneIsDrawnAgainWhileItIsThePreviousOne) {
    // The fixed draws make the choice predictable. With 0 as the previous lane, the draws 0 and 0
    // are refused and 2 is taken; with 3 as the previous one, the first draw of 0 is accepted at
    // once.
    const std::array<int32_t, 5> draws{0, 0, 2, 1, 3};
    size_t at = 0;
    EXPECT_EQ(PickLane(0, [&] { return draws[at++]; }), 2);
    at = 0;
    EXPECT_EQ(PickLane(3, [&] { return draws[at++]; }), 0);
}

// Creates the helicopter before its pilot and the crew, as both belong to it. A failed assertion
// leaves only this function, so the calling test still runs on.
void MakeHeli(cHost& host, const ModelRequest& model) {
    cHeliGoon& heli = host.heli;
    heli.heliModel.Request(model.GetIndex());
    heli.pilotSpawn = kYardCentre;
    heli.CreateHelicopter();
    ASSERT_TRUE(heli.helicopter.IsValid());
    ASSERT_TRUE(heli.CreatePilot());
    heli.CreateCrew();
}

// Changes the state first, so that no wait of the attack run or the retreat acts on the helicopter
// while its crew, pilot and body are deleted.
void EndHeli(cHost& host) {
    cHeliGoon& heli = host.heli;
    heli.SetState(MVK_SCRIPT_FN(cHeliGoon::Cleared));
    heli.DeleteCrew();
    if (heli.pilot.actor.ped.IsValid()) heli.pilot.DeleteEntities();
    if (heli.helicopter.IsValid()) heli.helicopter.Delete(0);
}

TEST_F(KenA09PartsTest, AnAttackRunHoversFiresLeavesAndStartsAgainOnAnotherLane) {
    MakeHeli(*host, *sModel);
    cHeliGoon& heli = host->heli;
    EXPECT_TRUE(heli.gunners[0].IsAttached());
    EXPECT_TRUE(heli.aimDummies[1].IsAttached());
    heli.Start();
    ASSERT_EQ(Visits(heli, "cHeliGoon::StartAttackRun"), 1u);
    // Lane 0 is the previous lane at the start, and a draw equal to the previous lane is repeated,
    // so the first run can't get it.
    EXPECT_NE(heli.lane, 0) << "the first run never uses lane 0";
    const sFixedVector at = heli.helicopter.GetPosition();
    EXPECT_EQ(at.x, kLaneStarts[static_cast<size_t>(heli.lane)].x);
    // The arrival is raised by hand, which leaves out the flight and lets the hover be timed from
    // here.
    ASSERT_TRUE(FireWaitOf("cHeliGoon::EnteredArea"));
    const int32_t hover = FramesUntil(heli, "cHeliGoon::AttackPlayer", 120);
    EXPECT_GE(hover, cHeliGoon::kHoverFrames - 2);
    EXPECT_LE(hover, cHeliGoon::kHoverFrames + 1);
    const int32_t fire = FramesUntil(heli, "cHeliGoon::StartFlyAway", 120);
    EXPECT_GE(fire, cHeliGoon::kNormalFireFrames - 1);
    EXPECT_LE(fire, cHeliGoon::kNormalFireFrames + 1);
    // Out of view once it has climbed away: 30 frames more off screen.
    heli.helicopter.SetPosition(Ahead(kYardCentre, 2000), 0, 0);
    const int32_t away = FramesUntil(heli, "cHeliGoon::OffScreen", 200);
    EXPECT_GE(away, cHeliGoon::kOffScreenFrames - 1);
    EXPECT_LE(away, cHeliGoon::kOffScreenFrames + 3);
    // Read before the next run starts, because StartAttackRun draws a new lane over it.
    const int32_t lane = heli.lane;
    const int32_t reset = FramesUntil(heli, "cHeliGoon::StartAttackRun", 200);
    EXPECT_GE(reset, cHeliGoon::kResetFrames - 1);
    EXPECT_LE(reset, cHeliGoon::kResetFrames + 1);
    EXPECT_EQ(heli.previousLane, lane);
    EXPECT_NE(heli.lane, lane) << "two normal runs never share a lane";
    EndHeli(*host);
}

TEST_F(KenA09PartsTest, TheDirectRunFliesTheCarsLaneFiresLongerAndIsNotThePreviousLane) {
    MakeHeli(*host, *sModel);
    cHeliGoon& heli = host->heli;
    Vehicle car = MakeCar(Ahead(kYardCentre, 3));
    // Sets the state left by a normal run on lane 1. The direct run then flies lane 3 from its own
    // field, which keeps the two lane numbers apart in the checks.
    heli.lane = 1;
    heli.previousLane = 1;
    heli.oneOffTarget.Assign(car);
    heli.oneOffLane = 3;
    heli.oneOffRun = 1;
    heli.SetState(MVK_SCRIPT_FN(cHeliGoon::StartAttackRun));
    EXPECT_EQ(heli.lane, 1) << "the direct run leaves the lane alone";
    EXPECT_EQ(heli.helicopter.GetPosition().x, kLaneStarts[3].x);
    ASSERT_TRUE(FireWaitOf("cHeliGoon::EnteredArea"));
    ASSERT_GT(FramesUntil(heli, "cHeliGoon::AttackPlayer", 120), 0);
    // The order for the direct run is used up when the firing starts, so the run after it is a
    // normal one again.
    EXPECT_EQ(heli.oneOffRun, 0);
    EXPECT_FALSE(heli.oneOffTarget.IsValid());
    const int32_t fire = FramesUntil(heli, "cHeliGoon::StartFlyAway", 200);
    EXPECT_GE(fire, cHeliGoon::kDirectFireFrames - 1);
    EXPECT_LE(fire, cHeliGoon::kDirectFireFrames + 1);
    ASSERT_GT(FramesUntil(heli, "cHeliGoon::StartAttackRun", 300), 0);
    // The previous lane is still 1 and not the 3 of the direct run. The next normal run therefore
    // avoids 1 but may well take 3.
    EXPECT_EQ(heli.previousLane, 1);
    EXPECT_NE(heli.lane, 1);
    EndHeli(*host);
    car.Delete(0);
}

TEST_F(KenA09PartsTest, TheRetreatFollowsItsRouteAndSpeedsUpOnceAtPointOne) {
    MakeHeli(*host, *sModel);
    cHeliGoon& heli = host->heli;
    heli.FlyToHoldingPoint();
    heli.StartRetreat(host->Handle(0), host->Handle(1));
    EXPECT_EQ(Visits(heli, "cHeliGoon::Retreat"), 1u);
    EXPECT_EQ(heli.route.pointCount, kRetreatPoints);
    // Compares addresses: the route has to use the mission's table itself and not a copy.
    EXPECT_EQ(heli.route.points, kRetreatRoute.data());
    EXPECT_EQ(heli.route.driveFlags, 0x20000000u);
    EXPECT_EQ(heli.route.driveSpeed, 15);
    EXPECT_TRUE(heli.route.onPoint.IsLive());
    EXPECT_TRUE(heli.route.onEnd.IsLive());
    // The point is set and its callback fired by hand, so no flight is needed. On point 1 the flag
    // 0x200 is added and the speed goes from 15 to 120.
    heli.route.currentPoint = 1;
    heli.route.onPoint.Fire();
    EXPECT_EQ(heli.route.driveFlags, 0x20000200u);
    EXPECT_EQ(heli.route.driveSpeed, 120);
    // The flags are put back so that a second speed-up would be visible. They stay at the old
    // value, so the callback acts only the first time.
    heli.route.driveFlags = 0x20000000u;
    heli.route.onPoint.Fire();
    EXPECT_EQ(heli.route.driveFlags, 0x20000000u) << "once only";
    EndHeli(*host);
}

TEST_F(KenA09PartsTest, FallingBehindWarnsThenLosesTheHelicopterOnceAndTheWatchOutlivesTheArrival) {
    const sFixedVector near = kYardCentre;
    // The player is moved 600 units away while the helicopter stays near the yard, so the distance
    // is in the test's hands alone.
    const sFixedVector far{kYardCentre.x + 600 * kFixedOne, kYardCentre.y, 0};
    for (const bool arrivedFirst : {false, true}) {
        SCOPED_TRACE(arrivedFirst);
        host = std::make_unique<cHost>();
        Player().SetPosition(near, 1);
        MakeHeli(*host, *sModel);
        cHeliGoon& heli = host->heli;
        heli.helicopter.SetPosition(Ahead(near, 10), 0, 0);
        heli.StartRetreat(host->Handle(0), host->Handle(1));
        // Ending the route keeps the helicopter from flying off and changing the distance.
        heli.route.SetState(MVK_SCRIPT_FN(cRoute::End));
        if (arrivedFirst) {
            // Arriving tells the owner through the second handle but must not end the watch on the
            // distance, so the same warning and loss are expected in both rounds.
            heli.HeliAtWarehouse();
            EXPECT_EQ(host->fired[1], 1) << "arrived";
        }
        // Away and back within the 300 frames: the warning only.
        ClearAllObjectives();
        Player().SetPosition(far, 1);
        sRunner->RunFrames(60);
        const uint16_t* shown = GetCurrentObjectiveText();
        ASSERT_NE(shown, nullptr);
        // After 60 frames away the objective has to be the warning, compared by content since the
        // shown text may lie at another address.
        EXPECT_TRUE(SameText(shown, ScriptTextById(kFallingBehindObjective)));
        Player().SetPosition(near, 1);
        // A full lost time is run near the helicopter. Had the count from the first absence gone
        // on, it would run out in here and report a loss.
        sRunner->RunFrames(cHeliGoon::kLostFrames);
        EXPECT_EQ(host->fired[0], 0);
        // Away for good.
        Player().SetPosition(far, 1);
        sRunner->RunFrames(cHeliGoon::kLostFrames + 30);
        EXPECT_EQ(host->fired[0], 1) << "lost once";
        EXPECT_EQ(heli.pursuitActive, 0);
        // The player is still far off, so a watch that started again would have its chance to warn
        // or count; the report must stay at one.
        sRunner->RunFrames(60);
        EXPECT_EQ(host->fired[0], 1);
        Player().SetPosition(near, 1);
        EndHeli(*host);
        ClearAllObjectives();
    }
}

TEST_F(KenA09PartsTest, ARespraysLosesTheHelicopterAtOnce) {
    MakeHeli(*host, *sModel);
    cHeliGoon& heli = host->heli;
    heli.helicopter.SetPosition(Ahead(kYardCentre, 10), 0, 0);
    heli.StartRetreat(host->Handle(0), host->Handle(1));
    sRunner->RunFrames(5);
    // Fires the respray watch directly, so no car has to be driven through a shop.
    ASSERT_TRUE(FireWaitOf("cPayAndSprayFail::SetupMissionFailed"));
    sRunner->RunFrames(2);
    EXPECT_EQ(host->fired[0], 1);
    // Both the pursuit and the route must be over, or one of them could still raise a second end
    // after the loss.
    EXPECT_EQ(heli.pursuitActive, 0);
    EXPECT_EQ(heli.routeActive, 0);
    sRunner->RunFrames(30);
    EXPECT_EQ(host->fired[0], 1);
    EndHeli(*host);
}

}  // namespace
