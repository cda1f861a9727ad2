#pragma once
// A music stream over fixtures of the test's own: MP3 tones written into
// the test bundle under the names of the stream file table, and a header
// file built from its 40-byte record layout. The stream plays on an engine
// of the rig's own (the null OpenAL driver in CI).

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/audio/SoundStreamOAL.h"
#include "tests/engine/audio/AudioRig.h"
#include "tools/sampledata/StreamWriter.h"

class StreamFixture : public AudioRigTest {
protected:
    // Decoded sizes at 48 kHz: stereo 192,000 bytes a second, so a half of
    // the buffer plays in about half a second.
    static constexpr int32_t kLongIndex = 0;      // 3 s stereo, constant rate
    static constexpr int32_t kLoopIndex = 1;      // 0.8 s stereo: 153,600 bytes
    static constexpr int32_t kVariableIndex = 2;  // 1 s stereo, variable rate
    static constexpr int32_t kShortIndex = 32;    // 0.4 s mono: 38,400 bytes
    static constexpr int32_t kMissingIndex = 5;   // no file

    void TearDown() override {
        if (mStream) mStream->Shutdown();
        mStream.reset();
        SoundManager().SetThreeDSwitch(1);
        AudioRigTest::TearDown();
    }

    static sStreamTone Tone(int32_t index, int32_t ms, int32_t channels, int32_t kbps) {
        sStreamTone tone;
        tone.index = index;
        tone.file = StreamFileName(index);
        tone.ms = ms;
        tone.rate = 48000;
        tone.channels = channels;
        tone.kbps = kbps;
        if (kbps == 0) tone.vbrQuality = 4;
        tone.fromHz = tone.toHz = 440.0;
        return tone;
    }

    void WriteTone(const sStreamTone& tone) {
        std::vector<uint8_t> mp3;
        std::string error;
        ASSERT_TRUE(EncodeStreamTone(tone, mp3, &error)) << error;
        WriteBundleFile(tone.file, mp3);
    }

    void WriteBundleFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(mFolders.Bundle() / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }

    // 33 records of 40 zero bytes: the header file the stream only fixes up.
    static std::vector<uint8_t> HeaderBytes() { return std::vector<uint8_t>(33 * 40, 0); }

    // The fixtures, the archive with the header files and a stream on the
    // rig's engine with a clock of the test's own.
    void BuildStream() {
        WriteTone(Tone(kLongIndex, 3000, 2, 128));
        WriteTone(Tone(kLoopIndex, 800, 2, 128));
        WriteTone(Tone(kVariableIndex, 1000, 2, 0));
        WriteTone(Tone(kShortIndex, 400, 1, 64));
        Build({{"strippedwavheader.bin", HeaderBytes()}, {"strippedwav.bin", std::vector<uint8_t>(64)}});
        mStream = std::make_unique<cSoundStreamOAL>(mEngine, &mArchive);
        mStream->SetClock(&mNow);
        ASSERT_TRUE(mStream->Init(33));
        SoundManager().SetThreeDSwitch(0);
    }

    // Frames (about 10 ms apart) until done, within the limit.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(4)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            mStream->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Started and through its opening.
    void StartAndOpen(int32_t index, bool loop, bool hold = false) {
        ASSERT_TRUE(mStream->Start(index, 127, loop, hold));
        ASSERT_TRUE(FramesUntil([&] { return mStream->State() != cSoundStream::kOpening; }));
    }

    ALint SourceInt(ALenum parameter) const {
        ALint value = 0;
        alGetSourcei(mStream->SourceName(), parameter, &value);
        return value;
    }

    uint32_t mNow = 1000;
    std::unique_ptr<cSoundStreamOAL> mStream;
};
