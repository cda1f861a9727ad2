// The winch through the mini-games' harness: the script's starter, real
// touches circling the hub, the callbacks it fires per counted turn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>
#include <string>

#include "engine/audio/SoundEffects.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/MinigameCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/minigames/WinchingApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/BgWindow.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cWinchingApp;

constexpr uint32_t kSeed = 168;
// Touch position of the right winch's hub, which PointAt and Circle go round. The left winch has
// its hub elsewhere, at 195, 240 plus its bob, so its test works out its own points.
constexpr int32_t kHubX = 840;
constexpr int32_t kHubY = 580;
// Well inside the 168 pixels within which a touch takes the handle, so a finger on this circle
// keeps clear of the limit even when rounding or the left winch's bob shifts it a little.
constexpr int32_t kRadius = 100;
// A sixteenth of a turn.
constexpr int32_t kStep = 4096;
// The game sees a posted touch in the second frame after it.
constexpr int32_t kSeen = 2;

// Each test opens the winch through the script's starter, then alternates posted touches with
// frames and reads the app's state. A touch has no effect until the frames that see it have run,
// so a check made straight after Down or Move still reads the old state.
class WinchingGameTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can count on a
    // started game with the player on foot.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }
    // A finger left down would stay in the touch slots for the next test.
    void TearDown() override {
        if (mDown) Up();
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
    // Lifts at the last posted position, so it needs an earlier Down. The frames run past the one
    // that sees the lift, so IsGrabbed can be checked on return and a following Down starts a new
    // touch.
    void Up() {
        mGame.TouchUp(mX, mY);
        mDown = false;
        mGame.RunFrames(kSeen + 1);
    }

    // Returns null when the script's starter refuses, when the app is not up within 90 frames or
    // when the current app is of another type, so callers assert on the result. The pointer is
    // borrowed from the Pda: after the winch is closed, open again and take the new one.
    cWinchingApp* Open(int32_t variant) {
        const bool started = mGame.StartGame([variant](const ScriptPlayer& player, const sCallbackHandle& handle) {
            return player.StartWinchGame(handle, variant);
        });
        if (!started || !mGame.RunUntilApp(cWinchingApp::kAppId, 90)) return nullptr;
        return dynamic_cast<cWinchingApp*>(Pda().GetCurrentApp());
    }

    // The app's background picture windows.
    static std::vector<const Gui::cBgWindow*> Pictures(const cWinchingApp& app) {
        std::vector<const Gui::cBgWindow*> pictures;
        // Ids are walked upwards and unused ones skipped, so the result is in id order. The
        // picture test compares by index and relies on that order.
        for (int32_t id = 89; id <= 254; ++id) {
            if (const Gui::cBgWindow* window = app.GetBgWindowById(static_cast<uint8_t>(id))) pictures.push_back(window);
        }
        return pictures;
    }

    // The point on the circle of kRadius around the hub at that 16-bit
    // angle: 0 straight below the hub, a quarter turn to its right.
    static void PointAt(int32_t angle, int32_t& x, int32_t& y) {
        const double radians = static_cast<double>(angle) * 2.0 * 3.14159265358979 / 65536.0;
        // Screen y grows downwards, so adding the cosine puts angle 0 below the hub. One kStep of
        // 4096 is 22.5 degrees and gives 878, 672; minus 4096 gives 802, 672, which is the
        // clockwise way.
        x = kHubX + static_cast<int32_t>(std::lround(kRadius * std::sin(radians)));
        y = kHubY + static_cast<int32_t>(std::lround(kRadius * std::cos(radians)));
    }

    // The finger goes down below the hub and moves one step a frame; the
    // game has seen the last step on return.
    void Circle(int32_t steps, int32_t step) {
        int32_t x = 0;
        int32_t y = 0;
        PointAt(0, x, y);
        Down(x, y);
        mGame.RunFrames(1);
        for (int32_t i = 1; i <= steps; ++i) {
            PointAt(i * step, x, y);
            Move(x, y);
            mGame.RunFrames(1);
        }
        // The loop's last move is seen one frame after the one that follows its posting.
        mGame.RunFrames(1);
    }

    // A missing window or sprite counts as not shown, so a false result does not prove that the
    // hint exists.
    static bool HintShown(const cWinchingApp& app) {
        const Gui::cSpriteWindow* hint = app.Element(cWinchingApp::kHint);
        return hint != nullptr && hint->GetSprite() != nullptr && hint->GetSprite()->visible != 0;
    }

    cMiniGameHarness mGame;
    // Tells TearDown whether a finger is still to be lifted; Up clears it.
    bool mDown = false;
    int32_t mX = 0;
    int32_t mY = 0;
};

TEST_F(WinchingGameTest, ATouchTakesTheHandleOnlyWithin168PixelsOfTheHub) {
    struct sCase {
        int32_t dx;
        int32_t dy;
        bool grabbed;
    };
    // The second point is 166.9 pixels from the hub, just inside on a diagonal; the last is 212.1
    // away although neither offset alone passes 168. A test of each axis by itself would take that
    // one wrongly.
    const sCase cases[] = {{0, 168, true}, {-118, 118, true}, {0, 172, false}, {150, 150, false}};
    cWinchingApp* app = Open(cWinchingApp::kRightWinch);
    ASSERT_NE(app, nullptr);
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        const int16_t before = app->HandleAngle();
        Down(kHubX + c.dx, kHubY + c.dy);
        mGame.RunFrames(kSeen);
        EXPECT_EQ(app->IsGrabbed(), c.grabbed);
        // A quarter turn the allowed way round the same circle.
        Move(kHubX - c.dy, kHubY + c.dx);
        mGame.RunFrames(kSeen);
        EXPECT_EQ(app->HandleAngle() != before, c.grabbed) << "only a taken handle turns";
        Up();
        EXPECT_FALSE(app->IsGrabbed());
    }
}

TEST_F(WinchingGameTest, EachFullTurnTheAllowedWayFiresOneCallbackAndCountsOneTurn) {
    cWinchingApp* app = Open(cWinchingApp::kRightWinch);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(mGame.Calls().empty());
    // The right winch turns the handle's angle down: clockwise on screen.
    std::set<int32_t> ropeYs;
    int32_t x = 0;
    int32_t y = 0;
    PointAt(0, x, y);
    Down(x, y);
    mGame.RunFrames(1);
    // 48 steps of 4096 make 196608, three turns of 65536.
    for (int32_t i = 1; i <= 48; ++i) {
        PointAt(-i * kStep, x, y);
        Move(x, y);
        mGame.RunFrames(1);
        const cSprite* rope = app->Element(cWinchingApp::kRope)->GetSprite();
        ASSERT_NE(rope, nullptr);
        ropeYs.insert(rope->y);
    }
    mGame.RunFrames(1);
    // The handle starts at angle 1, so the very first step down crosses 0. Step 16 brings it back
    // to 1, and steps 17 and 33 make the second and third crossings.
    EXPECT_EQ(mGame.Calls().size(), 3u) << "three crossings of angle 0";
    for (const cMiniGameHarness::sCall& call : mGame.Calls()) EXPECT_EQ(call.appId, cWinchingApp::kAppId);
    EXPECT_EQ(GetWinchProgress(), 3);
    EXPECT_EQ(app->HandleAngle(), 1) << "three whole turns from the start";
    EXPECT_FALSE(app->IsFinished()) << "only the script ends the winch";
    // The rope's scroll repeats every 20 pixels from its base.
    ASSERT_GT(ropeYs.size(), 5u);
    EXPECT_GE(*ropeYs.begin(), 340);
    EXPECT_LT(*ropeYs.rbegin(), 340 + cWinchingApp::kRopeRepeat);
}

TEST_F(WinchingGameTest, TheWrongWayLeavesTheHandleAndShowsTheHintAfter16Frames) {
    cWinchingApp* app = Open(cWinchingApp::kRightWinch);
    ASSERT_NE(app, nullptr);
    int32_t x = 0;
    int32_t y = 0;
    PointAt(0, x, y);
    Down(x, y);
    mGame.RunFrames(kSeen);
    EXPECT_FALSE(HintShown(*app)) << "taking the handle hides the hint";
    const int16_t start = app->HandleAngle();
    // Each frame's move is seen in the next frame, so frame n has seen
    // n - 1 moves the wrong way.
    for (int32_t frame = 1; frame <= 17; ++frame) {
        SCOPED_TRACE(frame);
        // Positive angles go anticlockwise, against the right winch, at a thirty-second of a turn
        // a frame.
        PointAt(frame * 2048, x, y);
        Move(x, y);
        mGame.RunFrames(1);
        EXPECT_EQ(app->HandleAngle(), start);
        // Checked in both directions: the hint must stay hidden until enough moves are seen. With
        // kHintFrames at 16, it is due only in frame 17, the loop's last.
        EXPECT_EQ(HintShown(*app), frame - 1 >= cWinchingApp::kHintFrames);
    }
    EXPECT_TRUE(mGame.Calls().empty());
}

TEST_F(WinchingGameTest, TheRatchetFollowsTheSpeedThenFallsBy6AFrameAndStopsAt0) {
    cWinchingApp* app = Open(cWinchingApp::kRightWinch);
    ASSERT_NE(app, nullptr);
    // Three quarters of a turn. Circle returns with the last step already seen, so the next frame
    // is the first without movement and the fall can be counted from there.
    Circle(12, -kStep);
    EXPECT_EQ(app->RatchetVolume(), cWinchingApp::kRatchetMax) << "a fast turn is full volume";
    const int32_t lastSound = LastSoundEffect().soundId;
    // Either sound may have been the last one started, so both are accepted.
    EXPECT_TRUE(lastSound == cWinchingApp::kRatchetSound || lastSound == cWinchingApp::kClickSound) << lastSound;
    // The finger stays where it is.
    int32_t expected = cWinchingApp::kRatchetMax;
    while (expected > 0) {
        mGame.RunFrames(1);
        // The exact comparison down to 0 holds only while kRatchetMax is a whole multiple of
        // kRatchetStep; otherwise the last expected value would drop below 0.
        expected -= cWinchingApp::kRatchetStep;
        ASSERT_EQ(app->RatchetVolume(), expected);
    }
    EXPECT_EQ(app->RatchetVoice(), cWinchingApp::kNoVoice) << "stopped and forgotten at 0";
}

TEST_F(WinchingGameTest, AVariantWithoutAScreenStillTurnsAndCounts) {
    cWinchingApp* app = Open(2);
    ASSERT_NE(app, nullptr);
    for (int32_t e = 0; e < cWinchingApp::kElementCount; ++e) {
        EXPECT_EQ(app->Element(static_cast<cWinchingApp::eElement>(e)), nullptr);
    }
    // Only a turn and a quarter, yet two counts: from angle 1 the handle crosses 0 at step 1 and
    // again at step 17.
    Circle(20, -kStep);
    EXPECT_EQ(mGame.Calls().size(), 2u);
    EXPECT_EQ(GetWinchProgress(), 2);
}

TEST_F(WinchingGameTest, TheLeftWinchTurnsTheOtherWayAroundItsBobbingHub) {
    cWinchingApp* app = Open(cWinchingApp::kLeftWinch);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->Element(cWinchingApp::kHandle), nullptr);
    EXPECT_GE(app->Bob(), -16);
    EXPECT_LE(app->Bob(), 0);
    // The bob is read before the touch is seen and may change meanwhile. At 100 pixels from the
    // hub, a shift of up to 16 still leaves the finger within reach.
    const int32_t hubY = 240 + app->Bob();
    Down(195, hubY + kRadius);
    mGame.RunFrames(kSeen);
    ASSERT_TRUE(app->IsGrabbed());
    // Against the clock on screen: below, right, above, left.
    Move(195 + kRadius, 240);
    mGame.RunFrames(kSeen);
    // A quarter turn is about 16384, which fits the signed 16-bit angle; past half a turn the
    // angle would read as negative.
    EXPECT_GT(app->HandleAngle(), 1);
}

TEST_F(WinchingGameTest, EachWinchStandsOnItsPicturesInTheirLayers) {
    struct sPicture {
        uint32_t entry;
        int32_t x;
        int32_t y;
        uint32_t layer;
    };
    struct sCase {
        int32_t variant;
        std::vector<sPicture> pictures;
    };
    // Pictures are listed in the order of their window ids, not of their entries or layers. The
    // variant without a screen must have none.
    const sCase cases[] = {
        {cWinchingApp::kRightWinch, {{230, 577, 320, 4}, {231, 623, 307, 2}}},
        {cWinchingApp::kLeftWinch, {{2, 0, 0, 3}, {1, 0, 0, 4}}},
        {2, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.variant);
        cWinchingApp* app = Open(c.variant);
        ASSERT_NE(app, nullptr);
        const std::vector<const Gui::cBgWindow*> pictures = Pictures(*app);
        ASSERT_EQ(pictures.size(), c.pictures.size());
        for (size_t i = 0; i < pictures.size(); ++i) {
            const sPicture& expected = c.pictures[i];
            ASSERT_NE(pictures[i]->Layer(), nullptr) << "the sample package has picture " << expected.entry;
            EXPECT_EQ(pictures[i]->Layer()->TextureId(), GetBackgroundTextureId(expected.entry));
            EXPECT_EQ(pictures[i]->LayerSlot(), expected.layer);
            EXPECT_EQ(pictures[i]->X(), expected.x);
            // The left winch's bobbing picture rides its bob.
            const int32_t y = c.variant == cWinchingApp::kLeftWinch && expected.entry == 1 ? -app->Bob() : expected.y;
            EXPECT_EQ(pictures[i]->Y(), y);
        }
        EndPdaMiniGame();
        // Waits for the HUD to be current and the switch to be over, so that the next case opens
        // from a settled HUD. The limit of 90 frames turns a winch that never closes into a
        // failure instead of a hang.
        for (int32_t frame = 0;
             frame < 90 && (Pda().GetCurrentAppId() != Gui::cPda::kHudAppId || Pda().IsAppSwitching()); ++frame) {
            mGame.RunFrames(1);
        }
        ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    }
}

TEST_F(WinchingGameTest, TheLeftWinchsPictureBobsBetween0And16PixelsUp) {
    cWinchingApp* app = Open(cWinchingApp::kLeftWinch);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(app->BobbingPicture(), nullptr);
    std::set<int32_t> heights;
    for (int32_t frame = 0; frame < 240; ++frame) {
        mGame.RunFrames(1);
        // The picture's Y has the opposite sign to the bob: at a bob of -16 the hub's touch
        // position is 224 and the picture's Y is 16.
        EXPECT_EQ(app->BobbingPicture()->Y(), -app->Bob());
        heights.insert(app->BobbingPicture()->Y());
    }
    // The set is sorted, so its ends are the lowest and highest values seen. Both must be reached
    // exactly, which needs the 240 frames to cover the whole swing.
    EXPECT_EQ(*heights.begin(), 0);
    EXPECT_EQ(*heights.rbegin(), 16);
}

TEST_F(WinchingGameTest, OnlyTheRightWinchGlidesTheCameraAndPutsItBackBehindThePlayer) {
    cPlayer* player = PlayerTable().Current();
    ASSERT_NE(player, nullptr);
    // The right winch goes first, so the left one's pass starts from the camera that the right one
    // put back.
    for (int32_t variant : {cWinchingApp::kRightWinch, cWinchingApp::kLeftWinch}) {
        SCOPED_TRACE(variant);
        const cBaseCam* before = player->CamManager().GetCamera();
        ASSERT_NE(Open(variant), nullptr);
        const cBaseCam* during = player->CamManager().GetCamera();
        if (variant == cWinchingApp::kRightWinch) {
            EXPECT_NE(dynamic_cast<const cMinigameCam*>(during), nullptr);
        } else {
            // Compares the camera object itself, so even a new camera of the same type would fail.
            EXPECT_EQ(during, before) << "the left winch leaves the camera";
        }
        EndPdaMiniGame();
        for (int32_t frame = 0;
             frame < 90 && (Pda().GetCurrentAppId() != Gui::cPda::kHudAppId || Pda().IsAppSwitching()); ++frame) {
            mGame.RunFrames(1);
        }
        ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
        if (variant == cWinchingApp::kRightWinch) {
            EXPECT_NE(dynamic_cast<const cFollowPedCam*>(player->CamManager().GetCamera()), nullptr);
        }
    }
}

TEST_F(WinchingGameTest, TheScriptEndsTheWinchOnTheHud) {
    ASSERT_NE(Open(cWinchingApp::kRightWinch), nullptr);
    EndPdaMiniGame();
    for (int32_t frame = 0; frame < 90 && (Pda().GetCurrentAppId() != Gui::cPda::kHudAppId || Pda().IsAppSwitching());
         ++frame) {
        mGame.RunFrames(1);
    }
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_EQ(mGame.Task(), nullptr);
    // The count belongs to the winch that is up, so it reads 0 once the winch is closed.
    EXPECT_EQ(GetWinchProgress(), 0) << "no winch up";
}

}  // namespace
