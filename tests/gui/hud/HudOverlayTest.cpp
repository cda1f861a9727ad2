// The HUD overlay's rules: which stars show, blink and pop, when the health
// and armour bars show and blink, what the lock modes and the hiding app
// keep on screen, the restart's steps and the script commands that reach
// the overlay.

#include "gui/hud/HudOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/peds/Wanted.h"
#include "gui/hud/Counter.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/TakedownHud.h"
#include "script/runtime/HudOverlayCommands.h"
#include "tests/gui/hud/HudOverlayFixture.h"

namespace {

using Gui::cHudBar;

// Bit 1 of the ped flags. While it is set, showing the overlay brings up the armour bar even at
// zero armour.
constexpr uint64_t kArmourBarFlag = 1u << 1;

class HudStarsTest : public HudOverlayTest {
protected:
    void SetLevel(int32_t level) { mPlayer->Wanted().SetLevel(level, false, true); }
    // The sprite's own scale has 256 as full size, while StarScale has 4096, so a sprite reads a
    // sixteenth of its star: 2 * 4096 gives 512.
    static int32_t SpriteScale(int32_t i) { return HudOverlay::Star(i)->scaleX; }
};

// A running flash countdown makes the stars of the level blink, and a countdown of 0 stops them at
// the next update. Stars above the level are neither shown nor blinking in the meantime.
TEST_F(HudStarsTest, LevelThreeWithTheFlashSetBlinksStarsZeroToTwoInStepAndHidesTheRest) {
    SetLevel(3);
    mPlayer->Wanted().FlashCountdown() = cWanted::kFlashFrames;
    Frames(1);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Blinking(HudOverlay::Star(i))) << i;
        EXPECT_EQ(HudOverlay::Star(i)->blinkPeriod, 5) << i;
    }
    for (int32_t i = 3; i < 6; ++i) {
        EXPECT_FALSE(Shown(HudOverlay::Star(i))) << i;
        EXPECT_FALSE(Blinking(HudOverlay::Star(i))) << i;
    }
    // The draws step the blink; the three keep one phase.
    for (int32_t frame = 0; frame < 23; ++frame) {
        for (int32_t i = 0; i < 6; ++i) const_cast<cSprite*>(HudOverlay::Star(i))->Draw(1.0f);
        Frames(1);
        for (int32_t i = 1; i < 3; ++i) {
            EXPECT_EQ(HudOverlay::Star(i)->visible, HudOverlay::Star(0)->visible) << frame << " " << i;
            EXPECT_EQ(HudOverlay::Star(i)->blinkCounter, HudOverlay::Star(0)->blinkCounter) << frame << " " << i;
        }
    }
    // The blink may have the sprite switched off at this moment, so this answer can't be read from
    // the sprite's visible field alone.
    EXPECT_TRUE(HudOverlay::IsFirstStarShown()) << "blinking counts as shown";

    // Without the flash they stand still.
    mPlayer->Wanted().FlashCountdown() = 0;
    Frames(1);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(Blinking(HudOverlay::Star(i))) << i;
        EXPECT_TRUE(Shown(HudOverlay::Star(i))) << i;
    }
}

// A new star starts at twice its size and loses 409 per update until it reaches 4096. A star that
// was already there goes straight to 4096, so a rise in level animates just the difference.
TEST_F(HudStarsTest, GoingFromTwoToFourPopsTheNewStarsInWhileTheOldTakeTheirSizeAtOnce) {
    SetLevel(2);
    // A pop takes ten updates after the one that starts it. Fifteen let the first two stars
    // settle, so that whatever moves later comes from the change to level 4.
    Frames(15);
    ASSERT_FALSE(HudOverlay::AreStarsAnimating());
    SetLevel(4);
    // The first update after the change sets the starting size without shrinking it yet, which is
    // why the loop below counts its frames from 1.
    Frames(1);
    EXPECT_EQ(HudOverlay::StarScale(0), 4096);
    EXPECT_EQ(HudOverlay::StarScale(1), 4096);
    EXPECT_EQ(HudOverlay::StarScale(2), 2 * 4096);
    EXPECT_EQ(HudOverlay::StarScale(3), 2 * 4096);
    EXPECT_EQ(SpriteScale(2), 512);
    for (int32_t frame = 1; frame <= 10; ++frame) {
        Frames(1);
        for (int32_t i : {2, 3}) {
            // Update 9 gives (8192 - 3681) / 16 = 281, still above full size. Update 10 gives
            // (8192 - 4090) / 16 = 256, the integer division dropping the rest, so the pop ends
            // exactly there.
            EXPECT_EQ(SpriteScale(i) > 256, frame < 10) << frame << " " << i;
            EXPECT_EQ(SpriteScale(i), (2 * 4096 - 409 * frame) / 16) << frame << " " << i;
        }
        EXPECT_EQ(SpriteScale(0), 256);
    }
    // The row starts at x 764 with 22 units from star to star, so the four stand at 764, 786, 808
    // and 830.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Shown(HudOverlay::Star(i))) << i;
        EXPECT_EQ(HudOverlay::Star(i)->x, 764 + 22 * i) << i;
        EXPECT_EQ(HudOverlay::Star(i)->y, 12) << i;
    }

    // A lost star shrinks away from 0.9.
    SetLevel(3);
    Frames(1);
    // 0.9 * 4096 is 3686.4, cut to 3686. Nine more updates must end at exactly 0: nine plain steps
    // of 409 would leave 5 over, and a star with a remainder would still count as having a size.
    EXPECT_EQ(HudOverlay::StarScale(3), 3686);
    Frames(9);
    EXPECT_EQ(HudOverlay::StarScale(3), 0);
    EXPECT_EQ(HudOverlay::StarScale(2), 4096);
}

// The reported level is taken over during an update, and just while the flash countdown is 0.
// During a flash it keeps the last steady level, here 2, although the player's level is already 4.
TEST_F(HudStarsTest, ShownStarsReportTheEffectiveLevelWhileTheyDoNotFlash) {
    SetLevel(2);
    mPlayer->Wanted().FlashCountdown() = 0;
    Frames(1);
    EXPECT_EQ(HudOverlay::ReportedLevel(), 2u);
    mPlayer->Wanted().FlashCountdown() = cWanted::kFlashFrames;
    SetLevel(4);
    // The countdown is set again after SetLevel, so the coming update sees a running flash
    // whatever the level change did to it.
    mPlayer->Wanted().FlashCountdown() = cWanted::kFlashFrames;
    Frames(1);
    EXPECT_EQ(HudOverlay::ReportedLevel(), 2u) << "not while flashing";
    mPlayer->Wanted().FlashCountdown() = 0;
    Frames(1);
    EXPECT_EQ(HudOverlay::ReportedLevel(), 4u);
}

// The armour bar needs three things at once: the overlay on, the HUD-bars setting on, and either
// some armour or the ped flag. The health bar needs just the first two. Both bars change inside
// SetVisible, with no update in between.
TEST_F(HudOverlayTest, ShowingTheOverlayKeepsAnEmptyArmourBarHiddenUnlessThePedFlagAsksForIt) {
    struct sCase {
        const char* name;
        int32_t armour;
        bool pedFlag;
        bool barsSetting;
        bool on;
        bool armourShown;
    };
    for (const sCase& c : {sCase{"no armour, flag clear", 0, false, true, true, false},
                           sCase{"no armour, flag set", 0, true, true, true, true},
                           sCase{"armour, flag clear", 40, false, true, true, true},
                           sCase{"armour, setting off", 40, false, false, true, false},
                           sCase{"hidden", 40, true, true, false, false}}) {
        SCOPED_TRACE(c.name);
        SetBarsSetting(c.barsSetting);
        cPlayer::SetArmour(*mPlayer, c.armour);
        // The flags are read afresh and one bit is changed, so the player's other ped flags
        // survive each case.
        const uint64_t flags = mPlayer->PedFlags();
        mPlayer->SetPedFlags(c.pedFlag ? flags | kArmourBarFlag : flags & ~kArmourBarFlag);
        // The bar starts the other way round, or hidden when the setting
        // is off and the overlay may not show it.
        HudOverlay::ArmourBar()->SetVisible(c.barsSetting && !c.armourShown);
        HudOverlay::SetVisible(c.on);
        EXPECT_EQ(HudOverlay::ArmourBar()->IsVisible(), c.armourShown);
        EXPECT_EQ(HudOverlay::HealthBar()->IsVisible(), c.on && c.barsSetting);
        // Showing or hiding the overlay also drops the remembered star count, whichever way it
        // goes, so the next update has to set up the star row anew.
        EXPECT_EQ(HudOverlay::ShownStars(), HudOverlay::kRebuildStars);
        EXPECT_EQ(HudOverlay::IsVisible(), c.on);
    }
}

// With the armour bonus held, mode 1 shows bar and marker together and mode 0 hides both, at once
// and without an update. In mode 7 the bar stays hidden because mode 0 hid it just before.
TEST_F(HudOverlayTest, TheExtendedArmourMarkerFollowsTheArmourBar) {
    mPlayer->SetArmourBonus(true);
    ASSERT_TRUE(mPlayer->HasFlag(cPlayer::kFlagArmourBonus));
    cPlayer::SetArmour(*mPlayer, 50);
    HudOverlay::SetArmourBarMode(1);
    EXPECT_TRUE(Shown(HudOverlay::ArmourMarker()));
    HudOverlay::SetArmourBarMode(0);
    EXPECT_FALSE(Shown(HudOverlay::ArmourMarker()));
    HudOverlay::SetArmourBarMode(7);
    EXPECT_TRUE(Shown(HudOverlay::ArmourMarker())) << "modes above 2 set the marker only";
    EXPECT_FALSE(HudOverlay::ArmourBar()->IsVisible());
    // Armour gone: bar and marker hide at the next update.
    HudOverlay::SetArmourBarMode(1);
    // Losing the armour doesn't touch the bar by itself. The overlay notices the zero when it next
    // updates, so the frame below is needed.
    cPlayer::SetArmour(*mPlayer, 0);
    Frames(1);
    EXPECT_FALSE(HudOverlay::ArmourBar()->IsVisible());
    EXPECT_FALSE(Shown(HudOverlay::ArmourMarker()));
}

// Part 0 is the health bar and part 1 the armour bar. Mode 0 hides, 1 shows and 2 shows blinking,
// but with the setting off none of the modes tried here leaves a bar visible.
TEST_F(HudOverlayTest, APartShownBlinkingStaysHiddenWhileTheHudBarsSettingIsOff) {
    for (int32_t part : {0, 1}) {
        SCOPED_TRACE(part);
        cHudBar* bar = part == 0 ? HudOverlay::HealthBar() : HudOverlay::ArmourBar();
        SetBarsSetting(false);
        SetHudOverlayPartVisible(part, 2);
        EXPECT_FALSE(bar->IsVisible());
        EXPECT_FALSE(bar->IsBlinking());
        SetBarsSetting(true);
        SetHudOverlayPartVisible(part, 2);
        EXPECT_TRUE(bar->IsVisible());
        EXPECT_TRUE(bar->IsBlinking());
        // These modes are tried while the bar is shown and blinking, so a mode wrongly taken for 0
        // or 1 would change one of the two states.
        for (int32_t other : {3, -1}) {
            SetHudOverlayPartVisible(part, other);
            EXPECT_TRUE(bar->IsVisible()) << other << " changes nothing";
            EXPECT_TRUE(bar->IsBlinking()) << other << " changes nothing";
        }
        SetHudOverlayPartVisible(part, 0);
        EXPECT_FALSE(bar->IsVisible());
        // With the setting off a mode above 2 counts as 0 too.
        SetHudOverlayPartVisible(part, 1);
        // The bar has to be up before the setting goes off, or finding it hidden afterwards would
        // prove nothing about mode 3.
        ASSERT_TRUE(bar->IsVisible());
        SetBarsSetting(false);
        SetHudOverlayPartVisible(part, 3);
        EXPECT_FALSE(bar->IsVisible());
        SetBarsSetting(true);
    }
    // Every bar shown at once still leaves the overlay's bars to the setting.
    SetBarsSetting(false);
    // The update comes between the two calls, so the overlay has run with the setting off before
    // every bar is told to show.
    Frames(1);
    cHudBar::SetAllVisible(true);
    EXPECT_FALSE(HudOverlay::HealthBar()->IsVisible());
}

// With the input locked the modes fall into three groups: 2 and 4 keep the stars, 25 units lower
// at y 37, without the health bar; 0, 3 and 5 hide both; 1 and 6 leave both as they are in normal
// play.
TEST_F(HudOverlayTest, LockModeTwoWithInputLockedHidesTheBarsAndLowersTheStars) {
    mPlayer->Wanted().SetLevel(2, false, true);
    HudOverlay::SetVisible(true);
    Frames(1);
    ASSERT_TRUE(HudOverlay::HealthBar()->IsVisible());
    struct sCase {
        uint32_t mode;
        bool starsShown;
        int32_t starY;
        bool barsShown;
    };
    for (const sCase c : {sCase{2, true, 37, false}, sCase{4, true, 37, false}, sCase{0, false, 12, false},
                          sCase{3, false, 12, false}, sCase{5, false, 12, false}, sCase{1, true, 12, true},
                          sCase{6, true, 12, true}}) {
        SCOPED_TRACE(c.mode);
        // The case before may have hidden the bar, so each one starts from a shown overlay and
        // depends on its own mode alone.
        HudOverlay::SetVisible(true);
        HudOverlay::SetLockMode(c.mode);
        mPlayer->SetInputLocked(true);
        Frames(1);
        EXPECT_EQ(Shown(HudOverlay::Star(0)), c.starsShown);
        EXPECT_EQ(Shown(HudOverlay::Star(1)), c.starsShown);
        // The level is 2, so the third star stays hidden in every mode.
        EXPECT_FALSE(Shown(HudOverlay::Star(2)));
        // The height is compared just for rows that show the stars; the 12 in the other rows is a
        // filler.
        if (c.starsShown) {
            EXPECT_EQ(HudOverlay::Star(0)->y, c.starY);
        }
        EXPECT_EQ(HudOverlay::HealthBar()->IsVisible(), c.barsShown);
        mPlayer->SetInputLocked(false);
    }
    // Unlocked, mode 2 hides nothing.
    HudOverlay::SetVisible(true);
    HudOverlay::SetLockMode(2);
    Frames(1);
    EXPECT_EQ(HudOverlay::Star(0)->y, 12);
    EXPECT_TRUE(HudOverlay::HealthBar()->IsVisible());
}

TEST_F(HudOverlayTest, App61HidesTheStarsAndTheBars) {
    mPlayer->Wanted().SetLevel(2, false, true);
    HudOverlay::SetVisible(true);
    Frames(1);
    ASSERT_TRUE(Shown(HudOverlay::Star(0)));
    Gui::cPdaApp hiding(HudOverlay::kHidingApp);
    Pda().SetCurrentApp(&hiding);
    Frames(1);
    for (int32_t i = 0; i < 6; ++i) EXPECT_FALSE(Shown(HudOverlay::Star(i))) << i;
    EXPECT_FALSE(HudOverlay::HealthBar()->IsVisible());
    EXPECT_FALSE(HudOverlay::ArmourBar()->IsVisible());
    EXPECT_FALSE(HudOverlay::IsFirstStarShown());
    // The next id up is a real app that isn't the hiding one, so the stars' return depends on the
    // id and not on the PDA having no app.
    Gui::cPdaApp other(HudOverlay::kHidingApp + 1);
    Pda().SetCurrentApp(&other);
    Frames(1);
    EXPECT_TRUE(Shown(HudOverlay::Star(0))) << "the stars come back by themselves";
    // The PDA is holding a pointer to a local app, so it is cleared before that object goes out of
    // scope.
    Pda().SetCurrentApp(nullptr);
}

// The limit of 32 is a quarter of the bar's maximum of 128 and belongs to the blinking side: 33 is
// steady, 32 blinks. The bar stays visible on both sides, and each change takes effect at an
// update.
TEST_F(HudOverlayTest, HealthAt32OrLessBlinksTheHealthBarUntilItRisesAbove32) {
    HudOverlay::SetVisible(true);
    cHudBar& health = *HudOverlay::HealthBar();
    mPlayer->SetHealth(33);
    Frames(1);
    EXPECT_FALSE(health.IsBlinking());
    EXPECT_EQ(health.TargetValue(), 33);
    mPlayer->SetHealth(32);
    Frames(1);
    EXPECT_TRUE(health.IsBlinking());
    EXPECT_TRUE(health.IsVisible());
    mPlayer->SetHealth(10);
    Frames(3);
    EXPECT_TRUE(health.IsBlinking());
    mPlayer->SetHealth(33);
    Frames(1);
    EXPECT_FALSE(health.IsBlinking());
    EXPECT_TRUE(health.IsVisible());
}

// The restart goes through destroy, hide and create in that order. While the processes are gone
// their pointers are null, and the takedown questions must still answer, with false.
TEST_F(HudOverlayTest, ARestartDestroysAndRemakesTheProcessesAndHidesTheStars) {
    mPlayer->Wanted().SetLevel(3, false, true);
    Frames(1);
    ASSERT_TRUE(Shown(HudOverlay::Star(0)));
    HudOverlay::DestroyProcesses();
    EXPECT_EQ(HudOverlay::HealthBar(), nullptr);
    EXPECT_EQ(HudOverlay::Takedown(), nullptr);
    EXPECT_FALSE(HudOverlay::TakedownAddsStar());
    EXPECT_FALSE(HudOverlay::HasTakedowns());
    HudOverlay::HideStars();
    for (int32_t i = 0; i < 6; ++i) EXPECT_FALSE(Shown(HudOverlay::Star(i))) << i;
    // This update runs with no health bar and no takedown row in existence, so Update has to cope
    // with both being null.
    Frames(1);
    HudOverlay::CreateProcesses();
    ASSERT_NE(HudOverlay::HealthBar(), nullptr);
    ASSERT_NE(HudOverlay::Takedown(), nullptr);
    EXPECT_EQ(HudOverlay::Takedown()->State(), Gui::cTakedownHud::kHidden);
    EXPECT_EQ(HudOverlay::HealthBar()->Maximum(), 128);
    // The new bars must come back at their places in the layout, the armour bar 12 units below the
    // health bar.
    EXPECT_EQ(HudOverlay::HealthBar()->X(), 894);
    EXPECT_EQ(HudOverlay::HealthBar()->Y(), 8);
    EXPECT_EQ(HudOverlay::ArmourBar()->Y(), 20);
}

TEST_F(HudOverlayTest, ACameraShotHidesTheOverlayTheCountersAndEveryBarAndItsEndBringsThemBack) {
    mPlayer->Wanted().SetLevel(2, false, true);
    HudOverlay::SetVisible(true);
    cPlayer::SetArmour(*mPlayer, 60);
    // The counter is handed the address of this variable, so it is declared first and outlives the
    // counter.
    int32_t end = 900;
    Gui::cCounter timer(100, 100, Gui::cCounter::kStyleCountUpHundredths, nullptr, &end, nullptr, false, 0);
    Frames(1);
    BeginScriptCameraShot(0, true, 0);
    EXPECT_TRUE(mPlayer->IsInputLocked());
    EXPECT_EQ(HudOverlay::LockMode(), 0u);
    EXPECT_FALSE(timer.IsVisible());
    // The shot locks the input and hides the counter at once, but the stars and bars follow the
    // lock mode at the next update. The same holds for the stars' return after the end of the
    // shot.
    Frames(1);
    EXPECT_FALSE(Shown(HudOverlay::Star(0)));
    EXPECT_FALSE(HudOverlay::HealthBar()->IsVisible());
    EXPECT_FALSE(HudOverlay::ArmourBar()->IsVisible());
    // A positive direction slides the widescreen bars in, and -1 slides them out.
    EXPECT_GT(mPlayer->CamManager().GetLetterboxDirection(), 0);

    EndScriptCameraShot(0);
    EXPECT_FALSE(mPlayer->IsInputLocked());
    EXPECT_TRUE(timer.IsVisible());
    Frames(1);
    EXPECT_TRUE(Shown(HudOverlay::Star(0)));
    EXPECT_TRUE(HudOverlay::HealthBar()->IsVisible());
    EXPECT_TRUE(HudOverlay::ArmourBar()->IsVisible());

    // A shot's HUD-part mode is the lock mode while it runs: 4 keeps the
    // stars, lowered, and shows the takedown row; the end puts it back to 0.
    BeginScriptCameraShot(0, false, 4);
    EXPECT_EQ(HudOverlay::LockMode(), 4u);
    EXPECT_EQ(HudOverlay::Takedown()->State(), Gui::cTakedownHud::kShown);
    EXPECT_EQ(mPlayer->CamManager().GetLetterboxDirection(), -1) << "no widescreen: the bars slide out";
    Frames(1);
    EXPECT_TRUE(Shown(HudOverlay::Star(0)));
    EXPECT_EQ(HudOverlay::Star(0)->y, 37);
    EXPECT_FALSE(HudOverlay::HealthBar()->IsVisible());
    EndScriptCameraShot(0);
    EXPECT_EQ(HudOverlay::LockMode(), 0u);
    Frames(1);
    EXPECT_EQ(HudOverlay::Star(0)->y, 12);
    EXPECT_TRUE(HudOverlay::HealthBar()->IsVisible());
}

// Locking stores the given mode as the lock mode, and the next update applies it. Unlocking sets
// the mode back to 0 and shows both bars immediately, while the stars are checked after one more
// update. The armour of 60 lets the armour bar take part.
TEST_F(HudOverlayTest, TheInputLockKeepsWhatItsHudPartModeAsksAndItsReleaseShowsBothBars) {
    mPlayer->Wanted().SetLevel(2, false, true);
    cPlayer::SetArmour(*mPlayer, 60);
    HudOverlay::SetVisible(true);
    Frames(1);
    struct sCase {
        uint32_t mode;
        bool starsShown;
        bool barsShown;
    };
    for (const sCase c : {sCase{1, true, true}, sCase{2, true, false}, sCase{0, false, false}}) {
        SCOPED_TRACE(c.mode);
        SetPlayerInputLocked(0, true, c.mode);
        EXPECT_TRUE(mPlayer->IsInputLocked());
        EXPECT_EQ(HudOverlay::LockMode(), c.mode);
        Frames(1);
        EXPECT_EQ(Shown(HudOverlay::Star(0)), c.starsShown);
        EXPECT_EQ(HudOverlay::HealthBar()->IsVisible(), c.barsShown);
        EXPECT_EQ(HudOverlay::ArmourBar()->IsVisible(), c.barsShown);

        // Mode 3 would hide everything if it were kept, so it makes a good value to show that
        // unlocking ignores it.
        SetPlayerInputLocked(0, false, 3);
        EXPECT_FALSE(mPlayer->IsInputLocked());
        EXPECT_EQ(HudOverlay::LockMode(), 0u) << "unlocking ignores the mode";
        EXPECT_TRUE(HudOverlay::HealthBar()->IsVisible());
        EXPECT_TRUE(HudOverlay::ArmourBar()->IsVisible());
        Frames(1);
        EXPECT_TRUE(Shown(HudOverlay::Star(0)));
    }
    SetPlayerInputLocked(5, true, 2);  // no such player: nothing
    EXPECT_EQ(HudOverlay::LockMode(), 0u);
}

}  // namespace
