/*
 * Plays the engine's voices through OpenAL. A voice refers by index to a source in a second table,
 * and a finished source goes through unqueue and rebuild back to free, one state per Update, so
 * its buffers are taken apart over several frames. AudioFrameStep drives each frame: loads are
 * finished, waiting voices started, countdowns and slots brought up to date, sources recycled and
 * gains ramped. The volume, pan and pitch controls reach a source through ControlledSource, which
 * answers null while the engine is disabled.
 */
#include "engine/audio/AudioBaseOAL.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundSlot.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/Trace.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr float kNoOwnerPanDistance = 600.0f;
constexpr float kRampStep = 0.1f;
constexpr float kRampFloor = 0.05f;
constexpr int32_t kPitchSpread = 20;
constexpr uint32_t kSettingMask = 0xF;
// The queued buffer has been reported processed in two frames.
constexpr uint32_t kProcessedToStop = 2;

ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }
ALCcontext* AsContext(void* context) { return static_cast<ALCcontext*>(context); }

int32_t SettingFrom(uint32_t settingsWord, uint32_t shift) {
    // A damaged save may hold up to 15; the scales stay within 1.0.
    return std::min(static_cast<int32_t>((settingsWord >> shift) & kSettingMask), cAudioBase::kLastSetting);
}

// Stopping a source marks its queued buffers as processed, which is what lets RecycleSource
// unqueue them in a later frame.
void SilenceSource(uint32_t name) {
    alSourcef(name, AL_GAIN, 0.0f);
    alSourcePause(name);
    alSourceStop(name);
}

}  // namespace

cAudioBaseOAL::cAudioBaseOAL(cRomArchive* archive) : mBanks(std::make_unique<cSoundBanks>(archive)) {}

cAudioBaseOAL::~cAudioBaseOAL() { Shutdown(); }

cAudioBaseOAL& AudioEngine() {
    static cAudioBaseOAL engine;
    return engine;
}

// Returns false without a device too, but the engine then still counts as initialised: the banks
// and loader threads exist, and only playing is disabled.
bool cAudioBaseOAL::Init(int32_t voiceCount, int32_t firstRampedVoice, int32_t freeSoundId,
                         const sBankRow* bankTable) {
    // The base checks this again, but the check has to come before Shutdown so that a refused
    // layout leaves a running engine as it was.
    if (!AcceptsVoiceLayout(voiceCount, firstRampedVoice)) return false;
    // Init again without Shutdown would leave a second pair of loader
    // threads and a second device behind.
    if (mInitialised) Shutdown();
    if (!cAudioBase::Init(voiceCount, firstRampedVoice, freeSoundId, bankTable)) return false;
    // Set before the device is tried: Shutdown returns early without it, and the loader threads
    // started by the base would never be joined on a machine with no device.
    mInitialised = true;
    mPlayingMask = 0;
    mUsableMask = 0;
    for (int32_t voice = 0; voice < mVoiceCount; ++voice) {
        mUsableMask |= 1u << static_cast<uint32_t>(mFirstRampedVoice + voice);
        mBanks->ClearPendingStart(static_cast<uint8_t>(voice));
    }
    mSources = {};
    const bool open = OpenDevice();
    SetDisabled(!open);
    mBanks->SetDisabled(!open);
    return open;
}

// Makes the context current and generates one source and two buffers for each voice. On failure it
// releases whatever was opened and leaves mContext null, which CloseDevice, Suspend and Resume
// test.
bool cAudioBaseOAL::OpenDevice() {
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) alcDestroyContext(context);
        if (device != nullptr) alcCloseDevice(device);
        // Reinit may fail here again and again, so the message is traced once per engine.
        if (!mNoDeviceLogged) {
            mNoDeviceLogged = true;
            Trace("Sound: no audio device, the game runs silent");
        }
        return false;
    }
    mDevice = device;
    mContext = context;
    SetAudioContextForInterruptions(mDevice, mContext);
    // Under this model a source's gain falls linearly up to its AL_MAX_DISTANCE, unless its
    // rolloff factor is 0, as UpdateVoice sets it.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        sAlSource& source = mSources[static_cast<size_t>(i)];
        alGenSources(1, &source.name);
        alGenBuffers(2, source.buffers.data());
    }
    // With this orientation the y axis runs left to right.
    const ALfloat orientation[6] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alGetError();
    return true;
}

// Does nothing when no device was opened or it is already closed.
void cAudioBaseOAL::CloseDevice() {
    if (mContext == nullptr) return;
    alcMakeContextCurrent(AsContext(mContext));
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        sAlSource& source = mSources[static_cast<size_t>(i)];
        SilenceSource(source.name);
        // OpenAL refuses to delete a buffer that a source still holds, so the source lets go of
        // its buffers first.
        alSourcei(source.name, AL_BUFFER, 0);
        alDeleteSources(1, &source.name);
        alDeleteBuffers(2, source.buffers.data());
    }
    alGetError();
    // The platform must forget the context before it is destroyed, or an interruption could reach
    // a dead handle.
    SetAudioContextForInterruptions(nullptr, nullptr);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(mContext));
    alcCloseDevice(AsDevice(mDevice));
    mContext = nullptr;
    mDevice = nullptr;
}

void cAudioBaseOAL::ResetSampleSlots() { mBanks->ResetSampleSlots(); }

void cAudioBaseOAL::LoadResidentIndex() { mBanks->LoadResidentIndex(); }

void cAudioBaseOAL::StartLoaderThreads() { mBanks->StartLoaderThreads(*this); }

// Only the first call after an Init has an effect, so the destructor may follow an explicit
// Shutdown. The device closes last, once the threads are joined and the voices reset. The voice
// count and the other Init arguments stay stored for Reinit.
void cAudioBaseOAL::Shutdown() {
    if (!mInitialised) return;
    mInitialised = false;
    // Joined before anything they post into goes away.
    mBanks->StopLoaderThreads();
    cAudioBase::Shutdown();
    mBanks->SetDisabled(true);
    for (int32_t voice = 0; voice < mVoiceCount; ++voice) {
        ResetVoice(mVoices[static_cast<size_t>(voice)]);
        mBanks->ClearPendingStart(static_cast<uint8_t>(voice));
    }
    CloseDevice();
    mSources = {};
    mPlayingMask = 0;
}

// A voice count of 0 means no layout was ever accepted, so there are no arguments to start with.
// The base calls the virtual Init, which opens the device and enables the engine if that works.
void cAudioBaseOAL::Reinit() {
    // Only an engine that was shut down starts again.
    if (mInitialised || mVoiceCount == 0) return;
    cAudioBase::Reinit();
}

int32_t cAudioBaseOAL::RequestBankLoad(int32_t row) { return IsDisabled() ? 0 : mBanks->RequestBankLoad(row); }

void cAudioBaseOAL::WaitForBank(int32_t row) {
    if (!IsDisabled()) mBanks->WaitForBank(row);
}

int32_t cAudioBaseOAL::RequestBankRangeLoad(int32_t row, int32_t entry, int32_t dataSlot) {
    return IsDisabled() ? 0 : mBanks->RequestBankRangeLoad(row, entry, dataSlot);
}

void cAudioBaseOAL::RegisterBankBuffer(int32_t dataSlot, uint32_t size, uint8_t* buffer) {
    // With no buffer to be had, the slot is registered with size 0 rather than with a size nothing
    // backs.
    if (buffer == nullptr) buffer = AllocateBankBuffer();
    mBanks->RegisterBankBuffer(dataSlot, buffer != nullptr ? size : 0, buffer);
}

// Turns a 0-127 volume into an OpenAL gain. With the effects setting at 5 the scale is 2048, so
// volume 100 becomes 50 and the gain 50/127, about 0.39.
float cAudioBaseOAL::EffectsGain(int32_t volume) const {
    return static_cast<float>((mEffectsScale * volume) >> 12) / static_cast<float>(kFullVolume);
}

void cAudioBaseOAL::CopyVolumeSettings(uint32_t settingsWord) {
    mEffectsSetting = SettingFrom(settingsWord, savegame::kSettingEffectsVolumeShift);
    mMusicSetting = SettingFrom(settingsWord, savegame::kSettingMusicVolumeShift);
}

void cAudioBaseOAL::AudioFrameStep(uint32_t settingsWord, int32_t musicLevel, int32_t effectsLevel,
                                   bool categoryA, bool categoryB) {
    // Copied even while disabled, so the settings are current whenever the engine is enabled.
    CopyVolumeSettings(settingsWord);
    if (IsDisabled()) return;
    mMusicLevel = musicLevel;
    mEffectsLevel = effectsLevel;
    mStreamCategoryA = categoryA;
    mStreamCategoryB = categoryB;
    Update();
    // A setting of 10 gives 4096, which is 1.0; a setting of 7 gives 2867. The ramps run after
    // this so that they aim at the new scale.
    mEffectsScale = mEffectsSetting * kOne / kLastSetting;
    mMusicScale = mMusicSetting * kOne / kLastSetting;
    UpdateVolumeRamps();
}

// Starts the voices that had to wait for their sample, on the caller's thread, with the slot and
// owner the banks kept for them.
void cAudioBaseOAL::StartPendingVoices() {
    for (int32_t voice = 0; voice < mVoiceCount; ++voice) {
        uint8_t slot = 0;
        int32_t* owner = nullptr;
        if (mBanks->TakePendingStart(static_cast<uint8_t>(voice), &slot, &owner)) StartVoice(slot, voice, owner);
    }
}

// The order of the passes matters. The mask and countdowns read the source states left by the
// previous frame, the slots are released from those countdowns, and only then do the sources move
// on a state.
void cAudioBaseOAL::Update() {
    if (IsDisabled()) return;
    mBanks->FinishLoads();
    StartPendingVoices();

    mPlayingMask = 0;
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        sVoice& voice = mVoices[static_cast<size_t>(i)];
        if (voice.source < 0) continue;
        sAlSource& source = mSources[static_cast<size_t>(voice.source)];
        if (source.state != sAlSource::kFree) {
            mPlayingMask |= 1u << static_cast<uint32_t>(i);
        } else {
            // The source became free in an earlier frame's recycling, and voice and source now let
            // go of each other.
            source.voice = -1;
            voice.source = -1;
        }
    }

    uint32_t slotsMarked = 0;
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        sVoice& voice = mVoices[static_cast<size_t>(i)];
        uint8_t countdown = voice.countdown;
        // A started voice counts 6, 5, 4, 3, 2, 1 whatever its source reports. From 1 on the
        // playing bit decides: it stays 1 while the source is not free and then drops to 0. While
        // the voice's slot is still loading, a countdown of 2 or more stands still, so a slow load
        // cannot run it out.
        if (countdown < 2) {
            countdown = static_cast<uint8_t>((mPlayingMask >> static_cast<uint32_t>(i)) & 1u);
        } else if (voice.sampleSlot < 0 || !IsSlotLoading(voice.sampleSlot)) {
            --countdown;
        }
        if (countdown == 1) voice.pending = 0;
        voice.countdown = countdown;
        if (voice.sampleSlot >= 0 && countdown > 0) slotsMarked |= 1u << static_cast<uint32_t>(voice.sampleSlot);
    }
    for (int32_t slot = 0; slot < cSoundBanks::kSlotCount; ++slot) {
        std::atomic<int32_t>& state = mBanks->Slot(slot).state;
        // A slot that no busy voice plays from goes back to cached. Slots being requested or
        // loaded are in another state and are left to the loader.
        if (state.load(std::memory_order_acquire) == kSlotInUse && (slotsMarked & (1u << slot)) == 0) {
            state.store(kSlotCached, std::memory_order_release);
        }
    }

    bool calledOpenAL = false;
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        sAlSource& source = mSources[static_cast<size_t>(i)];
        if (source.state == sAlSource::kFree) continue;
        RecycleSource(source);
        calledOpenAL = true;
    }
    // Errors are cleared, not acted on: a failed call leaves the source to
    // the next state as if it had worked.
    if (calledOpenAL) alGetError();
}

// Moves a source on by at most one state. A sound that ends by itself goes from playing to
// unqueue, rebuild and free; one ended by StopVoice enters at stopping and so takes one frame
// more.
void cAudioBaseOAL::RecycleSource(sAlSource& source) {
    switch (source.state) {
        case sAlSource::kPlaying: {
            ALint looping = AL_FALSE;
            alGetSourcei(source.name, AL_LOOPING, &looping);
            // A looping source never ends here; it plays until StopVoice.
            if (looping == AL_TRUE) break;
            ALint processed = 0;
            alGetSourcei(source.name, AL_BUFFERS_PROCESSED, &processed);
            // A processed buffer stays on the queue, so a single one is counted again in the next
            // frame: the total goes 1, then 2, and the source is stopped in the second frame.
            source.processed += static_cast<uint32_t>(std::max(processed, 0));
            if (source.processed >= kProcessedToStop) {
                SilenceSource(source.name);
                source.state = sAlSource::kUnqueue;
            }
            break;
        }
        case sAlSource::kStopping:
            source.state = sAlSource::kUnqueue;
            break;
        case sAlSource::kUnqueue: {
            source.processed = 0;
            ALint queued = 0;
            alGetSourcei(source.name, AL_BUFFERS_QUEUED, &queued);
            for (ALint i = 0; i < queued; ++i) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(source.name, 1, &buffer);
            }
            source.state = sAlSource::kRebuild;
            break;
        }
        case sAlSource::kRebuild:
            // The buffers are detached before they are deleted, then replaced by new names, so a
            // free source has two unused buffers.
            alSourcei(source.name, AL_BUFFER, 0);
            alDeleteBuffers(2, source.buffers.data());
            alGenBuffers(2, source.buffers.data());
            // The voice still holds this source's index here; the first pass of the next Update
            // clears it.
            source.voice = -1;
            source.state = sAlSource::kFree;
            break;
        default:
            break;
    }
}

void cAudioBaseOAL::UpdateVolumeRamps() {
    if (IsDisabled()) return;
    // Voice 0 is left out even when the first ramped voice is 0.
    for (int32_t i = std::max(mFirstRampedVoice, 1); i < mVoiceCount; ++i) {
        const sVoice& voice = mVoices[static_cast<size_t>(i)];
        if (voice.countdown == 0) continue;
        if (voice.source < 0 || mSources[static_cast<size_t>(voice.source)].name == 0) break;
        const uint32_t name = mSources[static_cast<size_t>(voice.source)].name;
        ALfloat gain = 0.0f;
        alGetSourcef(name, AL_GAIN, &gain);
        // At full effects scale, volume 64 aims at 64/127, about 0.504, and a gain of 0.45 gets
        // there in one frame.
        const float target = EffectsGain(voice.volume);
        if (target <= kRampFloor || std::fabs(gain - target) > kRampStep) continue;
        // A step lands on the target rather than past it: stepping a full
        // 0.1 from within 0.1 would swing the gain around it every frame.
        if (gain < target) {
            alSourcef(name, AL_GAIN, std::min(gain + kRampStep, target));
        } else if (gain > target) {
            alSourcef(name, AL_GAIN, std::max(gain - kRampStep, target));
        }
    }
}

// Frees the voice at once, while its source stays taken for the three Updates it needs to pass
// through stopping, unqueue and rebuild.
void cAudioBaseOAL::StopVoice(int32_t voice, bool notifyOwner) {
    if (IsDisabled() || !IsVoiceIndex(voice)) return;
    sVoice& record = mVoices[static_cast<size_t>(voice)];
    record.pending = 0;
    record.countdown = 0;
    // The sample has not arrived yet, so the start that would follow the load is called off as
    // well.
    if (record.sampleSlot >= 0 && IsSlotLoading(record.sampleSlot)) {
        mBanks->CancelStart(static_cast<uint8_t>(voice), record.sampleSlot);
    }
    mBanks->ClearPendingStart(static_cast<uint8_t>(voice));
    int32_t* owner = record.owner;
    record.owner = nullptr;
    // Writing the free id into the record's first word tells its holder that the sound is gone.
    // Without notification the word keeps its old value.
    if (notifyOwner && owner != nullptr) *owner = mFreeSoundId;
    // A voice that was still waiting for its sample has no source to silence.
    if (record.source < 0) return;
    sAlSource& source = mSources[static_cast<size_t>(record.source)];
    SilenceSource(source.name);
    alGetError();
    source.state = sAlSource::kStopping;
    source.voice = -1;
    record.source = -1;
    record.sampleSlot = kNoSlot;
}

// Cuts the link to the sound record but lets the sound play on. A later StopVoice then has no
// owner word to write to, so the record may be reused in the meantime.
void cAudioBaseOAL::DetachVoice(int32_t voice) {
    if (!IsVoiceIndex(voice)) return;
    sVoice& record = mVoices[static_cast<size_t>(voice)];
    record.owner = nullptr;
    record.pending = 0;
}

// The gate for the voice controls. It answers null for a disabled engine, an index outside the
// table such as kNoVoice, an idle voice and a voice with no source, and the callers then do
// nothing.
sAlSource* cAudioBaseOAL::ControlledSource(int32_t voice) {
    if (IsDisabled() || !IsVoiceIndex(voice)) return nullptr;
    const sVoice& record = mVoices[static_cast<size_t>(voice)];
    if (record.countdown == 0 || record.source < 0) return nullptr;
    sAlSource& source = mSources[static_cast<size_t>(record.source)];
    return source.name != 0 ? &source : nullptr;
}

void cAudioBaseOAL::SetVoiceVolume(int32_t voice, int32_t volume) {
    sAlSource* source = ControlledSource(voice);
    if (source == nullptr) return;
    // Clamped before it is stored, since the voice keeps its volume in a signed byte that ends at
    // 127.
    volume = std::clamp(volume, 0, kFullVolume);
    // The ramp keeps to the volume last asked for, not the one the sound
    // started with.
    mVoices[static_cast<size_t>(voice)].volume = static_cast<int8_t>(volume);
    alSourcef(source->name, AL_GAIN, EffectsGain(volume));
    alGetError();
}

void cAudioBaseOAL::SetVoicePan(int32_t voice, int32_t pan) {
    sAlSource* source = ControlledSource(voice);
    if (source == nullptr) return;
    // The cast below holds only while the owner word stays the first member of sSoundSlot.
    const int32_t* owner = mVoices[static_cast<size_t>(voice)].owner;
    // An owner is the first word of its sound record.
    const float distance = owner != nullptr ? static_cast<float>(reinterpret_cast<const sSoundSlot*>(owner)->maxDistance)
                                            : kNoOwnerPanDistance;
    // With a distance of 600, pan 0 gives x = -600, pan 64 about 4.7 and pan 127 gives 600.
    const float x = 2.0f * (static_cast<float>(pan) / static_cast<float>(kFullVolume) - 0.5f) * distance;
    alSource3f(source->name, AL_POSITION, x, 0.0f, 0.0f);
    alSourcef(source->name, AL_MAX_DISTANCE, distance);
    alGetError();
}

void cAudioBaseOAL::SetVoiceVolumeAndPan(int32_t voice, int32_t volume, int32_t pan) {
    SetVoicePan(voice, pan);
    SetVoiceVolume(voice, volume);
}

// Scales the difference from the sample's own rate by 20. At a rate of 20000, a frequency of 20000
// gives 1.0, 19800 gives 1.2, and 21000 or more gives 0.
float cAudioBaseOAL::PitchFor(const sVoice& voice, int32_t frequency) const {
    const int32_t rate = GetSampleRate(voice.soundId, voice.sampleSlot < 0);
    // An id the bank does not hold has rate 0; it plays at normal pitch, and the division below is
    // avoided.
    if (rate <= 0) return 1.0f;
    const float pitch = 1.0f + static_cast<float>(kPitchSpread) * static_cast<float>(rate - frequency) /
                                   static_cast<float>(rate);
    return std::max(pitch, 0.0f);
}

// Applies a record's volume, pan and frequency to its voice. When the voice cannot be reached it
// returns before touching the record, so a wanted frequency stays outstanding for a later call.
void cAudioBaseOAL::UpdateVoice(sSoundSlot& soundRecord, int32_t volume, int32_t pan) {
    const int32_t voice = soundRecord.voice;
    sAlSource* source = ControlledSource(voice);
    if (source == nullptr) return;
    if (pan != -1) {
        // Pan 0 gives y = -5, pan 64 about 0.04 and pan 127 gives 5. The rolloff of 0 keeps this
        // offset from changing the loudness, so it only sets the direction.
        const float y = (static_cast<float>(pan) / static_cast<float>(kFullVolume) - 0.5f) * 10.0f;
        alSource3f(source->name, AL_POSITION, -0.2f, y, 0.0f);
        alSourcef(source->name, AL_ROLLOFF_FACTOR, 0.0f);
    }
    SetVoiceVolume(voice, volume);
    // The pitch is sent only when the wanted frequency changes, which saves the rate lookup and
    // the OpenAL call in the other frames.
    if (soundRecord.wantedFrequency != soundRecord.appliedFrequency) {
        soundRecord.appliedFrequency = soundRecord.wantedFrequency;
        alSourcef(source->name, AL_PITCH, PitchFor(mVoices[static_cast<size_t>(voice)], soundRecord.wantedFrequency));
    }
    alGetError();
}

void cAudioBaseOAL::SetVoiceFrequency(int32_t voice, int32_t frequency) {
    sAlSource* source = ControlledSource(voice);
    if (source == nullptr) return;
    alSourcef(source->name, AL_PITCH, PitchFor(mVoices[static_cast<size_t>(voice)], frequency));
    alGetError();
}

int32_t cAudioBaseOAL::GetSampleRate(int32_t soundId, bool fromVehicleBank) const {
    return static_cast<int32_t>(mBanks->GetSampleRate(soundId, fromVehicleBank));
}

void cAudioBaseOAL::Suspend() {
    if (IsDisabled() || mContext == nullptr) return;
    alcMakeContextCurrent(AsContext(mContext));
    alcSuspendContext(AsContext(mContext));
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        const sAlSource& source = mSources[static_cast<size_t>(i)];
        // The state stays kPlaying while the source is paused, and that is how Resume knows which
        // sources to play again.
        if (source.state == sAlSource::kPlaying) alSourcePause(source.name);
    }
    alGetError();
}

void cAudioBaseOAL::Resume() {
    if (IsDisabled() || mContext == nullptr) return;
    alcMakeContextCurrent(AsContext(mContext));
    // The context has to process again before the sources are restarted.
    alcProcessContext(AsContext(mContext));
    for (int32_t i = 0; i < mVoiceCount; ++i) {
        const sAlSource& source = mSources[static_cast<size_t>(i)];
        if (source.state == sAlSource::kPlaying) alSourcePlay(source.name);
    }
    alGetError();
}

// The loader threads change the state too, so it is read once and both tests use the same value.
bool cAudioBaseOAL::IsSlotLoading(int32_t slot) const {
    const int32_t state = mBanks->Slot(slot).state.load(std::memory_order_acquire);
    return state == kSlotRequested || state == kSlotLoading;
}

// The id is compared as well, because the voice may have been given to another sound since the
// caller started its own.
bool cAudioBaseOAL::IsVoicePlaying(int32_t soundId, int32_t voice) const {
    if (IsDisabled() || !IsVoiceIndex(voice)) return false;
    const sVoice& record = mVoices[static_cast<size_t>(voice)];
    return (record.countdown != 0 || record.pending != 0) && record.soundId == soundId;
}

// Reads the mask rather than the source, so a voice stopped since the last Update still counts as
// busy until the next one.
bool cAudioBaseOAL::IsVoiceBusy(int32_t voice) const {
    return IsVoiceIndex(voice) && (mPlayingMask & (1u << static_cast<uint32_t>(voice))) != 0;
}

// Sets the gain of a stream's own source, which is not in the voice table. Category A alone takes
// the effects level and scale, A with B the music level with the effects scale, and anything else
// the music level and scale.
void cAudioBaseOAL::ApplyStreamGain(uint32_t streamSource, int32_t volume) const {
    if (IsDisabled()) return;
    int64_t level = 0;
    if (mStreamCategoryA && mStreamCategoryB) {
        level = static_cast<int64_t>(mMusicLevel) * mEffectsScale;
    } else if (mStreamCategoryA) {
        level = static_cast<int64_t>(mEffectsLevel) * mEffectsScale;
    } else {
        level = static_cast<int64_t>(mMusicLevel) * mMusicScale;
    }
    // Two 4.12 factors multiplied need one shift by 12 to be 4.12 again, and the volume a second.
    // Level 4096 and scale 2048 give 2048, so volume 127 becomes 63 and the gain about 0.5.
    const int64_t scaled = (static_cast<int64_t>(volume) * (level >> 12)) >> 12;
    alSourcef(streamSource, AL_GAIN, static_cast<float>(scaled) / static_cast<float>(kFullVolume));
    alGetError();
}
