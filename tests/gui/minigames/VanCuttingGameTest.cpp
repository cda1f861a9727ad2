// Van cutting in the game on the sample data, through the mini-games'
// harness: the script's starter, the tool steered and carried round the
// door's outline by real touches, the burn read back from the picture, the
// panel's fall, the time-out and the timer fill's depth rectangle read
// back from the drawn frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/VanCuttingApp.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/pda/Pda.h"
#include "gui/window/Wnd.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cVanCuttingApp;
using sPoint12 = cVanCuttingApp::sPoint12;

constexpr uint32_t kSeed = 177;
constexpr int32_t kAppId = cVanCuttingApp::kAppId;
constexpr uint32_t kSlot = cVanCuttingApp::kPictureSlot;
constexpr int32_t kBurntPixelsToFinish = 7168;
// Where the finger goes down to steer: well away from the tool, so that it
// does not grab it.
constexpr int32_t kSteerX = 800;
constexpr int32_t kSteerY = 600;
// The harness's view is 192 pixels high: the smallest move of a finger the
// game sees is 4 layout units.
constexpr int32_t kTouchStep = 4;

// The corners in pixels, and the sides' lengths and unit vectors as the
// outline's table gives them.
struct sSideRef {
    double x0, y0, x1, y1;
    double Length() const { return std::hypot(x1 - x0, y1 - y0); }
};
constexpr std::array<sSideRef, 5> kSides{{
    {0, 0, 0, 0},
    {15.5, 294.0, 22.5, 75.25},
    {22.5, 75.25, 225.5, 33.25},
    {225.5, 33.25, 234.25, 297.5},
    {234.25, 297.5, 15.5, 294.0},
}};

// The point at the distance (pixels) along the side, in pixels.
std::array<double, 2> PointOn(int32_t side, double distance) {
    const sSideRef& s = kSides[static_cast<size_t>(side)];
    const double length = s.Length();
    return {s.x0 + (s.x1 - s.x0) / length * distance, s.y0 + (s.y1 - s.y0) / length * distance};
}

uint32_t FirstByte(int32_t x, int32_t y) { return Gfx2d::BgManager().GetBmpPixel(kSlot, x, y) & 0xFFu; }

// The burnt-through pixels of the picture, read back pixel by pixel.
int32_t BurntPixels() {
    int32_t burnt = 0;
    for (int32_t y = 0; y < cVanCuttingApp::kPictureHeight; ++y) {
        for (int32_t x = 0; x < cVanCuttingApp::kPictureWidth; ++x) burnt += FirstByte(x, y) == 10 ? 1 : 0;
    }
    return burnt;
}

// Burnt-through pixels painted into the top rows of the picture, far from
// the outline: whole rows first, then the rest of one row.
void BurnTopRows(int32_t count) {
    const int32_t width = cVanCuttingApp::kPictureWidth;
    const int32_t rows = count / width;
    if (rows > 0) Gfx2d::BgManager().FillBmpRect(kSlot, 0, 0, width, rows, 10, 0, 0, 255);
    if (count % width != 0) Gfx2d::BgManager().FillBmpRect(kSlot, 0, rows, count % width, 1, 10, 0, 0, 255);
}

// The colour a frame of the sample set is painted in (textures/van-cutting.txt).
std::array<uint8_t, 3> FrameColour(int32_t frame) {
    return {static_cast<uint8_t>(30 + 11 * frame), static_cast<uint8_t>(230 - 9 * frame),
            static_cast<uint8_t>((47 * frame + 60) % 200 + 40)};
}

class VanCuttingGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mGame.Controllers();
        GetGameControllerState().inUse = 0;
    }
    void TearDown() override {
        if (mDown) mGame.TouchUp(mX, mY);
        mGame.RunFrames(2);
    }

    cVanCuttingApp* Open() {
        const bool started = mGame.StartGame([](const ScriptPlayer& player, const sCallbackHandle& handle) {
            return player.StartVanCuttingGame(handle, 0);
        });
        if (!started || !mGame.RunUntilApp(kAppId, 90)) return nullptr;
        mApp = dynamic_cast<cVanCuttingApp*>(Pda().GetCurrentApp());
        return mApp;
    }

    void Down(int32_t x, int32_t y) {
        mGame.TouchDown(x, y);
        mDown = true;
        mX = x;
        mY = y;
    }
    void Move(int32_t x, int32_t y) {
        mGame.TouchMove(x, y);
        mX = x;
        mY = y;
    }
    void Up() {
        mGame.TouchUp(mX, mY);
        mDown = false;
    }
    // Frames until the game's update has seen the finger (down or up).
    void UntilSeen(bool down) {
        for (int32_t i = 0; i < 5 && (TouchState().DownCount() != 0) != down; ++i) mGame.RunFrames(1);
    }
    // The finger held the offset (layout pixels) away from where it went
    // down, seen from the next frame on.
    void Hold(int32_t dx, int32_t dy) { Move(kSteerX + dx, kSteerY + dy); }
    // The same, and frames until the game has seen it (and stepped with it
    // once).
    void Steer(int32_t dx, int32_t dy) {
        Hold(dx, dy);
        for (int32_t i = 0; i < 5; ++i) {
            mGame.RunFrames(1);
            if (TouchState().DragX() == kSteerX + dx && TouchState().DragY() == kSteerY + dy) return;
        }
        ADD_FAILURE() << "the move was not seen";
    }

    double DistancePixels() const { return mApp->Distance() / 4096.0; }

    cMiniGameHarness mGame;
    cVanCuttingApp* mApp = nullptr;
    bool mDown = false;
    int32_t mX = 0;
    int32_t mY = 0;
};

TEST_F(VanCuttingGameTest, TheToolSteersAlongTheSidesAndACornerPushCarriesItRound) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Side(), 1);
    EXPECT_EQ(app->ToolPoint(), cVanCuttingApp::kCorners[1]);
    const uint16_t timer = app->Timer();
    mGame.RunFrames(3);
    EXPECT_EQ(app->Timer(), timer - 3) << "the timer runs from the start";

    // Side 1, up the left edge: the finger pulled one step down moves the
    // tool ten times that along the side every frame, the tool on the side.
    Down(kSteerX, kSteerY);
    UntilSeen(true);
    const int32_t step = 10 * kTouchStep * 4096;
    Steer(0, kTouchStep);
    std::vector<int32_t> distances{app->Distance()};
    for (int32_t i = 0; i < 10 && app->Side() == 1; ++i) {
        const std::array<double, 2> at = PointOn(1, DistancePixels());
        EXPECT_NEAR(app->ToolPoint().x / 4096.0, at[0], 0.01);
        EXPECT_NEAR(app->ToolPoint().y / 4096.0, at[1], 0.01);
        mGame.RunFrames(1);
        distances.push_back(app->Side() == 1 ? app->Distance() : -1);
    }
    // 40 to 200, then past the side's end (218.9) the next side starts.
    EXPECT_EQ(distances, (std::vector<int32_t>{step, 2 * step, 3 * step, 4 * step, 5 * step, -1}));
    ASSERT_EQ(app->Side(), 2);
    EXPECT_EQ(app->Distance(), 0);
    EXPECT_EQ(app->ToolPoint(), cVanCuttingApp::kCorners[2]);

    // Side 2, the top edge: the finger a step left of its start. A posted
    // move is seen in the second frame after it, so each change goes in a
    // frame ahead: at 80 a push across (up) in the middle of the side
    // leaves the tool where it is.
    Steer(-kTouchStep, 0);
    ASSERT_EQ(app->Distance(), step);
    Steer(0, -kTouchStep);
    ASSERT_EQ(app->Distance(), 2 * step);
    const sPoint12 stood = app->ToolPoint();
    mGame.RunFrames(5);
    EXPECT_EQ(app->Distance(), 2 * step) << "a push across the middle of a side leaves the tool";
    EXPECT_EQ(app->ToolPoint(), stood);

    // On along side 2 to 200, inside 8.0 of its end (207.3): the push into
    // the outline carries it 5.0 a frame round the corner.
    Steer(-kTouchStep, 0);
    ASSERT_EQ(app->Distance(), 3 * step);
    mGame.RunFrames(1);
    Steer(0, -kTouchStep);
    EXPECT_EQ(app->Side(), 2);
    EXPECT_EQ(app->Distance(), 5 * step + 5 * 4096);
    mGame.RunFrames(1);
    EXPECT_EQ(app->Side(), 3) << "205 + 5 passes the corner";
    EXPECT_EQ(app->Distance(), 0);
    EXPECT_EQ(app->ToolPoint(), cVanCuttingApp::kCorners[3]);
    // The tool sprite follows the tool point: 120.75 right and 14.75 up.
    ASSERT_NE(app->ToolWindow(), nullptr);
    EXPECT_EQ(app->ToolWindow()->X(), static_cast<int32_t>(225.5 + 120.75));
    EXPECT_EQ(app->ToolWindow()->Y(), static_cast<int32_t>(33.25 - 14.75));
}

// The point of the outline nearest to p (pixels), as the grab takes it.
std::array<double, 2> NearestOnOutline(double px, double py) {
    std::array<double, 2> best{};
    double bestDistance = 1e9;
    for (int32_t side = 1; side <= 4; ++side) {
        const sSideRef& s = kSides[static_cast<size_t>(side)];
        const double length = s.Length();
        const double ux = (s.x1 - s.x0) / length;
        const double uy = (s.y1 - s.y0) / length;
        const double t = std::clamp(ux * (px - s.x0) + uy * (py - s.y0), 0.0, length);
        const std::array<double, 2> at{s.x0 + ux * t, s.y0 + uy * t};
        const double d = std::hypot(at[0] - px, at[1] - py);
        if (d < bestDistance) {
            bestDistance = d;
            best = at;
        }
    }
    return best;
}

TEST_F(VanCuttingGameTest, AGrabbedToolGoesToTheOutlinesNearestPointToTheFinger) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->ToolWindow(), nullptr);
    const int32_t toolX = app->ToolWindow()->X();
    const int32_t toolY = app->ToolWindow()->Y();
    EXPECT_EQ(toolX, static_cast<int32_t>(15.5 + 120.75));
    EXPECT_EQ(toolY, static_cast<int32_t>(294.0 - 14.75));
    // Inside the box round the tool sprite the finger takes hold of it,
    // keeping its distance from the sprite; the pull lands 119 to the left.
    const std::array<int32_t, 2> grab{200, 300};
    Down(grab[0], grab[1]);
    for (int32_t i = 0; i < 5 && !app->IsGrabbed(); ++i) mGame.RunFrames(1);
    ASSERT_TRUE(app->IsGrabbed());
    const int32_t offsetX = grab[0] - toolX;
    const int32_t offsetY = grab[1] - toolY;
    const auto expectAtNearest = [&](int32_t fingerX, int32_t fingerY) {
        const std::array<double, 2> at = NearestOnOutline(fingerX - offsetX - 119, fingerY - offsetY);
        EXPECT_NEAR(app->ToolPoint().x / 4096.0, at[0], 0.01);
        EXPECT_NEAR(app->ToolPoint().y / 4096.0, at[1], 0.01);
    };
    mGame.RunFrames(1);
    expectAtNearest(grab[0], grab[1]);

    // Pulled up and right, over the top edge: the tool follows onto side 2.
    Move(304, 60);
    mGame.RunFrames(3);
    ASSERT_TRUE(app->IsGrabbed());
    expectAtNearest(304, 60);
    EXPECT_GT(app->ToolPoint().x / 4096.0, 100.0);
    EXPECT_LT(app->ToolPoint().y / 4096.0, 60.0);

    // And on past the right edge's top: the corner is the nearest point.
    Move(424, 8);
    mGame.RunFrames(3);
    expectAtNearest(424, 8);
    EXPECT_EQ(app->ToolPoint(), cVanCuttingApp::kCorners[3]);
    Up();
    UntilSeen(false);
    mGame.RunFrames(1);
    EXPECT_FALSE(app->IsGrabbed());
}

TEST_F(VanCuttingGameTest, HeldStillTheSpotBurnsThroughInSixStamps) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    // The tool moves one step (40) up side 1 and stays. The brush's top row
    // there (y 249: 254.02 - 4.375) lies under no earlier stamp.
    const int32_t x = 15;
    const int32_t y = 249;
    const uint32_t original = Gfx2d::BgManager().GetBmpPixel(kSlot, x, y);
    Down(kSteerX, kSteerY);
    UntilSeen(true);
    // The lift follows the move a frame later, as the game sees them.
    Hold(0, kTouchStep);
    mGame.RunFrames(1);
    Up();
    std::vector<uint32_t> seen;
    for (int32_t i = 0; i < 9; ++i) {
        mGame.RunFrames(1);
        seen.push_back(Gfx2d::BgManager().GetBmpPixel(kSlot, x, y));
    }
    EXPECT_EQ(app->Distance(), 10 * kTouchStep * 4096) << "the tool stood still after its step";
    std::vector<uint32_t> expected;
    for (const int32_t entry : {0, 3, 6, 9, 12, 15, 15, 15, 15}) {
        expected.push_back(cVanCuttingApp::kBurnRamp[static_cast<size_t>(entry)].Packed());
    }
    EXPECT_NE(original, expected[0]);
    EXPECT_EQ(seen, expected) << "one ramp step of 3 a frame, burnt through at the sixth";
    EXPECT_EQ(FirstByte(x, y), 10u);
    EXPECT_EQ(app->GameState(), cVanCuttingApp::kCutting);
}

TEST_F(VanCuttingGameTest, OnceCutThePanelFallsAndThePassComesSeventyFiveFramesLater) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    mGame.RunFrames(8);
    ASSERT_EQ(BurntPixels(), 49) << "the tool's own spot, burnt through and steady";

    // Enough burnt: the picture is cleared and the opened van shows.
    BurnTopRows(kBurntPixelsToFinish - 49);
    mGame.RunFrames(1);
    ASSERT_EQ(app->GameState(), cVanCuttingApp::kPanelFalling);
    EXPECT_EQ(Gfx2d::BgManager().GetBmpPixel(kSlot, 0, 0), 0u);
    EXPECT_EQ(Gfx2d::BgManager().GetBmpPixel(kSlot, 14, 292), 0u);
    ASSERT_NE(app->OpenedVanWindow(), nullptr);
    EXPECT_TRUE(app->OpenedVanWindow()->IsVisible());

    // The panel: 4 a frame down and left from (113, 19), fading out after
    // 13 frames, hidden in the 41st.
    Gui::cWnd* panel = app->PanelWindow();
    ASSERT_NE(panel, nullptr);
    for (int32_t k = 1; k <= 41; ++k) {
        mGame.RunFrames(1);
        EXPECT_EQ(panel->X(), 113 - 4 * k) << "frame " << k;
        EXPECT_EQ(panel->Y(), 19 + 4 * k) << "frame " << k;
        const cSprite* sprite = Gui::WindowSprite(panel);
        ASSERT_NE(sprite, nullptr);
        EXPECT_NEAR(sprite->alpha, std::max(0.0, 1.0 - 0.08 * k), 1e-5) << "frame " << k;
        EXPECT_EQ(panel->IsVisible(), k < 41) << "frame " << k;
        EXPECT_FALSE(app->ToolWindow()->IsVisible());
    }
    EXPECT_EQ(app->GameState(), cVanCuttingApp::kEnding);
    const uint32_t decided = FrameCounter();
    for (int32_t i = 0; i < 90 && mGame.Calls().empty(); ++i) mGame.RunFrames(1);
    mGame.RunFrames(30);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls()[0].frame - decided, 75u);
    EXPECT_TRUE(mGame.Calls()[0].passed);
    EXPECT_FALSE(mGame.Calls()[0].failed);
}

TEST_F(VanCuttingGameTest, TracedRoundTheOutlineTheCutIsDoneAtSevenThousandOneHundredSixtyEight) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    // The finger's offset that steers along each side: pulled down on the
    // left edge, left on the top edge, up on the right edge, right along
    // the bottom.
    constexpr std::array<std::array<int32_t, 2>, 5> kSteer{
        {{0, 0}, {0, kTouchStep}, {-kTouchStep, 0}, {0, -kTouchStep}, {kTouchStep, 0}}};
    Down(kSteerX, kSteerY);
    UntilSeen(true);
    uint8_t steering = 0;
    std::vector<uint8_t> sides;
    for (int32_t frames = 0; frames < 200 && !(sides.size() == 5 && sides.back() == 1); ++frames) {
        if (steering != app->Side()) {
            steering = app->Side();
            sides.push_back(steering);
            Hold(kSteer[steering][0], kSteer[steering][1]);
        }
        mGame.RunFrames(1);
    }
    ASSERT_EQ(sides, (std::vector<uint8_t>{1, 2, 3, 4, 1})) << "once round";
    Up();
    // Held still on side 1 until the brush's last partial stamps burn
    // through.
    mGame.RunFrames(10);
    const int32_t lap = BurntPixels();
    // Every corner and every side's middle under the burn.
    for (int32_t side = 1; side <= 4; ++side) {
        for (const double f : {0.0, 0.5}) {
            const std::array<double, 2> at = PointOn(side, f * kSides[static_cast<size_t>(side)].Length());
            EXPECT_EQ(FirstByte(static_cast<int32_t>(at[0]), static_cast<int32_t>(at[1])), 10u)
                << "side " << side << " at " << f;
        }
    }
    EXPECT_EQ(FirstByte(128, 200), FirstByte(128, 201)) << "inside the panel nothing burns";
    EXPECT_NE(FirstByte(128, 200), 10u);
    // The 7-pixel band round the outline is most of what the cut needs.
    EXPECT_GT(lap, 6000);
    ASSERT_LT(lap, kBurntPixelsToFinish);
    ASSERT_EQ(app->GameState(), cVanCuttingApp::kCutting);
    mGame.RunFrames(1);
    ASSERT_EQ(BurntPixels(), lap) << "held still, nothing more burns";

    // One short of 7,168 the cutting goes on; the 7,168th pixel ends it in
    // that frame and the picture is cleared.
    BurnTopRows(kBurntPixelsToFinish - 1 - lap);
    mGame.RunFrames(1);
    EXPECT_EQ(app->GameState(), cVanCuttingApp::kCutting);
    EXPECT_EQ(BurntPixels(), kBurntPixelsToFinish - 1);
    BurnTopRows(kBurntPixelsToFinish - lap);
    mGame.RunFrames(1);
    EXPECT_EQ(app->GameState(), cVanCuttingApp::kPanelFalling);
    EXPECT_EQ(BurntPixels(), 0) << "the picture cleared";
    EXPECT_EQ(Gfx2d::BgManager().GetBmpPixel(kSlot, 128, 200), 0u);
}

// Played by a finger alone, as a player plays it: the tool taken and drawn
// round the outline, then carried across each corner until enough is burnt
// through; the panel falls, the game passes within its timer and the task
// that opened it closes the screen.
TEST_F(VanCuttingGameTest, CutByAFingerRoundTheOutlineAndAcrossItsCornersThePanelFallsAndTheGamePasses) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    const cMiniGameHands hands(
        [this](cMiniGameHands::ePhase phase, float x, float y) {
            const auto ix = static_cast<int32_t>(x);
            const auto iy = static_cast<int32_t>(y);
            if (phase == cMiniGameHands::ePhase::kDown) {
                Down(ix, iy);
            } else if (phase == cMiniGameHands::ePhase::kMove) {
                Move(ix, iy);
            } else {
                Up();
            }
        },
        [this](int32_t frames) { mGame.RunFrames(frames); });
    ASSERT_TRUE(hands.CutVanDoor()) << "burnt " << BurntPixels() << ", timer " << app->Timer();
    EXPECT_NE(Pda().GetCurrentAppId(), kAppId);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls()[0].passed);
}

TEST_F(VanCuttingGameTest, IdleTheTimerRunsOutAndBeatsTheLastBurnOfItsLastFrame) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    int32_t mostSparks = 0;
    while (app->Timer() > 1 && app->GameState() == cVanCuttingApp::kCutting) {
        // Only the timer's last frames are read back.
        if (app->Timer() <= 2) mGame.SetDrawing(eDrawing::kDrawn);
        mGame.RunFrames(1);
        mostSparks = std::max(mostSparks, app->LiveSparks());
        ASSERT_LE(app->LiveSparks(), cVanCuttingApp::kSparkCount);
    }
    EXPECT_EQ(mostSparks, cVanCuttingApp::kSparkCount) << "the ten slots fill";
    EXPECT_TRUE(mGame.Calls().empty());
    // A point of the world behind the game, before the dimming: the
    // pavement in the street lamp's light below the start, where the
    // night city is bright enough to tell a dimming.
    const std::array<uint8_t, 4> backdrop = mGame.PixelAt(560, 520);
    // Enough burnt for the cut in the timer's last frame: the time-out is
    // tested first.
    BurnTopRows(kBurntPixelsToFinish);
    mGame.RunFrames(1);
    // The layers behind the picture dim under black at 180 of 255.
    const std::array<uint8_t, 4> dimmed = mGame.PixelAt(560, 520);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(dimmed[c], backdrop[c] * (255 - 180) / 255.0, 3.0) << "channel " << c;
    }
    EXPECT_GT(backdrop[0] + backdrop[1] + backdrop[2], 60) << "a backdrop bright enough to tell";
    EXPECT_EQ(app->Timer(), 0);
    EXPECT_EQ(app->GameState(), cVanCuttingApp::kEnding);
    ASSERT_NE(app->TimeOutWindow(), nullptr) << "text 415 shows";
    EXPECT_TRUE(app->TimeOutWindow()->IsVisible());
    EXPECT_GE(BurntPixels(), kBurntPixelsToFinish) << "the picture stays";
    EXPECT_FALSE(app->ToolWindow()->IsVisible());

    mGame.SetDrawing(eDrawing::kUndrawn);
    const uint32_t decided = FrameCounter();
    for (int32_t i = 0; i < 90 && mGame.Calls().empty(); ++i) mGame.RunFrames(1);
    mGame.RunFrames(30);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls()[0].frame - decided, 75u);
    EXPECT_TRUE(mGame.Calls()[0].failed);
    EXPECT_FALSE(mGame.Calls()[0].passed);
}

TEST_F(VanCuttingGameTest, TheHintComesBackNineteenFramesAfterTheFingerLifts) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->HintWindow(), nullptr);
    EXPECT_TRUE(app->HintWindow()->IsVisible());
    Down(kSteerX, kSteerY);
    UntilSeen(true);
    mGame.RunFrames(1);
    EXPECT_FALSE(app->HintWindow()->IsVisible());
    mGame.RunFrames(10);
    EXPECT_FALSE(app->HintWindow()->IsVisible());
    Up();
    UntilSeen(false);
    int32_t lifted = 1;
    while (!app->HintWindow()->IsVisible() && lifted < 40) {
        mGame.RunFrames(1);
        ++lifted;
    }
    EXPECT_EQ(lifted, 19);
    const cSprite* hint = Gui::WindowSprite(app->HintWindow());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->pulsing, 1) << "its alpha pulses again";
}

TEST_F(VanCuttingGameTest, TheTimerFillShowsOnlyInsideItsDepthRectangle) {
    cVanCuttingApp* app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(cVanCuttingApp::TimerTop(480), 631);
    EXPECT_EQ(cVanCuttingApp::TimerTop(0), 302);
    const std::array<uint8_t, 3> fill = FrameColour(cVanCuttingApp::kFrameTimerFill);
    const auto rgb = [](const std::array<uint8_t, 4>& p) { return std::array<uint8_t, 3>{p[0], p[1], p[2]}; };
    // The fill sprite spans x 23 to 46 and y 105 to 504 (layout); the
    // rectangle spans y 302 up to the timer's top in the y-up space.
    const int32_t x = static_cast<int32_t>(app->TimerBar().barX) + 10;
    for (const int32_t wait : {0, 120}) {
        mGame.RunFrames(wait);
        mGame.DrawFrames(1);
        const int32_t topRow = 768 - cVanCuttingApp::TimerTop(app->Timer());
        const int32_t bottomRow = 768 - 302;
        SCOPED_TRACE("timer " + std::to_string(app->Timer()));
        // The rectangle's first and last rows, and the rows just past them.
        EXPECT_EQ(rgb(mGame.PixelAt(x, topRow)), fill);
        EXPECT_NE(rgb(mGame.PixelAt(x, topRow - 1)), fill);
        EXPECT_EQ(rgb(mGame.PixelAt(x, bottomRow - 1)), fill);
        EXPECT_NE(rgb(mGame.PixelAt(x, bottomRow)), fill);
        EXPECT_EQ(rgb(mGame.PixelAt(x, (topRow + bottomRow) / 2)), fill);
    }
}

}  // namespace
