// The quick trade through the mini-games' harness: the items laid out by
// the count, taking one by touch, dragging it, the hand-over and its
// report, the controller's hand-over, an early end, and the trading view
// read back from the pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/minigames/QuickTradingApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/Wnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cQuickTradingApp;

// The tests run the quick trade inside the mini-game harness: a script start brings the app up,
// frames are run until it reaches kChoosing, and touches or pad state then take it to kHandOver
// and to the report collected in mGame.Calls(). State, window positions and sprites are read
// between frames, so the number of frames run before each check matters. Items are named by their
// index, which counts row by row.
constexpr uint32_t kSeed = 132;
constexpr int32_t kFrameLimit = 120;

class QuickTradingGameTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so every test can rely on a
    // started game with the player placed on foot.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }

    // Null when no app is current or when the current one is of another type, since dynamic_cast
    // passes null through. Callers check the result before using it.
    static cQuickTradingApp* App() { return dynamic_cast<cQuickTradingApp*>(Pda().GetCurrentApp()); }

    // The mission's starter with that many items; the app up and slid in.
    cQuickTradingApp* Open(int32_t items) {
        const bool started = mGame.StartGame([items](const ScriptPlayer& player, const sCallbackHandle& handle) {
            return player.StartQuickTradingGame(handle, items, 1);
        });
        // Null stands for both a refused start, after which no frames are waited for, and an app
        // that does not come up within the limit. On success the items may still be missing, so
        // callers go on to RunUntilChoosing before they touch one.
        if (!started || !mGame.RunUntilApp(cQuickTradingApp::kAppId, kFrameLimit)) return nullptr;
        return App();
    }

    // Frames from the end of the slide until the items are laid out.
    int32_t FramesFromSlideToItems() {
        const bool started = mGame.StartGame([](const ScriptPlayer& player, const sCallbackHandle& handle) {
            return player.StartQuickTradingGame(handle, 3, 1);
        });
        if (!started) return -1;
        int32_t frame = 0;
        int32_t slid = -1;
        for (; frame < kFrameLimit; ++frame) {
            mGame.RunFrames(1);
            const cQuickTradingApp* app = App();
            if (app == nullptr) continue;
            // Only the first running frame is kept. It is noted before the check for kChoosing, so
            // both states arriving in one frame would give 0; running at frame 20 and choosing at
            // frame 35 would give 15.
            if (slid < 0 && app->State() == cQuickTradingApp::kRunning) slid = frame;
            if (app->GameState() == cQuickTradingApp::kChoosing) break;
        }
        return slid < 0 ? -1 : frame - slid;
    }

    // Frames until the items are laid out; how many it took.
    int32_t RunUntilChoosing(cQuickTradingApp& app) {
        int32_t frames = 0;
        // The limit keeps an app that never lays out its items from hanging the test. An app
        // already choosing runs no frame and gives 0.
        while (app.GameState() != cQuickTradingApp::kChoosing && frames < kFrameLimit) {
            mGame.RunFrames(1);
            ++frames;
        }
        return frames;
    }

    // Walks row by row, so the indices come out in ascending order and can be compared with a
    // plain list: (1, 0) is index 5, after the five columns of row 0. An item without a sprite
    // counts as hidden.
    static std::vector<size_t> ShownItems(const cQuickTradingApp& app) {
        std::vector<size_t> shown;
        for (int32_t row = 0; row < cQuickTradingApp::kRows; ++row) {
            for (int32_t column = 0; column < cQuickTradingApp::kColumns; ++column) {
                const cSprite* sprite = app.ItemSprite(row, column);
                if (sprite != nullptr && sprite->visible != 0) shown.push_back(cQuickTradingApp::Index(row, column));
            }
        }
        return shown;
    }

    static const Gui::cWnd* Window(const cQuickTradingApp& app, uint8_t id) { return app.GetChildById(id); }

    // The controller's hand-over action pressed for one update.
    static void PressHandOver(cQuickTradingApp& app) {
        cMainPad* pad = cMainPad::Get(0);
        ASSERT_NE(pad, nullptr);
        // The button is looked up in the control map, so the test follows the pad's current
        // layout. An empty mask would press nothing, hence the check.
        const uint16_t mask = pad->ControlMap().Mask(cQuickTradingApp::kHandOverAction);
        ASSERT_NE(mask, 0);
        pad->State().justPressed = mask;
        pad->State().activeHeld = mask;
        // The app is updated directly, between setting and clearing the pad's state, so exactly
        // one update sees the press. Left set, the same press would be seen again by later
        // updates.
        app.Update();
        pad->State().justPressed = 0;
        pad->State().activeHeld = 0;
    }

    cMiniGameHarness mGame;
};

TEST_F(QuickTradingGameTest, TheItemsComeFifteenUpdatesAfterTheSlide) {
    EXPECT_EQ(FramesFromSlideToItems(), 15);
}

TEST_F(QuickTradingGameTest, ThreeItemsAreTakenDraggedAndHandedOverAndTheTaskHearsThePassOnce) {
    cQuickTradingApp* app = Open(3);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(mGame.Task(), nullptr);
    // The result starts as a fail and the hand-over changes it, which is why a game cut short
    // needs no special case to read as failed.
    EXPECT_EQ(mGame.Task()->Result(), cQuickTradingApp::kResultFail) << "fail until handed over";
    EXPECT_TRUE(app->IsPlainPictureShown());
    EXPECT_FALSE(app->IsViewShown());

    RunUntilChoosing(*app);
    EXPECT_TRUE(app->IsViewShown());
    EXPECT_FALSE(app->IsPlainPictureShown());
    EXPECT_EQ(ShownItems(*app), (std::vector<size_t>{0, 1, 5})) << "(0, 0), (0, 1) and (1, 0)";

    // Item (0, 0) lies at (21, 232); a press inside its box takes it.
    mGame.TouchDown(40, 250);
    mGame.RunFrames(2);
    ASSERT_TRUE(app->IsTaken());
    // The id is kept because the dragged item's window is looked up by it further down.
    const uint8_t taken = app->ItemId(0, 0);
    EXPECT_EQ(app->TakenItemId(), taken);
    ASSERT_NE(app->DragHint(), nullptr);
    EXPECT_NE(app->DragHint()->visible, 0);

    // The hint slides 90 pixels in 15 frames and starts again.
    std::vector<int16_t> offsets;
    // The slide repeats every 15 frames and sampling starts part way through one, so 16 samples
    // are enough to meet its highest offset wherever they begin.
    for (int32_t frame = 0; frame < 16; ++frame) {
        mGame.RunFrames(1);
        offsets.push_back(app->DragHint()->offsetX);
    }
    int16_t highest = 0;
    for (const int16_t offset : offsets) highest = std::max(highest, offset);
    EXPECT_EQ(highest, 90);
    EXPECT_LT(offsets.back(), 90) << "back at the start after a slide";

    mGame.TouchMove(300, 400);
    mGame.RunFrames(2);
    const Gui::cWnd* item = Window(*app, taken);
    ASSERT_NE(item, nullptr);
    // The window's corner is held kHoldOffset left of and above the finger, not at the finger
    // itself.
    EXPECT_EQ(item->X(), 300 - cQuickTradingApp::kHoldOffset);
    EXPECT_EQ(item->Y(), 400 - cQuickTradingApp::kHoldOffset);

    mGame.TouchUp(300, 400);
    // Frames are run singly and the loop stops at the first one in kHandOver, so the start of the
    // hand-over is known to the frame for the count of 46 below.
    for (int32_t frame = 0; frame < 4 && app->GameState() == cQuickTradingApp::kChoosing; ++frame) mGame.RunFrames(1);
    ASSERT_EQ(app->GameState(), cQuickTradingApp::kHandOver);
    // The release came in the frame just run: the hand-over's first.
    const uint32_t start = FrameCounter() - 1;
    EXPECT_EQ(app->DragHint()->visible, 0);
    mGame.RunFrames(14);
    const cSprite* sprite = app->ItemSprite(0, 0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->scaleX, 256);
    EXPECT_LT(sprite->alpha, 1.0f);
    EXPECT_EQ(item->X(), 300 - cQuickTradingApp::kHoldOffset) << "it stays where it was let go";

    while (mGame.Calls().empty() && FrameCounter() - start < 100) mGame.RunFrames(1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls().front().passed);
    EXPECT_EQ(mGame.Calls().front().frame - start, 46u);
    // The report ends the wait above, so more frames are run to catch a second one.
    mGame.RunFrames(30);
    EXPECT_EQ(mGame.Calls().size(), 1u) << "heard once";
}

TEST_F(QuickTradingGameTest, TheItemCountChoosesTheItemsShown) {
    struct sCase {
        int32_t count;
        std::vector<size_t> shown;
    };
    // The count picks a layout, not simply the first so many indices: two items are 0 and 5, with
    // 1 left out. Above ten the same ten are shown, as the case of 12 checks.
    const std::vector<sCase> cases{
        {1, {0}},
        {2, {0, 5}},
        {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.count);
        cQuickTradingApp* app = Open(c.count);
        ASSERT_NE(app, nullptr);
        RunUntilChoosing(*app);
        EXPECT_EQ(ShownItems(*app), c.shown);
        // All cases share one harness, so this game is ended and given 30 frames to go before the
        // next Open starts another.
        EndPdaMiniGame();
        mGame.RunFrames(30);
    }
}

TEST_F(QuickTradingGameTest, OnlyAPressStrictlyInsideAShownItemTakesItAndTheFirstInOrderWins) {
    struct sMiss {
        int32_t x;
        int32_t y;
    };
    // Item (0, 0) at (21, 232), (1, 0) at (87, 232), both 90 x 72; (0, 1)
    // at (70, 151) is not shown for two items.
    const std::vector<sMiss> misses{
        {21, 260},   // on (0, 0)'s left edge
        {50, 232},   // on its top edge
        {50, 304},   // on its bottom edge
        {177, 260},  // on (1, 0)'s right edge
        {100, 180},  // inside the hidden (0, 1)
        {600, 600},  // on nothing
    };
    cQuickTradingApp* app = Open(2);
    ASSERT_NE(app, nullptr);
    RunUntilChoosing(*app);
    // The edge points lie exactly on the boxes: 232 + 72 = 304 and 87 + 90 = 177, so an inclusive
    // comparison would take an item there. Each miss is also released, to show that letting go
    // with nothing taken starts no hand-over.
    for (const sMiss& m : misses) {
        SCOPED_TRACE(testing::Message() << m.x << ", " << m.y);
        mGame.TouchDown(m.x, m.y);
        mGame.RunFrames(2);
        EXPECT_FALSE(app->IsTaken());
        mGame.TouchUp(m.x, m.y);
        mGame.RunFrames(2);
        EXPECT_EQ(app->GameState(), cQuickTradingApp::kChoosing);
    }

    // Where (0, 0) and (1, 0) overlap, the first in order is taken, and
    // no other after it.
    mGame.TouchDown(100, 260);
    mGame.RunFrames(2);
    ASSERT_TRUE(app->IsTaken());
    EXPECT_EQ(app->TakenItemId(), app->ItemId(0, 0));
    mGame.TouchUp(100, 260);
    // x 150 is past the first box's right edge at 111, so this press is on (1, 0) alone and would
    // change the taken item if a second one could be taken.
    mGame.TouchDown(150, 260);
    mGame.RunFrames(2);
    EXPECT_EQ(app->TakenItemId(), app->ItemId(0, 0));
}

TEST_F(QuickTradingGameTest, TheControllerHandsOverTheCursorsItemAtOnce) {
    cQuickTradingApp* app = Open(3);
    ASSERT_NE(app, nullptr);
    RunUntilChoosing(*app);
    // The cursor has not been moved, so it is still on (0, 0). The helper's own assertion only
    // leaves the helper; this wrapper makes the test stop as well.
    ASSERT_NO_FATAL_FAILURE(PressHandOver(*app));
    EXPECT_EQ(app->TakenItemId(), app->ItemId(0, 0));
    EXPECT_EQ(app->GameState(), cQuickTradingApp::kHandOver);
    // The limit of 60 frames leaves room beyond the 46 that the hand-over by touch takes.
    for (int32_t frame = 0; frame < 60 && mGame.Calls().empty(); ++frame) mGame.RunFrames(1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls().front().passed);
}

TEST_F(QuickTradingGameTest, AGameItsScriptEndsEarlyReadsFail) {
    cQuickTradingApp* app = Open(3);
    ASSERT_NE(app, nullptr);
    RunUntilChoosing(*app);
    mGame.TouchDown(40, 250);
    mGame.RunFrames(2);
    ASSERT_TRUE(app->IsTaken());
    // The item is taken but never let go, so the fail result still stands when the script ends the
    // game. The report also has to keep this apart from a quit.
    EndPdaMiniGame();
    mGame.RunFrames(2);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_FALSE(mGame.Calls().front().passed);
    EXPECT_FALSE(mGame.Calls().front().quit);
}

TEST_F(QuickTradingGameTest, TheViewsBackPieceCoversTheTopOfTheLeftHalfUnderItsFrontPiece) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cQuickTradingApp* app = Open(1);
    ASSERT_NE(app, nullptr);
    // Without a texture for the view, the colours probed below could not come from it, so the test
    // stops here.
    ASSERT_NE(app->ViewTexture(), cQuickTradingApp::kNoTexture);
    RunUntilChoosing(*app);
    mGame.RunFrames(2);
    struct sProbe {
        int32_t x;
        int32_t y;
        bool back;
        bool front;
    };
    // tools/sample/pak/textures/quick-trade-view.txt: front 0x3080C0 over
    // x 0 to 256 of rows 0 to 408, back 0xC08030 over rows 408 to 1024.
    const std::vector<sProbe> probes{
        {400, 100, true, false},  // clear front: the back shows
        {400, 600, true, false},
        {100, 500, true, false},
        {100, 100, false, true},
        {700, 300, false, false},  // right of the left 512
        {400, 700, false, false},  // below the top 616
    };
    // The front piece is painted over 256 by 408 pixels, so (100, 100) shows it, while (400, 100)
    // is right of that area and (100, 500) below it, and both show the back.
    for (const sProbe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        const std::array<uint8_t, 4> pixel = mGame.PixelAt(p.x, p.y);
        // Green is 0x80 in both pieces, so red and blue tell them apart. They differ by 144, far
        // more than the tolerance of 24, so no pixel can count as both.
        const bool back = std::abs(pixel[0] - 0xC0) < 24 && std::abs(pixel[1] - 0x80) < 24 && std::abs(pixel[2] - 0x30) < 24;
        const bool front = std::abs(pixel[0] - 0x30) < 24 && std::abs(pixel[1] - 0x80) < 24 && std::abs(pixel[2] - 0xC0) < 24;
        EXPECT_EQ(back, p.back);
        EXPECT_EQ(front, p.front);
    }
}

}  // namespace
