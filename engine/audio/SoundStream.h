#pragma once
// The music stream: one of the 33 stream files plays at a time, decoded
// while it plays. cSoundStream is the interface with the state machine, the
// volume ramp, the stream header records and the per-stream timing that the
// radio (WavStream.h) shares; cSoundStreamOAL (SoundStreamOAL.h) decodes the
// MP3 files and plays them on one OpenAL source.
//
// States: kStopped -> kOpening (Start) -> kPlaying or kReady (held) ->
// kStopping (StopRemember) -> kStopped once the interruption is over;
// kReady -> kPlaying (Resume).
//
// The main thread runs every operation here; the stream thread of the OAL
// stream reads and writes only the atomics (state, volumes, the end flag,
// the shut-down flag) and, under the stream lock, the decoder and the
// source.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

class cRomArchive;

namespace SoundStreamLayout {
constexpr int32_t kStreamCount = 33;
constexpr int32_t kNoStream = -1;
constexpr uint32_t kRecordSize = 40;
constexpr uint32_t kFileNameSize = 40;
// The PCM buffer: two halves, each queued as one OpenAL buffer.
constexpr uint32_t kHalfBytes = 98304;
constexpr uint32_t kBufferBytes = 2 * kHalfBytes;
constexpr int32_t kFullVolume = 127;
}  // namespace SoundStreamLayout

// The stream's file name; null for an index outside 0-32.
const char* StreamFileName(int32_t index);
bool IsStreamIndex(int32_t index);

// One record of "strippedwavheader.bin", kept as its bytes (little-endian);
// only the fields below are read or written.
struct sStreamRecord {
    std::array<uint8_t, SoundStreamLayout::kRecordSize> bytes{};

    // +20: the bytes the stream's first fill decoded.
    int32_t DecodedSize() const { return GetI32(20); }
    void SetDecodedSize(int32_t size) { SetI32(20, size); }
    // +30: the half of the PCM buffer the next refill writes (0 or 1).
    uint16_t NextHalf() const { return GetU16(30); }
    void SetNextHalf(uint16_t half) { SetU16(30, half); }

    uint16_t GetU16(uint32_t at) const;
    int32_t GetI32(uint32_t at) const;
    void SetU16(uint32_t at, uint16_t value);
    void SetI32(uint32_t at, int32_t value);
};

using tStreamRecords = std::array<sStreamRecord, SoundStreamLayout::kStreamCount>;

// Fills the records from the header file's bytes, one 40-byte record per
// stream, and fixes them up as the header file's reader does: +14 becomes 8,
// and where +28 is non-zero, +20 and +24 become 2 x (+20) - 24,624 (in 32
// bits, wrapping). Bytes missing from a short file give zero records (and
// are not fixed up); bytes past the 33 records are ignored. The number of
// whole records the bytes held.
int32_t LoadStreamHeaders(std::span<const uint8_t> bytes, tStreamRecords& records);

// Milliseconds per stream.
struct sStreamTiming {
    std::array<uint32_t, SoundStreamLayout::kStreamCount> playPosition{};
    std::array<uint32_t, SoundStreamLayout::kStreamCount> lastStop{};
    std::array<uint32_t, SoundStreamLayout::kStreamCount> lastStart{};
    std::array<uint32_t, SoundStreamLayout::kStreamCount> savedPosition{};
};

class cSoundStream {
public:
    static constexpr int32_t kPlaying = 0;
    static constexpr int32_t kStopped = 1;
    static constexpr int32_t kOpening = 2;
    static constexpr int32_t kReady = 3;
    static constexpr int32_t kStopping = 4;

    // The open state's two values.
    static constexpr int32_t kOpenClosed = 3;
    static constexpr int32_t kOpenOpened = 2;

    static constexpr int32_t kStartRamp = 2;

    // Null reads the header files through the game's archive.
    explicit cSoundStream(cRomArchive* archive = nullptr);
    virtual ~cSoundStream();
    cSoundStream(const cSoundStream&) = delete;
    cSoundStream& operator=(const cSoundStream&) = delete;

    // Records the count, allocates the PCM buffer, reads the header file and
    // opens "strippedwav.bin" (a missing file is logged and the records stay
    // zero), fixes the records up and clears the timing. False for a count
    // other than 33.
    virtual bool Init(int32_t count);
    virtual void StartStreamThread() {}
    virtual void Shutdown();
    // Every frame on the main thread.
    virtual void Update();
    // True when accepted; see the Start of cSoundStreamOAL.
    virtual bool Start(int32_t index, int32_t volume, bool loop, bool hold);
    virtual void StopRemember();
    virtual void Resume();
    virtual bool IsReady() { return State() == kReady; }
    virtual bool IsUserMusicOn() const { return false; }
    // Milliseconds of the platform clock, or the test's clock.
    virtual uint32_t GetTimeMs() const;
    virtual void PauseSource() {}
    virtual void CheckSource() {}
    virtual void StopSource() {}
    virtual void OpenStep() {}
    virtual void QueueAndPlay() {}
    virtual void SetVolume(int32_t /*volume*/) {}

    // The volume ramp's target and step.
    void SetTargetVolume(int32_t target, int32_t step);
    // One step of the ramp, then SetVolume (current).
    void StepVolume();

    int32_t State() const { return mState.load(std::memory_order_acquire); }
    bool IsShutDown() const { return mShutDown.load(std::memory_order_acquire); }
    int32_t CurrentIndex() const { return mCurrentIndex; }
    int32_t OpeningIndex() const { return mOpeningIndex; }
    void SetOpeningIndex(int32_t index) { mOpeningIndex = index; }
    int32_t RequestedIndex() const { return mRequestedIndex; }
    int32_t TargetVolume() const { return mTargetVolume.load(std::memory_order_relaxed); }
    int32_t CurrentVolume() const { return mCurrentVolume.load(std::memory_order_relaxed); }
    int32_t StreamCount() const { return mStreamCount; }
    bool IsLooping() const { return mLoop.load(std::memory_order_relaxed); }

    bool IsInterrupted() const { return mInterrupted != 0; }
    void SetInterruptedFlag(bool on) { mInterrupted = on ? 1 : 0; }
    bool IsHold() const { return mHold != 0; }
    void SetHold(bool on) { mHold = on ? 1 : 0; }
    bool IsNoAutoVolume() const { return mNoAutoVolume != 0; }
    void SetNoAutoVolume(bool on) { mNoAutoVolume = on ? 1 : 0; }

    // Shared with the radio: it raises the flag to make itself choose again;
    // every accepted Start clears it.
    bool IsForceReselect() const { return mForceReselect != 0; }
    void SetForceReselect(bool on) { mForceReselect = on ? 1 : 0; }
    sStreamTiming& Timing() { return mTiming; }
    const sStreamTiming& Timing() const { return mTiming; }
    const sStreamRecord& Record(int32_t index) const { return mRecords[static_cast<size_t>(index)]; }

    // A test's clock in milliseconds; null gives the platform clock back.
    void SetClock(const uint32_t* milliseconds) { mTestClock = milliseconds; }

protected:
    // The state word, written by the main thread and read by the stream
    // thread.
    void SetState(int32_t state) { mState.store(state, std::memory_order_release); }
    // A non-looping stream has played out (or its file is missing): unless
    // shut down the volumes become 0 while it neither stops nor opens, and
    // the end is handed to the main thread. Either thread.
    void MarkEnded();
    // The end raised since the last frame, handed to the end handler.
    void ApplyEnd();

    cRomArchive& Archive() const;
    uint8_t* Pcm() { return mPcm.get(); }
    sStreamRecord& MutableRecord(int32_t index) { return mRecords[static_cast<size_t>(index)]; }

    cRomArchive* mArchive = nullptr;
    std::atomic<int32_t> mState{kStopped};
    // Until the stream thread starts, the stream does nothing: a stream
    // never initialised plays nothing.
    std::atomic<bool> mShutDown{true};
    std::atomic<bool> mLoop{false};
    std::atomic<int32_t> mTargetVolume{0};
    std::atomic<int32_t> mCurrentVolume{0};
    std::atomic<bool> mEnded{false};
    int32_t mCurrentIndex = SoundStreamLayout::kNoStream;
    int32_t mOpeningIndex = SoundStreamLayout::kNoStream;
    int32_t mRequestedIndex = SoundStreamLayout::kNoStream;
    uint8_t mInterrupted = 0;
    int32_t mRampStep = 0;
    int32_t mOpenState = kOpenClosed;
    int32_t mStreamCount = SoundStreamLayout::kStreamCount;
    uint8_t mHold = 0;
    int32_t mStartVolume = 0;
    uint8_t mNoAutoVolume = 0;
    uint8_t mForceReselect = 0;

private:
    std::unique_ptr<uint8_t[]> mPcm;
    tStreamRecords mRecords{};
    sStreamTiming mTiming;
    // The archive slot of "strippedwav.bin", held open until shutdown.
    int32_t mStrippedSlot = -1;
    // What the main thread does when a stream ends (the stream thread only
    // raises a flag that Update hands to it): the sound manager's 3D switch
    // becomes 1, which lets world sounds play again.
    using tEndHandler = void (*)(void* context);
    tEndHandler mEndHandler = nullptr;
    void* mEndContext = nullptr;
    const uint32_t* mTestClock = nullptr;
};
