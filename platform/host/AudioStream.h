#pragma once
// The shell's own sound output for movies and the player's music: OpenAL
// Soft on a device of its own, apart from the audio engine's. Its context is
// made current per thread (the thread-local context extension) around each
// use, so the application's detach of the game's context when it goes to
// the background leaves it alone. The device opens with the first stream
// and closes after the last.
//
// A stream is one source fed with 16-bit stereo PCM at 44,100 Hz from a
// decoding thread through a small ring of buffers; the main thread plays,
// pauses, stops it and sets its gain.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

class cShellAudioDevice;

class cAudioStream {
public:
    static constexpr int32_t kSampleRate = 44100;
    static constexpr int32_t kChannels = 2;
    // Frames per buffer and buffers per stream: about half a second queued.
    static constexpr int32_t kBufferFrames = 4096;
    static constexpr int32_t kBufferCount = 6;

    // Null, with a message, when no device or context can be had.
    static std::unique_ptr<cAudioStream> Create(std::string& error);
    ~cAudioStream();
    cAudioStream(const cAudioStream&) = delete;
    cAudioStream& operator=(const cAudioStream&) = delete;

    // The decoding thread: moves whole buffers' worth of interleaved samples
    // into the buffers the source has played out (with last, the rest too)
    // and keeps a wanted source playing through an underrun. Returns the
    // samples taken.
    size_t Feed(std::span<const int16_t> samples, bool last);

    // The main thread.
    void Play();
    void Pause();
    // Stops and drops what is queued.
    void Stop();
    void SetGain(float gain);
    // The source is playing now.
    bool IsPlaying() const;
    // Nothing queued is left to play.
    bool IsDrained() const;

private:
    cAudioStream() = default;
    // Takes back the buffers the source has played; under the lock.
    void ReclaimPlayed();

    std::shared_ptr<cShellAudioDevice> mDevice;
    uint32_t mSource = 0;
    std::array<uint32_t, kBufferCount> mBuffers{};
    std::array<uint32_t, kBufferCount> mFree{};
    int32_t mFreeCount = 0;
    // Play, pause and the underrun restart decide under it, so a restart
    // cannot undo a pause.
    mutable std::mutex mMutex;
    bool mWanted = false;
};
