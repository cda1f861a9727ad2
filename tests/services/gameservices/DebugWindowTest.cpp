// The game events' developer overlay drawn over a white game frame on a
// headless surface with the library's fonts, and read back.

#include "services/gameservices/DebugWindow.h"

#include <gtest/gtest.h>

#include "platform/host/HeadlessGlSurface.h"
#include "services/gameservices/BVGameEvents.h"
#include "tests/platform/host/vellum/PixelColour.h"
#include "tests/services/ServicesTestHost.h"

namespace {

// Draws the overlay into an off-screen GL surface and reads the pixels back. The game events
// object is shared by the whole process, so each test has to give up its window in TearDown.
class DebugWindowTest : public testing::Test {
protected:
    // The main screen is set up with this size and a scale of 1.0, so a point is a pixel and
    // window coordinates can index the pixels directly.
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 480;

    void SetUp() override {
        std::string error;
        mSurface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
        ASSERT_NE(mSurface, nullptr) << error;
        windows.SetMainScreen({kWidth, kHeight, 1.0});
        // Starts the virtual clock at 100 seconds; the fade times in the tests count from there.
        host.mainQueue.Run(100.0);
    }
    void TearDown() override {
        // The window goes first, then the drawing resources, while the surface they were drawn on
        // still exists.
        Zentrik::gameevents().win.reset();
        windows.ReleaseDrawing();
    }

    std::vector<uint8_t> DrawFrame() {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        windows.Draw(kWidth, kHeight);
        return mSurface->ReadPixels();
    }
    static sRgba PixelOf(const std::vector<uint8_t>& pixels, double x, double y) {
        // Four bytes per pixel, row by row from the top: (2, 20) starts at (20 * 320 + 2) * 4 =
        // 25608. Fractions are cut off and there is no range check, so callers must stay inside
        // the surface.
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // An entry's rectangle on the screen: the window lies 10 points down.
    static sRect OnScreen(const debugWindow::sEntry& entry) {
        sRect rect = entry.frame;
        rect.x += debugWindow::kOrigin.x;
        rect.y += debugWindow::kOrigin.y;
        return rect;
    }
    // Whether any pixel of the rectangle is near white on its three colours.
    static bool HasLightPixel(const std::vector<uint8_t>& pixels, const sRect& rect) {
        // Looks for the white label without depending on the shape of its letters. A rectangle
        // without area gives false.
        for (double y = rect.y; y < rect.Bottom(); y += 1.0) {
            for (double x = rect.x; x < rect.Right(); x += 1.0) {
                const sRgba c = PixelOf(pixels, x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200) return true;
            }
        }
        return false;
    }

    // The order of these members matters: the window system uses the host's queue, the layers
    // point at the window system, and the override uses the layers. They are destroyed in the
    // opposite order.
    cServicesTestHost host;
    // The library's windows with its fonts, in place of the host's.
    cWindowSystem windows{host.mainQueue, MVK_SERVICES_ASSETS};
    sZentrikHostLayers layers{.windows = &windows};
    cZentrikHostOverride fontWindows{layers};
    std::unique_ptr<cHeadlessGlSurface> mSurface;
};

TEST_F(DebugWindowTest, TenQuickEventsLeaveNineEntriesTheNewestOpaqueEachOlderFainterThenNothing) {
    BVGameEvents& events = Zentrik::gameevents();
    events.debugEnabled = true;
    // All ten events arrive at the same virtual moment, before the queue runs, so none of them has
    // begun to fade for age.
    for (int i = 0; i < 10; ++i) events.event("shot", {{"n", i}, {"speed", 2.5}});
    host.mainQueue.Run(100.0);
    ASSERT_TRUE(events.win);
    std::vector<uint8_t> pixels = DrawFrame();
    const std::vector<debugWindow::sEntry>& entries = events.win->events();
    ASSERT_EQ(entries.size(), 9u);

    double previousGrey = -1.0;
    // One margin above the window's origin, so that the first entry is expected exactly at the
    // origin and each later one a margin below its neighbour.
    double previousBottom = debugWindow::kOrigin.y - debugWindow::kMargin;
    for (size_t j = 0; j < entries.size(); ++j) {
        const sRect rect = OnScreen(entries[j]);
        EXPECT_EQ(rect.x, 5.0);
        EXPECT_DOUBLE_EQ(rect.y, previousBottom + debugWindow::kMargin) << "stacked 5 points apart, newest on top";
        previousBottom = rect.Bottom();
        EXPECT_GT(rect.height, 30.0) << "two lines, one per argument";

        // Black at the entry's opacity over white, left of the label.
        const sRgba c = PixelOf(pixels, rect.x + 2.0, rect.Center().y);
        // Black at opacity a over white leaves 255 * (1 - a): 1.0 gives 0 and 0.5 gives 127.5,
        // which rounds to 128.
        const double expected = 255.0 * (1.0 - entries[j].alpha);
        EXPECT_TRUE(RgbaNear(c, {static_cast<int>(expected + 0.5), static_cast<int>(expected + 0.5),
                                 static_cast<int>(expected + 0.5), 255},
                             3))
            << "entry " << j;
        EXPECT_GT(c.r, previousGrey) << "each older entry is fainter";
        previousGrey = c.r;
        // The white label inside.
        EXPECT_TRUE(HasLightPixel(pixels, {rect.x + 5.0, rect.y, rect.width - 10.0, rect.height})) << "entry " << j;
    }
    EXPECT_TRUE(RgbaNear(PixelOf(pixels, 2.0, 20.0), {255, 255, 255, 255})) << "nothing left of the entries";
    EXPECT_TRUE(RgbaNear(PixelOf(pixels, 2.0, 2.0), {255, 255, 255, 255})) << "nothing above the window";

    // Halfway through the fade, then gone.
    host.mainQueue.Run(110.0);
    // The fade begins at 110.0 and takes half a second, so a quarter second in, the newest entry
    // is at half opacity and its black shows as 128.
    host.mainQueue.Run(110.25);
    pixels = DrawFrame();
    const sRect newest = OnScreen(entries.front());
    EXPECT_TRUE(RgbaNear(PixelOf(pixels, newest.x + 2.0, newest.Center().y), {128, 128, 128, 255}, 3));
    host.mainQueue.Run(110.5);
    pixels = DrawFrame();
    // Scans the whole surface, so a remnant anywhere fails the test, and the message names its
    // place.
    for (size_t y = 0; y < static_cast<size_t>(kHeight); ++y) {
        for (size_t x = 0; x < static_cast<size_t>(kWidth); ++x) {
            ASSERT_TRUE(RgbaNear(PixelOf(pixels, static_cast<double>(x), static_cast<double>(y)),
                                 {255, 255, 255, 255}))
                << "at " << x << ", " << y;
        }
    }
}

TEST_F(DebugWindowTest, AnEntryIsARoundedPillOfOneLinePerArgumentAndTouchesPassThrough) {
    BVGameEvents& events = Zentrik::gameevents();
    events.debugEnabled = true;
    // An event without arguments still gets an entry one line high.
    events.event("jump", {});
    host.mainQueue.Run(100.0);
    const std::vector<uint8_t> pixels = DrawFrame();
    const sRect rect = OnScreen(events.win->events().front());
    EXPECT_GT(rect.height, 10.0);
    EXPECT_LT(rect.height, 25.0);
    EXPECT_TRUE(RgbaNear(PixelOf(pixels, rect.x + 2.0, rect.Center().y), {0, 0, 0, 255}, 3));
    // Rounded with half the height: the corners stay white.
    EXPECT_TRUE(RgbaNear(PixelOf(pixels, rect.x, rect.y), {255, 255, 255, 255}, 3));
    // Right() and Bottom() lie just past the entry, so the last pixel inside is one back from
    // each.
    EXPECT_TRUE(RgbaNear(PixelOf(pixels, rect.Right() - 1.0, rect.Bottom() - 1.0), {255, 255, 255, 255}, 3));

    // One argument allows one line: a value too long for the screen is cut
    // off there rather than wrapped onto a second.
    events.event("say", {{"line", std::string(200, 'w') + " and more words after it"}});
    host.mainQueue.Run(100.0);
    DrawFrame();
    // The newest entry is at the front, so this is "say" and no longer "jump".
    const debugWindow::sEntry& said = events.win->events().front();
    EXPECT_EQ(said.frame.height, rect.height);
    EXPECT_LE(said.frame.Right(), kWidth - debugWindow::kMargin);

    VellumPointerEvent tap{};
    tap.kind = VELLUM_POINTER_DOWN;
    // The spot was measured for "jump", but the newer entry has the same height and now lies
    // there. False means that no window took the touch, so it is left for the game underneath.
    tap.x = rect.Center().x;
    tap.y = rect.Center().y;
    EXPECT_FALSE(windows.Pointer(tap));
}

}  // namespace
