// Restarting a stalled engine in the game on the sample data, started by
// its script command in a vehicle: the handle wound by a circling finger,
// the cord pulled along its line, the first pull's shake and puffs, the
// second pull's report, engine sound and the game's own return to the HUD,
// the script ending it from its callback, the stick and the confirm button,
// and the depth masks read back.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/minigames/RestartEngineApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using App = Gui::cRestartEngineApp;

constexpr uint32_t kSeed = 82;
constexpr int32_t kAppId = App::kAppId;
constexpr double kPi = 3.14159265358979;
// The finger circles the handle this far out, this many degrees a frame.
constexpr double kRadius = 110.0;
constexpr double kDegreesPerFrame = 12.0;
// The cord's grab point from its sprite's corner, inside its grab margins.
constexpr int32_t kGrabDX = 150;
constexpr int32_t kGrabDY = 80;

class RestartEngineGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        Open();
    }

    void Open() {
        ASSERT_TRUE(mGame.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartRestartEngineGame(h);
        }));
        ASSERT_TRUE(mGame.RunUntilApp(kAppId, 90));
        mApp = dynamic_cast<App*>(Pda().GetCurrentApp());
        ASSERT_NE(mApp, nullptr);
        // The slide in from the right ends.
        mGame.RunFrames(20);
        ASSERT_EQ(mApp->SlideCurrent().x, 0);
    }

    // The point on the circle round the handle at that screen angle
    // (degrees, growing clockwise as y grows downwards).
    static std::array<int32_t, 2> OnCircle(double degrees) {
        const double r = degrees * kPi / 180.0;
        return {App::kHandleX + static_cast<int32_t>(std::lround(kRadius * std::cos(r))),
                App::kHandleY + static_cast<int32_t>(std::lround(kRadius * std::sin(r)))};
    }

    // A finger put down on the circle at `from` and moved round it by
    // `degrees` (positive clockwise) a frame at a time; the angle it ends
    // on. `each` runs after every frame of the move.
    template <class F>
    double Circle(double from, double degrees, F&& each, bool lift = true) {
        const std::array<int32_t, 2> start = OnCircle(from);
        mGame.TouchDown(start[0], start[1]);
        mGame.RunFrames(1);
        const int32_t frames = static_cast<int32_t>(std::ceil(std::abs(degrees) / kDegreesPerFrame));
        double at = from;
        for (int32_t i = 1; i <= frames; ++i) {
            at = from + degrees * i / frames;
            const std::array<int32_t, 2> p = OnCircle(at);
            mGame.TouchMove(p[0], p[1]);
            mGame.RunFrames(1);
            each();
        }
        if (lift) {
            const std::array<int32_t, 2> end = OnCircle(at);
            mGame.TouchUp(end[0], end[1]);
            // Long enough that the next finger is a touch of its own, not
            // a second tap of this one.
            mGame.RunFrames(12);
        }
        return at;
    }
    double Circle(double from, double degrees) {
        return Circle(from, degrees, [] {});
    }

    // The cord taken at its grab point and moved that fraction of the way
    // to its target along its line until it is pulled, then let go; the
    // last point. The next touch wants 12 frames' rest.
    std::array<int32_t, 2> PullCord(double fraction) {
        const int32_t x = App::kCordX + kGrabDX;
        const int32_t y = App::kCordY + kGrabDY;
        const int32_t dx = static_cast<int32_t>((App::kCordTargetX - App::kCordX) * fraction);
        const int32_t dy = static_cast<int32_t>((App::kCordTargetY - App::kCordY) * fraction);
        constexpr int32_t kSteps = 20;
        mGame.TouchDown(x, y);
        mGame.RunFrames(1);
        std::array<int32_t, 2> last{x, y};
        for (int32_t i = 1; i <= kSteps && mApp->Stage() == App::kPulling; ++i) {
            last = {x + dx * i / kSteps, y + dy * i / kSteps};
            mGame.TouchMove(last[0], last[1]);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(last[0], last[1]);
        return last;
    }

    // The stick moved 20 degrees round its rim, a frame a step (+1: its
    // angle growing as the pad reads it, the way the turn step counts);
    // the frames in which the shared counter rose.
    int32_t CircleStick(sControllerReading& pad, int32_t frames, double direction) {
        int32_t counted = 0;
        for (int32_t i = 0; i < frames; ++i) {
            mStickAngle += direction * 20.0 * kPi / 180.0;
            pad.axes[kControllerLeftX] = static_cast<float>(std::cos(mStickAngle));
            pad.axes[kControllerLeftY] = static_cast<float>(std::sin(mStickAngle));
            const int32_t before = App::StickTurnCounter();
            mGame.RunFrames(1);
            if (App::StickTurnCounter() == before + 1) ++counted;
        }
        return counted;
    }
    void RestStick(sControllerReading& pad) {
        pad.axes[kControllerLeftX] = 0.0f;
        pad.axes[kControllerLeftY] = 0.0f;
        mGame.RunFrames(1);
    }

    // The handle wound by the stick, the stick then at rest.
    void WindByStick(sControllerReading& pad) {
        for (int32_t i = 0; i < 60 && mApp->Stage() == App::kWinding; ++i) CircleStick(pad, 1, 1.0);
        RestStick(pad);
    }

    // The confirm button pressed and let go: the app sees its release in
    // the frame after.
    void ReleaseConfirm(sControllerReading& pad) {
        pad.buttons[kControllerA] = 1.0f;
        mGame.RunFrames(2);
        pad.buttons[kControllerA] = 0.0f;
        mGame.RunFrames(2);
    }

    // The front piece's offset from its rest this frame.
    int32_t FrontOffset() const {
        const Gui::sWndPoint at = mApp->PiecePosition(App::kFrontPiece);
        return std::abs(at.x - App::kPieceRest[App::kFrontPiece][0]) +
               std::abs(at.y - App::kPieceRest[App::kFrontPiece][1]);
    }

    // The handle wound twice by the finger, clockwise from the right of
    // the handle. (A finger that comes back onto its very starting point
    // brings the handle to exactly 0, which counts no turn: the steps are
    // kept off whole turns.)
    void WindByFinger() {
        Circle(0.0, 2 * 360.0 + 40.0);
        ASSERT_EQ(mApp->Stage(), App::kPulling);
    }

    cMiniGameHarness mGame;
    App* mApp = nullptr;
    double mStickAngle = 0.0;
};

TEST_F(RestartEngineGameTest, TwoClockwiseTurnsShowTheCordEachTurnClickingAndShowingAProgressPicture) {
    EXPECT_EQ(mApp->ProjectionFlags(), App::kScreenFit);
    EXPECT_EQ(mApp->HelpTextLine(), App::kHelpTextLine);
    EXPECT_FALSE(mApp->IsCordShown());

    // Round from the handle's start, watched frame by frame: the degrees
    // the finger had come when each turn was counted, and the clicks.
    std::vector<double> countedAt;
    int32_t clicks = 0;
    uint32_t sounds = SoundEffectCount();
    int32_t turns = 0;
    int32_t frame = 0;
    const double step = (2 * 360.0 + 40.0) / std::ceil((2 * 360.0 + 40.0) / kDegreesPerFrame);
    Circle(0.0, 2 * 360.0 + 40.0, [&] {
        ++frame;
        if (SoundEffectCount() != sounds && LastSoundEffect().soundId == App::kClickSound) ++clicks;
        sounds = SoundEffectCount();
        if (mApp->Stage() != App::kWinding) {
            if (turns == 1) countedAt.push_back(frame * step);
            turns = 2;
            return;
        }
        if (mApp->TurnCount() != turns) {
            turns = mApp->TurnCount();
            countedAt.push_back(frame * step);
            EXPECT_TRUE(mApp->IsProgressShown(0)) << "the first turn's picture";
            EXPECT_FALSE(mApp->IsProgressShown(1));
        }
    });
    ASSERT_EQ(mApp->Stage(), App::kPulling);
    ASSERT_EQ(countedAt.size(), 2u);
    EXPECT_GE(countedAt[0], 360.0);
    EXPECT_LE(countedAt[0], 360.0 + 2 * kDegreesPerFrame);
    EXPECT_GE(countedAt[1], 720.0);
    EXPECT_LE(countedAt[1], 720.0 + 2 * kDegreesPerFrame);
    EXPECT_EQ(clicks, 2) << "a click for each turn";
    EXPECT_TRUE(mApp->IsCordShown());
    EXPECT_TRUE(mApp->IsCordHintShown());
    EXPECT_TRUE(mApp->IsProgressShown(0));
    EXPECT_TRUE(mApp->IsProgressShown(1));
    EXPECT_EQ(mApp->TurnCount(), 0);
    EXPECT_FALSE(mApp->IsTouchHeld()) << "the wound handle lets the finger go";
    ASSERT_NE(mApp->Cord(), nullptr);
    EXPECT_EQ(mApp->Cord()->Mode(), Gui::cInteractiveSpriteWindow::kModeSlideToTarget);
    EXPECT_EQ(mApp->Cord()->SpritePosition(), (Gui::sWndPoint{App::kCordX, App::kCordY}));
    EXPECT_FALSE(mApp->IsHintLightShown(0)) << "the winding hint goes with the winding";
    EXPECT_TRUE(mGame.Calls().empty());
}

TEST_F(RestartEngineGameTest, AnticlockwisePastTheStartFromANegativeAngleStopsAtZeroWithAClick) {
    // From the start it turns anticlockwise freely.
    Circle(0.0, -50.0);
    EXPECT_GT(mApp->HandleAngle(), 0);
    EXPECT_EQ(mApp->TurnCount(), 0);
    Circle(-50.0, 50.0);
    // A quarter turn clockwise leaves the handle at a negative angle.
    Circle(0.0, 90.0);
    ASSERT_LT(mApp->HandleAngle(), 0);
    // Back anticlockwise, frame by frame: the frame that would carry it
    // past 0 seats it at 0 with a click, no turn counted.
    bool seated = false;
    int32_t previous = mApp->HandleAngle();
    Circle(90.0, -150.0, [&] {
        const int32_t now = mApp->HandleAngle();
        if (!seated && previous < 0 && now >= 0) {
            seated = true;
            EXPECT_EQ(now, 0);
            EXPECT_EQ(LastSoundEffect().soundId, App::kClickSound);
            EXPECT_EQ(mApp->TurnCount(), 0);
            EXPECT_FALSE(mApp->IsProgressShown(0));
        }
        previous = now;
    });
    EXPECT_TRUE(seated);
    EXPECT_EQ(mApp->Stage(), App::kWinding);
}

TEST_F(RestartEngineGameTest, TheFirstPullShakesThePiecesLaunchesThePuffsAndWindingStartsAgain) {
    WindByFinger();
    // Let go short of the target: it springs back to where it was made.
    PullCord(0.1);
    mGame.RunFrames(12);
    EXPECT_EQ(mApp->Stage(), App::kPulling);
    EXPECT_EQ(mApp->Cord()->SpritePosition(), (Gui::sWndPoint{App::kCordX, App::kCordY}));
    EXPECT_EQ(LastSoundEffect().soundId, App::kTouchSound) << "a touch on the app while the cord waits";

    // Pulled far enough along its line: the first pull. The frames of the
    // pull are watched one by one.
    const int32_t x = App::kCordX + kGrabDX;
    const int32_t y = App::kCordY + kGrabDY;
    mGame.TouchDown(x, y);
    mGame.RunFrames(1);
    std::array<int32_t, 2> finger{x, y};
    std::array<int32_t, 2> pulling{x, y};
    for (int32_t i = 1; i <= 40 && mApp->Stage() == App::kPulling; ++i) {
        pulling = finger;
        finger = {x + (App::kCordTargetX - App::kCordX) * i / 40, y + (App::kCordTargetY - App::kCordY) * i / 40};
        mGame.TouchMove(finger[0], finger[1]);
        mGame.RunFrames(1);
    }
    ASSERT_EQ(mApp->Stage(), App::kWinding) << "the first pull never starts the engine";
    const uint32_t pulledAt = FrameCounter();
    EXPECT_TRUE(mApp->IsSecondAttempt());
    EXPECT_FALSE(mApp->IsRunning());
    EXPECT_TRUE(mGame.Calls().empty());
    EXPECT_EQ(FrontOffset(), App::kPullShake);
    EXPECT_FALSE(mApp->IsCordShown());
    EXPECT_FALSE(mApp->IsCordHintShown());
    EXPECT_FALSE(mApp->IsProgressShown(0));
    EXPECT_FALSE(mApp->IsProgressShown(1));
    EXPECT_EQ(mApp->Cord()->Mode(), Gui::cInteractiveSpriteWindow::kModeInert);
    EXPECT_EQ(mApp->Cord()->SpritePosition(), (Gui::sWndPoint{App::kCordX, App::kCordY}));
    for (int32_t p = 0; p < App::kPuffCount; ++p) {
        SCOPED_TRACE(p);
        const App::sPuff& puff = mApp->Puff(p);
        ASSERT_NE(puff.sprite, nullptr);
        EXPECT_NE(puff.sprite->visible, 0);
        EXPECT_EQ(puff.birth, pulledAt);
        EXPECT_LT(puff.speedY, 0) << "they rise";
    }
    // The handle's angle is the finger's round the handle at its last move
    // while it pulled, where the next winding starts (within the 3 degrees
    // by which the view's pixels round the finger's point).
    const int32_t fingerAngle = App::AngleAroundHandle(pulling[0], pulling[1]);
    EXPECT_NEAR(static_cast<uint16_t>(mApp->HandleAngle()), fingerAngle, 546);
    mGame.TouchUp(finger[0], finger[1]);

    // The shake fades out over 10 frames, never growing; the puffs rise
    // and go at 26 frames old.
    int32_t last = FrontOffset();
    while (FrameCounter() - pulledAt < 30) {
        mGame.RunFrames(1);
        const uint32_t age = FrameCounter() - pulledAt;
        SCOPED_TRACE(age);
        const int32_t offset = FrontOffset();
        EXPECT_LE(offset, last);
        if (age >= 10) {
            EXPECT_EQ(offset, 0);
        }
        last = offset;
        for (int32_t p = 0; p < App::kPuffCount; ++p) {
            const cSprite* sprite = mApp->Puff(p).sprite;
            EXPECT_EQ(sprite->visible != 0, age < App::kPuffLife) << "puff " << p;
            // In its last frame every puff stands well above where it left.
            if (age == App::kPuffLife - 1) {
                EXPECT_LT(sprite->y, App::kPuffY - 20) << "puff " << p;
            }
        }
    }
    EXPECT_EQ(mApp->Stage(), App::kWinding);
    EXPECT_TRUE(mApp->IsHintLightShown(0)) << "the winding hint again";
}

TEST_F(RestartEngineGameTest, TheSecondPullReportsOnceStartsTheEngineAndTheGameReturnsToTheHud) {
    WindByFinger();
    PullCord(0.8);
    mGame.RunFrames(12);
    ASSERT_EQ(mApp->Stage(), App::kWinding);
    WindByFinger();
    PullCord(0.8);
    ASSERT_EQ(mApp->Stage(), App::kRunning);
    const uint32_t startedAt = mApp->RunningSince();
    EXPECT_EQ(FrameCounter(), startedAt) << "watched from the frame of the pull";
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls().front().frame, startedAt);
    EXPECT_EQ(mGame.Calls().front().appId, kAppId);
    ASSERT_NE(mGame.Task(), nullptr);
    EXPECT_TRUE(mGame.Task()->StaysInApp());
    EXPECT_TRUE(mApp->IsRunning());
    EXPECT_FALSE(mApp->IsCordShown());

    // The engine's loop, its pitch from 100 over its own rate down to it
    // by 2 a frame: 0 fifty frames on.
    ASSERT_NE(mApp->EngineVoice(), -1);
    EXPECT_EQ(LastSoundEffect().soundId, App::kEngineSound);
    EXPECT_EQ(LastSoundEffect().loop, 1);
    EXPECT_EQ(AudioEngine().GetSampleRate(App::kEngineSound, false), 16000);
    int32_t offset = mApp->PitchOffset();
    EXPECT_EQ(offset, App::kStartPitchOffset - 2) << "the frame of the start takes its first step";
    uint32_t settled = 0;
    while (FrameCounter() - startedAt < 60) {
        mGame.RunFrames(1);
        EXPECT_EQ(mApp->PitchOffset(), std::max(offset - 2, 0));
        offset = mApp->PitchOffset();
        if (offset == 0 && settled == 0) settled = FrameCounter() - startedAt;
    }
    EXPECT_EQ(settled, 49u) << "50 frames with the start's";
    // The running engine's jiggle launches no puffs of its own: those of
    // the pull are gone.
    for (int32_t p = 0; p < App::kPuffCount; ++p) {
        EXPECT_EQ(mApp->Puff(p).birth, startedAt) << "puff " << p;
        EXPECT_EQ(mApp->Puff(p).sprite->visible, 0) << "puff " << p;
    }

    // A touch while it runs makes its sound; the game itself asks for the
    // HUD 151 or 152 frames after the start, the task never seeing it
    // finished.
    mGame.Tap(300, 300);
    mGame.RunFrames(1);
    EXPECT_EQ(LastSoundEffect().soundId, App::kTouchSound);
    uint32_t asked = 0;
    while (FrameCounter() - startedAt < 200 && asked == 0) {
        mGame.RunFrames(1);
        if (Pda().GetNextAppId() == Gui::cPda::kHudAppId) {
            asked = FrameCounter() - startedAt;
        } else {
            EXPECT_EQ(Pda().GetCurrentApp(), mApp);
            EXPECT_FALSE(mApp->IsFinished());
        }
    }
    EXPECT_TRUE(asked == 151 || asked == 152) << asked;
    EXPECT_EQ(mGame.Calls().size(), 1u) << "told once";
    mGame.RunFrames(60);
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
}

TEST_F(RestartEngineGameTest, EndedByItsScriptFromTheCallbackTheHudComesAtOnce) {
    mGame.OnCall([] { EndPdaMiniGame(); });
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    WindByStick(pad);
    ASSERT_EQ(mApp->Stage(), App::kPulling);
    // The confirm button pulls the cord in stage 1 only.
    ReleaseConfirm(pad);
    ASSERT_EQ(mApp->Stage(), App::kWinding);
    EXPECT_TRUE(mApp->IsSecondAttempt());
    ReleaseConfirm(pad);
    EXPECT_EQ(mApp->Stage(), App::kWinding);
    WindByStick(pad);
    ASSERT_EQ(mApp->Stage(), App::kPulling);
    pad.buttons[kControllerA] = 1.0f;
    mGame.RunFrames(2);
    pad.buttons[kControllerA] = 0.0f;
    for (int32_t i = 0; i < 3 && mGame.Calls().empty(); ++i) mGame.RunFrames(1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(Pda().GetNextAppId(), Gui::cPda::kHudAppId) << "asked for in the frame of the callback";
    const int32_t voice = mApp->EngineVoice();
    ASSERT_NE(voice, -1);
    EXPECT_TRUE(IsSoundEffectPlaying(App::kEngineSound, voice));
    mGame.RunFrames(60);
    EXPECT_EQ(mGame.Task(), nullptr);
    EXPECT_FALSE(IsSoundEffectPlaying(App::kEngineSound, voice)) << "the engine stops with the game";
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_EQ(mGame.Calls().size(), 1u);
}

TEST_F(RestartEngineGameTest, SevenPositiveStickTurnsWindTheHandleAndTheCountOutlivesTheGame) {
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    // Onto the rim and a step round first; then the other way round, away
    // from the one frame of each turn where the step's sign flips: nothing
    // counts.
    CircleStick(pad, 2, 1.0);
    CircleStick(pad, 1, -1.0);
    const int32_t start = App::StickTurnCounter();
    EXPECT_EQ(CircleStick(pad, 10, -1.0), 0);
    EXPECT_EQ(App::StickTurnCounter(), start);

    // A few counted frames short of seven, then the game ends: the count
    // stays for the next game.
    int32_t counted = 0;
    for (int32_t i = 0; i < 12 && start + counted < 4; ++i) counted += CircleStick(pad, 1, 1.0);
    ASSERT_EQ(App::StickTurnCounter(), start + counted);
    ASSERT_LT(start + counted, 7);
    EXPECT_EQ(mApp->Stage(), App::kWinding);
    RestStick(pad);
    EndPdaMiniGame();
    mGame.RunFrames(40);
    ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    const int32_t carried = App::StickTurnCounter();
    ASSERT_GE(carried, start + counted);
    Open();
    EXPECT_EQ(App::StickTurnCounter(), carried);

    // The frame that brings the count to seven winds the handle at once,
    // and the count starts again from 0.
    int32_t more = 0;
    for (int32_t i = 0; i < 30 && mApp->Stage() == App::kWinding; ++i) {
        const int32_t before = App::StickTurnCounter();
        CircleStick(pad, 1, 1.0);
        if (App::StickTurnCounter() != before) ++more;
        if (mApp->Stage() == App::kWinding) {
            EXPECT_LT(App::StickTurnCounter(), 7);
        }
    }
    ASSERT_EQ(mApp->Stage(), App::kPulling);
    EXPECT_EQ(carried + more, 7);
    EXPECT_EQ(App::StickTurnCounter(), 0);
    EXPECT_TRUE(mApp->IsCordShown());
}

TEST_F(RestartEngineGameTest, TheCordShowsOnlyInsideItsMaskAndThePiecesOnlyBelowTheTopMask) {
    mGame.SetDrawing(eDrawing::kDrawn);
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    WindByStick(pad);
    ASSERT_EQ(mApp->Stage(), App::kPulling);
    mGame.RunFrames(3);
    const std::array<uint8_t, 4> kCord{0xC2, 0x68, 0xC6, 0xFF};
    const std::array<uint8_t, 4> kFront{0xEB, 0xD7, 0xAF, 0xFF};
    // The cord (491, 354 to 747, 514) lands only in its shape, from y 498
    // down and x 681 across.
    EXPECT_EQ(mGame.PixelAt(720, 508), kCord) << "inside the cord's shape";
    EXPECT_NE(mGame.PixelAt(600, 400), kCord) << "outside it";
    EXPECT_NE(mGame.PixelAt(720, 470), kCord) << "above it";
    // The front piece (666, 292 to 794, 388) lands only under the top
    // shape's lower edge (381 at x 649 to 330 at x 1024).
    EXPECT_NE(mGame.PixelAt(700, 320), kFront) << "inside the top shape";
    EXPECT_EQ(mGame.PixelAt(780, 384), kFront) << "under its edge";
}

}  // namespace
