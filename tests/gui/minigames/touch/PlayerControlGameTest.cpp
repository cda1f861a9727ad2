// The player-control pair in the game on the sample data, by a table of
// what each take and restore does to the player, his car, the PDA, the HUD,
// the sounds, the taxi trips and the help layout.

#include "gui/minigames/touch/PlayerControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/audio/SoundManager.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/hud/Counter.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudTexts.h"
#include "gui/pda/Pda.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

constexpr uint32_t kSeed = 1650;
// Values of taxiTripState that the tests compare against: 0 is expected after a restore with no
// mission running, 2 after a take and also after a restore during a mission.
constexpr uint8_t kTaxiTripsOn = 0;
constexpr uint8_t kTaxiTripsStopped = 2;

// The cast copies nothing: the result points into the literal itself, which lives as long as the
// program.
const uint16_t* Units(const char16_t* text) { return reinterpret_cast<const uint16_t*>(text); }

// Counts the text on screen as well as the waiting ones, whereas ObjectiveCount sees the queue
// alone. One objective already showing therefore counts as 0, which is why PrepareTheWorld prints
// two.
int32_t HelpCount() { return TheHelpText().QueuedCount() + (TheHelpText().IsShowing() ? 1 : 0); }
int32_t ObjectiveCount() { return TheObjectiveText().QueuedCount(); }

// Starts the game afresh for each test with the player in a car, plus one HUD bar and one counter
// whose visibility the tests can follow.
class PlayerControlGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        mPlayer = PlayerTable().Current();
        ASSERT_NE(mPlayer, nullptr);
        ASSERT_TRUE(mBar.Create(100, 100, 0, 0, 10, -1));
        mCounter.Create(100, 200, 0, -1, &mCount, nullptr, 0);
        ASSERT_TRUE(mCounter.Exists());
    }
    // The take test ends with control still taken, so it is given back here, while the bar and the
    // counter still exist.
    void TearDown() override {
        RestorePlayerControl(0, 1);
        mBar.Destroy();
        mCounter.Destroy();
    }

    // The world as a scene finds it: everything on, the car moving, an
    // objective up and one queued, a help text up.
    void PrepareTheWorld() {
        // Undoes the take left by the previous pass of a test's loop. A restore during a mission
        // leaves the taxi trips stopped, so they are switched on separately.
        RestorePlayerControl(0, 0);
        SetTaxiTripsEnabled(true, 1);
        // The first goes up, the second waits in the queue.
        PrintObjectiveText(Units(u"reach the docks"), 300, false, false);
        PrintObjectiveText(Units(u"lose the police"), 300, false, false);
        ShowHelpText(Units(u"press to open"), 300, false, false, 0, 0);
        // The two asserts make sure there is something to clear; otherwise a count of 0 after the
        // take would prove nothing.
        mGame.RunFrames(2);
        ASSERT_GT(ObjectiveCount(), 0);
        ASSERT_GT(HelpCount(), 0);
        // The car needs a speed of its own, or the check that the take stops it would pass on a
        // parked car.
        mGame.Vehicle()->SetVelocity({3 * 4096, 0, 0});
        DynamicHudLayout().ResetMode();
    }
    // The result of the cast is used unchecked, so these two helpers are only for the time between
    // SetUp and TearDown.
    bool BarShown() const { return dynamic_cast<const Gui::cHudBar*>(mBar.Get())->IsVisible(); }
    bool CounterShown() const { return dynamic_cast<const Gui::cCounter*>(mCounter.Get())->IsVisible(); }

    cMiniGameHarness mGame;
    cPlayer* mPlayer = nullptr;
    HudBar mBar;
    // The counter is given this member's address. Declared before mCounter, it is destroyed after
    // it.
    int32_t mCount = 3;
    HudCounter mCounter;
};

TEST_F(PlayerControlGameTest, ATakeHoldsThePlayerAndTheScreenAsItsArgumentsAsk) {
    struct sCase {
        int32_t letterbox;
        bool helpKept;
        int8_t letterboxDirection;
        int32_t layoutHorizontal;
        int32_t layoutVertical;
    };
    // (0, 0): the help stays, moved to place 3 with justification 2.
    for (const sCase c : {sCase{1, false, 1, 0, 0}, sCase{0, true, -1, 3, 1}}) {
        SCOPED_TRACE(testing::Message() << "take (" << c.letterbox << ", 0)");
        PrepareTheWorld();
        // No frame runs between the take and the checks, so each effect has to be in place when
        // the call returns.
        TakePlayerControl(c.letterbox, 0);
        EXPECT_TRUE(IsPlayerControlTaken());
        EXPECT_EQ(ObjectiveCount(), 0) << "no objective waits in the queue for the end of the scene";
        EXPECT_EQ(HelpCount() > 0, c.helpKept);
        EXPECT_EQ(mPlayer->CamManager().GetLetterboxDirection(), c.letterboxDirection);
        EXPECT_EQ(DynamicHudLayout().RequestedHorizontalMode(), c.layoutHorizontal);
        EXPECT_EQ(DynamicHudLayout().RequestedVerticalMode(), c.layoutVertical);
        EXPECT_FALSE(mPlayer->IsControlsEnabled());
        EXPECT_TRUE(mPlayer->IsEnabled()) << "the scene's own set-up is all the hiding there is";
        // The mask keeps the two lowest bits. Both must be clear here and both set after a restore
        // (3), so changing just one of them fails.
        EXPECT_EQ((mPlayer->PedFlags2() & 3), 0) << "ignored by every ped and by type 10";
        EXPECT_FALSE(Pda().IsInputEnabled());
        EXPECT_FALSE(SoundManager().AreEntitySoundsEnabled());
        EXPECT_FALSE(HudOverlay::IsVisible());
        EXPECT_FALSE(BarShown());
        EXPECT_FALSE(CounterShown());
        EXPECT_EQ(MissionControl().taxiTripState, kTaxiTripsStopped);
        // x started at 3 * 4096 = 12288 and y at 0, so it is x that shows the stop.
        const sFixedVector velocity = mGame.Vehicle()->GetVelocity();
        EXPECT_EQ(velocity.x, 0) << "the car is stopped";
        EXPECT_EQ(velocity.y, 0);
    }
}

TEST_F(PlayerControlGameTest, ARestoreGivesEverythingBackAndKeepsTaxiTripsOffDuringAMission) {
    for (const bool missionRunning : {false, true}) {
        SCOPED_TRACE(missionRunning ? "during a mission" : "no mission");
        PrepareTheWorld();
        TakePlayerControl(0, 0);
        // Proves the layout really moved, so that the 0 expected after the restore means it was
        // put back.
        ASSERT_EQ(DynamicHudLayout().RequestedHorizontalMode(), 3);
        // Made anew in each pass and set before the restore, whose taxi trip result depends on it:
        // false gives 0, true leaves the 2 from the take.
        cMissionStateDouble missions;
        missions.running = missionRunning;
        RestorePlayerControl(0, 1);
        EXPECT_FALSE(IsPlayerControlTaken());
        EXPECT_EQ(MissionControl().taxiTripState, missionRunning ? kTaxiTripsStopped : kTaxiTripsOn);
        EXPECT_TRUE(mPlayer->IsControlsEnabled());
        EXPECT_EQ((mPlayer->PedFlags2() & 3), 3) << "peds react to him again";
        EXPECT_TRUE(Pda().IsInputEnabled());
        EXPECT_TRUE(SoundManager().AreEntitySoundsEnabled());
        EXPECT_TRUE(IsCameraLineOfSightEnabled());
        EXPECT_TRUE(HudOverlay::IsVisible());
        EXPECT_TRUE(BarShown());
        EXPECT_TRUE(CounterShown());
        EXPECT_FALSE(mPlayer->IsInputLocked());
        EXPECT_EQ(DynamicHudLayout().RequestedHorizontalMode(), 0) << "the plain layout";
        EXPECT_EQ(DynamicHudLayout().RequestedVerticalMode(), 0);
    }
}

TEST_F(PlayerControlGameTest, EntitySoundsStayMutedWhileTakenAllButDefinition56) {
    cSoundManager& sounds = SoundManager();
    const uint16_t record = sounds.RegisterEntity(mGame.Vehicle(), 0, 0);
    ASSERT_NE(record, cSoundManager::kNoRecord);
    TakePlayerControl(1, 0);
    // -1 means the sound was refused. The next call differs only in its definition, so the
    // definition alone accounts for its being played.
    EXPECT_EQ(sounds.PlayEntitySound(1, 100, record, 100, 0, false, nullptr, true), -1);
    EXPECT_GE(sounds.PlayEntitySound(cSoundManager::kUngatedEntitySound, 100, record, 100, 0, false, nullptr, true),
              0);
    RestorePlayerControl(0, 0);
    // The call refused above, repeated unchanged: its success now shows that the take was what
    // muted it.
    EXPECT_GE(sounds.PlayEntitySound(1, 100, record, 100, 0, false, nullptr, true), 0);
    sounds.UnregisterEntity(record);
}

}  // namespace
