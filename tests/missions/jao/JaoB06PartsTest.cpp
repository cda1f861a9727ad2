// JAO_B06's helicopter ride on the sample city, each process driven by a
// stand-in of the mission's main process that hands it the models and the
// helicopter the mission will: the player's helicopter with its pilot and
// its door gunner, the eight routes, the hit points, the damage bar and the
// camera, and what its clean-up gives the player back; the base's chain
// reaction; the two ground waves; the pier goons and the boats with their
// escapes. One game serves the program (or its shard).

#include "missions/jao/JaoB06Base.h"
#include "missions/jao/JaoB06Copter.h"
#include "missions/jao/JaoB06Enemy.h"
#include "missions/jao/JaoB06Pier.h"
#include "missions/jao/JaoB06Rocket.h"
#include "missions/jao/JaoB06Scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/vehicles/Heli.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob06::At;
using jaob06::cAIBase;
using jaob06::cAIBoat;
using jaob06::cAICopter;
using jaob06::cAISpawner;
using jaob06::cHeliCam;
using jaob06::cAIPier;
using jaob06::cAttackWave;
using jaob06::cAIRocket;
using jaob06::cEnemyCopter;
using jaob06::cFleePed;
using jaob06::cRocketWave;
using jaob06::cPierGoon;
using jaob06::cSpawnGoon;
using jaob06::Fx;

constexpr uint32_t kSeed = 279;
constexpr int32_t kHelicopterModel = 3;
constexpr int32_t kBoatModel = 11;
constexpr int32_t kEnemyModel = 45;
// Given to the player before the copter's set-up, so that the tests can see it taken away for the
// ride and given back by the clean-up.
constexpr int32_t kPistol = 5;
constexpr int32_t kPistolAmmo = 40;
// On the base's ground east of its buildings, where the sectors round the
// base and the pier are held.
constexpr sFixedVector kNearBase = At(-2128.5, -1638.07);
// West of the base: beyond the pier goons' 42.5 and the pier's 75.0.
constexpr sFixedVector kAwayFromPier = At(-2176.95, -1641.93);
// Within 42.5 of the first goon's start, beyond 75.0 of the pier's centre.
constexpr sFixedVector kAtGoonTrigger = At(-2142.54, -1583.82);
// On the pier's end, within 75.0 of its centre.
constexpr sFixedVector kOnPier = At(-2049.41, -1588.56);

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Signed, so that frame numbers can be subtracted and compared with the -1 that means "not yet" in
// the host's frame fields and in the wave test's list of deaths.
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// The result is in fixed-point units like the positions, so callers compare it with multiples of
// kFixedOne: 3.0 apart in x and 4.0 in y is 12288 and 16384 units, which gives 20480, or 5 *
// kFixedOne. The squares are taken in double because such products soon outgrow 32 bits.
int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
}
// Leaves the heights out, for peds and boats whose z is settled by the ground or the water and not
// by the point they were put at.
int64_t Distance2D(const sFixedVector& a, const sFixedVector& b) { return Distance({a.x, a.y, 0}, {b.x, b.y, 0}); }

// A hit of the damage kind as the weapons report it: the last damage type
// and the damaged event, the health left to the test.
void Hit(const Entity& victim, int32_t kind) {
    // The hit is put down to the player, and no health changes here: whatever a test then finds
    // changed was done by the process that listens for the damaged event.
    sDamageInfo damage;
    damage.attacker = Player().GetEntity();
    damage.damageKind = kind;
    // The qualified name makes this a direct call of cEntity's own OnDamaged, past any override in
    // the victim's class. The victim must be valid, since its entity is used unchecked.
    victim.GetEntity()->cEntity::OnDamaged(damage);
}

// Matches the end of the recorded state name, so that callers can leave out the class in front of
// it. A process without a record, or without a state, has the empty name and is in none of the
// states asked for.
bool InState(const cScriptProcessBase& process, std::string_view state) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    const std::string_view name = record != nullptr && record->state != nullptr ? record->state : "";
    // The sizes are compared first because the subtraction is unsigned: with a name shorter than
    // the state it would wrap, and substr would throw.
    return name.size() >= state.size() && name.substr(name.size() - state.size()) == state;
}

// Frames left on the process's frame timer to the member; -1 without one.
int32_t TimerTo(const cScriptProcessBase& process, std::string_view callback) {
    // Takes the first frame timer that matches. The callback is compared whole, class name
    // included, unlike the state in InState. A timer due in this very frame gives 0, which is why
    // callers test for >= 0 and not for > 0.
    for (const sScriptWait& wait : ScriptProbe().ListWaits(process)) {
        if (std::string_view(ScriptProbe().WaitKindName(wait.kind)) != "frame timer") continue;
        if (wait.callback != nullptr && std::string_view(wait.callback) == callback) return wait.dueFrame - Now();
    }
    return -1;
}

// The objective on screen is the mission text of the id.
bool Shows(uint16_t textId) {
    // Compares the characters, not the pointers. The walk stops at the first difference or at the
    // end of the shown text, and the last comparison then holds only if both ended together: "AB"
    // against "ABC" stops with 0 against C and is false. A text that is missing on either side
    // counts as not shown.
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* wanted = ScriptTextById(textId);
    if (shown == nullptr || wanted == nullptr) return false;
    while (*shown != 0 && *shown == *wanted) {
        ++shown;
        ++wanted;
    }
    return *shown == *wanted;
}

// The bars the HUD makes and the values each is given.
class cRecordingBar : public iHudBar {
public:
    cRecordingBar(std::unique_ptr<iHudBar> next, std::vector<int32_t>& values) : mNext(std::move(next)), mValues(values) {}
    void SetValue(int32_t value, bool deferred) override {
        mValues.push_back(value);
        if (mNext) mNext->SetValue(value, deferred);
    }
    void SetVisible(bool on) override {
        if (mNext) mNext->SetVisible(on);
    }
    void SetHiddenOverride(bool on) override {
        if (mNext) mNext->SetHiddenOverride(on);
    }
    void StartPopIn(uint8_t countdown, uint8_t length) override {
        if (mNext) mNext->StartPopIn(countdown, length);
    }

private:
    std::unique_ptr<iHudBar> mNext;
    std::vector<int32_t>& mValues;
};

// Stands in front of the bars in force: each bar made through it is wrapped, and the bars it makes
// write into one list of values. A test that wants the values of one step therefore clears the
// list before that step.
class cRecordingBars : public iHudBars {
public:
    explicit cRecordingBars(iHudBars* next) : mNext(next) {}
    std::unique_ptr<iHudBar> MakeBar(int32_t colourIndex, int32_t secondColour, int32_t x, int32_t y, int32_t maximum,
                                     int32_t labelTextId, int32_t length, int32_t height, int32_t framePaletteRow,
                                     int32_t fillPaletteRow) override {
        xs.push_back(x);
        lastMaximum = maximum;
        lastLabel = labelTextId;
        // Without bars to pass the call on to, the wrapper is made around null, so the caller
        // still gets a bar and its values are still recorded.
        std::unique_ptr<iHudBar> next =
            mNext != nullptr ? mNext->MakeBar(colourIndex, secondColour, x, y, maximum, labelTextId, length, height,
                                              framePaletteRow, fillPaletteRow)
                             : nullptr;
        return std::make_unique<cRecordingBar>(std::move(next), values);
    }
    void SetAllVisible(bool on) override {
        if (mNext != nullptr) mNext->SetAllVisible(on);
    }
    std::vector<int32_t> xs;
    std::vector<int32_t> values;
    int32_t lastMaximum = 0;
    int32_t lastLabel = 0;

private:
    iHudBars* mNext;
};

// The main process's part: the models it hands over, the processes it
// owns, and how often each report came.
class cHost : public cScriptProcess<cHost, 10> {
public:
    // Only places the requests; the models arrive over the following frames, and SetUp of the
    // fixture runs the game until they have.
    cHost() {
        helicopterModel.Request(kHelicopterModel);
        boatModel.Request(kBoatModel);
        enemyModel.Request(kEnemyModel);
    }
    void Arrived() { ++arrivals; }
    void BaseDone() { ++baseReports; }
    void WaveDone() { ++waveReports; }
    void PierDone() { ++pierDone; }
    void PierEscaped() { ++pierEscaped; }
    void EnemyThirdHit() { ++thirdHits; }
    void EnemyDestroyed() { ++destroyed; }
    // The scenes' reports keep the frame in which they came, since the scene tests check their
    // order and the gaps between them and not just that they were made.
    void BaseSetup() { baseSetupFrame = static_cast<int32_t>(ScriptFrameCounter()); }
    void HeliSetup() { heliSetupFrame = static_cast<int32_t>(ScriptFrameCounter()); }
    void SceneDone() {
        ++sceneDone;
        doneFrame = static_cast<int32_t>(ScriptFrameCounter());
    }
    void OutroSetup() { outroSetupFrame = static_cast<int32_t>(ScriptFrameCounter()); }
    // Wraps a method of the host for a process's report field. The counters and frames below are
    // then all a test needs to read to see which reports came.
    sCallbackHandle Handle(const sScriptFn<cHost>& fn) { return MakeCallback(fn); }

    int32_t arrivals = 0;
    int32_t baseReports = 0;
    int32_t waveReports = 0;
    int32_t pierDone = 0;
    int32_t pierEscaped = 0;
    int32_t thirdHits = 0;
    int32_t destroyed = 0;
    int32_t baseSetupFrame = -1;
    int32_t heliSetupFrame = -1;
    int32_t outroSetupFrame = -1;
    int32_t doneFrame = -1;
    int32_t sceneDone = 0;
    // The requests are declared before the processes and so are destroyed after them: members go
    // in reverse order, and the models stay requested until the last process that was handed one
    // is gone.
    ModelRequest helicopterModel;
    ModelRequest boatModel;
    ModelRequest enemyModel;
    cAICopter copter;
    cAIBase base;
    cAttackWave wave;
    cAIPier pier;
    cRocketWave rocketWave;
    cEnemyCopter enemy;
    jaob06::cCutscene_Intro intro;
    jaob06::cCutscene_Outro outro;
};

class JaoB06PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // googletest runs this once for each suite, and a fixture derived from this one is a suite
        // of its own. TearDownTestSuite lets the runner go in between, so each of them starts from
        // a newly started game.
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        ASSERT_TRUE(LoadMissionText("JAO_B06"));
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    void SetUp() override {
        host = std::make_unique<cHost>();
        // A test may have ended with the screen dark, as the base's fade or a scene can leave it;
        // the fade is undone before anything of the next test runs.
        if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), 0, {}, false, true);
        RestPlayerAt(*sRunner, kNearBase, 5, true);
        const auto loaded = [&] {
            return host->helicopterModel.IsLoaded() && host->boatModel.IsLoaded() && host->enemyModel.IsLoaded();
        };
        // Loading needs frames to go on, so the game is run one frame at a time, for 120 at the
        // most; after that the assertion fails the test instead of letting it hang.
        for (int32_t i = 0; i < 120 && !loaded(); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(loaded());
    }

    void TearDown() override {
        // The copter's clean-up empties its own handle but leaves the helicopter in the world, so
        // a copy is taken first; without it nothing could delete the helicopter afterwards.
        Vehicle helicopter = host->copter.helicopter;
        host->copter.Cleanup();
        if (helicopter.IsValid()) helicopter.Delete(0);
        DeleteBase();
        // The callbacks go before the gunmen do, so that no process is left to answer the deletion
        // of a gunman as if he had been killed.
        for (cAISpawner& spawner : host->wave.spawners) {
            spawner.ClearCallbacks();
            spawner.goon.ClearCallbacks();
            if (spawner.goon.gunman.IsValid()) spawner.goon.gunman.Delete(0);
        }
        for (cAIBoat& boat : host->pier.boats) boat.Remove(true);
        for (cPierGoon& goon : host->pier.goons) {
            if (goon.goon.IsValid()) goon.goon.Delete(0);
        }
        host->pier.Cleanup();
        DeleteRocketWave();
        DeleteEnemy();
        // Vehicles from MakeVehicle gather here over a whole test, one for each pass of a test's
        // loop, and are deleted together.
        for (Vehicle& vehicle : made) {
            if (vehicle.IsValid()) vehicle.Delete(0);
        }
        // Only now may the host go, since all the steps above work on its members.
        host.reset();
        // The state of the group is kept by the game's swap manager and not by the host, so the
        // burnt base of one test would still be there in the next.
        gScriptMain.SwapManager().SetObjectGroupState(cAIBase::kObjectGroup, 0);
        HUDText::ResetAll();
        sRunner->RunFrames(2);
    }

    void DeleteRocketWave() {
        cRocketWave& wave = host->rocketWave;
        for (cAIRocket& man : wave.rocketMen) {
            man.ClearCallbacks();
            if (man.rocketMan.IsValid()) man.rocketMan.Delete(0);
        }
        for (cFleePed& ped : wave.bystanders) {
            ped.ClearCallbacks();
            if (ped.bystander.IsValid()) ped.bystander.Delete(0);
        }
        wave.Cleanup();
        // These are peds that a process had already let go of. Its own handle is empty by then, so
        // the loops above pass them over and only the test's copy can still reach them.
        for (Ped& ped : madePeds) {
            if (ped.IsValid()) ped.Delete(0);
        }
    }

    void DeleteEnemy() {
        cEnemyCopter& enemy = host->enemy;
        // Both handles are copied ahead of the clean-up, so that the deletions below do not depend
        // on what it leaves in the process.
        Vehicle helicopter = enemy.helicopter;
        Ped pilot = enemy.pilot;
        enemy.Cleanup();
        if (pilot.IsValid()) pilot.Delete(0);
        if (helicopter.IsValid()) helicopter.Delete(0);
    }

    void DeleteBase() {
        cAIBase& base = host->base;
        base.Cleanup();
        for (DynamicProp* prop : {&base.propA, &base.propB}) {
            if (prop->IsValid()) prop->Delete(0);
        }
    }

    static void PutPlayer(const sFixedVector& at) {
        // Two frames follow the move, so that the processes that watch the player's place have run
        // with the new one before the caller looks at them.
        Player().SetPosition(at, 1);
        sRunner->RunFrames(2);
    }

    // Frames until the test holds, at most limit.
    template <class tTest>
    static bool RunUntil(tTest&& test, int32_t limit) {
        // The test is tried before the first frame and once more after the last: a limit of 10
        // runs at most 10 frames but tries 11 times, and a condition that already holds costs no
        // frame at all.
        for (int32_t i = 0; i < limit; ++i) {
            if (test()) return true;
            sRunner->RunFrames(1);
        }
        return test();
    }

    void SetUpCopter() {
        // The report is in place before the set-up, so no arrival can go by without a receiver.
        host->copter.arrivalReport = host->Handle(MVK_SCRIPT_FN(cHost::Arrived));
        host->copter.Setup(host->helicopterModel);
        sRunner->RunFrames(2);
        // A failed assertion leaves this helper only, not the test that called it; the test then
        // goes on with the failure noted.
        ASSERT_TRUE(host->copter.helicopter.IsValid());
    }

    // Everything made here has the player's helicopter model, whatever part it plays in a test.
    // Keeping it in the list hands its deletion to TearDown, so tests need not delete it
    // themselves.
    Vehicle MakeVehicle(const sFixedVector& at) {
        Vehicle vehicle = creation::CreateVehicle(host->helicopterModel, 0, 1, 0);
        vehicle.SetPosition(at, 0, 0);
        made.push_back(vehicle);
        return vehicle;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    std::unique_ptr<cHost> host;
    std::vector<Vehicle> made;
    std::vector<Ped> madePeds;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB06PartsTest::sRunner;

// --- the copter ------------------------------------------------------------------------

TEST_F(JaoB06PartsTest, TheCopterTakesOffWithItsPilotAndThePlayerAsDoorGunner) {
    Player().GiveWeapon(kPistol, kPistolAmmo, true);
    SetUpCopter();
    const cAICopter& copter = host->copter;
    // Two frames have passed since the set-up and the helicopter is already flying, hence the 3.0
    // allowed for its place.
    EXPECT_LT(Distance(copter.helicopter.GetPosition(), cAICopter::kStart), 3 * kFixedOne);
    EXPECT_NEAR(copter.helicopter.GetHeading(), cAICopter::kStartHeading, 2);
    EXPECT_EQ(copter.helicopter.GetHealth(), 255);
    EXPECT_EQ(copter.hitPoints, 255);
    const Ped driver = copter.helicopter.GetDriver(false);
    ASSERT_TRUE(driver.IsValid());
    EXPECT_TRUE(driver.Equals(copter.pilot));
    EXPECT_EQ(driver.GetPedType(), cAICopter::kHelicopterPed);

    cPlayer* player = Player().GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(Player().IsAttached());
    EXPECT_EQ(player->ScriptSettings().doorGunner, 1);
    EXPECT_EQ(Player().GetWeaponInSlot(cAICopter::kGunnerSlot), cAICopter::kGunnerWeapon) << "the door gun";
    EXPECT_EQ(Player().HasWeapon(kPistol), false) << "his own weapons are stored";
    EXPECT_TRUE(player->GetWeaponInventory().IsSelectionLocked());
    EXPECT_TRUE(Player().GetEntity()->IsRatePinned()) << "the set-up takes him out of the update thinning";

    // Route 0 starts only once the helicopter is within 7.0 of its approach.
    host->copter.SetRoute(0);
    EXPECT_EQ(copter.waypoint, 1);
    sRunner->RunFrames(3);
    EXPECT_EQ(TimerTo(copter, "cAICopter::UpdateWaypoint"), -1) << "still on the way";
    const sFixedVector approach = cAICopter::kApproach;
    // Off by 6.5 along x alone, it is inside the 7.0, so the frame timer that was missing just
    // above has to appear.
    copter.helicopter.SetPosition({approach.x + Fx(6.5), approach.y, approach.z}, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return TimerTo(copter, "cAICopter::UpdateWaypoint") >= 0; }, 10));
}

// Each route flown by putting the helicopter at its waypoints in turn: the
// waypoints it goes to, the pauses it makes there and the high camera.
TEST_F(JaoB06PartsTest, EachRouteVisitsItsWaypointsPausesAndReportsAsItsRuleSays) {
    // The three lists are read with one index, so each must have an entry for each visit.
    struct sCase {
        int32_t route;
        std::vector<int32_t> visits;
        // Paused at each visit: the frames, or 0 where it flies on.
        std::vector<int32_t> pauses;
        // The high camera once the visit is done (on the next leg where it
        // flies on).
        std::vector<uint8_t> high;
        bool reports;
    };
    const std::vector<int32_t> none15(15, 0);
    // Four patterns are covered. Routes 0, 3 and 5 swing to and fro, as in 1, 2, 1, 0, 1, 2;
    // routes 1 and 7 go round, from 3 back to 0; routes 2 and 6 run once and report; route 4 flies
    // past 0 to 3 without a pause and then swings between 4 and 6.
    const sCase cases[] = {
        {0, {1, 2, 1, 0, 1, 2}, {180, 180, 180, 180, 180, 180}, {0, 0, 0, 0, 0, 0}, false},
        {1, {0, 1, 2, 3, 0, 1}, {150, 150, 150, 150, 150, 150}, {0, 0, 0, 0, 0, 0}, false},
        {2, {0, 1, 2}, {0, 0, 0}, {0, 0, 0}, true},
        {3, {1, 2, 3, 2, 1, 0, 1}, {120, 120, 120, 120, 120, 120, 120}, {0, 0, 0, 0, 0, 0, 0}, false},
        {4,
         {0, 1, 2, 3, 4, 5, 6, 5, 4, 5, 6},
         {0, 0, 0, 0, 120, 120, 120, 120, 120, 120, 120},
         {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         false},
        {5, {0, 1, 0, 1}, {300, 300, 300, 300}, {0, 0, 0, 0}, false},
        {6, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, none15, std::vector<uint8_t>(15, 1), true},
        {7, {0, 1, 2, 3, 0}, {240, 240, 240, 240, 240}, {1, 1, 1, 1, 1}, false},
    };
    SetUpCopter();
    cAICopter& copter = host->copter;
    copter.target = MakeVehicle(At(-2200.0, -1430.0, 40.0));
    for (const sCase& c : cases) {
        SCOPED_TRACE("route " + std::to_string(c.route));
        // Route 6 follows route 4 in the mission: the camera it left on.
        if (c.route == 6) copter.highCamera = 1;
        // The one host counts through all the routes, so each route is judged by what it adds to
        // the count.
        const int32_t arrivalsBefore = host->arrivals;
        copter.SetRoute(c.route);
        sRunner->RunFrames(1);
        for (size_t v = 0; v < c.visits.size(); ++v) {
            SCOPED_TRACE("visit " + std::to_string(v));
            // Kept apart from copter.waypoint, which moves on by itself where the route has no
            // pause; the change is one of the signs of arrival below.
            const int32_t at = copter.waypoint;
            EXPECT_EQ(at, c.visits[v]);
            copter.helicopter.SetPosition(cAICopter::Waypoint(c.route, at).point, 0, 0);
            int32_t pause = -1;
            // An arrival shows in one of three ways: the timer of a pause, a new waypoint where
            // the route flies on, or the report after the last waypoint. The last reading of the
            // timer stays in pause, and -1 there means that no pause was begun.
            const bool arrived = RunUntil(
                [&] {
                    pause = TimerTo(copter, "cAICopter::UpdateWaypoint");
                    return pause >= 0 || copter.waypoint != at || host->arrivals != arrivalsBefore;
                },
                8);
            ASSERT_TRUE(arrived);
            EXPECT_EQ(copter.highCamera, c.high[v]);
            if (c.pauses[v] == 0) {
                EXPECT_EQ(pause, -1) << "no pause on the way";
                // The copter has already gone on to the next waypoint here, so calling
                // UpdateWaypoint as well would skip one.
                continue;
            }
            // The timer is read a frame or so after it was set, so a little less than the whole
            // pause may be left: for 180 frames, anything from 178 to 181 is accepted.
            EXPECT_GE(pause, c.pauses[v] - 2);
            EXPECT_LE(pause, c.pauses[v] + 1);
            // Called by hand in place of the timer, since waiting out pauses of up to 300 frames
            // at every visit would make the test very long.
            copter.UpdateWaypoint();
        }
        if (c.reports) {
            EXPECT_EQ(host->arrivals, arrivalsBefore + 1) << "the arrival report, once past the last waypoint";
            const int32_t stays = copter.waypoint;
            // A route that has reported must stay where it is: 30 more frames bring neither a
            // second report nor another waypoint.
            sRunner->RunFrames(30);
            EXPECT_EQ(host->arrivals, arrivalsBefore + 1);
            EXPECT_EQ(copter.waypoint, stays);
        } else {
            EXPECT_EQ(host->arrivals, arrivalsBefore);
        }
    }
    EXPECT_EQ(cAICopter::PauseOf(2), 0);
    EXPECT_EQ(cAICopter::PauseOf(6), 0);
}

TEST_F(JaoB06PartsTest, OnlyGunfireAndRocketsCostHitPointsAndThreeRocketsSendItDown) {
    // The bars in force have to be found before the recorder is registered, because it passes its
    // calls on to what it was given here and must not be given itself.
    cRecordingBars bars(cSeam<iHudBars>::Find());
    const cSeamRegistration<iHudBars> registration(bars);
    SetUpCopter();
    cAICopter& copter = host->copter;
    const Vehicle& heli = copter.helicopter;
    ASSERT_EQ(bars.xs.size(), 1u);
    EXPECT_EQ(bars.lastMaximum, 225) << "the bar's range is the health above 30";
    EXPECT_EQ(bars.lastLabel, cAICopter::kDamageBarLabel);

    const struct {
        int32_t kind;
        int32_t cost;
    } costs[] = {{1, 1}, {2, 1}, {0, 0}, {3, 0}, {6, 0}, {7, 0}, {11, 0}};
    int32_t points = 255;
    for (const auto& c : costs) {
        SCOPED_TRACE("damage type " + std::to_string(c.kind));
        Hit(heli, c.kind);
        sRunner->RunFrames(2);
        points -= c.cost;
        EXPECT_EQ(copter.hitPoints, points);
        EXPECT_EQ(copter.damageTaken, 255 - points);
    }
    // Back to the full 255, so that the three rockets below come out at round figures.
    copter.hitPoints = 255;

    const struct {
        int32_t points;
        int32_t health;
    } rockets[] = {{170, 190}, {85, 130}, {0, 30}};
    for (const auto& r : rockets) {
        SCOPED_TRACE("down to " + std::to_string(r.points));
        // Emptied before each hit, so that the last value is known to come from this one.
        bars.values.clear();
        Hit(heli, 10);
        sRunner->RunFrames(2);
        EXPECT_EQ(copter.hitPoints, r.points);
        EXPECT_EQ(heli.GetHealth(), r.health);
        ASSERT_FALSE(bars.values.empty());
        EXPECT_EQ(bars.values.back(), r.points > 0 ? 255 - r.points : 225);
    }
    // The spin damping is read from the engine's own helicopter class; the cast gives null if the
    // entity is of another class, which the next line catches.
    const auto* engine = dynamic_cast<const cHeli*>(heli.GetEntity());
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetSpinDamping(), cAICopter::kDownSpinDamping);
    EXPECT_FALSE(heli.GetFirstProof()) << "going down, it takes the player's fire";
    EXPECT_TRUE(InState(copter.camera, "State_Killed"));
    // With no hit points left the vehicle still has a health of 30: it is on its way down but not
    // yet destroyed.
    EXPECT_TRUE(heli.IsAlive());

    // The vehicle table's own steps between the hits.
    const struct {
        int32_t points;
        // Each pair of rows stands on the two sides of a threshold: 191 points still give 255 and
        // 190 give 190, and 161 still give 190 while 160 give 160. The health therefore holds
        // through a whole step and drops only when the points reach the next one.
        int32_t health;
    } steps[] = {{255, 255}, {191, 255}, {190, 190}, {161, 190}, {160, 160}, {131, 160},
                 {130, 130}, {81, 130},  {80, 80},   {31, 80},   {30, 30},   {0, 30}};
    for (const auto& s : steps) EXPECT_EQ(cAICopter::HealthFor(s.points), s.health) << s.points;
}

TEST_F(JaoB06PartsTest, TheDamageBarStandsAtTheHudsLeftEdge) {
    const struct {
        uint32_t width;
        uint32_t height;
        int32_t x;
    } screens[] = {{1024, 768, 20}, {2436, 1125, -229}};
    // The view size outlives the test, so the one found here is put back at the end.
    const uint32_t width = GetScreenWidth();
    const uint32_t height = GetScreenHeight();
    cRecordingBars bars(cSeam<iHudBars>::Find());
    const cSeamRegistration<iHudBars> registration(bars);
    SetUpCopter();
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        SetViewSize(s.width, s.height);
        // The x is given only when a bar is made, so after a change of the view size the bar has
        // to be taken away and made again to move.
        host->copter.ShowDamageBar(false);
        host->copter.ShowDamageBar(true);
        ASSERT_FALSE(bars.xs.empty());
        EXPECT_EQ(bars.xs.back(), s.x);
    }
    SetViewSize(width, height);
}

// The camera is the mean of its last 16 samples, 24.0 above and 4.5 behind
// the helicopter, 30.0 above while the high camera is on.
TEST_F(JaoB06PartsTest, TheCameraFollowsTheMeanOfItsLastSixteenSamples) {
    SetUpCopter();
    cAICopter& copter = host->copter;
    const Vehicle& heli = copter.helicopter;
    const sFixedVector hold = At(-2140.0, -1640.0, 18.0);
    // The helicopter flies on by itself, so it is put back before every frame; otherwise the
    // samples would come from different places and their mean would lag behind it.
    const auto holdStill = [&](int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            heli.SetPosition(hold, 0, 0);
            sRunner->RunFrames(1);
        }
    };
    // Two frames more than there are samples, so that none from the flight before the hold is left
    // in the mean.
    holdStill(cHeliCam::kSamples + 2);
    // The last frame may have moved it again, and the expected points below are worked out from
    // where it is now.
    heli.SetPosition(hold, 0, 0);
    const int32_t low = heli.GetOffsetPosition(cHeliCam::kCameraOffset).z;
    EXPECT_NEAR(copter.camera.cameraPoint.z, low, 64);
    EXPECT_NEAR(copter.camera.lookPoint.z, heli.GetOffsetPosition(cHeliCam::kLookOffset).z, 64);
    EXPECT_LT(Distance2D(copter.camera.cameraPoint, heli.GetOffsetPosition(cHeliCam::kCameraOffset)), kFixedOne);

    copter.highCamera = 1;
    // Eight of the sixteen samples are now taken at 30.0 and eight remain from 24.0, so the mean
    // is 27.0, which is 3.0 above the low camera.
    holdStill(cHeliCam::kSamples / 2);
    EXPECT_NEAR(copter.camera.cameraPoint.z, low + Fx(3.0), 96) << "half the samples up at 30.0";
    // With nine more frames, seventeen in all, the last low sample has dropped out and the camera
    // stands the full 6.0 higher.
    holdStill(cHeliCam::kSamples / 2 + 1);
    EXPECT_NEAR(copter.camera.cameraPoint.z, low + Fx(6.0), 64);
    EXPECT_TRUE(InState(copter.camera, "State_Active"));
}

TEST_F(JaoB06PartsTest, TheCleanUpLeavesThePlayerFreeWithHisOwnWeapons) {
    Player().GiveWeapon(kPistol, kPistolAmmo, true);
    SetUpCopter();
    cAICopter& copter = host->copter;
    // A copy, because the clean-up empties the copter's handle and the checks below still ask
    // about the helicopter itself.
    const Vehicle heli = copter.helicopter;
    // A route under way gives the clean-up running work to stop, which the timers at the end of
    // the test are checked for.
    host->copter.SetRoute(1);
    sRunner->RunFrames(20);
    const sFixedVector before = Player().GetPosition();
    copter.Cleanup();
    sRunner->RunFrames(3);

    cPlayer* player = Player().GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(Player().IsAttached());
    // Compared without the height: he was in the air with the helicopter and now comes down to the
    // ground below.
    EXPECT_LT(Distance2D(Player().GetPosition(), before), 4 * kFixedOne) << "he stands at his spot";
    EXPECT_TRUE(Player().HasWeapon(kPistol));
    EXPECT_FALSE(Player().HasWeapon(cAICopter::kGunnerWeapon));
    EXPECT_FALSE(player->GetWeaponInventory().IsSelectionLocked());
    EXPECT_EQ(player->ScriptSettings().doorGunner, 0);
    EXPECT_FALSE(Player().GetEntity()->IsRatePinned()) << "active again";
    // No proof of the set-up's and collisions on.
    constexpr uint16_t kSetUpProofs = 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x100 | 0x400 | 0x800 | 0x2000 | 0x8000;
    EXPECT_EQ(Player().GetEntity()->ProofFlags() & kSetUpProofs, 0);
    EXPECT_FALSE(copter.pilot.IsValid());
    EXPECT_FALSE(heli.GetDriver(false).IsValid()) << "the pilot is deleted";
    EXPECT_FALSE(copter.helicopter.IsValid());
    EXPECT_TRUE(heli.IsValid()) << "the helicopter stays in the world";
    // A timer left on either process would later call into one that has already been wound up.
    EXPECT_TRUE(FrameTimersOf(copter) == 0 && FrameTimersOf(copter.camera) == 0);
}

// --- the base --------------------------------------------------------------------------

TEST_F(JaoB06PartsTest, TheTargetsHitOrAPropsDeathSetsOffTheChainReaction) {
    enum class eTrigger : uint8_t { kTargetHit, kPropADies, kPropBDies, kPropsMissing };
    const struct {
        const char* name;
        eTrigger trigger;
    } cases[] = {{"the target hit", eTrigger::kTargetHit},
                 {"prop A destroyed", eTrigger::kPropADies},
                 {"prop B destroyed", eTrigger::kPropBDies},
                 {"no props made", eTrigger::kPropsMissing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The new host is built before the old one is released, so its model requests are placed
        // while the old ones still stand; the test therefore does not wait for loading here, as
        // SetUp does.
        host = std::make_unique<cHost>();
        // The pass before left the group in its burnt state, and each pass has to start from the
        // base as it was.
        gScriptMain.SwapManager().SetObjectGroupState(cAIBase::kObjectGroup, 0);
        cAIBase& base = host->base;
        base.report = host->Handle(MVK_SCRIPT_FN(cHost::BaseDone));
        base.Setup();
        if (c.trigger == eTrigger::kPropsMissing) {
            // Everything is gone before the active state begins, so there is nothing left that
            // could be hit or destroyed; the chain reaction has to start without an event.
            base.propA.Delete(0);
            base.propB.Delete(0);
            base.target.Delete(0);
        } else {
            ASSERT_TRUE(base.propA.IsValid() && base.propB.IsValid() && base.target.IsValid());
            EXPECT_LT(Distance(base.target.GetPosition(), cAIBase::kTarget), kFixedOne);
        }
        // Set-up and active state are two steps, and it is the test that makes the second one,
        // after it has arranged what the state will find.
        base.SetState(MVK_SCRIPT_FN(cAIBase::State_Active));
        sRunner->RunFrames(5);
        if (c.trigger != eTrigger::kPropsMissing) {
            EXPECT_FALSE(IsFading(GetPlayer(0), true, false)) << "nothing yet";
            // A hit on a prop does not count: only its destruction.
            Hit(base.propA, 1);
            sRunner->RunFrames(3);
            EXPECT_FALSE(IsFading(GetPlayer(0), true, false));
        }
        switch (c.trigger) {
            case eTrigger::kTargetHit: Hit(base.target, 1); break;
            case eTrigger::kPropADies: base.propA.SetHealth(0); break;
            case eTrigger::kPropBDies: base.propB.SetHealth(0); break;
            case eTrigger::kPropsMissing: break;
        }
        ASSERT_TRUE(RunUntil([] { return IsFading(GetPlayer(0), true, false); }, 4)) << "the white fade";
        EXPECT_FALSE(base.target.IsValid()) << "the target goes";
        // Up to four frames after the trigger, which is why the wait that follows may come out
        // four frames short.
        const int32_t fadeStart = Now();
        ASSERT_TRUE(RunUntil([&] { return base.flamers[0].IsValid(); }, 40));
        // Twice kFadeFrames, as the pause after the fade is as long as the fade itself.
        EXPECT_GE(Now() - fadeStart, 2 * cAIBase::kFadeFrames - 4) << "flamer 0 once the fade and the pause are over";
        const sSwapEntry* group = nullptr;
        for (const sSwapEntry& entry : gScriptMain.SwapManager().Entries()) {
            // The group is looked up in the manager's own entries, and null afterwards means that
            // the swap was never asked for.
            if (entry.group == cAIBase::kObjectGroup) group = &entry;
        }
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->state, cAIBase::kBurntState) << "the entry keeps the burnt state";
        int32_t fires = 0;
        for (const Fire& fire : base.fires) fires += fire.IsValid() ? 1 : 0;
        EXPECT_EQ(fires, cAIBase::kFires);
        EXPECT_TRUE(base.flamers[0].IsOnFire());
        EXPECT_EQ(host->baseReports, 0) << "the report waits for the fade-in";
        ASSERT_TRUE(RunUntil([&] { return host->baseReports > 0; }, 20));
        EXPECT_FALSE(base.flamers[1].IsValid());
        const int32_t reported = Now();
        ASSERT_TRUE(RunUntil([&] { return base.flamers[1].IsValid(); }, 20));
        // The second and third flamers are both timed from the report, not one from the other, so
        // the same starting frame serves for both checks.
        EXPECT_NEAR(Now() - reported, cAIBase::kFlamer1Frames, 2);
        ASSERT_TRUE(RunUntil([&] { return base.flamers[2].IsValid(); }, 60));
        EXPECT_NEAR(Now() - reported, cAIBase::kFlamer2Frames, 2);
        EXPECT_EQ(host->baseReports, 1);
        // The base's clean-up is not relied on for the peds and the fires; they are deleted here
        // so that the next pass does not begin among them.
        for (Ped& flamer : base.flamers) flamer.Delete(0);
        for (Fire& fire : base.fires) fire.Delete(0);
        DeleteBase();
    }
}

// --- the waves -------------------------------------------------------------------------

// Every gunman killed as he comes out, a few by getting stuck or into the
// water: how many each spawner sends, the pause before the next one, and
// the report after the last death.
TEST_F(JaoB06PartsTest, EachWaveSendsItsGunmenOneAtATimeAndReportsAfterTheLast) {
    const struct {
        int32_t type;
        std::vector<int32_t> counts;
        int32_t frames;
    } cases[] = {{1, {3, 3, 2, 3, 3, 3, 3}, 900}, {3, {4, 5, 4, 3}, 900}};
    SetUpCopter();
    for (const auto& c : cases) {
        SCOPED_TRACE("wave type " + std::to_string(c.type));
        host->wave.report = host->Handle(MVK_SCRIPT_FN(cHost::WaveDone));
        const int32_t reportsBefore = host->waveReports;
        host->wave.Setup(c.type, host->copter.helicopter);
        EXPECT_EQ(host->wave.total, static_cast<int32_t>(c.counts.size()));
        std::vector<int32_t> sent(c.counts.size(), 0);
        // -1 until the spawner has lost a gunman, so that its first one, who follows no death, is
        // not measured for the pause.
        std::vector<int32_t> deaths(c.counts.size(), -1);
        // Used only to tell a new gunman from the one already counted; the pointers are compared
        // and never followed, since their peds may be gone.
        std::vector<cEntity*> current(c.counts.size(), nullptr);
        int32_t killed = 0;
        // Ends at the report, or at the limit if it never comes; the count of reports after the
        // loop tells the two apart.
        for (int32_t f = 0; f < c.frames && host->waveReports == reportsBefore; ++f) {
            for (size_t s = 0; s < c.counts.size(); ++s) {
                cSpawnGoon& goon = host->wave.spawners[s].goon;
                cEntity* now = goon.gunman.GetEntity();
                if (now == nullptr || now == current[s]) continue;
                current[s] = now;
                ++sent[s];
                if (deaths[s] >= 0) {
                    const int32_t gap = Now() - deaths[s];
                    EXPECT_GE(gap, 30) << "spawner " << s;
                    EXPECT_LE(gap, 60) << "spawner " << s;
                }
                // One gunman at a time: none of the others of this spawner
                // is out.
                switch (killed++ % 3) {
                    case 0: goon.gunman.SetHealth(0); break;
                    case 1: now->SetStuck(true); break;
                    default: now->SetInWater(true); break;
                }
                deaths[s] = Now();
            }
            sRunner->RunFrames(1);
        }
        EXPECT_EQ(host->waveReports, reportsBefore + 1);
        EXPECT_EQ(sent, c.counts);
        // Longer than the longest pause of 60 frames, so a gunman too many would have come out by
        // now.
        sRunner->RunFrames(90);
        EXPECT_EQ(host->waveReports, reportsBefore + 1) << "no spawner sends more";
        for (size_t s = 0; s < c.counts.size(); ++s) EXPECT_FALSE(host->wave.spawners[s].goon.gunman.IsValid());
    }
}

TEST_F(JaoB06PartsTest, TheSecondWavesFirstTwoRunnersShootAtOnce) {
    SetUpCopter();
    host->wave.Setup(3, host->copter.helicopter);
    // Spawners 0 and 1 (points 2 and 3) come out after 180 and 90 frames,
    // 2 and 3 (points 4 and 5) after 0 and 60.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Only four are looked at, because a wave of this type uses no more; there are seven
            // for the other type. The last of the four comes after 180 frames, within the limit of
            // 200.
            return std::all_of(host->wave.spawners.begin(), host->wave.spawners.begin() + 4,
                               [](const cAISpawner& s) { return s.goon.gunman.IsValid(); });
        },
        200));
    for (size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE("spawner " + std::to_string(s));
        const cSpawnGoon& goon = host->wave.spawners[s].goon;
        EXPECT_EQ(goon.spawnPoint, static_cast<int32_t>(s) + 2);
        if (s < 2) {
            EXPECT_TRUE(InState(goon, "State_Attack"));
            // The first two go straight to the attack, while the other two are still in the state
            // that takes them along their waypoints.
            EXPECT_EQ(goon.step, 0) << "no waypoint walked";
        } else {
            EXPECT_TRUE(InState(goon, "State_Active"));
        }
    }
}

// --- the pier --------------------------------------------------------------------------

class JaoB06PierTest : public JaoB06PartsTest {
protected:
    void StartPier() {
        cAIPier& pier = host->pier;
        pier.helicopter = MakeVehicle(At(-2100.0, -1600.0, 30.0));
        pier.boatModel.Request(host->boatModel.GetIndex());
        // The counts are the owner's to clear before the stage begins; the stage then puts the
        // number of goons into remaining.
        pier.escapeCount = 0;
        pier.remaining = 0;
        pier.doneReport = host->Handle(MVK_SCRIPT_FN(cHost::PierDone));
        pier.escapedReport = host->Handle(MVK_SCRIPT_FN(cHost::PierEscaped));
        // The stage is entered last, after the reports and the model it works with have been
        // handed over.
        pier.SetState(MVK_SCRIPT_FN(cAIPier::State_StageOne));
        sRunner->RunFrames(2);
    }

    // The player walks past the goons' trigger onto the pier: the goons run
    // and the boats are put at their berths.
    void BringBoats() {
        // The stop on the way is needed: this point is inside the goons' range but outside the
        // pier's, so the goons start first and the boats come only with the second move.
        PutPlayer(kAtGoonTrigger);
        sRunner->RunFrames(3);
        PutPlayer(kOnPier);
        // The third boat is the last one, so once it is there the others can be used as well.
        ASSERT_TRUE(RunUntil([&] { return host->pier.boats[2].boat.IsValid(); }, 10));
    }

    // Stage one over as the mission goes on from it: the goons out of the
    // count, stage two started by the owner.
    void StartStageTwo() {
        // What stage one still had pending is dropped first, so that a goon who dies later is not
        // taken off the count of the boats.
        host->pier.ClearCallbacks();
        host->pier.remaining = 0;
        host->pier.SetState(MVK_SCRIPT_FN(cAIPier::State_StageTwo));
        sRunner->RunFrames(2);
    }

    // The boat speeds off while nobody sees it: it has escaped at once.
    void Escape(cAIBoat& boat) {
        ASSERT_TRUE(boat.BoatLive());
        // The escape is counted at once only for a boat out of sight, so the caller has to have
        // moved the player away from the pier before this.
        ASSERT_FALSE(boat.boat.IsOnScreen());
        boat.SpeedOff();
        sRunner->RunFrames(3);
    }

};

TEST_F(JaoB06PierTest, TheGoonsStandUntilThePlayerComesNearAndTheBoatsBerthAsHeReachesThePier) {
    // The player goes away before the stage starts, as he would otherwise set the goons running in
    // its first frames.
    PutPlayer(kAwayFromPier);
    StartPier();
    cAIPier& pier = host->pier;
    EXPECT_EQ(pier.remaining, cAIPier::kGoons);
    for (const cPierGoon& goon : pier.goons) {
        SCOPED_TRACE("goon " + std::to_string(goon.index));
        ASSERT_TRUE(goon.goon.IsValid());
        EXPECT_LT(Distance2D(goon.goon.GetPosition(), cPierGoon::kRoutes[static_cast<size_t>(goon.index)].start),
                  kFixedOne);
        EXPECT_NEAR(goon.goon.GetHeading(), cPierGoon::kStartHeading, 2);
        EXPECT_EQ(goon.lives, cPierGoon::kLives);
        EXPECT_EQ(goon.goon.GetWeaponInSlot(GetWeaponSlot(jaob06::kGoonWeapon)), jaob06::kGoonWeapon);
    }
    sRunner->RunFrames(30);
    // A step of -1 means that the run has not begun; the first waypoint of it is step 0.
    for (const cPierGoon& goon : pier.goons) EXPECT_EQ(goon.step, -1) << "still at his start";
    EXPECT_FALSE(pier.boats[0].boat.IsValid());

    PutPlayer(kAtGoonTrigger);
    sRunner->RunFrames(3);
    for (const cPierGoon& goon : pier.goons) EXPECT_GE(goon.step, 0) << "running, goon " << goon.index;
    EXPECT_FALSE(pier.boats[0].boat.IsValid()) << "no boats before the pier is near";

    PutPlayer(kOnPier);
    ASSERT_TRUE(RunUntil([&] { return pier.boats[2].boat.IsValid(); }, 10));
    for (size_t b = 0; b < pier.boats.size(); ++b) {
        SCOPED_TRACE("boat " + std::to_string(b));
        const cAIBoat& boat = pier.boats[b];
        EXPECT_LT(Distance2D(boat.boat.GetPosition(), cAIBoat::kBerths[b].berth), 2 * kFixedOne);
        EXPECT_EQ(boat.startDelay, cAIBoat::kBerths[b].delay);
        EXPECT_EQ(boat.active, 0);
    }
    EXPECT_TRUE(pier.pierArea.IsValid());
}

// Three lives each, back 45 to 59 frames after a death at the respawn
// point; deaths before the run count (one of them in the water), and the
// stage ends with the last life of the fourth goon.
TEST_F(JaoB06PierTest, EachGoonHasThreeLivesAndAGoonKilledBeforeTheRunIsCounted) {
    PutPlayer(kAwayFromPier);
    StartPier();
    cAIPier& pier = host->pier;
    for (int32_t g = 0; g < cAIPier::kGoons; ++g) {
        SCOPED_TRACE("goon " + std::to_string(g));
        cPierGoon& goon = pier.goons[static_cast<size_t>(g)];
        for (int32_t life = cPierGoon::kLives; life > 0; --life) {
            SCOPED_TRACE("lives " + std::to_string(life));
            // A comeback takes at most 59 frames, so 70 leaves room for it. A goon's first life is
            // there from the start and costs no wait.
            ASSERT_TRUE(RunUntil([&] { return goon.goon.IsValid() && goon.goon.IsAlive(); }, 70));
            if (life < cPierGoon::kLives) {
                const sFixedVector respawn = cPierGoon::kRoutes[static_cast<size_t>(g)].respawn;
                EXPECT_LT(Distance2D(goon.goon.GetPosition(), respawn), 2 * kFixedOne) << "back at his respawn point";
            }
            // One death of the twelve is in the water, on the second goon's second life, and it
            // has to cost a life like the others.
            if (g == 1 && life == 2) {
                goon.goon.GetEntity()->SetInWater(true);
            } else {
                goon.goon.SetHealth(0);
            }
            const int32_t died = Now();
            sRunner->RunFrames(2);
            EXPECT_EQ(goon.lives, life - 1);
            if (life > 1) {
                ASSERT_TRUE(RunUntil([&] { return goon.goon.IsValid(); }, 70));
                EXPECT_GE(Now() - died, 45);
                // Two frames over the longest comeback of 59, as the timer starts only when the
                // goon's process has noticed the death.
                EXPECT_LE(Now() - died, 61);
            }
        }
        // A goon leaves the count with his last life and not with each death, so after the first
        // goon one fewer than kGoons is left, and after the fourth none.
        EXPECT_EQ(pier.remaining, cAIPier::kGoons - 1 - g);
        // Well past the longest comeback, so a goon with a life too many would be back by now.
        sRunner->RunFrames(100);
        EXPECT_FALSE(goon.goon.IsValid()) << "no life left, no comeback";
    }
    EXPECT_EQ(host->pierDone, 1);
}

TEST_F(JaoB06PierTest, ABoatShrugsOffHitsBeforeStageTwoAndOneHitDestroysItAfter) {
    StartPier();
    BringBoats();
    cAIPier& pier = host->pier;
    cAIBoat& boat = pier.boats[0];
    // Lowered first, so that the hit can be seen to bring the health back to full; from full
    // health nothing would show.
    boat.boat.SetHealth(100);
    Hit(boat.boat, 1);
    sRunner->RunFrames(2);
    EXPECT_EQ(boat.boat.GetHealth(), cAIBoat::kFullHealth);

    StartStageTwo();
    EXPECT_EQ(pier.remaining, cAIPier::kBoats);
    // The boat's process gives up its handle when the boat is destroyed, so the check that it is
    // really dead needs a copy.
    const Vehicle kept = boat.boat;
    Hit(boat.boat, 1);
    sRunner->RunFrames(3);
    EXPECT_FALSE(boat.boat.IsValid());
    EXPECT_FALSE(kept.IsAlive()) << "one hit destroys an active boat";
    EXPECT_EQ(pier.remaining, cAIPier::kBoats - 1) << "counted as killed";
    // Two boats are still there, so the stage is neither won nor lost yet.
    EXPECT_EQ(host->pierDone, 0);
    EXPECT_EQ(host->pierEscaped, 0);
}

// How the escapes end the stage: the third one of three fails it; a boat
// destroyed, or only one or two boats left when it begins, and it cannot.
TEST_F(JaoB06PierTest, TheThirdEscapeFailsTheStageAndFewerBoatsCannot) {
    enum class eEnd : uint8_t { kEscape, kKill };
    // The expected ends follow from this: three escapes out of three boats report the escape and
    // nothing else, while every other row reports the stage as done, even where no boat was
    // destroyed at all.
    const struct {
        const char* name;
        int32_t boats;
        std::vector<eEnd> ends;
        int32_t done;
        int32_t escaped;
    } cases[] = {
        {"three escape", 3, {eEnd::kEscape, eEnd::kEscape, eEnd::kEscape}, 0, 1},
        {"one destroyed, two escape", 3, {eEnd::kKill, eEnd::kEscape, eEnd::kEscape}, 1, 0},
        {"two boats escape", 2, {eEnd::kEscape, eEnd::kEscape}, 1, 0},
        {"one boat escapes", 1, {eEnd::kEscape}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<cHost>();
        PutPlayer(kAwayFromPier);
        StartPier();
        BringBoats();
        cAIPier& pier = host->pier;
        // Boats that are gone before stage two are not in it.
        for (int32_t b = c.boats; b < cAIPier::kBoats; ++b) pier.boats[static_cast<size_t>(b)].Remove(true);
        // Away from the pier again, because a boat that is seen does not escape at once.
        PutPlayer(kAwayFromPier);
        StartStageTwo();
        EXPECT_EQ(pier.remaining, c.boats);
        for (size_t e = 0; e < c.ends.size(); ++e) {
            SCOPED_TRACE("end " + std::to_string(e));
            // The boats taken out above are the last ones, so the first c.ends.size() boats are
            // still in the stage.
            cAIBoat& boat = pier.boats[e];
            if (c.ends[e] == eEnd::kKill) {
                Hit(boat.boat, 1);
                sRunner->RunFrames(3);
                continue;
            }
            const int32_t escapesBefore = pier.escapeCount;
            Escape(boat);
            EXPECT_EQ(pier.escapeCount, escapesBefore + 1);
            EXPECT_FALSE(boat.boat.IsValid()) << "an escaped boat is removed";
            // Only the first two escapes have a message of their own here. The count is of escapes
            // and not of boats, so after one boat was destroyed the next escape still shows the
            // first text.
            if (escapesBefore < 2) {
                EXPECT_TRUE(Shows(escapesBefore == 0 ? cAIPier::kFirstEscapeText : cAIPier::kSecondEscapeText));
            }
        }
        sRunner->RunFrames(5);
        EXPECT_EQ(host->pierDone, c.done);
        EXPECT_EQ(host->pierEscaped, c.escaped);
        // TearDown sees only the host of the last pass, so each pass removes its own boats and
        // goons before the host is replaced.
        for (cAIBoat& boat : pier.boats) boat.Remove(true);
        for (cPierGoon& goon : pier.goons) {
            if (goon.goon.IsValid()) goon.goon.Delete(0);
        }
        pier.Cleanup();
    }
}

TEST_F(JaoB06PierTest, ADeadRunnerIsReplacedWhileHisBoatIsThere) {
    StartPier();
    BringBoats();
    StartStageTwo();
    cAIBoat& boat = host->pier.boats[0];
    ASSERT_TRUE(RunUntil([&] { return boat.runner.IsValid(); }, 10)) << "boat 0 sends its runner at once";
    EXPECT_LT(Distance2D(boat.runner.GetPosition(), cAIBoat::kRunnerStart), 2 * kFixedOne);
    for (int32_t shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE("runner " + std::to_string(shot));
        // Kept to tell the next runner from this one: the handle may be filled again within a few
        // frames, and only the change of entity shows that he was replaced.
        cEntity* first = boat.runner.GetEntity();
        // Hit takes no health, so the runner dies only because his boat's process kills him for
        // it.
        Hit(boat.runner, 1);
        ASSERT_TRUE(RunUntil([&] { return boat.runner.IsValid() && boat.runner.GetEntity() != first; }, 5))
            << "any hit kills him and a new one comes";
        EXPECT_TRUE(boat.runner.IsAlive());
        EXPECT_EQ(boat.step, 0);
        EXPECT_LT(Distance2D(boat.runner.GetPosition(), cAIBoat::kRunnerStart), 2 * kFixedOne);
    }
    // The runner sets off 15 to 29 frames later.
    const int32_t wait = TimerTo(boat, "cAIBoat::GoToWaypoint");
    // The pause of 15 to 29 frames may have run for a frame or two since the runner came, hence
    // the 13.
    EXPECT_GE(wait, 13);
    EXPECT_LE(wait, 30);

    // With the boat destroyed no runner comes any more.
    Hit(boat.boat, 1);
    sRunner->RunFrames(3);
    // The last runner may still be about; he is killed so that the process has a reason to send
    // another, which it must not do now.
    if (boat.runner.IsValid()) boat.runner.SetHealth(0);
    // Longer than the time in which the two replacements came above, so a new runner would have
    // shown himself.
    sRunner->RunFrames(40);
    EXPECT_FALSE(boat.runner.IsValid() && boat.runner.IsAlive());
}

// The player dies with the helicopter; the world takes him back before
// the next test.
TEST_F(JaoB06PartsTest, TheHelicoptersDestructionKillsThePlayer) {
    SetUpCopter();
    ASSERT_TRUE(Player().IsAlive());
    host->copter.helicopter.SetHealth(0);
    ASSERT_TRUE(RunUntil([] { return !Player().IsAlive(); }, 10)) << "the player dies with it";
    EXPECT_FALSE(host->copter.damageBar.IsValid());
    // The world takes him back before the program ends.
    host->copter.Cleanup();
    // The outcome is not checked: this only gives the game up to 900 frames to bring the player
    // back, so that the next test finds him in play.
    RunUntil([] { return cMissionFrame::IsPlayerInPlay(); }, 900);
}

}  // namespace

namespace {

// --- the rocket men and the bystanders ------------------------------------------------------

// The stand-in helicopter at a distance from a point along x, at its height.
void HoldAt(const Vehicle& heli, const sFixedVector& point, double distance) {
    // Only x is moved, so the distance given is the whole distance. A negative one puts the
    // helicopter on the other side of the point.
    heli.SetPosition({point.x + Fx(distance), point.y, point.z}, 0, 0);
}

TEST_F(JaoB06PartsTest, ARocketManSpawnsWithin75AndLocksOnWithinHisRadiusThenFiresAfterTenBeeps) {
    const struct {
        size_t man;
        double radius;
        uint16_t text;
        bool hurt;
    } cases[] = {{0, 40.0, 1343, false}, {1, 46.0, 1342, false}, {2, 56.0, 1341, false}, {1, 35.0, 1342, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("rocket man " + std::to_string(c.man) + (c.hurt ? ", helicopter hurt" : ""));
        host = std::make_unique<cHost>();
        const sFixedVector point = cRocketWave::kRocketPoints[c.man].point;
        PutPlayer({point.x - Fx(8.0), point.y, 0});
        const Vehicle heli = MakeVehicle(point);
        if (c.hurt) heli.SetHealth(129);
        HoldAt(heli, point, 80.0);
        cAIRocket& man = host->rocketWave.rocketMen[c.man];
        man.Setup(point, cRocketWave::kRocketPoints[c.man].radius, heli);
        sRunner->RunFrames(3);
        EXPECT_FALSE(man.rocketMan.IsValid()) << "beyond 75.0";
        HoldAt(heli, point, 74.0);
        ASSERT_TRUE(RunUntil([&] { return man.rocketMan.IsValid(); }, 5));
        EXPECT_EQ(man.rocketMan.GetWeaponInSlot(cAIRocket::kLauncherSlot), cAIRocket::kLauncher);

        // Tried 1.5 to each side of the radius: for the first man 41.5 away must leave him quiet
        // and 38.5 must start the lock-on.
        HoldAt(heli, point, c.radius + 1.5);
        sRunner->RunFrames(3);
        EXPECT_EQ(man.lockOn, 0) << "outside his radius";
        EXPECT_FALSE(man.marker.IsValid());
        HoldAt(heli, point, c.radius - 1.5);
        ASSERT_TRUE(RunUntil([&] { return man.lockOn > 0; }, 5));
        const int32_t firstBeep = Now();
        EXPECT_TRUE(man.marker.IsValid());
        EXPECT_TRUE(Shows(c.text));
        // The timer to his own clean-up is set when he fires, so its appearance marks the shot.
        // With about 115 frames from the first beep, the limit of 130 is enough.
        ASSERT_TRUE(RunUntil([&] { return TimerTo(man, "cAIRocket::Cleanup") >= 0; }, 130)) << "the shot";
        EXPECT_EQ(man.lockOn, cAIRocket::kBeeps);
        EXPECT_NEAR(Now() - firstBeep, 115, 2);
        EXPECT_NEAR(TimerTo(man, "cAIRocket::Cleanup"), cAIRocket::kReleaseFrames, 2);
        // Any damage to the helicopter lets him go.
        Hit(heli, 1);
        sRunner->RunFrames(3);
        EXPECT_FALSE(man.rocketMan.IsValid());
        // He was let go long before the release timer was due, so that timer has to be gone too.
        EXPECT_EQ(FrameTimersOf(man), 0u);
    }
}

TEST_F(JaoB06PartsTest, ARocketManHitBeforeHisShotFleesAndFiresNothing) {
    const sFixedVector point = cRocketWave::kRocketPoints[1].point;
    PutPlayer({point.x - Fx(8.0), point.y, 0});
    const Vehicle heli = MakeVehicle(point);
    HoldAt(heli, point, 20.0);
    cAIRocket& man = host->rocketWave.rocketMen[1];
    man.Setup(point, cRocketWave::kRocketPoints[1].radius, heli);
    ASSERT_TRUE(RunUntil([&] { return man.lockOn > 0; }, 5)) << "near at once: spawned and locking on";
    sRunner->RunFrames(40);
    const Ped kept = man.rocketMan;
    // His process lets him go alive and then no longer knows him, so the test notes him for
    // TearDown to delete.
    madePeds.push_back(kept);
    Hit(man.rocketMan, 1);
    sRunner->RunFrames(3);
    EXPECT_FALSE(man.rocketMan.IsValid()) << "let go";
    const int32_t beeps = man.lockOn;
    EXPECT_LT(beeps, cAIRocket::kBeeps);
    // Longer than the 115 or so frames a whole lock-on takes, so a shot still pending would have
    // come by now.
    sRunner->RunFrames(130);
    EXPECT_EQ(man.lockOn, beeps) << "no more beeps";
    EXPECT_EQ(FrameTimersOf(man), 0u) << "no rocket to come";
    EXPECT_TRUE(kept.IsAlive());
}

TEST_F(JaoB06PartsTest, ABystanderFleesTheHelicopterWithin50AndGoesOnceFarAndOutOfSight) {
    const sFixedVector point = cRocketWave::kBystanderPoints[4];
    PutPlayer({point.x - Fx(90.0), point.y, 0});
    const Vehicle heli = MakeVehicle(point);
    HoldAt(heli, point, 90.0);
    cFleePed& ped = host->rocketWave.bystanders[4];
    ped.Setup(point, heli);
    sRunner->RunFrames(3);
    EXPECT_FALSE(ped.bystander.IsValid());
    // Between the two ranges: within the 75.0 at which he is made, but beyond the 50.0 at which he
    // flees.
    HoldAt(heli, point, 60.0);
    ASSERT_TRUE(RunUntil([&] { return ped.bystander.IsValid(); }, 5)) << "made within 75.0";
    sRunner->RunFrames(5);
    EXPECT_FALSE(ped.marker.IsValid()) << "not fleeing beyond 50.0";
    HoldAt(heli, point, 30.0);
    ASSERT_TRUE(RunUntil([&] { return ped.marker.IsValid(); }, 5));
    const Ped kept = ped.bystander;
    // Straight to the other side, 70.0 away and so out of his range again.
    HoldAt(heli, point, -70.0);
    // The process gives up its helicopter when it has finished with the bystander, which makes the
    // empty handle the sign to wait for.
    ASSERT_TRUE(RunUntil([&] { return !ped.helicopter.IsValid(); }, 10)) << "let go beyond 50.0";
    // He is deleted only while out of sight, so the check after this means something only if this
    // holds.
    ASSERT_FALSE(kept.IsOnScreen());
    sRunner->RunFrames(2);
    EXPECT_FALSE(ped.bystander.IsValid()) << "deleted off screen";
}

// --- the enemy helicopter -------------------------------------------------------------------

class JaoB06EnemyTest : public JaoB06PartsTest {
protected:
    void SetUpEnemy() {
        PutPlayer(At(-2200.0, -1440.0));
        target = MakeVehicle(At(-2190.0, -1440.0, 30.0));
        cEnemyCopter& enemy = host->enemy;
        enemy.Setup(host->enemyModel, target);
        // The reports are handed over after the set-up but before any frame has run.
        enemy.thirdHitReport = host->Handle(MVK_SCRIPT_FN(cHost::EnemyThirdHit));
        enemy.destroyedReport = host->Handle(MVK_SCRIPT_FN(cHost::EnemyDestroyed));
        sRunner->RunFrames(2);
    }
    Vehicle target;
};

TEST_F(JaoB06EnemyTest, ItStartsWestWithItsPilotAndGunnersAndCloses) {
    SetUpEnemy();
    const cEnemyCopter& enemy = host->enemy;
    ASSERT_TRUE(enemy.helicopter.IsValid());
    EXPECT_LT(Distance(enemy.helicopter.GetPosition(), cEnemyCopter::kStart), 3 * kFixedOne);
    EXPECT_NEAR(enemy.helicopter.GetHeading(), cEnemyCopter::kStartHeading, 2);
    EXPECT_TRUE(enemy.helicopter.GetDriver(false).Equals(enemy.pilot));
    EXPECT_EQ(enemy.pilot.GetPedType(), cEnemyCopter::kPilotPed);
    for (const Ped* gunner : {&enemy.gunner1, &enemy.gunner2}) {
        ASSERT_TRUE(gunner->IsValid());
        EXPECT_EQ(gunner->GetPedType(), cEnemyCopter::kGunnerPed);
        EXPECT_TRUE(gunner->IsAttached());
        EXPECT_EQ(gunner->GetWeaponInSlot(cEnemyCopter::kGunnerSlot), cEnemyCopter::kGunnerWeapon);
    }
    EXPECT_TRUE(enemy.marker.IsValid());
    EXPECT_TRUE(InState(enemy, "State_GoToWaypoint"));
    // Put at the approach instead of being flown there; the timer of the tracking shows that it
    // took this as its arrival.
    enemy.helicopter.SetPosition(cEnemyCopter::kApproach, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return TimerTo(enemy, "cEnemyCopter::TrackUpdate") >= 0; }, 5))
        << "at the approach it goes for the player";
}

TEST_F(JaoB06EnemyTest, ThreeRocketHitsTakeItDownTo30AndStopItsPilot) {
    SetUpEnemy();
    cEnemyCopter& enemy = host->enemy;
    const Vehicle& heli = enemy.helicopter;
    Hit(heli, 1);
    // Type 10, which costs the player's helicopter 85 points, does nothing to this one: it counts
    // only hits of its own kRocketDamage.
    Hit(heli, 10);
    sRunner->RunFrames(2);
    EXPECT_EQ(enemy.hits, 0) << "only rockets count";
    EXPECT_EQ(heli.GetHealth(), 255);
    const struct {
        int32_t health;
        int32_t countdown;
    } hits[] = {{130, 4}, {80, 3}, {30, -1}};
    for (size_t h = 0; h < 3; ++h) {
        SCOPED_TRACE("hit " + std::to_string(h + 1));
        // A burst is set going by hand, so that the 0 found after the hit shows that the hit ended
        // it.
        enemy.burst = 12;
        Hit(heli, cEnemyCopter::kRocketDamage);
        sRunner->RunFrames(2);
        EXPECT_EQ(enemy.hits, static_cast<int32_t>(h) + 1);
        EXPECT_EQ(heli.GetHealth(), hits[h].health);
        EXPECT_EQ(enemy.burst, 0) << "a hit stops the burst";
        if (hits[h].countdown > 0) {
            EXPECT_EQ(enemy.fireCountdown, hits[h].countdown);
            EXPECT_TRUE(InState(enemy, "State_Evade"));
            EXPECT_EQ(host->thirdHits, 0);
        }
    }
    EXPECT_EQ(host->thirdHits, 1);
    EXPECT_FALSE(enemy.marker.IsValid());
    EXPECT_TRUE(heli.IsAlive()) << "the third hit does not destroy it";
    EXPECT_EQ(FrameTimersOf(enemy), 0u) << "its state loop is over";
    Hit(heli, cEnemyCopter::kRocketDamage);
    sRunner->RunFrames(2);
    EXPECT_EQ(enemy.hits, 3) << "later hits are ignored";
    EXPECT_EQ(heli.GetHealth(), 30);
    EXPECT_EQ(host->destroyed, 0);

    // Copied before the helicopter is destroyed, as the process may then let go of its pilot.
    const Ped pilot = enemy.pilot;
    heli.SetHealth(0);
    ASSERT_TRUE(RunUntil([&] { return host->destroyed > 0; }, 5));
    sRunner->RunFrames(3);
    EXPECT_EQ(host->destroyed, 1);
    EXPECT_EQ(host->thirdHits, 1);
    EXPECT_FALSE(pilot.IsAlive()) << "its pilot dies with it";
}

// Bursts by the visits of the idle: the first at the fifth, then every 5 - hits.
TEST_F(JaoB06EnemyTest, ItFiresThirtyFrameBurstsFromTheFifthIdleVisitOn) {
    SetUpEnemy();
    cEnemyCopter& enemy = host->enemy;
    for (int32_t visit = 1; visit <= 4; ++visit) {
        enemy.SetState(MVK_SCRIPT_FN(cEnemyCopter::State_Idle));
        EXPECT_EQ(enemy.burst, 0) << "visit " << visit;
    }
    enemy.SetState(MVK_SCRIPT_FN(cEnemyCopter::State_Idle));
    // One less than the whole length, as the visit that starts the burst already uses up its first
    // frame.
    EXPECT_EQ(enemy.burst, cEnemyCopter::kBurstFrames - 1) << "the fifth visit fires";
    EXPECT_EQ(enemy.fireCountdown, 5);
    sRunner->RunFrames(cEnemyCopter::kBurstFrames + 2);
    EXPECT_EQ(enemy.burst, 0) << "thirty frames";

    // The hit sets the countdown to 4, so three more visits stay quiet and the fourth fires and
    // sets it to 4 again.
    Hit(enemy.helicopter, cEnemyCopter::kRocketDamage);
    sRunner->RunFrames(2);
    ASSERT_EQ(enemy.fireCountdown, 4);
    for (int32_t visit = 1; visit <= 3; ++visit) enemy.SetState(MVK_SCRIPT_FN(cEnemyCopter::State_Idle));
    EXPECT_EQ(enemy.burst, 0);
    enemy.SetState(MVK_SCRIPT_FN(cEnemyCopter::State_Idle));
    EXPECT_GT(enemy.burst, 0) << "the fourth visit after the first hit";
    EXPECT_EQ(enemy.fireCountdown, 4) << "5 - 1 hit";
}

TEST_F(JaoB06EnemyTest, OneThatIsGoneCountsAsDestroyed) {
    SetUpEnemy();
    cEnemyCopter& enemy = host->enemy;
    Ped pilot = enemy.pilot;
    madePeds.push_back(pilot);
    // Taken out of the world without being destroyed, so no event of its death comes; the state
    // has to notice the empty handle by itself.
    enemy.helicopter.Delete(0);
    enemy.SetState(MVK_SCRIPT_FN(cEnemyCopter::State_TrackPlayer));
    ASSERT_TRUE(RunUntil([&] { return host->destroyed > 0; }, 3));
    // A second state also finds it missing, and that must not lead to a second report.
    enemy.SetState(MVK_SCRIPT_FN(cEnemyCopter::State_Idle));
    sRunner->RunFrames(3);
    EXPECT_EQ(host->destroyed, 1) << "once";
}

}  // namespace

namespace {

// --- the scenes -----------------------------------------------------------------------------

using jaob06::cCutscene_Intro;
using jaob06::cCutscene_Outro;

// The ways a scene can come to its end: run through, skipped by a tap, skipped by a hold, or never
// started because its files are missing.
enum class eWay : uint8_t { kPlayed, kTapped, kHeld, kMissing };
constexpr eWay kWays[] = {eWay::kPlayed, eWay::kTapped, eWay::kHeld, eWay::kMissing};
const char* WayName(eWay way) {
    switch (way) {
        case eWay::kPlayed: return "played";
        case eWay::kTapped: return "tapped";
        case eWay::kHeld: return "held";
        case eWay::kMissing: return "missing";
    }
    return "";
}

constexpr int32_t kSceneLimit = 2400;
// Presses are spread out over the frames, so that one which comes too early for a skip is followed
// by others.
constexpr int32_t kPressEvery = 4;
constexpr uint16_t kTapButton = 1;

TEST(JaoB06Landing, TheDescentBobsDownToThePadAndTheClimbSpeedsUp) {
    int32_t lift = cCutscene_Intro::kStartLift;
    int32_t steps = 0;
    while (lift > 0 && steps < 200) {
        const int32_t before = lift;
        lift = jaob06::StepLanding(lift);
        const int32_t drop = before - lift;
        // The three drops are 0.12, 0.10 and 0.08 in fixed point: 409 a step, give or take a bob
        // of 81.
        EXPECT_TRUE(drop == 490 || drop == 409 || drop == 328) << "step " << steps << ": " << drop;
        ++steps;
    }
    EXPECT_LE(lift, 0);
    // A drop of 10.0 is 40960 units, and even at 490 a step that takes 84 steps.
    EXPECT_GT(steps, 80) << "a descent of 10.0 at most 0.12 a frame";

    jaob06::sTakeOff t{};
    const struct {
        int32_t from;
        int32_t grows;
    } stages[] = {{0, 409}, {Fx(2.0), 614}, {Fx(6.0), 1105}};
    for (const auto& stage : stages) {
        t = {stage.from, 0, 0};
        jaob06::StepTakeOff(t);
        EXPECT_LE(std::abs(t.lift - stage.from - stage.grows), 81) << stage.from;
        EXPECT_EQ(t.pitch, -Fx(0.25));
    }
}

class JaoB06SceneTest : public JaoB06PartsTest {
protected:
    void TearDown() override {
        // The list of missing files, the player's control and his vehicle are not the host's, so
        // they are put right here. The player has to be out of the scene's helicopter before the
        // base fixture starts to delete things.
        ClearSequenceFilesMissing();
        RestorePlayerControl(0, 0);
        if (Player().IsAttached()) Player().Detach();
        Player().SetActive(true);
        if (Player().GetVehicle().IsValid()) Player().WarpOutOfVehicleTo(kNearBase, 1, 0);
        JaoB06PartsTest::TearDown();
    }

    // Runs until the scene's done report, pressing skip or hold while it
    // plays for a tapped or held way.
    bool RunScene(eWay way, const cScriptSequenceBase& scene, const int32_t* slots, size_t slotCount) {
        bool pressed = false;
        for (int32_t f = 0; f < kSceneLimit && host->sceneDone == 0; ++f) {
            // Nothing is pressed while the screen is fading; the presses go to a scene that can be
            // seen.
            if ((way == eWay::kTapped || way == eWay::kHeld) && f % kPressEvery == 0 &&
                !IsFading(GetPlayer(0), true, true)) {
                for (size_t i = 0; i < slotCount; ++i) {
                    sSequence* s = slots[i] >= 0 ? scene.Slot(slots[i]) : nullptr;
                    // A slot may be negative, or its sequence not yet playing or already over.
                    // With two sequences in a row this finds the one that is on.
                    if (s == nullptr || s->playing == 0) continue;
                    if (way == eWay::kHeld) {
                        // The hold is asked for on the sequence itself, while a tap goes through
                        // the pad like a real press.
                        s->holdSkipRequest = 1;
                    } else {
                        PadInput().InjectButtons(0, kTapButton);
                    }
                    pressed = true;
                }
            }
            sRunner->RunFrames(1);
        }
        if (way == eWay::kTapped || way == eWay::kHeld) {
            // Without this, a scene that ended before any press would pass as skipped.
            EXPECT_TRUE(pressed);
        }
        sRunner->RunFrames(30);
        return host->sceneDone == 1;
    }

    static void MissingFiles(std::initializer_list<std::string_view> names) {
        const std::vector<std::string_view> list(names);
        SetSequenceFilesMissing(list);
    }
};

TEST_F(JaoB06SceneTest, TheIntroLandsFliesSouthAndReportsBaseHelicopterAndEndInTurn) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        ClearSequenceFilesMissing();
        if (way == eWay::kMissing) MissingFiles({jaob06::kHelipadScene, jaob06::kHappinessScene});
        cCutscene_Intro& intro = host->intro;
        intro.Start(host->helicopterModel, host->Handle(MVK_SCRIPT_FN(cHost::BaseSetup)),
                    host->Handle(MVK_SCRIPT_FN(cHost::HeliSetup)), host->Handle(MVK_SCRIPT_FN(cHost::SceneDone)));
        ASSERT_TRUE(intro.helicopter.IsValid());
        EXPECT_TRUE(intro.bao.IsValid() && intro.vivir.IsValid());
        const int32_t slots[] = {intro.padSlot, intro.flightSlot};
        ASSERT_TRUE(RunScene(way, intro, slots, 2)) << "the intro ends once";
        EXPECT_GE(host->baseSetupFrame, 0);
        EXPECT_GT(host->heliSetupFrame, host->baseSetupFrame) << "the base first, the helicopter at the close";
        // The end comes at least 30 frames after the helicopter's set-up, which leaves the mission
        // that long to get the ride ready.
        EXPECT_GE(host->doneFrame, host->heliSetupFrame + 30);
        EXPECT_FALSE(intro.helicopter.IsValid()) << "the flight's helicopter is gone";
        EXPECT_FALSE(Player().IsAttached());
        EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, false));
        sRunner->RunFrames(10);
        EXPECT_EQ(host->sceneDone, 1);
    }
}

// The stand-in scene's cues come too close for the whole descent: the
// landing is run from its cue alone.
TEST_F(JaoB06SceneTest, TheLandingBobsDownOntoThePadAndTurnsTheHelicopter) {
    cCutscene_Intro& intro = host->intro;
    // The model, the motion and Setup are given by hand, as Start is not called here and would
    // play the whole scene.
    intro.model.Request(host->helicopterModel.GetIndex());
    intro.motion = {cCutscene_Intro::kStartLift, 0, cCutscene_Intro::kStartHeading};
    intro.Setup();
    ASSERT_TRUE(intro.helicopter.IsValid());
    EXPECT_EQ(intro.helicopter.GetPosition().z, cCutscene_Intro::kPadHeight + cCutscene_Intro::kStartLift);
    EXPECT_TRUE(intro.helicopter.GetDriver(false).Equals(intro.bao)) << "Bao flies it in";
    intro.LandCopter();
    int32_t lowest = intro.helicopter.GetPosition().z;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Taken on each frame, because RunUntil calls the test before every one; the lowest
            // point may be passed by the time the landing is reported.
            lowest = std::min(lowest, intro.helicopter.GetPosition().z);
            return intro.landed != 0;
        },
        150));
    EXPECT_LE(intro.motion.lift, 0);
    EXPECT_NEAR(intro.helicopter.GetHeading(), cCutscene_Intro::kLandedHeading, 1);
    EXPECT_LT(lowest, cCutscene_Intro::kPadHeight + Fx(0.5));
    EXPECT_EQ(FrameTimersOf(intro), 0u) << "the descent is over";
    // TearDown knows nothing of the intro's peds and helicopter, so the test deletes what it had
    // set up.
    for (Ped* ped : {&intro.bao, &intro.vivir}) {
        if (ped->IsValid()) ped->Delete(0);
    }
    intro.helicopter.Delete(0);
}

TEST_F(JaoB06SceneTest, TheFlightStepsSouthToItsLastStep) {
    cCutscene_Intro& intro = host->intro;
    intro.helicopter = MakeVehicle(cCutscene_Intro::kFlightStart);
    // Set straight to the last step: the place is worked out from the number of steps and not
    // added up frame by frame, so a single call gives the end of the flight.
    intro.flightSteps = cCutscene_Intro::kFlightSteps;
    intro.MoveHeli();
    // One step is 2353 units, about 0.574 to the south.
    EXPECT_EQ(intro.helicopter.GetPosition().y, cCutscene_Intro::kFlightY0 - 2353 * cCutscene_Intro::kFlightSteps);
    EXPECT_NEAR(intro.helicopter.GetPosition().y / 4096.0, -1686.22, 0.01);
    EXPECT_EQ(FrameTimersOf(intro), 0u) << "the last step";
}

TEST_F(JaoB06SceneTest, TheOutroLandsAndASkipTakesThePlayerOutAtTheSide) {
    for (const eWay way : kWays) {
        SCOPED_TRACE(WayName(way));
        host = std::make_unique<cHost>();
        ClearSequenceFilesMissing();
        if (way == eWay::kMissing) MissingFiles({jaob06::kOutroScene});
        cCutscene_Outro& outro = host->outro;
        outro.Start(host->helicopterModel, host->Handle(MVK_SCRIPT_FN(cHost::OutroSetup)),
                    host->Handle(MVK_SCRIPT_FN(cHost::SceneDone)));
        ASSERT_TRUE(RunUntil([&] { return host->outroSetupFrame >= 0; }, 60)) << "the set-up at the dark point";
        sRunner->RunFrames(1);
        EXPECT_TRUE(Player().GetVehicle().IsValid()) << "he sits in the outro's helicopter";
        // Read only after the set-up has been reported, not straight after Start.
        const int32_t slots[] = {outro.slot};
        ASSERT_TRUE(RunScene(way, outro, slots, 1));
        EXPECT_FALSE(outro.helicopter.IsValid());
        EXPECT_FALSE(outro.bao.IsValid());
        if (way == eWay::kPlayed) {
            EXPECT_EQ(outro.skipped, 0);
            // A scene that ran to its end has no skip to check, so the place at the side applies
            // only to the other three ways.
            continue;
        }
        EXPECT_EQ(outro.skipped, 1) << "a tap, a hold and a missing file all end through the skip";
        EXPECT_FALSE(Player().GetVehicle().IsValid());
        EXPECT_LT(Distance2D(Player().GetPosition(), cCutscene_Outro::kSkipSpot), kFixedOne);
        EXPECT_NEAR(Player().GetHeading(), cCutscene_Outro::kSkipHeading, 2);
    }
}

}  // namespace
