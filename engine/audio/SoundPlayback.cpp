// The audio engine's play path: a sound id becomes a sounding voice, from a
// cached sample slot, from a load the resident loader is asked for, or
// straight from the loaded vehicle bank.

#include <AL/al.h>

#include <algorithm>
#include <limits>
#include <mutex>

#include "engine/audio/AudioBaseOAL.h"

namespace {

constexpr float kPlainEffectX = -0.2f;
constexpr float kPlainEffectMaxDistance = 1000000.0f;
constexpr float kRecordPanSpread = 10.0f;

// The banks' voice lock as a BasicLockable.
class cVoiceLockRef {
public:
    explicit cVoiceLockRef(cSoundBanks& banks) : mBanks(banks) {}
    void lock() { mBanks.LockVoices(); }
    void unlock() { mBanks.UnlockVoices(); }

private:
    cSoundBanks& mBanks;
};

bool IsSlotIndex(int32_t slot) { return slot >= 0 && slot < cSoundBanks::kSlotCount; }

}  // namespace

int32_t cAudioBaseOAL::PlaySound(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t mode,
                                 int32_t pan, int32_t pitchOffset, int32_t* owner) {
    if (IsDisabled()) return kNoVoice;
    volume = std::clamp(volume, 0, kFullVolume);
    priority = std::clamp(priority, 0, static_cast<int32_t>(std::numeric_limits<uint8_t>::max()));

    if (mode == kModeVehicleBank) {
        const std::optional<sSampleView> sample = mBanks->VehicleBankSample(soundId);
        if (!sample) return kNoVoice;
        const uint8_t voice = AllocateVoice(priority, owner);
        if (voice == kNoVoice) return kNoVoice;
        sVoice& record = mVoices[voice];
        if (record.source >= 0) return kNoVoice;
        const int32_t sourceIndex = FirstFreeSource();
        if (sourceIndex < 0) return kNoVoice;
        sAlSource& source = mSources[static_cast<size_t>(sourceIndex)];
        source.voice = voice;
        record.source = sourceIndex;
        record.countdown = kStartCountdown;
        record.priority = static_cast<uint8_t>(priority);
        record.soundId = soundId;
        record.startTime = GetTimeMicroseconds();
        record.sampleRate = static_cast<int32_t>(sample->sampleRate);
        record.owner = owner;
        record.sampleSlot = kNoSlot;
        record.volume = static_cast<int8_t>(volume);
        LoadSource(source, *sample, pitchOffset, loop == kLoop, volume);
        alSourcePlay(source.name);
        alGetError();
        source.state = sAlSource::kPlaying;
        return voice;
    }
    // Definitions that name other modes play nothing.
    if (mode != kModeEffect) return kNoVoice;
    // Ids are checked against the effects bank's index before a slot is
    // touched; a bad id plays nothing.
    if (!mBanks->HasSound(cSoundBanks::kResidentRow, soundId) || soundId > std::numeric_limits<int16_t>::max()) {
        return kNoVoice;
    }
    const sSampleRequest request{.tag = 0,
                                 .soundId = static_cast<int16_t>(soundId),
                                 .priority = static_cast<uint8_t>(priority),
                                 .volume = static_cast<uint8_t>(volume),
                                 .pan = static_cast<uint8_t>(std::clamp(pan, 0, kFullVolume)),
                                 .loop = loop,
                                 .pitchOffset = pitchOffset};
    int32_t slot = FindCachedSample(soundId, 0);
    if (slot >= 0) {
        mBanks->SetSlotRequest(static_cast<int8_t>(slot), request);
        const uint8_t voice = AllocateVoice(priority, owner);
        return StartVoice(slot, voice, owner) ? voice : kNoVoice;
    }
    slot = FindFreeSlot();
    if (slot < 0) slot = EvictSlotForPriority(priority);
    if (slot < 0) return kNoVoice;
    return mBanks->RequestSampleLoad(request, static_cast<int8_t>(slot), owner);
}

uint8_t cAudioBaseOAL::AllocateVoice(int32_t priority, const int32_t* owner) {
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        const sVoice& voice = mVoices[static_cast<size_t>(i)];
        if (voice.countdown == 0 && voice.pending == 0) return static_cast<uint8_t>(i);
    }
    // A voice is never taken from the owner asking (plain effects have no
    // owner, so they may take each other's), nor while it waits for its
    // sample.
    const auto stealable = [owner](const sVoice& voice) {
        return voice.pending == 0 && (owner == nullptr || voice.owner != owner);
    };
    int32_t chosen = -1;
    int32_t largest = -1;
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        const sVoice& voice = mVoices[static_cast<size_t>(i)];
        if (stealable(voice) && voice.priority >= largest) {
            largest = voice.priority;
            chosen = i;
        }
    }
    if (chosen < 0 || largest < priority) return kNoVoice;
    if (largest == priority) {
        const uint64_t now = GetTimeMicroseconds();
        uint64_t oldest = 0;
        for (int32_t i = 0; i < mVoiceCount; ++i) {
            const sVoice& voice = mVoices[static_cast<size_t>(i)];
            if (!stealable(voice) || voice.priority != priority) continue;
            const uint64_t age = now - std::min(now, voice.startTime);
            if (age >= oldest) {
                oldest = age;
                chosen = i;
            }
        }
    }
    StopVoice(chosen, true);
    return static_cast<uint8_t>(chosen);
}

uint8_t cAudioBaseOAL::ReserveVoiceForLoad(uint8_t priority, int32_t* owner, int8_t slot) {
    const uint8_t voice = AllocateVoice(priority, owner);
    if (voice == kNoVoice) return kNoVoice;
    sVoice& record = mVoices[voice];
    record.pending = 1;
    record.owner = owner;
    record.sampleSlot = slot;
    record.countdown = kLoadCountdown;
    // A waiting voice is busy with the sound it waits for, not with the one
    // it played last: whoever asks whether a sound still plays would
    // otherwise hear a stopped sound again while another one loads.
    if (IsSlotIndex(slot)) record.soundId = mBanks->Slot(slot).soundId;
    return voice;
}

void cAudioBaseOAL::LoadSource(const sAlSource& source, const sSampleView& sample, int32_t pitchOffset, bool loop,
                               int32_t volume) const {
    // A pitch offset that would take the rate to 0 or below plays at 1 Hz
    // rather than being refused by OpenAL with the buffer left empty.
    const int64_t rate = std::max<int64_t>(static_cast<int64_t>(sample.sampleRate) + pitchOffset, 1);
    alBufferData(source.buffers[0], AL_FORMAT_MONO8, sample.pcm.data(), static_cast<ALsizei>(sample.pcm.size()),
                 static_cast<ALsizei>(std::min<int64_t>(rate, std::numeric_limits<ALsizei>::max())));
    alSourceQueueBuffers(source.name, 1, &source.buffers[0]);
    alSourcei(source.name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.name, AL_GAIN, EffectsGain(volume));
    alSourcef(source.name, AL_PITCH, 1.0f);
}

bool cAudioBaseOAL::StartVoice(int32_t slot, int32_t voice, int32_t* owner) {
    if (IsDisabled() || !IsSlotIndex(slot)) return false;
    cVoiceLockRef lockRef(*mBanks);
    const std::lock_guard<cVoiceLockRef> guard(lockRef);
    sSampleSlot& sampleSlot = mBanks->Slot(slot);
    sampleSlot.state.store(kSlotInUse, std::memory_order_release);
    if (!IsVoiceIndex(voice)) return false;
    sVoice& record = mVoices[static_cast<size_t>(voice)];
    if (record.source >= 0) return false;
    const std::optional<sSampleView> sample = sampleSlot.Sample();
    if (!sample) {
        // Nothing was accepted into the slot: it empties and the voice
        // never starts.
        sampleSlot.state.store(kSlotEmpty, std::memory_order_release);
        return false;
    }
    const int32_t sourceIndex = FirstFreeSource();
    if (sourceIndex < 0) return false;
    sAlSource& source = mSources[static_cast<size_t>(sourceIndex)];
    source.voice = voice;
    record.source = sourceIndex;
    record.countdown = kStartCountdown;
    record.priority = sampleSlot.priority;
    record.soundId = sampleSlot.loadedSoundId;
    record.startTime = GetTimeMicroseconds();
    record.sampleRate = static_cast<int32_t>(sample->sampleRate);
    record.sampleSlot = static_cast<int8_t>(slot);
    record.owner = owner;
    record.volume = static_cast<int8_t>(std::min<int32_t>(sampleSlot.volume, kFullVolume));
    LoadSource(source, *sample, sampleSlot.pitchOffset, sampleSlot.loop == kLoop, record.volume);
    if (owner == nullptr) {
        alSource3f(source.name, AL_POSITION, kPlainEffectX, 0.0f, 0.0f);
        alSourcef(source.name, AL_MAX_DISTANCE, kPlainEffectMaxDistance);
    } else {
        // The sound manager attenuates by distance itself.
        const float y = (static_cast<float>(sampleSlot.pan) / static_cast<float>(kFullVolume) - 0.5f) *
                        kRecordPanSpread;
        alSource3f(source.name, AL_POSITION, kPlainEffectX, y, 0.0f);
        alSourcef(source.name, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSourcePlay(source.name);
    alGetError();
    source.state = sAlSource::kPlaying;
    return true;
}

int32_t cAudioBaseOAL::FindCachedSample(int32_t soundId, int32_t tag) const {
    for (int32_t slot = 0; slot < cSoundBanks::kSlotCount; ++slot) {
        const sSampleSlot& sampleSlot = mBanks->Slot(slot);
        const int32_t state = sampleSlot.state.load(std::memory_order_acquire);
        if ((state == kSlotCached || state == kSlotInUse) && sampleSlot.loadedSoundId == soundId &&
            sampleSlot.loadedTag == tag) {
            return slot;
        }
    }
    return kNoSlot;
}

void cAudioBaseOAL::StopVoicesOfSlot(int32_t slot) {
    // Only busy voices: an idle voice may still name the slot, and its
    // owner record may belong to another sound by now.
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        const sVoice& voice = mVoices[static_cast<size_t>(i)];
        if (voice.sampleSlot == slot && (voice.countdown != 0 || voice.pending != 0)) StopVoice(i, true);
    }
}

int32_t cAudioBaseOAL::FindFreeSlot() {
    int32_t evictable = kNoSlot;
    int32_t largest = std::numeric_limits<int32_t>::min();
    for (int32_t slot = 0; slot < cSoundBanks::kSlotCount; ++slot) {
        const sSampleSlot& sampleSlot = mBanks->Slot(slot);
        const int32_t state = sampleSlot.state.load(std::memory_order_acquire);
        if (state == kSlotEmpty) return slot;
        // The priority byte compares signed here, as the slot choice always
        // has.
        const int32_t priority = static_cast<int8_t>(sampleSlot.priority);
        if (state == kSlotCached && priority >= largest) {
            largest = priority;
            evictable = slot;
        }
    }
    if (evictable == kNoSlot) return kNoSlot;
    StopVoicesOfSlot(evictable);
    mBanks->Slot(evictable).state.store(kSlotEmpty, std::memory_order_release);
    return evictable;
}

int32_t cAudioBaseOAL::EvictSlotForPriority(int32_t priority) {
    int32_t chosen = kNoSlot;
    int32_t largest = -1;
    for (int32_t slot = 0; slot < cSoundBanks::kSlotCount; ++slot) {
        const sSampleSlot& sampleSlot = mBanks->Slot(slot);
        if (IsSlotLoading(slot) || sampleSlot.priority < priority) continue;
        if (sampleSlot.priority >= largest) {
            largest = sampleSlot.priority;
            chosen = slot;
        }
    }
    if (chosen == kNoSlot) return kNoSlot;
    std::atomic<int32_t>& state = mBanks->Slot(chosen).state;
    if (state.load(std::memory_order_acquire) != kSlotEmpty) {
        StopVoicesOfSlot(chosen);
        state.store(kSlotEmpty, std::memory_order_release);
    }
    return chosen;
}

int32_t cAudioBaseOAL::FirstFreeSource() const {
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        const sAlSource& source = mSources[static_cast<size_t>(i)];
        if (source.state == sAlSource::kFree && source.voice == -1) return i;
    }
    return -1;
}
