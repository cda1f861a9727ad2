// The HUD screen in the game started on the sample city: the money figure
// sliding and counting, the bars' palette rows, the element of the PDA's
// HUD mode with the reload it brings, the pause menu's buttons and the fade
// on the way in. Every test runs whole frames.

#include "gui/hud/HudApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/Game.h"
#include "engine/foundation/EventHandler.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchControl.h"
#include "gui/controls/TouchLayer.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudAdditionalElement.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/MessageBox.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/PdaScriptCommands.h"
#include "tests/game/SampleGameSession.h"

namespace {

using Gui::cHudAdditionalElement;
using Gui::cHudApp;
using Gui::cPda;

constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 192;
constexpr uint16_t kQuitPadButton = 1u << 11;
constexpr int32_t kDeathScreenAppId = 17;

// Records the callback indices it is called with.
class cQuitReceiver : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    sCallbackHandle Handle(uint32_t index) const { return sCallbackHandle(WeakProxy(), index); }
    std::vector<uint32_t> calls;
};

// Each test starts a game session of its own and begins with the HUD running. A failed ASSERT in
// SetUp keeps gtest from running the test body, so the tests use Hud() and mPlayer without
// checking them first.
class HudAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mSession.Prepare(kWidth, kHeight, error)) << error;
        ASSERT_TRUE(mSession.Start(error)) << error;
        // The start's HUD fades in and settles.
        RunFrames(30);
        ASSERT_NE(Hud(), nullptr);
        ASSERT_EQ(Hud()->State(), Gui::cPdaApp::kRunning);
        mPlayer = PlayerTable().Get(0);
        ASSERT_NE(mPlayer, nullptr);
    }
    // The PDA is reached through a free function and not held by the fixture, so its mode is put
    // back here. TearDown also runs when an ASSERT ended the test early.
    void TearDown() override { Pda().SetHudElementMode(0); }

    void RunFrames(int32_t frames) { mSession.RunFrames(frames); }
    // Asked for anew after a reload, because the reload replaces the HUD and a pointer kept across
    // it would be stale.
    static cHudApp* Hud() { return Gui::CurrentHudApp(); }
    // Runs frames until a HUD with an element of the kind runs (a new
    // build may take the old one's place in the GUI heap); false after the
    // limit.
    bool RunUntilHudRunsWith(int32_t kind, int32_t limit) {
        // One frame runs before the first look, so a mode just set gets its chance to act. During
        // a reload there may be no HUD, or one that isn't running yet, and both count as not
        // there.
        for (int32_t i = 0; i < limit; ++i) {
            RunFrames(1);
            const cHudApp* hud = Hud();
            if (hud != nullptr && hud->State() == Gui::cPdaApp::kRunning && hud->GetElement() != nullptr &&
                hud->GetElement()->Kind() == kind) {
                return true;
            }
        }
        return false;
    }
    // Cash goes to 0 first so that `real` is the exact sum. The shown figure is set last, so it
    // holds whatever the two money calls do to it; the gap between the two sums is what brings the
    // figure into view.
    void SetMoney(int32_t shown, int32_t real) {
        mPlayer->SubtractMoney(mPlayer->Cash());
        mPlayer->AddMoney(real);
        mPlayer->SetShownCash(shown);
    }

    cSampleGameSession mSession;
    cPlayer* mPlayer = nullptr;
};

TEST_F(HudAppTest, AGainSlidesTheFigureInCountsWithTheTickAndSlidesOut) {
    ASSERT_EQ(mPlayer->ShownCash(), mPlayer->Cash());
    EXPECT_EQ(Hud()->MoneySlide(), cHudApp::kMoneyHidden) << "shown and real agree: out of view";
    const int32_t start = mPlayer->Cash();
    mPlayer->AddMoney(1000);

    // In by 2 a frame; nothing counts until it is fully in.
    for (int32_t slide = cHudApp::kMoneyHidden - 2; slide > 0; slide -= 2) {
        RunFrames(1);
        ASSERT_EQ(Hud()->MoneySlide(), slide);
        ASSERT_EQ(mPlayer->ShownCash(), start) << "still sliding at " << slide;
    }
    // The loop above ends with the slide at 2, and the next frame brings it to 0. Only from then
    // on may the shown sum move.
    const uint32_t ticksBefore = SoundEffectCount();
    RunFrames(1);
    ASSERT_EQ(Hud()->MoneySlide(), 0);
    ASSERT_NE(Hud()->MoneyWindowId(), 0);

    // Counting: the tick on every change, the change text 8 right of the
    // figure's x.
    int32_t frames = 0;
    uint32_t ticks = 0;
    while (mPlayer->ShownCash() != mPlayer->Cash() && frames < 200) {
        const uint32_t before = SoundEffectCount();
        const int32_t shown = mPlayer->ShownCash();
        RunFrames(1);
        ++frames;
        if (mPlayer->ShownCash() != shown) {
            EXPECT_GT(SoundEffectCount(), before);
            // The whole game is running, so the last effect may be some other sound; the volume is
            // checked only when it is the tick.
            if (LastSoundEffect().soundId == Gui::MoneyChangeDisplay::kTickSound) {
                ++ticks;
                EXPECT_EQ(LastSoundEffect().volume, Gui::MoneyChangeDisplay::kTickVolume);
            }
        }
        if (const cSprite* change = Hud()->MoneyCounter().ChangeText()) {
            EXPECT_EQ(change->x, Hud()->MoneyCounter().X() + Gui::MoneyChangeDisplay::kGap);
            // The counter's own place: font 3, 4 below its y of 8.
            EXPECT_EQ(change->y, cHudApp::kMoneyY + 4);
            ASSERT_NE(change->ShownTextBlock(), nullptr);
            EXPECT_EQ(change->ShownTextBlock()->font, cHudApp::kMoneyChangeFont);
            EXPECT_EQ(change->layer, 1);
        }
    }
    EXPECT_EQ(mPlayer->ShownCash(), start + 1000);
    EXPECT_GT(ticks, 0u);
    EXPECT_GT(SoundEffectCount(), ticksBefore);
    EXPECT_GT(Hud()->MoneyCounter().X(), cHudApp::kMoneyX);

    // Shown and real agree: out again by 2 a frame.
    RunFrames(1);
    EXPECT_EQ(Hud()->MoneySlide(), 2);
    EXPECT_EQ(Hud()->MoneyCounter().ChangeText(), nullptr);
    RunFrames(25);
    EXPECT_EQ(Hud()->MoneySlide(), cHudApp::kMoneyHidden);
}

// The x comes from the number of digits, not from the digits themselves: 12345600 is measured as
// 10000000 and 5 as 0, so the change text stays put while the figure counts within one length.
// Both sums of a pair have equally many digits, so the frame that runs can't change the measured
// width.
TEST_F(HudAppTest, TheChangeTextOfEightDigitsIsPlacedByTheWidthOfTenMillion) {
    SetMoney(12345600, 12345678);
    RunFrames(1);
    uint16_t digits[24];
    const int32_t width = static_cast<int32_t>(
        MeasureText(Gui::MoneyFigureText(10000000, digits), 1024, cHudApp::kMoneyFont, 0, 0xFFFF) & kTextWidthMask);
    ASSERT_GT(width, 0);
    EXPECT_EQ(Hud()->MoneyCounter().X(), cHudApp::kMoneyX + width);
    SetMoney(5, 7);
    RunFrames(1);
    EXPECT_EQ(Hud()->MoneyCounter().X(),
              cHudApp::kMoneyX + static_cast<int32_t>(MeasureText(Gui::MoneyFigureText(0, digits), 1024,
                                                                  cHudApp::kMoneyFont, 0, 0xFFFF) &
                                                      kTextWidthMask))
        << "one digit is measured on 0";
}

TEST_F(HudAppTest, FullHealthAndNoArmourRewriteNoPaletteEntryAfterTheFirstDraw) {
    mPlayer->SetHealth(127);
    cPlayer::SetArmour(*mPlayer, 0);
    // Two frames let the bars make their first draw with these values. The counts taken then must
    // stand still for 40 frames, since an unchanged value needs no palette write.
    RunFrames(2);
    const uint32_t health = Hud()->HealthPalette().redraws;
    const uint32_t armour = Hud()->ArmourPalette().redraws;
    RunFrames(40);
    EXPECT_EQ(Hud()->HealthPalette().redraws, health);
    EXPECT_EQ(Hud()->ArmourPalette().redraws, armour);
    EXPECT_EQ(Hud()->HealthPalette().row, Gui::SHudBarPalette::kHealthRow);
    EXPECT_EQ(Hud()->ArmourPalette().row, Gui::SHudBarPalette::kArmourRow);
}

TEST_F(HudAppTest, TheModeSetWhileTheHudRunsReloadsItWithTheSonarRadar) {
    ASSERT_NE(Hud()->GetElement(), nullptr);
    EXPECT_EQ(Hud()->GetElement()->Kind(), cHudAdditionalElement::kWeaponSelect);
    EXPECT_EQ(Radar().Mode(), Gui::cRadar::kModeHud);

    // Setting the mode doesn't rebuild anything by itself. The running HUD notices it on its next
    // update and asks for its own app id again; the element and the radar's mode are those of the
    // HUD built after that.
    ASSERT_TRUE(Pda().SetHudElementMode(2));
    RunFrames(1);
    EXPECT_EQ(Pda().GetNextAppId(), cPda::kHudAppId) << "the next update asks for the HUD again";
    ASSERT_TRUE(RunUntilHudRunsWith(cHudAdditionalElement::kSonarPing, 120));
    EXPECT_EQ(Radar().Mode(), Gui::cRadar::kModeSonar);

    // The same mode again is no reason to reload.
    RunFrames(5);
    EXPECT_EQ(Hud()->State(), Gui::cPdaApp::kRunning);
    EXPECT_EQ(Pda().RequestedAppId(), -1);
}

TEST_F(HudAppTest, ModesOneToThreeBuildTheirElementsWithTheSampleSets) {
    struct sCase {
        int32_t mode;
        int32_t frames;  // the frames the element's sample set holds at least
    };
    // The loop goes from one mode straight to the next, so the second and third rounds reload a
    // HUD that already had a special element. The mode number doubles as the kind
    // RunUntilHudRunsWith waits for.
    for (const sCase c : {sCase{1, 39}, sCase{2, 4}, sCase{3, 6}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(Pda().SetHudElementMode(c.mode));
        ASSERT_TRUE(RunUntilHudRunsWith(c.mode, 120));
        const cHudAdditionalElement* element = Hud()->GetElement();
        EXPECT_GE(element->OwnFrames().Count(), c.frames) << "its sprite set loaded";
        if (c.mode == 3) {
            EXPECT_EQ(element->X(), -Gui::HudMargin()) << "the dance spans the screen";
            EXPECT_EQ(Pda().DragonDanceState(), cPda::kDanceStarted);
        }
    }
    // TearDown resets the mode but not the dance state, so that is cleared here.
    Pda().SetDragonDanceState(0);
    ASSERT_TRUE(Pda().SetHudElementMode(0));
    ASSERT_TRUE(RunUntilHudRunsWith(cHudAdditionalElement::kWeaponSelect, 120));
}

TEST_F(HudAppTest, AModeOutsideTheFourKindsIsRefusedAndTheHudKeepsItsElement) {
    // These lie just below and just above the valid 0 to 3, and one far off. A refusal leaves the
    // stored mode alone, so the next update finds nothing to reload.
    for (const int32_t mode : {-1, 4, 99}) {
        EXPECT_FALSE(Pda().SetHudElementMode(mode)) << mode;
        EXPECT_EQ(Pda().HudElementMode(), 0);
    }
    RunFrames(5);
    EXPECT_EQ(Pda().RequestedAppId(), -1) << "no reload";
    EXPECT_EQ(Hud()->State(), Gui::cPdaApp::kRunning);
    EXPECT_EQ(Hud()->GetElement()->Kind(), cHudAdditionalElement::kWeaponSelect);
}

TEST_F(HudAppTest, ThePauseMenuOfTheSonarHudHasOnlyTheResumeButton) {
    ASSERT_TRUE(Pda().SetHudElementMode(2));
    ASSERT_TRUE(RunUntilHudRunsWith(cHudAdditionalElement::kSonarPing, 120));
    ASSERT_FALSE(TaskBar().IsWeaponSelectLockActive()) << "no mission replay";

    // The same call opens and closes the menu. An id of 0 means the window isn't there, and
    // closing has to set the resume button's id back to 0 and let the world run again.
    cHudApp::TogglePauseMenu();
    ASSERT_TRUE(Hud()->IsPauseMenuShown());
    EXPECT_NE(Hud()->ResumeButtonId(), 0);
    EXPECT_EQ(Hud()->QuitButtonId(), 0);
    EXPECT_EQ(Hud()->MissionQuitButtonId(), 0);
    EXPECT_EQ(Hud()->PauseLabelId(), 0) << "no label";
    EXPECT_FALSE(cHudApp::AcceptsWorldTouch()) << "the menu holds the touches";
    EXPECT_TRUE(Game().IsPaused());

    cHudApp::TogglePauseMenu();
    EXPECT_FALSE(Hud()->IsPauseMenuShown());
    EXPECT_EQ(Hud()->ResumeButtonId(), 0);
    EXPECT_TRUE(cHudApp::AcceptsWorldTouch());
    EXPECT_FALSE(Game().IsPaused());
}

TEST_F(HudAppTest, ThePauseMenuOfTheParamedicHudHasTheQuitButtonAndTheLabel) {
    ASSERT_TRUE(Pda().SetHudElementMode(1));
    ASSERT_TRUE(RunUntilHudRunsWith(cHudAdditionalElement::kParamedic, 120));
    cHudApp::TogglePauseMenu();
    EXPECT_NE(Hud()->ResumeButtonId(), 0);
    EXPECT_NE(Hud()->QuitButtonId(), 0);
    EXPECT_NE(Hud()->PauseLabelId(), 0);
    cHudApp::TogglePauseMenu();
    EXPECT_EQ(Hud()->QuitButtonId(), 0);
    EXPECT_EQ(Hud()->PauseLabelId(), 0);
}

TEST_F(HudAppTest, ThePauseMenusQuitAsksFirstAndOnlyAYesFiresTheScriptsQuit) {
    struct sCase {
        const char* name;
        bool callbackSet;
        int32_t answer;
        bool yes;
    };
    // The pad asks without looking at the callback.
    const sCase cases[] = {
        {"yes without a quit callback", false, Gui::cMessageBox::kResultLeft, true},
        {"no", true, Gui::cMessageBox::kResultRight, false},
        {"yes", true, Gui::cMessageBox::kResultLeft, true},
    };
    ASSERT_TRUE(Pda().SetHudElementMode(1));
    ASSERT_TRUE(RunUntilHudRunsWith(cHudAdditionalElement::kParamedic, 120));
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The quit callback lives outside the HUD, so each round starts and ends by clearing it;
        // otherwise a round could meet the callback of an earlier one.
        ResetPdaScriptCommands();
        cQuitReceiver receiver;
        if (c.callbackSet) SetHudQuitCallback(receiver.Handle(7));
        cHudApp::TogglePauseMenu();
        ASSERT_TRUE(Hud()->IsPauseMenuShown());
        ASSERT_NE(Hud()->QuitButtonId(), 0);
        // The frame that opened the menu leaves the pad alone.
        Hud()->Update();
        // The press is written straight into the pad's state and the HUD is stepped by hand,
        // without a whole frame that could read the pad anew. Assigning the whole field makes this
        // the sole button pressed, and clearing it after one step makes it a single press.
        cMainPad::Get(0)->State().justPressed = kQuitPadButton;
        Hud()->Update();
        cMainPad::Get(0)->State().justPressed = 0;
        ASSERT_TRUE(Pda().IsMessageBoxShown());
        Gui::cMessageBox* box = TaskBar().MessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->ResultCallback(), &cHudApp::OnQuitAnswer) << "the game's quit, not the mission's";
        EXPECT_TRUE(Hud()->IsPauseMenuShown()) << "the question comes over the menu";
        EXPECT_TRUE(receiver.calls.empty()) << "nothing fires before the answer";

        // The handler is passed only the user value, so the answer has to be in the box before the
        // call. The box is hidden after it, once the answer has been dealt with.
        box->mResult = c.answer;
        cHudApp::OnQuitAnswer(box->ResultUser());
        box->Hide(true);
        // Only a yes with a callback set fires it, once and with index 7. A yes without one still
        // closes the menu and lets the game go on.
        EXPECT_EQ(receiver.calls, c.yes && c.callbackSet ? std::vector<uint32_t>{7} : std::vector<uint32_t>{});
        EXPECT_EQ(Hud()->IsPauseMenuShown(), !c.yes) << "any other answer leaves the menu open";
        EXPECT_EQ(Game().IsPaused(), !c.yes);
        // After a no the menu is still open. It has to be closed here, because the next round's
        // toggle would otherwise close it instead of opening it.
        if (Hud()->IsPauseMenuShown()) cHudApp::TogglePauseMenu();
        EXPECT_FALSE(Game().IsPaused());
        ResetPdaScriptCommands();
    }
}

// In contrast to the pad, a click on the button brings up no box while no callback is set, and the
// menu simply stays.
TEST_F(HudAppTest, AClickOnTheQuitButtonAsksOnlyWhenTheScriptsQuitCallbackIsSet) {
    ASSERT_TRUE(Pda().SetHudElementMode(1));
    ASSERT_TRUE(RunUntilHudRunsWith(cHudAdditionalElement::kParamedic, 120));
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set);
        ResetPdaScriptCommands();
        cQuitReceiver receiver;
        if (set) SetHudQuitCallback(receiver.Handle(2));
        cHudApp::TogglePauseMenu();
        const auto* window = dynamic_cast<const Gui::cSpriteWindow*>(Hud()->GetChildById(Hud()->QuitButtonId()));
        ASSERT_NE(window, nullptr);
        const cSprite* sprite = window->GetSprite();
        ASSERT_NE(sprite, nullptr);
        const Gui::sWndPoint origin = Hud()->GetAbsolutePosition();
        Gui::GuiEvent click(Gui::kGuiEventClick, Hud());
        // The touch is given relative to the HUD, which gets the event, while the sprite's place
        // is on the screen. A sprite at 100 in a HUD at 20 is touched at 80. The HUD has to find
        // the button under that point itself.
        click.touch = {sprite->x - origin.x, sprite->y - origin.y, 0, 0};
        Hud()->OnClick(click);
        EXPECT_EQ(Pda().IsMessageBoxShown(), set);
        if (Gui::cMessageBox* box = TaskBar().MessageBox(); box != nullptr && set) {
            EXPECT_EQ(box->ResultCallback(), &cHudApp::OnQuitAnswer);
            box->Hide(true);
        }
        EXPECT_TRUE(receiver.calls.empty());
        EXPECT_TRUE(Hud()->IsPauseMenuShown());
        cHudApp::TogglePauseMenu();
        ResetPdaScriptCommands();
    }
}

TEST_F(HudAppTest, ClosingTowardsTheDeathScreenFadesTheWholeHudOutOverTenFrames) {
    cHudApp* hud = Hud();
    ASSERT_FLOAT_EQ(hud->HudAlpha(), 1.0f);
    Pda().LoadApp(17);
    ASSERT_EQ(Pda().GetNextAppId(), 17);
    hud->RequestClose();
    ASSERT_EQ(hud->State(), Gui::cPdaApp::kClosing);
    Gui::cShortcutBar* shortcut = TaskBar().ShortcutBar();
    std::vector<float> alphas;
    // No whole frames run here: the close is stepped by hand, and the shortcut bar with it. The
    // limit of 60 ends the loop if the HUD never closes.
    while (hud->State() != Gui::cPdaApp::kClosed && alphas.size() < 60) {
        hud->OnClosed();
        if (shortcut != nullptr) shortcut->Update();
        alphas.push_back(hud->HudAlpha());
    }
    ASSERT_EQ(hud->State(), Gui::cPdaApp::kClosed);
    ASSERT_GE(alphas.size(), 11u) << "frames 0 to 10 at least";
    // Step 0 still shows the full HUD, step 3 is at 0.7 and step 10 at 0, so ten frames of fading
    // give 11 values. The HUD may take longer to reach kClosed, which is why the last value is
    // checked on its own.
    for (size_t i = 0; i <= 10; ++i) {
        EXPECT_NEAR(alphas[i], 1.0f - static_cast<float>(i) / 10.0f, 1e-4f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(alphas.back(), 0.0f);
}

TEST_F(HudAppTest, FromThePauseScreenTheHudFadesInOverTenFrames) {
    // CreateAppNow builds the requested screen without running the frames of a switch. Going
    // through 27 makes it the previous app, and the screen left decides the HUD's entry fade.
    Pda().LoadApp(27);
    Pda().CreateAppNow();
    ASSERT_EQ(Pda().GetCurrentAppId(), 27);
    Pda().LoadApp(cPda::kHudAppId);
    Pda().CreateAppNow();
    cHudApp* hud = Hud();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(Pda().PreviousAppId(), 27);
    int32_t steps = 0;
    // The call that handles frame 10 also sets the HUD running, so 11 calls are counted, not 10.
    while (hud->State() == Gui::cPdaApp::kInitialised && steps < 30) {
        hud->OnStart();
        ++steps;
    }
    EXPECT_EQ(steps, 11) << "frames 0 to 10";
    EXPECT_EQ(hud->State(), Gui::cPdaApp::kRunning);
}

// A HUD coming back onto a covered screen waits, hidden; a death meanwhile
// waits for that switch to end before it opens its screen. The death must
// not wait for ever: its screen opens and the player comes back to life.
TEST_F(HudAppTest, ADeathWhileTheHudWaitsBehindACoveredScreenStillOpensTheDeathScreen) {
    Pda().LoadApp(27);
    Pda().CreateAppNow();
    // Both of the player's fades go to full before the HUD is built, so that it finds the screen
    // covered from its first step.
    mPlayer->ScreenFade(0).SetLevel(cScreenFade::kFullLevel);
    mPlayer->ScreenFade(1).SetLevel(cScreenFade::kFullLevel);
    Pda().LoadApp(cPda::kHudAppId);
    Pda().CreateAppNow();
    RunFrames(5);
    ASSERT_NE(Hud(), nullptr);
    ASSERT_EQ(Hud()->State(), Gui::cPdaApp::kInitialised) << "held back behind the cover";

    StartWasted(0);
    bool deathScreen = false;
    // Both loops have a limit, so a wait that never ends shows as a failure and not as a hang. The
    // death screen is checked with an EXPECT, so the respawn is still looked at when that screen
    // didn't open.
    for (int32_t i = 0; i < 300 && !deathScreen; ++i) {
        RunFrames(1);
        deathScreen = Pda().GetCurrentAppId() == kDeathScreenAppId;
    }
    EXPECT_TRUE(deathScreen);
    int32_t frames = 0;
    while (mPlayer->RespawnSequence().IsRunning() && frames < 1800) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_FALSE(mPlayer->RespawnSequence().IsRunning()) << "the player is back after " << frames << " frames";
}

TEST_F(HudAppTest, ThePauseControlOpensTheWeaponWheelOverThePausedWorldAndItsCloseBringsTheHudBack) {
    ASSERT_NE(Hud()->GetElement(), nullptr);
    auto* wheel = dynamic_cast<Gui::cHudWeaponSelect*>(Hud()->GetElement());
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->State(), Gui::cHudWeaponSelect::kClosed);

    // A tap of the on-screen weapon / pause control.
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    TouchControlLayer::Control(10).HitArea(x, y, w, h);
    ASSERT_GT(w, 0);
    // Finger 7 goes down in the middle of the control, and one frame runs so that the game sees it
    // held before it is lifted. The wheel then opens over the frames that follow, not in the call.
    TouchState().OnTouchBegin(7, x + w / 2, y + h / 2);
    RunFrames(1);
    TouchState().OnTouchEnd(7, x + w / 2, y + h / 2);
    for (int32_t frame = 0; frame < 20 && wheel->State() != Gui::cHudWeaponSelect::kOpen; ++frame) RunFrames(1);
    ASSERT_EQ(wheel->State(), Gui::cHudWeaponSelect::kOpen);
    EXPECT_TRUE(Game().IsPaused());
    EXPECT_FLOAT_EQ(Hud()->HudAlpha(), 0.0f) << "the HUD faded out";
    EXPECT_NEAR(wheel->Dim(), 0.35f, 1e-4f);
    EXPECT_NE(wheel->CloseId(), 0);
    EXPECT_NE(wheel->MoneyId(), 0);
    EXPECT_FALSE(cHudApp::AcceptsWorldTouch());
    EXPECT_FALSE(TaskBar().IsVisible());

    // The weapon changing under it closes and builds it again.
    cHudApp::OnWeaponChanged();
    // The rebuild isn't done inside the call: the wheel goes to kClosing first and comes back to
    // kOpen by itself within 8 frames, with a close button again.
    EXPECT_EQ(wheel->State(), Gui::cHudWeaponSelect::kClosing);
    for (int32_t frame = 0; frame < 8 && wheel->State() != Gui::cHudWeaponSelect::kOpen; ++frame) RunFrames(1);
    ASSERT_EQ(wheel->State(), Gui::cHudWeaponSelect::kOpen);
    EXPECT_NE(wheel->CloseId(), 0);

    // The HUD's close shuts it at once and gives the task bar back.
    wheel->Close();
    EXPECT_EQ(wheel->State(), Gui::cHudWeaponSelect::kClosed);
    EXPECT_EQ(wheel->CloseId(), 0);
    EXPECT_TRUE(TaskBar().IsVisible());
    // Close() was called on the wheel directly, so the pause and the HUD's alpha are put back by
    // hand before touches are expected to reach the world again.
    Game().SetPaused(false, true);
    Hud()->SetAlpha(1.0f);
    RunFrames(2);
    EXPECT_TRUE(cHudApp::AcceptsWorldTouch());
    EXPECT_EQ(Hud()->GetElement(), wheel) << "the same wheel";
}

// EntryFade takes only the id of the screen left, so no game session is started. The ids form no
// clean ranges: 29 and 32 fade the HUD set, while 30 and 31 between them give no fade, and neither
// does an id as high as 200. The pause screen's 27 gives the fade stepped through above, and the
// death screen's 17 the whole one.
TEST(HudEntryFadeTest, TheScreenLeftDecidesHowTheHudComesIn) {
    for (int32_t id = 1; id <= 15; ++id) EXPECT_EQ(cHudApp::EntryFade(id), cHudApp::kNoFade) << id;
    for (const int32_t id : {0, 16, 18, 26, 27, 29, 32, 34, 36, 41, 42}) {
        EXPECT_EQ(cHudApp::EntryFade(id), cHudApp::kFadeHudSet) << id;
    }
    for (const int32_t id : {17, 43, 51, 52, 54, 58, 60, 65, 67, 69, 71, 80, 82, 85, 87, 88}) {
        EXPECT_EQ(cHudApp::EntryFade(id), cHudApp::kFadeWhole) << id;
    }
    for (const int32_t id : {30, 31, 35, 53, 59, 66, 70, 81, 86, 89, 200}) {
        EXPECT_EQ(cHudApp::EntryFade(id), cHudApp::kNoFade) << id;
    }
}

}  // namespace
