// The world's positional, held and entity sounds and the fixed behaviours
// of pain and death cries and ricochets.
#include "engine/audio/WorldSounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/RandomStreams.h"

namespace {

// The request record, the entity sounds and the random streams are shared state that outlives a
// test. Clearing the sounds on both sides of each test lets the tests compare exact counts, and
// the fixed seed gives each one the same random start.
class WorldSounds : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldSounds();
        SoundManager().ClearEntitySounds();
        SeedRandomStreams(1234);
    }
    void TearDown() override {
        ResetWorldSounds();
        SoundManager().ClearEntitySounds();
    }
};

TEST_F(WorldSounds, OneShotsKeepWhatTheyWereAskedWithTheVolumeClamped) {
    const struct {
        int32_t volume;
        int32_t kept;
    } cases[] = {{-3, 0}, {0, 0}, {64, 64}, {127, 127}, {300, 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        PlaySoundAt(35, c.volume, {4096, 8192, 0}, 1500);
        EXPECT_EQ(LastWorldSound(eWorldSound::kAt).volume, c.kept);
        EXPECT_EQ(LastWorldSound(eWorldSound::kAt).position.y, 8192);
        EXPECT_EQ(LastWorldSound(eWorldSound::kAt).range, 1500);
    }
    // Holds only because SetUp emptied the record: each case adds one request, and the clamped
    // volumes -3 and 300 count like the others.
    EXPECT_EQ(WorldSoundCount(eWorldSound::kAt), std::size(cases));

    PlayPositionalSound(56, 900, {1, 2, 3});
    EXPECT_EQ(LastWorldSound(eWorldSound::kPositional).soundId, 56);
    EXPECT_EQ(LastWorldSound(eWorldSound::kPositional).extra, 900);
    PlaySoundOnEntity(2, 9, 12, 1, 70, 600);
    EXPECT_EQ(LastWorldSound(eWorldSound::kOnEntity).soundEntity, 12);
    EXPECT_EQ(LastWorldSound(eWorldSound::kOnEntity).range, 600);
    // The first and fourth arguments share one field, the first in the upper 16 bits: 2 << 16 | 1
    // is 131073.
    EXPECT_EQ(LastWorldSound(eWorldSound::kOnEntity).extra, 2 << 16 | 1);
    EXPECT_EQ(WorldSoundCount(eWorldSound::kLoopAt), 0u);
}

// Voices are handed out from 0 upwards. A request that finds none free returns kNoVoice and is not
// counted, so the count stays at kVoiceCount after one call more than that.
TEST_F(WorldSounds, HeldSoundsTakeFreeVoicesUntilStopped) {
    for (int32_t voice = 0; voice < kVoiceCount; ++voice) {
        EXPECT_EQ(PlayLoopAt(493, 10, {}, 500), voice);
    }
    EXPECT_EQ(PlayLoopAt(493, 10, {}, 500), kNoVoice);  // all busy
    EXPECT_EQ(WorldSoundCount(eWorldSound::kLoopAt), static_cast<uint32_t>(kVoiceCount));

    StopVoice(3);
    EXPECT_FALSE(IsVoicePlaying(3));
    EXPECT_TRUE(IsVoicePlaying(4));
    // No voice, one past the last voice and a voice already stopped must all be harmless. Voice 3
    // is then the only free one, so the next loop has to get it.
    for (const int32_t ignored : {kNoVoice, kVoiceCount, 3}) StopVoice(ignored);
    EXPECT_EQ(PlayLoopAt(17, 90, {}, 500), 3);
    EXPECT_EQ(LastWorldSound(eWorldSound::kLoopAt).soundId, 17);
    EXPECT_FALSE(IsVoicePlaying(kNoVoice));
}

TEST_F(WorldSounds, PainCriesShareOneCooldownThatTheFrameUpdateRunsDown) {
    SeedRandomStreams(77);
    // Predicts the cool-down by making the same draw from the same seed. The stream is seeded
    // again afterwards so that PlayPainCry meets the identical value; a draw of 0..29 gives 5..34
    // frames.
    const int32_t cooldown = 5 + static_cast<int32_t>(Random64B(30));
    SeedRandomStreams(77);
    EXPECT_TRUE(SoundManager().PlayPainCry(4));
    EXPECT_EQ(SoundManager().PainCryCooldown(), cooldown);
    EXPECT_EQ(LastWorldSound(eWorldSound::kPainCry).soundId, cSoundManager::kPainCrySound);
    EXPECT_EQ(LastWorldSound(eWorldSound::kPainCry).soundEntity, 4);

    // Another ped within the cool-down stays silent, until it has run out.
    for (int32_t frame = 0; frame < cooldown; ++frame) {
        // Asked before each update, so the last refusal comes with one frame left. A refused cry
        // must not restart the cool-down, or the cry after the loop would fail.
        EXPECT_FALSE(SoundManager().PlayPainCry(5)) << frame;
        UpdateSoundEffects();
    }
    EXPECT_TRUE(SoundManager().PlayPainCry(5));
    EXPECT_EQ(WorldSoundCount(eWorldSound::kPainCry), 2u);
    EXPECT_GE(SoundManager().PainCryCooldown(), 5);
    EXPECT_LE(SoundManager().PainCryCooldown(), 34);
}

TEST_F(WorldSounds, RicochetsOnlyForTheirWeaponsAndOnlyWhenTheStreamSaysSo) {
    // Weapons that never ricochet draw nothing from the stream.
    for (const int32_t weapon : {0, 4, 10, 12, 16, 17, 19, 29}) {
        SeedRandomStreams(5);
        EXPECT_FALSE(SoundManager().PlayRicochet(weapon, {})) << weapon;
        // The draw after the call must equal the first draw from a fresh seed 5, which shows that
        // the call left the stream where it was.
        const uint32_t next = Random64B(1000);
        SeedRandomStreams(5);
        EXPECT_EQ(Random64B(1000), next) << weapon;
    }
    uint32_t played = 0;
    for (const int32_t weapon : {5, 6, 7, 8, 9, 13, 14, 15, 18}) {
        for (uint32_t seed = 0; seed < 40; ++seed) {
            SeedRandomStreams(seed);
            // Replays the draws in the order PlayRicochet must make them: first the 15 in 100
            // chance, then, only on success, one of the sounds 723..725. An extra or swapped draw
            // would break the match for some seeds.
            const bool expected = Random64B(100) < 15;
            const uint16_t sound = expected ? static_cast<uint16_t>(723 + Random64B(3)) : 0;
            SeedRandomStreams(seed);
            const uint32_t before = WorldSoundCount(eWorldSound::kRicochet);
            ASSERT_EQ(SoundManager().PlayRicochet(weapon, {0, 0, 4096}), expected) << weapon << " " << seed;
            if (expected) {
                ++played;
                EXPECT_EQ(LastWorldSound(eWorldSound::kRicochet).soundId, sound);
                EXPECT_EQ(LastWorldSound(eWorldSound::kRicochet).volume, 105);
                EXPECT_EQ(LastWorldSound(eWorldSound::kRicochet).range, 1500);
            } else {
                EXPECT_EQ(WorldSoundCount(eWorldSound::kRicochet), before);
            }
        }
    }
    // Guards against a run in which no seed or nearly every seed plays. The 9 weapons share the
    // same 40 seeds, so of 360 tries fewer than 180 may play.
    EXPECT_GT(played, 0u);
    EXPECT_LT(played, 9u * 40u / 2u);
}

TEST_F(WorldSounds, DeathStopsTheEntitysSoundsThenCriesAndFallsByTheGround) {
    const struct {
        bool firstBodySet;
        bool inWater;
        int32_t pitchDrop;
        uint16_t second;
    } cases[] = {{false, false, 0, 25}, {true, false, 10, 25}, {false, true, 0, 116}, {true, true, 10, 116}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstBodySet << c.inWater);
        SeedRandomStreams(9);
        // A set first body lowers the pitch by 10 after the draw: a draw of 3 gives 443 without it
        // and 433 with it.
        const int32_t pitch = 440 + static_cast<int32_t>(Random64B(10)) - c.pitchDrop;
        SeedRandomStreams(9);
        const uint32_t stops = WorldSoundCount(eWorldSound::kStop);
        PlayDeathSounds(21, c.firstBodySet, c.inWater);
        // The stop count is compared with its value before the call because it grows over the
        // cases; each death adds exactly one stop.
        EXPECT_EQ(WorldSoundCount(eWorldSound::kStop), stops + 1);
        EXPECT_EQ(LastWorldSound(eWorldSound::kStop).soundEntity, 21);
        const sWorldSoundRequest& cry = LastWorldSound(eWorldSound::kDeathCry);
        EXPECT_EQ(cry.soundId, 153);
        EXPECT_EQ(cry.volume, 127);
        EXPECT_EQ(cry.pitch, pitch);
        // The cry's request also carries the id of the second sound, 25 out of water and 116 in
        // it.
        EXPECT_EQ(cry.extra, c.second);
    }
}

TEST_F(WorldSounds, EntityLoopsSpraysAndSurfaces) {
    StartLoopSound(3);
    PlaySpraySound(8);
    SoundManager().PlaySurfaceSound(6, 11);
    // The last request is kept per kind, so all three can be read after the calls without one
    // hiding another.
    EXPECT_EQ(LastWorldSound(eWorldSound::kLoop).soundEntity, 3);
    EXPECT_EQ(LastWorldSound(eWorldSound::kSpray).soundEntity, 8);
    EXPECT_EQ(LastWorldSound(eWorldSound::kSurface).extra, 11);
}

}  // namespace
