#pragma once
// The audio engine on OpenAL: one device and context, one source per voice,
// the recycling of finished sources over three frames, the volume ramps and
// the play path that turns a sound id into a sounding voice (effects from
// the sample slots, vehicle sounds straight from the loaded bank).
//
// Everything runs on the main thread except the two bank loader threads
// (SoundBanks.h). The resident loader posts the start of a voice whose
// sample it loaded; that post, its cancellation by StopVoice and the start
// itself all happen under the banks' voice lock, so a voice stopped and
// reused meanwhile never starts the wrong sound.
//
// A voice's owner is the `definition` word of a sound record (SoundSlot.h),
// or null for a plain effect: stopping with notification writes the free
// sound id through it, and the pan reads the record's maximum distance.
//
// Without a device or context the engine stays disabled: plays answer
// kNoVoice and the game runs silent.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBase.h"
#include "engine/audio/SoundBanks.h"


// The OpenAL source of a voice.
struct sAlSource {
    enum : uint32_t { kFree = 0, kPlaying = 1, kStopping = 2, kUnqueue = 3, kRebuild = 4 };
    uint32_t state = kFree;
    uint32_t name = 0;
    // The sound is uploaded into the first; only the first is queued.
    std::array<uint32_t, 2> buffers{};
    // -1 none.
    int32_t voice = -1;
    // Frames' worth of AL_BUFFERS_PROCESSED added up while playing.
    uint32_t processed = 0;
};

class cAudioBaseOAL final : public cAudioBase, public iSampleVoices {
public:
    // Play modes.
    static constexpr int32_t kModeEffect = 0;
    static constexpr int32_t kModeVehicleBank = 1;
    static constexpr int32_t kLoop = 1;
    static constexpr int32_t kOnce = 2;
    // The play path's answer when a load was queued but no voice reserved,
    // or the load ring was full.
    static constexpr int32_t kQueuedNoVoice = -1;

    // Banks are read through archive; null means the game's archive.
    explicit cAudioBaseOAL(cRomArchive* archive = nullptr);
    ~cAudioBaseOAL() override;

    bool Init(int32_t voiceCount, int32_t firstRampedVoice, int32_t freeSoundId,
              const sBankRow* bankTable) override;
    void ResetSampleSlots() override;
    void Shutdown() override;
    void Reinit() override;
    void UpdateVolumeRamps() override;
    int32_t RequestBankLoad(int32_t row) override;
    void WaitForBank(int32_t row) override;
    int32_t RequestBankRangeLoad(int32_t row, int32_t entry, int32_t dataSlot) override;
    void StopVoice(int32_t voice, bool notifyOwner) override;
    // The voice plays on without an owner: stopping it later tells no
    // sound record.
    void DetachVoice(int32_t voice);
    void SetVoicePan(int32_t voice, int32_t pan) override;
    void SetVoiceVolume(int32_t voice, int32_t volume) override;
    void SetVoiceVolumeAndPan(int32_t voice, int32_t volume, int32_t pan) override;
    void UpdateVoice(sSoundSlot& soundRecord, int32_t volume, int32_t pan) override;
    void SetVoiceFrequency(int32_t voice, int32_t frequency) override;
    int32_t GetSampleRate(int32_t soundId, bool fromVehicleBank) const override;
    void LoadResidentIndex() override;
    void StartLoaderThreads() override;
    void Update() override;

    // Records the buffer that receives whole bank files for a data slot; a
    // null buffer asks AllocateBankBuffer, which gives none.
    void RegisterBankBuffer(int32_t dataSlot, uint32_t size, uint8_t* buffer);

    // The effects and music volume settings (0-10) from the saved settings
    // word; the scales follow at the next frame step.
    void CopyVolumeSettings(uint32_t settingsWord);
    // Every frame: the volume settings from the saved settings word, the
    // sound manager's levels and the category flags of the stream last
    // started; then Update, the scales and the ramps.
    void AudioFrameStep(uint32_t settingsWord, int32_t musicLevel, int32_t effectsLevel, bool categoryA,
                        bool categoryB);

    // The game pauses and resumes: the context is suspended and the sources
    // that play are paused, and back.
    void Suspend();
    void Resume();

    // The voice is busy (counting down or pending) with that sound id.
    bool IsVoicePlaying(int32_t soundId, int32_t voice) const;
    // The voice's bit of the playing mask.
    bool IsVoiceBusy(int32_t voice) const;
    // Gain of the music stream's own source, from the stream category.
    void ApplyStreamGain(uint32_t streamSource, int32_t volume) const;

    // --- the play path (SoundPlayback.cpp) ---
    // The voice (0-14), kNoVoice when nothing plays, kQueuedNoVoice when a
    // load was queued without a voice or refused.
    int32_t PlaySound(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t mode, int32_t pan,
                      int32_t pitchOffset, int32_t* owner);
    // A voice for a new sound, stealing a less important or older one;
    // kNoVoice when every candidate is more important.
    uint8_t AllocateVoice(int32_t priority, const int32_t* owner);
    // Starts the voice from a loaded slot (or only marks the slot in use
    // for kNoVoice); true when it started.
    bool StartVoice(int32_t slot, int32_t voice, int32_t* owner);
    int32_t FindCachedSample(int32_t soundId, int32_t tag) const;
    int32_t FindFreeSlot();
    int32_t EvictSlotForPriority(int32_t priority);
    int32_t FirstFreeSource() const;

    // The resident loader's reservation of a voice for a sample it is
    // asked to load: AllocateVoice, then the voice waits for the slot.
    uint8_t ReserveVoiceForLoad(uint8_t priority, int32_t* owner, int8_t slot) override;

    cSoundBanks& Banks() { return *mBanks; }
    const cSoundBanks& Banks() const { return *mBanks; }
    uint32_t PlayingMask() const { return mPlayingMask; }
    uint32_t UsableMask() const { return mUsableMask; }
    int32_t EffectsSetting() const { return mEffectsSetting; }
    int32_t MusicSetting() const { return mMusicSetting; }
    // A settings screen's change, at once; the next frame step takes the
    // saved settings word again.
    void SetEffectsSetting(int32_t value) { mEffectsSetting = value; }
    void SetMusicSetting(int32_t value) { mMusicSetting = value; }
    const sAlSource& Source(int32_t source) const { return mSources[static_cast<size_t>(source)]; }
    bool HasDevice() const { return mContext != nullptr; }

private:
    // Opens the device and context and makes the sources; false, logged
    // once, when there is no device.
    bool OpenDevice();
    void CloseDevice();
    void RecycleSource(sAlSource& source);
    void StartPendingVoices();
    // The voice's source when a per-voice control may act on it: a voice
    // index, the engine enabled, the voice counting down, a named source.
    sAlSource* ControlledSource(int32_t voice);
    // AL_PITCH for a frequency against the voice's natural rate: 1.0 at a
    // rate of 0, never below 0.
    float PitchFor(const sVoice& voice, int32_t frequency) const;
    // The slot is still requested or being read.
    bool IsSlotLoading(int32_t slot) const;
    // A busy voice sounding from the slot is stopped, with notification.
    void StopVoicesOfSlot(int32_t slot);
    // Uploads the PCM into the source's first buffer, queues it and sets
    // looping, gain and pitch 1.0; the caller positions and plays it.
    void LoadSource(const sAlSource& source, const sSampleView& sample, int32_t pitchOffset, bool loop,
                    int32_t volume) const;
    // The gain of a volume at the effects scale.
    float EffectsGain(int32_t volume) const;

    uint32_t mPlayingMask = 0;
    uint32_t mUsableMask = 0;
    int32_t mEffectsSetting = 0;
    int32_t mMusicSetting = 0;
    int32_t mMusicLevel = kOne;
    int32_t mEffectsLevel = kOne;
    bool mStreamCategoryA = false;
    bool mStreamCategoryB = false;

    bool mInitialised = false;
    void* mDevice = nullptr;
    void* mContext = nullptr;
    bool mNoDeviceLogged = false;
    std::array<sAlSource, kMaxVoices> mSources{};
    std::unique_ptr<cSoundBanks> mBanks;
};

// The one engine.
cAudioBaseOAL& AudioEngine();
