// The rifle construction in the game on the sample data, through the
// mini-games' harness: the straight drags with their share of the line,
// their rectangles and their 20 pixels of backward slack, the two
// anticlockwise turns of the screw, the bolt's clockwise quarter turn on its
// side of the ring, the finish on the 22nd frame of the last state with the
// task left waiting for the script, the stick in place of each gesture, the
// step pictures preloaded through the resource thread (a picture not yet in
// holds its state; one the background table lacks is never asked for; a
// game closed early gives its preload back), the two arrows that take
// turns round the screw, the winding's loop heard only while the screw
// turns (and stopped by a game closed early) and sprite layer 1 shown only
// outside the winding's mask (read back from the pixels).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ai/AppTask.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/GameControllerState.h"
#include "gui/frontend/Settings.h"
#include "gui/minigames/RifleConstructionApp.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/pda/Pda.h"
#include "gui/window/BgWindow.h"
#include "gui/window/Wnd.h"
#include "platform/host/ControllerSource.h"
#include "tests/gui/minigames/MiniGameHands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cRifleConstructionApp;
using App = cRifleConstructionApp;
using Gesture = App::sLineGestureRecord;

constexpr uint32_t kSeed = 78;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
constexpr float kPi = 3.14159265f;
using tPixel = std::array<uint8_t, 4>;

// The step picture of each of the line gestures' states.
struct sLineStep {
    int32_t state;
    const Gesture* gesture;
};
constexpr std::array<sLineStep, 6> kLineSteps{{
    {App::kOpenCase, &App::g_OpenCaseGesture},
    {App::kStockIn, &App::g_StockInGesture},
    {App::kScopeRight, &App::g_ScopeRightGesture},
    {App::kScopeLeft, &App::g_ScopeLeftGesture},
    {App::kMagazineIn, &App::g_MagazineInGesture},
    {App::kBoltIn, &App::g_BoltInGesture},
}};

float Length(const Gesture& g) { return std::hypot(g.to.x - g.from.x, g.to.y - g.from.y); }
Gui::sPointF Along(const Gesture& g, float distance) {
    const float length = Length(g);
    return {g.from.x + (g.to.x - g.from.x) / length * distance, g.from.y + (g.to.y - g.from.y) / length * distance};
}

int32_t ChannelDistance(const tPixel& a, const tPixel& b) {
    int32_t most = 0;
    for (size_t i = 0; i < 3; ++i) most = std::max(most, std::abs(static_cast<int32_t>(a[i]) - b[i]));
    return most;
}

class RifleConstructionGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mPad = &mGame.Controllers().Connect(eControllerProfile::Extended);
        SetKeyboardPadSetting(false);
        GetGameControllerState().inUse = 0;
    }
    void TearDown() override {
        ResourceManager().StartThread();
        SetKeyboardPadSetting(true);
    }

    // The game by its script starter, running once its slide is done.
    void Open() {
        ASSERT_TRUE(mGame.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartRifleAssemblyGame(h);
        }));
        ASSERT_TRUE(mGame.RunUntilApp(App::kAppId, 90));
        mApp = dynamic_cast<App*>(Pda().GetCurrentApp());
        ASSERT_NE(mApp, nullptr);
        for (int32_t frame = 0; frame < 40 && mApp->SlideCurrent().x != 0; ++frame) mGame.RunFrames(1);
        ASSERT_EQ(mApp->SlideCurrent().x, 0);
        mGame.RunFrames(1);
    }
    bool RunUntilState(int32_t state, int32_t limit = 80) {
        for (int32_t frame = 0; frame < limit && mApp->GameState() < state; ++frame) mGame.RunFrames(1);
        return mApp->GameState() == state;
    }
    // A finger through the points in turn, in steps of at most 6 pixels,
    // then lifted.
    void DragThrough(std::initializer_list<Gui::sPointF> points) {
        mGame.RunFrames(2);
        const auto x = [](float v) { return static_cast<int32_t>(std::lround(v)); };
        Gui::sPointF from = *points.begin();
        mGame.TouchDown(x(from.x), x(from.y));
        mGame.RunFrames(1);
        for (const Gui::sPointF& to : points) {
            const float length = std::hypot(to.x - from.x, to.y - from.y);
            const auto steps = static_cast<int32_t>(std::ceil(length / 6.0f));
            for (int32_t i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                mGame.TouchMove(x(from.x + (to.x - from.x) * t), x(from.y + (to.y - from.y) * t));
                mGame.RunFrames(1);
            }
            from = to;
        }
        mGame.TouchUp(x(from.x), x(from.y));
        mGame.RunFrames(1);
    }
    // Along a gesture's line from its start, the distances in turn (a
    // negative step goes back), then lifted.
    void DragAlong(const Gesture& g, std::initializer_list<float> legs, float startBefore = 0.0f) {
        mGame.RunFrames(2);
        float at = -startBefore;
        const auto point = [&](float d) {
            const Gui::sPointF p = Along(g, d);
            return std::array<int32_t, 2>{static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
        };
        std::array<int32_t, 2> p = point(at);
        mGame.TouchDown(p[0], p[1]);
        mGame.RunFrames(1);
        for (const float leg : legs) {
            const float target = at + leg;
            while (std::abs(target - at) > 0.01f) {
                at += std::clamp(target - at, -5.0f, 5.0f);
                p = point(at);
                mGame.TouchMove(p[0], p[1]);
                mGame.RunFrames(1);
            }
        }
        mGame.TouchUp(p[0], p[1]);
        mGame.RunFrames(1);
    }
    // A finger circling the point at the radius, 20 degrees a frame, from
    // the angle; clockwise on the screen (y down) for a positive sign.
    void Circle(Gui::sPointF centre, float radius, float startAngle, float turns, int32_t sign) {
        const auto at = [&](int32_t step) {
            const float angle = startAngle + static_cast<float>(sign * step) * kPi / 9.0f;
            return std::array<int32_t, 2>{static_cast<int32_t>(std::lround(centre.x + radius * std::cos(angle))),
                                          static_cast<int32_t>(std::lround(centre.y + radius * std::sin(angle)))};
        };
        mGame.RunFrames(2);
        std::array<int32_t, 2> p = at(0);
        mGame.TouchDown(p[0], p[1]);
        mGame.RunFrames(1);
        const auto steps = static_cast<int32_t>(std::lround(turns * 18.0f));
        for (int32_t step = 1; step <= steps; ++step) {
            p = at(step);
            mGame.TouchMove(p[0], p[1]);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(p[0], p[1]);
        mGame.RunFrames(1);
    }
    // A straight step: first a drag a little short of its share, which
    // leaves the state, then one a little past it.
    void PlayLineStep(const sLineStep& step) {
        ASSERT_TRUE(RunUntilState(step.state)) << "state " << step.state << " reached: " << mApp->GameState();
        const float required = step.gesture->fraction * Length(*step.gesture);
        DragAlong(*step.gesture, {required - 6.0f});
        EXPECT_EQ(mApp->GameState(), step.state) << step.gesture->name << ": short of its share";
        DragAlong(*step.gesture, {required + 6.0f});
        EXPECT_GT(mApp->GameState(), step.state) << step.gesture->name << ": past its share";
        EXPECT_EQ(LastSoundEffect().soundId, step.gesture->sound) << step.gesture->name;
    }
    void Wind() {
        ASSERT_TRUE(RunUntilState(App::kWindFirst));
        // Clockwise does nothing.
        Circle(App::kWindCentre, 50.0f, 0.0f, 1.3f, 1);
        EXPECT_EQ(mApp->GameState(), App::kWindFirst);
        EXPECT_EQ(mApp->Winder().GetValue(), 0.0f);
        Circle(App::kWindCentre, 50.0f, 0.0f, 1.15f, -1);
        EXPECT_EQ(mApp->GameState(), App::kWindSecond) << "one anticlockwise turn";
        // Back and forth never helps: the second turn counts from -2 pi.
        Circle(App::kWindCentre, 50.0f, 0.0f, 0.5f, 1);
        EXPECT_EQ(mApp->GameState(), App::kWindSecond);
        Circle(App::kWindCentre, 50.0f, 0.0f, 1.15f, -1);
        EXPECT_EQ(mApp->GameState(), App::kWaitScrewed) << "the second turn";
    }
    // The bolt turned from near the top of its ring round to the right.
    void TurnBolt() {
        ASSERT_TRUE(RunUntilState(App::kBoltTurn));
        const Gui::sPointF c = App::kBoltCentre;
        // Below the diagonal the ring does not count.
        Circle(c, 100.0f, 1.7f, 0.3f, 1);
        EXPECT_EQ(mApp->GameState(), App::kBoltTurn);
        // Inside the inner radius neither.
        Circle(c, 12.0f, 4.5f, 0.3f, 1);
        EXPECT_EQ(mApp->GameState(), App::kBoltTurn);
        Circle(c, 100.0f, 4.5f, 0.3f, 1);
        EXPECT_EQ(mApp->GameState(), App::kBoltTurn + 1) << "a clockwise quarter turn";
        EXPECT_EQ(LastSoundEffect().soundId, App::kBoltTurnSound);
    }
    // The frames until the callback from the last state; then the task left
    // waiting after the screen has gone, until the script ends it.
    void ExpectFinishAndAWaitingTask() {
        ASSERT_TRUE(RunUntilState(App::kDone, 40));
        EXPECT_LE(mApp->State30Frames(), 1);
        mGame.ClearCalls();
        int32_t frames = mApp->State30Frames();
        while (mGame.Calls().empty() && frames < 40) {
            EXPECT_FALSE(mApp->IsFinished());
            mGame.RunFrames(1);
            ++frames;
        }
        EXPECT_EQ(mApp->State30Frames(), App::kFinishFrames + 1) << "the 22nd frame in the state";
        ASSERT_EQ(mGame.Calls().size(), 1u);
        EXPECT_TRUE(mGame.Calls().front().passed);
        EXPECT_EQ(mGame.Calls().front().appId, App::kAppId);
        for (int32_t frame = 0; frame < 120 && Pda().GetCurrentAppId() != kHudId; ++frame) mGame.RunFrames(1);
        mGame.RunFrames(10);
        EXPECT_EQ(Pda().GetCurrentAppId(), kHudId);
        ASSERT_NE(mGame.Task(), nullptr);
        EXPECT_EQ(mGame.Task()->State(), iAppTask::kStateKept) << "the script ends it";
        EXPECT_EQ(mGame.Calls().size(), 1u) << "a one-shot task hears it once";
        EndGame();
        EXPECT_EQ(mGame.Calls().size(), 1u);
    }
    void EndGame() {
        if (cPlayer* player = PlayerTable().Current()) player->EndPdaMiniGame();
        for (int32_t frame = 0;
             frame < 90 && (Pda().GetCurrentAppId() != kHudId || Pda().IsAppSwitching() || mGame.Task() != nullptr);
             ++frame) {
            mGame.RunFrames(1);
        }
        EXPECT_EQ(mGame.Task(), nullptr);
        EXPECT_EQ(Pda().GetCurrentAppId(), kHudId);
    }
    static float Alpha(const Gui::cWnd* window) {
        const cSprite* sprite = Gui::WindowSprite(window);
        return sprite != nullptr ? sprite->GetAlpha() : -1.0f;
    }
    // The stick (x right, y down, as the drags) held until the state has
    // moved on; the frames it took.
    int32_t PushStick(float x, float y, int32_t limit = 20) {
        const int32_t state = mApp->GameState();
        mPad->axes[kControllerLeftX] = x;
        mPad->axes[kControllerLeftY] = y;
        int32_t frames = 0;
        while (mApp->GameState() == state && frames < limit) {
            mGame.RunFrames(1);
            ++frames;
        }
        mPad->axes = {};
        mGame.RunFrames(2);
        return frames;
    }

    cMiniGameHarness mGame;
    sControllerReading* mPad = nullptr;
    App* mApp = nullptr;
};

TEST_F(RifleConstructionGameTest, EveryStepByTouchThenTheFinishAndATaskWaitingForTheScript) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(mApp->GameState(), App::kOpenCase);
    EXPECT_EQ(mApp->PicturesAdded(), 2);
    EXPECT_NE(mApp->PictureA(), nullptr);
    EXPECT_NE(mApp->PictureB(), nullptr);
    EXPECT_EQ(mApp->PreloadId(2), GetBackgroundTextureId(App::kStepPictures[2])) << "the third picture preloaded";

    // The prompt arrow fades to 0.5 while a good stroke is under way and
    // back to 1.0 once the finger is lifted.
    const Gesture& open = App::g_OpenCaseGesture;
    mGame.RunFrames(2);
    mGame.TouchDown(static_cast<int32_t>(open.from.x), static_cast<int32_t>(open.from.y));
    for (int32_t i = 1; i <= 5; ++i) {
        const Gui::sPointF p = Along(open, 4.0f * static_cast<float>(i));
        mGame.TouchMove(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
        mGame.RunFrames(1);
    }
    EXPECT_FLOAT_EQ(Alpha(mApp->Prompt()), 0.5f);
    mGame.TouchUp(static_cast<int32_t>(open.from.x), static_cast<int32_t>(open.from.y) + 20);
    mGame.RunFrames(4);
    EXPECT_FLOAT_EQ(Alpha(mApp->Prompt()), 1.0f);
    EXPECT_EQ(mApp->GameState(), App::kOpenCase);

    for (const sLineStep& step : kLineSteps) {
        if (step.state == App::kScopeRight) Wind();
        PlayLineStep(step);
    }
    TurnBolt();
    EXPECT_EQ(mApp->PicturesAdded(), App::kStepPictureCount);
    EXPECT_EQ(mApp->HeldPreload(), kNoResourceId) << "the last preload given back with its picture";
    ExpectFinishAndAWaitingTask();
}

// The hands that play it wherever a mission opens it: each step made as
// its prompt shows; the game reports once, its screen goes and the task is
// left for the script to end.
TEST_F(RifleConstructionGameTest, PlayedByTheHandsTheRifleIsAssembledReportedAndTheScreenGoes) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const cMiniGameHands hands = mGame.Hands();
    // Gone, the screen is not to be read again.
    const bool assembled = hands.AssembleRifle();
    mApp = nullptr;
    ASSERT_TRUE(assembled);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls().front().passed);
    EXPECT_EQ(mGame.Calls().front().appId, App::kAppId);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudId);
    EndGame();
}

// A drag that starts outside its rectangle, leaves it, or goes back more
// than 20 pixels in all, does not count; 20 back with the rest forward does.
TEST_F(RifleConstructionGameTest, ADragCountsOnlyInsideItsRectangleWithAtMostTwentyPixelsBack) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const Gesture& open = App::g_OpenCaseGesture;
    const float required = open.fraction * Length(open);
    // Started before the rectangle's end, slid in and all along the line.
    DragAlong(open, {open.extension + 5.0f + required + 20.0f}, open.extension + 5.0f);
    EXPECT_EQ(mApp->GameState(), App::kOpenCase) << "started outside";
    // Out across the rectangle's side, on down beside it and back in: what
    // counts is only what it covers inside after coming back.
    const Gui::sPointF start = open.from;
    const float outside = open.halfWidth + 15.0f;
    DragThrough({start, {start.x + outside, start.y + 5.0f}, {start.x + outside, start.y + required + 30.0f},
                 Along(open, required + 35.0f)});
    EXPECT_EQ(mApp->GameState(), App::kOpenCase) << "left its rectangle";
    DragAlong(open, {10.0f, -25.0f, required + 30.0f});
    EXPECT_EQ(mApp->GameState(), App::kOpenCase) << "25 pixels back";
    DragAlong(open, {10.0f, -10.0f, 10.0f, -10.0f, required + 5.0f});
    EXPECT_GT(mApp->GameState(), App::kOpenCase) << "20 pixels back in all";
}

TEST_F(RifleConstructionGameTest, TheStickPassesEachStraightStepInItsDirectionAndTheBoltWithBothAxes) {
    ASSERT_NO_FATAL_FAILURE(Open());
    struct sPush {
        int32_t state;
        float x;
        float y;
    };
    // Each step's wrong pushes first, then its own.
    const std::array<sPush, 6> pushes{{
        {App::kOpenCase, 0.0f, 0.95f},
        {App::kStockIn, 0.95f, 0.0f},
        {App::kScopeRight, 0.95f, 0.0f},
        {App::kScopeLeft, -0.95f, 0.0f},
        {App::kMagazineIn, 0.0f, -0.95f},
        {App::kBoltIn, 0.95f, 0.0f},
    }};
    for (const sPush& push : pushes) {
        if (push.state == App::kScopeRight) {
            // The screw is wound by touch; a touch hands control back from
            // the controller.
            GetGameControllerState().inUse = 0;
            Wind();
        }
        ASSERT_TRUE(RunUntilState(push.state)) << push.state;
        // Short of 0.88, or the other way, holds the step.
        EXPECT_EQ(PushStick(push.x * 0.85f, push.y * 0.85f, 6), 6) << push.state;
        EXPECT_EQ(PushStick(-push.x, -push.y, 6), 6) << push.state;
        EXPECT_EQ(PushStick(push.y, push.x, 6), 6) << push.state;
        EXPECT_LE(PushStick(push.x, push.y), 2) << push.state;
    }
    ASSERT_TRUE(RunUntilState(App::kBoltTurn));
    // One axis short of 0.69 holds the turn; the stick is not let go in
    // between, as its swing would turn the bolt by itself.
    mPad->axes[kControllerLeftX] = 0.95f;
    mPad->axes[kControllerLeftY] = 0.6f;
    mGame.RunFrames(6);
    EXPECT_EQ(mApp->GameState(), App::kBoltTurn);
    EXPECT_LE(PushStick(0.72f, 0.72f), 2);
    EXPECT_EQ(LastSoundEffect().soundId, App::kBoltTurnSound);
    ExpectFinishAndAWaitingTask();
}

// Through states 11 to 13 the two arrows of sprite layer 1 show only
// outside the mask's quad: inside it the step picture shows as it does
// beside the arrows.
TEST_F(RifleConstructionGameTest, WhileTheScrewIsWoundSpriteLayerOneShowsOnlyOutsideTheMask) {
    mGame.SetDrawing(eDrawing::kDrawn);
    ASSERT_NO_FATAL_FAILURE(Open());
    PlayLineStep(kLineSteps[0]);
    PlayLineStep(kLineSteps[1]);
    ASSERT_TRUE(RunUntilState(App::kWindStart));
    // Inside the quad under the arrows, inside it beside them, and outside
    // it under them.
    constexpr std::array<int32_t, 2> kInside{320, 600};
    constexpr std::array<int32_t, 2> kInsideBeside{390, 620};
    constexpr std::array<int32_t, 2> kOutside{200, 600};
    int32_t frames = 0;
    int32_t arrowsSeen = 0;
    const auto check = [&] {
        const tPixel inside = mGame.PixelAt(kInside[0], kInside[1]);
        EXPECT_EQ(inside, mGame.PixelAt(kInsideBeside[0], kInsideBeside[1])) << "state " << mApp->GameState();
        if (ChannelDistance(mGame.PixelAt(kOutside[0], kOutside[1]), inside) > 10) ++arrowsSeen;
        ++frames;
    };
    while (mApp->GameState() == App::kWindStart && frames < 20) {
        mGame.RunFrames(1);
        check();
    }
    ASSERT_EQ(mApp->GameState(), App::kWindFirst);
    const int32_t before = arrowsSeen;
    for (int32_t i = 0; i < 5; ++i) {
        mGame.RunFrames(1);
        check();
    }
    EXPECT_EQ(arrowsSeen - before, 5) << "the arrows show outside the quad";
    // The step picture (background 180) alone inside it.
    const tPixel inside = mGame.PixelAt(kInside[0], kInside[1]);
    EXPECT_LE(ChannelDistance(inside, {200, 60, 60, 255}), 2);
    // Half a turn on the way into state 13, read there too.
    mGame.RunFrames(2);
    mGame.TouchDown(285, 544);
    mGame.RunFrames(1);
    for (int32_t step = 1; step <= 27 && mApp->GameState() <= App::kWindSecond; ++step) {
        const float angle = -static_cast<float>(step) * kPi / 9.0f;
        mGame.TouchMove(235 + static_cast<int32_t>(std::lround(50.0f * std::cos(angle))),
                        544 + static_cast<int32_t>(std::lround(50.0f * std::sin(angle))));
        mGame.RunFrames(1);
        check();
        if (mApp->GameState() == App::kWindSecond && step > 20) break;
    }
    mGame.TouchUp(285, 544);
    mGame.RunFrames(1);
    EXPECT_EQ(mApp->GameState(), App::kWindSecond);
    EXPECT_GT(arrowsSeen, before + 10);
}

// The two arrows round the screw fade in with its step picture, then take
// turns at full strength while the screw rests, and dim to half while a
// finger winds it.
TEST_F(RifleConstructionGameTest, TheArrowsRoundTheScrewTakeTurnsAndDimWhileItIsWound) {
    ASSERT_NO_FATAL_FAILURE(Open());
    PlayLineStep(kLineSteps[0]);
    PlayLineStep(kLineSteps[1]);
    ASSERT_TRUE(RunUntilState(App::kWindStart));
    const auto sum = [this] { return Alpha(mApp->ArrowPair().first) + Alpha(mApp->ArrowPair().second); };
    float last = 0.0f;
    while (mApp->GameState() == App::kWindStart) {
        mGame.RunFrames(1);
        EXPECT_GE(sum(), last - 1e-4f) << "fading in";
        last = sum();
    }
    ASSERT_EQ(mApp->GameState(), App::kWindFirst);

    float most = 0.0f;
    float least = 1.0f;
    for (int32_t frame = 0; frame < 22; ++frame) {
        mGame.RunFrames(1);
        EXPECT_NEAR(sum(), 1.0f, 1e-3f) << frame;
        most = std::max(most, Alpha(mApp->ArrowPair().first));
        least = std::min(least, Alpha(mApp->ArrowPair().first));
    }
    EXPECT_GT(most, 0.95f);
    EXPECT_LT(least, 0.05f);

    mGame.TouchDown(285, 544);
    mGame.RunFrames(1);
    for (int32_t step = 1; step <= 13; ++step) {
        const float angle = -static_cast<float>(step) * kPi / 9.0f;
        mGame.TouchMove(235 + static_cast<int32_t>(std::lround(50.0f * std::cos(angle))),
                        544 + static_cast<int32_t>(std::lround(50.0f * std::sin(angle))));
        mGame.RunFrames(1);
    }
    EXPECT_EQ(mApp->GameState(), App::kWindFirst);
    EXPECT_NEAR(sum(), 0.5f, 1e-3f) << "dimmed while winding";
    mGame.TouchUp(285, 544);
    mGame.RunFrames(12);
    EXPECT_NEAR(sum(), 1.0f, 1e-3f) << "back once the finger is lifted";
}

// The screw's loop starts silent with the winding, is heard in the frames
// in which the screw turns and is quiet in those it rests, and stops once
// the screw is in.
TEST_F(RifleConstructionGameTest, TheWindingSoundIsHeardOnlyWhileTheScrewTurnsAndStopsWithTheWinding) {
    ASSERT_NO_FATAL_FAILURE(Open());
    PlayLineStep(kLineSteps[0]);
    PlayLineStep(kLineSteps[1]);
    ASSERT_TRUE(RunUntilState(App::kWindFirst));
    const int32_t voice = mApp->WindSoundHandle();
    ASSERT_TRUE(AudioEngine().IsVoiceIndex(voice)) << voice;
    // Its sample may still be on its way from the bank.
    mGame.RunFrames(3);
    EXPECT_TRUE(AudioEngine().IsVoicePlaying(App::kWindSound, voice));
    EXPECT_EQ(AudioEngine().Voice(voice).volume, 0) << "silent at rest";

    // A quarter turn anticlockwise, then held still, then clockwise (which
    // moves nothing).
    const auto at = [](float angle) {
        return std::array<int32_t, 2>{235 + static_cast<int32_t>(std::lround(50.0f * std::cos(angle))),
                                      544 + static_cast<int32_t>(std::lround(50.0f * std::sin(angle)))};
    };
    mGame.TouchDown(at(0.0f)[0], at(0.0f)[1]);
    mGame.RunFrames(1);
    // The region hears the finger a frame after it moved.
    for (int32_t step = 1; step <= 4; ++step) {
        const auto p = at(-static_cast<float>(step) * kPi / 9.0f);
        mGame.TouchMove(p[0], p[1]);
        mGame.RunFrames(1);
        if (step > 1) {
            EXPECT_EQ(AudioEngine().Voice(voice).volume, 100) << "turning, step " << step;
        }
    }
    mGame.RunFrames(2);
    EXPECT_EQ(AudioEngine().Voice(voice).volume, 0) << "held still";
    for (int32_t step = 3; step >= 1; --step) {
        const auto p = at(-static_cast<float>(step) * kPi / 9.0f);
        mGame.TouchMove(p[0], p[1]);
        mGame.RunFrames(1);
        EXPECT_EQ(AudioEngine().Voice(voice).volume, 0) << "the wrong way, step " << step;
    }
    mGame.TouchUp(at(-kPi / 9.0f)[0], at(-kPi / 9.0f)[1]);
    mGame.RunFrames(1);

    Circle(App::kWindCentre, 50.0f, 0.0f, 1.15f, -1);
    Circle(App::kWindCentre, 50.0f, 0.0f, 1.15f, -1);
    ASSERT_EQ(mApp->GameState(), App::kWaitScrewed);
    EXPECT_EQ(mApp->WindSoundHandle(), App::kNoSound);
    EXPECT_FALSE(AudioEngine().IsVoicePlaying(App::kWindSound, voice));
}

// A looping sound would outlive its screen: a game ended in the middle of
// the winding stops it.
TEST_F(RifleConstructionGameTest, AGameEndedWhileTheScrewTurnsStopsItsSound) {
    ASSERT_NO_FATAL_FAILURE(Open());
    PlayLineStep(kLineSteps[0]);
    PlayLineStep(kLineSteps[1]);
    ASSERT_TRUE(RunUntilState(App::kWindFirst));
    const int32_t voice = mApp->WindSoundHandle();
    ASSERT_TRUE(AudioEngine().IsVoicePlaying(App::kWindSound, voice));
    EndGame();
    EXPECT_FALSE(AudioEngine().IsVoicePlaying(App::kWindSound, voice));
}

// The picture of the next step is asked for while the step before it is
// played; until its texture is in, the game waits in that state with the
// previous picture shown, and nothing times out.
TEST_F(RifleConstructionGameTest, AStepPictureNotYetLoadedHoldsItsStateWithThePreviousPictureShown) {
    mGame.SetDrawing(eDrawing::kDrawn);
    ASSERT_NO_FATAL_FAILURE(Open());
    const uint32_t third = GetBackgroundTextureId(App::kStepPictures[2]);
    const uint32_t fourth = GetBackgroundTextureId(App::kStepPictures[3]);
    for (int32_t frame = 0; frame < 60 && (!IsResourceReady(third) || ResourceManager().IsBusy()); ++frame) {
        mGame.RunFrames(1);
    }
    ASSERT_TRUE(IsResourceReady(third));
    ASSERT_FALSE(IsResourceReady(fourth)) << "the fourth picture is not asked for yet";
    ResourceManager().StopThread();
    mGame.Runner().Session().SetStreamingSettled(false);

    DragAlong(App::g_OpenCaseGesture, {70.0f});
    ASSERT_TRUE(RunUntilState(6));
    EXPECT_EQ(mApp->PreloadId(3), static_cast<int32_t>(fourth));
    EXPECT_EQ(mApp->HeldPreload(), fourth);
    mGame.RunFrames(60);
    EXPECT_EQ(mApp->GameState(), 6) << "held while its texture is out";
    EXPECT_EQ(mApp->PicturesAdded(), 3);
    EXPECT_EQ(mApp->PictureB(), nullptr);
    ASSERT_NE(mApp->PictureA(), nullptr);
    // The third picture (background 184) shows.
    EXPECT_LE(ChannelDistance(mGame.PixelAt(450, 700), {200, 60, 200, 255}), 2);

    ResourceManager().StartThread();
    for (int32_t frame = 0; frame < 60 && mApp->GameState() == 6; ++frame) mGame.RunFrames(1);
    EXPECT_EQ(mApp->GameState(), 7);
    EXPECT_EQ(mApp->PicturesAdded(), 4);
    EXPECT_NE(mApp->PictureB(), nullptr);
    EXPECT_EQ(mApp->HeldPreload(), GetBackgroundTextureId(App::kStepPictures[4])) << "the fifth one preloaded";
}

// The game ended by the script before its third picture was shown: the
// reference the preload took goes with the screen.
TEST_F(RifleConstructionGameTest, AGameEndedEarlyGivesItsPreloadBack) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const uint32_t third = GetBackgroundTextureId(App::kStepPictures[2]);
    ASSERT_EQ(mApp->HeldPreload(), third);
    const cResource* resource = ResourceManager().Resource(third);
    ASSERT_NE(resource, nullptr);
    const uint16_t held = resource->RefCount();
    EXPECT_GE(held, 1);
    EndGame();
    // A picture nobody holds any more is dropped whole.
    resource = ResourceManager().Resource(third);
    const int32_t left = resource != nullptr ? resource->RefCount() : 0;
    EXPECT_EQ(left, held - 1);
}

// A background table too short for the step pictures: none of them is
// asked for, and the game plays on without them.
TEST_F(RifleConstructionGameTest, AStepPicturePastTheBackgroundTableIsNeverAskedFor) {
    // A table of six entries: the resident model list stands in for it.
    const uint16_t table = FixedResourceId(kFixedIdBackgroundTextures);
    SetFixedResourceId(kFixedIdBackgroundTextures, 13);
    ASSERT_EQ(GetBackgroundTextureId(App::kStepPictures[2]), kNoResourceId);
    ASSERT_NO_FATAL_FAILURE(Open());
    SetFixedResourceId(kFixedIdBackgroundTextures, table);
    ASSERT_EQ(mApp->GameState(), App::kOpenCase);
    EXPECT_EQ(mApp->PreloadId(2), -1);
    EXPECT_EQ(mApp->HeldPreload(), kNoResourceId);
    const auto* first = dynamic_cast<const Gui::cBgWindow*>(mApp->PictureA());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Layer(), nullptr) << "no first picture either";
    DragAlong(App::g_OpenCaseGesture, {70.0f});
    ASSERT_TRUE(RunUntilState(4, 20)) << "nothing to wait for";
    EXPECT_EQ(mApp->PicturesAdded(), 3);
    EXPECT_EQ(mApp->PreloadId(3), static_cast<int32_t>(GetBackgroundTextureId(App::kStepPictures[3])))
        << "the table back, the next one is preloaded";
}

}  // namespace
