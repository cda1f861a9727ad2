// Engine sabotage in the game on the sample data, through the mini-games'
// harness: the script's starter in a vehicle, the tray's slide, the three
// tools by real taps in the order the player picks them, the fourth tool's
// line drag, the closing flicker and the callback, and a whole game by pad
// button 0 alone, twice.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/GameControllerState.h"
#include "gui/minigames/EngineSabotageApp.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/pda/Pda.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "gui/window/Wnd.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cEngineSabotageApp;
using App = cEngineSabotageApp;

constexpr uint32_t kSeed = 186;
constexpr int32_t kAppId = App::kAppId;
// A posted touch reaches the game's update two frames later.
constexpr int32_t kSeen = 2;

struct sPoint {
    int32_t x;
    int32_t y;
};
// Taps inside each tray tool's box once the tray is in (tool 0's box
// reaches under tool 1's, so tool 1 is tapped right of it).
constexpr std::array<sPoint, 3> kToolTaps{{{200, 300}, {500, 390}, {780, 370}}};
constexpr sPoint kFourthToolTap{500, 440};
constexpr sPoint kClampTap{150, 300};
constexpr sPoint kCutTap{600, 150};

class EngineSabotageGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kInVehicle));
        mGame.Controllers();
        GetGameControllerState().inUse = 0;
    }

    App* Open() {
        const bool started = mGame.StartGame([](const ScriptPlayer& player, const sCallbackHandle& handle) {
            return player.StartEngineSabotageGame(handle);
        });
        if (!started || !mGame.RunUntilApp(kAppId, 90)) return nullptr;
        mApp = dynamic_cast<App*>(Pda().GetCurrentApp());
        return mApp;
    }

    // A finger down and up again, each seen by the game.
    void TapAt(sPoint at) {
        mGame.TouchDown(at.x, at.y);
        mGame.RunFrames(kSeen + 1);
        mGame.TouchUp(at.x, at.y);
        mGame.RunFrames(kSeen + 1);
    }
    void PressPad(sControllerReading& pad) {
        pad.buttons[kControllerA] = 1.0f;
        mGame.RunFrames(2);
        pad.buttons[kControllerA] = 0.0f;
        mGame.RunFrames(2);
    }
    void WaitForTray() { mGame.RunFrames(App::kTraySlideFrames + 2); }

    const cSprite* Sprite(App::eWindow window) const { return Gui::WindowSprite(mApp->Window(window)); }
    bool Shown(App::eWindow window) const {
        const cSprite* sprite = Sprite(window);
        return sprite != nullptr && sprite->visible != 0;
    }
    // The frame's own number in its set (the record's first word).
    int32_t FrameOf(App::eWindow window) const {
        const cSprite* sprite = Sprite(window);
        return sprite != nullptr && sprite->frame != nullptr ? sprite->frame->unused : -1;
    }
    int32_t ScreenX(App::eWindow window) const {
        const cSprite* sprite = Sprite(window);
        return sprite != nullptr ? sprite->x + sprite->offsetX : -1;
    }

    // The script ends the game; the HUD comes back.
    void EndGame() {
        EndPdaMiniGame();
        for (int32_t i = 0; i < 90 && (Pda().GetCurrentAppId() != Gui::cPda::kHudAppId || Pda().IsAppSwitching());
             ++i) {
            mGame.RunFrames(1);
        }
        mApp = nullptr;
    }

    cMiniGameHarness mGame;
    App* mApp = nullptr;
};

TEST_F(EngineSabotageGameTest, TheThreeToolsInAnyOrderThenTheFourthDraggedIntoPlace) {
    App* app = Open();
    ASSERT_NE(app, nullptr);

    // The tray slides in over 10 frames: the tools end at x 91, 391, 691.
    std::vector<int32_t> tool0;
    for (int32_t i = 0; i < 14; ++i) {
        mGame.RunFrames(1);
        tool0.push_back(ScreenX(App::kTool0));
    }
    EXPECT_EQ(tool0.back(), 91);
    EXPECT_EQ(ScreenX(App::kTool1), 391);
    EXPECT_EQ(ScreenX(App::kTool2), 691);
    EXPECT_EQ(ScreenX(App::kTool2Outline), 673);
    EXPECT_EQ(app->TrayMode(), App::kTrayStill);
    // A tenth of the way a frame (100 units, give or take the rounding),
    // from 1091 down to 91.
    for (size_t i = 1; i < tool0.size(); ++i) {
        const int32_t moved = tool0[i - 1] - tool0[i];
        EXPECT_TRUE((moved >= 99 && moved <= 101) || (moved == 0 && tool0[i] == 91)) << "frame " << i << ": " << tool0[i - 1] << " to " << tool0[i];
    }

    // Before the three are done the fourth tool's box picks nothing.
    TapAt(kFourthToolTap);
    EXPECT_EQ(app->GameState(), App::kChoosing);

    // Tool 1 first: two taps, its hint 45 frames after a lone first one.
    TapAt(kToolTaps[1]);
    ASSERT_EQ(app->GameState(), App::kClamping);
    EXPECT_EQ(app->TrayMode(), App::kTrayOut);
    EXPECT_TRUE(Shown(App::kTool1Target));
    mGame.TouchDown(kClampTap.x, kClampTap.y);
    int32_t frames = 0;
    while (app->HitCount() == 0 && frames < 6) {
        mGame.RunFrames(1);
        ++frames;
    }
    ASSERT_EQ(app->HitCount(), 1);
    EXPECT_TRUE(Shown(App::kTool1Effect));
    EXPECT_TRUE(Shown(App::kTool1InPlace));
    mGame.TouchUp(kClampTap.x, kClampTap.y);
    int32_t waited = 0;
    while (!Shown(App::kTool1Hint) && waited < 60) {
        mGame.RunFrames(1);
        ++waited;
    }
    EXPECT_EQ(waited, 45);
    TapAt(kClampTap);
    EXPECT_EQ(app->GameState(), App::kChoosing);
    EXPECT_TRUE(app->IsToolDone(1));
    EXPECT_EQ(FrameOf(App::kTool1Effect), 3) << "the second tap's picture";
    EXPECT_FALSE(Shown(App::kTool1Hint));
    WaitForTray();
    ASSERT_NE(Sprite(App::kTool1), nullptr);
    EXPECT_EQ(Sprite(App::kTool1)->alpha, 0.0f) << "a done tool turns invisible";
    EXPECT_FALSE(Shown(App::kTool1Outline));
    // Its box starts nothing any more.
    TapAt(kToolTaps[1]);
    EXPECT_EQ(app->GameState(), App::kChoosing);

    // Tool 0: part 0 four strikes, part 1 two, part 2 three, in that order;
    // a tap off the current part, even on another part, does nothing.
    TapAt(kToolTaps[0]);
    ASSERT_EQ(app->GameState(), App::kAiming);
    EXPECT_EQ(app->CurrentPart(), 0u);
    EXPECT_TRUE(Shown(App::kPart0Outline));
    TapAt({App::kPartCentres[1].x, App::kPartCentres[1].y});
    EXPECT_EQ(app->GameState(), App::kAiming);
    EXPECT_EQ(app->HitCount(), 0);
    struct sStrikeRow {
        uint32_t part;
        int32_t hit;
        bool damageShown;
        int32_t damageFrame;
    };
    // The damage picture of each part: when it shows, and when it worsens.
    const std::vector<sStrikeRow> strikes{
        {0, 1, false, 5}, {0, 2, true, 5}, {0, 3, true, 5},   {0, 4, true, 6},  {1, 1, true, 9},
        {1, 2, true, 10}, {2, 1, true, 11}, {2, 2, true, 11}, {2, 3, true, 12},
    };
    constexpr App::eWindow kDamage[3]{App::kPart0Damage, App::kPart1Damage, App::kPart2Damage};
    for (const sStrikeRow& row : strikes) {
        SCOPED_TRACE("part " + std::to_string(row.part) + " hit " + std::to_string(row.hit));
        ASSERT_EQ(app->CurrentPart(), row.part);
        const App::sCentre centre = App::kPartCentres[row.part];
        TapAt({centre.x, centre.y});
        EXPECT_EQ(Shown(kDamage[row.part]), row.damageShown);
        EXPECT_EQ(FrameOf(kDamage[row.part]), row.damageFrame);
        if (row.hit == 1 && row.part == 0) {
            // A strike off the part in the striking state does nothing.
            TapAt({App::kPartCentres[2].x, App::kPartCentres[2].y});
            EXPECT_EQ(app->HitCount(), 1);
        }
    }
    EXPECT_EQ(app->GameState(), App::kChoosing);
    EXPECT_TRUE(app->IsToolDone(0));
    for (int32_t part = 0; part < App::kPartCount; ++part) EXPECT_EQ(app->HitsNeeded(part), 0u);

    // Tool 2: one tap.
    WaitForTray();
    TapAt(kToolTaps[2]);
    ASSERT_EQ(app->GameState(), App::kCutting);
    TapAt(kCutTap);
    EXPECT_TRUE(app->IsToolDone(2));
    EXPECT_TRUE(Shown(App::kTool2Effect));
    WaitForTray();
    for (const App::eWindow tool : {App::kTool0, App::kTool1, App::kTool2}) {
        EXPECT_EQ(Sprite(tool)->alpha, 0.0f);
    }
    Gui::cInteractiveSpriteWindow* fourth = app->FourthTool();
    ASSERT_NE(fourth, nullptr);
    EXPECT_TRUE(fourth->IsVisible());
    EXPECT_TRUE(Shown(App::kFourthToolOutline));

    // The fourth tool picked: that touch does not move it.
    const Gui::sWndPoint home = fourth->SpritePosition();
    mGame.TouchDown(kFourthToolTap.x, kFourthToolTap.y);
    mGame.RunFrames(kSeen + 1);
    ASSERT_EQ(app->GameState(), App::kPlacing);
    EXPECT_TRUE(Shown(App::kPart2Outline)) << "its target mark";
    mGame.TouchMove(kFourthToolTap.x + 40, kFourthToolTap.y + 108);
    mGame.RunFrames(kSeen + 1);
    EXPECT_EQ(fourth->SpritePosition().x, home.x);
    EXPECT_EQ(fourth->SpritePosition().y, home.y);
    mGame.TouchUp(kFourthToolTap.x + 40, kFourthToolTap.y + 108);
    mGame.RunFrames(kSeen + 1);

    // The next touch drags it, along its line only.
    mGame.TouchDown(kFourthToolTap.x, kFourthToolTap.y);
    mGame.RunFrames(kSeen + 1);
    EXPECT_FALSE(Shown(App::kFourthToolOutline)) << "grabbed, the outline goes";
    mGame.TouchMove(kFourthToolTap.x + 60, kFourthToolTap.y + 40);
    mGame.RunFrames(kSeen + 1);
    const Gui::sWndPoint moved = fourth->SpritePosition();
    EXPECT_GT(moved.y, home.y);
    // On the line from (370, 376) to (460, 620): 244 down for 90 across.
    EXPECT_NEAR((moved.x - 370) * 244.0, (moved.y - 376) * 90.0, 244.0 * 2);
    uint32_t finished = 0;
    for (int32_t step = 1; step <= 8 && finished == 0; ++step) {
        mGame.TouchMove(kFourthToolTap.x + 12 * step, kFourthToolTap.y + 32 * step);
        for (int32_t i = 0; i < kSeen && finished == 0; ++i) {
            mGame.RunFrames(1);
            if (app->GameState() == App::kFinished) finished = FrameCounter();
        }
    }
    ASSERT_EQ(app->GameState(), App::kFinished);
    EXPECT_EQ(fourth->SpritePosition().x, App::kFourthToolTargetX);
    EXPECT_EQ(fourth->SpritePosition().y, App::kFourthToolTargetY);
    mGame.TouchUp(kFourthToolTap.x + 96, kFourthToolTap.y + 256);
    EXPECT_TRUE(Shown(App::kClosingPicture));
    EXPECT_TRUE(Shown(App::kFlicker));
    EXPECT_FALSE(Shown(App::kPart2Outline));

    // The flicker swaps its two frames every 6 frames; the callback comes
    // 90 frames after the finish, once, with the pass; the screen stays.
    std::vector<int32_t> flicker;
    for (int32_t i = 0; i < 120; ++i) {
        mGame.RunFrames(1);
        if (i < 24) flicker.push_back(FrameOf(App::kFlicker));
    }
    int32_t swaps = 0;
    for (size_t i = 1; i < flicker.size(); ++i) {
        if (flicker[i] == flicker[i - 1]) continue;
        ++swaps;
        EXPECT_TRUE((flicker[i] == 15 && flicker[i - 1] == 16) || (flicker[i] == 16 && flicker[i - 1] == 15));
    }
    EXPECT_EQ(swaps, 4) << "24 frames, a swap every 6";
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_EQ(mGame.Calls()[0].frame - finished, 90u);
    EXPECT_TRUE(mGame.Calls()[0].passed);
    EXPECT_EQ(Pda().GetCurrentApp(), app) << "the app stays open";
    EXPECT_FALSE(app->IsFinished());
    EndGame();
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_EQ(mGame.Calls().size(), 1u);
}

TEST_F(EngineSabotageGameTest, PadButtonZeroAlonePlaysAWholeGameTwiceInARow) {
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    for (int32_t play = 0; play < 2; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        App* app = Open();
        ASSERT_NE(app, nullptr);
        mGame.RunFrames(App::kTraySlideFrames + 2);
        // Tool 0: its nine strikes, part by part.
        PressPad(pad);
        ASSERT_EQ(app->GameState(), App::kAiming);
        const std::vector<uint32_t> parts{0, 0, 0, 0, 1, 1, 2, 2, 2};
        for (const uint32_t part : parts) {
            EXPECT_EQ(app->CurrentPart(), part);
            PressPad(pad);
        }
        ASSERT_TRUE(app->IsToolDone(0));
        ASSERT_EQ(app->GameState(), App::kChoosing);
        // Tool 1: two presses; tool 2: one.
        PressPad(pad);
        ASSERT_EQ(app->GameState(), App::kClamping);
        PressPad(pad);
        PressPad(pad);
        ASSERT_TRUE(app->IsToolDone(1));
        PressPad(pad);
        ASSERT_EQ(app->GameState(), App::kCutting);
        PressPad(pad);
        ASSERT_TRUE(app->IsToolDone(2));
        // The fourth tool: picked, then placed at once with the callback.
        PressPad(pad);
        ASSERT_EQ(app->GameState(), App::kPlacing);
        const size_t before = mGame.Calls().size();
        PressPad(pad);
        EXPECT_EQ(app->GameState(), App::kFinished);
        EXPECT_EQ(mGame.Calls().size(), before + 1);
        // The countdown's later firing finds the one-shot handle spent.
        mGame.RunFrames(100);
        EXPECT_EQ(mGame.Calls().size(), before + 1);
        EXPECT_TRUE(mGame.Calls().back().passed);
        EndGame();
        ASSERT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    }
    EXPECT_EQ(mGame.Calls().size(), 2u);
}

}  // namespace
