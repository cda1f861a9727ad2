// The shared touch components in the game on the sample data: a test
// screen holds them and steps them every frame while fingers and a game
// controller come in through the shell's entries, and the result overlay's
// backdrop is read back from the frame.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/minigames/touch/Slider.h"
#include "gui/minigames/touch/StrokeRegion.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "platform/host/ControllerSource.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cStrokeRegion;
using Gui::sPointF;

constexpr uint32_t kSeed = 166;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;

// Adds every delta up and keeps what the region told it.
struct cTally final : cStrokeRegion::ActualVariable {
    void OnRegionState(int32_t state) override { states.push_back(state); }
    void ApplyDelta(float delta) override {
        lastDelta = delta;
        SetValue(GetValue() + delta);
    }
    float lastDelta = 0.0f;
    std::vector<int32_t> states;
};

// A nub of half size 200 by 30 around its point: wide enough for two
// fingers the shell tells apart.
struct cBoxNub final : Gui::cSliderNub {
    void SetGrabState(int32_t state) override { grabs.push_back(state); }
    void SetPosition(sPointF point) override { at = point; }
    bool Contains(sPointF point) const override {
        return std::fabs(point.x - at.x) <= 200.0f && std::fabs(point.y - at.y) <= 30.0f;
    }
    sPointF at;
    std::vector<int32_t> grabs;
};

struct cRisingSlider final : Gui::cLinearSlider, Gui::cSliderIncreaseOnly {};

// A release tracker over a rectangle that counts its calls.
struct cReleaseBox final : Gui::cOnRelease {
    bool Contains(sPointF p) const override { return p.x >= 600 && p.x < 800 && p.y >= 100 && p.y < 300; }
    void OnIdle() override { ++idle; }
    int32_t idle = 0;
};

// The screen that holds the components and steps them once a frame.
class cComponentsApp final : public Gui::cPdaApp {
public:
    cComponentsApp() : cPdaApp(59, 8) {
        SetState(kRunning);
        fatLine.SetLine({200, 500}, {600, 500}, 30.0f, 0.0f);
        fatLine.AddVariable(&fatTally);
        ring.Set({512, 384}, 100.0f, 200.0f);
        ring.AddVariable(&ringTally);
        openRing.Set({512, 384}, 0.0f, 200.0f);
        openRingValue.SetMinimum(-10.0f);
        openRingValue.SetMaximum(10.0f);
        openRing.AddVariable(&openRingValue);
        line.SetLine({0, 0}, {100, 0});
        line.AddVariable(&lineTally);
        slider.Init({100, 650}, {500, 650});
        slider.SetNub(&nub);
        slider.Reset();
        rising.Init({100, 650}, {500, 650});
        rising.SetNub(&risingNub);
        rising.Reset();
    }
    void Update() override {
        for (cStrokeRegion* region : std::array<cStrokeRegion*, 4>{&fatLine, &ring, &openRing, &line}) {
            region->Update();
        }
        released = release.Update();
        if (released) ++releases;
        slider.Update();
        rising.Update();
    }
    void Draw(int32_t pass) override { overlay.Draw(pass, 0, 0); }

    Gui::cFatLineStrokeRegion fatLine;
    cTally fatTally;
    Gui::cWindingStrokeRegion ring;
    cTally ringTally;
    Gui::cWindingStrokeRegion openRing;
    cTally openRingValue;
    Gui::cLinearStrokePath line;
    cTally lineTally;
    cReleaseBox release;
    bool released = false;
    int32_t releases = 0;
    Gui::cLinearSlider slider;
    cBoxNub nub;
    cRisingSlider rising;
    cBoxNub risingNub;
    Gui::cMiniGameResultTextHelper overlay;
};

class TouchComponentsGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        Pda().SetCurrentApp(&mApp);
        mGame.RunFrames(2);
        for (cTally* tally : {&mApp.fatTally, &mApp.ringTally, &mApp.openRingValue, &mApp.lineTally}) {
            tally->states.clear();
        }
    }
    void TearDown() override {
        Pda().SetCurrentApp(nullptr);
        Pda().LoadApp(kHudId);
        Pda().CreateAppNow(true, false);
    }
    // The finger moves there and the screen has seen it (the touch state
    // takes a posted touch in on the frame after it arrives).
    void MoveTo(int32_t x, int32_t y) {
        mGame.TouchMove(x, y);
        mGame.RunFrames(2);
    }
    void Down(int32_t x, int32_t y) {
        mGame.TouchDown(x, y);
        mGame.RunFrames(2);
    }
    void Up(int32_t x, int32_t y) {
        mGame.TouchUp(x, y);
        mGame.RunFrames(2);
    }

    cMiniGameHarness mGame;
    cComponentsApp mApp;
};

TEST_F(TouchComponentsGameTest, AFatLineCountsAlongItselfAndNothingOutsideItsRectangle) {
    Down(200, 500);
    EXPECT_EQ(mApp.fatLine.State(), cStrokeRegion::kStroking);
    for (const int32_t x : {300, 400, 500, 600}) MoveTo(x, 500);
    const float forward = mApp.fatTally.GetValue();
    EXPECT_NEAR(forward, 400.0f, 2.0f) << "+L from start to end";
    for (const int32_t x : {500, 400, 300, 200}) MoveTo(x, 500);
    EXPECT_FLOAT_EQ(mApp.fatTally.GetValue() - forward, -forward) << "-L back";
    Up(200, 500);
    EXPECT_EQ(mApp.fatLine.State(), cStrokeRegion::kIdle);
    EXPECT_EQ(mApp.fatTally.states, (std::vector<int32_t>{1, 0}));

    // Sideways out of the rectangle, along it outside, and back in.
    mApp.fatTally.SetRawValue(0.0f);
    mApp.fatTally.states.clear();
    Down(300, 500);
    MoveTo(400, 500);
    const float before = mApp.fatTally.GetValue();
    MoveTo(450, 600);
    EXPECT_EQ(mApp.fatLine.State(), cStrokeRegion::kOutside);
    MoveTo(520, 600);
    EXPECT_FLOAT_EQ(mApp.fatTally.GetValue(), before) << "the move out and the moves outside earn nothing";
    MoveTo(550, 500);
    EXPECT_EQ(mApp.fatLine.State(), cStrokeRegion::kStroking);
    EXPECT_FLOAT_EQ(mApp.fatTally.GetValue(), before) << "nor the move back in";
    MoveTo(600, 500);
    EXPECT_NEAR(mApp.fatTally.GetValue() - before, 50.0f, 2.0f) << "resumed from the point of re-entry";
    EXPECT_EQ(mApp.fatTally.states, (std::vector<int32_t>{1, 2, 1}));
    Up(600, 500);
}

TEST_F(TouchComponentsGameTest, AFingerSlidingIntoARingStartsThereAndTheCentreOfAnOpenRingGivesNothing) {
    // Down in the ring's hole: outside; the open ring takes it at its centre.
    Down(512, 384);
    EXPECT_EQ(mApp.ring.State(), cStrokeRegion::kOutside);
    EXPECT_EQ(mApp.openRing.State(), cStrokeRegion::kStroking);
    MoveTo(662, 384);
    EXPECT_EQ(mApp.ring.State(), cStrokeRegion::kStroking);
    EXPECT_EQ(mApp.ringTally.GetValue(), 0.0f) << "no progress on the frame it arrives";
    EXPECT_EQ(mApp.openRingValue.GetValue(), 0.0f) << "a move from the centre: no progress, not the maximum";
    MoveTo(512, 534);
    EXPECT_NEAR(mApp.ringTally.GetValue(), 1.5707963f, 0.02f) << "a quarter turn clockwise on the screen";
    EXPECT_NEAR(mApp.openRingValue.GetValue(), 1.5707963f, 0.02f);
    MoveTo(512, 384);
    EXPECT_NEAR(mApp.openRingValue.GetValue(), 1.5707963f, 0.02f) << "a move onto the centre: no progress";
    EXPECT_EQ(mApp.ringTally.states, (std::vector<int32_t>{2, 1, 2}));
    Up(512, 384);
}

TEST_F(TouchComponentsGameTest, AControllerDrivesTheRegionsOfAMiniGame) {
    mApp.SetNoPointerWord(1);
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    pad.buttons[kControllerA] = 1.0f;
    mGame.RunFrames(1);
    pad.buttons[kControllerA] = 0.0f;
    mGame.RunFrames(1);
    ASSERT_NE(GetGameControllerState().inUse, 0);
    EXPECT_EQ(mApp.ring.State(), cStrokeRegion::kStroking) << "no finger needed";

    // The stick sweeps a sixth of a turn, a step a frame, then holds still.
    std::vector<float> turns;
    std::vector<float> lines;
    for (int32_t step = 0; step <= 10; ++step) {
        const double angle = 0.1 * step;
        pad.axes[kControllerLeftX] = static_cast<float>(std::cos(angle));
        pad.axes[kControllerLeftY] = static_cast<float>(std::sin(angle));
        const float ringBefore = mApp.ringTally.GetValue();
        const float lineBefore = mApp.lineTally.GetValue();
        mGame.RunFrames(1);
        turns.push_back(mApp.ringTally.GetValue() - ringBefore);
        lines.push_back(mApp.lineTally.GetValue() - lineBefore);
    }
    for (size_t i = 2; i < turns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(std::fabs(turns[i]), Gui::cCircularStrokePath::kControllerStep);
        EXPECT_FLOAT_EQ(turns[i], turns[2]) << "one sense while it sweeps one way";
    }
    for (const float progress : lines) EXPECT_EQ(progress, 0.0f) << "a linear path under a controller";
    EXPECT_TRUE(mApp.ringTally.states.empty()) << "the controller's drive is not announced";
    mGame.RunFrames(2);
    const float still = mApp.ringTally.GetValue();
    mGame.RunFrames(1);
    EXPECT_EQ(mApp.ringTally.GetValue(), still) << "a still stick turns nothing";

    // Without the mini-game flag the controller drives nothing: idle, and
    // still not announced.
    // The drive flag is one for all regions, so the first region stepped
    // takes it down; the others keep the drive until the controller goes.
    mApp.SetNoPointerWord(0);
    mGame.RunFrames(1);
    EXPECT_EQ(mApp.fatLine.State(), cStrokeRegion::kIdle);
    GetGameControllerState().inUse = 0;
    mGame.RunFrames(1);
    EXPECT_EQ(mApp.ring.State(), cStrokeRegion::kIdle);
    EXPECT_EQ(mApp.line.State(), cStrokeRegion::kIdle);
    EXPECT_TRUE(mApp.ringTally.states.empty());
}

TEST_F(TouchComponentsGameTest, AReleaseCountsWhenTheFingerLiftsOnTheRegion) {
    // Inside, out, back in, lift.
    Down(700, 200);
    EXPECT_EQ(mApp.release.State(), 1);
    MoveTo(900, 200);
    EXPECT_EQ(mApp.release.State(), 2);
    MoveTo(700, 220);
    EXPECT_EQ(mApp.release.State(), 1);
    EXPECT_EQ(mApp.releases, 0);
    mGame.TouchUp(700, 220);
    mGame.RunFrames(2);
    EXPECT_TRUE(mApp.released) << "true on the lift";
    EXPECT_GE(mApp.releases, 1);

    // A fresh tracker: down and up outside.
    mApp.release = cReleaseBox{};
    mGame.RunFrames(3);
    mApp.releases = 0;
    Down(300, 100);
    EXPECT_EQ(mApp.release.State(), 2);
    const int32_t idleBefore = mApp.release.idle;
    Up(300, 100);
    EXPECT_EQ(mApp.releases, 0) << "no release outside";
    EXPECT_EQ(mApp.release.State(), 0) << "idle again";
    EXPECT_GT(mApp.release.idle, idleBefore);
}

TEST_F(TouchComponentsGameTest, ASliderHoldsItsEndsAndLosesAndRetakesItsNub) {
    // Grab at the start, past the end, back before the start.
    Down(100, 650);
    EXPECT_EQ(mApp.slider.State(), Gui::cSlider::kHeld);
    EXPECT_EQ(mApp.nub.grabs.back(), Gui::cSliderNub::kGrabbed);
    EXPECT_EQ(mApp.slider.Value(), 0.0f) << "the grab frame moves nothing";
    for (const int32_t x : {250, 400, 500, 540, 560}) MoveTo(x, 650);
    EXPECT_EQ(mApp.slider.State(), Gui::cSlider::kHeld);
    EXPECT_FLOAT_EQ(mApp.slider.Value(), 400.0f) << "past the end: the length";
    for (const int32_t x : {450, 300, 150, 60, 40}) MoveTo(x, 650);
    EXPECT_EQ(mApp.slider.Value(), 0.0f) << "before the start: 0";
    EXPECT_LT(mApp.nub.at.x - 100.0f, 1e-3f);

    // Too fast for the nub: lost, and the same finger takes it back.
    MoveTo(300, 650);
    const float held = mApp.slider.Value();
    MoveTo(300, 760);
    EXPECT_EQ(mApp.slider.State(), Gui::cSlider::kLost);
    EXPECT_EQ(mApp.nub.grabs.back(), Gui::cSliderNub::kLetGo);
    EXPECT_FLOAT_EQ(mApp.slider.Value(), held) << "the nub stays where it was";
    MoveTo(300, 660);
    EXPECT_EQ(mApp.slider.State(), Gui::cSlider::kHeld);
    EXPECT_EQ(mApp.nub.grabs.back(), Gui::cSliderNub::kGrabbed);
    Up(300, 660);
    EXPECT_EQ(mApp.slider.State(), Gui::cSlider::kIdle);
}

TEST_F(TouchComponentsGameTest, AnIncreaseOnlySliderIgnoresDraggingBackAndASecondFingerStealsNothing) {
    Down(100, 650);
    for (const int32_t x : {200, 300}) MoveTo(x, 650);
    const float high = mApp.rising.Value();
    EXPECT_NEAR(high, 200.0f, 2.0f);
    for (const int32_t x : {260, 220}) MoveTo(x, 650);
    EXPECT_FLOAT_EQ(mApp.rising.Value(), high) << "dragging back leaves the value";
    EXPECT_FLOAT_EQ(mApp.risingNub.at.x, 100.0f + high) << "and the nub";

    // The first finger holds the plain slider's nub; a second comes down on it.
    const float plain = mApp.slider.Value();
    // Far enough from the first for the shell to take it as another finger.
    const int32_t second = static_cast<int32_t>(mApp.nub.at.x) + 170;
    Down(second, 650);
    MoveTo(second + 4, 650);
    EXPECT_EQ(mApp.slider.Value(), plain) << "the second finger moves nothing";
    EXPECT_EQ(mApp.slider.State(), Gui::cSlider::kHeld);
    int32_t down = 0;
    for (const sTouchSlot& slot : TouchState().Slots()) down += slot.inUse != 0 && slot.lifted == 0 ? 1 : 0;
    EXPECT_EQ(down, 2) << "two fingers";
}

TEST_F(TouchComponentsGameTest, TheResultOverlayDarkensTheLayersBehindItsOwn) {
    mGame.SetDrawing(eDrawing::kDrawn);
    mApp.Gui::cContainerWnd::Init();
    // A solid frame, 200 x 100.
    const sSpriteFrame solid{0, 0, 0, 0, 0, 0, 200, 100};
    const uint8_t first = mApp.AddSpriteWindow(&solid, 0, 0, 3, 200, 100, 0);
    cSprite* behind = SpriteManager().CreateSprite(&solid, nullptr, nullptr, nullptr, 100, 100, 3, 0, nullptr, nullptr);
    ASSERT_NE(first, 0);
    ASSERT_NE(behind, nullptr);
    SpriteManager().MoveToLayer(*behind, 3);
    mApp.overlay.ShowCentred(mApp.GetChildById(first), true);
    EXPECT_EQ(mApp.GetChildById(first)->X(), 412);
    EXPECT_EQ(mApp.GetChildById(first)->Y(), 334);
    mGame.RunFrames(1);
    const std::array<uint8_t, 4> lit = mGame.PixelAt(150, 150);
    EXPECT_NE(mGame.PixelAt(512, 384), lit) << "hidden until the backdrop is dark";

    mApp.overlay.Start();
    bool done = false;
    for (int32_t frame = 0; frame < 60 && !done; ++frame) {
        done = mApp.overlay.Update();
        mGame.RunFrames(1);
    }
    EXPECT_TRUE(done);
    const std::array<uint8_t, 4> dimmed = mGame.PixelAt(150, 150);
    const std::array<uint8_t, 4> shown = mGame.PixelAt(512, 384);
    SpriteManager().DestroySprite(behind, false);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(dimmed[c], lit[c] / 4, 3) << "a layer behind at a quarter";
        EXPECT_EQ(shown[c], lit[c]) << "the overlay's layer at full";
    }
}

}  // namespace
