// The game's view: its framebuffer and sizes, presenting, touches, and the
// mapping of screen pixels into the game's 1024 x 768 space.

#include "shell/GlView.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/controls/GameControllerState.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/Clock.h"
#include "tests/shell/ShellFixture.h"

namespace {

using GlViewTest = ShellTest;

// Wake takes the drawable's size in pixels and then in points. The scale is their ratio, 2436 /
// 812 = 3, while physWidth and physHeight hold the points short side first, so 812 x 375 is stored
// as 375 and 812.
TEST_F(GlViewTest, AWideHighDensityScreenStoresPixelsAndPoints) {
    Wake({2436, 1125}, {812, 375});
    const sViewSizes& sizes = mController->ViewSizes();
    EXPECT_EQ(sizes.screenWidth, 2436);
    EXPECT_EQ(sizes.screenHeight, 1125);
    EXPECT_EQ(sizes.physWidth, 375);
    EXPECT_EQ(sizes.physHeight, 812);
    EXPECT_FLOAT_EQ(sizes.contentScale, 3.0f);
    EXPECT_EQ(GetScreenWidth(), 2436u);
    EXPECT_EQ(GetScreenHeight(), 1125u);

    // The middle of the screen must land in the middle of the game's space. The height fits, so x
    // is 1218 * 768 / 1125 = 831 less the side offset (1662 - 1024) / 2 = 319, which gives 512.
    // For y, 562 * 768 / 1125 is 383.66 and the fraction is dropped.
    int32_t x = 1218;
    int32_t y = 562;
    ScreenToGameCoords(x, y);
    EXPECT_EQ(x, 512);
    EXPECT_EQ(y, 383);
}

// The framebuffer takes the longer side as its width whichever way round the drawable reports
// itself; the physical sizes stay short side first, as they do for a landscape screen.
TEST_F(GlViewTest, APortraitDrawableIsTakenInLandscapeOrder) {
    Wake({768, 1024}, {768, 1024});
    EXPECT_EQ(mView->FramebufferWidth(), 1024);
    EXPECT_EQ(mView->FramebufferHeight(), 768);
    EXPECT_EQ(mController->ViewSizes().physWidth, 768);
    EXPECT_EQ(mController->ViewSizes().physHeight, 1024);
}

TEST_F(GlViewTest, WakingClearsAndPresentsOneBlackFrame) {
    Wake();
    EXPECT_EQ(mDrawable->presents, 1);
    EXPECT_TRUE(mView->HasFramebuffer());
    // The view's own getter and the free function must both name the framebuffer that the GL
    // surface owns, since code that restores the default one may go through either.
    EXPECT_EQ(mView->DefaultFramebuffer(), mGl->Framebuffer());
    EXPECT_EQ(GetDefaultFramebuffer(), mGl->Framebuffer());
    std::vector<uint8_t> pixels;
    // Asserted, not expected, because the lines below index into the vector, which may be empty if
    // the capture fails. Bytes 0 and 3 are the red and the alpha of the first pixel: black, yet
    // opaque.
    ASSERT_TRUE(mDrawable->CaptureRgba(pixels));
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[3], 255);
}

TEST_F(GlViewTest, ASizeChangeMakesTheFramebufferAgainAndAMinimisedWindowKeepsTheLastSizes) {
    Wake({1024, 768}, {1024, 768});
    // The drawable changes under a view that is already awake, and nothing is taken over until
    // LayoutSubviews reads it. The new scale is 1280 / 640 = 2.
    mDrawable->pixels = {1280, 800};
    mDrawable->points = {640, 400};
    mView->LayoutSubviews();
    EXPECT_EQ(mController->ViewSizes().screenWidth, 1280);
    EXPECT_FLOAT_EQ(mController->ViewSizes().contentScale, 2.0f);
    // The view's width in points is the landscape one, unlike physWidth in the controller's sizes,
    // which holds the shorter side.
    EXPECT_EQ(mView->PhysicalWidth(), 640);

    // The next framebuffer set-up takes the new size for its viewport.
    mView->SetFramebuffer();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 800);

    // A minimised window reports no pixels. Taking that size would leave a framebuffer of nothing
    // and a scale of zero, so the layout keeps both the framebuffer and the 1280 x 800 of before.
    mDrawable->pixels = {0, 0};
    mView->LayoutSubviews();
    EXPECT_TRUE(mView->HasFramebuffer());
    EXPECT_EQ(mController->ViewSizes().screenWidth, 1280);
    EXPECT_EQ(mView->FramebufferHeight(), 800);
}

TEST_F(GlViewTest, NothingIsPresentedWhileTheApplicationIsInactive) {
    Wake();
    IOSAppDelegate delegate;
    // Waking has presented a frame already, so the checks count from here and not from zero.
    const int before = mDrawable->presents;
    delegate.WillResignActive();
    EXPECT_FALSE(mView->PresentFramebuffer());
    EXPECT_EQ(mDrawable->presents, before);
    delegate.DidBecomeActive();
    EXPECT_TRUE(mView->PresentFramebuffer());
    EXPECT_EQ(mDrawable->presents, before + 1);
}

// No Wake here: with a null surface the calls must return before they touch GL, in whichever order
// they come, and the view must report that it has nothing to present.
TEST_F(GlViewTest, WithoutAContextTheViewDoesNothing) {
    EAGLView view(nullptr);
    view.SetFramebuffer();
    view.CreateFramebuffer();
    EXPECT_FALSE(view.HasFramebuffer());
    EXPECT_FALSE(view.PresentFramebuffer());
}

TEST_F(GlViewTest, ACancelledTouchEndsLikeAnEndedOne) {
    Wake();
    InputState::Advance();
    const sHostTouch touch{200.0f, 100.0f, GetSystemUptime(), 0.0f};
    // Both ways of lifting a finger go through the same expectations, so a touch the system takes
    // away can't leave the pointer button held down.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        mView->TouchesBegan({&touch, 1});
        AgeTouches(0.0f);
        InputState::Advance();
        if (cancelled) {
            mView->TouchesCancelled({&touch, 1});
        } else {
            mView->TouchesEnded({&touch, 1});
        }
        InputState::Advance();
        EXPECT_EQ(GetTouchRecord(0).state, kTouchRecordEnded);
        EXPECT_EQ(GetPointerButtonState(0, 0), kKeyStateJustReleased);
        // One more advance carries the input past the ended touch, because the second pass reads
        // record 0 and button 0 again and has to see its own press there.
        AgeTouches(0.0f);
        InputState::Advance();
    }
}

TEST_F(GlViewTest, ForwardedTouchesReachTheGameAsIdsOneToFour) {
    Wake();
    InputState::Advance();
    // Pretends that a controller is the active input, so that the check further down can see a
    // touch take control back.
    GetGameControllerState().inUse = 1;
    // Four fingers; the fourth alone is left down after the others lift.
    const float xs[] = {100.0f, 300.0f, 500.0f, 700.0f};
    for (const float x : xs) HandleTouch(kTouchPhaseBegan, x, 384.0f, GetSystemUptime(), 0.0f);
    ForwardTouches();
    EXPECT_EQ(GetActiveTouch(), nullptr) << "nothing before the input state's advance";
    InputState::Advance();
    ForwardTouches();
    for (int32_t slot = 0; slot < 4; ++slot) {
        // Ids start at 1, in the order the fingers came down: the finger at 100 is id 1 and the
        // one at 700 is id 4.
        EXPECT_EQ(TouchState().Slot(slot).id, static_cast<uint64_t>(slot + 1));
        EXPECT_EQ(TouchState().Slot(slot).startX, static_cast<int16_t>(xs[slot]));
    }
    EXPECT_EQ(GetGameControllerState().inUse, 0) << "a touch hands control back to the touch controls";

    for (const float x : {100.0f, 300.0f, 500.0f}) HandleTouch(kTouchPhaseEnded, x, 384.0f, GetSystemUptime(), 0.0f);
    // HandleTouch is given no finger id, only a position, so the move to 720 has to be matched to
    // the finger that went down at 700.
    HandleTouch(kTouchPhaseMoved, 720.0f, 384.0f, GetSystemUptime(), 0.0f);
    InputState::Advance();
    ForwardTouches();
    for (int32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(TouchState().Slot(slot).lifted, 1) << slot;
    const sTouchSlot& fourth = TouchState().Slot(3);
    EXPECT_EQ(fourth.lifted, 0);
    EXPECT_EQ(fourth.currentX, 720) << "a held touch moves";
    // Slots 0 to 2 still hold the lifted touches and slot 3 the held one, so slot 4 is where a
    // second beginning would be looked for.
    EXPECT_EQ(TouchState().Slot(4).inUse, 0) << "and does not begin again";
}

TEST_F(GlViewTest, ALonelyTouchInTheLastSlotIsIdFour) {
    Wake();
    InputState::Advance();
    // The press is posted straight to the input state, since fingers sent through HandleTouch
    // would fill the pointers from the first on. Here pointer 3 goes down alone.
    const sPointerButtonEvent press{3, 0, 512, 384, 0.0, 0.0f, kKeyStateJustPressed};
    InputState::OnEvent(kInputPointerButton, &press);
    InputState::Advance();
    ForwardTouches();
    // The id follows the pointer, 3 + 1 = 4, while the touch itself takes the first free slot, so
    // a slot's index and its id need not agree.
    EXPECT_EQ(TouchState().Slot(0).id, 4u);
    EXPECT_EQ(TouchState().Slot(0).startX, 512);
}

// --- screen to game coordinates ------------------------------------------------

struct sMapCase {
    // Starts with the rule's place in the order; when two apply the lower number wins, as the rows
    // for 1 over 2 and 9 over 10 show.
    const char* rule;
    uint32_t width, height;
    int32_t flags;       // the app's layout bytes; -1: no app
    // Matters to rule 4. Its rows fit a factor of (1080 * 4 / 3) / (1920 - margin) about the
    // centre, with a divisor of at least 1: 1440 / 1280 = 1.125 for 640, and 1440 for 5000.
    float margin;
    // Takes effect only with a current app: the row with no app sets it and still gets rule 11.
    bool smallScreen;
    bool phone;
    int32_t x, y;        // screen pixels in
    int32_t gameX, gameY;  // game units out
};

// A 16:9 1920 x 1080 screen and the point (1440, 270), where the rules
// differ: 1440 * 768 / 1080 = 1024, 270 * 768 / 1080 = 192, and the
// height-fitted screen's offset t = (1920 * 768 / 1080 - 1024) / 2 = 170.
// The float rules zoom around the centre (960, 540); the small screen's zoom
// is min(16 / 9 * 1.585, 2.36) on a phone, 0.6 of that on a pad.
const sMapCase kMapCases[] = {
    {"1 right-aligned", 1920, 1080, 0x02, 0, false, true, 1440, 270, 684, 192},
    {"1 wins over 2", 1920, 1080, 0x03, 0, false, true, 1440, 270, 684, 192},
    {"2 left-aligned", 1920, 1080, 0x01, 0, false, true, 1440, 270, 1024, 192},
    {"3 stretched", 1920, 1080, 0x04, 0, false, true, 1440, 270, 768, 192},
    {"4 margin zoom", 1920, 1080, 0x20, 640, false, true, 1440, 270, 896, 168},
    {"4 margin wider than the screen", 1920, 1080, 0x20, 5000, false, true, 961, 541, 1536, 1408},
    {"5 zoom 1.2, raised", 1920, 1080, 0x40, 0, false, true, 1440, 270, 796, 186},
    {"6 zoom 1.5", 1920, 1080, 0x80, 0, false, true, 1440, 270, 739, 256},
    {"7 zoom 1.75", 1920, 1080, 0x0100, 0, false, true, 1440, 270, 707, 274},
    {"8 zoom 1.625", 1920, 1080, 0x0400, 0, false, true, 1722, 270, 845, 265},
    {"9 small screen, phone zoom 2.36", 1920, 1080, 0x00, 0, true, true, 1440, 270, 657, 302},
    {"9 small screen, pad zoom 1.416", 1920, 1080, 0x00, 0, true, false, 1440, 270, 753, 248},
    {"9 before 10", 1920, 1080, 0x0200, 0, true, true, 1440, 270, 657, 302},
    {"10 raw pixels", 1920, 1080, 0x0200, 0, false, true, 1440, 270, 1440, 270},
    {"11 an app without flags", 1920, 1080, 0x00, 0, false, true, 1440, 270, 854, 192},
    {"11 no app", 1920, 1080, -1, 0, true, true, 1440, 270, 854, 192},
    {"11 one to one on 1024 x 768", 1024, 768, -1, 0, false, true, 1023, 767, 1023, 767},
    {"11 a height of 1 divides by 1", 1024, 1, -1, 0, false, true, 10, 1, 7680 - 392704, 768},
    {"11 a height of 0 divides by 1", 1024, 0, 0x00, 0, false, true, 10, 1, 7680 - 392704, 768},
};

// The shell fixture is a plain test class, so the parameter comes in through the interface and not
// through TestWithParam, which would bring a second Test base.
class ScreenToGameCoordsTest : public ShellTest, public ::testing::WithParamInterface<sMapCase> {};

TEST_P(ScreenToGameCoordsTest, TheFirstRuleThatAppliesDecides) {
    const sMapCase& c = GetParam();
    // The size is set directly, without waking a view, which allows heights such as 1 and 0 that
    // no drawable would have.
    SetViewSize(c.width, c.height);
    SetDeviceIdiom(c.phone ? eHostIdiom::Phone : eHostIdiom::Pad);
    Gui::cPdaApp app(20);
    // A row with -1 leaves no app current; a row with 0x00 has an app whose flags are all clear.
    // Both can end at rule 11, by different ways.
    if (c.flags >= 0) {
        app.SetProjectionFlags(c.flags);
        app.SetProjectionValue(c.margin);
        Pda().SetCurrentApp(&app);
    }
    Pda().SetSmallScreenMode(c.smallScreen);
    int32_t x = c.x;
    int32_t y = c.y;
    ScreenToGameCoords(x, y);
    // The expectations don't stop the test, so the lines that restore shared state still run after
    // a mismatch. For the first row, 1440 becomes 1024 and loses twice the offset of 170: 684.
    EXPECT_EQ(x, c.gameX);
    EXPECT_EQ(y, c.gameY);
    // The app is a local, so the PDA has to drop its pointer before the app goes out of scope.
    Pda().SetCurrentApp(nullptr);
    SetDeviceIdiom(eHostIdiom::Phone);
}

INSTANTIATE_TEST_SUITE_P(Rules, ScreenToGameCoordsTest, ::testing::ValuesIn(kMapCases));

}  // namespace
