// Alerts presented over the game's window, drawn with the toolkit's painter
// on a headless surface and read back, and chosen by taps or directly.

#include "platform/host/ui/AlertController.h"

#include <gtest/gtest.h>

#include "platform/host/HeadlessGlSurface.h"
#include "tests/platform/host/ui/UiTestDoubles.h"
#include "tests/platform/host/vellum/PixelColour.h"

namespace {

constexpr double kFade = cViewController::kFadeSeconds;

// Sets up the game's window as the key window on a 320 by 240 screen at scale 1, so points and
// pixels coincide and a rectangle from the alert can index the pixels read back.
class AlertControllerTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;

    void SetUp() override {
        std::string error;
        mSurface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
        ASSERT_NE(mSurface, nullptr) << error;
        // Puts the queue's clock at 10 seconds. Transitions requested before the next Run start
        // from there, hence the times written as 10.0 plus a part of the fade.
        queue.Run(10.0);
        windows.SetMainScreen({kWidth, kHeight, 1.0});
        gameWindow = windows.MakeWindow();
        gameWindow->SetRootViewController(game);
        gameWindow->MakeKeyAndVisible();
    }
    // mSurface is the last member and so is destroyed before windows. What the windows hold for
    // drawing has to go here, while the surface still exists.
    void TearDown() override { windows.ReleaseDrawing(); }

    // Builds an alert whose handlers append their button's name to handled. The button at index 1
    // gets the Cancel style and the others the default one. The handlers refer to the fixture, so
    // they must not run after it is gone.
    std::shared_ptr<cAlertController> Alert(std::vector<std::string> buttons) {
        auto alert = cAlertController::Make("User Review", "A message", eAlertStyle::Alert);
        for (size_t i = 0; i < buttons.size(); ++i) {
            alert->AddAction({buttons[i], i == 1 ? eAlertActionStyle::Cancel : eAlertActionStyle::Default,
                              [this, name = buttons[i]] { handled.push_back(name); }});
        }
        return alert;
    }

    // Draws the windows over a white game frame and reads them back.
    std::vector<uint8_t> DrawFrame() {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        windows.Draw(kWidth, kHeight);
        return mSurface->ReadPixels();
    }
    // Cuts the point down to whole pixels and finds its four bytes: {5, 5} gives (5 * 320 + 5) * 4
    // = 6420. The point must lie inside the frame.
    static sRgba PixelOf(const std::vector<uint8_t>& pixels, sPoint at) {
        const size_t i = (static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    void Tap(sPoint at) {
        windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, at.x, at.y));
        windows.Pointer(PointerAt(VELLUM_POINTER_UP, at.x, at.y));
    }

    cMainQueue queue;
    cWindowSystem windows{queue, MVK_TEST_UI_FONTS};
    std::shared_ptr<cRecordingViewController> game = MakeRecording("game");
    std::shared_ptr<cWindow> gameWindow;
    std::vector<std::string> handled;
    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

TEST_F(AlertControllerTest, AnAlertDimsTheGameAndDrawsItsBoxTextAndButtons) {
    auto alert = Alert({"Dismiss"});
    EXPECT_EQ(alert->ModalPresentationStyle(), eModalPresentationStyle::Custom);
    ASSERT_TRUE(game->Present(alert, true));
    queue.Run(10.0 + kFade);
    const std::vector<uint8_t> pixels = DrawFrame();
    EXPECT_EQ(game->drawn.size(), 1u) << "the game stays visible below";

    ASSERT_TRUE(alert->BoxRect().has_value());
    // The box and button rectangles are read after a frame has been drawn, here and in the tests
    // below.
    const sRect box = *alert->BoxRect();
    EXPECT_NEAR(box.Center().x, kWidth / 2.0, 0.5);
    EXPECT_NEAR(box.Center().y, kHeight / 2.0, 0.5);
    EXPECT_EQ(box.width, 270.0);
    // White under a 40 % black backdrop.
    EXPECT_TRUE(RgbaNear(PixelOf(pixels, {5, 5}), {153, 153, 153, 255}, 2));
    // The box's nearly opaque light grey over the backdrop.
    EXPECT_TRUE(RgbaNear(PixelOf(pixels, {box.x + 20, box.y + 4}), {242, 242, 242, 255}, 3));

    const std::vector<sRect> buttons = alert->ButtonRects();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].Bottom(), box.Bottom());
    // The label's blue somewhere along the button's middle row.
    bool blue = false;
    // Where the glyphs fall depends on the font, so the whole row is searched and one blue pixel
    // is enough.
    for (double x = buttons[0].x; x < buttons[0].Right(); x += 1.0) {
        const sRgba c = PixelOf(pixels, {x, buttons[0].Center().y});
        blue = blue || (c.b > 200 && c.r < 120);
    }
    EXPECT_TRUE(blue);
    // The title's dark glyphs in the box above the buttons.
    bool dark = false;
    for (double y = box.y; y < buttons[0].y; y += 1.0) {
        for (double x = box.x; x < box.Right(); x += 1.0) {
            const sRgba c = PixelOf(pixels, {x, y});
            // The box is about 242 and the backdrop 153, so only the text can be this dark in all
            // three channels.
            dark = dark || (c.r < 60 && c.g < 60 && c.b < 60);
        }
    }
    EXPECT_TRUE(dark);
}

TEST_F(AlertControllerTest, AnAlertFadesInOverThePresentationsClock) {
    auto alert = Alert({"Dismiss"});
    game->Present(alert, true);
    queue.Run(10.0 + kFade / 2.0);
    const sRgba half = PixelOf(DrawFrame(), {5, 5});
    // Halfway through the fade the backdrop is 20 % black: 255 * 0.8 = 204.
    EXPECT_TRUE(RgbaNear(half, {204, 204, 204, 255}, 3)) << "half of the backdrop's 40 %";
}

TEST_F(AlertControllerTest, TwoButtonsSitSideBySideAndOthersStack) {
    for (size_t count : {1u, 2u, 3u}) {
        std::vector<std::string> names;
        for (size_t i = 0; i < count; ++i) names.push_back("B" + std::to_string(i));
        auto alert = Alert(names);
        game->Present(alert, false);
        queue.Run(10.0);
        DrawFrame();
        const std::vector<sRect> rects = alert->ButtonRects();
        ASSERT_EQ(rects.size(), count);
        if (count == 2) {
            EXPECT_EQ(rects[0].y, rects[1].y);
            EXPECT_EQ(rects[0].Right(), rects[1].x);
            // Each takes half of the box's width of 270.
            EXPECT_EQ(rects[0].width, 135.0);
        } else {
            // With one button this loop has nothing to compare; with three, each starts where the
            // one above it ends.
            for (size_t i = 1; i < count; ++i) EXPECT_EQ(rects[i].y, rects[i - 1].Bottom());
        }
        // Every round presents from the same controller. The alert has to be gone before the next
        // one, or the next would be stacked on top of it, and the Run below is what completes the
        // dismissal.
        game->Dismiss(false);
        queue.Run(10.0);
    }
}

TEST_F(AlertControllerTest, ATapOnAButtonDismissesThenRunsItsHandlerOnce) {
    auto alert = Alert({"Yes", "No"});
    game->Present(alert, false);
    queue.Run(10.0);
    DrawFrame();
    const std::vector<sRect> rects = alert->ButtonRects();

    // Down on one button and up on the other chooses nothing.
    windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, rects[0].Center().x, rects[0].Center().y));
    // A choice needs the press and the release on the same button.
    windows.Pointer(PointerAt(VELLUM_POINTER_UP, rects[1].Center().x, rects[1].Center().y));
    EXPECT_FALSE(alert->IsBeingDismissed());

    // The choice starts the dismissal at once, but the handler waits for its end. The tap and the
    // Choose call that follow come in between and must be ignored, so only No is recorded.
    Tap(rects[1].Center());
    EXPECT_TRUE(alert->IsBeingDismissed());
    EXPECT_TRUE(handled.empty()) << "after the dismissal";
    Tap(rects[0].Center());
    EXPECT_FALSE(alert->Choose(0)) << "one choice only";
    queue.Run(10.0 + kFade);
    EXPECT_EQ(handled, std::vector<std::string>{"No"});
    EXPECT_EQ(game->PresentedViewController(), nullptr);
    EXPECT_FALSE(windows.Pointer(PointerAt(VELLUM_POINTER_DOWN, 5, 5))) << "the game has its input back";
}

TEST_F(AlertControllerTest, AnAlertNeverPresentedStillRunsTheChosenHandler) {
    auto alert = Alert({"Dismiss"});
    // The alert has one button, so index 1 is out of range and runs nothing. Index 0 runs its
    // handler inside the call, with no turn of the queue, since there is no dismissal to wait for.
    EXPECT_FALSE(alert->Choose(1));
    EXPECT_TRUE(alert->Choose(0));
    EXPECT_EQ(handled, std::vector<std::string>{"Dismiss"});
}

}  // namespace
