/*
 * Plays the music stream on one OpenAL source, with the main thread opening files and a worker
 * thread keeping two buffers filled. Start empties the source, then successive OpenStep calls drop
 * the old decoder, open and decode the new file, and queue it through QueueAndPlay. If the first
 * fill needs both buffers, the worker is woken; each Refill then wakes it again until a
 * non-looping stream ends. The decoder, the PCM halves and the source are shared under one
 * recursive lock, while the state and the end flag are atomics.
 */
#include "engine/audio/SoundStreamOAL.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <mutex>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/Threads.h"
#include "platform/base/UserMusic.h"

namespace {

using namespace SoundStreamLayout;

// The stream lock for a scope.
class cStreamLock {
public:
    // A null mutex makes the guard do nothing. The lock is created in StartStreamThread, before
    // the thread that could compete for it.
    explicit cStreamLock(IOSMutex* mutex) : mMutex(mutex) {
        if (mMutex != nullptr) IOSMutexLock(mMutex);
    }
    ~cStreamLock() {
        if (mMutex != nullptr) IOSMutexUnlock(mMutex);
    }
    cStreamLock(const cStreamLock&) = delete;
    cStreamLock& operator=(const cStreamLock&) = delete;

private:
    IOSMutex* mMutex;
};

}  // namespace

cSoundStreamOAL::cSoundStreamOAL(cAudioBaseOAL* engine, cRomArchive* archive)
    : cSoundStream(archive), mEngine(engine) {}

cSoundStreamOAL::~cSoundStreamOAL() {
    // A game that never shut the stream down still ends its thread before
    // the stream goes.
    if (mThread != nullptr || mSource != 0) Shutdown();
    // Destroyed only after Shutdown has ended the thread, which waits on the semaphore and takes
    // the lock.
    if (mLock != nullptr) IOSMutexDestroy(mLock);
    if (mSemaphore != nullptr) IOSSemaphoreDestroy(mSemaphore);
}

bool cSoundStreamOAL::Init(int32_t count) {
    // After a failed first Init the thread is not started and mShutDown stays true, so Start
    // refuses and Update returns at once.
    if (!cSoundStream::Init(count)) return false;
    if (alcGetCurrentContext() == nullptr) {
        Trace("Sound stream: no OpenAL context, the music stays silent");
        return false;
    }
    // Clears any older error, so the check below reports only on creating the buffers and the
    // source.
    alGetError();
    alGenBuffers(2, mBuffers.data());
    alGenSources(1, &mSource);
    if (alGetError() != AL_NO_ERROR) {
        Trace("Sound stream: no OpenAL source for the music");
        mSource = 0;
        return false;
    }
    alSource3f(mSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(mSource, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSource3f(mSource, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
    alSourcef(mSource, AL_ROLLOFF_FACTOR, 0.0f);
    // Relative to the listener, position zero stays at the ear; otherwise the music would sit at
    // the world's origin while the listener moved.
    alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
    StartStreamThread();
    return true;
}

void cSoundStreamOAL::StartStreamThread() {
    if (mThread != nullptr) return;
    if (mLock == nullptr) mLock = IOSMutexCreate();
    if (!mLibraryStarted) {
        InitMp3Library();
        mLibraryStarted = true;
    }
    // The flag is cleared and the semaphore created before the thread exists, because its loop
    // waits on the semaphore straight away and Refill gives up while the flag is set.
    mShutDown.store(false, std::memory_order_release);
    if (mSemaphore == nullptr) mSemaphore = IOSSemaphoreCreate();
    mThread = CreateGameThread(ThreadEntry, this, 0, kGameThreadNormal, "SoundStreamThread");
}

void cSoundStreamOAL::Shutdown() {
    if (IsShutDown() && mThread == nullptr && mSource == 0) return;
    // Raised first, so that a refill which gets the lock from here on returns without touching the
    // source.
    mShutDown.store(true, std::memory_order_release);
    PauseSource();
    SetState(kStopped);
    mOpenState = kOpenClosed;
    // Joined without the lock: a refill in progress finishes and sees the
    // stop request at its next wake.
    if (mThread != nullptr) {
        DestroyGameThread(mThread, mSemaphore);
        mThread = nullptr;
    }
    {
        const cStreamLock lock(mLock);
        // At exit the engine may have closed its context first: the source
        // went with it.
        if (mSource != 0 && alcGetCurrentContext() == nullptr) {
            mSource = 0;
            mBuffers = {};
        }
        if (mSource != 0) {
            alSourcePause(mSource);
            alSourceStop(mSource);
            // Detaches the buffers from the source; OpenAL refuses to delete a buffer that is
            // still attached.
            alSourcei(mSource, AL_BUFFER, 0);
            alDeleteSources(1, &mSource);
            alDeleteBuffers(2, mBuffers.data());
            alGetError();
            mSource = 0;
            mBuffers = {};
        }
        // The decoder has to go before ExitMp3Library below, since it works through that library.
        CloseDecoder();
    }
    if (mLibraryStarted) {
        ExitMp3Library();
        mLibraryStarted = false;
    }
    cSoundStream::Shutdown();
}

// Both callers hold the stream lock, because a refill on the thread may be using the decoder.
void cSoundStreamOAL::CloseDecoder() { mDecoder.reset(); }

bool cSoundStreamOAL::Start(int32_t index, int32_t volume, bool loop, bool hold) {
    if (!cSoundStream::Start(index, volume, loop, hold)) return false;
    SetHold(hold);
    const cStreamLock lock(mLock);
    if (mSource != 0) {
        alSourcePause(mSource);
        alSourceStop(mSource);
        ALint queued = 0;
        alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
        // Stopping the source marks its queued buffers as processed, which is what allows them to
        // be unqueued here. QueueAndPlay can then fill and queue the same two again.
        for (ALint i = 0; i < queued; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(mSource, 1, &buffer);
        }
        alSourcei(mSource, AL_BUFFER, 0);
        alGetError();
    }
    mQueuedBytes = 0;
    SetForceReselect(false);
    mOpenState = kOpenClosed;
    return true;
}

bool cSoundStreamOAL::IsReady() {
    // Runs a full frame step, so a caller that polls this moves the opening forward by itself; the
    // volume ramp and the end handler advance with it.
    Update();
    return State() == kReady;
}

void cSoundStreamOAL::PauseSource() {
    if (mSource == 0) return;
    const cStreamLock lock(mLock);
    alSourcePause(mSource);
    alGetError();
}

void cSoundStreamOAL::PlaySource() {
    if (mSource == 0) return;
    const cStreamLock lock(mLock);
    alSourcePlay(mSource);
    alGetError();
}

void cSoundStreamOAL::OpenStep() {
    const cStreamLock lock(mLock);
    // The work is spread over frames. With an old decoder present, the first call closes it, the
    // second opens and decodes the new file, and the third starts playback; without one, two calls
    // are enough.
    if (mOpenState == kOpenClosed && mDecoder) {
        CloseDecoder();
        return;
    }
    if (mOpenState == kOpenClosed) {
        mDecoder = std::make_unique<sMp3Decoder>();
        sStreamRecord& record = MutableRecord(mOpeningIndex);
        if (mDecoder->Open(StreamFileName(mOpeningIndex))) {
            mDecoder->Seek(Timing().playPosition[static_cast<size_t>(mOpeningIndex)]);
            mDecoder->loop = IsLooping();
            // Fills both halves, up to 196,608 bytes, on the main thread. The byte count kept in
            // the record later decides between one buffer and two, and whether refills happen at
            // all.
            const uint32_t decoded = mDecoder->Decode({Pcm(), kBufferBytes});
            record.SetDecodedSize(static_cast<int32_t>(decoded));
        } else {
            // A missing file is never sized, fed or decoded: it plays
            // silence and ends.
            record.SetDecodedSize(0);
        }
        record.SetNextHalf(0);
        mOpenState = kOpenOpened;
        return;
    }
    mOpenState = kOpenClosed;
    mCurrentIndex = mOpeningIndex;
    // A Start refused during the opening has changed the request: with 5 opening and 7 asked for,
    // 5 is left unqueued and silent. Leaving kOpening lets the next Start be accepted.
    if (mRequestedIndex != mOpeningIndex) {
        SetState(kPlaying);
        return;
    }
    // A held stream stays decoded but unqueued until Resume.
    if (IsHold()) {
        SetState(kReady);
        return;
    }
    // Takes the stream lock a second time on this thread, which works only because the lock is
    // recursive.
    QueueAndPlay();
    SetState(kPlaying);
    if (!IsNoAutoVolume()) SetTargetVolume(mStartVolume, kStartRamp);
}

int32_t cSoundStreamOAL::AlFormat() const {
    return mDecoder && mDecoder->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

void cSoundStreamOAL::QueueAndPlay() {
    const cStreamLock lock(mLock);
    mQueuedBytes = 0;
    if (!IsStreamIndex(mCurrentIndex)) return;
    sStreamRecord& record = MutableRecord(mCurrentIndex);
    // The first buffer finishes first, so the first refill has to write the first half.
    record.SetNextHalf(0);
    const int32_t decoded = record.DecodedSize();
    if (mSource == 0 || !mDecoder || !mDecoder->IsOpen() || decoded <= 0 || mDecoder->rate <= 0) {
        // Nothing to hear: it ends as a played-out stream does.
        MarkEnded();
        return;
    }
    const ALenum format = AlFormat();
    const ALsizei rate = mDecoder->rate;
    // The clamp keeps the uploads within the PCM buffer, whatever size the record holds.
    const auto size = static_cast<uint32_t>(std::min<int32_t>(decoded, static_cast<int32_t>(kBufferBytes)));
    // A first fill of 150,000 bytes becomes buffers of 98,304 and 51,696 bytes; exactly 98,304
    // bytes fit in one buffer and need no thread.
    if (size <= kHalfBytes) {
        alBufferData(mBuffers[0], format, Pcm(), static_cast<ALsizei>(size), rate);
        alSourceQueueBuffers(mSource, 1, &mBuffers[0]);
    } else {
        alBufferData(mBuffers[0], format, Pcm(), static_cast<ALsizei>(kHalfBytes), rate);
        alBufferData(mBuffers[1], format, Pcm() + kHalfBytes, static_cast<ALsizei>(size - kHalfBytes), rate);
        alSourceQueueBuffers(mSource, 2, mBuffers.data());
    }
    alSourcePlay(mSource);
    alGetError();
    mQueuedBytes = size;
    if (size > kHalfBytes) WakeThread();
}

void cSoundStreamOAL::SetVolume(int32_t volume) {
    if (mSource == 0) return;
    const cStreamLock lock(mLock);
    // Volume 127 gives a gain of 1, and 64 about 0.504.
    alSourcef(mSource, AL_GAIN, static_cast<float>(volume) / static_cast<float>(kFullVolume));
    (mEngine != nullptr ? *mEngine : AudioEngine()).ApplyStreamGain(mSource, volume);
}

void cSoundStreamOAL::StartUserMusic(int32_t index) {
    if (index != -1) SetOpeningIndex(index);
    if (IsUserMusicOn() && IsUserMusicPlaying()) return;
    if (!IsShutDown() && State() == kPlaying) PauseSource();
    // Does nothing when the stream is shut down, yet the user's music below still starts.
    StopRemember();
    mUserMusic.store(true, std::memory_order_relaxed);
    PlayUserMusic();
}

void cSoundStreamOAL::StopUserMusic() {
    if (!IsUserMusicOn()) return;
    mUserMusic.store(false, std::memory_order_relaxed);
    PauseUserMusic();
    // StartUserMusic left a running stream in kStopping, so the source plays again only if a later
    // Start or Resume has brought the state back to kPlaying.
    if (IsShutDown() || State() != kPlaying || mSource == 0) return;
    const cStreamLock lock(mLock);
    alSourcePlay(mSource);
    alGetError();
}

bool cSoundStreamOAL::IsUserMusicAvailable() { return GetUserMusicCount() > 0; }

int32_t cSoundStreamOAL::GetPlayingHalf() const {
    // The thread toggles the half under the lock.
    const cStreamLock lock(mLock);
    return IsStreamIndex(mCurrentIndex) ? Record(mCurrentIndex).NextHalf() : 0;
}

uint32_t cSoundStreamOAL::DecoderRewinds() const {
    const cStreamLock lock(mLock);
    return mDecoder ? mDecoder->rewinds : 0;
}

bool cSoundStreamOAL::HasOpenDecoder() const {
    const cStreamLock lock(mLock);
    return mDecoder && mDecoder->IsOpen();
}

// ===== the stream thread =====

void cSoundStreamOAL::ThreadEntry(void* self) { static_cast<cSoundStreamOAL*>(self)->ThreadLoop(); }

void cSoundStreamOAL::WakeThread() {
    // The exchange returns the old value, so of two calls made before the thread wakes only the
    // first signals.
    if (mSemaphore == nullptr || mWakePending.exchange(true, std::memory_order_acq_rel)) return;
    IOSSemaphoreSignal(mSemaphore);
}

void cSoundStreamOAL::ThreadLoop() {
    for (;;) {
        IOSSemaphoreWait(mSemaphore);
        // Cleared before the refill, because Refill asks for the next wake itself; clearing it
        // afterwards would swallow that request or leave polling stalled.
        mWakePending.store(false, std::memory_order_release);
        if (IsWorkerStopRequested()) return;
        SleepMilliseconds(static_cast<int32_t>(kRefillPauseMs));
        // Asked again because a stop may have been requested during the pause.
        if (IsWorkerStopRequested()) return;
        // Skipping the refill also skips its next wake, so polling ends in kStopping until
        // QueueAndPlay wakes the thread again.
        if (State() != kStopping) Refill();
    }
}

void cSoundStreamOAL::Refill() {
    const cStreamLock lock(mLock);
    // Checked under the lock, since the main thread may have closed the decoder or deleted the
    // source while this thread slept.
    if (IsShutDown() || mSource == 0 || !mDecoder || !mDecoder->IsOpen() || !IsStreamIndex(mCurrentIndex)) {
        return;
    }
    // A stream whose first fill took one buffer is never refilled.
    if (Record(mCurrentIndex).DecodedSize() <= static_cast<int32_t>(kHalfBytes)) return;
    ALint sourceState = AL_STOPPED;
    ALint processed = 0;
    alGetSourcei(mSource, AL_SOURCE_STATE, &sourceState);
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    // Neither buffer has finished, so it looks again after the next pause. At 44,100 Hz in 16-bit
    // stereo a full half lasts about 0.56 seconds, many times the 30 ms between looks.
    if (processed <= 0) {
        WakeThread();
        return;
    }
    mDecoding.store(true, std::memory_order_relaxed);
    sStreamRecord& record = MutableRecord(mCurrentIndex);
    const uint16_t half = record.NextHalf();
    uint8_t* target = Pcm() + (half == 0 ? 0 : kHalfBytes);
    // Writing over this half is possible because alBufferData copied its earlier contents. One
    // half is handled per pass, even when both buffers have finished.
    const uint32_t decoded = mDecoder->Decode({target, kHalfBytes});
    record.SetNextHalf(half == 0 ? 1 : 0);
    if (decoded > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        // The buffer takes only the bytes decoded: a last piece of 40,000 bytes is queued at that
        // length, without the stale rest of the half.
        alBufferData(buffer, AlFormat(), target, static_cast<ALsizei>(decoded), mDecoder->rate);
        alSourceQueueBuffers(mSource, 1, &buffer);
        // A source that runs out of buffers stops by itself and must be started again. The state
        // check keeps this from undoing the pause made by StopRemember.
        if (sourceState != AL_PLAYING && State() == kPlaying) alSourcePlay(mSource);
        alGetError();
    }
    mDecoding.store(false, std::memory_order_relaxed);
    mRefills.fetch_add(1, std::memory_order_relaxed);
    if (!mDecoder->IsEnded()) {
        WakeThread();
        return;
    }
    if (IsLooping()) {
        // Goes back to the loop's start for the next pass; the buffer queued above covers the time
        // until then.
        mDecoder->RestartLoop();
        WakeThread();
        return;
    }
    // Played out: the thread stops polling until the next stream starts.
    // Polling on would decode nothing and end the stream again every 30 ms,
    // handing the 3D switch back to 1 each time, also while a menu has
    // just turned world sounds off.
    MarkEnded();
}
