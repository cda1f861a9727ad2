// Bomb planting in the game on the sample data, started by its script
// command and played by real touches: the sequence shown and tapped back,
// a wrong key and the new sequence after it, the close button, and the
// parameters out of their range.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "gui/minigames/BombPlantingApp.h"
#include "gui/pda/Pda.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cBombPlantingApp;

constexpr uint32_t kSeed = 169;
constexpr int32_t kAppId = cBombPlantingApp::kAppId;
constexpr int32_t kVoiceCount = 15;

bool IsSoundPlaying(int32_t sound) {
    for (int32_t voice = 0; voice < kVoiceCount; ++voice) {
        if (AudioEngine().IsVoicePlaying(sound, voice)) return true;
    }
    return false;
}

class BombPlantingGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }

    // The game started as a mission starts it, running and taking touches.
    cBombPlantingApp* Open(int32_t layout, int32_t length, int32_t repeatFrames) {
        const bool started = mGame.StartGame([&](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartBombPlantingGame(h, layout, length, repeatFrames, 30);
        });
        if (!started || !mGame.RunUntilApp(kAppId, 90)) return nullptr;
        return dynamic_cast<cBombPlantingApp*>(Pda().GetCurrentApp());
    }

    // As a mission ends the game: the task ended, then the next screen (the
    // HUD) loaded, since the game keeps the PDA on itself.
    void EndGame() {
        EndPdaMiniGame();
        Pda().LoadApp(Gui::cPda::kHudAppId);
        Pda().CreateAppNow(true, false);
        mGame.RunFrames(30);
        mGame.ClearCalls();
    }

    // Frames until the game is in the state; false past the limit.
    bool RunUntilState(const cBombPlantingApp& app, int32_t state, int32_t limit) {
        for (int32_t i = 0; i < limit && app.GameState() != state; ++i) mGame.RunFrames(1);
        return app.GameState() == state;
    }

    void TapKey(const cBombPlantingApp::sKey& key) {
        // The middle of the key's square lies in no other key's square.
        mGame.Tap(cBombPlantingApp::KeyX(key.row, key.column) + 75, cBombPlantingApp::KeyY(key.row, key.column) + 75);
        // The key is pressed as the finger lifts.
        mGame.RunFrames(1);
    }

    // The key of the pad that is none of the sequence's first step.
    static cBombPlantingApp::sKey OtherKey(const cBombPlantingApp::sKey& key) {
        return {key.row, static_cast<int8_t>(key.column == 0 ? 1 : 0)};
    }

    cMiniGameHarness mGame;
};

TEST_F(BombPlantingGameTest, TheSequenceTappedBackArmsTheBombAndTellsTheScriptNineFramesLater) {
    cBombPlantingApp* app = Open(1, 3, 0);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Layout(), 1);
    EXPECT_EQ(app->SequenceLength(), 3);
    EXPECT_EQ(app->ProjectionFlags(), cBombPlantingApp::kScreenFit);
    EXPECT_TRUE(app->IsPictureShown(0)) << "the watch picture first";
    ASSERT_TRUE(RunUntilState(*app, cBombPlantingApp::kInput, 61 + 3 * 16 + 10));
    mGame.RunFrames(1);
    EXPECT_TRUE(app->IsPictureShown(1)) << "then the player's turn";

    std::set<std::pair<int, int>> keys;
    for (int32_t k = 0; k < 3; ++k) {
        const cBombPlantingApp::sKey key = app->Sequence()[static_cast<size_t>(k)];
        ASSERT_GE(key.row, 0);
        keys.insert({key.row, key.column});
    }
    EXPECT_EQ(keys.size(), 3u) << "no key repeats in a sequence";

    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_FALSE(IsBombPlanted());
        TapKey(app->Sequence()[static_cast<size_t>(k)]);
    }
    const uint32_t lastKeyFrame = FrameCounter();
    EXPECT_EQ(app->GameState(), cBombPlantingApp::kArmed);
    EXPECT_TRUE(IsBombPlanted());
    // The sample loads before its voice carries the sound's id.
    bool armedSound = false;
    for (int32_t frame = 0; frame < 20; ++frame) {
        mGame.RunFrames(1);
        armedSound = armedSound || IsSoundPlaying(cBombPlantingApp::kArmedSound);
    }
    EXPECT_TRUE(armedSound);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls().front().frame - lastKeyFrame, 9u);
    EXPECT_EQ(mGame.Calls().front().appId, kAppId);

    // The armed game waits for the script however long it stands.
    mGame.RunFrames(60);
    EXPECT_FALSE(app->IsFinished());
    EXPECT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(Pda().GetCurrentAppId(), kAppId);
    EXPECT_TRUE(IsBombPlanted());
}

TEST_F(BombPlantingGameTest, AWrongKeyShowsTheWrongPictureThenTheShortWatchThenANewSequence) {
    struct sCase {
        int32_t repeatFrames;
        int32_t watchFrames;
    };
    for (const sCase c : {sCase{30, 31}, sCase{0, 61}}) {
        SCOPED_TRACE(c.repeatFrames);
        cBombPlantingApp* app = Open(2, 2, c.repeatFrames);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(RunUntilState(*app, cBombPlantingApp::kInput, 61 + 2 * 16 + 10));
        TapKey(OtherKey(app->Sequence()[0]));
        ASSERT_EQ(app->GameState(), cBombPlantingApp::kWrong);
        EXPECT_TRUE(app->IsPictureShown(2));
        // The press's own frame is the first of the wrong state.
        int32_t wrongFrames = 1;
        while (app->GameState() == cBombPlantingApp::kWrong && wrongFrames < 200) {
            EXPECT_EQ(app->Sequence()[0].row, -1) << "the old sequence is dropped";
            mGame.RunFrames(1);
            ++wrongFrames;
        }
        EXPECT_EQ(wrongFrames, 91);
        int32_t watchFrames = 0;
        while (app->GameState() == cBombPlantingApp::kWatch && watchFrames < 200) {
            mGame.RunFrames(1);
            ++watchFrames;
            if (watchFrames == 1) {
                EXPECT_TRUE(app->IsPictureShown(0));
            }
        }
        EXPECT_EQ(watchFrames, c.watchFrames);
        EXPECT_EQ(app->GameState(), cBombPlantingApp::kShowing);
        mGame.RunFrames(1);
        EXPECT_GE(app->Sequence()[0].row, 0) << "a new sequence is drawn";
        EXPECT_TRUE(mGame.Calls().empty()) << "a wrong key tells the script nothing";
        EndGame();
    }
}

TEST_F(BombPlantingGameTest, TheStickMovesTheCursorOncePerPushAndConfirmPressesItsKey) {
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    cBombPlantingApp* app = Open(1, 3, 0);
    ASSERT_NE(app, nullptr);
    // A button the game does not use hands the play to the controller.
    pad.buttons[kControllerY] = 1.0f;
    mGame.RunFrames(1);
    pad.buttons[kControllerY] = 0.0f;
    ASSERT_TRUE(RunUntilState(*app, cBombPlantingApp::kInput, 61 + 3 * 16 + 10));
    mGame.RunFrames(1);
    auto expectCursorOn = [&](int32_t index) {
        EXPECT_EQ(app->Cursor(), index);
        for (int32_t k = 0; k < cBombPlantingApp::kRows * cBombPlantingApp::kColumns; ++k) {
            EXPECT_EQ(app->IsCursorShown(k), k == index) << "key " << k;
        }
    };
    expectCursorOn(0);
    auto push = [&](float x, float y, int32_t heldFrames) {
        pad.axes[kControllerLeftX] = x;
        pad.axes[kControllerLeftY] = y;
        mGame.RunFrames(heldFrames);
        pad.axes[kControllerLeftX] = 0.0f;
        pad.axes[kControllerLeftY] = 0.0f;
        mGame.RunFrames(2);
    };

    // Held aside the stick moves nothing until it comes back, then once.
    pad.axes[kControllerLeftX] = 1.0f;
    mGame.RunFrames(10);
    expectCursorOn(0);
    push(1.0f, 0.0f, 0);
    expectCursorOn(1);

    // The cursor runs over the 2 x 3 pad, row x 3 + column, and stops at
    // its edges; the stick's y grows downwards.
    struct sPush {
        float x;
        float y;
        int32_t cursor;
    };
    const sPush pushes[] = {
        {1.0f, 0.0f, 2},  {1.0f, 0.0f, 2},  {0.0f, 1.0f, 5},  {0.0f, 1.0f, 5},  {-1.0f, 0.0f, 4},
        {0.0f, -1.0f, 1}, {0.0f, -1.0f, 1}, {-1.0f, 0.0f, 0}, {-1.0f, 0.0f, 0}, {0.0f, 1.0f, 3},
        {0.3f, 0.0f, 4},  {0.1f, 0.0f, 4},  {0.6f, -0.9f, 1},
    };
    for (const sPush& p : pushes) {
        SCOPED_TRACE(testing::Message() << "push " << p.x << ", " << p.y);
        push(p.x, p.y, 3);
        expectCursorOn(p.cursor);
    }
    EXPECT_EQ(app->GameState(), cBombPlantingApp::kInput) << "moving presses nothing";

    // Confirm presses the cursor's key: the sequence entered by stick.
    for (int32_t k = 0; k < 3; ++k) {
        const cBombPlantingApp::sKey key = app->Sequence()[static_cast<size_t>(k)];
        const int32_t target = key.row * cBombPlantingApp::kColumns + key.column;
        while (app->Cursor() % cBombPlantingApp::kColumns < key.column) push(1.0f, 0.0f, 3);
        while (app->Cursor() % cBombPlantingApp::kColumns > key.column) push(-1.0f, 0.0f, 3);
        while (app->Cursor() / cBombPlantingApp::kColumns < key.row) push(0.0f, 1.0f, 3);
        while (app->Cursor() / cBombPlantingApp::kColumns > key.row) push(0.0f, -1.0f, 3);
        ASSERT_EQ(app->Cursor(), target);
        EXPECT_FALSE(IsBombPlanted());
        pad.buttons[kControllerA] = 1.0f;
        mGame.RunFrames(1);
        pad.buttons[kControllerA] = 0.0f;
        mGame.RunFrames(1);
        ASSERT_NE(app->GameState(), cBombPlantingApp::kWrong) << "step " << k;
    }
    EXPECT_EQ(app->GameState(), cBombPlantingApp::kArmed);
    EXPECT_TRUE(IsBombPlanted());
    mGame.RunFrames(12);
    EXPECT_EQ(mGame.Calls().size(), 1u);
    for (int32_t k = 0; k < cBombPlantingApp::kRows * cBombPlantingApp::kColumns; ++k) {
        EXPECT_FALSE(app->IsCursorShown(k)) << "no cursor once armed";
    }
}

TEST_F(BombPlantingGameTest, ATouchInTheOverlapOfTwoKeysFindsTheEarlierKey) {
    cBombPlantingApp* app = Open(0, 3, 0);
    ASSERT_NE(app, nullptr);
    struct sCase {
        int32_t x;
        int32_t y;
        int8_t row;
        int8_t column;
    };
    const sCase cases[] = {
        {717, 544, 0, 0},   // keys (0, 0) and (0, 1)
        {813, 483, 0, 1},   // keys (0, 1) and (0, 2)
        {700, 620, 0, 0},   // keys (0, 0) and (1, 0)
        {800, 590, 0, 1},   // keys (0, 1) and (1, 0)
        {591, 550, -1, -1}, // on the first key's left edge: strictly inside only
        {1000, 700, -1, -1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const cBombPlantingApp::sKey key = app->FindKeyAt(c.x, c.y);
        EXPECT_EQ(key.row, c.row);
        EXPECT_EQ(key.column, c.column);
    }
}

TEST_F(BombPlantingGameTest, TheCloseButtonGivesUpInAnyStateAndThePdaStaysOnTheGame) {
    cBombPlantingApp* app = Open(1, 3, 0);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(RunUntilState(*app, cBombPlantingApp::kShowing, 70)) << "while the sequence is shown";
    mGame.Tap(IsAspectOver180() ? 966 : 976, 720);
    mGame.RunFrames(3);
    EXPECT_TRUE(app->IsFinished());
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_FALSE(IsBombPlanted());
    mGame.RunFrames(30);
    EXPECT_EQ(mGame.Calls().size(), 1u) << "told once";
    EXPECT_EQ(Pda().GetCurrentAppId(), kAppId) << "the script loads the next screen";
}

TEST_F(BombPlantingGameTest, ALengthAboveFivePlaysAsFive) {
    cBombPlantingApp* app = Open(1, 9, 0);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->SequenceLength(), 5);
    ASSERT_TRUE(RunUntilState(*app, cBombPlantingApp::kInput, 61 + 5 * 16 + 10));
    std::set<std::pair<int, int>> keys;
    for (const cBombPlantingApp::sKey& key : app->Sequence()) keys.insert({key.row, key.column});
    EXPECT_EQ(keys.size(), 5u);
    for (const cBombPlantingApp::sKey& key : app->Sequence()) TapKey(key);
    EXPECT_TRUE(IsBombPlanted());
}

TEST_F(BombPlantingGameTest, ALayoutOutOfTheTableBuildsNoKeysAndOnlyTheCloseButtonEndsIt) {
    for (const int32_t layout : {-1, 3}) {
        SCOPED_TRACE(layout);
        cBombPlantingApp* app = Open(layout, 3, 0);
        ASSERT_NE(app, nullptr);
        EXPECT_FALSE(app->HasKeys());
        EXPECT_EQ(app->FindKeyAt(700, 500).row, -1);
        ASSERT_TRUE(RunUntilState(*app, cBombPlantingApp::kInput, 61 + 3 * 16 + 10));
        mGame.Tap(cBombPlantingApp::KeyX(0, 0) + 75, cBombPlantingApp::KeyY(0, 0) + 75);
        // Far enough apart that the close button's tap is no second tap.
        mGame.RunFrames(15);
        EXPECT_EQ(app->GameState(), cBombPlantingApp::kInput) << "no key to press";
        EXPECT_TRUE(mGame.Calls().empty());
        mGame.Tap(IsAspectOver180() ? 966 : 976, 720);
        mGame.RunFrames(3);
        EXPECT_TRUE(app->IsFinished());
        EXPECT_EQ(mGame.Calls().size(), 1u);
        EndGame();
    }
}

}  // namespace
