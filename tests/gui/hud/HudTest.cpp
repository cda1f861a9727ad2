#include <gtest/gtest.h>

#include "gui/hud/Hud.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudWantedStars.h"
#include "gui/hud/HudWeaponSelect.h"

namespace {

TEST(HudWantedStarsTest, RedrawShowsTheStarsAndRestartsTheFlashCountdown) {
    struct sCase {
        int32_t stars;
        int32_t drawn;
        bool showing;
    };
    for (const sCase c : {sCase{0, 0, false}, sCase{1, 1, true}, sCase{6, 6, true}, sCase{-1, 0, false}}) {
        cHudWantedStars hud;
        uint8_t countdown = 3;
        hud.Redraw(c.stars, countdown);
        EXPECT_EQ(hud.Stars(), c.drawn) << c.stars;
        EXPECT_EQ(hud.IsShowing(), c.showing) << c.stars;
        EXPECT_EQ(countdown, 90) << c.stars;
    }
}

TEST(HudTest, ThePlayersRequestsAreKeptAndShowingTheHudShowsTheOverlay) {
    const uint32_t redraws = HudWeaponSelect().RedrawRequests();
    HudWeaponSelect().RequestRedraw();
    EXPECT_EQ(HudWeaponSelect().RedrawRequests(), redraws + 1);

    ShowArmour();
    EXPECT_TRUE(IsArmourShown());

    const uint32_t notices = VehicleTheftNotices();
    ShowVehicleTheftNotice();
    EXPECT_EQ(VehicleTheftNotices(), notices + 1);

    HudOverlay().SetVisible(false);
    const uint32_t shows = HudShowRequests();
    ShowHud();
    EXPECT_EQ(HudShowRequests(), shows + 1);
    EXPECT_TRUE(HudOverlay().IsVisible());

    SetHudMarkerFlag(true);
    EXPECT_TRUE(IsHudMarkerFlagUp());
    SetHudMarkerFlag(false);
    EXPECT_FALSE(IsHudMarkerFlagUp());
}

}  // namespace
