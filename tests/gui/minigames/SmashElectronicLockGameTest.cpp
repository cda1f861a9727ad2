// The electronic lock in the game on the sample data, through the
// mini-games' harness: three smashes by finger or by the pad's shoulder
// buttons by turns with their cross-faded covers (read back from the
// pixels) and flying pieces, the wires joined by drags or by both buttons
// held, the pairs twisted clockwise and the finish 21 frames after.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/audio/SoundEffects.h"
#include "engine/peds/Player.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/frontend/Settings.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/pda/Pda.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cSmashElectronicLockApp;
using App = cSmashElectronicLockApp;

constexpr uint32_t kSeed = 76;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
constexpr float kPi = 3.14159265f;
// Over the covers, clear of every sprite.
constexpr int32_t kCoverX = 680;
constexpr int32_t kCoverY = 200;
using tPixel = std::array<uint8_t, 4>;

class SmashElectronicLockGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mPad = &mGame.Controllers().Connect(eControllerProfile::Extended);
        SetKeyboardPadSetting(false);
        GetGameControllerState().inUse = 0;
        ASSERT_TRUE(mGame.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartLockSmashGame(h);
        }));
        ASSERT_TRUE(mGame.RunUntilApp(App::kAppId, 90));
        mApp = dynamic_cast<App*>(Pda().GetCurrentApp());
        ASSERT_NE(mApp, nullptr);
        for (int32_t frame = 0; frame < 30 && mApp->SlideCurrent().x != 0; ++frame) mGame.RunFrames(1);
        ASSERT_EQ(mApp->SlideCurrent().x, 0);
    }
    void TearDown() override { SetKeyboardPadSetting(true); }

    // Frames until the state is reached; false past the limit.
    bool RunUntilState(uint32_t state, int32_t limit = 40) {
        for (int32_t frame = 0; frame < limit && mApp->GameState() != state; ++frame) mGame.RunFrames(1);
        return mApp->GameState() == state;
    }
    void Press(int32_t button, int32_t frames = 1) {
        mPad->buttons[static_cast<size_t>(button)] = 1.0f;
        mGame.RunFrames(frames);
        mPad->buttons[static_cast<size_t>(button)] = 0.0f;
        mGame.RunFrames(2);
    }
    // The wire taken at its middle and drawn to its contact in steps.
    void DragWire(App::eWire wire) {
        const App::sWireRow& row = App::kWires[wire];
        const int32_t fromX = row.rest.x + 5;
        const int32_t fromY = row.rest.y + 5;
        const int32_t toX = row.contact.x + 5;
        const int32_t toY = row.contact.y + 5;
        // The last finger's slot is freed first.
        mGame.RunFrames(2);
        mGame.TouchDown(fromX, fromY);
        mGame.RunFrames(1);
        for (int32_t i = 1; i <= 6; ++i) {
            mGame.TouchMove(fromX + (toX - fromX) * i / 6, fromY + (toY - fromY) * i / 6);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(toX, toY);
        mGame.RunFrames(1);
    }
    // A finger circling the point, 20 degrees a frame; clockwise on the
    // screen (y down) when the sign is 1.
    void Circle(App::sPoint centre, float turns, int32_t sign) {
        const auto at = [&](int32_t step, int32_t& x, int32_t& y) {
            const float angle = static_cast<float>(sign * step) * kPi / 9.0f;
            x = centre.x + static_cast<int32_t>(std::lround(40.0f * std::cos(angle)));
            y = centre.y + static_cast<int32_t>(std::lround(40.0f * std::sin(angle)));
        };
        int32_t x = 0;
        int32_t y = 0;
        at(0, x, y);
        mGame.RunFrames(2);
        mGame.TouchDown(x, y);
        mGame.RunFrames(1);
        const auto steps = static_cast<int32_t>(turns * 18.0f);
        for (int32_t step = 1; step <= steps; ++step) {
            at(step, x, y);
            mGame.TouchMove(x, y);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(x, y);
        mGame.RunFrames(1);
    }
    // From the finish state: the frames until the callback; the HUD back
    // and the task ended.
    void ExpectFinishAfter21Frames() {
        ASSERT_EQ(mApp->GameState(), App::kFinish);
        ASSERT_LE(mApp->FinishFrames(), App::kFinishFrames);
        mGame.ClearCalls();
        while (mGame.Calls().empty() && mApp->FinishFrames() < 40) {
            EXPECT_FALSE(mApp->IsFinished());
            mGame.RunFrames(1);
        }
        EXPECT_EQ(mApp->FinishFrames(), App::kFinishFrames + 1) << "the callback on the 22nd frame in the state";
        ASSERT_EQ(mGame.Calls().size(), 1u);
        EXPECT_TRUE(mGame.Calls().front().passed);
        EXPECT_EQ(mGame.Calls().front().appId, App::kAppId);
        EXPECT_TRUE(IsLockSmashed()) << "the scripts read the finished lock";
        for (int32_t frame = 0; frame < 120 && (Pda().GetCurrentAppId() != kHudId || mGame.Task() != nullptr); ++frame) {
            mGame.RunFrames(1);
        }
        EXPECT_EQ(Pda().GetCurrentAppId(), kHudId);
        EXPECT_EQ(mGame.Task(), nullptr) << "the finished lock ends the task";
        EXPECT_EQ(mGame.Calls().size(), 1u);
    }

    static bool Shown(const Gui::cWnd* window) {
        const cSprite* sprite = Gui::WindowSprite(window);
        return sprite != nullptr && sprite->visible != 0;
    }
    // The frames a piece shows after its smash.
    int32_t FlightFrames(int32_t piece) {
        const Gui::cWnd* window =
            mApp->Piece(piece).owner != nullptr ? mApp->GetChildById(mApp->Piece(piece).windowId) : nullptr;
        int32_t frames = 0;
        while (Shown(window) && frames < 40) {
            mGame.RunFrames(1);
            ++frames;
        }
        return frames;
    }

    cMiniGameHarness mGame;
    sControllerReading* mPad = nullptr;
    App* mApp = nullptr;
};

// Its pixels are read from the first frame after the set-up: drawn from
// the game's start.
class SmashElectronicLockDrawnGameTest : public SmashElectronicLockGameTest {
protected:
    SmashElectronicLockDrawnGameTest() { mGame.SetDrawing(eDrawing::kDrawn); }
};

TEST_F(SmashElectronicLockDrawnGameTest, ThreeTouchesSmashTheCoversThenTheWiresAreDraggedAndTwistedClockwise) {
    EXPECT_EQ(GetCurrentHelpText(), App::kHelp);
    const tPixel first = mGame.PixelAt(kCoverX, kCoverY);
    EXPECT_NE(first, mGame.PixelAt(100, 600)) << "the first cover over the world";

    // A touch left of the lock or below it smashes nothing.
    mGame.Tap(790, 100);
    mGame.RunFrames(2);
    mGame.Tap(900, 250);
    mGame.RunFrames(2);
    EXPECT_EQ(mApp->GameState(), App::kSmash1);

    mGame.Tap(900, 100);
    mGame.RunFrames(1);
    EXPECT_EQ(mApp->GameState(), App::kFade1);
    EXPECT_EQ(LastSoundEffect().soundId, App::kSmashSound);
    // The first smash throws pieces 4, 14 and 16; each flies 20 frames. A
    // tap while the cover fades does nothing.
    mGame.Tap(900, 100);
    const int32_t flight = FlightFrames(4);
    EXPECT_GE(flight, 19);
    EXPECT_LE(flight, 20);
    EXPECT_EQ(mApp->GameState(), App::kSmash2) << "the tap during the fade counted nothing";
    const tPixel second = mGame.PixelAt(kCoverX, kCoverY);
    EXPECT_NE(second, first) << "the second cover shows";

    // A finger held on the lock smashes again as each smash state begins.
    mGame.TouchDown(900, 100);
    mGame.RunFrames(2);
    EXPECT_EQ(mApp->GameState(), App::kFade2);
    ASSERT_TRUE(RunUntilState(App::kFade3));
    const tPixel third = mGame.PixelAt(kCoverX, kCoverY);
    mGame.TouchUp(900, 100);
    ASSERT_TRUE(RunUntilState(App::kJoinA));
    const tPixel inside = mGame.PixelAt(kCoverX, kCoverY);
    EXPECT_NE(third, second);
    EXPECT_NE(inside, third);
    EXPECT_NE(inside, first);
    mGame.Tap(900, 100);
    mGame.RunFrames(2);
    EXPECT_EQ(mApp->GameState(), App::kJoinA) << "a fourth tap does nothing";

    // The wires of pair A along their lines onto their contacts.
    DragWire(App::kWireB1);
    EXPECT_EQ(mApp->WiresJoinedB(), 0) << "pair B waits for pair A";
    DragWire(App::kWireA1);
    EXPECT_EQ(mApp->WiresJoinedA(), 1);
    DragWire(App::kWireA2);
    EXPECT_EQ(mApp->WiresJoinedA(), 2);
    for (App::eWire wire : {App::kWireA1, App::kWireA2}) {
        const Gui::cInteractiveSpriteWindow* window = mApp->Wire(wire);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->SpritePosition().x, App::kWires[wire].contact.x) << static_cast<int32_t>(wire);
        EXPECT_EQ(window->SpritePosition().y, App::kWires[wire].contact.y) << static_cast<int32_t>(wire);
    }
    mGame.RunFrames(1);
    ASSERT_EQ(mApp->GameState(), App::kTwistA);
    EXPECT_TRUE(mApp->AreSparksActive());

    // Anticlockwise twists nothing; clockwise one and a half turns do. (The
    // finger that placed the last wire may have twisted a little already.)
    const float before = mApp->TwistTotal(0);
    EXPECT_LT(before, kPi);
    Circle(App::kTwistCentres[0], 2.0f, -1);
    EXPECT_EQ(mApp->TwistTotal(0), before);
    EXPECT_EQ(mApp->GameState(), App::kTwistA);
    Circle(App::kTwistCentres[0], 1.0f, 1);
    EXPECT_NEAR(mApp->TwistTotal(0) - before, 2.0f * kPi, 0.15f) << "one turn";
    EXPECT_EQ(mApp->GameState(), App::kTwistA);
    Circle(App::kTwistCentres[0], 1.0f, 1);
    EXPECT_GT(mApp->TwistTotal(0), App::kTwistNeeded);
    EXPECT_EQ(mApp->WiresJoinedA(), 3);
    EXPECT_EQ(mApp->GameState(), App::kJoinB);

    DragWire(App::kWireB1);
    DragWire(App::kWireB2);
    EXPECT_EQ(mApp->WiresJoinedB(), 2);
    mGame.RunFrames(1);
    ASSERT_EQ(mApp->GameState(), App::kTwistB);
    Circle(App::kTwistCentres[1], 2.0f, 1);
    EXPECT_EQ(mApp->WiresJoinedB(), 3);
    EXPECT_FALSE(IsLockSmashed());
    ExpectFinishAfter21Frames();
}

TEST_F(SmashElectronicLockGameTest, ShoulderButtonsByTurnsSmashBothHeldJoinAPairAndTheStickTwists) {
    struct sPress {
        int32_t button;
        uint32_t stateAfter;
    };
    // The same button twice in a row counts once.
    const sPress presses[] = {
        {kControllerRightShoulder, App::kFade1}, {kControllerRightShoulder, App::kSmash2},
        {kControllerLeftShoulder, App::kFade2},  {kControllerRightShoulder, App::kFade3},
    };
    for (const sPress& press : presses) {
        Press(press.button);
        EXPECT_EQ(mApp->GameState(), press.stateAfter);
        // Through the fade to the next smash state.
        for (int32_t frame = 0; frame < 20 && mApp->GameState() % 2 == 1; ++frame) mGame.RunFrames(1);
    }
    ASSERT_EQ(mApp->GameState(), App::kJoinA);

    // Both held: the pair's two wires go onto their contacts at once, and
    // the sparks' run crackles on four frames in a row.
    mPad->buttons[kControllerLeftShoulder] = 1.0f;
    mPad->buttons[kControllerRightShoulder] = 1.0f;
    std::string crackles;
    uint32_t sounds = SoundEffectCount();
    for (int32_t frame = 0; frame < 16; ++frame) {
        mGame.RunFrames(1);
        const bool crackle = SoundEffectCount() != sounds && LastSoundEffect().soundId == App::kSparkSound;
        sounds = SoundEffectCount();
        if (mApp->WiresJoinedA() == 2) crackles += crackle ? 'x' : '.';
        if (frame == 2) {
            mPad->buttons[kControllerLeftShoulder] = 0.0f;
            mPad->buttons[kControllerRightShoulder] = 0.0f;
        }
    }
    EXPECT_NE(crackles.find("xxxx."), std::string::npos) << crackles;
    EXPECT_EQ(std::count(crackles.begin(), crackles.end(), 'x'), 4) << crackles;
    EXPECT_EQ(mApp->WiresJoinedA(), 2);
    EXPECT_EQ(mApp->WiresJoinedB(), 0) << "only the pair being joined";
    ASSERT_EQ(mApp->GameState(), App::kTwistA);

    // The stick circled the way the angle of its movement grows: 0.9 a
    // frame (less one step where that angle wraps round).
    for (int32_t step = 0; step < 40 && mApp->GameState() == App::kTwistA; ++step) {
        const float angle = static_cast<float>(step) * kPi / 8.0f;
        mPad->axes[kControllerLeftX] = std::cos(angle);
        mPad->axes[kControllerLeftY] = std::sin(angle);
        mGame.RunFrames(1);
    }
    mPad->axes[kControllerLeftX] = 0.0f;
    mPad->axes[kControllerLeftY] = 0.0f;
    EXPECT_EQ(mApp->WiresJoinedA(), 3);
    ASSERT_EQ(mApp->GameState(), App::kJoinB);
    mPad->buttons[kControllerLeftShoulder] = 1.0f;
    mPad->buttons[kControllerRightShoulder] = 1.0f;
    mGame.RunFrames(3);
    mPad->buttons[kControllerLeftShoulder] = 0.0f;
    mPad->buttons[kControllerRightShoulder] = 0.0f;
    mGame.RunFrames(1);
    ASSERT_EQ(mApp->GameState(), App::kTwistB);
    for (int32_t step = 0; step < 40 && mApp->GameState() == App::kTwistB; ++step) {
        const float angle = static_cast<float>(step) * kPi / 8.0f;
        mPad->axes[kControllerLeftX] = std::cos(angle);
        mPad->axes[kControllerLeftY] = std::sin(angle);
        mGame.RunFrames(1);
    }
    mPad->axes[kControllerLeftX] = 0.0f;
    mPad->axes[kControllerLeftY] = 0.0f;
    ASSERT_EQ(mApp->GameState(), App::kFinish);

    // A screen fade holds the finish back until it is over.
    cPlayer* player = PlayerTable().Current();
    ASSERT_NE(player, nullptr);
    cScreenFade& fade = player->ScreenFade(0);
    fade.FadeIn(20, true, true);
    mGame.ClearCalls();
    int32_t frames = 0;
    while (fade.IsActive() && frames < 200) {
        mGame.RunFrames(1);
        ++frames;
        if (fade.IsActive()) {
            EXPECT_TRUE(mGame.Calls().empty()) << frames;
        }
    }
    ASSERT_FALSE(fade.IsActive());
    EXPECT_GT(mApp->FinishFrames(), App::kFinishFrames) << "the fade outlasted the 21 frames";
    for (int32_t i = 0; i < 3 && mGame.Calls().empty(); ++i) mGame.RunFrames(1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls().front().passed);
}

}  // namespace
