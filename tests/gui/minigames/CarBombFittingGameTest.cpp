// Car bomb fitting in the game on the sample data, started by its script
// command in a vehicle, on a 16:9 view: the bomb dragged to its place, the
// four taps and the arming tap, the pass 51 frames later, a game ended
// before the arming reading quit, the stick and confirm, and the black
// backdrop across the whole width.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/minigames/CarBombFittingApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cCarBombFittingApp;
using App = cCarBombFittingApp;

constexpr uint32_t kSeed = 83;
constexpr int32_t kAppId = App::kAppId;
// A 16:9 view a layout unit to the pixel: the game fits the layout's width
// across it and shows the rows 96 to 672.
constexpr int32_t kViewWidth = 1024;
constexpr int32_t kViewHeight = 576;
constexpr int32_t kShownTop = 96;
constexpr int32_t kShownRows = 576;
constexpr int32_t kMoveStep = 10;

// The sample's colours (tools/sample/pak/textures): background picture 14
// and the bomb's frame.
constexpr std::array<uint8_t, 3> kPictureColour{0x7A, 0x5A, 0x3C};
constexpr std::array<uint8_t, 3> kBombColour{0x69, 0xE1, 0xE1};

class CarBombFittingGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error, kViewWidth, kViewHeight)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        ASSERT_TRUE(mGame.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartCarBombGame(h);
        }));
        ASSERT_TRUE(mGame.RunUntilApp(kAppId, 90));
        mApp = dynamic_cast<App*>(Pda().GetCurrentApp());
        ASSERT_NE(mApp, nullptr);
    }

    Gui::sWndPoint BombAt() const {
        const Gui::cInteractiveSpriteWindow* bomb = mApp->Bomb();
        return bomb != nullptr ? bomb->SpritePosition() : Gui::sWndPoint{-1, -1};
    }

    // A finger put down on the bomb, moved by (dx, dy) a few pixels a frame,
    // and lifted there.
    void DragBomb(int32_t dx, int32_t dy) {
        const Gui::sWndPoint at = BombAt();
        const int32_t x = at.x + 100;
        const int32_t y = at.y + 80;
        const int32_t steps = std::max(std::abs(dx), std::abs(dy)) / kMoveStep + 1;
        mGame.TouchDown(x, y);
        mGame.RunFrames(1);
        for (int32_t i = 1; i <= steps; ++i) {
            mGame.TouchMove(x + dx * i / steps, y + dy * i / steps);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(x + dx, y + dy);
        mGame.RunFrames(12);
    }

    // The middle of the hint's sprite.
    void HintCentre(int32_t& x, int32_t& y) const {
        const cSprite* hint = mApp->Hint();
        ASSERT_NE(hint, nullptr);
        x = hint->x + hint->GetWidth() / 2;
        y = hint->y + hint->height / 2;
    }

    void TapHint() {
        int32_t x = 0;
        int32_t y = 0;
        HintCentre(x, y);
        mGame.Tap(x, y);
        mGame.RunFrames(12);
    }

    void PressConfirm(sControllerReading& pad) {
        pad.buttons[kControllerA] = 1.0f;
        mGame.RunFrames(2);
        pad.buttons[kControllerA] = 0.0f;
        mGame.RunFrames(2);
    }
    void FlickRight(sControllerReading& pad) {
        pad.axes[kControllerLeftX] = 1.0f;
        mGame.RunFrames(2);
        pad.axes[kControllerLeftX] = 0.0f;
        mGame.RunFrames(2);
    }

    // The last frame's colour at the view's pixel, counted from its top
    // left.
    std::array<uint8_t, 3> ViewPixel(int32_t px, int32_t py) {
        const std::vector<uint8_t>& pixels = mGame.FramePixels();
        const size_t at = (static_cast<size_t>(py) * kViewWidth + static_cast<size_t>(px)) * 4;
        if (pixels.size() < at + 4) return {};
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
    std::array<uint8_t, 3> LayoutPixel(int32_t x, int32_t y) {
        const std::array<uint8_t, 4> pixel = mGame.PixelAt(x, y);
        return {pixel[0], pixel[1], pixel[2]};
    }

    const sSpriteFrame* SpriteFrame(const cSprite* sprite) const {
        return sprite != nullptr ? sprite->frame : nullptr;
    }

    cMiniGameHarness mGame;
    App* mApp = nullptr;
};

TEST_F(CarBombFittingGameTest, TheBombPlacedFourTapsAndTheArmingTapPassFiftyOneFramesLater) {
    EXPECT_EQ(mApp->ProjectionFlags(), App::kScreenFit);
    EXPECT_TRUE(IsMiniGameQuit()) << "given up until armed";
    ASSERT_NE(mGame.Task(), nullptr);
    EXPECT_EQ(mGame.Task()->Result(), cGenericPlayerMiniGameTask::kResultQuit);
    EXPECT_EQ(LastHelpText().textId, App::kDragHelp);

    // Let go short of the place, the bomb stays where it is.
    DragBomb(-120, -50);
    EXPECT_EQ(mApp->Step(), App::kDragBomb);
    EXPECT_EQ(BombAt().x, App::kBombX - 120);
    EXPECT_EQ(BombAt().y, App::kBombY - 50);
    // Its centre is kept inside the bounds: dragged far up, it stops at
    // the top bound.
    DragBomb(0, -400);
    EXPECT_EQ(BombAt().y + App::kBombHeight / 2, App::kBoundsTop);
    // Within 10 of the place, it is put there.
    const Gui::sWndPoint before = BombAt();
    const uint32_t sounds = SoundEffectCount();
    DragBomb(App::kTargetX + 7 - before.x, App::kTargetY - 8 - before.y);
    EXPECT_EQ(mApp->Step(), App::kFirstTap);
    EXPECT_EQ(BombAt().x, App::kTargetX);
    EXPECT_EQ(BombAt().y, App::kTargetY);
    EXPECT_GT(SoundEffectCount(), sounds);
    EXPECT_EQ(LastHelpText().textId, App::kTapHelp);
    EXPECT_EQ(mApp->Bomb()->Mode(), Gui::cInteractiveSpriteWindow::kModeInert);

    struct sTap {
        int32_t pieceFrame;
        int16_t pieceX;
        int16_t pieceY;
        int32_t hintFrame;
        int16_t hintX;
        int16_t hintY;
    };
    const sTap taps[] = {
        {8, 322, 232, 4, 600, 348},
        {9, 322, 230, 3, 232, 346},
        {1, 264, 346, 11, 668, 516},
        {2, 268, 378, 12, 216, 274},
    };
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TapHint();
        ASSERT_EQ(mApp->Step(), App::kFirstTap + i + 1);
        const sTap& t = taps[i];
        const cSprite* piece = i < 2 ? mApp->FirstPiece() : mApp->SecondPiece();
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(SpriteFrame(piece), mApp->Frame(t.pieceFrame));
        EXPECT_EQ(piece->x, t.pieceX);
        EXPECT_EQ(piece->y, t.pieceY);
        EXPECT_EQ(piece->layer, 3);
        const cSprite* hint = mApp->Hint();
        EXPECT_EQ(SpriteFrame(hint), mApp->Frame(t.hintFrame));
        EXPECT_EQ(hint->x, t.hintX);
        EXPECT_EQ(hint->y, t.hintY);
        EXPECT_NE(hint->visible, 0);
        EXPECT_EQ(LastSoundEffect().soundId, App::kFittedSound);
        EXPECT_TRUE(IsMiniGameQuit());
    }
    EXPECT_EQ(LastHelpText().textId, App::kArmHelp);

    // The arming tap, once the help box has opened with its own sound: the
    // armed picture, the light and its one beep.
    mGame.RunFrames(30);
    int32_t x = 0;
    int32_t y = 0;
    HintCentre(x, y);
    mGame.TouchDown(x, y);
    std::vector<int32_t> played;
    for (int32_t frame = 0; frame < 5 && mApp->Step() != App::kArmed; ++frame) {
        const uint32_t count = SoundEffectCount();
        mGame.RunFrames(1);
        if (SoundEffectCount() != count) played.push_back(LastSoundEffect().soundId);
    }
    mGame.TouchUp(x, y);
    ASSERT_EQ(mApp->Step(), App::kArmed);
    const uint32_t armedAt = mApp->ArmedAt();
    EXPECT_EQ(played.back(), App::kArmedSound);
    EXPECT_EQ(SpriteFrame(mApp->Bomb()->GetSprite()), mApp->Frame(6));
    EXPECT_EQ(mApp->Hint()->visible, 0);
    ASSERT_NE(mApp->Light(), nullptr);
    EXPECT_EQ(mApp->Light()->x, 148);
    EXPECT_EQ(mApp->Light()->y, 326);
    int32_t beeps = 0;
    while (mGame.Calls().empty() && FrameCounter() - armedAt < 60) {
        const uint32_t count = SoundEffectCount();
        mGame.RunFrames(1);
        if (SoundEffectCount() != count && LastSoundEffect().soundId == App::kBeepSound) ++beeps;
        if (mGame.Calls().empty()) {
            EXPECT_TRUE(IsMiniGameQuit());
        }
    }
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls().front().frame - armedAt, 51u);
    EXPECT_EQ(mGame.Calls().front().appId, kAppId);
    EXPECT_TRUE(mGame.Calls().front().passed);
    EXPECT_EQ(mApp->Step(), App::kReported);

    // It waits on its screen for the script.
    mGame.RunFrames(60);
    EXPECT_EQ(mGame.Calls().size(), 1u) << "told once";
    EXPECT_EQ(Pda().GetCurrentAppId(), kAppId);
    EXPECT_TRUE(IsMiniGamePassed());
    EndPdaMiniGame();
    mGame.RunFrames(40);
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
}

TEST_F(CarBombFittingGameTest, OnlyATouchInsideTheHintFitsAPieceAndAHeldTouchFitsOne) {
    EXPECT_TRUE(mApp->Hint() != nullptr);
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    PressConfirm(pad);
    ASSERT_EQ(mApp->Step(), App::kFirstTap);

    // On the hint's left and bottom edges: not strictly inside.
    const cSprite* hint = mApp->Hint();
    mGame.Tap(hint->x, hint->y + 10);
    mGame.RunFrames(5);
    mGame.Tap(hint->x + 10, hint->y + hint->height);
    mGame.RunFrames(5);
    EXPECT_EQ(mApp->Step(), App::kFirstTap);

    // Held for many frames on the hint: one piece; the hint has moved on.
    int32_t x = 0;
    int32_t y = 0;
    HintCentre(x, y);
    mGame.TouchDown(x, y);
    mGame.RunFrames(20);
    EXPECT_EQ(mApp->Step(), App::kFirstTap + 1);
    mGame.TouchUp(x, y);
    mGame.RunFrames(5);
    EXPECT_EQ(mApp->Step(), App::kFirstTap + 1);
}

TEST_F(CarBombFittingGameTest, AScriptEndingTheGameBeforeTheArmingReadsQuit) {
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    PressConfirm(pad);
    TapHint();
    TapHint();
    ASSERT_EQ(mApp->Step(), 3);
    EXPECT_TRUE(IsMiniGameQuit());
    EXPECT_FALSE(IsMiniGamePassed());
    EXPECT_TRUE(mGame.Calls().empty());
    EndPdaMiniGame();
    mApp = nullptr;
    mGame.RunFrames(40);
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_EQ(mGame.Task(), nullptr);
}

TEST_F(CarBombFittingGameTest, TheStickAdvancesTheFittingStepsAndConfirmPlacesAndArms) {
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    FlickRight(pad);
    EXPECT_EQ(mApp->Step(), App::kDragBomb) << "the stick does not place the bomb";
    PressConfirm(pad);
    ASSERT_EQ(mApp->Step(), App::kFirstTap);
    EXPECT_EQ(BombAt().x, App::kTargetX);
    EXPECT_EQ(BombAt().y, App::kTargetY);
    PressConfirm(pad);
    EXPECT_EQ(mApp->Step(), App::kFirstTap) << "confirm fits no piece";

    for (int32_t step = App::kFirstTap; step < App::kArmingTap; ++step) {
        SCOPED_TRACE(step);
        pad.axes[kControllerLeftX] = 1.0f;
        mGame.RunFrames(3);
        EXPECT_EQ(mApp->Step(), step) << "nothing until the stick comes back";
        pad.axes[kControllerLeftX] = 0.0f;
        mGame.RunFrames(2);
        EXPECT_EQ(mApp->Step(), step + 1);
    }
    FlickRight(pad);
    EXPECT_EQ(mApp->Step(), App::kArmingTap) << "the stick does not arm";
    PressConfirm(pad);
    EXPECT_EQ(mApp->Step(), App::kArmed);
}

// Its pixels are read from the first frame after the set-up: drawn from
// the game's start.
class CarBombFittingDrawnGameTest : public CarBombFittingGameTest {
protected:
    CarBombFittingDrawnGameTest() { mGame.SetDrawing(eDrawing::kDrawn); }
};

TEST_F(CarBombFittingDrawnGameTest, TheBlackBackdropCoversTheWholeWidthOfAWideView) {
    // The pictures stream in first.
    for (int32_t frame = 0; frame < 120 && LayoutPixel(120, 200) != kPictureColour; ++frame) mGame.RunFrames(1);
    ASSERT_EQ(LayoutPixel(120, 200), kPictureColour) << "background picture 14 at the top left";
    EXPECT_EQ(LayoutPixel(400, 500), kBombColour) << "the bomb";
    constexpr std::array<uint8_t, 3> kBlack{0, 0, 0};
    for (const int32_t y : {300, 400, 500, 600, 660}) {
        SCOPED_TRACE(y);
        const int32_t row = (y - kShownTop) * kViewHeight / kShownRows;
        EXPECT_EQ(ViewPixel(0, row), kBlack) << "the left edge";
        EXPECT_EQ(ViewPixel(kViewWidth - 1, row), kBlack) << "the right edge";
        EXPECT_EQ(LayoutPixel(900, y), kBlack);
    }
}

}  // namespace
