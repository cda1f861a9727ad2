/*
 * Checks what the engine gets from the four screen interfaces when no object is registered for
 * them: calls go through, requests and settings leave no trace, and reads give fixed defaults.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/CurrentScreen.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/Seam.h"

namespace {

// Nothing wires the screens in this program: the engine meets them as a
// game without its handheld would.
TEST(ScreenSeamsTest, UnwiredTheScreensShowNoAppHoldNothingBackAndKeepNoSetting) {
    // The asserts stop the test if a screen double is still registered, since the answers below
    // would then come from it.
    ASSERT_FALSE(cSeam<iCurrentScreen>::IsRegistered());
    ASSERT_FALSE(cSeam<iPdaSettings>::IsRegistered());
    ASSERT_FALSE(cSeam<iScreenLayer>::IsRegistered());
    ASSERT_FALSE(cSeam<iNewMailNotices>::IsRegistered());

    CurrentScreen().OpenApp(iCurrentScreen::kHudAppId);
    EXPECT_EQ(CurrentScreen().GetCurrentAppId(), -1) << "a request shows nothing";
    EXPECT_FALSE(CurrentScreen().HasCurrentApp());
    EXPECT_FALSE(CurrentScreen().IsAppSwitching());
    EXPECT_EQ(CurrentScreen().RequestedAppId(), -1);
    EXPECT_FALSE(CurrentScreen().IsMenuOnly()) << "the world is shown";
    EXPECT_FALSE(CurrentScreen().IsShowingApp(iCurrentScreen::kHudAppId));

    // Both values differ from the default 0, so a setting that was kept would show in the reads
    // that follow.
    PdaSettings().SetMode(6);
    PdaSettings().StartTutorial(3);
    EXPECT_EQ(PdaSettings().Mode(), 0);
    EXPECT_EQ(PdaSettings().TutorialId(), 0);
    EXPECT_FALSE(PdaSettings().IsAutoMiniGame());

    EXPECT_TRUE(ScreenLayer().IsPauseAllowed());
    EXPECT_EQ(ScreenLayer().BlockingByte(), 0);
    EXPECT_EQ(ScreenLayer().HighlightSprite(), nullptr);
    EXPECT_FALSE(ScreenLayer().SetHudElementMode(1));
}

}  // namespace
