/*
 * Checks that interruptions reach observers of a notification centre, and that the host session
 * and its test double keep their audio category as asked. The host session accepts the change
 * requested here, while the double can be told to refuse one or to report other audio.
 */
#include "platform/host/system/AudioSession.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/system/NotificationCenter.h"

namespace {

TEST(AudioSessionTest, InterruptionsArePostedWithTheirTypeInTheUserInfo) {
    cNotificationCenter centre;
    std::vector<cDynamicValue> posted;
    cObservation observation = centre.AddObserver(std::string(AudioSessionNotification::kInterruption),
                                                  [&](const sNotification& n) { posted.push_back(n.userInfo); });
    PostAudioInterruption(centre, eAudioInterruption::Began);
    PostAudioInterruption(centre, eAudioInterruption::Ended);
    // Checked right after posting, without a wait, so observers must have been called before
    // PostAudioInterruption() returns.
    ASSERT_EQ(posted.size(), 2u);
    // The numbers are those of Apple's interruption type, where began is 1 and ended is 0. They
    // must be integers, since a cDynamicValue holding 1.0 would not compare equal.
    EXPECT_EQ(posted[0], cDynamicValue(cDynamicValue::Map{{"AVAudioSessionInterruptionTypeKey", 1}}));
    EXPECT_EQ(posted[1], cDynamicValue(cDynamicValue::Map{{"AVAudioSessionInterruptionTypeKey", 0}}));
}

TEST(AudioSessionTest, TheHostSessionStartsSoloAndAlwaysTakesTheCategory) {
    cHostAudioSession session;
    EXPECT_EQ(session.Category(), eAudioCategory::SoloAmbient);
    EXPECT_TRUE(session.SetCategory(eAudioCategory::Ambient));
    EXPECT_EQ(session.Category(), eAudioCategory::Ambient);
    EXPECT_FALSE(session.IsOtherAudioPlaying());
    EXPECT_EQ(AudioCategoryName(eAudioCategory::Ambient), "AVAudioSessionCategoryAmbient");
    EXPECT_EQ(AudioCategoryName(eAudioCategory::SoloAmbient), "AVAudioSessionCategorySoloAmbient");
}

TEST(AudioSessionTest, TheDoubleCanRefuseCategoriesAndReportOtherAudio) {
    cTestAudioSession session;
    session.SetCategoryFails(true);
    EXPECT_FALSE(session.SetCategory(eAudioCategory::Ambient));
    EXPECT_EQ(session.Category(), eAudioCategory::SoloAmbient) << "a refused change keeps the category";
    session.SetCategoryFails(false);
    EXPECT_TRUE(session.SetCategory(eAudioCategory::Ambient));
    EXPECT_EQ(session.Category(), eAudioCategory::Ambient);
    // Refused requests count as well: one refused and one accepted make 2.
    EXPECT_EQ(session.CategoryRequests(), 2u);

    session.SetOtherAudioPlaying(true);
    EXPECT_TRUE(session.IsOtherAudioPlaying());
}

}  // namespace
