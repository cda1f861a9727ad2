#pragma once
// The audio engine's interface: a fixed table of voices, each sounding one
// sample at a time, the effects and music volume settings, and the
// operations every back end answers. cAudioBaseOAL (AudioBaseOAL.h) is the
// one back end; the sound banks and sample slots it plays from are in
// SoundBanks.h.
//
// Voice arguments are indices 0 to voice count - 1; kNoVoice (255) and any
// other index outside the table are ignored by every voice operation.
// Volumes are 0-127, pans 0-127 (64 centre), levels 4.12.

#include <array>
#include <atomic>
#include <cstdint>

struct sBankRow;
struct sSoundSlot;

// One voice of the engine.
struct sVoice {
    // Platform clock microseconds when the current sound started.
    uint64_t startTime = 0;
    // -1 none.
    int32_t soundId = -1;
    // Index into the source table; -1 none.
    int32_t source = -1;
    // Smaller is more important; 15 while idle.
    uint8_t priority = 15;
    // Frames during which the voice counts as busy whatever its source
    // reports: 6 when a sound starts, 10 while its sample loads; 0 idle.
    uint8_t countdown = 0;
    int32_t sampleRate = 0;
    // The sample slot the sound plays from; -1 for the loaded vehicle bank.
    int8_t sampleSlot = -1;
    // 1 while the voice waits for its sample to finish loading.
    int32_t pending = 0;
    // Target of the volume ramp.
    int8_t volume = 0;
    // The `definition` word of the sound record told when the voice is
    // stopped with notification; null for plain effects.
    int32_t* owner = nullptr;
};

class cAudioBase {
public:
    static constexpr int32_t kMaxVoices = 15;
    static constexpr uint8_t kNoVoice = 255;
    static constexpr uint8_t kIdlePriority = 15;
    static constexpr uint8_t kStartCountdown = 6;
    static constexpr uint8_t kLoadCountdown = 10;
    static constexpr int32_t kNoSound = -1;
    static constexpr int32_t kNoSlot = -1;
    static constexpr int32_t kFullVolume = 127;
    static constexpr int32_t kCentrePan = 64;
    static constexpr int32_t kOne = 4096;  // 4.12
    static constexpr int32_t kLastSetting = 10;

    cAudioBase() = default;
    virtual ~cAudioBase() = default;
    cAudioBase(const cAudioBase&) = delete;
    cAudioBase& operator=(const cAudioBase&) = delete;

    // Stores the arguments and resets the voices, then empties the sample
    // slots, starts the loader threads and loads the effects bank's index.
    // A back end overrides it to open its device after this part. False when
    // the voice count is outside 1..kMaxVoices.
    virtual bool Init(int32_t voiceCount, int32_t firstRampedVoice, int32_t freeSoundId,
                      const sBankRow* bankTable);
    virtual void ResetSampleSlots() = 0;
    // Stops everything and closes the banks; the engine stays disabled
    // (every play answers kNoVoice) until Reinit.
    virtual void Shutdown();
    // Init again with the stored arguments, then enabled.
    virtual void Reinit();
    virtual void UpdateVolumeRamps() {}

    // Bank loading (SoundBanks.h). RequestBankLoad: 1 when accepted.
    virtual int32_t RequestBankLoad(int32_t row) = 0;
    virtual void WaitForBank(int32_t row) = 0;
    virtual int32_t RequestBankRangeLoad(int32_t row, int32_t entry, int32_t dataSlot) = 0;

    virtual uint64_t GetTimeMicroseconds() const;
    virtual void StopAll() {}
    virtual void StopVoice(int32_t voice, bool notifyOwner) = 0;
    virtual void SetVoicePan(int32_t /*voice*/, int32_t /*pan*/) {}
    virtual void SetVoiceVolume(int32_t voice, int32_t volume) = 0;
    virtual void SetVoiceVolumeAndPan(int32_t /*voice*/, int32_t /*volume*/, int32_t /*pan*/) {}
    // The sound manager's per-frame update of a record's voice: pan -1
    // leaves the position.
    virtual void UpdateVoice(sSoundSlot& /*soundRecord*/, int32_t /*volume*/, int32_t /*pan*/) {}
    virtual void SetVoiceFrequency(int32_t voice, int32_t frequency) = 0;
    // Hz; 0 for an id its bank does not hold.
    virtual int32_t GetSampleRate(int32_t soundId, bool fromVehicleBank) const = 0;
    virtual void SetMasterFade(int32_t /*level*/) {}
    virtual void LoadResidentIndex() = 0;
    virtual void StartLoaderThreads() = 0;
    // No back end allocates bank buffers of its own.
    virtual uint8_t* AllocateBankBuffer() { return nullptr; }
    // The per-frame housekeeping.
    virtual void Update() = 0;

    bool IsDisabled() const { return mDisabled.load(std::memory_order_acquire); }
    int32_t VoiceCount() const { return mVoiceCount; }
    int32_t EffectsScale() const { return mEffectsScale; }
    int32_t MusicScale() const { return mMusicScale; }
    bool IsVoiceIndex(int32_t voice) const { return voice >= 0 && voice < mVoiceCount; }
    const sVoice& Voice(int32_t voice) const { return mVoices[static_cast<size_t>(voice)]; }

    // The size word of a sample's index entry in a bank row's index (only
    // row 0, the effects bank, keeps one); 0 for a sample the index does
    // not hold.
    static int32_t SampleSize(int32_t sample, int32_t row);

protected:
    // The voice tables and the usable-voice mask hold that many voices;
    // a refusal is traced.
    static bool AcceptsVoiceLayout(int32_t voiceCount, int32_t firstRampedVoice);
    // A voice as Init leaves it.
    static void ResetVoice(sVoice& voice);
    void SetDisabled(bool disabled) { mDisabled.store(disabled, std::memory_order_release); }

    const sBankRow* mBankTable = nullptr;
    int32_t mVoiceCount = 0;
    int32_t mFreeSoundId = 156;
    int32_t mFirstRampedVoice = 1;
    // 4.12: setting x 4096 / 10, recomputed every frame.
    int32_t mEffectsScale = 0;
    int32_t mMusicScale = 0;
    std::array<sVoice, kMaxVoices> mVoices{};

private:
    // Read by the loader threads.
    // Set until Init has a device, so an engine never initialised plays
    // nothing.
    std::atomic<bool> mDisabled{true};
};
