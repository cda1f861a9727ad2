// The message box on the sample data, in the game run through the shell's
// headless frame: fingers go in as the shell posts them, and the PDA's part
// of each frame (the input delay's countdown, the box's input and update)
// runs after it.

#include "gui/window/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/PadControlMap.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/worldapps/PdaBackground.h"
#include "tests/gui/window/WindowTestSupport.h"
#include "tests/shell/ShellHarness.h"

namespace {

using Gui::cMessageBox;

// A 16:9 screen 768 pixels high: the virtual screen is the device's, 1366
// units wide, with a margin of 171 on either side of the design area.
constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr int32_t kMargin = 171;
constexpr int16_t kPressSound = 326;
constexpr int32_t kFadeFrames = 2 * cMessageBox::kFadeStageFrames;
constexpr int32_t kAccept = 42;

struct sCall {
    uint64_t user;
    int32_t result;
    uint32_t frame;
};
std::vector<sCall>& Results() {
    static std::vector<sCall> calls;
    return calls;
}
std::vector<uint64_t>& Closed() {
    static std::vector<uint64_t> calls;
    return calls;
}
cMessageBox* gBox = nullptr;
void OnResult(uint64_t user) { Results().push_back({user, gBox->mResult, FrameCounter()}); }
void OnClosed(uint64_t user) { Closed().push_back(user); }

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mShell.Start(kWidth, kHeight, error)) << error;
        mShell.RunFrames(1);
        // The box's input runs here after the game's whole frame, by when
        // the on-screen touch controls have claimed the touches they take;
        // with no screen current they are off.
        Pda().SetCurrentApp(nullptr);
        Results().clear();
        Closed().clear();
        mBox.reset(new cMessageBox(200, nullptr));
        ASSERT_NE(mBox, nullptr);
        ASSERT_TRUE(mBox->Init());
        gBox = mBox.get();
    }
    void TearDown() override {
        mBox.reset();
        gBox = nullptr;
        Pda().SetCurrentApp(nullptr);
        Pda().SetInputDelay(0);
    }

    // One frame of the game, then the PDA's part of it for the box.
    void Frame() {
        mShell.RunFrames(1);
        // Input while no delay runs (a running delay counts down instead),
        // then the task bar's update, which runs the box's.
        Gui::cPda& pda = Pda();
        if (pda.InputDelay() != 0) {
            pda.SetInputDelay(pda.InputDelay() - 1);
        } else {
            for (int32_t slot = 0; slot < cTouchState::kSlotCount; ++slot) {
                if (TouchState().Slot(slot).inUse != 0) mBox->InputUpdate(slot);
            }
        }
        if (mBeforeUpdate) mBeforeUpdate();
        mBox->Update();
        if (cPlayer* player = PlayerTable().Current()) {
            window_test::SetPadAction(PadOf(*player), kAccept, false, false);
        }
    }
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame();
    }

    // Shown and faded in, with the result callback set; the panel loads on
    // the resource thread meanwhile.
    void ShowReady(int32_t mode) {
        ASSERT_EQ(mBox->Show(mode, nullptr, nullptr, nullptr, nullptr), 1);
        mBox->SetResultCallback(&OnResult, 7);
        for (int32_t i = 0; i < 200 && mBox->FadeState() != cMessageBox::kFadeIdle; ++i) Frame();
        ASSERT_EQ(mBox->FadeState(), cMessageBox::kFadeIdle);
        // The input delay the last fade frame set runs out.
        Frame();
    }

    // A finger on the virtual point (x, y) for a frame, then lifted.
    void Tap(int32_t x, int32_t y) {
        mShell.PointerDown(0, x + kMargin, y);
        Frame();
        mShell.PointerUp(0, x + kMargin, y);
        Frame();
    }

    // A button's middle on the virtual screen.
    static Gui::sWndPoint Middle(const Gui::cButton& button) {
        const Gui::sWndRect rect = button.GetAbsoluteRect();
        return {static_cast<int16_t>(rect.x + rect.w / 2), static_cast<int16_t>(rect.y + rect.h / 2)};
    }

    cShellHarness mShell;
    std::unique_ptr<cMessageBox> mBox;
    // What the player's controls do in a frame, after the game's step.
    std::function<void()> mBeforeUpdate;
};

TEST_F(MessageBoxTest, APressReportsTenFramesLaterWithTheResultAlreadySet) {
    ShowReady(Gui::kMessageBoxYesNo);
    ASSERT_TRUE(mBox->IsLargeLayout());
    EXPECT_EQ(mBox->mResult, cMessageBox::kResultPending);
    const Gui::sWndPoint left = Middle(mBox->LeftButton());
    mShell.PointerDown(0, left.x + kMargin, left.y);
    uint32_t pressFrame = 0;
    for (int32_t i = 0; i < 5 && pressFrame == 0; ++i) {
        const uint32_t sounds = SoundEffectCount();
        Frame();
        if (SoundEffectCount() != sounds && LastSoundEffect().soundId == kPressSound) pressFrame = FrameCounter();
    }
    ASSERT_NE(pressFrame, 0u) << "the left button was not pressed";
    mShell.PointerUp(0, left.x + kMargin, left.y);
    Frames(12);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].user, 7u);
    EXPECT_EQ(Results()[0].result, cMessageBox::kResultLeft);
    // The press's own update is the first of the ten.
    EXPECT_EQ(Results()[0].frame, pressFrame + cMessageBox::kResultDelay - 1);
}

TEST_F(MessageBoxTest, APressWhileTheInputDelayRunsRecordsNothingButAnAppStillGetsTheLongerDelay) {
    struct sCase {
        const char* what;
        uint32_t delay;
        bool appCurrent;
        uint32_t delayAfter;
        bool recorded;
    };
    const sCase cases[] = {
        {"delay running, no app", 5, false, 5, false},
        {"delay running, an app current", 5, true, 11, false},
        {"no delay, an app current", 0, true, 11, true},
    };
    Gui::cPdaApp app(60);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Results().clear();
        ShowReady(Gui::kMessageBoxYesNo);
        Pda().SetCurrentApp(c.appCurrent ? &app : nullptr);
        Pda().SetInputDelay(c.delay);
        const uint32_t sounds = SoundEffectCount();
        Gui::GuiEvent event(Gui::kGuiEventPress, &mBox->LeftButton());
        cMessageBox::Ok_OnClick(&event);
        EXPECT_EQ(Pda().InputDelay(), c.delayAfter);
        EXPECT_EQ(SoundEffectCount() != sounds, c.recorded);
        Frames(cMessageBox::kResultDelay + 2);
        EXPECT_EQ(Results().size(), c.recorded ? 1u : 0u);
        Pda().SetCurrentApp(nullptr);
        mBox->Hide(true);
        Frame();
    }
}

TEST_F(MessageBoxTest, TheFirstTapClosesATapToCloseBoxOnce) {
    ShowReady(Gui::kMessageBoxTapToClose);
    for (const Gui::cButton* button : {&mBox->LeftButton(), &mBox->RightButton(), &mBox->CentreButton()}) {
        EXPECT_FALSE(button->IsVisible());
        EXPECT_EQ(button->Enabled(), 0u);
    }
    Tap(100, 100);
    Frames(4);
    Tap(600, 300);
    Frames(4);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].result, 0);
    EXPECT_EQ(mBox->mResult, 0);
}

TEST_F(MessageBoxTest, OnlyABusyBoxIsReplacedAndItsClosedCallbackRunsOnce) {
    ASSERT_EQ(mBox->Show(Gui::kMessageBoxBusy, nullptr, nullptr, nullptr, nullptr), 1);
    mBox->SetClosedCallback(&OnClosed, 5);
    Frames(3);
    // The spinner turns while the box is up.
    ASSERT_NE(mBox->CentreButton().GetSprite(), nullptr);
    EXPECT_NE(mBox->CentreButton().GetSprite()->rotation, 0);
    EXPECT_EQ(mBox->CentreButton().Enabled(), 0u);
    EXPECT_TRUE(mBox->CentreButton().IsVisible());

    ASSERT_EQ(mBox->Show(Gui::kMessageBoxOk, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Closed(), (std::vector<uint64_t>{5}));
    EXPECT_EQ(mBox->Mode(), Gui::kMessageBoxOk);
    mBox->SetClosedCallback(&OnClosed, 6);
    Frames(3);
    EXPECT_EQ(Closed(), (std::vector<uint64_t>{5}));

    EXPECT_EQ(mBox->Show(Gui::kMessageBoxYesNo, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(mBox->Mode(), Gui::kMessageBoxOk);
    EXPECT_EQ(mBox->mResult, cMessageBox::kResultPending);
}

TEST_F(MessageBoxTest, TheBackgroundTakesThePopupColoursWithTheTopPalettesAndTheOrdinaryOnesBack) {
    struct sCase {
        const char* what;
        int32_t mode;
        uint8_t keepPalettes;
        uint8_t keepTopPalette;
        int32_t shown;  // the colour set while the box is up
        int32_t closed;  // and after its closing step
    };
    // 3 stands for what the background showed before: its colours are the
    // ordinary ones, but the set tells whether the box set it.
    const sCase cases[] = {
        {"a box with the pop-up palettes", Gui::kMessageBoxOk, 0, 0, 2, 1},
        // Its top palettes stay as they were, but the close restores them.
        {"a right-only box", Gui::kMessageBoxRightOnly, 0, 0, 3, 1},
        {"top palettes kept", Gui::kMessageBoxOk, 0, 1, 3, 3},
        {"all palettes kept", Gui::kMessageBoxOk, 1, 0, 3, 3},
    };
    PdaBackground& background = Pda().GetBackground();
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        background.SetColourSet(3);
        mBox->mKeepPalettes = c.keepPalettes;
        mBox->mKeepTopPalette = c.keepTopPalette;
        ASSERT_EQ(mBox->Show(c.mode, nullptr, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(background.ColourSet(), c.shown);
        mBox->Hide(true);
        EXPECT_EQ(background.ColourSet(), c.shown);
        Frame();
        EXPECT_EQ(background.ColourSet(), c.closed);
        EXPECT_EQ(mBox->mKeepPalettes, 0);
        EXPECT_EQ(mBox->mKeepTopPalette, 0);
    }
    background.SetColourSet(1);
}

TEST_F(MessageBoxTest, AStackedBoxPutsTheRightButtonAboveTheLeft) {
    ShowReady(Gui::kMessageBoxStacked);
    EXPECT_EQ(mBox->RightButton().X(), mBox->LeftButton().X());
    EXPECT_EQ(mBox->RightButton().Y(), mBox->LeftButton().Y() - 22);
    EXPECT_TRUE(mBox->RightButton().IsVisible());
    EXPECT_TRUE(mBox->LeftButton().IsVisible());
    EXPECT_FALSE(mBox->CentreButton().IsVisible());
}

TEST_F(MessageBoxTest, PadAcceptPressesTheLeftButtonBeforeTheCentreOnceBothAreOpaque) {
    struct sCase {
        int32_t mode;
        int32_t result;
    };
    // Two choices: the left one; a single button: the centre one.
    for (const sCase c : {sCase{Gui::kMessageBoxYesNo, cMessageBox::kResultLeft},
                          sCase{Gui::kMessageBoxOk, cMessageBox::kResultCentre}}) {
        SCOPED_TRACE(c.mode);
        Results().clear();
        ShowReady(c.mode);
        cPlayer* player = PlayerTable().Current();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(mBox->LeftButton().GetSprite(), nullptr) << "the sample sprite set has the button frames";
        ASSERT_NE(mBox->CentreButton().GetSprite(), nullptr);
        const auto accept = [player] {
            window_test::SetPadAction(PadOf(*player), kAccept, true, true);
        };
        // Not yet: the left sprite is not quite opaque.
        mBox->LeftButton().GetSprite()->SetAlpha(0.99f);
        mBeforeUpdate = accept;
        Frame();
        mBeforeUpdate = nullptr;
        Frames(12);
        EXPECT_TRUE(Results().empty());
        mBox->LeftButton().GetSprite()->SetAlpha(1.0f);
        mBeforeUpdate = accept;
        Frame();
        mBeforeUpdate = nullptr;
        Frames(12);
        ASSERT_EQ(Results().size(), 1u);
        EXPECT_EQ(Results()[0].result, c.result);
        mBox->Hide(true);
        Frame();
    }
}

TEST_F(MessageBoxTest, AnyInputClosesOncePerShowingAlsoThroughTheFadeOut) {
    struct sCase {
        const char* what;
        uint16_t held;
        int32_t taskLock;
    };
    const sCase cases[] = {
        {"a pad button held", 1, -1},
        {"a scripted task taking the player over", 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Results().clear();
        mBox->mCloseOnAnyInput = 1;
        ShowReady(Gui::kMessageBoxOk);
        cPlayer* player = PlayerTable().Current();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->TaskLock(), -1);
        mBeforeUpdate = [this, player, c] {
            PadOf(*player).State().activeHeld |= c.held;
            player->SetTaskLock(c.taskLock);
            // The task bar hides the box once its result is known.
            if (mBox->mShown != 0 && mBox->mResult != cMessageBox::kResultPending) mBox->Hide(false);
        };
        Frames(kFadeFrames + 4);
        mBeforeUpdate = nullptr;
        PadOf(*player).State().activeHeld &= static_cast<uint16_t>(~c.held);
        player->SetTaskLock(-1);
        EXPECT_EQ(mBox->mShown, 0);
        ASSERT_EQ(Results().size(), 1u);
        EXPECT_EQ(Results()[0].result, 0);
    }
}

TEST_F(MessageBoxTest, WithoutAnyInputABoxThatClosesOnAnyInputWaits) {
    mBox->mCloseOnAnyInput = 1;
    ShowReady(Gui::kMessageBoxOk);
    Frames(20);
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(mBox->mResult, cMessageBox::kResultPending);
}

TEST_F(MessageBoxTest, AProgressBoxFillsOverItsDurationThenReportsEveryFrameUntilHidden) {
    constexpr uint32_t kDuration = 30;
    mBox->mDuration = kDuration;
    const uint32_t shownAt = FrameCounter();
    ShowReady(Gui::kMessageBoxProgress);
    ASSERT_NE(mBox->ProgressFill(), nullptr) << "the sample sprite set has the bar's frames";
    EXPECT_TRUE(Game().IsNoPdaOnSuspend());
    // On the way (about halfway; later when the fade-in ran long): the
    // frames since the box showed, of the fill's full 7080 / 256.
    while (FrameCounter() < shownAt + kDuration / 2) Frame();
    const uint32_t onTheWay = FrameCounter() - shownAt;
    ASSERT_LT(onTheWay, kDuration) << "the fade-in outlasted the duration";
    EXPECT_NEAR(mBox->ProgressFill()->scaleX, 7080.0 * onTheWay / kDuration, 8);
    EXPECT_TRUE(Results().empty());
    // The update of the duration's last frame is still in time.
    while (FrameCounter() < shownAt + kDuration) Frame();
    EXPECT_TRUE(Results().empty());
    Frames(3);
    EXPECT_EQ(Results().size(), 3u);
    EXPECT_EQ(mBox->ProgressFill()->scaleX, 7080);
    EXPECT_EQ(mBox->mResult, 0);
    mBox->Hide(true);
    Frames(2);
    EXPECT_EQ(Results().size(), 3u);
    EXPECT_FALSE(Game().IsNoPdaOnSuspend());
}

TEST_F(MessageBoxTest, HideFadesOutAndTheClosedCallbackRunsOnceInTheUpdateAfterRemove) {
    ShowReady(Gui::kMessageBoxOk);
    mBox->SetClosedCallback(&OnClosed, 9);
    mBox->Hide(false);
    int32_t removedAt = -1;
    int32_t closedAt = -1;
    for (int32_t i = 0; i < 20; ++i) {
        Frame();
        if (removedAt < 0 && mBox->mShown == 0) removedAt = i;
        if (closedAt < 0 && !Closed().empty()) closedAt = i;
    }
    EXPECT_EQ(removedAt, kFadeFrames - 1);
    EXPECT_EQ(closedAt, removedAt + 1);
    EXPECT_EQ(Closed(), (std::vector<uint64_t>{9}));
    EXPECT_FALSE(mBox->IsVisible());
    EXPECT_EQ(mBox->BackgroundTexture(), cMessageBox::kNoTexture);
}

}  // namespace
