// The sound-effect API over the game's audio engine: the effects switch,
// the plain plays and their fixed sounds, level scaling, the script
// commands, the platform's pause and the sample sizes the world reads.
#include "engine/audio/SoundEffects.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBase.h"
#include "engine/audio/SoundManager.h"
#include "tests/engine/audio/AudioRig.h"
#include "tests/engine/audio/SoundBankFixture.h"

namespace {

// Every sound id the game plays, up to 856, has a sample.
constexpr int32_t kSoundCount = 857;

// Runs the effect API over a "resbnk" of 857 tiny samples, so ids 0 to 856 resolve and 857 is the
// first that does not. The switch and levels a test changes go back to 1 and 4096 in TearDown,
// which also covers a test that a failed ASSERT ends early.
class SoundEffects : public AudioRigTest {
protected:
    void SetUp() override {
        std::vector<sFixtureSample> samples(kSoundCount);
        // The cast wraps at 256, so ids 0, 256 and 512 get the same bytes: the tests tell sounds
        // apart by id, not by content. Eight PCM bytes behind a 32-byte header give the 40-byte
        // record that the size test expects.
        for (int32_t id = 0; id < kSoundCount; ++id) samples[id] = {Pcm(8, static_cast<uint8_t>(id)), 8000};
        Build({{"resbnk.bin", BankBytes(samples)}}, true, true);
    }
    void TearDown() override {
        SoundManager().SetEffectsSwitch(1);
        SoundManager().SetLevels(4096, 4096);
        AudioRigTest::TearDown();
    }

    // Looks at both fields of each voice, since a voice still waiting to start has to count as
    // busy as much as one that is sounding.
    bool AnyVoiceBusy() const {
        for (int32_t voice = 0; voice < kVoices; ++voice) {
            if (mEngine->Voice(voice).countdown != 0 || mEngine->Voice(voice).pending != 0) return true;
        }
        return false;
    }
};

TEST_F(SoundEffects, WithTheEffectsSwitchOffNothingPlays) {
    SoundManager().SetEffectsSwitch(0);
    EXPECT_EQ(PlaySoundEffect(5, 100), 255);
    EXPECT_EQ(PlaySoundEffectScaled(5, 100, 2, 2, 0, 0), 255);
    // The script call reports a refusal as -1, where the plain plays return 255.
    EXPECT_EQ(ScriptPlaySound(5, 100, 2, false, 0, 64), -1);
    EXPECT_EQ(PlayPassedSound(), 255);
    // The return values would not show a load queued on the way to the refusal, so the loader's
    // queue and the voices are checked as well.
    EXPECT_EQ(mEngine->Banks().QueuedLoads(), 0);
    EXPECT_FALSE(AnyVoiceBusy());
}

TEST_F(SoundEffects, APlainEffectPlaysOnceCentredAtPriorityTwo) {
    const int32_t voice = PlaySoundEffect(10, 90);
    ASSERT_GE(voice, 0);
    // The voice starts only once its sample has loaded, so the source is not read before then.
    FramesUntilStarted(voice);
    EXPECT_EQ(mEngine->Voice(voice).priority, 2);
    EXPECT_EQ(mEngine->Voice(voice).soundId, 10);
    EXPECT_EQ(SourceInt(voice, AL_LOOPING), AL_FALSE);
    EXPECT_FLOAT_EQ(SourceFloat(voice, AL_GAIN), 90.0f / 127.0f);
    EXPECT_FLOAT_EQ(SourceFloat(voice, AL_MAX_DISTANCE), 1000000.0f);
    ALfloat position[3] = {};
    alGetSourcefv(SourceName(voice), AL_POSITION, position);
    // A centred sound sits slightly off zero on the x axis, at -0.2.
    EXPECT_FLOAT_EQ(position[0], -0.2f);
    EXPECT_FLOAT_EQ(position[1], 0.0f);

    EXPECT_TRUE(IsSoundEffectPlaying(10, voice));
    // -1 names no voice, so this stop must leave the effect playing; only the stop with the real
    // voice ends it.
    StopSoundEffect(-1);
    EXPECT_TRUE(IsSoundEffectPlaying(10, voice));
    StopSoundEffect(voice);
    EXPECT_FALSE(IsSoundEffectPlaying(10, voice));
}

TEST_F(SoundEffects, FixedSoundsPickTheirEffect) {
    struct sCase {
        const char* name;
        std::function<int32_t()> play;
        int32_t id;
    };
    // The plays are wrapped in lambdas so that each runs after its case has read the effect count.
    // For a player ped, bit 2 (value 4) selects 364, while bits 1 and 3 together (value 10) leave
    // it at 856.
    const sCase cases[] = {
        {"passed", [] { return PlayPassedSound(); }, 610},
        {"no player ped", [] { return PlayDeathArrestSound(false, 0); }, 364},
        {"player ped with state bit 2", [] { return PlayDeathArrestSound(true, 1u << 2); }, 364},
        {"player ped", [] { return PlayDeathArrestSound(true, 1u << 1 | 1u << 3); }, 856},
        {"task bar", [] { return PlayTaskBarSound(12); }, 784},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The count must grow by exactly one, which shows that the last effect read below is this
        // case's and not left over from the one before.
        const uint32_t count = SoundEffectCount();
        EXPECT_GE(c.play(), 0);
        EXPECT_EQ(SoundEffectCount(), count + 1);
        EXPECT_EQ(LastSoundEffect().soundId, c.id);
        EXPECT_EQ(LastSoundEffect().volume, 127);
        EXPECT_EQ(LastSoundEffect().priority, 2);
        EXPECT_EQ(LastSoundEffect().loop, 2);
    }
    // The task bar stays silent over the app with id 34.
    const uint32_t count = SoundEffectCount();
    // The unchanged count shows that the refused play was not recorded as an effect either.
    EXPECT_EQ(PlayTaskBarSound(34), 255);
    EXPECT_EQ(SoundEffectCount(), count);
}

TEST_F(SoundEffects, ScaledEffectsFollowTheEffectsLevel) {
    // 2048 is half of the full level 4096, so a scaled volume of 100 becomes 100 * 2048 / 4096 =
    // 50.
    SoundManager().SetLevels(2048, 4096);
    struct sCase {
        int32_t id;
        int32_t scaleByLevel;
        int32_t volume;
    };
    // Sound 783 always follows the level; others when asked to.
    for (const sCase& c : {sCase{783, 0, 50}, {500, 0, 100}, {500, 1, 50}}) {
        EXPECT_GE(PlaySoundEffectScaled(c.id, 100, 4, 1, 30, c.scaleByLevel), 0);
        EXPECT_EQ(LastSoundEffect().soundId, c.id);
        EXPECT_EQ(LastSoundEffect().volume, c.volume) << c.id << " " << c.scaleByLevel;
        EXPECT_EQ(LastSoundEffect().priority, 4);
        EXPECT_EQ(LastSoundEffect().loop, 1);
        EXPECT_EQ(LastSoundEffect().pitchOffset, 30);
        // The mark has to follow what was done, not what was asked: 783 passes 0 for scaling and
        // is still marked, as its volume came out as 50.
        EXPECT_EQ(LastSoundEffect().scaledByLevel, c.volume == 50);
    }
}

TEST_F(SoundEffects, ScriptSoundsLoopPanAndStopByVoice) {
    const int32_t voice = ScriptPlaySound(20, 100, 2, true, 0, 64);
    ASSERT_GE(voice, 0);
    FramesUntilStarted(voice);
    EXPECT_EQ(SourceInt(voice, AL_LOOPING), AL_TRUE);
    ScriptSetSoundPan(voice, 127);
    ALfloat position[3] = {};
    alGetSourcefv(SourceName(voice), AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 600.0f);
    // 255 and -1 are what refused plays return, and a script may hand them back here. Neither may
    // disturb the running voice.
    ScriptSetSoundPan(255, 0);
    ScriptStopSound(-1);
    EXPECT_TRUE(IsSoundEffectPlaying(20, voice));
    ScriptStopSound(voice);
    EXPECT_FALSE(IsSoundEffectPlaying(20, voice));
    // A bad id plays nothing and the script sees -1.
    EXPECT_EQ(ScriptPlaySound(kSoundCount, 100, 2, false, 0, 64), -1);
}

TEST_F(SoundEffects, ThePlatformsPauseSuspendsTheEngine) {
    // The sound has to loop: eight bytes at 8000 Hz last about a millisecond, so a single play
    // could end before the pause is checked.
    const int32_t voice = ScriptPlaySound(20, 100, 2, true, 0, 64);
    ASSERT_GE(voice, 0);
    FramesUntilStarted(voice);
    SoundManager().PauseAudio();
    EXPECT_TRUE(SoundManager().IsAudioPaused());
    EXPECT_EQ(SourceInt(voice, AL_SOURCE_STATE), AL_PAUSED);
    SoundManager().ResumeAudio();
    EXPECT_FALSE(SoundManager().IsAudioPaused());
    EXPECT_EQ(SourceInt(voice, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(SoundEffects, SampleSizesComeFromTheEffectsIndex) {
    // The index entry's size: the whole record, 32-byte header and 8 bytes.
    EXPECT_EQ(cAudioBase::SampleSize(406, 0), 40);
    // One past the last id and a negative id both give size 0.
    EXPECT_EQ(cAudioBase::SampleSize(kSoundCount, 0), 0);
    EXPECT_EQ(cAudioBase::SampleSize(-1, 0), 0);
    // Only the effects bank keeps an index.
    EXPECT_EQ(cAudioBase::SampleSize(406, 1), 0);
}

}  // namespace
