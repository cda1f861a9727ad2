#pragma once
// The music stream on OpenAL: the stream file decoded by an sMp3Decoder
// into a PCM buffer of two 98,304-byte halves, both queued on one source,
// and SoundStreamThread, which refills each half the source has played, at
// most once every 30 ms.
//
// The stream lock (recursive) guards the decoder and every OpenAL call on
// the stream source, on both threads. The thread reads the state word and
// writes only atomics: the end of a non-looping stream is a flag that the
// main thread's Update hands to the end handler. Shutdown asks the thread
// to stop through the platform's stop request (its semaphore as the wake),
// and joins it while not holding the lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/SoundStream.h"

class cAudioBaseOAL;
struct IOSMutex;
struct IOSSemaphore;
struct IOSWorkerThread;

class cSoundStreamOAL final : public cSoundStream {
public:
    static constexpr uint32_t kRefillPauseMs = 30;
    static constexpr int32_t kUserMusicStream = 20;

    // Null for the game's audio engine and archive.
    explicit cSoundStreamOAL(cAudioBaseOAL* engine = nullptr, cRomArchive* archive = nullptr);
    ~cSoundStreamOAL() override;

    // The base's Init, then the source and its two buffers (relative, no
    // roll-off, at the listener) and the stream thread. False when the
    // base refuses or no OpenAL context is current.
    bool Init(int32_t count) override;
    void StartStreamThread() override;
    void Shutdown() override;
    // Refused (false) when shut down, already opening or for an index
    // outside 0-32. Accepted: the source is stopped and emptied and the
    // next frames open the file.
    bool Start(int32_t index, int32_t volume, bool loop, bool hold) override;
    // Update first; true in kReady.
    bool IsReady() override;
    bool IsUserMusicOn() const override { return mUserMusic.load(std::memory_order_relaxed); }
    void PauseSource() override;
    // The source plays again after a pause of the game's audio.
    void PlaySource();
    void OpenStep() override;
    void QueueAndPlay() override;
    void SetVolume(int32_t volume) override;

    // The user's own music in place of the stream (index -1 keeps the
    // opening index).
    void StartUserMusic(int32_t index);
    void StopUserMusic();
    static bool IsUserMusicAvailable();
    // 0 first half, 1 second: the half the next refill writes.
    int32_t GetPlayingHalf() const;

    // One refill attempt, as the stream thread makes it.
    void Refill();

    // For tests and benches.
    uint32_t SourceName() const { return mSource; }
    uint32_t RefillCount() const { return mRefills.load(std::memory_order_relaxed); }
    bool IsThreadRunning() const { return mThread != nullptr; }
    // Bytes queued by the last QueueAndPlay; 0 when nothing was.
    uint32_t QueuedBytes() const { return mQueuedBytes; }
    // The decoder's passes back to the start, under the lock.
    uint32_t DecoderRewinds() const;
    bool HasOpenDecoder() const;

private:
    static void ThreadEntry(void* self);
    void ThreadLoop();
    // Signals the thread unless a wake is already pending: a new stream
    // queued while the last one's polling still runs would otherwise add a
    // second chain of refill attempts, and the thread would poll faster
    // than once every 30 ms.
    void WakeThread();
    void CloseDecoder();
    int32_t AlFormat() const;

    cAudioBaseOAL* mEngine = nullptr;
    std::unique_ptr<sMp3Decoder> mDecoder;
    std::atomic<bool> mUserMusic{false};
    std::atomic<bool> mDecoding{false};
    std::atomic<uint32_t> mRefills{0};
    std::atomic<bool> mWakePending{false};
    IOSMutex* mLock = nullptr;
    IOSSemaphore* mSemaphore = nullptr;
    IOSWorkerThread* mThread = nullptr;
    bool mLibraryStarted = false;
    uint32_t mSource = 0;
    std::array<uint32_t, 2> mBuffers{};
    uint32_t mQueuedBytes = 0;
};
