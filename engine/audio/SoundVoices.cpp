/*
 * Passes voice requests on to the one audio engine, keeping no state of its own. Starting,
 * stopping and updating are plain forwards, while the queries read the engine's voice record and
 * first reject an index the engine does not accept. A voice that is still loading is polled
 * through PollLoad until it starts or belongs to someone else.
 */
#include "engine/audio/SoundVoices.h"

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundSlot.h"

int32_t cEngineVoices::Play(int32_t soundId, int32_t volume, int32_t priority, int32_t loop, int32_t mode,
                            int32_t pan, int32_t* owner) {
    return AudioEngine().PlaySound(soundId, volume, priority, loop, mode, pan, 0, owner);
}

bool cEngineVoices::IsLoading(int32_t voice) const {
    const cAudioBaseOAL& engine = AudioEngine();
    if (!engine.IsVoiceIndex(voice)) return false;
    const sVoice& record = engine.Voice(voice);
    // A negative source means no playback source is attached yet; pending alone would not tell
    // loading from sounding.
    return record.pending != 0 && record.source < 0;
}

iSoundVoices::eLoad cEngineVoices::PollLoad(int32_t voice, int32_t* owner) {
    cAudioBaseOAL& engine = AudioEngine();
    if (!engine.IsVoiceIndex(voice)) return eLoad::kGone;
    const sVoice& record = engine.Voice(voice);
    // Ownership is compared before anything else in the record, since a reused voice may already
    // sound for its new owner.
    if (record.owner != owner) return eLoad::kGone;
    if (record.source >= 0) return eLoad::kStarted;
    const int32_t slot = record.sampleSlot;
    if (slot < 0) return eLoad::kWaiting;
    const int32_t state = engine.Banks().Slot(slot).state.load(std::memory_order_acquire);
    if (state != kSlotCached && state != kSlotInUse) return eLoad::kWaiting;
    // A failed start reports kWaiting, so the caller can simply poll again.
    return engine.StartVoice(slot, voice, owner) ? eLoad::kStarted : eLoad::kWaiting;
}

bool cEngineVoices::HasEnded(int32_t voice, const int32_t* owner) const {
    const cAudioBaseOAL& engine = AudioEngine();
    if (!engine.IsVoiceIndex(voice)) return true;
    const sVoice& record = engine.Voice(voice);
    // A changed owner counts as ended even while the voice still sounds.
    return record.owner != owner || (record.countdown == 0 && record.pending == 0);
}

void cEngineVoices::Detach(int32_t voice) { AudioEngine().DetachVoice(voice); }

void cEngineVoices::Stop(int32_t voice, bool notifyOwner) { AudioEngine().StopVoice(voice, notifyOwner); }

void cEngineVoices::Update(sSoundSlot& slot, int32_t volume, int32_t pan) { AudioEngine().UpdateVoice(slot, volume, pan); }

void cEngineVoices::SetMasterFade(int32_t fade) { AudioEngine().SetMasterFade(fade); }

void cEngineVoices::Suspend() { AudioEngine().Suspend(); }

void cEngineVoices::Resume() { AudioEngine().Resume(); }

int32_t cEngineVoices::GetSampleRate(int32_t soundId) const { return AudioEngine().GetSampleRate(soundId, false); }
