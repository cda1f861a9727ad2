/*
 * Connects the game's process step to the audio engine and the sound manager. One state object,
 * built on first use, holds the started flag and the buffer registered for vehicle banks.
 * StartAudio comes first; after it, StepAudio hands the levels and radio categories to the engine,
 * and UpdateSoundEffects runs the sound manager on freshly gathered facts.
 */
#include "engine/audio/Audio.h"

#include <array>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"

namespace {

constexpr int32_t kVoices = 15;
constexpr int32_t kFirstRampedVoice = 1;
constexpr int32_t kFreeSoundId = 156;

struct sAudioState {
    bool started = false;
    // Receives whole vehicle banks.
    std::array<uint8_t, SoundBankLayout::kVehicleBankSize> vehicleBank{};
};

sAudioState& State() {
    static sAudioState state;
    return state;
}

}  // namespace

void StartAudio(uint32_t settingsWord) {
    sAudioState& state = State();
    if (state.started) return;
    state.started = true;
    cAudioBaseOAL& engine = AudioEngine();
    // Registered before Init, because Init starts the loader threads.
    engine.RegisterBankBuffer(cSoundBanks::kVehicleDataSlot, SoundBankLayout::kVehicleBankSize,
                              state.vehicleBank.data());
    engine.Init(kVoices, kFirstRampedVoice, kFreeSoundId, cSoundBanks::kBankTable.data());
    engine.CopyVolumeSettings(settingsWord);
    SoundManager().Radio().Init();
}

void StepAudio(uint32_t settingsWord) {
    const cWavStream& radio = SoundManager().Radio();
    AudioEngine().AudioFrameStep(settingsWord, SoundManager().MusicLevel(), SoundManager().EffectsLevel(),
                                 radio.CategoryA(), radio.CategoryB());
}

void UpdateSoundEffects() { SoundManager().Process(GatherSoundFrame()); }
