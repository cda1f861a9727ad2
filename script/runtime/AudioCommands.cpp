/*
 * Passes script sound calls on to the audio engine's voices, to the sound manager's records and
 * switches, and to the radio reached through the manager. This unit keeps no state of its own, so
 * a script has to hold on to the numbers it gets back. Sources and records are not
 * interchangeable: a source from PlaySound goes to StopSound or SetSoundSourceValue, a looping
 * record to StopScriptSound or SetScriptSoundPosition.
 */
#include "script/runtime/AudioCommands.h"

#include <algorithm>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundBanks.h"
#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundManager.h"

namespace {

// The two sounds the manager refuses while its switch for them is off.
constexpr int32_t kSpecialSoundA = 787;
constexpr int32_t kSpecialSoundB = 333;

// Keeps the low eight bits only: 256 becomes 0, so as a switch value it counts as off, while -1
// becomes 255 and counts as on.
uint8_t Byte(int32_t value) { return static_cast<uint8_t>(value); }

// Has to run before an id is narrowed to 16 bits, where -1 would turn into 65535 and no longer
// look negative.
bool IsSoundId(int32_t soundId) { return soundId >= 0 && soundId < cSoundManager::kNoVariant; }

}  // namespace

int32_t PlaySound(int32_t soundId, int32_t volume, int32_t priority, bool looped, int32_t mode, int32_t pan) {
    return ScriptPlaySound(soundId, volume, priority, looped, mode, pan);
}

int32_t PlaySoundAtPosition(int32_t soundId, int32_t volume, int32_t range, const sFixedVector& position, bool loop) {
    if (!IsSoundId(soundId)) return kNothingPlays;
    cSoundManager& manager = SoundManager();
    const auto id = static_cast<uint16_t>(soundId);
    // A one-shot leaves here, so the test for the two special sounds below applies to loops only.
    // Note that the manager takes the position before the range, the reverse of this function's
    // own order.
    if (!loop) return manager.PlaySoundAtPosition(id, volume, position, range, true, false);
    if ((soundId == kSpecialSoundA || soundId == kSpecialSoundB) && !manager.IsSpecialAllowed()) return kNothingPlays;
    return manager.PlayScriptLoop(id, volume, position, range, true, false);
}

int32_t PlayScriptSound(int32_t soundId, int32_t volume) {
    if (!IsSoundId(soundId)) return kNothingPlays;
    // The empty position and zero range are placeholders for a sound that has no place; the last
    // two arguments are the reverse of those a positioned loop passes.
    return SoundManager().PlayScriptLoop(static_cast<uint16_t>(soundId), volume, {}, 0, false, true);
}

void StopScriptSound(int32_t record) { SoundManager().StopScriptSound(record); }

void SetScriptSoundPosition(int32_t record, const sFixedVector& position) {
    SoundManager().SetScriptSoundPosition(record, position);
}

void StopSound(int32_t source) { ScriptStopSound(source); }

void SetSoundSourceValue(int32_t source, int32_t value) {
    // Only 255 used to be turned away; -1 and any other stray index reached
    // the engine's voice table.
    cAudioBaseOAL& engine = AudioEngine();
    if (!engine.IsVoiceIndex(source)) return;
    // The volume is limited at both ends, so -5 plays as 0 and anything above full volume as full
    // volume.
    engine.SetVoiceVolume(source, std::clamp(value, 0, cAudioBase::kFullVolume));
}

// Calls do not nest: no count is kept, so one resume ends the pause however many times it was
// asked for.
void PauseMusicStream(bool pause) {
    cSoundManager& manager = SoundManager();
    if (pause) {
        manager.PauseAudio();
    } else {
        manager.ResumeAudio();
    }
}

void SetPedVoicesEnabled(bool on) { SoundManager().SetSpeechEnabled(on); }

void SetPedSoundBlock(bool on) { SoundManager().SetPedsSilenced(on); }

void SetHeliRotorSoundSuppressed(bool on) { SoundManager().ScriptSwitches().heliRotorSuppressed = on ? 1 : 0; }

void SetEntitySoundPitchOffset(int32_t offset) { SoundManager().ScriptSwitches().entityPitchOffset = offset; }

void SetPositionalSoundOffset(int32_t offset) { SoundManager().ScriptSwitches().positionalOffset = offset; }

// The two switch bytes the vehicle sounds read: the engine loops' switch
// and the strained rotors.
void SetSoundManagerFlagA(int32_t value) { SoundManager().SetEngineSoundSwitch(Byte(value) != 0); }
void SetSoundManagerFlagB(int32_t value) { SoundManager().SetRotorStrain(Byte(value) != 0); }
// C and D keep the whole byte, unlike A and B, which are reduced to on or off.
void SetSoundManagerFlagC(int32_t value) { SoundManager().ScriptSwitches().flagC = Byte(value); }
void SetSoundManagerFlagD(int32_t value) { SoundManager().ScriptSwitches().flagD = Byte(value); }

void SetSoundManagerWord(int32_t value) { SoundManager().ScriptSwitches().word = value; }
void SetSoundManagerByteA(int32_t value) { SoundManager().ScriptSwitches().byteA = Byte(value); }
void SetSoundManagerByteB(int32_t value) { SoundManager().ScriptSwitches().byteB = Byte(value); }

void SetStreamByte(int32_t value) { SoundManager().ScriptSwitches().streamByte = Byte(value); }

bool PlayMusic(int32_t track, int32_t value) { return SoundManager().Radio().SetStreamOverride(track, value); }

// Withdraws the override only; mission music started by PlayMusicCue is ended by calling that with
// on set to false.
void StopMusic() { SoundManager().Radio().ClearStreamOverride(); }

bool PlayMusicCue(bool on, int32_t index, int32_t mode, int32_t value) {
    return SoundManager().Radio().SetMissionMusic(on, index, mode, value);
}

int32_t AddAmbientSoundPoint(const sFixedVector& position, int32_t kind, int32_t range) {
    return SoundManager().Radio().SetEmitter(position, kind, range);
}

void RemoveAmbientSoundPoint(int32_t point) { SoundManager().Radio().ClearEmitter(point); }

void SetRadioEnabled(bool on) { SoundManager().Radio().SetRadioEnabled(on); }

// A cut-scene's stream request is the radio's override, so there is one
// request to withdraw whoever made it.
void CancelAudioStream() { SoundManager().Radio().ClearStreamOverride(); }

bool LoadSoundBankBlocking(int32_t bank) {
    if (bank < 0 || bank >= cSoundBanks::kRowCount) return false;
    cAudioBaseOAL& engine = AudioEngine();
    // Only an accepted request is waited for, since a refused one leaves no load to finish. The
    // wait holds up the caller until the bank is in.
    if (engine.RequestBankLoad(bank) != 1) return false;
    engine.WaitForBank(bank);
    return true;
}
