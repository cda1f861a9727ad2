// Searching a body in the game on the sample data, through the mini-games'
// harness: the script's starter, touches as the shell posts them, the
// pockets pulled out and the pixels the screen leaves.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "engine/ai/AppTask.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/peds/Player.h"
#include "gui/minigames/SearchingBodiesApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/WalletItem.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cSearchingBodiesApp;
using Gui::cWalletItem;

constexpr uint32_t kSeed = 173;
constexpr int32_t kAppId = cSearchingBodiesApp::kAppId;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
// The screen stands at x 548 once it has slid in.
constexpr int32_t kAppX = 548;

class SearchingBodiesGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }

    cSearchingBodiesApp* Open(int32_t variant, int32_t cash) {
        mGame.ClearCalls();
        EXPECT_TRUE(mGame.StartGame([&](const ScriptPlayer& p, const sCallbackHandle& h) {
            return p.StartBodySearchGame(h, variant, cash);
        }));
        EXPECT_TRUE(mGame.RunUntilApp(kAppId, 90));
        auto* app = dynamic_cast<cSearchingBodiesApp*>(Pda().GetCurrentApp());
        // The screen takes its taps once it has slid in.
        for (int32_t frame = 0; app != nullptr && app->X() != kAppX && frame < 40; ++frame) mGame.RunFrames(1);
        EXPECT_TRUE(app == nullptr || app->X() == kAppX);
        return app;
    }
    // The waiting task ended as the player's end of a PDA mini-game ends it
    // (the script command's own end does nothing once the HUD is back);
    // the HUD comes back.
    void EndSearch() {
        if (cPlayer* player = PlayerTable().Current()) player->EndPdaMiniGame();
        for (int32_t frame = 0;
             frame < 60 && (Pda().GetCurrentAppId() != kHudId || Pda().IsAppSwitching() || mGame.Task() != nullptr);
             ++frame) {
            mGame.RunFrames(1);
        }
        ASSERT_EQ(Pda().GetCurrentAppId(), kHudId);
    }
    // A finger down at from, moved to to over a few frames and lifted.
    void Drag(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
        mGame.TouchDown(fromX, fromY);
        mGame.RunFrames(1);
        constexpr int32_t kSteps = 4;
        for (int32_t i = 1; i <= kSteps; ++i) {
            mGame.TouchMove(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
            mGame.RunFrames(1);
        }
        mGame.TouchUp(toX, toY);
        mGame.RunFrames(1);
    }
    // The help box dismissed (it takes the first tap), the spot tapped and
    // the body swiped over; true once the pockets are up.
    bool TurnOver(cSearchingBodiesApp& app) {
        mGame.Tap(kAppX + 300, 150);
        mGame.RunFrames(2);
        mGame.Tap(kAppX + 76 + 16, 488 + 16);
        mGame.RunFrames(2);
        EXPECT_EQ(app.GameState(), cSearchingBodiesApp::kWaitSwipe) << "tapped";
        if (app.GameState() != cSearchingBodiesApp::kWaitSwipe) return false;
        mGame.RunFrames(10);
        Drag(900, 300, 700, 300);
        for (int32_t frame = 0; frame < 10 && app.GameState() != cSearchingBodiesApp::kPockets; ++frame) {
            mGame.RunFrames(1);
        }
        return app.GameState() == cSearchingBodiesApp::kPockets;
    }
    // The pocket taken at (dx, dy) inside it, where no other pocket
    // overlaps it, pulled up and out and let go, then the frames until it
    // is done.
    void PullOut(const cWalletItem& pocket, int32_t dx, int32_t dy) {
        const int32_t x = kAppX + pocket.X() + dx;
        const int32_t y = pocket.Y() + dy;
        // Taken with a short move inside it; from then on it follows the
        // finger.
        mGame.TouchDown(x, y);
        mGame.RunFrames(1);
        for (int32_t step = 1; step <= 2; ++step) {
            mGame.TouchMove(x, y - 5 * step);
            mGame.RunFrames(1);
        }
        EXPECT_EQ(pocket.State(), cWalletItem::kPulled);
        for (int32_t step = 1; step <= 8; ++step) {
            mGame.TouchMove(x, y - 10 - 30 * step);
            mGame.RunFrames(1);
        }
        EXPECT_EQ(pocket.State(), cWalletItem::kOut);
        mGame.TouchUp(x, y - 250);
        mGame.RunFrames(1);
        for (int32_t frame = 0; frame < 200 && !pocket.IsDone(); ++frame) mGame.RunFrames(1);
        EXPECT_TRUE(pocket.IsDone());
    }

    cMiniGameHarness mGame;
};

TEST_F(SearchingBodiesGameTest, TheHintShowsAfter21FramesAndATapThenASwipeTurnTheBodyOverInThreeAndThreeFrames) {
    cSearchingBodiesApp* app = Open(0, 70000);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Variant(), 0);
    EXPECT_EQ(app->Cash(), 70000);
    int32_t frames = 0;
    while (!app->IsHintShown() && frames < 40) {
        mGame.RunFrames(1);
        ++frames;
    }
    EXPECT_TRUE(app->IsHintShown());
    EXPECT_LE(frames, cSearchingBodiesApp::kHintDelay);
    EXPECT_GE(frames, cSearchingBodiesApp::kHintDelay - 3) << "counted from the screen's first updates";

    // A tap beside the spot does nothing (it dismisses the help); on it the
    // search starts.
    mGame.Tap(kAppX + 76 + 60, 488 + 16);
    mGame.RunFrames(2);
    EXPECT_EQ(app->GameState(), cSearchingBodiesApp::kWaitTap);
    mGame.Tap(kAppX + 76 + 16, 488 + 16);
    mGame.RunFrames(2);
    ASSERT_EQ(app->GameState(), cSearchingBodiesApp::kWaitSwipe);

    // A finger first seen 548 or more to the right of where it touched
    // down keeps waiting; any nearer, or to the left, turns the body: three
    // frames of each picture.
    mGame.TouchDown(100, 300);
    mGame.RunFrames(1);
    mGame.TouchMove(100 + 548, 300);
    mGame.RunFrames(2);
    EXPECT_EQ(app->DragStartLimit(), 100 + 548);
    EXPECT_EQ(app->GameState(), cSearchingBodiesApp::kWaitSwipe);
    mGame.TouchUp(100 + 548, 300);
    mGame.RunFrames(10);
    mGame.TouchDown(900, 300);
    mGame.RunFrames(1);
    mGame.TouchMove(850, 300);
    mGame.RunFrames(1);
    mGame.TouchMove(800, 300);
    mGame.RunFrames(1);
    ASSERT_EQ(app->GameState(), cSearchingBodiesApp::kTurning);
    mGame.RunFrames(1);
    EXPECT_EQ(app->TurnStep(), 0);
    mGame.RunFrames(2);
    EXPECT_EQ(app->TurnStep(), 1) << "three frames of the first picture, the turn's own among them";
    mGame.RunFrames(1);
    EXPECT_EQ(app->GameState(), cSearchingBodiesApp::kTurning);
    mGame.RunFrames(1);
    EXPECT_EQ(app->GameState(), cSearchingBodiesApp::kPockets) << "and three of the second";
    mGame.TouchUp(800, 300);
    mGame.RunFrames(2);
    EXPECT_EQ(app->GameState(), cSearchingBodiesApp::kPockets);
    EXPECT_TRUE(mGame.Calls().empty());
    EndSearch();
}

TEST_F(SearchingBodiesGameTest, TheWalletPaysItsCashAndTheSpecialItemEndsTheSearchAtOnceWithOneCallback) {
    cSearchingBodiesApp* app = Open(0, 70000);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(TurnOver(*app));
    mGame.RunFrames(2);
    cPlayer* player = PlayerTable().Current();
    ASSERT_NE(player, nullptr);
    const int32_t cash = player->Cash();
    // The wallet lies over the four junk pockets but between their columns.
    PullOut(*app->Pocket(cSearchingBodiesApp::kWalletPocket), 157, 40);
    EXPECT_EQ(player->Cash(), cash + 70000) << "past 16 bits, paid in full";
    EXPECT_EQ(app->GameState(), cSearchingBodiesApp::kPockets);
    EXPECT_TRUE(mGame.Calls().empty());

    // Below the junk pocket over its top.
    PullOut(*app->Pocket(cSearchingBodiesApp::kSpecialPocket), 40, 80);
    mGame.RunFrames(2);
    EXPECT_EQ(app->GameState(), cSearchingBodiesApp::kDone) << "junk pockets left, yet done";
    ASSERT_EQ(mGame.Calls().size(), 1u);
    EXPECT_TRUE(mGame.Calls().front().passed) << "the task's preset pass";
    mGame.RunFrames(5);
    ASSERT_NE(mGame.Task(), nullptr);
    EXPECT_EQ(mGame.Task()->State(), iAppTask::kStateKept) << "the script ends it";
    EXPECT_EQ(mGame.Calls().size(), 1u);
    EndSearch();
    EXPECT_EQ(mGame.Task(), nullptr);
}

TEST_F(SearchingBodiesGameTest, TheParametersOutOfRangeFallBackAndNoCashHidesTheWallet) {
    struct sCase {
        const char* name;
        int32_t variant;
        int32_t cash;
        int32_t wantVariant;
        int32_t wantCash;
    };
    const sCase cases[] = {
        {"a million", 1, 1000000, 1, 1000000},
        {"past a million", 1, 1000001, 1, 10},
        {"negative cash", 0, -5, 0, 10},
        {"a variant past 1", 7, 500, 0, 500},
        {"a negative variant", -1, 500, 0, 500},
        {"no cash", 0, 0, 0, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cSearchingBodiesApp* app = Open(c.variant, c.cash);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->Variant(), c.wantVariant);
        EXPECT_EQ(app->Cash(), c.wantCash);
        if (c.wantCash == 0) {
            ASSERT_TRUE(TurnOver(*app));
            mGame.RunFrames(1);
            const cWalletItem& wallet = *app->Pocket(cSearchingBodiesApp::kWalletPocket);
            EXPECT_TRUE(wallet.IsDone()) << "counts as emptied";
            EXPECT_FALSE(wallet.IsVisible());
        }
        EndSearch();
    }
}


// The tap spot is the last picture the screen batches: it is drawn where
// it lies, in the sample's frame 20 (tools/sample/pak/textures/body-search.txt).
TEST_F(SearchingBodiesGameTest, TheTapSpotIsDrawnOnItsSquareOverTheWorld) {
    cSearchingBodiesApp* app = Open(0, 70000);
    ASSERT_NE(app, nullptr);
    for (int32_t frame = 0; frame < 40 && !app->IsHintShown(); ++frame) mGame.RunFrames(1);
    ASSERT_TRUE(app->IsHintShown());
    mGame.DrawFrames(1);
    constexpr std::array<uint8_t, 3> kTapSpot{0xC8, 0x50, 0x64};
    constexpr int32_t kLeft = kAppX + 76;
    constexpr int32_t kTop = 488;
    struct sProbe {
        int32_t x;
        int32_t y;
        bool spot;
    };
    // Its 32 x 32 square from its corners in, and a unit outside each side
    // (where neither the hint nor any other picture lies).
    const sProbe probes[] = {
        {kLeft, kTop, true},           {kLeft + 31, kTop, true},       {kLeft, kTop + 31, true},
        {kLeft + 31, kTop + 31, true}, {kLeft + 16, kTop + 16, true},  {kLeft - 1, kTop + 16, false},
        {kLeft + 32, kTop + 16, false}, {kLeft + 16, kTop - 1, false}, {kLeft + 16, kTop + 32, false},
    };
    for (const sProbe& p : probes) {
        const std::array<uint8_t, 4> pixel = mGame.PixelAt(p.x, p.y);
        bool near = true;
        for (size_t c = 0; c < 3; ++c) near = near && std::abs(int32_t{pixel[c]} - int32_t{kTapSpot[c]}) <= 2;
        EXPECT_EQ(near, p.spot) << p.x << ", " << p.y;
    }
    EndSearch();
}

}  // namespace
