/*
 * Exercises the impact sound call against a media clock the tests move by hand. The sample choice,
 * the limiter, the last sound and the running count are shared module state, so the fixture resets
 * them before and after each test. Tests send contacts through PlayImpactSound and read the
 * outcome from LastImpactSound and ImpactSoundCount.
 */
#include "engine/audio/ImpactSound.h"

#include <gtest/gtest.h>

#include "engine/audio/SoundManager.h"
#include "platform/host/MediaClock.h"
#include "platform/ios/Clock.h"

namespace {

class ImpactSound : public ::testing::Test {
protected:
    void SetUp() override {
        ResetClock();
        ResetImpactSounds();
    }
    void TearDown() override { ResetImpactSounds(); }

    cTestMediaClock mClock{100.0};
    sImpactSoundContact mContact{{1 << 12, 2 << 12, 3 << 12}, false, false};
};

TEST_F(ImpactSound, ChoosesTheSampleByVolumeAndClampsIt) {
    const struct {
        int32_t volume;
        uint8_t sample;
        int32_t played;
    } cases[] = {
        {-5, 0, 0}, {0, 0, 0}, {50, 0, 50}, {51, 1, 51}, {69, 1, 69}, {70, 2, 70}, {127, 2, 127}, {400, 2, 127},
    };
    for (const auto& c : cases) {
        // One second is well past the 200 ms limiter, so volume alone decides each case: 50 still
        // takes sample 0, 51 takes sample 1, and 400 is played at 127.
        mClock.Advance(1.0);
        ASSERT_TRUE(PlayImpactSound(mContact, 7, c.volume)) << c.volume;
        EXPECT_EQ(LastImpactSound().sample, c.sample) << c.volume;
        EXPECT_EQ(LastImpactSound().volume, c.played) << c.volume;
        EXPECT_EQ(LastImpactSound().soundEntity, 7);
        EXPECT_EQ(LastImpactSound().point.y, 2 << 12);
    }
    EXPECT_EQ(ImpactSoundCount(), std::size(cases));
}

TEST_F(ImpactSound, PlaysAtMostOneEvery200Milliseconds) {
    EXPECT_TRUE(PlayImpactSound(mContact, 3, 60));
    mClock.Advance(0.199);
    EXPECT_FALSE(PlayImpactSound(mContact, 4, 90));  // another body too
    mClock.Advance(0.001);
    EXPECT_TRUE(PlayImpactSound(mContact, 4, 90));
    EXPECT_EQ(LastImpactSound().soundEntity, 4);
    // The limiter keeps the low 16 bits of the milliseconds and still holds
    // across their wrap.
    mClock.Set(100.0 + 65.5);
    // The last sound came at 100200 ms, low 16 bits 34664; 165500 ms leaves 34428, which is
    // smaller. Only a difference taken modulo 65536, here 65300 ms, shows that the limiter has run
    // out.
    EXPECT_TRUE(PlayImpactSound(mContact, 4, 90));
    mClock.Advance(0.1);
    EXPECT_FALSE(PlayImpactSound(mContact, 4, 90));
    EXPECT_EQ(ImpactSoundCount(), 3u);
}

TEST_F(ImpactSound, SilentForNoHandleThePlayerAndDeadPeds) {
    EXPECT_FALSE(PlayImpactSound(mContact, cSoundManager::kNoRecord, 100));
    // Each copy changes one flag, so each refusal has a single cause.
    sImpactSoundContact player = mContact;
    player.otherIsPlayer = true;
    EXPECT_FALSE(PlayImpactSound(player, 7, 100));
    sImpactSoundContact deadPed = mContact;
    deadPed.otherIsDeadPed = true;
    EXPECT_FALSE(PlayImpactSound(deadPed, 7, 100));
    EXPECT_EQ(ImpactSoundCount(), 0u);
    // A refused sound does not start the limiter.
    EXPECT_TRUE(PlayImpactSound(mContact, 7, 100));
}

}  // namespace
