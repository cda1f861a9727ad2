// Bomb disposal played with a game controller in the game on the sample
// data: the stick circling each screw out, the wires chosen by stick and
// cut by confirm; the meter's hum following the needle, the light's beep,
// and a cut made under the player's fade reported by a later one.

#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "gui/minigames/BombDisposalApp.h"
#include "gui/pda/Pda.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cBombDisposalApp;

constexpr uint32_t kSeed = 640;
constexpr int32_t kAppId = cBombDisposalApp::kAppId;
constexpr double kPi = 3.14159265358979323846;
// Frames the stick is ignored for once a new screw is up, and a bound on
// the frames any one screw takes to come out.
constexpr int32_t kHoldOff = 75;
constexpr int32_t kScrewFrameLimit = 120;
// Degrees the stick goes round each frame; positive is anticlockwise on
// the screen (the stick's y grows downwards), the way a screw comes out.
constexpr int32_t kStickDegreesPerFrame = 23;
// The light blinks 20 frames on and 20 off.
constexpr int32_t kBlinkCycle = 40;

class BombDisposalPlayGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        ASSERT_TRUE(mGame.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartBombDisposalGame(h);
        }));
        ASSERT_TRUE(mGame.RunUntilApp(kAppId, 90));
        mApp = dynamic_cast<cBombDisposalApp*>(Pda().GetCurrentApp());
        ASSERT_NE(mApp, nullptr);
        EXPECT_EQ(mApp->ProjectionFlags(), cBombDisposalApp::kScreenFit);
    }

    // A controller connected and taking over from the touches with a press
    // of a button the game does not use.
    void TakeController() {
        mPad = &mGame.Controllers().Connect(eControllerProfile::Extended);
        mPad->buttons[kControllerY] = 1.0f;
        mGame.RunFrames(1);
        mPad->buttons[kControllerY] = 0.0f;
        mGame.RunFrames(1);
    }

    void SetStick(float x, float y) {
        mPad->axes[kControllerLeftX] = x;
        mPad->axes[kControllerLeftY] = y;
    }

    // The stick at full reach, one step further round each frame, for the
    // frames given or until the screw comes out; the frames it went round.
    int32_t CircleStick(int32_t screw, int32_t frames) {
        int32_t frame = 0;
        for (; frame < frames && !mApp->IsReleased(screw); ++frame) {
            const double a = mStickAngle * kPi / 180.0;
            SetStick(static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)));
            mGame.RunFrames(1);
            mStickAngle += kStickDegreesPerFrame;
        }
        return frame;
    }

    // Every screw out by the stick, then the frames until the wires show.
    void UndoAllScrewsByStick() {
        for (int32_t screw = 0; screw < cBombDisposalApp::kScrewCount; ++screw) {
            SCOPED_TRACE(testing::Message() << "screw " << screw);
            ASSERT_EQ(mApp->CurrentScrew(), screw);
            if (screw == 0) {
                // The controller's memory is shared with earlier games: a
                // hold-off they left runs out with the stick at rest.
                mGame.RunFrames(kHoldOff);
            } else {
                // After each screw the stick is ignored for a while.
                CircleStick(screw, kHoldOff - 5);
                ASSERT_FALSE(mApp->IsReleased(screw)) << "the stick is ignored at first";
                EXPECT_EQ(mApp->TurnCount(screw), 0);
                EXPECT_FALSE(mApp->IsGripping());
            }
            CircleStick(screw, kScrewFrameLimit);
            ASSERT_TRUE(mApp->IsReleased(screw)) << "the circling stick turns it out";
        }
        SetStick(0.0f, 0.0f);
        for (int32_t frame = 0; frame < 300 && mApp->Stage() != cBombDisposalApp::kWires; ++frame) mGame.RunFrames(1);
        ASSERT_EQ(mApp->Stage(), cBombDisposalApp::kWires);
    }

    // The stick pushed fully to one side for a few frames and let go.
    void FlickStick(float x) {
        SetStick(x, 0.0f);
        mGame.RunFrames(3);
        SetStick(0.0f, 0.0f);
        mGame.RunFrames(2);
    }

    void PressConfirm() {
        mPad->buttons[kControllerA] = 1.0f;
        mGame.RunFrames(1);
        mPad->buttons[kControllerA] = 0.0f;
        mGame.RunFrames(1);
    }

    // A horizontal finger stroke from x0 to x1 at y, lifted at its end.
    void Stroke(int32_t x0, int32_t x1, int32_t y) {
        mGame.TouchDown(x0, y);
        mGame.RunFrames(2);
        const int32_t step = x1 > x0 ? 10 : -10;
        for (int32_t x = x0 + step; step > 0 ? x <= x1 : x >= x1; x += step) {
            mGame.TouchMove(x, y);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(x1, y);
        mGame.RunFrames(12);
    }

    // Beeps of the light over the frames: plays of its sound the API was
    // asked for.
    int32_t CountBeeps(int32_t frames) {
        int32_t beeps = 0;
        for (int32_t frame = 0; frame < frames; ++frame) {
            const uint32_t before = SoundEffectCount();
            mGame.RunFrames(1);
            const sSoundEffectRequest& last = LastSoundEffect();
            if (SoundEffectCount() != before && last.soundId == cBombDisposalApp::kBeepSound) {
                EXPECT_EQ(last.volume, 40);
                ++beeps;
            }
        }
        return beeps;
    }

    // The player's screen fade running, then over at once.
    void StartFade() {
        cPlayer* player = PlayerTable().Current();
        ASSERT_NE(player, nullptr);
        player->ScreenFade(0).FadeOut(600, true, true);
        ASSERT_TRUE(player->ScreenFade(0).IsActive());
    }
    void EndFade() {
        cScreenFade& fade = PlayerTable().Current()->ScreenFade(0);
        fade.FadeOut(1, true, false);
        for (int32_t frame = 0; frame < 5 && fade.IsActive(); ++frame) mGame.RunFrames(1);
        ASSERT_FALSE(fade.IsActive());
    }

    cMiniGameHarness mGame;
    cBombDisposalApp* mApp = nullptr;
    sControllerReading* mPad = nullptr;
    int32_t mStickAngle = 0;
};

TEST_F(BombDisposalPlayGameTest, TheStickTurnsEachScrewOutAndPicksAndCutsTheWires) {
    TakeController();
    UndoAllScrewsByStick();
    EXPECT_TRUE(mApp->IsMeterShown());

    // The selection starts on the first wire, whatever the stick did to
    // the screws; a push only moves it once the stick is back, and each
    // move starts the meter's test.
    FlickStick(1.0f);
    mGame.RunFrames(5);
    EXPECT_EQ(mApp->SelectedWire(), 1);
    EXPECT_EQ(mApp->MeterState(), cBombDisposalApp::kMeterTesting);
    SetStick(1.0f, 0.0f);
    mGame.RunFrames(10);
    EXPECT_EQ(mApp->SelectedWire(), 1) << "held aside it moves nothing yet";
    SetStick(0.0f, 0.0f);
    mGame.RunFrames(2);
    EXPECT_EQ(mApp->SelectedWire(), 2);
    // Pushes past either end are spent: they do not come back with the
    // next push the other way.
    struct sPush {
        float x;
        int32_t selected;
    };
    const sPush pushes[] = {{1.0f, 2}, {-1.0f, 1}, {-1.0f, 0}, {-1.0f, 0}, {1.0f, 1}, {1.0f, 2}, {-1.0f, 1}};
    for (const sPush& push : pushes) {
        FlickStick(push.x);
        mGame.RunFrames(5);
        EXPECT_EQ(mApp->SelectedWire(), push.selected) << "after a push of " << push.x;
    }
    while (mApp->SelectedWire() > 0) FlickStick(-1.0f);

    const int32_t wrong = (mApp->LiveWire() + 1) % cBombDisposalApp::kWireCount;
    for (int32_t w = 0; w < wrong; ++w) FlickStick(1.0f);
    ASSERT_EQ(mApp->SelectedWire(), wrong);
    EXPECT_TRUE(mGame.Calls().empty());
    PressConfirm();
    EXPECT_TRUE(mApp->IsWireCut(wrong));
    EXPECT_FALSE(IsBombDefused());
    ASSERT_EQ(mGame.Calls().size(), 1u) << "the first cut tells the script";

    while (mApp->SelectedWire() > mApp->LiveWire()) FlickStick(-1.0f);
    while (mApp->SelectedWire() < mApp->LiveWire()) FlickStick(1.0f);
    PressConfirm();
    EXPECT_TRUE(mApp->IsWireCut(mApp->LiveWire()));
    EXPECT_TRUE(IsBombDefused());
    EXPECT_EQ(mGame.Calls().size(), 1u) << "no second report";
}

TEST_F(BombDisposalPlayGameTest, TheHumRisesInPitchAsTheNeedleSwingsOutAndStopsWithTheTest) {
    TakeController();
    UndoAllScrewsByStick();
    const int32_t base = AudioEngine().GetSampleRate(cBombDisposalApp::kHumSound, false);
    ASSERT_GT(base, 0) << "the hum's sample carries its rate";
    // The live wire swings the needle furthest.
    while (mApp->SelectedWire() < mApp->LiveWire()) FlickStick(1.0f);
    if (mApp->MeterState() != cBombDisposalApp::kMeterTesting) {
        FlickStick(mApp->LiveWire() == 0 ? 1.0f : -1.0f);
        FlickStick(mApp->LiveWire() == 0 ? -1.0f : 1.0f);
    }
    ASSERT_EQ(mApp->SelectedWire(), mApp->LiveWire());
    ASSERT_EQ(mApp->MeterState(), cBombDisposalApp::kMeterTesting);

    // The audio thread starts the hum's voice: on a loaded machine its
    // first frames can pass before it plays.
    for (int32_t frame = 0; frame < 900; ++frame) {
        const int32_t voice = mApp->HumVoice();
        if (voice != 255 && AudioEngine().IsVoicePlaying(cBombDisposalApp::kHumSound, voice)) break;
        mGame.RunFrames(1);
    }
    float lowest = 100.0f;
    float highest = -100.0f;
    int32_t checked = 0;
    for (int32_t frame = 0; frame < 90; ++frame) {
        mGame.RunFrames(1);
        const int32_t voice = mApp->HumVoice();
        ASSERT_NE(voice, 255) << "the hum plays while the wire is tested";
        if (!AudioEngine().IsVoicePlaying(cBombDisposalApp::kHumSound, voice)) continue;
        const int32_t source = AudioEngine().Voice(voice).source;
        if (source < 0) continue;
        ALfloat pitch = 0.0f;
        alGetSourcef(AudioEngine().Source(source).name, AL_PITCH, &pitch);
        // The needle's whole pixels out from rest: value f + 250 at rest,
        // about f - 250 at the far end.
        const int32_t x = mApp->NeedleX() - mApp->X();
        const double t = std::trunc(x - 759.75) / 143.5;
        const double value = base + 250 - 500.0 * t;
        const double expected = 1.0 + 20.0 * (base - value) / base;
        EXPECT_NEAR(pitch, expected, 0.01) << "needle at " << x;
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
        ++checked;
    }
    ASSERT_GT(checked, 30);
    EXPECT_GT(highest - lowest, 0.3f) << "the pitch follows the needle out";

    // A touch lifted ends the test: the needle returns and the hum stops.
    const int32_t voice = mApp->HumVoice();
    mGame.Tap(100, 100);
    mGame.RunFrames(6);
    EXPECT_EQ(mApp->HumVoice(), 255);
    mGame.RunFrames(3);
    EXPECT_FALSE(AudioEngine().IsVoicePlaying(cBombDisposalApp::kHumSound, voice));
}

TEST_F(BombDisposalPlayGameTest, TheLightBeepsAtEachSwitchOnUntilTheDefusingCutKeepsItOn) {
    mGame.RunFrames(kBlinkCycle);
    const int32_t cycles = 5;
    const int32_t beeps = CountBeeps(cycles * kBlinkCycle);
    EXPECT_GE(beeps, cycles - 1);
    EXPECT_LE(beeps, cycles + 1);

    TakeController();
    UndoAllScrewsByStick();
    while (mApp->SelectedWire() < mApp->LiveWire()) FlickStick(1.0f);
    PressConfirm();
    ASSERT_TRUE(IsBombDefused());
    // The cut leaves the light on: one last beep if it was off.
    mGame.RunFrames(2);
    EXPECT_EQ(CountBeeps(3 * kBlinkCycle), 0) << "the light stays on and is silent";
}

TEST_F(BombDisposalPlayGameTest, ACutUnderTheFadeIsNotReportedAndTheNextCutAfterItIs) {
    TakeController();
    UndoAllScrewsByStick();
    const int32_t live = mApp->LiveWire();
    const int32_t wrong = (live + 1) % cBombDisposalApp::kWireCount;

    // Under the fade the cut shows and counts but tells the script nothing.
    StartFade();
    const Gui::sWndRect l = mApp->WireRect(live);
    Stroke(l.x - 30, l.x + l.w + 30, l.y + l.h / 2);
    EXPECT_TRUE(mApp->IsWireCut(live));
    EXPECT_TRUE(IsBombDefused());
    EXPECT_TRUE(mGame.Calls().empty());
    EndFade();
    mGame.RunFrames(30);
    EXPECT_TRUE(mGame.Calls().empty()) << "the cut is not told later by itself";

    const Gui::sWndRect w = mApp->WireRect(wrong);
    Stroke(w.x + w.w + 30, w.x - 30, w.y + w.h / 2);
    EXPECT_TRUE(mApp->IsWireCut(wrong));
    ASSERT_EQ(mGame.Calls().size(), 1u) << "the next cut is reported";
    EXPECT_FALSE(IsBombDefused()) << "and its result overwrites the first";

    const int32_t other = (live + 2) % cBombDisposalApp::kWireCount;
    const Gui::sWndRect o = mApp->WireRect(other);
    Stroke(o.x - 30, o.x + o.w + 30, o.y + o.h / 2);
    EXPECT_TRUE(mApp->IsWireCut(other));
    EXPECT_EQ(mGame.Calls().size(), 1u) << "told once";
}

TEST_F(BombDisposalPlayGameTest, AStrokeHeldOnPastAWireReportsItsCutOnceTheFadeIsOver) {
    TakeController();
    UndoAllScrewsByStick();
    const int32_t live = mApp->LiveWire();
    const Gui::sWndRect l = mApp->WireRect(live);
    const int32_t y = l.y + l.h / 2;

    StartFade();
    mGame.TouchDown(l.x - 30, y);
    mGame.RunFrames(2);
    for (int32_t x = l.x - 20; x <= l.x + l.w + 30; x += 10) {
        mGame.TouchMove(x, y);
        mGame.RunFrames(1);
    }
    mGame.RunFrames(4);
    EXPECT_TRUE(mApp->IsWireCut(live));
    EXPECT_TRUE(mGame.Calls().empty()) << "under the fade";
    EndFade();
    mGame.RunFrames(4);
    ASSERT_EQ(mGame.Calls().size(), 1u) << "the finger still beyond the wire cuts it again";
    EXPECT_TRUE(IsBombDefused());
    mGame.RunFrames(10);
    EXPECT_EQ(mGame.Calls().size(), 1u);
    mGame.TouchUp(l.x + l.w + 30, y);
    mGame.RunFrames(12);
}

}  // namespace
