// The user's music library as the radio sees it: nothing on this platform,
// a double in tests.
#include "platform/base/UserMusic.h"

#include <gtest/gtest.h>

namespace {

TEST(UserMusic, TheHostLayerHasNothingToPlay) {
    SetUserMusic(nullptr);
    EXPECT_EQ(GetUserMusicCount(), 0);
    PlayUserMusic();
    EXPECT_FALSE(IsUserMusicPlaying());
    PauseUserMusic();
    EXPECT_FALSE(IsUserMusicPlaying());
}

TEST(UserMusic, AnInstalledLayerAnswersUntilTheHostOneIsBack) {
    cTestUserMusic music;
    SetUserMusic(&music);
    PlayUserMusic();  // an empty playlist plays nothing
    EXPECT_FALSE(IsUserMusicPlaying());
    EXPECT_EQ(music.Plays(), 0);

    music.SetCount(12);
    EXPECT_EQ(GetUserMusicCount(), 12);
    PlayUserMusic();
    EXPECT_TRUE(IsUserMusicPlaying());
    EXPECT_EQ(music.Plays(), 1);
    PauseUserMusic();
    EXPECT_FALSE(IsUserMusicPlaying());

    SetUserMusic(nullptr);
    EXPECT_EQ(GetUserMusicCount(), 0);
}

}  // namespace
