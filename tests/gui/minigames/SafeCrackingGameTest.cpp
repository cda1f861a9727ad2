// Safe cracking in the game on the sample data, through the mini-games'
// harness: the sensor dragged onto the door or placed by the stick, the
// panel's slide, the three numbers dialled by finger (each its own way
// round) or by stick with the clicks, the gauge's flare and the digits, the
// opening safe and the one callback; and the dial's rules on their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/frontend/Settings.h"
#include "gui/minigames/SafeCrackingApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cSafeCrackingApp;
using App = cSafeCrackingApp;

constexpr uint32_t kSeed = 79;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
constexpr float kPi = 3.14159265f;
constexpr int32_t kRadius = 100;

uint32_t StateOf(const App& app) { return static_cast<uint32_t>(app.GameState()); }

TEST(SafeCrackingRulesTest, TheDialsSectorsTheGaugesFlareAndTheCombinationsRule) {
    struct sSector {
        int32_t rotation;
        int32_t number;
    };
    for (const sSector& s : {sSector{-3282, 0}, sSector{0, 0}, sSector{3270, 0}, sSector{3271, 1},
                             sSector{9823, 1}, sSector{9824, 2}, sSector{-3283, 9}, sSector{32767, 5},
                             sSector{-32768, 5}}) {
        EXPECT_EQ(App::NumberAt(s.rotation), s.number) << s.rotation;
    }
    struct sGauge {
        int32_t n;
        int32_t wanted;
        bool clockwise;
        uint8_t level;
    };
    // From the right side the four numbers before the wanted one flare 1
    // to 4; from the wrong side nothing; on it all eight.
    const sGauge gauges[] = {
        {2, 6, false, 1}, {3, 6, false, 2}, {4, 6, false, 3}, {5, 6, false, 4}, {6, 6, false, 7},
        {7, 6, false, 0}, {1, 6, false, 0}, {8, 2, false, 1}, {9, 2, false, 2}, {1, 2, false, 4},
        {0, 6, true, 1},  {9, 6, true, 2},  {7, 6, true, 4},  {8, 6, true, 3},  {1, 7, true, 1},
        {6, 6, true, 7},  {5, 6, true, 0},  {2, 6, true, 0},
    };
    for (const sGauge& g : gauges) {
        EXPECT_EQ(App::GaugeTarget(g.n, g.wanted, g.clockwise), g.level)
            << g.n << " for " << g.wanted << (g.clockwise ? " clockwise" : "");
    }
    SeedRandomStreams(kSeed);
    std::array<int32_t, 10> firsts{};
    for (int32_t i = 0; i < 2000; ++i) {
        const std::array<uint8_t, 3> numbers = App::DrawCombination();
        ASSERT_GE(numbers[0], 3);
        ASSERT_LE(numbers[0], 9);
        ++firsts[numbers[0]];
        for (size_t k = 1; k < numbers.size(); ++k) {
            const int32_t p = numbers[k - 1];
            const int32_t r = numbers[k];
            ASSERT_NE(r, p);
            ASSERT_TRUE(r + 4 <= p || (p < r && r <= p + 6)) << p << " then " << r;
        }
    }
    EXPECT_EQ(std::count(firsts.begin(), firsts.begin() + 3, 0), 3);
    EXPECT_EQ(std::count(firsts.begin() + 3, firsts.end(), 0), 0) << "every first number from 3 to 9 comes up";
}

class SafeCrackingGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
        mPad = &mGame.Controllers().Connect(eControllerProfile::Extended);
        SetKeyboardPadSetting(false);
        GetGameControllerState().inUse = 0;
    }
    void TearDown() override { SetKeyboardPadSetting(true); }

    App* Open() {
        mGame.ClearCalls();
        if (!mGame.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
                return p.StartSafeCrackingGame(h);
            })) {
            return nullptr;
        }
        if (!mGame.RunUntilApp(App::kAppId, 90)) return nullptr;
        mApp = dynamic_cast<App*>(Pda().GetCurrentApp());
        return mApp;
    }
    // Counts each sound the game asked for since the last call (one a frame
    // at most is seen: the last).
    void NoteSound() {
        if (SoundEffectCount() != mSoundCount) ++mSounds[LastSoundEffect().soundId];
        mSoundCount = SoundEffectCount();
    }
    void Frame() {
        mGame.RunFrames(1);
        NoteSound();
        if (mApp != nullptr && StateOf(*mApp) == App::kPanelIn && mApp->Panel() != nullptr) {
            mPanelTrack.push_back(mApp->Panel()->X());
        }
        if (mApp != nullptr && StateOf(*mApp) >= App::kFirstNumber && StateOf(*mApp) <= App::kThirdNumber) {
            const int32_t n = mApp->EnteredNumbers()[StateOf(*mApp) - App::kFirstNumber];
            // The number the turn began on may still show the last flare.
            if (n != mStartNumber) mHighest[n] = std::max<int32_t>(mHighest[n], mApp->GaugeLevel());
            if (n != mLastSeen) ++mPassed;
            mLastSeen = n;
        }
    }
    int32_t Number() const { return mApp->EnteredNumbers()[StateOf(*mApp) - App::kFirstNumber]; }
    int32_t DialRotation() const { return static_cast<int16_t>(mApp->Sprite(App::kDial)->rotation); }

    // The finger on the dial's ring at the angle (degrees, y down: growing
    // clockwise on the screen).
    static std::array<int32_t, 2> OnRing(float degrees) {
        const float a = degrees * kPi / 180.0f;
        return {App::kDialX + static_cast<int32_t>(std::lround(kRadius * std::cos(a))),
                App::kDialY + static_cast<int32_t>(std::lround(kRadius * std::sin(a)))};
    }
    // The finger put on the ring and moved round in 5 degree steps, a frame
    // each, until the dial shows the number (or the steps run out); it
    // stays down. clockwise: the way round on the screen.
    void TurnTo(int32_t number, bool clockwise, int32_t maxSteps = 400) {
        mGame.RunFrames(2);
        mAngle = 0.0f;
        mStartNumber = Number();
        mLastSeen = mStartNumber;
        mPassed = 0;
        std::array<int32_t, 2> at = OnRing(mAngle);
        mGame.TouchDown(at[0], at[1]);
        Frame();
        for (int32_t step = 0; step < maxSteps && Number() != number; ++step) {
            mAngle += clockwise ? 5.0f : -5.0f;
            at = OnRing(mAngle);
            mGame.TouchMove(at[0], at[1]);
            Frame();
        }
        // Long enough for the gauge to climb.
        for (int32_t i = 0; i < 10; ++i) Frame();
    }
    // The screen hears of the lift on the second frame.
    void LetGo() {
        const std::array<int32_t, 2> at = OnRing(mAngle);
        mGame.TouchUp(at[0], at[1]);
        Frame();
        Frame();
        Frame();
    }

    cMiniGameHarness mGame;
    sControllerReading* mPad = nullptr;
    App* mApp = nullptr;
    uint32_t mSoundCount = 0;
    std::map<int32_t, int32_t> mSounds;
    std::map<int32_t, int32_t> mHighest;
    float mAngle = 0.0f;
    int32_t mStartNumber = -1;
    int32_t mLastSeen = -1;
    int32_t mPassed = 0;
    std::vector<int32_t> mPanelTrack;
};

TEST_F(SafeCrackingGameTest, TheSensorDraggedOntoTheDoorThenThreeNumbersDialledEachItsWayOpenTheSafe) {
    mGame.SetDrawing(eDrawing::kDrawn);
    App* app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->BackdropTextureId(), kNoResourceId);
    EXPECT_EQ(GetCurrentHelpText(), App::kStartHelp);
    // The backdrop (the sample's picture 109 is one colour, 80 100 120)
    // covers the world behind the safe, once its texture has streamed in
    // (later on a busy machine).
    mGame.RunFrames(2);
    std::array<uint8_t, 4> backdrop = mGame.PixelAt(40, 720);
    for (int32_t frame = 0; frame < 60 && backdrop[0] == 0 && backdrop[1] == 0 && backdrop[2] == 0; ++frame) {
        mGame.RunFrames(1);
        backdrop = mGame.PixelAt(40, 720);
    }
    EXPECT_NEAR(backdrop[0], 80, 2);
    EXPECT_NEAR(backdrop[1], 100, 2);
    EXPECT_NEAR(backdrop[2], 120, 2);
    Gui::cInteractiveSpriteWindow* sensor = app->Sensor();
    ASSERT_NE(sensor, nullptr);

    // Dropped short of the target it stays where it was let go, its mark
    // around it; grabbed again it goes on.
    const auto drag = [&](int32_t fromX, int32_t fromY, int32_t dx, int32_t dy) {
        mGame.RunFrames(2);
        mGame.TouchDown(fromX, fromY);
        Frame();
        for (int32_t i = 1; i <= 10; ++i) {
            mGame.TouchMove(fromX + dx * i / 10, fromY + dy * i / 10);
            Frame();
        }
        // The screen hears of the lift on the second frame.
        mGame.TouchUp(fromX + dx, fromY + dy);
        Frame();
        Frame();
    };
    // Below and right of the picture still takes it.
    drag(668 + 102 + 100, 480 + 99 + 100, -200, -100);
    EXPECT_EQ(mSounds[App::kGrabSound], 1);
    EXPECT_EQ(StateOf(*app), App::kPlaceSensor);
    const Gui::sWndPoint dropped = sensor->SpritePosition();
    EXPECT_NE(dropped.x, 668);
    const cSprite* mark = app->Sprite(App::kSensorMark);
    EXPECT_EQ(mark->x, sensor->GetSprite()->x - 8);
    EXPECT_EQ(mark->y, sensor->GetSprite()->y - 8);
    EXPECT_NE(mark->visible, 0);
    drag(dropped.x + 20, dropped.y + 20, App::kSensorTargetX - dropped.x + 3, App::kSensorTargetY - dropped.y - 4);
    EXPECT_EQ(mSounds[App::kPlacedSound], 1);
    EXPECT_EQ(sensor->SpritePosition().x, App::kSensorTargetX);
    EXPECT_EQ(sensor->SpritePosition().y, App::kSensorTargetY);
    ASSERT_GE(StateOf(*app), App::kPanelIn);

    // The panel: 22 pixels a frame, 468 in all, to x 556.
    int32_t sliding = 0;
    while (StateOf(*app) == App::kPanelIn && sliding < 40) {
        Frame();
        ++sliding;
    }
    std::vector<int32_t> expected;
    for (int32_t x = 1024 - 22; x > App::kPanelEndX; x -= 22) expected.push_back(x);
    expected.push_back(App::kPanelEndX);
    ASSERT_EQ(expected.size(), 22u);
    ASSERT_GE(mPanelTrack.size(), expected.size());
    const std::vector<int32_t> moves(mPanelTrack.begin(), mPanelTrack.begin() + 22);
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(app->Panel()->X(), App::kPanelEndX);
    EXPECT_EQ(app->Fade(), 130);
    // The veil darkens it by 130 / 255.
    const std::array<uint8_t, 4> veiled = mGame.PixelAt(40, 720);
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(veiled[c], backdrop[c] * (255 - 130) / 255, 3) << c;
    ASSERT_EQ(StateOf(*app), App::kFirstNumber);
    Frame();
    EXPECT_EQ(GetCurrentHelpText(), App::kDialHelp);

    // Left of x 200 and the wrong way round the dial does not turn; the
    // let-go only puts it in the middle of its sector.
    mGame.TouchDown(150, 300);
    for (int32_t i = 0; i < 10; ++i) {
        mGame.TouchMove(150 + 4 * i, 300 + 9 * i);
        Frame();
    }
    mGame.TouchUp(186, 381);
    Frame();
    Frame();
    EXPECT_EQ(DialRotation(), static_cast<int16_t>(static_cast<uint16_t>(68812 / 6553 * 6553)));
    const int32_t still = DialRotation();
    TurnTo(-1, true, 30);
    EXPECT_EQ(DialRotation(), still) << "clockwise does nothing for the first number";
    LetGo();
    EXPECT_EQ(StateOf(*app), App::kFirstNumber);

    const std::array<uint8_t, 3> combination = app->Combination();
    for (int32_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const int32_t wanted = combination[static_cast<size_t>(index)];
        const bool clockwise = index == 1;
        ASSERT_EQ(StateOf(*app), App::kFirstNumber + static_cast<uint32_t>(index));
        if (index == 1) {
            // One sector short: nothing confirmed, the arrow back.
            const int32_t before = (wanted + 1) % 10;
            if (before != Number()) {
                TurnTo(before, clockwise);
                ASSERT_EQ(Number(), before);
                LetGo();
                EXPECT_EQ(StateOf(*app), App::kSecondNumber);
                EXPECT_NE(app->Sprite(App::kArrowB)->visible, 0);
                EXPECT_EQ(app->Sprite(App::kArrowB)->pulsing, 1);
            }
        }
        mHighest.clear();
        mSounds.clear();
        TurnTo(wanted, clockwise);
        ASSERT_EQ(Number(), wanted);
        EXPECT_EQ(app->Sprite(clockwise ? App::kArrowB : App::kArrowA)->visible, 0) << "the press hid the arrow";
        // A click for every number passed; onto the wanted one its own
        // sound as well, which is the last asked for in that frame.
        ASSERT_GE(mPassed, 1);
        EXPECT_EQ(mSounds[App::kClickSound], mPassed - 1);
        EXPECT_EQ(mSounds[App::kOnNumberSound], 1);
        EXPECT_EQ(mHighest[wanted], 7) << "all eight lights on the number";
        for (int32_t k = 1; k <= 4; ++k) {
            const int32_t n = clockwise ? (wanted + k) % 10 : (wanted - k + 10) % 10;
            if (mHighest.count(n) != 0) {
                EXPECT_EQ(mHighest[n], 5 - k) << "light " << n;
            }
        }
        LetGo();
        EXPECT_EQ(mSounds[App::kConfirmSound], 1);
        EXPECT_EQ(app->EnteredNumbers()[static_cast<size_t>(index)], wanted);
    }
    // The first two in green, the last still in red.
    EXPECT_EQ(app->Sprite(App::kDigit1)->colour, App::kGreen);
    EXPECT_EQ(app->Sprite(App::kDigit2)->colour, App::kGreen);
    EXPECT_EQ(app->Sprite(App::kDigit3)->colour, App::kRed);
    ASSERT_EQ(StateOf(*app), App::kPanelOut);
    EXPECT_FALSE(IsSafeCracked());

    // Out, the handle's nine steps, the open safe and 45 frames.
    while (StateOf(*app) == App::kPanelOut && sliding < 100) {
        Frame();
        ++sliding;
    }
    ASSERT_EQ(StateOf(*app), App::kOpening);
    EXPECT_TRUE(IsSafeCracked());
    int32_t turning = 0;
    while (!app->IsSafeOpen() && turning < 20) {
        Frame();
        ++turning;
    }
    EXPECT_EQ(turning, 9 + 1) << "nine steps, then the opening";
    EXPECT_EQ(static_cast<int16_t>(app->Sprite(App::kHandle)->rotation), -16380);
    EXPECT_EQ(LastSoundEffect().soundId, App::kOpenSound);
    int32_t waited = 0;
    while (mGame.Calls().empty() && waited < 60) {
        Frame();
        ++waited;
    }
    EXPECT_EQ(waited, App::kOpenFrames);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls().front().passed);
    for (int32_t frame = 0; frame < 120 && (Pda().GetCurrentAppId() != kHudId || mGame.Task() != nullptr); ++frame) {
        mGame.RunFrames(1);
    }
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudId);
    EXPECT_EQ(mGame.Task(), nullptr);
    EXPECT_EQ(mGame.Calls().size(), 1u);
}

TEST_F(SafeCrackingGameTest, TheStickPlacesTheSensorTurnsTheDialAndItsReturnConfirms) {
    App* app = Open();
    ASSERT_NE(app, nullptr);
    mPad->axes[kControllerLeftX] = -1.0f;
    mGame.RunFrames(3);
    ASSERT_GE(StateOf(*app), App::kPanelIn);
    EXPECT_EQ(app->Sensor()->SpritePosition().x, App::kSensorTargetX);
    mPad->axes[kControllerLeftX] = 0.0f;
    for (int32_t frame = 0; frame < 40 && StateOf(*app) != App::kFirstNumber; ++frame) mGame.RunFrames(1);
    ASSERT_EQ(StateOf(*app), App::kFirstNumber);
    mGame.RunFrames(2);

    const std::array<uint8_t, 3> combination = app->Combination();
    for (int32_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const int32_t wanted = combination[static_cast<size_t>(index)];
        // Left for the first and third numbers, right for the second.
        mPad->axes[kControllerLeftX] = index == 1 ? 1.0f : -1.0f;
        for (int32_t frame = 0; frame < 600 && Number() != wanted; ++frame) mGame.RunFrames(1);
        ASSERT_EQ(Number(), wanted);
        mGame.RunFrames(2);
        mPad->axes[kControllerLeftX] = 0.0f;
        mGame.RunFrames(3);
        EXPECT_EQ(app->EnteredNumbers()[static_cast<size_t>(index)], wanted);
        if (index < 2) {
            EXPECT_EQ(StateOf(*app), App::kFirstNumber + static_cast<uint32_t>(index) + 1);
        }
    }
    for (int32_t frame = 0; frame < 200 && mGame.Calls().empty(); ++frame) mGame.RunFrames(1);
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls().front().passed);
}

TEST_F(SafeCrackingGameTest, ABackgroundTablePastEntry109GivesNoBackdropAndReferencesNothing) {
    // A table of six entries: the resident model list stands in for it.
    const uint16_t table = FixedResourceId(kFixedIdBackgroundTextures);
    SetFixedResourceId(kFixedIdBackgroundTextures, 13);
    ASSERT_EQ(GetBackgroundTextureId(App::kBackdropPicture), kNoResourceId);
    App* app = Open();
    SetFixedResourceId(kFixedIdBackgroundTextures, table);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->BackdropTextureId(), kNoResourceId);
    mGame.RunFrames(5);
    EXPECT_EQ(StateOf(*app), App::kPlaceSensor) << "the game plays on without it";
}

}  // namespace
