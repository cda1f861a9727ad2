// The two gate smashes in the game on the sample data, through the
// mini-games' harness: the padlock smashed with the pad's two shoulder
// buttons by turns, the finger hint, the chains and gate halves shown only
// inside their openings (read back from the pixels), the lift gate's
// opening and button, and the task left waiting for the script.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ai/AppTask.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/Settings.h"
#include "gui/minigames/LiftGateSmashApp.h"
#include "gui/minigames/LotechGateSmashApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/Button.h"
#include "gui/window/SpriteWindow.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/HelpText.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cLiftGateSmashApp;
using Gui::cLotechGateSmashApp;

constexpr uint32_t kSeed = 68;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
using tPixel = std::array<uint8_t, 4>;

class GateSmashGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mPad = &mGame.Controllers().Connect(eControllerProfile::Extended);
        // Keys would take the pad over on the HUD before each game starts;
        // only the controller's buttons and the tests say who drives here.
        SetKeyboardPadSetting(false);
        GetGameControllerState().inUse = 0;
    }
    void TearDown() override { SetKeyboardPadSetting(true); }

    // The game started by its script starter; the frames until it is the
    // current app.
    template <class tApp>
    tApp* Open(bool lift) {
        mGame.ClearCalls();
        const bool started = mGame.StartGame([lift](const ScriptPlayer& p, const sCallbackHandle& h) {
            return lift ? p.StartLiftGateSmashGame(h) : p.StartLotechGateSmashGame(h);
        });
        if (!started) return nullptr;
        for (int32_t frame = 0; frame < 60; ++frame) {
            mGame.RunFrames(1);
            if (auto* app = dynamic_cast<tApp*>(Pda().GetCurrentApp())) return app;
        }
        return nullptr;
    }
    // Until the app runs and the PDA takes touches.
    void RunUntilRunning(int32_t appId) { ASSERT_TRUE(mGame.RunUntilApp(appId, 90)); }

    // A shoulder button pressed for a frame and let go; the pad sees the
    // controller a frame late.
    void PressShoulder(int32_t button) {
        mPad->buttons[static_cast<size_t>(button)] = 1.0f;
        mGame.RunFrames(1);
        mPad->buttons[static_cast<size_t>(button)] = 0.0f;
        mGame.RunFrames(2);
    }
    // The padlock smashed by the shoulder buttons by turns, the first one
    // pressed twice in a row (which counts once); the health after each.
    std::vector<int32_t> SmashByPad(const cPadlockSmash& lock) {
        std::vector<int32_t> health;
        for (int32_t button : {kControllerRightShoulder, kControllerRightShoulder, kControllerLeftShoulder,
                               kControllerRightShoulder, kControllerLeftShoulder}) {
            PressShoulder(button);
            health.push_back(lock.Health());
        }
        return health;
    }
    // The waiting task ended as the player's end of a PDA mini-game ends
    // it; the HUD comes back.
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
    // After the game said it was done: one callback with the task's preset
    // pass, and the task waiting (state 4) once the screen is gone.
    void ExpectOneCallbackAndAWaitingTask(int32_t appId) {
        for (int32_t frame = 0; frame < 120 && Pda().GetCurrentAppId() != kHudId; ++frame) mGame.RunFrames(1);
        mGame.RunFrames(10);
        ASSERT_EQ(mGame.Calls().size(), 1u);
        EXPECT_EQ(mGame.Calls().front().appId, appId);
        EXPECT_TRUE(mGame.Calls().front().passed);
        ASSERT_NE(mGame.Task(), nullptr);
        EXPECT_EQ(mGame.Task()->State(), iAppTask::kStateKept) << "the script ends it";
        EndGame();
        EXPECT_EQ(mGame.Calls().size(), 1u);
    }

    static bool Shown(const Gui::cSpriteWindow* window) {
        return window != nullptr && window->GetSprite() != nullptr && window->GetSprite()->visible != 0;
    }

    cMiniGameHarness mGame;
    sControllerReading* mPad = nullptr;
};

TEST_F(GateSmashGameTest, LotechGateSlidesInBreaksToPadButtonsByTurnsAndLeavesTheTaskWaiting) {
    // A controller button held takes the game over from the touches.
    mPad->buttons[kControllerLeftShoulder] = 1.0f;
    cLotechGateSmashApp* app = Open<cLotechGateSmashApp>(false);
    ASSERT_NE(app, nullptr);
    mPad->buttons[kControllerLeftShoulder] = 0.0f;
    EXPECT_EQ(app->Hint(), nullptr) << "no finger hint with a controller";
    // Its own slide: 40 pixels a frame from -1024 for 26 frames.
    std::vector<int16_t> slide;
    for (int32_t frame = 0; frame < 40 && app->State() != Gui::cPdaApp::kRunning; ++frame) {
        if (app->SlideX() != cLotechGateSmashApp::kSlideStartX) slide.push_back(app->SlideX());
        mGame.RunFrames(1);
    }
    slide.push_back(app->SlideX());
    ASSERT_EQ(slide.size(), 26u);
    EXPECT_EQ(slide.front(), -984);
    EXPECT_EQ(slide[24], -24);
    EXPECT_EQ(slide.back(), 0);
    EXPECT_EQ(app->X(), 0);
    RunUntilRunning(cLotechGateSmashApp::kAppId);

    const cPadlockSmash& lock = *app->Padlock();
    EXPECT_EQ(SmashByPad(lock), (std::vector<int32_t>{60, 60, 20, -20, -60})) << "the same button twice hits once";
    EXPECT_TRUE(lock.IsBroken());
    for (int32_t chain = 0; chain < cLotechGateSmashApp::kChainCount; ++chain) {
        EXPECT_FALSE(Shown(app->Chain(static_cast<cLotechGateSmashApp::eChain>(chain)))) << chain;
    }
    EXPECT_TRUE(mGame.Calls().empty()) << "not while the lock is still on the screen";
    for (int32_t frame = 0; frame < 120 && !lock.IsDone(); ++frame) mGame.RunFrames(1);
    ASSERT_TRUE(lock.IsDone());
    // The task takes the finished screen away; it slides out 20 pixels a
    // frame, 52 frames from 0.
    int32_t closing = 0;
    for (int32_t frame = 0; frame < 120 && Pda().GetCurrentApp() == app; ++frame) {
        if (app->State() == Gui::cPdaApp::kClosing) ++closing;
        mGame.RunFrames(1);
    }
    EXPECT_EQ(closing, 52);
    ExpectOneCallbackAndAWaitingTask(cLotechGateSmashApp::kAppId);
}

TEST_F(GateSmashGameTest, LotechGateHintRunsUntilATouchAndAgainAfter31IdleFramesAndTheChainsShowOnlyInTheOpening) {
    cLotechGateSmashApp* app = Open<cLotechGateSmashApp>(false);
    ASSERT_NE(app, nullptr);
    RunUntilRunning(cLotechGateSmashApp::kAppId);
    Gui::cSpriteWindow* hint = app->Hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(app->IsHintRunning());
    const int32_t x = hint->X();
    const int32_t y = hint->Y();
    mGame.DrawFrames(1);
    EXPECT_EQ(hint->X(), x < 85 ? 192 : x - 5);
    EXPECT_EQ(hint->Y(), y > 147 ? 40 : y + 5);
    EXPECT_TRUE(Shown(hint));
    EXPECT_EQ(hint->GetSprite()->pulsing, 1);

    // The chain over the gate picture inside the opening; outside it the
    // picture alone, as where no chain lies.
    const tPixel picture = mGame.PixelAt(480, 220);
    const tPixel outside = mGame.PixelAt(400, 100);
    const tPixel inside = mGame.PixelAt(100, 100);
    EXPECT_EQ(outside, picture) << "chain A is cut off outside the opening";
    EXPECT_NE(inside, picture) << "and shows inside it";

    // A touch well away from the lock stops the hint and puts it back.
    mGame.TouchDown(900, 600);
    mGame.RunFrames(2);
    EXPECT_FALSE(app->IsHintRunning());
    EXPECT_FALSE(Shown(hint));
    EXPECT_EQ(hint->GetSprite()->pulsing, 0);
    EXPECT_EQ(hint->X(), cLotechGateSmashApp::kHintX);
    EXPECT_EQ(hint->Y(), cLotechGateSmashApp::kHintY);
    // It starts again on the 31st frame without a finger down.
    mGame.TouchUp(900, 600);
    int32_t idle = 0;
    for (int32_t frame = 0; frame < 60 && !app->IsHintRunning(); ++frame) {
        mGame.RunFrames(1);
        if (TouchState().ActiveCount() == 0) ++idle;
        EXPECT_FALSE(Shown(hint));
    }
    EXPECT_EQ(idle, cLotechGateSmashApp::kHintIdleFrames);
    EXPECT_FALSE(Shown(hint)) << "it shows from the next frame";
    mGame.RunFrames(1);
    EXPECT_TRUE(Shown(hint));
    EXPECT_EQ(hint->X(), cLotechGateSmashApp::kHintX - 5);

    SmashByPad(*app->Padlock());
    ASSERT_TRUE(app->Padlock()->IsBroken());
    mGame.DrawFrames(1);
    EXPECT_EQ(mGame.PixelAt(100, 100), picture) << "the chains gone";
    for (int32_t frame = 0; frame < 120 && !app->IsFinished(); ++frame) mGame.RunFrames(1);
    ExpectOneCallbackAndAWaitingTask(cLotechGateSmashApp::kAppId);
}

TEST_F(GateSmashGameTest, LiftGateOpensOnlyOnceTheLockIsGoneAndItsButtonIsPressedByFingerOrPadButton0) {
    for (const bool byPad : {false, true}) {
        SCOPED_TRACE(byPad ? "pad button 0" : "finger");
        GetGameControllerState().inUse = 0;
        cLiftGateSmashApp* app = Open<cLiftGateSmashApp>(true);
        ASSERT_NE(app, nullptr);
        RunUntilRunning(cLiftGateSmashApp::kAppId);
        for (int32_t frame = 0; frame < 30 && app->SlideCurrent().x != 0; ++frame) mGame.RunFrames(1);
        ASSERT_EQ(app->SlideCurrent().x, 0);
        mGame.RunFrames(1);
        mGame.DrawFrames(1);
        EXPECT_EQ(GetCurrentHelpText(), cLiftGateSmashApp::kStartHelp);

        // Picture 86 shows on both sides of the gate area's left edge; the
        // left half only inside it.
        const tPixel fixedOutside = mGame.PixelAt(625, 150);
        const tPixel leftHalf = mGame.PixelAt(700, 150);
        EXPECT_EQ(mGame.PixelAt(645, 150), fixedOutside) << "the left half is cut off at the edge";
        EXPECT_NE(leftHalf, fixedOutside);
        EXPECT_TRUE(Shown(app->ClosedGate(0)));
        EXPECT_TRUE(Shown(app->ClosedGate(1)));

        // A touch where the button will be presses nothing.
        const uint32_t soundsBefore = SoundEffectCount();
        mGame.Tap(cLiftGateSmashApp::kButtonX + 10, cLiftGateSmashApp::kButtonY + 10);
        mGame.RunFrames(2);
        EXPECT_EQ(app->GameState(), cLiftGateSmashApp::kSmash);
        EXPECT_EQ(SoundEffectCount(), soundsBefore);

        // The break plays 638 once and hides the closed gate's pictures;
        // the gate stays shut until the lock is off the screen.
        int32_t breakSounds = 0;
        uint32_t count = SoundEffectCount();
        const auto countSounds = [&] {
            if (SoundEffectCount() != count && LastSoundEffect().soundId == cLiftGateSmashApp::kBreakSound) {
                ++breakSounds;
            }
            count = SoundEffectCount();
        };
        const int32_t leftX = app->LeftHalf()->X();
        for (int32_t button : {kControllerRightShoulder, kControllerLeftShoulder, kControllerRightShoulder,
                               kControllerLeftShoulder}) {
            mPad->buttons[static_cast<size_t>(button)] = 1.0f;
            mGame.RunFrames(1);
            countSounds();
            mPad->buttons[static_cast<size_t>(button)] = 0.0f;
            for (int32_t i = 0; i < 2; ++i) {
                mGame.RunFrames(1);
                countSounds();
            }
        }
        ASSERT_TRUE(app->Padlock()->IsBroken());
        EXPECT_FALSE(Shown(app->ClosedGate(0)));
        EXPECT_FALSE(Shown(app->ClosedGate(1)));
        EXPECT_NE(app->Button()->GetSprite()->visible, 0) << "the button's picture waits behind the halves";
        // While the broken lock falls, the button is still out of reach.
        ASSERT_FALSE(app->Padlock()->IsDone());
        mGame.Tap(cLiftGateSmashApp::kButtonX + 10, cLiftGateSmashApp::kButtonY + 10);
        mGame.RunFrames(1);
        countSounds();
        EXPECT_NE(LastSoundEffect().soundId, cLiftGateSmashApp::kPressSound);
        EXPECT_NE(app->GameState(), cLiftGateSmashApp::kDone);
        std::vector<int32_t> steps;
        int32_t lastX = app->LeftHalf()->X();
        for (int32_t frame = 0; frame < 150 && app->GameState() != cLiftGateSmashApp::kPress; ++frame) {
            if (app->GameState() == cLiftGateSmashApp::kSmash) {
                EXPECT_EQ(app->LeftHalf()->X(), leftX);
            }
            // The frame that moves the half the third time is read back.
            if (steps.size() == 2) {
                mGame.DrawFrames(1);
            } else {
                mGame.RunFrames(1);
            }
            countSounds();
            if (app->LeftHalf()->X() != lastX) steps.push_back(lastX - app->LeftHalf()->X());
            lastX = app->LeftHalf()->X();
            if (steps.size() == 3) {
                // Moved 60 to the left: what leaves the gate area is not drawn.
                EXPECT_NE(mGame.PixelAt(600, 150), leftHalf);
                EXPECT_EQ(mGame.PixelAt(690, 150), leftHalf);
                EXPECT_EQ(mGame.PixelAt(625, 150), fixedOutside) << "picture 86 is never clipped";
            }
        }
        EXPECT_EQ(breakSounds, 1);
        EXPECT_EQ(steps, (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130}));
        ASSERT_EQ(app->GameState(), cLiftGateSmashApp::kPress);
        EXPECT_EQ(GetCurrentHelpText(), cLiftGateSmashApp::kOpenHelp);
        EXPECT_TRUE(mGame.Calls().empty());

        const uint32_t beforePress = SoundEffectCount();
        if (byPad) {
            mPad->buttons[kControllerA] = 1.0f;
            mGame.RunFrames(2);
            mPad->buttons[kControllerA] = 0.0f;
        } else {
            // A finger down outside the square and moved into it counts.
            mGame.TouchDown(700, 400);
            mGame.RunFrames(1);
            EXPECT_EQ(app->GameState(), cLiftGateSmashApp::kPress);
            mGame.TouchMove(cLiftGateSmashApp::kButtonX + 40, cLiftGateSmashApp::kButtonY + 40);
            mGame.RunFrames(1);
            mGame.TouchUp(cLiftGateSmashApp::kButtonX + 40, cLiftGateSmashApp::kButtonY + 40);
        }
        mGame.RunFrames(1);
        EXPECT_EQ(app->GameState(), cLiftGateSmashApp::kDone);
        EXPECT_GT(SoundEffectCount(), beforePress);
        EXPECT_EQ(LastSoundEffect().soundId, cLiftGateSmashApp::kPressSound);
        ExpectOneCallbackAndAWaitingTask(cLiftGateSmashApp::kAppId);
    }
}

}  // namespace
