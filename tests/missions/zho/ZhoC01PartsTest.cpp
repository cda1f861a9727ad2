// ZHO_C01's roof parts on the sample city's construction site, driven by a
// stand-in of the main process that owns them as the mission does and
// takes their reports: the attack helicopter on the three roofs (its bar,
// rocket hits, volleys and their timing, the attack points cycled or
// chosen by zone, strafing, gun runs, the retreat and the crash
// approach), the roof camera, the safe box, the lock-on hint, and the
// three lifts with their six rides played, tapped, held and missing.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/renderer/PlayerCamManager.h"
#include "gui/minigames/LiftGateSmashApp.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/Pda.h"
#include "missions/main/ContextHelp.h"
#include "missions/zho/ZhoC01Heli.h"
#include "missions/zho/ZhoC01Lifts.h"
#include "missions/zho/ZhoC01Roof.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhoc01;

constexpr uint32_t kSeed = 23;
constexpr int32_t kCarModel = 87;
constexpr int32_t kRocketLauncher = 17;
constexpr int32_t kPistol = 5;
constexpr int32_t kUnit = 4096;
constexpr uint16_t kTapButton = 1;
constexpr int32_t kPressEvery = 4;
// A ride whose end handle never comes leaves the loop after this many frames, and the caller's
// count of ends then fails.
constexpr int32_t kSceneLimit = 900;
constexpr int32_t kAppFrames = 120;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// The bars the HUD makes, with what each was asked for.
class cRecordingBars : public iHudBars {
public:
    // next is borrowed and may be null; it must outlive this object.
    explicit cRecordingBars(iHudBars* next) : mNext(next) {}
    std::unique_ptr<iHudBar> MakeBar(int32_t colourIndex, int32_t secondColour, int32_t x, int32_t y, int32_t maximum,
                                     int32_t labelTextId, int32_t length, int32_t height, int32_t framePaletteRow,
                                     int32_t fillPaletteRow) override {
        // Notes the request before passing it on. The fields keep the last bar only, while made
        // counts all of them, so a bar made twice shows.
        lastX = x;
        lastY = y;
        lastMaximum = maximum;
        lastLabel = labelTextId;
        ++made;
        // Without bars to pass on to, the caller still gets a bar object and not a null pointer.
        if (mNext == nullptr) return std::make_unique<iHudBar>();
        return mNext->MakeBar(colourIndex, secondColour, x, y, maximum, labelTextId, length, height, framePaletteRow,
                              fillPaletteRow);
    }
    void SetAllVisible(bool on) override {
        if (mNext != nullptr) mNext->SetAllVisible(on);
    }
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t lastMaximum = 0;
    int32_t lastLabel = 0;
    int32_t made = 0;

private:
    iHudBars* mNext;
};

// The mission's stand-in: it owns the parts and counts their reports.
class cHost : public cScriptProcess<cHost, 10> {
public:
    void Hit() { ++hits; }
    void Moved() { ++moved; }
    void RideStarted() { ++starts; }
    // Where the player stands as the ride hands him back.
    void RideEnded() {
        // Place and heading are copied inside the callback, because RunRide lets 30 more frames
        // pass before the test looks at them.
        ++ends;
        endedAt = GetScriptPlayer(0).GetPosition();
        endedHeading = GetScriptPlayer(0).GetHeading();
    }
    sFixedVector endedAt{};
    int32_t endedHeading = 0;
    int32_t hits = 0;
    int32_t moved = 0;
    int32_t starts = 0;
    int32_t ends = 0;
    // The parts live in the process that takes their callbacks, so they go together when the host
    // is reset.
    std::array<cLift, 3> lifts;
    cAttackHelicopter heli;
    cCameraManager camera;
    cPlayerSafeSpot safeSpot;
    cRocketLockOnHelp lockOn;
};

// Adds up the probe's visits to states whose name ends in member. The leading colons matter:
// "::Regroup" does not match PauseToRegroup, while "Regroup" would. The counts grow over the whole
// life of the process, so a test on a used one compares with a count taken before. A process
// without a record counts as 0.
uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

// Compares the characters and not the pointers, since the text on screen may be held elsewhere
// than the one looked up by its id.
bool ObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    // The loop stops at the first difference or at the end of the shown text. Only if both are
    // then at their closing 0 are they equal, so "AB" does not pass for "ABC".
    return *shown == *text;
}

// Brings any angle into 0 to 359. The remainder of a negative number is negative in C++: -90 % 360
// is -90, and adding 360 gives 270.
int32_t Wrapped(int32_t degrees) { return ((degrees % 360) + 360) % 360; }

sFixedVector Flat(const sFixedVector& v) { return {v.x, v.y, 0}; }

// Leaves the height out, so a helicopter high above a point still counts as being at it.
int32_t FlatDistance(const sFixedVector& a, const sFixedVector& b) { return Length(Sub(Flat(a), Flat(b))); }

// On roof A, clear of the safe box.
constexpr sFixedVector kOnRoofA{-4734525, -7086243, kRoofZ};
// 86016 is 21 units of height at 4096 to the unit.
constexpr sFixedVector kBStart{-4304896, -7050362, 86016};
constexpr sFixedVector kCrashPoint{-4590919, -6639616, 86016};

// The game, the helicopter model and the car model are shared by the suite, and each test gets a
// new host. The tests also change things that outlive the host: the player's proofs, tasks and
// control, the camera hold, the fade and the list of missing files. SetUp or TearDown puts these
// back, and TearDown must cope with a test that an assertion ended halfway.
class ZhoC01PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sHeliModel = std::make_unique<ModelRequest>();
        sCarModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sHeliModel->Request(kHeliModel));
        ASSERT_TRUE(sCarModel->Request(kCarModel));
        for (int32_t i = 0; i < 120 && !(sHeliModel->IsLoaded() && sCarModel->IsLoaded()); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(sHeliModel->IsLoaded());
        ASSERT_TRUE(sCarModel->IsLoaded());
        ASSERT_TRUE(LoadMissionText("ZHO_C01"));
    }
    static void TearDownTestSuite() {
        sCarModel.reset();
        sHeliModel.reset();
        sRunner.reset();
    }
    void SetUp() override {
        host = std::make_unique<cHost>();
        // Set before a helicopter exists, so hits are counted from the first one on.
        host->heli.hitHandle = host->MakeCallback(MVK_SCRIPT_FN(cHost::Hit));
        // The roofs' fights are not the player's death here.
        Player().SetProofs(true, true, true, true, true, false, true, true, false);
        Player().SetHealth(100);
        Stand(kOnRoofA, 0);
        ClearObjective();
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        // Takes the helicopter away first, also for tests that never made one.
        host->heli.Cleanup();
        for (cLift& lift : host->lifts) {
            // The platform is an object in the world and is deleted by hand before the lift shuts
            // down. A lift that was never set up has no platform and goes straight to Shutdown.
            if (lift.platform.IsValid()) lift.platform.Delete(0);
            lift.Shutdown();
        }
        // Drops the pending re-aim before active is cleared, so the camera does not go on
        // following the player.
        host->camera.ClearCallbacks();
        host->camera.active = 0;
        // The roof camera's Start leaves the hold flag off, so it is switched on again for the
        // next test.
        SetCameraHoldFlag(GetPlayer(0), 1);
        host->safeSpot.ClearCallbacks();
        host->lockOn.ClearCallbacks();
        // The player leaves his car before the loop deletes it.
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kOnRoofA, 1, 0);
        for (Vehicle& car : cars) {
            if (car.IsValid()) car.Delete(0);
        }
        // A ride broken off by a failed assertion can still have the player's control taken; it is
        // given back only in that case.
        if (IsPlayerControlTaken()) RestorePlayerControl(0, 1);
        Player().SetControlLock(1, 1);
        FadeInNow(GetPlayer(0), 0, true, true);
        // An empty list means that no sequence file is missing any more.
        const std::array<std::string_view, 0> none{};
        SetSequenceFilesMissing(none);
        host.reset();
        sRunner->RunFrames(2);
    }

    static void Stand(const sFixedVector& at, int32_t heading) {
        // Tasks are dropped before the move, so a walk or a shot still under way does not go on
        // from the new place.
        Player().AbortTasks();
        Player().SetPosition(at, 1);
        Player().SetHeading(heading);
    }

    // The helicopter over the middle of the site, set to a roof, its bar up.
    void StartRoof(const sHeliConfig& config) {
        // The helicopter has to exist before it is configured and gets its bar and blip. The
        // assertion returns only from this helper, so tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        cAttackHelicopter& heli = host->heli;
        heli.Create(*sHeliModel, kHeliCentre, 0, false);
        ASSERT_TRUE(heli.helicopter.IsValid());
        heli.Configure(config);
        heli.ShowHealthBar(true);
        heli.AddBlip();
    }

    // A hit of the kind from the player, as his rocket's blast brings it.
    void Damage(int32_t kind) {
        // Goes straight to the body's damage handler, so no rocket has to fly and hit.
        cEntity* body = host->heli.helicopter.GetEntity();
        ASSERT_NE(body, nullptr);
        sDamageInfo damage;
        damage.attacker = Player().GetEntity();
        // The amount is not what the bar loses. A hit of the rocket kind costs the fixed
        // kRocketHitCost, whatever stands here.
        damage.amount = 50;
        damage.damageKind = kind;
        body->OnDamaged(damage);
        sRunner->RunFrames(1);
    }

    static bool RunUntil(int32_t frames, const auto& done) {
        // Asks before each frame, so a condition that already holds costs no frame at all.
        for (int32_t f = 0; f < frames && !done(); ++f) sRunner->RunFrames(1);
        // Asked once more after the loop, so a condition met on the very last frame still counts.
        // The test object is therefore called again after it first returned true.
        return done();
    }

    static int32_t DamageMultiplier() {
        const auto* ped = dynamic_cast<const cPed*>(Player().GetEntity());
        // -1 if the player's entity is not a ped, a value that no test expects.
        return ped != nullptr ? ped->GetDamageMultiplier() : -1;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sHeliModel;
    static std::unique_ptr<ModelRequest> sCarModel;
    std::unique_ptr<cHost> host;
    // Kept in the fixture and not in the test, so TearDown deletes the cars even if an assertion
    // ended the test early.
    std::vector<Vehicle> cars;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoC01PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoC01PartsTest::sHeliModel;
std::unique_ptr<ModelRequest> ZhoC01PartsTest::sCarModel;

// --- the helicopter ---------------------------------------------------------------

TEST_F(ZhoC01PartsTest, TheHelicopterComesWithItsPilotArmouredAndItsBarAt240) {
    // Finds the bars in use before the recorder takes their place, so it can pass each request on
    // to them.
    cRecordingBars bars(cSeam<iHudBars>::Find());
    // Declared after bars and therefore destroyed before it, so the registration never outlives
    // the object it names.
    const cSeamRegistration<iHudBars> registration(bars);
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    EXPECT_EQ(heli.health, kHeliHealth);
    EXPECT_EQ(bars.made, 1);
    EXPECT_EQ(bars.lastX, MissionHudLeftX());
    EXPECT_EQ(bars.lastY, kHealthBarY);
    EXPECT_EQ(bars.lastMaximum, kHeliHealth);
    EXPECT_EQ(bars.lastLabel, kHealthBarLabel);
    ASSERT_TRUE(heli.pilot.IsValid());
    EXPECT_TRUE(heli.pilot.GetVehicle().Equals(heli.helicopter));
    EXPECT_FALSE(heli.helicopter.IsTargetable());
    const sFixedVector at = heli.helicopter.GetPosition();
    EXPECT_LT(FlatDistance(at, kHeliCentre), kUnit);
    EXPECT_TRUE(heli.blip.IsValid());
    // A second show keeps the one bar.
    heli.ShowHealthBar(true);
    EXPECT_EQ(bars.made, 1);
    heli.ShowHealthBar(false);
    EXPECT_FALSE(heli.healthBar.IsValid());
}

TEST_F(ZhoC01PartsTest, ARocketHitCosts40NeverBelowNothingAndOtherDamageOnlyShowsItsText) {
    // The two low rows cover the lower limit: 20 less the cost of a hit would be negative and is
    // held at 0, and a hit at 0 still counts as a hit and still sends the helicopter to regroup.
    struct sCase {
        const char* name;
        int32_t healthBefore;
        int32_t kind;
        int32_t healthAfter;
        int32_t hits;
    };
    const std::array<sCase, 4> cases{{
        {"a rocket at full health", kHeliHealth, kRocketDamage, kHeliHealth - kRocketHitCost, 1},
        {"a rocket at 20", 20, kRocketDamage, 0, 1},
        {"a rocket at 0", 0, kRocketDamage, 0, 1},
        {"a bullet", kHeliHealth, 1, kHeliHealth, 0},
    }};
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofB));
    cAttackHelicopter& heli = host->heli;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearObjective();
        host->hits = 0;
        heli.health = c.healthBefore;
        // One helicopter serves all four rows, so its values are set anew. Starting from 0 makes
        // the jump to attacksPerGunRun visible.
        heli.attacksDone = 0;
        // Open to the player's shots as while it fires.
        heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
        ASSERT_TRUE(heli.helicopter.IsTargetable());
        // The visits add up over the rows, so the hit is judged by the difference.
        const uint32_t regroups = Visits(heli, "::Regroup");
        Damage(c.kind);
        EXPECT_EQ(heli.health, c.healthAfter);
        EXPECT_EQ(host->hits, c.hits);
        // The body's own health stays full. The damage is counted in heli.health alone, so hits do
        // not wear the vehicle down.
        EXPECT_EQ(heli.helicopter.GetHealth(), 255);
        if (c.hits != 0) {
            EXPECT_EQ(Visits(heli, "::Regroup"), regroups + 1);
            EXPECT_EQ(heli.attacksDone, heli.attacksPerGunRun) << "a gun run comes next";
            EXPECT_FALSE(heli.helicopter.IsTargetable());
        } else {
            EXPECT_TRUE(ObjectiveShown(kWrongDamageText));
        }
        // Stops the volley that began for this row. Rockets already launched run on their own and
        // are ended one by one.
        heli.ClearCallbacks();
        for (cHeliRocket& rocket : heli.rockets) rocket.End();
    }
}

TEST_F(ZhoC01PartsTest, ARegroupFliesToItsStartPointOrIsPutThereOutOfSightThenPausesNinetyFrames) {
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    // Roof A has two points in its cycle, so starting at 1 makes the step back to 0 visible at the
    // end.
    heli.attackIndex = 1;
    const sFixedVector& start = kRoofA.startPoints[1];
    // Taken before the regroup starts, because the view at that moment decides between the two
    // branches. Out of sight the helicopter is put at its start point at once; in sight it flies
    // there and has kRegroupFrames to do so.
    const bool seen = heli.helicopter.IsOnScreen();
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::Regroup));
    EXPECT_FALSE(heli.helicopter.IsTargetable());
    if (!seen) {
        EXPECT_LT(FlatDistance(heli.helicopter.GetPosition(), start), kUnit) << "put there at once";
        EXPECT_EQ(Visits(heli, "::PauseToRegroup"), 1u);
    } else {
        ASSERT_TRUE(RunUntil(cAttackHelicopter::kRegroupFrames + 1,
                             [&heli] { return Visits(heli, "::PauseToRegroup") > 0; }));
    }
    // One frame short of the pause nothing may happen yet; the two frames after it carry the test
    // past the limit.
    sRunner->RunFrames(cAttackHelicopter::kPauseFrames - 1);
    EXPECT_EQ(Visits(heli, "::FlyInToAttack"), 0u);
    sRunner->RunFrames(2);
    EXPECT_EQ(Visits(heli, "::FlyInToAttack"), 1u);
    EXPECT_EQ(Visits(heli, "::PauseToRegroup"), 1u) << "one pause";
    EXPECT_EQ(heli.attackIndex, 0) << "the next point of the cycle";
}

TEST_F(ZhoC01PartsTest, TheWreckIsLockedUnhurtableAndStaysInTheWorldWhenReleased) {
    cAttackHelicopter& heli = host->heli;
    constexpr sFixedVector kWreckAt{-4586864, -6552453, 0};
    // The last argument makes it the wreck: no pilot, no health left and no target for the player.
    heli.Create(*sHeliModel, kWreckAt, 25, true);
    ASSERT_TRUE(heli.helicopter.IsValid());
    EXPECT_FALSE(heli.pilot.IsValid());
    EXPECT_FALSE(heli.helicopter.IsTargetable());
    EXPECT_EQ(heli.helicopter.GetHealth(), 0);
    EXPECT_LT(FlatDistance(heli.helicopter.GetPosition(), kWreckAt), kUnit);
    Vehicle kept;
    // A second handle on the same body. Release empties the helicopter's own handle, so only this
    // one can show that the vehicle is still in the world, and only through it can the test delete
    // it.
    kept.Assign(heli.helicopter);
    heli.Release();
    EXPECT_FALSE(heli.helicopter.IsValid());
    EXPECT_TRUE(kept.IsValid()) << "let go, not deleted";
    kept.Delete(0);
}

// Frames from the volley's start at which each target was marked and its
// rocket fired.
struct sVolley {
    std::vector<int32_t> marks;
    std::vector<int32_t> fires;
    // Stays -1 if no regroup came within the limit, which the checks for 0 or more then catch.
    int32_t regroupFrame = -1;
};

// Watches a volley from its first moment and has to be called right after BeginFiringRockets, with
// no frame between. It looks before it runs a frame, so a target marked within the SetState call
// counts as frame 0. Marks are read from the rising fired counter, launches from slots that go
// from idle to in flight.
sVolley WatchVolley(cHeadlessScriptRunner& runner, cAttackHelicopter& heli, int32_t limit) {
    sVolley volley;
    const uint32_t regroups = Visits(heli, "::Regroup");
    std::array<bool, kRocketSlots> flying{};
    // A rocket already out when the watch begins is noted as flying, so it is not taken for one of
    // this volley.
    for (size_t i = 0; i < flying.size(); ++i) flying[i] = heli.rockets[i].inFlight != 0;
    int32_t marked = 0;
    for (int32_t f = 0; f <= limit; ++f) {
        // A loop and not a single test, so that several marks made in one frame are each recorded,
        // with the same frame number.
        while (marked < heli.fired) {
            volley.marks.push_back(f);
            ++marked;
        }
        for (size_t i = 0; i < flying.size(); ++i) {
            // Only the change from idle to flying counts. A rocket on its way for many frames is
            // thus recorded once.
            const bool now = heli.rockets[i].inFlight != 0;
            if (now && !flying[i]) volley.fires.push_back(f);
            flying[i] = now;
        }
        // Comes after marks and launches have been read, so those of the last frame are not lost.
        if (Visits(heli, "::Regroup") > regroups) {
            volley.regroupFrame = f;
            break;
        }
        runner.RunFrames(1);
    }
    return volley;
}

TEST_F(ZhoC01PartsTest, AVolleyMarksATargetEveryTwentyFramesAndFiresEachFifteenFramesLater) {
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
    const sVolley volley = WatchVolley(*sRunner, heli, 400);
    ASSERT_EQ(volley.marks.size(), 12u);
    ASSERT_EQ(volley.fires.size(), 12u);
    for (size_t i = 0; i < volley.marks.size(); ++i) {
        SCOPED_TRACE(i);
        // With 20 frames between marks and 15 to the launch, the third target (i = 2) is marked at
        // frame 40 and its rocket leaves at 55.
        EXPECT_EQ(volley.marks[i], static_cast<int32_t>(i) * kRocketInterval);
        EXPECT_EQ(volley.fires[i] - volley.marks[i], kRocketDelay);
    }
    // The twelfth mark comes at 11 * 20 = 220 and its rocket at 235, so the regroup at 240 finds
    // all rockets launched.
    EXPECT_EQ(volley.regroupFrame, 12 * kRocketInterval);
    EXPECT_EQ(heli.attacksDone, 1);
}

TEST_F(ZhoC01PartsTest, ADeadHelicopterGoesThroughItsVolleyFiringNothing) {
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    heli.helicopter.Explode();
    // The explosion may take some frames to count as death, and the volley must begin only after
    // it.
    ASSERT_TRUE(RunUntil(60, [&heli] { return !heli.helicopter.IsAlive(); }));
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
    const sVolley volley = WatchVolley(*sRunner, heli, 400);
    // fired counts the steps of the volley and not the rockets launched, so it still reaches 12.
    // The regroup has to come as well, since the next attack follows from it.
    EXPECT_EQ(volley.marks.size(), 12u);
    EXPECT_TRUE(volley.fires.empty());
    EXPECT_GE(volley.regroupFrame, 0);
}

TEST_F(ZhoC01PartsTest, EachPointFiresItsRoofsVolleyLength) {
    struct sCase {
        const char* name;
        const sHeliConfig* config;
        int32_t index;
        size_t rockets;
    };
    const std::array<sCase, 7> cases{{
        {"A point 0", &kRoofA, 0, 12},
        {"A point 1", &kRoofA, 1, 12},
        {"B point 0", &kRoofB, 0, 14},
        {"B point 1", &kRoofB, 1, 15},
        {"C point 0", &kRoofC, 0, 11},
        {"C point 1", &kRoofC, 1, 11},
        {"C point 2", &kRoofC, 2, 11},
    }};
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        heli.Configure(*c.config);
        // Each volley is fired from a hover, whatever the roof's own table sets.
        heli.strafing = 0;
        // The point is set by hand and the volley entered directly. Going through FlyInToAttack
        // would choose a point by cycle or zone instead.
        heli.attackIndex = c.index;
        heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
        const sVolley volley = WatchVolley(*sRunner, heli, 400);
        EXPECT_EQ(volley.marks.size(), c.rockets);
        EXPECT_GE(volley.regroupFrame, 0);
        heli.ClearCallbacks();
        for (cHeliRocket& rocket : heli.rockets) rocket.End();
    }
}

TEST_F(ZhoC01PartsTest, AfterAHitTheTimingIsTenAndFifteenAndABusySlotWaitsAFrame) {
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    // Called directly, so the changed timing is tested without a hit and the regroup that would
    // follow it.
    heli.AfterFirstHit(kRoofA);
    EXPECT_EQ(heli.rocketDelay, kHitRocketDelay);
    EXPECT_EQ(heli.rocketInterval, kHitRocketInterval);
    EXPECT_EQ(heli.strafing, 0) << "roof A keeps hovering";
    // Slot 1 still has a rocket out when the volley reaches it.
    heli.rockets[1].Launch(heli.helicopter, heli.pilot, kRoofA.targets[0].front(), 1000);
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
    const sVolley volley = WatchVolley(*sRunner, heli, 60);
    ASSERT_GE(volley.marks.size(), 3u);
    EXPECT_EQ(volley.marks[0], 0);
    EXPECT_EQ(volley.marks[1], kHitRocketInterval + 1) << "slot 1 busy: slot 2 a frame later";
    EXPECT_EQ(volley.marks[2], 2 * kHitRocketInterval + 1);
    ASSERT_GE(volley.fires.size(), 1u);
    EXPECT_EQ(volley.fires[0], kHitRocketDelay);
    // The second rocket took slot 2, passing over the occupied slot 1.
    EXPECT_EQ(heli.rockets[2].busy, 1);
}

TEST_F(ZhoC01PartsTest, TheAttackPointIsCycledOrChosenByZoneAndBadTablesEndTheVolley) {
    struct sCase {
        const char* name;
        const sHeliConfig* config;
        sFixedVector player;
        int32_t before;
        int32_t after;
    };
    // Where the point must change, before differs from after; where it must stay, they are equal.
    // The last row shows that an edge belongs to its zone: it moves from 2 to 0, the west zone's
    // point, and not to the middle zone's 2.
    const std::array<sCase, 11> cases{{
        {"A cycles 0 to 1", &kRoofA, kOnRoofA, 0, 1},
        {"A cycles 1 to 0", &kRoofA, kOnRoofA, 1, 0},
        {"B north zone", &kRoofB, {-4420000, -6950000, kRoofZ}, 0, 1},
        {"B south zone", &kRoofB, {-4420000, -7050000, kRoofZ}, 1, 0},
        {"B outside every zone", &kRoofB, {-4420000, -6800000, kRoofZ}, 1, 1},
        {"C west zone", &kRoofC, {-4650000, -6740000, kRoofZ}, 1, 0},
        {"C middle zone", &kRoofC, {-4580000, -6740000, kRoofZ}, 0, 2},
        {"C east zone", &kRoofC, {-4500000, -6740000, kRoofZ}, 0, 1},
        {"C outside every zone, west", &kRoofC, {-4800000, -6740000, kRoofZ}, 2, 2},
        {"C outside every zone, east", &kRoofC, {-4400000, -6740000, kRoofZ}, 1, 1},
        {"C on a zone edge", &kRoofC, {-4623441, -6740000, kRoofZ}, 2, 0},
    }};
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stand(c.player, 0);
        heli.Configure(*c.config);
        heli.attackIndex = c.before;
        heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack));
        // The point is chosen within the SetState call, so no frame has to run first.
        EXPECT_EQ(heli.attackIndex, c.after);
        // A point that exists is flown to and not answered with a regroup. The count is still 0
        // when the faulty tables come, which then raise it to 1 and 2.
        EXPECT_EQ(Visits(heli, "::Regroup"), 0u);
        heli.ClearCallbacks();
    }

    // A cycle of 0 keeps the first point; a zone naming a point the roof
    // does not have, or a point without targets, ends the volley at once.
    sHeliConfig noCycle = kRoofA;
    // Changed on a copy, as the roof's own table is shared by the other tests.
    noCycle.cycleCount = 0;
    heli.Configure(noCycle);
    heli.attackIndex = 1;
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack));
    EXPECT_EQ(heli.attackIndex, 0);

    sHeliConfig farZone = kRoofB;
    // Zone 0 is the one the player stands in here, at the same spot as in the row for B's north
    // zone. The index 5 is still stored, but the state goes on to a regroup within the same call.
    farZone.zones[0].index = 5;
    Stand({-4420000, -6950000, kRoofZ}, 0);
    heli.Configure(farZone);
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack));
    EXPECT_EQ(heli.attackIndex, 5);
    EXPECT_EQ(Visits(heli, "::Regroup"), 1u) << "no such point: straight back";
    heli.ClearCallbacks();

    sHeliConfig noTargets = kRoofB;
    // Point 2 passes the fly-in without a regroup. That it has no targets comes out only when the
    // volley begins.
    noTargets.zones[0].index = 2;
    heli.Configure(noTargets);
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack));
    EXPECT_EQ(heli.attackIndex, 2);
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
    EXPECT_EQ(heli.fired, 0);
    EXPECT_EQ(Visits(heli, "::Regroup"), 2u) << "no targets: the volley ends unfired";
    heli.ClearCallbacks();
}

TEST_F(ZhoC01PartsTest, StrafeEndsAlternateEveryVolleyAndAReachedEndHoversThirtyFrames) {
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofC));
    cAttackHelicopter& heli = host->heli;
    // Inside C's west zone, so each of the fly-ins below chooses point 0 and the expected ends
    // stay the same.
    Stand({-4650000, -6740000, kRoofZ}, 0);
    const sFixedVector& point = kRoofC.attackPoints[0];
    const int32_t d = kRoofC.strafeHalfLength;
    // Each fly-in changes sides, so three in a row give 1, 0 and 1 again.
    for (const int32_t side : {1, 0, 1}) {
        SCOPED_TRACE(side);
        heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack));
        EXPECT_EQ(heli.strafeSide, side);
        // End 0 lies strafeHalfLength above the point along x and end 1 as far below it; y stays
        // that of the point.
        EXPECT_EQ(heli.strafeEnds[0].x, point.x + d);
        EXPECT_EQ(heli.strafeEnds[1].x, point.x - d);
        EXPECT_EQ(heli.strafeEnds[0].y, point.y);
        // The area that reports an arrival is set around the end the helicopter flies to now.
        EXPECT_EQ(heli.strafeArea.GetCentre().x, heli.strafeEnds[static_cast<size_t>(side)].x);
        EXPECT_EQ(heli.turning, 0);
    }
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
    // Reaching the end it flies to: the other end next, after a hover.
    heli.SwitchDirection();
    EXPECT_EQ(heli.strafeSide, 0);
    EXPECT_EQ(heli.turning, 1);
    // The turn leaves the old area in place and only marks it as out of date.
    EXPECT_EQ(heli.strafeAreaStale, 1);
    // After 21 frames the second rocket step has come and rebuilt the area, but the hover of 30
    // frames still runs. After 41 the third step finds it over. The hover thus ends at a rocket
    // step and not exactly at frame 30.
    sRunner->RunFrames(kRocketInterval + 1);
    EXPECT_EQ(heli.strafeAreaStale, 0) << "rebuilt at the next rocket";
    EXPECT_EQ(heli.strafeArea.GetCentre().x, point.x + d);
    EXPECT_EQ(heli.turning, 1) << "still hovering 20 frames on";
    sRunner->RunFrames(kRocketInterval);
    EXPECT_EQ(heli.turning, 0) << "the hover is over by the rocket after 30 frames";

    // B strafes only from its first hit, along y and 10 units each way.
    heli.Configure(kRoofB);
    EXPECT_EQ(heli.strafing, 0);
    heli.AfterFirstHit(kRoofB);
    EXPECT_EQ(heli.strafing, 1);
    // 10 units at 4096 each.
    EXPECT_EQ(heli.strafeHalfLength, 40960);
    // In B's south zone, which chooses point 0.
    Stand({-4420000, -7050000, kRoofZ}, 0);
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::FlyInToAttack));
    EXPECT_EQ(heli.strafeEnds[0].y, kRoofB.attackPoints[0].y + 40960);
    EXPECT_EQ(heli.strafeEnds[1].y, kRoofB.attackPoints[0].y - 40960);
}

TEST_F(ZhoC01PartsTest, AGunRunComesAfterTheRoofsVolleysWithTheDamageMultiplierAtFiveDuringIt) {
    struct sCase {
        const char* name;
        const sHeliConfig* config;
        int32_t volleys;
    };
    // The number is how many volleys the roof flies before a gun run.
    const std::array<sCase, 3> cases{{{"A", &kRoofA, 3}, {"B", &kRoofB, 2}, {"C", &kRoofC, 1}}};
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        heli.Configure(*c.config);
        EXPECT_EQ(heli.attacksPerGunRun, c.volleys);
        // One volley short: it flies in again after its pause.
        heli.attacksDone = c.volleys - 1;
        // One helicopter runs through all three roofs, so the visits are compared with the counts
        // from before.
        const uint32_t flyIns = Visits(heli, "::FlyInToAttack");
        const uint32_t runs = Visits(heli, "::GunRun");
        // The pause is where the choice between another volley and a gun run is made, so the test
        // enters there.
        heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::PauseToRegroup));
        sRunner->RunFrames(cAttackHelicopter::kPauseFrames - 1);
        EXPECT_EQ(Visits(heli, "::FlyInToAttack"), flyIns);
        sRunner->RunFrames(2);
        EXPECT_EQ(Visits(heli, "::FlyInToAttack"), flyIns + 1);
        EXPECT_EQ(Visits(heli, "::GunRun"), runs);
        // Its last volley: the gun run.
        heli.attacksDone = c.volleys;
        heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::PauseToRegroup));
        sRunner->RunFrames(cAttackHelicopter::kPauseFrames + 1);
        ASSERT_EQ(Visits(heli, "::GunRun"), runs + 1);
        for (const Ped& ped : heli.guns.gunners) EXPECT_TRUE(ped.IsValid());
        for (const Ped& ped : heli.guns.dummies) EXPECT_TRUE(ped.IsValid());
        // The multiplier is set on the player's ped for the length of the run and must be back to
        // normal once the gunners are gone.
        EXPECT_EQ(DamageMultiplier(), cGunsOnHeli::kRunMultiplier);
        EXPECT_FALSE(heli.helicopter.IsTargetable());
        // The end of the run is seen by its first gunner disappearing.
        ASSERT_TRUE(RunUntil(cAttackHelicopter::kGunRunFrames + 1, [&heli] { return !heli.guns.gunners[0].IsValid(); }));
        EXPECT_EQ(DamageMultiplier(), cGunsOnHeli::kNormalMultiplier);
        // Without the return to 0 the next pause would start another gun run at once.
        EXPECT_EQ(heli.attacksDone, 0);
        for (const Ped& ped : heli.guns.dummies) EXPECT_FALSE(ped.IsValid());
        heli.ClearCallbacks();
        sRunner->RunFrames(1);
    }
}

TEST_F(ZhoC01PartsTest, ARetreatHandsOverWithin120FramesAndPlacesTheHelicopter) {
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    // Starts a volley, so the retreat has something to break off.
    heli.SetState(MVK_SCRIPT_FN(cAttackHelicopter::BeginFiringRockets));
    heli.Retreat(kBStart, 270, host->MakeCallback(MVK_SCRIPT_FN(cHost::Moved)));
    EXPECT_FALSE(heli.healthBar.IsValid());
    EXPECT_FALSE(heli.helicopter.IsTargetable());
    ASSERT_TRUE(RunUntil(cAttackHelicopter::kMoveFrames + 1, [this] { return host->moved > 0; }));
    sRunner->RunFrames(1);
    EXPECT_EQ(host->moved, 1);
    const sFixedVector at = heli.helicopter.GetPosition();
    // Measured with the height this time, as the helicopter is put on the point itself.
    EXPECT_LT(Length(Sub(at, kBStart)), kUnit);
    EXPECT_EQ(Wrapped(heli.helicopter.GetHeading()), 270);
    // The single visit is the volley's first step, made before the retreat. A volley still running
    // would have added more.
    EXPECT_EQ(Visits(heli, "::StationaryAttack"), 1u) << "the volley stopped";
    // Another full time limit passes, so a timer left behind would hand over a second time within
    // it.
    sRunner->RunFrames(cAttackHelicopter::kMoveFrames);
    EXPECT_EQ(host->moved, 1) << "handed over once";
}

TEST_F(ZhoC01PartsTest, TheCrashApproachSpinsTwentyDegreesAFrameAndKeepsWhereItEnded) {
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofC));
    cAttackHelicopter& heli = host->heli;
    // The first pass flies towards the crash point from C's start point, the second begins right
    // at it. Both must spin and hand over.
    for (const bool atPoint : {false, true}) {
        SCOPED_TRACE(atPoint ? "at the crash point" : "flying to it");
        // The approach cleans the helicopter up as it ends, so the second pass needs a new one.
        if (!heli.helicopter.IsValid()) {
            ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofC));
        }
        host->moved = 0;
        heli.PlaceAt(atPoint ? kCrashPoint : kRoofC.startPoints[0], 0);
        sRunner->RunFrames(1);
        heli.CrashApproach(kCrashPoint, host->MakeCallback(MVK_SCRIPT_FN(cHost::Moved)));
        EXPECT_FALSE(heli.healthBar.IsValid());
        // Headings are folded into 0 to 359 before they are compared, and so is their difference:
        // from 350 on to 10 is a turn of 20 and not of -340.
        int32_t heading = Wrapped(heli.helicopter.GetHeading());
        for (int32_t f = 0; f < 3; ++f) {
            sRunner->RunFrames(1);
            const int32_t now = Wrapped(heli.helicopter.GetHeading());
            // Whole degrees read back from the body's turn.
            EXPECT_NEAR(Wrapped(now - heading), cAttackHelicopter::kSpinDegrees, 1) << f;
            heading = now;
        }
        Vehicle wreck;
        // The clean-up empties the helicopter's own handle. This second one lets the test read the
        // body until then.
        wreck.Assign(heli.helicopter);
        sFixedVector seen{};
        int32_t seenHeading = 0;
        // RunUntil asks this before each frame, so seen and seenHeading hold what the helicopter
        // showed just before the frame that handed over.
        ASSERT_TRUE(RunUntil(cAttackHelicopter::kMoveFrames + 1, [&] {
            if (host->moved == 0 && wreck.IsValid()) {
                seen = wreck.GetPosition();
                seenHeading = wreck.GetHeading();
            }
            return host->moved > 0;
        }));
        EXPECT_EQ(host->moved, 1);
        EXPECT_LT(Length(Sub(heli.lastPosition, seen)), kUnit) << "where it stood as it ended";
        const int32_t turned = Wrapped(heli.lastHeading - seenHeading);
        // The heading noted may be one frame older than lastHeading, so a difference of none or of
        // one spin step is right, each with a degree of rounding.
        EXPECT_TRUE(turned <= 1 || std::abs(turned - cAttackHelicopter::kSpinDegrees) <= 1) << turned;
        if (atPoint) {
            EXPECT_LT(FlatDistance(heli.lastPosition, kCrashPoint), cAttackHelicopter::kCrashRadius + kUnit);
        }
        EXPECT_FALSE(heli.helicopter.IsValid()) << "cleaned up";
        EXPECT_FALSE(heli.pilot.IsValid());
        if (wreck.IsValid()) wreck.Reset();
    }
}

TEST_F(ZhoC01PartsTest, WithTheHelicopterGoneTheRetreatAndTheCrashStillHandOverAfter120Frames) {
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "crash approach" : "retreat");
        ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofC));
        cAttackHelicopter& heli = host->heli;
        host->moved = 0;
        // With no helicopter there is no arrival to wait for, so only the time limit can hand
        // over.
        heli.helicopter.Delete(0);
        const sCallbackHandle done = host->MakeCallback(MVK_SCRIPT_FN(cHost::Moved));
        if (crash) {
            heli.CrashApproach(kCrashPoint, done);
        } else {
            heli.Retreat(kBStart, 270, done);
        }
        // One frame short of the limit nothing has been reported; the two frames after it reach
        // past the limit.
        sRunner->RunFrames(cAttackHelicopter::kMoveFrames - 1);
        EXPECT_EQ(host->moved, 0);
        sRunner->RunFrames(2);
        EXPECT_EQ(host->moved, 1);
        // The second pass sets up the same object again and needs it emptied.
        heli.Cleanup();
    }
}

// --- the roof camera, the safe box and the lock-on help ------------------------------

TEST_F(ZhoC01PartsTest, TheCameraPointLiesAFraction4096Over90492FromTheFarEnd) {
    struct sCase {
        int32_t from;
        int32_t to;
        int32_t divisor;
        int32_t expected;
    };
    // The result is to + (from - to) * 4096 / divisor. The first row gives 92570 * 4096 / 90492 =
    // 4190 after truncation, so the camera lies about one unit from the far end. A divisor of 0
    // gives the far end itself.
    const std::array<sCase, 4> cases{{
        {-4641955, -4734525, 90492, -4734525 + static_cast<int32_t>(int64_t{92570} * 4096 / 90492)},
        {-4537589, -4446945, 90492, -4446945 - static_cast<int32_t>(int64_t{90644} * 4096 / 90492)},
        {-6870548, -6783836, 90492, -6783836 - static_cast<int32_t>(int64_t{86712} * 4096 / 90492)},
        {100, 200, 0, 200},
    }};
    for (const sCase& c : cases) {
        EXPECT_EQ(cCameraManager::CameraCoordinate(c.from, c.to, c.divisor), c.expected) << c.from << " " << c.to;
    }
    // The product is taken in 64 bits before the division.
    EXPECT_EQ(cCameraManager::CameraCoordinate(1000000, 0, 4096), 1000000);
    // A negative offset is cut towards zero and not rounded down: the exact -45263.7 becomes
    // -45263. In 32 bits the product of about 4.1 billion would overflow.
    EXPECT_EQ(cCameraManager::CameraCoordinate(-1000000, 0, 90492), static_cast<int32_t>(int64_t{-1000000} * 4096 / 90492));
}

TEST_F(ZhoC01PartsTest, TheRoofCameraFollowsAlongOneAxisAndReaimsEveryTenFramesUntilStopped) {
    struct sCase {
        const char* name;
        size_t roof;
        uint8_t xAxis;
        int32_t direction;
    };
    const std::array<sCase, 3> cases{{{"A", 0, 1, 1}, {"B", 1, 1, -1}, {"C", 2, 0, -1}}};
    cCameraManager& camera = host->camera;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sRoof& roof = kRoofs[c.roof];
        // The roof's ammo place serves as a spot on the right roof.
        Stand(roof.ammo, 0);
        sRunner->RunFrames(1);
        camera.Start(roof.cameraFrom, roof.cameraTo, roof.cameraTime);
        EXPECT_EQ(camera.active, 1);
        EXPECT_EQ(camera.xAxis, c.xAxis);
        EXPECT_EQ(camera.direction, c.direction);
        // Only one coordinate is fixed: x where xAxis is set, y otherwise. The other follows the
        // player.
        const int32_t from = c.xAxis != 0 ? roof.cameraFrom.x : roof.cameraFrom.y;
        const int32_t to = c.xAxis != 0 ? roof.cameraTo.x : roof.cameraTo.y;
        EXPECT_EQ(camera.cameraCoordinate, cCameraManager::CameraCoordinate(from, to, cCameraManager::kDivisor));
        // The point looked at lies kBackDistance from the camera, against direction, so the sign
        // decides which way the camera faces.
        EXPECT_EQ(camera.lookAtCoordinate, camera.cameraCoordinate - c.direction * cCameraManager::kBackDistance);
        EXPECT_FALSE(GetPlayer(0).Player()->CamManager().GetHoldFlag());
        // Settled on the player after its first shot: the camera sits at
        // the fixed coordinate, level with him on the other axis.
        sRunner->RunFrames(roof.cameraTime + 2 * cCameraManager::kReaimFrames + 1);
        // Reads the player's place anew on each call, so the same check serves before and after he
        // walks.
        const auto expected = [&camera, &c] {
            const sFixedVector at = Player().GetPosition();
            return c.xAxis != 0 ? sFixedVector{camera.cameraCoordinate, at.y, camera.cameraHeight}
                                : sFixedVector{at.x, camera.cameraCoordinate, camera.cameraHeight};
        };
        const auto seen = [] { return GetCameraPosition(GetPlayer(0)); };
        EXPECT_LT(Length(Sub(seen(), expected())), kUnit);
        // The player walks along the roof: the next aims follow him.
        const sFixedVector along = c.xAxis != 0 ? sFixedVector{0, 4 * kUnit, 0} : sFixedVector{4 * kUnit, 0, 0};
        // He moves along the axis that the camera follows. A move along the fixed one would leave
        // the camera where it is.
        Stand(Add(Player().GetPosition(), along), 0);
        sRunner->RunFrames(3 * cCameraManager::kReaimFrames);
        EXPECT_LT(Length(Sub(seen(), expected())), kUnit) << "re-aimed";
        // Stopped, it aims no more.
        camera.ClearCallbacks();
        // Cleared by hand, as ClearCallbacks drops the next re-aim but is not relied on here to
        // reset the flag.
        camera.active = 0;
        const sFixedVector held = seen();
        Stand(Add(Player().GetPosition(), along), 0);
        sRunner->RunFrames(3 * cCameraManager::kReaimFrames);
        // A tighter limit than before, an eighth of a unit. The player has gone 4 units, so even
        // one more re-aim would exceed it.
        EXPECT_LT(Length(Sub(seen(), held)), kUnit / 8) << "stopped";
    }
}

TEST_F(ZhoC01PartsTest, TheSafeBoxSwitchesThePlayersProofsOnEveryCrossing) {
    const sSafeBox& box = kRoofs[0].safeBox;
    // Halfway between the two corners, at roof height.
    const sFixedVector inside{(box.corner1.x + box.corner2.x) / 2, (box.corner1.y + box.corner2.y) / 2, kRoofZ};
    const auto hurtBy = [](int32_t kind) {
        sDamageInfo damage;
        damage.amount = 10;
        damage.damageKind = kind;
        // Only asks whether the damage would count; nothing is dealt, so the player keeps his
        // health through all the rounds.
        return Player().GetEntity()->CanBeDamagedBy(damage);
    };
    // Bullets, a vehicle's hit and a heavy blow; fire is no business of it.
    const std::array<int32_t, 3> kinds{1, 8, 6};
    cPlayerSafeSpot& spot = host->safeSpot;
    // SetUp has made the player proof against nearly everything. With all of it off, the proofs
    // seen below can come from the box alone.
    Player().SetProofs(false, false, false, false, false, false, false, false, false);
    for (const bool startInside : {true, false}) {
        SCOPED_TRACE(startInside ? "started inside" : "started outside");
        Stand(startInside ? inside : kOnRoofA, 0);
        sRunner->RunFrames(1);
        spot.Start(box);
        sRunner->RunFrames(2);
        for (int32_t crossing = 0; crossing < 3; ++crossing) {
            // Even crossings are on the side where the player started: inside, outside, inside for
            // the first pass and the reverse for the second.
            const bool in = (crossing % 2 == 0) == startInside;
            SCOPED_TRACE(in ? "inside" : "outside");
            for (const int32_t kind : kinds) EXPECT_EQ(hurtBy(kind), !in) << kind;
            EXPECT_TRUE(Player().GetFirstProof() == in);
            EXPECT_TRUE(hurtBy(5)) << "fire still hurts";
            // Moves him to the other side for the next round. It also happens after the third
            // check, so the first pass ends outside and leaves no proofs to the second.
            Stand(in ? kOnRoofA : inside, 0);
            sRunner->RunFrames(2);
        }
        spot.ClearCallbacks();
    }
}

TEST_F(ZhoC01PartsTest, TheLockOnHelpShowsAtFiveShotsAndIsRetriedWhileRefused) {
    ASSERT_TRUE(HasContextHelp());
    cRocketLockOnHelp& help = host->lockOn;
    // Refused behind a faded screen: tried every 2 frames, the count kept.
    FadeOutNow(GetPlayer(0), 0, true, true);
    sRunner->RunFrames(2);
    // The count is put at the threshold by hand, and the check entered directly, so no rocket has
    // to be fired.
    help.shotCount = cRocketLockOnHelp::kShotsPerHelp;
    help.SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::CheckIfHelpNeeded));
    const uint32_t tries = Visits(help, "::CheckIfHelpNeeded");
    sRunner->RunFrames(2 * cRocketLockOnHelp::kRetryFrames);
    // The visit from SetState is already in tries. Two retry periods add exactly two, so the check
    // neither stops nor runs each frame.
    EXPECT_EQ(Visits(help, "::CheckIfHelpNeeded"), tries + 2);
    EXPECT_EQ(help.shotCount, cRocketLockOnHelp::kShotsPerHelp);
    EXPECT_NE(GetCurrentHelpText(), cRocketLockOnHelp::kHelpText);
    FadeInNow(GetPlayer(0), 0, true, true);
    // The count goes back to 0 only when the help has been accepted, so it marks the moment the
    // text appears.
    ASSERT_TRUE(RunUntil(30, [&help] { return help.shotCount == 0; }));
    EXPECT_EQ(GetCurrentHelpText(), cRocketLockOnHelp::kHelpText);
    // After showing the help the process returns to its waiting state, from which the next five
    // shots are counted.
    EXPECT_EQ(Visits(help, "::Begin"), 1u);
    const uint32_t settled = Visits(help, "::CheckIfHelpNeeded");
    // With the help shown the retries must have ended.
    sRunner->RunFrames(10);
    EXPECT_EQ(Visits(help, "::CheckIfHelpNeeded"), settled);
    // Below five it only goes back to waiting.
    help.shotCount = 4;
    help.SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::CheckIfHelpNeeded));
    EXPECT_EQ(help.shotCount, 4);
    // Too few shots lead back to waiting as well, with the count kept.
    EXPECT_EQ(Visits(help, "::Begin"), 2u);
}

TEST_F(ZhoC01PartsTest, TheFifthRocketFiredBringsTheHelpThirtyFramesLater) {
    ClearHelp();
    cRocketLockOnHelp& help = host->lockOn;
    // Takes away whatever an earlier test left, so the rocket slot holds the launcher given next.
    Player().RemoveAllWeapons();
    Player().GiveWeapon(kRocketLauncher, 20, false);
    ASSERT_EQ(Player().GetWeaponInSlot(cRocketLockOnHelp::kRocketSlot), kRocketLauncher);
    Stand(kOnRoofA, 90);
    help.SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::Begin));
    // Another weapon's shots, the launcher carried, do not count.
    Player().GiveWeapon(kPistol, -1, false);
    Player().SelectWeaponSlot(GetWeaponSlot(kPistol));
    for (int32_t i = 0; i < 3; ++i) {
        Player().FireWeapon(255);
        sRunner->RunFrames(10);
    }
    EXPECT_EQ(help.shotCount, 0);
    Player().SelectWeaponSlot(cRocketLockOnHelp::kRocketSlot);
    sRunner->RunFrames(2);
    for (int32_t shot = 1; shot <= cRocketLockOnHelp::kShotsPerHelp; ++shot) {
        SCOPED_TRACE(shot);
        const int32_t before = help.shotCount;
        Player().FireWeapon(255);
        // The shot is counted some frames after the call, so the test waits for the counter
        // itself.
        ASSERT_TRUE(RunUntil(90, [&] { return help.shotCount > before; }));
        EXPECT_EQ(help.shotCount, before + 1);
        // Leaves time for the pause after a shot to end before the next one is fired. The last
        // shot is left out, because the delay after it is what is measured next.
        if (shot < cRocketLockOnHelp::kShotsPerHelp) sRunner->RunFrames(cRocketLockOnHelp::kAfterShotFrames + 2);
    }
    EXPECT_EQ(help.shotCount, cRocketLockOnHelp::kShotsPerHelp);
    // The help is due kAfterShotFrames after the fifth shot. It must not be there two frames
    // before and must be there two frames after.
    sRunner->RunFrames(cRocketLockOnHelp::kAfterShotFrames - 2);
    EXPECT_NE(GetCurrentHelpText(), cRocketLockOnHelp::kHelpText);
    sRunner->RunFrames(4);
    EXPECT_EQ(GetCurrentHelpText(), cRocketLockOnHelp::kHelpText);
    EXPECT_EQ(help.shotCount, 0);
    Player().RemoveAllWeapons();
}

// --- the lifts --------------------------------------------------------------------

enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };
// The same four ways for each ride. A tap goes through the pad, a hold is asked of the sequence
// directly in Press.
constexpr std::array<eWay, 4> kWays{eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing};
const char* WayName(eWay way) {
    switch (way) {
        case eWay::kPlayed: return "played";
        case eWay::kTapped: return "tapped";
        case eWay::kHeld: return "held";
        case eWay::kMissing: return "missing";
    }
    return "";
}

// Ties an index into kLifts and the host's lifts to the names of the sequences for its two rides.
struct sRide {
    size_t lift;
    const char* up;
    const char* down;
};
constexpr std::array<sRide, 3> kRides{{{0, kLiftAUp, kLiftADown}, {1, kLiftBUp, kLiftBDown}, {2, kLiftCUp, kLiftCDown}}};

// Adds to the parts' fixture what a ride needs: setting up a lift, opening and finishing the gate
// game, skipping the scene and checking the floor reached. RideUp and RideDown start a ride and
// see it to its end handle; ExpectAtFloor then reads what the host noted there. All of them work
// on the lifts of the current host.
class ZhoC01LiftTest : public ZhoC01PartsTest {
protected:
    cLift& Lift(size_t i) { return host->lifts[i]; }

    void SetUpLift(size_t i) {
        cLift& lift = Lift(i);
        lift.Setup(kLifts[i]);
        ASSERT_TRUE(lift.platform.IsValid());
        lift.startHandle = host->MakeCallback(MVK_SCRIPT_FN(cHost::RideStarted));
        lift.endHandle = host->MakeCallback(MVK_SCRIPT_FN(cHost::RideEnded));
    }

    static bool GameOpen() { return Pda().GetCurrentAppId() == Gui::cLiftGateSmashApp::kAppId; }
    // Null if another app, or none, is in front, so it is used only after OpenTheGame has returned
    // true.
    static Gui::cLiftGateSmashApp* App() { return dynamic_cast<Gui::cLiftGateSmashApp*>(Pda().GetCurrentApp()); }

    static bool OpenTheGame() {
        // False if the game does not open in time, so the caller's assertion reports it.
        if (!RunUntil(kAppFrames, [] { return GameOpen(); })) return false;
        // Past its slide in: an app still switching in is not closed.
        sRunner->RunFrames(30);
        return App() != nullptr;
    }
    static bool GameClosesSoon() { return RunUntil(30, [] { return !GameOpen(); }); }

    static void Press(eWay way, const cLift& lift, int32_t frame, bool& pressed) {
        if (way != eWay::kTapped && way != eWay::kHeld) return;
        // The sequence is looked up on each call, since the lift holds none before the scene is
        // loaded and none after it ends.
        sSequence* s = lift.slot >= 0 ? lift.Slot(lift.slot) : nullptr;
        if (s == nullptr || s->playing == 0 || frame % kPressEvery != 0) return;
        if (way == eWay::kHeld) {
            // Sets the request on the sequence itself and does not go through the pad.
            s->holdSkipRequest = 1;
        } else {
            PadInput().InjectButtons(0, kTapButton);
        }
        // Set only when a skip was really asked for. A ride that ended before any press would
        // otherwise pass for a skipped one.
        pressed = true;
    }

    // Runs a started ride to its end handle, skipping it as asked.
    void RunRide(eWay way, const cLift& lift) {
        // The host may have seen rides before, so the end is a rise above this count and not above
        // 0.
        const int32_t ends = host->ends;
        bool pressed = false;
        for (int32_t f = 0; f < kSceneLimit && host->ends == ends; ++f) {
            Press(way, lift, f, pressed);
            sRunner->RunFrames(1);
        }
        if (way == eWay::kTapped || way == eWay::kHeld) {
            EXPECT_TRUE(pressed);
        }
        // It ends once.
        sRunner->RunFrames(30);
    }

    // The player at the floor's exit with its heading, the platform there.
    void ExpectAtFloor(size_t i, bool top) {
        const cLift& lift = Lift(i);
        const sLiftTable& table = kLifts[i];
        EXPECT_EQ(lift.atTop, top ? 1 : 0);
        // A lift that has arrived offers nothing by itself: it is not armed and shows neither halo
        // nor arrow until it is run again.
        EXPECT_EQ(lift.armed, 0);
        EXPECT_FALSE(lift.halo.IsValid());
        EXPECT_FALSE(lift.arrow.IsValid());
        const sFixedVector& exit = table.points[top ? cLift::kTopExit : cLift::kBottomExit];
        // The place from the moment of the end handle, not where the player stands now.
        const sFixedVector& at = host->endedAt;
        EXPECT_LT(FlatDistance(at, exit), kUnit);
        EXPECT_LT(std::abs(at.z - exit.z), 2 * kUnit);
        // Whole degrees read back from the body's turn.
        EXPECT_NEAR(Wrapped(host->endedHeading), Wrapped(table.headings[top ? 1 : 0]), 1);
        const sFixedVector rest = lift.platform.GetPosition();
        const sFixedVector& ground = table.points[cLift::kPlatform];
        EXPECT_EQ(rest.x, ground.x);
        EXPECT_EQ(rest.y, ground.y);
        // Compared exactly: at the top the platform has risen by kLiftHeight and at the bottom it
        // is back at its table height, with nothing lost in the steps.
        EXPECT_EQ(rest.z, ground.z + (top ? kLiftHeight : 0));
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_EQ(lift.sound, -1) << "the motor stopped";
    }

    // Into the bottom halo facing the lift, the ride up with its game won.
    void RideUp(size_t i, const char* name, eWay way) {
        cLift& lift = Lift(i);
        const sLiftTable& table = kLifts[i];
        if (way == eWay::kMissing) {
            // Set before Run, so the ride already finds its file missing.
            const std::array<std::string_view, 1> names{name};
            SetSequenceFilesMissing(names);
        }
        Stand(table.points[cLift::kBottomHalo], table.headings[cLift::kEnterHeadingIndex]);
        sRunner->RunFrames(1);
        // Compared with later, as the counter keeps running over several rides on one host.
        const int32_t starts = host->starts;
        // With true the ride waits for the player to win or lose the gate game; RideDown passes
        // false and starts without it.
        lift.Run(name, true);
        ASSERT_TRUE(OpenTheGame()) << "the gate game";
        EXPECT_EQ(host->starts, starts) << "the scene waits for the game";
        // Ends the game from outside as won. The start handle then follows within 60 frames,
        // before the scene is played or skipped.
        App()->Finish(Gui::cLiftGateSmashApp::kResultPass);
        ASSERT_TRUE(RunUntil(60, [&] { return host->starts > starts; }));
        EXPECT_TRUE(GameClosesSoon());
        RunRide(way, lift);
    }

    void RideDown(size_t i, const char* name, eWay way) {
        cLift& lift = Lift(i);
        const sLiftTable& table = kLifts[i];
        if (way == eWay::kMissing) {
            const std::array<std::string_view, 1> names{name};
            SetSequenceFilesMissing(names);
        }
        // Any heading will do at the top.
        Stand(table.points[cLift::kTopHalo], table.headings[cLift::kEnterHeadingIndex] + 180);
        sRunner->RunFrames(1);
        const int32_t starts = host->starts;
        lift.Run(name, false);
        ASSERT_TRUE(RunUntil(10, [&] { return host->starts > starts; })) << "no game, no heading check";
        EXPECT_FALSE(GameOpen());
        RunRide(way, lift);
    }
};

TEST_F(ZhoC01LiftTest, EveryRideUpAndDownEndsAtTheOtherFloorsExitPlayedSkippedOrMissing) {
    for (const sRide& ride : kRides) {
        SCOPED_TRACE(ride.up);
        ASSERT_NO_FATAL_FAILURE(SetUpLift(ride.lift));
        for (const eWay way : kWays) {
            SCOPED_TRACE(WayName(way));
            // Each way takes one ride up and one down, so the count must rise by exactly one each
            // time.
            const int32_t ends = host->ends;
            ASSERT_NO_FATAL_FAILURE(RideUp(ride.lift, ride.up, way));
            EXPECT_EQ(host->ends, ends + 1);
            ExpectAtFloor(ride.lift, true);
            ASSERT_NO_FATAL_FAILURE(RideDown(ride.lift, ride.down, way));
            EXPECT_EQ(host->ends, ends + 2);
            ExpectAtFloor(ride.lift, false);
            // RideUp and RideDown only ever set the list, so it is emptied here before the next
            // ride.
            const std::array<std::string_view, 0> none{};
            SetSequenceFilesMissing(none);
        }
    }
}

TEST_F(ZhoC01LiftTest, ARideMovesThePlatformHalfAUnitAtEachStepCue) {
    ASSERT_NO_FATAL_FAILURE(SetUpLift(1));
    cLift& lift = Lift(1);
    const sLiftTable& table = kLifts[1];
    Stand(table.points[cLift::kBottomHalo], table.headings[cLift::kEnterHeadingIndex]);
    // Without the gate game, so the scene starts within a few frames.
    lift.Run(kLiftBUp, false);
    ASSERT_TRUE(RunUntil(10, [this] { return host->starts > 0; }));
    const int32_t ground = lift.platform.GetPosition().z;
    // Starts with the height on the ground, so the first step has something to be compared with.
    std::vector<int32_t> heights{ground};
    for (int32_t f = 0; f < kSceneLimit && host->ends == 0; ++f) {
        sRunner->RunFrames(1);
        const int32_t z = lift.platform.GetPosition().z;
        // Frames without a cue leave the height as it was and add nothing. The frame of the end
        // handle is left out, so only heights reached during the ride are judged.
        if (host->ends == 0 && z != heights.back()) heights.push_back(z);
    }
    ASSERT_EQ(host->ends, 1);
    // Guards against a ride that ends without steps, for which the loop over the differences would
    // have nothing to check.
    ASSERT_GE(heights.size(), 20u);
    // Each change must be one step exactly; a cue dropped or run twice in a frame would show as
    // another difference.
    for (size_t i = 1; i < heights.size(); ++i) EXPECT_EQ(heights[i] - heights[i - 1], cLift::kStep) << i;
    EXPECT_EQ(heights.back() - ground, kLiftHeight);
}

TEST_F(ZhoC01LiftTest, TheBottomLetsThePlayerInOnlyFacingTheLift) {
    // The player has to face within less than 60 degrees of the lift. For a lift at 270, 211 is 59
    // off and gets in, while 210 is 60 off and does not. The difference goes round through 0: 359
    // is 1 off a lift at 0, and -90 counts as 270.
    struct sCase {
        int32_t player;
        int32_t lift;
        bool in;
    };
    const std::array<sCase, 10> cases{{
        {270, 270, true}, {211, 270, true}, {329, 270, true}, {210, 270, false}, {330, 270, false},
        {90, 270, false}, {-90, 270, true}, {359, 0, true}, {300, 0, false}, {301, 0, true},
    }};
    for (const sCase& c : cases) EXPECT_EQ(cLift::FacesLift(c.player, c.lift), c.in) << c.player << " " << c.lift;

    ASSERT_NO_FATAL_FAILURE(SetUpLift(0));
    cLift& lift = Lift(0);
    const sLiftTable& table = kLifts[0];
    Stand(table.points[cLift::kBottomHalo], table.headings[cLift::kEnterHeadingIndex] + 180);
    sRunner->RunFrames(1);
    lift.Run(kLiftAUp, true);
    const uint32_t checks = Visits(lift, "::CheckPlayerInside");
    sRunner->RunFrames(10);
    // Ten frames give five looks, all refusing him, and the process goes on looking.
    EXPECT_EQ(Visits(lift, "::CheckPlayerInside"), checks + 5) << "looked at every 2 frames";
    EXPECT_FALSE(GameOpen());
    EXPECT_EQ(Visits(lift, "::Start_DoMiniGame"), 0u);
    // 30 degrees off the lift's heading is within the limit, so turning on the spot is enough to
    // be let in.
    Player().SetHeading(table.headings[cLift::kEnterHeadingIndex] + 30);
    ASSERT_TRUE(RunUntil(4, [&lift] { return Visits(lift, "::Start_DoMiniGame") > 0; }));
    ASSERT_TRUE(OpenTheGame());
    App()->Finish(Gui::cLiftGateSmashApp::kResultPass);
    RunRide(eWay::kTapped, lift);
    ExpectAtFloor(0, true);
}

TEST_F(ZhoC01LiftTest, APlayerInACarIsWaitedForUntilHeGetsOut) {
    for (const bool top : {false, true}) {
        SCOPED_TRACE(top ? "at the top" : "at the bottom");
        ASSERT_NO_FATAL_FAILURE(SetUpLift(2));
        cLift& lift = Lift(2);
        // Set by hand, so the way down can be tested without riding up first.
        lift.atTop = top ? 1 : 0;
        const sLiftTable& table = kLifts[2];
        const sFixedVector& haloAt = table.points[top ? cLift::kTopHalo : cLift::kBottomHalo];
        Stand(haloAt, table.headings[cLift::kEnterHeadingIndex]);
        Vehicle car = creation::CreateVehicle(*sCarModel, 0, 1, 0);
        ASSERT_TRUE(car.IsValid());
        // Handed to the fixture before the next assertion, so TearDown finds the car even if he
        // cannot be put into it.
        cars.push_back(car);
        car.SetPosition(haloAt);
        car.SetHeading(table.headings[cLift::kEnterHeadingIndex]);
        ASSERT_TRUE(Player().WarpIntoVehicle(car, 0, 0));
        sRunner->RunFrames(2);
        lift.Run(top ? kLiftCDown : kLiftCUp, !top);
        sRunner->RunFrames(20);
        EXPECT_EQ(host->starts, 0);
        EXPECT_FALSE(GameOpen());
        // Still armed: the car only holds the ride back and does not use up the offer.
        EXPECT_EQ(lift.armed, 1);
        Player().WarpOutOfVehicleTo(haloAt, 1, 0);
        Player().SetHeading(table.headings[cLift::kEnterHeadingIndex]);
        if (top) {
            ASSERT_TRUE(RunUntil(30, [this] { return host->starts > 0; }));
        } else {
            ASSERT_TRUE(OpenTheGame());
            App()->Finish(Gui::cLiftGateSmashApp::kResultPass);
        }
        RunRide(eWay::kTapped, lift);
        ExpectAtFloor(2, !top);
        // The checks of the next pass compare with 0.
        host->starts = 0;
        host->ends = 0;
        // The same lift is set up again on the next pass, so its platform is deleted and the lift
        // shut down first.
        if (lift.platform.IsValid()) lift.platform.Delete(0);
        lift.Shutdown();
        // The ride down leaves the second pass at the bottom, but the first pass ends at the top;
        // the lift starts the next one from the bottom again.
        lift.atTop = 0;
    }
}

TEST_F(ZhoC01LiftTest, AQuitGameUnlocksThePlayerAndTheLiftReArmsOnceHeLeavesTheHalo) {
    ASSERT_NO_FATAL_FAILURE(SetUpLift(1));
    cLift& lift = Lift(1);
    const sLiftTable& table = kLifts[1];
    const int32_t facing = table.headings[cLift::kEnterHeadingIndex];
    Stand(table.points[cLift::kBottomHalo], facing);
    lift.Run(kLiftBUp, true);
    ASSERT_TRUE(OpenTheGame());
    // Quitting is the one result that gives no ride.
    App()->Finish(Gui::cLiftGateSmashApp::kResultQuit);
    EXPECT_TRUE(GameClosesSoon());
    sRunner->RunFrames(20);
    EXPECT_EQ(host->starts, 0) << "no ride";
    // The lift now waits for the player to leave the halo. Without this step he would still stand
    // in it and be put into the game again at once.
    EXPECT_EQ(Visits(lift, "::LeaveAndTryAgain"), 1u);
    EXPECT_FALSE(IsPlayerInputLocked(GetPlayer(0))) << "the player may walk off";
    const uint32_t checks = Visits(lift, "::CheckPlayerInside");
    sRunner->RunFrames(20);
    // No look at all in 20 frames, where an armed lift looks every 2.
    EXPECT_EQ(Visits(lift, "::CheckPlayerInside"), checks) << "standing in the halo changes nothing";
    Stand(table.points[cLift::kBottomExit], facing);
    ASSERT_TRUE(RunUntil(10, [&] { return Visits(lift, "::CheckPlayerInside") > checks; })) << "re-armed";
    EXPECT_EQ(lift.armed, 1);
    Stand(table.points[cLift::kBottomHalo], facing);
    ASSERT_TRUE(OpenTheGame()) << "offered again";
    // A lost game leads to a ride just as a won one does.
    App()->Finish(Gui::cLiftGateSmashApp::kResultFail);
    ASSERT_TRUE(RunUntil(60, [this] { return host->starts > 0; })) << "a lost game still opens the gate";
    RunRide(eWay::kTapped, lift);
    ExpectAtFloor(1, true);
}

TEST_F(ZhoC01LiftTest, TheHelicopterFliesInOnlyOnTheRideWhoseVehicleWasSet) {
    ASSERT_NO_FATAL_FAILURE(StartRoof(kRoofA));
    cAttackHelicopter& heli = host->heli;
    // The lift without a vehicle goes first. Lift 0 then gets the same helicopter, so the
    // difference comes from the vehicle handle alone.
    for (const size_t i : {size_t{1}, size_t{0}}) {
        SCOPED_TRACE(i);
        ASSERT_NO_FATAL_FAILURE(SetUpLift(i));
        cLift& lift = Lift(i);
        const bool flies = i == 0;
        if (flies) lift.vehicle.Assign(heli.helicopter);
        // Back over the middle before each ride, so both passes start from the same place.
        heli.PlaceAt(kHeliCentre, 0);
        const sLiftTable& table = kLifts[i];
        Stand(table.points[cLift::kBottomHalo], table.headings[cLift::kEnterHeadingIndex]);
        const int32_t ends = host->ends;
        lift.Run(kRides[i].up, false);
        ASSERT_TRUE(RunUntil(10, [this] { return host->starts > 0; }));
        const sFixedVector start = heli.helicopter.GetPosition();
        // Compares two truth values, so one line covers both passes: the helicopter must be at the
        // start of its flight if it flies in, and must not be there otherwise.
        EXPECT_EQ(FlatDistance(start, kFlyInStart) < kUnit, flies);
        EXPECT_EQ(FlatDistance(start, kHeliCentre) < kUnit, !flies);
        RunRide(eWay::kPlayed, lift);
        EXPECT_EQ(host->ends, ends + 1);
        const sFixedVector end = heli.helicopter.GetPosition();
        if (flies) {
            // Asks only that it came nearer, since the ride can end before it arrives.
            EXPECT_LT(FlatDistance(end, kFlyInPoint), FlatDistance(start, kFlyInPoint)) << "on its way in";
            // The lift gives up its handle at the end, but the helicopter itself stays, still held
            // by the attack part.
            EXPECT_FALSE(lift.vehicle.IsValid()) << "let go at the end";
            EXPECT_TRUE(heli.helicopter.IsValid());
        } else {
            EXPECT_LT(FlatDistance(end, kHeliCentre), kUnit);
        }
        // The next pass waits for starts to rise above 0. ends is not reset, as it is compared
        // with the count taken before the ride.
        host->starts = 0;
    }
}

}  // namespace
