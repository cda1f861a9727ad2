// The root of a window-mode screen's window answers what it was given and
// otherwise what any view controller answers, and never autorotates.

#include "services/facade/HostWindowUIViewController.h"

#include <gtest/gtest.h>

namespace {

TEST(HostWindowUIViewControllerTest, AnswersItsFixedValuesElseTheBaseClassAndNeverAutorotates) {
    const cViewController base;
    HostWindowUIViewController host;
    EXPECT_EQ(host.SupportedInterfaceOrientations(), base.SupportedInterfaceOrientations());
    EXPECT_EQ(host.PreferredStatusBarStyle(), base.PreferredStatusBarStyle());
    EXPECT_EQ(host.PrefersStatusBarHidden(), base.PrefersStatusBarHidden());
    EXPECT_TRUE(base.ShouldAutorotate());
    EXPECT_FALSE(host.ShouldAutorotate());

    // What the library's screens pass: all four orientations, light content,
    // hidden.
    host.fixedSupportedInterfaceOrientations = kOrientationAll;
    host.fixedStatusBarStyle = eStatusBarStyle::LightContent;
    host.fixedPrefersStatusBarHidden = true;
    EXPECT_EQ(host.SupportedInterfaceOrientations(), 30u);
    EXPECT_EQ(host.PreferredStatusBarStyle(), eStatusBarStyle::LightContent);
    EXPECT_TRUE(host.PrefersStatusBarHidden());
    EXPECT_FALSE(host.ShouldAutorotate());

    host.fixedSupportedInterfaceOrientations = kOrientationLandscapeLeft;
    host.fixedPrefersStatusBarHidden = false;
    EXPECT_EQ(host.SupportedInterfaceOrientations(), kOrientationLandscapeLeft);
    EXPECT_FALSE(host.PrefersStatusBarHidden());
}

}  // namespace
