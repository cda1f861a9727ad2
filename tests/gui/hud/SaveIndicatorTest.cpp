// The save indicator the HUD overlay shows while the save manager saves.

#include <gtest/gtest.h>

#include "engine/core/MissionReplay.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/hud/HudAnswers.h"
#include "gui/hud/HudOverlay.h"
#include "gui/pda/Pda.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/platform/host/TestFolders.h"

namespace {

// Runs the save manager and the HUD overlay together: SaveGame turns the indicator on,
// UpdateIndicator counts its frames, and HudOverlay::UpdatePaused brings the display in line with
// the manager's state.
class SaveIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreatePlayerPools();
        // The save indicator's sprites.
        CreateSpritePool();
        PlacePlayer(0, {});
        SaveGameMgr().Init();
        TimeCycle().SetClock(0, true);
        TimeCycle().SetDayOfWeek(0);
        ReplayMgr().SetReplayStarted(false);
        HudOverlay::UpdatePaused();
        Pda().LoadApp(0);
        Pda().CreateAppNow();
        SaveGameMgr().ResetToNewGame(false);
    }
    void TearDown() override {
        Pda().UnloadApp();
        DestroyPlayers();
        HudOverlay::Shutdown();
    }

    cTestFolders mFolders;
    Gui::cHudOverlayAnswers mOverlay;
    // Declared after mOverlay so that it is destroyed first: the registration ends while the
    // object it refers to still exists.
    cSeamRegistration<iHudOverlay> mOverlayRegistration{mOverlay};
};

TEST_F(SaveIndicatorTest, IndicatorGoesOffAtThe50thFrameAndTheHudRemovesTheDisplay) {
    ASSERT_TRUE(SaveGameMgr().SaveGame(0, true));
    // Runs frames 1 to 49, one short of the limit. The manager steps before the overlay in each
    // frame, so the overlay sees that frame's state; the other way round, its display could go off
    // a frame late at the 50th.
    for (int frame = 1; frame < 50; ++frame) {
        SaveGameMgr().UpdateIndicator();
        HudOverlay::UpdatePaused();
    }
    EXPECT_TRUE(SaveGameMgr().IsIndicatorOn());
    EXPECT_TRUE(HudOverlay::IsSaveIndicatorShown());
    SaveGameMgr().UpdateIndicator();
    HudOverlay::UpdatePaused();
    EXPECT_FALSE(SaveGameMgr().IsIndicatorOn());
    EXPECT_FALSE(HudOverlay::IsSaveIndicatorShown());
}

TEST_F(SaveIndicatorTest, TheSaveIconSpinsATwelfthOfATurnAFrameAndShowsWhilePaused) {
    ASSERT_TRUE(SaveGameMgr().SaveGame(0, true));
    const cSprite* icon = HudOverlay::SaveIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->x, 512);
    EXPECT_EQ(icon->y, 182);
    EXPECT_EQ(icon->scaleX, 384) << "1.5";
    EXPECT_EQ(icon->scaleY, 384);
    EXPECT_EQ(icon->drawWhenPaused, 1);
    const uint16_t start = icon->rotation;
    HudOverlay::Update(nullptr);
    // A turn is 65536 steps, so a twelfth is 5461.33, cut to 5461. The cast wraps the sum as the
    // 16-bit rotation does; without it a start above 60074 would give an int the icon cannot hold.
    EXPECT_EQ(icon->rotation, static_cast<uint16_t>(start + 5461));
    HudOverlay::UpdatePaused();
    EXPECT_EQ(icon->rotation, static_cast<uint16_t>(start + 5461)) << "paused, it stands still";
    // A second save while it shows keeps the one icon.
    ASSERT_TRUE(SaveGameMgr().SaveGame(0, true));
    EXPECT_EQ(HudOverlay::SaveIcon(), icon);
}

}  // namespace
