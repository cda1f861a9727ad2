/*
 * Plays PCM through OpenAL, with one device and context shared by the streams and closed when the
 * last lets go. The stream's methods make that context current on the calling thread with
 * cContextScope, and feeding, playing, pausing and stopping also hold mMutex. Buffers circulate:
 * Feed takes them from mFree, fills and queues them, and ReclaimPlayed returns the played ones.
 * mWanted records what the main thread asked for, so Feed can tell an underrun from a pause.
 */
#include "platform/host/AudioStream.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>

namespace {

// The thread-local context calls, looked up once.
struct sThreadContextCalls {
    PFNALCSETTHREADCONTEXTPROC set = nullptr;
    PFNALCGETTHREADCONTEXTPROC get = nullptr;
};

const sThreadContextCalls& ThreadContextCalls() {
    // A function-local static is initialised once even when threads race here. Without the
    // extension both pointers stay null, and Acquire refuses before a cContextScope can call them.
    static const sThreadContextCalls calls = [] {
        sThreadContextCalls found;
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") == ALC_TRUE) {
            found.set = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
            found.get = reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
        }
        return found;
    }();
    return calls;
}

}  // namespace

// One device and context shared by every stream alive.
class cShellAudioDevice {
public:
    static std::shared_ptr<cShellAudioDevice> Acquire(std::string& error) {
        static std::mutex mutex;
        static std::weak_ptr<cShellAudioDevice> shared;
        const std::lock_guard lock(mutex);
        // The weak pointer keeps nothing open: once the last stream has gone, lock() gives null
        // and the device is opened afresh.
        if (std::shared_ptr<cShellAudioDevice> device = shared.lock()) return device;
        const sThreadContextCalls& calls = ThreadContextCalls();
        if (calls.set == nullptr || calls.get == nullptr) {
            error = "OpenAL has no thread-local contexts";
            return nullptr;
        }
        ALCdevice* device = alcOpenDevice(nullptr);
        if (device == nullptr) {
            error = "no sound device";
            return nullptr;
        }
        const std::array<ALCint, 3> attributes = {ALC_FREQUENCY, cAudioStream::kSampleRate, 0};
        ALCcontext* context = alcCreateContext(device, attributes.data());
        if (context == nullptr) {
            alcCloseDevice(device);
            error = "no sound context";
            return nullptr;
        }
        std::shared_ptr<cShellAudioDevice> opened(new cShellAudioDevice(device, context));
        shared = opened;
        return opened;
    }

    ~cShellAudioDevice() {
        // The context belongs to the device, so it goes first.
        alcDestroyContext(mContext);
        alcCloseDevice(mDevice);
    }
    cShellAudioDevice(const cShellAudioDevice&) = delete;
    cShellAudioDevice& operator=(const cShellAudioDevice&) = delete;

    ALCcontext* Context() const { return mContext; }

private:
    cShellAudioDevice(ALCdevice* device, ALCcontext* context) : mDevice(device), mContext(context) {}

    ALCdevice* mDevice;
    ALCcontext* mContext;
};

namespace {

// The shell's context current on this thread for the scope; the thread's
// previous one comes back after.
class cContextScope {
public:
    explicit cContextScope(const cShellAudioDevice& device) : mPrevious(ThreadContextCalls().get()) {
        ThreadContextCalls().set(device.Context());
    }
    ~cContextScope() { ThreadContextCalls().set(mPrevious); }
    cContextScope(const cContextScope&) = delete;
    cContextScope& operator=(const cContextScope&) = delete;

private:
    ALCcontext* mPrevious;
};

ALint SourceInt(ALuint source, ALenum parameter) {
    ALint value = 0;
    alGetSourcei(source, parameter, &value);
    return value;
}

}  // namespace

std::unique_ptr<cAudioStream> cAudioStream::Create(std::string& error) {
    std::shared_ptr<cShellAudioDevice> device = cShellAudioDevice::Acquire(error);
    if (device == nullptr) return nullptr;
    std::unique_ptr<cAudioStream> stream(new cAudioStream());
    stream->mDevice = std::move(device);
    // Declared after stream, so on a failed return the previous context is back before the
    // stream's destructor makes its own scope.
    const cContextScope scope(*stream->mDevice);
    // Clears a stale error, which the check below would take for a failure to make the source or
    // buffers.
    alGetError();
    alGenSources(1, &stream->mSource);
    alGenBuffers(kBufferCount, stream->mBuffers.data());
    if (alGetError() != AL_NO_ERROR) {
        error = "no sound source";
        return nullptr;
    }
    stream->mFree = stream->mBuffers;
    stream->mFreeCount = kBufferCount;
    return stream;
}

cAudioStream::~cAudioStream() {
    if (mDevice == nullptr) return;
    // This scope ends before the members are destroyed, so the context is no longer current here
    // when releasing mDevice destroys it.
    const cContextScope scope(*mDevice);
    if (mSource != 0) {
        alSourceStop(mSource);
        // A buffer still attached to a source cannot be deleted, so the queue is detached before
        // alDeleteBuffers.
        alSourcei(mSource, AL_BUFFER, 0);
        alDeleteSources(1, &mSource);
    }
    alDeleteBuffers(kBufferCount, mBuffers.data());
}

void cAudioStream::ReclaimPlayed() {
    ALint played = SourceInt(mSource, AL_BUFFERS_PROCESSED);
    // mFree works as a stack whose first mFreeCount entries are usable; the bound keeps a push
    // inside the array.
    while (played-- > 0 && mFreeCount < kBufferCount) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        mFree[static_cast<size_t>(mFreeCount++)] = buffer;
    }
}

size_t cAudioStream::Feed(std::span<const int16_t> samples, bool last) {
    // 4,096 frames of 2 channels make 8,192 samples. With three or more buffers free, 20,000
    // samples fill two and 16,384 are taken; the other 3,616 are left unless last is set, when a
    // third, short buffer takes them.
    constexpr size_t kBufferSamples = static_cast<size_t>(kBufferFrames) * kChannels;
    const cContextScope scope(*mDevice);
    const std::lock_guard lock(mMutex);
    ReclaimPlayed();
    size_t taken = 0;
    while (mFreeCount > 0) {
        const size_t left = samples.size() - taken;
        const size_t count = std::min(left, kBufferSamples);
        // Whole frames only; a short buffer only at the end.
        const size_t whole = count - count % kChannels;
        if (whole == 0 || (count < kBufferSamples && !last)) break;
        const ALuint buffer = mFree[static_cast<size_t>(--mFreeCount)];
        alBufferData(buffer, AL_FORMAT_STEREO16, samples.data() + taken, static_cast<ALsizei>(whole * sizeof(int16_t)),
                     kSampleRate);
        alSourceQueueBuffers(mSource, 1, &buffer);
        taken += whole;
    }
    // A source that ran dry stops by itself and needs a new play call once buffers are queued.
    // After Pause, mWanted is false and it stays silent.
    if (mWanted && SourceInt(mSource, AL_SOURCE_STATE) != AL_PLAYING && SourceInt(mSource, AL_BUFFERS_QUEUED) > 0) {
        alSourcePlay(mSource);
    }
    return taken;
}

void cAudioStream::Play() {
    const cContextScope scope(*mDevice);
    const std::lock_guard lock(mMutex);
    mWanted = true;
    // With nothing queued only the wish is recorded, and the Feed that queues the first buffer
    // starts the source.
    if (SourceInt(mSource, AL_BUFFERS_QUEUED) > 0) alSourcePlay(mSource);
}

void cAudioStream::Pause() {
    const cContextScope scope(*mDevice);
    const std::lock_guard lock(mMutex);
    mWanted = false;
    if (SourceInt(mSource, AL_SOURCE_STATE) == AL_PLAYING) alSourcePause(mSource);
}

void cAudioStream::Stop() {
    const cContextScope scope(*mDevice);
    const std::lock_guard lock(mMutex);
    mWanted = false;
    alSourceStop(mSource);
    // Detaching the queue takes every buffer back, played or not.
    alSourcei(mSource, AL_BUFFER, 0);
    mFree = mBuffers;
    mFreeCount = kBufferCount;
}

void cAudioStream::SetGain(float gain) {
    const cContextScope scope(*mDevice);
    // OpenAL rejects a negative gain, so one is raised to 0. No lock, as neither the queue nor
    // mWanted is touched.
    alSourcef(mSource, AL_GAIN, std::max(gain, 0.0f));
}

bool cAudioStream::IsPlaying() const {
    const cContextScope scope(*mDevice);
    return SourceInt(mSource, AL_SOURCE_STATE) == AL_PLAYING;
}

bool cAudioStream::IsDrained() const {
    const cContextScope scope(*mDevice);
    const std::lock_guard lock(mMutex);
    // Three buffers queued and one processed is not drained, even while paused. An empty queue
    // counts as drained, so this also holds before the first Feed and after Stop.
    return SourceInt(mSource, AL_SOURCE_STATE) != AL_PLAYING &&
           SourceInt(mSource, AL_BUFFERS_QUEUED) == SourceInt(mSource, AL_BUFFERS_PROCESSED);
}
