// The shell's own sound output on OpenAL's null device: a stream plays what
// it is fed, pauses and resumes, drains, and keeps playing while the game's
// context is detached. Here rather than beside the host's other tests: the
// game's context it outlives is the engine platform's.

#include "platform/host/AudioStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/EnginePlatform.h"
#include "tests/platform/host/MovieFiles.h"

namespace {

std::vector<int16_t> Tone(double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * cAudioStream::kSampleRate) * cAudioStream::kChannels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(6000.0 * std::sin(static_cast<double>(i / 2) * 0.05));
    return samples;
}

TEST(AudioStreamTest, PlaysWhatItIsFedUntilItDrains) {
    std::string error;
    std::unique_ptr<cAudioStream> stream = cAudioStream::Create(error);
    ASSERT_NE(stream, nullptr) << error;
    const std::vector<int16_t> samples = Tone(0.25);
    // Whole buffers only, until the last call.
    const size_t whole = stream->Feed(samples, false);
    EXPECT_EQ(whole % (cAudioStream::kBufferFrames * cAudioStream::kChannels), 0u);
    EXPECT_EQ(stream->Feed(std::span(samples).subspan(whole), true), samples.size() - whole);
    EXPECT_FALSE(stream->IsDrained());

    stream->Play();
    EXPECT_TRUE(stream->IsPlaying());
    // The game's context goes away with the application's background; the
    // shell's own stays.
    ClearCurrentALContext();
    EXPECT_TRUE(stream->IsPlaying());
    stream->Pause();
    EXPECT_FALSE(stream->IsPlaying());
    EXPECT_FALSE(stream->IsDrained()) << "paused, not played out";
    stream->Play();
    ASSERT_TRUE(WaitUntil([&] { return stream->IsDrained(); }, [] {}));
    EXPECT_FALSE(stream->IsPlaying());
}

TEST(AudioStreamTest, AStoppedStreamTakesNewSound) {
    std::string error;
    std::unique_ptr<cAudioStream> stream = cAudioStream::Create(error);
    ASSERT_NE(stream, nullptr) << error;
    std::unique_ptr<cAudioStream> second = cAudioStream::Create(error);
    ASSERT_NE(second, nullptr) << "streams share the device";
    const std::vector<int16_t> samples = Tone(1.0);
    const size_t taken = stream->Feed(samples, false);
    EXPECT_EQ(taken, static_cast<size_t>(cAudioStream::kBufferCount * cAudioStream::kBufferFrames * cAudioStream::kChannels))
        << "as much as the buffers hold";
    EXPECT_EQ(stream->Feed(std::span(samples).subspan(taken), false), 0u) << "full";
    stream->Stop();
    EXPECT_TRUE(stream->IsDrained());
    EXPECT_GT(stream->Feed(samples, false), 0u);
}

}  // namespace
